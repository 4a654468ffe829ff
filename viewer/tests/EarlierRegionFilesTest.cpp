// Region files an earlier release's own build wrote (how-made.md beside them says how), opened with
// the geometry of their problem as it stands after this release opened it: as read, after Compress IDs
// with the geometry in memory, and after Compress IDs, the geometry saved and opened again. The file
// stores each target's ID and name (14dbbd0 the geometry's identity besides, 5f0796c an identity of
// the target it drew from its ID and name), which Compress IDs gives to other objects; the problem
// does not know the region files. Every region binds the solid it was made on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include "CoordinateSystems.Registry.h"
#include "FCR.Assembly.h"
#include "FCR.h"
#include "Geometry.Assembly.h"
#include "Geometry.Solids.h"
#include "Geometry.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "ReleaseFiles.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

void FreeModel(TBaseModel* model) {
  std::string ignored;
  TBaseModel::DestroyModel(model, ignored);
}

void FreeRegions(TBaseModel* model) {
  if (auto* regions = AsClass<TFictitiousModel>(model))
    for (TFictitiousRegion* r : regions->Regions()) r->SetTarget(nullptr);
  FreeModel(model);
}

using TModelHolder = std::unique_ptr<TBaseModel, void (*)(TBaseModel*)>;

TModelHolder Read(const fs::path& file, void (*release)(TBaseModel*)) {
  TBaseModel* model = nullptr;
  std::string error;
  EXPECT_TRUE(TBaseModel::LoadModelFromFile(file.string(), model, error)) << file << ": " << error;
  return TModelHolder(model, release);
}

// The release whose files are opened; the state whose geometry is opened in place of the scene's (none:
// the scene's); the state of the region file.
struct TRegionFiles {
  const char* release;
  const char* geometry;
  const char* regions;
};

class EarlierRegionFilesTest : public ::testing::TestWithParam<TRegionFiles> {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterGeometryModelClasses();
    RegisterFictitiousModelClasses();
  }
  void SetUp() override {
    const TRegionFiles& files = GetParam();
    folder = fs::temp_directory_path() / ("veltra-earlier-regions-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, files.release, "scene", folder);
    if (*files.geometry) test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, files.release, files.geometry, folder);
    test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, files.release, files.regions, folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Each region of the file bound to the solid it was made on ("Around Plate" on Plate).
  void ExpectEveryRegionBindsItsSolid(TGeometryModel& geometry) {
    TModelHolder read = Read(folder / "Scene.fmdl", FreeRegions);
    auto* regions = AsClass<TFictitiousModel>(read.get());
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(regions->Regions().size(), 2u);
    regions->SetGeometry(&geometry);
    std::string errors;
    EXPECT_TRUE(regions->RestoreConnections(true, errors)) << errors;
    for (const TFictitiousRegion* r : regions->Regions()) {
      SCOPED_TRACE(r->Name());
      ASSERT_NE(r->Target(), nullptr);
      EXPECT_EQ("Around " + r->Target()->Name(), r->Name());
    }
  }

  fs::path folder;
};

TEST_P(EarlierRegionFilesTest, EveryRegionBindsItsSolidAsReadAndThroughCompressIDs) {
  TModelHolder read = Read(folder / "Scene.gmdl", FreeModel);
  auto* geometry = AsClass<TGeometryModel>(read.get());
  ASSERT_NE(geometry, nullptr);
  {
    SCOPED_TRACE("as read");
    ExpectEveryRegionBindsItsSolid(*geometry);
  }
  const int plate = AsClass<TGeomObject>(geometry->FindObjectByName("Plate"))->ID();
  ASSERT_TRUE(geometry->CompressObjectIDs());
  // The scene's solids are made of many objects each: Compress IDs gives the plate another ID.
  ASSERT_NE(AsClass<TGeomObject>(geometry->FindObjectByName("Plate"))->ID(), plate);
  {
    SCOPED_TRACE("after Compress IDs");
    ExpectEveryRegionBindsItsSolid(*geometry);
  }
  TBaseModel* saved = read.release();
  std::string error;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, (folder / "Scene.gmdl").string(), saved, error)) << error;
  read = Read(folder / "Scene.gmdl", FreeModel);
  geometry = AsClass<TGeometryModel>(read.get());
  ASSERT_NE(geometry, nullptr);
  SCOPED_TRACE("after Compress IDs, saved and opened again");
  ExpectEveryRegionBindsItsSolid(*geometry);
}

