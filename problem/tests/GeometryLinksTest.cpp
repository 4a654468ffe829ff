// A mesh, a source or a detector links to a geometry object by its ID and name, and an ID names one
// object only within the geometry that gave it. Into that geometry a link follows its ID (the object
// may have been renamed since); into another one (another file, a file of an earlier release, an empty
// geometry standing in for a missing file) a link binds only where ID and name both match, else it
// stays unconnected, is named in a box at the load, and is written back as it was stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "HeadlessProgress.h"
#include "ModelSetFiles.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "RecordKeys.h"
#include "SceneLinksTestSupport.h"
#include "TextUtils.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// A dependant as it was made: the ID of the object it was linked to.
struct TMadeLink {
  std::string Name;
  int ID = -1;
};

class GeometryLinksTest;

struct TLinkCase {
  const char* name;
  // Brings the geometry of the case under the loaded dependants; afterwards they are loaded.
  std::function<void(GeometryLinksTest&)> act;
  // Whether the dependant made as given must be unconnected afterwards (else it binds to the object
  // of its ID).
  std::function<bool(const GeometryLinksTest&, const TMadeLink&)> lost;
  // What the open after Save all tells of the geometry file; nullptr: nothing.
  const char* toldAtTheOpen;
};

class GeometryLinksTest : public TSceneLinksTest, public ::testing::WithParamInterface<TLinkCase> {
 public:
  using TSceneLinksTest::AddSolid;
  using TSceneLinksTest::detector;
  using TSceneLinksTest::dir;
  using TSceneLinksTest::Path;
  using TSceneLinksTest::plate;
  using TSceneLinksTest::problem;
  using TSceneLinksTest::source;

  // The scene's three solids, made again with the names given: in a geometry counting IDs from where
  // the scene's did, each takes the ID the scene's solid of its place had.
  void MakeSolids(const TStringArray& names) {
    source = AddSolid<TParametricCylinder, TCylindricalSystem>(names[0], "Al", {0, 0, -0.5}, {"0.05", "0.5", "1"});
    plate = AddSolid<TParametricParallelepiped, TCartesianSystem>(names[1], "Al", {-2, -2, 1.5}, {"4", "4", "0.5"});
    detector =
        AddSolid<TParametricParallelepiped, TCartesianSystem>(names[2], "NaI", {-2, -2, 2.5}, {"4", "4", "2"});
  }
  // As the open does: the problem file, then the geometry; the read notes kept. Then the dependants.
  void Open() {
    OpenProblemAndGeometry(dir);
    if (HasFatalFailure()) return;
    notes = problem->TakeReadNotes();
    ASSERT_TRUE(problem->LoadMaterialModel());
  }
  void Reopen() {
    Open();
    LoadDependants();
  }

  std::vector<TMadeLink> MadeLinks() const {
    std::vector<TMadeLink> links;
    for (const auto& [name, object] : Bindings()) links.push_back({name, object ? object->ID() : -1});
    return links;
  }

