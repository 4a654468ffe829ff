// The surface base on analytic fixtures (a bilinear patch, an octant of a sphere with its pole on
// side 0) and the plane, cylinder and sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "Mesh.h"
#include "RunTimeErrors.h"
#include "VectorMath.h"

namespace veltra {

// Side lengths are given, not measured from lines; the geometry is analytic in a Cartesian system.
class TFixtureSurface : public TBaseSurface {
  VELTRA_CLASS(TFixtureSurface, TBaseSurface)
  std::array<TFloat, 4> Lengths{1, 1, 1, 1};
  // When set, the sides are these lines and their lengths are measured.
  std::array<TBaseLine*, 4> Sides{};
  // Switches the fixture between two sources of side lengths: off, the Length overrides answer
  // from Lengths and GetLines gives null for each index; on, the base measures the lines in Sides.
  bool UseSides = false;
  // Counts the calls to GeneratePlotElements, so that a test can tell whether a setter rebuilt the
  // mesh or left it alone.
  int Generations = 0;

  void ReFreshOnChange() override { ReFreshGeometry(); }
  // Answers null outside 0..3 as well, so an index is checked before it reaches the array.
  TBaseLine* GetLines(int i) const override { return UseSides && i >= 0 && i < 4 ? Sides[std::size_t(i)] : nullptr; }
  TFloat Length1() const override { return UseSides ? TBaseSurface::Length1() : Lengths[0]; }
  TFloat Length2() const override { return UseSides ? TBaseSurface::Length2() : Lengths[1]; }
  TFloat Length3() const override { return UseSides ? TBaseSurface::Length3() : Lengths[2]; }
  TFloat Length4() const override { return UseSides ? TBaseSurface::Length4() : Lengths[3]; }
  void GeneratePlotElements() override {
    ++Generations;
    TBaseSurface::GeneratePlotElements();
  }
  // Takes the full geometry and keeps only the point; normalization is off because it would touch
  // only the tangents and the normal.
  TVector LocalPointAt(TFloat u, TFloat v) const override {
    TVector p, t1, t2, n;
    LocalGeometryAt(u, v, p, t1, t2, n, false);
    return p;
  }
  TVector LocalNormalAt(TFloat u, TFloat v, bool normalization) const override {
    TVector p, t1, t2, n;
    LocalGeometryAt(u, v, p, t1, t2, n, normalization);
    return n;
  }
  using TBaseSurface::LocalGeometryAt;
  // The normal is the cross product of the raw tangents, so without normalization its length is
  // the local area factor. The flip for an inverted direction comes before the early return, so
  // both forms carry it. Where a tangent vanishes the normal is zero.
  void LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                       bool normalization) const override {
    Map(u, v, p, t1, t2);
    n = VectorProduct(t1, t2);
    if (fInvertedDirection) n = ScaledVector(n, -1);
    if (!normalization) return;
    NormalizeVector(t1);
    NormalizeVector(t2);
    NormalizeVector(n);
  }
  // Gives the point and its derivatives along u and v. The tangents must stay unnormalised and
  // ignore fInvertedDirection, since LocalGeometryAt does both steps afterwards.
  virtual void Map(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2) const = 0;
};

// Bilinear patch through four corners.
class TBilinearSurface : public TFixtureSurface {
  VELTRA_CLASS(TBilinearSurface, TFixtureSurface)
  TVector P00{0, 0, 0}, P10{1, 0, 0}, P01{0, 1, 0}, P11{1, 1, 0};
  // t1 blends the two edges along u by v, and t2 the two edges along v by u. With the default
  // corners, (0.25, 0.5) gives the point (0.25, 0.5, 0) and the tangents (1, 0, 0) and (0, 1, 0).
  void Map(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2) const override {
    for (int i = 0; i < 3; ++i) {
      p[i] = (1 - u) * (1 - v) * P00[i] + u * (1 - v) * P10[i] + (1 - u) * v * P01[i] + u * v * P11[i];
      t1[i] = (1 - v) * (P10[i] - P00[i]) + v * (P11[i] - P01[i]);
      t2[i] = (1 - u) * (P01[i] - P00[i]) + u * (P11[i] - P10[i]);
    }
  }
};

