#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <set>
#include <vector>

#include "Nembo.Histories.h"
#include "Nembo.Physics.h"
#include "Nembo.Random.h"
#include "Nembo.Sources.h"
#include "Scenes.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

using namespace test;

class HistoriesTest : public ::testing::Test {
 protected:
  void SetUp() override { NewScene(); }
  void TearDown() override { ENDSESSION(); }
  // A point source at p emitting a pencil beam along d.
  static void Pencil(std::int32_t id, TVector3 p, TVector3 d, double energy, double activity = 1) {
    ADDSOURCE(id, -1, p[0], p[1], p[2], energy, 100, activity);
    SETSOURCEDIRECTION(id, d[0], d[1], d[2], 0, 1e-12);
  }
  static double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }
};

TEST_F(HistoriesTest, PhotonMeetingNothingEscapesToTheSphere) {
  struct Case {
    TVector3 start, dir;
    double lastDistanceFromStart;  // < 0: last node on the sphere of radius 1000
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, -1},
      {{300, -200, 100}, {0, 1, 0}, -1},
      {{2000, 0, 0}, {1, 0, 0}, 1000},  // beyond the sphere, moving away
  };
  for (const Case& c : cases) {
    NewScene();
    Pencil(1, c.start, c.dir, 662000);
    INITGAMMARUN(1);
    ASSERT_EQ(RUNGAMMA(1), 1);
    const TTrajectory t = ReadTrajectory(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t.flags, (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(t.allFlags, 1);
    EXPECT_EQ(t.x[0], c.start[0]);
    EXPECT_EQ(t.x[1], c.start[0]);
    EXPECT_EQ(t.energies[2], 662000);
    if (c.lastDistanceFromStart < 0)
      EXPECT_NEAR(Length(t.x[2], t.y[2], t.z[2]), 1000.0, 1e-9);
    else
      EXPECT_NEAR(Length(t.x[2] - c.start[0], t.y[2] - c.start[1], t.z[2] - c.start[2]),
                  c.lastDistanceFromStart, 1e-9);
  }
}

TEST(EscapeDistance, SphereOfRadius1000) {
  EXPECT_DOUBLE_EQ(EscapeDistance({0, 0, 0}, {0, 0, 1}), 1000.0);
  EXPECT_DOUBLE_EQ(EscapeDistance({0, 600, 0}, {1, 0, 0}), 800.0);
  EXPECT_EQ(EscapeDistance({2000, 0, 0}, {1, 0, 0}), -1.0);
  EXPECT_EQ(EscapeDistance({2000, 0, 0}, {0, 1, 0}), -1.0);
}

// Node flags that histories in one body show, over many histories.
struct TFlagCase {
  const char* name;
  double energy;
  bool detector;
  std::set<std::int32_t> flags;  // every node flag seen, and no other
};

TEST_F(HistoriesTest, NodeFlagsByInteractionAndBody) {
  const TFlagCase cases[] = {
      {"substance, 662 keV", 662000, false, {1, 2, 10}},
      {"detector, 662 keV", 662000, true, {1, 18, 26}},
      {"substance, 5 MeV", 5000000, false, {1, 2, 6, 10}},
      {"detector, 5 MeV", 5000000, true, {1, 18, 22, 26}},
  };
  for (const TFlagCase& c : cases) {
    NewScene();
    AddMaterial(1, Lead);
    AddBody(10, 1, Box(-50, -50, 0, 50, 50, 30));
    if (c.detector)
      ADDDETECTOR(1, 10);
    else
      ADDSUBSTANCE(1, 10);
    Pencil(1, {0, 0, -1}, {0, 0, 1}, c.energy);
    INITGAMMARUN(2000);
    ASSERT_EQ(RUNGAMMA(2000), 2000);
    std::set<std::int32_t> seen;
    for (std::int32_t i = 0; i < 2000; ++i) {
      const TTrajectory t = ReadTrajectory(i);
      std::int32_t all = 0;
      for (std::int32_t f : t.flags) seen.insert(f), all |= f;
      EXPECT_EQ(all, t.allFlags);
      EXPECT_EQ(t.flags.front(), 1);
      // A history ends absorbed (energy 0) or with the two escape nodes.
      const bool absorbed = (t.flags.back() & nfDead) != 0;
      if (absorbed) {
        EXPECT_EQ(t.energies.back(), 0);
      } else {
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t.flags[t.size() - 2], 1);
      }
    }
    EXPECT_EQ(seen, c.flags) << c.name;
  }
}

