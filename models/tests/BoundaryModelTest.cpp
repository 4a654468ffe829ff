// The boundary model over a geometry model of planes: the model file and the restoring of targets,
// sets by solid, conditions on the selection, and surface mesh creation (general, uniform and
// zero-curvature) with its failure texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Boundary.Surface.h"
#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Special.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ConditionsTestSupport.h"
#include "DamagedModelFiles.h"
#include "Geometry.Simples.h"
#include "Geometry.Solids.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "Models.h"
#include "../../geometry/tests/RecordingScreen.h"

namespace veltra::testing {

// A plane whose side lengths and straight direction are given, so that the division rules can be
// checked against hand-computed numbers. Its area is that of its width and height.
class TStubPlane : public TPlane {
  VELTRA_CLASS(TStubPlane, TPlane)
  std::array<TFloat, 4> Lengths{1, 1, 1, 1};
  int Direction = 0;
  TFloat Length1() const override { return Lengths[0]; }
  TFloat Length2() const override { return Lengths[1]; }
  TFloat Length3() const override { return Lengths[2]; }
  TFloat Length4() const override { return Lengths[3]; }
  int ZeroCurvatureDirection() const override { return Direction; }
};
VELTRA_BEGIN_CLASS(TStubPlane)
VELTRA_END_CLASS

namespace {

const std::string Constant = "Constant (1 node)";

class BoundaryModelTest : public ConditionsFileTest {
 protected:
  void SetUp() override {
    ConditionsFileTest::SetUp();
    TGeomObject::ResetCurrentID();
    geometry = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    boundary = static_cast<TBoundaryModel*>(NewModel(TBoundaryModel::StaticClass(), nullptr));
    boundary->AssignGeometry(geometry);
  }
  void TearDown() override {
    Free(boundary);
    Free(geometry);
    ConditionsFileTest::TearDown();
  }
  TPlane* AddPlane(const std::string& name, TFloat width = 1, TFloat height = 1) {
    auto* p = NewObject<TPlane>();
    p->SetWidth(width);
    p->SetHeight(height);
    p->SetName(name);
    geometry->AddObject(p);
    return p;
  }
  TStubPlane* AddStub(const std::string& name, std::array<TFloat, 4> lengths, TFloat width, TFloat height,
                      int direction = 0) {
    auto* p = NewObject<TStubPlane>();
    p->SetWidth(width);
    p->SetHeight(height);
    p->Lengths = lengths;
    p->Direction = direction;
    p->SetName(name);
    geometry->AddObject(p);
    return p;
  }
  std::array<int, 4> Divisions(TBaseSurfaceBoundaryElements* set) const {
    auto* p = set->SurfaceParameters();
    return {p->GetDiv(1), p->GetDiv(2), p->GetDiv(3), p->GetDiv(4)};
  }
  // The model of one set, "Inlet set" on the plane S1, saved as good.bmdl.
  void SaveInletSet(TBaseSurface*& s1) {
    s1 = AddPlane("S1");
    std::string error;
    auto* b1 = boundary->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
    ASSERT_NE(b1, nullptr) << error;
    b1->SetName("Inlet set");
    TBaseModel* m = boundary;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("good.bmdl"), m, error)) << error;
  }
  TGeometryModel* geometry = nullptr;
  TBoundaryModel* boundary = nullptr;
};

TEST_F(BoundaryModelTest, UniformDivisions) {
  struct Case {
    std::string unit, count;
    std::array<TFloat, 4> lengths;
    TFloat width, height;
    std::array<int, 4> divisions;
    int elements;
  };
  const std::vector<Case> cases = {
      // h = 2 sqrt(sqrt(3) 2 / 100) = 0.3722: k = (5, 3, 5, 3), a grid; s sqrt(2) = 0.2.
      {"Triangle", "100", {2, 1, 2, 1}, 2, 1, {10, 5, 10, 5}, 100},
      // s = 0.1414: 15 x 8 = 120 > 110, so 14 x 7.
      {"Quad", "100", {2, 1, 2, 1}, 2, 1, {14, 7, 14, 7}, 98},
      {"smuQuad", "99.2", {2, 1, 2, 1}, 2, 1, {14, 7, 14, 7}, 98},
      // h = 2 sqrt(sqrt(3) 2.5 / 17) = 1.009: k = (4, 2, 1, 2), a trapezoid (ratio 4); B = (4 + 1) x 3 = 15,
      // C = sqrt(17 / 15) = 1.065: (5, 3, 2, 3), meshed from 5 to 2 divisions in (5 + 2) x 3 triangles.
      {"Triangle", "17", {4, 2, 1, 2}, 2.5, 1, {5, 3, 2, 3}, 21},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.unit + " " + k.count);
    auto* s = AddStub("R", k.lengths, k.width, k.height);
    std::string error;
    TBaseSurfaceBoundaryElements* set = boundary->CreateUniformMeshOnSurface(s, Constant, k.unit, k.count, error);
    ASSERT_NE(set, nullptr) << error;
    EXPECT_EQ(Divisions(set), k.divisions);
    EXPECT_EQ(set->ElementsCount(), k.elements);
  }
}

TEST_F(BoundaryModelTest, UniformCountsAreSharedByArea) {
  auto* a = AddStub("A", {1, 1, 1, 1}, 1, 1);
  auto* b = AddStub("B", {3, 1, 3, 1}, 3, 1);
  a->SetSelected(true);
  b->SetSelected(true);
  std::string error;
  EXPECT_EQ(boundary->CreateSelectedSurfaceUniformMesh(Constant, "Triangle", "10", error), 2) << error;
  // ceil(10 / 4) = 3 and ceil(30 / 4) = 8 triangles wanted: grids with s sqrt(2) = sqrt(2 / 3) and
  // sqrt(3 / 4), so ceil(1.22) = 2 divisions on a, ceil(3.46) = 4 and ceil(1.15) = 2 on b.
  ASSERT_NE(boundary->FindSurfaceBoundary(a), nullptr);
  ASSERT_NE(boundary->FindSurfaceBoundary(b), nullptr);
  EXPECT_EQ(Divisions(boundary->FindSurfaceBoundary(a)), (std::array{2, 2, 2, 2}));
  EXPECT_EQ(Divisions(boundary->FindSurfaceBoundary(b)), (std::array{4, 2, 4, 2}));
  EXPECT_FALSE(a->Selected() || b->Selected());
}

