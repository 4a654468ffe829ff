// Lines on surfaces: the midline of a flat patch, parameters before formulas, refused texts, the line
// as an owner of its surface, the stored form and a line without a surface.
#include <gtest/gtest.h>

#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricSurfaces.h"

namespace veltra {
namespace {

using testing::ExpectNear;
using testing::GeomTest;

// Each test gets its own system, and the helpers below pass the objects they build through Keep.
// The system is freed only after the base TearDown, so it outlives whatever that step releases.
class LinesOnSurfacesTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    InitializeAnalytics();
    fSystem = NewDefaultSystem();
  }
  void TearDown() override {
    GeomTest::TearDown();
    Free(fSystem);
  }
  // The flat patch [0, 2] x [0, 3] of the plane z = 1.
  TParametric3DSurface* Patch() {
    // The three texts give x, y and z over two parameters that run from 0 to 1, so the parameter
    // pair (1, 0.5) lands on (2, 1.5, 1).
    return Keep(NewGeomObject<TParametric3DSurface>(static_cast<const TBaseSystem*>(fSystem), TStringArray{},
                                                   TStringArray{}, TStringVector{"2*L[1]", "3*L[2]", "1"}));
  }
  // Names n and values v go in pairs. f1 and f2 are texts in l that yield the surface parameters
  // L[1] and L[2], so the line is a path in the parameter plane mapped through s.
  TLineOnSurface* On(TBaseSurface* s, const TStringArray& n, const TStringArray& v, const std::string& f1,
                     const std::string& f2) {
    return Keep(NewGeomObject<TLineOnSurface>(static_cast<const TBaseSystem*>(fSystem), s, n, v, f1, f2));
  }
  TBaseSystem* fSystem = nullptr;
};

TEST_F(LinesOnSurfacesTest, TheMidlineRunsAlongTheFirstTangent) {
  auto* s = Patch();
  auto* l = On(s, {}, {}, "l", "0.5");
  ASSERT_EQ(l->LastTransError(), "");
  EXPECT_EQ(l->Name(), "");
  for (TFloat t : {0.0, 0.25, 1.0}) {
    ExpectNear(l->PointAt(t), {2 * t, 1.5, 1}, 1e-15, "point");
    // The derivative of (2l, 1.5, 1) is (2, 0, 0). Passing false keeps that length; passing true
    // further down scales it to 1.
    ExpectNear(l->TangentAt(t, false), {2, 0, 0}, 1e-15, "tangent");
  }
  // A constant speed of 2 over l from 0 to 1 gives the length 2.
  EXPECT_NEAR(l->LineLength(), 2, 1e-12);
  ExpectNear(l->Center(), {1, 1.5, 1}, 1e-15, "centre");
  // Inversion swaps the ends, so parameter 0 now gives the point of l = 1, and tangents change
  // sign. The array form must follow the flag just as the single call does.
  l->SetInvertedDirection(true);
  ExpectNear(l->PointAt(0), {2, 1.5, 1}, 1e-15, "inverted start");
  ExpectNear(l->TangentAt(0.3, true), {-1, 0, 0}, 1e-15, "inverted tangent");
  TVectorArray ts;
  l->TangentsAt({0, 0.5}, ts, false);
  ExpectNear(ts[1], {-2, 0, 0}, 1e-15, "array tangent");
}

TEST_F(LinesOnSurfacesTest, ParametersComeBeforeTheFormulas) {
  auto* s = Patch();
  auto* l = On(s, {"a"}, {"0.5"}, "a*l", "l");
  EXPECT_EQ(l->LastTransError(), "");
  EXPECT_EQ(l->Target(), s);
  // With a = 0.5 and l = 1 the surface parameters are (0.5, 1), hence the point (2 * 0.5, 3 * 1,
  // 1).
  ExpectNear(l->PointAt(1), {1, 3, 1}, 1e-15);
  EXPECT_NE(l->Information().find("\rParameters:\ra="), std::string::npos);

  // A bad value text sets nothing.
  auto* badValue = On(s, {"a"}, {"0.5+"}, "a*l", "l");
  EXPECT_NE(badValue->LastTransError(), "");
  // The one variable left is l itself, so the refused value has not left a half-declared a behind.
  EXPECT_EQ(badValue->Translator()->VariablesNumber(), 1);
  EXPECT_EQ(badValue->Target(), nullptr);
  EXPECT_EQ(badValue->GetLFunction(1), "");

  // A bad formula leaves the system and parameters but no formulas and no target.
  TCylindricalSystem cyl;
  cyl.Create();
  // The first formula is valid and only the second is broken, yet neither is kept: the pair is
  // taken as a whole or not at all.
  auto* badFormula = Keep(NewGeomObject<TLineOnSurface>(static_cast<const TBaseSystem*>(&cyl), s, TStringArray{"a"},
                                                       TStringArray{"2"}, "a*l", "l+*"));
  EXPECT_NE(badFormula->LastTransError(), "");
  EXPECT_EQ(badFormula->LocalSystem()->TypeName(), cyl.TypeName());
  EXPECT_EQ(badFormula->Translator()->GetVariableValues("a"), 2);
  EXPECT_EQ(badFormula->GetLFunction(1), "");
  EXPECT_EQ(badFormula->Target(), nullptr);
  ExpectNear(badFormula->PointAt(0.5), ZeroVector, 0, "no surface, no point");
  EXPECT_TRUE(badFormula->PlotElems()->GeometryNodes().empty());
  // Neither refused line was registered with the surface, so a later change of s notifies only the
  // line that really uses it.
  EXPECT_EQ(s->Owners(), (TGeomObjectArray{l}));

  // Only "l": no parameter lines.
  auto* plain = On(s, {}, {}, "l", "l");
  EXPECT_EQ(plain->Information().find("Parameters:"), std::string::npos);
}

