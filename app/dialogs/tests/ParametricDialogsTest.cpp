// The parametric curve and surface dialogs with their libraries in a temporary program folder,
// and the surface dialogs built on picked lines: pick chains, exchanging lines, the generated
// surface text, and the line on a surface.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

#include "CoordinateSystems.h"
#include "Geometry.ParametricLibraries.h"
#include "GeometryDialogTestSupport.h"
#include "Models.Geometry.h"
#include "Projects.Manager.h"
#include "StringGrid.h"
#include "UnitCurve.h"
#include "UnitExtrudedSurface.h"
#include "UnitFFourLineSurface.h"
#include "UnitFLineOnSurface.h"
#include "UnitFTextEditor.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameVector.h"
#include "UnitObjectManager.h"
#include "UnitSurface.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Captions come in menu order, so position i in the list is the entry that Choose(menu, i)
// triggers.
QStringList MenuCaptions(QMenu* menu) {
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  return captions;
}

// Searching backwards from position 0 can match only at the very start, so a hint text later in
// the entry does not count.
bool StartsWithHint(const std::string& entry) { return entry.rfind("Hint : ", 0) == 0; }

// Triggers the action directly, without opening the menu. The index must exist, which is why
// several tests assert the captions first.
void Choose(QMenu* menu, int index) { menu->actions().at(index)->trigger(); }

// Each test gets its own library folder. Tests that need a prepared library write the file before
// they make the dialog, because the menus are expected to be filled as soon as the dialog exists.
class ParametricDialogs : public GeometryDialogTest {
 protected:
  void SetUp() override {
    GeometryDialogTest::SetUp();
    folder = std::make_unique<TFixtureFolder>();
  }
  // The folder goes after the base teardown, so it still exists while the base class finishes its
  // own cleanup.
  void TearDown() override {
    GeometryDialogTest::TearDown();
    folder.reset();
  }
  // Sets only the name and the three components. The coordinate system, the parameter box and the
  // grid keep what they had, so a test that depends on them must set them itself.
  static void Fill(TFParametricFunctions* d, const char* name, const char* f1, const char* f2, const char* f3) {
    d->LabeledEditName->setText(name);
    d->FrameVector1->LabeledEditX1->setText(f1);
    d->FrameVector1->LabeledEditX2->setText(f2);
    d->FrameVector1->LabeledEditX3->setText(f3);
  }
  // SX counts from 1, and the result is in the same order as the last three arguments of Fill.
  static std::vector<std::string> Formulas(TFParametricFunctions* d) {
    return {d->FrameVector1->SX(1), d->FrameVector1->SX(2), d->FrameVector1->SX(3)};
  }
  std::unique_ptr<TFixtureFolder> folder;
};

struct TLibraryCase {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
  const char* dialog;
  // Returns a dialog that the caller owns; the test wraps it in a unique_ptr straight away.
  std::function<TFParametricFunctions*(ParametricDialogs&)> make;
  const char* folder;
  const char* file;
  // Includes the trailing "::", since the block name is formed by appending the definition's name
  // directly to it.
  const char* prefix;
  // Selects which of the dialog's two sets of library, delete and add actions the test uses, and
  // must agree with the file named above.
  bool additional;
  std::vector<std::string> formulas;  // in the dialog's own parameters
};

class LibraryRoundTrip : public ParametricDialogs, public ::testing::WithParamInterface<TLibraryCase> {};

