// The object list dialogs and the one-call pickers over geometry objects and library files.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricLibraries.h"
#include "Geometry.Points.h"
#include "Geometry.Utils.UI.h"
#include "UnitFrameApply.h"
#include "UnitGeomObjectManager.h"
#include "UnitObjectManager.h"
#include "UnitVisualObjectManager.h"

namespace veltra {
namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TPromptKind;
using testing::TScriptedPrompts;

// Three points "P1", "P2", "Q3" and two lines "L1", "LP2", freed afterwards.
struct TGeomObjects {
  // The order is fixed and the tests rely on it: 0 to 2 are the points P1, P2 and Q3, 3 and 4 the
  // lines L1 and LP2. A new object goes at the end, or the indexes in the tests and in Lines()
  // point at something else.
  TGeomObjectArray All;
  TGeomObjects() {
    RegisterGeometryClasses();
    for (const char* name : {"P1", "P2", "Q3"}) Add(NewGeomObject<TGlobalPoint>(), name);
    for (const char* name : {"L1", "LP2"}) Add(NewGeomObject<TStraightLine>(), name);
  }
  ~TGeomObjects() {
    // The lines' end points are objects of their own, as a model would hold them.
    TGeomObjectArray all = All;
    // The generated objects are added to the local copy, so All still holds the five named objects
    // while the copy is freed.
    AddGeneratedObjects(all);
    for (TGeomObject* o : all) Free(o);
  }
  void Add(TGeomObject* o, const char* name) {
    o->SetName(name);
    All.push_back(o);
  }
  TObjectArray Objects() const { return TObjectArray(All.begin(), All.end()); }
  // Picks the lines by their place in All, which holds as long as the constructor adds three
  // points before them.
  TGeomObjectArray Lines() const { return {All[3], All[4]}; }
};

// Reads the lines from top to bottom, so comparing the result checks the number of lines and their
// order together with the texts.
QStringList Lines(const QListWidget* list) {
  QStringList r;
  for (int i = 0; i < list->count(); ++i) r << list->item(i)->text();
  return r;
}

TEST(ObjectManager, LinesShowNameAndClassOrNameAlone) {
  TGeomObjects g;
  std::unique_ptr<TFObjectManager> plain(CreateForm<TFObjectManager>(TFormOwner::None()));
  plain->SetObjects({g.All[0], g.All[3]});
  EXPECT_EQ(Lines(plain->ListBoxObjects), (QStringList{"P1 : Global Point", "L1 : Straight Line"}));
  EXPECT_EQ(plain->PageControl1->tabText(0), "Objects");
  EXPECT_EQ(plain->Label1->text(), "Selected :");

  std::unique_ptr<TFNamedObjectManger> named(CreateForm<TFNamedObjectManger>(TFormOwner::None()));
  // A null entry is not dropped: it keeps its place in the list as the line "NONE", so line
  // numbers still match the array that was given.
  named->SetObjects({g.All[0], nullptr});
  EXPECT_EQ(Lines(named->ListBoxObjects), (QStringList{"P1", "NONE"}));
  named->SetObjectsByNames({"Sphere", "Torus"});
  EXPECT_EQ(Lines(named->ListBoxObjects), (QStringList{"Sphere", "Torus"}));
  // The named objects of a call are freed by the next call and by the manager itself (a leak
  // checker sees it).
  named->SetObjectsByNames({"Cone"});
  // Switching from names back to objects replaces the list, so "Cone" must not remain beside "P2".
  named->SetObjects({g.All[1]});
  EXPECT_EQ(Lines(named->ListBoxObjects), (QStringList{"P2"}));
}

TEST(ObjectManagerInputFocus, CountFollowsKeysAndMouseAndCtrlASelectsAllOnlyInMultiMode) {
  TGeomObjects g;
  std::unique_ptr<TFObjectManager> form(CreateForm<TFObjectManager>(TFormOwner::None()));
  form->SetObjects(g.Objects());
  form->show();
  QListWidget* list = form->ListBoxObjects;
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedNumber(), 5);
  EXPECT_EQ(form->LabelCount->text(), "5");
  const QRect second = list->visualItemRect(list->item(1));
  // The click goes to the viewport because visualItemRect gives its rectangle in viewport
  // coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  // Events still waiting in the queue are handled before the count and its label are read.
  QApplication::processEvents();
  EXPECT_EQ(form->SelectedNumber(), 1);
  EXPECT_EQ(form->LabelCount->text(), "1");

  // The click left one line selected. If Ctrl+A still worked in this mode, the count would move
  // away from 1.
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedNumber(), 1) << "Ctrl+A does nothing with single selection";
  EXPECT_EQ(form->LabelCount->text(), "1");
}

