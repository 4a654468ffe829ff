// Solids on the six faces of the unit cube, given as flat bilinear patches with outward normals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.Solids.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordingSurface.h"
#include "VectorMath.h"

namespace veltra {

// A flat quadrilateral face: its normal is t1 x t2 of the bilinear map through the corners.
class TCubeFace : public TBaseSurface {
  VELTRA_CLASS(TCubeFace, TBaseSurface)
  TVector P00 = ZeroVector, P10 = ZeroVector, P01 = ZeroVector, P11 = ZeroVector;
  bool ThrowOnPlot = false;
  // The attributes the face had when it was last drawn.
  struct TSeen {
    bool filled, lined, edged;
    float alpha;
  } Seen{};

  void ReFreshOnChange() override { ReFreshGeometry(); }
  TBaseLine* GetLines(int) const override { return nullptr; }
  void PlotObject(bool useAlpha) override {
    Seen = {Filled(), Lined(), Edged(), Alpha()};
    TBaseSurface::PlotObject(useAlpha);
    if (ThrowOnPlot) throw std::runtime_error("drawing failed");
  }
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
  void LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                       bool normalization) const override {
    for (int i = 0; i < 3; ++i) {
      p[i] = (1 - u) * (1 - v) * P00[i] + u * (1 - v) * P10[i] + (1 - u) * v * P01[i] + u * v * P11[i];
      t1[i] = (1 - v) * (P10[i] - P00[i]) + v * (P11[i] - P01[i]);
      t2[i] = (1 - u) * (P01[i] - P00[i]) + u * (P11[i] - P10[i]);
    }
    n = VectorProduct(t1, t2);
    if (fInvertedDirection) n = ScaledVector(n, -1);
    if (!normalization) return;
    NormalizeVector(t1);
    NormalizeVector(t2);
    NormalizeVector(n);
  }
};
VELTRA_BEGIN_CLASS(TCubeFace) VELTRA_END_CLASS

namespace {

using testing::ExpectNear;

class SolidTest : public testing::GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    ClassAssembly().RegisterClass(TCubeFace::StaticClass());
    ClassAssembly().RegisterClass(TSolidBody::StaticClass());
    // Corners (P00, P10, P01, P11) ordered so that t1 x t2 points out of the cube.
    const std::array<std::array<TVector, 4>, 6> corners{{
        {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}},  // z = 0
        {{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}},  // z = 1
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}},  // x = 0
        {{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}},  // x = 1
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},  // y = 0
        {{{0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}},  // y = 1
    }};
    for (const auto& c : corners) {
      auto* face = Keep(NewGeomObject<TCubeFace>());
      face->P00 = c[0];
      face->P10 = c[1];
      face->P01 = c[2];
      face->P11 = c[3];
      face->SetQuality(TGraphicsQuality::gqCoarse);
      face->ReFreshGeometry();
      faces.push_back(face);
    }
  }
  TSolidBody* Cube() { return Keep(NewGeomObject<TSolidBody>(faces)); }

  TGLRecorder gl;
  TScopedGLDevice use{gl};
  TSurfaceArray faces;
};

TEST_F(SolidTest, UnitCubeMeasures) {
  TSolidBody* cube = Cube();
  EXPECT_NEAR(cube->SurfaceArea(), 6, 1e-12);
  EXPECT_NEAR(cube->Volume(), 1, 1e-12);
  ExpectNear(cube->Center(), {0.5, 0.5, 0.5}, 1e-12);
  const TBoundingBox box = cube->CalculateBoundingBox();
  ExpectNear(box.Min, {0, 0, 0}, 0);
  ExpectNear(box.Max, {1, 1, 1}, 0);
  EXPECT_EQ(cube->Name(), "SOLID" + std::to_string(cube->ID()));
  EXPECT_TRUE(cube->Filled());
  EXPECT_FALSE(cube->Lined());
  for (TBaseSurface* f : faces) EXPECT_NE(std::find(f->Owners().begin(), f->Owners().end(), cube), f->Owners().end());
}

