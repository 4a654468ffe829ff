// The selection manager, the rule applier and the wrappers the models reach through the
// selection hooks.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Selection.UI.h"
#include "UnitObjectManager.h"
#include "UnitSelectionManager.h"

namespace veltra {
namespace {

using testing::TModalRun;
using testing::TModalScript;

// Points "P1", "P2", "Q3", lines "L1", "LP2".
struct TObjects {
  // The order here is the contract of the tests: entry i of a mask belongs to object i, so "FFFTT"
  // means the two lines.
  TObjectArray All;
  // The classes are registered before the first object is made. Indices 0 to 2 become points and 3
  // and 4 lines, so type, class and name rules each cut the five objects differently.
  TObjects() {
    RegisterGeometryClasses();
    const char* names[] = {"P1", "P2", "Q3", "L1", "LP2"};
    for (int i = 0; i < 5; ++i) {
      TGeomObject* o = i < 3 ? static_cast<TGeomObject*>(NewGeomObject<TGlobalPoint>())
                             : static_cast<TGeomObject*>(NewGeomObject<TStraightLine>());
      o->SetName(names[i]);
      All.push_back(o);
    }
  }
  // The array is completed before the first Free, because AddGeneratedObjects works from the
  // objects already in it and they must still be alive then.
  ~TObjects() {
    // The lines' end points are objects of their own, as a model would hold them.
    TGeomObjectArray all;
    for (TObject* o : All) all.push_back(static_cast<TGeomObject*>(o));
    AddGeneratedObjects(all);
    for (TGeomObject* o : all) Free(o);
  }
};

// Only a capital 'T' gives true and any other character false, so "TFTFF" selects the first and
// third object. The length of the text is the length of the mask.
TBoolArray Mask(const std::string& text) {
  TBoolArray m;
  for (char c : text) m.push_back(c == 'T');
  return m;
}

QStringList Items(const QComboBox* box) {
  QStringList r;
  for (int i = 0; i < box->count(); ++i) r << box->itemText(i);
  return r;
}

// The form is checked twice: as created, before anything is executed, and then inside its modal
// run, where the script plays the user. What was chosen is read back through GetSelection after
// Execute returns.
TEST(SelectionManager, ListsCaptionsAndValueBoxFollowTheType) {
  std::unique_ptr<TFSelectionManager> form(CreateForm<TFSelectionManager>());
  EXPECT_EQ(Items(form->ComboBoxType),
            (QStringList{"None", "All", "By Type", "By Class", "By Name", "User Selection", "Pick"}));
  EXPECT_EQ(Items(form->ComboBoxMode), (QStringList{"None", "From All", "Add", "Reselect", "Unselect", "Invert"}));
  EXPECT_FALSE(form->ComboBoxValue->isEnabled());
  EXPECT_FALSE(form->Yes());

  TModalScript script;
  // The step is queued before Execute because that call blocks while the dialog is open; the
  // lambda runs during it.
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFSelectionManager&>(run.Form());
    EXPECT_EQ(f.ComboBoxType->currentText(), "User Selection");
    EXPECT_EQ(f.ComboBoxMode->currentText(), "From All");
    struct TCase {
      int Type;
      QStringList Values;
      bool Editable, Enabled;
    };
    // Type is the row in the type box: 1 "All", 2 "By Type", 3 "By Class", 4 "By Name". "All"
    // comes last on purpose, so the box has to lose the names, the editing and the enabled state
    // left by "By Name".
    for (const TCase& c : {TCase{2, {"Global Point", "Straight Line"}, false, true},
                           TCase{3, {"Global Point", "Base Point"}, false, true},
                           TCase{4, {"P1", "L1"}, true, true}, TCase{1, {}, false, false}}) {
      f.ComboBoxType->setCurrentIndex(c.Type);
      // In Qt, setCurrentIndex does not emit the activated signal of a user's choice, so the
      // handler is called directly to refill the value box.
      f.ComboBoxTypeSelect();
      EXPECT_EQ(Items(f.ComboBoxValue), c.Values) << c.Type;
      EXPECT_EQ(f.ComboBoxValue->isEditable(), c.Editable) << c.Type;
      EXPECT_EQ(f.ComboBoxValue->isEnabled(), c.Enabled) << c.Type;
      // An empty combo box has current index -1, so the preselected first row is expected only
      // where there are values.
      if (c.Enabled) {
        EXPECT_EQ(f.ComboBoxValue->currentIndex(), 0);
      }
    }
    // The loop ended on "All", whose value box is empty and disabled. Going back to "By Class"
    // refills it, so that "Base Point" can be chosen.
    f.ComboBoxType->setCurrentIndex(3);
    f.ComboBoxTypeSelect();
    run.Fill("ComboBoxValue", "Base Point").Fill("ComboBoxMode", "Add").Press("ButtonApply");
  });
  ASSERT_TRUE(form->Execute("Selection", {"Global Point", "Straight Line"}, {"P1", "L1"},
                            {TGlobalPoint::StaticClass(), nullptr, TBasePoint::StaticClass()}));
  EXPECT_EQ(form->windowTitle(), "Selection");
  const TSelection s = form->GetSelection();
  EXPECT_EQ(s.Typ, TSelectionType::stByClass);
  EXPECT_EQ(s.Mode, TSelectionMode::smAdd);
  EXPECT_EQ(s.Value, "Base Point");
  // "Base Point" is row 1 of the box but entry 2 of the class array passed to Execute, because the
  // null entry between was skipped. Using the row directly as an array index would yield null.
  EXPECT_EQ(s.aClass, TBasePoint::StaticClass()) << "nil classes have no caption and no place";
}

