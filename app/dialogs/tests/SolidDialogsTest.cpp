// The solid dialogs: the solid body from selected surfaces, the custom parametric kinds with their
// parameters, and the parametric solid with its libraries and the faces read from surface
// definitions.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Geometry.ParametricLibraries.h"
#include "Geometry.Solids.h"
#include "GeometryDialogTestSupport.h"
#include "Models.Geometry.h"
#include "Physics.Materials.h"
#include "Veltra.Messages.h"
#include "StringGrid.h"
#include "TextUtils.h"
#include "UnitFCreateCustomParametricSolid.h"
#include "UnitFCreateParametricSolid.h"
#include "UnitFSolid.h"
#include "UnitFTextEditor.h"
#include "UnitFrameCreate.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVectorFunctions.h"
#include "UnitObjectManager.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The size test comes first because the subtraction is unsigned: a tail longer than s would wrap
// round to a huge position and make compare throw. With s "abc" and tail "bc" it compares two
// characters from position 1. An empty tail matches any string.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The text windows the dialog opened with that caption; closed and freed by the caller.
std::vector<TFTextEditor*> TextWindows(const QString& caption) {
  // Qt hands out the widget list by value and the matches are copied into a vector, so a caller
  // may delete the windows while walking the result. The title must match exactly; other top-level
  // widgets fall out at the cast.
  std::vector<TFTextEditor*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* editor = qobject_cast<TFTextEditor*>(w); editor && editor->windowTitle() == caption)
      found.push_back(editor);
  return found;
}

// A window without a text field gives an empty string, so a test that searches the text fails on
// its expectation instead of crashing on a null pointer.
std::string WindowText(TFTextEditor* editor) {
  auto* text = editor->findChild<QPlainTextEdit*>();
  return text ? text->toPlainText().toStdString() : std::string();
}

// Shared ground for the solid dialogs: a problem with two materials, a folder for the files a test
// writes, and two planes on request.
class SolidDialogs : public GeometryDialogTest {
 protected:
  // The base set-up runs first because the materials are added to the problem it prepares. Their
  // order matters: the material list test counts on two entries and works with position 1. Mark
  // comes last, so that entries logged here are not taken for those of a test.
  void SetUp() override {
    GeometryDialogTest::SetUp();
    folder = std::make_unique<TFixtureFolder>();
    AddMaterial("Lead");
    AddMaterial("Steel");
    Mark();
  }
  // The warning windows are top-level widgets that no dialog pointer in the tests leads to, so
  // they are found by title and deleted here; left open, they would be counted by the next test
  // that expects exactly one. The folder goes last, after the base has torn down what might still
  // use its files.
  void TearDown() override {
    for (TFTextEditor* w : TextWindows("Warning for parametric surface(s) reading")) delete w;
    GeometryDialogTest::TearDown();
    folder.reset();
  }
  // Two parallel planes, with the third coordinate 0 and 1. A failed ASSERT leaves only this
  // helper, not the test that called it, so the test then runs on and fails at its own checks.
  void AddSurfaces() {
    ASSERT_TRUE(problem->CreateParametric3DSurface("S1", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
    ASSERT_TRUE(problem->CreateParametric3DSurface("S2", "L[1]", "L[2]", "1", "Cartesian", {}, {}));
    Mark();
  }
  std::unique_ptr<TFixtureFolder> folder;
};

TEST_F(SolidDialogs, SolidBodyCountsSelectedSurfacesAndCreatesFromThemWithoutPreview) {
  AddSurfaces();
  TFSolid* dialog = Make<TFSolid>();
  // Shown before anything is picked, so the count must start at 0 and can reach 2 only by
  // following the selection while the dialog is open.
  dialog->show();
  EXPECT_EQ(dialog->windowTitle(), "Solid Body");
  EXPECT_EQ(dialog->LabelSelected->text(), "0");
  // Only the stem is compared, because the rest of the proposed name is a number that changes
  // after a store.
  EXPECT_EQ(dialog->LabeledEditName->text().left(5), "SOLID");
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("S1")));
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("S2")));
  EXPECT_EQ(dialog->LabelSelected->text(), "2") << "the count follows the selection";
  // This dialog reports success without building a trial object, unlike the parametric kinds
  // below, which leave one in the geometry model.
  EXPECT_TRUE(dialog->TryCreateObject());
  EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr) << "no preview";

  // Read before the click: storing the solid puts the next proposed name in the field, and the
  // search below needs the old one.
  const std::string name = dialog->LabeledEditName->text().toStdString();
  dialog->ComboBoxMaterial->setEditText("Steel");
  dialog->CreateFrame1->ButtonCreatePlus->click();
  TGeomObject* solid = Find(name);
  ASSERT_NE(solid, nullptr) << LastEntry();
  EXPECT_EQ(dialog->LabelSelected->text(), "0");
  EXPECT_NE(dialog->LabeledEditName->text().toStdString(), name) << "renumbered after the store";

  // The store has emptied the selection, so this second click has no surfaces to work with. It
  // must add no object and log the reason; only the end of the entry is compared, as log entries
  // can carry a prefix.
  const int count = ObjectCount();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_EQ(ObjectCount(), count);
  EXPECT_TRUE(EndsWith(LastEntry(), "No selected object \"SURFACE\" found.")) << LastEntry();
}

