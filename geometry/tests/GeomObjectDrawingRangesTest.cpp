// A geometry object's opacity, line width and vector scale are only drawn: their ranges are declared
// once, the setters and the inspector's property path refuse what lies outside, and a file an older
// release wrote with such a value opens with it at its nearest bound (at the default for no number),
// each repair named.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "GeomTestSupport.h"
#include "Reflection.h"

namespace veltra::testing {
namespace {

using veltra::test::TByteBuilder;
using veltra::test::TBytes;

// Builds a kept point and line, then checks the limits of three float properties from two sides.
// The first test offers bad values to SetFloatProp and to the direct setters, and expects the same
// message and unchanged values from both. The second saves a sound line, overwrites one stored
// float in its bytes and reads the file back, expecting one named repair and an object that can be
// saved again.
class GeomObjectDrawingRanges : public GeomTest {
 protected:
  TLocalPoint* Point(const TVector& p) { return Keep(NewGeomObject<TLocalPoint>(p)); }
  TStraightLine* Line() {
    // Both end points are kept before the line is, so TearDown, which frees from the back of the
    // list, frees the line ahead of the points it was built on.
    return Keep(NewGeomObject<TStraightLine>(Point({0, 0, 0}), Point({1, 0, 0}),
                                             static_cast<const TBaseSystem*>(nullptr)));
  }
};

TEST_F(GeomObjectDrawingRanges, APointAndALineRefuseAnOpacityWidthOrVectorScaleNothingCanDraw) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  TGeomObject* point = Point({1, 2, 3});
  TGeomObject* line = Line();
  const struct {
    TGeomObject* object;
    const char* property;
    double value;
    const char* refusal;  // after '"PROPERTY" of "NAME" '
  } cases[] = {
      {point, "Alpha", -1, "is out of range (0..1)."},
      {point, "Alpha", 1.5, "is out of range (0..1)."},
      {point, "Alpha", nan, "is not a finite number."},
      {line, "LineWidth", 0, "is out of range (0.1..100)."},
      {line, "LineWidth", 150, "is out of range (0.1..100)."},
      {point, "LineWidth", inf, "is not a finite number."},
      {line, "VectorPlotScale", -1, "is out of range (0..1000)."},
      {line, "VectorPlotScale", 1e30, "is out of range (0..1000)."},
      {line, "VectorPlotScale", nan, "is not a finite number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    const float alpha = c.object->Alpha(), width = c.object->LineWidth(), scale = c.object->VectorPlotScale();
    const std::string expected =
        "\"" + std::string(c.property) + "\" of \"" + c.object->Name() + "\" " + c.refusal;
    try {
      SetFloatProp(c.object, GetPropInfo(c.object, c.property), c.value);
      // ADD_FAILURE records the failure without leaving the test, so the setter is still tried
      // when the property path wrongly takes the value.
      ADD_FAILURE() << "taken through the property";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    // The setters a command calls follow the same declaration.
    try {
      // The narrowing leaves each case in its class: NaN and infinity survive it, and 1e30 still
      // fits a float, so it must be refused as out of range and not as a number that is not
      // finite.
      const auto v = float(c.value);
      if (std::string(c.property) == "Alpha") c.object->SetAlpha(v);
      if (std::string(c.property) == "LineWidth") c.object->SetLineWidth(v);
      if (std::string(c.property) == "VectorPlotScale") c.object->SetVectorPlotScale(v);
      ADD_FAILURE() << "taken through the setter";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    // A NaN that had been stored would fail here too, because NaN equals nothing, itself included.
    EXPECT_EQ(c.object->Alpha(), alpha);
    EXPECT_EQ(c.object->LineWidth(), width);
    EXPECT_EQ(c.object->VectorPlotScale(), scale);
  }
  // Each bound belongs to its range.
  line->SetLineWidth(0.1f);
  line->SetVectorPlotScale(1000);
  point->SetAlpha(0);
  EXPECT_EQ(line->VectorPlotScale(), 1000);
}

TEST_F(GeomObjectDrawingRanges, ALineAnOlderReleaseSavedWithAnUndrawableValueOpensRepairedAndNamed) {
  TStraightLine* line = Line();
  const std::string name = line->Name();
  ASSERT_TRUE(WriteObjects(PathOf("good.dat"), {line}));
  const auto good = Bytes(PathOf("good.dat"));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The last three numbers are the defaults, 1 each, except where the repair changes one: 150 is
  // clamped to width 100 and leaves alpha and scale at 1, while NaN has no nearest bound and falls
  // back to the default width 1.
  const struct {
    const char* key;
    float stored;
    std::string repair;
    float alpha, width, scale;  // what opens
  } cases[] = {
      {"Alpha", 1.5f, "\"Alpha\" of \"" + name + "\": 1.5 read, 1 used.", 1, 1, 1},
      {"Alpha", -1, "\"Alpha\" of \"" + name + "\": -1 read, 0 used.", 0, 1, 1},
      {"LineWidth", 150, "\"LineWidth\" of \"" + name + "\": 150 read, 100 used.", 1, 100, 1},
      {"LineWidth", 0.05f, "\"LineWidth\" of \"" + name + "\": 0.05 read, 0.1 used.", 1, 0.1f, 1},
      {"LineWidth", nan, "\"LineWidth\" of \"" + name + "\": NAN read, 1 used.", 1, 1, 1},
      {"VectorPlotScale", -2, "\"VectorPlotScale\" of \"" + name + "\": -2 read, 0 used.", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repair);
    // Each case damages its own copy of the sound bytes; otherwise the previous case's bad value
    // would still be there and a second repair would be named.
    TBytes bytes(good.begin(), good.end());
    veltra::test::PutStoredValue(bytes, c.key, TByteBuilder().Raw(c.stored).Bytes());
    WriteBytes(PathOf("old.dat"), bytes);
    TGeomObjectArray read;
    std::string errors;
    std::vector<std::string> repairs;
    // A repair is not an error: the read must succeed, and the replaced value is reported through
    // the separate list.
    ASSERT_TRUE(ReadObjects(PathOf("old.dat"), read, &errors, &repairs)) << errors;
    EXPECT_EQ(repairs, std::vector<std::string>{c.repair});
    TGeomObject* opened = nullptr;
    for (TGeomObject* o : read)
      if (auto* l = AsClass<TStraightLine>(o)) opened = l;
    ASSERT_NE(opened, nullptr);
    EXPECT_FLOAT_EQ(opened->Alpha(), c.alpha);
    EXPECT_FLOAT_EQ(opened->LineWidth(), c.width);
    EXPECT_FLOAT_EQ(opened->VectorPlotScale(), c.scale);
    // What opened saves again: nothing in it lies outside the declared ranges.
    EXPECT_TRUE(WriteObjects(PathOf("again.dat"), {opened}));
  }
}

}  // namespace
}  // namespace veltra::testing
