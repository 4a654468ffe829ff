// Files damaged in what links the models together, or in what the geometry keeps of its IDs: every
// value of another kind is refused naming its key and object, a link is never dropped unnamed, and a
// value a reader repairs is named in the open's notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GammaSceneTestSupport.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "HeadlessProgress.h"
#include "IO.Untyped.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "ModelSetFiles.h"
#include "ObjectIDs.h"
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

// The file with the first value stored as old under key made replacement.
test::TBytes Replaced(const test::TBytes& bytes, const std::string& key, const test::TBytes& old,
                      const test::TBytes& replacement) {
  test::TBytes stored = test::StringItem(key);
  stored.insert(stored.end(), old.begin(), old.end());
  const std::size_t at = test::FindBytes(bytes, stored);
  EXPECT_LT(at, bytes.size()) << "the file stores " << key;
  if (at >= bytes.size()) return bytes;
  test::TBytes result = bytes;
  const auto value = result.begin() + std::ptrdiff_t(at + test::StringItem(key).size());
  result.erase(value, value + std::ptrdiff_t(old.size()));
  result.insert(result.begin() + std::ptrdiff_t(at + test::StringItem(key).size()), replacement.begin(),
                replacement.end());
  return result;
}

test::TBytes IntItem(std::int32_t value) { return test::TByteBuilder().Ascii("_D_INT__").Int(value).Bytes(); }

// A link as a mesh or a source stores it: the name and the ID of the object.
test::TBytes LinkItems(const std::string& name, std::int32_t id) {
  test::TBytes bytes = test::StringItem(name);
  const test::TBytes idItem = IntItem(id);
  bytes.insert(bytes.end(), idItem.begin(), idItem.end());
  return bytes;
}

class DamagedLinksTest : public TSceneLinksTest {
 protected:
  void SetUp() override {
    TSceneLinksTest::SetUp();
    TWindowHooks hooks = test::HooksWithoutProgressDelay();
    hooks.ShowMessage = [this](const std::string& text) { boxes.push_back(text); };
    shown = std::make_unique<TScopedWindowHooks>(hooks);
  }
  void TearDown() override {
    shown.reset();
    TSceneLinksTest::TearDown();
  }
  void Patch(TModelClass cls, const std::function<test::TBytes(const test::TBytes&)>& change) {
    PutFileBytes(File(cls), change(FileBytes(File(cls))));
  }
  // Saves the scene with its source's centre stored as (NaN, 0, 0) and its detector's as (0, inf, -inf).
  void SaveWithCentresThatAreNoNumbers() {
    ASSERT_TRUE(problem->SaveAll());
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Patch(TMeasuringModel::StaticClass(), [&](test::TBytes b) {
      // Sources are stored before detectors.
      const std::size_t first = test::FindBytes(b, test::StringItem("Center"));
      test::PutStoredValue(b, "Center", test::TByteBuilder().Raw(nan).Raw(0.0).Raw(0.0).Bytes());
      test::PutStoredValue(b, "Center", test::TByteBuilder().Raw(0.0).Raw(inf).Raw(-inf).Bytes(), first + 1);
      return b;
    });
  }
  // As the program opens the problem: its file, the geometry, the materials, then the dependants.
  void Reopen() {
    boxes.clear();
    OpenProblemAndGeometry(dir);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadMaterialModel());
    LoadDependants();
    if (HasFatalFailure()) return;
    notes = problem->TakeReadNotes();
  }
  std::string Shown() const {
    std::string all;
    for (const std::string& box : boxes) all += box + "\n";
    return all;
  }
  TBaseBoundaryElements* Mesh(const std::string& name) const {
    for (TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
      if (b->Name() == name) return b;
    return nullptr;
  }

  std::vector<std::string> boxes;
  std::unique_ptr<TScopedWindowHooks> shown;
  std::string notes;
};