TEST_F(BoundaryModelTest, ZeroCurvatureDivisions) {
  auto* s = AddStub("Z", {1, 0, 1, 2}, 1, 1, 1);
  std::string error;
  TBaseSurfaceBoundaryElements* set = boundary->CreateZeroCurvatureMeshOnSurface(s, Constant, "Triangle", "5.5", error);
  ASSERT_NE(set, nullptr) << error;
  EXPECT_EQ(Divisions(set), (std::array{1, 5, 1, 6}));
  set = boundary->CreateZeroCurvatureMeshOnSurface(s, Constant, "Quad", "6", error);
  EXPECT_EQ(Divisions(set), (std::array{1, 6, 1, 6}));
  auto* t = AddStub("Y", {2, 1, 2, 1}, 1, 1, 2);
  set = boundary->CreateZeroCurvatureMeshOnSurface(t, Constant, "Triangle", "3", error);
  EXPECT_EQ(Divisions(set), (std::array{3, 1, 3, 1}));
}

TEST_F(BoundaryModelTest, FailureTexts) {
  auto* flat = AddStub("S1", {1, 1, 1, 1}, 1, 1);
  auto* curved = AddStub("C", {1, 1, 1, 1}, 1, 1, 0);
  auto* empty = AddStub("E", {0, 1, 0, 1}, 1, 1);
  auto* tiny = AddStub("T", {1, 1, 1, 1}, 1, 1, 1);
  struct Case {
    std::string what;
    std::function<bool(std::string&)> run;  // True when the operation failed
    std::string error;
  };
  auto none = [](TBaseSurfaceBoundaryElements* s) { return s == nullptr; };
  const std::vector<Case> cases = {
      {"name", [&](std::string& e) { return none(boundary->CreateSurfaceMesh("X", Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", e)); },
       "Could not find (SURFACE) \"X\"."},
      {"uniform name", [&](std::string& e) { return none(boundary->CreateUniformSurfaceMesh("X", Constant, "Quad", "4", e)); },
       "Could not find (SURFACE) \"X\"."},
      {"type", [&](std::string& e) { return none(boundary->CreateMeshOnSurface(flat, "T", "Quad", "1", "1", "1", "1", "1", "1", "1", "1", e)); },
       "Element type not found \"T\""},
      {"zero geometry", [&](std::string& e) { return none(boundary->CreateUniformMeshOnSurface(empty, Constant, "Quad", "4", e)); },
       "Zero geometry."},
      {"no target", [&](std::string& e) { return none(boundary->CreateUniformMeshOnSurface(nullptr, Constant, "Quad", "4", e)); },
       "Target not assigned."},
      {"count below one", [&](std::string& e) { return none(boundary->CreateUniformMeshOnSurface(flat, Constant, "Quad", "-2", e)); },
       "Element count must be at least 1."},
      {"zero count", [&](std::string& e) { return none(boundary->CreateUniformMeshOnSurface(flat, Constant, "Triangle", "0", e)); },
       "Element count must be at least 1."},
      {"curvature", [&](std::string& e) { return none(boundary->CreateZeroCurvatureMeshOnSurface(curved, Constant, "Quad", "4", e)); },
       "Surface has no Zero curvature C"},
      {"zero curvature count", [&](std::string& e) { return none(boundary->CreateZeroCurvatureMeshOnSurface(tiny, Constant, "Quad", "0", e)); },
       "Element count must be at least 1."},
      {"formula", [&](std::string& e) { return none(boundary->CreateMeshOnSurface(flat, Constant, "Quad", "1", "2+", "1", "1", "1", "1", "1", "1", e)); },
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string error = "old";
    EXPECT_TRUE(k.run(error));
    if (!k.error.empty())
      EXPECT_EQ(error, k.error);
    else
      EXPECT_NE(error.find("Error"), std::string::npos) << error;
  }
  EXPECT_TRUE(boundary->Boundaries().empty());

  std::string error;
  for (auto* s : {flat, curved, empty, tiny}) s->SetSelected(true);
  EXPECT_EQ(boundary->CreateSelectedSurfaceUniformMesh(Constant, "Quad", "x+", error), 0);
  EXPECT_FALSE(error.empty());
  for (auto* s : {flat, curved, empty, tiny}) s->SetSelected(false);
  empty->SetSelected(true);
  EXPECT_EQ(boundary->CreateSelectedSurfaceZeroCurvatureMesh(Constant, "Quad", "3", error), 0);
  EXPECT_EQ(error, "Zero line length.");
  EXPECT_TRUE(empty->Selected());  // a skipped surface stays selected
  empty->SetSelected(false);
  // Surfaces present but none selected: nothing and no message.
  EXPECT_EQ(boundary->CreateSelectedSurfaceMesh(Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error), 0);
  EXPECT_EQ(error, "");
  boundary->AssignGeometry(nullptr);
  EXPECT_EQ(boundary->CreateSelectedSurfaceMesh(Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error), 0);
  EXPECT_EQ(error, "No Geometry associated");
}

TEST_F(BoundaryModelTest, NoSurfacesAtAll) {
  std::string error;
  EXPECT_EQ(boundary->CreateSelectedSurfaceMesh(Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error), 0);
  EXPECT_EQ(error, "No object selected.");
  EXPECT_EQ(boundary->CreateSelectedSurfaceUniformMesh(Constant, "Quad", "4", error), 0);
  EXPECT_EQ(error, "No object selected.");
}

TEST_F(BoundaryModelTest, RemeshingKeepsTheSetAndItsConditions) {
  auto* s = AddPlane("S1");
  std::string error;
  TBaseSurfaceBoundaryElements* set =
      boundary->CreateMeshOnSurface(s, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  ASSERT_NE(set, nullptr) << error;
  ASSERT_TRUE(set->SetTemperatureI("A", "1", error));
  ASSERT_TRUE(set->SetTemperatureI("B", "2", error));
  const std::string name = set->Name();
  TBaseSurfaceBoundaryElements* again =
      boundary->CreateMeshOnSurface(s, Constant, "Quad", "3", "3", "3", "3", "1", "1", "1", "1", error);
  EXPECT_EQ(again, set);
  EXPECT_EQ(again->Name(), name);
  EXPECT_EQ(again->ElementsCount(), 9);
  EXPECT_EQ(again->Conditions1()->Name(), "B");
  EXPECT_EQ(again->Conditions2()->Name(), "A");
  EXPECT_EQ(AsClass<TScalarSurfaceConditions>(again->Conditions1())->FuncValues().size(), 9u);
  EXPECT_EQ(error, "\rMesh for (SURFACE) S1 already exists.\rThe element type is the same. Just The mesh parameters changed.");
  EXPECT_EQ(boundary->Boundaries().size(), 1u);
}

TEST_F(BoundaryModelTest, FileRoundTripAndRestoringTargets) {
  auto* s1 = AddPlane("S1");
  auto* s2 = AddPlane("S2", 2, 1);
  std::string error;
  auto* b1 = boundary->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  auto* b2 = boundary->CreateMeshOnSurface(s2, Constant, "Triangle", "2", "1", "2", "1", "1", "1", "1", "1", error);
  ASSERT_TRUE(b1 && b2);
  ASSERT_TRUE(b1->SetSymmetry("Sym", "Symmetric", error));
  ASSERT_TRUE(b2->SetTemperatureI("T", "GX[1]", error));

  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  TBaseModel* loaded = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("b.bmdl"), loaded, error)) << error;
  std::unique_ptr<TBaseModel, void (*)(TObject*)> hold(loaded, Free);
  auto* read = AsClass<TBoundaryModel>(loaded);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Boundaries().size(), 2u);
  EXPECT_TRUE(read->NeedRestoreConnections());
  std::string restoreError;
  EXPECT_FALSE(read->RestoreConnections(false, restoreError));
  EXPECT_EQ(restoreError, "No Geometry associated");
  read->AssignGeometry(geometry);
  restoreError.clear();
  EXPECT_TRUE(read->RestoreConnections(false, restoreError)) << restoreError;
  EXPECT_EQ(read->Boundaries()[0]->Target(), s1);
  EXPECT_EQ(read->Boundaries()[1]->Target(), s2);
  EXPECT_EQ(read->Boundaries()[1]->GlobalGeomNodes(), b2->GlobalGeomNodes());
  EXPECT_NE(AsClass<TSurfaceSymmetry>(read->Boundaries()[0]->Conditions1()), nullptr);
}

TEST_F(BoundaryModelTest, MissingTargetsAreNamedAndTruncatedFilesReadNothing) {
  auto* s1 = AddPlane("S1");
  auto* s2 = AddPlane("S2", 2, 1);
  std::string error;
  auto* b1 = boundary->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  auto* b2 = boundary->CreateMeshOnSurface(s2, Constant, "Triangle", "2", "1", "2", "1", "1", "1", "1", "1", error);
  ASSERT_TRUE(b1 && b2);
  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  std::string restoreError;
  // A geometry without S2: that set is named.
  std::unique_ptr<TBaseModel, void (*)(TObject*)> again(nullptr, Free);
  TBaseModel* second = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("b.bmdl"), second, error));
  again.reset(second);
  auto* other = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  std::unique_ptr<TBaseModel, void (*)(TObject*)> holdOther(other, Free);
  auto* only = NewObject<TPlane>();
  only->SetName("S1");
  other->AddObject(only);
  auto* r2 = AsClass<TBoundaryModel>(second);
  r2->AssignGeometry(other);
  restoreError.clear();
  EXPECT_FALSE(r2->RestoreConnections(false, restoreError));
  EXPECT_EQ(restoreError.find("Connection not found for " + b2->Name() + "\r") != std::string::npos, true)
      << restoreError;

  // A truncated file reads nothing.
  const std::string bytes = Bytes("b.bmdl");
  {
    std::ofstream f(PathOf("cut.bmdl"), std::ios::binary);
    f << bytes.substr(0, bytes.size() * 2 / 3);
  }
  TBaseModel* cut = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(PathOf("cut.bmdl"), cut, error));
  EXPECT_EQ(cut, nullptr);
}