TEST_F(SolidDialogs, CustomKindsAreListedInRegistrationOrderWithTheirParametersAndDefaults) {
  // One expected row of the list. Names and defaults run in parallel, so the default at index 2
  // belongs to the name at index 2.
  struct TKind {
    const char* caption;
    TStringArray names, defaults;
  };
  // The position in this table is the expected index in the combo box, so a kind added in the
  // middle moves those after it. Defaults are compared as text: "10e-1" would not match "1",
  // though the numbers are equal.
  const std::vector<TKind> kinds = {
      {"Parametric Parallelepiped", {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}},
      {"Parametric Cylinder", {"R1", "R2", "H"}, {"1e-1", "2e-1", "1e-1"}},
      {"Parametric Cylindrical Sector", {"R1", "R2", "P1", "P2", "H"}, {"1e-1", "2e-1", "0", "Pi/4", "1e-1"}},
      {"Parametric Spherical Sector", {"R", "r1", "r2", "P1", "P2", "H"}, {"1", "4e-1", "5e-1", "0", "Pi/2", "0"}},
      {"Native Spherical Sector", {"R1", "R2", "P1", "P2", "T1", "T2"}, {"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"}},
      {"Native Cylinder With Hole Symmetric", {"R1", "R2", "r", "H", "P2"}, {"9e-1", "10e-1", "1e-1", "10e-1", "Pi/3"}},
      {"Parametric Block", {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}},
  };
  TFCreateCustomParametricSolid* dialog = Make<TFCreateCustomParametricSolid>();
  dialog->show();
  ASSERT_EQ(dialog->ComboBoxSolidType->count(), static_cast<int>(kinds.size()));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].caption);
    EXPECT_EQ(dialog->ComboBoxSolidType->itemText(int(i)).toStdString(), kinds[i].caption);
    // Setting the index from code does not emit activated, which Qt sends only when the user
    // chooses. The signal is therefore emitted by hand, or the dialog would not act on the choice.
    dialog->ComboBoxSolidType->setCurrentIndex(int(i));
    emit dialog->ComboBoxSolidType->activated(int(i));
    TStringArray names, values;
    dialog->FrameParameters1->GetParameters(names, values);
    EXPECT_EQ(names, kinds[i].names);
    EXPECT_EQ(values, kinds[i].defaults);
    TGeomObject* preview = problem->GeometryModel()->TryObject();
    ASSERT_NE(preview, nullptr) << "choosing a kind previews it";
    // The class name follows from the caption: "Parametric Cylinder" loses its space and gains a
    // T, giving "TParametricCylinder". A new caption for a kind therefore needs a matching class
    // name, or this check fails.
    EXPECT_EQ(preview->ClassName(), "T" + RemoveSpaces(kinds[i].caption));
  }
  // Columns 0 and 1 are fixed, which leaves column 2, the value, as the first one open to typing.
  EXPECT_EQ(dialog->FrameParameters1->StringGridParameters->FixedCols(), 2) << "only values can be typed";
}