// Follows one definition through the whole cycle: typed in, added to the library, overwritten in
// the dialog, then chosen from the menu. The checks cover the stored bytes, both menus, every
// restored field and the preview.
TEST_P(LibraryRoundTrip, AddedDefinitionIsStoredAsABlockAndChoosingItFillsTheDialogWithOnePreview) {
  const TLibraryCase& c = GetParam();
  const fs::path libraryFolder = fs::path(folder->Path()) / c.folder;
  // Removing the folder first means that the directory check below can pass only if making the
  // dialog creates it.
  fs::remove_all(libraryFolder);
  TFParametricFunctions* dialog = c.make(*this);
  const std::unique_ptr<QWidget> owned(dialog);
  EXPECT_TRUE(fs::is_directory(libraryFolder)) << "made when missing";
  QMenu* library = c.additional ? dialog->AdditionalLibrary1 : dialog->StandardLibrary1;
  QMenu* deleting = c.additional ? dialog->DeleteFromAdditionalLibrary1 : dialog->DeleteFromStandardLibrary1;
  // An empty library disables both the menu for choosing and the one for deleting; the first
  // stored definition brings them back.
  EXPECT_FALSE(library->isEnabled());
  EXPECT_FALSE(deleting->isEnabled());

  dialog->show();
  const std::vector<std::string>& f = c.formulas;
  Fill(dialog, "x", f[0].c_str(), f[1].c_str(), f[2].c_str());
  dialog->ComboBoxSys->setCurrentText("Cylindrical");
  dialog->VCCheckBox1->setChecked(true);
  // Cells takes the column first, then the row: column 1 holds the parameter's name and column 2
  // its value, here R = 2 in the first data row.
  dialog->StringGrid1->SetCells(1, 1, "R");
  dialog->StringGrid1->SetCells(2, 1, "2");
  // The answer has to be queued before the action is triggered, because the prompt for the name
  // comes up while the trigger is still running.
  prompts.Answer(TScriptedAnswer::Enter("SpiralSpring"));
  (c.additional ? dialog->AddToAdditionalLibrary1 : dialog->AddToStandardLibrary1)->trigger();

  const std::string text = ReadFile((libraryFolder / c.file).string());
  const std::string block = std::string(c.prefix) + "SpiralSpring";
  // The order of lines and the CRLF endings are part of the format. For the curve case the lines
  // between Begin and End read LCS=Cylindrical, F1=R, F2=6*l, F3=l, R=2.
  EXPECT_NE(text.find("Begin " + block + "\r\nLCS=Cylindrical\r\nF1=" + f[0] + "\r\nF2=" + f[1] + "\r\nF3=" + f[2] +
                      "\r\nR=2\r\nEnd " + block),
            std::string::npos)
      << text;
  // The menu shows the name split before its inner capital, while the file keeps it unspaced:
  // SpiralSpring is listed as "Spiral Spring".
  EXPECT_EQ(MenuCaptions(library), QStringList{"Spiral Spring"});
  EXPECT_EQ(MenuCaptions(deleting), QStringList{"Spiral Spring"});
  EXPECT_TRUE(library->isEnabled());

  // Another definition in the dialog, then the stored one back: the stored name, renumbered.
  Fill(dialog, "y", "1", "2", "3");
  dialog->ComboBoxSys->setCurrentText("Spherical");
  dialog->VCCheckBox1->setChecked(false);
  Mark();
  Choose(library, 0);
  EXPECT_EQ(Formulas(dialog), f);
  EXPECT_EQ(dialog->ComboBoxSys->currentText(), "Cylindrical");
  EXPECT_TRUE(dialog->VCCheckBox1->isChecked());
  EXPECT_EQ(dialog->StringGrid1->Cells(1, 1), "R");
  EXPECT_EQ(dialog->StringGrid1->Cells(2, 1), "2");
  // The stored name gets the next free number: with a highest geometry ID of 4 the field would
  // read SpiralSpring5.
  EXPECT_EQ(dialog->LabeledEditName->text().toStdString(), "SpiralSpring" + std::to_string(problem->MaxGeomID() + 1));
  TGeomObject* preview = problem->GeometryModel()->TryObject();
  ASSERT_NE(preview, nullptr) << "one preview after filling";
  // The preview still carries the bare stored name, which pins the order: fill the fields,
  // preview, and only then renumber the name field.
  EXPECT_EQ(preview->Name(), "SpiralSpring") << "the preview was made before the renumbering";
}

// The curve case goes through the standard library and the surface case through the additional
// one, so both sets of menu actions are exercised. Curves are written in l, surfaces in L[1] and
// L[2].
INSTANTIATE_TEST_SUITE_P(
    CurvesAndSurfaces, LibraryRoundTrip,
    ::testing::Values(
        TLibraryCase{"curve", [](ParametricDialogs&) -> TFParametricFunctions* { return CreateForm<TFCurve>(); },
                     "Lines", "StandardParametric3DCurves.txt", "Parametric3DCurve::", false,
                     {"R", "6*l", "l"}},
        TLibraryCase{"surface",
                     [](ParametricDialogs&) -> TFParametricFunctions* { return CreateForm<TFSurface>(); },
                     "Surfaces", "AdditionalParametricSurfaces.txt", "Parametric3DSurface::", true,
                     {"R", "6*L[1]", "L[2]"}}),
    [](const ::testing::TestParamInfo<TLibraryCase>& info) { return std::string(info.param.dialog); });