TEST_F(BoundaryModelTest, DetachingBeforeAGeometryReloadKeepsTheReferences) {
  auto* s = AddPlane("S1");
  std::string error;
  auto* set = boundary->CreateMeshOnSurface(s, Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error);
  ASSERT_NE(set, nullptr);
  const int id = s->ID();
  EXPECT_TRUE(boundary->MergeAndRemoveConnections(error));
  EXPECT_EQ(boundary->Geometry(), nullptr);
  EXPECT_EQ(set->Target(), nullptr);
  EXPECT_EQ(set->RestoreGeometryIDs(), (TIntArray{id}));
  EXPECT_EQ(set->RestoreGeometryNames(), (TStringArray{"S1"}));
  // The geometry comes back from its file with the same IDs and names.
  TBaseModel* g = geometry;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("g.gmdl"), g, error)) << error;
  TBaseModel* loaded = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("g.gmdl"), loaded, error)) << error;
  std::unique_ptr<TBaseModel, void (*)(TObject*)> hold(loaded, Free);
  auto* reloaded = AsClass<TGeometryModel>(loaded);
  boundary->AssignGeometry(reloaded);
  EXPECT_TRUE(boundary->RestoreConnections(false, error)) << error;
  ASSERT_NE(set->Target(), nullptr);
  EXPECT_EQ(set->Target()->Name(), "S1");
  EXPECT_NE(set->Target(), s);
  boundary->MergeAndRemoveConnections(error);
}

