// The tool-form base, its placement under the main form, the text query and the message window.

#include <gtest/gtest.h>

#include <QWindow>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

#include <string>

#include "DialogTestKit.h"
#include "UnitFMessage.h"
#include "UnitFTextQuery.h"
#include "UnitFVeltra.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

using testing::FindTopLevel;
using testing::TModalRun;
using testing::TModalScript;
using testing::WaitUntil;

// Sky blue is 0xA6, 0xCA, 0xF0 in red, green, blue order. The tests expect it behind the tool form
// and behind a message of success, and red behind a message of failure.
const QColor SkyBlue(166, 202, 240), Red(255, 0, 0);

// A main form strip 800 wide and 60 high at the top left of the screen, for as long as it lives.
class MainFormTest : public ::testing::Test {
 protected:
  // The strip must be on the screen before it is registered, since the tests measure other windows
  // against its frame. Its top at 0 and height of 60 give the top edge of 60 that they expect.
  void SetUp() override {
    fMain.setGeometry(0, 0, 800, 60);
    fMain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fMain));
    SetApplicationMainForm(&fMain);
  }
  // The registration is taken back while fMain is still alive: the fixture's members are destroyed
  // only after TearDown, and a pointer left registered would then outlive the widget.
  void TearDown() override { SetApplicationMainForm(nullptr); }
  QWidget fMain;
};

TEST(ColorConversion, DesignColoursAreBlueGreenRedFromTheHighByteDown) {
  // Read from the high byte down, F0 is blue, CA green and A6 red, which gives QColor(166, 202,
  // 240). Reading the number as red, green, blue would swap the first and last parts.
  EXPECT_EQ(ColorToQColor(0x00F0CAA6), SkyBlue);
  EXPECT_EQ(ColorToQColor(0x000000FF), Red);
  EXPECT_EQ(ColorToQColor(0x00C09090), QColor(0x90, 0x90, 0xC0));
  EXPECT_EQ(ColorToQColor(0x00C0C000), QColor(0x00, 0xC0, 0xC0));
}

TEST_F(MainFormTest, AToolFormIsASkyBlueVeltraWindowPlacedUnderTheMainForm) {
  std::unique_ptr<TFVeltra> form(CreateForm<TFVeltra>());
  EXPECT_EQ(form->objectName(), "FVeltra");
  EXPECT_EQ(form->windowTitle(), "Veltra");
  EXPECT_EQ(form->size(), QSize(384, 366));
  EXPECT_EQ(form->font().family(), "Courier New");
  EXPECT_EQ(form->font().pixelSize(), 11);
  // Placed before it is shown, so the position checked below is the one the form first appears at:
  // x 0 and y 60, right below the main form strip.
  PlaceToolForm(form.get());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 60));
  // The pixel lies 14 from the right edge and 16 from the bottom of the 384 by 366 form, so it
  // samples the form's own background near the corner.
  EXPECT_EQ(form->grab().toImage().pixelColor(370, 350), SkyBlue);
}

