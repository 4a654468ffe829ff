// The working space is only drawn: its opacity, line width and extents have ranges declared once, which
// Problem > Edit Working Space (the inspector's property path) and the setters follow, and which a
// reader of an older release's file repairs to, naming each repair.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "Geometry.Assembly.h"
#include "Geometry.Elemented.h"
#include "GeomTestSupport.h"
#include "IO.Untyped.h"
#include "Reflection.h"

namespace veltra::testing {
namespace {

using veltra::test::TByteBuilder;
using veltra::test::TBytes;

TEST_F(GeomTest, TheWorkingSpaceRefusesAnOpacityWidthOrExtentNothingCanDraw) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  const std::string name = w->Name();
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* property;
    double value;
    std::string refusal;
  } cases[] = {
      {"Alpha", -1, "\"Alpha\" of \"" + name + "\" is out of range (0..1)."},
      {"Alpha", nan, "\"Alpha\" of \"" + name + "\" is not a finite number."},
      {"LineWidth", nan, "\"LineWidth\" of \"" + name + "\" is not a finite number."},
      {"LineWidth", 0, "\"LineWidth\" of \"" + name + "\" is out of range (0.1..100)."},
      {"X1Max", nan, "\"X1Max\" of \"" + name + "\" is not a finite number."},
      {"X3Min", -inf, "\"X3Min\" of \"" + name + "\" is not a finite number."},
      {"X2Max", 1e31, "\"X2Max\" of \"" + name + "\" is out of range (-1e+30..1e+30)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    try {
      SetFloatProp(w, GetPropInfo(w, c.property), c.value);
      ADD_FAILURE() << "taken";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    EXPECT_EQ(w->Alpha(), 1);
    EXPECT_EQ(w->LineWidth(), 1);
    EXPECT_EQ(w->Min(), (TVector{0, 0, 0}));
    EXPECT_EQ(w->Max(), (TVector{1, 1, 1}));
  }
  EXPECT_THROW(w->SetMax(1, nan), std::exception);
  SetFloatProp(w, GetPropInfo(w, "X1Max"), 5);
  SetFloatProp(w, GetPropInfo(w, "Alpha"), 0.5);
  EXPECT_EQ(w->Max()[0], 5);
  EXPECT_EQ(w->PlotElems()->Alpha(), 0.5f);
}

// A space an older release saved with an opacity of -1, a line width or an extent that is no number:
// it opens with each value at its nearest bound, or at the new space's for no number, the mesh made
// from the repaired extents, and each repair named.
TEST_F(GeomTest, AWorkingSpaceAnOlderReleaseSavedOpensRepairedAndNamed) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  const std::string name = w->Name();
  ASSERT_TRUE(WriteObjects(PathOf("good.dat"), {w}));
  const auto good = Bytes(PathOf("good.dat"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* key;
    TBytes payload;
    std::string repair;
  } cases[] = {
      {"Alpha", TByteBuilder().Raw(-1.0f).Bytes(), "\"Alpha\" of \"" + name + "\": -1 read, 0 used."},
      {"LineWidth", TByteBuilder().Raw(std::numeric_limits<float>::quiet_NaN()).Bytes(),
       "\"LineWidth\" of \"" + name + "\": NAN read, 1 used."},
      {"Max", TByteBuilder().Raw(nan).Raw(1.0).Raw(1.0).Bytes(), "\"X1Max\" of \"" + name + "\": NAN read, 1 used."},
      {"Min", TByteBuilder().Raw(-1e31).Raw(0.0).Raw(0.0).Bytes(),
       "\"X1Min\" of \"" + name + "\": -1E+31 read, -1E+30 used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repair);
    TBytes bytes(good.begin(), good.end());
    veltra::test::PutStoredValue(bytes, c.key, c.payload);
    WriteBytes(PathOf("old.dat"), bytes);
    TGeomObjectArray read;
    std::string errors;
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadObjects(PathOf("old.dat"), read, &errors, &repairs)) << errors;
    EXPECT_EQ(repairs, std::vector<std::string>{c.repair});
    auto* space = AsClass<TWorkingSpace>(read.at(0));
    ASSERT_NE(space, nullptr);
    EXPECT_GE(space->Alpha(), 0);
    EXPECT_EQ(space->LineWidth(), 1);
    EXPECT_EQ(space->Max()[0], 1);
    EXPECT_GE(space->Min()[0], -1e30);
    for (const TVector& node : space->PlotElems()->LocalNodes())
      for (TFloat x : node) EXPECT_TRUE(std::isfinite(x));
    // What opened saves: nothing in it lies outside the declared ranges.
    EXPECT_TRUE(WriteObjects(PathOf("again.dat"), {space}));
  }
}

}  // namespace
}  // namespace veltra::testing