TEST_F(HistoriesTest, PairAddsOneNodeAndItsPartnerScoresInTheSameHistory) {
  // A pencil beam along +x into lead; the detector lies behind the source, where only the
  // partner photon of a pair, running back along -x, can arrive unscattered at 510976 eV.
  AddMaterial(1, Lead);
  AddMaterial(2, SodiumIodide);
  AddBody(10, 1, Box(0, -50, -50, 20, 50, 50));
  AddBody(11, 2, Box(-30, -50, -50, -10, 50, 50));
  ADDSUBSTANCE(1, 10);
  ADDDETECTOR(2, 11);
  Pencil(1, {-5, 0, 0}, {1, 0, 0}, 6000000);
  constexpr int N = 3000;
  INITGAMMARUN(N);
  ASSERT_EQ(RUNGAMMA(N), N);
  long pairs = 0;
  for (std::int32_t i = 0; i < N; ++i) {
    const TTrajectory t = ReadTrajectory(i);
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
      if (t.flags[k] != 6) continue;
      ++pairs;
      EXPECT_EQ(t.energies[k], 510976);
      // The next node follows on along the primary's direction; none of the partner's nodes,
      // which would start at this very point, is in the trajectory.
      const double step = (t.x[k + 1] - t.x[k]) * t.dx[k] + (t.y[k + 1] - t.y[k]) * t.dy[k] +
                          (t.z[k + 1] - t.z[k]) * t.dz[k];
      EXPECT_GT(step, 0.0);
    }
  }
  EXPECT_GT(pairs, 100);
  const std::vector<std::int32_t> field = Spectrum(&GETGAMMAFIELD, 2);
  EXPECT_GT(field[51], 20);  // partner photons entering at 510976 eV
}

TEST_F(HistoriesTest, PhotoAbsorptionInADetectorScoresThePhotopeak) {
  // 100 keV into thick lead: nearly every photon is absorbed by the photoelectric effect at once.
  AddMaterial(1, Lead);
  AddBody(10, 1, Box(-50, -50, 0, 50, 50, 30));
  ADDDETECTOR(7, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 100000);
  INITGAMMARUN(500);
  ASSERT_EQ(RUNGAMMA(500), 500);
  long direct = 0;
  for (std::int32_t i = 0; i < 500; ++i) {
    const TTrajectory t = ReadTrajectory(i);
    if (t.size() == 2) {
      ++direct;
      EXPECT_EQ(t.flags[1], 26);
      EXPECT_EQ(t.energies[1], 0);
      EXPECT_EQ(t.allFlags & (2 | 8 | 16), 2 | 8 | 16);
    }
  }
  EXPECT_GT(direct, 400);
  const std::vector<std::int32_t> trueSpectrum = Spectrum(&GETTRUESPECTRUM, 7);
  const std::vector<std::int32_t> field = Spectrum(&GETGAMMAFIELD, 7);
  EXPECT_EQ(field[10], 500);
  EXPECT_GE(trueSpectrum[10], direct);
}

TEST_F(HistoriesTest, EqualDistancesEnterTheBodyAddedLater) {
  AddMaterial(1, Water, 0.0);
  AddBody(10, 1, Box(-1, -1, 0, 1, 1, 5));
  AddBody(11, 1, Box(-1, -1, 0, 1, 1, 5));
  ADDSUBSTANCE(1, 10);
  ADDSUBSTANCE(2, 11);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 662000);
  INITGAMMARUN(1);
  Calls.recordIDs = true;
  ASSERT_EQ(RUNGAMMA(1), 1);
  ASSERT_FALSE(Calls.fromInsideIDs.empty());
  EXPECT_EQ(Calls.fromInsideIDs.front(), 11);
}