TEST_F(BoundaryModelTest, BoundariesOfASolid) {
  auto* a = AddPlane("A");
  auto* b = AddPlane("B");
  auto* c = AddPlane("C");
  const auto addSolid = [this](TSurfaceArray faces, const std::string& name) {
    auto* solid = NewGeomObject<TSolidBody>(faces);
    solid->SetName(name);
    geometry->AddObject(solid);
    return solid;
  };
  std::string error;
  const auto mesh = [&](TPlane* p) {
    return boundary->CreateMeshOnSurface(p, Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error);
  };
  // A set keeps the name of the solid it was made on after that solid went (as a file may hold it).
  const auto meshUnder = [&](TPlane* p, const std::string& solidName) {
    TBaseSolid* former = addSolid({p}, solidName);
    auto* set = mesh(p);
    geometry->SelectAllBasics(TGeomBasic::gbBase, false);
    former->SetSelected(true);
    EXPECT_EQ(geometry->DeleteSelectedBasics(TGeomBasic::gbSolid, false, error), 1);
    return set;
  };
  auto* ma = meshUnder(a, "Other");
  auto* mc = meshUnder(c, "Body");
  auto* solid = addSolid({b, a}, "Body");
  auto* mb = mesh(b);
  ASSERT_TRUE(ma && mb && mc);
  ASSERT_EQ(ma->TargetSolid(), "Other");
  ASSERT_EQ(mc->TargetSolid(), "Body");
  ASSERT_EQ(mb->TargetSolid(), "Body");
  TBoundaryArray sets;
  // A set on a face of the solid is its own whatever solid it names; one that only names the solid
  // lies on none of its faces, and a name alone binds nothing.
  EXPECT_EQ(boundary->GetBoundariesForSolid(solid, sets), 2);
  EXPECT_EQ(sets, (TBoundaryArray{mb, ma}));

  // A refused selection operation leaves the selection as it was given, for the next try.
  for (auto* m : {ma, mb, mc}) m->SetSelected(true);
  EXPECT_EQ(boundary->SetSymmetryForSelectedBoundaries("S", "Sideways", error), 0);
  EXPECT_EQ(std::count(error.begin(), error.end(), '\r'), 3);
  EXPECT_EQ(boundary->SelectedObjectsNumber(bbSurfaceBoundary), 3);
  // With none selected it says so.
  boundary->SelectAllBasics(bbBase, false);
  EXPECT_EQ(boundary->SetSymmetryForSelectedBoundaries("S", "Sideways", error), 0);
  EXPECT_EQ(error, NoBoundarySelectedText);
  EXPECT_EQ(boundary->IncreaseSelectedSurfaceMesh(2, error), 0);
  EXPECT_EQ(error, NoBoundarySelectedText);

  TBoundaryManager manager;
  manager.AssignBoundaries({mb, nullptr, mc});
  TVectorMatrix nodes, normals, t1, t2;
  TIntMatrixArray elements;
  EXPECT_EQ(manager.GetSurfaceData(nodes, normals, t1, t2, elements), 2);
  EXPECT_EQ(nodes[1], mc->GlobalGeomNodes());
  EXPECT_EQ(elements[0], mb->ENNums());
}

TEST_F(BoundaryModelTest, LegendsStackFromTheTopLeft) {
  auto* s = AddPlane("S1");
  std::string error;
  auto* set = boundary->CreateMeshOnSurface(s, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(boundary->PlotConditionsPalett(), 0);
  ASSERT_TRUE(set->SetTemperatureI("T", "GX[1]", error));
  ASSERT_TRUE(set->SetForce("F", "Global", {"1", "0", "0"}, error));
  boundary->UpdateConditionsPlotLimits();
  ASSERT_EQ(boundary->PlotLimits().size(), 19u);
  EXPECT_FALSE(QuantityLimitsUndefined(boundary->PlotLimits()[pqTemperature]));
  EXPECT_TRUE(QuantityLimitsUndefined(boundary->PlotLimits()[pqStress]));
  EXPECT_EQ(AsClass<TQuantityConditions>(set->Conditions2())->PlotLimits().MaxData.Value, 1);

  TRecordingScreen screen;
  const int bottom = boundary->PlotConditionsPalett(&screen);
  // The first legend at (20, 20) under the heading; the next one 20 pixels below its bottom.
  TRecordingScreen alone;
  const int first = PlotPaletteLegend("Boundary Conditions\r\rTemperature (T)", "", 0, 1, 5, 5,
                                      ConditionsDefaultColor, TRGBPalett::rpClassic, &alone, 20, 20);
  ASSERT_FALSE(screen.Texts.empty());
  EXPECT_EQ(screen.Texts[0].text, "Boundary Conditions");
  EXPECT_EQ(screen.Texts[0].anchor[0], 20);
  EXPECT_EQ(screen.Texts[0].anchor[1], 20);
  const auto force = std::find_if(screen.Texts.begin(), screen.Texts.end(),
                                  [](const auto& t) { return t.text == "Force (F)"; });
  ASSERT_NE(force, screen.Texts.end());
  EXPECT_EQ(force->anchor[0], 20);
  EXPECT_EQ(force->anchor[1], 20 + first + 20);
  EXPECT_GT(bottom, force->anchor[1]);
  EXPECT_EQ(boundary->PlotConditionsPalett(nullptr), 0);
}


// --- formulas that fail when evaluated -----------------------------------------------------

// Two unit squares meshed with one quadrilateral each: A at the origin (nodes at x = 0 and 1, its
// function node at x = 0.5) and B at x = 2..3. A already carries the temperature 5.
class FailingFormulasTest : public BoundaryModelTest {
 protected:
  void SetUp() override {
    BoundaryModelTest::SetUp();
    a = Quad(AddPlane("A"));
    auto* pb = AddPlane("B");
    pb->SetX1min(2);
    b = Quad(pb);
    std::string error;
    ASSERT_TRUE(a->SetTemperatureI("Old", "5", error)) << error;
  }
  TBaseSurfaceBoundaryElements* Quad(TPlane* p) {
    std::string error;
    auto* set = boundary->CreateMeshOnSurface(p, Constant, "Quad", "1", "1", "1", "1", "1", "1", "1", "1", error);
    EXPECT_NE(set, nullptr) << error;
    return set;
  }
  // A's old condition, untouched: name, formula and one value per node.
  void ExpectOldConditionOnA() const {
    ASSERT_EQ(a->ConditionsCount(), 1);
    auto* t = AsClass<TSurfaceTemperatureI>(a->Conditions1());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "Old");
    EXPECT_EQ(t->ScalarFunction(), "5");
    EXPECT_EQ(t->FuncValues(), TArray(std::size_t(a->FuncNodesCount()), 5.0));
    EXPECT_EQ(t->GeomValues(), TArray(std::size_t(a->GeomNodesCount()), 5.0));
  }
  TBaseSurfaceBoundaryElements* a = nullptr;
  TBaseSurfaceBoundaryElements* b = nullptr;
};

