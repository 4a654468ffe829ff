// A solid's rows and the windows behind them judge a value alike. The Local System row and the
// Coordinate Sytem window: a scale (a mirror, a stretch, 0) is refused by both, naming the row and the
// solid, the solid left as it was to the byte; a new place is taken by both. The Parameters and Surface
// Functions rows take the form they show: a text the solid takes changes its shape, one it refuses is
// refused naming the row, the solid and why. Their windows judge what they give as the rows and the
// create command do: a shape the create command refuses is refused while the window is up, naming the
// row, the solid and what was typed, and the solid is left as it was to the byte.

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
#include "UnitFParameterEditor.h"
#include "UnitFParametricVectorsEditor.h"
#include "UnitFrameVectorFunctions.h"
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

// A geometry model and the inspector's data path over one solid of it (Shown).
class SolidRows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }

  void SetUp() override {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
    geometry.reset(static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
  }
  void TearDown() override { ClearPropertyEditorRegistrations(); }

  void Shown(TGeomObject* object) {
    solid = object;
    solid->SetNeedReplot(false);
    data.SetSource(solid);
    data.SetSubobjectEditMode(soemRegisteredEdit);
  }
  int Row(const std::string& name) const {
    for (int i = 0; i < data.GetPropertiesNumber(); ++i)
      if (data.Properties()[i]->Name == name) return i;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  std::vector<std::uint8_t> Saved() const {
    const testing::TWrittenObject written = testing::WriteObject(solid);
    EXPECT_TRUE(written.Ok) << written.Error;
    return written.Bytes;
  }

  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry;
  TGeomObject* solid = nullptr;
  TObjectData data;
};

class SolidLocalSystem : public SolidRows {
 protected:
  void SetUp() override {
    SolidRows::SetUp();
    tank = NewGeomObject<TParametricParallelepiped>();
    geometry->AddObject(tank);
    tank->SetName("Tank");
    Shown(tank);
    row = Row("LocalSystem");
    ASSERT_GE(row, 0);
  }

  TGeomObject* tank = nullptr;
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

class SolidFormulaRows : public SolidRows {
 protected:
  void SetUp() override {
    SolidRows::SetUp();
    std::string made;
    ball = static_cast<TParametricSolid*>(geometry->CreateParametricSolid(
        "Ball", "Cartesian", "Vacuum", {"R"}, {"1"},
        {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}}, made));
    ASSERT_NE(ball, nullptr) << made;
    Shown(ball);
  }
  // The refusal of a typed text, empty when the row took it.
  std::string Typed(const std::string& row, const std::string& text) {
    try {
      data.SetPropertyValue(Row(row), text);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  TFloat Radius() const { return ball->Translator()->GetVariableValues("R"); }

  TParametricSolid* ball = nullptr;
};

// One table of texts for the row and for the window behind it: the same judgement, the same result.
struct TParameterCase {
  const char* label;
  const char* rowText;     // typed into the row
  const char* windowText;  // typed into the window's value cell of R
  TFloat radius;           // the radius the ball has after it; 1: refused
};

// (Which shapes a solid takes is its own judgement, tested with the solids.)
const TParameterCase ParameterCases[] = {
    {"the form the row shows", "R=2;", "2", 2},
    {"a formula", "R=Pi/2;", "Pi/2", 1.5707963267948966},
    {"no number", "R=abc;", "abc", 1},
    {"no formula", "R=1+;", "1+", 1},
    {"not infinite", "R=1/0;", "1/0", 1},
};

TEST_F(SolidFormulaRows, TheParametersRowTakesTheFormItShowsAsItsWindowDoes) {
  EXPECT_EQ(data.GetPropertyValue(Row("Parameters")).rfind("R=1", 0), 0u) << data.GetPropertyValue(Row("Parameters"));
  for (const TParameterCase& c : ParameterCases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(Typed("Parameters", "R=1;").empty());
    const std::vector<std::uint8_t> before = Saved();
    const std::string refusal = Typed("Parameters", c.rowText);
    EXPECT_DOUBLE_EQ(Radius(), c.radius);
    if (c.radius == 1) {
      EXPECT_EQ(refusal.rfind("\"Parameters\" of \"Ball\"", 0), 0u) << refusal;
      // Why, not only that it was not taken.
      EXPECT_EQ(refusal.find("does not take"), std::string::npos) << refusal;
      EXPECT_EQ(Saved(), before);
    } else {
      EXPECT_EQ(refusal, "");
    }
  }
}

TEST_F(SolidFormulaRows, AParameterTextThatIsNoListIsRefusedSayingSo) {
  const std::vector<std::uint8_t> before = Saved();
  for (const char* text : {"R=3", "R", "3;"}) {
    SCOPED_TRACE(text);
    const std::string refusal = Typed("Parameters", text);
    EXPECT_EQ(refusal, std::string("\"Parameters\" of \"Ball\" cannot take '") + text +
                           "': it is not a list of name=value items, each ended by \";\"")
        << refusal;
  }
  EXPECT_EQ(Saved(), before);
}

TEST_F(SolidFormulaRows, TheParametersWindowJudgesTheSameTextsAsTheRow) {
  for (const TParameterCase& c : ParameterCases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(Typed("Parameters", "R=1;").empty());
    const std::vector<std::uint8_t> before = Saved();
    TModalScript script;
    TScriptedPrompts prompts;
    script.Next([&](TModalRun& run) {
      auto& w = dynamic_cast<TFParameterEditor&>(run.Form());
      ASSERT_EQ(w.ValueListEditor1->Cells(0, 1), "R");
      w.ValueListEditor1->SetCells(1, 1, c.windowText);
      run.Press("ButtonApply");
    });
    if (c.radius == 1) script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
    EXPECT_EQ(data.EditComplexProperty(Row("Parameters")), c.radius != 1);
    EXPECT_DOUBLE_EQ(Radius(), c.radius);
    if (c.radius == 1) {
      ASSERT_EQ(prompts.Records().size(), 1u);
      EXPECT_EQ(prompts.Records()[0].Text.rfind("\"Parameters\" of \"Ball\"", 0), 0u) << prompts.Records()[0].Text;
      EXPECT_EQ(Saved(), before);
    }
    EXPECT_TRUE(script.Failures().empty());
  }
}

TEST_F(SolidFormulaRows, TheSurfaceFunctionsRowTakesItsCaptionAndSaysWhereTheTriplesAreEdited) {
  const std::vector<std::uint8_t> before = Saved();
  EXPECT_EQ(data.GetPropertyValue(Row("SurfaceFunctions")), "Parametric Vectors");
  EXPECT_EQ(Typed("SurfaceFunctions", "Parametric Vectors"), "");
  for (const char* text : {"x", "[R:R:R]", ""}) {
    SCOPED_TRACE(text);
    const std::string refusal = Typed("SurfaceFunctions", text);
    EXPECT_EQ(refusal.rfind("\"SurfaceFunctions\" of \"Ball\": ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("edited in their own window"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("Abstract Error"), std::string::npos) << refusal;
  }
  EXPECT_EQ(Saved(), before);
}

// A ball of radius R as two half spheres.
const TStringVectorArray BallFaces{
    {"R*sin(Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2*L[2])"},
    {"R*sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2+Pi/2*L[2])"}};

// The ball "B", its rows edited as the tank's are.
class SolidShapeWindows : public SolidRows {
 protected:
  void SetUp() override {
    SolidRows::SetUp();
    ball = NewGeomObject<TParametricSolid>(nullptr, TStringArray{"R"}, TStringArray{"1"}, BallFaces);
    geometry->AddObject(ball);
    ball->SetName("B");
    Shown(ball);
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
    const std::vector<std::uint8_t> before = Saved();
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
    EXPECT_EQ(Saved(), before);
  }
}

TEST_F(SolidShapeWindows, TheSurfaceFunctionsWindowRefusesAFaceOfOnePointAndTakesASoundFace) {
  const std::vector<std::uint8_t> before = Saved();
  const std::string refusal = Applied("SurfaceFunctions", [](TModalRun& run) {
    auto& window = dynamic_cast<TFParametricVectorsEditor&>(run.Form());
    window.FrameVectorFunctions1->SetFunctions({BallFaces[0], {"0", "0", "0"}});
  });
  EXPECT_EQ(refusal.rfind("\"SurfaceFunctions\" of \"B\" cannot take face 2 'F1=0; F2=0; F3=0;': ", 0), 0u)
      << refusal;
  EXPECT_EQ(Saved(), before);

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