// Whichever way its faces were drawn, a solid takes each of them turned out of itself, wherever it
// lies, and measures the body they close.
TEST_F(SolidTest, FacesTurnedInAreTakenTurnedOutOfTheSolidWhereverItLies) {
  struct TCase {
    const char* what;
    std::vector<int> inverted;
  };
  const TCase cases[] = {{"all out", {}},
                         {"all in", {0, 1, 2, 3, 4, 5}},
                         {"three in", {1, 3, 5}},
                         {"one in", {2}}};
  for (const TVector& at : {TVector{0, 0, 0}, TVector{1000, -700, 300}})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at[0]));
      auto* sys = NewObject<TCartesianSystem>();
      sys->SetTranslation(at);
      // The faces are placed one by one: in between, the cubes made of them before hold faces in two
      // places, a shape a judged change would refuse.
      for (std::size_t i = 0; i < faces.size(); ++i) {
        faces[i]->SetLocalSystemUnjudged(sys);
        faces[i]->SetInvertedDirection(std::find(c.inverted.begin(), c.inverted.end(), int(i)) != c.inverted.end());
      }
      Free(sys);
      TSolidBody* cube = Cube();
      EXPECT_NEAR(cube->Volume(), 1, 1e-9);
      EXPECT_NEAR(cube->SurfaceArea(), 6, 1e-9);
      EXPECT_EQ(DisagreeingFacesFault(*cube), "");
      for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(cube->FaceTurn(faces[i]), faces[i]->InvertedDirection() ? -1 : 1) << "face " << i;
      ExpectNear(VolumeCentroid(*cube), VectorSum(at, {0.5, 0.5, 0.5}), 1e-9);
    }
}

// Faces are drawn turned as the solid takes them, so a solid whose faces were made turned in (as
// those of a box of negative width are) is lit as any other: every normal handed to GL leaves the
// body as an ordinary cube's do. The faces keep their own orientation for everything else.
TEST_F(SolidTest, FacesAreDrawnTurnedOutOfTheSolidAsItTakesThem) {
  // The side of the body each normal sent with a filled vertex points to, as sent (scene convention).
  const auto sidesDrawn = [this](TSolidBody* cube) {
    std::set<int> sides;
    gl.Reset();
    cube->Plot();
    const std::array<double, 3> centre{0.5, 0.5, -0.5};
    for (const TGLBatch& b : gl.Batches)
      for (const TGLRecordedVertex& v : b.Vertices) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += v.Normal[k] * (v.Position[k] - centre[k]);
        sides.insert(dot > 0 ? 1 : -1);
      }
    return sides;
  };
  const std::set<int> ordinary = sidesDrawn(Cube());
  ASSERT_EQ(ordinary.size(), 1u) << "all faces of a cube are drawn facing one way";
  for (const std::vector<int>& in : {std::vector<int>{0, 1, 2, 3, 4, 5}, std::vector<int>{1, 3, 5}}) {
    SCOPED_TRACE(std::to_string(in.size()) + " faces made turned in");
    for (int i : in) faces[std::size_t(i)]->SetInvertedDirection(true);
    TSolidBody* cube = Cube();
    const std::vector<TVectorArray> own = [&] {
      std::vector<TVectorArray> normals;
      for (TBaseSurface* f : faces) normals.push_back(f->GetElementNormals());
      return normals;
    }();
    EXPECT_EQ(sidesDrawn(cube), ordinary);
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i]->GetElementNormals(), own[i]) << "face " << i;
    for (int i : in) faces[std::size_t(i)]->SetInvertedDirection(false);
  }
}

// A face between two solids points out of one of them: the other takes it turned.
TEST_F(SolidTest, AFaceSharedByTwoSolidsIsTurnedOutOfEach) {
  TSolidBody* lower = Cube();
  TSurfaceArray upperFaces;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (i == 0) {
      // The upper cube's bottom is the lower one's top, its normal up: into the upper cube.
      upperFaces.push_back(faces[1]);
      continue;
    }
    auto* face = Keep(NewGeomObject<TCubeFace>());
    const auto* own = static_cast<const TCubeFace*>(faces[i]);
    const TVector up{0, 0, 1};
    face->P00 = VectorSum(own->P00, up);
    face->P10 = VectorSum(own->P10, up);
    face->P01 = VectorSum(own->P01, up);
    face->P11 = VectorSum(own->P11, up);
    face->ReFreshGeometry();
    upperFaces.push_back(face);
  }
  auto* upper = Keep(NewGeomObject<TSolidBody>(upperFaces));
  EXPECT_NEAR(lower->Volume(), 1, 1e-9);
  EXPECT_NEAR(upper->Volume(), 1, 1e-9);
  EXPECT_EQ(lower->FaceTurn(faces[1]), 1);
  EXPECT_EQ(upper->FaceTurn(faces[1]), -1);
  ExpectNear(VolumeCentroid(*upper), {0.5, 0.5, 1.5}, 1e-9);
}