// The table crosses five selection types with six modes. Each rule first yields a working mask,
// and the mode then decides how that is merged with the old one.
TEST(ApplySelection, EveryTypeAndModeCombinesWithTheOldMask) {
  TObjects o;
  struct TCase {
    TSelectionType Typ;
    // As the rows show, Add is old or working, Reselect is old and working, and Unselect is old
    // and not working. From All takes the working mask, Invert its complement, and None clears
    // everything; these three ignore the old mask in the result.
    TSelectionMode Mode;
    const char* Expected;
    // These count changes against the old mask, not the totals. By name with From All turns TFTFF
    // into TTFFT: objects 1 and 4 go on and object 2 goes off, giving 2 and 1, though three are
    // selected.
    int NSelected, NUnselected;
  };
  // Old mask TFTFF; working masks: None FFFFF, All TTTTT, by type "Straight Line" FFFTT, by class
  // TBasePoint TTTFF, by name "P" TTFFT.
  const TCase cases[] = {
      {TSelectionType::stNone, TSelectionMode::smNone, "FFFFF", 0, 2},
      {TSelectionType::stNone, TSelectionMode::smFromAll, "FFFFF", 0, 2},
      {TSelectionType::stNone, TSelectionMode::smAdd, "TFTFF", 0, 0},
      {TSelectionType::stNone, TSelectionMode::smReselect, "FFFFF", 0, 2},
      {TSelectionType::stNone, TSelectionMode::smUnselect, "TFTFF", 0, 0},
      {TSelectionType::stNone, TSelectionMode::smInvert, "TTTTT", 3, 0},
      {TSelectionType::stAll, TSelectionMode::smNone, "FFFFF", 0, 2},
      {TSelectionType::stAll, TSelectionMode::smFromAll, "TTTTT", 3, 0},
      {TSelectionType::stAll, TSelectionMode::smAdd, "TTTTT", 3, 0},
      {TSelectionType::stAll, TSelectionMode::smReselect, "TFTFF", 0, 0},
      {TSelectionType::stAll, TSelectionMode::smUnselect, "FFFFF", 0, 2},
      {TSelectionType::stAll, TSelectionMode::smInvert, "FFFFF", 0, 2},
      {TSelectionType::stByType, TSelectionMode::smNone, "FFFFF", 0, 2},
      {TSelectionType::stByType, TSelectionMode::smFromAll, "FFFTT", 2, 2},
      {TSelectionType::stByType, TSelectionMode::smAdd, "TFTTT", 2, 0},
      {TSelectionType::stByType, TSelectionMode::smReselect, "FFFFF", 0, 2},
      {TSelectionType::stByType, TSelectionMode::smUnselect, "TFTFF", 0, 0},
      {TSelectionType::stByType, TSelectionMode::smInvert, "TTTFF", 1, 0},
      {TSelectionType::stByClass, TSelectionMode::smNone, "FFFFF", 0, 2},
      {TSelectionType::stByClass, TSelectionMode::smFromAll, "TTTFF", 1, 0},
      {TSelectionType::stByClass, TSelectionMode::smAdd, "TTTFF", 1, 0},
      {TSelectionType::stByClass, TSelectionMode::smReselect, "TFTFF", 0, 0},
      {TSelectionType::stByClass, TSelectionMode::smUnselect, "FFFFF", 0, 2},
      {TSelectionType::stByClass, TSelectionMode::smInvert, "FFFTT", 2, 2},
      {TSelectionType::stByName, TSelectionMode::smNone, "FFFFF", 0, 2},
      {TSelectionType::stByName, TSelectionMode::smFromAll, "TTFFT", 2, 1},
      {TSelectionType::stByName, TSelectionMode::smAdd, "TTTFT", 2, 0},
      {TSelectionType::stByName, TSelectionMode::smReselect, "TFFFF", 0, 1},
      {TSelectionType::stByName, TSelectionMode::smUnselect, "FFTFF", 0, 1},
      {TSelectionType::stByName, TSelectionMode::smInvert, "FFTTF", 1, 1},
  };
  for (const TCase& c : cases) {
    TSelection rule;
    rule.Typ = c.Typ;
    rule.Mode = c.Mode;
    if (c.Typ == TSelectionType::stByType) rule.Value = "Straight Line";
    // A class rule also takes objects of derived classes: the points are made as TGlobalPoint and
    // are still matched by TBasePoint.
    if (c.Typ == TSelectionType::stByClass) rule.aClass = TBasePoint::StaticClass();
    // The name matches anywhere in the text, not just at its start, which is why "LP2" is selected
    // along with "P1" and "P2".
    if (c.Typ == TSelectionType::stByName) rule.Value = "P";
    // ApplySelection writes its result into the mask, so each row needs a new copy of the old one.
    TBoolArray mask = Mask("TFTFF");
    // Starting at -1 proves that both counts are written even when nothing changes, since 0 is an
    // expected value in many rows.
    int ns = -1, nu = -1;
    ASSERT_TRUE(ui::ApplySelection(o.All, rule, mask, ns, nu, nullptr, nullptr));
    EXPECT_EQ(mask, Mask(c.Expected)) << int(c.Typ) << "/" << int(c.Mode);
    EXPECT_EQ(ns, c.NSelected) << int(c.Typ) << "/" << int(c.Mode);
    EXPECT_EQ(nu, c.NUnselected) << int(c.Typ) << "/" << int(c.Mode);
  }
}