TEST_F(HistoriesTest, ZeroDensityBodyCostsOneInsideDistanceAndOneContainmentSearch) {
  AddMaterial(1, Water, 0.0);
  AddBody(10, 1, Box(-1, -1, 0, 1, 1, 5));
  ADDSUBSTANCE(1, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 662000);
  INITGAMMARUN(1);
  ASSERT_EQ(RUNGAMMA(1), 1);
  EXPECT_EQ(Calls.fromInside, 1);
  EXPECT_EQ(Calls.inside, 1);  // one objective searched once
  EXPECT_EQ(Calls.fromOutside, 2);  // entering, and finding nothing after
  const TTrajectory t = ReadTrajectory(0);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t.z[1], 5 + 1e-6, 1e-12);  // entered at eps, overshot by eps on leaving
  // One free flight and no interaction: one optical-depth draw; one source choice; no blur.
  auto expected = SeededStates();
  for (int s : {rsSourceAndBlur, rsEmissionAzimuth, rsEmissionPolar, rsLine, rsFlight})
    NextOutput(expected[s - 1]);
  EXPECT_EQ(StreamStates, expected);
}

TEST_F(HistoriesTest, NegativeInsideDistanceLeavesTheBodyAfterTwoSpaceSteps) {
  AddMaterial(1, Water, 0.0);
  TShape noExit = Box(-1, -1, 0, 1, 1, 5);
  noExit.noExit = true;
  AddBody(10, 1, noExit);
  ADDSUBSTANCE(1, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 662000);
  INITGAMMARUN(1);
  ASSERT_EQ(RUNGAMMA(1), 1);
  // The body is excluded from the containment search by identity, though it says "inside".
  EXPECT_EQ(Calls.inside, 0);
  const TTrajectory t = ReadTrajectory(0);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t.z[1], 3e-6, 1e-12);  // entered by eps, then eps and eps again
}

TEST_F(HistoriesTest, ContradictingCallbacksEndTheHistoryAsFailed) {
  AddMaterial(1, Water, 0.0);
  AddBody(10, 1, Contradicting());
  ADDSUBSTANCE(1, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 662000);
  ADDDETECTOR(2, -1);
  INITGAMMARUN(2);
  EXPECT_EQ(RUNGAMMA(2), 2);  // the histories still count as run
  const TTrajectory t = ReadTrajectory(1);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.flags.back(), nfFailed);
  EXPECT_EQ(t.allFlags, 1 | nfFailed);
}

TEST_F(HistoriesTest, ThrowingCallbackStopsTheRunAndLeavesTheSessionUsable) {
  AddMaterial(1, SodiumIodide);
  AddBody(10, 1, Box(-50, -50, 0, 50, 50, 30));
  ADDDETECTOR(1, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 662000);
  INITGAMMARUN(50);
  Calls.throwAfter = 30;  // in the middle of a history inside the detector
  EXPECT_EQ(RUNGAMMA(50), 0);
  const Detector& d = *CurrentSession->FindDetector(1);
  EXPECT_EQ(d.DepositTally, 0);
  EXPECT_EQ(d.FieldTally, 0);
  EXPECT_EQ(d.EntryState1, 2);
  Calls.throwAfter = -1;
  EXPECT_EQ(RUNGAMMA(50), 50);
  std::int32_t fieldSum = 0;
  for (std::int32_t b : Spectrum(&GETGAMMAFIELD, 1)) fieldSum += b;
  EXPECT_GE(fieldSum, 50);  // the earlier histories of the broken run were scored as well
}

TEST_F(HistoriesTest, ComptonScatterToZeroEnergyEndsAsAnAbsorption) {
  // A 1 eV photon in a material of vanishing Z scatters by Compton and is left with nothing.
  ADDMATERIAL(1, 1e-6, 1.0, 0.5);
  AddBody(10, 1, Box(-500, -500, 0, 500, 500, 500));
  ADDDETECTOR(3, 10);
  Pencil(1, {0, 0, -1}, {0, 0, 1}, 1);
  INITGAMMARUN(20);
  ASSERT_EQ(RUNGAMMA(20), 20);
  for (std::int32_t i = 0; i < 20; ++i) {
    const TTrajectory t = ReadTrajectory(i);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.flags[1], 26);
    EXPECT_EQ(t.energies[1], 0);
  }
  const Detector& d = *CurrentSession->FindDetector(3);
  EXPECT_EQ(d.DepositTally, 0);  // credited and cleared by the end of each history
  EXPECT_EQ(d.EntryState1, 2);
}

