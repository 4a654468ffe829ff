/*
 * Checks how photons leave a source and how detectors score what reaches them. The source tests
 * set up sources through the exports, then call Emit, ChooseSource or a whole run, and compare
 * stream states exactly or counted fractions within four standard deviations. Most detector tests
 * put tallies straight into a Detector and call ScoreDetectors, so they need no geometry. All but
 * the line-choice test share the global CurrentSession, and several read or plant StreamStates,
 * which has to happen right before the draw in question.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Nembo.Random.h"
#include "Nembo.Sources.h"
#include "Scenes.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

using namespace test;

class SourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { NewScene(); }
  void TearDown() override {
    // A failed ASSERT in the cone test returns with TiltedRotate still installed; clearing it here
    // keeps it out of the next test.
    SETUTILSUBROUTINES(nullptr);
    ENDSESSION();
  }
  // Finds the newest source with ID 1, so a test can add that ID again and go on with the latest
  // one.
  Source& LastSource() { return *CurrentSession->FindSource(1); }
};

double Angle(const TVector3& a, const TVector3& b) {
  // Dividing by both lengths lets callers pass axes that are not unit vectors, such as {1, 1, 0}.
  const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) /
                   std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  return std::acos(std::clamp(c, -1.0, 1.0));
}

TEST_F(SourcesTest, EveryAddMakesANewSourceWithOneTruncatedLine) {
  // The energy 662000.9 is cut to 662000, not rounded. The yield of 85 becomes probability 1, as
  // the source has no other line.
  ADDSOURCE(1, -1, 1, 2, 3, 662000.9, 85, 2);
  ADDSOURCE(1, -1, 0, 0, 0, 100000, 50, 1);
  ASSERT_EQ(CurrentSession->Objectives.size(), 2u);
  const Source& first = *static_cast<Source*>(CurrentSession->Objectives[0].get());
  EXPECT_EQ(first.LineCount(), 1);
  EXPECT_EQ(first.Lines[0].Energy, 662000);
  EXPECT_EQ(first.Lines[0].Probability, 1.0);
  EXPECT_EQ(first.Position, (TVector3{1, 2, 3}));
  EXPECT_EQ(first.Direction, (TVector3{0, 0, 1}));
  EXPECT_EQ(first.Body, nullptr);
  EXPECT_EQ(LastSource().Lines[0].Energy, 100000);
}

TEST_F(SourcesTest, IsotropicEmissionIsUniformInSolidAngle) {
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  constexpr int N = 1000000;
  long nearPlusZ = 0, upper = 0;
  for (int i = 0; i < N; ++i) {
    const TEmission e = Emit(LastSource());
    if (Angle(e.Direction, {0, 0, 1}) < 0.2) ++nearPlusZ;
    if (e.Direction[2] > 0) ++upper;
  }
  const double p = (1.0 - std::cos(0.2)) / 2.0;  // 0.00997
  // One standard deviation of the counted fraction is sqrt(p(1 - p)/N), about 1e-4 here, so the
  // test allows about 4e-4 around 0.00997.
  EXPECT_NEAR(nearPlusZ / double(N), p, 4.0 * std::sqrt(p * (1 - p) / N));
  EXPECT_NEAR(upper / double(N), 0.5, 4.0 * std::sqrt(0.25 / N));
}

// Serves as the rotate callback of the cone test. It builds two unit vectors at right angles to
// the axis and to each other, then adds all three with sine and cosine weights. The axis may have
// any length but zero. Where azimuth 0 points is arbitrary, which does not matter there, as only
// the polar angle is measured.
void TiltedRotate(double theta, double phi, double dx, double dy, double dz, double* x, double* y,
                  double* z) {
  // The unit vector at polar angle theta from the axis and azimuth phi about it.
  const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
  const TVector3 a{dx / n, dy / n, dz / n};
  // The start vector must not be nearly parallel to the axis, or taking away its projection would
  // leave almost nothing to normalise. The axis {1, 1, 0} has a[0] = 0.707, so x will do.
  TVector3 e1 = std::fabs(a[0]) < 0.9 ? TVector3{1, 0, 0} : TVector3{0, 1, 0};
  const double p = e1[0] * a[0] + e1[1] * a[1] + e1[2] * a[2];
  for (int i = 0; i < 3; ++i) e1[i] -= p * a[i];
  const double m = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& v : e1) v /= m;
  // The cross product of two perpendicular unit vectors has length 1 already and needs no scaling.
  const TVector3 e2{a[1] * e1[2] - a[2] * e1[1], a[2] * e1[0] - a[0] * e1[2], a[0] * e1[1] - a[1] * e1[0]};
  const double s = std::sin(theta), c = std::cos(theta);
  *x = c * a[0] + s * (std::cos(phi) * e1[0] + std::sin(phi) * e2[0]);
  *y = c * a[1] + s * (std::cos(phi) * e1[1] + std::sin(phi) * e2[1]);
  *z = c * a[2] + s * (std::cos(phi) * e1[2] + std::sin(phi) * e2[2]);
}

TEST_F(SourcesTest, EmissionDrawsAzimuthThenPolarAngleThenLine) {
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  // A copy of all streams, advanced by hand below to predict where Emit leaves them.
  auto expected = StreamStates;
  // Stream numbers start at 1 and the array at 0, hence the -1.
  const double phi = 2.0 * std::numbers::pi * ToUniform(NextOutput(expected[rsEmissionAzimuth - 1]));
  // A uniform cosine from 1 down to -1 gives equal weight to equal solid angles; a uniform angle
  // would crowd the poles.
  const double cosTheta = 1.0 - 2.0 * ToUniform(NextOutput(expected[rsEmissionPolar - 1]));
  // The line is drawn even though there is just one to choose, so this stream moves on too.
  NextOutput(expected[rsLine - 1]);
  const TEmission e = Emit(LastSource());
  EXPECT_EQ(StreamStates, expected);  // one draw of each of the three streams, no other
  EXPECT_NEAR(e.Direction[2], cosTheta, 1e-15);
  // atan2 answers within -pi..pi while phi runs up to 2 pi. For phi = 6 it gives -0.283, and
  // remainder folds the difference of -6.283 back to 0.
  EXPECT_NEAR(std::remainder(std::atan2(e.Direction[1], e.Direction[0]) - phi, 2 * std::numbers::pi), 0.0, 1e-9);
  EXPECT_EQ(e.Energy, 662000);
  EXPECT_EQ(e.Body, nullptr);
}

TEST_F(SourcesTest, ConesStayWithinTheirAnglesAndFillThemEvenly) {
  struct Case {
    TVector3 axis;
    double a1, a2;
    RotateCallback rotate;
  };
  const Case cases[] = {
      {{0, 0, -1}, 0.0, 0.1, nullptr},
      {{0, 0, 1}, 0.3, 0.6, nullptr},
      {{1, 1, 0}, 0.2, 0.5, &TiltedRotate},
      {{2, 0, 0.5}, 0.0, 0.4, nullptr},  // no rotate callback: the engine turns the axis itself
  };
  constexpr int N = 100000;
  for (const Case& c : cases) {
    // Each case adds another source with ID 1, and the calls below find this newest one.
    ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
    SETSOURCEDIRECTION(1, c.axis[0], c.axis[1], c.axis[2], c.a1, c.a2);
    SETUTILSUBROUTINES(c.rotate);
    // Half of the solid angle of the cone lies on each side of this polar angle.
    const double mid = std::acos((std::cos(c.a1) + std::cos(c.a2)) / 2.0);
    long inner = 0;
    for (int i = 0; i < N; ++i) {
      const double a = Angle(Emit(LastSource()).Direction, c.axis);
      // The slack of 1e-9 covers rounding in the rotation and in acos.
      ASSERT_GE(a, c.a1 - 1e-9);
      ASSERT_LE(a, c.a2 + 1e-9);
      // For 0.3..0.6 the dividing angle is acos((0.9553 + 0.8253)/2) = 0.473, not 0.45, because
      // outer rings cover more solid angle.
      if (a < mid) ++inner;
    }
    EXPECT_NEAR(inner / double(N), 0.5, 4.0 * std::sqrt(0.25 / N)) << c.a1 << ".." << c.a2;
  }
}

TEST_F(SourcesTest, ZAxisFlagUsesTheSpaceStepInForceAndKeepsTheDirectionAsGiven) {
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  struct Case {
    double eps, dz;
    std::int32_t flag;
  };
  // The flag depends on how close |dz| comes to 1: 1 - 0.9999995 = 5e-7 lies within a step of
  // 1e-6, whereas 1 - 0.99999 = 1e-5 lies outside it but within 1e-3. The sign does not matter,
  // and a dz of 2 counts as well.
  for (const Case c : {Case{1e-6, 1.0, 1}, Case{1e-6, -0.9999995, 1}, Case{1e-6, 0.99999, 0},
                       Case{1e-3, 0.99999, 1}, Case{1e-3, 2.0, 1}}) {
    SETGLOBALVALUES(0, c.eps);
    SETSOURCEDIRECTION(1, 0, 0, c.dz, 0, 0.1);
    EXPECT_EQ(LastSource().ZAxis, c.flag) << c.eps << " " << c.dz;
    EXPECT_EQ(LastSource().Direction[2], c.dz);
  }
  // Sets the step back, so the 1e-3 of the last cases does not stay in force.
  SETGLOBALVALUES(0, 1e-6);
}

TEST_F(SourcesTest, ActivitiesOneToThreeAreChosenOneToThree) {
  ADDSOURCE(1, -1, 0, 0, 0, 100000, 100, 1);
  ADDSOURCE(2, -1, 0, 0, 0, 200000, 100, 3);
  constexpr int N = 100000;
  INITGAMMARUN(N);
  EXPECT_EQ(RUNGAMMA(N), N);
  long first = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    std::int32_t e = 0, f = 0;
    double x[3], y[3], z[3], dx[3], dy[3], dz[3];
    std::int32_t es[3], fs[3];
    GETTRAJECTORYSTATE(i, &e, &f);
    // Must stop the test before the next call, because the arrays have room for three points and
    // no more.
    ASSERT_EQ(e, 3);
    GETTRAJECTORY(i, es, x, y, z, dx, dy, dz, fs);
    // The first point's energy tells which source emitted the photon.
    if (es[0] == 100000) ++first;
  }
  // Activities 1 and 3 give the first source 1/(1 + 3) of the histories.
  EXPECT_NEAR(first / double(N), 0.25, 4.0 * std::sqrt(0.25 * 0.75 / N));
}

TEST_F(SourcesTest, ZeroActivitiesFailEveryHistory) {
  ADDSOURCE(1, -1, 0, 0, 0, 100000, 100, 0);
  INITGAMMARUN(10);
  EXPECT_EQ(RUNGAMMA(10), 0);
}

TEST_F(SourcesTest, UniformOfExactlyOneStillChoosesASource) {
  // Find activities whose weights, walked newest first, leave a positive remainder of 1.
  const double sets[][3] = {{1, 1, 1}, {0.1, 0.2, 0.7}, {0.7, 0.2, 0.1}, {3, 3, 3}, {0.3, 0.3, 0.4}};
  const double* chosen = nullptr;
  for (const auto& a : sets) {
    const double sum = a[0] + a[1] + a[2];
    // Takes the shares away in the order of the walk, since the rounding error depends on that
    // order. Exact arithmetic would leave 0 for every set.
    const double u = 1.0 - a[2] / sum - a[1] / sum - a[0] / sum;
    if (u > 0) {
      chosen = a;
      break;
    }
  }
  ASSERT_NE(chosen, nullptr);
  for (int i = 0; i < 3; ++i) ADDSOURCE(i + 1, -1, 0, 0, 0, 100000 * (i + 1), 100, chosen[i]);
  StreamStates[0] = StateWithNextOutput(~0ull);  // its next uniform number is exactly 1
  Source* s = ChooseSource(*CurrentSession);
  // A walk that stopped only at a remainder of 0 or less would pass all three sources and return
  // none.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ID, 1);  // the last one walked
}

// A line of yield 0 (or a yield that is negative or not a number) is never chosen, not even when
// rounding leaves the walk a remainder at u = 1.
TEST(EmissionLines, LinesWithoutYieldAreNeverChosen) {
  const double nan = std::nan("");
  struct Case {
    std::vector<std::pair<std::int32_t, double>> lines;  // oldest first: energy, yield
    double u;
    std::int32_t energy;  // 0: no line is chosen
  };
  // Lines are walked newest first. With yields 1, 0 and 3 the line at 300000 covers u up to 0.75,
  // so 0.74 picks it, and 0.76 passes over the empty 200000 to reach 100000.
  const Case cases[] = {
      {{{100000, 0}, {200000, 1}}, 1e-16, 200000},
      {{{100000, 0}, {200000, 1}}, 1.0, 200000},
      {{{100000, 1}, {200000, 0}}, 1e-16, 100000},
      {{{100000, 1}, {200000, 0}, {300000, 3}}, 0.76, 100000},
      {{{100000, 1}, {200000, 0}, {300000, 3}}, 0.74, 300000},
      // Thirds that sum to just below 1: u = 1 outruns them and takes the last line walked.
      {{{100000, 0}, {200000, 1}, {300000, 1}, {400000, 1}}, 1.0, 200000},
      {{{100000, -5}, {200000, 2}}, 0.9, 200000},
      {{{100000, nan}, {200000, 2}}, 0.9, 200000},
      {{{100000, 0}}, 0.5, 0},
      {{{100000, 0}, {200000, 0}}, 1.0, 0},
  };
  for (const Case& c : cases) {
    Linelist lines;
    for (auto [e, y] : c.lines) lines.AddLine(e, y);
    const EmissionLine* l = lines.ChooseLine(c.u);
    EXPECT_EQ(l ? l->Energy : 0, c.energy) << "u = " << c.u << ", first line " << c.lines[0].first;
  }
}

TEST_F(SourcesTest, SourceWhoseLinesHaveNoYieldEmitsNothing) {
  AddMaterial(1, Water);
  AddBody(10, 1, Sphere(5));
  ADDSUBSTANCE(1, 10);
  // The activity of 1 still gets this source chosen in about half of the histories, which then end
  // without a photon.
  ADDSOURCE(1, -1, 0, 0, -20, 662000, 0, 1);
  ADDSOURCE(2, -1, 0, 0, -20, 300000, 100, 1);
  constexpr std::int32_t N = 4000;
  INITGAMMARUN(N);
  const std::int32_t emitted = RUNGAMMA(N);
  // The standard deviation is sqrt(4000/4) = 31.6, so the count may lie about 126 off 2000.
  EXPECT_NEAR(emitted, N / 2, 4 * std::sqrt(N / 4.0));
  std::int32_t empty = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const TTrajectory t = ReadTrajectory(i);
    if (t.size() == 0) {
      ++empty;
      EXPECT_EQ(t.allFlags, 0);
    } else {
      EXPECT_EQ(t.energies[0], 300000);
    }
  }
  EXPECT_EQ(empty, N - emitted);

  // Alone, such a source runs no history at all.
  NewScene();
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 0, 1);
  ADDDETECTOR(2, -1);
  INITGAMMARUN(10);
  EXPECT_EQ(RUNGAMMA(10), 0);
  EXPECT_EQ(ReadTrajectory(0).size(), 0u);
}

TEST(Detectors, DefaultsAndResolution) {
  NewScene();
  ADDDETECTOR(1, -1);
  Detector& d = *CurrentSession->FindDetector(1);
  EXPECT_EQ(d.BinCount, 100);
  EXPECT_EQ(d.WindowLow, 10000);
  EXPECT_EQ(d.WindowHigh, 1000000);
  EXPECT_EQ(d.BinWidth, 10000);
  EXPECT_EQ(d.ReferenceEnergy, 662000);
  EXPECT_EQ(d.Resolution, 13);
  // Full width at half maximum 13 % of the deposit at the reference energy.
  const double sigma = d.BlurFactor * std::sqrt(662000.0);
  // A normal curve is 2 sqrt(2 ln 2) = 2.355 sigma wide at half its height: 0.13 * 662000 = 86060,
  // and 86060 / 2.355 gives the 36546 below.
  EXPECT_NEAR(sigma * 2.0 * std::sqrt(2.0 * std::log(2.0)), 0.13 * 662000, 1e-6);
  EXPECT_NEAR(sigma, 36546, 1);
  const double before = d.BlurFactor;
  SETDETECTORRESOLUTION(1, 662000.7, 6.5);
  EXPECT_EQ(d.ReferenceEnergy, 662000);
  EXPECT_NEAR(d.BlurFactor, before / 2, 1e-12);
  ENDSESSION();
}

TEST(Detectors, ScoringWindowAndBins) {
  struct Case {
    std::int32_t tally;
    int bin;  // -1: not scored
  };
  // Bins are 10000 wide, so 662000 falls into 662000/10000 = 66. Both window ends are included:
  // 10000 goes to bin 1, and 1000000, which would be bin 100, is counted in the last one.
  const Case cases[] = {{1000000, 99}, {1000001, -1}, {9999, -1}, {10000, 1},
                        {662000, 66},  {1021952, -1}, {0, -1}};
  NewScene();
  ADDDETECTOR(1, -1);
  Detector& d = *CurrentSession->FindDetector(1);
  for (const Case& c : cases) {
    std::fill(d.TrueSpectrum.begin(), d.TrueSpectrum.end(), 0);
    std::fill(d.FieldSpectrum.begin(), d.FieldSpectrum.end(), 0);
    std::fill(d.DeviceSpectrum.begin(), d.DeviceSpectrum.end(), 0);
    d.DepositTally = c.tally;
    d.FieldTally = c.tally;
    const TStreamState stream1 = StreamStates[0];
    // Advanced by two draws to predict stream 1 after a scored tally; a tally outside the window
    // must leave the stream alone.
    TStreamState twice = stream1;
    NextOutput(twice);
    NextOutput(twice);
    ScoreDetectors(*CurrentSession, 2);
    long trueSum = 0, fieldSum = 0, deviceSum = 0;
    for (int b = 0; b < 100; ++b) trueSum += d.TrueSpectrum[b], fieldSum += d.FieldSpectrum[b], deviceSum += d.DeviceSpectrum[b];
    if (c.bin < 0) {
      EXPECT_EQ(trueSum + fieldSum + deviceSum, 0) << c.tally;
      EXPECT_EQ(StreamStates[0], stream1) << "no blur drawn for " << c.tally;
    } else {
      EXPECT_EQ(d.TrueSpectrum[c.bin], 1) << c.tally;
      EXPECT_EQ(d.FieldSpectrum[c.bin], 1) << c.tally;
      EXPECT_EQ(trueSum + fieldSum, 2) << c.tally;
      // Only the total is checked here, because the blur decides which bin takes the count.
      EXPECT_EQ(deviceSum, 1) << c.tally;
      EXPECT_EQ(StreamStates[0], twice) << "two blur draws for " << c.tally;
    }
    // Tallies are cleared even if they fell outside the window, or they would add to the next
    // history.
    EXPECT_EQ(d.DepositTally, 0);
    EXPECT_EQ(d.FieldTally, 0);
  }
  // A secondary photon's history end scores nothing and keeps the tallies.
  d.DepositTally = 500000;
  ScoreDetectors(*CurrentSession, 0);
  EXPECT_EQ(d.DepositTally, 500000);
  ENDSESSION();
}

TEST(Detectors, DeviceBlurIsNormalWithTheResolutionWidth) {
  NewScene();
  ADDDETECTOR(1, -1);
  Detector& d = *CurrentSession->FindDetector(1);
  constexpr int N = 100000;
  for (int i = 0; i < N; ++i) {
    d.DepositTally = 662000;
    ScoreDetectors(*CurrentSession, 2);
  }
  // The nearer window end lies (1000000 - 662000)/36546 = 9.2 sigma away, so cut-off tails do not
  // disturb the moments.
  double sum = 0, sum2 = 0;
  for (int b = 0; b < 100; ++b) {
    const double centre = (b + 0.5) * 10000.0;
    sum += d.DeviceSpectrum[b] * centre;
    sum2 += d.DeviceSpectrum[b] * centre * centre;
  }
  const double sigma = d.BlurFactor * std::sqrt(662000.0);
  const double mean = sum / N, sd = std::sqrt(sum2 / N - mean * mean);
  // Truncation into 10 keV bins: the centres are unbiased, and the bin adds width^2 / 12.
  EXPECT_NEAR(mean, 662000, 4 * sigma / std::sqrt(N));
  // The bins add 10000^2/12 to the variance and raise the expected deviation from 36546 to about
  // 36660. The allowance is four standard errors of a deviation, sigma/sqrt(2N) each.
  EXPECT_NEAR(sd, std::sqrt(sigma * sigma + 1e8 / 12), 4 * sigma / std::sqrt(2.0 * N));
  EXPECT_EQ(d.TrueSpectrum[66], N);

  // A resolution that is not a number gives such a blur: the count lands in bin 0.
  SETDETECTORRESOLUTION(1, 662000, std::nan(""));
  std::fill(d.DeviceSpectrum.begin(), d.DeviceSpectrum.end(), 0);
  d.DepositTally = 662000;
  ScoreDetectors(*CurrentSession, 2);
  EXPECT_EQ(d.DeviceSpectrum[0], 1);
  ENDSESSION();
}

TEST(Detectors, EntryRuleCountsFirstPhotonAndThePrimaryAfterASecondary) {
  struct Case {
    std::vector<std::pair<std::int32_t, int>> entries;  // energy, scoring
    std::int32_t field;
  };
  // The first entry counts whatever its scoring. After a first entry with scoring 0, one entry
  // with scoring 2 is added: 510976 + 510976 = 1021952, and the 400000 that follows is left out.
  const Case cases[] = {
      {{{662000, 2}, {300000, 2}}, 662000},
      {{{510976, 0}, {510976, 2}, {400000, 2}}, 1021952},
      {{{510976, 0}, {510976, 0}}, 510976},
      {{{510976, 2}, {510976, 0}}, 510976},
  };
  NewScene();
  ADDDETECTOR(1, -1);
  Detector& d = *CurrentSession->FindDetector(1);
  for (const Case& c : cases) {
    // The rule depends on earlier entries, so each case has to start from cleared tallies.
    d.ClearTallies();
    for (auto [e, s] : c.entries) d.Enter(e, s);
    EXPECT_EQ(d.FieldTally, c.field);
  }
  ENDSESSION();
}

}  // namespace
}  // namespace veltra::Nembo
