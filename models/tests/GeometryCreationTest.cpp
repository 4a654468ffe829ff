// Creation of geometry objects in the geometry model from names and formulas: every builder's
// valid case and its first failing step, the preview lifecycle, solids from selected surfaces,
// custom parametric solids, coordinate-system tests and formulas over the model's variables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Analytics.h"
#include "BaseWrappers.h"
#include "CoordinateSystems.h"
#include "Geometry.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Solids.h"
#include "Geometry.Tests.h"
#include "GeometryModelTestSupport.h"
#include "TextUtils.h"

namespace veltra::testing {
namespace {

class GeometryCreationTest : public GeometryModelTest {
 protected:
  void SetUp() override {
    GeometryModelTest::SetUp();
    translator = NewObject<TTranslator>();
    translator->AddVariable("a", "2");
    model->SetTranslator(translator);
  }
  void TearDown() override {
    GeometryModelTest::TearDown();
    Free(translator);
  }
  // A unit square of four points and four lines, and a flat formula surface.
  void BuildSquare() {
    std::string error;
    const char* corners[4][3] = {{"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}, {"0", "1", "0"}};
    for (int i = 0; i < 4; ++i)
      ASSERT_NE(model->CreatePoint("P" + std::to_string(i + 1), corners[i][0], corners[i][1], corners[i][2],
                                   "Cartesian", error),
                nullptr)
          << error;
    for (int i = 0; i < 4; ++i)
      ASSERT_NE(model->CreateStraightLine("L" + std::to_string(i + 1), "P" + std::to_string(i + 1),
                                          "P" + std::to_string(i % 4 + 2 > 4 ? 1 : i + 2), "Cartesian", error),
                nullptr)
          << error;
    ASSERT_NE(model->CreateParametric3DSurface("S1", "L[1]", "L[2]", "0", "Cartesian", {}, {}, error), nullptr)
        << error;
  }
  std::string FormulaError(const std::string& formula) const {
    std::string description;
    EXPECT_TRUE(translator->FindError(formula, description));
    return description;
  }
  std::string FormulaError(const TStringVector& formulas) const {
    std::string description;
    EXPECT_TRUE(translator->FindError(formulas, description));
    return description;
  }

  TTranslator* translator = nullptr;
};

const TStringArray BlockNames{"WX", "WY", "WZ"};
const TStringVectorArray BlockFaces{{"0", "WY*L[2]", "WZ*L[1]"},       {"WX", "WY*L[1]", "WZ*L[2]"},
                                    {"WX*L[1]", "0", "WZ*L[2]"},       {"WX*L[2]", "WY", "WZ*L[1]"},
                                    {"WX*L[2]", "WY*L[1]", "0"},       {"WX*L[1]", "WY*L[2]", "WZ"}};

TEST_F(GeometryCreationTest, EveryBuilderMakesItsObjectOrStopsAtItsFirstFailingStep) {
  BuildSquare();
  struct Case {
    const char* name;
    std::function<TGeomObject*(std::string&)> valid;
    TClass made;
    std::function<TGeomObject*(std::string&)> failing;
    std::string error;  // the start of the failure text
  };
  TGeometryModel& m = *model;
  const Case cases[] = {
      {"GetPoint", [&](std::string& e) { return m.GetPoint("N", "a", "0", "0", "Cartesian", e); },
       TLocalPoint::StaticClass(), [&](std::string& e) { return m.GetPoint("N", "a", "b", "0", "Cartesian", e); },
       FormulaError(TStringVector{"a", "b", "0"})},
      {"GetPointAtLine", [&](std::string& e) { return m.GetPointAtLine("N", "L1", "a/4", e); },
       TPointAtLine::StaticClass(), [&](std::string& e) { return m.GetPointAtLine("N", "P1", "0.5", e); },
       "Object \"P1\" is not of class \"TBaseLine\"."},
      {"GetStraightLine", [&](std::string& e) { return m.GetStraightLine("N", "P1", "P3", "Cartesian", e); },
       TStraightLine::StaticClass(), [&](std::string& e) { return m.GetStraightLine("N", "L1", "P2", "", e); },
       "Object \"L1\" is not of class \"TBasePoint\"."},
      {"GetParametric3DCurve",
       [&](std::string& e) { return m.GetParametric3DCurve("N", "k*l", "0", "0", "Cartesian", {"k"}, {"3"}, e); },
       TParametric3DCurve::StaticClass(),
       [&](std::string& e) { return m.GetParametric3DCurve("N", "", "", "", "Cartesian", {}, {}, e); },
       "Error in parameters : "},
      {"GetLineOnSurface",
       [&](std::string& e) { return m.GetLineOnSurface("N", "S1", "l", "0.5", "Cartesian", {}, {}, e); },
       TLineOnSurface::StaticClass(),
       [&](std::string& e) { return m.GetLineOnSurface("N", "Nope", "l", "0.5", "Cartesian", {}, {}, e); },
       "Object not found \"Nope\"."},
      {"GetParametric3DSurface",
       [&](std::string& e) { return m.GetParametric3DSurface("N", "L[1]", "0", "L[2]", "Cartesian", {}, {}, e); },
       TParametric3DSurface::StaticClass(),
       [&](std::string& e) { return m.GetParametric3DSurface("N", "L[1]", "", "", "Cartesian", {}, {}, e); },
       "Error in parameters : "},
      {"GetTwoLineSurface", [&](std::string& e) { return m.GetTwoLineSurface("N", "L1", "L3", "Cartesian", e); },
       TTwoLineSurface::StaticClass(),
       [&](std::string& e) { return m.GetTwoLineSurface("N", "L1", "S1", "Cartesian", e); },
       "Object \"S1\" is not of class \"TBaseLine\"."},
      {"GetFourLineSurface", [&](std::string& e) { return m.GetFourLineSurface("N", "L4", "L3", "L2", "L1", e); },
       TFourLineSurface::StaticClass(),
       [&](std::string& e) { return m.GetFourLineSurface("N", "L4", "L3", "L9", "L1", e); },
       "Object not found \"L9\"."},
      {"GetExtrudedSurface", [&](std::string& e) { return m.GetExtrudedSurface("N", "L1", "L4", e); },
       TExtrudedSurface::StaticClass(), [&](std::string& e) { return m.GetExtrudedSurface("N", "L1", "P4", e); },
       "Object \"P4\" is not of class \"TBaseLine\"."},
      {"GetSolid",
       [&](std::string& e) {
         m.SelectAllBasics(TGeomBasic::gbSurface, true);
         return m.GetSolid("N", "Lead", e);
       },
       TSolidBody::StaticClass(), [&](std::string& e) { return m.GetSolid("N", "Lead", e); },
       "No selected object \"SURFACE\" found."},
      {"GetCustomParametricSolid",
       [&](std::string& e) { return m.GetCustomParametricSolid("N", "TParametricParallelepiped", "Lead",
                                                               {"1", "2", "3"}, e); },
       TParametricParallelepiped::StaticClass(),
       [&](std::string& e) { return m.GetCustomParametricSolid("N", "X", "Lead", {}, e); }, "Class not found \"X\""},
      {"GetParametricSolid",
       [&](std::string& e) {
         return m.GetParametricSolid("N", "Cartesian", "Lead", BlockNames, {"1", "2", "3"}, BlockFaces, e);
       },
       TParametricSolid::StaticClass(),
       [&](std::string& e) {
         return m.GetParametricSolid("N", "Cartesian", "Lead", BlockNames, {"1", "2", "3"}, {{"WX", "q", "0"}}, e);
       },
       ""},
  };
  // With the square's plane alone a solid would enclose nothing: a lid above it closes a volume.
  std::string lid;
  ASSERT_NE(model->CreateParametric3DSurface("Lid", "L[1]", "L[2]", "1", "Cartesian", {}, {}, lid), nullptr) << lid;
  const std::size_t count = model->Objects().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error = "old";
    TGeomObject* made = c.valid(error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_EQ(made->ClassType(), c.made);
    EXPECT_EQ(made->Name(), "N");
    if (auto* solid = AsClass<TBaseSolid>(made)) {
      EXPECT_EQ(solid->MaterialName(), "Lead");
    }
    made->SetDestroyGenerated(true);  // a built object not handed to the model
    Free(made);

    error = "old";
    EXPECT_EQ(c.failing(error), nullptr);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(model->Objects().size(), count) << "a builder adds nothing";
  }
}

TEST_F(GeometryCreationTest, APointTakesTheModelsVariablesAndFallsBackToACartesianSystem) {
  std::string error;
  TBasePoint* p = model->CreatePoint("A", "a", "0", "a*a", "Cartesian", error);
  ASSERT_NE(p, nullptr) << error;
  EXPECT_EQ(p->GlobalPosition(), (TVector{2, 0, 4}));
  EXPECT_EQ(error, "");

  p = model->CreatePoint("B", "1", "2", "3", "Polar", error);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(error, "Could not create LCS by class Name=Polar\rSystem class set to Cartesian");
  EXPECT_EQ(p->LocalSystem()->ClassType(), TCartesianSystem::StaticClass());
  EXPECT_EQ(model->Objects().size(), 2u);

  struct Case {
    const char* x;
    bool raises;  // fails in evaluation rather than in checking
  };
  for (const Case& c : {Case{"a+", false}, Case{"nobody", false}, Case{"1/(a-2)", true}}) {
    SCOPED_TRACE(c.x);
    error.clear();
    EXPECT_EQ(model->CreatePoint("C", c.x, "0", "0", "Cartesian", error), nullptr);
    if (c.raises) {
      EXPECT_FALSE(error.empty());
    } else {
      EXPECT_EQ(error, FormulaError(TStringVector{c.x, "0", "0"}));
    }
    EXPECT_EQ(model->Objects().size(), 2u);
  }
}

TEST_F(GeometryCreationTest, AFourLineSurfaceTakesItsLinesAsLeftTopRightBottom) {
  BuildSquare();
  std::string error;
  auto* s = AsClass<TFourLineSurface>(model->CreateFourLineSurface("Q", "L1", "L2", "L3", "L4", error));
  ASSERT_NE(s, nullptr) << error;
  const TGeomObjectArray lines{s->LineLeft(), s->LineTop(), s->LineRight(), s->LineBottom()};
  EXPECT_EQ(Names(lines), (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
}

TEST_F(GeometryCreationTest, ASolidIsBoundedByTheSelectedSurfacesAndDeselectsThem) {
  std::string error = "old";
  EXPECT_EQ(model->CreateSolid("B", "Iron", error), nullptr);
  EXPECT_EQ(error, "No selected object \"SURFACE\" found.");
  for (const char* z : {"0", "1", "2"})
    ASSERT_NE(model->CreateParametric3DSurface(std::string("S") + z, "L[1]", "L[2]", z, "Cartesian", {}, {}, error),
              nullptr);
  model->SelectAllBasics(TGeomBasic::gbBase, true);
  auto* solid = model->CreateSolid("B", "no such material", error);
  ASSERT_NE(solid, nullptr) << error;
  EXPECT_EQ(solid->SurfaceNumber(), 3);
  EXPECT_EQ(solid->MaterialName(), "no such material");
  EXPECT_EQ(model->SelectedObjectNumber(TGeomBasic::gbSurface), 0);
  EXPECT_EQ(model->Objects().back(), solid);
}

// Every command that makes a solid judges its material as the Material Name row of a solid in the
// model judges it: in a model bound to a problem's materials, one of them; in a model of no problem, a
// name a material can bear. A refused material makes nothing, leaves the preview empty and the
// surfaces selected, and names the row and the solid.
TEST_F(GeometryCreationTest, EverySolidCommandJudgesTheMaterialAsTheMaterialNameRow) {
  std::string error;
  // A unit cube of six faces, selected for the solid body; the problem knows "Lead" alone.
  const TStringVectorArray faces{{"0", "L[2]", "L[1]"}, {"1", "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"},
                                 {"L[2]", "1", "L[1]"}, {"L[2]", "L[1]", "0"}, {"L[1]", "L[2]", "1"}};
  for (std::size_t i = 0; i < faces.size(); ++i)
    ASSERT_NE(model->CreateParametric3DSurface("F" + std::to_string(i), faces[i][0], faces[i][1], faces[i][2],
                                               "Cartesian", {}, {}, error),
              nullptr)
        << error;
  TGeometryModel& m = *model;
  struct TCommand {
    const char* Name;
    std::function<TBaseSolid*(const std::string& material, std::string& error)> Make;
    bool Previews;
  };
  const TCommand commands[] = {
      {"CreateSolid", [&](const std::string& mat, std::string& e) { return m.CreateSolid("N", mat, e); }, false},
      {"TryCreateCustomParametricSolid",
       [&](const std::string& mat, std::string& e) {
         return m.TryCreateCustomParametricSolid("N", "TParametricParallelepiped", mat, {"1", "2", "3"}, e);
       },
       true},
      {"CreateCustomParametricSolid",
       [&](const std::string& mat, std::string& e) {
         return m.CreateCustomParametricSolid("N", "TParametricParallelepiped", mat, {"1", "2", "3"}, e);
       },
       false},
      {"TryCreateParametricSolid",
       [&](const std::string& mat, std::string& e) {
         return m.TryCreateParametricSolid("N", "Cartesian", mat, BlockNames, {"1", "2", "3"}, BlockFaces, e);
       },
       true},
      {"CreateParametricSolid",
       [&](const std::string& mat, std::string& e) {
         return m.CreateParametricSolid("N", "Cartesian", mat, BlockNames, {"1", "2", "3"}, BlockFaces, e);
       },
       false},
  };
  struct TCase {
    std::string Material;
    const char* InAProblem;  // a part of the refusal; "" when taken
    const char* WithoutOne;
  };
  const TCase cases[] = {
      {"Nothing", "\"Nothing\" is no material of the problem.", ""},
      {"", "A material needs a name.", "A material needs a name."},
      {"Lead\nglass", "has a line break.", "has a line break."},
      {" Steel ", "begins or ends with a blank.", "begins or ends with a blank."},
      {"Lead", "", ""},
  };
  for (bool inAProblem : {true, false}) {
    m.SetMaterialHeld(inAProblem ? TGeometryModel::TMaterialHeld([](const std::string& name) { return name == "Lead"; })
                                 : TGeometryModel::TMaterialHeld());
    for (const TCommand& command : commands)
      for (const TCase& c : cases) {
        // Without a problem "Nothing" shows already that a sound name is taken.
        if (!inAProblem && c.Material == "Lead") continue;
        SCOPED_TRACE(std::string(command.Name) + (inAProblem ? ", in a problem, " : ", without one, ") + Quoted(c.Material));
        m.SelectAllBasics(TGeomBasic::gbSurface, true);
        const std::size_t count = m.Objects().size();
        error = "old";
        TBaseSolid* solid = command.Make(c.Material, error);
        const std::string refusal = inAProblem ? c.InAProblem : c.WithoutOne;
        if (refusal.empty()) {
          ASSERT_NE(solid, nullptr) << error;
          EXPECT_EQ(solid->MaterialName(), c.Material);
          EXPECT_EQ(m.Objects().size() > count, !command.Previews);
          EXPECT_EQ(m.TryObject(), command.Previews ? solid : nullptr);
          // The made solid keeps the judgement: its row refuses what the command refused.
          if (!command.Previews) {
            EXPECT_THROW(solid->SetMaterialName(" Steel "), std::exception);
            std::string ignored;
            m.SelectAllBasics(TGeomBasic::gbBase, false);
            solid->SetSelected(true);
            m.DeleteSelectedBasics(TGeomBasic::gbSolid, true, ignored);
          }
          m.FreeTryObject();
          continue;
        }
        EXPECT_EQ(solid, nullptr);
        EXPECT_EQ(error.rfind("\"MaterialName\" of \"N\": ", 0), 0u) << error;
        EXPECT_NE(error.find(refusal), std::string::npos) << error;
        EXPECT_EQ(m.Objects().size(), count);
        EXPECT_EQ(m.TryObject(), nullptr);
        EXPECT_EQ(m.SelectedObjectNumber(TGeomBasic::gbSurface), 6) << "the surfaces stay chosen";
      }
  }
  m.SetMaterialHeld(nullptr);
}

TEST_F(GeometryCreationTest, CustomParametricSolidsAreCheckedByClassAndParameterCount) {
  struct Case {
    std::string className;
    TStringArray values;
    std::string error;
  };
  const Case cases[] = {
      {"X", {}, "Class not found \"X\""},
      {"TLocalPoint", {"1"}, "Class \"TLocalPoint\" is not a Custom Parametric Solid"},
      {"TParametricParallelepiped", {"1", "2"}, "Wrong number of parameters - 2 (expected 3)"},
  };
  for (const Case& c : cases) {
    std::string error = "old";
    EXPECT_EQ(model->CreateCustomParametricSolid("B", c.className, "Lead", c.values, error), nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(model->Objects().empty());
  }
  std::string error;
  EXPECT_EQ(model->CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "2+", "3"}, error),
            nullptr);
  EXPECT_FALSE(error.empty());

  // Without a working space the solid keeps its own system; with one it takes that system's place.
  auto* space = NewGeomObject<TWorkingSpace>();
  space->LocalSystem()->SetTranslation({5, 6, 7});
  model->SetWorkingSpace(space);
  auto* solid = model->CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "2", "3"}, error);
  model->SetWorkingSpace(nullptr);
  ASSERT_NE(solid, nullptr) << error;
  EXPECT_EQ(solid->LocalSystem()->Translation(), (TVector{5, 6, 7}));
  EXPECT_GT(model->Objects().size(), 1u) << "with its generated faces";
  Free(space);
}

// Faces that close are taken turned out of the solid, whichever way they were drawn and wherever
// the solid lies: negative sizes and inward faces make the body they describe. Faces that do not
// close and enclose no positive volume are refused, and so are faces that no turning makes agree
// (a Klein bottle of two halves, glued straight at one edge and flipped at the other); nothing of
// a refused solid stays.
TEST_F(GeometryCreationTest, ClosedSolidsAreTurnedOutAndOpenOnesOfNoPositiveVolumeAreRefused) {
  struct Case {
    const char* what;
    std::function<TBaseSolid*(TGeometryModel&, std::string&)> create;
    double volume;         // 0: refused
    const char* refusal = "Volume of solid B is not positive (Volume = -";
  };
  const TStringVectorArray inwardSphere{
      {"sin(Pi*L[2])*cos(2*Pi*L[1])", "sin(Pi*L[2])*sin(2*Pi*L[1])", "cos(Pi*L[2])"}};
  const TStringVectorArray coneBelow{{"(1-L[1])*cos(2*Pi*L[2])", "-(1-L[1])*sin(2*Pi*L[2])", "-100+2*L[1]"},
                                     {"L[1]*cos(2*Pi*L[2])", "-L[1]*sin(2*Pi*L[2])", "-100"}};
  // The figure-eight Klein bottle over the angle t, in two halves of t.
  const auto kleinHalf = [](const std::string& angle) {
    const std::string t = "(" + angle + ")";
    const std::string v = "2*Pi*L[2]";
    const std::string ring = "(2+cos(" + t + "/2)*sin(" + v + ")-sin(" + t + "/2)*sin(2*" + v + "))";
    return TStringVector{ring + "*cos(" + t + ")", ring + "*sin(" + t + ")",
                         "sin(" + t + "/2)*sin(" + v + ")+cos(" + t + "/2)*sin(2*" + v + ")"};
  };
  const TStringVectorArray klein{kleinHalf("Pi*L[1]"), kleinHalf("Pi+Pi*L[1]")};
  const Case cases[] = {
      {"a Klein bottle of two halves",
       [&](TGeometryModel& m, std::string& e) { return m.CreateParametricSolid("B", "Cartesian", "Lead", {}, {}, klein, e); },
       0, "do not agree in orientation along their common edges and cannot all be turned out of it: "},
      {"a box of negative width",
       [](TGeometryModel& m, std::string& e) {
         return m.CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"-2", "1", "1"}, e);
       },
       2},
      {"a cylinder of negative height",
       [](TGeometryModel& m, std::string& e) {
         return m.CreateCustomParametricSolid("B", "TParametricCylinder", "Lead", {"1", "2", "-1"}, e);
       },
       3 * std::numbers::pi},
      {"a sphere whose face points inwards",
       [&](TGeometryModel& m, std::string& e) {
         return m.CreateParametricSolid("B", "Cartesian", "Lead", {}, {}, inwardSphere, e);
       },
       4 * std::numbers::pi / 3},
      {"a cone based at z = -100",
       [&](TGeometryModel& m, std::string& e) {
         return m.CreateParametricSolid("B", "Cartesian", "Lead", {}, {}, coneBelow, e);
       },
       2 * std::numbers::pi / 3},
      // The walls lie on one another: what volume the faces give is rounding, of either sign.
      {"a cylinder wall of no thickness",
       [](TGeometryModel& m, std::string& e) {
         return m.CreateCustomParametricSolid("B", "TParametricCylinder", "Lead", {"0.1", "0.10000000000000002", "0.1"},
                                              e);
       },
       0, "Body of solid B has no thickness (mean thickness "},
      {"a cylinder wall of no thickness, every size negative",
       [](TGeometryModel& m, std::string& e) {
         return m.CreateCustomParametricSolid("B", "TParametricCylinder", "Lead",
                                              {"-0.1", "-0.10000000000000002", "-0.1"}, e);
       },
       0, "Body of solid B has no thickness (mean thickness "},
      {"selected surfaces facing inwards",
       [](TGeometryModel& m, std::string& e) -> TBaseSolid* {
         for (const char* z : {"0", "1"})
           if (!m.CreateParametric3DSurface(std::string("S") + z, "L[2]", "L[1]", z, "Cartesian", {}, {}, e))
             return nullptr;
         m.SelectAllBasics(TGeomBasic::gbBase, true);
         return m.CreateSolid("B", "Lead", e);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::string error;
    TBaseSolid* solid = c.create(*model, error);
    if (c.volume > 0) {
      ASSERT_NE(solid, nullptr) << error;
      EXPECT_NEAR(solid->Volume(), c.volume, 0.02 * c.volume);
      continue;
    }
    EXPECT_EQ(solid, nullptr);
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_NE(error.find("solid B"), std::string::npos) << error;
    // Nothing of the refused solid stays; given surfaces stay the model's.
    for (TGeomObject* o : model->Objects()) {
      EXPECT_EQ(AsClass<TBaseSolid>(o), nullptr) << o->Name();
      EXPECT_EQ(o->FindFirstOwnerOrGenerator(TBaseSolid::StaticClass()), nullptr) << o->Name();
    }
  }
}

// A face is judged by its points: a ball written by its height, whose derivative is infinite at the
// poles where its points are not, is made as the one drawn by its polar angle is, in either system.
// A face whose points are no number somewhere is refused naming the solid, the face and the formula,
// when the solid is made and when a value typed into its row brings the fault.
TEST_F(GeometryCreationTest, AFaceIsMadeWhereItsPointsAreFiniteAndRefusedByNameWhereTheyAreNot) {
  const double ball = 4 * std::numbers::pi / 3;
  struct Sound {
    const char* what;
    const char* system;
    TStringVector face;
  };
  const Sound sound[] = {
      {"rho by the height", "Cylindrical", {"(1-(1-2*L[2])^(2))^(1/2)", "2*Pi*L[1]", "1-2*L[2]"}},
      {"x and y by the height", "Cartesian",
       {"(1-(2*L[2]-1)^(2))^(1/2)*cos(2*Pi*L[1])", "(1-(2*L[2]-1)^(2))^(1/2)*sin(2*Pi*L[1])", "2*L[2]-1"}},
      {"rho by the height, the other way round", "Cylindrical", {"(1-(2*L[1]-1)^(2))^(1/2)", "2*Pi*L[2]", "2*L[1]-1"}},
  };
  for (const Sound& c : sound) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::string error;
    TBaseSolid* solid = model->CreateParametricSolid("B", c.system, "Lead", {}, {}, {c.face}, error);
    ASSERT_NE(solid, nullptr) << error;
    // The mesh's polygons lie inside the ball: its volume comes out a little below the closed form.
    EXPECT_NEAR(solid->Volume(), ball, 0.03 * ball);
  }
  // Two half balls, the lower one's x the logarithm of a negative number over half its square.
  const char* const logarithm = "sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])*(1+ln(L[1]-1/2))";
  const TStringVector upper{"sin(Pi/2*L[2])*cos(2*Pi*L[1])", "sin(Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2*L[2])"};
  const TStringVector lower{logarithm, "sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2+Pi/2*L[2])"};
  TearDown();
  SetUp();
  std::string error;
  EXPECT_EQ(model->CreateParametricSolid("B", "Cartesian", "Lead", {}, {}, {upper, lower}, error), nullptr);
  EXPECT_NE(error.find("Face 2 of solid B"), std::string::npos) << error;
  EXPECT_NE(error.find(std::string("\"") + logarithm + "\""), std::string::npos) << error;
  EXPECT_NE(error.find("Invalid floating point operation"), std::string::npos) << error;
  for (TGeomObject* o : model->Objects()) EXPECT_EQ(o->FindFirstOwnerOrGenerator(TBaseSolid::StaticClass()), nullptr);