// The octant of the sphere of radius 2 with u over the azimuth and v over the polar angle: side 0
// (v = 0) is the pole.
class TPoleSurface : public TFixtureSurface {
  VELTRA_CLASS(TPoleSurface, TFixtureSurface)
  static constexpr TFloat R = 2, A = std::numbers::pi / 2;
  // The factor A in the tangents comes from differentiating the angles A * u and A * v. At v = 0
  // the sine is exactly zero, so each u gives the point (0, 0, 2) and t1 is zero, while t2 keeps
  // the length R * A. Elsewhere t1 x t2 points into the sphere.
  void Map(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2) const override {
    const TFloat f = A * u, t = A * v;
    p = {R * std::sin(t) * std::cos(f), R * std::sin(t) * std::sin(f), R * std::cos(t)};
    t1 = {-R * A * std::sin(t) * std::sin(f), R * A * std::sin(t) * std::cos(f), 0};
    t2 = {R * A * std::cos(t) * std::cos(f), R * A * std::cos(t) * std::sin(f), -R * A * std::sin(t)};
  }
};

VELTRA_BEGIN_CLASS(TFixtureSurface) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBilinearSurface) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TPoleSurface) VELTRA_END_CLASS

namespace {

using testing::ExpectNear;

class SurfaceTest : public testing::GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    for (TClass c : {TPlane::StaticClass(), TCylindricalSurface::StaticClass(), TSphericalSurface::StaticClass()})
      ClassAssembly().RegisterClass(c);
  }
  // Returns a kept surface with its mesh already built. The quality is set before the refresh, so
  // that the mesh follows it; tests that need other settings before the first mesh create the
  // object themselves.
  template <class T>
  T* Fixture(TGraphicsQuality quality = TGraphicsQuality::gqDefault) {
    T* s = Keep(NewGeomObject<T>());
    s->SetQuality(quality);
    s->ReFreshGeometry();
    return s;
  }
  // Declared before the scoped device that refers to it, so it is built first and outlives the
  // device when the members are destroyed in reverse order.
  TGLRecorder gl;
  TScopedGLDevice use{gl};
};

TEST_F(SurfaceTest, SimpleCoarseTessellationIsAFiveByFiveQuadGrid) {
  auto* s = Keep(NewGeomObject<TBilinearSurface>());
  s->SetTessellating(TTessellating::tesSimple);
  s->SetQuality(TGraphicsQuality::gqCoarse);
  // Only the first two counts shape a quad grid: 5 x 5 cells and 6 x 6 = 36 nodes. The closing 4
  // of the row has no effect.
  EXPECT_EQ(s->GetQualityDivisions(), (TSideDivisions{5, 5, 5, 4}));
  s->ReFreshGeometry();
  EXPECT_EQ(s->PlotElems()->ElementsNumber(), 25);
  EXPECT_EQ(s->PlotElems()->NodesNumber(), 36);
}

TEST_F(SurfaceTest, SideLengthsShapeTheAdaptiveMesh) {
  auto* s = Keep(NewGeomObject<TBilinearSurface>());
  EXPECT_EQ(s->Tessellating(), TTessellating::tesSizeAdaptive);
  // Only the reported lengths change; the patch itself stays the unit square. With sides 0 and 2
  // collapsed the divisions go to their limits, 2 and 50, hence 2 * 50 = 100 quads.
  s->Lengths = {0, 1, 0, 1};
  s->ReFreshGeometry();
  EXPECT_EQ(s->GetQualityDivisions(), (TSideDivisions{2, 50, 2, 50}));
  EXPECT_EQ(s->PlotElems()->ElementsNumber(), 100);

  s->Lengths = {0, 1, 1, 1};
  // The setter rebuilds the mesh, which is why no refresh follows the change of Lengths above.
  s->SetTessellationUnit(TTessellationUnit::tuTriangle);
  EXPECT_EQ(s->GetQualityDivisions(), (TSideDivisions{0, 10, 10, 10}));
  // A trapezoid mesh from one pole node to 10 divisions: 100 triangles, 66 nodes.
  EXPECT_EQ(s->PlotElems()->ElementsNumber(), 100);
  // The rows hold 1, 2, ... 11 nodes, 66 together, and the strips between them 1 + 3 + ... + 19 =
  // 100 triangles.
  EXPECT_EQ(s->PlotElems()->NodesNumber(), 66);
  EXPECT_EQ(s->PlotElems()->ElemMaxNode(), 2);
}

