// What a region's name and target must keep so that its model stays whole, over every kind of region:
// a name its own in the model, one line without blanks at either end; a target that is a solid of
// the geometry the model works with, so that the file finds it again when it opens. A value that
// breaks either is refused through the property table and changes nothing the file would hold; a
// good one is taken, and the model saves and opens again with it in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "CoordinateSystems.Registry.h"
#include "FCR.Assembly.h"
#include "FCR.h"
#include "Geometry.Assembly.h"
#include "IO.Memory.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Reflection.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {


using TRegionModelPtr = std::unique_ptr<TFictitiousModel, void (*)(TFictitiousModel*)>;

// The model as its file holds it.
test::TBytes StoredRegions(TFictitiousModel* model) {
  TMemoryDataIO io;
  io.Open(1);
  EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io)) << io.Errors();
  return io.Bytes();
}

// The region model its stored bytes open as, its targets found again in geometry; nil with the
// reasons in errors when it does not open whole.
TRegionModelPtr ReopenedRegions(const test::TBytes& bytes, TGeometryModel* geometry, std::string& errors) {
  TMemoryDataIO io;
  io.Open(1);
  io.Bytes() = bytes;
  io.Open(2);
  TBaseModel* read = nullptr;
  const bool ok = TBaseModel::TryReadModelByClass(io, read);
  errors = io.Errors();
  TRegionModelPtr model{AsClass<TFictitiousModel>(read), test::FreeRegionModel};
  if (!ok || !model) {
    if (read && !model) Free(read);
    return {nullptr, test::FreeRegionModel};
  }
  model->SetGeometry(geometry);
  if (model->NeedRestoreConnections() && !model->RestoreConnections(false, errors)) return {nullptr, test::FreeRegionModel};
  return model;
}