// A pass that holds the shapes of its solids (the set-up's checks) measures each once: it sees the
// faces as they were when first asked until the solid is refreshed or the last hold ends.
TEST_F(SolidTest, AHeldShapeIsMeasuredOnceUntilTheSolidIsRefreshedOrTheLastHoldEnds) {
  TSolidBody* cube = Cube();
  // The face x = 0 turned by swapping its corners, telling no one: as a face can change.
  auto* face = static_cast<TCubeFace*>(faces[2]);
  const auto turnSilently = [face] { std::swap(face->P10, face->P01); };
  const std::vector<int> out(6, 1);
  std::vector<int> oneIn = out;
  oneIn[2] = -1;
  ASSERT_EQ(cube->FaceTurns(), out);
  turnSilently();
  ASSERT_EQ(cube->FaceTurns(), oneIn) << "a face that changes without telling its solid is measured as it is";
  turnSilently();
  {
    const TSolidShapeHold hold(TGeomObjectArray{cube, faces[0]});
    EXPECT_EQ(cube->FaceTurns(), out);
    EXPECT_EQ(cube->CurrentShapeOn(32).Turns, out);
    turnSilently();
    EXPECT_EQ(cube->FaceTurns(), out) << "held: measured once";
    EXPECT_EQ(cube->CurrentShapeOn(32).Turns, out) << "on the finer grids too";
    EXPECT_EQ(cube->CurrentShapeOn(8).Turns, oneIn) << "grids not asked before are measured as the faces are";
    { const TSolidShapeHold nested(*cube); }
    EXPECT_EQ(DisagreeingFacesFault(*cube), "");
    EXPECT_EQ(cube->FaceTurn(faces[2]), 1) << "the end of a nested hold keeps the outer one";
    cube->ReFreshGeometry();
    EXPECT_EQ(cube->FaceTurns(), oneIn) << "measured again once the solid is refreshed";
    EXPECT_EQ(cube->CurrentShapeOn(32).Turns, oneIn);
    turnSilently();
    EXPECT_EQ(cube->FaceTurns(), oneIn) << "and held again";
  }
  EXPECT_EQ(cube->FaceTurns(), out) << "measured afresh once no hold is left";
  EXPECT_EQ(cube->CurrentShapeOn(32).Turns, out);
  ExpectNear(VolumeCentroid(*cube), {0.5, 0.5, 0.5}, 1e-9);
}

TEST_F(SolidTest, AnEmptySolidHasNoMeasures) {
  auto* empty = Keep(NewGeomObject<TSolidBody>(TSurfaceArray{}));
  EXPECT_EQ(empty->SurfaceArea(), 0);
  EXPECT_EQ(empty->Volume(), 0);
  EXPECT_EQ(empty->Center(), ZeroVector);
  EXPECT_TRUE(empty->CalculateBoundingBox().IsUndefined());
  const std::string info = empty->Information();
  const std::string tail = "Surface Number = 0";
  ASSERT_GE(info.size(), tail.size());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
  EXPECT_EQ(info.find("Surfaces : "), std::string::npos);
}

TEST_F(SolidTest, RemovingAFaceShrinksTheListAndTheVolume) {
  TSolidBody* cube = Cube();
  // Freeing a face tells its owners to drop it.
  TBaseSurface* top = faces[1];
  Forget(top);
  Free(top);
  EXPECT_EQ(cube->SurfaceNumber(), 5);
  EXPECT_EQ(cube->Surfaces(0), faces[0]);
  EXPECT_EQ(cube->Surfaces(1), faces[2]);
  // Only the faces at x = 1 and y = 1 are left to carry x . n.
  EXPECT_NEAR(cube->Volume(), 2.0 / 3, 1e-12);
  EXPECT_EQ(cube->Surfaces(-1), nullptr);
  EXPECT_EQ(cube->Surfaces(5), nullptr);
}

TEST_F(SolidTest, SelectingTheSurfacesCountsTheChangedOnes) {
  TSolidBody* cube = Cube();
  for (int i = 0; i < 6; i += 2) faces[std::size_t(i)]->SetSelected(true);
  EXPECT_EQ(cube->SelectSurfaces(true), 3);
  EXPECT_EQ(cube->SelectSurfaces(true), 0);
  EXPECT_EQ(cube->SelectSurfaces(false), 6);
}

TEST_F(SolidTest, MovingAFaceUpdatesTheCentreAtOnce) {
  TSolidBody* cube = Cube();
  auto* sys = NewObject<TCartesianSystem>();
  sys->SetTranslation({0, 0, 1});
  faces[1]->SetLocalSystem(sys);
  Free(sys);
  // The top face's centre moved to z = 2: (0 + 2 + 4 * 0.5) / 6.
  EXPECT_NEAR(cube->Center()[2], 4.0 / 6, 1e-12);
  EXPECT_NEAR(cube->Center()[0], 0.5, 1e-12);
}

TEST_F(SolidTest, QualityReachesTheSurfaces) {
  TSolidBody* cube = Cube();
  cube->SetQuality(TGraphicsQuality::gqMiddle);
  for (TBaseSurface* f : faces) {
    EXPECT_EQ(f->Quality(), TGraphicsQuality::gqMiddle);
    // A face without boundary lines gets (2, K div 2) divisions of the middle row's K = 625.
    EXPECT_EQ(f->PlotElems()->ElementsNumber(), 2 * 312);
  }
  EXPECT_NEAR(cube->Volume(), 1, 1e-12);
}