  // The same fault brought by a parameter typed into the row of a sound solid.
  const char* const shifted = "sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])*(1+ln(1+a*(L[1]-1/2)))";
  const TStringVector lowerByA{shifted, "sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2+Pi/2*L[2])"};
  auto* byA = static_cast<TBaseParametricSolid*>(
      model->CreateParametricSolid("C", "Cartesian", "Lead", {"a"}, {"0"}, {upper, lowerByA}, error));
  ASSERT_NE(byA, nullptr) << error;
  TParameterWrapper* row = byA->Parameters();
  const std::string held = row->GetStringValue();
  const TVectorArray drawing = byA->GetSurfaces(1)->GeometryNodes();
  row->SetStringValue("a=4;");
  try {
    byA->SetParameters(row);
    ADD_FAILURE() << "the row took a = 4";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Face 2 of solid C"), std::string::npos) << what;
    EXPECT_NE(what.find(std::string("\"") + shifted + "\""), std::string::npos) << what;
  }
  Free(row);
  // Refused, the solid keeps its value and the face its drawing.
  row = byA->Parameters();
  EXPECT_EQ(row->GetStringValue(), held);
  Free(row);
  EXPECT_EQ(byA->GetSurfaces(1)->GeometryNodes(), drawing);
}

// A face that holds wherever its solid was made and drawn can fail later at a point of its square
// that no grid met (here within 1e-6 of the line L[1] = 3/7): wherever it is evaluated then, its
// fault names the solid, the face and the one formula that failed.
TEST_F(GeometryCreationTest, AFaceThatFailsAfterItsSolidIsMadeNamesTheSolidWhereverItIsEvaluated) {
  const std::string band = "1+0*((L[1]-3/7)^(2)-1e-12)^(1/2)";
  const TStringVectorArray faces{{"0", "L[2]", "L[1]"}, {band, "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"},
                                 {"L[2]", "1", "L[1]"}, {"L[2]", "L[1]", "0"},  {"L[1]", "L[2]", "1"}};
  std::string error;
  TBaseSolid* solid = model->CreateParametricSolid("B", "Cartesian", "Lead", {}, {}, faces, error);
  ASSERT_NE(solid, nullptr) << error;
  const TBaseSurface* face = solid->GetSurfaces(1);
  const TFloat u = 3.0 / 7;
  const struct {
    const char* what;
    std::function<void()> evaluate;
  } cases[] = {
      {"a point", [&] { face->PointAt(u, 0.5); }},
      {"a normal", [&] { face->NormalAt(u, 0.5, true); }},
      {"point, tangents and normal", [&] {
         TVector p, t1, t2, n;
         face->GeometryAt(u, 0.5, p, t1, t2, n, true);
       }},
      {"a row of points", [&] {
         TVectorArray p, t1, t2, n;
         face->GeometryAt(TArray{0.1, u}, TArray{0.5, 0.5}, p, t1, t2, n, true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.evaluate();
      ADD_FAILURE() << "evaluated";
    } catch (const EFaceFormulaError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Face 2 of solid B cannot be evaluated: Error in formula \"" + band + "\"", 0), 0u)
          << what;
      EXPECT_EQ(e.Solid(), "B");
    }
  }
  // Away from the line the face evaluates as ever.
  EXPECT_NO_THROW(face->PointAt(0.4, 0.5));

  // A line that only the finest drawing meets (L[1] = 37/100 of its 100 divisions a side): the quality
  // that draws there raises the same fault, and the solid and each of its faces keep the quality and
  // the drawing they had.
  const std::string fine = "1+0*((L[1]-37/100)^(2)-1e-12)^(1/2)";
  TStringVectorArray drawnFinely = faces;
  drawnFinely[1][0] = fine;
  TBaseSolid* drawn = model->CreateParametricSolid("C", "Cartesian", "Lead", {}, {}, drawnFinely, error);
  ASSERT_NE(drawn, nullptr) << error;
  std::vector<TVectorArray> drawings;
  for (int i = 0; i < drawn->SurfaceNumber(); ++i) drawings.push_back(drawn->GetSurfaces(i)->GeometryNodes());
  try {
    drawn->SetQuality(TGraphicsQuality::gqFine);
    ADD_FAILURE() << "drawn finely";
  } catch (const EMathError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("Face 2 of solid C cannot be evaluated: Error in formula \"" + fine + "\"", 0), 0u) << what;
  }
  EXPECT_EQ(drawn->Quality(), TGraphicsQuality::gqDefault);
  for (int i = 0; i < drawn->SurfaceNumber(); ++i) {
    SCOPED_TRACE("face " + std::to_string(i + 1));
    EXPECT_EQ(drawn->GetSurfaces(i)->Quality(), TGraphicsQuality::gqDefault);
    EXPECT_EQ(drawn->GetSurfaces(i)->GeometryNodes(), drawings[std::size_t(i)]);
  }
}

// The measures of a solid are taken on grids of its faces' squares finer than its drawing (here a face
// of a ball fails within 1e-6 of the line L[1] = p, which the drawing never meets): a face that fails
// there is refused as where it fails elsewhere, naming the solid, the face and the formula, and the
// solid's Volume and Area are never taken from its drawing instead. 11/32 lies on the grids the faces
// are turned by as well, 21/64 on the finest grid alone.
TEST_F(GeometryCreationTest, AFaceThatFailsWhereItsSolidIsMeasuredIsRefusedByNameAndTheMeasuresHeldStay) {
  const double ball = 4 * std::numbers::pi / 3, sphere = 4 * std::numbers::pi;
  const TStringVector upper{"sin(Pi/2*L[2])*cos(2*Pi*L[1])", "sin(Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2*L[2])"};
  const auto lower = [](const std::string& at) {
    return TStringVector{"sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])*(1+0*((L[1]-" + at + ")^(2)-1e-12)^(1/2))",
                         "sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2+Pi/2*L[2])"};
  };
  const auto refusal = [](const std::string& solid, const std::string& formula) {
    return "Face 2 of solid " + solid + " cannot be evaluated: Error in formula \"" + formula + "\"";
  };
  const auto expectMeasures = [&](const TBaseSolid& solid) {
    EXPECT_NEAR(solid.Volume(), ball, 1e-6 * ball);
    EXPECT_NEAR(solid.SurfaceArea(), sphere, 1e-6 * sphere);
  };
  for (const std::string at : {"11/32", "21/64"}) {
    SCOPED_TRACE(at);
    TearDown();
    SetUp();
    std::string error;
    // Made so.
    EXPECT_EQ(model->CreateParametricSolid("B", "Cartesian", "Lead", {"p"}, {at}, {upper, lower("p")}, error),
              nullptr);
    EXPECT_EQ(error.rfind(refusal("B", lower("p")[0]), 0), 0u) << error;

    // Brought by a value typed into the row of a sound solid: refused, and the solid keeps its value
    // and its measures.
    auto* solid = static_cast<TParametricSolid*>(
        model->CreateParametricSolid("C", "Cartesian", "Lead", {"p"}, {"3/10"}, {upper, lower("p")}, error));
    ASSERT_NE(solid, nullptr) << error;
    expectMeasures(*solid);
    TParameterWrapper* row = solid->Parameters();
    const std::string held = row->GetStringValue();
    row->SetStringValue("p=" + at + ";");
    try {
      solid->SetParameters(row);
      ADD_FAILURE() << "the row took p = " << at;
    } catch (const std::exception& e) {
      // Named by the row, the solid and the value, then in the create command's words.
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("\"Parameters\" of \"C\" cannot take 'p=" + at + "': " + refusal("C", lower("p")[0]), 0), 0u)
          << what;
    }
    Free(row);
    row = solid->Parameters();
    EXPECT_EQ(row->GetStringValue(), held);
    Free(row);
    expectMeasures(*solid);

    // Brought where nothing judges it (as a solid of an earlier release is read): the measures stay
    // as they were held, whatever its drawing measures at any quality, and every judgement of its
    // shape (a change of a row, the solve's set-up) names the face, as the solid's information does.
    // The failing face's own area (its row and information) is held and its fault named in the same
    // words; the sound face measures as ever.
    TBaseSurface* face = solid->GetSurfaces(1);
    EXPECT_NEAR(face->MeasuredArea(), sphere / 2, 1e-6 * sphere);
    solid->SetCurrentSurfaceFunctions({upper, lower(at)});
    for (const TGraphicsQuality quality : {TGraphicsQuality::gqDefault, TGraphicsQuality::gqMiddle}) {
      solid->SetQuality(quality);
      expectMeasures(*solid);
      EXPECT_NEAR(face->MeasuredArea(), sphere / 2, 1e-6 * sphere);
      EXPECT_NEAR(solid->GetSurfaces(0)->MeasuredArea(), sphere / 2, 1e-6 * sphere);
    }
    EXPECT_EQ(ShapeFault(*solid).rfind(refusal("C", lower(at)[0]), 0), 0u) << ShapeFault(*solid);
    EXPECT_EQ(solid->MeasureFault().rfind(refusal("C", lower(at)[0]), 0), 0u) << solid->MeasureFault();
    EXPECT_NE(solid->Information().find(refusal("C", lower(at)[0])), std::string::npos) << solid->Information();
    EXPECT_EQ(face->MeasureFault().rfind(refusal("C", lower(at)[0]), 0), 0u) << face->MeasureFault();
    EXPECT_NE(face->Information().find(refusal("C", lower(at)[0])), std::string::npos) << face->Information();
    EXPECT_EQ(solid->GetSurfaces(0)->MeasureFault(), "");
    // Renamed, the solid is named as it is called now.
    solid->SetName("D");
    EXPECT_EQ(face->MeasureFault().rfind(refusal("D", lower(at)[0]), 0), 0u) << face->MeasureFault();
    solid->SetName("C");
    // Mended, the face is measured afresh and tells no fault.
    solid->SetCurrentSurfaceFunctions({upper, {"sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])", lower(at)[1], lower(at)[2]}});
    EXPECT_EQ(face->MeasureFault(), "");
    EXPECT_NEAR(face->MeasuredArea(), sphere / 2, 1e-6 * sphere);

    // A face never measured before it fails holds no measure: no number, not its drawing's area.
    auto* unmeasured = static_cast<TParametricSolid*>(
        model->CreateParametricSolid("E", "Cartesian", "Lead", {"p"}, {"3/10"}, {upper, lower("p")}, error));
    ASSERT_NE(unmeasured, nullptr) << error;
    unmeasured->SetCurrentSurfaceFunctions({upper, lower(at)});
    EXPECT_TRUE(std::isnan(unmeasured->GetSurfaces(1)->MeasuredArea())) << unmeasured->GetSurfaces(1)->MeasuredArea();
    EXPECT_EQ(unmeasured->GetSurfaces(1)->MeasureFault().rfind(refusal("E", lower(at)[0]), 0), 0u)
        << unmeasured->GetSurfaces(1)->MeasureFault();
  }
}

