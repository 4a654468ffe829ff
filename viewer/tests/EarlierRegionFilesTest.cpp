// Region files an earlier release's own build wrote (how-made.md beside them says how), opened with
// the geometry of their problem as it stands after this release opened it: as read, after Compress IDs
// with the geometry in memory, and after Compress IDs, the geometry saved and opened again. The file
// stores only each target's ID and name (and, in 14dbbd0, the geometry's identity), which Compress IDs
// gives to other objects; the problem does not know the region files. Every region binds the solid it
// was made on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

class EarlierRegionFilesTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterGeometryModelClasses();
    RegisterFictitiousModelClasses();
  }
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("veltra-earlier-regions-" + std::string(GetParam()) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, GetParam(), "scene", folder);
    test::UnpackReleaseFiles(VELTRA_RELEASE_DATA, GetParam(), "regions", folder);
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

INSTANTIATE_TEST_SUITE_P(WritingReleases, EarlierRegionFilesTest, ::testing::Values("14dbbd0", "b6961dd"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltra
