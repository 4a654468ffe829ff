// Formula surfaces: attributes in both modes, side curves, formulas generated from two lines against
// the two-line surface on the same lines, messages, refused formulas, parameters and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.Points.h"
#include "VectorMath.h"

namespace veltra {

// A line of a kind the generator does not know.
class TOddLine : public TBaseLine {
  VELTRA_CLASS(TOddLine, TBaseLine)
  TVector LocalPointAt(TFloat l) const override { return {l, l * l, 0}; }
  // The derivative of (l, l*l, 0), so it must change together with LocalPointAt. The flag is
  // ignored and the vector is not normalised.
  TVector LocalTangentAt(TFloat l, bool) const override { return {1, 2 * l, 0}; }
  // The line is computed from l alone and refers to no other object, so there is nothing to
  // refresh, to let go of or to take over.
  void ReFreshOnChange() override {}
  void RemoveReference(TGeomObject*) override {}
  bool AssignOwnership() override { return true; }
};

// Counts its refreshes.
class TCountingSurface : public TParametric3DSurface {
  VELTRA_CLASS(TCountingSurface, TParametric3DSurface)
  int Refreshes = 0;
  // Overrides the virtual method so that refreshes started inside the base class are counted as
  // well, then does the real work.
  void ReFreshGeometry() override {
    ++Refreshes;
    TParametric3DSurface::ReFreshGeometry();
  }
};

VELTRA_BEGIN_CLASS(TOddLine)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TCountingSurface)
VELTRA_END_CLASS

namespace {

using testing::ExpectNear;
using testing::GeomTest;

class ParametricSurfacesTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    InitializeAnalytics();
  }
  TLocalPoint* Point(const TVector& p) { return Keep(NewGeomObject<TLocalPoint>(p)); }
  TStraightLine* Line(const TVector& a, const TVector& b) {
    return Keep(NewGeomObject<TStraightLine>(Point(a), Point(b), static_cast<const TBaseSystem*>(nullptr)));
  }
  TCustomParametric3DCurve* Curve(const TStringArray& names, const TStringArray& values, const TStringVector& f,
                                  const TBaseSystem* sys = nullptr) {
    // Declared outside the if, because sys borrows its pointer and it has to live until the curve
    // is built. It is freed on return, so the curve must not depend on it. A system passed in
    // stays with the caller.
    std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> cs(nullptr, [](TBaseSystem* s) { Free(s); });
    if (!sys) {
      cs.reset(NewDefaultSystem());
      sys = cs.get();
    }
    return Keep(NewGeomObject<TCustomParametric3DCurve>(sys, names, values, f));
  }
  TParametric3DSurface* Surface(const TStringVector& f, const TBaseSystem* sys = nullptr, const TStringArray& n = {},
                                const TStringArray& v = {}) {
    std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> cs(nullptr, [](TBaseSystem* s) { Free(s); });
    // An empty cs means the caller gave a system, and then nothing is freed here. The default one
    // lasts just until the surface is built.
    if (!sys) {
      cs.reset(NewDefaultSystem());
      sys = cs.get();
    }
    return Keep(NewGeomObject<TParametric3DSurface>(sys, n, v, f));
  }
};

TEST_F(ParametricSurfacesTest, APlaneHasTheCoordinateTangentsInBothModes) {
  auto* s = Surface({"L[1]", "L[2]", "0"});
  EXPECT_EQ(s->Name(), "ParametricSurface" + std::to_string(s->ID()));
  for (TCalculationType mode : {TCalculationType::ctAnalytical, TCalculationType::ctNumerical})
    for (bool inverted : {false, true}) {
      s->SetAttributeCalculation(mode);
      s->SetInvertedDirection(inverted);
      // Analytical tangents must be exact, numerical ones may be off by 1e-11. The point itself is
      // held to zero tolerance in both modes, since it comes from the formulas either way.
      const TFloat eps = mode == TCalculationType::ctAnalytical ? 0 : 1e-11;
      TVector p, t1, t2, n;
      s->GeometryAt(0.25, 0.5, p, t1, t2, n, false);
      ExpectNear(p, {0.25, 0.5, 0}, 0, "point");
      ExpectNear(t1, {1, 0, 0}, eps, "tangent 1");
      ExpectNear(t2, {0, 1, 0}, eps, "tangent 2");
      // Inverting turns the normal round but leaves both tangents alone, so the flag is not done
      // by swapping them.
      ExpectNear(n, {0, 0, inverted ? -1.0 : 1.0}, eps, "normal");
    }
  // The loop ends in numerical mode, so this looks at the surface after the texts should have been
  // dropped.
  EXPECT_EQ(s->Tangents(), TStringTenzor{}) << "numerical attributes keep no texts";
  EXPECT_NEAR(s->SurfaceArea(), 1, 1e-12);
}