TEST_F(HistoriesTest, OutOfRangeEnergiesRunSafely) {
  // Above 10 MeV the tables end; the other values are nonsense a caller might still pass.
  for (double energy : {10000000.0, 20000000.0, 1e12, 0.0, -20000.0, -1e12, std::nan("")}) {
    NewScene();
    AddMaterial(1, Lead);
    AddBody(10, 1, Box(-50, -50, 0, 50, 50, 30));
    ADDDETECTOR(1, 10);
    Pencil(1, {0, 0, -1}, {0, 0, 1}, energy);
    INITGAMMARUN(200);
    EXPECT_EQ(RUNGAMMA(200), 200) << energy;
    if (!(energy > 0)) {  // no energy: absorbed where it first meets matter, depositing nothing
      const TTrajectory t = ReadTrajectory(0);
      EXPECT_EQ(t.flags, (std::vector<std::int32_t>{1, 26})) << energy;
      EXPECT_EQ(Spectrum(&GETTRUESPECTRUM, 1), std::vector<std::int32_t>(100, 0));
    }
  }
}

// Uncollided fraction of a pencil beam through slabs along z against exp(-sum mu x), with the
// engine's own mu. Thick slabs are where a weak generator shows: the uncollided photons are those
// whose optical-depth draws all land in the far tail, and correlated streams overfill that tail.
struct TSlab {
  TMaterialData material;
  double thickness;
};
struct TSlabCase {
  const char* name;
  double energy;
  std::vector<TSlab> layers;
  long photons;
  friend void PrintTo(const TSlabCase& c, std::ostream* os) { *os << c.name; }
};

class SlabTransmission : public ::testing::TestWithParam<TSlabCase> {
 protected:
  void TearDown() override { ENDSESSION(); }
};

TEST_P(SlabTransmission, UncollidedFractionIsExpOfMinusMuX) {
  const TSlabCase& c = GetParam();
  NewScene();
  double z = 0, muX = 0;
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    const TSlab& l = c.layers[i];
    const std::int32_t id = static_cast<std::int32_t>(i + 1);
    AddMaterial(id, l.material);
    // Narrow across the beam: a scattered photon leaves soon, which keeps a million histories fast.
    AddBody(10 + id, id, Box(-1, -1, z, 1, 1, z + l.thickness));
    ADDSUBSTANCE(id, 10 + id);
    const MaterialRecord m =
        MakeMaterialRecord(id, l.material.Z, l.material.density, l.material.ZA);
    muX += Attenuation(CrossSections(static_cast<std::int32_t>(c.energy), m, 1), m) * l.thickness;
    z += l.thickness;
  }
  ADDSOURCE(1, -1, 0, 0, -1, c.energy, 100, 1);
  SETSOURCEDIRECTION(1, 0, 0, 1, 0, 1e-12);
  constexpr std::int32_t PerRun = 100000;
  INITGAMMARUN(PerRun);
  long uncollided = 0;
  for (long done = 0; done < c.photons; done += PerRun) {
    ASSERT_EQ(RUNGAMMA(PerRun), PerRun);
    for (std::int32_t i = 0; i < PerRun; ++i) {
      std::int32_t n, f;
      GETTRAJECTORYSTATE(i, &n, &f);
      if (f == nfSimple) ++uncollided;
    }
  }
  const double N = static_cast<double>(c.photons);
  const double p = std::exp(-muX);
  const double sigma = std::sqrt(p * (1 - p) / N);
  EXPECT_NEAR(uncollided / N, p, 4.0 * sigma)
      << c.name << ": mu x = " << muX << ", off by " << (uncollided / N - p) / sigma << " sigma";
}

INSTANTIATE_TEST_SUITE_P(
    ThickAndLayered, SlabTransmission,
    ::testing::Values(TSlabCase{"lead3cm662keV", 662000, {{Lead, 3}}, 1000000},
                      TSlabCase{"lead3cm1250keV", 1250000, {{Lead, 3}}, 1000000},
                      TSlabCase{"water30cm662keV", 662000, {{Water, 30}}, 1000000},
                      TSlabCase{"lead1cmWater5cm662keV", 662000, {{Lead, 1}, {Water, 5}}, 200000}),
    [](const ::testing::TestParamInfo<TSlabCase>& info) { return std::string(info.param.name); });

