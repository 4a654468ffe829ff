/*
 * Keeps a table widget's leading rows and columns looking and behaving like headers, though they
 * are ordinary cells. Each change of a row, column or fixed count ends in FormatFixedCells, which
 * brings the cells in line with the current counts. Text goes through Cells and SetCells, which
 * swap column and row for Qt's row-first calls.
 */
#include "StringGrid.h"

#include <QHeaderView>

namespace veltra {

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(5, 5, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  FormatFixedCells();
}

void TStringGrid::SetColCount(int Value) {
  setColumnCount(std::max(Value, 0));
  FormatFixedCells();
}

void TStringGrid::SetRowCount(int Value) {
  setRowCount(std::max(Value, 0));
  FormatFixedCells();
}

void TStringGrid::SetFixedCols(int Value) {
  fFixedCols = std::max(Value, 0);
  FormatFixedCells();
}

void TStringGrid::SetFixedRows(int Value) {
  fFixedRows = std::max(Value, 0);
  FormatFixedCells();
}

std::string TStringGrid::Cells(int Col, int Row) const {
  const QTableWidgetItem* cell = item(Row, Col);
  return cell ? cell->text().toStdString() : std::string();
}

// A position outside the grid is ignored, so callers must size the grid first.
void TStringGrid::SetCells(int Col, int Row, const std::string& Text) {
  if (Col < 0 || Row < 0 || Col >= columnCount() || Row >= rowCount()) return;
  QTableWidgetItem* cell = item(Row, Col);
  if (!cell) {
    cell = new QTableWidgetItem();
    setItem(Row, Col, cell);
    // A new item has Qt's default flags, so one in a fixed row or column would be editable without
    // this pass.
    FormatFixedCells();
  }
  cell->setText(QString::fromStdString(Text));
}

void TStringGrid::FormatFixedCells() {
  // Fixed cells look like headers and take no edits; the others are ordinary editable cells.
  const QBrush header = palette().button();
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      const bool fixed = r < fFixedRows || c < fFixedCols;
      QTableWidgetItem* cell = item(r, c);
      if (!cell) {
        if (!fixed) continue;
        cell = new QTableWidgetItem();
        setItem(r, c, cell);
      }
      if (fixed) {
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(header);
      } else {
        // Also resets cells that were fixed before: after SetFixedRows(0), row 0 can be edited
        // again.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        cell->setBackground(QBrush());
      }
    }
  }
}

}  // namespace veltra
