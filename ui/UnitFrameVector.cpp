/*
 * Builds three labelled text fields on a tab page and gives access to them singly or together, as
 * texts or as numbers. Number access rests on text access: a setter writes the formatted number as
 * text, and a getter parses whatever the field holds at that moment. The triples go through the
 * indexed accessors, shifting a zero-based array onto the one-based field numbers.
 */
#include "UnitFrameVector.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Conversions.h"
#include "NumberParsing.h"

namespace veltra {

TFrameVector::TFrameVector(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameVector1");
  setMinimumSize(200, 120);
  PageControlVector = new QTabWidget(this);
  PageControlVector->setObjectName("PageControlVector");
  TabSheetVector = new QWidget;
  TabSheetVector->setObjectName("TabSheetVector");
  PageControlVector->addTab(TabSheetVector, "Vector");
  auto* form = new QFormLayout(TabSheetVector);
  // Addresses of the member pointers let one loop create and assign all the widgets; i = 0 makes
  // LabeledEditX1 with the caption "X1=".
  QLineEdit** edits[] = {&LabeledEditX1, &LabeledEditX2, &LabeledEditX3};
  QLabel** labels[] = {&LabeledEditX1Label, &LabeledEditX2Label, &LabeledEditX3Label};
  for (int i = 0; i < 3; ++i) {
    const QString name = QString("LabeledEditX%1").arg(i + 1);
    *edits[i] = new QLineEdit(TabSheetVector);
    (*edits[i])->setObjectName(name);
    *labels[i] = new QLabel(QString("X%1=").arg(i + 1), TabSheetVector);
    (*labels[i])->setObjectName(name + "Label");
    (*labels[i])->setBuddy(*edits[i]);
    form->addRow(*labels[i], *edits[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControlVector);
}

QLineEdit* TFrameVector::Field(int index) const {
  switch (index) {
    case 1: return LabeledEditX1;
    case 2: return LabeledEditX2;
    case 3: return LabeledEditX3;
    default: return nullptr;
  }
}

// The 0 stands for an index outside 1..3, not for unreadable text. That raises an error instead,
// so Vector() yields no triple if one of its fields fails.
TFloat TFrameVector::X(int index) const {
  QLineEdit* field = Field(index);
  return field ? StrToFloat(field->text().toStdString()) : 0;
}

// Replaces whatever the field held, a formula included, with the number's text.
void TFrameVector::SetX(int index, TFloat value) { SetSX(index, FloatToStr(value)); }

std::string TFrameVector::SX(int index) const {
  QLineEdit* field = Field(index);
  return field ? field->text().toStdString() : std::string();
}

void TFrameVector::SetSX(int index, const std::string& value) {
  if (QLineEdit* field = Field(index)) field->setText(QString::fromStdString(value));
}

TStringVector TFrameVector::SVector() const { return {SX(1), SX(2), SX(3)}; }

void TFrameVector::SetSVector(const TStringVector& value) {
  for (int i = 0; i < 3; ++i) SetSX(i + 1, value[i]);
}

TVector TFrameVector::Vector() const { return {X(1), X(2), X(3)}; }

void TFrameVector::SetVector(const TVector& value) {
  for (int i = 0; i < 3; ++i) SetX(i + 1, value[i]);
}

// Qt paints every widget through a back buffer already; the choice is kept for hosts that read it.
void TFrameVector::SetDoubleBuffered(bool db) { fDoubleBuffered = db; }

}  // namespace veltra