TEST_F(SolidDialogs, EveryShowKeepsTheKindByPositionAndResetsTheValues) {
  TFCreateCustomParametricSolid* dialog = Make<TFCreateCustomParametricSolid>();
  dialog->show();
  dialog->ComboBoxSolidType->setCurrentIndex(1);
  emit dialog->ComboBoxSolidType->activated(1);
  // The column comes first and the row second: column 2 holds the values and row 1, below the
  // titles, is the first parameter. For the cylinder that is R1, whose default "1e-1" must be back
  // after the next show.
  dialog->FrameParameters1->StringGridParameters->SetCells(2, 1, "7");
  dialog->close();
  dialog->show();
  EXPECT_EQ(dialog->ComboBoxSolidType->currentText(), "Parametric Cylinder");
  EXPECT_EQ(dialog->FrameParameters1->StringGridParameters->Cells(2, 1), "1e-1");
}

TEST_F(SolidDialogs, CustomSolidPassesOnlyTheValuesAndAWrongCountIsLogged) {
  TFCreateCustomParametricSolid* dialog = Make<TFCreateCustomParametricSolid>();
  dialog->show();
  dialog->ComboBoxMaterial->setEditText("Lead");
  const std::string name = dialog->LabeledEditName->text().toStdString();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  ASSERT_NE(Find(name), nullptr) << LastEntry();
  // No kind was chosen, so the first in the list is the one created.
  EXPECT_EQ(Find(name)->ClassName(), "TParametricParallelepiped");

  // Row 0 holds the titles, so three rows keep WX and WY and drop WZ. The logged count of 2 also
  // shows that names are not passed along with the values; with them it would be 4.
  dialog->FrameParameters1->StringGridParameters->SetRowCount(3);  // two of the three values left
  const int count = ObjectCount();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_EQ(ObjectCount(), count);
  EXPECT_NE(LastEntry().find("Wrong number of parameters - 2 (expected 3)"), std::string::npos) << LastEntry();
}

// --- parametric solid ---

TEST_F(SolidDialogs, ParametricSolidLibraryRoundTripsFacesParametersAndSystem) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  // With nothing stored in the standard library yet, its menu is disabled.
  EXPECT_FALSE(dialog->Libraries->Standard->isEnabled());
  dialog->ComboBoxSys->setCurrentText("Cylindrical");
  dialog->FrameParameters1->SetParameters({"R", "H"}, {"1", "2"});
  dialog->FrameVectorFunctions1->SetFunctions({{"R", "L[1]", "H*L[2]"}, {"R*L[2]", "L[1]", "H"}});
  // The answer is queued before the action is triggered, because the action asks for the name
  // while it runs and returns only afterwards.
  prompts.Answer(TScriptedAnswer::Enter("Drum"));
  dialog->Libraries->AddStandard->trigger();
  const std::string file = ParametricLibraryFileName(SolidLibraries, false);
  const std::string text = ReadFile(file);
  // These checks pin the layout of the stored block: the heading, the coordinate system, numbered
  // faces, then one line per parameter and the end line, with CR LF between them. Reading depends
  // on the same layout.
  EXPECT_NE(text.find("Begin ParametricSolid::Drum\r\nLCS=Cylindrical\r\nSURFACE0="), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nSURFACE1="), std::string::npos);
  EXPECT_NE(text.find("\r\nR=1\r\nH=2\r\nEnd ParametricSolid::Drum"), std::string::npos);
  ASSERT_EQ(dialog->Libraries->Standard->actions().size(), 1);

  // The grids are emptied first, so that what is compared below can only have come from the
  // library and not from what was typed earlier.
  dialog->Clearsolidfunctions1->trigger();
  dialog->Libraries->Standard->actions().at(0)->trigger();
  TStringVectorArray faces;
  dialog->FrameVectorFunctions1->GetFunctions(faces);
  // The extra parentheses keep the commas inside the braces from being taken as separate macro
  // arguments.
  EXPECT_EQ(faces, (TStringVectorArray{{"R", "L[1]", "H*L[2]"}, {"R*L[2]", "L[1]", "H"}}));
  TStringArray names, values;
  dialog->FrameParameters1->GetParameters(names, values);
  EXPECT_EQ(names, (TStringArray{"R", "H"}));
  EXPECT_EQ(values, (TStringArray{"1", "2"}));
  EXPECT_EQ(dialog->ComboBoxSys->currentText(), "Cylindrical");
  // The name proposed after reading is the library name plus the next free number: with a highest
  // ID of 4 it would be "Drum5".
  EXPECT_EQ(dialog->LabeledEditName->text().toStdString(), "Drum" + std::to_string(problem->MaxGeomID() + 1));
}