TEST_F(SurfaceTest, AreaIsTheSumOfTheElementsAndCentreIsTheMiddlePoint) {
  auto* square = Fixture<TBilinearSurface>();
  TFloat sum = 0;
  for (TFloat a : square->ElementSurfaces()) sum += a;
  EXPECT_NEAR(square->SurfaceArea(), 1, 1e-14);
  EXPECT_NEAR(sum, square->SurfaceArea(), 1e-14);
  ExpectNear(square->Center(), {0.5, 0.5, 0}, 1e-15);

  // The octant of a sphere of radius 2 has area pi R^2 / 2; the fine plot mesh is a little less.
  auto* octant = Fixture<TPoleSurface>(TGraphicsQuality::gqFine);
  EXPECT_NEAR(octant->SurfaceArea(), 2 * std::numbers::pi, 2e-3);
  EXPECT_LT(octant->SurfaceArea(), 2 * std::numbers::pi);
  const TFloat s = std::sqrt(0.5);
  // At u = v = 0.5 both angles are 45 degrees, so sine and cosine are both s and the point is (1,
  // 1, 1.414).
  ExpectNear(octant->Center(), {2 * s * s, 2 * s * s, 2 * s}, 1e-14);
  ExpectNear(octant->Center(), octant->PointAt(0.5, 0.5), 0);
}

TEST_F(SurfaceTest, GlobalGeometryGoesThroughTheLocalSystem) {
  auto* s = Fixture<TBilinearSurface>();
  auto* sys = NewObject<TCartesianSystem>();
  sys->SetTranslation({1, 2, 3});
  sys->SetEulerAngles({90, 0, 0});
  s->SetLocalSystem(sys);
  TVector p, t1, t2, n;
  s->GeometryAt(0.25, 0.5, p, t1, t2, n, false);
  // The expected values come from the system itself, so the test does not depend on the convention
  // of the Euler angles.
  ExpectNear(p, sys->LocalToGlobal({0.25, 0.5, 0}), 1e-15);
  ExpectNear(t1, sys->LocalToGlobalVector(ZeroVector, {1, 0, 0}), 1e-15);
  // Without normalization the global normal must still be the cross product of the global
  // tangents, which holds because a rotation preserves cross products.
  ExpectNear(n, VectorProduct(t1, t2), 1e-15);
  Free(sys);

  TVectorArray ps, t1s, t2s, ns;
  // The v array has one value more than the u array; the results have two entries, so the surplus
  // v is ignored.
  s->GeometryAt(TArray{0, 1}, TArray{0, 1, 0.5}, ps, t1s, t2s, ns, true);
  EXPECT_EQ(ps.size(), 2u);
  EXPECT_EQ(ns.size(), 2u);

  // A zero normal stays zero when normalised.
  auto* pole = Fixture<TPoleSurface>();
  pole->GeometryAt(0.5, 0, p, t1, t2, n, true);
  EXPECT_EQ(n, ZeroVector);
  EXPECT_EQ(t1, ZeroVector);
}

