// A solid of a geometry model, and a source bound to it, edited in the inspector's multiple-objects
// mode with an object that refuses the value typed: what took the value is given back exactly, and
// the model still holds the very objects it held, so that its links, its drawing and its file stay
// as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.ParametricSolids.h"
#include "Geometry.h"
#include "HostileTexts.h"
#include "Measuring.Sources.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "ObjectInspector.h"
#include "RefusingTwin.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {

struct TFreeModelOnly {
  void operator()(TBaseModel* m) const { Free(m); }
};

class GeometryGiveBack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }
};

// Types the text into the row of the property for the object and a twin that refuses it; true when
// the refusal was told.
bool RefusedWithTwin(TObject& object, const std::string& property, const std::string& text) {
  testing::TRefusingTwin twin(object);
  TMultiObjectData data;
  data.SetSources({&object, &twin});
  for (int row = 0; row < data.GetPropertiesNumber(); ++row) {
    if (data.Properties()[row]->Name != property) continue;
    try {
      data.SetPropertyValue(row, text);
    } catch (...) {
      return true;
    }
    return false;
  }
  ADD_FAILURE() << "no row " << property;
  return false;
}

std::vector<int> IDsOf(const TGeomObjectArray& objects) {
  std::vector<int> ids;
  for (const TGeomObject* o : objects) ids.push_back(o->ID());
  return ids;
}

TEST_F(GeometryGiveBack, ASolidAndItsSourceRefusedByAnotherObjectLeaveTheModelAsItWas) {
  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry(
      static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
  auto* sector = NewGeomObject<TParametricCylindricalSector>();
  geometry->AddObject(sector);
  sector->SetQuality(TGraphicsQuality::gqMiddle);
  testing::TOwnedObject source(NewGeomObject<TSource>(sector, TRadiationType::rtSurface, 662000.0));
  auto* bound = static_cast<TSource*>(source.get());
  // Drawn: nothing is marked to be drawn again.
  for (TGeomObject* o : geometry->Objects()) o->SetNeedReplot(false);
  bound->SetNeedReplot(false);

  const TGeomObjectArray held = geometry->Objects();
  const std::vector<int> ids = IDsOf(held);
  ASSERT_GT(held.size(), 1u) << "the sector generates its faces and edges";
  // The model holds the sector and what it generated: the sector's record holds them all.
  const testing::TWrittenObject sectorBefore = testing::WriteObject(sector);
  const testing::TWrittenObject sourceBefore = testing::WriteObject(bound);
  ASSERT_TRUE(sectorBefore.Ok) << sectorBefore.Error;
  ASSERT_TRUE(sourceBefore.Ok) << sourceBefore.Error;

  const struct {
    TObject* object;
    const char* property;
    const char* typed;
  } cases[] = {
      {sector, "Quality", "Coarse"},
      {bound, "Activity", "0.25"},
      {bound, "RadiationType", "Point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " <- " + c.typed);
    EXPECT_TRUE(RefusedWithTwin(*c.object, c.property, c.typed));
    EXPECT_EQ(geometry->Objects(), held);
    EXPECT_EQ(IDsOf(geometry->Objects()), ids);
    EXPECT_TRUE(testing::WriteObject(sector).Bytes == sectorBefore.Bytes) << "the sector's saved form changed";
    EXPECT_TRUE(testing::WriteObject(bound).Bytes == sourceBefore.Bytes) << "the source's saved form changed";
    EXPECT_EQ(sector->Quality(), TGraphicsQuality::gqMiddle);
    EXPECT_FALSE(sector->NeedReplot());
    EXPECT_EQ(bound->Original(), sector);
    EXPECT_FALSE(bound->NeedRestoreConnections());
  }
}


// The refusal puts back every mark the trial set, also on the objects that own the edited one (a
// solid owning its face, a face owning its edge): each object of the model, of every class it
// holds, refused with a twin leaves every object's saved form as it was.
TEST_F(GeometryGiveBack, ARefusedEditLeavesEveryObjectOfTheModelSavedAsItWas) {
  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry(
      static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
  auto* sector = NewGeomObject<TParametricCylindricalSector>();
  geometry->AddObject(sector);
  // Changed and not drawn since: each is marked to be drawn anew.
  for (TGeomObject* o : geometry->Objects()) o->SetNeedReplot(true);
  const auto savedForms = [&geometry] {
    std::vector<std::vector<std::uint8_t>> forms;
    for (TGeomObject* o : geometry->Objects()) forms.push_back(testing::WriteObject(o).Bytes);
    return forms;
  };
  const auto before = savedForms();
  std::vector<std::string> classes;
  for (TGeomObject* o : geometry->Objects()) {
    const std::string cls = o->ClassName();
    if (std::find(classes.begin(), classes.end(), cls) != classes.end()) continue;
    classes.push_back(cls);
    for (const char* row : {"Quality", "Name"}) {
      if (!GetPropInfo(o, row)) continue;
      SCOPED_TRACE(cls + " " + row);
      EXPECT_TRUE(RefusedWithTwin(*o, row, std::string(row) == "Name" ? "Renamed" : "Coarse"));
      const auto after = savedForms();
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_TRUE(after[k] == before[k]) << geometry->Objects()[k]->ClassName() << " \"" << geometry->Objects()[k]->Name()
                                           << "\" saved otherwise";
    }
  }
  EXPECT_GE(classes.size(), 3u);
}

}  // namespace
}  // namespace veltra