  // Each dependant is kept, bound to the object of its ID in the geometry as it is, or unconnected
  // as the case says; every unconnected one is named in a box, and no bound one is.
  void ExpectBindings(const TLinkCase& c, const std::vector<std::string>& boxes) const {
    const std::map<std::string, const TGeomObject*> bound = Bindings();
    ASSERT_EQ(bound.size(), made.size()) << "every dependant is kept";
    const TGeomObjectArray& objects = problem->GeometryModel()->Objects();
    std::string shown;
    for (const std::string& box : boxes) shown += box + "\n";
    bool anyLost = false;
    for (const TMadeLink& link : made) {
      SCOPED_TRACE(link.Name);
      ASSERT_TRUE(bound.count(link.Name));
      const TGeomObject* object = bound.at(link.Name);
      const bool named = shown.find(Quoted(link.Name)) != std::string::npos;
      if (c.lost(*this, link)) {
        anyLost = true;
        EXPECT_EQ(object, nullptr) << "bound to " << object->Name() << " (" << object->ID() << ")";
        EXPECT_TRUE(named) << shown;
      } else {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ID(), link.ID);
        EXPECT_NE(std::find(objects.begin(), objects.end(), object), objects.end());
        EXPECT_FALSE(named) << shown;
      }
    }
    if (!anyLost) {
      EXPECT_TRUE(boxes.empty()) << shown;
    }
  }

  // The files as a release before the geometry's identity wrote them: the geometry without its
  // highest ID and identity, its objects without theirs, the links without the identities of the
  // geometry and the object they were made against.
  void WriteAsAnEarlierRelease(const std::string& identity) {
    const std::string geometryFile = File(TGeometryModel::StaticClass());
    test::TBytes geometry = FileBytes(geometryFile);
    auto spans = test::RecordKeySpans(geometry, test::ModelRecordStart(geometry), dir);
    std::reverse(spans.begin(), spans.end());
    int taken = 0;
    for (const test::TKeySpan& span : spans)
      if (span.Key == "HighestID" || span.Key == "Identity") {
        geometry = test::WithoutKey(geometry, span);
        ++taken;
      }
    ASSERT_EQ(taken, 2);
    EXPECT_GT(test::WithoutStringKey(geometry, "ObjectIdentity"), 0);
    PutFileBytes(geometryFile, geometry);
    test::TBytes link = test::StringItem("GeometryIdentity");
    const test::TBytes value = test::StringItem(identity);
    link.insert(link.end(), value.begin(), value.end());
    for (TModelClass cls : {TBoundaryModel::StaticClass(), TMeasuringModel::StaticClass()}) {
      test::TBytes bytes = FileBytes(File(cls));
      int links = 0;
      for (auto at = std::search(bytes.begin(), bytes.end(), link.begin(), link.end()); at != bytes.end();
           at = std::search(at, bytes.end(), link.begin(), link.end())) {
        at = bytes.erase(at, at + std::ptrdiff_t(link.size()));
        ++links;
      }
      EXPECT_GT(links, 0);
      EXPECT_GT(test::WithoutStringKey(bytes, "LinkedObjectIdentity"), 0);
      test::WithoutStringKey(bytes, "ObjectIdentity");
      PutFileBytes(File(cls), bytes);
    }
  }

  std::vector<TMadeLink> made;
  std::set<int> detectorIDs;  // the detector solid and its faces, as made
  std::string notes;          // of the last open
};

TEST_P(GeometryLinksTest, ALinkBindsOnlyTheObjectItWasMadeToBeforeAndAfterSaveAllAndAReopen) {
  const TLinkCase& c = GetParam();
  MakeScene();
  made = MadeLinks();
  ASSERT_EQ(made.size(), 28u + 2u) << "28 meshes, a source and a detector";
  detectorIDs.insert(detector->ID());
  for (int i = 0; i < detector->SurfaceNumber(); ++i) detectorIDs.insert(detector->GetSurfaces(i)->ID());
  ASSERT_TRUE(problem->SaveAll());

  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  c.act(*this);
  ASSERT_NE(problem->BoundaryModel(), nullptr);
  ASSERT_NE(problem->MeasuringModel(), nullptr);
  {
    SCOPED_TRACE("at the load");
    ExpectBindings(c, boxes);
  }

  ASSERT_TRUE(problem->SaveAll());
  boxes.clear();
  Reopen();
  SCOPED_TRACE("saved and opened again");
  if (c.toldAtTheOpen)
    EXPECT_NE(notes.find(c.toldAtTheOpen), std::string::npos) << notes;
  else
    EXPECT_EQ(notes.find("geometry file"), std::string::npos) << notes;
  ExpectBindings(c, boxes);
}

bool NoneLost(const GeometryLinksTest&, const TMadeLink&) { return false; }
bool AllLost(const GeometryLinksTest&, const TMadeLink&) { return true; }

