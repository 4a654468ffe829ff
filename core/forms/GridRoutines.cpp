/*
 * Moves titles, row numbers and lists of strings between string vectors and grids whose row 0
 * holds the titles, so that entry i normally sits in row i + 1. The routines that store values
 * size the grid before they write, because SetCells ignores a cell outside it. The title routines
 * change no counts but those of the fixed rows and columns, and so number just the rows present
 * when they run; they have to run again after the grid grows. IsEditKey and HandleGridRowKeys work
 * on the codes that WindowsKeyCode gives. The remaining routines fill combo boxes and lists and
 * rebuild menus.
 */
#include "GridRoutines.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "TextUtils.h"

namespace veltra {

namespace {

// A template, so that braced lists and TStringArray share one loop. Without clear the items are
// appended to those already there.
template <class Items>
void FillComboBox(const Items& items, bool clear, QComboBox* strings) {
  if (clear) strings->clear();
  for (const std::string& item : items) strings->addItem(QString::fromStdString(item));
}

template <class Items>
void FillListWidget(const Items& items, bool clear, QListWidget* strings) {
  if (clear) strings->clear();
  for (const std::string& item : items) strings->addItem(QString::fromStdString(item));
}

}  // namespace

Word WindowsKeyCode(int QtKey) {
  switch (QtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Space: return 32;
    default: break;
  }
  // Qt numbers these keys by their ASCII characters, as Windows does, so a cast is enough: Key_A
  // is 65 in both.
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<Word>(QtKey);
  return 0;
}

void FillStrings(std::initializer_list<std::string> items, bool clear, QComboBox* strings) {
  FillComboBox(items, clear, strings);
}
void FillStrings(std::initializer_list<std::string> items, bool clear, QListWidget* strings) {
  FillListWidget(items, clear, strings);
}
void FillStrings(const TStringArray& items, bool clear, QComboBox* strings) {
  FillComboBox(items, clear, strings);
}
void FillStrings(const TStringArray& items, bool clear, QListWidget* strings) {
  FillListWidget(items, clear, strings);
}

void RebuildMenuItems(const TStringArray& names, const std::function<void(QAction* Sender)>& onClick,
                      QMenu* menuItem) {
  // The list is a copy, so removing actions from the menu does not disturb the loop over it.
  const QList<QAction*> old = menuItem->actions();
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    menuItem->removeAction(*it);
    delete *it;
  }
  menuItem->setEnabled(!names.empty());
  menuItem->menuAction()->setEnabled(!names.empty());
  for (std::size_t i = 0; i < names.size(); ++i) {
    QAction* item = menuItem->addAction(QString::fromStdString(names[i]));
    item->setData(static_cast<int>(i));
    // The item is also the context of the connection, so deleting it at the next rebuild drops the
    // handler too. The handler keeps its own copy of onClick, which may therefore be a temporary.
    if (onClick) QObject::connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
  }
}

void SetGridIndexHeaders(const std::string& title, TStringGrid* grid) {
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetCells(0, 0, title);
  for (int r = 1; r < grid->RowCount(); ++r) grid->SetCells(0, r, std::to_string(r - 1));
  for (int c = 1; c < grid->ColCount(); ++c) grid->SetCells(c, 0, std::to_string(c - 1));
}

void SetArrayGridHeaders(const std::string& arrayName, const std::string& valueTitle, bool indexed,
                         TStringGrid* grid) {
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetCells(0, 0, arrayName);
  grid->SetCells(1, 0, valueTitle);
  for (int r = 1; r < grid->RowCount(); ++r) {
    const std::string index = std::to_string(r - 1);
    // With arrayName "A", row 1 is titled "A[0]" when indexed and "0" otherwise.
    grid->SetCells(0, r, indexed ? arrayName + "[" + index + "]" : index);
  }
}

void SetParameterGridTitles(TStringGrid* grid) {
  // Has to come first, since it numbers the column titles: it writes "0" and "1" where Name and
  // Value then go. A column 3 would keep its "2".
  SetGridIndexHeaders("Params", grid);
  grid->SetCells(1, 0, "Name");
  grid->SetCells(2, 0, "Value");
}

void SetFunctionGridTitles(TStringGrid* grid) {
  SetGridIndexHeaders("Functions", grid);
  for (int k = 0; k < 3; ++k) grid->SetCells(k + 1, 0, ComponentFunctionNames[k]);
}