TEST_F(FailingFormulasTest, AConditionGoesOnEverySelectedSetOrOnNone) {
  struct Case {
    std::string formula;
    std::string errors;  // one line per set that refused it
  };
  const std::vector<Case> cases = {
      {"0/0", "Error in boundary function \"0/0\"\rError in boundary function \"0/0\"\r"},
      // x = 1 is a node of A only: B would take it, and does not, since A refuses.
      {"1/(GX[1]-1)", "Error in boundary function \"1/(GX[1]-1)\"\r"},
      {"ln(GX[1])", "Error in boundary function \"ln(GX[1])\"\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    a->SetSelected(true);
    b->SetSelected(true);
    std::string error;
    EXPECT_EQ(boundary->SetTemperatureIForSelectedBoundaries("New", c.formula, error), 0);
    EXPECT_EQ(error, c.errors);
    ExpectOldConditionOnA();
    EXPECT_EQ(b->ConditionsCount(), 0);
    EXPECT_TRUE(a->Selected()) << "a refusal keeps the selection";
    EXPECT_TRUE(b->Selected());
  }
  // A vector condition that fails at one component.
  a->SetSelected(true);
  b->SetSelected(true);
  std::string error;
  EXPECT_EQ(boundary->SetForceForSelectedBoundaries("F", "Global", {"1", "1/(GX[1]-1)", "0"}, error), 0);
  EXPECT_EQ(error, "Error in boundary function \"[1:1/(GX[1]-1):0]\"\r");
  ExpectOldConditionOnA();
  EXPECT_EQ(b->ConditionsCount(), 0);

  // A formula both sets can evaluate goes on both.
  a->SetSelected(true);
  b->SetSelected(true);
  EXPECT_EQ(boundary->SetTemperatureIForSelectedBoundaries("New", "1/(GX[1]+1)", error), 2);
  EXPECT_EQ(error, "");
  EXPECT_EQ(a->ConditionsCount(), 2);
  ASSERT_EQ(b->ConditionsCount(), 1);
  EXPECT_DOUBLE_EQ(AsClass<TSurfaceTemperatureI>(b->Conditions1())->FuncValues().at(0), 1 / 3.5);
}

TEST_F(FailingFormulasTest, TheInspectorKeepsTheFormulaThatWorks) {
  // The property writers the inspector calls refuse a formula that fails at a node, as a faulty one.
  auto* t = AsClass<TSurfaceTemperatureI>(a->Conditions1());
  for (const std::string f : {"0/0", "1/(GX[1]-1)", "ln(GX[1])"}) {
    SCOPED_TRACE(f);
    t->SetScalarFunction(f);
    ExpectOldConditionOnA();
  }
  std::string error;
  ASSERT_TRUE(b->SetForce("F", "Global", {"1", "2", "3"}, error)) << error;
  auto* force = AsClass<TSurfaceForce>(b->Conditions1());
  force->SetComponentFunction(2, "1/(GX[1]-2)");
  EXPECT_EQ(force->VectorFunction(), (TStringVector{"1", "2", "3"}));
  EXPECT_EQ(force->FuncValues(), TVectorArray(1, TVector{1, 2, 3}));
  force->SetVectorFunction({"0/0", "0", "0"});
  EXPECT_EQ(force->VectorFunction(), (TStringVector{"1", "2", "3"}));
  // A weight that fails at a node falls back to 1, as a faulty one does.
  t->SetWeight("1/(GX[1]-0.5)");
  EXPECT_EQ(t->Weight(), "1");
  EXPECT_EQ(t->Weights(), TArray(1, 1.0));
}

TEST_F(FailingFormulasTest, RefiningPastANodeWhereTheFormulaFailsKeepsTheMesh) {
  // 1/(GX[1]-0.25) holds on the coarse mesh (x = 0, 0.5, 1) but not at the centre x = 0.25 of a
  // mesh of 2 x 2.
  std::string error;
  ASSERT_TRUE(b->SetTemperatureI("T", "1/(GX[1]-2.25)", error)) << error;
  a->SetSelected(true);
  ASSERT_TRUE(a->SetTemperatureI("T", "1/(GX[1]-0.25)", error)) << error;
  b->SetSelected(true);
  EXPECT_EQ(boundary->IncreaseSelectedSurfaceMesh(4, error), 0);
  // The sets are refined last to first.
  EXPECT_EQ(error, "Error in boundary function \"1/(GX[1]-2.25)\"\rError in boundary function \"1/(GX[1]-0.25)\"\r");
  for (auto* set : {a, b}) {
    EXPECT_EQ(Divisions(set), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(set->ElementsCount(), 1);
    auto* t = AsClass<TSurfaceTemperatureI>(set->Conditions1());
    EXPECT_EQ(t->FuncValues().size(), 1u);
    EXPECT_EQ(t->GeomValues().size(), 4u);
    EXPECT_EQ(t->EvaluationFault(), "");
  }
}

TEST_F(FailingFormulasTest, RefreshingOntoANodeWhereTheFormulaFailsLeavesNoStaleValues) {
  std::string error;
  ASSERT_TRUE(b->SetTemperatureI("T", "1/(GX[1]-1)", error)) << error;
  // The target moves so that x = 1 becomes a node of its mesh.
  static_cast<TPlane*>(b->Target())->SetX1min(0);
  b->SetSelected(true);
  EXPECT_EQ(boundary->RefreshSelectedBoundaries(error), 0);
  EXPECT_EQ(error, "Error in boundary function \"1/(GX[1]-1)\"\r");
  auto* t = AsClass<TSurfaceTemperatureI>(b->Conditions1());
  EXPECT_TRUE(t->FuncValues().empty());
  EXPECT_TRUE(t->GeomValues().empty());
  EXPECT_EQ(b->GeomNodesCount(), 4);
}

// --- mesh formulas and the size limit ------------------------------------------------------

TEST_F(BoundaryModelTest, MeshTextsThatFailOrAskTooMuchLeaveTheMeshAlone) {
  auto* s = AddStub("S", {1, 1, 1, 1}, 1, 1);
  std::string error;
  auto* set = boundary->CreateMeshOnSurface(s, Constant, "Triangle", "2", "2", "2", "2", "1", "1", "1", "1", error);
  ASSERT_NE(set, nullptr);
  const TFloat area = set->SurfaceArea();
  const std::string limit = SurfaceMeshLimitError();
  using TMeshCall = std::function<bool(std::string&)>;
  auto general = [&](std::array<std::string, 4> d, std::string ratio) -> TMeshCall {
    return [=, this](std::string& e) {
      return boundary->CreateMeshOnSurface(s, Constant, "Triangle", d[0], d[1], d[2], d[3], ratio, "1", "1", "1",
                                           e) != nullptr;
    };
  };
  auto uniform = [&](std::string count, std::string unit) -> TMeshCall {
    return [=, this](std::string& e) {
      return boundary->CreateUniformMeshOnSurface(s, Constant, unit, count, e) != nullptr;
    };
  };
  struct Case {
    std::string what;
    TMeshCall call;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"division 1/0", general({"1/0", "2", "2", "2"}, "1"), "\rError in formula \"1/0\"\rFloating point division by zero."},
      {"ratio 0/0", general({"2", "2", "2", "2"}, "0/0"), "\rError in formula \"0/0\"\rInvalid floating point operation."},
      {"uniform count 1/0", uniform("1/0", "Triangle"), "Error in formula \"1/0\"\rFloating point division by zero."},
      {"100 000 per side", general({"100000", "100000", "100000", "100000"}, "1"), "\r" + limit},
      {"1e30 per side", general({"1e30", "1e30", "1e30", "1e30"}, "1"), "\r" + limit},
      // A fan of one side is small; a trapezoid from 100 000 divisions down to 1 is not.
      {"trapezoid of 100 000", general({"100000", "1", "1", "1"}, "1"), "\r" + limit},
      {"uniform 1e12", uniform("1e12", "Triangle"), limit},
      {"uniform 1e30 quads", uniform("1e30", "Quad"), limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string e;
    EXPECT_FALSE(c.call(e));
    EXPECT_EQ(e, c.error);
    ASSERT_EQ(boundary->FindSurfaceBoundary(s), set);
    EXPECT_EQ(Divisions(set), (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(set->ElementsCount(), 8);
    EXPECT_EQ(set->SurfaceArea(), area);
  }
  // The selected-surface and zero-curvature forms say the same.
  s->SetSelected(true);
  EXPECT_EQ(boundary->CreateSelectedSurfaceUniformMesh(Constant, "Triangle", "1e30", error), 0);
  EXPECT_EQ(error, limit + "\r");
  EXPECT_EQ(boundary->CreateSelectedSurfaceUniformMesh(Constant, "Triangle", "1/0", error), 0);
  EXPECT_EQ(error, "Error in formula \"1/0\"\rFloating point division by zero.");
  auto* straight = AddStub("Z", {1, 1, 1, 1}, 1, 1, 1);
  EXPECT_EQ(boundary->CreateZeroCurvatureMeshOnSurface(straight, Constant, "Quad", "1e12", error), nullptr);
  EXPECT_EQ(error, limit);

  // Refining past the limit, or a division typed in the inspector past it, changes nothing.
  set->SetSelected(true);
  const std::string kept = "Mesh \"" + set->Name() + "\" is kept: ";
  EXPECT_EQ(boundary->IncreaseSelectedSurfaceMesh(1e12, error), 0);
  EXPECT_EQ(error, kept + limit + "\r");
  // Nor does a refinement to no element, or a ratio that is no finite number above 0.
  const std::string ratio = "The ratio must be a finite number above 0.";
  for (const auto& [value, told] :
       {std::pair{0.001, kept + "Divisions 0, 0, 0, 0 make no element."}, std::pair{0.0, kept + ratio},
        std::pair{-2.0, kept + ratio}, std::pair{NaN, kept + ratio},
        std::pair{std::numeric_limits<TFloat>::infinity(), kept + ratio}}) {
    SCOPED_TRACE(value);
    set->SetSelected(true);
    EXPECT_EQ(boundary->IncreaseSelectedSurfaceMesh(value, error), 0);
    EXPECT_EQ(error, told + "\r");
    EXPECT_EQ(set->ElementsCount(), 8);
  }
  EXPECT_THROW(set->SurfaceParameters()->SetDiv(1, 2'000'000'000), ERangeError);
  EXPECT_EQ(Divisions(set), (std::array<int, 4>{2, 2, 2, 2}));
  EXPECT_EQ(set->ElementsCount(), 8);
  // At the limit itself the divisions are taken: 1000 x 1000 quadrilaterals, or 2 x 500 x 1000 triangles.
  for (const auto& [unit, side2, taken] : {std::tuple{"Quad", "1000", true}, std::tuple{"Quad", "1001", false},
                                           std::tuple{"Triangle", "500", true}, std::tuple{"Triangle", "501", false}}) {
    SCOPED_TRACE(std::string(unit) + " 1000 x " + side2);
    TSurfaceMeshParameters* p =
        boundary->GetSurfaceMeshParameters(unit, "1000", side2, "1000", side2, "1", "1", "1", "1", error);
    EXPECT_EQ(p != nullptr, taken);
    EXPECT_EQ(error, taken ? "" : limit);
    Free(p);
  }
}

// A set whose surface was taken from it names no target (an older release saved the meshes of a
// deleted solid so): the file opens without it, names it among the repairs, and the rest is read.
TEST_F(BoundaryModelTest, AFileWithASetThatNamesNoTargetOpensWithoutItNamingIt) {
  auto* s1 = AddPlane("S1");
  auto* s2 = AddPlane("S2");
  std::string error;
  auto* b1 = boundary->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  auto* b2 = boundary->CreateMeshOnSurface(s2, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  ASSERT_TRUE(b1 && b2);
  EXPECT_TRUE(b1->NamesTarget());
  ASSERT_EQ(boundary->RemoveGeometryConnections({s2}), 1);
  EXPECT_FALSE(b2->NamesTarget());
  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("b.bmdl"), read, error)) << error;
  auto* readBoundary = static_cast<TBoundaryModel*>(read);
  ASSERT_EQ(readBoundary->Boundaries().size(), 1u);
  EXPECT_EQ(readBoundary->Boundaries()[0]->Name(), b1->Name());
  EXPECT_EQ(read->ReadRepairs(),
            TStringArray{"Mesh \"" + b2->Name() + "\" without a target object is left out."});
  Free(read);
  read = nullptr;

  // Detached to come back (the geometry away) is not the same: the set keeps the surface's name.
  ASSERT_TRUE(boundary->RemoveBoundary(b2, error));
  ASSERT_TRUE(boundary->MergeAndRemoveConnections(error));
  EXPECT_TRUE(b1->NamesTarget());
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("b.bmdl"), read, error)) << error;
  Free(read);
}

// A mesh's name is its own within its model, as every name is: the Name row refuses another mesh's
// name, and a file an older release wrote with two meshes of one name, or one of two lines, opens
// with the names made free, each repair named by the name the mesh opens with.
TEST_F(BoundaryModelTest, MeshesOfOneNameOrOfTwoLinesOpenWithTheirNamesMadeFree) {
  std::string error;
  std::vector<TBaseSurfaceBoundaryElements*> sets;
  for (const char* surface : {"S1", "S2", "S3"}) {
    sets.push_back(boundary->CreateMeshOnSurface(AddPlane(surface), Constant, "Quad", "2", "2", "2", "2", "1", "1",
                                                 "1", "1", error));
    ASSERT_NE(sets.back(), nullptr) << error;
  }
  sets[0]->SetName("Wall");
  EXPECT_THROW(sets[1]->SetName("Wall"), EConvertError);
  EXPECT_THROW(SetStrProp(sets[1], GetPropInfo(sets[1], "Name"), "Wall"), EConvertError);
  sets[1]->SetName("Walx");
  sets[2]->SetName("Door");
  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  veltra::test::TBytes bytes = ReadFile(PathOf("b.bmdl"));
  for (const auto& [from, to] : {std::pair{"Walx", "Wall"}, std::pair{"Door", "D\nor"}}) {
    const std::size_t at = veltra::test::FindBytes(bytes, veltra::test::StringItem(from));
    ASSERT_LT(at, bytes.size());
    const veltra::test::TBytes item = veltra::test::StringItem(to);
    std::copy(item.begin(), item.end(), bytes.begin() + std::ptrdiff_t(at));
  }
  const std::string old = WriteFile("old.bmdl", bytes);
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(old, read, error)) << error;
  auto* opened = static_cast<TBoundaryModel*>(read);
  ASSERT_EQ(opened->Boundaries().size(), 3u);
  EXPECT_EQ(opened->Boundaries()[0]->Name(), "Wall");
  EXPECT_EQ(opened->Boundaries()[1]->Name(), "Wall (2)");
  EXPECT_EQ(opened->Boundaries()[2]->Name(), "D or");
  EXPECT_EQ(read->ReadRepairs(), (TStringArray{"\"Name\" of \"Wall (2)\": \"Wall\" read, \"Wall (2)\" used.",
                                               "\"Name\" of \"D or\": \"D\nor\" read, \"D or\" used."}));
  // The meshes read keep the rule.
  EXPECT_THROW(opened->Boundaries()[2]->SetName("Wall"), EConvertError);
  Free(read);
}

// The solid mesh commands that mesh nothing hand the selection back, so that another count can be
// tried on the same solid, and with nothing selected they say so.
TEST_F(BoundaryModelTest, SolidMeshesThatMeshNothingKeepTheSelectionAndNameTheCause) {
  auto* a = AddPlane("A");
  auto* b = AddPlane("B");
  auto* solid = NewGeomObject<TSolidBody>(TSurfaceArray{a, b});
  solid->SetName("Body");
  geometry->AddObject(solid);
  const std::string limit = SurfaceMeshLimitError();
  using TSolidCommand = std::function<int(const std::string&, std::string&)>;
  const struct {
    const char* what;
    TSolidCommand mesh;
    const char* refused;  // a text that meshes nothing
    const char* sane;
  } cases[] = {
      {"general",
       [this](const std::string& d, std::string& e) {
         return boundary->CreateSelectedSolidsSurfaceMesh(Constant, "Quad", d, d, d, d, "1", "1", "1", "1", e);
       },
       "1e30", "2"},
      {"uniform",
       [this](const std::string& n, std::string& e) {
         return boundary->CreateSelectedSolidsUniformSurfaceMesh(Constant, "Quad", n, e);
       },
       "1e30", "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    solid->SetSelected(true);
    EXPECT_EQ(c.mesh(c.refused, error), 0);
    EXPECT_NE(error.find(limit), std::string::npos) << error;
    EXPECT_TRUE(solid->Selected()) << "the solid stays selected";
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(c.mesh(c.sane, error), 2) << error;
    EXPECT_FALSE(solid->Selected()) << "a command that meshed takes the selection";
    EXPECT_EQ(c.mesh(c.sane, error), 0);
    EXPECT_EQ(error, "No Solid selected.");
  }
  std::string error;
  EXPECT_EQ(boundary->CreateSelectedSolidsZeroCurvatureSurfaceMesh(Constant, "Quad", "4", error), 0);
  EXPECT_EQ(error, "No Solid selected.");
}

TEST_F(BoundaryModelTest, DamagedBoundaryFilesAreRefused) {
  TBaseSurface* s1 = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveInletSet(s1));
  std::string error;
  for (const auto& damaged : veltra::test::DamagedModelFiles(ReadFile(PathOf("good.bmdl")), "Inlet set", true)) {
    SCOPED_TRACE(damaged.What);
    TBaseModel* read = nullptr;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("bad.bmdl", damaged.Bytes), read, error));
    EXPECT_EQ(read, nullptr);
    EXPECT_NE(error.find(damaged.Error), std::string::npos) << error;
    Free(read);
  }
}

