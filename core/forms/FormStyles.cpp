#include "FormStyles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace veltra {

QPlainTextEdit* CreateMonospaceView(QWidget* parent, const QString& objectName, bool readOnly) {
  auto* view = new QPlainTextEdit(parent);
  view->setObjectName(objectName);
  view->setReadOnly(readOnly);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setFont(FixedPitchFont("Courier New"));
  return view;
}

QFont FixedPitchFont(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Where the family is missing the font system may substitute a face that it does not take for
  // fixed pitch (or a proportional one): the system's own fixed font then serves.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return font;
}

QLabel* SetupWaitWindowLook(QWidget* window) {
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint);
  window->setFixedSize(494, 73);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, QColor(240, 0, 160));
  window->setPalette(pal);
  window->setAutoFillBackground(true);
  QFont f("Tahoma");
  f.setPixelSize(13);
  f.setBold(true);
  window->setFont(f);
  auto* label = new QLabel("Process in progress. Please Wait...", window);
  label->setObjectName("LabelWait");
  label->setGeometry(24, 8, 224, 16);
  label->adjustSize();  // the font may be wider than the original's: never cut the text
  return label;
}

}  // namespace veltra