TEST_F(ParametricSurfacesTest, ZeroNormalsAtThePoleAreRepairedAndAFailedJacobianCounts) {
  TSphericalSystem sph;
  sph.Create();
  // Radius 2 with both angles running from 0 to Pi/2, an eighth of a sphere. At L[2] = 0 every
  // L[1] gives the same point, so the first tangent vanishes there and the normal with it.
  auto* s = Surface({"2", "Pi/2*L[1]", "Pi/2*L[2]"}, &sph);
  // Taken in pairs, the points are (0.2, 0), (0.5, 0) and (0.9, 0.5). The first two lie on the
  // pole and the third is ordinary, hence 2 normals to repair.
  const TArray u{0.2, 0.5, 0.9}, v{0, 0, 0.5};
  TVectorArray p, t1, t2, n;
  s->LocalGeometryAt(u, v, p, t1, t2, n, true);
  EXPECT_EQ(n[0], ZeroVector) << "the pole";
  EXPECT_EQ(s->FixSingularities(u, v, p, t1, t2, n, true, false), 2);
  for (std::size_t i = 0; i < 2; ++i) {
    // Repaired to the radial direction, which at the pole is the local r direction.
    ExpectNear(n[i], {1, 0, 0}, 1e-6, "repaired normal");
  }

  // For these positive u the surface is flat and has a proper normal, yet abs in a formula leaves
  // all three at zero. The count is then 3, one for each point.
  auto* failed = Surface({"abs(L[1])", "L[2]", "0"});
  failed->LocalGeometryAt(u, v, p, t1, t2, n, true);
  for (const TVector& x : n) EXPECT_EQ(x, ZeroVector);
  EXPECT_EQ(failed->FixSingularities(u, v, p, t1, t2, n, true, false), 3);
}

TEST_F(ParametricSurfacesTest, TheSideCurvesTraceTheFourSides) {
  auto* s = Surface({"L[1]*L[1]+a", "L[2]-L[1]", "L[1]*L[2]*L[2]"}, nullptr, {"a"}, {"2"});
  // Start and end as (u, v) for each side index: v=0, u=1, v=1, u=0. Opposite sides run the same
  // way, so the four do not form a closed walk round the surface.
  const std::array<TFloat, 2> side[4][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}};
  for (int i = 0; i < 4; ++i) {
    TBaseLine* c = s->GetLines(i);
    ASSERT_TRUE(c) << i;
    for (TFloat l : {0.0, 0.4, 1.0}) {
      // A straight walk from start to end in (u, v). Side 1 at l = 0.4 gives u = 1 and v = 0 + 0.4
      // * (1 - 0) = 0.4.
      const TFloat u = side[i][0][0] + l * (side[i][1][0] - side[i][0][0]);
      const TFloat v = side[i][0][1] + l * (side[i][1][1] - side[i][0][1]);
      ExpectNear(c->PointAt(l), s->PointAt(u, v), 1e-14, "side " + std::to_string(i));
    }
  }
  EXPECT_EQ(s->GetLines(4), nullptr);
  // A new parameter value reaches the side curves.
  s->SetParameterValues("a", 5);
  // Side 3 ends at u = 0, v = 1, so with a = 5 the formulas give 0*0+5, 1-0 and 0*1*1.
  ExpectNear(s->GetLines(3)->PointAt(1), {5, 1, 0}, 1e-14, "after the change");
}