TEST(TextQueryInputFocus, AppliedQueriesGiveTheTypedTextCancelledOnesLeaveItAndTheWindowGoes) {
  // One way of ending the query: Finish acts on the window after BOX2 is typed, Result is what
  // QueryText must return, and Text is what the caller's string must hold afterwards.
  struct TCase {
    const char* Name;
    std::function<void(TModalRun&)> Finish;
    bool Result;
    std::string Text;
  };
  const TCase cases[] = {
      {"Enter", [](TModalRun& r) { r.Key("LabeledEditText", Qt::Key_Return); }, true, "BOX2"},
      {"Apply", [](TModalRun& r) { r.Press("ButtonApply"); }, true, "BOX2"},
      {"Escape", [](TModalRun& r) { r.Key("LabeledEditText", Qt::Key_Escape); }, false, "BOX1"},
      {"Cancel", [](TModalRun& r) { r.Press("ButtonCancel"); }, false, "BOX1"},
      {"closed", [](TModalRun& r) { r.Form().close(); }, false, "BOX1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TModalScript script;
    QString caption, label, shownText;
    // The step is queued before QueryText is called, because that call returns only when the query
    // has ended. What the window shows is copied out here, as the window is not there to ask
    // later.
    script.Next([&](TModalRun& run) {
      caption = run.Form().windowTitle();
      label = run.Form().findChild<QLabel*>("LabeledEditTextLabel")->text();
      // Read before Fill replaces it, so this is the text the window opened with, the caller's
      // BOX1.
      shownText = run.Form().findChild<QLineEdit*>("LabeledEditText")->text();
      run.Fill("LabeledEditText", "BOX2");
      c.Finish(run);
    });
    // The string goes in as the text to show and comes out as the answer. A cancelled query must
    // leave BOX1 in it although BOX2 was already typed.
    std::string text = "BOX1";
    EXPECT_EQ(QueryText("Rename Object", "New name:", text), c.Result);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(caption, "Rename Object");
    EXPECT_EQ(label, "New name:");
    EXPECT_EQ(shownText, "BOX1");
    EXPECT_EQ(script.Runs(), 1);
    EXPECT_TRUE(script.Failures().empty());
    // The window may be freed a little after QueryText has returned, so its absence is waited for,
    // not checked at once. A window left over would also be there in the next case.
    EXPECT_TRUE(WaitUntil([] { return !FindTopLevel<TFTextQuery>("FTextQuery"); }))
        << "the query window is freed";
  }
}

TEST_F(MainFormTest, EachMessageWindowStandsAtTheMainFormsRightEndInItsOutcomeColour) {
  // Both calls return with their windows still open, so the two stand side by side in the checks.
  // The QPointers turn null when a window is freed, which the end of the test relies on.
  QPointer<TFMessage> good = ShowMessageWindow("Solution", "Problem solved", true);
  QPointer<TFMessage> bad = ShowMessageWindow("Solution", "Problem not solved", false);
  ASSERT_NE(good.data(), bad.data());
  for (auto [window, colour] : {std::pair{good, SkyBlue}, std::pair{bad, Red}}) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_EQ(window->windowTitle(), "Solution");
    EXPECT_EQ(window->size(), QSize(444, 123));
    EXPECT_EQ(window->frameGeometry().top(), 60);
    // Both sides are QRect::right(), which is left + width - 1, so the two edges compare without a
    // correction of one pixel.
    EXPECT_EQ(window->frameGeometry().right(), fMain.frameGeometry().right());
    EXPECT_TRUE(window->OwnedByApplication());
    // Above the program's own windows while the program is the one in use, not above other programs'.
    EXPECT_EQ(testing::OnTopOnlyWhileActiveFault(*window), "");
    const QImage picture = window->grab().toImage();
    // In a window of 444 by 123 the last pixel is (443, 122). The two samples are three pixels in
    // from the bottom left and top right corners, away from the text and the button.
    EXPECT_EQ(picture.pixelColor(3, 119), colour);
    EXPECT_EQ(picture.pixelColor(440, 3), colour);
  }
  // Only the first window is closed, to show that freeing one leaves the other alive. The second
  // is then ended by close(), so both ways out are seen to free the window.
  good->ButtonClose->click();
  EXPECT_TRUE(WaitUntil([&] { return good.isNull(); })) << "Close frees the window";
  EXPECT_FALSE(bad.isNull());
  bad->close();
  EXPECT_TRUE(WaitUntil([&] { return bad.isNull(); }));
}

TEST_F(MainFormTest, ACarriageReturnSplitsTheMessageIntoTwoLinesInAWindowOfFixedSize) {
  QPointer<TFMessage> one = ShowMessageWindow("Result", "Sources created: 1", true);
  QPointer<TFMessage> two = ShowMessageWindow("Result", "Sources created: 1\rDetectors created: 1", true);
  EXPECT_EQ(two->LabelMessageText->text(), "Sources created: 1\nDetectors created: 1");
  // The second line must add real height to the label. The two pixels allow for spacing that does
  // not double with the number of lines.
  EXPECT_GE(two->LabelMessageText->height(), 2 * one->LabelMessageText->height() - 2);
  EXPECT_EQ(two->size(), QSize(444, 123));
  // The windows are deleted directly, so none is still open when TearDown takes the main form
  // back.
  delete one.data();
  delete two.data();
}

