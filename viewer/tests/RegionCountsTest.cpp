// A count of basis functions is taken only when every function it gives stays a finite number over the
// whole region, not only at its corners: the spherical harmonics r^n P_n^m(cos theta) and
// r^(-n-1) P_n^m(cos theta) are largest at the equator, where P_n^n(0) = (2n - 1)!! grows faster
// than any power of the radius the corners see. Every kind of region, every count row, raised level by
// level up to the largest count it takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CoordinateSystems.Registry.h"
#include "FCR.Assembly.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"
#include "FCR.h"
#include "Geometry.Assembly.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"

namespace veltra {
namespace {

// n values from lo to hi, evenly or, for a radius spanning decades, in equal ratios.
std::vector<double> Spaced(double lo, double hi, int n, bool ratios) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    v.push_back(ratios ? lo * std::pow(hi / lo, t) : lo + t * (hi - lo));
  }
  v.front() = lo;
  v.back() = hi;
  return v;
}

// The points the test judges a region's bases at: a grid over its extent, finer than any the region
// uses, with a sphere's equator on it (where the closed form of P_n^n peaks).
TVectorArray RegionGrid(const TFCR& r) {
  const TVector lo = r.LMin(), hi = r.LMax();
  const bool sphere = r.InheritsFrom(TSphericalRegion::StaticClass());
  std::vector<double> axes[3];
  axes[0] = Spaced(lo[0], hi[0], 5, lo[0] > 0 && hi[0] > 100 * lo[0]);
  axes[1] = Spaced(lo[1], hi[1], 3, false);
  axes[2] = Spaced(lo[2], hi[2], 13, false);
  if (sphere && lo[2] < std::numbers::pi / 2 && std::numbers::pi / 2 < hi[2]) axes[2].push_back(std::numbers::pi / 2);
  TVectorArray grid;
  for (double a : axes[0])
    for (double b : axes[1])
      for (double c : axes[2]) grid.push_back({a, b, c});
  return grid;
}

// The first point of the grid where a basis function of the physics, or its gradient, is not a
// finite number; "" when there is none. The axis and the centre, where functions singular by their
// nature are infinite, are left out.
std::string NonFiniteBasisValue(TFCR& r, TFCRPhysics physics) {
  const int count = (physics == fpT ? r.TN() : physics == fpE ? r.EN() : r.UN()) + 1;
  if (count <= 0) return {};
  const auto finite = [](const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
  for (const TVector& p : RegionGrid(r)) {
    if (p[0] == 0) continue;
    std::ostringstream at;
    at << "at [" << p[0] << ":" << p[1] << ":" << p[2] << "]";
    if (physics == fpU) {
      TVectorArray u(std::size_t(count), TVector{0, 0, 0});
      if (r.DisplacementFunctions(0, p, u) != count) return "not every displacement " + at.str();
      if (!std::all_of(u.begin(), u.end(), finite)) return "displacement " + at.str();
      continue;
    }
    TArray values(std::size_t(count), 0.0);
    TVectorArray gradients(std::size_t(count), TVector{0, 0, 0});
    const int n = physics == fpT ? r.TemperatureFunctions(0, p, values) : r.ElectricPotentialFunctions(0, p, values);
    const int g = physics == fpT ? r.GradientFunctions(0, p, gradients) : r.ElectricFieldFunctions(0, p, gradients);
    if (n != count || g != count) return "not every value " + at.str();
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) return "value " + at.str();
    if (!std::all_of(gradients.begin(), gradients.end(), finite)) return "gradient " + at.str();
  }
  return {};
}

class RegionCounts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterFictitiousModelClasses();
  }
  void SetUp() override {
    needle.solid->SetName("Needle");
    brick.solid->SetName("Brick");
    geometry = NewObject<TGeometryModel>();
    geometry->AddObject(needle.solid);
    geometry->AddObject(brick.solid);
    steel->SetLameLambda(1.3);
    steel->SetLameMu(0.8);
  }
  void TearDown() override {
    geometry->JustDeleteObjects();
    Free(geometry);
  }

  // Seen from the origin, a needle along z: radii from 1e-8 to 1e8, the polar angle from just off one
  // pole to just off the other. The corners of its extent lie at the poles, where P_n^m of m >= 1
  // vanishes, so they say nothing of the equator, where the harmonics of a degree are largest.
  test::TBoxSolid needle{{-1e-8, -1e-8, -1e8}, {1e-8, 1e-8, 1e8}};
  // For the regions that cannot hold the origin (the tori and the spheroids reach their axis there).
  test::TBoxSolid brick{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
  TGeometryModel* geometry = nullptr;
  std::unique_ptr<TIsotropicSolid, void (*)(TObject*)> steel{NewObject<TIsotropicSolid>(), Free};
};

