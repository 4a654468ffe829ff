/*
 * Checks the routines that turn a list of objects into a mask of flags and back. Masks are filled,
 * sized and compared first, then made from names, types and classes, and finally read from and
 * written to the objects themselves. Small classes registered with reflection have Name and
 * Selected, only one of them or neither, because the routines reach both through published
 * properties. The fixture keeps ownership apart from the list under test, so a test can put null
 * entries into the list. The last test runs the same routines on real geometry objects.
 */
#include "Selection.h"

#include <gtest/gtest.h>

#include <memory>

#include "GeomTestSupport.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.Simples.h"

namespace veltra {
namespace {

// Stand-ins for model objects: a named, selectable base with one descendant, a class with a
// caption of two words, and an object without Name or Selected.
class TPickedItem : public TPersistent {
  VELTRA_CLASS(TPickedItem, TPersistent)
 public:
  std::string fName;
  bool fSelected = false;
};
// Adds nothing of its own, so it tells a match on the exact class from a match that takes in
// descendants.
class TStraightPickedItem : public TPickedItem {
  VELTRA_CLASS(TStraightPickedItem, TPickedItem)
};
class TFlatPatch : public TPersistent {
  VELTRA_CLASS(TFlatPatch, TPersistent)
};
// Selected is published from a const getter alone, so the flag reads as true and cannot be
// written.
class TReadOnlySelection : public TPersistent {
  VELTRA_CLASS(TReadOnlySelection, TPersistent)
 public:
  bool IsSelected() const { return true; }
};

VELTRA_BEGIN_CLASS(TPickedItem)
    .Property("Name", &TPickedItem::fName)
    .Property("Selected", &TPickedItem::fSelected)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TStraightPickedItem)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TFlatPatch)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TReadOnlySelection)
    .Property("Selected", &TReadOnlySelection::IsSelected)
VELTRA_END_CLASS

class SelectionTest : public ::testing::Test {
 protected:
  // Classes not derived from TPickedItem lack the two fields, so for them the name and the flag
  // are ignored.
  template <class T>
  T* Add(const std::string& name = "", bool selected = false) {
    auto* o = new T();
    if constexpr (std::is_base_of_v<TPickedItem, T>) {
      o->fName = name;
      o->fSelected = selected;
    }
    owned.emplace_back(o);
    objects.push_back(o);
    return o;
  }
  // Frees the objects when the test ends; the pointers in objects own nothing.
  std::vector<std::unique_ptr<TObject>> owned;
  TObjectArray objects;
};

TEST(SelectionMasks, CountFillInitAndCompare) {
  TBoolArray mask(5, true);
  EXPECT_EQ(FillSelection(false, mask), 0);
  EXPECT_EQ(mask, TBoolArray(5, false));
  EXPECT_EQ(FillSelection(true, mask), 5);
  EXPECT_EQ(GetSelectionCount(mask), 5);

  // Only an empty mask is sized, here to three false flags. One that has entries keeps them and
  // its length: asked for 7, it stays at 3 and returns its 2 set flags.
  TBoolArray empty;
  EXPECT_EQ(InitSelection(empty, 3), 0);
  EXPECT_EQ(empty, TBoolArray(3, false));
  TBoolArray kept{true, false, true};
  EXPECT_EQ(InitSelection(kept, 7), 2);
  EXPECT_EQ(kept, (TBoolArray{true, false, true}));

  struct Case {
    TBoolArray first, second;
    int selected, unselected;
  };
  // A flag counts as selected when it is off in the first mask and on in the second, and as
  // unselected the other way round. In the first row index 1 turns on and index 2 turns off, which
  // gives 1 and 1.
  const Case cases[] = {
      {{true, false, true, false}, {true, true, false, false}, 1, 1},
      {{false, false}, {true, true}, 2, 0},
      {{true, true}, {false, false}, 0, 2},
      {{true, false}, {true, true, true}, 1, 0},  // only the length of the first counts
      {{true, false, false}, {true}, 0, 0},       // a short second mask reads as unselected
      {{}, {true}, 0, 0},
  };
  for (const Case& c : cases) {
    // No count can be -1, so a result the routine leaves unwritten shows.
    int selected = -1, unselected = -1;
    CompareSelections(c.first, c.second, selected, unselected);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(unselected, c.unselected);
  }
}