void SetGridValueColumn(const TStringArray& values, TStringGrid* grid) {
  grid->SetColCount(2);
  grid->SetRowCount(static_cast<int>(values.size()) + 1);
  for (std::size_t i = 0; i < values.size(); ++i)
    grid->SetCells(1, static_cast<int>(i) + 1, values[i]);
}

void SetGridColumnStrings(const TStringArray& values, int col, TStringGrid* grid, int firstRow) {
  // The row count holds for the whole grid: 3 values from row 1 leave 4 rows, and a longer column
  // beside this one loses the rest.
  grid->SetRowCount(firstRow + static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
    grid->SetCells(col, firstRow + static_cast<int>(i), values[i]);
}

void GetGridColumnStrings(const TStringGrid* grid, int col, TStringArray& values) {
  values.clear();
  // A cell never filled reads as an empty string, so values gets one entry per data row, blank
  // ones included.
  for (int r = 1; r < grid->RowCount(); ++r) values.push_back(grid->Cells(col, r));
}

void GetGridVectorFunctions(const TStringGrid* grid, int firstCol, TStringVectorArray& functions) {
  functions.clear();
  for (int r = 1; r < grid->RowCount(); ++r)
    functions.push_back({grid->Cells(firstCol, r), grid->Cells(firstCol + 1, r),
                         grid->Cells(firstCol + 2, r)});
}

void SetGridVectorFunctions(const TStringVectorArray& functions, TStringGrid* grid) {
  grid->SetColCount(4);
  grid->SetRowCount(static_cast<int>(functions.size()) + 1);
  for (std::size_t i = 0; i < functions.size(); ++i)
    for (int k = 0; k < 3; ++k) grid->SetCells(k + 1, static_cast<int>(i) + 1, functions[i][k]);
}

void AddGridVectorFunction(const TStringVector& function, TStringGrid* grid) {
  grid->SetRowCount(grid->RowCount() + 1);
  const int row = grid->RowCount() - 1;
  for (int k = 0; k < 3; ++k) grid->SetCells(k + 1, row, function[k]);
}

void AddGridNameValueRows(const TStringArray& names, const TStringArray& values, int col,
                          bool checkNames, TStringGrid* grid, std::string& report) {
  report.clear();
  // The longer list is cut: 3 names with 2 values give at most 2 rows.
  const std::size_t count = std::min(names.size(), values.size());
  for (std::size_t i = 0; i < count; ++i) {
    bool present = false;
    // The search also covers the rows this loop has added, so a name repeated in names gets one
    // row, with its first value.
    if (checkNames)
      for (int r = 1; r < grid->RowCount() && !present; ++r) present = grid->Cells(col, r) == names[i];
    if (present) {
      // The row already in the grid keeps its value; just the name goes into the report.
      report = JoinLines(report, "Value merged " + names[i]);
      continue;
    }
    grid->SetRowCount(grid->RowCount() + 1);
    const int row = grid->RowCount() - 1;
    grid->SetCells(col, row, names[i]);
    grid->SetCells(col + 1, row, values[i]);
  }
}

// Codes 33 to 40 run without a gap from Page Up to the Down arrow, so one range test covers them.
// Delete (46) and 0, the result for an unmapped key, count as edit keys.
bool IsEditKey(Word key) { return key != VK_ESCAPE && !(key >= VK_PRIOR && key <= VK_DOWN); }

void HandleGridRowKeys(TStringGrid* grid, const std::function<void()>& refreshTitles, Word& key,
                       Qt::KeyboardModifiers) {
  const int lastRow = grid->RowCount() - 1;
  if (key == VK_BACK) {
    // More than 2 rows are required so that the titles and one data row remain. With 3 rows
    // lastRow is 2, and a row count of 2 drops exactly that row.
    if (grid->RowCount() > 2 && grid->Row() == lastRow && grid->Col() == grid->FixedCols() &&
        grid->Cells(grid->Col(), lastRow).empty())
      grid->SetRowCount(lastRow);
  } else if (key == VK_RETURN) {
    if (grid->Row() == lastRow && grid->Col() == grid->ColCount() - 1) {
      grid->SetRowCount(grid->RowCount() + 1);
      // The new row starts empty, its title cell included, so the callback runs after the row
      // count has grown.
      if (refreshTitles) refreshTitles();
    }
  }
}

}  // namespace veltra
