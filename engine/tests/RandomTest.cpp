#include <gtest/gtest.h>

#include <set>

#include "Nembo.Random.h"
#include "Scenes.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

using namespace test;

// Published reference outputs: SplitMix64 from 0 and from 1234567, and xoshiro256** from the state
// {1, 2, 3, 4} (the reference generators' own test vectors).
TEST(RandomStreams, GeneratorsGiveThePublishedSequences) {
  std::uint64_t x = 0;
  EXPECT_EQ(SplitMix64(x), 0xE220A8397B1DCDAFull);
  x = 1234567;
  for (std::uint64_t expected : {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull})
    EXPECT_EQ(SplitMix64(x), expected);

  TStreamState s{{1, 2, 3, 4}};
  for (std::uint64_t expected :
       {11520ull, 0ull, 1509978240ull, 1215971899390074240ull, 1216172134540287360ull,
        607988272756665600ull, 16172922978634559625ull, 8476171486693032832ull,
        10595114339597558777ull, 2904607092377533576ull})
    EXPECT_EQ(NextOutput(s), expected);
}

TEST(RandomStreams, UniformLiesInZeroExclusiveToOneInclusive) {
  EXPECT_EQ(ToUniform(~0ull), 1.0);
  EXPECT_EQ(ToUniform(0), 0x1.0p-53);
  EXPECT_GT(ToUniform(0), 0.0);
  EXPECT_TRUE(std::isfinite(std::log(ToUniform(0))));
  // 53 bits: outputs that differ in the 53rd bit from the top give different numbers.
  EXPECT_NE(ToUniform(1ull << 11), ToUniform(0));
  EXPECT_EQ(ToUniform((1ull << 11) - 1), ToUniform(0));

  // A stream forced to the extreme outputs hands them on through Uniform.
  StreamStates[0] = StateWithNextOutput(~0ull);
  EXPECT_EQ(Uniform(1), 1.0);
  StreamStates[0] = StateWithNextOutput(0);
  EXPECT_EQ(Uniform(1), 0x1.0p-53);
  SETGLOBALVALUES(0, 1e-6);
}

TEST(RandomStreams, ResetRestartsEveryStreamFromItsTableSeed) {
  SETGLOBALVALUES(0, 1e-6);
  std::vector<std::uint64_t> first;
  for (int s = 1; s <= StreamCount; ++s)
    for (int k = 0; k < 3; ++k) first.push_back(Draw(s));
  // Nine distinct streams: no two start with the same draws.
  std::set<std::uint64_t> distinct(first.begin(), first.end());
  EXPECT_EQ(distinct.size(), first.size());

  SETGLOBALVALUES(0, 1e-6);
  std::vector<std::uint64_t> again;
  for (int s = 1; s <= StreamCount; ++s)
    for (int k = 0; k < 3; ++k) again.push_back(Draw(s));
  EXPECT_EQ(again, first);
  // The state a reset gives is the one the library starts with.
  SETGLOBALVALUES(0, 1e-6);
  EXPECT_EQ(StreamStates, SeededStates());
}

// Uniform numbers of one stream, whatever its seed, pass a coarse check of their mean, of the
// correlation of neighbours and of the far tail of -ln U that free flights live on.
TEST(RandomStreams, DrawsOfEveryStreamAreEvenAndUncorrelated) {
  SETGLOBALVALUES(0, 1e-6);
  constexpr int N = 200000;
  for (int s = 1; s <= StreamCount; ++s) {
    double sum = 0, lag = 0, previous = Uniform(s);
    long deep = 0;  // -ln u > 4, probability e^-4
    long deepPairs = 0;  // two neighbours both beyond 1.5: e^-3
    bool lastBeyond = false;
    for (int i = 0; i < N; ++i) {
      const double u = Uniform(s);
      sum += u;
      lag += (u - 0.5) * (previous - 0.5);
      previous = u;
      if (-std::log(u) > 4) ++deep;
      const bool beyond = -std::log(u) > 1.5;
      if (beyond && lastBeyond) ++deepPairs;
      lastBeyond = beyond;
    }
    EXPECT_NEAR(sum / N, 0.5, 4 * std::sqrt(1.0 / 12 / N)) << "stream " << s;
    EXPECT_NEAR(lag / N, 0.0, 4 * (1.0 / 12) / std::sqrt(N)) << "stream " << s;
    const double p4 = std::exp(-4.0), p3 = std::exp(-3.0);
    EXPECT_NEAR(deep / double(N), p4, 4 * std::sqrt(p4 * (1 - p4) / N)) << "stream " << s;
    EXPECT_NEAR(deepPairs / double(N), p3, 5 * std::sqrt(p3 / N)) << "stream " << s;
  }
}