// The refusal of a value set through the property table, as the inspector's box shows it; "" when
// the value was taken.
std::string RefusalOfRow(TObject* object, const char* property, const TValue& value) {
  try {
    SetPropValue(object, GetPropInfo(object, property), value);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

class RegionInvariants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterFictitiousModelClasses();
  }

  void SetUp() override {
    first.solid->SetName("First");
    second.solid->SetName("Second");
    geometry = NewObject<TGeometryModel>();
    geometry->AddObject(first.solid);
    geometry->AddObject(second.solid);
    foreign.solid->SetName("Foreign");
    elsewhere = NewObject<TGeometryModel>();
    elsewhere->AddObject(foreign.solid);
    loose.solid->SetName("Loose");
  }
  void TearDown() override {
    for (TGeometryModel* g : {geometry, elsewhere}) {
      g->JustDeleteObjects();
      Free(g);
    }
  }

  test::TBoxSolid first{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
  test::TBoxSolid second{{1.25, -0.75, 0.25}, {2.75, 0.75, 1.25}};
  test::TBoxSolid foreign{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};  // a solid of another geometry
  test::TBoxSolid loose{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};    // a solid of no model
  TGeometryModel* geometry = nullptr;
  TGeometryModel* elsewhere = nullptr;
};

TEST_F(RegionInvariants, EveryRegionClassDeclaresItsNameAndTargetInvariants) {
  const TClassArray kinds = RegionClassesInOrder();
  ASSERT_FALSE(kinds.empty());
  for (TClass cls : kinds) {
    SCOPED_TRACE(cls->ClassName);
    const auto props = cls->GetPropList();
    const auto row = [&](const std::string& name) -> PPropInfo {
      const auto found = std::find_if(props.begin(), props.end(), [&](PPropInfo p) { return p->Name == name; });
      return found == props.end() ? nullptr : *found;
    };
    const PPropInfo name = row("Name"), target = row("Target");
    ASSERT_TRUE(name && target);
    EXPECT_TRUE(name->Invariants.Contains(piUniqueName));
    EXPECT_TRUE(target->Invariants.Contains(piResolves));
  }
}

// For every kind, two regions of a model on a geometry of two solids: what would break the name rule
// or leave a target the opened file cannot find is refused, naming the row, with the stored model as
// it was; a fresh name and the other solid are taken and open again in place.
TEST_F(RegionInvariants, ANameOrTargetThatWouldBreakTheModelIsRefusedAndAGoodOneOpensAgain) {
  for (TClass cls : RegionClassesInOrder()) {
    SCOPED_TRACE(cls->ClassName);
    TRegionModelPtr model{NewObject<TFictitiousModel>(), test::FreeRegionModel};
    model->SetGeometry(geometry);
    std::string error;
    TFictitiousRegion* region = model->CreateFCR(first.solid, cls, "Region", test::ClearOfTheAxis, test::Origin, error);
    TFictitiousRegion* fellow = model->CreateFCR(first.solid, cls, "Fellow", test::ClearOfTheAxis, test::Origin, error);
    ASSERT_TRUE(region && fellow) << error;

    const struct {
      const char* what;
      const char* property;
      TValue value;
    } refused[] = {
        {"another region's name", "Name", TValue(std::string("Fellow"))},
        {"no name", "Name", TValue(std::string())},
        {"blanks at either end", "Name", TValue(std::string(" x "))},
        {"a line break", "Name", TValue(std::string("Region\nTwo"))},
        {"a solid of no model", "Target", TValue(static_cast<TObject*>(loose.solid))},
        {"a solid of another geometry", "Target", TValue(static_cast<TObject*>(foreign.solid))},
    };
    for (const auto& c : refused) {
      SCOPED_TRACE(c.what);
      const test::TBytes stored = StoredRegions(model.get());
      const std::string refusal = RefusalOfRow(region, c.property, c.value);
      ASSERT_NE(refusal, "") << "taken";
      if (std::string(c.property) == "Name")
        EXPECT_NE(refusal.find("name"), std::string::npos) << refusal;
      else
        EXPECT_EQ(refusal.rfind("\"Target\" of \"Region\"", 0), 0u) << refusal;
      EXPECT_EQ(region->Name(), "Region");
      EXPECT_EQ(region->Target(), first.solid);
      EXPECT_TRUE(StoredRegions(model.get()) == stored) << "the stored model changed";
    }

    // A program that calls the setter is held to the row's rule.
    for (const test::TBoxSolid* other : {&loose, &foreign}) {
      SCOPED_TRACE(other->solid->Name() + " from code");
      const test::TBytes stored = StoredRegions(model.get());
      std::string refusal;
      try {
        region->SetTarget(other->solid);
      } catch (const std::exception& e) {
        refusal = e.what();
      }
      EXPECT_EQ(refusal.rfind("\"Target\" of \"Region\"", 0), 0u) << refusal;
      EXPECT_EQ(region->Target(), first.solid);
      EXPECT_TRUE(StoredRegions(model.get()) == stored) << "the stored model changed";
    }

    EXPECT_EQ(RefusalOfRow(region, "Name", TValue(std::string("Renamed"))), "");
    EXPECT_EQ(RefusalOfRow(region, "Target", TValue(static_cast<TObject*>(second.solid))), "");
    ASSERT_EQ(region->Target(), second.solid);
    std::string errors;
    TRegionModelPtr reopened = ReopenedRegions(StoredRegions(model.get()), geometry, errors);
    ASSERT_NE(reopened, nullptr) << errors;
    ASSERT_EQ(reopened->Regions().size(), 2u);
    EXPECT_EQ(reopened->Regions()[0]->Name(), "Renamed");
    EXPECT_EQ(reopened->Regions()[0]->Target(), second.solid);
    EXPECT_EQ(reopened->Regions()[1]->Target(), first.solid);

    // Detached is a state of its own, not a reference: it stays allowed.
    EXPECT_EQ(RefusalOfRow(region, "Target", TValue(static_cast<TObject*>(nullptr))), "");
    EXPECT_EQ(region->Target(), nullptr);
  }
}

}  // namespace
}  // namespace veltra
