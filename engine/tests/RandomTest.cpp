#include <gtest/gtest.h>

#include "Nembo.Random.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

TEST(RandomStreams, ShiftAndMaskGiveTheKnownSequences) {
  struct Case {
    std::uint32_t seed;
    std::vector<std::uint32_t> next;
  };
  const Case cases[] = {
      {1265250943u, {1839290445u, 1733097749u, 288077292u}},
      {1304750294u, {1384721470u, 1541121298u, 32439u}},
      {810379864u, {696067890u}},
      {0u, {8388609u}},
      {1u, {8388609u}},
  };
  for (const Case& c : cases) {
    std::uint32_t x = c.seed;
    for (std::uint32_t expected : c.next) {
      x = StreamStep(x);
      EXPECT_EQ(x, expected) << "from seed " << c.seed;
    }
  }
}

// The step written out directly from its definition, with 64-bit arithmetic so that nothing is
// lost to the width of the type.
std::uint32_t ReferenceStep(std::uint64_t x) {
  if (x == 0) x = 1;
  x ^= x >> 8;
  return static_cast<std::uint32_t>((x ^ (x << 23)) % 2147483648ull);
}

TEST(RandomStreams, AllNineStreamsStartFromTheirSeedsAfterAReset) {
  SETGLOBALVALUES(0, 1e-6);
  for (int s = 1; s <= StreamCount; ++s) {
    std::uint64_t x = StreamSeeds[s - 1];
    for (int k = 0; k < 3; ++k) {
      x = ReferenceStep(x);
      EXPECT_EQ(static_cast<std::uint64_t>(Draw(s)), x) << "stream " << s << " draw " << k;
    }
  }
  SETGLOBALVALUES(0, 1e-6);
  EXPECT_DOUBLE_EQ(Uniform(1), 1839290445.0 / 2147483647.0);
  SETGLOBALVALUES(0, 1e-6);
  EXPECT_EQ(Uniform(1), 0.85648635675035711);
}

TEST(RandomStreams, UniformReachesOneButNeverZero) {
  StreamStates[0] = 0;  // as after a mix that cleared every bit
  EXPECT_EQ(Draw(1), 8388609);
  // The state whose step is 2^31 - 1: the low 23 bits of t set and bits 23..30 clear, then
  // t = x ^ (x >> 8) undone.
  const std::uint32_t t = 0x007FFFFFu;
  const std::uint32_t x = t ^ (t >> 8) ^ (t >> 16) ^ (t >> 24);
  ASSERT_EQ(StreamStep(x), 0x7FFFFFFFu);
  StreamStates[0] = x;
  EXPECT_EQ(Uniform(1), 1.0);
  SETGLOBALVALUES(0, 1e-6);
}

int ZeroSeed() { return 0; }
int TopSeed() { return 32767; }

class MixTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetMixSeedSource(nullptr);
    SETGLOBALVALUES(0, 1e-6);
  }
};

TEST_F(MixTest, TimeValueZeroGivesTheKnownStreams) {
  SetMixSeedSource(&ZeroSeed);
  SETGLOBALVALUES(1, 1e-6);
  const std::uint32_t expected[StreamCount] = {184549503u, 294998u,    1522178127u,
                                               1212153856u, 1109032960u, 153108864u,
                                               1346613765u, 537239648u, 541944320u};
  for (int i = 0; i < StreamCount; ++i) EXPECT_EQ(StreamStates[i], expected[i]) << "stream " << i + 1;
  EXPECT_EQ(MixingState, 544206720u);
}

TEST_F(MixTest, MixingSeedIsScaledFrom15Bits) {
  // The mixing seed is the start of the AND chain; recover it by mixing from all-ones streams.
  SetMixSeedSource(&TopSeed);
  RandomizeFlag = true;
  MixStreams(true);
  std::uint32_t t = 32766;
  for (int i = 0; i < StreamCount; ++i) {
    t = StreamStep(t);
    EXPECT_EQ(StreamStates[i], StreamSeeds[i] & t);
  }
  EXPECT_EQ(MixingState, t);
}

TEST_F(MixTest, RunMixCarriesTheMixingStateOnAndOnlyWhileRandomizing) {
  SetMixSeedSource(&ZeroSeed);
  SETGLOBALVALUES(1, 1e-6);
  std::uint32_t before[StreamCount];
  std::copy(std::begin(StreamStates), std::end(StreamStates), before);
  const std::uint32_t state = MixingState;
  MixStreams(false);
  std::uint32_t t = state;
  for (int i = 0; i < StreamCount; ++i) {
    t = StreamStep(t);
    EXPECT_EQ(StreamStates[i], before[i] & t);
  }
  EXPECT_EQ(MixingState, t);

  SETGLOBALVALUES(0, 1e-6);
  MixStreams(false);
  for (int i = 0; i < StreamCount; ++i) EXPECT_EQ(StreamStates[i], StreamSeeds[i]);
}

TEST_F(MixTest, SessionCallsLeaveTheStreamsAlone) {
  SETGLOBALVALUES(0, 1e-6);
  Draw(5);
  std::uint32_t before[StreamCount];
  std::copy(std::begin(StreamStates), std::end(StreamStates), before);
  BEGINSESSION();
  INITGAMMARUN(3);
  FREEGAMMARUN();
  ENDSESSION();
  for (int i = 0; i < StreamCount; ++i) EXPECT_EQ(StreamStates[i], before[i]);
}

TEST_F(MixTest, RunGammaMixesOnlyWhileRandomizing) {
  SetMixSeedSource(&ZeroSeed);
  BEGINSESSION();
  INITGAMMARUN(1);
  SETGLOBALVALUES(0, 1e-6);
  RUNGAMMA(1);  // no source: only the draw of the source choice
  EXPECT_EQ(StreamStates[0], StreamStep(StreamSeeds[0]));
  for (int i = 1; i < StreamCount; ++i) EXPECT_EQ(StreamStates[i], StreamSeeds[i]);
  SETGLOBALVALUES(1, 1e-6);
  const std::uint32_t state = MixingState;
  RUNGAMMA(1);
  EXPECT_NE(MixingState, state);
  ENDSESSION();
}

}  // namespace
}  // namespace veltra::Nembo
