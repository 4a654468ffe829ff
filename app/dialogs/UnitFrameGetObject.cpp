/*
 * Holds a pointer to one object and keeps the button text in step with it. Both ways of choosing
 * end in SetTheObject: SelectObject gets its answer from OnSelectObject and then calls
 * AfterSelect, while PickObject gives OnPickObject a callback that leads to ObjectPicked and
 * OnNextPick. Resizing and pressing the button read the pointer again, so the owner has to replace
 * it before the object is destroyed.
 */
#include "UnitFrameGetObject.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ClassUtils.h"
#include "Veltra.Prompts.h"
#include "WindowHooks.h"

namespace veltra {

// With width 100, textWidth 200 and 20 characters, 100 * 20 / 200 - 3 keeps 7 characters before
// the dots. At width 20 the result is -1, which is raised to 0 and leaves "..." alone. The early
// return also ensures a positive divisor, and the product is formed in 64 bits so that it cannot
// overflow an int.
QString ElideObjectCaption(const QString& caption, int width, int textWidth) {
  if (textWidth <= width || textWidth <= 0) return caption;
  const long long keep = static_cast<long long>(width) * caption.size() / textWidth - 3;
  return caption.left(static_cast<int>(std::max(0LL, keep))) + "...";
}

TFrameGetObject::TFrameGetObject(QWidget* parent, const QString& name, const QString& caption)
    : QFrame(parent) {
  setObjectName(name);
  setMinimumSize(160, 57);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  LabelObject = new QLabel(caption, this);
  LabelObject->setObjectName("LabelObject");
  ButtonObject = new QPushButton(this);
  ButtonObject->setObjectName("ButtonObject");
  // The width hint of a button follows its text; ignoring it lets a long caption be cut instead of
  // widening the frame.
  ButtonObject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // In a QDialog, Enter can press an auto-default button, so this is switched off for all three.
  ButtonObject->setAutoDefault(false);
  ButtonObject->installEventFilter(this);
  ButtonPick = new QPushButton("...", this);
  ButtonPick->setObjectName("ButtonPick");
  ButtonSel = new QPushButton(">>", this);
  ButtonSel->setObjectName("ButtonSel");
  for (QPushButton* b : {ButtonObject, ButtonPick, ButtonSel}) b->setProperty("Tag", 1);
  for (QPushButton* b : {ButtonPick, ButtonSel}) {
    b->setAutoDefault(false);
    QFont bold = b->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    b->setFont(bold);
    // 25 pixels square, wider where the caption needs it: ">>" in this font is wider than 25.
    b->setFixedSize(std::max(25, QFontMetrics(bold).horizontalAdvance(b->text()) + 8), 25);
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(ButtonObject, 1);
  row->addWidget(ButtonPick);
  row->addWidget(ButtonSel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(LabelObject);
  layout->addLayout(row);
  connect(ButtonPick, &QPushButton::clicked, this, Guarded([this] { PickObject(); }));
  connect(ButtonSel, &QPushButton::clicked, this, Guarded([this] { SelectObject(); }));
  ShowObject();
}

// OnSetObject is called after the caption is updated, also for null and for an unchanged object.
void TFrameGetObject::SetTheObject(TObject* value) {
  fObject = value;
  ShowObject();
  if (OnSetObject) OnSetObject(fObject);
}

void TFrameGetObject::ShowObject() {
  const QString caption = QString::fromStdString(GetObjectDisplayTitle(fObject, true));
  // Measured in the font of the window that holds the frame, as the button draws it.
  const QFontMetrics metrics(window()->font());
  ButtonObject->setText(
      ElideObjectCaption(caption, ButtonObject->width(), metrics.horizontalAdvance(caption)));
}

bool TFrameGetObject::DoSelectObject() {
  if (!OnSelectObject) return false;
  TObject* value = nullptr;
  const bool result = OnSelectObject(value);
  SetTheObject(value);  // a cancelled list leaves the picker empty
  return result;
}

// The callback captures the frame, so the frame must live as long as a pick can still report to
// it. The returned flag is what OnPickObject answers, while the object itself arrives through
// ObjectPicked.
bool TFrameGetObject::DoPickObject() {
  if (!OnPickObject) return false;
  return OnPickObject([this](TObject*& value) { return ObjectPicked(value); });
}

void TFrameGetObject::SetDoubleBuffred(bool) {}  // Qt paints double-buffered anyway

bool TFrameGetObject::ObjectPicked(TObject*& value) {
  SetTheObject(value);
  // Runs after the object is stored, so the handler can read it from this picker; a null pick gets
  // here as well.
  if (OnNextPick) OnNextPick();
  return value != nullptr;
}

void TFrameGetObject::SelectObject() {
  // A cancelled choice skips AfterSelect, although the picker has been emptied by then.
  if (DoSelectObject() && AfterSelect) AfterSelect();
}

void TFrameGetObject::PickObject() { DoPickObject(); }

// The cut depends on the button width, so it is made afresh from the full title.
void TFrameGetObject::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ShowObject();
}

bool TFrameGetObject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ButtonObject && event->type() == QEvent::MouseButtonPress) {
    // Exceptions must not pass through Qt's event delivery, so they are reported here.
    try {
      WindowHooks().ShowHintAtCursor(GetObjectInformation(true, true, fObject));
    } catch (...) {
      ReportCurrentException();
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace veltra