// Total Klein-Nishina cross section per electron (cm2) of a photon of k electron rest energies, in
// the textbook arrangement, with the CODATA classical electron radius.
double KleinNishinaClosedForm(double k) {
  const double re = 2.8179403262e-13;
  const double l = std::log(1 + 2 * k);
  return 2 * std::numbers::pi * re * re *
         ((1 + k) / (k * k) * (2 * (1 + k) / (1 + 2 * k) - l / k) + l / (2 * k) -
          (1 + 3 * k) / ((1 + 2 * k) * (1 + 2 * k)));
}

// A pencil beam through layers thinner or thicker than the space step (1e-6): the photon is put a
// step past each face it crosses, and that step is still the body's. Every layer is attenuated over
// its own thickness, exp(-mu t), mu of a hydrogen-like material from Klein-Nishina in closed form
// (its photoabsorption at 662 keV is below a millionth of that); the density makes mu t 0.5.
TEST(ThinLayers, ALayerThinnerOrThickerThanTheSpaceStepIsAttenuatedOverItsOwnThickness) {
  const std::vector<std::vector<double>> cases{{1e-7}, {1e-6}, {1e-5}, {1e-4}, {1e-5, 1e-5}, {3e-7, 2e-6}};
  const double zOverA = 0.99, muX = 0.5;
  const double perDensity = KleinNishinaClosedForm(662000 / 510998.95) * 6.02214076e23 * zOverA;
  constexpr std::int32_t n = 40000;
  for (const std::vector<double>& layers : cases) {
    double total = 0;
    for (double t : layers) total += t;
    SCOPED_TRACE(::testing::PrintToString(layers));
    NewScene();
    ADDMATERIAL(1, 1, muX / (total * perDensity), zOverA);
    double z = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const std::int32_t id = 10 + static_cast<std::int32_t>(i);
      AddBody(id, 1, Box(-1, -1, z, 1, 1, z + layers[i]));
      ADDSUBSTANCE(id, id);
      z += layers[i];
    }
    ADDSOURCE(1, -1, 0, 0, -1, 662000, 100, 1);
    SETSOURCEDIRECTION(1, 0, 0, 1, 0, 1e-12);
    INITGAMMARUN(n);
    ASSERT_EQ(RUNGAMMA(n), n);
    long uncollided = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t nodes, flags;
      GETTRAJECTORYSTATE(i, &nodes, &flags);
      if (flags == nfSimple) ++uncollided;
    }
    ENDSESSION();
    const double p = std::exp(-muX), sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(double(uncollided), n * p, 4 * sigma);
  }
}

TEST_F(HistoriesTest, ShellDetectorAroundTheSourceHasItsPhotopeakAt662keV) {
  AddMaterial(1, SodiumIodide);
  AddBody(10, 1, Shell(2, 25));
  ADDDETECTOR(1, 10);
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  constexpr int N = 20000;
  INITGAMMARUN(N);
  ASSERT_EQ(RUNGAMMA(N), N);
  const std::vector<std::int32_t> trueSpectrum = Spectrum(&GETTRUESPECTRUM, 1);
  const std::vector<std::int32_t> field = Spectrum(&GETGAMMAFIELD, 1);
  for (int b = 67; b < 100; ++b) EXPECT_EQ(trueSpectrum[b], 0) << b;
  EXPECT_EQ(std::max_element(trueSpectrum.begin(), trueSpectrum.end()) - trueSpectrum.begin(), 66);
  EXPECT_EQ(field[66], N);  // every photon enters the shell once, unscattered
  const std::vector<std::int32_t> device = Spectrum(&GETDEVICESPECTRUM, 1);
  long deviceSum = 0, trueSum = 0;
  for (int b = 0; b < 100; ++b) deviceSum += device[b], trueSum += trueSpectrum[b];
  EXPECT_EQ(deviceSum, trueSum);
}

