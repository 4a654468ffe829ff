// Every geometry object has an identity no other object shares, and a mesh, a source or a detector
// binds only the object of the identity it stores, wherever the files go: copies of a problem (Save
// As, a copied folder) that share one history of IDs, dependants saved ahead of their geometry,
// Compress IDs, renames and deletions made while the dependants were not loaded. Links written by
// an earlier release, which store no identity, bind as that release bound them, and keep binding
// after Save all and a reopen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DamagedModelFiles.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.Identities.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "HeadlessProgress.h"
#include "ModelSetFiles.h"
#include "SceneLinksTestSupport.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "TextUtils.h"
#include "Veltra.Messages.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// What becomes of a dependant: bound to the object it was made on, kept unconnected (and named in a
// box), left out as its object was deleted while it was not loaded (and named in a box), or gone with
// its object, deleted while it was loaded.
enum class TFate { Bound, Unconnected, LeftOut, Gone };

// A dependant as it was made: the object it was bound to (its identity, name and ID then).
struct TMadeOn {
  std::string Name;
  std::string Identity;
  std::string ObjectName;
  int ID = -1;
};

class ObjectIdentityLinks;
using TFateOf = std::function<TFate(const ObjectIdentityLinks&, const TMadeOn&)>;

// Every string value equal to from (as long as to) made to.
void ReplaceString(test::TBytes& bytes, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  const test::TBytes a = test::TByteBuilder().StrPayload(from).Bytes();
  const test::TBytes b = test::TByteBuilder().StrPayload(to).Bytes();
  for (auto at = std::search(bytes.begin(), bytes.end(), a.begin(), a.end()); at != bytes.end();
       at = std::search(at, bytes.end(), a.begin(), a.end()))
    at = std::copy(b.begin(), b.end(), at);
}

// The releases before objects had identities: the latest kept the geometry's identity and bound a
// link stamped with it by the ID; the one before kept the highest ID it gave and bound a link into its
// own geometry by the ID; the earliest kept neither and bound by ID and name.
enum class TRelease { GeometryIdentityKept, HighestIDKept, NoHighestID };

class ObjectIdentityLinks : public TSceneLinksTest {
 public:
  using TSceneLinksTest::AddSolid;
  using TSceneLinksTest::detector;
  using TSceneLinksTest::dir;
  using TSceneLinksTest::plate;
  using TSceneLinksTest::problem;
  using TSceneLinksTest::source;