TEST_F(ParametricDialogs, FillingFromALibraryPreviewsOnceAtTheEnd) {
  const std::string file = ParametricLibraryFileName(CurveLibraries, false);
  // A formula the preview refuses: every preview leaves one hint in the log.
  ASSERT_TRUE(SaveParametricDefinition(file, "Parametric3DCurve::", "Broken", "Spherical", true, "l+", "2*l", "3",
                                       {"A", "B"}, {"1", "2"}));
  TFCurve* dialog = Make<TFCurve>();
  dialog->show();
  Mark();
  Choose(dialog->StandardLibrary1, 0);
  EXPECT_EQ(dialog->FrameVector1->SX(1), "l+");
  int hints = 0;
  for (const std::string& e : Entries()) hints += StartsWithHint(e);
  // Filling changes the three formulas, the system, the box and two parameter rows. A preview on
  // each of those changes would leave several hints, so a single one shows that previewing waits
  // until everything is in place.
  EXPECT_EQ(hints, 1);
}

// Menu entries are looked up by name, not by position. With two blocks called Helix, both entries
// therefore lead to the first block, for reading and for deleting alike.
TEST_F(ParametricDialogs, ADuplicateNameGivesTwoBlocksOfWhichTheFirstIsReadAndDeleted) {
  TFCurve* dialog = Make<TFCurve>();
  const std::string file = dialog->StandardLibrary();
  Fill(dialog, "Helix", "cos(l)", "sin(l)", "l");
  prompts.Answer(TScriptedAnswer::Enter("Helix"));
  dialog->AddToStandardLibrary1->trigger();
  Fill(dialog, "Helix", "2*cos(l)", "2*sin(l)", "l");
  prompts.Answer(TScriptedAnswer::Enter("Helix"));
  dialog->AddToStandardLibrary1->trigger();
  // The line ending in the searched text keeps longer names that begin with Helix from counting,
  // and the word Begin leaves out the End lines.
  EXPECT_EQ(Occurrences(ReadFile(file), "Begin Parametric3DCurve::Helix\r\n"), 2);
  ASSERT_EQ(MenuCaptions(dialog->StandardLibrary1), (QStringList{"Helix", "Helix"}));

  Fill(dialog, "x", "", "", "");
  // The second entry is chosen on purpose: its own block has 2*cos(l), so getting cos(l) shows
  // that the first block was read.
  Choose(dialog->StandardLibrary1, 1);
  EXPECT_EQ(dialog->FrameVector1->SX(1), "cos(l)") << "either entry reads the first block";

  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  Choose(dialog->DeleteFromStandardLibrary1, 1);
  const auto records = prompts.Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Text, "Do you really want to delete \"Helix\" from Library?");
  const std::string left = ReadFile(file);
  EXPECT_EQ(Occurrences(left, "Begin Parametric3DCurve::Helix\r\n"), 1);
  // The block added second, with 2*cos(l), is the survivor although the second menu entry was used
  // to delete.
  EXPECT_NE(left.find("F1=2*cos(l)"), std::string::npos) << "the first block went";
  EXPECT_EQ(MenuCaptions(dialog->StandardLibrary1), QStringList{"Helix"});

  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  Choose(dialog->DeleteFromStandardLibrary1, 0);
  EXPECT_EQ(ReadFile(file), left) << "No keeps the block";
}

// A block is listed as soon as its Begin and End lines are in order; its contents are checked only
// when it is chosen. A failed read must change nothing, not even the fields that came before the
// bad line.
TEST_F(ParametricDialogs, AMalformedBlockLeavesTheDialogUnchanged) {
  const std::string file = ParametricLibraryFileName(CurveLibraries, false);
  // Binary mode writes the CRLF pairs as they stand, and the temporary stream closes at the end of
  // the statement, before the dialog reads the file. The first block names an unknown system; the
  // second has LCS after F1, so the order of lines matters.
  std::ofstream(file, std::ios::binary)
      << "\r\nBegin Parametric3DCurve::NoSystem\r\nLCS=Nowhere\r\nF1=1\r\nF2=2\r\nF3=3\r\nEnd Parametric3DCurve::NoSystem\r\n"
      << "\r\nBegin Parametric3DCurve::Swapped\r\nF1=1\r\nLCS=Cartesian\r\nF2=2\r\nF3=3\r\nEnd Parametric3DCurve::Swapped\r\n";
  TFCurve* dialog = Make<TFCurve>();
  ASSERT_EQ(MenuCaptions(dialog->StandardLibrary1), (QStringList{"No System", "Swapped"}));
  Fill(dialog, "Mine", "a", "b", "c");
  for (int item : {0, 1}) {
    Choose(dialog->StandardLibrary1, item);
    EXPECT_EQ(Formulas(dialog), (std::vector<std::string>{"a", "b", "c"})) << item;
    EXPECT_EQ(dialog->LabeledEditName->text(), "Mine");
    // Cartesian is the system the dialog started with. It also tells the two cases apart from a
    // partial read, since Fill never touches the system.
    EXPECT_EQ(dialog->ComboBoxSys->currentText(), "Cartesian");
  }
}