TEST_F(SurfaceTest, PoleNormalsAreRepairedFromJustInside) {
  auto* s = Fixture<TPoleSurface>();
  // Three points on the pole side and one inside. The inner one has a normal already and must not
  // be counted as repaired.
  TArray u{0, 0.3, 1, 0.5}, v{0, 0, 0, 0.5};
  TVectorArray points, t1, t2, normals;
  s->GeometryAt(u, v, points, t1, t2, normals, true);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(normals[i], ZeroVector);
  const TVectorArray before = points;
  // The repair replaces the zero normals by normals taken a little inside the square, and returns
  // how many it found. The points must stay on the pole, hence the comparison with the copy.
  EXPECT_EQ(s->FixSingularities(u, v, points, t1, t2, normals, true, true), 3);
  EXPECT_EQ(points, before);
  for (int i = 0; i < 3; ++i) ExpectNear(normals[i], {0, 0, -1}, 1e-12, "pole normal");

  // The plot mesh was built with the same repair: no node of it has a zero normal.
  for (const TVector& normal : s->SurfaceElements()->GlobalNormals()) EXPECT_NE(normal, ZeroVector);
}

TEST_F(SurfaceTest, StraightDirectionsOfFlatCylindricalAndSphericalSurfaces) {
  // The result is 1 when the u lines are straight, 2 when only the v lines are and 0 when neither
  // are. A flat patch is straight both ways and answers 1.
  EXPECT_EQ(Fixture<TBilinearSurface>()->ZeroCurvatureDirection(), 1);
  auto* cylinder = Keep(NewGeomObject<TCylindricalSurface>(nullptr, 1.0, 0.0, 2.0, 0.0, 90.0));
  EXPECT_EQ(cylinder->ZeroCurvatureDirection(), 2);
  EXPECT_EQ(Fixture<TPoleSurface>()->ZeroCurvatureDirection(), 0);
}

TEST_F(SurfaceTest, RebuildRules) {
  auto* s = Fixture<TBilinearSurface>();
  const int before = s->Generations;
  // Setting the unit or the tessellation to its present value must not rebuild.
  // SetInvertedDirection differs: it rebuilds even for an unchanged value, so the count rises by
  // one for each of the two calls below.
  s->SetTessellationUnit(s->TessellationUnit());
  s->SetTessellating(s->Tessellating());
  EXPECT_EQ(s->Generations, before);
  s->SetInvertedDirection(s->InvertedDirection());
  EXPECT_EQ(s->Generations, before + 1);
  s->SetInvertedDirection(true);
  EXPECT_EQ(s->Generations, before + 2);
  ExpectNear(s->NormalAt(0.5, 0.5, true), {0, 0, -1}, 0);
}

TEST_F(SurfaceTest, NewSurfacesTakeTheCyclicColoursInOrder) {
  auto* a = Fixture<TBilinearSurface>();
  auto* b = Fixture<TBilinearSurface>();
  const auto i = std::find(CyclicColors.begin(), CyclicColors.end(), a->StoredFColor());
  ASSERT_NE(i, CyclicColors.end());
  // The place of the first surface's colour is taken as the start, whichever it is; the modulo
  // covers the step from the last colour back to the first.
  EXPECT_EQ(b->StoredFColor(), CyclicColors[std::size_t(i - CyclicColors.begin() + 1) % CyclicColors.size()]);
}

TEST_F(SurfaceTest, DirectionMarksAreBuiltOnFirstPlotAndDroppedByARefresh) {
  auto* s = Fixture<TBilinearSurface>();
  // Turning the marks on builds nothing yet; PlotDirections fills the arrays.
  s->SetDirectioned(true);
  EXPECT_TRUE(s->CenterPoint().empty());
  s->PlotDirections();
  ASSERT_EQ(s->CenterPoint().size(), 1u);
  ExpectNear(s->CenterPoint()[0], {0.5, 0.5, 0}, 1e-15);
  ExpectNear(s->CenterNormal()[0], {0, 0, 0.2}, 1e-15);  // scaled by 0.2 sqrt(area)
  ASSERT_EQ(s->DirectionLines1().size(), 11u);
  ExpectNear(s->DirectionLines1()[10], {0.1, 0, 0.01}, 1e-15);  // floats 0.05 x above the surface
  ExpectNear(s->DirectionTangents2()[0], {0, 0.1, 0}, 1e-15);
  EXPECT_EQ(s->DirectionNodes().size(), 10u);
  s->ReFreshGeometry();
  EXPECT_TRUE(s->CenterPoint().empty());
  EXPECT_TRUE(s->DirectionLines1().empty());
}