// A value stored as another kind than its key holds, in any record of any model file, is refused by
// a message that names the key and the object whose record holds it.
TEST_F(DamagedLinksTest, AValueOfAnotherKindIsRefusedNamingItsKeyAndObject) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const std::string identity = problem->GeometryModel()->Identity();
  const std::string geometryName =
      problem->GeometryModel()->Name().empty() ? "TGeometryModel" : problem->GeometryModel()->Name();
  struct TCase {
    const char* Label;
    TModelClass Class;
    std::string Key;
    test::TBytes Old;
    test::TBytes New;
    std::string Object;
  };
  const TCase cases[] = {
      {"the geometry's identity an integer", TGeometryModel::StaticClass(), "Identity", test::StringItem(identity),
       IntItem(7), geometryName},
      {"a solid's material an integer", TGeometryModel::StaticClass(), "MaterialName", test::StringItem("NaI"),
       IntItem(7), "Detector"},
      {"a mesh's geometry identity an integer", TBoundaryModel::StaticClass(), "GeometryIdentity",
       test::StringItem(identity), IntItem(7), problem->BoundaryModel()->Boundaries()[0]->Name()},
      {"a source's energy a string", TMeasuringModel::StaticClass(), "Energy",
       test::TByteBuilder().Ascii("_D_FLOA_").Raw(662000.0).Bytes(), test::StringItem("662000"),
       problem->MeasuringModel()->Sources()[0]->Name()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    const std::string damaged = (dir / "damaged.mdl").string();
    PutFileBytes(damaged, Replaced(FileBytes(File(c.Class)), c.Key, c.Old, c.New));
    TBaseModel* model = nullptr;
    std::string errors;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(damaged, model, errors));
    EXPECT_EQ(model, nullptr);
    const std::string told = FirstReadError(errors);
    EXPECT_NE(told.find(Quoted(c.Key) + " of " + Quoted(c.Object)), std::string::npos) << told;
  }
}

// A note quotes a damaged value by a short head: an identity of 200 000 characters is told in a line.
TEST_F(DamagedLinksTest, ANoteQuotesOnlyAShortHeadOfALongValue) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const std::string identity = problem->GeometryModel()->Identity();
  Patch(TGeometryModel::StaticClass(), [&](const test::TBytes& b) {
    return Replaced(b, "Identity", test::StringItem(identity), test::StringItem(std::string(200000, 'z')));
  });
  Reopen();
  const std::size_t at = notes.find(Quoted("Identity"));
  ASSERT_NE(at, std::string::npos) << notes.substr(0, 1000);
  const std::string note = notes.substr(at, notes.find('\r', at) - at);
  EXPECT_NE(note.find("(200000 characters)"), std::string::npos) << note.substr(0, 1000);
  EXPECT_LT(note.size(), 300u);
}

