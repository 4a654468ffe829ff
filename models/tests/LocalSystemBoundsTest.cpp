// The Local System row's refusal of a place beyond the drawable limit names a place the object takes:
// typed back, the bound it names is taken, for every kind of object, on either side, wherever the
// object stands and however it is turned.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Solids.h"
#include "GeometryModelTestSupport.h"

namespace veltra::testing {
namespace {

class LocalSystemBoundsTest : public GeometryModelTest {
 protected:
  // The objects of every kind that have a Local System row: a solid of each built-in family, a solid
  // of formula faces, a point, a line and a formula surface.
  std::vector<TGeomObject*> MakeObjectsOfEveryKind() {
    std::vector<TGeomObject*> made;
    std::string error;
    int n = 0;
    for (const TParametricSolidFamily& family : ParametricSolidFamilies()) {
      TBaseSolid* solid = model->CreateCustomParametricSolid("F" + std::to_string(++n), family.ClassName, "Lead",
                                                             family.DefaultValues, error);
      EXPECT_NE(solid, nullptr) << family.ClassName << ": " << error;
      if (solid) made.push_back(solid);
    }
    const TStringVectorArray block{{"0", "WY*L[2]", "WZ*L[1]"}, {"WX", "WY*L[1]", "WZ*L[2]"},
                                   {"WX*L[1]", "0", "WZ*L[2]"}, {"WX*L[2]", "WY", "WZ*L[1]"},
                                   {"WX*L[2]", "WY*L[1]", "0"}, {"WX*L[1]", "WY*L[2]", "WZ"}};
    TBaseSolid* formula =
        model->CreateParametricSolid("Formula", "Cartesian", "Lead", {"WX", "WY", "WZ"}, {"1", "2", "0.5"}, block, error);
    EXPECT_NE(formula, nullptr) << error;
    if (formula) made.push_back(formula);
    TGeomObject* a = model->CreatePoint("A", "0", "0", "0", "Cartesian", error);
    TGeomObject* b = model->CreatePoint("B", "1", "2", "3", "Cartesian", error);
    TGeomObject* line = model->CreateStraightLine("L", "A", "B", "Cartesian", error);
    EXPECT_TRUE(a && b && line) << error;
    for (TGeomObject* o : {a, line})
      if (o) made.push_back(o);
    TGeomObject* surface = model->CreateParametric3DSurface("S", "L[1]", "L[2]", "L[1]*L[2]", "Cartesian", {}, {}, error);
    EXPECT_NE(surface, nullptr) << error;
    if (surface) made.push_back(surface);
    return made;
  }
};

// The bound a refusal of the row names on the side of the value typed, as it is written: the declared
// limit, or the farthest place the shape keeps. Empty when the refusal names none.
std::string NamedBound(const std::string& refusal, const std::string& row, bool below) {
  std::smatch m;
  if (std::regex_search(refusal, m, std::regex("out of range \\((\\S+)\\.\\.(\\S+)\\)\\.$")))
    return m[below ? 1 : 2].str();
  if (std::regex_search(refusal, m, std::regex("only with " + row + (below ? " down" : " up") + " to (\\S+)\\.$")))
    return m[1].str();
  return {};
}

// The row given text as the inspector gives it: false with the refusal in error, whether the system
// or its owner refused it.
bool Typed(TGeomObject* object, const std::string& text, std::string& error) {
  try {
    return SetPropertyText(object, "LocalSystem", text, error);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

// The shortest text that reads back as the number.
std::string NumberText(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string RowText(const TGeomObject& object) {
  const std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> system(LocalSystemCopy(const_cast<TGeomObject&>(object)),
                                                                   [](TBaseSystem* s) { Free(s); });
  return system ? GetObjectStringValue(system.get(), false) : std::string();
}

TEST_F(LocalSystemBoundsTest, EveryBoundARefusalNamesIsTakenTypedBackAtEveryPlaceAndTurn) {
  const std::vector<TGeomObject*> objects = MakeObjectsOfEveryKind();
  ASSERT_EQ(objects.size(), ParametricSolidFamilies().size() + 4);
  for (TGeomObject* object : objects) ASSERT_NE(object->LocalSystem(), nullptr) << object->Name();
  // Each object far from the origin and turned, typed beyond the limit in one place; the places and
  // sides go round the objects, so that each is typed on either side of several kinds. The origin is
  // the box's below.
  const std::vector<std::string> turned{"X0=1000", "Y0=-700", "Z0=300", "AX=30", "AY=40", "AZ=50"};
  const std::vector<std::string> beyond{"X0=-1e31", "Y0=1e31", "Z0=-1e31", "X0=1e31", "Y0=-1e31", "Z0=1e31"};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    TGeomObject* object = objects[i];
    const std::string& typed = beyond[i % beyond.size()];
    SCOPED_TRACE(object->ClassName() + " " + object->Name() + " at (1e3, -700, 300) turned: " + typed);
    std::string error;
    for (const std::string& row : turned) ASSERT_TRUE(Typed(object, row, error)) << error;
    const std::string row = typed.substr(0, 2);
    const bool below = typed[3] == '-';
    const std::string before = RowText(*object);
    ASSERT_FALSE(Typed(object, typed, error));
    EXPECT_EQ(RowText(*object), before) << "the refusal changed the object";
    EXPECT_EQ(error.rfind("\"" + row + "\" of \"", 0), 0u) << error;
    const std::string named = NamedBound(error, row, below);
    ASSERT_NE(named, "") << error;
    const double bound = std::strtod(named.c_str(), nullptr);
    EXPECT_EQ(bound < 0, below) << error;
    EXPECT_TRUE(Typed(object, row + "=" + named, error)) << "typed back " << named << ": " << error;
    EXPECT_EQ(ShapeFault(*object), "");
    // The bound is the farthest place kept, not any place that is kept: the next number out is refused.
    if (std::abs(bound) < 1e30) {
      const std::string next = NumberText(std::nextafter(bound, below ? -HUGE_VAL : HUGE_VAL));
      EXPECT_FALSE(Typed(object, row + "=" + next, error)) << "kept at " << next << ", the next number out";
    }
  }
}

// A solid's row, and a move from code, name the farthest place its shape keeps, as its thickness tells:
// a unit cube (0..1 each way) has a mean thickness of 1/3 (2 V / A), and the ray tracer follows a body
// out to 1e10 times its mean thickness, so the cube keeps its shape with X0 up to 1e10 / 3 - 1 and Y0
// down to -1e10 / 3, and the place named is that bound itself: the next number out is refused.
TEST_F(LocalSystemBoundsTest, ASolidNamesTheFarthestPlaceItsThicknessKeepsAndCodeIsToldTheSame) {
  std::string error;
  TBaseSolid* box = model->CreateCustomParametricSolid("Tank", "TParametricParallelepiped", "Lead", {"1", "1", "1"}, error);
  ASSERT_NE(box, nullptr) << error;
  ASSERT_NEAR(box->Volume(), 1, 1e-12);
  ASSERT_FALSE(Typed(box, "X0=1e31", error));
  EXPECT_EQ(error.rfind("\"X0\" of \"TCartesianSystem\" is out of range: Solid \"Tank\" keeps its shape only with X0 up to ", 0),
            0u)
      << error;
  const double up = std::strtod(NamedBound(error, "X0", false).c_str(), nullptr);
  EXPECT_NEAR(up, 1e10 / 3 - 1, 1e-12 * 1e10) << error;
  EXPECT_TRUE(Typed(box, "X0=" + NumberText(up), error)) << error;
  EXPECT_FALSE(Typed(box, "X0=" + NumberText(std::nextafter(up, HUGE_VAL)), error));
  ASSERT_TRUE(Typed(box, "X0=0", error)) << error;

  double down = 0;
  try {
    box->MoveTo({0, -1e31, 0});
    ADD_FAILURE() << "moved beyond the drawable limit";
  } catch (const std::exception& e) {
    const std::string refusal = e.what();
    down = std::strtod(NamedBound(refusal, "Y0", true).c_str(), nullptr);
    EXPECT_NEAR(down, -1e10 / 3, 1e-12 * 1e10) << refusal;
    EXPECT_NE(refusal.find("\"Tank\""), std::string::npos) << refusal;
  }
  box->MoveTo({0, down, 0});
  EXPECT_EQ(box->LocalSystem()->Translation()[1], down);
  EXPECT_THROW(box->MoveTo({0, std::nextafter(down, -HUGE_VAL), 0}), std::exception);

  EXPECT_FALSE(Typed(box, "Z0=nan", error));
  EXPECT_EQ(error, "\"Z0\" of \"TCartesianSystem\" is not a finite number.");
}

// One thickness for one body wherever it stands: a slab 1e-7 thick, thin along each axis in turn, has
// a mean thickness of 1e-7 / (1 + 2e-7) (2 V / A), which the ray tracer follows out to 1e10 times
// that, just short of 1000; its far side lies 1 beyond its place along the other axes. So its row
// names X0 up to 1000 / (1 + 2e-7) - 1 where it is thin along y or z (thin along x its far side lies
// 1e-7 beyond, and the bound is below 1000), and it is refused at 1000, 5000 and 9000, however far the
// rounding there leaves its edges untold.
TEST_F(LocalSystemBoundsTest, AThinSlabKeepsItsShapeOnlyAsFarAsItsThicknessAllows) {
  const TStringArray slabs[] = {{"1e-7", "1", "1"}, {"1", "1e-7", "1"}, {"1", "1", "1e-7"}};
  for (const TStringArray& values : slabs) {
    SCOPED_TRACE(values[0] + " x " + values[1] + " x " + values[2]);
    TearDown();
    SetUp();
    std::string error;
    TBaseSolid* slab = model->CreateCustomParametricSolid("Slab", "TParametricParallelepiped", "Lead", values, error);
    ASSERT_NE(slab, nullptr) << error;
    EXPECT_NEAR(MeanThickness(*slab), 1e-7 / (1 + 2e-7), 1e-7 * 1e-9);
    ASSERT_FALSE(Typed(slab, "X0=1e31", error));
    const double up = std::strtod(NamedBound(error, "X0", false).c_str(), nullptr);
    if (values[0] == "1")
      EXPECT_NEAR(up, 1000 / (1 + 2e-7) - 1, 1e-9) << error;
    else
      EXPECT_TRUE(up > 990 && up < 1000) << error;
    const std::string named = NumberText(up);
    for (const std::string& place : {named, std::string("1000"), std::string("5000"), std::string("9000"), named}) {
      const bool kept = place == named;
      EXPECT_EQ(Typed(slab, "X0=" + place, error), kept) << place << ": " << error;
      if (!kept) {
        EXPECT_NE(error.find("is thinner than the ray tracer can follow where it stands"), std::string::npos) << error;
      }
      EXPECT_NEAR(MeanThickness(*slab), 1e-7 / (1 + 2e-7), 1e-7 * 1e-6) << place;
    }
  }
}

// A file may hold a solid beyond the farthest place it keeps its shape (written by hand, or by an
// earlier release that took any place): the read names it in the words the row refuses such a place
// with, naming the solid and the row, and keeps it where it was stored. The slabs of the test above
// keep their shape out to just short of 1000 along their thin side (mean thickness 1e-7 / (1 + 2e-7), followed out
// to 1e10 times that); a slab within, and a unit cube a million away (a third thick, far within its
// 3.3e15), are read without a note.
TEST_F(LocalSystemBoundsTest, ASolidStoredBeyondTheFarthestPlaceItKeepsIsNamedAtTheReadAndKept) {
  struct TCase {
    const char* Name;
    TStringArray Sizes;
    int Index;
    double Place;
    const char* Note;  // "" for none
  };
  const TCase cases[] = {
      {"Slab", {"1e-7", "1", "1"}, 1, 5000, "Solid \"Slab\" keeps its shape only with X0 up to 999.9"},
      {"Sheet", {"1", "1e-7", "1"}, 2, -5000, "Solid \"Sheet\" keeps its shape only with Y0 down to -999.9"},
      {"Near", {"1", "1", "1e-7"}, 3, 500, ""},
      {"Tank", {"1", "1", "1"}, 1, 1e6, ""},
  };
  for (const TCase& c : cases) {
    std::string error;
    TBaseSolid* solid = model->CreateCustomParametricSolid(c.Name, "TParametricParallelepiped", "Lead", c.Sizes, error);
    ASSERT_NE(solid, nullptr) << error;
    // As an earlier release placed it: unjudged.
    TBaseSystem* placed = nullptr;
    ASSERT_TRUE(TBaseSystem::CopySystem(solid->LocalSystem(), placed));
    placed->SetTranslationComponent(c.Index, c.Place);
    solid->SetLocalSystemUnjudged(placed);
    Free(placed);
  }
  std::string error;
  TBaseModel* saved = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("far.mdl"), saved, error)) << error;
  for (const char* when : {"as stored", "saved again"}) {
    SCOPED_TRACE(when);
    TBaseModel* loaded = nullptr;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("far.mdl"), loaded, error)) << error;
    const std::unique_ptr<TBaseModel, void (*)(TBaseModel*)> held(loaded, [](TBaseModel* m) { Free(m); });
    auto* read = AsClass<TGeometryModel>(loaded);
    ASSERT_NE(read, nullptr);
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const std::string row = std::string(1, char('X' + c.Index - 1)) + "0";
      const std::string named = "\"" + row + "\" of \"" + c.Name + "\"";
      const std::size_t at = error.find(named);
      if (*c.Note) {
        ASSERT_NE(at, std::string::npos) << error;
        const std::string note = error.substr(at, error.find('\r', at) - at);
        EXPECT_NE(note.find(c.Note), std::string::npos) << note;
        EXPECT_EQ(error.find("\" of \"" + std::string(c.Name) + "\"", at + named.size()), std::string::npos)
            << "only the row it stands beyond along is named: " << error;
      } else {
        EXPECT_EQ(error.find("\"" + std::string(c.Name) + "\""), std::string::npos) << error;
      }
      const auto* solid = AsClass<TGeomObject>(read->FindObjectByName(c.Name));
      ASSERT_NE(solid, nullptr);
      EXPECT_EQ(solid->LocalSystem()->GetTranslationComponent(c.Index), c.Place) << "kept where it was stored";
    }
    saved = loaded;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("far.mdl"), saved, error)) << error;
  }
}

}  // namespace
}  // namespace veltra::testing