TEST(ApplySelection, EdgeRules) {
  TObjects o;
  int ns = 0, nu = 0;
  TBoolArray mask = Mask("TFTFF");
  // A class rule without class keeps the old mask; an empty name selects nothing.
  EXPECT_TRUE(ui::ApplySelection(o.All, {TSelectionType::stByClass, TSelectionMode::smFromAll, "x", nullptr}, mask,
                                 ns, nu, nullptr, nullptr));
  EXPECT_EQ(mask, Mask("TFTFF"));
  EXPECT_TRUE(ui::ApplySelection(o.All, {TSelectionType::stByName, TSelectionMode::smFromAll, "", nullptr}, mask, ns,
                                 nu, nullptr, nullptr));
  EXPECT_EQ(mask, Mask("FFFFF"));

  // Pick: starts picking with the select value and changes nothing.
  std::vector<bool> picks;
  // The callback reports success, yet ApplySelection is expected to return false below: its result
  // tells whether a mask was applied, not whether picking began.
  TBeginPickMethod pick = [&](bool v) {
    picks.push_back(v);
    return true;
  };
  mask = Mask("TFTFF");
  EXPECT_FALSE(ui::ApplySelection(o.All, {TSelectionType::stPick, TSelectionMode::smAdd, "", nullptr}, mask, ns, nu,
                                  nullptr, pick));
  EXPECT_FALSE(ui::ApplySelection(o.All, {TSelectionType::stPick, TSelectionMode::smUnselect, "", nullptr}, mask, ns,
                                  nu, nullptr, pick));
  // Add asks for picking that selects and Unselect for picking that deselects, in the order of the
  // two calls.
  EXPECT_EQ(picks, (std::vector<bool>{true, false}));
  EXPECT_EQ(mask, Mask("TFTFF"));

  // An unassigned mask starts all False: "Add" is "From All".
  TBoolArray fresh;
  // The empty mask is brought to five entries first. "L" then matches "L1" and "LP2", and both
  // count as newly selected.
  EXPECT_TRUE(ui::ApplySelection(o.All, {TSelectionType::stByName, TSelectionMode::smAdd, "L", nullptr}, fresh, ns,
                                 nu, nullptr, nullptr));
  EXPECT_EQ(fresh, Mask("FFFTT"));
  EXPECT_EQ(ns, 2);

  // A mask shorter than the objects is refused and kept.
  TBoolArray shortMask = Mask("TF");
  EXPECT_FALSE(ui::ApplySelection(o.All, {TSelectionType::stAll, TSelectionMode::smFromAll, "", nullptr}, shortMask,
                                  ns, nu, nullptr, nullptr));
  EXPECT_EQ(shortMask, Mask("TF"));
}

