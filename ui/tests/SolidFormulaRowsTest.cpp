// A solid's Parameters and Surface Functions rows take the form they show, judged as the windows
// behind them are judged: a text the solid takes changes its shape, one it refuses is refused naming
// the row, the solid and why, and leaves the solid as it was to the byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "ObjectInspector.h"
#include "PropertyEditor.h"
#include "PropertyEditorUI.h"
#include "StringGrid.h"
#include "UnitFParameterEditor.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {
// Its own names: a unity build compiles this source with others that have helpers of the same names.
namespace solid_formula_rows {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedPrompts;

struct TFreeModelOnly {
  void operator()(TBaseModel* m) const { Free(m); }
};

class SolidFormulaRows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }

  void SetUp() override {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
    geometry.reset(static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
    std::string made;
    ball = static_cast<TParametricSolid*>(geometry->CreateParametricSolid(
        "Ball", "Cartesian", "Vacuum", {"R"}, {"1"},
        {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}}, made));
    ASSERT_NE(ball, nullptr) << made;
    ball->SetNeedReplot(false);
    data.SetSource(ball);
    data.SetSubobjectEditMode(soemRegisteredEdit);
  }
  void TearDown() override { ClearPropertyEditorRegistrations(); }

  int Row(const std::string& name) const {
    for (int i = 0; i < data.GetPropertiesNumber(); ++i)
      if (data.Properties()[i]->Name == name) return i;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  std::vector<std::uint8_t> Saved() const {
    const testing::TWrittenObject written = testing::WriteObject(ball);
    EXPECT_TRUE(written.Ok) << written.Error;
    return written.Bytes;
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

  std::unique_ptr<TGeometryModel, TFreeModelOnly> geometry;
  TParametricSolid* ball = nullptr;
  TObjectData data;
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
    EXPECT_EQ(refusal, std::string("\"Parameters\" of \"Ball\": Solid Ball: \"") + text +
                           "\" is not a list of name=value items, each ended by \";\"")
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

}  // namespace solid_formula_rows
}  // namespace
}  // namespace veltra
