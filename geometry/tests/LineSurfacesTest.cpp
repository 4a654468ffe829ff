// Surfaces built on lines: the extruded parallelogram, the two-line ruled surface with matched ends
// (also in a cylindrical system), the four-line patch against the bilinear formula, stored
// references and surfaces whose lines are missing.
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
#include "Geometry.Solids.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordingSurface.h"
#include "VectorMath.h"

namespace veltra {

// A slide rule can only come from a file; this stands in for one.
class TSlidingSurface : public TExtrudedSurface {
  VELTRA_CLASS(TSlidingSurface, TExtrudedSurface)
  void Slide() {
    // The field is written directly because SetExtrusionType(etSlide) leaves the type at etMove,
    // as the parallelogram test checks. The refresh then rebuilds the geometry under the new rule.
    fExtrusionType = TExtrusionType::etSlide;
    ReFreshGeometry();
  }
};
VELTRA_BEGIN_CLASS(TSlidingSurface)
VELTRA_END_CLASS

namespace {

using testing::ExpectNear;
using testing::GeomTest;

// Gives the tests their expected values without going through the surface code; t = 0 returns a
// exactly.
TVector Lerp(const TVector& a, const TVector& b, TFloat t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

class LineSurfacesTest : public GeomTest {
 protected:
  TLocalPoint* Point(const TVector& p) { return Keep(NewGeomObject<TLocalPoint>(p)); }
  TStraightLine* Line(const TVector& a, const TVector& b) {
    // The cast gives the null coordinate system a pointer type, which a bare nullptr would lose
    // when passed on through a template.
    return Keep(NewGeomObject<TStraightLine>(Point(a), Point(b), static_cast<const TBaseSystem*>(nullptr)));
  }
};

TEST_F(LineSurfacesTest, ALineExtrudedAlongALineIsAParallelogram) {
  auto* e = Line({0, 0, 0}, {2, 0, 0});
  // Only the displacement along the directive counts, not where it lies: from (5, 5, 5) to (5, 5,
  // 8) it adds (0, 0, 3v) to the extruded line.
  auto* d = Line({5, 5, 5}, {5, 5, 8});
  auto* s = Keep(NewGeomObject<TExtrudedSurface>(e, d));
  EXPECT_EQ(s->Name(), "ExtrudedSurface" + std::to_string(s->ID()));
  EXPECT_EQ(s->GetLines(0), e);
  EXPECT_EQ(s->GetLines(1), d);
  EXPECT_EQ(s->GetLines(2), nullptr);
  for (bool inverted : {false, true}) {
    // Inverting the direction flips the sign of the normal and nothing else; the point and both
    // tangents are expected unchanged.
    s->SetInvertedDirection(inverted);
    for (TFloat u : {0.0, 0.3, 1.0})
      for (TFloat v : {0.0, 0.6, 1.0}) {
        TVector p, t1, t2, n;
        s->GeometryAt(u, v, p, t1, t2, n, false);
        ExpectNear(p, {2 * u, 0, 3 * v}, 1e-14, "point");
        ExpectNear(s->PointAt(u, v), p, 0, "PointAt");
        ExpectNear(t1, {2, 0, 0}, 1e-14, "tangent 1");
        ExpectNear(t2, {0, 0, 3}, 1e-14, "tangent 2");
        // The last argument of GeometryAt was false, so the normal keeps its length: (2, 0, 0) x
        // (0, 0, 3) = (0, -6, 0), whose norm is also the area of the parallelogram. LocalNormalAt
        // with true gives the unit vector.
        ExpectNear(n, {0, inverted ? 6.0 : -6.0, 0}, 1e-13, "normal");
        ExpectNear(s->LocalNormalAt(u, v, true), {0, inverted ? 1.0 : -1.0, 0}, 1e-14, "local normal");
        ExpectNear(s->LocalPointAt(u, v), p, 1e-14, "local point");
      }
  }
  // The setter does not accept the slide rule: the type stays etMove and the area stays 2 * 3 = 6.
  s->SetExtrusionType(TExtrusionType::etSlide);
  EXPECT_EQ(s->ExtrusionType(), TExtrusionType::etMove);
  EXPECT_NEAR(s->SurfaceArea(), 6, 1e-12);
}

// A unit cube from six two-line surfaces, each between two parallel edges drawn the same way, as
// a user draws it: three of its faces turn in (x = 0, y = 1, z = 0). The solid takes them turned
// out of itself and measures the cube.
TEST_F(LineSurfacesTest, ACubeOfTwoLineSurfacesDrawnAnyWayEnclosesTheCube) {
  // The same cube is measured at the origin and far from it, so a volume or centroid that depends
  // on the distance to the origin fails in the second pass.
  for (const TVector& at : {TVector{0, 0, 0}, TVector{1000, -700, 300}}) {
    SCOPED_TRACE(at[0]);
    const auto corner = [&](TFloat x, TFloat y, TFloat z) { return VectorSum(at, {x, y, z}); };
    // Edges along x, y and z, each from its lower end to its upper one.
    const auto alongX = [&](TFloat y, TFloat z) { return Line(corner(0, y, z), corner(1, y, z)); };
    // Each call makes new points and a new line, so neighbouring faces share no line objects.
    // Their edges agree only in position.
    const auto alongY = [&](TFloat x, TFloat z) { return Line(corner(x, 0, z), corner(x, 1, z)); };
    const auto face = [&](TBaseLine* a, TBaseLine* b) -> TBaseSurface* {
      return Keep(NewGeomObject<TTwoLineSurface>(a, b, static_cast<const TBaseSystem*>(nullptr)));
    };
    // The faces come in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1. The normal is the
    // first line's direction crossed with the step to the second line: for z = 0 that is x cross y
    // = +z, into the cube, and for y = 0 it is x cross z = -y, out of it.
    const TSurfaceArray faces{face(alongX(0, 0), alongX(1, 0)), face(alongX(0, 1), alongX(1, 1)),
                              face(alongX(0, 0), alongX(0, 1)), face(alongX(1, 0), alongX(1, 1)),
                              face(alongY(0, 0), alongY(0, 1)), face(alongY(1, 0), alongY(1, 1))};
    auto* cube = Keep(NewGeomObject<TSolidBody>(faces));
    EXPECT_NEAR(cube->Volume(), 1, 1e-9);
    EXPECT_NEAR(cube->SurfaceArea(), 6, 1e-9);
    ExpectNear(VolumeCentroid(*cube), corner(0.5, 0.5, 0.5), 1e-9);
    // A face turns in when its normal points to the cube's middle.
    for (TBaseSurface* f : faces) {
      TVector p, t1, t2, n;
      f->GeometryAt(0.5, 0.5, p, t1, t2, n, true);
      // For the face z = 0 the unit normal is (0, 0, 1) and the way to the middle is (0, 0, 0.5).
      // The product 0.5 is positive, so the face turns in and the solid must report -1 for it.
      const bool in = ScalarProduct(n, VectorDifference(corner(0.5, 0.5, 0.5), p)) > 0;
      EXPECT_EQ(cube->FaceTurn(f), in ? -1 : 1) << f->Name();
    }
  }
}

TEST_F(LineSurfacesTest, ASlideRuleTakesThePointsOfTheExtrudedLineAlone) {
  auto* e = Line({0, 0, 0}, {2, 0, 0});
  auto* d = Line({5, 5, 5}, {5, 5, 8});
  auto* s = Keep(NewGeomObject<TSlidingSurface>());
  s->SetExtruded(e);
  s->SetDirective(d);
  // Called after both lines are set, because it also refreshes the geometry.
  s->Slide();
  TVector p, t1, t2, n;
  s->GeometryAt(0.5, 0.5, p, t1, t2, n, false);
  // The point ignores v: moving along the directive would have given (1, 0, 1.5). The second
  // tangent and the normal still come from the directive, so the normal does not vanish.
  ExpectNear(p, {1, 0, 0}, 1e-15, "point");
  ExpectNear(t2, {0, 0, 3}, 1e-15, "tangent 2 from the directive");
  ExpectNear(n, {0, -6, 0}, 1e-14, "normal");
}

TEST_F(LineSurfacesTest, TheSecondLineIsMatchedByItsNearerEnds) {
  // Opposite lines: the crossed pairing is shorter.
  auto* a = Line({0, 0, 0}, {4, 0, 0});
  auto* b = Line({4, 3, 0}, {0, 3, 0});
  // Joining the ends as drawn costs 5 + 5 = 10, joining them crosswise 3 + 3 = 6, so the second
  // line is taken backwards.
  EXPECT_TRUE(TTwoLineSurface::SecondLineInverted(a, b));
  auto* s = Keep(NewGeomObject<TTwoLineSurface>(a, b, static_cast<const TBaseSystem*>(nullptr)));
  EXPECT_TRUE(s->InvertedSecondLine());
  // No twist: the rulings are parallel to y and the side lines join the matched ends.
  for (TFloat u : {0.0, 0.25, 1.0}) ExpectNear(s->PointAt(u, 1), {4 * u, 3, 0}, 1e-14, "far side");
  // With the second line reversed the tangents point along +x and +y, which gives +z.
  ExpectNear(s->NormalAt(0.3, 0.3, true), {0, 0, 1}, 1e-14, "normal");
  // Indices 1 and 3 are the generated sides at u = 0 and u = 1, and both run from the first line
  // to the second. Indices 0 and 2 return the lines that were passed in, the second one not
  // reversed even though the surface reads it backwards.
  auto* side1 = s->GetLines(1);
  auto* side3 = s->GetLines(3);
  ASSERT_TRUE(side1 && side3);
  ExpectNear(side1->PointAt(0), {0, 0, 0}, 1e-14, "first side start");
  ExpectNear(side1->PointAt(1), {0, 3, 0}, 1e-14, "first side end");
  ExpectNear(side3->PointAt(0), {4, 0, 0}, 1e-14, "second side start");
  ExpectNear(side3->PointAt(1), {4, 3, 0}, 1e-14, "second side end");
  EXPECT_EQ(s->GetLines(0), a);
  EXPECT_EQ(s->GetLines(2), b);

  // Equal sums (a square's diagonals as the pairs) keep the lines running the same way.
  const TVector P0{0, 0, 0}, P1{1, 1, 0}, Q0{1, 0, 0}, Q1{0, 1, 0};
  // Both pairings add up to 1 + 1 = 2 here. A tie counts as running the same way, so only a
  // strictly shorter crossed pairing inverts the second line.
  EXPECT_FALSE(EndsRunOpposite(P0, P1, Q0, Q1));
  EXPECT_FALSE(TTwoLineSurface::SecondLineInverted(Line(P0, P1), Line(Q0, Q1)));
  EXPECT_TRUE(EndsRunOpposite(P0, P1, P1, P0));
}

TEST_F(LineSurfacesTest, ATwoLineSurfaceBlendsInItsOwnCoordinates) {
  // The ends as drawn are nearer (about 3.15 against 5.45 crosswise), so no inversion enters the
  // expected values. Both lines keep y >= 0 and their angles between 0 and about 117 degrees, away
  // from the jump of atan2 at 180 degrees.
  const TVector a0{1, 0, 0}, a1{0, 1, 0}, b0{2, 0, 1}, b1{-1, 2, 1};
  auto* a = Line(a0, a1);
  auto* b = Line(b0, b1);
  TCylindricalSystem cyl;
  cyl.Create();
  auto* s = Keep(NewGeomObject<TTwoLineSurface>(a, b, static_cast<const TBaseSystem*>(&cyl)));
  ASSERT_FALSE(s->InvertedSecondLine());
  auto toCylinder = [](const TVector& p) { return TVector{std::hypot(p[0], p[1]), std::atan2(p[1], p[0]), p[2]}; };
  for (TFloat u : {0.0, 0.5, 0.8})
    for (TFloat v : {0.0, 0.5, 1.0}) {
      // The two ends of the ruling at this u are turned into (r, angle, z). They are then blended
      // linearly in those coordinates, and only the result goes back to Cartesian ones.
      const TVector ca = toCylinder(Lerp(a0, a1, u)), cb = toCylinder(Lerp(b0, b1, u));
      const TVector q = Lerp(ca, cb, v);
      const TVector expected{q[0] * std::cos(q[1]), q[0] * std::sin(q[1]), q[2]};
      ExpectNear(s->PointAt(u, v), expected, 1e-12, "point");
      TVector lp, t1, t2, n;
      s->LocalGeometryAt(u, v, lp, t1, t2, n, false);
      // d/dv of the blend in physical components: (b - a) times the Lame coefficients (1, r, 1).
      ExpectNear(t2, {cb[0] - ca[0], q[0] * (cb[1] - ca[1]), cb[2] - ca[2]}, 1e-12, "tangent 2");
      ExpectNear(n, VectorProduct(t1, t2), 1e-12, "normal");
    }
  // Curved in space: the middle of the v = 0.5 ruling leaves the straight ruled surface.
  const TVector flat = Lerp(Lerp(a0, a1, 0.5), Lerp(b0, b1, 0.5), 0.5);
  EXPECT_GT(VectorNorm(VectorDifference(s->PointAt(0.5, 0.5), flat)), 0.03);
}

TEST_F(LineSurfacesTest, AFourLinePatchOnStraightSidesIsTheBilinearPatch) {
  // The first digit is the u end and the second the v end, so c10 is the corner at u = 1, v = 0.
  // Left and right are therefore the sides v = 0 and v = 1, and top and bottom the sides u = 0 and
  // u = 1.
  const TVector c00{0, 0, 0}, c10{2, 0, 0.5}, c11{3, 2, -1}, c01{0, 1, 0};
  auto* left = Line(c00, c10);
  auto* right = Line(c01, c11);
  auto* top = Line(c00, c01);
  auto* bottom = Line(c10, c11);
  auto* s = Keep(NewGeomObject<TFourLineSurface>(left, right, top, bottom));
  EXPECT_EQ(s->Name(), "FourLineSurface" + std::to_string(s->ID()));
  // GetLines uses another order than the constructor: right, top, left, bottom. Length1 to Length3
  // follow that same order, so Length1 is the right side, the square root of 11.
  const TBaseLine* order[4] = {right, top, left, bottom};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->GetLines(i), order[i]) << i;
  EXPECT_NEAR(s->Length1(), VectorNorm(VectorDifference(c11, c01)), 1e-12);
  EXPECT_NEAR(s->Length2(), 1, 1e-12);
  EXPECT_NEAR(s->Length3(), VectorNorm(VectorDifference(c10, c00)), 1e-12);
  // The arrays are read pair by pair and not as a grid: four values each give the four points (0,
  // 0.1), (0.2, 0.5), (0.7, 1) and (1, 0.35).
  const TArray us{0, 0.2, 0.7, 1}, vs{0.1, 0.5, 1, 0.35};
  TVectorArray ps, t1s, t2s, ns;
  s->GeometryAt(us, vs, ps, t1s, t2s, ns, false);
  ASSERT_EQ(ps.size(), 4u);
  for (std::size_t i = 0; i < us.size(); ++i) {
    const TFloat u = us[i], v = vs[i];
    TVector p, t1, t2, n;
    for (int k = 0; k < 3; ++k) {
      // The corners are weighted by their distance in u and v. This is exact only because all four
      // sides are straight; the tangents below are its derivatives.
      p[k] = (1 - u) * (1 - v) * c00[k] + u * (1 - v) * c10[k] + u * v * c11[k] + (1 - u) * v * c01[k];
      t1[k] = (1 - v) * (c10[k] - c00[k]) + v * (c11[k] - c01[k]);
      t2[k] = (1 - u) * (c01[k] - c00[k]) + u * (c11[k] - c10[k]);
    }
    n = VectorProduct(t1, t2);
    ExpectNear(ps[i], p, 1e-14, "point");
    ExpectNear(t1s[i], t1, 1e-14, "tangent 1");
    ExpectNear(t2s[i], t2, 1e-14, "tangent 2");
    ExpectNear(ns[i], n, 1e-13, "normal");
    ExpectNear(s->PointAt(u, v), p, 1e-14, "PointAt");
    ExpectNear(s->LocalPointAt(u, v), p, 1e-14, "LocalPointAt");
  }
}

TEST_F(LineSurfacesTest, ASurfaceFollowsItsLines) {
  auto* e = Line({0, 0, 0}, {1, 0, 0});
  auto* d = Line({0, 0, 0}, {0, 1, 0});
  auto* s = Keep(NewGeomObject<TExtrudedSurface>(e, d));
  // The surface enters itself as an owner of the line, and changes to the line reach it by this
  // route.
  EXPECT_EQ(e->Owners(), (TGeomObjectArray{s}));
  // Moving the end from x = 1 to x = 2 doubles the area from 1 to 2. The surface is not refreshed
  // by hand, so the new values show that the change arrived through the line.
  AsClass<TLocalPoint>(e->EndPoint())->SetLocalPosition({2, 0, 0});
  ExpectNear(s->PointAt(1, 1), {2, 1, 0}, 1e-14, "after the move");
  EXPECT_NEAR(s->SurfaceArea(), 2, 1e-12);
}

TEST_F(LineSurfacesTest, SurfacesWithoutTheirLinesEvaluateNothing) {
  auto* l = Line({0, 0, 0}, {1, 0, 0});
  auto* r = Line({0, 1, 0}, {1, 1, 0});
  auto* t = Line({0, 0, 0}, {0, 1, 0});
  auto* four = Keep(NewGeomObject<TFourLineSurface>(l, r, t, static_cast<TBaseLine*>(nullptr)));
  auto* two = Keep(NewGeomObject<TTwoLineSurface>(l, static_cast<TBaseLine*>(nullptr),
                                                  static_cast<const TBaseSystem*>(nullptr)));
  auto* extruded = Keep(NewGeomObject<TExtrudedSurface>(static_cast<TBaseLine*>(nullptr), t));
  // One missing line out of two or four is enough: there are no nodes, the area is 0, and points
  // and normals come back as zero vectors.
  for (TBaseSurface* s : std::initializer_list<TBaseSurface*>{four, two, extruded}) {
    EXPECT_TRUE(s->GeometryNodes().empty()) << s->Name();
    EXPECT_EQ(s->SurfaceArea(), 0) << s->Name();
    ExpectNear(s->PointAt(0.5, 0.5), ZeroVector, 0, s->Name());
    ExpectNear(s->NormalAt(0.5, 0.5, true), ZeroVector, 0, s->Name());
  }
  // A line removed from a complete four-line surface is forgotten, and the surface stops evaluating.
  auto* b = Line({1, 0, 0}, {1, 1, 0});
  // SetLine counts from one, so 4 is the bottom line that was passed as null above, the one
  // GetLines returns at index 3.
  four->SetLine(4, b);
  EXPECT_FALSE(four->GeometryNodes().empty());
  // Destroying a line tells its owners (RemoveReference).
  Forget(t);
  t->SetDestroyGenerated(true);  // its midpoint goes with it, as a model frees it
  Free(t);
  EXPECT_EQ(four->LineTop(), nullptr);
  // The destroyed line has already been cleared from the surface. The refresh makes it rebuild its
  // nodes from the three lines that are left.
  four->ReFreshGeometry();
  EXPECT_TRUE(four->GeometryNodes().empty());
}

// A straight line that lost an end point is still assigned but has no points: every surface built on
// it stops evaluating and drawing, and meshes as before once the line is whole again.
TEST_F(LineSurfacesTest, ALineThatLostAnEndPointStopsItsSurfaceUntilItIsWholeAgain) {
  // Each kind of surface built on the given line and on whole lines of a unit square.
  auto surfaceOn = [this](const std::string& kind, TStraightLine* line) -> TBaseSurface* {
    if (kind == "four-line")
      return Keep(NewGeomObject<TFourLineSurface>(static_cast<TBaseLine*>(line), Line({0, 1, 0}, {1, 1, 0}),
                                                  Line({0, 0, 0}, {0, 1, 0}), Line({1, 0, 0}, {1, 1, 0})));
    if (kind == "two-line")
      return Keep(NewGeomObject<TTwoLineSurface>(static_cast<TBaseLine*>(line), Line({0, 1, 0}, {1, 1, 0}),
                                                 static_cast<const TBaseSystem*>(nullptr)));
    return Keep(NewGeomObject<TExtrudedSurface>(static_cast<TBaseLine*>(line), Line({0, 0, 0}, {0, 1, 0})));
  };
  for (const std::string kind : {"four-line", "two-line", "extruded"}) {
    SCOPED_TRACE(kind);
    auto* line = Line({0, 0, 0}, {1, 0, 0});
    TBaseSurface* s = surfaceOn(kind, line);
    // A copy, not a reference, because the surface's own nodes are emptied below and must later be
    // compared with these.
    const TVectorArray before = s->GeometryNodes();
    const TFloat area = s->SurfaceArea();
    ASSERT_FALSE(before.empty());
    ASSERT_NEAR(area, 1, 1e-12);

    // The pointer is saved first, as the line returns null for its end point once that point is
    // destroyed.
    TBasePoint* end = line->EndPoint();
    Forget(end);
    Free(end);
    ASSERT_EQ(line->EndPoint(), nullptr);
    line->ReFreshGeometry();  // reaches the surface through its owners
    s->ReFreshGeometry();
    EXPECT_TRUE(s->GeometryNodes().empty());
    EXPECT_EQ(s->SurfaceArea(), 0);
    ExpectNear(s->PointAt(0.5, 0.5), ZeroVector, 0, "point");
    TVectorArray ps, t1s, t2s, ns;
    s->GeometryAt({0, 0.5, 1}, {0, 0.5, 1}, ps, t1s, t2s, ns, true);
    // The result arrays keep the length of the input even when nothing can be evaluated, so
    // callers may index them by their own coordinates.
    ASSERT_EQ(ps.size(), 3u);
    for (const TVector& p : ps) ExpectNear(p, ZeroVector, 0, "array point");
    {
      // The recorder is declared first and so outlives the device scope and the screen, both of
      // which refer to it.
      TGLRecorder rec;
      TScopedGLDevice scoped(rec);
      TOGLScreen screen(std::make_unique<testing::TRecordingSurface>(rec), 400, 400);
      CurrentScreen = &screen;
      s->SetDirectioned(true);
      s->Plot();
      // Focusing and unfocusing are run as well as Plot, since each of them may draw on the
      // current screen by itself.
      s->SetFocused(true);
      s->SetFocused(false);
      s->SetDirectioned(false);
      // CurrentScreen points to a local object, so it must be cleared before the block ends or it
      // would dangle in the rest of the test.
      CurrentScreen = nullptr;
      std::size_t vertices = 0;
      // Vertices are added up instead of counting batches, so a batch that was opened and closed
      // without any vertex still counts as drawing nothing.
      for (const TGLBatch& b : rec.Batches) vertices += b.Vertices.size();
      EXPECT_EQ(vertices, 0u) << "a surface on a broken line draws nothing, focused or not";
    }

    // A new point at the old position makes the line whole. Nothing is refreshed by hand, so the
    // setter must reach the surface, and the nodes must equal the earlier ones exactly.
    line->SetEndPoint(Point({1, 0, 0}));
    EXPECT_EQ(s->GeometryNodes(), before);
    EXPECT_NEAR(s->SurfaceArea(), area, 1e-12);
  }
}

// Arrays of coordinates whose second array is shorter: the missing pairs stay zero, the others are
// the single-pair results, and nothing is read past the end of the shorter array.
TEST_F(LineSurfacesTest, AShortSecondCoordinateArrayLeavesTheMissingPairsZero) {
  TCartesianSystem cs;
  cs.Create();
  // One surface of each kind. The raised corners at z = 1 and the product L[1]*L[2] keep three of
  // them from being flat, so their normals change from point to point.
  TBaseSurface* surfaces[] = {
      Keep(NewGeomObject<TFourLineSurface>(static_cast<TBaseLine*>(Line({0, 0, 0}, {1, 0, 0})),
                                           Line({0, 1, 0}, {1, 1, 1}), Line({0, 0, 0}, {0, 1, 0}),
                                           Line({1, 0, 0}, {1, 1, 1}))),
      Keep(NewGeomObject<TTwoLineSurface>(static_cast<TBaseLine*>(Line({0, 0, 0}, {1, 0, 0})),
                                          Line({0, 1, 0}, {1, 1, 1}), static_cast<const TBaseSystem*>(nullptr))),
      Keep(NewGeomObject<TExtrudedSurface>(static_cast<TBaseLine*>(Line({0, 0, 0}, {1, 0, 0})),
                                           Line({0, 0, 0}, {0, 1, 1}))),
      Keep(NewGeomObject<TParametric3DSurface>(static_cast<const TBaseSystem*>(&cs), TStringArray{}, TStringArray{},
                                               TStringVector{"L[1]", "L[2]", "L[1]*L[2]"})),
  };
  const TArray first{0.25, 0.5, 0.75};
  for (TBaseSurface* s : surfaces) {
    SCOPED_TRACE(s->Name());
    // With one value in the second array only the pair (0.25, 0.5) exists, and entries 1 and 2
    // must be zero. With an empty array all three entries must be zero.
    for (const TArray& second : {TArray{0.5}, TArray{}}) {
      TVectorArray ps, t1s, t2s, ns, lps, lt1s, lt2s, lns;
      s->GeometryAt(first, second, ps, t1s, t2s, ns, true);
      s->LocalGeometryAt(first, second, lps, lt1s, lt2s, lns, true);
      // The first array sets the length of all eight results.
      for (const TVectorArray* a : {&ps, &t1s, &t2s, &ns, &lps, &lt1s, &lt2s, &lns}) ASSERT_EQ(a->size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        if (i < second.size()) {
          TVector p, t1, t2, n;
          s->GeometryAt(first[i], second[i], p, t1, t2, n, true);
          ExpectNear(ps[i], p, 1e-14, "paired point");
          ExpectNear(ns[i], n, 1e-14, "paired normal");
          // A unit normal has length 1. The limit keeps the comparison above from passing merely
          // because both normals are zero.
          EXPECT_GT(VectorNorm(ns[i]), 0.5);
          continue;
        }
        for (const TVectorArray* a : {&ps, &t1s, &t2s, &ns, &lps, &lt1s, &lt2s, &lns})
          ExpectNear((*a)[i], ZeroVector, 0, "unpaired " + std::to_string(i));
      }
    }
  }
}

TEST_F(LineSurfacesTest, FourLineReferencesRoundTripAndAMissingOneFailsAlone) {
  auto* l = Line({0, 0, 0}, {1, 0, 0});
  auto* r = Line({0, 1, 0}, {1, 1, 1});
  auto* t = Line({0, 0, 0}, {0, 1, 0});
  auto* b = Line({1, 0, 0}, {1, 1, 1});
  auto* s = Keep(NewGeomObject<TFourLineSurface>(l, r, t, b));
  TGeomObjectArray model;
  // Each line adds its begin point, its end point and then itself, so the lines stand at the
  // indices 2, 5, 8 and 11 with the surface last. The checks on the objects read back rely on this
  // layout.
  for (TBaseLine* line : {l, r, t, b}) {
    auto* sl = AsClass<TStraightLine>(line);
    model.push_back(sl->BeginPoint());
    model.push_back(sl->EndPoint());
    model.push_back(line);
  }
  model.push_back(s);
  ASSERT_TRUE(WriteObjects(PathOf("four.dat"), model));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("four.dat"), read));
  auto* rs = AsClass<TFourLineSurface>(read.back());
  ASSERT_TRUE(rs);
  // The references come in the order of GetLines: right, top, left, bottom. They are compared with
  // the IDs of the original lines, so the IDs must survive the file.
  EXPECT_EQ(rs->RestoreGeometryIDs(), (TIntArray{r->ID(), t->ID(), l->ID(), b->ID()}));
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, read));
  EXPECT_EQ(rs->LineLeft(), read[2]);
  EXPECT_EQ(rs->LineRight(), read[5]);
  EXPECT_EQ(rs->LineTop(), read[8]);
  EXPECT_EQ(rs->LineBottom(), read[11]);
  ASSERT_TRUE(WriteObjects(PathOf("four2.dat"), read));
  // Equal bytes after reading and writing again show that nothing stored was lost or changed,
  // including fields this test does not look at.
  EXPECT_EQ(Bytes(PathOf("four.dat")), Bytes(PathOf("four2.dat")));

  // Without the top line in the model the other three are still linked.
  TGeomObjectArray partial(model.begin(), model.end());
  // Only the line is taken out; its two points stay. The bottom line therefore moves from index 11
  // to 10, while left and right keep 2 and 5.
  std::erase(partial, static_cast<TGeomObject*>(t));
  ASSERT_TRUE(WriteObjects(PathOf("partial.dat"), partial));
  TGeomObjectArray again;
  ASSERT_TRUE(ReadObjects(PathOf("partial.dat"), again));
  auto* ps = AsClass<TFourLineSurface>(again.back());
  ASSERT_TRUE(ps);
  // The result is false because one reference is not found, yet the search goes on: the bottom
  // line comes after the top one in the stored order and is still linked.
  EXPECT_FALSE(ps->RestoreGeometryConnections(again));
  EXPECT_EQ(ps->LineTop(), nullptr);
  EXPECT_EQ(ps->LineLeft(), again[2]);
  EXPECT_EQ(ps->LineRight(), again[5]);
  EXPECT_EQ(ps->LineBottom(), again[10]);
}