// An element naming a node the set does not hold (below 0, the node count, the largest Integer) would
// be drawn, traced and saved from memory past the nodes: the file is refused, naming the set, the
// element and the node.
TEST_F(BoundaryModelTest, AnElementNamingANodeOutsideItsSetRefusesTheFile) {
  TBaseSurface* s1 = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveInletSet(s1));
  const TBaseBoundaryElements* set = boundary->Boundaries().at(0);
  const int nodes = int(set->GlobalGeomNodes().size());
  ASSERT_EQ(nodes, 9);
  ASSERT_GE(set->ENNums().size(), 2u);
  // The second element's node numbers as the file holds them, one Integer after another.
  veltra::test::TByteBuilder row;
  for (const std::int32_t n : set->ENNums()[1]) row.Int(n);
  const veltra::test::TBytes good = ReadFile(PathOf("good.bmdl"));
  const std::size_t at = veltra::test::FindBytes(good, row.Bytes(), veltra::test::FindBytes(good, veltra::test::StringItem("ENNums")));
  ASSERT_LT(at, good.size());
  for (const std::int32_t bad : {-1, nodes, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(bad);
    veltra::test::TBytes bytes = good;
    veltra::test::PutInt(bytes, at + 4, bad);
    TBaseModel* read = nullptr;
    std::string error;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("bad.bmdl", bytes), read, error));
    EXPECT_EQ(read, nullptr);
    Free(read);
    const std::string why = "Element 1 of \"Inlet set\" names node " + std::to_string(bad) + ", which is not one of its 9 nodes.";
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
  // The last node is one of them.
  veltra::test::TBytes bytes = good;
  veltra::test::PutInt(bytes, at + 4, nodes - 1);
  TBaseModel* read = nullptr;
  std::string error;
  EXPECT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("last.bmdl", bytes), read, error)) << error;
  Free(read);
}