TEST_F(SolidDialogs, ReadingSurfacesMergesParametersWarnsAndReplacesOnlyTheBlankStartingRow) {
  const std::string file = (fs::path(folder->Path()) / "faces.txt").string();
  // Bottom and Top both use R but with different values, 1 and 2, which is what forces a merge.
  // The second call adds to the file the first one wrote, as the faces expected below show.
  ASSERT_TRUE(SaveParametricDefinition(file, "Parametric3DSurface::", "Bottom", "Cartesian", true, "R*L[1]", "L[2]",
                                       "0", {"R"}, {"1"}));
  ASSERT_TRUE(SaveParametricDefinition(file, "Parametric3DSurface::", "Top", "Cartesian", false, "R*L[1]", "L[2]",
                                       "H", {"R", "H"}, {"2", "3"}));
  // Binary mode keeps the CR LF pairs as written on every platform. The empty LCS line is the
  // point of this block, as it must bring a warning without losing the face. The stream is a
  // temporary, so the file is flushed and closed at the end of the statement, before the dialog
  // reads it.
  std::ofstream(file, std::ios::binary | std::ios::app)
      << "\r\nBegin Parametric3DSurface::Loose\r\nLCS=\r\nF1=L[1]\r\nF2=L[2]\r\nF3=1\r\nEnd Parametric3DSurface::Loose\r\n";
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  TModalScript script;
  // Answers the selection window by taking every listed surface. The cast is unchecked and relies
  // on the title compared just above it.
  const auto chooseAll = [](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Select Parametrics");
    static_cast<TFObjectManager&>(run.Form()).ListBoxObjects->selectAll();
    run.Press("ButtonApply");
  };
  // The script and the file name both have to be waiting before the trigger, which runs the prompt
  // and the modal window inside the call. One Next serves one window, so the second reading queues
  // its own.
  script.Next(chooseAll);
  prompts.Answer(TScriptedAnswer::Enter(file));
  dialog->ReadSurfaceasText1->trigger();

  TStringVectorArray faces;
  dialog->FrameVectorFunctions1->GetFunctions(faces);
  // Three faces in file order, not four: the blank row the grid opens with has been replaced by
  // the first one read.
  EXPECT_EQ(faces, (TStringVectorArray{{"R*L[1]", "L[2]", "0"}, {"R*L[1]", "L[2]", "H"}, {"L[1]", "L[2]", "1"}}));
  TStringArray names, values;
  dialog->FrameParameters1->GetParameters(names, values);
  EXPECT_EQ(names, (TStringArray{"R", "H"}));
  // R comes from Bottom as 1 and the 2 of Top is dropped with a warning; H occurs only in Top and
  // arrives as 3.
  EXPECT_EQ(values, (TStringArray{"1", "3"})) << "R keeps its first value";
  const auto windows = TextWindows("Warning for parametric surface(s) reading");
  ASSERT_EQ(windows.size(), 1u);
  const std::string warning = WindowText(windows[0]);
  EXPECT_NE(warning.find("Value merged R"), std::string::npos) << warning;
  EXPECT_NE(warning.find("Surface \"Loose\" LCS is not assigned"), std::string::npos) << warning;

  // The same file again, now onto filled rows: nothing is replaced, so 3 + 3 gives 6 faces,
  // repeated ones included.
  script.Next(chooseAll);
  prompts.Answer(TScriptedAnswer::Enter(file));
  dialog->ReadSurfaceasText1->trigger();
  dialog->FrameVectorFunctions1->GetFunctions(faces);
  EXPECT_EQ(faces.size(), 6u) << "filled grids are appended to";
  EXPECT_TRUE(script.Failures().empty());
}