// The user's choice in the list plays the part of the working mask, so the mode still applies to
// it after the dialog closes.
TEST(ApplySelection, UserRuleOpensTheObjectListPreselected) {
  TObjects o;
  int ns = 0, nu = 0;
  std::vector<std::pair<TObject*, bool>> shown;
  TVisualizeProcedure visualize = [&](TObject* obj, bool v) { shown.emplace_back(obj, v); };
  TModalScript script;
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFObjectManager&>(run.Form());
    EXPECT_EQ(f.windowTitle(), "Select Objects");
    EXPECT_EQ(f.objectName(), "FVisualObjectManager");
    EXPECT_TRUE(f.MultiSelect());
    TBoolArray pre;
    f.GetSelected(pre);
    EXPECT_EQ(pre, Mask("TFTFF"));
    // The choice replaces the preselection inside the list. Add then merges FTFFT with the old
    // TFTFF into TTTFT, and objects 1 and 4 are the two newly selected.
    f.SetSelection(Mask("FTFFT"));
    run.Press("ButtonApply");
  });
  TBoolArray mask = Mask("TFTFF");
  EXPECT_TRUE(ui::ApplySelection(o.All, {TSelectionType::stUser, TSelectionMode::smAdd, "", nullptr}, mask, ns, nu,
                                 visualize, nullptr));
  EXPECT_EQ(mask, Mask("TTTFT"));
  EXPECT_EQ(ns, 2);
  // This must be an ASSERT: the size is unsigned, so with fewer than five calls the subtraction
  // below would wrap around. The last five calls, as many as there are objects, have to switch the
  // visualization off.
  ASSERT_GE(shown.size(), 5u);
  for (std::size_t i = shown.size() - 5; i < shown.size(); ++i) EXPECT_FALSE(shown[i].second);

  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().objectName(), "FObjectManager") << "a plain list without a procedure";
    run.Press("ButtonCancel");
  });
  // Cancelling returns false and leaves the mask from the previous call, even though From All
  // would otherwise replace it.
  EXPECT_FALSE(ui::ApplySelection(o.All, {TSelectionType::stUser, TSelectionMode::smFromAll, "", nullptr}, mask, ns,
                                  nu, nullptr, nullptr));
  EXPECT_EQ(mask, Mask("TTTFT"));
  EXPECT_TRUE(script.Failures().empty());
}