TEST_F(ParametricSurfacesTest, GeneratedFormulasEqualTheTwoLineSurface) {
  struct TCase {
    const char* what;
    TBaseLine* a;
    TBaseLine* b;
  };
  // The two curves share no parameter name, so their formulas can be joined without merging. The
  // shared name is tried further down.
  auto* c1 = Curve({"R"}, {"2"}, {"R*cos(l)", "R*sin(l)", "l"});
  auto* c2 = Curve({"Q", "h"}, {"3", "4"}, {"Q*cos(l)+1", "l*l", "h"});
  const TCase cases[] = {
      {"two curves", c1, c2},
      {"two straight lines", Line({0, 0, 0}, {2, 0, 1}), Line({0, 3, 0}, {2, 3, -1})},
      {"an inverted pair", Line({0, 0, 0}, {2, 0, 1}), Line({2, 3, -1}, {0, 3, 0})},
  };
  // The last pair has its second line running backwards, from x = 2 to x = 0. The test does not
  // fix how that is handled, just that the formulas and the two-line surface agree on it.
  for (const TCase& c : cases) {
    std::string type, error;
    TStringArray names, values;
    TStringVector f;
    ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(c.a, c.b, type, names, values, f, error))
        << c.what << ": " << error;
    // The generated names and values have to go in with the formulas, which refer to them; without
    // them the translation would fail.
    auto* formula = Surface(f, nullptr, names, values);
    ASSERT_EQ(formula->LastTransError(), "") << c.what;
    auto* two = Keep(NewGeomObject<TTwoLineSurface>(c.a, c.b, static_cast<const TBaseSystem*>(nullptr)));
    for (TFloat u : {0.0, 0.3, 1.0})
      for (TFloat v : {0.0, 0.7, 1.0})
        ExpectNear(formula->PointAt(u, v), two->PointAt(u, v), 1e-12, std::string(c.what));
  }
  std::string type, error;
  TStringArray names, values;
  TStringVector f;
  // R occurs in both curves, as 2 in the first and 3 here. The merged surface has a single R, so
  // this curve is then evaluated with 2 as well.
  auto* c3 = Curve({"R", "h"}, {"3", "4"}, {"R*cos(l)+1", "l*l", "h"});
  ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(c1, c3, type, names, values, f, error));
  // The call succeeds and still fills the error text, so callers must go by the returned flag and
  // not by an empty message. The text is compared letter for letter, spelling included.
  EXPECT_EQ(error, "Warning: parameter \"R\" is dublicated and has been merged.");
  EXPECT_EQ(names, (TStringArray{"R", "h"}));
  EXPECT_EQ(values[0], "2") << "line 1's value stays";
}

TEST_F(ParametricSurfacesTest, TheGeneratorsMessages) {
  // The outputs start with leftovers, so the checks show that a refused call clears them and does
  // not just leave them alone.
  std::string type = "x", error;
  TStringArray names{"x"}, values{"1"};
  TStringVector f{"a", "b", "c"};
  auto* line = Line({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(TCustomParametric3DSurface::GenerateSurfaceFunctions(line, nullptr, type, names, values, f, error));
  EXPECT_EQ(error, "Line(s) not assigned");
  EXPECT_EQ(type, "");
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(f, EmptyStringVector);

  auto* odd = Keep(NewGeomObject<TOddLine>());
  EXPECT_FALSE(TCustomParametric3DSurface::GenerateSurfaceFunctions(line, odd, type, names, values, f, error));
  EXPECT_EQ(error, "Unsupported line type: " + GetObjectDisplayTitle(odd, true));

  // Different kinds of system: a warning, the formulas still come, the type is line 1's.
  TCylindricalSystem cyl;
  cyl.Create();
  auto* arc = Curve({"R"}, {"1"}, {"R", "l", "0"}, &cyl);
  // A difference in system kind does not stop the generator: it returns true with a warning.
  ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(line, arc, type, names, values, f, error));
  EXPECT_EQ(error, "Warning: line local CS have different types");
  EXPECT_EQ(type, line->LocalSystem()->TypeName());
  EXPECT_NE(f[0], "");

  // Two warnings are joined by a lone carriage return.
  auto* arc1 = Curve({"R"}, {"1"}, {"R*l", "0", "0"}, &cyl);
  ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(line, arc1, type, names, values, f, error));
  ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(arc, arc1, type, names, values, f, error));
  // Both arcs are cylindrical, so just the merge is reported. The system warning from the call
  // before must not linger in the reused string.
  EXPECT_EQ(error, "Warning: parameter \"R\" is dublicated and has been merged.");
  auto* flat = Curve({"R"}, {"7"}, {"R*l", "1", "0"});
  ASSERT_TRUE(TCustomParametric3DSurface::GenerateSurfaceFunctions(flat, arc1, type, names, values, f, error));
  EXPECT_EQ(error, "Warning: line local CS have different types\r"
                   "Warning: parameter \"R\" is dublicated and has been merged.");
  // The value of the first line wins again: 7 from flat, not the 1 of arc1.
  EXPECT_EQ(values, (TStringArray{"7"}));
}