TEST_F(LineSurfacesTest, TwoLineAndExtrudedSurfacesRoundTrip) {
  auto* a = Line({0, 0, 0}, {4, 0, 0});
  // Runs against the first line, so the two-line surface must store an inverted second line.
  auto* b = Line({4, 3, 0}, {0, 3, 0});
  auto* two = Keep(NewGeomObject<TTwoLineSurface>(a, b, static_cast<const TBaseSystem*>(nullptr)));
  auto* ex = Keep(NewGeomObject<TExtrudedSurface>(a, b));
  TGeomObjectArray model;
  for (TStraightLine* line : {a, b}) {
    model.push_back(line->BeginPoint());
    model.push_back(line->EndPoint());
    model.push_back(line);
  }
  model.push_back(two);
  model.push_back(ex);
  ASSERT_TRUE(WriteObjects(PathOf("m.dat"), model));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("m.dat"), read));
  // Two lines of three objects each fill the indices 0 to 5, so the surfaces follow at 6 and 7.
  auto* rtwo = AsClass<TTwoLineSurface>(read[6]);
  auto* rex = AsClass<TExtrudedSurface>(read[7]);
  ASSERT_TRUE(rtwo && rex);
  // Checked before the connections are restored. The surface has no lines to measure yet, so the
  // flag can only come from the file.
  EXPECT_TRUE(rtwo->InvertedSecondLine()) << "read from the file";
  EXPECT_EQ(rex->RestoreGeometryIDs(), (TIntArray{b->ID(), a->ID()})) << "Directive first";
  // The side lines are generated objects of the surface and owners of the lines' end points.
  TGeomObjectArray all = read;
  AddGeneratedObjects(all);
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, all));
  EXPECT_EQ(rtwo->LineBegin(), read[2]);
  EXPECT_EQ(rtwo->LineEnd(), read[5]);
  EXPECT_EQ(rex->Extruded(), read[2]);
  EXPECT_EQ(rex->Directive(), read[5]);
  ASSERT_TRUE(WriteObjects(PathOf("m2.dat"), read));
  EXPECT_EQ(Bytes(PathOf("m.dat")), Bytes(PathOf("m2.dat")));
}