// The regions bound here, the detector renamed (or the IDs compressed, which gives the targets' IDs
// to points and curves), the geometry and the regions saved, then the geometry file the release wrote
// put back (a backup): its objects are those the regions were made on, stored under the IDs and names
// the release gave them, and the identities this release gave them are not in it. Every region binds
// its solid again.
TEST_P(EarlierRegionFilesTest, EveryRegionBindsItsSolidWhenTheEarlierGeometryIsPutBackAfterARenameOrCompressIDs) {
  for (const bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "Compress IDs" : "a rename");
    SetUp();
    {
      TModelHolder read = Read(folder / "Scene.gmdl", FreeModel);
      auto* geometry = AsClass<TGeometryModel>(read.get());
      ASSERT_NE(geometry, nullptr);
      TModelHolder regions = Read(folder / "Scene.fmdl", FreeRegions);
      ASSERT_NE(AsClass<TFictitiousModel>(regions.get()), nullptr);
      AsClass<TFictitiousModel>(regions.get())->SetGeometry(geometry);
      std::string error;
      ASSERT_TRUE(AsClass<TFictitiousModel>(regions.get())->RestoreConnections(true, error)) << error;
      const auto save = [&] {
        TBaseModel* model = geometry;
        ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, (folder / "Scene.gmdl").string(), model, error)) << error;
        model = regions.get();
        ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, (folder / "Scene.fmdl").string(), model, error)) << error;
      };
      if (compress) {
        save();
        ASSERT_TRUE(geometry->CompressObjectIDs());
      } else {
        auto* detector = AsClass<TGeomObject>(geometry->FindObjectByName("Detector"));
        ASSERT_NE(detector, nullptr);
        detector->SetName("Crystal");
      }
      save();
    }
    test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, GetParam().release,
                             *GetParam().geometry ? GetParam().geometry : "scene", folder / "backup");
    fs::copy_file(folder / "backup" / "Scene.gmdl", folder / "Scene.gmdl", fs::copy_options::overwrite_existing);
    TModelHolder read = Read(folder / "Scene.gmdl", FreeModel);
    auto* geometry = AsClass<TGeometryModel>(read.get());
    ASSERT_NE(geometry, nullptr);
    ExpectEveryRegionBindsItsSolid(*geometry);
  }
}

// Bound here and saved after the geometry, a region stores the ID and name its target's earlier file
// stored it under, which mean something only together. With either gone from the file (renamed to a
// key this program passes over), the read names the other as read alone and keeps neither; the region
// still binds its solid, and what it writes then reads with nothing repaired.
TEST_P(EarlierRegionFilesTest, ATargetsEarlierIDOrNameReadAloneIsNamedAndNeverWrittenBack) {
  for (const auto& [gone, left] : {std::pair{"TargetEarlierID", "TargetEarlierName"},
                                   std::pair{"TargetEarlierName", "TargetEarlierID"}}) {
    SCOPED_TRACE(std::string(gone) + " gone");
    SetUp();
    TModelHolder read = Read(folder / "Scene.gmdl", FreeModel);
    auto* geometry = AsClass<TGeometryModel>(read.get());
    ASSERT_NE(geometry, nullptr);
    std::string error;
    TBaseModel* model = geometry;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, (folder / "Scene.gmdl").string(), model, error)) << error;
    {
      TModelHolder regions = Read(folder / "Scene.fmdl", FreeRegions);
      ASSERT_NE(AsClass<TFictitiousModel>(regions.get()), nullptr);
      AsClass<TFictitiousModel>(regions.get())->SetGeometry(geometry);
      ASSERT_TRUE(AsClass<TFictitiousModel>(regions.get())->RestoreConnections(true, error)) << error;
      model = regions.get();
      ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, (folder / "Scene.fmdl").string(), model, error)) << error;
    }
    std::string renamed = gone;
    renamed.back() = 'X';
    test::ReplaceStoredStrings(folder / "Scene.fmdl", gone, renamed);
    if (HasFatalFailure()) return;
    {
      TModelHolder regions = Read(folder / "Scene.fmdl", FreeRegions);
      ASSERT_NE(regions, nullptr);
      std::string repairs;
      for (const std::string& r : regions->ReadRepairs()) repairs += r + "\n";
      EXPECT_NE(repairs.find("\"" + std::string(left) + "\" of \"Around Plate\""), std::string::npos) << repairs;
      EXPECT_NE(repairs.find("without \"" + std::string(gone) + "\""), std::string::npos) << repairs;
      model = regions.get();
      ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, (folder / "Scene.fmdl").string(), model, error)) << error;
    }
    EXPECT_TRUE(Read(folder / "Scene.fmdl", FreeRegions)->ReadRepairs().empty());
    ExpectEveryRegionBindsItsSolid(*geometry);
  }
}

// The regions 5f0796c wrote store for their targets the identities it drew from their IDs and names.
const TRegionFiles RegionFiles[] = {
    {"14dbbd0", "", "regions"},
    {"b6961dd", "", "regions"},
    {"1d5383b", "", "regions-by-5f0796c"},
    {"1d5383b", "resaved-by-5f0796c", "regions-by-5f0796c"},
};

INSTANTIATE_TEST_SUITE_P(WritingReleases, EarlierRegionFilesTest, ::testing::ValuesIn(RegionFiles),
                         [](const auto& info) {
                           std::string name = std::string(info.param.release) + "_" + info.param.regions +
                                              (*info.param.geometry ? std::string("_geometry_") + info.param.geometry
                                                                    : std::string());
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace veltra
