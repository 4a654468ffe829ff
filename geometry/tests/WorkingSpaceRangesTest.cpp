// The working space is only drawn: its opacity, line width and extents have ranges declared once, which
// Problem > Edit Working Space (the inspector's property path) and the setters follow, and which a
// reader of an older release's file repairs to, naming each repair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "Geometry.Assembly.h"
#include "Geometry.Elemented.h"
#include "GeomTestSupport.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "RunTimeErrors.h"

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
// The space's Name row keeps the rule of every name: one line, at most 255 characters, no blank at
// either end, not empty.
TEST_F(GeomTest, TheWorkingSpacesNameRowRefusesWhatNoOtherNameRowTakes) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  const std::string name = w->Name();
  PPropInfo row = GetPropInfo(w, "Name");
  ASSERT_NE(row, nullptr);
  for (const std::string& bad : {std::string(), std::string("  "), std::string("Two\nlines"), std::string(" Space"),
                                 std::string("Space "), std::string(100000, 'x')}) {
    SCOPED_TRACE(bad.substr(0, 20));
    EXPECT_THROW(SetStrProp(w, row, bad), EConvertError);
    EXPECT_EQ(w->Name(), name);
  }
  SetStrProp(w, row, "Room");
  EXPECT_EQ(w->Name(), "Room");
}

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

// The cells of the three planes of a space of divisions d (a plane of a division below 1 has none).
std::int64_t SpaceCells(const TIntVector& d) {
  const auto plane = [](std::int64_t a, std::int64_t b) { return a < 1 || b < 1 ? 0 : a * b; };
  return plane(d[0], d[1]) + plane(d[0], d[2]) + plane(d[1], d[2]);
}

// A division is bounded by what its mesh costs, not only by the Integers that number it: Division 1 =
// 1 000 000 beside two of 10 (2 * 10^7 cells, gigabytes) is refused where it is typed, the row and the
// mesh stay as they were, and what is saved is the space as it still is. The largest division that
// keeps the space within forty thousand cells is taken.
TEST_F(GeomTest, AWorkingSpaceDivisionBeyondWhatItsMeshCostsIsRefusedAndNothingChanges) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  const std::string name = w->Name();
  PPropInfo division1 = GetPropInfo(w, "Division1");
  // Beside 10 and 10, Division 1 may be (40000 - 100) / 20 = 1995.
  const struct {
    int value;
    bool taken;
  } cases[] = {{1000000, false}, {100000, false}, {1996, false}, {1995, true}, {-7, false}, {0, false}, {10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const TIntVector before = w->Division();
    const int nodes = w->PlotElems()->NodesNumber();
    try {
      SetOrdProp(w, division1, c.value);
      EXPECT_TRUE(c.taken) << "taken";
    } catch (const ERangeError& e) {
      EXPECT_FALSE(c.taken) << e.what();
      EXPECT_EQ(std::string(e.what()), "Value " + std::to_string(c.value) + " of \"Division1\" is out of range (1..1995).");
      EXPECT_EQ(GetOrdProp(w, division1), before[0]) << "the row shows the stored value";
      EXPECT_EQ(w->PlotElems()->NodesNumber(), nodes);
    }
    EXPECT_LE(SpaceCells(w->Division()), 40000);
    EXPECT_EQ(w->PlotElems()->ElementsNumber(), SpaceCells(w->Division()));
  }
  // The bound follows the other divisions: beside 1 and 1, two planes of Division1 x 1 cells and one cell.
  w->SetDivision(1, 1);
  w->SetDivision(2, 1);
  w->SetDivision(3, 1);
  EXPECT_NO_THROW(w->SetDivision(1, 19999));
  EXPECT_THROW(w->SetDivision(1, 20000), ERangeError);
  EXPECT_EQ(w->PlotElems()->ElementsNumber(), 39999);
}

