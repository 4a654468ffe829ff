#pragma once
// Three labelled fields for a vector, typed as numbers or as formulas. The frame keeps no value
// of its own: every property reads or writes the fields' texts, so a host can put formulas in
// them and read them back untouched. Reading a number from a field that is not one raises the
// conversion error; hosts let it reach their caller.

#include <QFrame>

#include "BaseTypes.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace veltra {

class TFrameVector : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameVector(QWidget* parent = nullptr);

  QTabWidget* PageControlVector;
  QWidget* TabSheetVector;
  QLineEdit* LabeledEditX1;
  QLineEdit* LabeledEditX2;
  QLineEdit* LabeledEditX3;
  QLabel* LabeledEditX1Label;
  QLabel* LabeledEditX2Label;
  QLabel* LabeledEditX3Label;

  // Index 1..3 names a field; another index reads an empty text or zero and writes nothing.
  TFloat X(int index) const;
  void SetX(int index, TFloat value);
  std::string SX(int index) const;
  void SetSX(int index, const std::string& value);

  TStringVector SVector() const;
  void SetSVector(const TStringVector& value);
  TVector Vector() const;
  void SetVector(const TVector& value);

  virtual void SetDoubleBuffered(bool db);
  bool DoubleBuffered() const { return fDoubleBuffered; }

 private:
  bool fDoubleBuffered = false;
  QLineEdit* Field(int index) const;
};

}  // namespace veltra
