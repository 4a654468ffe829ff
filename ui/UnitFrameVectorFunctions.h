#pragma once
// A grid of formula triples, one row per vector function, with the row keys of the editable grids
// (Enter in the last cell appends a row, Backspace on an empty first cell of the last row removes
// it). The host hears of every editing key through OnEditKey.

#include <QFrame>

#include <functional>

#include "BaseTypes.h"
#include "GridRoutines.h"

namespace veltra {

using TEditKeyMethod = std::function<void()>;

class TFrameVectorFunctions : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameVectorFunctions(QWidget* parent = nullptr);

  TStringGrid* StringGridFunctions;
  TEditKeyMethod OnEditKey;

  static constexpr int DefaultColWidth = 80;
  static constexpr int DefaultRowHeight = 22;
  static constexpr int GridLineWidth = 1;

  void RefreshTitles();
  void SetFunctions(const TStringVectorArray& values);
  void AddFunction(const TStringVector& value);
  void GetFunctions(TStringVectorArray& values) const;
  // The rows with a formula in some cell: a row left blank (as Enter in the last cell makes one)
  // is no function.
  void GetFilledFunctions(TStringVectorArray& values) const;
  void Clear();
  bool IsEmpty() const;
  void SetEnableEditing(bool enabled) { fEditEnabled = enabled; }
  bool EditEnabled() const { return fEditEnabled; }

  // The grid's key release, as a Windows key code.
  void StringGridFunctionsKeyUp(Word& key, Qt::KeyboardModifiers shift);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The header column keeps the default width; the three formula columns share the rest.
  void GridResized();
  bool fEditEnabled = false;
};

}  // namespace veltra
