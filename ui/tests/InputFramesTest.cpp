// The vector, colour and vector-function frames: texts in the program's number format, the
// standard colour list and the formula grid's rows.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "Conversions.h"
#include "DialogTestKit.h"
#include "Graphix.OGL.h"
#include "RunTimeErrors.h"
#include "StringGrid.h"
#include "UnitFrameRGBColor.h"
#include "UnitFrameVector.h"
#include "UnitFrameVectorFunctions.h"

namespace veltra {
namespace {

TEST(FrameVector, NumbersAndTextsGoThroughTheFields) {
  TFrameVector frame;
  frame.SetVector({1.5, -2, 0});
  // Whole numbers are written without a decimal part: -2 gives "-2", not "-2.0".
  EXPECT_EQ(frame.SVector(), (TStringVector{"1.5", "-2", "0"}));
  EXPECT_EQ(frame.Vector(), (TVector{1.5, -2, 0}));
  // Fields count from 1, so index 2 is LabeledEditX2. A field takes any text; only Vector()
  // converts it and throws, while SVector() still returns the texts.
  frame.SetSX(2, "sin(t)");
  EXPECT_EQ(frame.LabeledEditX2->text(), "sin(t)");
  EXPECT_THROW(frame.Vector(), EConvertError);
  // Indices outside 1..3 read empty and write nothing.
  frame.SetSX(4, "x");
  frame.SetSX(0, "x");
  EXPECT_EQ(frame.SX(0), "");
  EXPECT_EQ(frame.SVector(), (TStringVector{"1.5", "sin(t)", "0"}));
  EXPECT_EQ(frame.PageControlVector->tabText(0), "Vector");
}

TEST(FrameRGBColor, ComponentsUseTheSingleFormat) {
  TFrameRGBColor frame;
  struct TCase { float Value; const char* Text; };
  // Five significant digits are kept, so 0.123456 rounds to "0.12346", and trailing zeros are
  // dropped. SetRed writes 3 as it is, without limiting it to 1.
  for (TCase c : {TCase{0.25f, "0.25"}, TCase{0.123456f, "0.12346"}, TCase{3, "3"}, TCase{1, "1"}}) {
    frame.SetRed(c.Value);
    EXPECT_EQ(frame.LabeledEditR->text().toStdString(), c.Text) << c.Value;
  }
  // Component 4 is alpha, so 5 is the first index past the end: the write is ignored and the read
  // gives an empty text.
  frame.SetSComponent(5, "9");
  EXPECT_EQ(frame.SComponent(5), "");
  frame.LabeledEditB->setText("blue");
  EXPECT_THROW(frame.RGBColor(), EConvertError);
}

TEST(FrameRGBColor, StandardColourEntryWritesItsComponentsAndLeavesAlpha) {
  TFrameRGBColor frame;
  frame.SetupStandardColors();
  ASSERT_EQ(frame.ComboBox1->count(), 28);
  EXPECT_EQ(frame.ComboBox1->itemText(0), "0");
  EXPECT_EQ(frame.ComboBox1->itemText(27), "27");
  frame.SetAlpha(0.5f);
  frame.ComboBox1->setCurrentIndex(16);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent by
  // hand to reach the frame's handler.
  emit frame.ComboBox1->activated(16);
  EXPECT_EQ(frame.SComponent(4), "0.5");
  // Every entry gives a colour the colour setters take: each component in 0..1.
  for (int i = 0; i < frame.ComboBox1->count(); ++i) {
    SCOPED_TRACE(i);
    frame.ComboBox1Select(i);
    for (float component : frame.RGBColor()) {
      EXPECT_GE(component, 0);
      EXPECT_LE(component, 1);
    }
  }
  // The loop ended on entry 27, so 16 is chosen again before its texts are compared. A third shows
  // as "0.33333", in the same five digits.
  frame.ComboBox1Select(16);
  EXPECT_EQ(frame.SRGBColor(), (TRGBString{"1", "0.33333", "0"}));
}

// The colour list over the page tabs lies whole inside the frame, at the frame's smallest size
// as at a wider one.
TEST(FrameRGBColor, TheColourListLiesInsideTheFrame) {
  for (const int width : {200, 320}) {
    SCOPED_TRACE(width);
    TFrameRGBColor frame;
    frame.SetupStandardColors();
    frame.resize(width, 160);
    frame.show();
    // The layout takes effect only once the events are handled; positions read earlier could be
    // stale.
    QCoreApplication::processEvents();
    // The list's corner is mapped into the frame's coordinates, since rect() is given in those.
    const QRect list(frame.ComboBox1->mapTo(&frame, QPoint(0, 0)), frame.ComboBox1->size());
    EXPECT_TRUE(frame.rect().contains(list)) << "list ends at " << list.right() << " in " << frame.width();
  }
}

TEST(FrameVectorFunctions, RowsTitlesAndEmptiness) {
  TFrameVectorFunctions frame;
  frame.SetFunctions({{"t", "0", "0"}, {"0", "t", ""}});
  TStringVectorArray back;
  frame.GetFunctions(back);
  EXPECT_EQ(back, (TStringVectorArray{{"t", "0", "0"}, {"0", "t", ""}}));
  // Cells takes the column first, then the row. Row 0 holds the titles, so the first function
  // stands in row 1.
  EXPECT_EQ(frame.StringGridFunctions->Cells(0, 0), "Functions");
  EXPECT_EQ(frame.StringGridFunctions->Cells(1, 0), "F1");
  EXPECT_FALSE(frame.IsEmpty());
  frame.Clear();
  EXPECT_TRUE(frame.IsEmpty());
  frame.GetFunctions(back);
  EXPECT_TRUE(back.empty());
  frame.AddFunction({"", "", ""});
  EXPECT_TRUE(frame.IsEmpty()) << "one row of empty cells";
  // One filled cell is enough to end the emptiness.
  frame.StringGridFunctions->SetCells(3, 1, "z");
  EXPECT_FALSE(frame.IsEmpty());
}

TEST(FrameVectorFunctions, ResizeSharesTheWidthAmongTheFormulaColumns) {
  TFrameVectorFunctions frame;
  for (int w : {400, 331, 260}) {
    frame.resize(w, 200);
    frame.show();
    QApplication::processEvents();
    // The expected widths start from the grid's own width, which need not equal the frame's. For a
    // grid 331 wide, (331 - 107) / 3 gives 74 for each formula column, and the 2 left over go to
    // none.
    const int gridWidth = frame.StringGridFunctions->width();
    EXPECT_EQ(frame.StringGridFunctions->columnWidth(0), 80);
    for (int col = 1; col <= 3; ++col)
      EXPECT_EQ(frame.StringGridFunctions->columnWidth(col), std::max(0, (gridWidth - 80 - 5 - 22) / 3)) << w;
  }
}

TEST(FrameVectorFunctions, RowKeysOnlyWhenEditingIsEnabled) {
  TFrameVectorFunctions frame;
  int editKeys = 0;
  frame.OnEditKey = [&] { ++editKeys; };
  frame.SetFunctions({{"a", "b", "c"}});
  TStringGrid* grid = frame.StringGridFunctions;
  // The last cell of the only function row, where Enter adds a row once editing is on.
  grid->SetCurrentCell(3, 1);
  Word enter = VK_RETURN;
  frame.StringGridFunctionsKeyUp(enter, {});
  EXPECT_EQ(grid->RowCount(), 2) << "editing is off";
  EXPECT_EQ(editKeys, 0);

  frame.SetEnableEditing(true);
  // The same call as before, with only the editing flag changed: the title row and one function
  // become three rows, and OnEditKey is called once.
  frame.StringGridFunctionsKeyUp(enter, {});
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cells(0, 2), "1") << "titles refreshed";
  EXPECT_EQ(editKeys, 1);
  Word up = VK_UP;
  frame.StringGridFunctionsKeyUp(up, {});
  EXPECT_EQ(editKeys, 1) << "an arrow is not an editing key";
  // The row just added is still empty, and Backspace in it removes it again, which counts as a
  // second editing key.
  grid->SetCurrentCell(1, 2);
  Word back = VK_BACK;
  frame.StringGridFunctionsKeyUp(back, {});
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(editKeys, 2);
}

}  // namespace
}  // namespace veltra
