// A region's target is stored by the solid's identity, ID and name with the identity of the geometry it
// was chosen in. The region takes only the solid of that identity, whatever its name or the file (a
// copy holds the same solids); never one of another file or a stand-in with the same ID and name. A
// region of an earlier release, which stored no identity, binds as that release bound it: by the ID
// where it kept the highest ID it gave, else by ID and name.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CoordinateSystems.Registry.h"
#include "DamagedModelFiles.h"
#include "FCR.Assembly.h"
#include "FCR.h"
#include "Geometry.Assembly.h"
#include "IO.Memory.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {


test::TBytes StoredModel(TBaseModel* model) {
  TMemoryDataIO io;
  io.Open(1);
  EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io)) << io.Errors();
  return io.Bytes();
}

TBaseModel* ReadModel(const test::TBytes& bytes) {
  TMemoryDataIO io;
  io.Open(1);
  io.Bytes() = bytes;
  io.Open(2);
  TBaseModel* read = nullptr;
  EXPECT_TRUE(TBaseModel::TryReadModelByClass(io, read)) << io.Errors();
  return read;
}

void FreeGeometry(TGeometryModel* g) { Free(g); }

void FreeRegions(TFictitiousModel* model) {
  if (!model) return;
  for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
  Free(model);
}

class RegionTargetLinks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterFictitiousModelClasses();
    RegisterGeometryModelClasses();
  }
  void SetUp() override {
    first.solid->SetName("First");
    geometry = NewObject<TGeometryModel>();
    geometry->AddObject(first.solid);
  }
  void TearDown() override {
    geometry->JustDeleteObjects();
    Free(geometry);
  }

  test::TBoxSolid first{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
  TGeometryModel* geometry = nullptr;
};

// A file as a release that gave its objects and links no identity wrote it: none stored, and the
// highest ID only when that release kept it.
void AsAnEarlierRelease(test::TBytes& bytes, bool keepsHighestID) {
  test::WithoutStringKey(bytes, "Identity");
  test::WithoutStringKey(bytes, "ObjectIdentity");
  test::WithoutStringKey(bytes, "TargetGeometry");
  test::WithoutStringKey(bytes, "TargetIdentity");
  if (keepsHighestID) return;
  const test::TBytes key = test::StringItem("HighestID");
  const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  if (at != bytes.end()) bytes.erase(at, at + std::ptrdiff_t(key.size() + 12));  // and its Integer
}

