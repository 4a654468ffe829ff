/*
 * Sets the font, place and colour of the tool windows and positions a form below the main one.
 */
#include "UnitFVeltra.h"

namespace veltra {

TFVeltra::TFVeltra(TFormOwner owner) : TVeltraForm(owner) {
  setObjectName("FVeltra");
  setWindowTitle("Veltra");
  setWindowFlag(Qt::Tool);
  QFont f("Courier New");
  // Asks for another typewriter font where Courier New is not installed.
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(11);
  setFont(f);
  move(200, 200);
  resize(384, 366);
}

void TFVeltra::FormCreate() { SetWidgetColor(this, ToolFormColor); }

void PlaceToolForm(QWidget* form) {
  const QWidget* main = ApplicationMainForm();
  form->move(0, main ? main->frameGeometry().height() : 0);
}

}  // namespace veltra