// Nothing is built on a boundary-element set, so owners stored with one are false: restoring drops
// them with an error line, and the next save writes the set as it was before the damage.
TEST_F(BoundaryModelTest, OwnersStoredWithASetAreDroppedAndNotWrittenBack) {
  TBaseSurface* s1 = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveInletSet(s1));
  std::string error;
  const veltra::test::TBytes good = ReadFile(PathOf("good.bmdl"));
  const auto damaged = veltra::test::WithExtraOwners(good, "Inlet set", {{"S1", s1->ID()}});
  TBaseModel* loaded = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("owned.bmdl", damaged), loaded, error)) << error;
  std::unique_ptr<TBaseModel, void (*)(TObject*)> hold(loaded, Free);
  auto* read = AsClass<TBoundaryModel>(loaded);
  ASSERT_NE(read, nullptr);
  read->AssignGeometry(geometry);
  error.clear();
  EXPECT_FALSE(read->RestoreConnections(false, error));
  EXPECT_EQ(error, "Owners refused for Inlet set (not built on it): S1\r");
  EXPECT_TRUE(read->Boundaries().at(0)->Owners().empty());
  EXPECT_EQ(read->Boundaries().at(0)->Target(), s1);
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.bmdl"), loaded, error)) << error;
  EXPECT_EQ(ReadFile(PathOf("again.bmdl")), good);
}