TEST(SelectionMasks, CaptionsInOrdinalOrder) {
  EXPECT_EQ(SelectionTypeCaptions(),
            (TStringArray{"None", "All", "By Type", "By Class", "By Name", "User Selection", "Pick"}));
  EXPECT_EQ(SelectionModeCaptions(), (TStringArray{"None", "From All", "Add", "Reselect", "Unselect", "Invert"}));
  // The names follow the same order as the mode captions above, so a caption and a name with the
  // same index mean the same mode.
  TStringArray names;
  GetEnumNames(TypeInfo<TSelectionMode>(), false, names);
  EXPECT_EQ(names, (TStringArray{"smNone", "smFromAll", "smAdd", "smReselect", "smUnselect", "smInvert"}));
}

TEST_F(SelectionTest, ByNameIsACaseSensitiveSubstringAndTheEmptyTextMarksNothing) {
  Add<TPickedItem>("Line1");
  Add<TStraightPickedItem>("StraightLine2");
  Add<TPickedItem>("line3");
  Add<TFlatPatch>();  // no Name: its class name is searched
  TBoolArray mask;
  EXPECT_EQ(SelectByName(objects, "Line", mask), 2);
  EXPECT_EQ(mask, (TBoolArray{true, true, false, false}));
  // The empty text is part of every string, yet it marks nothing. The flags of the previous call
  // are cleared, not added to.
  EXPECT_EQ(SelectByName(objects, "", mask), 0);
  EXPECT_EQ(mask, TBoolArray(4, false));
  EXPECT_EQ(SelectByName(objects, "Patch", mask), 1);
  EXPECT_EQ(mask, (TBoolArray{false, false, false, true}));
}

TEST_F(SelectionTest, ByTypeTakesTheClassNameOrItsCaptionAndByClassTakesDescendants) {
  Add<TFlatPatch>();
  Add<TPickedItem>("a");
  Add<TStraightPickedItem>("b");
  // A null entry still takes its place in the mask, so mask indices stay aligned with the list.
  objects.push_back(nullptr);

  struct Case {
    std::string text;
    TBoolArray mask;
  };
  // The caption is the class name without its T and with a space between the words. The whole text
  // must match, case included.
  const Case cases[] = {
      {"TFlatPatch", {true, false, false, false}},
      {"Flat Patch", {true, false, false, false}},
      {"FlatPatch", {false, false, false, false}},
      {"flat patch", {false, false, false, false}},
      {"TPickedItem", {false, true, false, false}},  // the exact class, not its descendants
      {"Unknown", {false, false, false, false}},     // the class name given to nil
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TBoolArray mask;
    EXPECT_EQ(SelectByType(objects, c.text, mask), GetSelectionCount(c.mask));
    EXPECT_EQ(mask, c.mask);
  }

  TBoolArray mask;
  EXPECT_EQ(SelectByClass(objects, TPickedItem::StaticClass(), mask), 2);
  EXPECT_EQ(mask, (TBoolArray{false, true, true, false}));
  // The root class takes the three objects but not the null entry. A null class marks nothing, yet
  // the mask still gets one flag per entry.
  EXPECT_EQ(SelectByClass(objects, TObject::StaticClass(), mask), 3);
  EXPECT_EQ(SelectByClass(objects, nullptr, mask), 0);
  EXPECT_EQ(mask.size(), 4u);
}

