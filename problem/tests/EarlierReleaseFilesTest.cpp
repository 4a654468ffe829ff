// Files the previous releases' own builds wrote (data/earlier-releases, how-made.md says how), opened
// as a user opens them: an object whose identity the file does not store is not known by its ID and
// name, which another object (another problem's, a copy's, one made since) may bear. Every mesh, source
// and detector binds only the object it was made on, or stays unconnected and is named; none whose
// object is there stays unconnected. Each case is judged at the load and again after Save all and a
// reopen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Boundary.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Geometry.h"
#include "HeadlessProgress.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "ReleaseFiles.h"
#include "SceneLinksTestSupport.h"
#include "TextUtils.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The releases whose builds wrote the files, and this release's files saved again by two of them.
const char* const WritingReleases[] = {"14dbbd0", "1d5383b", "b6961dd"};
const fs::path ReleaseDataFolder = fs::path(VELTRA_TEST_DATA) / "earlier-releases";

void UnpackReleaseFiles(const std::string& release, const std::string& prefix, const fs::path& folder) {
  test::UnpackReleaseFiles(ReleaseDataFolder, release, prefix, folder);
}

// What a dependant was made on, as its file stores it: the ID of the object and the solid (the solid
// itself, or the one the mesh's face lies on).
struct TStoredLink {
  int ID = -1;
  std::string Solid;
  bool OnTheSolid = false;  // a source or a detector, made on the solid itself
};
using TStaysUnconnected = std::function<bool(const TStoredLink&)>;

// The name of the solid an object is or lies on.
std::string SolidItLiesOn(const TGeomObject* o) {
  if (!o) return {};
  if (o->InheritsFrom(TBaseSolid::StaticClass())) return o->Name();
  if (o->Generator() && o->Generator()->InheritsFrom(TBaseSolid::StaticClass())) return o->Generator()->Name();
  for (const TGeomObject* owner : o->Owners())
    if (owner && owner->InheritsFrom(TBaseSolid::StaticClass())) return owner->Name();
  return {};
}

class EarlierReleaseFiles : public TSceneLinksTest {
 public:
  using TSceneLinksTest::AddSolid;
  using TSceneLinksTest::problem;

  void SetUp() override {
    TSceneLinksTest::SetUp();
    TWindowHooks hooks = test::HooksWithoutProgressDelay();
    hooks.ShowMessage = [this](const std::string& text) { boxes.push_back(text); };
    previousHooks = InstallWindowHooks(std::move(hooks));
  }
  void TearDown() override {
    InstallWindowHooks(std::move(previousHooks));
    TSceneLinksTest::TearDown();
  }

  // What each dependant of the problem in folder was made on, read from its files with no geometry
  // loaded (every link as stored).
  std::map<std::string, TStoredLink> MadeOn(const fs::path& folder) {
    Free(problem);
    problem = new TGammaProblem;
    problem->Create("Scene", folder.string());
    problem->SetInformationLog(&log);
    EXPECT_TRUE(problem->ReadProblemData());
    EXPECT_TRUE(problem->LoadBoundaryModel());
    EXPECT_TRUE(problem->LoadMeasuringModel());
    std::map<std::string, TStoredLink> made;
    for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
      made[b->Name()] = {b->StoredGeometryID(), b->TargetSolid()};
    for (const TSource* s : problem->MeasuringModel()->Sources())
      made[s->Name()] = {s->StoredGeometryID(), s->RestoreGeometryNames().at(0), true};
    for (const TDetector* d : problem->MeasuringModel()->Detectors())
      made[d->Name()] = {d->StoredGeometryID(), d->RestoreGeometryNames().at(0), true};
    Free(problem);
    problem = nullptr;
    return made;
  }

