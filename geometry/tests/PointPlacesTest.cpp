// A point's place must be one the screens can draw, whichever way it comes: typed into its rows (a
// whole vector, one component, its local system), set from code, or read from a file. A row or a
// setter refuses a place that is no number or lies beyond the drawable limit, naming the row and
// leaving the point and the line built on it as they were; a reader brings such a place within and
// names the repair, and what it opened saves again.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "DamagedModelFiles.h"
#include "GeomTestSupport.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "RowTextRefusals.h"

namespace veltra::testing {
namespace {

using veltra::test::TByteBuilder;
using veltra::test::TBytes;


template <class Set>
std::string CodeRefusal(Set set) {
  try {
    set();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST_F(GeomTest, APointsRowsRefuseAPlaceThatIsNoNumberOrBeyondTheDrawableLimit) {
  auto* p = Keep(NewGeomObject<TLocalPoint>(TVector{1, 2, 3}));
  p->SetName("P");
  auto* q = Keep(NewGeomObject<TLocalPoint>(TVector{4, 6, 3}));
  q->SetName("Q");
  auto* line = Keep(NewGeomObject<TStraightLine>(p, q, nullptr));
  line->SetDestroyGenerated(true);
  ASSERT_DOUBLE_EQ(line->LineLength(), 5);
  const struct {
    const char* row;
    const char* text;
    const char* refusal;  // what the refusal must say
  } cases[] = {
      {"PositionLocal", "[nan:0:5]", "\"PositionLocal\" of \"P\" is not a finite number."},
      {"PositionLocal", "[1e200:0:0]", "\"PositionLocal\" of \"P\": Point \"P\" lies too far to be drawn"},
      {"PositionLocal", "[0:-1.5e30:0]", "\"PositionLocal\" of \"P\": Point \"P\" lies too far to be drawn"},
      {"PositionLocal", "X1=1e200", "\"PositionLocal\" of \"P\": Point \"P\" lies too far to be drawn"},
      {"PositionLocal", "X3=-inf", "\"X3\" of \"TVectorWrapper\" is not a finite number."},
      {"LocalSystem", "X0=1e200", "\"X0\" of \"TCartesianSystem\" is out of range (-1e+30..1e+30)."},
      {"LocalSystem", "Z0=nan", "\"Z0\" of \"TCartesianSystem\" is not a finite number."},
      {"LocalSystem", "AY=inf", "\"AY\" of \"TCartesianSystem\" is not a finite number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.text);
    const std::string why = test::RowTextRefusal(p, c.row, c.text);
    EXPECT_EQ(why.substr(0, std::string(c.refusal).size()), c.refusal) << why;
    EXPECT_EQ(p->GlobalPosition(), (TVector{1, 2, 3}));
    EXPECT_EQ(p->LocalSystem()->Translation(), (TVector{0, 0, 0}));
    EXPECT_EQ(p->LocalSystem()->EulerAnglesInRadians(), (TVector{0, 0, 0}));
    EXPECT_DOUBLE_EQ(line->LineLength(), 5);
  }
  // A far place the screens can still draw is taken, and the line follows.
  EXPECT_EQ(test::RowTextRefusal(p, "PositionLocal", "X1=1e29"), "");
  EXPECT_EQ(p->GlobalPosition(), (TVector{1e29, 2, 3}));
  EXPECT_EQ(test::RowTextRefusal(p, "LocalSystem", "X0=-1e29"), "");
  EXPECT_EQ(p->GlobalPosition()[0], 0);
}

// Setters called from code meet the same judgement: a global point and a point on a line refuse a
// place that is no number or that the screens cannot draw.
TEST_F(GeomTest, PointSettersCalledFromCodeRefuseWhatTheRowsRefuse) {
  auto* global = Keep(NewGeomObject<TGlobalPoint>());
  global->SetName("G");
  global->SetGlobalPosition({1, 1, 1});
  auto* p = Keep(NewGeomObject<TLocalPoint>(TVector{0, 0, 0}));
  auto* q = Keep(NewGeomObject<TLocalPoint>(TVector{1, 0, 0}));
  auto* line = Keep(NewGeomObject<TStraightLine>(p, q, nullptr));
  line->SetDestroyGenerated(true);
  auto* on = Keep(NewGeomObject<TPointAtLine>(line, 0.5));
  on->SetName("On");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::function<void()> set;
    const char* refusal;
  } cases[] = {
      {"global NaN", [&] { global->SetGlobalPosition({nan, 0, 0}); }, "\"PositionGlobal\" of \"G\" is not a finite number."},
      {"global far", [&] { global->SetGlobalPosition({0, 0, 1e31}); },
       "\"PositionGlobal\" of \"G\": Point \"G\" lies too far to be drawn"},
      {"on line NaN", [&] { on->SetLinePosition(nan); }, "\"LinePosition\" of \"On\" is not a finite number."},
      {"on line far", [&] { on->SetLinePosition(1e200); },
       "\"LinePosition\" of \"On\": Point \"On\" lies too far to be drawn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = CodeRefusal(c.set);
    EXPECT_EQ(why.substr(0, std::string(c.refusal).size()), c.refusal) << why;
    EXPECT_EQ(global->GlobalPosition(), (TVector{1, 1, 1}));
    EXPECT_EQ(on->LinePosition(), 0.5);
    EXPECT_EQ(on->GlobalPosition(), line->PointAt(0.5));
  }
}

// A file of an earlier release may hold a point's place as no number or beyond the drawable limit (the
// rows took both): it opens with the place brought within, each repair named, and saves again.
TEST_F(GeomTest, APointPlaceAFileHoldsAsNoNumberOrBeyondTheLimitOpensWithinAndNamed) {
  auto* p = Keep(NewGeomObject<TLocalPoint>(TVector{1, 2, 3}));
  p->SetName("P");
  ASSERT_TRUE(WriteObjects(PathOf("good.dat"), {p}));
  const auto good = Bytes(PathOf("good.dat"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* key;
    TVector stored;
  } cases[] = {
      {"LocalPos", {nan, 0, 5}}, {"LocalPos", {1e200, 0, 0}},
      {"Translation", {1e200, 0, 0}}, {"Translation", {0, nan, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored[0]));
    TBytes bytes(good.begin(), good.end());
    veltra::test::PutStoredValue(bytes, c.key, TByteBuilder().Raw(c.stored[0]).Raw(c.stored[1]).Raw(c.stored[2]).Bytes());
    WriteBytes(PathOf("old.dat"), bytes);
    TGeomObjectArray read;
    std::string errors;
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadObjects(PathOf("old.dat"), read, &errors, &repairs)) << errors;
    ASSERT_EQ(repairs.size(), 1u);
    // The system's record has no name: its repair is named by the nearest record that has one, the
    // point in a model's file (here, a list of objects, by the system's class).
    const std::string system = std::string(c.key) == "Translation" ? "TCartesianSystem" : "P";
    const std::string named = "\"" + std::string(c.key) + "\" of \"" + system + "\": ";
    EXPECT_EQ(repairs[0].substr(0, named.size()), named) << repairs[0];
    auto* point = AsClass<TLocalPoint>(read.at(0));
    ASSERT_NE(point, nullptr);
    point->ReFreshGeometry();
    EXPECT_TRUE(IsDrawablePoint(point->LocalPosition()));
    EXPECT_TRUE(IsDrawablePoint(point->GlobalPosition()));
    EXPECT_TRUE(WriteObjects(PathOf("again.dat"), {point})) << "what opened saves";
  }
}

}  // namespace
}  // namespace veltra::testing
