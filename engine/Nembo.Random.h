#pragma once
// The nine 31-bit xorshift streams behind every random decision of the engine. Each stream is
// reserved for one kind of decision, so a change in how often one decision is drawn does not shift
// the sequences of the others.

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

// Global engine state; not part of a session. Index 0 holds stream 1.
inline std::uint32_t StreamStates[StreamCount] = {
    1265250943u, 1304750294u, 1526372431u, 1215461138u, 1113233031u,
    1227841986u, 1514402341u, 1033217890u, 810379864u};
inline bool RandomizeFlag = false;
inline std::uint32_t MixingState = 0;

// One step of a stream. Unsigned arithmetic: the left shift runs past bit 31 and is masked off.
inline constexpr std::uint32_t StreamStep(std::uint32_t x) {
  std::uint32_t t = x == 0 ? 1u : x;
  t ^= t >> 8;
  return (t ^ (t << 23)) & 0x7FFFFFFFu;
}

// Advances stream (1..9) and returns its new state, 1..2147483647.
inline std::int32_t Draw(int stream) {
  std::uint32_t& s = StreamStates[stream - 1];
  s = StreamStep(s);
  return static_cast<std::int32_t>(s);
}

// In (0, 1]; exactly 1 for the state 2147483647, never 0, so its logarithm is finite.
inline double Uniform(int stream) { return Draw(stream) / 2147483647.0; }

// Source of the integer 0..32767 behind the time-based mixing seed. nullptr restores the default,
// a private 15-bit generator seeded with the time in seconds (the C library's rand() is not 15-bit
// here). Replaced only by tests.
using TMixSeedSource = int (*)();
void SetMixSeedSource(TMixSeedSource source);

// reset: the streams go back to their seeds first. Then, only while randomizing, a chain of nine
// steps from the mixing seed is ANDed into the streams.
void MixStreams(bool reset);

}  // namespace veltra::Nembo
