// A Create that the problem refuses, in every geometry creation dialog: the reason in an error box
// (the information log may be hidden), the dialog open again as the user left it, nothing made.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "GeometryDialogTestSupport.h"
#include "Models.Geometry.h"
#include "StringGrid.h"
#include "UnitCurve.h"
#include "UnitExtrudedSurface.h"
#include "UnitFCreateCustomParametricSolid.h"
#include "UnitFCreateParametricSolid.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFFourLineSurface.h"
#include "UnitFLineOnSurface.h"
#include "UnitFPoint.h"
#include "UnitFPointAtLine.h"
#include "UnitFSolid.h"
#include "UnitFStraightLine.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFrameCreate.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVector.h"
#include "UnitFrameVectorFunctions.h"
#include "UnitSurface.h"

namespace veltra::testing {
namespace {

// Everything a user can have typed or chosen in a dialog, control by control in a fixed order.
std::vector<std::string> Input(const QWidget& dialog) {
  // The prefixes tell in a failed comparison which kind of control changed. An editable combo box
  // contains a line edit of its own, so its text appears twice, as "edit" and as "list". This is
  // harmless, because the same dialog is read before and after the click.
  std::vector<std::string> input;
  for (const QLineEdit* e : dialog.findChildren<QLineEdit*>()) input.push_back("edit " + e->text().toStdString());
  for (const QComboBox* c : dialog.findChildren<QComboBox*>())
    input.push_back("list " + c->currentText().toStdString());
  for (const QCheckBox* c : dialog.findChildren<QCheckBox*>()) input.push_back(c->isChecked() ? "on" : "off");
  // An empty picker is recorded as "-", so that both a lost choice and one that appears from
  // nowhere show up as a difference.
  for (const TFrameGetObject* f : dialog.findChildren<TFrameGetObject*>())
    input.push_back("picked " + (f->TheObject() ? GetObjectName(f->TheObject()) : std::string("-")));
  for (const TStringGrid* g : dialog.findChildren<TStringGrid*>())
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c) input.push_back("cell " + g->Cells(c, r));
  return input;
}

// Provides one stock of valid geometry, so that each case can combine good objects with a single
// kind of bad input.
class CreationRefusals : public GeometryDialogTest {
 protected:
  void SetUp() override {
    GeometryDialogTest::SetUp();
    // The solid cases enter this material, so that their refusal comes from the surfaces or
    // formulas and not from a missing material.
    AddMaterial("Lead");
    // Must come before L2, which starts at P1.
    AddPointsAndLine();
    ASSERT_TRUE(problem->CreatePoint("P3", "0", "1", "0", "Cartesian"));
    ASSERT_TRUE(problem->CreateStraightLine("L2", "P1", "P3", "Cartesian"));
    // Gives the line-on-surface case a real target, so that only its formula can be refused.
    ASSERT_TRUE(problem->CreateParametric3DSurface("S1", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
    Mark();
  }
  // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
  // failure is recorded with the name, and the null pointer still reaches the caller.
  TGeomObject* Object(const char* name) {
    TGeomObject* object = Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object;
  }
};

// One refusal to provoke. Open is called once for each button, so it must build a fresh dialog
// every time and must not rely on an earlier run.
struct TRefusedCase {
  // Appears in the trace of a failure together with the button name.
  const char* Label;
  // Makes the dialog, shows it and fills it with input that the problem refuses.
  std::function<QWidget*()> Open;
  const char* Reason;  // a part of the reason the box must show
};

// Runs 20 cases with both buttons, 40 refused clicks in all. Each run records the input, clicks,
// and then compares object count, visibility, input and message box with what was there before.
TEST_F(CreationRefusals, EveryDialogShowsTheReasonInABoxAndComesBackAsTheUserLeftIt) {
  // Returns an opener for a point whose first coordinate is the text under test, while the second
  // is a valid 2. The text is kept as a pointer, which is enough because string literals live for
  // the whole program.
  auto point = [this](const char* x1) {
    return [this, x1]() -> QWidget* {
      auto* d = Make<TFPoint>();
      d->show();
      // Fields are filled after show(), since the show handlers may reset the input.
      d->FrameVector1->LabeledEditX1->setText(x1);
      d->FrameVector1->LabeledEditX2->setText("2");
      return d;
    };
  };
  // The pointer argument only carries the dialog type: T is deduced from it and the null value is
  // never used. This lets the curve and the surface dialog share one opener.
  auto curve = [this]<class T>(T*) {
    return [this]() -> QWidget* {
      auto* d = Make<T>();
      d->show();
      d->LabeledEditName->setText("Typed");
      d->FrameVector1->LabeledEditX1->setText("L[1]");
      // The closing bracket is missing here, and the third formula lacks its right operand. The
      // first formula is valid, so the reason is expected to quote this one.
      d->FrameVector1->LabeledEditX2->setText("sin(L[1]");
      d->FrameVector1->LabeledEditX3->setText("2*");
      return d;
    };
  };
  // The number cases sit on two sides of a limit: 1e309 is beyond the largest double, about
  // 1.8e308, and is refused as a number, whereas 1e300 is a valid double and is refused only for
  // its distance.
  const std::vector<TRefusedCase> cases = {
      {"point: not a number", point("abc"), "abc"},
      {"point: an empty field", point(""), "Empty formula"},
      {"point: 0/0", point("0/0"), "0/0"},
      {"point: beyond the numbers", point("1e309"), "Number \"1e309\" is out of range."},
      {"point: too far to be drawn", point("1e300"), "lies too far to be drawn"},
      {"point at line: no line",
       [this] {
         auto* d = Make<TFPointAtLine>();
         d->show();
         // A valid position, so that the missing line is the only thing to complain about.
         d->LabeledEditPosition->setText("0.5");
         return d;
       },
       "No line is chosen."},
      {"point at line: a position that is no number",
       [this] {
         auto* d = Make<TFPointAtLine>();
         d->show();
         // With a real line chosen the refusal has to come from the position text.
         d->FrameGetTargetLine->SetTheObject(Object("L1"));
         d->LabeledEditPosition->setText("half");
         return d;
       },
       "half"},
      {"straight line: no end point",
       [this] {
         auto* d = Make<TFStraightLine>();
         d->show();
         // Only the beginning is chosen; the empty end picker must reach the problem to give this
         // reason.
         d->FrameGetBegin->SetTheObject(Object("P1"));
         return d;
       },
       "No point is chosen."},
      {"straight line: from a point to itself",
       [this] {
         auto* d = Make<TFStraightLine>();
         d->show();
         d->FrameGetBegin->SetTheObject(Object("P1"));
         // The same object in both pickers: each choice is valid by itself and only the pair is
         // refused.
         d->FrameGetEnd->SetTheObject(Object("P1"));
         return d;
       },
       "Point \"P1\" is given twice: a line on it has no length."},
      {"two-line surface: one line twice",
       [this] {
         auto* d = Make<TFTwoLineSurface>();
         d->show();
         d->FrameGetBegin->SetTheObject(Object("L1"));
         d->FrameGetEnd->SetTheObject(Object("L1"));
         return d;
       },
       "Line \"L1\" is given twice: a surface on it has no area."},
      {"parametric curve: formulas that do not compile", curve(static_cast<TFCurve*>(nullptr)), "sin(L[1]"},
      {"parametric surface: formulas that do not compile", curve(static_cast<TFSurface*>(nullptr)), "sin(L[1]"},
      {"two-line surface: no second line",
       [this] {
         auto* d = Make<TFTwoLineSurface>();
         d->show();
         d->FrameGetBegin->SetTheObject(Object("L1"));
         return d;
       },
       "No line is chosen."},
      {"four-line surface: lines missing",
       [this] {
         auto* d = Make<TFLineSurface>();
         d->show();
         // Two of the four lines are chosen and two are left open, so the check has to look beyond
         // the first picker.
         d->FrameGet1->SetTheObject(Object("L1"));
         d->FrameGet3->SetTheObject(Object("L2"));
         return d;
       },
       "No line is chosen."},
      {"extruded surface: no directive line",
       [this] {
         auto* d = Make<TFExtrudedSurface>();
         d->show();
         d->FrameGetExtruded->SetTheObject(Object("L1"));
         return d;
       },
       "No line is chosen."},
      {"line on surface: no surface",
       [this] {
         auto* d = Make<TFLineOnSurface>();
         d->show();
         // The formula is valid, which leaves the missing surface as the reason.
         d->LabeledEditL1->setText("L[1]");
         return d;
       },
       "No surface is chosen."},
      {"line on surface: a formula that does not compile",
       [this] {
         auto* d = Make<TFLineOnSurface>();
         d->show();
         d->FrameGetTargetSurface->SetTheObject(Object("S1"));
         d->LabeledEditL1->setText("L[1]+");
         return d;
       },
       "L[1]+"},
      {"solid body: no surface selected",
       [this] {
         auto* d = Make<TFSolid>();
         d->show();
         // Only the material is given. No surface has been selected in the problem, although S1
         // exists.
         d->ComboBoxMaterial->setEditText("Lead");
         return d;
       },
       "No selected object \"SURFACE\" found."},
      {"custom parametric solid: a width that is no number",
       [this] {
         auto* d = Make<TFCreateCustomParametricSolid>();
         d->show();
         d->ComboBoxMaterial->setEditText("Lead");
         // Column 2 holds the values, after row numbers and names, and row 1 is the first row
         // below the titles.
         d->FrameParameters1->StringGridParameters->SetCells(2, 1, "abc");
         return d;
       },
       "Unknown function \"abc\""},
      {"parametric solid: a face that does not compile",
       [this] {
         auto* d = Make<TFCreateParametricSolid>();
         d->show();
         d->ComboBoxMaterial->setEditText("Lead");
         // The first face compiles and the second ends in an operator without operand, so a check
         // that stopped after the first face would miss it.
         d->FrameVectorFunctions1->SetFunctions({{"L[1]", "L[2]", "0"}, {"L[1]", "L[2]", "1+"}});
         return d;
       },
       "1+"},
  };
  // "Create" hides the dialog before the object is built, so it has to be shown again. "Create+"
  // must end in the same state.
  for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
    for (const TRefusedCase& c : cases) {
      SCOPED_TRACE(std::string(c.Label) + ", " + button);
      QWidget* dialog = c.Open();
      // Taken after Open and before the click, so it also covers defaults and generated names that
      // the case did not type itself.
      const std::vector<std::string> typed = Input(*dialog);
      const int before = ObjectCount();
      // Drops boxes left from earlier runs, so that the count below belongs to this click alone.
      prompts.Clear();
      Mark();

      auto* frame = dialog->findChild<TCreateFrame*>();
      frame->findChild<QPushButton*>(button)->click();

      EXPECT_EQ(ObjectCount(), before) << LastEntry();
      EXPECT_TRUE(dialog->isVisible()) << "a refused Create keeps its dialog";
      EXPECT_EQ(Input(*dialog), typed);
      const std::vector<TPromptRecord> boxes = prompts.Records();
      // EXPECT with the test below, instead of ASSERT, guards the access to boxes[0] and still
      // lets the loop close this dialog and run the remaining cases.
      EXPECT_EQ(boxes.size(), 1u) << LastEntry();
      if (boxes.size() == 1) {
        EXPECT_EQ(boxes[0].Kind, TPromptKind::pkMessageBox);
        EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
        // The box must carry the problem's own text word for word, so the dialog adds and cuts
        // nothing.
        EXPECT_EQ(boxes[0].Text, problem->CreationRefusal());
        // rfind from position 0 can match only at the start, so a result of 0 means that the text
        // begins with these words.
        EXPECT_EQ(boxes[0].Text.rfind("Could not create", 0), 0u) << boxes[0].Text;
        EXPECT_NE(boxes[0].Text.find(c.Reason), std::string::npos) << boxes[0].Text;
      }
      // Ends the creation mode of this dialog before the next case opens its own.
      dialog->close();
    }
  }
}

// A line that a surface is built on stays when deleted: the reason is told in a box naming it, and "Delete",
// which hid the dialog first, brings it back with the kind, the choice and the selection.
TEST_F(CreationRefusals, DeletingALineASurfaceIsBuiltOnIsToldAndKeepsTheDialogAndTheSelection) {
  // T ties L1 and L2 to a surface, which is what makes deleting L1 alone impossible.
  ASSERT_TRUE(problem->CreateTwoLineSurface("T", "L1", "L2", "Cartesian"));
  for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
    SCOPED_TRACE(button);
    auto* dialog = Make<TFDeleteGeometry>();
    dialog->show();
    dialog->SetBasic(TGeomBasic::gbLine);
    dialog->CheckBoxDeleteGenerated->setChecked(false);
    // Exactly one line is selected, which is where the count of "1" and the single name in the
    // message come from.
    ASSERT_TRUE(problem->GeometryPickSelect(true, Object("L1")));
    const int before = ObjectCount();
    prompts.Clear();
    dialog->CreateFrame1->findChild<QPushButton*>(button)->click();
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->CheckBoxDeleteGenerated->isChecked());
    EXPECT_EQ(dialog->LabelSelectedCaption->text(), "Selected objects (LINE)");
    // The label and the object's own state are checked separately, because a label could still
    // show an old count after the selection was lost.
    EXPECT_EQ(dialog->LabelSelectedCount->text(), "1");
    EXPECT_TRUE(Object("L1")->Selected());
    const std::vector<TPromptRecord> boxes = prompts.Records();
    // Stops the test when the number of boxes is wrong, since the next checks read boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << LastEntry();
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    // Names L1 only: L2 carries the same surface but was not selected for deletion.
    EXPECT_EQ(boxes[0].Text, "Could not delete geometry object(s)\rSome of objects cannot be deleted\r"
                             "because they are connected with other ones: \"L1\".");
    // Takes the selection back, because the problem outlives the dialog and the second button must
    // start with nothing selected.
    ASSERT_TRUE(problem->GeometryPickSelect(false, Object("L1")));
    dialog->close();
  }
}

}  // namespace
}  // namespace veltra::testing
