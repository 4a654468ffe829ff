#pragma once
// A string grid as the dialogs address it: Cells(col, row), column first, where the fixed rows
// and columns at the top and left are ordinary cells that cannot be edited. Row 0 and column 0
// are therefore part of the grid's own numbering, as the grid routines expect.

#include <QTableWidget>
#include <string>

namespace veltra {

class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TStringGrid(QWidget* parent = nullptr);

  int ColCount() const { return columnCount(); }
  void SetColCount(int Value);
  int RowCount() const { return rowCount(); }
  void SetRowCount(int Value);
  int FixedCols() const { return fFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return fFixedRows; }
  void SetFixedRows(int Value);

  std::string Cells(int Col, int Row) const;
  void SetCells(int Col, int Row, const std::string& Text);

  // The current cell; -1 when there is none.
  int Col() const { return currentColumn(); }
  int Row() const { return currentRow(); }
  void SetCurrentCell(int Col, int Row) { setCurrentCell(Row, Col); }

 private:
  void FormatFixedCells();
  int fFixedCols = 1;
  int fFixedRows = 1;
};

}  // namespace veltra