  void Open(const fs::path& folder) {
    OpenProblemAndGeometry(folder);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadMaterialModel());
  }

  // A solid beside the scene, meshed and given a detector: its identities (the solid's and its
  // faces') go to made, those of its dependants to gone.
  TBaseSolid* AddMeasuredSolid(const std::string& name) {
    TBaseSolid* solid = AddNewSolid(name);
    solid->SetSelected(true);
    EXPECT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "400"));
    solid->SetSelected(true);
    EXPECT_TRUE(problem->CreateDetectors());
    newObjects.insert(solid->ObjectIdentity());
    for (int i = 0; i < solid->SurfaceNumber(); ++i) newObjects.insert(solid->GetSurfaces(i)->ObjectIdentity());
    Remember();
    return solid;
  }
  TBaseSolid* AddNewSolid(const std::string& name) {
    return AddSolid<TParametricParallelepiped, TCartesianSystem>(name, "NaI", {6, 6, 6}, {"1", "1", "1"});
  }

  // The dependants not yet known, with the objects they are bound to now.
  void Remember() {
    for (const auto& binding : Bindings()) {
      const std::string& name = binding.first;
      const TGeomObject* object = binding.second;
      if (std::none_of(made.begin(), made.end(), [&](const TMadeOn& m) { return m.Name == name; })) {
        ASSERT_NE(object, nullptr) << name;
        made.push_back({name, object->ObjectIdentity(), object->Name(), object->ID()});
      }
    }
  }
  bool OnTheDetector(const TMadeOn& link) const { return detectorObjects.count(link.Identity) > 0; }
  bool OnTheSource(const TMadeOn& link) const { return sourceObjects.count(link.Identity) > 0; }
  bool OnANewObject(const TMadeOn& link) const { return newObjects.count(link.Identity) > 0; }

  // Each dependant as its fate says: bound to the object it was made on, which the geometry holds;
  // kept unconnected; or left out. Every one not bound is named in a box (one left out at the load that
  // left it out), and no bound one. Files of an earlier release give the objects identities of their
  // own: the object made on is then the one of its ID.
  void ExpectFates(const TFateOf& fate, const std::vector<std::string>& boxes, bool atTheLoad) const {
    const std::map<std::string, const TGeomObject*> bound = Bindings();
    const TGeomObjectArray& objects = problem->GeometryModel()->Objects();
    std::string shown;
    for (const std::string& box : boxes) shown += box + "\n";
    for (const TMadeOn& link : made) {
      SCOPED_TRACE(link.Name + " made on " + link.ObjectName + " (" + std::to_string(link.ID) + ")");
      const bool named = shown.find(Quoted(link.Name)) != std::string::npos;
      const auto at = bound.find(link.Name);
      switch (fate(*this, link)) {
        case TFate::Bound:
          ASSERT_NE(at, bound.end()) << "kept";
          ASSERT_NE(at->second, nullptr) << "bound";
          if (objectsRenumbered) {
            EXPECT_EQ(at->second->Name(), link.ObjectName) << "bound to " << at->second->ID();
          } else {
            EXPECT_EQ(earlierRelease ? std::to_string(at->second->ID()) : at->second->ObjectIdentity(),
                      earlierRelease ? std::to_string(link.ID) : link.Identity)
                << "bound to " << at->second->Name() << " (" << at->second->ID() << ")";
          }
          EXPECT_NE(std::find(objects.begin(), objects.end(), at->second), objects.end());
          EXPECT_FALSE(named) << shown;
          break;
        case TFate::Unconnected:
          ASSERT_NE(at, bound.end()) << "kept";
          EXPECT_EQ(at->second, nullptr) << "bound to " << at->second->Name() << " (" << at->second->ID() << ")";
          EXPECT_TRUE(named) << shown;
          break;
        case TFate::LeftOut:
          EXPECT_EQ(at, bound.end()) << "left out";
          EXPECT_EQ(named, atTheLoad) << shown;
          break;
        case TFate::Gone:
          EXPECT_EQ(at, bound.end()) << "gone";
          break;
      }
    }
  }

  // Acts, then checks every dependant at the load, and again after Save all and a reopen.
  void Run(const std::function<void(ObjectIdentityLinks&)>& act, const TFateOf& fate) {
    MakeScene();
    Remember();
    ASSERT_EQ(made.size(), 28u + 2u) << "28 meshes, a source and a detector";
    detectorObjects.insert(detector->ObjectIdentity());
    for (int i = 0; i < detector->SurfaceNumber(); ++i)
      detectorObjects.insert(detector->GetSurfaces(i)->ObjectIdentity());
    sourceObjects.insert(source->ObjectIdentity());
    for (int i = 0; i < source->SurfaceNumber(); ++i) sourceObjects.insert(source->GetSurfaces(i)->ObjectIdentity());
    plateFront = plate->GetSurfaces(0)->ObjectIdentity();
    ASSERT_TRUE(problem->SaveAll());

    std::vector<std::string> boxes;
    TWindowHooks hooks = test::HooksWithoutProgressDelay();
    hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
    const TScopedWindowHooks shown(hooks);
    act(*this);
    if (HasFatalFailure()) return;
    ASSERT_NE(problem->BoundaryModel(), nullptr);
    ASSERT_NE(problem->MeasuringModel(), nullptr);
    {
      SCOPED_TRACE("at the load");
      ExpectFates(fate, boxes, true);
    }
    ASSERT_TRUE(problem->SaveAll());
    boxes.clear();
    Open(fs::path(problem->WorkingDirectory()));
    LoadDependants();
    SCOPED_TRACE("saved and opened again");
    ExpectFates(fate, boxes, false);
  }

  // A copy of this problem made in folder: a new solid meshed and measured here, all saved. Then in
  // the copy (its geometry file), with this problem's geometry unloaded so that both count IDs from
  // where the copy was made, a new solid, which takes the ID this problem's new solid took. Then this
  // problem takes that geometry (Load Geometry Model From).
  void NewSolidInEachCopyThenLoadTheOthersGeometry(const fs::path& folder) {
    const int idTaken = AddMeasuredSolid("Fresh")->ID();
    ASSERT_TRUE(problem->SaveAll());
    UnloadDependants();
    ASSERT_TRUE(problem->UnLoadGeometryModel());
    InAnotherProblem("Scene", folder, [&] {
      EXPECT_EQ(AddNewSolid("Elsewhere")->ID(), idTaken) << "the copies give the same ID";
      ASSERT_TRUE(problem->SaveGeometryModel());
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadGeometryModel());
    LoadDependants();
    ASSERT_TRUE(problem->LoadGeometryModelFrom((folder / "Scene.gmdl").string()));
  }

  // The problem's folder copied as files are; in the copy the solid of the name deleted and the
  // geometry saved; then this problem takes the copy's geometry (Load Geometry Model From).
  void DeleteInACopyThenLoadItsGeometry(const std::string& solid) {
    const fs::path copy = dir / "Copied";
    fs::create_directories(copy);
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) fs::copy_file(e.path(), copy / e.path().filename());
    InAnotherProblem("Scene", copy, [&] {
      TGeomObject* deleted = Named(solid);
      ASSERT_NE(deleted, nullptr);
      DeleteSolid(*deleted);
      ASSERT_TRUE(problem->SaveGeometryModel());
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadGeometryModelFrom((copy / "Scene.gmdl").string()));
  }
  // The files (the geometry and the dependants not loaded) as that release wrote them: no object's
  // identity, neither in the geometry nor in the links; the geometry's identity and the highest ID
  // only where it kept them.
  void WriteAsTheRelease(TRelease release) {
    test::TBytes geometry = FileBytes(File(TGeometryModel::StaticClass()));
    if (release != TRelease::GeometryIdentityKept) {
      EXPECT_EQ(test::WithoutStringKey(geometry, "Identity"), 1);
    }
    EXPECT_GT(test::WithoutStringKey(geometry, "ObjectIdentity"), 0);
    if (release == TRelease::NoHighestID) {
      const test::TBytes key = test::TByteBuilder().Str("HighestID").Bytes();
      const auto at = std::search(geometry.begin(), geometry.end(), key.begin(), key.end());
      ASSERT_NE(at, geometry.end());
      geometry.erase(at, at + std::ptrdiff_t(key.size() + 12));  // the key and an Integer item
    }
    PutFileBytes(File(TGeometryModel::StaticClass()), geometry);
    for (TModelClass cls : {TBoundaryModel::StaticClass(), TMeasuringModel::StaticClass()}) {
      test::TBytes bytes = FileBytes(File(cls));
      if (release != TRelease::GeometryIdentityKept) {
        EXPECT_GT(test::WithoutStringKey(bytes, "GeometryIdentity"), 0);
      }
      EXPECT_GT(test::WithoutStringKey(bytes, "LinkedObjectIdentity"), 0);
      test::WithoutStringKey(bytes, "ObjectIdentity");
      PutFileBytes(File(cls), bytes);
    }
  }
  // The saved files made as that release wrote them, and opened with the dependants loaded: an object
  // bound is then told by its name.
  void OpenAsTheRelease(TRelease release) {
    objectsRenumbered = true;
    UnloadDependants();
    ASSERT_TRUE(problem->UnLoadGeometryModel());
    WriteAsTheRelease(release);
    Open(dir);
    LoadDependants();
  }
  // Deleted as the user deletes a solid: selected, then Delete.
  void DeleteSolid(TGeomObject& solid) {
    solid.SetSelected(true);
    ASSERT_GE(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, true), 1);
  }
  // The solid deleted, then Compress IDs, which gives the other solid a new ID.
  void DeleteThenCompressIDs(TGeomObject& deleted, const TGeomObject& renumbered) {
    DeleteSolid(deleted);
    if (HasFatalFailure()) return;
    const int before = renumbered.ID();
    ASSERT_TRUE(problem->CompressGeometryIDs());
    EXPECT_NE(renumbered.ID(), before) << "the IDs change";
  }
  // The object of the name in the geometry as it is now.
  TGeomObject* Named(const std::string& name) const {
    auto* object = AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(name));
    EXPECT_NE(object, nullptr) << name;
    return object;
  }

  std::vector<TMadeOn> made;
  std::set<std::string> detectorObjects;  // the detector solid and its faces
  std::set<std::string> sourceObjects;    // the source solid and its faces
  std::string plateFront;                 // the plate's first face
  bool earlierRelease = false;            // the files are made as an earlier release wrote them
  // The objects read with identities of their own and given new IDs: the object made on is the one
  // of its name (every object's name is its own).
  bool objectsRenumbered = false;
  std::set<std::string> newObjects;       // objects made in the case
};