// A set whose "LocalSystem" key comes a second time, after its conditions: the file is refused as a
// whole, so no condition can be left with the system the second key would replace (the sanitizer
// build watches that nothing is used after it was freed).
TEST_F(BoundaryModelTest, ARepeatedLocalSystemKeyRefusesTheFile) {
  auto* s1 = AddPlane("S1");
  std::string error;
  auto* b1 = boundary->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
  ASSERT_NE(b1, nullptr) << error;
  ASSERT_TRUE(b1->SetTemperatureI("T", "GX[1]", error)) << error;
  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("b.bmdl"), m, error)) << error;
  using veltra::test::FindBytes;
  using veltra::test::StringItem;
  veltra::test::TBytes bytes = ReadFile(PathOf("b.bmdl"));
  const std::size_t objects = FindBytes(bytes, StringItem("Objects"));
  const std::size_t from = FindBytes(bytes, StringItem("LocalSystem"), objects);
  const std::size_t to = FindBytes(bytes, StringItem("Owners"), from);
  const std::size_t at = FindBytes(bytes, StringItem("CenterPosition"), from);
  ASSERT_LT(at, bytes.size());
  const veltra::test::TBytes again(bytes.begin() + long(from), bytes.begin() + long(to));
  bytes.insert(bytes.begin() + long(at), again.begin(), again.end());

  TBaseModel* loaded = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("twice.bmdl", bytes), loaded, error));
  EXPECT_EQ(loaded, nullptr);
  EXPECT_NE(error.find("Key \"LocalSystem\" appears twice."), std::string::npos) << error;
}

// The sets' own counter stops at the last ID a file may hold, and a set that would need one more is
// not made; two sets of one file with one ID refuse the file, naming both.
TEST_F(BoundaryModelTest, SetIDsStopAtTheLastIDAndTwoSetsWithOneIDAreRefused) {
  TBaseSurface* s1 = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveInletSet(s1));
  std::string error;
  auto* outlet = boundary->CreateMeshOnSurface(AddPlane("S2"), Constant, "Quad", "2", "2", "2", "2", "1", "1", "1",
                                               "1", error);
  ASSERT_NE(outlet, nullptr) << error;
  outlet->SetName("Outlet set");
  TBaseModel* m = boundary;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("two.bmdl"), m, error)) << error;
  const veltra::test::TBytes good = ReadFile(PathOf("two.bmdl"));
  const int before = TBaseBoundaryElements::CurrentID();

  TBaseModel* read = nullptr;
  const veltra::test::TBytes top = veltra::test::WithObjectID(good, "Outlet set", LastObjectID);
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("top.bmdl", top), read, error)) << error;
  auto* loaded = AsClass<TBoundaryModel>(read);
  ASSERT_NE(loaded, nullptr);
  loaded->AssignGeometry(geometry);
  EXPECT_EQ(TBaseBoundaryElements::CurrentID(), LastObjectID + 1);
  error.clear();
  EXPECT_EQ(loaded->CreateMeshOnSurface(s1, Constant, "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error), nullptr);
  EXPECT_NE(error.find("No ID is left for a new object"), std::string::npos) << error;
  EXPECT_EQ(loaded->GetBasicModelObjects().size(), 2u);
  Free(read);
  EXPECT_EQ(TBaseBoundaryElements::CurrentID(), before) << "the IDs of the freed model are free again";

  const int inlet = boundary->GetBasicModelObjects().size() > 0 ? AsClass<TGeomObject>(boundary->GetBasicModelObjects()[0])->ID() : -1;
  const veltra::test::TBytes shared = veltra::test::WithObjectID(good, "Outlet set", inlet);
  read = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("shared.bmdl", shared), read, error));
  EXPECT_EQ(read, nullptr);
  EXPECT_NE(error.find("Objects \"Inlet set\" and \"Outlet set\" have the same ID " + std::to_string(inlet) + "."),
            std::string::npos)
      << error;
  Free(read);
}

}  // namespace
}  // namespace veltra::testing