// A space whose mesh cannot be made for one division: the allocation is refused midway, as when
// memory runs out, after the old mesh was cleared.
class TRefusingSpace : public TWorkingSpace {
 public:
  int RefusedDivision = -1;
  void BuildWorkingSpaceMesh(const TVector& min, const TVector& max, const TIntVector& divisions,
                             TPlotElements* elements) override {
    if (divisions[0] == RefusedDivision) {
      if (elements) elements->Clear();
      throw std::bad_alloc();
    }
    TWorkingSpace::BuildWorkingSpaceMesh(min, max, divisions, elements);
  }
};

// A division within the budget whose mesh still cannot be made leaves the space as it was: the row
// shows, and a save writes, the division the mesh was made from, and the mesh is whole again.
TEST_F(GeomTest, AWorkingSpaceDivisionWhoseMeshCannotBeMadeLeavesTheSpaceAsItWas) {
  auto* w = new TRefusingSpace;
  w->Create();
  Keep(static_cast<TWorkingSpace*>(w));
  w->SetDivision(1, 7);
  const TIntVector before = w->Division();
  const int nodes = w->PlotElems()->NodesNumber();
  const int elements = w->PlotElems()->ElementsNumber();
  ASSERT_GT(elements, 0);
  w->RefusedDivision = 500;
  EXPECT_THROW(SetOrdProp(w, GetPropInfo(w, "Division1"), 500), std::bad_alloc);
  EXPECT_EQ(w->Division(), before);
  EXPECT_EQ(w->PlotElems()->NodesNumber(), nodes);
  EXPECT_EQ(w->PlotElems()->ElementsNumber(), elements);
  EXPECT_EQ(elements, SpaceCells(before));
}

// An older release took such divisions and wrote their mesh (2.3 GB for 1 000 000): the space opens
// with each division beyond what the mesh may cost at the largest that fits beside the others, named,
// and its mesh made from them.
TEST_F(GeomTest, AWorkingSpaceStoredWithDivisionsBeyondWhatItsMeshCostsOpensRepairedAndNamed) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  const std::string name = w->Name();
  ASSERT_TRUE(WriteObjects(PathOf("good.dat"), {w}));
  const auto good = Bytes(PathOf("good.dat"));
  const struct {
    TIntVector stored, opened;
    std::vector<std::string> repairs;
  } cases[] = {
      {{1000000, 10, 10}, {1995, 10, 10}, {"\"Division1\" of \"" + name + "\": 1000000 read, 1995 used."}},
      {{10, 10, std::numeric_limits<std::int32_t>::max()},
       {10, 10, 1995},
       {"\"Division3\" of \"" + name + "\": 2147483647 read, 1995 used."}},
      // The largest is brought down first: Division 1 beside 1 and 5000 leaves room for 6.
      {{5000, 1, 5000}, {6, 1, 5000}, {"\"Division1\" of \"" + name + "\": 5000 read, 6 used."}},
      // A division below 1 left its planes out: it opens at 1, and the others make room for them.
      {{-1, 200, 200},
       {1, 198, 200},
       {"\"Division1\" of \"" + name + "\": -1 read, 1 used.", "\"Division2\" of \"" + name + "\": 200 read, 198 used."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    TBytes bytes(good.begin(), good.end());
    veltra::test::PutStoredValue(bytes, "Division",
                                 TByteBuilder().Int(c.stored[0]).Int(c.stored[1]).Int(c.stored[2]).Bytes());
    WriteBytes(PathOf("old.dat"), bytes);
    TGeomObjectArray read;
    std::string errors;
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadObjects(PathOf("old.dat"), read, &errors, &repairs)) << errors;
    auto* space = AsClass<TWorkingSpace>(read.at(0));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->Division(), c.opened);
    EXPECT_LE(SpaceCells(space->Division()), 40000);
    // A space that needs no repair keeps the mesh its file holds.
    if (!c.repairs.empty()) {
      EXPECT_EQ(space->PlotElems()->ElementsNumber(), SpaceCells(space->Division()));
    }
    for (const std::string& r : c.repairs) EXPECT_NE(std::find(repairs.begin(), repairs.end(), r), repairs.end()) << r;
    EXPECT_EQ(repairs.size(), c.repairs.size()) << ::testing::PrintToString(repairs);
  }
}

}  // namespace
}  // namespace veltra::testing