// The path exists but cannot be read as text, and the dialog must still open, with no names and
// its menu disabled.
TEST_F(ParametricDialogs, AnUnreadableLibraryGivesEmptyDisabledMenus) {
  fs::create_directories(ParametricLibraryFileName(SurfaceLibraries, false));  // a folder where the file should be
  TFSurface* dialog = Make<TFSurface>();
  EXPECT_FALSE(dialog->StandardLibrary1->isEnabled());
  EXPECT_TRUE(dialog->StandardNames().empty());
}

// A block without its End line would take the blocks after it for its own: the dialog lists
// nothing and says which block of which file, and Add To Library appends nothing to that file.
TEST_F(ParametricDialogs, ALibraryBlockWithoutItsEndLineIsToldAndTakesNoAddition) {
  const std::string file = ParametricLibraryFileName(CurveLibraries, false);
  // Only the middle block lacks its End line. Line, before it, and Circle, after it, are complete,
  // yet neither may be listed.
  const std::string text =
      "\r\nBegin Parametric3DCurve::Line\r\nLCS=Cartesian\r\nF1=l\r\nF2=0\r\nF3=0\r\nEnd Parametric3DCurve::Line\r\n"
      "\r\nBegin Parametric3DCurve::Broken\r\nLCS=Cartesian\r\nF1=1\r\nF2=2\r\nF3=3\r\n"
      "\r\nBegin Parametric3DCurve::Circle\r\nLCS=Cartesian\r\nF1=cos(l)\r\nF2=sin(l)\r\nF3=0\r\nEnd "
      "Parametric3DCurve::Circle\r\n";
  std::ofstream(file, std::ios::binary) << text;
  const std::string told = "The block \"Parametric3DCurve::Broken\" of \"" + file + "\" has no End line.";
  TFCurve* dialog = Make<TFCurve>();
  ASSERT_FALSE(prompts.Records().empty());
  EXPECT_EQ(prompts.Records().back().Icon, TPromptIcon::piError);
  EXPECT_EQ(prompts.Records().back().Text, told);
  EXPECT_TRUE(dialog->StandardNames().empty());
  EXPECT_FALSE(dialog->StandardLibrary1->isEnabled());

  // Drops the message shown while the dialog was made, so that the record count below covers the
  // attempt to add alone.
  prompts.Clear();
  Fill(dialog, "Helix", "cos(l)", "sin(l)", "l");
  // This answer should stay unused. If the dialog did ask for a name, the prompt would add a
  // record and the count of one below would fail.
  prompts.Answer(TScriptedAnswer::Enter("Helix"));
  dialog->AddToStandardLibrary1->trigger();
  EXPECT_EQ(ReadFile(file), text);
  ASSERT_EQ(prompts.Records().size(), 1u) << "no name is asked for";
  EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(prompts.Records()[0].Text, told);
}

// The format is line based: a name with a break would split its Begin and End lines. The first,
// valid addition gives the file contents to compare against.
TEST_F(ParametricDialogs, ANameWithALineBreakIsRefusedAndTheLibraryStaysAsItWas) {
  TFCurve* dialog = Make<TFCurve>();
  Fill(dialog, "Helix", "cos(l)", "sin(l)", "l");
  prompts.Answer(TScriptedAnswer::Enter("Helix"));
  dialog->AddToStandardLibrary1->trigger();
  const std::string before = ReadFile(dialog->StandardLibrary());
  prompts.Answer(TScriptedAnswer::Enter("Two\nLines"));
  dialog->AddToStandardLibrary1->trigger();
  EXPECT_EQ(ReadFile(dialog->StandardLibrary()), before);
  EXPECT_EQ(prompts.Records().back().Icon, TPromptIcon::piError);
  EXPECT_EQ(MenuCaptions(dialog->StandardLibrary1), QStringList{"Helix"});
}