// The SurfaceFunctions row of a formula solid is judged as its Parameters row is: formulas that do not
// read, or that make a face fail where it is drawn or where the body is measured (within 1e-6 of
// L[1] = 11/32 or 21/64, which only the measuring grids meet), are refused in the words the solid's
// create command refuses them with, and the solid keeps its formulas, its faces their drawing and
// the solid its measures. Sound formulas are taken.
TEST_F(GeometryCreationTest, TheSurfaceFunctionsRowRefusesFormulasAFaceFailsByAndTheSolidKeepsItsShape) {
  const double ball = 4 * std::numbers::pi / 3, sphere = 4 * std::numbers::pi;
  const TStringVector upper{"sin(Pi/2*L[2])*cos(2*Pi*L[1])", "sin(Pi/2*L[2])*sin(2*Pi*L[1])", "cos(Pi/2*L[2])"};
  const TStringVector lower{"sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])", "sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])",
                            "cos(Pi/2+Pi/2*L[2])"};
  const auto lowerWithX = [&](const std::string& x) { return TStringVector{x, lower[1], lower[2]}; };
  const auto banded = [&](const std::string& at) {
    return lowerWithX(lower[0] + "*(1+0*((L[1]-" + at + ")^(2)-1e-12)^(1/2))");
  };
  const struct {
    const char* what;
    TStringVector face2;
    bool taken;
  } cases[] = {
      {"a formula that does not read", lowerWithX("sin(Pi/2+Pi/2*L[2]*cos(2*Pi*L[1])"), false},
      {"a face that fails where it is drawn", lowerWithX(lower[0] + "*(1+ln(L[1]-1/2))"), false},
      {"a face that fails where the body is measured", banded("11/32"), false},
      {"a face that fails on the finest measuring grid alone", banded("21/64"), false},
      {"sound formulas", lowerWithX("cos(2*Pi*L[1])*sin(Pi/2+Pi/2*L[2])"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::string refusal;
    if (!c.taken) {
      // The words the create command refuses the formulas with.
      EXPECT_EQ(model->CreateParametricSolid("B", "Cartesian", "Lead", {"p"}, {"3/10"}, {upper, c.face2}, refusal),
                nullptr);
      ASSERT_FALSE(refusal.empty());
    }
    std::string error;
    auto* solid = static_cast<TParametricSolid*>(
        model->CreateParametricSolid("B", "Cartesian", "Lead", {"p"}, {"3/10"}, {upper, lower}, error));
    ASSERT_NE(solid, nullptr) << error;
    std::vector<TVectorArray> drawings;
    for (int i = 0; i < solid->SurfaceNumber(); ++i) drawings.push_back(solid->GetSurfaces(i)->GeometryNodes());

    TStringVectorArrayWrapper* row = solid->SurfaceFunctions();
    (*row->Value())[1] = c.face2;
    try {
      solid->SetSurfaceFunctions(row);
      EXPECT_TRUE(c.taken) << "the row took the formulas";
    } catch (const std::exception& e) {
      EXPECT_FALSE(c.taken) << e.what();
      // Named by the row, the solid and the face typed, then in the create command's words.
      std::string formulas;
      for (std::size_t k = 0; k < 3; ++k) formulas += (k ? " F" : "F") + std::to_string(k + 1) + "=" + c.face2[k] + ";";
      EXPECT_EQ(e.what(), "\"SurfaceFunctions\" of \"B\" cannot take face 2 '" + formulas + "': " + refusal);
    }
    Free(row);
    EXPECT_EQ(solid->CurrentSurfaceFunctions(), (TStringVectorArray{upper, c.taken ? c.face2 : lower}));
    EXPECT_EQ(solid->LastTransError(), "");
    EXPECT_EQ(solid->MeasureFault(), "");
    EXPECT_NEAR(solid->Volume(), ball, 1e-6 * ball);
    EXPECT_NEAR(solid->SurfaceArea(), sphere, 1e-6 * sphere);
    if (c.taken) continue;
    for (int i = 0; i < solid->SurfaceNumber(); ++i) {
      SCOPED_TRACE("face " + std::to_string(i + 1));
      EXPECT_EQ(solid->GetSurfaces(i)->GeometryNodes(), drawings[std::size_t(i)]);
      EXPECT_EQ(solid->GetSurfaces(i)->MeasureFault(), "");
    }
  }
}

// A body is judged by its thickness, not by its volume against the cube of its size: long thin
// rods and boxes of any aspect are made, and walls of no thickness are refused as such wherever
// they stand, whatever sign the rounding gives their volume. A body thinner than the ray tracer
// can follow where it stands (a slab far from the origin thinner than a hundred times the tracer's
// tolerance there) is refused saying so and why, while the same slab near the origin is made.
TEST_F(GeometryCreationTest, BodiesAreJudgedByTheirThicknessWhereTheyStand) {
  struct Case {
    const char* what;
    const char* className;
    TStringArray values;
    TVector at;        // where the working space puts the solid
    double volume;     // 0: refused
    const char* refusal = "";
  };
  constexpr const char* NoThickness = "Body of solid B has no thickness (mean thickness ";
  constexpr const char* Untellable = "Body of solid B is too thin for its faces to be told apart (mean thickness ";
  constexpr const char* TooThin = "Body of solid B is thinner than the ray tracer can follow where it stands (mean thickness ";
  // The rule's own reason: the tracer's tolerance and the margin kept over it.
  constexpr const char* TooThinCause =
      "the ray tracer takes crossings within 1E-12 of the coordinates as one point, and a body must be 100 times "
      "thicker than that";
  const char* box = "TParametricParallelepiped";
  const char* cylinder = "TParametricCylinder";
  const Case cases[] = {
      {"a rod 1000 x 0.03 x 0.03", box, {"1000", "0.03", "0.03"}, {0, 0, 0}, 0.9},
      {"a rod 1000 x 0.01 x 0.01", box, {"1000", "0.01", "0.01"}, {0, 0, 0}, 0.1},
      {"a rod 100 x 0.001 x 0.001", box, {"100", "0.001", "0.001"}, {0, 0, 0}, 1e-4},
      {"a rod 100 x 0.001 x 0.001 at 1e5", box, {"100", "0.001", "0.001"}, {1e5, 0, 0}, 1e-4},
      {"a slab 1 x 1 x 1e-7 at the origin", box, {"1", "1", "1e-7"}, {0, 0, 0}, 1e-7},
      {"a slab 1 x 1 x 1e-3 at 1e5", box, {"1", "1", "1e-3"}, {1e5, 0, 0}, 1e-3},
      {"a tube 1..2 at 1e8", cylinder, {"1", "2", "1"}, {1e8, 0, 0}, 3 * std::numbers::pi},
      // Radii an ulp apart: alike radii are refused by name before any face is made.
      {"a tube wall of no thickness", cylinder, {"1", "1.0000000000000002", "1"}, {0, 0, 0}, 0, NoThickness},
      {"a tube wall of no thickness at 3e6", cylinder, {"1", "1.0000000000000002", "1"}, {3e6, 0, 0}, 0, NoThickness},
      {"a tube wall of no thickness at -3e6", cylinder, {"1", "1.0000000000000002", "1"}, {-3e6, 2e6, 0}, 0,
       NoThickness},
      {"a tube wall of no thickness at 1e8", cylinder, {"1", "1.0000000000000002", "1"}, {1e8, 0, 0}, 0, NoThickness},
      {"a tube wall of no thickness at 1e8, radii 0.3", cylinder, {"0.3", "0.30000000000000004", "1"}, {0, 1e8, 0}, 0,
       NoThickness},
      // The tracer would follow it here; its faces lie within the shape's coincidence of one another.
      {"a slab 1 x 1 x 1e-8 at the origin", box, {"1", "1", "1e-8"}, {0, 0, 0}, 0, Untellable},
      {"a slab 1 x 1 x 1e-7 at 1e5", box, {"1", "1", "1e-7"}, {1e5, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-6 at 1e6", box, {"1", "1", "1e-6"}, {1e6, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-5 at 1e7", box, {"1", "1", "1e-5"}, {1e7, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-6 at 1e7", box, {"1", "1", "1e-6"}, {1e7, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-6 at 1e8", box, {"1", "1", "1e-6"}, {1e8, 0, 0}, 0, TooThin},
      {"a slab 1e-3 x 1e-3 x 1e-9 at 1e5", box, {"1e-3", "1e-3", "1e-9"}, {1e5, 0, 0}, 0, TooThin},
      // Thin against the rounding of its place: one thickness for the body wherever it stands.
      {"a box 1e-8 x 1 x 1 at the origin", box, {"1e-8", "1", "1"}, {0, 0, 0}, 0, Untellable},
      {"a box 1e-8 x 1 x 1 at 1e3", box, {"1e-8", "1", "1"}, {1e3, 0, 0}, 0, TooThin},
      {"a box 1e-8 x 1 x 1 at 9e3", box, {"1e-8", "1", "1"}, {9e3, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-7 at 1e3", box, {"1", "1", "1e-7"}, {1e3, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-7 at 5e3", box, {"1", "1", "1e-7"}, {5e3, 0, 0}, 0, TooThin},
      {"a slab 1 x 1 x 1e-7 at 9e3", box, {"1", "1", "1e-7"}, {9e3, 0, 0}, 0, TooThin},
      {"a box 1e-7 x 1 x 1 at 9e3", box, {"1e-7", "1", "1"}, {9e3, 0, 0}, 0, TooThin},
      // Coordinates there have a last place of 0.125: its faces lie on one another only for where it
      // stands, and it is far thinner than the tracer's tolerance there (1000).
      {"a box 1 x 1 x 1 at 1e15", box, {"1", "1", "1"}, {1e15, 0, 0}, 0, TooThin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto* space = NewGeomObject<TWorkingSpace>();
    space->LocalSystem()->SetTranslation(c.at);
    model->SetWorkingSpace(space);
    std::string error;
    TBaseSolid* solid = model->CreateCustomParametricSolid("B", c.className, "Lead", c.values, error);
    model->SetWorkingSpace(nullptr);
    Free(space);
    if (c.volume > 0) {
      ASSERT_NE(solid, nullptr) << error;
      EXPECT_NEAR(solid->Volume(), c.volume, 0.02 * c.volume);
      // The mean thickness of a box: twice its volume over its area.
      if (c.className == box) {
        const double a = std::stod(c.values[0]), b = std::stod(c.values[1]), h = std::stod(c.values[2]);
        const double thickness = 2 * a * b * h / (2 * (a * b + b * h + a * h));
        EXPECT_NEAR(MeanThickness(*solid), thickness, 1e-3 * thickness);
      }
      continue;
    }
    EXPECT_EQ(solid, nullptr);
    EXPECT_EQ(error.substr(0, std::string(c.refusal).size()), c.refusal) << error;
    if (c.refusal == TooThin) {
      EXPECT_NE(error.find(TooThinCause), std::string::npos) << error;
    }
    if (c.refusal != NoThickness) {
      EXPECT_EQ(error.find("enclose no space"), std::string::npos) << error;
    }
  }
}

// Every built-in family judges its values before it makes a face: angles up to one turn and from
// pole to pole, radii on their own side of the axis, caps no wider than their sphere and a groove
// that fits its piece are made, and one step beyond each edge is refused naming the parameter;
// what the family refuses is refused the same through the Parameters row, and the solid keeps
// its own values.
TEST_F(GeometryCreationTest, EveryFamilyJudgesItsParametersAtTheirEdges) {
  struct Case {
    const char* family;
    TStringArray values;
    const char* refused;  // the parameter named, or "" when made
  };
  const char* box = "TParametricParallelepiped";
  const char* cylinder = "TParametricCylinder";
  const char* sector = "TParametricCylindricalSector";
  const char* caps = "TParametricSphericalSector";
  const char* native = "TNativeSphericalSector";
  const char* groove = "TNativeCylinderWithHoleSymmetric";
  const char* block = "TParametricBlock";
  const Case cases[] = {
      // Boxes of either sign of width bound one body each.
      {box, {"1", "2", "3"}, ""},
      {box, {"-1", "2", "3"}, ""},
      {block, {"1", "-2", "3"}, ""},
      {cylinder, {"0", "1", "1"}, ""},
      {cylinder, {"-0.5", "-1", "1"}, ""},
      {cylinder, {"-0.1", "1", "1"}, "R1"},
      {cylinder, {"0.5", "-1", "1"}, "R2"},
      {sector, {"0", "1", "0", "2*Pi", "1"}, ""},
      {sector, {"0", "1", "-Pi", "Pi", "1"}, ""},
      {sector, {"0", "1", "2*Pi", "0", "1"}, ""},
      {sector, {"0", "1", "0", "2*Pi+0.01", "1"}, "P2"},
      {sector, {"0", "1", "-Pi", "2*Pi", "1"}, "P2"},
      {sector, {"-0.5", "1", "0", "Pi", "1"}, "R1"},
      {sector, {"-0.5", "-1", "0", "Pi", "1"}, ""},
      {caps, {"1", "0.4", "0.99", "0", "2*Pi", "0"}, ""},
      {caps, {"1", "0.4", "1", "0", "Pi/2", "0"}, "r2"},
      {caps, {"1", "0.4", "0.5", "0", "Pi/2", "0"}, ""},
      {caps, {"1", "1.01", "0.5", "0", "Pi/2", "0"}, "r1"},
      {caps, {"1", "-0.4", "0.5", "0", "Pi/2", "0"}, "r1"},
      {caps, {"1", "-0.4", "-0.5", "0", "Pi/2", "0"}, ""},
      {caps, {"1", "0.4", "0.5", "0", "3*Pi", "0"}, "P2"},
      {caps, {"0", "0", "0", "0", "Pi/2", "0"}, "R"},
      {native, {"1", "2", "0", "2*Pi", "0", "Pi"}, ""},
      {native, {"0", "1", "-Pi", "Pi", "0", "Pi/2"}, ""},
      {native, {"1", "2", "0", "3*Pi", "0", "Pi"}, "P2"},
      {native, {"1", "2", "-Pi", "2*Pi", "0", "Pi"}, "P2"},
      {native, {"1", "2", "0", "4*Pi", "0", "Pi"}, "P2"},
      {native, {"1", "2", "0", "2*Pi", "0", "3*Pi/2"}, "T2"},
      {native, {"1", "2", "0", "2*Pi", "-0.1", "Pi/2"}, "T1"},
      {native, {"-1", "2", "0", "Pi", "0", "Pi"}, "R1"},
      {native, {"1", "-2", "0", "Pi", "0", "Pi"}, "R2"},
      {groove, {"0.9", "1", "0.1", "1", "Pi/3"}, ""},
      {groove, {"0.9", "1", "0.1", "1", "arcsin(0.1/0.9)+0.01"}, ""},
      {groove, {"0.9", "1", "0.1", "0.11", "Pi/3"}, ""},
      {groove, {"0.9", "1", "0.1", "1", "2*Pi-0.01"}, ""},
      {groove, {"0.9", "1", "0.1", "1", "2*Pi"}, "P2"},
      {groove, {"0.9", "1", "0.1", "1", "arcsin(0.1/0.9)-0.01"}, "P2"},
      {groove, {"0.9", "1", "0.89", "1", "Pi"}, ""},
      {groove, {"0.9", "1", "0.9", "1", "Pi"}, "R1"},
      {groove, {"1", "0.9", "0.9", "1", "Pi"}, "R2"},
      {groove, {"0.9", "1", "0.1", "0.1", "Pi/3"}, "H"},
      {groove, {"0.9", "1", "-0.1", "1", "Pi/3"}, "r"},
      // Sizes of 0, and radii or angles alike, put faces on one another.
      {box, {"0", "2", "3"}, "WX"},
      {box, {"1", "2", "0"}, "WZ"},
      {block, {"1", "0", "3"}, "WY"},
      {cylinder, {"1", "1", "1"}, "R2"},
      {cylinder, {"0.5", "1", "0"}, "H"},
      {sector, {"0.5", "0.5", "0", "Pi", "1"}, "R2"},
      {sector, {"0", "1", "1", "1", "1"}, "P2"},
      {sector, {"0", "1", "0", "Pi", "0"}, "H"},
      {caps, {"1", "0.4", "0.4", "0", "Pi/2", "0"}, "r2"},
      {caps, {"1", "0.4", "0.5", "1", "1", "0"}, "P2"},
      {native, {"1", "1", "0", "Pi", "0", "Pi"}, "R2"},
      {native, {"1", "2", "Pi", "Pi", "0", "Pi"}, "P2"},
      {native, {"1", "2", "0", "Pi", "1", "1"}, "T2"},
  };
  int n = 0;
  std::map<std::string, TBaseParametricSolid*> sounds;
  for (const Case& c : cases) {
    std::string shown = c.family;
    for (const std::string& v : c.values) shown += " " + v;
    SCOPED_TRACE(shown);
    std::string error;
    const std::string name = "B" + std::to_string(++n);
    TBaseSolid* solid = model->CreateCustomParametricSolid(name, c.family, "Lead", c.values, error);
    if (!*c.refused) {
      EXPECT_NE(solid, nullptr) << error;
      continue;
    }
    EXPECT_EQ(solid, nullptr);
    EXPECT_EQ(error.rfind("Parameter " + std::string(c.refused) + " cannot be ", 0), 0u) << error;
    EXPECT_EQ(error.find("Invalid floating point"), std::string::npos) << error;
    // The same values typed into the row of a sound solid of the family.
    TBaseParametricSolid*& sound = sounds[c.family];
    if (!sound)
      sound = static_cast<TBaseParametricSolid*>(model->CreateCustomParametricSolid(
          "Sound" + std::to_string(n), c.family, "Lead", FindParametricSolidFamily(c.family)->DefaultValues, error));
    ASSERT_NE(sound, nullptr) << error;
    const double volume = sound->Volume();
    TParameterWrapper* row = sound->Parameters();
    std::string text;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      text += FindParametricSolidFamily(c.family)->ParameterNames[i] + "=" + c.values[i] + "; ";
    row->SetStringValue(text);
    try {
      sound->SetParameters(row);
      ADD_FAILURE() << "the row took " << text;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("Solid " + sound->Name() + ": Parameter " + c.refused + " cannot be "),
                std::string::npos)
          << e.what();
    }
    Free(row);
    EXPECT_EQ(sound->ParameterFault(), "");
    EXPECT_EQ(sound->Volume(), volume);
  }
}

// A refusal names the value as typed, in as many digits as it takes to read back as that value: a
// cap radius an ulp below its sphere's is not shown as the sphere's, and alike radii are named.
TEST_F(GeometryCreationTest, AFamilyRefusalNamesTheValueAsTyped) {
  struct Case {
    const char* family;
    TStringArray values;
    const char* refusal;
  };
  const Case cases[] = {
      {"TParametricSphericalSector", {"1", "0.4", "0.99999999999999989", "0", "Pi/2", "0"},
       "Parameter r2 cannot be 0.9999999999999999: a cap must be narrower than its sphere by more than the "
       "rounding of R = 1"},
      {"TParametricCylinder", {"0.1", "0.1", "1"},
       "Parameter R2 cannot be 0.1: with R1 = 0.1 the walls lie on one another: the body between them has no "
       "thickness."},
      {"TParametricCylindricalSector", {"0", "1", "0.30000000000000004", "0.30000000000000004", "1"},
       "Parameter P2 cannot be 0.30000000000000004: with P1 = 0.30000000000000004 the end faces lie on one another"},
      {"TParametricParallelepiped", {"1", "0", "3"},
       "Parameter WY cannot be 0: the body has no width along y: its faces enclose no space."},
      {"TParametricCylinder", {"0.5", "1", "0"}, "Parameter H cannot be 0: the body has no height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family + std::string(" ") + c.values[0] + " " + c.values[1] + " " + c.values[2]);
    std::string error;
    EXPECT_EQ(model->CreateCustomParametricSolid("B", c.family, "Lead", c.values, error), nullptr);
    EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << error;
  }
}

// Within a step or two of rounding either side of each edge a family judges, a value is made into a
// solid of finite volume or refused naming a parameter: none raises an arithmetic error (a cap a
// rounding narrower than its sphere among them).
TEST_F(GeometryCreationTest, EveryFamilyMakesOrRefusesByNameEachValueWithinRoundingOfItsEdges) {
  struct Edge {
    const char* family;
    TStringArray values;
    std::size_t varied;
    double edge;
    // At the edge the body has no size: within rounding of it, it is refused for that.
    bool empty = false;
  };
  const double pi = std::numbers::pi;
  const char* caps = "TParametricSphericalSector";
  const char* native = "TNativeSphericalSector";
  const char* groove = "TNativeCylinderWithHoleSymmetric";
  const Edge edges[] = {
      {"TParametricParallelepiped", {"1", "2", "3"}, 0, 0, true},
      {"TParametricBlock", {"1", "2", "3"}, 1, 0, true},
      {"TParametricCylinder", {"0", "1", "1"}, 0, 0},
      {"TParametricCylinder", {"0.5", "0", "1"}, 1, 0},
      {"TParametricCylinder", {"0.5", "1", "0"}, 2, 0, true},
      {"TParametricCylindricalSector", {"0", "1", "0", "0", "1"}, 3, 2 * pi},
      {"TParametricCylindricalSector", {"0", "1", "0", "0", "1"}, 3, -2 * pi},
      {caps, {"1", "0", "0.5", "0", "Pi/2", "0"}, 1, 1},
      {caps, {"1", "0.4", "0", "0", "Pi/2", "0"}, 2, 1},
      {caps, {"1", "0", "0.5", "0", "Pi/2", "0"}, 1, -1},
      {caps, {"1", "0", "-0.5", "0", "Pi/2", "0"}, 1, 0},
      {caps, {"0", "0.4", "0.5", "0", "Pi/2", "0"}, 0, 0.5},
      {caps, {"1", "0.4", "0.5", "0", "0", "0"}, 4, 2 * pi},
      {caps, {"1", "1", "1", "0", "Pi/2", "0"}, 0, 1},
      {native, {"0", "1", "0", "2*Pi", "0", "Pi"}, 0, 0},
      {native, {"1", "2", "0", "0", "0", "Pi"}, 3, 2 * pi},
      {native, {"1", "2", "0", "2*Pi", "0", "Pi"}, 4, 0},
      {native, {"1", "2", "0", "2*Pi", "0", "Pi"}, 5, pi},
      {native, {"1", "2", "0", "2*Pi", "0", "0"}, 5, 0, true},
      {groove, {"0.9", "1", "0", "1", "Pi/3"}, 2, 0},
      {groove, {"0", "1", "0.1", "1", "Pi/3"}, 0, 0.1},
      {groove, {"0.9", "0", "0.1", "1", "Pi/3"}, 1, 0.1},
      {groove, {"0.9", "1", "0.1", "0", "Pi/3"}, 3, 0.1},
      {groove, {"0.9", "1", "0.1", "1", "0"}, 4, std::asin(0.1 / 0.9)},
      {groove, {"0.9", "1", "0.1", "1", "0"}, 4, 2 * pi},
  };
  int n = 0;
  for (const Edge& e : edges) {
    const TStringArray& names = FindParametricSolidFamily(e.family)->ParameterNames;
    for (const int steps : {-2, -1, 1, 2}) {
      double value = e.edge;
      for (int i = 0; i < std::abs(steps); ++i)
        value = std::nextafter(value, steps < 0 ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity());
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", value);
      TStringArray values = e.values;
      values[e.varied] = text;
      std::string shown = e.family;
      for (const std::string& v : values) shown += " " + v;
      SCOPED_TRACE(shown);
      std::string error;
      TBaseSolid* solid = model->CreateCustomParametricSolid("E" + std::to_string(++n), e.family, "Lead", values, error);
      if (solid) {
        EXPECT_TRUE(std::isfinite(solid->Volume())) << solid->Volume();
        continue;
      }
      bool named = false;
      for (const std::string& name : names) named = named || error.rfind("Parameter " + name + " cannot be ", 0) == 0;
      const bool noSize = error.find(" has no thickness ") != std::string::npos ||
                          error.find(" is not positive (Volume = 0)") != std::string::npos;
      EXPECT_TRUE(named || (e.empty && noSize)) << error;
    }
  }
}

// A file written before the families judged their values opens with what it holds, and says which
// solid a solve will refuse and why.
TEST_F(GeometryCreationTest, AFileHoldingValuesItsFamilyRefusesOpensAndSaysSo) {
  std::string error;
  auto* shell = static_cast<TBaseParametricSolid*>(model->CreateCustomParametricSolid(
      "Shell", "TNativeSphericalSector", "Lead", {"1", "2", "0", "2*Pi", "0", "Pi"}, error));
  ASSERT_NE(shell, nullptr) << error;
  shell->Translator()->SetVariableStringValues("P2", "3*Pi");
  shell->ParametersChanged();
  TBaseModel* saved = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("older.gmdl"), saved, error)) << error;
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("older.gmdl"), read, error)) << error;
  TModelHolder hold(read);
  EXPECT_NE(error.find("Solid Shell: Parameter P2 cannot be "), std::string::npos) << error;
  auto* loaded = AsClass<TBaseParametricSolid>(static_cast<TGeometryModel*>(read)->FindObjectByName("Shell"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_DOUBLE_EQ(loaded->Translator()->GetVariableValues("P2"), 3 * std::numbers::pi) << "kept as read";
}

// A line from a point to itself has no length and a surface on one line given twice no area; a
// line or a surface given by formulas may reach where the screens cannot draw: each is refused, as
// preview and as object, with the reason.
TEST_F(GeometryCreationTest, DegenerateOrUndrawableLinesAndSurfacesAreRefused) {
  BuildSquare();
  std::string error;
  ASSERT_NE(model->CreatePoint("Q1", "0", "0", "0", "Cylindrical", error), nullptr) << error;  // at P1
  struct Case {
    const char* what;
    std::function<TGeomObject*(bool trial, std::string&)> make;
    std::string error;
  };
  TGeometryModel& m = *model;
  const Case cases[] = {
      {"a straight line from a point to itself",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateStraightLine("N", "P2", "P2", "Cartesian", e)
                      : m.CreateStraightLine("N", "P2", "P2", "Cartesian", e);
       },
       "Point \"P2\" is given twice: a line on it has no length."},
      {"a straight line between two points at one place",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateStraightLine("N", "P1", "Q1", "Cartesian", e)
                      : m.CreateStraightLine("N", "P1", "Q1", "Cartesian", e);
       },
       "Points \"P1\" and \"Q1\" lie at one place: a line between them has no length."},
      {"a two-line surface on one line twice",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateTwoLineSurface("N", "L1", "L1", "Cartesian", e)
                      : m.CreateTwoLineSurface("N", "L1", "L1", "Cartesian", e);
       },
       "Line \"L1\" is given twice: a surface on it has no area."},
      {"a line extruded along itself",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateExtrudedSurface("N", "L2", "L2", e) : m.CreateExtrudedSurface("N", "L2", "L2", e);
       },
       "Line \"L2\" is given twice: a surface on it has no area."},
      {"a four-line surface with a line twice",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateFourLineSurface("N", "L4", "L3", "L2", "L3", e)
                      : m.CreateFourLineSurface("N", "L4", "L3", "L2", "L3", e);
       },
       "Line \"L3\" is given twice: a surface on it has no area."},
      // The screens draw in single precision: what reaches where they cannot draw is refused as a
      // point there is.
      {"a line on a surface",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateLineOnSurface("Far", "S1", "1e300*l", "0", "Cartesian", {}, {}, e)
                      : m.CreateLineOnSurface("Far", "S1", "1e300*l", "0", "Cartesian", {}, {}, e);
       },
       "Line \"Far\" reaches too far to be drawn: its coordinates must stay within 1E+30 of the origin."},
      {"a parametric curve",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateParametric3DCurve("Far", "0", "-1e31*l", "0", "Cartesian", {}, {}, e)
                      : m.CreateParametric3DCurve("Far", "0", "-1e31*l", "0", "Cartesian", {}, {}, e);
       },
       "Line \"Far\" reaches too far to be drawn: its coordinates must stay within 1E+30 of the origin."},
      {"a parametric surface",
       [&](bool trial, std::string& e) -> TGeomObject* {
         return trial ? m.TryCreateParametric3DSurface("Far", "L[1]", "L[2]", "1e300*L[1]", "Cartesian", {}, {}, e)
                      : m.CreateParametric3DSurface("Far", "L[1]", "L[2]", "1e300*L[1]", "Cartesian", {}, {}, e);
       },
       "Surface \"Far\" reaches too far to be drawn: its coordinates must stay within 1E+30 of the origin."},
  };
  const std::size_t count = model->Objects().size();
  for (const Case& c : cases) {
    for (bool trial : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (trial ? " (preview)" : ""));
      error.clear();
      EXPECT_EQ(c.make(trial, error), nullptr);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(model->TryObject(), nullptr);
      EXPECT_EQ(model->Objects().size(), count);
    }
  }
  // The same commands on different objects still build.
  EXPECT_NE(m.CreateStraightLine("N1", "P1", "P3", "Cartesian", error), nullptr) << error;
  EXPECT_NE(m.CreateTwoLineSurface("N2", "L1", "L3", "Cartesian", error), nullptr) << error;
  EXPECT_NE(m.CreateLineOnSurface("Near", "S1", "1e29*l", "0", "Cartesian", {}, {}, error), nullptr) << error;
}