TFate BoundUnlessOnANewObject(const ObjectIdentityLinks& t, const TMadeOn& link) {
  return t.OnANewObject(link) ? TFate::Unconnected : TFate::Bound;
}
TFate AllBound(const ObjectIdentityLinks&, const TMadeOn&) { return TFate::Bound; }
// The dependants made on the source (on the detector) meet the fate given; every other is bound.
TFateOf TheSourcesDependants(TFate fate) {
  return [fate](const ObjectIdentityLinks& t, const TMadeOn& link) {
    return t.OnTheSource(link) ? fate : TFate::Bound;
  };
}
TFateOf TheDetectorsDependants(TFate fate) {
  return [fate](const ObjectIdentityLinks& t, const TMadeOn& link) {
    return t.OnTheDetector(link) ? fate : TFate::Bound;
  };
}

struct TIdentityCase {
  const char* name;
  std::function<void(ObjectIdentityLinks&)> act;
  TFateOf fate;
};

class ObjectIdentityLinksTest : public ObjectIdentityLinks, public ::testing::WithParamInterface<TIdentityCase> {};

TEST_P(ObjectIdentityLinksTest, EveryDependantBindsTheObjectItWasMadeOnOrNoneBeforeAndAfterSaveAllAndAReopen) {
  Run(GetParam().act, GetParam().fate);
}