// Every trajectory of three runs and the spectra of a scene, as one record.
std::vector<double> ReproducibleRun(bool randomize) {
  NewScene();
  SETGLOBALVALUES(randomize ? 1 : 0, 1e-6);
  AddMaterial(1, Water);
  AddMaterial(2, SodiumIodide);
  AddBody(10, 1, Box(-20, -20, 0, 20, 20, 10));
  AddBody(11, 2, Box(-5, -5, 12, 5, 5, 20));
  ADDSUBSTANCE(1, 10);
  ADDDETECTOR(2, 11);
  ADDSOURCE(1, -1, 0, 0, -3, 1500000, 100, 1);
  INITGAMMARUN(500);
  std::vector<double> record;
  for (int run = 0; run < 3; ++run) {
    record.push_back(RUNGAMMA(500));
    for (std::int32_t i = 0; i < 500; ++i) {
      const TTrajectory t = ReadTrajectory(i);
      for (std::size_t k = 0; k < t.size(); ++k)
        record.insert(record.end(), {double(t.energies[k]), t.x[k], t.y[k], t.z[k], t.dx[k],
                                     t.dy[k], t.dz[k], double(t.flags[k])});
    }
  }
  for (auto read : {&GETGAMMAFIELD, &GETDEVICESPECTRUM, &GETTRUESPECTRUM})
    for (std::int32_t b : Spectrum(read, 2)) record.push_back(b);
  ENDSESSION();
  SETGLOBALVALUES(0, 1e-6);
  return record;
}

TEST(HistoriesReproducibility, FixedSeedsRepeatAndRandomizedSessionsDiffer) {
  const std::vector<double> a = ReproducibleRun(false);
  const std::vector<double> b = ReproducibleRun(false);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);

  const std::vector<double> r1 = ReproducibleRun(true);
  const std::vector<double> r2 = ReproducibleRun(true);
  EXPECT_NE(r1, r2);
  EXPECT_NE(r1, a);
}

// The true spectrum of a closed detector, rebuilt from the trajectories alone: a history deposits
// in the detector what its photon loses at the interactions inside it (flag 16), the energy of the
// node before minus the energy of the node itself. A water shell inside the detector shell makes
// losses outside it that must not count.
TEST_F(HistoriesTest, TrueSpectrumIsTheEnergyLostInsideTheDetectorHistoryByHistory) {
  AddMaterial(1, Water);
  AddMaterial(2, SodiumIodide);
  AddBody(10, 1, Shell(2, 4));
  AddBody(11, 2, Shell(5, 8));
  ADDSUBSTANCE(1, 10);
  ADDDETECTOR(2, 11);
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  constexpr std::int32_t N = 5000;
  INITGAMMARUN(N);
  std::vector<std::int32_t> expected(100, 0);
  long outsideLosses = 0;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(RUNGAMMA(N), N);
    for (std::int32_t i = 0; i < N; ++i) {
      const TTrajectory t = ReadTrajectory(i);
      std::int64_t deposit = 0;
      for (std::size_t k = 1; k < t.size(); ++k) {
        if (!(t.flags[k] & nfInteracted)) continue;
        const std::int32_t lost = t.energies[k - 1] - t.energies[k];
        ASSERT_GE(lost, 0);
        if (t.flags[k] & nfInDetector)
          deposit += lost;
        else if (lost > 0)
          ++outsideLosses;
      }
      if (deposit >= 10000 && deposit <= 1000000) ++expected[std::min<std::int64_t>(deposit / 10000, 99)];
    }
  }
  EXPECT_GT(outsideLosses, 100);  // the water shell does scatter
  const std::vector<std::int32_t> spectrum = Spectrum(&GETTRUESPECTRUM, 2);
  EXPECT_EQ(spectrum, expected);
  EXPECT_GT(spectrum[66], 1000);  // a photopeak, and a Compton continuum below it
  EXPECT_GT(std::accumulate(spectrum.begin(), spectrum.begin() + 48, 0), 1000);
}