// A link whose stored ID names an object of another kind than the one it binds (a mesh's target a
// solid, a source's solid a face) binds nothing: it is kept, unconnected and named at every open, and
// Save all writes it back, never left out as if its object had been deleted. So too where the stored ID
// was given and is gone: the link's identity names an object the geometry holds.
TEST_F(DamagedLinksTest, ALinkToAnObjectOfAnotherKindIsKeptUnconnectedAndNamed) {
  MakeScene();
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  TBaseBoundaryElements* mesh = problem->BoundaryModel()->Boundaries()[0];
  const std::string meshName = mesh->Name();
  const TGeomObject* face = mesh->Target();
  ASSERT_NE(face, nullptr);
  const std::string sourceName = problem->MeasuringModel()->Sources()[0]->Name();
  const TGeomObject* sourceFace = source->GetSurfaces(0);
  const test::TBytes meshLink = LinkItems(face->Name(), face->ID());
  const test::TBytes sourceLink = LinkItems(source->Name(), source->ID());
  // The link names the other object wholly: by its identity, which binds, and by its ID or one gone.
  const auto identity = [](const TGeomObject* o) { return test::StringItem(o->ObjectIdentity()); };
  const test::TBytes faceIdentity = identity(face), solidIdentity = identity(detector);
  const test::TBytes sourceIdentity = identity(source), sourceFaceIdentity = identity(sourceFace);
  TBaseSolid* gone = AddSolid<TParametricParallelepiped, TCartesianSystem>("Gone", "Al", {0, 0, 9}, {"1", "1", "1"});
  const int goneID = gone->ID();
  gone->SetSelected(true);
  ASSERT_GE(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, true), 1);
  struct TCase {
    const char* Label;
    test::TBytes MeshLink, SourceLink;
  };
  const TCase cases[] = {
      {"stored by the other object's ID", LinkItems(face->Name(), detector->ID()),
       LinkItems(source->Name(), sourceFace->ID())},
      {"stored by an ID given and gone", LinkItems(face->Name(), goneID), LinkItems(source->Name(), goneID)},
  };
  ASSERT_TRUE(problem->SaveAll());
  const test::TBytes meshFile = FileBytes(File(TBoundaryModel::StaticClass()));
  const test::TBytes measuringFile = FileBytes(File(TMeasuringModel::StaticClass()));

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    PutFileBytes(File(TBoundaryModel::StaticClass()), meshFile);
    PutFileBytes(File(TMeasuringModel::StaticClass()), measuringFile);
    Patch(TBoundaryModel::StaticClass(), [&](const test::TBytes& b) {
      return Replaced(Replaced(b, "Target", meshLink, c.MeshLink), "LinkedObjectIdentity", faceIdentity,
                      solidIdentity);
    });
    Patch(TMeasuringModel::StaticClass(), [&](const test::TBytes& b) {
      return Replaced(Replaced(b, "Objective", sourceLink, c.SourceLink), "LinkedObjectIdentity", sourceIdentity,
                      sourceFaceIdentity);
    });
    for (const char* when : {"at the open", "after Save all and a reopen"}) {
      SCOPED_TRACE(when);
      Reopen();
      ASSERT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes) << Shown();
      ASSERT_NE(Mesh(meshName), nullptr) << Shown();
      EXPECT_EQ(Mesh(meshName)->Target(), nullptr);
      ASSERT_EQ(problem->MeasuringModel()->SourceCount(), 1);
      EXPECT_EQ(problem->MeasuringModel()->Sources()[0]->Original(), nullptr);
      EXPECT_NE(Shown().find(Quoted(meshName)), std::string::npos) << Shown();
      EXPECT_NE(Shown().find(Quoted(sourceName)), std::string::npos) << Shown();
      EXPECT_EQ(Shown().find("deleted"), std::string::npos) << Shown();
      ASSERT_TRUE(problem->SaveAll());
    }
  }
}

// A stored highest ID below an ID the objects hold is raised to theirs, and the open names the repair.
TEST_F(DamagedLinksTest, AHighestIDBelowTheObjectsIsRaisedAndNamed) {
  MakeScene();
  const int highest = problem->GeometryModel()->MaxObjectID();
  ASSERT_GT(highest, 1);
  ASSERT_TRUE(problem->SaveAll());
  Patch(TGeometryModel::StaticClass(), [&](const test::TBytes& b) {
    return test::WithValue(b, test::ModelRecordStart(b), "HighestID", IntItem(1), dir);
  });
  Reopen();
  const std::string name = problem->GeometryModel()->Name();
  EXPECT_NE(notes.find(Quoted("HighestID") + " of " + Quoted(name) + ": 1 read, " + std::to_string(highest) +
                       " used."),
            std::string::npos)
      << notes;
  EXPECT_EQ(problem->GeometryModel()->HighestGivenID(), highest);
}

// A centre that is no number or beyond what the screens draw, a source's or a detector's, is brought
// within and named, and written back so: the next open tells nothing.
TEST_F(DamagedLinksTest, ACentreThatIsNoNumberIsRepairedAndNamed) {
  MakeScene();
  const std::string sourceName = problem->MeasuringModel()->Sources()[0]->Name();
  const std::string detectorName = problem->MeasuringModel()->Detectors()[0]->Name();
  SaveWithCentresThatAreNoNumbers();
  // Without its geometry a source keeps the centre it was read with.
  ASSERT_TRUE(fs::remove(File(TGeometryModel::StaticClass())));
  Reopen();
  EXPECT_NE(notes.find(Quoted("Center") + " of " + Quoted(sourceName)), std::string::npos) << notes;
  EXPECT_NE(notes.find(Quoted("Center") + " of " + Quoted(detectorName)), std::string::npos) << notes;
  for (const TVector& centre : {problem->MeasuringModel()->Sources()[0]->Center(),
                                problem->MeasuringModel()->Detectors()[0]->Center()})
    for (const TFloat x : centre) EXPECT_TRUE(std::isfinite(x));
  ASSERT_TRUE(problem->SaveAll());
  Reopen();
  EXPECT_EQ(notes.find(Quoted("Center")), std::string::npos) << notes;
}

