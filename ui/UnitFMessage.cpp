#include "UnitFMessage.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <algorithm>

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

constexpr int WindowWidth = 444, WindowHeight = 123, Margin = 8, ButtonWidth = 75, ButtonHeight = 25,
              ButtonGap = 10;

// A line wider than the window is broken at its last blank that fits, or where the width ends when
// none does (a long file name): a reason is read whole, never cut at the window's edge.
QString WrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (QString line : text.split('\n')) {
    while (line.size() > 1 && metrics.horizontalAdvance(line) > width) {
      qsizetype fit = 1;
      while (fit < line.size() && metrics.horizontalAdvance(line.left(fit + 1)) <= width) ++fit;
      const qsizetype blank = line.lastIndexOf(' ', fit);
      if (blank > 0) {
        lines << line.left(blank);
        line = line.mid(blank + 1);
      } else {
        lines << line.left(fit);
        line = line.mid(fit);
      }
    }
    lines << line;
  }
  return lines.join('\n');
}

}  // namespace

TFMessage::TFMessage(TFormOwner owner) : TForm(owner) {
  setObjectName("FMessage");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setFixedSize(WindowWidth, WindowHeight);
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(11);
  f.setBold(true);
  setFont(f);
  LabelMessageText = new QLabel(this);
  LabelMessageText->setObjectName("LabelMessageText");
  LabelMessageText->move(Margin, Margin);
  ButtonClose = CreatePlainButton("Close", "ButtonClose", this);
  ButtonClose->setGeometry((WindowWidth - ButtonWidth) / 2, WindowHeight - ButtonHeight - ButtonGap, ButtonWidth,
                           ButtonHeight);
  connect(ButtonClose, &QPushButton::clicked, this, Guarded([this] { ButtonCloseClick(); }));
}

void TFMessage::ButtonCloseClick() { close(); }

void TFMessage::FormClose(TCloseAction& action) { action = TCloseAction::caFree; }

TFMessage* ShowMessageWindow(const std::string& caption, const std::string& text, bool success) {
  auto* window = CreateForm<TFMessage>();
  window->setWindowTitle(QString::fromStdString(caption));
  QLabel* label = window->LabelMessageText;
  label->setText(WrappedLines(DisplayLines(text), label->fontMetrics(), WindowWidth - 2 * Margin));
  label->adjustSize();
  // A text of more lines than the window holds makes it taller, the button staying below the text.
  const int height = std::max(WindowHeight, Margin + label->height() + ButtonGap + ButtonHeight + ButtonGap);
  window->setFixedSize(WindowWidth, height);
  window->ButtonClose->move((WindowWidth - ButtonWidth) / 2, height - ButtonHeight - ButtonGap);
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