// Slots keep their trajectories until a run reaches them again, however long the runs in between.
TEST_F(HistoriesTest, ShorterRunsLeaveTheLaterSlotsTheirTrajectories) {
  AddMaterial(1, Water);
  AddBody(10, 1, Sphere(10));
  ADDSUBSTANCE(1, 10);
  ADDSOURCE(1, -1, 0, 0, -15, 662000, 100, 1);
  SETSOURCEDIRECTION(1, 0, 0, 1, 0, 0.3);
  constexpr std::int32_t N = 300;
  INITGAMMARUN(N);
  auto readAll = [] {
    std::vector<TTrajectory> all;
    for (std::int32_t i = 0; i < N; ++i) all.push_back(ReadTrajectory(i));
    return all;
  };
  auto same = [](const TTrajectory& a, const TTrajectory& b) {
    return a.flags == b.flags && a.energies == b.energies && a.x == b.x && a.y == b.y &&
           a.z == b.z && a.dx == b.dx && a.dy == b.dy && a.dz == b.dz && a.allFlags == b.allFlags;
  };
  ASSERT_EQ(RUNGAMMA(N), N);
  std::vector<TTrajectory> held = readAll();
  // Each run replaces the slots below its count and nothing else.
  for (std::int32_t m : {100, 50, 200, 10, 300, 120, 120, 7}) {
    ASSERT_EQ(RUNGAMMA(m), m);
    const std::vector<TTrajectory> now = readAll();
    long changed = 0;
    for (std::int32_t i = 0; i < N; ++i) {
      if (i >= m) {
        ASSERT_TRUE(same(now[i], held[i])) << "slot " << i << " after a run of " << m;
      } else {
        EXPECT_GE(now[i].size(), 2u);
        if (!same(now[i], held[i])) ++changed;
      }
    }
    EXPECT_GT(changed, m / 2);
    held = now;
  }
  // A run broken by a callback leaves its slots from the broken history on empty, and the others
  // as they were.
  Calls = TCallCounts{};
  Calls.throwAfter = 200;
  EXPECT_EQ(RUNGAMMA(250), 0);
  Calls.throwAfter = -1;
  const std::vector<TTrajectory> after = readAll();
  std::int32_t firstEmpty = 0;
  while (firstEmpty < N && after[firstEmpty].size() > 0) ++firstEmpty;
  EXPECT_GT(firstEmpty, 0);
  EXPECT_LT(firstEmpty, 250);
  for (std::int32_t i = firstEmpty; i < 250; ++i) EXPECT_EQ(after[i].size(), 0u) << i;
  for (std::int32_t i = 250; i < N; ++i) EXPECT_TRUE(same(after[i], held[i])) << i;
  ASSERT_EQ(RUNGAMMA(N), N);
  for (std::int32_t i = 0; i < N; ++i) EXPECT_GE(ReadTrajectory(i).size(), 2u);
}

// The first run after INITGAMMARUN writes its nodes into memory that an earlier run of the session
// has already touched: fresh memory costs more to fault in than the histories themselves.
TEST_F(HistoriesTest, AFreedRunLeavesItsNodeMemoryToTheNextRunOfTheSession) {
  AddMaterial(1, Water);
  AddBody(10, 1, Sphere(10));
  ADDSUBSTANCE(1, 10);
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  constexpr std::int32_t N = 400;
  INITGAMMARUN(N);
  ASSERT_EQ(RUNGAMMA(N), N);
  ASSERT_EQ(RUNGAMMA(N / 2), N / 2);  // the later slots still hold the first run: two arenas
  ASSERT_EQ(CurrentSession->Arenas.size(), 2u);
  const HistoryNode* largest = CurrentSession->Slots[N - 1].Trajectory.Arena->Nodes.data();
  FREEGAMMARUN();
  std::int32_t n = -1, f = -1;
  EXPECT_EQ(GETTRAJECTORYSTATE(0, &n, &f), 0);
  EXPECT_EQ(n, 0);
  EXPECT_LE(CurrentSession->Arenas.size(), 1u);  // one spare block, not every block of the runs

  INITGAMMARUN(N);
  ASSERT_EQ(RUNGAMMA(N), N);
  EXPECT_EQ(CurrentSession->Slots[0].Trajectory.begin(), largest);
  for (std::int32_t i = 0; i < N; ++i) {
    const TTrajectory t = ReadTrajectory(i);
    ASSERT_GE(t.size(), 2u) << i;
    EXPECT_EQ(t.energies.front(), 662000) << i;
    EXPECT_EQ(t.x.front(), 0.0) << i;
  }
  ENDSESSION();
  BEGINSESSION();
  EXPECT_TRUE(CurrentSession->Arenas.empty());
}