TEST_F(SurfaceTest, BoundaryLinesGiveTheLengthsAndAreDrawnInTheSurfacesColour) {
  // A 2 x 1 rectangle whose sides 0 and 2 (along u) are lines of length 2, side 1 of length 1, side 3
  // missing.
  auto point = [&](const TVector& at) { return Keep(NewGeomObject<TLocalPoint>(at)); };
  TLocalPoint *a = point({0, 0, 0}), *b = point({2, 0, 0}), *c = point({0, 1, 0}), *d = point({2, 1, 0});
  auto* bottom = Keep(NewGeomObject<TStraightLine>(a, b, nullptr));
  auto* top = Keep(NewGeomObject<TStraightLine>(c, d, nullptr));
  auto* left = Keep(NewGeomObject<TStraightLine>(a, c, nullptr));
  auto* s = Keep(NewGeomObject<TBilinearSurface>());
  s->P10 = {2, 0, 0};
  s->P11 = {2, 1, 0};
  // Side 0 lies at v = 0, side 1 at u = 0, side 2 at v = 1 and side 3 at u = 1, so the line from a
  // to c is side 1. The corners set above make the patch match these lines.
  s->Sides = {bottom, left, top, nullptr};
  s->UseSides = true;
  s->ReFreshGeometry();
  EXPECT_NEAR(s->Length1(), 2, 1e-14);
  EXPECT_NEAR(s->Length2(), 1, 1e-14);
  // A missing side counts as length 0, which brings the mean of sides 1 and 3 down to 0.5.
  EXPECT_EQ(s->Length4(), 0);
  // m02 = 2, m13 = 0.5, c = 1.25: D1 = Trunc(100 * 1.25 / 10 / 0.5) = 25, D2 = Trunc(100 * 1.25 / 10 / 2) = 6.
  EXPECT_EQ(s->GetQualityDivisions(), (TSideDivisions{25, 6, 25, 6}));

  const TRGB lineColour{0.1f, 0.2f, 0.3f};
  // The line gets values that differ from those passed to PlotLines, so that a setting left behind
  // after drawing would show. The missing side 3 must be passed over.
  bottom->SetLColor(lineColour);
  bottom->SetLineWidth(3);
  bottom->SetPointed(true);
  bottom->SetLined(false);
  bottom->SetSelected(true);  // the reader then answers the selection colour; the stored one must survive
  s->PlotLines({1, 0, 1}, 5, false);
  EXPECT_EQ(bottom->StoredLColor(), lineColour);
  EXPECT_FLOAT_EQ(bottom->LineWidth(), 3);
  EXPECT_TRUE(bottom->Pointed());
  EXPECT_FALSE(bottom->Lined());
  bool magenta = false;
  for (const TGLBatch& batch : gl.Batches)
    for (const TGLRecordedVertex& v : batch.Vertices) magenta |= v.Color[0] == 1 && v.Color[1] == 0 && v.Color[2] == 1;
  EXPECT_TRUE(magenta);

  // A solid's quality reaches its surfaces and their boundary lines.
  auto* solid = Keep(NewGeomObject<TSolidBody>(TSurfaceArray{s}));
  solid->SetQuality(TGraphicsQuality::gqCoarse);
  EXPECT_EQ(s->Quality(), TGraphicsQuality::gqCoarse);
  for (TBaseLine* line : {bottom, left, top}) EXPECT_EQ(line->Quality(), TGraphicsQuality::gqCoarse);
}

TEST_F(SurfaceTest, AbstractQueriesRaise) {
  // These two overrides are enough to create the type, so the geometry queries it leaves out fail
  // at run time with an exception.
  struct TBare : TBaseSurface {
    TBaseLine* GetLines(int) const override { return nullptr; }
    void ReFreshOnChange() override {}
  } bare;
  EXPECT_THROW(bare.LocalPointAt(0, 0), EAbstractError);
  TVector p, t1, t2, n;
  EXPECT_THROW(bare.LocalGeometryAt(0, 0, p, t1, t2, n, true), EAbstractError);
}

