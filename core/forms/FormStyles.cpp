#include "FormStyles.h"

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
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  view->setFont(font);
  return view;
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
