// A solid's Local System row and the Coordinate Sytem window behind it judge a system alike, by the
// row: a scale (a mirror, a stretch, 0) is refused by both, naming the row and the solid, the solid
// left as it was to the byte; a new place is taken by both.
// So too a formula solid's Parameters and SurfaceFunctions windows judge what they give as the rows
// behind them and the create command do: a shape the create command refuses is refused while the
// window is up, naming the row, the solid and what was typed, and the solid is left as it was to the
// byte; a sound shape is taken.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <numbers>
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
#include "StringGrid.h"
#include "UnitFLCSEditor.h"
#include "UnitFrameVectorFunctions.h"
#include "UnitFParametricVectorsEditor.h"
#include "UnitFParameterEditor.h"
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

  // The saved form of the object, the tank when none is given.
  std::vector<std::uint8_t> Saved(TGeomObject* object = nullptr) const {
    const testing::TWrittenObject written = testing::WriteObject(object ? object : tank);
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

// A ball of radius R as two half spheres.
const TStringVectorArray BallFaces{
    {"R*sin(Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2*L[2])"},
    {"R*sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2+Pi/2*L[2])"}};

// The ball "B" beside the tank, its rows edited as the tank's are.
class SolidShapeWindows : public SolidLocalSystem {
 protected:
  void SetUp() override {
    SolidLocalSystem::SetUp();
    ball = NewGeomObject<TParametricSolid>(nullptr, TStringArray{"R"}, TStringArray{"1"}, BallFaces);
    geometry->AddObject(ball);
    ball->SetName("B");
    ball->SetNeedReplot(false);
    data.SetSource(ball);
  }

  int Row(const std::string& name) const {
    for (int i = 0; i < data.GetPropertiesNumber(); ++i)
      if (data.Properties()[i]->Name == name) return i;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // The window of the row given what fill types into it and applied: refused, the box's text (the
  // window shows again and is cancelled); "" when taken.
  std::string Applied(const std::string& row, const std::function<void(TModalRun&)>& fill) {
    TModalScript script;
    TScriptedPrompts prompts;
    bool again = false;
    script.Next([&](TModalRun& run) {
      fill(run);
      run.Press("ButtonApply");
    });
    script.Next([&](TModalRun& run) {
      again = run.Form().isVisible();
      run.Press("ButtonCancel");
    });
    const bool taken = data.EditComplexProperty(Row(row));
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(taken, prompts.Records().empty());
    if (taken) return {};
    EXPECT_TRUE(again) << "the window did not show again";
    return prompts.Records().empty() ? std::string("refused without a reason") : prompts.Records()[0].Text;
  }

  TParametricSolid* ball = nullptr;
};

TEST_F(SolidShapeWindows, TheParametersWindowRefusesAShapeTheCreateCommandRefusesAndTakesASoundOne) {
  const struct {
    const char* value;
    const char* reason;  // "" when taken
  } cases[] = {
      {"1e200", "reaches too far to be drawn"},
      {"0", "Volume of solid B is not positive"},
      {"2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<std::uint8_t> before = Saved(ball);
    const std::string refusal = Applied("Parameters", [&](TModalRun& run) {
      auto& window = dynamic_cast<TFParameterEditor&>(run.Form());
      window.ValueListEditor1->SetCells(1, 1, c.value);
    });
    if (!*c.reason) {
      EXPECT_EQ(refusal, "");
      EXPECT_NEAR(ball->Volume(), 32 * std::numbers::pi / 3, 1e-5);
      continue;
    }
    // The value as the window gives it to the row, which reads back as the value typed.
    const std::string named = "\"Parameters\" of \"B\" cannot take 'R=";
    ASSERT_EQ(refusal.rfind(named, 0), 0u) << refusal;
    EXPECT_EQ(std::stod(refusal.substr(named.size())), std::stod(c.value)) << refusal;
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_EQ(Saved(ball), before);
  }
}

TEST_F(SolidShapeWindows, TheSurfaceFunctionsWindowRefusesAFaceOfOnePointAndTakesASoundFace) {
  const std::vector<std::uint8_t> before = Saved(ball);
  const std::string refusal = Applied("SurfaceFunctions", [](TModalRun& run) {
    auto& window = dynamic_cast<TFParametricVectorsEditor&>(run.Form());
    window.FrameVectorFunctions1->SetFunctions({BallFaces[0], {"0", "0", "0"}});
  });
  EXPECT_EQ(refusal.rfind("\"SurfaceFunctions\" of \"B\" cannot take face 2 'F1=0; F2=0; F3=0;': ", 0), 0u)
      << refusal;
  EXPECT_EQ(Saved(ball), before);

  // The lower half sphere twice as deep: half the ball of radius 1 and half a spheroid.
  TStringVectorArray deeper = BallFaces;
  deeper[1][2] = "2*" + deeper[1][2];
  EXPECT_EQ(Applied("SurfaceFunctions",
                    [&](TModalRun& run) {
                      dynamic_cast<TFParametricVectorsEditor&>(run.Form()).FrameVectorFunctions1->SetFunctions(deeper);
                    }),
            "");
  EXPECT_EQ(ball->CurrentSurfaceFunctions(), deeper);
  EXPECT_NEAR(ball->Volume(), 2 * std::numbers::pi, 1e-5);
}

}  // namespace solid_local_system
}  // namespace
}  // namespace veltra
