/*
 * Resets and mixes the shared stream states, with a replaceable function supplying the seed.
 */
#include "Nembo.Random.h"

#include <chrono>

namespace veltra::Nembo {

namespace {

std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch() / std::chrono::nanoseconds(1));
}

TMixSeedSource MixSeedSource = &ClockSeed;

}  // namespace

void SetMixSeedSource(TMixSeedSource source) { MixSeedSource = source ? source : &ClockSeed; }

void MixStreams(bool reset) {
  if (reset) StreamStates = SeededStates();
  if (!RandomizeFlag) return;
  std::uint64_t chain = reset ? MixSeedSource() : MixingState;
  for (TStreamState& st : StreamStates) {
    for (std::uint64_t& w : st.S) w ^= SplitMix64(chain);
    if (st.IsZero()) st = SeedState(SplitMix64(chain));
  }
  // Saved after the last word is taken, so a later call without a reset continues the chain
  // instead of repeating it.
  MixingState = chain;
}

}  // namespace veltra::Nembo