// With its solid loaded, a source's or detector's centre that is no number or infinite is the middle of
// the solid's body, where one made on that solid stands: the source's tube (radii 0.05 and 0.5, from
// z = -0.5 to 0.5) has its middle at the origin, the detector's box (4 x 4 x 2 from (-2, -2, 2.5)) at
// (0, 0, 3.5). The open names the repair and what it used, and writes it back: the next open tells
// nothing and finds the same centres.
TEST_F(DamagedLinksTest, ACentreThatIsNoNumberIsTakenFromItsSolidWhereItIsLoaded) {
  MakeScene();
  const std::string sourceName = problem->MeasuringModel()->Sources()[0]->Name();
  const std::string detectorName = problem->MeasuringModel()->Detectors()[0]->Name();
  SaveWithCentresThatAreNoNumbers();
  const auto expectMiddles = [this] {
    const TVector source = problem->MeasuringModel()->Sources()[0]->Center();
    const TVector detector = problem->MeasuringModel()->Detectors()[0]->Center();
    const TVector sourceMiddle{0, 0, 0}, detectorMiddle{0, 0, 3.5};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(source[k], sourceMiddle[k], 1e-6) << "source, coordinate " << k;
      EXPECT_NEAR(detector[k], detectorMiddle[k], 1e-6) << "detector, coordinate " << k;
    }
  };
  Reopen();
  for (const std::string& name : {sourceName, detectorName}) {
    const std::size_t at = notes.find(Quoted("Center") + " of " + Quoted(name));
    ASSERT_NE(at, std::string::npos) << notes;
    const std::string note = notes.substr(at, notes.find('\r', at) - at);
    EXPECT_NE(note.find("the middle of its solid"), std::string::npos) << note;
  }
  expectMiddles();
  ASSERT_TRUE(problem->SaveAll());
  Reopen();
  EXPECT_EQ(notes.find(Quoted("Center")), std::string::npos) << notes;
  expectMiddles();
}

// A stored copy of a measure that is no number or infinite (a source's or detector's volume and area,
// a mesh's area, a solid's measures) is judged at the read as a centre is: named, brought within or
// measured anew, and written back so: the next open tells nothing.
TEST_F(DamagedLinksTest, AStoredMeasureThatIsNoNumberIsNamedAndNotWrittenBack) {
  MakeScene();
  const std::string sourceName = problem->MeasuringModel()->Sources()[0]->Name();
  ASSERT_TRUE(problem->SaveAll());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const auto nanItem = test::TByteBuilder().Raw(nan).Bytes();
  const auto infItem = test::TByteBuilder().Raw(inf).Bytes();
  Patch(TMeasuringModel::StaticClass(), [&](test::TBytes b) {
    test::PutStoredValue(b, "Volume", nanItem);
    test::PutStoredValue(b, "SurfaceArea", infItem);
    return b;
  });
  Patch(TBoundaryModel::StaticClass(), [&](test::TBytes b) {
    test::PutStoredValue(b, "SurfaceArea", nanItem);
    return b;
  });
  Patch(TGeometryModel::StaticClass(), [&](test::TBytes b) {
    test::PutStoredValue(b, "Volume", nanItem);
    return b;
  });
  Reopen();
  EXPECT_NE(notes.find(Quoted("Volume") + " of " + Quoted(sourceName)), std::string::npos) << notes;
  EXPECT_NE(notes.find(Quoted("SurfaceArea") + " of " + Quoted(sourceName)), std::string::npos) << notes;
  const std::size_t geometryVolume = notes.find(Quoted("Volume") + " of ");
  ASSERT_NE(geometryVolume, std::string::npos) << notes;
  EXPECT_NE(notes.find(Quoted("Volume") + " of ", geometryVolume + 1), std::string::npos)
      << "the solid's and the source's volume are both named: " << notes;
  std::size_t areas = 0;
  for (std::size_t at = notes.find(Quoted("SurfaceArea") + " of "); at != std::string::npos;
       at = notes.find(Quoted("SurfaceArea") + " of ", at + 1))
    ++areas;
  EXPECT_EQ(areas, 2u) << "the source's and the mesh's area are named: " << notes;
  TGeomObjectArray solids;
  ASSERT_GT(problem->GeometryModel()->GetBasicObjects(TGeomBasic::gbSolid, solids), 0);
  for (const TGeomObject* solid : solids) EXPECT_TRUE(std::isfinite(static_cast<const TBaseSolid*>(solid)->Volume()));
  ASSERT_TRUE(problem->SaveAll());
  Reopen();
  EXPECT_EQ(notes.find(Quoted("Volume")), std::string::npos) << notes;
  EXPECT_EQ(notes.find(Quoted("SurfaceArea")), std::string::npos) << notes;
}

