/*
 * Hosts a string grid with one fixed title row and one fixed title column, the other three columns
 * holding formulas. Filling and reading go through shared grid routines, and the methods that put
 * functions in write the titles again afterwards. Resizes and key releases of the grid reach the
 * frame through an event filter. Keys have an effect only once the host has enabled editing, which
 * is off at the start.
 */
#include "UnitFrameVectorFunctions.h"

#include <QHeaderView>
#include <algorithm>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "TextUtils.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFrameVectorFunctions::TFrameVectorFunctions(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameVectorFunctions1");
  StringGridFunctions = new TStringGrid(this);
  StringGridFunctions->setObjectName("StringGridFunctions");
  StringGridFunctions->SetColCount(4);
  StringGridFunctions->SetRowCount(2);
  StringGridFunctions->SetFixedCols(1);
  StringGridFunctions->SetFixedRows(1);
  StringGridFunctions->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
  StringGridFunctions->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  StringGridFunctions->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StringGridFunctions);
  RefreshTitles();
}

void TFrameVectorFunctions::RefreshTitles() { SetFunctionGridTitles(StringGridFunctions); }

void TFrameVectorFunctions::SetFunctions(const TStringVectorArray& values) {
  SetGridVectorFunctions(values, StringGridFunctions);
  RefreshTitles();
}

void TFrameVectorFunctions::AddFunction(const TStringVector& value) {
  AddGridVectorFunction(value, StringGridFunctions);
  RefreshTitles();
}

void TFrameVectorFunctions::GetFunctions(TStringVectorArray& values) const {
  GetGridVectorFunctions(StringGridFunctions, 1, values);
}

// Reads all rows, then drops those whose three cells are all blank, keeping the order of the rest.
// A row of three empty cells goes, while one with "0" in a single cell stays. The grid itself is
// not changed.
void TFrameVectorFunctions::GetFilledFunctions(TStringVectorArray& values) const {
  GetFunctions(values);
  std::erase_if(values, [](const TStringVector& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return IsBlankText(cell); });
  });
}

// The one row left is the fixed title row, so IsEmpty finds no cell to look at and returns true.
void TFrameVectorFunctions::Clear() { StringGridFunctions->SetRowCount(1); }

// Skips the titles in row 0 and column 0. Only a cell of length zero counts as empty here, so a
// single space makes the result false.
bool TFrameVectorFunctions::IsEmpty() const {
  for (int row = 1; row < StringGridFunctions->RowCount(); ++row)
    for (int col = 1; col < StringGridFunctions->ColCount(); ++col)
      if (!StringGridFunctions->Cells(col, row).empty()) return false;
  return true;
}

void TFrameVectorFunctions::StringGridFunctionsKeyUp(Word& key, Qt::KeyboardModifiers shift) {
  if (!fEditEnabled) return;
  // The row keys are handled before the host is told, so OnEditKey finds the grid with its rows
  // already added or removed. The key is passed by reference, and IsEditKey tests it as this call
  // left it.
  HandleGridRowKeys(StringGridFunctions, [this] { RefreshTitles(); }, key, shift);
  if (OnEditKey && IsEditKey(key)) OnEditKey();
}

void TFrameVectorFunctions::GridResized() {
  const int w = StringGridFunctions->width();
  StringGridFunctions->setColumnWidth(0, DefaultColWidth);
  // At a width of 500 this gives (500 - 80 - 5 - 22) / 3 = 131 for each formula column. At 90 the
  // sum is negative, and max turns it into 0 rather than passing on a negative width.
  const int formulaWidth = std::max(0, (w - DefaultColWidth - 5 * GridLineWidth - 22) / 3);
  for (int col = 1; col <= 3; ++col) StringGridFunctions->setColumnWidth(col, formulaWidth);
}

bool TFrameVectorFunctions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGridFunctions && event->type() == QEvent::Resize) GridResized();
  if (watched == StringGridFunctions && event->type() == QEvent::KeyRelease) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The code is a local copy, so a change the handler makes to it does not reach the Qt event.
    Word key = WindowsKeyCode(keyEvent->key());
    const Qt::KeyboardModifiers shift = keyEvent->modifiers();
    Guarded([this, &key, shift] { StringGridFunctionsKeyUp(key, shift); })();
  }
  // The event is handed on after the frame has acted on it, so the grid still does its own
  // resizing and key handling.
  return QFrame::eventFilter(watched, event);
}

}  // namespace veltra