// The box alone decides whether the grid's parameters count. Unchecking it normally clears the
// grid as well, so the test separates the two effects by blocking the signal in its second half.
TEST_F(ParametricDialogs, UncheckedParametersAreNeitherPassedNorSavedAndUncheckingEmptiesTheGrid) {
  TFCurve* dialog = Make<TFCurve>();
  dialog->show();
  Fill(dialog, "C", "R*l", "0", "0");
  dialog->VCCheckBox1->setChecked(true);
  dialog->StringGrid1->SetCells(1, 1, "R");
  dialog->StringGrid1->SetCells(2, 1, "2");
  EXPECT_TRUE(dialog->TryCreate(false)) << "R is known while the box is checked";
  dialog->VCCheckBox1->setChecked(false);
  EXPECT_FALSE(dialog->StringGrid1->isEnabled());
  // Two rows remain, row 0 and one empty data row, so a parameter can be typed again without
  // adding a row.
  EXPECT_EQ(dialog->StringGrid1->RowCount(), 2);
  EXPECT_EQ(dialog->StringGrid1->Cells(1, 1), "");
  dialog->VCCheckBox1->setChecked(true);
  dialog->StringGrid1->SetCells(1, 1, "R");
  dialog->StringGrid1->SetCells(2, 1, "2");
  {
    const QSignalBlocker quiet(dialog->VCCheckBox1);  // keep the grid's rows, drop only the box
    dialog->VCCheckBox1->setChecked(false);
  }
  // The grid still says R = 2 here, so the failure comes from the box and not from missing data.
  EXPECT_FALSE(dialog->TryCreate(false)) << "R is unknown once the box is unchecked";
  const std::string file = (fs::path(folder->Path()) / "plain.txt").string();
  ASSERT_TRUE(dialog->SaveToFile(file, "C", true));
  // The formula R*l is saved too, but it contains "R*" and not "R=", so this search finds only a
  // parameter line.
  EXPECT_EQ(ReadFile(file).find("R="), std::string::npos);
}

TEST_F(ParametricDialogs, SaveAsTextAndReadAsTextWorkWithAnyFile) {
  TFSurface* dialog = Make<TFSurface>();
  Fill(dialog, "Saddle", "L[1]", "L[2]", "L[1]*L[2]");
  const std::string file = (fs::path(folder->Path()) / "saddle.definition").string();
  // Two prompts follow one another, first for the file and then for the definition's name, and the
  // answers are used in that order.
  prompts.Answer(TScriptedAnswer::Enter(file)).Answer(TScriptedAnswer::Enter("Saddle"));
  dialog->SaveAsText1->trigger();
  ASSERT_TRUE(fs::exists(file));
  Fill(dialog, "x", "", "", "");
  prompts.Answer(TScriptedAnswer::Enter(file));
  dialog->ReadAsText1->trigger();
  EXPECT_EQ(Formulas(dialog), (std::vector<std::string>{"L[1]", "L[2]", "L[1]*L[2]"}));
  // Only the six letters of Saddle are compared, as a number may follow them after reading.
  EXPECT_EQ(dialog->LabeledEditName->text().left(6), "Saddle");
}

// Each side replaces L[1] and L[2] in the formulas as plain text, without simplifying. On Line0,
// L[1] becomes l and L[2] becomes 0, so "L[1]+L[2]" turns into "l+0" and "2*L[2]" into "2*0".
TEST_F(ParametricDialogs, GenerateLineFunctionsShowsTheFourSidesOfTheParameterSquare) {
  TFSurface* dialog = Make<TFSurface>();
  Fill(dialog, "S", "L[1]", "2*L[2]", "L[1]+L[2]");
  dialog->GenerateLineFunctions1->trigger();
  const auto records = prompts.Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Kind, TPromptKind::pkHint);
  // Sides: v = 0, u = 1, v = 1, u = 0, with the free coordinate written l.
  EXPECT_EQ(records.back().Text,
            "Line0=[l:2*0:l+0]\rLine1=[1:2*l:1+l]\rLine2=[l:2*1:l+1]\rLine3=[0:2*l:0+l]\r");
}

// --- surfaces from lines ---

struct TChainCase {
  const char* dialog;
  // Hands over a new dialog that the test must own, as in the library cases.
  std::function<TFGeom*(ParametricDialogs&)> make;
  std::vector<const char*> pickers;  // in the order of the chain
};

class PickChain : public ParametricDialogs, public ::testing::WithParamInterface<TChainCase> {};