// A source's or detector's stored volume and area that are no number or infinite are its solid's once
// the link binds, never a placeholder: the source's tube (radii 0.05 and 0.5, height 1) and the
// detector's 4 x 4 x 2 box measured in closed form. The open names each repair and what it used; Save
// all writes the solid's measures, and the next open tells nothing.
TEST_F(DamagedLinksTest, AStoredMeasureThatIsNoNumberIsItsSolidsOnceTheLinkBinds) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  Patch(TMeasuringModel::StaticClass(), [&](test::TBytes b) {
    // Sources are stored before detectors.
    const std::size_t detector =
        test::FindBytes(b, test::StringItem("Volume"), test::FindBytes(b, test::StringItem("Volume")) + 1);
    test::PutStoredValue(b, "Volume", test::TByteBuilder().Raw(nan).Bytes());
    test::PutStoredValue(b, "SurfaceArea", test::TByteBuilder().Raw(-inf).Bytes());
    test::PutStoredValue(b, "Volume", test::TByteBuilder().Raw(inf).Bytes(), detector);
    test::PutStoredValue(b, "SurfaceArea", test::TByteBuilder().Raw(nan).Bytes(), detector);
    return b;
  });
  const double pi = std::acos(-1.0);
  const auto expectMeasures = [&] {
    const TSource* s = problem->MeasuringModel()->Sources()[0];
    const TDetector* d = problem->MeasuringModel()->Detectors()[0];
    ASSERT_NE(s->Original(), nullptr);
    ASSERT_NE(d->Target(), nullptr);
    EXPECT_NEAR(s->Volume(), pi * (0.5 * 0.5 - 0.05 * 0.05), 1e-9);
    EXPECT_NEAR(s->SurfaceArea(), 2 * pi * (0.5 + 0.05) + 2 * pi * (0.5 * 0.5 - 0.05 * 0.05), 1e-9);
    EXPECT_NEAR(d->Volume(), 32, 1e-9);
    EXPECT_NEAR(d->SurfaceArea(), 64, 1e-9);
  };
  Reopen();
  for (const char* key : {"Volume", "SurfaceArea"})
    for (const TObjective* o : std::initializer_list<const TObjective*>{problem->MeasuringModel()->Sources()[0],
                                                                        problem->MeasuringModel()->Detectors()[0]}) {
      const std::size_t at = notes.find(Quoted(key) + " of " + Quoted(o->Name()));
      ASSERT_NE(at, std::string::npos) << notes;
      const std::string note = notes.substr(at, notes.find('\r', at) - at);
      EXPECT_NE(note.find("until the link binds, then its solid's"), std::string::npos) << note;
    }
  expectMeasures();
  ASSERT_TRUE(problem->SaveAll());
  Reopen();
  EXPECT_EQ(notes.find(Quoted("Volume")), std::string::npos) << notes;
  EXPECT_EQ(notes.find(Quoted("SurfaceArea")), std::string::npos) << notes;
  expectMeasures();
}