TEST_F(RegionCounts, EveryCountTakenKeepsEveryBasisValueFiniteOverTheWholeRegion) {
  std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> model{NewObject<TFictitiousModel>(), test::FreeRegionModel};
  model->SetGeometry(geometry);
  for (TClass cls : RegionClassesInOrder()) {
    SCOPED_TRACE(cls->ClassName);
    const std::string name = "R" + std::to_string(model->Regions().size() + 1);
    // The spheres on the needle; every other kind clear of its axis, where the families singular
    // there by their nature are not judged.
    const bool sphere = cls->InheritsFrom(TSphericalRegion::StaticClass());
    std::string error;
    auto* region = AsClass<TFCR>(sphere ? model->CreateFCR(needle.solid, cls, name, test::Origin, test::Origin, error)
                                        : model->CreateFCR(brick.solid, cls, name, {"0", "0", "0.75"}, test::Origin, error));
    ASSERT_NE(region, nullptr) << error;
    ASSERT_TRUE(region->AssignMaterial(steel.get()));
    const bool cylinder = cls->InheritsFrom(TCylindricalRegion::StaticClass());
    for (const auto& [row, physics] : {std::pair{"TN", fpT}, std::pair{"EN", fpE}, std::pair{"UN", fpU}}) {
      SCOPED_TRACE(row);
      PPropInfo info = GetPropInfo(region, row);
      ASSERT_NE(info, nullptr);
      if (cylinder) {
        // Periods that make I(k r) and r^(g m) overflow within a few harmonics.
        const std::string letter(1, row[0]);
        SetFloatProp(region, GetPropInfo(region, (letter + "PhiPeriod").c_str()), 100);
        SetFloatProp(region, GetPropInfo(region, (letter + "ZPeriod").c_str()), 0.05);
      }
      // Level by level (a count is rounded up to a whole level) until the region refuses one.
      std::string refusal;
      for (int level = 0; level < 200 && refusal.empty(); ++level) {
        const Int64 held = GetOrdProp(region, info);
        try {
          SetOrdProp(region, info, held + 1);
        } catch (const std::exception& e) {
          refusal = e.what();
        }
        if (refusal.empty() && GetOrdProp(region, info) <= held) break;  // no basis to grow
      }
      // The spheres and the cylinders reach a count they refuse on every row.
      EXPECT_EQ(refusal.empty(), !sphere && !cylinder) << refusal;
      if (!refusal.empty()) {
        EXPECT_EQ(refusal.rfind("\"" + std::string(row) + "\" of \"" + name + "\"", 0), 0u) << refusal;
      }
      EXPECT_EQ(NonFiniteBasisValue(*region, physics), "")
          << "at the largest count taken, " << GetOrdProp(region, info);
    }
    region->RemoveMaterial();
  }
}

// A count a region refuses names the row, the region and the largest count its selection of
// functions reaches there, and that count typed back is taken while the next is refused: beyond the
// largest of any basis, beyond the harmonic numbers' limit, and where the values would overflow (the
// spheres on the needle). Every kind of region, every count row.
TEST_F(RegionCounts, ARefusedCountNamesTheRegionAndTheLargestItTakesWhichTypedBackIsTaken) {
  std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> model{NewObject<TFictitiousModel>(), test::FreeRegionModel};
  model->SetGeometry(geometry);
  int named = 0;
  for (TClass cls : RegionClassesInOrder()) {
    SCOPED_TRACE(cls->ClassName);
    const std::string name = "R" + std::to_string(model->Regions().size() + 1);
    const bool sphere = cls->InheritsFrom(TSphericalRegion::StaticClass());
    std::string error;
    auto* region = AsClass<TFCR>(sphere ? model->CreateFCR(needle.solid, cls, name, test::Origin, test::Origin, error)
                                        : model->CreateFCR(brick.solid, cls, name, {"0", "0", "0.75"}, test::Origin, error));
    ASSERT_NE(region, nullptr) << error;
    for (const char* row : {"TN", "EN", "UN"}) {
      PPropInfo info = GetPropInfo(region, row);
      ASSERT_NE(info, nullptr);
      if (cls->InheritsFrom(TCylindricalRegion::StaticClass())) {
        // Periods that make the values overflow within a few harmonics: the hundreds of thousands of
        // functions the harmonic numbers' limit allows would take seconds to judge.
        const std::string letter(1, row[0]);
        SetFloatProp(region, GetPropInfo(region, (letter + "PhiPeriod").c_str()), 100);
        SetFloatProp(region, GetPropInfo(region, (letter + "ZPeriod").c_str()), 0.05);
      }
      for (const Int64 requested : {Int64(MaxFCRLastIndex) + 1, Int64(MaxFCRLastIndex)}) {
        SCOPED_TRACE(std::string(row) + " = " + std::to_string(requested));
        const Int64 held = GetOrdProp(region, info);
        std::string refusal;
        try {
          SetOrdProp(region, info, requested);
        } catch (const std::exception& e) {
          refusal = e.what();
        }
        if (refusal.empty()) {
          // Taken (a region without periodic families stays at its non-periodic count).
          EXPECT_LT(GetOrdProp(region, info), requested);
          continue;
        }
        EXPECT_EQ(GetOrdProp(region, info), held);
        const std::string subject = "\"" + std::string(row) + "\" of \"" + name + "\"";
        EXPECT_EQ(refusal.rfind(subject, 0), 0u) << refusal;
        const std::string lead = "the largest " + subject + " is ";
        const std::size_t at = refusal.find(lead);
        ASSERT_NE(at, std::string::npos) << refusal;
        ++named;
        const Int64 largest = std::stoll(refusal.substr(at + lead.size()));
        // No other last index is named: the largest of any basis is more than this one reaches.
        EXPECT_EQ(refusal.find(std::to_string(MaxFCRLastIndex) + ","), std::string::npos) << refusal;
        EXPECT_GE(largest, held) << refusal;
        EXPECT_LT(largest, requested) << refusal;
        try {
          SetOrdProp(region, info, largest);
        } catch (const std::exception& e) {
          ADD_FAILURE() << refusal << "\nthe largest named, typed back, is refused: " << e.what();
          continue;
        }
        EXPECT_EQ(GetOrdProp(region, info), largest) << refusal;
        // The next is refused, or (a region without a basis of its kind) leaves the count as it is.
        try {
          SetOrdProp(region, info, largest + 1);
          EXPECT_EQ(GetOrdProp(region, info), largest) << refusal;
        } catch (const std::exception&) {
        }
        SetOrdProp(region, info, held);
      }
    }
  }
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace veltra