TEST_P(PickChain, EachPickStartsPickingForTheNextPickerAndPreviewsOnceAllAreFilled) {
  const TChainCase& c = GetParam();
  AddPointsAndLine();
  TFGeom* dialog = c.make(*this);
  const std::unique_ptr<QWidget> owned(dialog);
  dialog->show();
  std::vector<TFrameGetObject*> frames;
  for (const char* name : c.pickers) frames.push_back(dialog->findChild<TFrameGetObject*>(name));
  std::vector<std::string> picking;
  TAfterPickMethod pending;
  for (TFrameGetObject* frame : frames) {
    ASSERT_NE(frame, nullptr);
    // Replaces the real pick: the handler notes which picker asked, keeps the callback that would
    // receive the picked object, and returns true as if picking had begun.
    frame->OnPickObject = [&picking, &pending, frame](TAfterPickMethod after) {
      picking.push_back(frame->objectName().toStdString());
      pending = std::move(after);
      return true;
    };
  }
  frames[0]->ButtonPick->click();
  TObject* line = Find("L1");
  for (std::size_t i = 0; i < frames.size(); ++i) pending(line);
  std::vector<std::string> expected;
  // One more entry than there are pickers, because after the last one the chain starts again at
  // the first. For two pickers the expected order is first, second, first.
  for (std::size_t i = 0; i <= frames.size(); ++i) expected.push_back(c.pickers[i % frames.size()]);
  EXPECT_EQ(picking, expected);
  // The same line was handed to every picker, so the dialogs accept one object in several places.
  for (TFrameGetObject* frame : frames) EXPECT_EQ(frame->TheObject(), line);
}

// The expected sequence is built from these names, so their order states the chain that each
// dialog must follow.
INSTANTIATE_TEST_SUITE_P(
    SurfaceDialogs, PickChain,
    ::testing::Values(TChainCase{"four_line", [](ParametricDialogs&) -> TFGeom* { return CreateForm<TFLineSurface>(); },
                                 {"FrameGet1", "FrameGet2", "FrameGet3", "FrameGet4"}},
                      TChainCase{"extruded",
                                 [](ParametricDialogs&) -> TFGeom* { return CreateForm<TFExtrudedSurface>(); },
                                 {"FrameGetExtruded", "FrameGetDirective"}},
                      TChainCase{"two_line",
                                 [](ParametricDialogs&) -> TFGeom* { return CreateForm<TFTwoLineSurface>(); },
                                 {"FrameGetBegin", "FrameGetEnd"}}),
    [](const ::testing::TestParamInfo<TChainCase>& info) { return std::string(info.param.dialog); });

TEST_F(ParametricDialogs, ListChoicesOfferTheirKindUnderTheirCaption) {
  AddPointsAndLine();
  // Creates the surface that the last case picks, and with it more lines, so the line lists have
  // more than L1 to choose from.
  ASSERT_TRUE(problem->CreateParametric3DSurface("S", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
  struct TCase {
    std::function<TFGeom*()> make;
    // The picker's object name, used to find it inside the dialog.
    const char* picker;
    // The title that the selection window must show for this picker.
    const char* caption;
    const char* chosen;
    TGeomBasic kind;
  };
  // The surface brought its four side lines along.
  const TCase cases[] = {
      {[this] { return Make<TFTwoLineSurface>(); }, "FrameGetEnd", "Second Line", "L1", TGeomBasic::gbLine},
      {[this] { return Make<TFLineSurface>(); }, "FrameGet3", "Third Line", "L1", TGeomBasic::gbLine},
      {[this] { return Make<TFExtrudedSurface>(); }, "FrameGetDirective", "Select Directive Line", "L1",
       TGeomBasic::gbLine},
      {[this] { return Make<TFLineOnSurface>(); }, "FrameGetTargetSurface", "Select Surface", "S",
       TGeomBasic::gbSurface},
  };
  // Selection windows are modal: the click returns only after the window has closed. What happens
  // inside must therefore be scripted before the click.
  TModalScript script;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    TFGeom* dialog = c.make();
    dialog->show();
    auto* frame = dialog->findChild<TFrameGetObject*>(c.picker);
    ASSERT_NE(frame, nullptr);
    // Counted from the model before the window opens, so the check holds however many lines the
    // setup made.
    const int offered = problem->GetGeometryBasicNumber(c.kind);
    script.Next([&c, offered](TModalRun& run) {
      EXPECT_EQ(run.Form().windowTitle().toStdString(), c.caption);
      auto& list = *static_cast<TFObjectManager&>(run.Form()).ListBoxObjects;
      EXPECT_EQ(list.count(), offered) << "only objects of the picker's kind";
      // Rows begin with the object's name and " : ". Including that separator keeps "S" from
      // matching another object whose name merely starts with S.
      for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text().startsWith(QString(c.chosen) + " : ")) list.setCurrentRow(row);
      run.Press("ButtonApply");
    });
    frame->ButtonSel->click();
    EXPECT_EQ(frame->TheObject(), Find(c.chosen));
    dialog->close();
  }
  // Problems met inside the modal windows are collected by the script and checked here, once all
  // cases have run.
  EXPECT_TRUE(script.Failures().empty());
}

