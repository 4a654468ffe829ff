/*
 * Checks the engine's photon physics from the cross sections up to a single scatter. Table
 * entries, interpolated values and attenuation are held to formulas and constants written out
 * here, and sampled Compton angles to a numerical integral of the differential cross section.
 * Tests that look up cross sections do so between BEGINSESSION and ENDSESSION, through the fixture
 * or by direct calls. The sampling tests instead reset the random streams with SETGLOBALVALUES(0,
 * 1e-6), so their draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "Nembo.Physics.h"
#include "Nembo.Random.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

// Klein-Nishina total cross section in its textbook arrangement with the CODATA electron radius
// and rest energy, independent of the engine's own constants and arrangement.
double ReferenceKleinNishina(double E) {
  const double re = 2.8179403262e-13;  // cm
  const double k = E / 510998.95;
  const double l = std::log(1.0 + 2.0 * k);
  return 2.0 * std::numbers::pi * re * re *
         ((1.0 + k) / (k * k) * (2.0 * (1.0 + k) / (1.0 + 2.0 * k) - l / k) + l / (2.0 * k) -
          (1.0 + 3.0 * k) / ((1.0 + 2.0 * k) * (1.0 + 2.0 * k)));
}

// Wraps each test in its own session. TearDown also runs after a failed ASSERT, so an aborted test
// does not leave its session open for the next one.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { BEGINSESSION(); }
  void TearDown() override { ENDSESSION(); }
};

TEST_F(TablesTest, KleinNishinaValues) {
  EXPECT_NEAR(KleinNishina(662000) / 2.56135e-25, 1.0, 5e-6);
  EXPECT_NEAR(ComptonTable[100] / 2.11203e-25, 1.0, 5e-6);
  double worst = 0;
  // Entries 1 to 99 lie 10 keV apart. Entry 0 is left out because the reference divides by k,
  // which would be zero there.
  for (int i = 1; i <= 99; ++i) {
    const double rel = std::fabs(ComptonTable[i] / ReferenceKleinNishina(10000.0 * i) - 1.0);
    worst = std::max(worst, rel);
  }
  // From entry 100 the step is 50 keV: j = 0 is 1 MeV and j = 180 is 10 MeV, entry 280.
  for (int j = 0; j <= 180; ++j) {
    const double E = 1000000.0 + 50000.0 * j;
    worst = std::max(worst, std::fabs(ComptonTable[100 + j] / ReferenceKleinNishina(E) - 1.0));
  }
  // The limit is relative. It leaves room for slightly different constants on the two sides, yet a
  // table shifted by one entry would break it: even at 10 MeV neighbouring entries differ by about
  // 0.4 %.
  EXPECT_LT(worst, 1e-4);
}

TEST_F(TablesTest, TableLayout) {
  // 100 fine entries plus 181 coarse ones make 281; the pair table covers the coarse range alone.
  // ASSERT stops the test here if a size is wrong, before the fixed indices below could read past
  // the end.
  ASSERT_EQ(ComptonTable.size(), 281u);
  ASSERT_EQ(PairTable.size(), 181u);
  EXPECT_EQ(ComptonTable[0], ComptonTable[1]);
  EXPECT_EQ(ComptonTable[1], KleinNishina(10000));
  EXPECT_EQ(ComptonTable[99], KleinNishina(990000));
  EXPECT_EQ(ComptonTable[280], KleinNishina(10000000));
  EXPECT_NEAR(PairTable[0], 4.82e-32, 0.01e-32);
  EXPECT_NEAR(PairTable[80] / 1.1212e-27, 1.0, 1e-4);  // 5 MeV
}

TEST_F(TablesTest, InterpolationNodesAndModes) {
  const MaterialRecord pb = MakeMaterialRecord(1, 82, 11.35, 0.3958);
  struct Case {
    std::int32_t E;
    double compton;
  };
  // 5 keV must give the flat value below the first node, and 995 keV lies halfway between 990 keV
  // and 1 MeV, where the fine grid meets the coarse one.
  for (const Case c : {Case{1000000, ComptonTable[100]}, Case{10000, ComptonTable[1]},
                       Case{5000, ComptonTable[0]}, Case{1050000, ComptonTable[101]},
                       Case{995000, 0.5 * (ComptonTable[99] + ComptonTable[100])}})
    EXPECT_NEAR(CrossSections(c.E, pb, 1).Compton / c.compton, 1.0, 1e-12) << c.E;

  // No pair production below twice the rest energy, whatever the mode.
  EXPECT_EQ(CrossSections(1000000, pb, 1).Pair, 0.0);
  EXPECT_EQ(CrossSections(1021951, pb, 1).Pair, 0.0);
  // Position between pair entries 0 and 1: 1021952 / 50000 = 20.43904, less 20 for the 1 MeV
  // start, gives 0.43904. The cross section therefore jumps from zero to an interpolated value at
  // the threshold instead of rising from zero.
  const double f = 1021952 / 50000.0 - 20.0;
  EXPECT_NEAR(CrossSections(1021952, pb, 1).Pair / ((PairTable[0] + (PairTable[1] - PairTable[0]) * f) * 82),
              1.0, 1e-12);
  EXPECT_NEAR(CrossSections(5000000, pb, 1).Pair / (PairTable[80] * 82), 1.0, 1e-12);
  EXPECT_EQ(CrossSections(5000000, pb, 0).Pair, 0.0);
}

TEST_F(TablesTest, EnergiesAtAndAboveTenMeVHoldTheLastEntries) {
  const MaterialRecord pb = MakeMaterialRecord(1, 82, 11.35, 0.3958);
  // 10049999 is the last energy whose whole-number quotient by 50000 is still 200, that is entry
  // 180. From 10 MeV on there is no entry 181 to interpolate towards, and 2000000000 comes close
  // to the 32-bit limit.
  for (std::int32_t E : {10000000, 10049999, 20000000, 2000000000}) {
    const TCrossSections xs = CrossSections(E, pb, 1);
    EXPECT_NEAR(xs.Compton / ComptonTable[280], 1.0, 1e-12) << E;
    EXPECT_NEAR(xs.Pair / (PairTable[180] * 82), 1.0, 1e-12) << E;
    EXPECT_TRUE(std::isfinite(Attenuation(xs, pb)));
  }
}

TEST(MaterialRecords, DerivedConstantsAndKEdge) {
  const MaterialRecord pb = MakeMaterialRecord(3, 82, 11.35, 0.3958);
  EXPECT_EQ(pb.KEdge, 76653);
  EXPECT_NEAR(pb.ElectronDensity / (11.35 * 6.0247e23 * 0.3958), 1.0, 1e-15);
  EXPECT_NEAR(pb.PhotoAboveK / (5.00917103808e-14 * std::pow(82.0, 2.94)), 1.0, 1e-14);
  EXPECT_NEAR(pb.PhotoBelowK / (1.616596107744e-15 * std::pow(82.0, 3.3)), 1.0, 1e-14);

  BEGINSESSION();
  // The cube, about 4.5e14, is still exact in a double. The edge energy itself belongs to the
  // lower branch; the upper coefficient starts 1 eV higher.
  const double e3 = 76653.0 * 76653.0 * 76653.0;
  EXPECT_DOUBLE_EQ(CrossSections(76653, pb, 1).Photo, pb.PhotoBelowK / e3);
  const double e3up = 76654.0 * 76654.0 * 76654.0;
  EXPECT_DOUBLE_EQ(CrossSections(76654, pb, 1).Photo, pb.PhotoAboveK / e3up);
  // E cubed must not overflow a 32-bit integer on the way.
  EXPECT_GT(CrossSections(5000000, pb, 1).Photo, 0.0);

  // Zero density is a valid material and must attenuate by exactly zero, not merely by a small
  // amount.
  const MaterialRecord empty = MakeMaterialRecord(4, 82, 0.0, 0.3958);
  EXPECT_EQ(Attenuation(CrossSections(662000, empty, 1), empty), 0.0);
  ENDSESSION();
}

// Mass attenuation, cm2/g: the engine's values as engine/README.md tables them, and the values with
// coherent scattering from a published photon cross-section library (NIST XCOM; at 662 keV
// between its grid points). The engine leaves coherent scattering out and its photoelectric power
// law undershoots heavy elements, so only Compton-dominated light materials are held to the
// library (1.5 %); every value is held to the README's tables.
TEST(MassAttenuation, ReadmeTableAndReferenceData) {
  struct Case {
    const char* name;
    double Z, ZA;
    std::int32_t E;
    double engine, reference;
    bool compare;
  };
  const Case cases[] = {
      {"water", 7.42, 0.5551, 100000, 0.17086, 0.1707, true},
      {"water", 7.42, 0.5551, 1250000, 0.06319, 0.06323, true},
      {"Pb", 82, 0.3958, 100000, 5.1733, 5.549, false},
      {"Pb", 82, 0.3958, 1250000, 0.04790, 0.05876, false},
      {"water", 7.42, 0.5551, 200000, 0.13670, 0.13705, true},
      {"water", 7.42, 0.5551, 662000, 0.08568, 0.08574, true},
      {"water", 7.42, 0.5551, 800000, 0.07859, 0.07867, true},
      {"Al", 13, 0.4818, 200000, 0.12141, 0.12231, true},
      {"Al", 13, 0.4818, 662000, 0.07444, 0.07464, true},
      {"Al", 13, 0.4818, 800000, 0.06825, 0.06841, true},
      {"Fe", 26, 0.4656, 200000, 0.13941, 0.14605, false},
      {"Fe", 26, 0.4656, 662000, 0.07255, 0.07344, false},
      {"Fe", 26, 0.4656, 800000, 0.06630, 0.06700, false},
      {"NaI", 49.9, 0.4270, 200000, 0.26286, 0.32850, false},
      {"NaI", 49.9, 0.4270, 662000, 0.07026, 0.07662, false},
      {"NaI", 49.9, 0.4270, 800000, 0.06292, 0.06755, false},
      {"Pb", 82, 0.3958, 200000, 0.72890, 0.99869, false},
      {"Pb", 82, 0.3958, 662000, 0.07850, 0.11009, false},
      {"Pb", 82, 0.3958, 800000, 0.06590, 0.08870, false},
  };
  BEGINSESSION();
  for (const Case& c : cases) {
    // With a density of 1 the linear attenuation equals the mass attenuation in number, so no
    // division is needed.
    const MaterialRecord m = MakeMaterialRecord(1, c.Z, 1.0, c.ZA);
    const double muRho = Attenuation(CrossSections(c.E, m, 1), m);
    EXPECT_NEAR(muRho / c.engine, 1.0, 1e-4) << c.name << " at " << c.E << ": " << muRho;
    if (c.compare) {
      EXPECT_NEAR(muRho / c.reference, 1.0, 0.015) << c.name << " at " << c.E;
    }
  }
  ENDSESSION();
}

// dsigma/dcos(theta) of Klein-Nishina up to a constant.
double KleinNishinaDifferential(double k, double c) {
  // P is the scattered energy over the incident one. For k = 1 and c = -1 it is 1/3, giving 0.370
  // against 2 in the forward direction. The missing constant cancels because the caller divides by
  // the total.
  const double P = 1.0 / (1.0 + k * (1.0 - c));
  return P * P * (P + 1.0 / P - (1.0 - c * c));
}

// Integral over [a, b] by 16-point Gauss-Legendre on 8 sub-intervals.
double Integrate(double k, double a, double b) {
  // Only the positive nodes are stored; the rule is symmetric, so each weight serves both m + r *
  // x and m - r * x.
  static const double x[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274,
                              0.6178762444026438, 0.7554044083550030, 0.8656312023878318,
                              0.9445750230732326, 0.9894009349916499};
  static const double w[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                              0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                              0.0622535239386479, 0.0271524594117541};
  double sum = 0;
  const int parts = 8;
  const double h = (b - a) / parts;
  for (int p = 0; p < parts; ++p) {
    const double m = a + h * (p + 0.5), r = h / 2;
    for (int i = 0; i < 8; ++i)
      sum += w[i] * r * (KleinNishinaDifferential(k, m + r * x[i]) + KleinNishinaDifferential(k, m - r * x[i]));
  }
  return sum;
}

TEST(KahnSampler, AngularDistributionIsKleinNishina) {
  constexpr int Bins = 20;
  constexpr int Samples = 1000000;
  for (std::int32_t E : {100000, 662000, 5000000}) {
    SETGLOBALVALUES(0, 1e-6);
    std::vector<long> counts(Bins, 0);
    long attempts = 0;
    for (int i = 0; i < Samples; ++i) {
      const TKahnSample s = SampleKahn(E, &attempts);
      // Maps -1..1 to bins 0..19. A cosine of exactly 1 would give 20, so it is clipped into the
      // last bin.
      const int b = std::min(Bins - 1, static_cast<int>((s.CosTheta + 1.0) / 2.0 * Bins));
      ++counts[std::max(0, b)];
    }
    const double k = E / 510976.0;
    const double total = Integrate(k, -1.0, 1.0);
    double chi2 = 0;
    for (int b = 0; b < Bins; ++b) {
      const double lo = -1.0 + 2.0 * b / Bins, hi = lo + 2.0 / Bins;
      // Scaled so that the expected counts add up to Samples, which is what takes one degree of
      // freedom from the 20 bins.
      const double expected = Samples * Integrate(k, lo, hi) / total;
      chi2 += (counts[b] - expected) * (counts[b] - expected) / expected;
    }
    EXPECT_LT(chi2, 43.8) << "at " << E << " eV";  // 0.1 % critical value, 19 degrees of freedom
    EXPECT_GE(attempts, Samples);
  }
}

TEST(KahnSampler, ScatterKeepsKinematicsAndDrawOrder) {
  SETGLOBALVALUES(0, 1e-6);
  for (std::int32_t E : {20000, 100000, 662000, 5000000}) {
    for (int i = 0; i < 20000; ++i) {
      // The sample and its azimuth are drawn first, then the streams are rewound so that
      // ComptonScatter sees the same numbers. Equal states afterwards show that it took exactly as
      // many draws from each stream.
      const auto saved = StreamStates;
      const TKahnSample s = SampleKahn(E);
      const double phi = 2.0 * std::numbers::pi * Uniform(rsComptonAzimuth);
      const auto after = StreamStates;
      StreamStates = saved;

      std::int32_t energy = E;
      // Starting along +z makes the result readable directly: the new z is the cosine of the
      // scattering angle and atan2(y, x) is the azimuth.
      std::array<double, 3> d{0, 0, 1};
      ComptonScatter(energy, d);
      EXPECT_EQ(StreamStates, after);
      ASSERT_EQ(energy, static_cast<std::int32_t>(E / s.Eta));
      ASSERT_NEAR(s.CosTheta, 1.0 - (s.Eta - 1.0) * 510976.0 / E, 1e-12);
      ASSERT_GE(s.Eta, 1.0);
      // Eta is largest for backscatter: at 662 keV it is 1 + 2.591 = 3.591, which leaves about 184
      // keV.
      ASSERT_LE(s.Eta, 1.0 + 2.0 * E / 510976.0 + 1e-12);
      ASSERT_NEAR(d[2], std::clamp(s.CosTheta, -1.0, 1.0), 1e-15);
      // std::remainder brings phi into atan2's range, for example 3 pi / 2 to -pi / 2.
      ASSERT_NEAR(std::atan2(d[1], d[0]), std::remainder(phi, 2 * std::numbers::pi), 1e-9);
    }
  }
}

TEST(DirectionUpdate, StaysUnitAndNearTheAxis) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  double worst = 0;
  for (int i = 0; i < 100000; ++i) {
    std::array<double, 3> d{uni(gen), uni(gen), uni(gen)};
    // Every tenth direction is put within about 1e-4 of the z axis, where the components across
    // the axis almost vanish.
    if (i % 10 == 0) d = {1e-4 * uni(gen), 1e-4 * uni(gen), uni(gen) > 0 ? 1.0 : -1.0};
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v /= n;
    const std::array<double, 3> before = d;
    const double c = uni(gen);
    RotateDirection(d, c, std::numbers::pi * (uni(gen) + 1.0));
    worst = std::max(worst, std::fabs(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - 1.0));
    // 1 - z * z is the squared sine of the angle to the axis. Below 1e-6 only the unit length is
    // checked, not the angle turned through.
    if (1.0 - before[2] * before[2] >= 1e-6) {
      ASSERT_NEAR(d[0] * before[0] + d[1] * before[1] + d[2] * before[2], c, 1e-12);
    }
  }
  EXPECT_LT(worst, 1e-12);

  // A photon running exactly along -z turned by 0.01 rad keeps running close to -z.
  for (double phi : {0.0, 1.0, 4.0}) {
    // The sign of the old z must carry over; without it the photon would come out along +z.
    std::array<double, 3> d{0, 0, -1};
    RotateDirection(d, std::cos(0.01), phi);
    EXPECT_NEAR(d[2], -std::cos(0.01), 1e-15);
    EXPECT_NEAR(std::hypot(d[0], d[1]), std::sin(0.01), 1e-15);
  }
}

}  // namespace
}  // namespace veltra::Nembo