// The screens draw in single precision: a point they cannot draw is refused, and one that a file
// holds is left out of the model's box, so that a fit still shows the rest.
TEST_F(GeometryCreationTest, APointTheScreensCannotDrawIsRefusedAndOneAlreadyThereIsLeftOutOfTheBox) {
  std::string error;
  for (const char* x : {"1e300", "-1e31"}) {
    SCOPED_TRACE(x);
    error.clear();
    EXPECT_EQ(model->TryCreatePoint("Far", x, "0", "0", "Cartesian", error), nullptr);
    EXPECT_EQ(model->CreatePoint("Far", x, "0", "0", "Cartesian", error), nullptr);
    EXPECT_EQ(error, "Point \"Far\" lies too far to be drawn: its coordinates must stay within 1E+30 of the origin.");
  }
  EXPECT_TRUE(model->Objects().empty());
  ASSERT_NE(model->CreatePoint("Near", "1e29", "2", "0", "Cartesian", error), nullptr) << error;
  ASSERT_NE(model->CreatePoint("A", "1", "2", "3", "Cartesian", error), nullptr) << error;
  auto* held = AsClass<TLocalPoint>(model->CreatePoint("Held", "0", "0", "0", "Cartesian", error));
  ASSERT_NE(held, nullptr) << error;
  AsClass<TLocalPoint>(model->FindObjectByName("Near"))->SetLocalPosition({-1, -2, 0});
  // Past every judgement, as an object of an older file may lie: its system moved unjudged.
  TBaseSystem* far = nullptr;
  TBaseSystem::CopySystem(held->LocalSystem(), far);
  far->SetTranslation({1e300, 0, 0});
  held->SetLocalSystemUnjudged(far);
  Free(far);
  TStringArray leftOut;
  const TBoundingBox box = model->DrawableBoundingBox(leftOut);
  EXPECT_EQ(leftOut, TStringArray{"Held"});
  EXPECT_EQ(box.Min, (TVector{-1, -2, 0}));
  EXPECT_EQ(box.Max, (TVector{1, 2, 3}));
  const TBoundingBox whole = model->CalculateBoundingBox();
  EXPECT_EQ(whole.Max, box.Max);
}