TEST_F(SolidDialogs, ClearingLeavesOneBlankRowEachAndTheFailedPreviewIsLogged) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  dialog->ComboBoxSys->setCurrentText("Spherical");
  dialog->FrameParameters1->SetParameters({"R"}, {"1"});
  dialog->FrameVectorFunctions1->SetFunctions({{"R", "L[1]", "L[2]"}});
  // Set after the grids are filled, so that the single entry expected below belongs to the
  // clearing alone.
  Mark();
  dialog->Clearsolidfunctions1->trigger();
  // Two rows are the titles and one blank row, the same state as in a dialog just opened.
  EXPECT_EQ(dialog->FrameParameters1->StringGridParameters->RowCount(), 2);
  EXPECT_TRUE(dialog->FrameParameters1->IsEmpty());
  EXPECT_EQ(dialog->FrameVectorFunctions1->StringGridFunctions->RowCount(), 2);
  EXPECT_TRUE(dialog->FrameVectorFunctions1->IsEmpty());
  EXPECT_EQ(dialog->ComboBoxSys->currentIndex(), 0);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // preview of an emptied solid fails, and that is logged as a hint.
  EXPECT_EQ(entries[0].rfind("Hint : ", 0), 0u) << entries[0];
}

TEST_F(SolidDialogs, TheMaterialListKeepsItsPositionNotTheName) {
  TFCreateCustomParametricSolid* dialog = Make<TFCreateCustomParametricSolid>();
  dialog->show();
  ASSERT_EQ(dialog->ComboBoxMaterial->count(), 2);
  dialog->ComboBoxMaterial->setCurrentIndex(1);
  // The list is changed while the dialog is closed, so the next show has to refill it. Lead leaves
  // position 0, Steel moves up to it and Air takes position 1, which stays the current one.
  dialog->close();
  ASSERT_TRUE(problem->DeleteMaterial("Lead"));
  AddMaterial("Air");
  dialog->show();
  EXPECT_EQ(dialog->ComboBoxMaterial->currentIndex(), 1);
  EXPECT_EQ(dialog->ComboBoxMaterial->currentText(), dialog->ComboBoxMaterial->itemText(1));
  EXPECT_NE(dialog->ComboBoxMaterial->currentText(), "Steel") << "the position is kept, not the name";
}

TEST_F(SolidDialogs, ParametricSolidMenusFollowTheLibraryOnEveryRefreshingNotification) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  EXPECT_TRUE(dialog->Libraries->Standard->actions().isEmpty());
  // Written straight to the library file and not through the dialog, so the open dialog can learn
  // of it only from the notification sent next.
  ASSERT_TRUE(SaveParametricSolidDefinition(ParametricLibraryFileName(SolidLibraries, false), "ParametricSolid::",
                                            "FlatBox", "Cartesian", "SURFACE", true, {{"L[1]", "L[2]", "0"}}, {},
                                            {}));
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYCHANGED);
  ASSERT_EQ(dialog->Libraries->Standard->actions().size(), 1);
  // The stored name has no spaces; the menu puts one before the inner capital, turning "FlatBox"
  // into "Flat Box".
  EXPECT_EQ(dialog->Libraries->Standard->actions().at(0)->text(), "Flat Box");
}

TEST_F(SolidDialogs, ParametricSolidSavesAndReadsAnyTextFile) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  dialog->FrameParameters1->SetParameters({"A"}, {"3"});
  dialog->FrameVectorFunctions1->SetFunctions({{"A*L[1]", "L[2]", "0"}});
  const std::string file = (fs::path(folder->Path()) / "plate.solid").string();
  // Saving asks twice, first for the file and then for the name of the solid, and the answers are
  // used in that order. Reading, further down, asks only for the file.
  prompts.Answer(TScriptedAnswer::Enter(file)).Answer(TScriptedAnswer::Enter("Plate"));
  dialog->Libraries->SaveAsText->trigger();
  ASSERT_TRUE(fs::exists(file));
  dialog->Clearsolidfunctions1->trigger();
  prompts.Answer(TScriptedAnswer::Enter(file));
  dialog->Libraries->ReadAsText->trigger();
  TStringVectorArray faces;
  dialog->FrameVectorFunctions1->GetFunctions(faces);
  EXPECT_EQ(faces, (TStringVectorArray{{"A*L[1]", "L[2]", "0"}}));
  EXPECT_EQ(dialog->FrameParameters1->StringGridParameters->Cells(2, 1), "3");
  EXPECT_EQ(dialog->LabeledEditName->text().left(5), "Plate");
}

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class SolidDialogsInputFocus : public SolidDialogs {};