const TLinkCase LinkCases[] = {
    // The user renames with the dependants unloaded: the same geometry, the links follow the IDs.
    {"RenamedWithTheSameIdentity",
     [](GeometryLinksTest& t) {
       t.RenameWithTheDependantsUnloaded();
       t.LoadDependants();
     },
     NoneLost, nullptr},
    // The geometry file is gone; solids made again in the empty stand-in, with the former names and
    // (counting from where the scene did) the former IDs, are not the objects the dependants lost.
    {"MissingGeometryFileAndTheSameSolidsMadeAgain",
     [](GeometryLinksTest& t) {
       const int sourceID = t.source->ID();
       ASSERT_TRUE(fs::remove(t.File(TGeometryModel::StaticClass())));
       t.Open();
       EXPECT_NE(t.notes.find("missing"), std::string::npos) << t.notes;
       t.MakeSolids({"Source", "Plate", "Detector"});
       EXPECT_EQ(t.source->ID(), sourceID) << "the stand-in gives the IDs again";
       t.LoadDependants();
     },
     AllLost, "stands in for a missing one"},
    // Problem > Load Geometry Model From another problem's file, whose solids have the scene's IDs.
    {"AnotherGeometryFile",
     [](GeometryLinksTest& t) {
       const int sourceID = t.source->ID();
       // No geometry is loaded while the other is made: its IDs count from where the scene's did.
       t.LoadAnotherGeometryMadeBy(t.Path("Other.gmdl"), [&t, sourceID] {
         t.MakeSolids({"Alpha", "Beta", "Gamma"});
         EXPECT_EQ(t.source->ID(), sourceID) << "the other file gives the same IDs";
       });
     },
     AllLost, nullptr},
    // Files of an earlier release: the detector deleted with the dependants unloaded, then a new solid
    // made, which takes the deleted one's ID since the file kept no highest ID. The detector and its
    // meshes are not bound to it; the rest bind by ID and name.
    {"EarlierReleaseFilesAfterADeletion",
     [](GeometryLinksTest& t) {
       t.UnloadDependants();
       const int detectorID = t.detector->ID();
       t.detector->SetSelected(true);
       ASSERT_GE(t.problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, true), 1);
       t.detector = nullptr;
       const std::string identity = t.problem->GeometryModel()->Identity();
       ASSERT_TRUE(t.problem->UnLoadGeometryModel());
       t.WriteAsAnEarlierRelease(identity);
       ASSERT_TRUE(t.problem->LoadGeometryModel());
       TBaseSolid* fresh = t.AddSolid<TParametricParallelepiped, TCartesianSystem>("Crystal", "NaI", {-2, -2, 2.5},
                                                                                   {"4", "4", "2"});
       EXPECT_EQ(fresh->ID(), detectorID) << "the new solid takes the deleted one's ID";
       t.LoadDependants();
     },
     [](const GeometryLinksTest& t, const TMadeLink& link) { return t.detectorIDs.count(link.ID) > 0; }, nullptr},
};

// A stored highest ID out of range refuses the geometry naming its key, not an object's ID.
TEST_F(TGammaSceneTest, AHighestIDOutOfRangeIsRefusedNamingItsKey) {
  ASSERT_TRUE(problem->LoadGeometryModel());
  AddSolid<TParametricParallelepiped, TCartesianSystem>("Plate", "Al", {0, 0, 0}, {"1", "1", "1"});
  ASSERT_TRUE(problem->SaveGeometryModel());
  const std::string file = problem->GetModelFileName(TGeometryModel::StaticClass());
  const test::TBytes good = FileBytes(file);
  for (const std::int32_t stored : {-1, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(stored);
    PutFileBytes(file, test::WithValue(good, test::ModelRecordStart(good), "HighestID",
                                       test::TByteBuilder().Ascii("_D_INT__").Int(stored).Bytes(), dir));
    EXPECT_FALSE(problem->LoadGeometryModel());
    const std::string& refusal = problem->ModelLoadRefusal().FirstError;
    EXPECT_NE(refusal.find("\"HighestID\" " + std::to_string(stored) + " of"), std::string::npos) << refusal;
    EXPECT_NE(problem->GeometryModel()->FindObjectByName("Plate"), nullptr) << "the loaded geometry stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryLinksTest, ::testing::ValuesIn(LinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltra::testing