TEST(ObjectManager, SingleSelectionExecuteKeepsOneLineAndCancelGivesNoObject) {
  TGeomObjects g;
  std::unique_ptr<TFObjectManager> form(CreateForm<TFObjectManager>(TFormOwner::None()));
  form->SetObjects(g.Objects());
  form->SetSelection({true, false, true, true, false});
  EXPECT_EQ(form->SelectedNumber(), 3);

  TModalScript script;
  // The step is queued before Execute, because Execute comes back only once the window has been
  // closed. Inside it the selection of three must already be cut down to one, since Execute is
  // told not to allow several.
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFObjectManager&>(run.Form());
    EXPECT_EQ(f.SelectedNumber(), 1);
    EXPECT_EQ(f.ListBoxObjects->selectedItems().size(), 1);
    EXPECT_EQ(f.SelectedObjectNumber(), 3) << "the last selected line stays current";
    run.Press("ButtonApply");
  });
  ASSERT_TRUE(form->Execute("Pick", false));
  EXPECT_EQ(form->windowTitle(), "Pick");
  EXPECT_EQ(form->SelectedObject(), g.All[3]);

  // The same form is used again after a successful pick, so the null object below shows that
  // cancelling drops the earlier choice of L1 and does not hand it out again.
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  EXPECT_FALSE(form->Execute("Pick", false));
  EXPECT_EQ(form->SelectedObject(), nullptr);
  EXPECT_TRUE(script.Failures().empty());
}

TEST(ObjectManager, VisualManagerShowsTheSelectionWhileOpenAndClearsItAfterwards) {
  TGeomObjects g;
  // Holds the last state told for an object, while calls counts every call. Both are declared
  // before the form, so they are still alive when the form, which keeps references to them through
  // its callback, is destroyed.
  std::map<TObject*, bool> shown;
  int calls = 0;
  std::unique_ptr<TFVisualObjectManager> form(CreateForm<TFVisualObjectManager>(TFormOwner::None()));
  form->VisualizeProcedure = [&](TObject* o, bool v) {
    shown[o] = v;
    ++calls;
  };
  form->SetObjects(g.Objects());
  TModalScript script;
  script.Next([&](TModalRun& run) {
    auto& f = static_cast<TFVisualObjectManager&>(run.Form());
    QListWidget* list = f.ListBoxObjects;
    // Calls made while the window was opening are left out, so the count below belongs to the
    // click.
    calls = 0;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QApplication::processEvents();
    EXPECT_GE(calls, 5) << "one call per line";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown[g.All[i]], i == 2) << i;
    run.Press("ButtonApply");
  });
  ASSERT_TRUE(form->Execute("Show", true));
  // Closing hides the picked object too, although the window was confirmed and not cancelled.
  for (TGeomObject* o : g.All) EXPECT_FALSE(shown[o]);
}

TEST(ObjectManager, GeomManagerListsOnlyItsKindAndFocusesByDefault) {
  TGeomObjects g;
  TFGeomObjectManager* raw = nullptr;
  CreateGeomObjectManager(TGeomBasic::gbLine, raw);
  // The creating call hands the form back through raw. The unique_ptr deletes it at the end of the
  // test, although the form reports the application as its owner.
  std::unique_ptr<TFGeomObjectManager> form(raw);
  EXPECT_TRUE(form->OwnedByApplication());
  EXPECT_EQ(form->PageControl1->tabText(0), "Geom Objects");
  form->SetObjects(g.Objects());
  EXPECT_EQ(Lines(form->ListBoxObjects), (QStringList{"L1 : Straight Line", "LP2 : Straight Line"}));
  TModalScript script;
  script.Next([&](TModalRun& run) {
    auto& f = static_cast<TFGeomObjectManager&>(run.Form());
    EXPECT_EQ(f.PageControl1->tabText(0), "Geometry objects (LINE)");
    // The flags count the manager's own two lines, so the second one means LP2, not P2, which is
    // second in All.
    f.SetSelection({false, true});
    EXPECT_TRUE(g.All[4]->Focused());
    EXPECT_FALSE(g.All[3]->Focused());
    run.Press("ButtonApply");
  });
  ASSERT_TRUE(form->Execute("Line", false));
  EXPECT_EQ(form->SelectedObject(), g.All[4]) << "the index is one of the manager's own list";
  // The focus lasts as long as the window: the object is still the selected one, but it is no
  // longer focused.
  EXPECT_FALSE(g.All[4]->Focused());
}

