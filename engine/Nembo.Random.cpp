#include "Nembo.Random.h"

#include <ctime>

namespace veltra::Nembo {

namespace {

// The classic portable 15-bit linear congruential generator, seeded afresh at every reset so that
// the seed depends on the time alone.
int TimeSeededRandom() {
  std::uint32_t next = static_cast<std::uint32_t>(std::time(nullptr));
  next = next * 1103515245u + 12345u;
  return static_cast<int>((next / 65536u) % 32768u);
}

TMixSeedSource MixSeedSource = &TimeSeededRandom;

}  // namespace

void SetMixSeedSource(TMixSeedSource source) {
  MixSeedSource = source ? source : &TimeSeededRandom;
}

void MixStreams(bool reset) {
  if (reset)
    for (int i = 0; i < StreamCount; ++i) StreamStates[i] = StreamSeeds[i];
  if (!RandomizeFlag) return;
  std::uint32_t s;
  if (reset) {
    int r = MixSeedSource() & 0x7FFF;
    s = static_cast<std::uint32_t>(static_cast<std::int32_t>(r / 32768.0 * 32640.0 + 127.0));
  } else {
    s = MixingState;
  }
  std::uint32_t t = s;
  for (int i = 0; i < StreamCount; ++i) {
    t = StreamStep(t);
    StreamStates[i] &= t;
  }
  MixingState = t;
}

}  // namespace veltra::Nembo