// Links that bind to nothing are never stored as the way the geometry's earlier release bound them: a
// file that says so was damaged, and the open names it and binds the links as the rest of the file
// says.
TEST_F(DamagedLinksTest, EarlierLinksThatBindToNothingAreNamedAndTheLinksBind) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  Patch(TGeometryModel::StaticClass(), [](test::TBytes b) {
    const test::TBytes mark = test::TByteBuilder().Str("EarlierLinks").Ascii("_D_INT__").Int(2).Bytes();
    const std::size_t end = b.size() - 16 - test::StringItem("_ENDOFD_").size();
    b.insert(b.begin() + std::ptrdiff_t(end), mark.begin(), mark.end());
    return b;
  });
  Reopen();
  EXPECT_NE(notes.find(Quoted("EarlierLinks") + " of " + Quoted(problem->GeometryModel()->Name()) + ": 2 read"),
            std::string::npos)
      << notes;
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
  EXPECT_NE(problem->MeasuringModel()->Sources()[0]->Original(), nullptr);
  EXPECT_NE(problem->MeasuringModel()->Detectors()[0]->Target(), nullptr);
}

// A geometry file marked as standing in for a missing one that holds every object the meshes, the
// source and the detector are linked to is no stand-in: every link binds, the mark is dropped and
// named, and the next open tells no stand-in.
TEST_F(DamagedLinksTest, AStandInMarkOnAGeometryHoldingTheLinkedObjectsIsDroppedAndNamed) {
  MakeScene();
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  ASSERT_TRUE(problem->SaveAll());
  Patch(TGeometryModel::StaticClass(), [](test::TBytes b) {
    const test::TBytes mark =
        test::TByteBuilder().Str("StandsInForMissingFile").Ascii("_D_BOOL_").Raw(std::uint8_t(1)).Bytes();
    const std::size_t end = b.size() - 16 - test::StringItem("_ENDOFD_").size();
    b.insert(b.begin() + std::ptrdiff_t(end), mark.begin(), mark.end());
    return b;
  });
  Reopen();
  ASSERT_TRUE(problem->GeometryModel()->ReadAsStandIn());
  EXPECT_FALSE(problem->GeometryModel()->StandsInForMissingFile());
  EXPECT_NE(Shown().find("no longer counts as standing in"), std::string::npos) << Shown();
  ASSERT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes);
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
  EXPECT_NE(problem->MeasuringModel()->Sources()[0]->Original(), nullptr);
  EXPECT_NE(problem->MeasuringModel()->Detectors()[0]->Target(), nullptr);
  ASSERT_TRUE(problem->SaveAll());
  Reopen();
  EXPECT_FALSE(problem->GeometryModel()->ReadAsStandIn());
  EXPECT_EQ(notes.find("stands in"), std::string::npos) << notes;
  EXPECT_TRUE(boxes.empty()) << Shown();
}