TEST_F(SurfaceTest, ANewPlaneIsTheUnitSquareWithWhiteLinesAndNoLines) {
  auto* plane = Keep(NewGeomObject<TPlane>());
  EXPECT_EQ(plane->PlotElems()->NodesNumber(), 121);
  EXPECT_EQ(plane->PlotElems()->ElementsNumber(), 100);
  EXPECT_NEAR(plane->SurfaceArea(), 1, 1e-14);
  ExpectNear(plane->Center(), {0.5, 0.5, 0}, 1e-15);
  EXPECT_EQ(plane->StoredLColor(), RGBWhite);
  EXPECT_FALSE(plane->Filled());
  EXPECT_FALSE(plane->Lined());
  // The range runs one past either end, as an index outside 0..3 must also answer null.
  for (int i = -1; i <= 4; ++i) EXPECT_EQ(plane->GetLines(i), nullptr);
  EXPECT_TRUE(plane->RestoreGeometryConnections({}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plane->GetLines(i), nullptr);
  plane->SetTessellationUnit(TTessellationUnit::tuTriangle);
  EXPECT_EQ(plane->PlotElems()->ElementsNumber(), 200);
  EXPECT_EQ(plane->PlotElems()->NodesNumber(), 121);
  // The mesh has the plane's normal at every node.
  for (const TVector& n : plane->SurfaceElements()->GlobalNormals()) ExpectNear(n, {0, 0, 1}, 0);
}

TEST_F(SurfaceTest, CylinderAndSphereRefreshWithoutLinesAndKeepTheirQualityRow) {
  auto* cylinder = Keep(NewGeomObject<TCylindricalSurface>(nullptr, 2.0, 0.0, 1.0, 0.0, 180.0));
  EXPECT_EQ(cylinder->Tessellating(), TTessellating::tesSizeAdaptive);
  // Without lines the cylinder keeps its row although it is size adaptive. Its real sides, 2 pi
  // and 1, would give 36 x 5 divisions by the ratio rule.
  EXPECT_EQ(cylinder->GetQualityDivisions(), (TSideDivisions{10, 10, 10, 10}));
  EXPECT_EQ(cylinder->PlotElems()->ElementsNumber(), 100);
  // Half a cylinder of radius 2 and height 1: the mesh of 10 chords has area 2 * 10 * 2 sin(pi / 20).
  EXPECT_NEAR(cylinder->SurfaceArea(), 40 * std::sin(std::numbers::pi / 20), 1e-12);
  cylinder->SetQuality(TGraphicsQuality::gqCoarse);
  cylinder->SetTessellationUnit(TTessellationUnit::tuTriangle);
  // The coarse row has 5 and 4 on sides 1 and 3, which as a trapezoid would give only (5 + 4) * 1
  // = 9 triangles. The cylinder uses 5 x 5 cells with two triangles each.
  EXPECT_EQ(cylinder->PlotElems()->ElementsNumber(), 50) << "a 5 x 5 grid even on the coarse row";
}

TEST_F(SurfaceTest, CylinderAndSphereQueriesMatchTheirMeshes) {
  auto* cylinder = Keep(NewGeomObject<TCylindricalSurface>(nullptr, 2.0, -1.0, 3.0, 30.0, 200.0));
  auto* sphere = Keep(NewGeomObject<TSphericalSurface>(nullptr, 1.5, 10.0, 100.0, 0.0, 120.0));
  for (TBaseSurface* s : std::initializer_list<TBaseSurface*>{cylinder, sphere}) {
    const TSideDivisions d = s->GetQualityDivisions();
    TArray u, v;
    // Rebuilds the parameters of the mesh nodes in the mesh's own order, so that index k means the
    // same node in u, v, nodes and normals.
    ParameterGridNodes(0, 1, 0, 1, d.D1, d.D2, u, v);
    const TVectorArray nodes = s->GeometryNodes();
    ASSERT_EQ(nodes.size(), u.size());
    const TVectorArray& normals = s->SurfaceElements()->GlobalNormals();
    for (std::size_t k = 0; k < nodes.size(); k += 7) {
      ExpectNear(nodes[k], s->PointAt(u[k], v[k]), 1e-14, s->ClassName());
      // The sphere's polar angle starts at 0, so v = 0 is its pole. The mesh holds a repaired
      // normal there, which a direct query need not match.
      if (v[k] > 0) ExpectNear(normals[k], s->NormalAt(u[k], v[k], true), 1e-14, s->ClassName());
    }
  }
  // The cylinder's normal points away from its axis.
  const TVector p = cylinder->PointAt(0.4, 0.5), n = cylinder->NormalAt(0.4, 0.5, true);
  ExpectNear(n, NormalizedVector({p[0], p[1], 0}), 1e-14);
}

TEST_F(SurfaceTest, DegreeAnglesAreStoredInRadians) {
  auto* cylinder = Keep(NewGeomObject<TCylindricalSurface>(nullptr, 1.0, 0.0, 1.0, 0.0, 45.0));
  ASSERT_EQ(cylinder->GetAngleUnits(), auDegree);
  cylinder->Setalpha1(90);
  EXPECT_DOUBLE_EQ(cylinder->Patch().alpha1, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(cylinder->alpha1(), 90);

  // Both angles are now 90 degrees, so the surface has no width. The nodes are stored with v
  // running fastest, D2 + 1 to a row, and each row must equal row 0 exactly.
  cylinder->Setalpha2(90);
  const TSideDivisions d = cylinder->GetQualityDivisions();
  const TVectorArray nodes = cylinder->GeometryNodes();
  for (int i = 1; i <= d.D1; ++i)
    for (int j = 0; j <= d.D2; ++j) EXPECT_EQ(nodes[std::size_t(i * (d.D2 + 1) + j)], nodes[std::size_t(j)]);

  auto* sphere = Keep(NewGeomObject<TSphericalSurface>(nullptr, 1.0, 0.0, 90.0, 0.0, 90.0));
  EXPECT_EQ(sphere->Name(), "SphericalSurface" + std::to_string(sphere->ID()));
  EXPECT_DOUBLE_EQ(sphere->Patch().Theta2, std::numbers::pi / 2);
}

TEST_F(SurfaceTest, StoredFormRoundTripsByteForByte) {
  auto* plane = Keep(NewGeomObject<TPlane>());
  plane->SetWidth(2);
  plane->SetDirectioned(true);
  plane->PlotDirections();  // the marks are stored as well
  auto* sphere = Keep(NewGeomObject<TSphericalSurface>(nullptr, 1.5, 10.0, 100.0, 0.0, 120.0));
  sphere->SetTessellationUnit(TTessellationUnit::tuTriangle);
  const std::string first = PathOf("first"), second = PathOf("second");
  ASSERT_TRUE(WriteObjects(first, {plane, sphere}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(first, read));
  ASSERT_EQ(read.size(), 2u);
  ASSERT_TRUE(WriteObjects(second, read));
  // Writing what was read and comparing the bytes shows a stored value that is lost or altered on
  // reading. The checks below look at single values, which equal bytes alone would not prove.
  EXPECT_EQ(Bytes(first), Bytes(second));

  auto* readSphere = AsClass<TSphericalSurface>(read[1]);
  ASSERT_NE(readSphere, nullptr);
  EXPECT_EQ(readSphere->TessellationUnit(), TTessellationUnit::tuTriangle);
  EXPECT_EQ(readSphere->SurfaceArea(), sphere->SurfaceArea());
  // The parameters travel too, so a refresh of the read surface gives the same mesh.
  readSphere->ReFreshGeometry();
  EXPECT_EQ(readSphere->GeometryNodes(), sphere->GeometryNodes());
  auto* readPlane = AsClass<TPlane>(read[0]);
  ASSERT_NE(readPlane, nullptr);
  // The marks come from the file, as PlotDirections is not called on the plane that was read.
  EXPECT_EQ(readPlane->DirectionLines1(), plane->DirectionLines1());
}

}  // namespace
}  // namespace veltra
