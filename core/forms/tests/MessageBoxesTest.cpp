// A box is as tall as its text, up to the screen: beyond, its text scrolls and its buttons stay on
// the screen. The frame a window manager puts around it is judged in the window tests of the
// programs (QuestionsAndBoxesUnderAWindowManager); here the box's own size on Qt's screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QString>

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

TEST(MessageBoxes, TheButtonPressedIsTheAnswer) {
  testing::AnswerNextMessageBox(QMessageBox::No);
  EXPECT_EQ(ExecuteMessageBox(QMessageBox::Question, "VELTRAY", RepairLines(1600), QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
}

}  // namespace
}  // namespace veltra