TEST_F(LinesOnSurfacesTest, ARefusedFormulaKeepsTheOldOne) {
  auto* l = On(Patch(), {}, {}, "l", "0.5");
  l->SetLFunction(2, "0.5*");
  // The refused text is not stored, so formula and line stay in step. The next accepted formula
  // clears the error again.
  EXPECT_EQ(l->GetLFunction(2), "0.5");
  EXPECT_NE(l->LastTransError(), "");
  l->SetLFunction(2, "l*l");
  EXPECT_EQ(l->LastTransError(), "");
  // At l = 0.5 the second parameter is 0.25, so y = 3 * 0.25 = 0.75.
  ExpectNear(l->PointAt(0.5), {1, 0.75, 1}, 1e-15);
  // Chain rule: tangent1 * 1 + tangent2 * 2l.
  ExpectNear(l->TangentAt(0.5, false), {2, 3, 0}, 1e-15);
}

TEST_F(LinesOnSurfacesTest, TheLineFollowsItsSurfaceAndLeavesIt) {
  auto* s = Patch();
  auto* l = On(s, {}, {}, "l", "0.5");
  EXPECT_EQ(s->Owners(), (TGeomObjectArray{l}));
  s->SetFunction(3, "5");
  ExpectNear(l->PointAt(0), {0, 1.5, 5}, 1e-15, "after the surface changed");
  // The test frees this line itself, so it first takes it out of the fixture's keeping; otherwise
  // TearDown would meet a deleted object.
  Forget(l);
  l->SetDestroyGenerated(true);  // its marker points go with it, as a model frees them
  Free(l);
  // Destroying the line must remove it from the owners list, since the surface goes through its
  // owners when a function changes.
  EXPECT_TRUE(s->Owners().empty());
  s->SetFunction(3, "6");  // reaches no deleted line
}

TEST_F(LinesOnSurfacesTest, TheStoredFormRoundTrips) {
  auto* s = Patch();
  auto* l = On(s, {"a"}, {"0.5"}, "a*l", "l*l");
  ASSERT_TRUE(WriteObjects(PathOf("l.dat"), {s, l}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("l.dat"), read));
  auto* rl = AsClass<TLineOnSurface>(read[1]);
  ASSERT_TRUE(rl);
  // Reading alone does not join the objects: the target stays null until the connections are
  // restored against the full list.
  EXPECT_EQ(rl->Target(), nullptr);
  TGeomObjectArray all = read;
  // The generated objects join a copy, so references to them can be resolved while read keeps just
  // the two objects that are written again below.
  AddGeneratedObjects(all);
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, all));
  EXPECT_EQ(rl->Target(), read[0]);
  EXPECT_EQ(read[0]->Owners(), (TGeomObjectArray{rl}));
  EXPECT_EQ(rl->L2Tangent(), l->L2Tangent());
  ASSERT_TRUE(WriteObjects(PathOf("l2.dat"), read));
  EXPECT_EQ(Bytes(PathOf("l.dat")), Bytes(PathOf("l2.dat")));
  // Tolerance 0: the reread formulas must give the very same numbers.
  ExpectNear(rl->PointAt(0.5), l->PointAt(0.5), 0);

  // A line without its surface is still written, with an empty reference.
  auto* lone = Keep(NewGeomObject<TLineOnSurface>());
  ASSERT_TRUE(WriteObjects(PathOf("lone.dat"), {lone}));
  TGeomObjectArray again;
  ASSERT_TRUE(ReadObjects(PathOf("lone.dat"), again));
  // With no surface reference to resolve, restoring reports failure instead of inventing a target.
  EXPECT_FALSE(again[0]->RestoreConnections(false, again));
}

}  // namespace
}  // namespace veltra