TEST_F(SelectionTest, SelectedFlagsGoThroughThePublishedProperty) {
  auto* a = Add<TPickedItem>("a", true);
  auto* b = Add<TStraightPickedItem>("b", false);
  Add<TFlatPatch>();
  objects.push_back(nullptr);
  Add<TReadOnlySelection>();

  TBoolArray mask;
  // The patch and the null entry read as false, while the getter of the last object gives true,
  // hence 2 with a.
  EXPECT_EQ(GetSelectedFlags(objects, mask), 2);
  EXPECT_EQ(mask, (TBoolArray{true, false, false, false, true}));

  // The result counts the objects that took a true flag: a is cleared without being counted, and
  // the patch, the null entry and the read-only object cannot take one.
  EXPECT_EQ(SetSelectedFlags({false, true, true, true, true}, objects), 1);  // only b takes it
  EXPECT_FALSE(a->fSelected);
  EXPECT_TRUE(b->fSelected);

  EXPECT_EQ(SetSelectedFlags({true}, objects), 1);  // a short mask leaves the rest alone
  EXPECT_TRUE(a->fSelected);
  EXPECT_TRUE(b->fSelected);

  // The list starts with a in it, and a appears once afterwards, so the old content is replaced.
  TObjectArray selected{a};
  EXPECT_EQ(CollectSelectedObjects(objects, selected), 3);
  EXPECT_EQ(selected, (TObjectArray{a, b, objects[4]}));
  EXPECT_EQ(GetSelectedObjectCount(objects), 3);

  // Here the mask alone decides: a is left out although it is selected, the null entry is passed
  // on, and the fifth object lies beyond the mask.
  EXPECT_EQ(GetMaskedObjects(objects, {false, true, false, true}, selected), 2);
  EXPECT_EQ(selected, (TObjectArray{b, nullptr}));
}

TEST_F(SelectionTest, ObjectsWithoutSelectedAreNeverCollected) {
  Add<TFlatPatch>();
  Add<TFlatPatch>();
  // Both outputs start with old content: the list must come back empty and the mask must grow from
  // one flag to two.
  TObjectArray selected{objects[0]};
  EXPECT_EQ(CollectSelectedObjects(objects, selected), 0);
  EXPECT_TRUE(selected.empty());
  TBoolArray mask{true};
  EXPECT_EQ(GetSelectedFlags(objects, mask), 0);
  EXPECT_EQ(mask, TBoolArray(2, false));
}

TEST(SelectionNamedObjects, PlainNamesPassThroughTheSameRoutines) {
  TObjectArray objects;
  EXPECT_EQ(CreateNamedObjects({"Source A", "Detector", "Source B"}, objects), 3);
  // The created objects are the caller's to free.
  std::vector<std::unique_ptr<TObject>> owned(objects.begin(), objects.end());
  EXPECT_EQ(GetObjectName(objects[1]), "Detector");
  TBoolArray mask;
  EXPECT_EQ(SelectByName(objects, "Source", mask), 2);
  EXPECT_EQ(mask, (TBoolArray{true, false, true}));
  EXPECT_EQ(SelectByType(objects, "Named Object", mask), 3);
}

class SelectionOfGeometryTest : public testing::GeomTest {};

TEST_F(SelectionOfGeometryTest, GeometryObjectsAreMaskedByTypeClassNameAndSelectedFlag) {
  auto* plane = Keep(NewGeomObject<TPlane>());
  auto* curve = Keep(NewGeomObject<TParametric3DCurve>(TStringVector{"l", "0", "0"}));
  curve->SetDestroyGenerated(true);  // no model here to free its marker points
  const TObjectArray objects{plane, nullptr, curve};

  TBoolArray mask;
  EXPECT_EQ(SelectByType(objects, "TPlane", mask), 1);
  EXPECT_EQ(mask, (TBoolArray{true, false, false}));
  EXPECT_EQ(SelectByType(objects, "Plane", mask), 1);
  // The digit begins a new word in the caption and stays together with the D after it.
  EXPECT_EQ(SelectByType(objects, "Parametric 3D Curve", mask), 1);
  EXPECT_EQ(mask, (TBoolArray{false, false, true}));
  EXPECT_EQ(SelectByClass(objects, TBaseLine::StaticClass(), mask), 1);
  EXPECT_EQ(SelectByClass(objects, TGeomObject::StaticClass(), mask), 2);
  EXPECT_EQ(SelectByName(objects, "Parametric3DCurve", mask), 1);

  // The true flag for the null entry is not counted, and the curve is given false.
  EXPECT_EQ(SetSelectedFlags({true, true, false}, objects), 1);
  EXPECT_TRUE(plane->Selected());
  EXPECT_FALSE(curve->Selected());
  EXPECT_EQ(GetSelectedFlags(objects, mask), 1);
  EXPECT_EQ(mask, (TBoolArray{true, false, false}));
  TObjectArray selected;
  EXPECT_EQ(CollectSelectedObjects(objects, selected), 1);
  EXPECT_EQ(selected, (TObjectArray{plane}));
}

}  // namespace
}  // namespace veltra
