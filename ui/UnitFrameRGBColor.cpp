/*
 * Builds a colour page with four text fields and a swatch list in its tab corner, and converts
 * between the field texts and colour values. The numeric setters format a number and pass it to
 * the string setter; the numeric getters parse the text again on every call. Choosing a list entry
 * writes three fields along the same path. Painting and choosing both take a list row as an index
 * into StandardColors, so the two must stay in step.
 */
#include "UnitFrameRGBColor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Conversions.h"
#include "Graphix.OGL.h"
#include "NumberParsing.h"
#include "Platform.Forms.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

// Each entry of the colour list is a swatch of its standard colour; the number is not drawn.
class TColorSwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Works from the row number alone, not from the item's text; a row beyond StandardColors is left
  // unpainted instead of reading past the array.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int i = index.row();
    if (i < 0 || i >= static_cast<int>(StandardColors.size())) return;
    painter->fillRect(option.rect.adjusted(1, 1, -1, -1),
                      ColorToQColor(static_cast<TColor>(NormalizedRGBToColor(StandardColors[i]))));
    // The swatch leaves a one-pixel rim for this outline. A one-pixel pen reaches one pixel beyond
    // a rectangle's width and height, so the rectangle is shrunk by one: in a 60x16 cell it is
    // 59x15 and the line still ends inside the cell.
    if (option.state & QStyle::State_Selected) painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, 16}; }
};

// The closed list shows the chosen colour's swatch too, not its number.
constexpr int ColourListWidth = 70;

class TColorComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // The page control places its corner by the size hint: it must be the width the list has, or
  // the list runs past the right edge.
  QSize sizeHint() const override { return {ColourListWidth, QComboBox::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // initStyleOption has put the entry's number in the option; it is cleared so that a style has
    // no text to draw, and the label element is not drawn at all.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing chosen the index is -1, and the box keeps just its frame and arrow.
    const int i = currentIndex();
    if (i < 0 || i >= static_cast<int>(StandardColors.size())) return;
    // The style says where its edit field lies, which keeps the swatch off the drop-down arrow
    // whatever style is active.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(field.adjusted(2, 2, -2, -2),
                     ColorToQColor(static_cast<TColor>(NormalizedRGBToColor(StandardColors[i]))));
  }
};

}  // namespace

TFrameRGBColor::TFrameRGBColor(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameRGBColor1");
  setMinimumSize(200, 120);
  PageControlRGBColor = new QTabWidget(this);
  PageControlRGBColor->setObjectName("PageControlRGBColor");
  TabSheetRGBColor = new QWidget;
  TabSheetRGBColor->setObjectName("TabSheetRGBColor");
  PageControlRGBColor->addTab(TabSheetRGBColor, "RGB Color");

  auto* form = new QFormLayout(TabSheetRGBColor);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  // The three arrays run in parallel and in the order of Field's numbering. edits holds the
  // addresses of the members, so the loop can assign the public pointers themselves.
  const char* names[] = {"LabeledEditR", "LabeledEditG", "LabeledEditB", "LabeledEditA"};
  const char* captions[] = {"Red=", "Green=", "Blue=", "Alpha="};
  QLineEdit** edits[] = {&LabeledEditR, &LabeledEditG, &LabeledEditB, &LabeledEditA};
  for (int i = 0; i < 4; ++i) {
    // A sunken line goes in ahead of the fourth row and sets alpha apart from the three colour
    // parts.
    if (i == 3) {
      auto* bevel = new QFrame(TabSheetRGBColor);
      bevel->setObjectName("Bevel1");
      bevel->setFrameShape(QFrame::HLine);
      bevel->setFrameShadow(QFrame::Sunken);
      form->addRow(bevel);
    }
    *edits[i] = new QLineEdit(TabSheetRGBColor);
    (*edits[i])->setObjectName(names[i]);
    auto* label = new QLabel(captions[i], TabSheetRGBColor);
    label->setObjectName(QString(names[i]) + "Label");
    label->setBuddy(*edits[i]);
    form->addRow(label, *edits[i]);
  }

  // The list sits over the page tabs, at the top right.
  ComboBox1 = new TColorComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setItemDelegate(new TColorSwatchDelegate(ComboBox1));
  ComboBox1->setFixedWidth(ColourListWidth);
  PageControlRGBColor->setCornerWidget(ComboBox1, Qt::TopRightCorner);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControlRGBColor);

  // activated comes from a choice by the user, also when the same entry is picked again, and not
  // from changes made in code. With currentIndexChanged, adding the first item would already
  // overwrite the colour fields.
  connect(ComboBox1, &QComboBox::activated, this, Guarded([this](int index) { ComboBox1Select(index); }));
}

// Turns the one-based index into a widget. The null for other indexes is what the accessors test
// to read a default or write nothing.
QLineEdit* TFrameRGBColor::Field(int index) const {
  switch (index) {
    case 1: return LabeledEditR;
    case 2: return LabeledEditG;
    case 3: return LabeledEditB;
    case 4: return LabeledEditA;
    default: return nullptr;
  }
}

// The parsed number is narrowed to float and not limited to a range, so a typed 2 comes back as 2.
float TFrameRGBColor::Component(int index) const {
  QLineEdit* field = Field(index);
  return field ? static_cast<float>(StrToFloat(field->text().toStdString())) : 0.0f;
}

void TFrameRGBColor::SetComponent(int index, float value) { SetSComponent(index, SingleToStr(value)); }

std::string TFrameRGBColor::SComponent(int index) const {
  QLineEdit* field = Field(index);
  return field ? field->text().toStdString() : std::string();
}

void TFrameRGBColor::SetSComponent(int index, const std::string& value) {
  if (QLineEdit* field = Field(index)) field->setText(QString::fromStdString(value));
}

TRGBString TFrameRGBColor::SRGBColor() const { return {SComponent(1), SComponent(2), SComponent(3)}; }

// Array positions 0..2 go to fields 1..3; field 4, alpha, is not touched.
void TFrameRGBColor::SetSRGBColor(const TRGBString& value) {
  for (int i = 0; i < 3; ++i) SetSComponent(i + 1, value[i]);
}

TRGB TFrameRGBColor::RGBColor() const { return {Component(1), Component(2), Component(3)}; }

void TFrameRGBColor::SetRGBColor(const TRGB& value) {
  for (int i = 0; i < 3; ++i) SetComponent(i + 1, value[i]);
}

// Entries are appended without clearing the list. After a second call, row 28 and those after it
// would have no colour behind them: blank when painted and ignored when chosen.
void TFrameRGBColor::SetupStandardColors() {
  for (std::size_t i = 0; i < StandardColors.size(); ++i) ComboBox1->addItem(QString::number(i));
}

void TFrameRGBColor::ComboBox1Select(int index) {
  if (index >= 0 && index < static_cast<int>(StandardColors.size())) SetRGBColor(StandardColors[index]);
}

}  // namespace veltra
