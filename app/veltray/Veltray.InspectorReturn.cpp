#include "Veltray.InspectorReturn.h"

#include <QEvent>

namespace veltra {

void TInspectorReturn::Hold() { Watch(nullptr); }

void TInspectorReturn::MakeWay(QWidget& inspector) {
  if (!inspector.isVisible()) return;
  inspector.close();
  fInspector = &inspector;
}

void TInspectorReturn::Return() {
  Watch(nullptr);
  const QPointer<QWidget> inspector = fInspector;
  fInspector = nullptr;
  if (inspector) inspector->show();
}

void TInspectorReturn::Showing(QWidget& dialog) {
  if (Away()) Watch(&dialog);
}

void TInspectorReturn::Watch(QWidget* dialog) {
  if (fDialog == dialog) return;
  if (fDialog) fDialog->removeEventFilter(this);
  fDialog = dialog;
  if (dialog) dialog->installEventFilter(this);
}

bool TInspectorReturn::eventFilter(QObject* watched, QEvent* event) {
  // A minimised dialog is still up; only its hiding by the program (a close) ends it.
  if (event->type() == QEvent::Hide && !event->spontaneous() && watched == fDialog) Return();
  return false;
}

}  // namespace veltra