const TIdentityCase IdentityCases[] = {
    // Saved as another problem: each copy's next solid takes the same ID. The copy then takes the
    // geometry of the first: the scene's objects are the same objects there, the new one is not.
    {"SaveAsThenANewSolidInEachAndTheOthersGeometry",
     [](ObjectIdentityLinks& t) {
       const fs::path first = t.dir;
       const fs::path copy = t.dir / "SavedAs";
       fs::create_directories(copy);
       ASSERT_TRUE(t.problem->SaveAs("Scene", copy.string()));
       t.NewSolidInEachCopyThenLoadTheOthersGeometry(first);
     },
     BoundUnlessOnANewObject},
    // The problem's folder copied as files are: the same.
    {"CopiedFolderThenANewSolidInEachAndTheOthersGeometry",
     [](ObjectIdentityLinks& t) {
       const fs::path copy = t.dir / "Copied";
       fs::create_directories(copy);
       for (const fs::directory_entry& e : fs::directory_iterator(t.dir))
         if (e.is_regular_file()) fs::copy_file(e.path(), copy / e.path().filename());
       t.NewSolidInEachCopyThenLoadTheOthersGeometry(copy);
     },
     BoundUnlessOnANewObject},
    // A new solid meshed and measured, its dependants saved, the geometry not: the next solid made
    // takes its ID, and is not the object they were made on.
    {"DependantsSavedAheadOfTheirGeometry",
     [](ObjectIdentityLinks& t) {
       const int id = t.AddMeasuredSolid("Fresh")->ID();
       ASSERT_TRUE(t.problem->SaveBoundaryModel());
       ASSERT_TRUE(t.problem->SaveMeasuringModel());
       t.Open(t.dir);
       EXPECT_EQ(t.AddNewSolid("Later")->ID(), id) << "the next solid takes the ID";
       t.LoadDependants();
     },
     BoundUnlessOnANewObject},
    // Compress IDs gives new IDs, here to the solids after the source, which was deleted while the
    // dependants were not loaded: the objects are the same. Compress IDs loads the dependants first,
    // which leaves out those of the deleted source.
    {"CompressIDsWithTheDependantsUnloaded",
     [](ObjectIdentityLinks& t) {
       t.UnloadDependants();
       t.DeleteThenCompressIDs(*t.source, *t.detector);
     },
     TheSourcesDependants(TFate::LeftOut)},
    // With them loaded, the deletion takes the source's dependants with it.
    {"CompressIDsWithTheDependantsLoaded",
     [](ObjectIdentityLinks& t) { t.DeleteThenCompressIDs(*t.source, *t.detector); },
     TheSourcesDependants(TFate::Gone)},
    {"RenamedWithTheDependantsUnloaded",
     [](ObjectIdentityLinks& t) {
       t.RenameWithTheDependantsUnloaded();
       t.LoadDependants();
     },
     AllBound},
    // The detector deleted with the dependants unloaded, and a solid of its name and place made.
    {"DeletedWithTheDependantsUnloaded",
     [](ObjectIdentityLinks& t) {
       t.UnloadDependants();
       t.DeleteSolid(*t.detector);
       t.detector = t.AddSolid<TParametricParallelepiped, TCartesianSystem>("Detector", "NaI", {-2, -2, 2.5},
                                                                            {"4", "4", "2"});
       ASSERT_TRUE(t.problem->SaveGeometryModel());
       t.LoadDependants();
     },
     TheDetectorsDependants(TFate::LeftOut)},
    // Another problem's geometry, whose solids took the scene's IDs, the last deleted: the scene's
    // dependants name none of its objects, and its deletion is not theirs: all are kept unconnected.
    {"AnotherGeometryThatDeletedAnObjectOfTheSameIDs",
     [](ObjectIdentityLinks& t) {
       t.LoadAnotherGeometryMadeBy((t.dir / "Other.gmdl").string(), [&t] {
         for (const char* name : {"Alpha", "Beta", "Gamma"}) t.AddNewSolid(name);
         TGeomObject* last = t.Named("Gamma");
         ASSERT_NE(last, nullptr);
         t.DeleteSolid(*last);
       });
     },
     [](const ObjectIdentityLinks&, const TMadeOn&) { return TFate::Unconnected; }},
    // New IDs and a new identity given while the dependants are loaded; the geometry then unloaded
    // while they stay, and they saved: they are written as linked within the geometry as it is now,
    // so that a deletion made afterwards while they are not loaded leaves them out.
    {"DependantsSavedAfterTheGeometryWentThenTheDetectorDeleted",
     [](ObjectIdentityLinks& t) {
       ASSERT_TRUE(t.problem->CompressGeometryIDs());
       ASSERT_TRUE(t.problem->UnLoadGeometryModel());
       t.source = t.plate = t.detector = nullptr;
       ASSERT_TRUE(t.problem->SaveBoundaryModel());
       ASSERT_TRUE(t.problem->SaveMeasuringModel());
       t.UnloadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModel());
       TGeomObject* detector = t.Named("Detector");
       ASSERT_NE(detector, nullptr);
       t.DeleteSolid(*detector);
       ASSERT_TRUE(t.problem->SaveGeometryModel());
       t.LoadDependants();
     },
     TheDetectorsDependants(TFate::LeftOut)},
    // A copy of the problem deleted the detector, and this problem takes the copy's geometry: a
    // deletion made in another problem is no evidence that the detector is gone from this one. Its
    // dependants stay, unconnected and named, also once saved and opened again.
    {"CopyThatDeletedTheDetectorThenItsGeometry",
     [](ObjectIdentityLinks& t) { t.DeleteInACopyThenLoadItsGeometry("Detector"); },
     TheDetectorsDependants(TFate::Unconnected)},
    // The same with the files as each release before object identities wrote them.
    {"CopyThatDeletedTheDetectorThenItsGeometry_GeometryIdentityKept",
     [](ObjectIdentityLinks& t) {
       t.OpenAsTheRelease(TRelease::GeometryIdentityKept);
       t.DeleteInACopyThenLoadItsGeometry("Detector");
     },
     TheDetectorsDependants(TFate::Unconnected)},
    {"CopyThatDeletedTheDetectorThenItsGeometry_HighestIDKept",
     [](ObjectIdentityLinks& t) {
       t.OpenAsTheRelease(TRelease::HighestIDKept);
       t.DeleteInACopyThenLoadItsGeometry("Detector");
     },
     TheDetectorsDependants(TFate::Unconnected)},
    {"CopyThatDeletedTheDetectorThenItsGeometry_NoHighestID",
     [](ObjectIdentityLinks& t) {
       t.OpenAsTheRelease(TRelease::NoHighestID);
       t.DeleteInACopyThenLoadItsGeometry("Detector");
     },
     TheDetectorsDependants(TFate::Unconnected)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjectIdentityLinksTest, ::testing::ValuesIn(IdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A geometry standing in for a missing file gives no object an ID its dependants name, also once it
// is saved and opened again: an object made there never passes for one they lost.
TEST_F(ObjectIdentityLinks, AStandInGivesNoIDItsDependantsName) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  int highest = -1;
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
    highest = std::max(highest, b->Target()->ID());
  for (const TDetector* d : problem->MeasuringModel()->Detectors()) highest = std::max(highest, d->Target()->ID());
  ASSERT_TRUE(fs::remove(File(TGeometryModel::StaticClass())));
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "the stand-in made" : "the stand-in saved and opened again");
    Open(dir);
    LoadDependants();
    EXPECT_GT(AddNewSolid("Made" + std::to_string(open))->ID(), highest);
    ASSERT_TRUE(problem->SaveAll());
  }
}