TEST_F(RegionTargetLinks, ATargetBindsTheSolidItWasChosenOnlyOrAsAnEarlierReleaseBoundIt) {
  std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> regions{NewObject<TFictitiousModel>(), FreeRegions};
  regions->SetGeometry(geometry);
  std::string error;
  ASSERT_NE(regions->CreateFCR(first.solid, RegionClassesInOrder().at(0), "Region", test::ClearOfTheAxis, test::Origin,
                               error),
            nullptr)
      << error;
  const test::TBytes storedRegions = StoredModel(regions.get());

  enum TFile { Same, Copy, Another, StandIn, EarlierKeepingHighestID, EarlierWithoutHighestID };
  const struct {
    const char* name;
    const char* solidName;  // the target solid's name in the geometry opened
    TFile file;
    bool found;
  } cases[] = {
      {"renamed in the same geometry", "Renamed", Same, true},
      {"renamed in a copy of the file (the same solid)", "Renamed", Copy, true},
      {"same ID and name, another file's solid", "First", Another, false},
      {"same ID and name, a stand-in", "First", StandIn, false},
      {"earlier release keeping the highest ID, renamed", "Renamed", EarlierKeepingHighestID, true},
      {"earlier release without it, renamed", "Renamed", EarlierWithoutHighestID, false},
      {"earlier release without it, same name", "First", EarlierWithoutHighestID, true},
  };
  const std::string identity = geometry->Identity();
  const std::string solidIdentity = first.solid->ObjectIdentity();
  const auto replaced = [](test::TBytes& bytes, const std::string& from, char to) {
    const test::TBytes stored = test::TByteBuilder().Str(from).Bytes();
    const test::TBytes other = test::TByteBuilder().Str(std::string(from.size(), to)).Bytes();
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(at, bytes.end());
    std::copy(other.begin(), other.end(), at);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool earlier = c.file == EarlierKeepingHighestID || c.file == EarlierWithoutHighestID;
    first.solid->SetName(c.solidName);
    geometry->SetStandsInForMissingFile(c.file == StandIn);
    test::TBytes bytes = StoredModel(geometry);
    first.solid->SetName("First");
    geometry->SetStandsInForMissingFile(false);
    // A copy holds the same objects under another geometry identity; another file (and a stand-in)
    // other objects of the same ID and name.
    if (c.file == Copy || c.file == Another || c.file == StandIn) replaced(bytes, identity, 'a');
    if (c.file == Another || c.file == StandIn) replaced(bytes, solidIdentity, 'b');
    test::TBytes links = storedRegions;
    if (earlier) {
      AsAnEarlierRelease(bytes, c.file == EarlierKeepingHighestID);
      AsAnEarlierRelease(links, true);
    }
    std::unique_ptr<TGeometryModel, void (*)(TGeometryModel*)> opened{AsClass<TGeometryModel>(ReadModel(bytes)),
                                                                     FreeGeometry};
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Identity() == identity, c.file == Same);
    // The test solid's faces are of a class no file holds: the solid alone is stored, as the target.
    const TGeomObjectArray& objects = opened->Objects();
    const auto solid = std::find_if(objects.begin(), objects.end(),
                                    [&](const TGeomObject* o) { return o->ID() == first.solid->ID(); });
    ASSERT_NE(solid, objects.end());
    ASSERT_EQ((*solid)->Name(), c.solidName);

    std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> back{AsClass<TFictitiousModel>(ReadModel(links)),
                                                                       FreeRegions};
    ASSERT_NE(back, nullptr);
    back->SetGeometry(opened.get());
    std::string errors;
    EXPECT_EQ(back->RestoreConnections(true, errors), c.found) << errors;
    ASSERT_EQ(back->Regions().size(), 1u);
    EXPECT_EQ(back->Regions()[0]->Target(), c.found ? *solid : nullptr);
    if (!c.found) {
      EXPECT_TRUE(back->Regions()[0]->NeedRestoreTarget()) << "the link is kept as stored";
      // (A file of an earlier release is written back with the identities, empty, beside.)
      test::TBytes written = StoredModel(back.get());
      if (earlier) AsAnEarlierRelease(written, true);
      EXPECT_TRUE(written == links) << "and written back as it was";
    } else if (earlier) {
      // Bound while the solid's identity is only given at this read (its file holds none), the region
      // stores none, and binds at the next open as it did; once the geometry is written, the region is
      // written with the solid's identity, and the next open binds by it.
      const auto holds = [](const test::TBytes& written, const std::string& target) {
        const test::TBytes stamped = test::TByteBuilder().Str("TargetIdentity").Str(target).Bytes();
        return std::search(written.begin(), written.end(), stamped.begin(), stamped.end()) != written.end();
      };
      EXPECT_TRUE(holds(StoredModel(back.get()), ""));
      StoredModel(opened.get());
      EXPECT_TRUE(holds(StoredModel(back.get()), (*solid)->ObjectIdentity()));
    }
  }
}

// A region that lets go of its target (its geometry replaced or unloaded) keeps the solid's identity, and
// binds that solid again wherever it went meanwhile: renamed, under new IDs and a new identity of its
// geometry (Compress IDs), where neither its ID and name nor the geometry's identity find it; again
// after a second round.
TEST_F(RegionTargetLinks, ARegionThatLetGoOfItsTargetBindsItAgainByItsIdentity) {
  std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> regions{NewObject<TFictitiousModel>(), FreeRegions};
  regions->SetGeometry(geometry);
  std::string error;
  ASSERT_NE(regions->CreateFCR(first.solid, RegionClassesInOrder().at(0), "Region", test::ClearOfTheAxis, test::Origin,
                               error),
            nullptr)
      << error;
  TFictitiousRegion* region = regions->Regions().at(0);
  for (const char* name : {"Renamed", "Renamed again"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(regions->MergeAndRemoveConnections(error)) << error;
    ASSERT_EQ(region->Target(), nullptr);
    EXPECT_EQ(region->StoredTargetIdentity(), first.solid->ObjectIdentity());
    const std::string identity = geometry->Identity();
    first.solid->SetName(name);
    ASSERT_TRUE(geometry->CompressObjectIDs());
    ASSERT_NE(geometry->Identity(), identity);
    std::string errors;
    EXPECT_TRUE(regions->RestoreConnections(true, errors)) << errors;
    EXPECT_EQ(region->Target(), first.solid);
  }
}

}  // namespace
}  // namespace veltra