TEST_F(SolidTest, FacesAreDrawnLikeTheSolidAndThenPutBack) {
  TSolidBody* cube = Cube();
  cube->SetFColor({0.25f, 0.5f, 0.75f});
  cube->SetAlpha(0.5f);
  TCubeFace* face = static_cast<TCubeFace*>(faces[0]);
  face->SetFilled(false);
  face->SetLined(true);
  face->SetAlpha(0.9f);
  const TRGB own = face->StoredFColor();

  gl.Reset();
  cube->Plot();
  bool drawnInSolidColour = false;
  for (const TGLBatch& b : gl.Batches)
    for (const TGLRecordedVertex& v : b.Vertices)
      if (v.Color[0] == 0.25f && v.Color[1] == 0.5f && v.Color[2] == 0.75f) drawnInSolidColour = true;
  EXPECT_TRUE(drawnInSolidColour);
  EXPECT_FALSE(face->Filled());
  EXPECT_TRUE(face->Lined());
  EXPECT_FLOAT_EQ(face->Alpha(), 0.9f);
  EXPECT_EQ(face->StoredFColor(), own);

  face->ThrowOnPlot = true;
  EXPECT_THROW(cube->Plot(), std::runtime_error);
  EXPECT_FALSE(face->Filled());
  EXPECT_TRUE(face->Lined());
  EXPECT_EQ(face->StoredFColor(), own);
}

TEST_F(SolidTest, AFocusedSolidDrawsTheEdgesOfItsFacesOnly) {
  TSolidBody* cube = Cube();
  cube->SetAlpha(0.5f);
  auto* face = static_cast<TCubeFace*>(faces[2]);
  cube->Plot();
  EXPECT_TRUE(face->Seen.filled);
  EXPECT_FALSE(face->Seen.lined);
  EXPECT_FALSE(face->Seen.edged);
  EXPECT_FLOAT_EQ(face->Seen.alpha, 0.5f);

  TOGLScreen screen(std::make_unique<testing::TRecordingSurface>(gl), 800, 800);
  CurrentScreen = &screen;
  const TRGB focusedColour = face->FocusedColor();
  cube->SetFilled(false);  // a focused solid draws its faces all the same
  cube->PlotFocused();
  CurrentScreen = nullptr;
  EXPECT_FALSE(face->Seen.filled);
  EXPECT_FALSE(face->Seen.lined);
  EXPECT_TRUE(face->Seen.edged);
  EXPECT_EQ(face->FocusedColor(), focusedColour);
  EXPECT_FALSE(face->Edged());
  EXPECT_TRUE(face->Filled());
}

TEST_F(SolidTest, StoredFormRoundTripsAndAMissingFaceLeavesANilEntry) {
  TSolidBody* cube = Cube();
  cube->SetMaterialName("Lead (Pb)");
  EXPECT_EQ(cube->MaterialName(), "Lead (Pb)");
  TGeomObjectArray all(faces.begin(), faces.end());
  all.push_back(cube);
  const std::string first = PathOf("first"), second = PathOf("second");
  ASSERT_TRUE(WriteObjects(first, all));

  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(first, read));
  ASSERT_EQ(read.size(), 7u);
  auto* solid = AsClass<TSolidBody>(read[6]);
  ASSERT_NE(solid, nullptr);
  EXPECT_TRUE(solid->NeedRestoreConnections());
  EXPECT_EQ(solid->MaterialName(), "Lead (Pb)");
  EXPECT_NEAR(solid->Volume(), 1, 1e-12);
  ASSERT_TRUE(solid->RestoreGeometryConnections(read));
  ASSERT_EQ(solid->SurfaceNumber(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(solid->Surfaces(i), read[std::size_t(i)]);
  ASSERT_TRUE(WriteObjects(second, read));
  EXPECT_EQ(Bytes(first), Bytes(second));

  // Read again, without the top face among the objects.
  TGeomObjectArray again;
  ASSERT_TRUE(ReadObjects(first, again));
  auto* partial = AsClass<TSolidBody>(again[6]);
  TGeomObjectArray withoutTop = again;
  withoutTop.erase(withoutTop.begin() + 1);
  EXPECT_FALSE(partial->RestoreGeometryConnections(withoutTop));
  EXPECT_EQ(partial->SurfaceNumber(), 6);
  EXPECT_EQ(partial->Surfaces(1), nullptr);
  partial->ReFreshGeometry();
  EXPECT_NEAR(partial->SurfaceArea(), 5, 1e-12);
  EXPECT_NEAR(partial->Volume(), 2.0 / 3, 1e-12);  // the missing top face carried a third
  partial->Plot();
  EXPECT_NE(partial->Information().find("Surfaces : "), std::string::npos);
}

}  // namespace
}  // namespace veltra
