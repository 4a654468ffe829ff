// A region's target is stored by the solid's ID and name with the identity of the geometry it was
// chosen in. Opened with that geometry, the region follows the ID (the solid may have been renamed
// since); opened with another geometry (another file, one standing in for a missing file) it takes a
// solid only where ID and name both match, and never one of a stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CoordinateSystems.Registry.h"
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

TEST_F(RegionTargetLinks, ATargetFollowsItsIDOnlyIntoTheGeometryThatGaveIt) {
  std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> regions{NewObject<TFictitiousModel>(), FreeRegions};
  regions->SetGeometry(geometry);
  std::string error;
  ASSERT_NE(regions->CreateFCR(first.solid, RegionClassesInOrder().at(0), "Region", test::ClearOfTheAxis, test::Origin,
                               error),
            nullptr)
      << error;
  const test::TBytes storedRegions = StoredModel(regions.get());

  const struct {
    const char* name;
    const char* solidName;  // the target solid's name in the geometry opened
    bool otherIdentity;     // the geometry is another file (its identity another)
    bool standsIn;          // it stands in for a missing file
    bool found;
  } cases[] = {
      {"renamed in the same geometry", "Renamed", false, false, true},
      {"same ID, another name, another file", "Renamed", true, false, false},
      {"same ID and name, another file", "First", true, false, true},
      {"same ID and name, a stand-in", "First", true, true, false},
  };
  const std::string identity = geometry->Identity();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    first.solid->SetName(c.solidName);
    geometry->SetStandsInForMissingFile(c.standsIn);
    test::TBytes bytes = StoredModel(geometry);
    first.solid->SetName("First");
    geometry->SetStandsInForMissingFile(false);
    if (c.otherIdentity) {
      // Another file: the same objects under another identity of the same length.
      const test::TBytes stored = test::TByteBuilder().Str(identity).Bytes();
      const test::TBytes other = test::TByteBuilder().Str(std::string(32, 'a')).Bytes();
      const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
      ASSERT_NE(at, bytes.end());
      std::copy(other.begin(), other.end(), at);
    }
    std::unique_ptr<TGeometryModel, void (*)(TGeometryModel*)> opened{AsClass<TGeometryModel>(ReadModel(bytes)),
                                                                     FreeGeometry};
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Identity() == identity, !c.otherIdentity);
    // The test solid's faces are of a class no file holds: the solid alone is stored, as the target.
    const TGeomObjectArray& objects = opened->Objects();
    const auto solid = std::find_if(objects.begin(), objects.end(),
                                    [&](const TGeomObject* o) { return o->ID() == first.solid->ID(); });
    ASSERT_NE(solid, objects.end());
    ASSERT_EQ((*solid)->Name(), c.solidName);

    std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)> back{
        AsClass<TFictitiousModel>(ReadModel(storedRegions)), FreeRegions};
    ASSERT_NE(back, nullptr);
    back->SetGeometry(opened.get());
    std::string errors;
    EXPECT_EQ(back->RestoreConnections(true, errors), c.found) << errors;
    ASSERT_EQ(back->Regions().size(), 1u);
    EXPECT_EQ(back->Regions()[0]->Target(), c.found ? *solid : nullptr);
    if (!c.found) {
      EXPECT_TRUE(back->Regions()[0]->NeedRestoreTarget()) << "the link is kept as stored";
      EXPECT_TRUE(StoredModel(back.get()) == storedRegions) << "and written back as it was";
    }
  }
}

}  // namespace
}  // namespace veltra