// Every stored identity (the geometry's, an object's, a link's to either) is judged by one rule: a
// value not of the form is no identity, and the open names the key and the object, quoting a short
// head of what it read. The files open, and a link bound by neither identity is named.
TEST_F(ObjectIdentityLinks, AStoredIdentityNotOfItsFormIsNoneAndTheOpenNamesItsKey) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const std::vector<TModelClass> classes{TGeometryModel::StaticClass(), TBoundaryModel::StaticClass(),
                                         TMeasuringModel::StaticClass()};
  std::map<TModelClass, test::TBytes> good;
  for (TModelClass cls : classes) good[cls] = FileBytes(File(cls));
  // Far too long; of the length but with a letter beyond the digits; of the length, upper-case.
  const std::string damagedValues[] = {"!" + std::string(200000, 'z'), std::string(31, '0') + "g",
                                       "0123456789ABCDEF0123456789ABCDEF"};
  const struct {
    TModelClass cls;
    const char* key;
  } cases[] = {{TGeometryModel::StaticClass(), "Identity"},
               {TGeometryModel::StaticClass(), "ObjectIdentity"},
               {TBoundaryModel::StaticClass(), "GeometryIdentity"},
               {TBoundaryModel::StaticClass(), "LinkedObjectIdentity"},
               {TMeasuringModel::StaticClass(), "GeometryIdentity"},
               {TMeasuringModel::StaticClass(), "LinkedObjectIdentity"}};
  for (const std::string& damaged : damagedValues) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.cls->ClassName) + " " + c.key + " " + damaged.substr(0, 40));
      for (TModelClass cls : classes) PutFileBytes(File(cls), good[cls]);
      test::TBytes bytes = good[c.cls];
      const test::TBytes key = test::StringItem(c.key);
      const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
      ASSERT_NE(at, bytes.end());
      const std::size_t value = std::size_t(at - bytes.begin()) + key.size();
      const test::TBytes replacement = test::StringItem(damaged);
      bytes.erase(bytes.begin() + std::ptrdiff_t(value),
                  bytes.begin() + std::ptrdiff_t(value + test::StringItemSize(bytes, value)));
      bytes.insert(bytes.begin() + std::ptrdiff_t(value), replacement.begin(), replacement.end());
      PutFileBytes(File(c.cls), bytes);
      Open(dir);
      LoadDependants();
      const std::string notes = problem->TakeReadNotes();
      EXPECT_NE(notes.find("\"" + std::string(c.key) + "\" of"), std::string::npos) << notes.substr(0, 2000);
      EXPECT_LT(notes.size(), 2000u) << "a short head of the value is quoted";
      EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), 28u);
      if (c.cls == TGeometryModel::StaticClass() && std::string(c.key) == "Identity") {
        EXPECT_TRUE(IsIdentityForm(problem->GeometryModel()->Identity()));
      }
    }
  }
}