TEST(SelectionWrappers, ManagerRulesReachTheFlagsOrTheMaskThroughTheHooks) {
  TObjects o;
  InstallSelectionDialogs();
  // The installed hooks outlive the test, so a guard puts the headless ones back on every way out.
  // It is declared after the objects and therefore runs before they are freed.
  struct TRestore {
    ~TRestore() { InstallSelectionHooks(HeadlessSelectionHooks()); }
  } restore;
  // The flags start as TFFFF, so the later choice FTTFF turns two objects on and one off.
  static_cast<TGeomObject*>(o.All[0])->SetSelected(true);

  TModalScript script;
  // Preset rule: "User Selection" / "From All" opens "Select Objects".
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Selection");
    run.Press("ButtonApply");
  });
  script.Next([](TModalRun& run) {
    static_cast<TFObjectManager&>(run.Form()).SetSelection(Mask("FTTFF"));
    run.Press("ButtonApply");
  });
  int done = -1, undone = -1;
  EXPECT_EQ(SelectObjectsWithManager(o.All, done, undone, nullptr, nullptr), 2);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(undone, 1);
  TBoolArray flags;
  GetSelectedFlags(o.All, flags);
  EXPECT_EQ(flags, Mask("FTTFF"));

  // Cancel in either dialog, or a pick rule: -1 and no flag changes.
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  EXPECT_EQ(SelectObjectsWithManager(o.All, done, undone, nullptr, nullptr), -1);
  // The first dialog is accepted with its preset user rule, which opens the object list; the
  // cancel then falls in that second dialog.
  script.Next([](TModalRun& run) { run.Press("ButtonApply"); });
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  EXPECT_EQ(SelectObjectsWithManager(o.All, done, undone, nullptr, nullptr), -1);
  // The counter shows that the callback really ran once; the expectation inside it would pass
  // unnoticed if it were not called.
  int picks = 0;
  script.Next([](TModalRun& run) { run.Fill("ComboBoxType", "Pick").Fill("ComboBoxMode", "Unselect").Press("ButtonApply"); });
  EXPECT_EQ(SelectObjectsWithManager(o.All, done, undone, nullptr, [&](bool v) {
              EXPECT_FALSE(v);
              ++picks;
              return true;
            }), -1);
  EXPECT_EQ(picks, 1);
  GetSelectedFlags(o.All, flags);
  EXPECT_EQ(flags, Mask("FTTFF"));

  // The mask wrapper works on the caller's mask: "All" / "Invert" clears it.
  TBoolArray mask = Mask("TTFFF");
  // The working mask of "All" is TTTTT and its inversion FFFFF, so the two entries set in the mask
  // are the two reported as undone.
  script.Next([](TModalRun& run) { run.Fill("ComboBoxType", "All").Fill("ComboBoxMode", "Invert").Press("ButtonApply"); });
  EXPECT_TRUE(ui::SelectMaskWithManager(o.All, mask, done, undone, nullptr, nullptr));
  EXPECT_EQ(mask, Mask("FFFFF"));
  EXPECT_EQ(undone, 2);
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  EXPECT_FALSE(ui::SelectMaskWithManager(o.All, mask, done, undone, nullptr, nullptr));

  // The hook forwarder of the lower layers reaches the dialogs' applier.
  mask = Mask("FFFFF");
  // Without the ui qualifier this calls the function in veltra itself, which relies on the hooks
  // installed at the start of the test. The rule needs no dialog, so no script step is queued.
  EXPECT_TRUE(ApplySelection(o.All, {TSelectionType::stAll, TSelectionMode::smFromAll, "", nullptr}, mask, done,
                             undone, nullptr, nullptr));
  EXPECT_EQ(mask, Mask("TTTTT"));
  EXPECT_TRUE(script.Failures().empty());
}

}  // namespace
}  // namespace veltra
