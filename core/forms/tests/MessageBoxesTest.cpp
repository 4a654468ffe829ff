// A box is as tall as its text, up to the screen: beyond, its text scrolls and its buttons stay on
// the screen. The frame a window manager puts around it is judged in the window tests of the
// programs (QuestionsAndBoxesUnderAWindowManager); here the box's own size on Qt's screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "GuiTestApplication.h"
#include "MessageBoxes.h"

namespace veltra {
namespace {

QString RepairLines(int count) {
  QString text = "The file \"Alike.mmdl\" was opened with these values changed; nothing is written until you save:";
  for (int i = 2; i <= count + 1; ++i)
    text += QString("\r\"Name\" of \"Steel (%1)\": \"Steel\" read, \"Steel (%1)\" used.").arg(i);
  return text;
}

QString NameList(int count) {
  QString text = "Left out of \"Box\" (Boundary model): their geometry object(s) were deleted while it was not loaded: ";
  for (int i = 1; i <= count; ++i) text += QString(i == 1 ? "" : ", ") + QString("\"Shield plate %1\"").arg(i);
  return text + ".";
}

TEST(MessageBoxes, ABoxLongerThanTheScreenKeepsItsTextAndButtonsWithinTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* kind;
    QString text;
    bool scrolls;
  } cases[] = {
      {"a short text", "Material added.", false},
      {"a few lines", RepairLines(5), false},
      {"1 600 lines", RepairLines(1600), true},
      {"one paragraph of 800 names", NameList(800), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TScreenFittedBox box(QMessageBox::Warning, "Substel", c.text, QMessageBox::Ok, nullptr);
    QMessageBox plain(QMessageBox::Warning, "Substel", c.text, QMessageBox::Ok);
    box.show();
    plain.show();
    EXPECT_EQ(box.TextScrolls(), c.scrolls);
    EXPECT_EQ(box.text(), c.text) << "the box's text is its own";
    EXPECT_LE(box.height(), screen.height());
    if (!c.scrolls) {
      EXPECT_EQ(box.size(), plain.size()) << "a box that fits is Qt's own";
      continue;
    }
    EXPECT_GT(plain.height(), screen.height()) << "the case does not need the screen's height";
    const auto* scroll = box.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height()) << "the whole text lies in the scrolling area";
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size()))) << "OK beyond the box";
    // Laid out again (Qt sizes a box to its whole text then), the box keeps the screen's height.
    QCoreApplication::postEvent(&box, new QEvent(QEvent::LayoutRequest));
    testing::ServePostedEvents();
    EXPECT_LE(box.height(), screen.height());
  }
}

// A name no blank breaks (a material named with 300 letters) is wider than the box Qt makes: its
// whole can be read, on the box or by scrolling, and the box stays within the screen.
TEST(MessageBoxes, ANameWiderThanTheBoxCanBeReadWhole) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QString longName(300, QChar('W'));
  const struct {
    const char* kind;
    QString text;
  } cases[] = {
      {"one repaired name", "The file \"Alike.mmdl\" was opened with these values changed; nothing is written until "
                            "you save:\r\"Name\" of \"" + longName + "\": \"" + longName + "\" read, \"" + longName +
                            " (2)\" used."},
      {"a name among 1 600 lines", RepairLines(1600) + "\r\"" + longName + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TScreenFittedBox box(QMessageBox::Warning, "Substel", c.text, QMessageBox::Ok, nullptr);
    box.show();
    EXPECT_EQ(box.text(), c.text);
    EXPECT_LE(box.width(), screen.width());
    EXPECT_LE(box.height(), screen.height());
    QLabel* label = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>())
      if (l->text() == c.text) label = l;
    ASSERT_NE(label, nullptr);
    const int nameWidth = label->fontMetrics().horizontalAdvance("\"" + longName + "\"");
    EXPECT_GE(label->contentsRect().width(), nameWidth) << "the label cuts the name";
    // What the box does not show of the label, a scrolling area brings into view.
    const QRect shown(label->mapTo(&box, QPoint(0, 0)), label->size());
    if (!box.rect().contains(shown)) {
      const auto* scroll = box.findChild<QScrollArea*>();
      ASSERT_NE(scroll, nullptr) << "the label reaches beyond the box with nothing to scroll it";
      EXPECT_EQ(scroll->widget(), label);
      EXPECT_TRUE(box.rect().contains(QRect(scroll->mapTo(&box, QPoint(0, 0)), scroll->size())));
    }
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size()))) << "OK beyond the box";
  }
}

TEST(MessageBoxes, TheButtonPressedIsTheAnswer) {
  testing::AnswerNextMessageBox(QMessageBox::No);
  EXPECT_EQ(ExecuteMessageBox(QMessageBox::Question, "VELTRAY", RepairLines(1600), QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
}

// The window that asks may go while its box is up: a log drawer deleted on close, a window freed
// from the event loop the box runs. All of them in one process, one after the other, as the
// sanitizer runs hold many window tests: the box stays up until it is answered, and its answer is
// the button pressed.
TEST(MessageBoxesInputFocus, AWindowFreedWhileItsBoxIsUpLeavesTheBoxAndItsAnswer) {
  const struct {
    const char* kind;
    bool deleteOnClose;
    std::function<void(QWidget&)> beforeTheBox;
    std::function<void(QWidget&)> whileTheBoxIsUp;
  } cases[] = {
      {"deleted later, before the box", false, [](QWidget& w) { w.deleteLater(); }, nullptr},
      {"deleted later, while the box is up", false, nullptr, [](QWidget& w) { w.deleteLater(); }},
      {"freed while the box is up", false, nullptr, [](QWidget& w) { delete &w; }},
      {"closed and deleted on close, while the box is up", true, nullptr, [](QWidget& w) { w.close(); }},
      {"closed and deleted on close, before the box", true, [](QWidget& w) { w.close(); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QPointer<QWidget> asking = new QWidget;
    asking->setWindowTitle("Log");
    asking->setAttribute(Qt::WA_DeleteOnClose, c.deleteOnClose);
    asking->show();
    asking->activateWindow();
    ASSERT_TRUE(testing::WaitUntil([&] { return asking->isActiveWindow(); })) << "the window never became active";
    if (c.beforeTheBox) c.beforeTheBox(*asking);

    bool boxStoodUntilAnswered = false;
    bool madeOverTheAskingWindow = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QPointer<QMessageBox> box;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(w); found && found->isVisible()) box = found;
      if (!box) return;
      poll.stop();
      const QWindow* over = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
      madeOverTheAskingWindow = asking && (box->parentWidget() == asking || (over && over == asking->windowHandle()));
      if (c.whileTheBoxIsUp && asking) {
        c.whileTheBoxIsUp(*asking);
        testing::WaitUntil([&] { return asking.isNull(); });
      }
      boxStoodUntilAnswered = box && box->isVisible();
      if (box) box->button(QMessageBox::Yes)->click();
    });
    poll.start();
    EXPECT_EQ(ExecuteMessageBox(QMessageBox::Question, "VELTRAY", "Replace them?", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    EXPECT_TRUE(boxStoodUntilAnswered);
    // The window that asks is the one the box speaks for until it goes; a closed one is not.
    if (c.whileTheBoxIsUp) {
      EXPECT_TRUE(madeOverTheAskingWindow);
    }
    if (c.deleteOnClose && c.beforeTheBox) {
      EXPECT_FALSE(madeOverTheAskingWindow);
    }
    testing::WaitUntil([&] { return asking.isNull(); }, 100);
    delete asking;
  }
}

}  // namespace
}  // namespace veltra