// Links of a release that stored the geometry's identity but not the objects' find their object by
// ID, which Compress IDs gives again (with a new identity of the geometry). Compress IDs loads the
// dependants not loaded first: every link is bound when the IDs change and is written with its
// object's identity at the next save. The source, deleted with them unloaded, leaves its own out.
TEST_F(ObjectIdentityLinks, LinksStoringNoObjectIdentityKeepTheirObjectsThroughCompressIDsWithTheDependantsUnloaded) {
  objectsRenumbered = true;
  Run(
      [](ObjectIdentityLinks& t) {
        t.UnloadDependants();
        ASSERT_TRUE(t.problem->UnLoadGeometryModel());
        t.WriteAsTheRelease(TRelease::GeometryIdentityKept);
        t.Open(t.dir);
        TGeomObject* source = t.Named("Source");
        TGeomObject* detector = t.Named("Detector");
        ASSERT_TRUE(source && detector);
        t.DeleteThenCompressIDs(*source, *detector);
      },
      TheSourcesDependants(TFate::LeftOut));
}

// A dependant that does not load: Compress IDs refuses naming its file, and changes nothing.
TEST_F(ObjectIdentityLinks, CompressIDsRefusesAndChangesNothingWhenADependantDoesNotLoad) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  for (TModelClass damaged : {TBoundaryModel::StaticClass(), TMeasuringModel::StaticClass()}) {
    SCOPED_TRACE(damaged->ClassName);
    Open(dir);
    const test::TBytes intact = FileBytes(File(damaged));
    PutFileBytes(File(damaged), test::TBytes(intact.begin(), intact.begin() + std::ptrdiff_t(intact.size() / 2)));
    TGeomObject* deleted = Named("Source");
    ASSERT_NE(deleted, nullptr);
    DeleteSolid(*deleted);
    std::vector<int> ids;
    for (const TGeomObject* o : problem->GeometryModel()->Objects()) ids.push_back(o->ID());
    const std::string identity = problem->GeometryModel()->Identity();

    const std::size_t mark = Mark();
    EXPECT_FALSE(problem->CompressGeometryIDs());
    const std::vector<std::string> entries = Entries(mark);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.find("Could not compress geometry object IDs") != std::string::npos &&
             e.find(File(damaged)) != std::string::npos;
    })) << ::testing::PrintToString(entries);
    std::vector<int> after;
    for (const TGeomObject* o : problem->GeometryModel()->Objects()) after.push_back(o->ID());
    EXPECT_EQ(after, ids);
    EXPECT_EQ(problem->GeometryModel()->Identity(), identity);
    EXPECT_EQ(problem->BoundaryModel(), nullptr);
    EXPECT_EQ(problem->MeasuringModel(), nullptr);
    PutFileBytes(File(damaged), intact);
  }
}