TEST(GeometryPickers, EmptyKindGivesAnEmptyListAndConfirmingGivesNoObject) {
  TGeomObjects g;
  // Starts with an object, so the null below proves that the picker writes the result even when it
  // returns false.
  TObject* selected = g.All[0];
  EXPECT_FALSE(SelectPointObject("Point", {}, selected)) << "an empty array";
  EXPECT_EQ(selected, nullptr);

  TModalScript script;
  // Lines given to the point picker leave nothing to list, yet the window opens, unlike with an
  // empty array. Confirming it returns true with a null object, so a caller has to check the
  // pointer as well as the result.
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFGeomObjectManager&>(run.Form());
    EXPECT_EQ(f.ListBoxObjects->count(), 0);
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(SelectPointObject("Point", g.Lines(), selected));
  EXPECT_EQ(selected, nullptr);

  // The line picker gets all five objects and lists two, so the first flag selects L1, which is
  // All[3].
  script.Next([&](TModalRun& run) {
    static_cast<TFGeomObjectManager&>(run.Form()).SetSelection({true, false});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(SelectLineObject("Line", g.All, selected));
  EXPECT_EQ(selected, g.All[3]);
  for (TGeomObject* o : g.All) EXPECT_FALSE(o->Focused()) << o->Name();
  EXPECT_EQ(script.Runs(), 2);
}

// Library files written by the library module itself.
struct TLibrary {
  // Must stay above File: members are initialised in the order of their declaration, and File is
  // built from the folder's path.
  testing::TFixtureFolder Folder;
  std::string File = Folder.Path() + "/Curves.txt";
  // Writes one definition for a name, with the formulas "t", "0", "0" and a parameter a of value
  // "1". An empty list writes no file at all.
  explicit TLibrary(std::initializer_list<const char*> names) {
    bool first = true;
    for (const char* n : names) {
      // A failure is recorded with EXPECT because ASSERT returns from the function, which a
      // constructor does not allow.
      EXPECT_TRUE(SaveParametricDefinition(File, CurveLibraries.BlockPrefix, n, "TCartesianSystem", first, "t",
                                           "0", "0", {"a"}, {"1"}));
      first = false;
    }
  }
};

// The three blocks go through a library with no name, with one and with three. Without a name
// there is a box and no list, a single pick of one name needs no window, and a choice among
// several opens the list.
TEST(LibraryPickers, NamesDecideBetweenInformationNoDialogAndTheList) {
  const std::string prefix = CurveLibraries.BlockPrefix;
  {
    TLibrary lib({});
    // The constructor wrote nothing for the empty list, so an empty file is made here. This tells
    // a file without definitions from the missing file tried further down.
    std::ofstream(lib.File) << "";
    TScriptedPrompts prompts;
    std::string name = "old";
    EXPECT_FALSE(SelectLibraryDefinition(lib.File, prefix, name));
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piInformation);
    EXPECT_EQ(prompts.Records()[0].Text,
              "No object found in file \"" + lib.File + "\"\rby header \"" + prefix + "\"");
    TStringArray names;
    EXPECT_FALSE(SelectLibraryDefinitions(lib.Folder.Path() + "/missing.txt", prefix, names));
    EXPECT_EQ(prompts.Records().size(), 2u) << "a missing file shows the box too";
  }
  {
    TLibrary lib({"Helix"});
    TModalScript script;
    std::string name;
    EXPECT_TRUE(SelectLibraryDefinition(lib.File, prefix, name));
    EXPECT_EQ(name, "Helix");
    EXPECT_EQ(script.Runs(), 0) << "one name needs no dialog";

    // With several names allowed, the list opens even for a single name, so that the user can
    // still decline it.
    script.Next([](TModalRun& run) {
      EXPECT_EQ(run.Form().windowTitle(), "Select Parametrics");
      auto& f = static_cast<TFNamedObjectManger&>(run.Form());
      EXPECT_TRUE(f.MultiSelect());
      f.SetSelection({true});
      run.Press("ButtonApply");
    });
    TStringArray names;
    EXPECT_TRUE(SelectLibraryDefinitions(lib.File, prefix, names));
    EXPECT_EQ(names, (TStringArray{"Helix"}));
    EXPECT_EQ(script.Runs(), 1);
  }
  {
    TLibrary lib({"Helix", "Spiral", "Circle"});
    TModalScript script;
    // The flags select the second of three lines, so "Spiral" has to come back, with the formula
    // "t" and the parameter a that the fixture wrote.
    script.Next([](TModalRun& run) {
      EXPECT_EQ(run.Form().windowTitle(), "Select Parametric");
      auto& f = static_cast<TFNamedObjectManger&>(run.Form());
      EXPECT_FALSE(f.MultiSelect());
      f.SetSelection({false, true, false});
      run.Press("ButtonApply");
    });
    std::string name, f1, f2, f3;
    TClass lcs = nullptr;
    TStringArray pn, pv;
    EXPECT_TRUE(SelectAndLoadParametricDefinition(lib.File, prefix, name, lcs, f1, f2, f3, pn, pv));
    EXPECT_EQ(name, "Spiral");
    EXPECT_EQ(f1, "t");
    EXPECT_EQ(pn, (TStringArray{"a"}));

    // The variables still hold the results of the pick of "Spiral", so finding them empty shows
    // that a cancelled call clears them.
    script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
    EXPECT_FALSE(SelectAndLoadParametricDefinition(lib.File, prefix, name, lcs, f1, f2, f3, pn, pv));
    EXPECT_TRUE(name.empty() && f1.empty() && pn.empty());
  }
}

}  // namespace
}  // namespace veltra