  // Every dependant bound to the object of its stored ID on the solid it was made on, one of the
  // geometry's, or (those unconnected tells) kept unconnected and named in a box.
  void ExpectBindings(const std::map<std::string, TStoredLink>& made, const TStaysUnconnected& unconnected) {
    const std::map<std::string, const TGeomObject*> bound = Bindings();
    const TGeomObjectArray& objects = problem->GeometryModel()->Objects();
    std::string shown;
    for (const std::string& box : boxes) shown += box + "\n";
    ASSERT_EQ(bound.size(), made.size());
    for (const auto& [name, on] : made) {
      SCOPED_TRACE(name + " made on " + on.Solid + " (" + std::to_string(on.ID) + ")");
      const auto at = bound.find(name);
      ASSERT_NE(at, bound.end()) << "kept";
      const bool named = shown.find(Quoted(name)) != std::string::npos;
      if (unconnected(on)) {
        EXPECT_EQ(at->second, nullptr) << "bound to " << at->second->Name() << " on " << SolidItLiesOn(at->second);
        EXPECT_TRUE(named) << shown;
        continue;
      }
      ASSERT_NE(at->second, nullptr) << shown;
      EXPECT_EQ(at->second->ID(), on.ID);
      EXPECT_EQ(SolidItLiesOn(at->second), on.Solid);
      EXPECT_NE(std::find(objects.begin(), objects.end(), at->second), objects.end());
      EXPECT_FALSE(named) << shown;
    }
  }

  void Open(const fs::path& folder) {
    OpenProblemAndGeometry(folder);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->LoadMaterialModel());
  }

  // Judged at the load, then after Save all and a reopen.
  void ExpectBeforeAndAfterSaveAll(const std::map<std::string, TStoredLink>& made, const TStaysUnconnected& unconnected,
                                   const fs::path& folder) {
    {
      SCOPED_TRACE("at the load");
      ExpectBindings(made, unconnected);
    }
    ASSERT_TRUE(problem->SaveAll());
    boxes.clear();
    Open(folder);
    LoadDependants();
    SCOPED_TRACE("saved and opened again");
    ExpectBindings(made, unconnected);
  }

  TWindowHooks previousHooks;
  std::vector<std::string> boxes;
};

// Every number the file stores under key scaled by factor, as a release that measured the bodies
// otherwise stored them.
void ScaleStoredNumbers(const fs::path& file, const std::string& key, double factor) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string item = {char(key.size()), 0, 0, 0};
  for (char c : key) item += {c, 0};
  int count = 0;
  // The key, the 8 bytes of the value's kind, the value.
  for (std::size_t at = bytes.find(item); at != std::string::npos; at = bytes.find(item, at + 1), ++count) {
    double value = 0;
    ASSERT_LE(at + item.size() + 16, bytes.size());
    std::memcpy(&value, bytes.data() + at + item.size() + 8, sizeof value);
    value *= factor;
    std::memcpy(bytes.data() + at + item.size() + 8, &value, sizeof value);
  }
  ASSERT_GT(count, 0) << file;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// In the other problem of folder (a copy), its solids of the names moved by 14 along x, and its
// geometry saved.
void MoveSolidsOfTheCopy(EarlierReleaseFiles& t, const fs::path& folder, const std::vector<std::string>& names) {
  t.InAnotherProblem("Scene", folder, [&] {
    for (const std::string& name : names) {
      auto* solid = AsClass<TGeomObject>(t.problem->GeometryModel()->FindObjectByName(name));
      ASSERT_NE(solid, nullptr) << name;
      const TFloat x = solid->LocalSystem()->Translation()[0] + 14;
      std::string error;
      ASSERT_TRUE(SetPropertyText(solid, "LocalSystem", "X0=" + FloatToStr(x), error)) << error;
    }
    ASSERT_TRUE(t.problem->SaveGeometryModel());
  });
}

// The states the releases wrote (how-made.md), what the user then does here, and the solids whose
// dependants stay unconnected; every other dependant binds what it was made on.
struct TReleaseCase {
  const char* name;
  // The files of the problem, and what is done here with its geometry loaded (dependants unloaded).
  const char* files;
  std::function<void(EarlierReleaseFiles&, const fs::path& folder, const std::string& release)> act;
  std::function<bool(const TStoredLink&, const std::string& release)> unconnected;
};