// Two objects of one stored identity (the plate's record given the detector solid's, ahead of it in
// the file): the later is given a new identity, and the links of that identity bind the one of their
// ID and name, which the open names with them; after Save all and a reopen they bind it still. When
// neither bears the link's ID and name (the detector solid renamed in the file), the link stays
// unconnected and is named.
TEST_F(ObjectIdentityLinks, OfTwoObjectsOfOneStoredIdentityLinksBindTheOneOfTheirIDAndName) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const std::string detectorName = problem->MeasuringModel()->Detectors().at(0)->Name();
  const std::string plateIdentity = plate->ObjectIdentity();
  const std::string detectorIdentity = detector->ObjectIdentity();
  UnloadDependants();
  ASSERT_TRUE(problem->UnLoadGeometryModel());
  const std::vector<TModelClass> classes{TGeometryModel::StaticClass(), TBoundaryModel::StaticClass(),
                                         TMeasuringModel::StaticClass()};
  std::map<TModelClass, test::TBytes> saved;
  for (TModelClass cls : classes) saved[cls] = FileBytes(File(cls));
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "the detector solid renamed in the file" : "the detector solid as stored");
    for (TModelClass cls : classes) PutFileBytes(File(cls), saved[cls]);
    test::TBytes bytes = saved[TGeometryModel::StaticClass()];
    ReplaceString(bytes, plateIdentity, detectorIdentity);
    if (renamed) ReplaceString(bytes, "Detector", "Detectos");
    PutFileBytes(File(TGeometryModel::StaticClass()), bytes);
    for (int open = 0; open < 2; ++open) {
      SCOPED_TRACE(open == 0 ? "the file as edited" : "saved and opened again");
      std::vector<std::string> boxes;
      TWindowHooks hooks = test::HooksWithoutProgressDelay();
      hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
      const TScopedWindowHooks boxesKept(hooks);
      Open(dir);
      LoadDependants();
      const std::map<std::string, const TGeomObject*> bound = Bindings();
      std::string shown;
      for (const std::string& box : boxes) shown += box + "\n";
      for (const auto& [name, object] : bound) {
        if (name != detectorName) {
          EXPECT_NE(object, nullptr) << name;
        }
      }
      if (renamed) {
        EXPECT_EQ(bound.at(detectorName), nullptr) << bound.at(detectorName)->Name();
        EXPECT_NE(shown.find("holds no object they were linked to"), std::string::npos) << shown;
        EXPECT_NE(shown.find(Quoted(detectorName)), std::string::npos) << shown;
      } else {
        ASSERT_NE(bound.at(detectorName), nullptr);
        EXPECT_EQ(bound.at(detectorName)->Name(), "Detector");
        const bool told = shown.find("\"Detector\" was given a new identity") != std::string::npos &&
                          shown.find(Quoted(detectorName)) != std::string::npos;
        EXPECT_EQ(told, open == 0) << shown;
      }
      ASSERT_TRUE(problem->SaveAll());
    }
    UnloadDependants();
    ASSERT_TRUE(problem->UnLoadGeometryModel());
  }
}

// --- files of earlier releases ---

struct TEarlierCase {
  const char* name;
  // What that release did to the files, with the dependants unloaded (the geometry saved).
  std::function<void(ObjectIdentityLinks&)> act;
  std::function<TFate(const ObjectIdentityLinks&, const TMadeOn&, TRelease)> fate;
};

class EarlierReleaseLinksTest : public ObjectIdentityLinks,
                                public ::testing::WithParamInterface<std::tuple<TEarlierCase, TRelease>> {};

TEST_P(EarlierReleaseLinksTest, EveryDependantBindsWhereThatReleaseBoundItBeforeAndAfterSaveAllAndAReopen) {
  const auto& c = std::get<0>(GetParam());
  const auto& release = std::get<1>(GetParam());
  earlierRelease = true;
  Run(
      [&](ObjectIdentityLinks& t) {
        c.act(t);
        if (t.HasFatalFailure()) return;
        ASSERT_TRUE(t.problem->UnLoadGeometryModel());
        WriteAsTheRelease(release);
        t.Open(t.dir);
        t.LoadDependants();
      },
      [&](const ObjectIdentityLinks& t, const TMadeOn& link) { return c.fate(t, link, release); });
}