TEST_F(ParametricDialogs, TwoLineSurfaceExchangesItsLinesAndPreviewsThem) {
  AddPointsAndLine();
  ASSERT_TRUE(problem->CreatePoint("P3", "0", "1", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P4", "1", "1", "1", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L2", "P3", "P4", "Cartesian"));
  TFTwoLineSurface* dialog = Make<TFTwoLineSurface>();
  dialog->show();
  dialog->FrameGetBegin->SetTheObject(Find("L1"));
  // The exchange also moves an empty side: L1 goes to the end picker and the begin picker becomes
  // empty.
  dialog->ButtonExchange->click();
  EXPECT_EQ(dialog->FrameGetBegin->TheObject(), nullptr);
  EXPECT_EQ(dialog->FrameGetEnd->TheObject(), Find("L1"));
  EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr) << "one line gives no preview";
  // With L2 at the beginning and L1 still at the end, the second exchange gives L1 then L2 and,
  // with both lines present, a preview.
  dialog->FrameGetBegin->SetTheObject(Find("L2"));
  dialog->ButtonExchange->click();
  EXPECT_EQ(dialog->FrameGetBegin->TheObject(), Find("L1"));
  EXPECT_EQ(dialog->FrameGetEnd->TheObject(), Find("L2"));
  EXPECT_NE(problem->GeometryModel()->TryObject(), nullptr);
  // The caption on the picker's button has to follow the exchange as well, not just the object
  // behind it.
  EXPECT_EQ(dialog->FrameGetEnd->ButtonObject->text().left(5), "L2 : ");
}