TEST_F(SolidDialogsInputFocus, EnterInTheSolidBodyMaterialCreatesAndEscapeCloses) {
  AddSurfaces();
  TFSolid* dialog = Make<TFSolid>();
  dialog->show();
  // Both planes: one alone encloses no volume and would be refused.
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("S1")));
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("S2")));
  const std::string name = dialog->LabeledEditName->text().toStdString();
  // The key goes to the line edit inside the editable combo box, the widget that holds the focus
  // while a user types a material.
  QTest::keyClick(dialog->ComboBoxMaterial->lineEdit(), Qt::Key_Return);
  EXPECT_NE(Find(name), nullptr) << LastEntry();
  QTest::keyClick(dialog->ComboBoxMaterial->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SolidDialogs, TypedParametersStayAcrossShows) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  // The opposite of the custom kinds, where each show puts the defaults back: here the parameters
  // are the user's own, and closing the dialog must not lose them.
  dialog->FrameParameters1->SetParameters({"R"}, {"5"});
  dialog->close();
  dialog->show();
  EXPECT_EQ(dialog->FrameParameters1->StringGridParameters->Cells(2, 1), "5");
}


// A unit cube whose six faces point outwards, typed as the user types them: one row per face.
const TStringVectorArray CubeFaces{{"L[2]", "L[1]", "0"}, {"L[1]", "L[2]", "A"}, {"0", "L[2]", "L[1]"},
                                   {"1", "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"}, {"L[2]", "1", "L[1]"}};