TEST_F(LineSurfacesTest, InformationNamesTheLines) {
  auto* a = Line({0, 0, 0}, {1, 0, 0});
  auto* b = Line({0, 1, 0}, {1, 1, 0});
  auto* ex = Keep(NewGeomObject<TExtrudedSurface>(a, b));
  const std::string info = ex->Information();
  // Only the end of the text is compared, as what comes before it is not specific to these
  // surfaces. The entries are separated by a lone carriage return.
  const std::string tail = "\rExtrusion Type = Move\rExtruded Line  = " + GetObjectDisplayTitle(a, true) +
                           "\rDirective Line = " + GetObjectDisplayTitle(b, true);
  // Must hold before the subtraction below: with a shorter text the unsigned difference would wrap
  // round and substr would throw instead of giving a readable failure.
  ASSERT_GE(info.size(), tail.size());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
  auto* two = Keep(NewGeomObject<TTwoLineSurface>(a, b, static_cast<const TBaseSystem*>(nullptr)));
  const std::string info2 = two->Information();
  const std::string tail2 =
      "\rFirst  Line =" + GetObjectDisplayTitle(a, true) + "\rSecond Line =" + GetObjectDisplayTitle(b, true);
  EXPECT_EQ(info2.substr(info2.size() - tail2.size()), tail2);
  // The caption is readable text with a space, not the enumerator's spelling.
  EXPECT_EQ(ExtrusionTypeCaption(TExtrusionType::etSlideRadius), "Slide Radius");
}

}  // namespace
}  // namespace veltra