// Material constants that would poison transport are refused, and the refusal is not silent: the
// session runs no history (RUNGAMMA answers 0, the slots it names hold empty trajectories, no
// detector counts), where before the body was crossed as empty space and every history counted.
TEST(RefusedMaterials, ASessionGivenARefusedMaterialRunsNoHistoryAndSaysSoByItsCount) {
  struct TRun {
    std::int32_t Count = 0;
    std::int32_t NodesOfSlot0 = -1;
    std::int64_t Detected = 0;
  };
  auto run = [](double Z, double density, double ZA) {
    NewScene();
    ADDMATERIAL(1, Z, density, ZA);
    AddMaterial(2, SodiumIodide);
    AddBody(10, 1, Box(-10, -10, 0, 10, 10, 5));
    AddBody(11, 2, Box(-10, -10, 6, 10, 10, 12));
    ADDSUBSTANCE(1, 10);
    ADDDETECTOR(2, 11);
    ADDSOURCE(1, -1, 0, 0, -1, 662000, 100, 1);
    SETSOURCEDIRECTION(1, 0, 0, 1, 0, 0.4);
    INITGAMMARUN(2000);
    TRun r;
    r.Count = RUNGAMMA(2000);
    std::int32_t flags = 0;
    GETTRAJECTORYSTATE(0, &r.NodesOfSlot0, &flags);
    for (std::int32_t b : Spectrum(&GETGAMMAFIELD, 2)) r.Detected += b;
    ENDSESSION();
    return r;
  };
  // The controls: a material of density 0 is a body photons cross, and water one they meet.
  for (double density : {0.0, 1.0}) {
    const TRun taken = run(Water.Z, density, Water.ZA);
    EXPECT_EQ(taken.Count, 2000) << density;
    EXPECT_GT(taken.NodesOfSlot0, 0) << density;
    EXPECT_GT(taken.Detected, 0) << density;
  }
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const struct {
    double Z, density, ZA;
  } refused[] = {{nan, 1, 0.5},  {inf, 1, 0.5},    {-inf, 1, 0.5}, {7.42, nan, 0.5},
                 {7.42, inf, 0.5}, {7.42, 1, nan}, {7.42, 1, inf}, {0, 1, 0.5},
                 {-8, 1, 0.5},   {151, 1, 0.5},    {1e6, 1, 0.5},  {7.42, -1, 0.5},
                 {7.42, 1, 0},   {7.42, 1, -0.5},  {7.42, 1, 1.5}};
  for (const auto& c : refused) {
    SCOPED_TRACE("Z " + std::to_string(c.Z) + ", density " + std::to_string(c.density) + ", Z/A " +
                 std::to_string(c.ZA));
    const TRun r = run(c.Z, c.density, c.ZA);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.NodesOfSlot0, 0);
    EXPECT_EQ(r.Detected, 0);
  }
}

TEST(RefusedMaterials, SaneEdgesAreTakenAndARefusalKeepsTheEarlierMaterial) {
  NewScene();
  ADDMATERIAL(1, 150, 1, 1);  // the heaviest Z taken, Z/A of 1
  ASSERT_EQ(CurrentSession->Materials.size(), 1u);
  EXPECT_EQ(CurrentSession->FindMaterial(1)->KEdge, 256500);
  AddMaterial(2, Lead);
  ADDMATERIAL(2, std::nan(""), 11.35, 0.3958);
  ADDMATERIAL(2, 82, -11.35, 0.3958);
  ASSERT_EQ(CurrentSession->Materials.size(), 2u);
  EXPECT_EQ(CurrentSession->FindMaterial(2)->Density, Lead.density);
  EXPECT_TRUE(CurrentSession->MaterialRefused);
  ENDSESSION();
  BEGINSESSION();
  EXPECT_FALSE(CurrentSession->MaterialRefused) << "a new session starts without the refusal";
  ENDSESSION();
}

}  // namespace
}  // namespace veltra::Nembo