TEST_F(ParametricSurfacesTest, RefusedFormulasAndParameters) {
  auto* s = Keep(NewGeomObject<TCountingSurface>());
  // R has to exist before SetFunctions, because the first formula uses it.
  s->AddParameter("R", "2");
  s->SetFunctions({"R*L[1]", "L[2]", "0"});
  ASSERT_EQ(s->LastTransError(), "");
  // The index counts from 1: number 2 is the second formula, "L[2]". A text that cannot be
  // translated leaves the old formula in place and sets the error.
  s->SetFunction(2, "L[2]+*3");
  EXPECT_EQ(s->GetFunction(2), "L[2]");
  EXPECT_NE(s->LastTransError(), "");
  // A good formula also clears the error left by the refused one.
  s->SetFunction(2, "2*L[2]");
  EXPECT_EQ(s->LastTransError(), "");
  ExpectNear(s->PointAt(1, 1), {2, 2, 0}, 1e-15);

  // Taken as a baseline, so refreshes caused by the set-up above do not matter.
  const int before = s->Refreshes;
  s->SetParameterValues("R", 2);
  EXPECT_EQ(s->Refreshes, before) << "the same value does not refresh";
  // Blanks around the name are ignored, so this sets R and costs exactly one refresh.
  s->SetParameterValues(" R ", 3);
  EXPECT_EQ(s->Refreshes, before + 1);
  ExpectNear(s->PointAt(1, 0), {3, 0, 0}, 1e-15);
  // The refused text leaves R at 3, the last good value.
  s->SetParameterStringValues("R", "1+");
  EXPECT_NE(s->LastTransError(), "");
  EXPECT_EQ(s->ParameterValues("R"), 3);
  // Parameter names count from 0, unlike the formulas. An index outside the list, negative or too
  // large, gives an empty string.
  EXPECT_EQ(s->ParameterNames(0), "R");
  EXPECT_EQ(s->ParameterNames(1), "");
  EXPECT_EQ(s->ParameterNames(-1), "");
  // An unknown name yields NaN, which is unequal even to itself, so it has to be tested with
  // isnan.
  EXPECT_TRUE(std::isnan(s->ParameterValues("absent")));

  // A bad value text at construction leaves the surface without formulas.
  TCartesianSystem cs;
  cs.Create();
  auto* bad = Keep(NewGeomObject<TParametric3DSurface>(static_cast<const TBaseSystem*>(&cs), TStringArray{"a"},
                                                      TStringArray{"1+"}, TStringVector{"a", "L[1]", "L[2]"}));
  EXPECT_NE(bad->LastTransError(), "");
  EXPECT_EQ(bad->Functions(), EmptyStringVector);
  // The parameter is dropped along with the formulas, so nothing half-built remains.
  EXPECT_EQ(bad->ParameterNumber(), 0);
}

TEST_F(ParametricSurfacesTest, TheParameterWrapperSpansEveryVariable) {
  auto* s = Surface({"a*L[1]", "b*L[2]", "0"}, nullptr, {"a", "b"}, {"2", "3"});
  // The wrapper belongs to the caller; the deleter frees it on every way out of the test.
  std::unique_ptr<TParameterWrapper, void (*)(TParameterWrapper*)> w(s->Parameters(),
                                                                     [](TParameterWrapper* x) { Free(x); });
  // Both indices are inclusive, so 0 to 1 covers a and b.
  EXPECT_EQ(w->Index1(), 0);
  EXPECT_EQ(w->Index2(), 1);
  const std::string text = w->GetStringValue();
  EXPECT_NE(text.find("a"), std::string::npos) << text;
  EXPECT_NE(text.find("b"), std::string::npos) << text;
  w->SetStringValue("a=5; b=7;");
  s->SetParameters(w.get());
  ExpectNear(s->PointAt(1, 1), {5, 7, 0}, 1e-15);
}

TEST_F(ParametricSurfacesTest, TheStoredFormRoundTrips) {
  auto* s = Surface({"R*L[1]", "L[2]", "L[1]*L[2]"}, nullptr, {"R"}, {"2"});
  ASSERT_TRUE(WriteObjects(PathOf("s.dat"), {s}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("s.dat"), read));
  auto* r = AsClass<TParametric3DSurface>(read[0]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Functions(), s->Functions());
  EXPECT_EQ(r->Tangents(), s->Tangents());
  EXPECT_EQ(r->ParameterValues("R"), 2);
  // Written before any evaluation: the translator stores the coordinates it was last given.
  ASSERT_TRUE(WriteObjects(PathOf("s2.dat"), read));
  // Must stay ahead of the evaluations below, so that the two files compare what was read and
  // nothing computed since.
  EXPECT_EQ(Bytes(PathOf("s.dat")), Bytes(PathOf("s2.dat")));
  TVector p, t1, t2, n, q, u1, u2, m;
  // Both surfaces get the same point and are compared with zero tolerance, as equal formulas must
  // give equal numbers.
  s->LocalGeometryAt(0.3, 0.6, p, t1, t2, n, false);
  r->LocalGeometryAt(0.3, 0.6, q, u1, u2, m, false);
  ExpectNear(q, p, 0, "point");
  ExpectNear(m, n, 0, "normal");
}

