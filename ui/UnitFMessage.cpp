#include "UnitFMessage.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "Platform.WindowPlacement.h"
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

// The height of the frame the window manager puts around a window, above and below its client
// area: the main form's own, or a title bar's usual height before any window was framed.
int FrameHeight() {
  if (const QWidget* main = ApplicationMainForm(); main && main->frameGeometry() != main->geometry())
    return main->frameGeometry().height() - main->geometry().height();
  return 32;
}

}  // namespace

QString WrapToWidth(const QString& text, const std::function<int(QChar)>& advance, int width) {
  QStringList lines;
  std::vector<int> at;  // at[i]: the advance of the line's first i characters
  for (const QString& line : text.split('\n')) {
    at.assign(1, 0);
    for (const QChar c : line) at.push_back(at.back() + advance(c));
    qsizetype start = 0, blank = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i] == ' ') blank = i;
      while (i > start && at[i + 1] - at[start] > width) {
        if (blank > start) {
          lines << line.mid(start, blank - start);
          start = blank + 1;
        } else {
          lines << line.mid(start, i - start);
          start = i;
        }
        blank = -1;
      }
    }
    lines << line.mid(start);
  }
  return lines.join('\n');
}

TFMessage::TFMessage(TFormOwner owner) : TForm(owner) {
  setObjectName("FMessage");
  setWindowFlags(Qt::Tool);
  KeepAboveWhileTheProgramIsActive(*this);
  setFixedSize(WindowWidth, WindowHeight);
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(11);
  f.setBold(true);
  setFont(f);
  // A text taller than the screen holds scrolls inside the window, over the window's colour.
  ScrollBoxMessage = new QScrollArea(this);
  ScrollBoxMessage->setObjectName("ScrollBoxMessage");
  ScrollBoxMessage->setFrameShape(QFrame::NoFrame);
  ScrollBoxMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBoxMessage->viewport()->setAutoFillBackground(false);
  ScrollBoxMessage->setGeometry(Margin, Margin, WindowWidth - 2 * Margin,
                                WindowHeight - Margin - ButtonHeight - 2 * ButtonGap);
  LabelMessageText = new QLabel;
  LabelMessageText->setObjectName("LabelMessageText");
  ScrollBoxMessage->setWidget(LabelMessageText);
  LabelMessageText->setAutoFillBackground(false);  // the scroll box fills its page; the colour shows through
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
  const QString lines = DisplayLines(text);
  const int textWidth = WindowWidth - 2 * Margin;
  const QFontMetrics metrics = label->fontMetrics();
  const auto advance = [&metrics](QChar c) { return metrics.horizontalAdvance(c); };
  label->setText(WrapToWidth(lines, advance, textWidth));
  label->adjustSize();
  // A text of more lines than the window holds makes it taller, the button staying below the text,
  // up to the height of the screen: a longer text scrolls inside.
  const int below = ButtonGap + ButtonHeight + ButtonGap;
  int tallest = std::numeric_limits<int>::max();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    tallest = std::max(WindowHeight, screen->availableGeometry().height() - FrameHeight());
  const int height = std::clamp(Margin + label->height() + below, WindowHeight, tallest);
  if (Margin + label->height() + below > height) {
    label->setText(
        WrapToWidth(lines, advance, textWidth - window->ScrollBoxMessage->verticalScrollBar()->sizeHint().width()));
    label->adjustSize();
  }
  window->setFixedSize(WindowWidth, height);
  window->ScrollBoxMessage->resize(textWidth, height - Margin - below);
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
