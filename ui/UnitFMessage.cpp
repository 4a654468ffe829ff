#include "UnitFMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "Veltra.Prompts.h"

namespace veltra {

namespace {

// The system's texts join lines with a lone carriage return; the label breaks at line feeds.
QString DisplayLines(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

}  // namespace

TFMessage::TFMessage(TFormOwner owner) : TForm(owner) {
  setObjectName("FMessage");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setFixedSize(444, 123);
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(11);
  f.setBold(true);
  setFont(f);
  LabelMessageText = new QLabel(this);
  LabelMessageText->setObjectName("LabelMessageText");
  LabelMessageText->move(8, 8);
  ButtonClose = CreatePlainButton("Close", "ButtonClose", this);
  ButtonClose->setGeometry((444 - 75) / 2, 123 - 25 - 10, 75, 25);
  connect(ButtonClose, &QPushButton::clicked, this, Guarded([this] { ButtonCloseClick(); }));
}

void TFMessage::ButtonCloseClick() { close(); }

void TFMessage::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

TFMessage* ShowMessageWindow(const std::string& caption, const std::string& text, bool success) {
  auto* window = CreateForm<TFMessage>();
  window->setWindowTitle(QString::fromStdString(caption));
  window->LabelMessageText->setText(DisplayLines(text));
  window->LabelMessageText->adjustSize();
  int mainWidth = 0, mainHeight = 0;
  if (const QWidget* main = ApplicationMainForm()) {
    mainWidth = main->frameGeometry().width();
    mainHeight = main->frameGeometry().height();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    mainWidth = screen->availableGeometry().width();  // no main form: the screen's right end
  }
  window->move(mainWidth - window->frameGeometry().width(), mainHeight);
  SetWidgetColor(window, success ? MessageSuccessColor : MessageFailureColor);
  window->show();
  return window;
}

}  // namespace veltra