const TReleaseCase ReleaseCases[] = {
    // Another problem of the release, whose objects took the same IDs and generated names (its solids
    // Alpha, Beta and a 5 x 5 x 2 lead box Gamma), loaded in place of the scene's geometry: none of
    // the scene's dependants was made on its objects.
    {"UnrelatedProblemsGeometry", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "other", folder / "other");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "other" / "Other.gmdl").string()));
     },
     [](const TStoredLink&, const std::string&) { return true; }},
    // Saved as another problem; each copy then made a new solid, meshed it and gave it a detector:
    // Tank here, Shield in the copy, of the same IDs and generated face names. The copy's geometry
    // loaded here: the scene's objects are the same objects there, Shield is not Tank. (A copied
    // folder gives the same bytes in these releases.)
    {"CopyMadeANewSolidOfTheSameIDs", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy", folder / "copy");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Tank"; }},
    // The same, but the copy's new solid is named Tank as well (a 2 x 1 x 1 lead box where this copy's
    // Tank is a 1 x 1 x 1 box of sodium iodide): nothing but their shapes tells the two apart. Neither
    // Tank's meshes (one of whose faces is the other's) nor its detector were made on the copy's.
    {"CopyMadeANewSolidOfTheSameIDsAndName", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy-tank", folder / "copy");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Tank"; }},
    // Another problem's geometry, then the copy's, loaded (Load Geometry Model From) and only the
    // dependants saved: the problem's own geometry file is still the one they were made on, and at the
    // next open each binds its object there, never one of the geometry loaded meanwhile.
    {"DependantsSavedAloneAfterAnUnrelatedGeometryWasLoaded", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "other", folder / "other");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "other" / "Other.gmdl").string()));
       ASSERT_TRUE(t.problem->SaveBoundaryModel());
       ASSERT_TRUE(t.problem->SaveMeasuringModel());
       t.boxes.clear();
       t.Open(folder);
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    {"DependantsSavedAloneAfterTheCopysGeometryWasLoaded", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy", folder / "copy");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
       ASSERT_TRUE(t.problem->SaveBoundaryModel());
       ASSERT_TRUE(t.problem->SaveMeasuringModel());
       t.boxes.clear();
       t.Open(folder);
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    // The copies opened and saved again by 5f0796c, which stored for every object read without an
    // identity one drawn from its ID and name: the faces of Tank and of Shield were given the same.
    // They are not the same objects.
    {"CopiesSavedAgainBy5f0796c", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "original-resaved-by-5f0796c", folder);
       UnpackReleaseFiles(release, "copy-resaved-by-5f0796c", folder / "copy");
       t.Open(folder);
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Tank"; }},
    // The problem opened and saved whole here with no change (its links now store the identities this
    // release gave its objects), then the copy's geometry loaded: the copy holds none of those
    // identities, and each link binds as it bound before that save, by what it stores of the file its
    // object was first read from; Shield is still not Tank.
    {"SavedAllHereThenTheCopysGeometryLoaded", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy", folder / "copy");
       t.LoadDependants();
       ASSERT_TRUE(t.problem->SaveAll());
       t.Open(folder);
       t.LoadDependants();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Tank"; }},
    // The copy's source and detector solids, of the same IDs, names and sizes, moved 14 away before its
    // geometry is loaded here: neither the meshes nor the source and the detector lie on them.
    {"CopysSolidsOfTheSameSizeMovedAway", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy", folder / "copy");
       MoveSolidsOfTheCopy(t, folder / "copy", {"Source", "Detector"});
       if (t.HasFatalFailure()) return;
       t.LoadDependants();
       t.boxes.clear();
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
       // Told why: the objects are there, under the IDs and names stored, and are not the ones.
       std::string shown;
       for (const std::string& box : t.boxes) shown += box + "\n";
       EXPECT_NE(shown.find("they do not lie on the objects of the geometry"), std::string::npos) << shown;
     },
     [](const TStoredLink& on, const std::string&) {
       return on.Solid == "Tank" || on.Solid == "Source" || on.Solid == "Detector";
     }},
    // The sources' and detectors' stored measures a few parts in ten thousand off the solids' (as a
    // release that measured curved bodies otherwise stored them), the copy's geometry loaded: each binds
    // the solid it lies in, whatever it stored, and takes the solid's measures.
    {"StoredMeasuresOfAnotherMeasuringWithTheCopysGeometry", "original",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "copy", folder / "copy");
       ScaleStoredNumbers(folder / "Scene.nmdl", "Volume", 1 + 2.65e-4);
       ScaleStoredNumbers(folder / "Scene.nmdl", "SurfaceArea", 1 - 1.2e-4);
       if (t.HasFatalFailure()) return;
       t.problem->TakeReadNotes();
       t.LoadDependants();
       const std::string notes = t.problem->TakeReadNotes();
       EXPECT_NE(notes.find("are not those of the solids they are linked to"), std::string::npos) << notes;
       EXPECT_NE(notes.find(Quoted("Detector0")), std::string::npos) << notes;
       ASSERT_TRUE(t.problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
       EXPECT_EQ(t.problem->TakeReadNotes().find("are not those of the solids"), std::string::npos) << "told once";
       // The source's box is 1 x 1 x 1, the detector's 4 x 4 x 2.
       const TSource* source = t.problem->MeasuringModel()->Sources().at(0);
       ASSERT_NE(source->Original(), nullptr);
       EXPECT_NEAR(source->Volume(), 1, 1e-9);
       for (const TDetector* d : t.problem->MeasuringModel()->Detectors()) {
         if (!d->Target() || d->Target()->Name() != "Detector") continue;
         EXPECT_NEAR(d->Volume(), 32, 1e-9);
         EXPECT_NEAR(d->SurfaceArea(), 64, 1e-9);
       }
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Tank"; }},
    // A new solid Fresh meshed and given a detector, those saved, the geometry not: the next solid
    // made here takes Fresh's ID, and is not what they were made on.
    {"DependantsSavedAheadOfTheirGeometry", "ahead",
     [](EarlierReleaseFiles& t, const fs::path&, const std::string&) {
       const int highest = t.problem->GeometryModel()->HighestGivenID();
       TBaseSolid* later = t.AddSolid<TParametricParallelepiped, TCartesianSystem>("Later", "NaI", {6, 6, 6},
                                                                                {"1", "1", "1"});
       EXPECT_EQ(later->ID(), highest + 1);
       t.LoadDependants();
     },
     [](const TStoredLink& on, const std::string&) { return on.Solid == "Fresh"; }},
    // The dependants saved here alone, while their objects' identities were only given at this read
    // (the geometry file holds none): at the next open they find them again.
    {"OnlyTheDependantsSavedHere", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string&) {
       t.LoadDependants();
       ASSERT_TRUE(t.problem->SaveBoundaryModel());
       ASSERT_TRUE(t.problem->SaveMeasuringModel());
       t.Open(folder);
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    // The geometry saved here alone, the dependants not loaded, then a new solid made: the links the
    // release wrote still bind the objects read from its file, and no other.
    {"OnlyTheGeometrySavedHere", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string&) {
       ASSERT_TRUE(t.problem->SaveGeometryModel());
       t.Open(folder);
       t.AddSolid<TParametricParallelepiped, TCartesianSystem>("Later", "NaI", {6, 6, 6}, {"1", "1", "1"});
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    // The geometry saved again by 5f0796c with the dependants not loaded: it stored for every object
    // an identity drawn from its ID and name, which the links the release wrote do not store.
    {"GeometrySavedAgainBy5f0796c", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       UnpackReleaseFiles(release, "resaved-by-5f0796c", folder);
       t.Open(folder);
       t.AddSolid<TParametricParallelepiped, TCartesianSystem>("Later", "NaI", {6, 6, 6}, {"1", "1", "1"});
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    // The detector's solid renamed here and all saved, then the geometry file the release wrote put
    // back: the objects are those the dependants were made on, under the IDs and names that file
    // stored for them (the release that kept no highest ID bound by both).
    {"EarlierBackupRestoredAfterARename", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       t.LoadDependants();
       auto* detector = AsClass<TGeomObject>(t.problem->GeometryModel()->FindObjectByName("Detector"));
       ASSERT_NE(detector, nullptr);
       detector->SetName("Crystal");
       ASSERT_TRUE(t.problem->SaveAll());
       UnpackReleaseFiles(release, "scene", folder / "backup");
       fs::copy_file(folder / "backup" / "Scene.gmdl", folder / "Scene.gmdl", fs::copy_options::overwrite_existing);
       t.Open(folder);
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
    // Opened here and saved whole, its IDs compressed and all saved again, then the geometry file the
    // release wrote put back: its objects are those the dependants were made on, under the IDs and
    // names that file gave them, which Compress IDs had given to others (points and curves among them).
    {"EarlierBackupRestoredAfterCompressIDs", "scene",
     [](EarlierReleaseFiles& t, const fs::path& folder, const std::string& release) {
       t.LoadDependants();
       ASSERT_TRUE(t.problem->SaveAll());
       ASSERT_TRUE(t.problem->CompressGeometryIDs());
       ASSERT_TRUE(t.problem->SaveAll());
       UnpackReleaseFiles(release, "scene", folder / "backup");
       fs::copy_file(folder / "backup" / "Scene.gmdl", folder / "Scene.gmdl", fs::copy_options::overwrite_existing);
       t.boxes.clear();
       t.Open(folder);
       t.LoadDependants();
     },
     [](const TStoredLink&, const std::string&) { return false; }},
};

class EarlierReleaseFilesTest : public EarlierReleaseFiles,
                                public ::testing::WithParamInterface<std::tuple<TReleaseCase, const char*>> {};

TEST_P(EarlierReleaseFilesTest, EveryDependantBindsWhatItWasMadeOnOrStaysUnconnectedAndNamed) {
  const TReleaseCase& c = std::get<0>(GetParam());
  const std::string release = std::get<1>(GetParam());
  const fs::path folder = dir / "problem";
  UnpackReleaseFiles(release, std::string(c.files) == "ahead" ? "scene" : c.files, folder);
  if (std::string(c.files) == "ahead") UnpackReleaseFiles(release, "ahead", folder);
  const std::map<std::string, TStoredLink> made = MadeOn(folder);
  ASSERT_GE(made.size(), 20u) << "18 meshes, a source and a detector";
  Open(folder);
  c.act(*this, folder, release);
  if (HasFatalFailure()) return;
  ExpectBeforeAndAfterSaveAll(made, [&](const TStoredLink& on) { return c.unconnected(on, release); }, folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlierReleaseFilesTest,
                         ::testing::Combine(::testing::ValuesIn(ReleaseCases), ::testing::ValuesIn(WritingReleases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

void ReplaceStoredStrings(const fs::path& file, const std::string& from, const std::string& to) {
  test::ReplaceStoredStrings(file, from, to);
}

// A solid stored under a name this release refuses (an earlier release took any), " etector": the
// reader gives it the nearest name the rule allows and the open names the repair; the links stored
// with the file name it as it was stored, and still bind it, in the problem's own geometry and in a copy's
// loaded in its place, at the load and after Save all and a reopen.
class StoredNameRepairedTest : public EarlierReleaseFiles,
                               public ::testing::WithParamInterface<std::tuple<bool, const char*>> {};

TEST_P(StoredNameRepairedTest, TheLinksOfTheFileBindTheObjectByTheNameItWasStoredUnder) {
  const bool copysGeometry = std::get<0>(GetParam());
  const std::string release = std::get<1>(GetParam());
  const fs::path folder = dir / "problem";
  UnpackReleaseFiles(release, copysGeometry ? "original" : "scene", folder);
  if (copysGeometry) UnpackReleaseFiles(release, "copy", folder / "copy");
  for (const fs::path& file : {folder / "Scene.gmdl", folder / "Scene.bmdl", folder / "Scene.nmdl",
                               folder / "copy" / "Scene.gmdl"})
    if (fs::exists(file)) ReplaceStoredStrings(file, "Detector", " etector");
  if (HasFatalFailure()) return;
  std::map<std::string, TStoredLink> made = MadeOn(folder);
  ASSERT_GE(made.size(), 20u);
  int onTheRenamed = 0;
  for (auto& [name, on] : made)
    if (on.Solid == " etector") {
      on.Solid = "etector";
      ++onTheRenamed;
    }
  ASSERT_EQ(onTheRenamed, 7) << "six meshes and the detector";
  Open(folder);
  if (copysGeometry) {
    LoadDependants();
    boxes.clear();
    ASSERT_TRUE(problem->LoadGeometryModelFrom((folder / "copy" / "Scene.gmdl").string()));
  }
  ASSERT_NE(problem->GeometryModel()->FindObjectByName("etector"), nullptr);
  if (!copysGeometry) LoadDependants();
  // Tank's dependants are not the copy's Shield.
  ExpectBeforeAndAfterSaveAll(made, [](const TStoredLink& on) { return on.Solid == "Tank"; }, folder);
}

INSTANTIATE_TEST_SUITE_P(Releases, StoredNameRepairedTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(WritingReleases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "CopysGeometry_" : "OwnGeometry_") +
                                  std::get<1>(info.param);
                         });

// A problem this release wrote, whose geometry 14dbbd0 or 1d5383b opened and saved again, dropping
// the object identities they did not know (1d5383b the geometry's too): the objects are the same, and
// every dependant binds them; the open says once that they took their identities back.
class GeometrySavedAgainTest : public EarlierReleaseFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(GeometrySavedAgainTest, EveryDependantBindsItsObjectWhichTakesItsIdentityBackToldOnce) {
  const fs::path folder = dir / "problem";
  UnpackReleaseFiles("5f0796c", "scene", folder);
  const std::map<std::string, TStoredLink> made = MadeOn(folder);
  ASSERT_GE(made.size(), 20u);
  UnpackReleaseFiles("5f0796c", std::string("resaved-by-") + GetParam(), folder);
  Open(folder);
  LoadDependants();
  std::string shown;
  for (const std::string& box : boxes) shown += box + "\n";
  EXPECT_NE(shown.find("stores no identity for"), std::string::npos) << shown;
  ExpectBeforeAndAfterSaveAll(made, [](const TStoredLink&) { return false; }, folder);
  for (const std::string& box : boxes) EXPECT_EQ(box.find("stores no identity for"), std::string::npos) << box;
}

INSTANTIATE_TEST_SUITE_P(WritingReleases, GeometrySavedAgainTest, ::testing::Values("14dbbd0", "1d5383b"),
                         [](const auto& info) { return std::string(info.param); });

// The keys an object, a mesh or a source stores as pairs (the ID and name the object's earlier file
// stored it under, and the link's form of them) with one of each pair gone from every record (renamed
// in the file to a key this program passes over): the open names the half read alone, keeps neither,
// and the next open of what Save all then writes reads whole, nothing repaired; every dependant
// binds its object throughout.
struct TPairHalf {
  const char* Label;
  const char* File;  // the extension of the model file
  const char* Key;   // the key taken away
  const char* Left;  // the half read alone
};

const TPairHalf PairHalves[] = {
    {"ObjectsEarlierNameAlone", "gmdl", "EarlierID", "EarlierName"},
    {"ObjectsEarlierIDAlone", "gmdl", "EarlierName", "EarlierID"},
    {"MeshesLinkedEarlierNameAlone", "bmdl", "LinkedEarlierID", "LinkedEarlierName"},
    {"SourcesLinkedEarlierIDAlone", "nmdl", "LinkedEarlierName", "LinkedEarlierID"},
};

class StoredPairHalfTest : public EarlierReleaseFiles,
                           public ::testing::WithParamInterface<std::tuple<TPairHalf, const char*>> {
 public:
  // Opened with the dependants; the notes of the read and the boxes shown.
  std::string OpenAll(const fs::path& folder) {
    boxes.clear();
    Open(folder);
    LoadDependants();
    std::string told = problem->TakeReadNotes();
    for (const std::string& box : boxes) told += box + "\n";
    return told;
  }
};

TEST_P(StoredPairHalfTest, AHalfReadAloneIsNamedAndNeverWrittenBack) {
  const TPairHalf& half = std::get<0>(GetParam());
  const fs::path folder = dir / "problem";
  UnpackReleaseFiles(std::get<1>(GetParam()), "scene", folder);
  const std::map<std::string, TStoredLink> made = MadeOn(folder);
  ASSERT_GE(made.size(), 20u);
  // Saved twice here: the objects keep the ID and name the release stored, and the links store them.
  for (int save = 0; save < 2; ++save) {
    OpenAll(folder);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(problem->SaveAll());
  }
  const fs::path file = folder / (std::string("Scene.") + half.File);
  std::string gone = half.Key;
  gone.back() = gone.back() == 'X' ? 'Y' : 'X';
  ReplaceStoredStrings(file, half.Key, gone);
  if (HasFatalFailure()) return;
  const std::string told = OpenAll(folder);
  if (HasFatalFailure()) return;
  EXPECT_NE(told.find(Quoted(half.Left)), std::string::npos) << told;
  EXPECT_NE(told.find("without " + Quoted(half.Key)), std::string::npos) << told;
  ExpectBindings(made, [](const TStoredLink&) { return false; });
  ASSERT_TRUE(problem->SaveAll());
  const std::string again = OpenAll(folder);
  if (HasFatalFailure()) return;
  EXPECT_EQ(again.find(Quoted(half.Left)), std::string::npos) << again;
  ExpectBindings(made, [](const TStoredLink&) { return false; });
}

INSTANTIATE_TEST_SUITE_P(Releases, StoredPairHalfTest,
                         ::testing::Combine(::testing::ValuesIn(PairHalves), ::testing::ValuesIn(WritingReleases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Label) + "_" + std::get<1>(info.param);
                         });

// Another problem's geometry put in place of the problem's own after Save all here (a wrong backup):
// its objects hold none of the identities the links store, and its box Gamma bears the detector's ID
// and generated face names but is another box (5 x 5 x 2 where the detector is 4 x 4 x 2). Neither the
// detector nor its meshes bind Gamma or its faces, and none of them takes their identities.
class WrongBackupTest : public EarlierReleaseFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(WrongBackupTest, NoObjectTakesTheIdentityOfADependantThatDoesNotLieOnIt) {
  const fs::path folder = dir / "problem";
  UnpackReleaseFiles(GetParam(), "scene", folder);
  const std::map<std::string, TStoredLink> made = MadeOn(folder);
  Open(folder);
  LoadDependants();
  ASSERT_TRUE(problem->SaveAll());
  UnpackReleaseFiles(GetParam(), "other", folder / "other");
  fs::copy_file(folder / "other" / "Other.gmdl", folder / "Scene.gmdl", fs::copy_options::overwrite_existing);
  boxes.clear();
  Open(folder);
  LoadDependants();
  const std::map<std::string, const TGeomObject*> bound = Bindings();
  int onTheDetector = 0;
  for (const auto& [name, on] : made)
    if (on.Solid == "Detector") {
      ++onTheDetector;
      EXPECT_EQ(bound.at(name), nullptr) << name << " bound to " << bound.at(name)->Name();
    }
  EXPECT_EQ(onTheDetector, 7) << "six meshes and the detector";
  std::string shown;
  for (const std::string& box : boxes) shown += box + "\n";
  EXPECT_NE(shown.find("they do not lie on the objects of the geometry"), std::string::npos) << shown;
  auto* gamma = AsClass<TBaseSolid>(problem->GeometryModel()->FindObjectByName("Gamma"));
  ASSERT_NE(gamma, nullptr);
  EXPECT_TRUE(gamma->IdentityGivenAtRead());
  for (int i = 0; i < gamma->SurfaceNumber(); ++i) EXPECT_TRUE(gamma->GetSurfaces(i)->IdentityGivenAtRead()) << i;
}

INSTANTIATE_TEST_SUITE_P(WritingReleases, WrongBackupTest, ::testing::ValuesIn(WritingReleases),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltra::testing
