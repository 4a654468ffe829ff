/*
 * Checks the string grid and the routines that fill, read and edit it, then the menu and list
 * helpers. Most grid tests fill a fresh grid, call a routine and compare a whole row or column
 * read back through Column or Row. Row 0 and column 0 are the fixed header cells, so expected
 * lists start with a title or an empty string, and data starts at index 1.
 */
#include "GridRoutines.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>

#include "GuiTestApplication.h"

namespace veltra {
namespace {

// Starts at the fixed row, so a grid with N rows gives N strings, header included.
TStringArray Column(const TStringGrid& grid, int col) {
  TStringArray cells;
  for (int r = 0; r < grid.RowCount(); ++r) cells.push_back(grid.Cells(col, r));
  return cells;
}

TStringArray Row(const TStringGrid& grid, int row) {
  TStringArray cells;
  for (int c = 0; c < grid.ColCount(); ++c) cells.push_back(grid.Cells(c, row));
  return cells;
}

TEST(StringGrid, FixedCellsAreHeadersThatTakeNoEdits) {
  TStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetCells(2, 1, "x");  // column first
  // item() is Qt's own accessor and takes the row first, the reverse of Cells.
  EXPECT_EQ(grid.item(1, 2)->text(), "x");
  EXPECT_FALSE(grid.item(0, 1)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(grid.item(2, 0)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(grid.item(1, 2)->flags().testFlag(Qt::ItemIsEditable));
  grid.SetRowCount(4);  // new rows get their fixed cell too
  EXPECT_FALSE(grid.item(3, 0)->flags().testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(grid.Cells(5, 5), "");  // outside the grid: empty, no crash
}

TEST(GridRoutines, HeadersAndTitles) {
  TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(4);
  SetArrayGridHeaders("X", "Value", true, &grid);
  // Four rows leave three for elements, and row 1 stands for index 0.
  EXPECT_EQ(Column(grid, 0), (TStringArray{"X", "X[0]", "X[1]", "X[2]"}));
  EXPECT_EQ(grid.Cells(1, 0), "Value");
  SetArrayGridHeaders("X", "Value", false, &grid);
  EXPECT_EQ(Column(grid, 0), (TStringArray{"X", "0", "1", "2"}));

  grid.SetColCount(3);
  grid.SetRowCount(3);
  SetParameterGridTitles(&grid);
  // The fixed column is numbered as well: row 1 gets "0".
  EXPECT_EQ(Row(grid, 0), (TStringArray{"Params", "Name", "Value"}));
  EXPECT_EQ(Column(grid, 0), (TStringArray{"Params", "0", "1"}));

  grid.SetColCount(4);
  SetFunctionGridTitles(&grid);
  EXPECT_EQ(Row(grid, 0), (TStringArray{"Functions", "F1", "F2", "F3"}));

  grid.SetColCount(5);
  SetGridIndexHeaders("T", &grid);
  EXPECT_EQ(Row(grid, 0), (TStringArray{"T", "0", "1", "2", "3"}));
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
}

TEST(GridRoutines, ColumnsGoInAndComeBackFromRowOne) {
  TStringGrid grid;
  // The grid was given no size, so the routine has to make room for the values itself.
  SetGridValueColumn({"a", "b"}, &grid);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(Column(grid, 1), (TStringArray{"", "a", "b"}));

  // Writing starts at row 2: "a" in row 1 stays, "b" is overwritten, and three strings need 2 + 3
  // = 5 rows.
  SetGridColumnStrings({"p", "q", "r"}, 1, &grid, 2);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Column(grid, 1), (TStringArray{"", "a", "p", "q", "r"}));
  // The old content shows that the result replaces the array rather than being added to it.
  TStringArray values{"stale"};
  GetGridColumnStrings(&grid, 1, values);
  EXPECT_EQ(values, (TStringArray{"a", "p", "q", "r"}));
}

TEST(GridRoutines, FormulaTriplesFillThreeAdjacentColumns) {
  TStringGrid grid;
  SetGridVectorFunctions({{"x", "y", "z"}, {"1", "2", "3"}}, &grid);
  // One fixed column and three for the parts; one header row and two for the triples.
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.RowCount(), 3);
  AddGridVectorFunction({"a", "b", "c"}, &grid);
  EXPECT_EQ(Row(grid, 3), (TStringArray{"", "a", "b", "c"}));
  TStringVectorArray functions;
  GetGridVectorFunctions(&grid, 1, functions);
  EXPECT_EQ(functions, (TStringVectorArray{{"x", "y", "z"}, {"1", "2", "3"}, {"a", "b", "c"}}));
  // Starting one column late reads columns 2, 3 and 4. Column 4 lies outside the grid, so the
  // third part comes back empty.
  GetGridVectorFunctions(&grid, 2, functions);
  EXPECT_EQ(functions[0], (TStringVector{"y", "z", ""}));
}

TEST(GridRoutines, NameValueRowsMergeNamesAlreadyPresent) {
  TStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetCells(1, 1, "a");
  grid.SetCells(2, 1, "1");
  std::string report = "old report";
  // "a" is in the grid already and keeps its "1". The first "b" adds a row with "20", so the
  // second "b" merges into it and "40" is dropped. "A" differs from "a" and gets its own row.
  AddGridNameValueRows({"a", "b", "A", "b"}, {"10", "20", "30", "40"}, 1, true, &grid, report);
  EXPECT_EQ(Column(grid, 1), (TStringArray{"", "a", "b", "A"}));  // exact, case-sensitive
  EXPECT_EQ(Column(grid, 2), (TStringArray{"", "1", "20", "30"}));
  // The old report is replaced; entries are parted by CR, with none after the last.
  EXPECT_EQ(report, "Value merged a\rValue merged b");

  // With False a repeated name is not merged: the four rows become five, and the report is
  // emptied.
  AddGridNameValueRows({"a"}, {"5"}, 1, false, &grid, report);
  EXPECT_EQ(report, "");
  EXPECT_EQ(grid.RowCount(), 5);
}

TEST(GridRoutines, EditKeys) {
  for (Word key = 0; key < 256; ++key) {
    // Escape and the codes 33 to 40, from Page Up to the Down arrow, are the exceptions; the
    // remaining codes below 256 count as edits.
    const bool expected = !(key == 27 || (key >= 33 && key <= 40));
    EXPECT_EQ(IsEditKey(key), expected) << key;
  }
  const std::pair<int, Word> keys[] = {{Qt::Key_Backspace, 8}, {Qt::Key_Return, 13},
                                       {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},
                                       {Qt::Key_PageUp, 33},   {Qt::Key_Down, 40},
                                       {Qt::Key_A, 65},        {Qt::Key_5, 53}};
  // Return and the keypad's Enter share code 13, while letters and digits keep their codes.
  for (const auto& [qt, windows] : keys) EXPECT_EQ(WindowsKeyCode(qt), windows) << qt;
}

TEST(GridRoutines, RowKeysRemoveAndAppendRows) {
  struct Case {
    const char* what;
    int rows;
    Word key;
    int col, row;
    const char* cell;  // text of the current cell
    int expectedRows;
    int titleRefreshes;
  };
  // The grid has four columns, so column 3 is the last, and the last row is rows - 1. Each case
  // that keeps the row count breaks one condition of a case that changes it.
  const Case cases[] = {
      {"backspace in a 2-row grid keeps the row", 2, VK_BACK, 1, 1, "", 2, 0},
      {"backspace on the empty first cell of the last row", 4, VK_BACK, 1, 3, "", 3, 0},
      {"backspace on a filled cell", 4, VK_BACK, 1, 3, "x", 4, 0},
      {"backspace in another column", 4, VK_BACK, 2, 3, "", 4, 0},
      {"backspace above the last row", 4, VK_BACK, 1, 2, "", 4, 0},
      {"enter in the last cell", 3, VK_RETURN, 3, 2, "x", 4, 1},
      {"enter elsewhere in the last row", 3, VK_RETURN, 2, 2, "x", 3, 0},
      {"enter in the last column above the last row", 3, VK_RETURN, 3, 1, "x", 3, 0},
      {"another key", 3, 65, 3, 2, "", 3, 0},
  };
  for (const Case& c : cases) {
    TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(c.rows);
    grid.SetCells(c.col, c.row, c.cell);
    grid.SetCurrentCell(c.col, c.row);
    int refreshes = 0;
    // A copy, compared with the case afterwards to show that the handler leaves the key as it was.
    Word key = c.key;
    HandleGridRowKeys(&grid, [&] { ++refreshes; }, key, Qt::NoModifier);
    EXPECT_EQ(grid.RowCount(), c.expectedRows) << c.what;
    // The titles are refreshed once for an added row and not for a removed one.
    EXPECT_EQ(refreshes, c.titleRefreshes) << c.what;
    EXPECT_EQ(key, c.key) << c.what;
  }
}

TEST(GridRoutines, MenuRebuild) {
  QMenu menu;
  menu.addAction("stale");
  std::vector<int> clicked;
  auto onClick = [&](QAction* sender) { clicked.push_back(sender->data().toInt()); };
  // An empty list still removes the old entry, and it disables the menu; the next call must enable
  // it again.
  RebuildMenuItems({}, onClick, &menu);
  EXPECT_TRUE(menu.actions().isEmpty());
  EXPECT_FALSE(menu.isEnabled());

  RebuildMenuItems({"Sphere", "Torus"}, onClick, &menu);
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_TRUE(menu.isEnabled());
  EXPECT_EQ(menu.actions()[0]->text(), "Sphere");
  EXPECT_EQ(menu.actions()[1]->text(), "Torus");
  menu.actions()[1]->trigger();
  menu.actions()[0]->trigger();
  // Each action carries its index as data. Torus is triggered before Sphere, hence 1 and then 0.
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
}

TEST(GridRoutines, FillStringsAddsInOrderAndClearsWhenAsked) {
  QComboBox combo;
  FillStrings({"a", "b"}, true, &combo);
  FillStrings(TStringArray{"c"}, false, &combo);
  // The second call did not clear, so "c" follows "a" and "b".
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(2), "c");
  QListWidget list;
  FillStrings({"x"}, false, &list);
  FillStrings({"y", "z"}, true, &list);
  ASSERT_EQ(list.count(), 2);
  // Here the second call cleared first, so "x" is gone.
  EXPECT_EQ(list.item(0)->text(), "y");
}

}  // namespace
}  // namespace veltra
