#pragma once
// A grid of named parameters: row numbers, names and value texts under the titles "Params",
// "Name", "Value". With editing disabled the names are a fixed column, so only values can be typed;
// with editing enabled Backspace and Enter remove and append rows as in the other editable grids.

#include <QFrame>

#include <functional>

#include "BaseTypes.h"

namespace veltra {

class TStringGrid;

using TEditKeyMethod = std::function<void()>;

class TFrameParameters : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameParameters(QWidget* parent, const QString& name = "FrameParameters1");

  TStringGrid* StringGridParameters;
  TEditKeyMethod OnEditKey;

  bool EditEnabled() const { return fEditEnabled; }
  void SetEnableEditing(bool enabled);
  void RefreshTitles();
  void SetParameters(const TStringArray& names, const TStringArray& values);
  // With merge a name already in the grid keeps its row and value and is reported in warning as
  // "Value merged " + name.
  void AddParameters(const TStringArray& names, const TStringArray& values, bool merge,
                     std::string& warning);
  void GetParameters(TStringArray& names, TStringArray& values) const;
  // The rows that hold a name or a value: a row left blank (the grid's starting row, say) is no
  // parameter.
  void GetFilledParameters(TStringArray& names, TStringArray& values) const;
  bool IsEmpty() const;
  void Clear();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fEditEnabled = true;
};

}  // namespace veltra
