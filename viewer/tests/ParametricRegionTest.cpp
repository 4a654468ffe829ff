/*
 * Checks the nine regions drawn in toroidal and spheroidal coordinates: they carry no basis
 * functions, a target solid fixes their extents, and the surfaces they draw lie just off those
 * extents. The table from Kinds() drives the checks shared by all of them, while the Torus and
 * Spheroid fixtures add a box as target and look into the patches node by node. A target has to be
 * set before extents or patches are read, since both follow from it. Expected values come from
 * patch index arithmetic or from closed forms worked out on Cartesian points, independently of the
 * regions' own coordinate systems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunTimeErrors.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "FCR.Spheroidal.h"
#include "FCR.Toroidal.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "TargetSolids.h"

namespace veltra {
namespace {

using TMaker = std::function<TParametricFCR*()>;

// The lambda captures nothing and fixes T at compile time, so makers for unrelated classes fit one
// column of the table. The pointer it returns is raw and belongs to whoever calls it.
template <class T>
TMaker Maker() {
  return [] { return static_cast<TParametricFCR*>(NewObject<T>()); };
}

// The regions in toroidal and spheroidal coordinates: geometry and drawing, no basis.
struct Kind {
  TMaker make;
  const char* typeName;
  // Total over the sides that are drawn: a torus side has 16 patches and a spheroid side 8, so the
  // two-sided Torus has 32 and the one-sided SolidTorus 16.
  int patches;
  // Compared for equality with ClassType(), so a system of a derived class would not pass.
  TClass system;
};

const std::vector<Kind>& Kinds() {
  // Built on the first call rather than during static initialisation, so no StaticClass() runs
  // before main. The vector is const and lives to the end of the program, which lets tests keep
  // references to its rows.
  static const std::vector<Kind> kinds{
      {Maker<TTorus>(), "Torus", 32, TToroidalSystem::StaticClass()},
      {Maker<TSolidTorus>(), "SolidTorus", 16, TToroidalSystem::StaticClass()},
      {Maker<THollowTorus>(), "HollowTorus", 16, TToroidalSystem::StaticClass()},
      {Maker<TOblateSpheroid>(), "OblateSpheroid", 16, TOblateSpheroidalSystem::StaticClass()},
      {Maker<TSolidOblateSpheroid>(), "SolidOblateSpheroid", 8, TOblateSpheroidalSystem::StaticClass()},
      {Maker<THollowOblateSpheroid>(), "HollowOblateSpheroid", 8, TOblateSpheroidalSystem::StaticClass()},
      {Maker<TProlateSpheroid>(), "ProlateSpheroid", 16, TProlateSpheroidalSystem::StaticClass()},
      {Maker<TSolidProlateSpheroid>(), "SolidProlateSpheroid", 8, TProlateSpheroidalSystem::StaticClass()},
      {Maker<THollowProlateSpheroid>(), "HollowProlateSpheroid", 8, TProlateSpheroidalSystem::StaticClass()}};
  return kinds;
}

class ParametricRegion : public ::testing::Test {
 protected:
  // googletest runs this once for each fixture class, and Torus and Spheroid inherit it, so in a
  // full run both registrations are called repeatedly and have to bear that.
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
  }
  static std::unique_ptr<TParametricFCR> Make(const Kind& k) { return std::unique_ptr<TParametricFCR>(k.make()); }
};

TEST_F(ParametricRegion, NoBasisWhateverIsAsked) {
  for (const Kind& k : Kinds()) {
    auto r = Make(k);
    EXPECT_EQ(r->TypeName(), k.typeName);
    ASSERT_NE(r->LocalSystem(), nullptr) << k.typeName;
    EXPECT_EQ(r->LocalSystem()->ClassType(), k.system) << k.typeName;
    // The count is the highest function index, so even 0 would mean one function. Only -1 stands
    // for none, and each request must end there.
    for (int n : {0, 1, 25}) {
      r->SetTN(n);
      r->SetEN(n);
      r->SetUN(n);
      EXPECT_EQ(r->TN(), -1) << k.typeName << " " << n;
      EXPECT_EQ(r->EN(), -1) << k.typeName << " " << n;
      EXPECT_EQ(r->UN(), -1) << k.typeName << " " << n;
    }
    EXPECT_TRUE(r->TFunctions().empty());
    EXPECT_TRUE(r->EFunctions().empty());
    EXPECT_TRUE(r->UFunctions().empty());
    // The inspector's basis lists and the region details.
    for (TFCRPhysics physics : {fpT, fpE, fpU}) {
      for (bool periodic : {false, true}) {
        // Both calls hand the wrapper over to the caller. The cast below gives null for a missing
        // wrapper as well as for one of another class, so one assertion covers both.
        std::unique_ptr<TFCRBasisWrapper> w(periodic ? r->PeriodicFunctions(physics) : r->NonperiodicFunctions(physics));
        auto* s = dynamic_cast<TFCRSelectionWrapper*>(w.get());
        ASSERT_NE(s, nullptr) << k.typeName;
        EXPECT_TRUE(s->Functions.empty() && s->Indexes.empty() && s->Selection.empty()) << k.typeName;
      }
      EXPECT_EQ(r->FunctionData(physics)->NonPeriodicFixedNumbers().Bits(), 0u) << k.typeName;
      EXPECT_EQ(r->FunctionData(physics)->PeriodicFixedNumbers().Bits(), 0u) << k.typeName;
    }
    // With no functions in any of the three physics there is no table to print, and only the
    // heading is left.
    EXPECT_EQ(r->Details(), TStringArray{"Region details :"}) << k.typeName;
  }
}

TEST_F(ParametricRegion, StatesAndColours) {
  struct StateCase {
    TBasisSpaceState state;
    bool allowed;
  } states[] = {{bssSymmetric, true},    {bssPlane, false},        {bssAntisymmetric, true},
                {bssZSymmetric, false},  {bssAxisymmetric, true},  {bssZAntisymmetric, false},
                {bss3D, true}};
  for (const Kind& k : Kinds()) {
    auto r = Make(k);
    // Tracks the state expected after each step. A refused state must leave the previous one in
    // place: after bssSymmetric is accepted, bssPlane throws and the region still reports
    // bssSymmetric.
    TBasisSpaceState current = r->BasisSpaceState();
    for (const StateCase& c : states) {
      if (c.allowed) {
        r->SetBasisSpaceState(c.state);
        current = c.state;
      } else {
        EXPECT_THROW(r->SetBasisSpaceState(c.state), ERangeError) << k.typeName << " state " << c.state;
      }
      EXPECT_EQ(r->BasisSpaceState(), current) << k.typeName << " state " << c.state;
      // Every patch, and none past the last, in the one colour.
      TRGB a{}, b{};
      // Filled beforehand so that leftovers show: a surviving 99 would push Max() past the last
      // patch, and a surviving 7 would leave setB not empty.
      TIntSet setA{99}, setB{7};
      // Asked for the refused states too, because the colouring takes the state as an argument and
      // need not match the one the region is in.
      r->GetStateColoring(c.state, a, b, setA, setB);
      EXPECT_EQ(setA.Capacity(), k.patches) << k.typeName;
      EXPECT_EQ(setA.Min(), 0);
      EXPECT_EQ(setA.Max(), k.patches - 1) << k.typeName;
      EXPECT_TRUE(setB.IsEmpty());
      for (const TRGB& colour : {a, b}) {
        EXPECT_FLOAT_EQ(colour[0], 1.0f);
        EXPECT_FLOAT_EQ(colour[1], 0.4f);
        EXPECT_FLOAT_EQ(colour[2], 0.4f);
      }
    }
    for (TBasisTimeState t : {btsTransient, btsQuasisteady}) {
      EXPECT_THROW(r->SetBasisTimeState(t), ERangeError) << k.typeName;
      EXPECT_EQ(r->BasisTimeState(), btsSteady) << k.typeName;
    }
  }
}

// Goes both ways, property to system and system to property, so a property that kept its own copy
// of the value would fail one of them. 2.5 and 0.75 are exact in binary, which is why plain
// equality will do.
TEST_F(ParametricRegion, LCSAlphaIsTheSystemParameter) {
  for (const Kind& k : Kinds()) {
    auto r = Make(k);
    PPropInfo prop = r->ClassType()->FindProperty("LCSAlpha");
    ASSERT_NE(prop, nullptr) << k.typeName;
    SetPropValue(r.get(), prop, TValue(2.5));
    auto* system = dynamic_cast<TParametricSystem*>(r->LocalSystem());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetParameter(1), 2.5) << k.typeName;
    system->SetParameter(1, 0.75);
    EXPECT_EQ(std::get<double>(GetPropValue(r.get(), prop)), 0.75) << k.typeName;
  }
}

TEST_F(ParametricRegion, PublishedExtents) {
  // A published extent must be found and have no setter, while a hidden one must not be found at
  // all, which keeps it out of anything that lists the class's properties.
  struct Case {
    const char* typeName;
    std::vector<std::string> published, hidden;
  } cases[] = {{"Torus", {"TauMin", "TauMax"}, {}},
               {"SolidTorus", {"TauMin"}, {"TauMax"}},
               {"HollowTorus", {"TauMin"}, {"TauMax"}},
               {"OblateSpheroid", {"MuMin", "MuMax"}, {}},
               {"SolidOblateSpheroid", {"MuMax"}, {"MuMin"}},
               {"HollowOblateSpheroid", {"MuMin"}, {"MuMax"}},
               {"ProlateSpheroid", {"MuMin", "MuMax"}, {}},
               {"SolidProlateSpheroid", {"MuMax"}, {"MuMin"}},
               {"HollowProlateSpheroid", {"MuMin"}, {"MuMax"}}};
  for (const Case& c : cases) {
    // The iterator is dereferenced at once, so each typeName in the cases must also stand in
    // Kinds().
    const Kind& k = *std::find_if(Kinds().begin(), Kinds().end(),
                                  [&](const Kind& kind) { return std::string(kind.typeName) == c.typeName; });
    auto r = Make(k);
    for (const std::string& name : c.published) {
      PPropInfo prop = r->ClassType()->FindProperty(name);
      ASSERT_NE(prop, nullptr) << c.typeName << " " << name;
      EXPECT_FALSE(prop->Setter) << c.typeName << " " << name << " is read only";
    }
    for (const std::string& name : c.hidden) EXPECT_EQ(r->ClassType()->FindProperty(name), nullptr) << c.typeName;
  }
}

// --- patches ---

struct CoordinateRange {
  // Starts inverted so that the first Add sets both ends: Add(2) alone gives lo = hi = 2. Without
  // any Add, lo stays above hi.
  TFloat lo = 1e9, hi = -1e9;
  void Add(TFloat x) { lo = std::min(lo, x), hi = std::max(hi, x); }
};

class Torus : public ParametricRegion {
 protected:
  // Clear of the focal ring (radius 1) and of the axis.
  test::TBoxSolid box{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
};

// Patches are numbered by side, then quarter of theta, then quarter of phi. For the TTorus, patch
// 22 gives side 2, j = 2 and k = 3, so theta runs from -Pi/2 to 0 and phi from Pi to 3 Pi/2.
TEST_F(Torus, PatchesByQuarterOfPhiAndTheta) {
  struct Case {
    std::unique_ptr<TToroidalRegion> region;
    int firstSide, lastSide;
  };
  Case cases[] = {{std::unique_ptr<TToroidalRegion>(NewObject<TTorus>()), 1, 2},
                  {std::unique_ptr<TToroidalRegion>(NewObject<TSolidTorus>()), 2, 2},
                  {std::unique_ptr<TToroidalRegion>(NewObject<THollowTorus>()), 1, 1}};
  for (auto& c : cases) {
    c.region->SetQuality(rqCoarse);
    c.region->SetTarget(box.solid);
    const TFloat tauMin = c.region->TauMin(), tauMax = c.region->TauMax();
    // A tauMin of 0 would stay 0 after the factor 0.98 below, leaving no gap between the surface
    // and the target.
    ASSERT_GT(tauMin, 0);
    ASSERT_GT(tauMax, tauMin);
    const auto& patches = c.region->AdvancedPlotElements();
    ASSERT_EQ(int(patches.size()), 16 * (c.lastSide - c.firstSide + 1));
    for (int i = 0; i < int(patches.size()); ++i) {
      const int side = c.firstSide + i / 16, j = (i % 16) / 4 + 1, k = i % 4 + 1;
      const TSurfaceElements& p = *patches[i];
      const std::string where = c.region->TypeName() + " patch " + std::to_string(i);
      // 4 x 4 quadrilaterals on a 5 x 5 grid of nodes.
      ASSERT_EQ(p.LocalNodes().size(), 25u) << where;
      ASSERT_EQ(p.Elements().size(), 16u) << where;
      for (const auto& e : p.Elements()) EXPECT_EQ(e.size(), 4u) << where;
      CoordinateRange phi, theta;
      for (const TVector& n : p.LocalNodes()) {
        // The sides lie 2 % outside the target's range of tau. Tau grows towards the focal ring,
        // so side 1, beyond tauMax, is the tube closer to the ring.
        EXPECT_NEAR(n[0], side == 1 ? 1.02 * tauMax : 0.98 * tauMin, 1e-12) << where;
        phi.Add(n[1]);
        theta.Add(n[2]);
      }
      EXPECT_NEAR(phi.lo, (k - 1) * Pi / 2, 1e-12) << where;
      EXPECT_NEAR(phi.hi, k * Pi / 2, 1e-12) << where;
      EXPECT_NEAR(theta.lo, (j - 3) * Pi / 2, 1e-12) << where;
      EXPECT_NEAR(theta.hi, (j - 2) * Pi / 2, 1e-12) << where;
      ASSERT_EQ(p.LocalNormals().size(), 25u) << where;
      // Normals are in local components, with tau first. They point out of the range between the
      // two sides: towards larger tau on side 1, towards smaller tau on side 2.
      for (const TVector& n : p.LocalNormals()) EXPECT_EQ(n, (TVector{side == 1 ? 1.0 : -1.0, 0, 0})) << where;
    }
  }
}

// The quality changes after the target is set, so it has to reach the patches without the target
// being given again. With d divisions along each edge, 10 give 11 x 11 = 121 nodes and 100
// quadrilaterals.
TEST_F(Torus, DivisionsFollowTheQuality) {
  std::unique_ptr<TSolidTorus> t(NewObject<TSolidTorus>());
  t->SetTarget(box.solid);
  struct Case {
    TRegionQuality quality;
    std::size_t d;
  } cases[] = {{rqDefault, 10}, {rqCoarse, 4}, {rqMiddle, 20}, {rqFine, 50}};
  for (const auto& c : cases) {
    t->SetQuality(c.quality);
    const TSurfaceElements& p = *t->AdvancedPlotElements()[5];
    EXPECT_EQ(p.LocalNodes().size(), (c.d + 1) * (c.d + 1)) << c.d;
    EXPECT_EQ(p.Elements().size(), c.d * c.d) << c.d;
  }
}

// A target with an edge on the local z axis has its smallest tau at 0: the inner side would lie on
// the axis itself (with the focal ring's points at infinity), so it is not drawn and not fitted;
// the other side is drawn whole, and every node the region holds is a number.
TEST_F(Torus, ATargetTouchingTheAxisHasNoSurfaceThere) {
  test::TBoxSolid touching{{0, 0, -0.5}, {0.5, 0.5, 0.5}};  // inside the focal ring (radius 1)
  struct Case {
    std::unique_ptr<TToroidalRegion> region;
    int drawnSides;
  };
  // The solid torus has only the side at tauMin, so nothing of it is left to draw; the other two
  // keep their side at tauMax.
  Case cases[] = {{std::unique_ptr<TToroidalRegion>(NewObject<TTorus>()), 1},
                  {std::unique_ptr<TToroidalRegion>(NewObject<TSolidTorus>()), 0},
                  {std::unique_ptr<TToroidalRegion>(NewObject<THollowTorus>()), 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.region->TypeName());
    c.region->SetTarget(touching.solid);
    ASSERT_EQ(c.region->TauMin(), 0);
    int drawn = 0;
    for (TSurfaceElements* p : c.region->AdvancedPlotElements()) {
      for (const TVector& n : p->GeometryNodes())
        for (TFloat x : n) ASSERT_TRUE(std::isfinite(x));
      // Counts only patches with nodes, so it makes no difference whether a side left out stays in
      // the list as empty patches or is missing from it.
      drawn += p->NodesNumber() > 0;
    }
    EXPECT_EQ(drawn, 16 * c.drawnSides);
    const TBoundingBox box = c.region->CalculateBoundingBox();
    if (c.drawnSides == 0) {
      EXPECT_TRUE(box.IsUndefined());
      continue;
    }
    // The outer tube around the focal ring (radius 1), not a stretch of the axis.
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(std::abs(box.Min[i]), 2) << i;
      EXPECT_LT(std::abs(box.Max[i]), 2) << i;
    }
  }
}

// Closed forms of the toroidal tau (focal ring of radius a in the plane z = 0) and of the prolate
// spheroidal mu (foci at z = +-a), from the distances to the ring's near and far points or to the foci.
TFloat ToroidalTau(const TVector& p, TFloat a) {
  const TFloat rho = std::hypot(p[0], p[1]);
  // For p = (2, 0, 0) and a = 1 this is 0.5 * log(9 / 1) = log 3, about 1.0986. On the axis the
  // two distances are equal and tau is 0; on the ring the divisor is 0, so points must stay off
  // it.
  return 0.5 * std::log(((rho + a) * (rho + a) + p[2] * p[2]) / ((rho - a) * (rho - a) + p[2] * p[2]));
}
TFloat ProlateMu(const TVector& p, TFloat a) {
  const TFloat rho = std::hypot(p[0], p[1]);
  // For p = (0, 0, 2) and a = 1 the distances to the foci are 1 and 3, giving acosh(2), about
  // 1.317. On the segment between the foci their sum is 2a and mu is 0.
  return std::acosh((std::hypot(rho, p[2] - a) + std::hypot(rho, p[2] + a)) / (2 * a));
}

// The extreme coordinate over the target's surface nodes, by a closed form.
CoordinateRange TargetRange(const test::TBoxSolid& box, const std::function<TFloat(const TVector&)>& coordinate) {
  // Takes the nodes only, so a point between nodes with a more extreme coordinate does not count.
  // The regions' extents are compared with it on that footing.
  CoordinateRange r;
  for (const auto* face : box.faces)
    for (const TVector& n : face->GeometryNodes()) r.Add(coordinate(n));
  return r;
}

TEST_F(Torus, ExtentsAndDrawnTubesAgreeWithTheClosedForm) {
  std::unique_ptr<TTorus> t(NewObject<TTorus>());
  // Set before the target so that the extents are worked out with this ring. At radius 1.25 it is
  // still clear of the box, which begins at x = 1.5.
  t->SetLCSAlpha(1.25);
  t->SetTarget(box.solid);
  const CoordinateRange tau = TargetRange(box, [](const TVector& p) { return ToroidalTau(p, 1.25); });
  EXPECT_NEAR(t->TauMin(), tau.lo, 1e-9);
  EXPECT_NEAR(t->TauMax(), tau.hi, 1e-9);
  const TBaseSystem& system = *t->LocalSystem();
  for (int i = 0; i < 32; ++i)
    for (const TVector& n : t->AdvancedPlotElements()[i]->LocalNodes()) {
      const TVector global = system.LocalToRelative(n);
      EXPECT_NEAR(ToroidalTau(global, 1.25), i < 16 ? 1.02 * tau.hi : 0.98 * tau.lo, 1e-9) << i;
      // Within the quarter k of phi: at most pi/4 from its middle.
      const int k = i % 4 + 1;
      // The remainder folds the difference into -Pi to Pi, which hides the jump of atan2. For k =
      // 4 the middle is 7 Pi/4 while atan2 gives -Pi/4 there: the difference of -2 Pi becomes 0.
      const TFloat fromMiddle = std::remainder(std::atan2(global[1], global[0]) - (k - 0.5) * Pi / 2, 2 * Pi);
      EXPECT_LE(std::abs(fromMiddle), Pi / 4 + 1e-9) << i;
    }
}

// The box surrounds the origin, but only its surface nodes count for mu, and they are at least 2
// away from the centre.
class Spheroid : public ParametricRegion {
 protected:
  // Clear of the focal ring (oblate) and of the segment between the foci (prolate).
  test::TBoxSolid box{{-2, -2, -2}, {2, 2, 2}};
};

// Patches are numbered by side, then hemisphere, then quarter of phi. For the OblateSpheroid,
// patch 13 gives side 2, j = 2 and k = 2: the outer surface, the lower hemisphere, and phi from
// Pi/2 to Pi.
TEST_F(Spheroid, PatchesByQuarterAndHemisphere) {
  struct Case {
    const char* typeName;
    int firstSide, lastSide;
    bool oblate;
  } cases[] = {{"OblateSpheroid", 1, 2, true},       {"SolidOblateSpheroid", 2, 2, true},
               {"HollowOblateSpheroid", 1, 1, true}, {"ProlateSpheroid", 1, 2, false},
               {"SolidProlateSpheroid", 2, 2, false}, {"HollowProlateSpheroid", 1, 1, false}};
  for (const auto& c : cases) {
    const Kind& kind = *std::find_if(Kinds().begin(), Kinds().end(),
                                     [&](const Kind& k) { return std::string(k.typeName) == c.typeName; });
    // The cast is unchecked, so the cases may name only spheroidal kinds.
    std::unique_ptr<TSpheroidalRegion> r(static_cast<TSpheroidalRegion*>(kind.make()));
    r->SetTarget(box.solid);
    const TFloat muMin = r->MuMin(), muMax = r->MuMax();
    ASSERT_GT(muMin, 0);
    ASSERT_GT(muMax, muMin);
    const auto& patches = r->AdvancedPlotElements();
    ASSERT_EQ(int(patches.size()), 8 * (c.lastSide - c.firstSide + 1));
    for (int i = 0; i < int(patches.size()); ++i) {
      const int side = c.firstSide + i / 8, j = (i % 8) / 4 + 1, k = i % 4 + 1;
      const TSurfaceElements& p = *patches[i];
      const std::string where = std::string(c.typeName) + " patch " + std::to_string(i);
      // Rows of 1, 2, ..., 11 nodes from the pole to the equator.
      ASSERT_EQ(p.LocalNodes().size(), 66u) << where;
      // Ten divisions of a triangular patch: 1 + 2 + ... + 11 = 66 nodes, and rows of 1, 3, ...,
      // 19 triangles make 100.
      ASSERT_EQ(p.Elements().size(), 100u) << where;
      for (const auto& e : p.Elements()) EXPECT_EQ(e.size(), 3u) << where;
      // The oblate system measures theta from the equator, up to Pi/2 at one pole and down to
      // -Pi/2 at the other. The prolate one measures from the upper pole, 0, through Pi/2 to Pi.
      const TFloat pole = c.oblate ? (j == 1 ? Pi / 2 : -Pi / 2) : (j == 1 ? 0 : Pi);
      const TFloat equator = c.oblate ? 0 : Pi / 2;
      CoordinateRange phi, theta;
      std::size_t atPole = 0, atEquator = 0;
      for (const TVector& n : p.LocalNodes()) {
        // Mu grows outwards, so here side 1 is the inner surface, 1 % below muMin, and side 2 the
        // outer one, 1 % above muMax.
        EXPECT_NEAR(n[0], side == 1 ? 0.99 * muMin : 1.01 * muMax, 1e-12) << where;
        phi.Add(n[1]);
        theta.Add(n[2]);
        // A single node at the pole and a full row of 11 on the equator show which way the
        // triangle is laid; the ranges alone would also fit a patch turned upside down.
        atPole += std::abs(n[2] - pole) < 1e-12;
        atEquator += std::abs(n[2] - equator) < 1e-12;
      }
      EXPECT_EQ(atPole, 1u) << where;
      EXPECT_EQ(atEquator, 11u) << where;
      EXPECT_NEAR(phi.lo, (k - 1) * Pi / 2, 1e-12) << where;
      EXPECT_NEAR(phi.hi, k * Pi / 2, 1e-12) << where;
      EXPECT_NEAR(theta.lo, std::min(pole, equator), 1e-12) << where;
      EXPECT_NEAR(theta.hi, std::max(pole, equator), 1e-12) << where;
      for (const TVector& n : p.LocalNormals()) EXPECT_EQ(n, (TVector{side == 1 ? -1.0 : 1.0, 0, 0})) << where;
    }
  }
}

TEST_F(Spheroid, HollowProlateLiesInsideTheSmallestMu) {
  std::unique_ptr<THollowProlateSpheroid> s(NewObject<THollowProlateSpheroid>());
  s->SetLCSAlpha(0.5);
  s->SetTarget(box.solid);
  const CoordinateRange mu = TargetRange(box, [](const TVector& p) { return ProlateMu(p, 0.5); });
  EXPECT_NEAR(s->MuMin(), mu.lo, 1e-9);
  const TBaseSystem& system = *s->LocalSystem();
  for (TSurfaceElements* p : s->AdvancedPlotElements()) {
    for (const TVector& n : p->LocalNodes()) EXPECT_NEAR(ProlateMu(system.LocalToRelative(n), 0.5), 0.99 * mu.lo, 1e-9);
    // Towards smaller mu: inwards, against the position seen from the centre.
    const TVector& node = p->LocalNodes()[5];
    TBasis basis;
    system.GetLocalBasis(node, basis);
    const TVector global = system.LocalToRelative(node);
    const TVector normal = p->LocalNormals()[5];
    TFloat outward = 0;
    // Only the first local component of the normal is not zero, so normal[0] times the first basis
    // vector is the whole normal in global components. Its product with the position is negative
    // when it points to the centre.
    for (int c = 0; c < 3; ++c) outward += (normal[0] * basis[0][c]) * global[c];
    EXPECT_LT(outward, 0);
  }
}

// The quality comes after the target here as well. Four divisions give 1 + 2 + ... + 5 = 15 nodes
// and 4 x 4 = 16 triangles.
TEST_F(Spheroid, CoarseQualityDrawsFourDivisions) {
  std::unique_ptr<THollowProlateSpheroid> s(NewObject<THollowProlateSpheroid>());
  s->SetTarget(box.solid);
  s->SetQuality(rqCoarse);
  ASSERT_EQ(s->AdvancedPlotElements().size(), 8u);
  EXPECT_EQ(s->AdvancedPlotElements()[7]->LocalNodes().size(), 15u);
  EXPECT_EQ(s->AdvancedPlotElements()[7]->Elements().size(), 16u);
}

}  // namespace
}  // namespace veltra