// A solid needs no parameter: the row the grid starts with, left blank, is none. A Create that the
// problem refuses brings the dialog back with everything typed and says why in a box.
TEST_F(SolidDialogs, ParametricSolidTakesABlankParameterRowAsNoneAndAFailedCreateKeepsTheInput) {
  struct TCase {
    const char* Label;
    const char* Name;
    TStringArray Names, Values;  // empty: the grid as the dialog opens it
    const char* Button;
    bool Created;
  };
  const std::vector<TCase> cases = {
      {"the opening blank row, Create", "CubeA", {}, {}, "ButtonCreate", true},
      {"a parameter and a blank row, Create+", "CubeB", {"A", ""}, {"1", ""}, "ButtonCreatePlus", true},
      {"a name without a value, Create", "CubeC", {"A", ""}, {"", ""}, "ButtonCreate", false},
      {"a name without a value, Create+", "CubeD", {"A"}, {""}, "ButtonCreatePlus", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case needs a dialog of its own, because typed parameters survive closing and would
    // spoil the blank opening row checked next.
    TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
    dialog->show();
    ASSERT_EQ(dialog->FrameParameters1->StringGridParameters->RowCount(), 2) << "one blank row to begin with";
    TStringVectorArray faces = CubeFaces;
    // The second face lies at height A. Where the case types no parameter, A would be unknown, so
    // the height is written as 1, which gives the same cube.
    if (c.Names.empty()) faces[1][2] = "1";
    dialog->FrameVectorFunctions1->SetFunctions(faces);
    if (!c.Names.empty()) dialog->FrameParameters1->SetParameters(c.Names, c.Values);
    dialog->ComboBoxMaterial->setEditText("Lead");
    dialog->LabeledEditName->setText(c.Name);
    const int before = ObjectCount();
    // Both the recorded boxes and the log are started afresh, so the checks below see only what
    // this click causes.
    prompts.Clear();
    Mark();

    QPushButton* button = dialog->CreateFrame1->findChild<QPushButton*>(c.Button);
    ASSERT_NE(button, nullptr);
    button->click();

    std::vector<TPromptRecord> boxes = prompts.Records();
    if (c.Created) {
      TGeomObject* solid = Find(c.Name);
      ASSERT_NE(solid, nullptr) << LastEntry();
      EXPECT_EQ(solid->ClassName(), "TParametricSolid");
      EXPECT_TRUE(boxes.empty());
      // Create closes the dialog after a success, while Create+ leaves it open for the next solid.
      EXPECT_EQ(dialog->isVisible(), std::string(c.Button) == "ButtonCreatePlus");
    } else {
      EXPECT_EQ(ObjectCount(), before);
      EXPECT_TRUE(dialog->isVisible()) << "a refused solid keeps its dialog";
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
      EXPECT_EQ(boxes[0].Text.rfind("Could not create Parametric SOLID by  Name = " + std::string(c.Name) + " ", 0), 0u)
          << boxes[0].Text;
      EXPECT_NE(boxes[0].Text.find("Empty formula"), std::string::npos) << boxes[0].Text;
      TStringVectorArray shown;
      dialog->FrameVectorFunctions1->GetFunctions(shown);
      EXPECT_EQ(shown, faces);
      TStringArray names, values;
      dialog->FrameParameters1->GetParameters(names, values);
      // The blank second row of CubeC is expected back too, as an empty name and an empty value: a
      // refusal must not tidy up the grid.
      EXPECT_EQ(names, c.Names);
      EXPECT_EQ(values, c.Values);
      EXPECT_EQ(dialog->LabeledEditName->text().toStdString(), c.Name);
      EXPECT_EQ(dialog->ComboBoxMaterial->currentText().toStdString(), "Lead");
    }
    dialog->close();
  }
}

// Return in the last cell of the face grid appends a blank row, as in the parameter grid: a row
// with no formula is no face, for the preview and for Create.
TEST_F(SolidDialogsInputFocus, ParametricSolidTakesABlankFaceRowAsNoFace) {
  TFCreateParametricSolid* dialog = Make<TFCreateParametricSolid>();
  dialog->show();
  TStringVectorArray faces = CubeFaces;
  faces[1][2] = "1";
  dialog->FrameVectorFunctions1->SetFunctions(faces);
  TStringGrid* grid = dialog->FrameVectorFunctions1->StringGridFunctions;
  // Column 3 of the last row is the last of the three formula cells, the place where Return adds a
  // row.
  grid->SetCurrentCell(3, grid->RowCount() - 1);
  // Only the release of the key is sent, and the row count checked next shows that this is enough
  // to append the row.
  QTest::keyRelease(grid, Qt::Key_Return);
  ASSERT_EQ(grid->RowCount(), 8) << "titles, six faces and the appended row";
  grid->SetCells(2, 7, "  ");  // blanks are no formula either
  ASSERT_NE(problem->GeometryModel()->TryObject(), nullptr) << "the preview leaves the blank row out";
  dialog->ComboBoxMaterial->setEditText("Lead");
  dialog->LabeledEditName->setText("Cube");
  prompts.Clear();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_TRUE(prompts.Records().empty());
  TGeomObject* solid = Find("Cube");
  ASSERT_NE(solid, nullptr) << LastEntry();
  // A volume of 1 shows that the six typed faces, and nothing from the blank row, make up the
  // solid.
  EXPECT_NEAR(static_cast<TBaseSolid*>(solid)->Volume(), 1.0, 1e-9);
}

// Every solid dialog passes the material as typed, and the problem judges it as the Material Name
// row does: a material the problem lacks, an empty name, one with a line break or with end blanks is
// refused in one box naming the row and the solid, the dialog open with everything as typed and
// nothing made; one of the problem's materials makes the solid of it.
TEST_F(SolidDialogs, EverySolidDialogRefusesAMaterialTheMaterialNameRowRefuses) {
  // The same unit cube in another order and without the parameter, made as surfaces F0 to F5 for
  // the solid body to select.
  const TStringVectorArray cube{{"0", "L[2]", "L[1]"}, {"1", "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"},
                                {"L[2]", "1", "L[1]"}, {"L[2]", "L[1]", "0"}, {"L[1]", "L[2]", "1"}};
  for (std::size_t i = 0; i < cube.size(); ++i)
    ASSERT_TRUE(problem->CreateParametric3DSurface("F" + std::to_string(i), cube[i][0], cube[i][1], cube[i][2],
                                                   "Cartesian", {}, {}));
  // Open shows a dialog that is ready to create, with the material and the name left to the loop,
  // so a refusal can be put down to the material.
  struct TDialog {
    const char* Label;
    std::function<QWidget*()> Open;
  };
  const std::vector<TDialog> dialogs = {
      {"Solid Body",
       [this]() -> QWidget* {
         // The faces are picked anew on each opening, because a successful create empties the
         // selection and the clean-up below deselects surfaces too.
         for (std::size_t i = 0; i < 6; ++i) problem->GeometryPickSelect(true, Find("F" + std::to_string(i)));
         auto* d = Make<TFSolid>();
         d->show();
         return d;
       }},
      {"Custom Parametric Solid",
       [this]() -> QWidget* {
         auto* d = Make<TFCreateCustomParametricSolid>();
         d->show();
         return d;
       }},
      {"Parametric Solid",
       [this]() -> QWidget* {
         auto* d = Make<TFCreateParametricSolid>();
         d->show();
         TStringVectorArray faces = CubeFaces;
         faces[1][2] = "1";
         d->FrameVectorFunctions1->SetFunctions(faces);
         return d;
       }},
  };
  // One value for each reason to refuse. Steel is a material of the problem, so " Steel " also
  // shows that end blanks are not trimmed away before the check.
  const char* const refused[] = {"Nothing", "", "Lead\nglass", " Steel "};
  // Three dialogs with two buttons and four bad materials make 24 refused clicks; each pair of
  // dialog and button ends with one accepted click, six in all.
  for (const TDialog& d : dialogs)
    for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
      for (const char* material : refused) {
        SCOPED_TRACE(std::string(d.Label) + ", " + button + ", " + Quoted(material));
        QWidget* dialog = d.Open();
        auto* combo = dialog->findChild<QComboBox*>("ComboBoxMaterial");
        ASSERT_NE(combo, nullptr);
        combo->setEditText(material);
        dialog->findChild<QLineEdit*>("LabeledEditName")->setText("Ghost");
        const int before = ObjectCount();
        // Read back from the field instead of taken from the table, as a one-line edit may show a
        // line break differently from the text it was given.
        const std::string typed = combo->currentText().toStdString();
        prompts.Clear();
        Mark();
        dialog->findChild<TCreateFrame*>()->findChild<QPushButton*>(button)->click();
        EXPECT_EQ(ObjectCount(), before) << LastEntry();
        EXPECT_EQ(Find("Ghost"), nullptr);
        EXPECT_TRUE(dialog->isVisible()) << "a refused material keeps its dialog";
        EXPECT_EQ(combo->currentText().toStdString(), typed);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("LabeledEditName")->text().toStdString(), "Ghost");
        const std::vector<TPromptRecord> boxes = prompts.Records();
        ASSERT_EQ(boxes.size(), 1u) << LastEntry();
        EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
        EXPECT_EQ(boxes[0].Text, problem->CreationRefusal());
        EXPECT_NE(boxes[0].Text.find("\"MaterialName\" of \"Ghost\": "), std::string::npos) << boxes[0].Text;
        // The parametric dialogs may hold a preview and the solid body has none, so the pointer is
        // tested first; a preview is allowed as long as it does not bear the refused name.
        if (problem->GeometryModel()->TryObject()) {
          EXPECT_NE(problem->GeometryModel()->TryObject()->Name(), "Ghost") << "no preview of the refused solid";
        }
        dialog->close();
      }
      // The counterpart with a known material: the same steps now succeed, which shows that the
      // refusals above were not caused by the rest of the input.
      SCOPED_TRACE(std::string(d.Label) + ", " + button + ", Lead");
      QWidget* dialog = d.Open();
      dialog->findChild<QComboBox*>("ComboBoxMaterial")->setEditText("Lead");
      dialog->findChild<QLineEdit*>("LabeledEditName")->setText("Made");
      prompts.Clear();
      dialog->findChild<TCreateFrame*>()->findChild<QPushButton*>(button)->click();
      EXPECT_TRUE(prompts.Records().empty());
      auto* solid = AsClass<TBaseSolid>(Find("Made"));
      ASSERT_NE(solid, nullptr) << LastEntry();
      EXPECT_EQ(solid->MaterialName(), "Lead");
      // The solid is removed so that the name "Made" is free for the next round. Surfaces are
      // deselected before the deletion, because F0 to F5 must outlive it for the next solid body.
      // The text the call fills in is shown only if the solid is still there.
      solid->SetSelected(true);
      std::string ignored;
      problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSurface, false);
      problem->GeometryModel()->DeleteSelectedBasics(TGeomBasic::gbSolid, true, ignored);
      ASSERT_EQ(Find("Made"), nullptr) << ignored;
      dialog->close();
    }
}

}  // namespace
}  // namespace veltra::testing