const TEarlierCase EarlierCases[] = {
    // The detector solid and one face of the plate renamed while the dependants were not loaded.
    {"Renamed",
     [](ObjectIdentityLinks& t) {
       t.RenameWithTheDependantsUnloaded();
     },
     [](const ObjectIdentityLinks& t, const TMadeOn& link, TRelease release) {
       // By ID and name, the links to the renamed objects found none; the faces of the renamed
       // solid kept their names, and their meshes were bound.
       if (release == TRelease::NoHighestID && (link.ObjectName == "Detector" || link.Identity == t.plateFront))
         return TFate::Unconnected;
       return TFate::Bound;
     }},
    // Two solids of one name, as those releases allowed: the reader renames the second, and the links
    // stored with the name it had still find it.
    {"TwoSolidsOfOneName",
     [](ObjectIdentityLinks& t) {
       t.plate->SetName("Detectos");
       ASSERT_TRUE(t.problem->SaveAll());
       t.UnloadDependants();
       for (TModelClass cls :
            {TGeometryModel::StaticClass(), TBoundaryModel::StaticClass(), TMeasuringModel::StaticClass()}) {
         test::TBytes bytes = FileBytes(t.File(cls));
         ReplaceString(bytes, "Detectos", "Detector");
         PutFileBytes(t.File(cls), bytes);
       }
     },
     [](const ObjectIdentityLinks&, const TMadeOn&, TRelease) { return TFate::Bound; }},
    // The detector deleted while the dependants were not loaded.
    {"Deleted",
     [](ObjectIdentityLinks& t) {
       t.UnloadDependants();
       t.DeleteSolid(*t.detector);
       t.detector = nullptr;
       ASSERT_TRUE(t.problem->SaveGeometryModel());
     },
     [](const ObjectIdentityLinks& t, const TMadeOn& link, TRelease release) {
       if (!t.OnTheDetector(link)) return TFate::Bound;
       // The release that kept the highest ID knew the detector's IDs gone and left its dependants
       // out; without it they stay unconnected.
       return release == TRelease::HighestIDKept ? TFate::LeftOut : TFate::Unconnected;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EarlierReleaseLinksTest,
                         ::testing::Combine(::testing::ValuesIn(EarlierCases),
                                            ::testing::Values(TRelease::HighestIDKept, TRelease::NoHighestID)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == TRelease::HighestIDKept ? "_HighestIDKept"
                                                                                      : "_NoHighestID");
                         });

// Compress IDs on the files of an earlier release, the dependants not loaded: it loads and binds them,
// and writes them, so that neither the geometry saved alone afterwards nor the geometry left unsaved
// leaves a link unconnected at the next open.
class CompressIDsOnEarlierFilesTest : public ObjectIdentityLinks,
                                      public ::testing::WithParamInterface<std::tuple<TRelease, bool>> {};

TEST_P(CompressIDsOnEarlierFilesTest, EveryLinkKeepsItsObjectWhetherTheGeometryIsSavedAloneOrNot) {
  const auto [release, geometrySaved] = GetParam();
  objectsRenumbered = true;
  Run(
      [release = release, geometrySaved = geometrySaved](ObjectIdentityLinks& t) {
        t.UnloadDependants();
        ASSERT_TRUE(t.problem->UnLoadGeometryModel());
        t.WriteAsTheRelease(release);
        t.Open(t.dir);
        ASSERT_TRUE(t.problem->CompressGeometryIDs());
        if (geometrySaved) {
          ASSERT_TRUE(t.problem->SaveGeometryModel());
        }
        t.Open(t.dir);
        t.LoadDependants();
      },
      AllBound);
}

// New IDs are a change of the geometry that a save writes, as are the links of the dependants loaded
// before, which name the old IDs in their files: the forms hear of it, and what keeps count of unsaved
// work asks before they are left unsaved.
TEST_F(ObjectIdentityLinks, CompressIDsTellsTheFormsTheGeometryChanged) {
  class TRecorder : public TMessageTarget {
   public:
    void Dispatch(TMessage& message) override { messages.push_back(message.Msg); }
    std::vector<Cardinal> messages;
  };
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  TRecorder forms;
  ASSERT_TRUE(problem->CompressGeometryIDs());
  EXPECT_NE(std::find(forms.messages.begin(), forms.messages.end(), WM_GEOMETRYCHANGED), forms.messages.end());
}

std::string ReleaseName(TRelease release) {
  switch (release) {
    case TRelease::GeometryIdentityKept:
      return "GeometryIdentityKept";
    case TRelease::HighestIDKept:
      return "HighestIDKept";
    case TRelease::NoHighestID:
      break;
  }
  return "NoHighestID";
}

INSTANTIATE_TEST_SUITE_P(Releases, CompressIDsOnEarlierFilesTest,
                         ::testing::Combine(::testing::Values(TRelease::GeometryIdentityKept, TRelease::HighestIDKept,
                                                              TRelease::NoHighestID),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return ReleaseName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_GeometrySavedAlone" : "_GeometryNotSaved");
                         });

}  // namespace
}  // namespace veltra::testing