std::uint64_t SeedA() { return 0; }
std::uint64_t SeedB() { return 1; }

class MixTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetMixSeedSource(nullptr);
    SETGLOBALVALUES(0, 1e-6);
  }
};

TEST_F(MixTest, RandomizingFoldsTheTimeSeedIntoEveryStream) {
  SetMixSeedSource(&SeedA);
  SETGLOBALVALUES(1, 1e-6);
  const auto mixedA = StreamStates;
  SETGLOBALVALUES(1, 1e-6);
  EXPECT_EQ(StreamStates, mixedA);  // the same time seed, the same streams
  for (int i = 0; i < StreamCount; ++i) {
    EXPECT_NE(mixedA[i], SeededStates()[i]) << "stream " << i + 1;
    EXPECT_FALSE(mixedA[i].IsZero());
  }
  SetMixSeedSource(&SeedB);
  SETGLOBALVALUES(1, 1e-6);
  for (int i = 0; i < StreamCount; ++i) EXPECT_NE(StreamStates[i], mixedA[i]) << "stream " << i + 1;

  // The default source is the clock: two randomized resets in a row differ.
  SetMixSeedSource(nullptr);
  SETGLOBALVALUES(1, 1e-6);
  const auto first = StreamStates;
  SETGLOBALVALUES(1, 1e-6);
  EXPECT_NE(StreamStates, first);
}

TEST_F(MixTest, RunMixMovesOnAndOnlyWhileRandomizing) {
  SetMixSeedSource(&SeedA);
  SETGLOBALVALUES(1, 1e-6);
  const auto afterReset = StreamStates;
  const std::uint64_t state = MixingState;
  MixStreams(false);
  const auto afterFirstRun = StreamStates;
  EXPECT_NE(afterFirstRun, afterReset);
  EXPECT_NE(MixingState, state);
  // The second run's mix uses other words than the first: folding them again does not undo it.
  MixStreams(false);
  EXPECT_NE(StreamStates, afterFirstRun);
  EXPECT_NE(StreamStates, afterReset);

  SETGLOBALVALUES(0, 1e-6);
  MixStreams(false);
  EXPECT_EQ(StreamStates, SeededStates());
}

TEST_F(MixTest, SessionCallsLeaveTheStreamsAlone) {
  SETGLOBALVALUES(0, 1e-6);
  Draw(5);
  const auto before = StreamStates;
  BEGINSESSION();
  INITGAMMARUN(3);
  FREEGAMMARUN();
  ENDSESSION();
  EXPECT_EQ(StreamStates, before);
}

TEST_F(MixTest, RunGammaMixesOnlyWhileRandomizing) {
  SetMixSeedSource(&SeedA);
  BEGINSESSION();
  INITGAMMARUN(1);
  SETGLOBALVALUES(0, 1e-6);
  RUNGAMMA(1);  // no source: only the draw of the source choice
  auto expected = SeededStates();
  NextOutput(expected[0]);
  EXPECT_EQ(StreamStates, expected);
  SETGLOBALVALUES(1, 1e-6);
  const std::uint64_t state = MixingState;
  RUNGAMMA(1);
  EXPECT_NE(MixingState, state);
  ENDSESSION();
}

}  // namespace
}  // namespace veltra::Nembo