// Drawing and meshing evaluate objects at their points, handing each point to the object's own
// translator (a surface's "L" and "Lame", a line's "l" and "Lame"). Those are scratch, not the
// user's: a file written after evaluations is the file written before them.
TEST_F(ParametricSurfacesTest, EvaluationsLeaveTheStoredFormAsItWas) {
  auto* s = Surface({"R*L[1]", "L[2]", "L[1]*L[2]"}, nullptr, {"R"}, {"2"});
  auto* c = Curve({"A"}, {"3"}, {"A*l", "l*l", "0"});
  for (TCalculationType mode : {TCalculationType::ctAnalytical, TCalculationType::ctNumerical}) {
    SCOPED_TRACE(int(mode));
    s->SetAttributeCalculation(mode);
    // Written anew in each mode, after the mode is set, so the mode change itself cannot show up
    // as a difference.
    ASSERT_TRUE(WriteObjects(PathOf("before.dat"), {s, c}));
    TVector p, t1, t2, n;
    s->LocalGeometryAt(0.3, 0.6, p, t1, t2, n, false);
    // With R = 2 the point is 2*0.3, 0.6 and 0.3*0.6 = 0.18. The curve below gives 3*0.7 = 2.1 and
    // 0.7*0.7 = 0.49.
    ExpectNear(p, {0.6, 0.6, 0.18}, 1e-15, "point");
    ExpectNear(c->LocalPointAt(0.7), {2.1, 0.49, 0}, 1e-15, "line point");
    // The result is dropped; the call is made for what it may leave behind in the curve's
    // translator.
    c->LocalTangentAt(0.7, false);
    ASSERT_TRUE(WriteObjects(PathOf("after.dat"), {s, c}));
    EXPECT_EQ(Bytes(PathOf("before.dat")), Bytes(PathOf("after.dat")));
    // Zeroed in the file, the scratch takes each point anew.
    s->LocalGeometryAt(0.3, 0.6, p, t1, t2, n, false);
    ExpectNear(p, {0.6, 0.6, 0.18}, 1e-15, "point after the write");
  }
}

TEST_F(ParametricSurfacesTest, InformationLayout) {
  // R is used by no formula but must still be listed under the parameters.
  auto* s = Surface({"L[1]", "L[2]", "0"}, nullptr, {"R"}, {"2"});
  const std::string info = s->Information();
  // The nine texts are stored by coordinate, three to a row: tangent 1, tangent 2, normal. Tangent
  // 1 is therefore read from 0, 3 and 6, tangent 2 from 1, 4 and 7, and the normal from 2, 5 and
  // 8.
  const std::string expected = "\rSurface Functions:\rF1 = L[1]\rF2 = L[2]\rF3 = 0\r\rParameters:\rR=2\r\rAttributes: \r"
                               "Tangent 1:\rF1 = " + s->Tangents()[0] + "\rF2 = " + s->Tangents()[3] + "\rF3 = " +
                               s->Tangents()[6] + "\rTangent 2:\rF1 = " + s->Tangents()[1] + "\rF2 = " +
                               s->Tangents()[4] + "\rF3 = " + s->Tangents()[7] + "\rNormal   :\rF1 = " +
                               s->Tangents()[2] + "\rF2 = " + s->Tangents()[5] + "\rF3 = " + s->Tangents()[8] + "\r";
  // Stops the test if the text is too short, since the unsigned subtraction below would wrap round
  // and substr would throw.
  ASSERT_GE(info.size(), expected.size());
  // Only the end is compared, so whatever the information puts in front of it may vary.
  EXPECT_EQ(info.substr(info.size() - expected.size()), expected);
  s->SetAttributeCalculation(TCalculationType::ctNumerical);
  const std::string numerical = s->Information();
  const std::string tail = "\r\rAttributes: Numerical\r";
  // Numerical mode has no formula texts to show, so a single word takes the place of the three
  // blocks.
  EXPECT_EQ(numerical.substr(numerical.size() - tail.size()), tail);
}

}  // namespace
}  // namespace veltra
