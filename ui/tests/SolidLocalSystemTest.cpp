// A solid's Local System row and the Coordinate Sytem window behind it judge a system alike, by the
// row: a scale (a mirror, a stretch, 0) is refused by both, naming the row and the solid, the solid
// left as it was to the byte; a new place is taken by both.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "DialogTestKit.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.h"
#include "HostileTexts.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "ObjectInspector.h"
#include "PropertyEditor.h"
#include "PropertyEditorUI.h"
#include "UnitFLCSEditor.h"
#include "UnitFrameVector.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {
// Its own names: a unity build compiles this source with others that have helpers of the same names.
namespace solid_local_system {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedPrompts;

struct TFreeModelOnly {
  void operator()(TBaseModel* m) const { Free(m); }
};

class SolidLocalSystem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }

  void SetUp() override {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
    geometry.reset(static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
    tank = NewGeomObject<TParametricParallelepiped>();
    geometry->AddObject(tank);
    tank->SetName("Tank");
    tank->SetNeedReplot(false);
    data.SetSource(tank);
    data.SetSubobjectEditMode(soemRegisteredEdit);
    for (int i = 0; i < data.GetPropertiesNumber(); ++i)
      if (data.Properties()[i]->Name == "LocalSystem") row = i;
    ASSERT_GE(row, 0);
  }
  void TearDown() override { ClearPropertyEditorRegistrations(); }

  std::vector<std::uint8_t> Saved() const {
    const testing::TWrittenObject written = testing::WriteObject(tank);
    EXPECT_TRUE(written.Ok) << written.Error;
    return written.Bytes;
  }

  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry;
  TGeomObject* tank = nullptr;
  TObjectData data;
  int row = -1;
};

TEST_F(SolidLocalSystem, TheWindowBehindTheRowRefusesAScaleAsTheRowDoesNamingTheRowAndTheSolid) {
  const struct {
    const char* label;
    TStringVector scale;
    const char* rowText;  // the same scale typed into the row; nullptr: none
  } cases[] = {
      {"a mirror", {"-1", "1", "1"}, "SX=-1"},
      {"the volume times 8", {"2", "2", "2"}, "SY=2"},
      {"a scale of 0", {"1", "1", "0"}, "SZ=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> before = Saved();
    TModalScript script;
    TScriptedPrompts prompts;
    bool again = false;
    script.Next([&](TModalRun& run) {
      auto& w = dynamic_cast<TFLCSEditor&>(run.Form());
      w.FrameVectorS->SetSVector(c.scale);
      run.Press("ButtonApply");
    });
    // Refused while the window is up: it shows again, and is cancelled.
    script.Next([&](TModalRun& run) {
      again = run.Form().isVisible();
      run.Press("ButtonCancel");
    });
    EXPECT_FALSE(data.EditComplexProperty(row));
    EXPECT_TRUE(again) << "the window did not show again";
    ASSERT_EQ(prompts.Records().size(), 1u);
    const std::string window = prompts.Records()[0].Text;
    EXPECT_EQ(window.rfind("\"LocalSystem\" of \"Tank\": ", 0), 0u) << window;
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(script.Failures().empty());

    std::string typed;
    try {
      data.SetPropertyValue(row, c.rowText);
    } catch (const std::exception& e) {
      typed = e.what();
    }
    EXPECT_NE(typed, "") << c.rowText << " taken by the row";
    EXPECT_EQ(typed.rfind("\"LocalSystem\" of \"Tank\"", 0), 0u) << typed;
    EXPECT_EQ(Saved(), before);
  }
}

TEST_F(SolidLocalSystem, ANewPlaceIsTakenByTheWindowAndTheScaleStaysToTheBit) {
  TModalScript script;
  script.Next([&](TModalRun& run) {
    auto& w = dynamic_cast<TFLCSEditor&>(run.Form());
    w.FrameVectorT->SetSVector({"1", "2", "3"});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(data.EditComplexProperty(row));
  EXPECT_EQ(tank->LocalSystem()->Translation(), (TVector{1, 2, 3}));
  EXPECT_EQ(tank->LocalSystem()->Scale(), (TVector{1, 1, 1}));
  EXPECT_TRUE(script.Failures().empty());
}

TEST_F(SolidLocalSystem, AfterARefusedScaleTheNextApplyJudgesTheFieldsAsTheyStand) {
  // The refused scale must not stay behind in the window: put back as shown, with a new place, the
  // fields hold a system the row takes.
  TModalScript script;
  TScriptedPrompts prompts;
  script.Next([&](TModalRun& run) {
    auto& w = dynamic_cast<TFLCSEditor&>(run.Form());
    w.FrameVectorS->SetSVector({"2", "2", "2"});
    run.Press("ButtonApply");
  });
  script.Next([&](TModalRun& run) {
    auto& w = dynamic_cast<TFLCSEditor&>(run.Form());
    w.FrameVectorS->SetSVector({"1", "1", "1"});
    w.FrameVectorT->SetSVector({"7", "0", "0"});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(data.EditComplexProperty(row));
  EXPECT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(tank->LocalSystem()->Translation(), (TVector{7, 0, 0}));
  EXPECT_EQ(tank->LocalSystem()->Scale(), (TVector{1, 1, 1}));
  EXPECT_TRUE(script.Failures().empty());
}

}  // namespace solid_local_system
}  // namespace
}  // namespace veltra