// The end window of a refused solve gives the set-up's reason, which may be longer than the window
// is wide (an overlap of two solids, a file name) or have more lines than it holds: each line is
// broken inside the window, the window grows to hold them all above its button, and no character
// is lost.
TEST_F(MainFormTest, ALongMessageIsWrappedInsideTheWindowAndLosesNothing) {
  // The heading and 12 solids make 13 lines, each short, so this text tests the height.
  std::string many = "Total Solution failed";
  for (int i = 1; i <= 12; ++i) many += "\rSolid S" + std::to_string(i) + " has no mesh";
  // Three lines, each for its own case: a short one, a sentence that can break at blanks, and a
  // path with no blank at all, which has to be broken inside the word.
  const std::string wide = "Total Solution failed\rSolids LEAD_SHIELD_FRONT and DETECTOR_CRYSTAL overlap: bodies may "
                           "touch along a face but not reach into one another\r/home/user/" +
                           std::string(100, 'x') + "/Box.gprm";
  for (const std::string& text : {wide, many}) {
    SCOPED_TRACE(text);
    QPointer<TFMessage> window = ShowMessageWindow("Solution", text, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    const QLabel* label = window->LabelMessageText;
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split('\n');
    // The 13-line text passes this as it stands. The wide one comes in with 3 lines, so at least
    // two breaks must have been added.
    EXPECT_GE(lines.size(), 5);
    for (const QString& line : lines) {
      SCOPED_TRACE(line.toStdString());
      EXPECT_LE(label->x() + metrics.horizontalAdvance(line), window->width());
    }
    EXPECT_LE(label->geometry().right(), window->width());
    EXPECT_EQ(window->width(), 444);
    EXPECT_LE(label->geometry().bottom(), window->ButtonClose->geometry().top());
    EXPECT_LE(window->ButtonClose->geometry().bottom(), window->height());
    // Wrapping may turn a blank into a line break, and the carriage returns become line feeds, so
    // all white space is dropped from both texts before they are compared. Each other character
    // must still be there, in order.
    const auto letters = [](QString s) { return s.remove(QRegularExpression("\\s")); };
    EXPECT_EQ(letters(label->text()), letters(QString::fromStdString(text)));
    if (text == wide) {
      EXPECT_TRUE(lines[1].startsWith("Solids LEAD_SHIELD_FRONT")) << "broken at blanks, not inside words";
    } else {
      EXPECT_GT(window->height(), 123) << "thirteen lines need a taller window";
    }
    delete window.data();
  }
}

// A report of more lines than the screen holds: the window stops at the screen's height with its
// button on the screen, and the text scrolls inside it, every line there.
TEST_F(MainFormTest, AMessageTallerThanTheScreenScrollsInsideAWindowOnTheScreen) {
  std::string text = "Total Solution failed";
  // With the heading this makes 121 lines, the number counted in the label below. An equal count
  // means that no line was dropped and none was broken in two.
  for (int i = 1; i <= 120; ++i) text += "\rSolid S" + std::to_string(i) + " has no mesh";
  QPointer<TFMessage> window = ShowMessageWindow("Solution", text, false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window->frameGeometry()))
      << window->frameGeometry().y() << " + " << window->frameGeometry().height();
  EXPECT_LE(window->height(), screen.height());
  const QRect button = window->ButtonClose->geometry();
  EXPECT_TRUE(window->rect().contains(button));
  // The button's geometry is relative to the window, so its corner is mapped to screen coordinates
  // before it is held against the screen.
  EXPECT_TRUE(screen.contains(QRect(window->mapToGlobal(button.topLeft()), button.size())));
  const QScrollArea* box = window->ScrollBoxMessage;
  EXPECT_LE(box->geometry().bottom(), button.top());
  // A scroll bar's maximum is above 0 only when the content is taller than the viewport.
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0) << "the rest of the text scrolls";
  EXPECT_EQ(window->LabelMessageText->text().split('\n').size(), 121);
  // The lines stay clear of the scroll bar.
  const QFontMetrics metrics(window->LabelMessageText->font());
  // Measured against the viewport, not the box, because the viewport leaves out the width the
  // scroll bar takes.
  for (const QString& line : window->LabelMessageText->text().split('\n'))
    EXPECT_LE(metrics.horizontalAdvance(line), box->viewport()->width());
  delete window.data();
}

// Breaking lines measures each character once: a line of 80 000 characters is one pass over it,
// not a measure of every prefix.
TEST(MessageWrapping, EachCharacterIsMeasuredOnceAndLinesBreakAtBlanksThatFit) {
  long measured = 0;
  // Each character counts as 7 wide whatever it is, so widths are exact multiples of 7 and do not
  // depend on a font. The counter shows how often the wrapping asks.
  const auto advance = [&measured](QChar) {
    ++measured;
    return 7;
  };
  const QString word = QString(9, 'w') + ' ';
  QString longLine;
  for (int i = 0; i < 8000; ++i) longLine += word;
  // There is room for 25 characters. Two words with the blank between them take 19 and a third
  // would reach 29, so each line holds two words: 8000 words give 4000 lines, and "end" is the
  // last of 4001.
  const QString wrapped = WrapToWidth(longLine + "\nend", advance, 7 * 25);
  // The long line has 80 000 characters and "end" adds 3. The line feed between them is not to be
  // measured.
  EXPECT_LE(measured, longLine.size() + 3);
  const QStringList lines = wrapped.split('\n');
  ASSERT_EQ(lines.size(), 4001);
  EXPECT_EQ(lines[0], "wwwwwwwww wwwwwwwww");
  EXPECT_EQ(lines.back(), "end");

  // At width 3 the blank after "abc" is dropped at the break and does not start the next line. A
  // word wider than the line starts on a line of its own and is cut there: "a bcdefgh" gives "a",
  // not "a b". Empty lines and an empty text stay as they are.
  const struct {
    const char* text;
    int width;  // in characters
    const char* wrapped;
  } cases[] = {
      {"abc def", 7, "abc def"},
      {"abc def", 6, "abc\ndef"},
      {"abc def", 3, "abc\ndef"},
      {"abcdefgh", 3, "abc\ndef\ngh"},
      {"a bcdefgh", 3, "a\nbcd\nefg\nh"},
      {"", 3, ""},
      {"x\n\ny", 3, "x\n\ny"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapToWidth(c.text, [](QChar) { return 7; }, 7 * c.width), QString(c.wrapped));
  }
}

}  // namespace
}  // namespace veltra