TEST_F(GeometryCreationTest, PreviewsReplaceEachOtherAndGoWhenCreating) {
  std::string error;
  struct Case {
    const char* system;
    std::string start;
  };
  for (const Case& c : {Case{"Cartesian", "Error in parameters : "},
                        Case{"Polar", "Could not create LCS by class Name=Polar\rSystem class set to Cartesian\r"
                                      "Error in parameters : "}}) {
    error = "old";
    EXPECT_EQ(model->TryCreateParametric3DCurve("C", "", "", "", c.system, {}, {}, error), nullptr);
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    EXPECT_GT(error.size(), c.start.size()) << "the curve's own error follows";
    EXPECT_EQ(model->TryObject(), nullptr);
  }

  auto* first = model->TryCreatePoint("A", "1", "0", "0", "Cartesian", error);
  ASSERT_NE(first, nullptr);
  auto* second = model->TryCreatePoint("B", "2", "0", "0", "Cartesian", error);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(model->TryObject(), second);
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(second->FocusedColor(), TryObjectColour);
  EXPECT_TRUE(model->Objects().empty()) << "a preview is not a model object";

  error.clear();
  EXPECT_EQ(model->TryCreatePoint("C", "x", "0", "0", "Cartesian", error), nullptr);
  EXPECT_EQ(model->TryObject(), nullptr) << "a failed preview leaves none";

  model->TryCreatePoint("D", "3", "0", "0", "Cartesian", error);
  auto* made = model->CreatePoint("E", "4", "0", "0", "Cartesian", error);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(model->TryObject(), nullptr);
  EXPECT_EQ(Names(model->Objects()), (std::vector<std::string>{"E"}));
}

TEST_F(GeometryCreationTest, ACoordinateSystemTestListsEveryFaultyFormula) {
  std::string error;
  EXPECT_EQ(model->CreateCSVTest("T", "1", "b", "0", "0", "c+", "0", error), nullptr);
  EXPECT_EQ(error, FormulaError("b") + "\r" + FormulaError("c+") + "\r");
  EXPECT_TRUE(model->Objects().empty());

  model->TryCreatePoint("Preview", "0", "0", "0", "Cartesian", error);
  TCSVTest* test = model->CreateCSVTest("T", "1", "a", "3", "0", "0", "a/2", error);
  ASSERT_NE(test, nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(test->Name(), "T");
  EXPECT_EQ((TVector{test->GetLocalPos(1), test->GetLocalPos(2), test->GetLocalPos(3)}), (TVector{1, 2, 3}));
  EXPECT_EQ(test->GetLocal(3), 1);
  EXPECT_NE(model->TryObject(), nullptr) << "the preview stays";
  EXPECT_EQ(model->Objects().front(), test);
}

}  // namespace
}  // namespace veltra::testing
