// Solids of a geometry model edited together in the inspector's multiple-objects mode: a text the
// row refuses for one solid alone is refused for all of them in one refusal that names the row and
// every solid that refused, every solid is given back exactly as it was (what it generated
// included), and no window opens in place of the refusal.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.h"
#include "HostileTexts.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "ObjectInspector.h"
#include "PropertyEditor.h"
#include "PropertyEditorUI.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {
// Its own names: a unity build compiles this source with others that have helpers of the same names.
namespace multi_object_rows {

struct TFreeModelOnly {
  void operator()(TBaseModel* m) const { Free(m); }
};

// The program's editors are registered: a row with a window of its own could open it.
struct TProgramEditors {
  TProgramEditors() {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
  }
  ~TProgramEditors() { ClearPropertyEditorRegistrations(); }
};

class MultiObjectRowRefusal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }

  void SetUp() override {
    geometry.reset(static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
  }

  // A solid of the class, named, in the model.
  template <class T>
  TGeomObject* Solid(const std::string& name) {
    auto* solid = NewGeomObject<T>();
    geometry->AddObject(solid);
    solid->SetName(name);
    solid->SetNeedReplot(false);
    return solid;
  }

  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry;
};

int RowOf(const TCustomObjectData& data, const std::string& name) {
  for (int i = 0; i < data.GetPropertiesNumber(); ++i)
    if (data.Properties()[i]->Name == name) return i;
  return -1;
}

// Why the typed text was refused; "" when it was taken.
std::string Refusal(TMultiObjectData& data, int row, const std::string& text) {
  try {
    data.SetPropertyValue(row, text);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

std::vector<std::vector<std::uint8_t>> SavedForms(const std::vector<TGeomObject*>& solids) {
  std::vector<std::vector<std::uint8_t>> forms;
  for (TGeomObject* s : solids) {
    const testing::TWrittenObject written = testing::WriteObject(s);
    EXPECT_TRUE(written.Ok) << written.Error;
    forms.push_back(written.Bytes);
  }
  return forms;
}

TEST_F(MultiObjectRowRefusal, ALocalSystemTextOneSolidRefusesIsRefusedForAllNamingEachAndOpensNoWindow) {
  TProgramEditors editors;
  const std::vector<TGeomObject*> solids = {
      Solid<TParametricParallelepiped>("Tank"), Solid<TParametricParallelepiped>("Crystal"),
      Solid<TParametricParallelepiped>("Shield"), Solid<TParametricCylinder>("Pipe"),
      Solid<TParametricCylinder>("Rod")};
  const struct {
    const char* kind;
    std::vector<TGeomObject*> edited;
  } selections[] = {
      {"two of one class", {solids[0], solids[1]}},
      {"three of one class", {solids[0], solids[1], solids[2]}},
      {"two of two classes", {solids[0], solids[3]}},
      {"three of two classes", {solids[0], solids[3], solids[4]}},
  };
  const TGeomObjectArray held = geometry->Objects();
  for (const auto& selection : selections) {
    TMultiObjectData data;
    data.SetSources(TObjectArray(selection.edited.begin(), selection.edited.end()));
    const int row = RowOf(data, "LocalSystem");
    ASSERT_GE(row, 0) << selection.kind;
    for (const char* text : {"X0=1e200", "X0=nan", "Unknown=1"}) {
      SCOPED_TRACE(std::string(selection.kind) + ", \"" + text + "\"");
      const std::string shown = data.GetPropertyValue(row);
      const auto before = SavedForms(solids);
      testing::TScriptedPrompts prompts;
      testing::TModalScript windows;
      const std::string why = Refusal(data, row, text);
      ASSERT_FALSE(why.empty()) << "taken";
      EXPECT_NE(why.find("\"LocalSystem\""), std::string::npos) << why;
      for (TGeomObject* s : selection.edited)
        EXPECT_NE(why.find("\"" + s->Name() + "\""), std::string::npos) << "the refusal does not name " << s->Name()
                                                                         << ": " << why;
      EXPECT_EQ(windows.Runs(), 0) << "a window opened in place of the refusal";
      EXPECT_TRUE(prompts.Records().empty()) << "the data shows no box of its own: the inspector shows the refusal";
      EXPECT_TRUE(SavedForms(solids) == before) << "a solid's saved form changed";
      EXPECT_EQ(geometry->Objects(), held);
      EXPECT_EQ(data.GetPropertyValue(row), shown);
    }
  }
}

// A name one object refuses because another object of the edit took it first is refused naming the
// object that refused, and every object keeps its own name.
TEST_F(MultiObjectRowRefusal, ANameOneSolidRefusesIsRefusedNamingThatSolid) {
  TGeomObject* tank = Solid<TParametricParallelepiped>("Tank");
  TGeomObject* crystal = Solid<TParametricCylinder>("Crystal");
  TMultiObjectData data;
  data.SetSources({tank, crystal});
  const int row = RowOf(data, "Name");
  ASSERT_GE(row, 0);
  const std::string why = Refusal(data, row, "Same");
  EXPECT_EQ(why, "\"Name\" of \"Crystal\": Another geometry object is named \"Same\" already.");
  EXPECT_EQ(tank->Name(), "Tank");
  EXPECT_EQ(crystal->Name(), "Crystal");
  // A value every object takes still goes to all of them.
  const int quality = RowOf(data, "Quality");
  ASSERT_GE(quality, 0);
  EXPECT_EQ(Refusal(data, quality, "Coarse"), "");
}

}  // namespace multi_object_rows
}  // namespace
}  // namespace veltra
