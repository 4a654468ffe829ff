#pragma once
// The nine random streams behind every random decision of the engine. Each stream is reserved for
// one kind of decision, so a change in how often one decision is drawn does not shift the sequences
// of the others.
//
// Each stream is a xoshiro256** generator whose 256-bit state is expanded from the stream's table
// seed by SplitMix64. The historical 31-bit xorshift steps were too weak for transport: behind a few
// mean free paths the uncollided fraction came out several per cent high, because the optical-depth
// draws of one photon were correlated. The table seeds, the stream roles and the draw order are
// kept, so a fixed-seed session is still reproducible draw for draw.

#include <array>
#include <cstdint>

namespace veltra::Nembo {

inline constexpr int StreamCount = 9;

// Streams by the decision they serve (1-based, as the draws are named throughout the engine).
enum TStream : int {
  rsSourceAndBlur = 1,
  rsComptonAzimuth = 2,
  rsEmissionAzimuth = 3,
  rsEmissionPolar = 4,
  rsFlight = 5,
  rsLine = 6,
  rsKahnBranch = 7,
  rsKahnRatio = 8,
  rsKahnAccept = 9,
};

inline constexpr std::uint32_t StreamSeeds[StreamCount] = {
    1265250943u, 1304750294u, 1526372431u, 1215461138u, 1113233031u,
    1227841986u, 1514402341u, 1033217890u, 810379864u};

// One step of SplitMix64 on its counter x; returns the next output.
inline constexpr std::uint64_t SplitMix64(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct TStreamState {
  std::uint64_t S[4];
  constexpr bool IsZero() const { return (S[0] | S[1] | S[2] | S[3]) == 0; }
  friend constexpr bool operator==(const TStreamState&, const TStreamState&) = default;
};

// Four successive SplitMix64 outputs: distinct inputs of a bijection, so at most one word is 0
// and the state is never the all-zero fixed point.
inline constexpr TStreamState SeedState(std::uint64_t seed) {
  TStreamState s{};
  for (std::uint64_t& w : s.S) w = SplitMix64(seed);
  return s;
}

inline constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// One xoshiro256** step: returns the output and advances the state.
inline constexpr std::uint64_t NextOutput(TStreamState& st) {
  std::uint64_t* s = st.S;
  const std::uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 45);
  return result;
}

// The top 53 bits of an output as a double in (0, 1]: 1 for an output of all ones, 2^-53 for 0.
// Never 0, so the logarithms taken of it (free paths, device blur) are finite.
inline constexpr double ToUniform(std::uint64_t output) {
  return static_cast<double>((output >> 11) + 1) * 0x1.0p-53;
}

inline constexpr std::array<TStreamState, StreamCount> SeededStates() {
  std::array<TStreamState, StreamCount> a{};
  for (int i = 0; i < StreamCount; ++i) a[i] = SeedState(StreamSeeds[i]);
  return a;
}

// Global engine state; not part of a session. Index 0 holds stream 1. The streams hold their
// seeded states from the moment the library is loaded.
inline std::array<TStreamState, StreamCount> StreamStates = SeededStates();
inline bool RandomizeFlag = false;
// Carries the mix from one run to the next while randomizing.
inline std::uint64_t MixingState = 0;

// Advances stream (1..9) and returns its 64-bit output.
inline std::uint64_t Draw(int stream) { return NextOutput(StreamStates[stream - 1]); }

inline double Uniform(int stream) { return ToUniform(Draw(stream)); }

// Source of the time-based mixing seed. nullptr restores the default, the system clock in
// nanoseconds, so that two randomized sessions started within the same second still differ.
// Replaced only by tests.
using TMixSeedSource = std::uint64_t (*)();
void SetMixSeedSource(TMixSeedSource source);

// reset: the streams go back to their seeded states first. Then, only while randomizing, words of
// a SplitMix64 chain are folded (XOR) into every stream; the chain starts from the time-based seed
// on a reset and from the mixing state otherwise, and the mixing state carries it on. XOR with
// well-mixed words keeps a full-period state; the all-zero state, the one state xoshiro cannot
// leave, is replaced by a fresh expansion.
void MixStreams(bool reset);

}  // namespace veltra::Nembo