// Standing in for a missing file, the geometry keeps the IDs the links name, so that an object made
// in it takes none of them; a damaged link naming an ID near the end of the range is not kept (no ID
// would be left for a new object) and is named.
TEST_F(DamagedLinksTest, AStandInKeepsTheLinkedIDsButNoneNearTheEndOfTheRange) {
  MakeScene();
  TBaseBoundaryElements* mesh = problem->BoundaryModel()->Boundaries()[0];
  const std::string meshName = mesh->Name();
  const test::TBytes meshLink = LinkItems(mesh->Target()->Name(), mesh->Target()->ID());
  int highestLinked = -1;
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
    highestLinked = std::max(highestLinked, b->Target()->ID());
  for (const TSource* s : problem->MeasuringModel()->Sources()) highestLinked = std::max(highestLinked, s->Original()->ID());
  for (const TDetector* d : problem->MeasuringModel()->Detectors())
    highestLinked = std::max(highestLinked, d->Target()->ID());
  ASSERT_TRUE(problem->SaveAll());
  Patch(TBoundaryModel::StaticClass(), [&](const test::TBytes& b) {
    return Replaced(b, "Target", meshLink, LinkItems(mesh->Target()->Name(), LastObjectID));
  });
  ASSERT_TRUE(fs::remove(File(TGeometryModel::StaticClass())));
  Reopen();
  EXPECT_NE(Shown().find("keeps no ID above"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find(Quoted(meshName)), std::string::npos) << Shown();
  EXPECT_EQ(Mesh(meshName)->Target(), nullptr);
  TBaseSolid* made = AddSolid<TParametricParallelepiped, TCartesianSystem>("New", "Al", {0, 0, 0}, {"1", "1", "1"});
  EXPECT_GT(made->ID(), highestLinked) << "an object made takes no ID a link names";
  EXPECT_LE(made->ID(), TGeometryModel::LastKeptID + 1);
}

// A stored highest ID that leaves no ID for a new object is no ID the geometry kept: the stand-in of
// an earlier release kept the last ID because a damaged link named it, and a damaged file may hold it
// anywhere. It is brought within what the geometry keeps (a stand-in none above the kept range, any
// other no more than that range beyond its objects) and named at the read; an object is made, and the
// repair is written back, so that the next open tells nothing and makes objects still.
TEST_F(DamagedLinksTest, AHighestIDBeyondWhatTheGeometryKeepsIsBroughtWithinAndNamed) {
  MakeScene();
  TBaseBoundaryElements* mesh = problem->BoundaryModel()->Boundaries()[0];
  const test::TBytes meshLink = LinkItems(mesh->Target()->Name(), mesh->Target()->ID());
  const test::TBytes damagedLink = LinkItems(mesh->Target()->Name(), LastObjectID);
  int highestLinked = -1;
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
    highestLinked = std::max(highestLinked, b->Target()->ID());
  const int highestHeld = problem->GeometryModel()->MaxObjectID();
  ASSERT_TRUE(problem->SaveAll());
  const std::string geometryFile = File(TGeometryModel::StaticClass());
  const std::string boundaryFile = File(TBoundaryModel::StaticClass());
  const test::TBytes geometry = FileBytes(geometryFile), meshes = FileBytes(boundaryFile);
  const auto withLastHighestID = [this](const test::TBytes& b) {
    return test::WithValue(b, test::ModelRecordStart(b), "HighestID", IntItem(LastObjectID), dir);
  };

  struct TCase {
    const char* Label;
    bool StandIn;
  };
  for (const TCase& c : {TCase{"a stand-in saved keeping the ID a damaged link named", true},
                         TCase{"a geometry file damaged in its highest ID", false}}) {
    SCOPED_TRACE(c.Label);
    PutFileBytes(geometryFile, geometry);
    PutFileBytes(boundaryFile, meshes);
    if (c.StandIn) {
      // As the earlier release wrote it: its stand-in kept every ID the links named, the last one too.
      Patch(TBoundaryModel::StaticClass(),
            [&](const test::TBytes& b) { return Replaced(b, "Target", meshLink, damagedLink); });
      ASSERT_TRUE(fs::remove(geometryFile));
      Reopen();
      ASSERT_TRUE(problem->GeometryModel()->StandsInForMissingFile());
      ASSERT_TRUE(problem->SaveAll());
    }
    Patch(TGeometryModel::StaticClass(), withLastHighestID);
    for (const char* when : {"at the open", "after Save all and a reopen"}) {
      SCOPED_TRACE(when);
      const bool first = std::string(when) == "at the open";
      Reopen();
      const std::string told = Quoted("HighestID") + " of " + Quoted(problem->GeometryModel()->Name()) + ": " +
                               std::to_string(LastObjectID) + " read";
      EXPECT_EQ(notes.find(told) != std::string::npos, first) << notes;
      EXPECT_EQ(problem->GeometryModel()->StandsInForMissingFile(), c.StandIn);
      TBaseSolid* made = nullptr;
      try {
        made = AddSolid<TParametricParallelepiped, TCartesianSystem>(first ? "New" : "Newer", "Al", {0, 0, 9},
                                                                     {"1", "1", "1"});
      } catch (const EObjectIDsExhausted& e) {
        ADD_FAILURE() << e.what();
      }
      ASSERT_NE(made, nullptr);
      EXPECT_GT(made->ID(), c.StandIn ? highestLinked : highestHeld) << "an object made takes no ID given";
      EXPECT_LT(made->ID(), LastObjectID);
      if (!c.StandIn) {
        for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
          EXPECT_NE(b->Target(), nullptr) << b->Name();
      }
      ASSERT_TRUE(problem->SaveAll());
    }
  }
}

}  // namespace
}  // namespace veltra::testing