TEST_F(ParametricDialogs, GeneratedSurfaceOfTwoStraightLinesIsALibraryBlockNamedAfterBoth) {
  ASSERT_TRUE(problem->CreatePoint("P1", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P2", "1", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P3", "0", "1", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P4", "1", "1", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("A", "P1", "P2", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("B", "P3", "P4", "Cartesian"));
  TFTwoLineSurface* dialog = Make<TFTwoLineSurface>();
  dialog->show();
  std::string text;
  EXPECT_FALSE(dialog->ParametricSurfaceText(text)) << "nothing without both lines";
  dialog->FrameGetBegin->SetTheObject(Find("A"));
  dialog->FrameGetEnd->SetTheObject(Find("B"));
  ASSERT_TRUE(dialog->ParametricSurfaceText(text));
  // Each component blends the two segments' end points, P1..P2 at v = 0 and P3..P4 at v = 1.
  const auto blend = [](const std::string& c) {
    // The first digit is the line and the second its end point. At L[1]=0, L[2]=0 only x1_1
    // remains; at L[1]=1, L[2]=1 only x2_2 does, so the corners of the square meet the four given
    // points.
    return "(((" + c + "1_1*(1-L[1]))+(" + c + "1_2*L[1]))*(1-L[2]))+(((" + c + "2_1*(1-L[1]))+(" + c +
           "2_2*L[1]))*L[2])";
  };
  // The block has the library layout, but its lines are parted by a lone carriage return and none
  // follows the End line. The name AB joins the names of both lines.
  EXPECT_EQ(text, "Begin Parametric3DSurface::AB\rLCS=Cartesian\rF1=" + blend("x") + "\rF2=" + blend("y") +
                      "\rF3=" + blend("z") +
                      "\rx1_1=0\ry1_1=0\rz1_1=0\rx1_2=1\ry1_2=0\rz1_2=0"
                      "\rx2_1=0\ry2_1=1\rz2_1=0\rx2_2=1\ry2_2=1\rz2_2=0\rEnd Parametric3DSurface::AB");
  // The button puts the text in a window of its own, which the test can find only among the
  // application's top-level widgets, by type and title.
  dialog->ButtonParametric->click();
  TFTextEditor* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* editor = qobject_cast<TFTextEditor*>(w); editor && editor->windowTitle() == "Parametric Generation")
      window = editor;
  ASSERT_NE(window, nullptr);
  // Deleted here so that the window does not stay open into later tests, where the same search
  // would find it.
  delete window;
}

// An unsupported line does not make the call fail: it returns true, and the text names the line
// and its type in place of a block.
TEST_F(ParametricDialogs, AnUnsupportedLineIsNamedInTheGeneratedText) {
  AddPointsAndLine();
  ASSERT_TRUE(problem->CreateParametric3DSurface("S", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
  ASSERT_TRUE(problem->CreateLineOnSurface("LS", "S", "l", "0.5", "Cartesian", {}, {}));
  TFTwoLineSurface* dialog = Make<TFTwoLineSurface>();
  dialog->FrameGetBegin->SetTheObject(Find("LS"));
  dialog->FrameGetEnd->SetTheObject(Find("L1"));
  std::string text;
  ASSERT_TRUE(dialog->ParametricSurfaceText(text));
  EXPECT_EQ(text, "Unsupported line type: LS : Line On Surface");
}

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class ParametricDialogsInputFocus : public ParametricDialogs {};

TEST_F(ParametricDialogsInputFocus, LineOnSurfaceStartsWithItsFormulasAndPreviewsOnceASurfaceIsChosen) {
  ASSERT_TRUE(problem->CreateParametric3DSurface("S", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
  TFLineOnSurface* dialog = Make<TFLineOnSurface>();
  // The starting formulas already describe a line, L[1] = l at L[2] = 0.5, so choosing the surface
  // is all that a preview still needs.
  EXPECT_EQ(dialog->LabeledEditL1->text(), "l");
  EXPECT_EQ(dialog->LabeledEditL2->text(), "5e-1");
  dialog->show();
  // Only the 13 letters of the prefix are compared; whatever follows them is left open.
  EXPECT_EQ(dialog->LabeledEditName->text().left(13), "LINEONSURFACE");
  TObject* surface = Find("S");
  // Calls the picker's own handler for a finished pick, so no mouse work in a view is needed.
  dialog->FrameGetTargetSurface->ObjectPicked(surface);
  TGeomObject* preview = problem->GeometryModel()->TryObject();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->LocalSystem()->TypeName(), "Cartesian");
  const std::size_t candidates = dialog->TempObjects().size();
  // Read before the key press, so that the lookup uses the name the object was stored under, even
  // if the field changes afterwards.
  const std::string name = dialog->LabeledEditName->text().toStdString();
  // Return in a formula field stores the line, just as confirming the dialog would.
  QTest::keyClick(dialog->LabeledEditL2, Qt::Key_Return);
  ASSERT_NE(Find(name), nullptr);
  EXPECT_EQ(dialog->TempObjects().size(), candidates) << "its candidates stay after a store";
}

// A formula dialog freed while open (the program ending, a window freed by its owner) must not
// leave the program-wide geometry selection holding its freed candidate array: the next dialog
// that starts a pick would unfocus through it.
TEST_F(ParametricDialogs, ADialogFreedWhileOpenLetsGoOfTheSelection) {
  AddPointsAndLine();
  // CreateForm is used so that the test itself owns each dialog and can destroy it while it is
  // still open.
  const std::function<TFParametricFunctions*()> makers[] = {
      [] { return CreateForm<TFCurve>(); },
      [] { return CreateForm<TFSurface>(); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<TFParametricFunctions> dialog(make());
    SCOPED_TRACE(dialog->objectName().toStdString());
    dialog->show();
    // Showing the dialog is what makes its candidates the current selection; without this check
    // the null test below could pass for nothing.
    ASSERT_EQ(GeometrySelection().Objects(), &dialog->TempObjects());
    dialog.reset();
    EXPECT_EQ(GeometrySelection().Objects(), nullptr);
  }
  // Another dialog's own candidates are left alone.
  TFCurve* open = Make<TFCurve>();
  open->show();
  { std::unique_ptr<TFSurface> closed(CreateForm<TFSurface>()); }
  // The freed surface dialog was never shown, so the selection still belongs to the open curve
  // dialog. A dialog may clear the selection only when it points at its own candidates.
  EXPECT_EQ(GeometrySelection().Objects(), &open->TempObjects());
}

}  // namespace
}  // namespace veltra::testing
