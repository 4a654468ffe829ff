#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "AskingWindow.h"
#include "FormStyles.h"
#include "GuiTestApplication.h"
#include "QtWindowHooks.h"
#include "UnitFHint.h"
#include "UnitFTextEditor.h"
#include "UnitWaitForm.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using veltra::testing::GlyphsAdvanceAlike;
using veltra::testing::WaitUntil;
using veltra::testing::OnOwnXServer;

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(HintPosition, TheWholeWindowStaysOnTheScreen) {
  const QRect screen(0, 0, 1280, 1024);
  const QSize window(325, 196);
  struct Case {
    QPoint cursor, expected;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}},
      {{1270, 1020}, {955, 828}},  // bottom-right corner: moved left and up
      {{955, 500}, {955, 500}},    // touches the right edge exactly: stays
      {{956, 828}, {955, 828}},
      {{10, 1000}, {10, 828}},
  };
  for (const Case& c : cases) EXPECT_EQ(HintPosition(c.cursor, window, screen), c.expected) << c.cursor.x();
  EXPECT_EQ(HintPosition({1300, 30}, window, QRect(1280, 0, 800, 600)), QPoint(1300, 30));
}

TEST(HintWindow, ShowsTheTextAtTheCursorAndFreesItselfWhenItLosesTheInputFocus) {
  QPointer<TFormHint> hint = ShowHintAtCursor("first\rsecond");
  ASSERT_FALSE(hint.isNull());
  EXPECT_EQ(hint->windowTitle(), "Hint");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Memo->toPlainText(), "first\nsecond");
  EXPECT_TRUE(hint->Memo->isReadOnly());
  // Under a window manager the hint gets the focus; without one, give it explicitly.
  hint->activateWindow();
  if (!WaitUntil([&] { return hint->isActiveWindow(); }, 10000)) {
    ASSERT_FALSE(OnOwnXServer()) << "the hint never got the input focus on the test script's own X server";
    GTEST_SKIP() << "no focus changes on this display (not the test script's own X server)";
  }
  QWidget other;
  other.show();
  other.activateWindow();
  EXPECT_TRUE(WaitUntil([&] { return hint.isNull(); }));
}

// A hint frees itself when it loses the focus: a box asked for while the hint has the focus takes
// the focus from it, and must not be freed with it.
TEST(HintWindow, ABoxAskedForWhileAHintHasTheInputFocusOutlivesTheHint) {
  QPointer<TFormHint> hint = ShowHintAtCursor("over this");
  hint->activateWindow();
  if (!WaitUntil([&] { return hint->isActiveWindow(); }, 10000)) {
    ASSERT_FALSE(OnOwnXServer()) << "the hint never got the input focus on the test script's own X server";
    GTEST_SKIP() << "no focus changes on this display (not the test script's own X server)";
  }
  EXPECT_EQ(DialogParent(), nullptr);

  QPointer<QMessageBox> box;
  bool boxOutlivedTheHint = false;
  QTimer::singleShot(0, [&] {
    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (hint) hint->close();  // what losing the focus does
    boxOutlivedTheHint = WaitUntil([&] { return hint.isNull(); }, 10000) && !box.isNull();
    if (box) box->done(QMessageBox::Ok);
  });
  TScopedWindowHooks hooks(QtWindowHooks());
  WindowHooks().ShowMessage("a message");
  EXPECT_TRUE(boxOutlivedTheHint);
}

// A wait window frees itself when its task ends: a dialog it parented would go with it, its answer
// lost. While one has the focus no window asks.
TEST(AskingWindow, AWaitWindowWithTheInputFocusAsksNothing) {
  TFWait wait;
  wait.show();
  wait.activateWindow();
  if (!WaitUntil([&] { return wait.isActiveWindow(); }, 10000)) {
    ASSERT_FALSE(OnOwnXServer()) << "the wait window never got the input focus on the test script's own X server";
    GTEST_SKIP() << "no focus changes on this display (not the test script's own X server)";
  }
  EXPECT_EQ(DialogParent(), nullptr);
}

// While a modal window runs only it takes the user's input, so it asks, whichever window the window
// system holds active; a modal wait window asks nothing.
TEST(AskingWindowInputFocus, AModalWindowAsksWhicheverWindowIsActive) {
  QWidget other;
  other.show();
  other.activateWindow();
  if (!WaitUntil([&] { return other.isActiveWindow(); }, 10000)) {
    ASSERT_FALSE(OnOwnXServer()) << "the window never got the input focus on the test script's own X server";
    GTEST_SKIP() << "no focus changes on this display (not the test script's own X server)";
  }
  QDialog modal;
  modal.setAttribute(Qt::WA_ShowWithoutActivating);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  EXPECT_EQ(DialogParent(), &modal);
  modal.hide();

  TFWait wait;
  wait.setAttribute(Qt::WA_ShowWithoutActivating);
  wait.setWindowModality(Qt::ApplicationModal);
  wait.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &wait);
  EXPECT_EQ(DialogParent(), nullptr);
}

// The memo views are fixed pitch on any machine: a family that is missing here, or resolves to a
// proportional face, gives way to the system's fixed font. Fixed pitch is what the glyphs show, not
// what fontconfig's spacing flag says (Noto Sans Mono has none).
TEST(MonospaceViews, AreFixedPitchWhateverTheFamilyResolvesTo) {
  // The measure tells the faces apart: DejaVu Sans (scripts/install-deps.sh) is proportional.
  ASSERT_FALSE(GlyphsAdvanceAlike(QFont("DejaVu Sans")));
  for (const char* family : {"Courier New", "DejaVu Sans", "Liberation Serif", "No Such Family 4711"}) {
    SCOPED_TRACE(family);
    EXPECT_TRUE(GlyphsAdvanceAlike(FixedPitchFont(family)));
  }
  QPlainTextEdit* view = CreateMonospaceView(nullptr, "Memo", true);
  EXPECT_TRUE(GlyphsAdvanceAlike(view->font()));
  delete view;
}

// A family whose glyphs are fixed pitch is kept as it is, face and size, whatever its fontconfig
// entry says (the system's fixed font that would replace it may be another face or size). Generic
// names such as "Monospace" are among the families and compare by the face they resolve to.
TEST(MonospaceViews, KeepEveryInstalledFixedPitchFamily) {
  int fixedFamilies = 0;
  for (const QString& family : QFontDatabase::families()) {
    const QFont plain(family);
    if (!GlyphsAdvanceAlike(plain)) continue;
    ++fixedFamilies;
    SCOPED_TRACE(family.toStdString());
    const QFontInfo kept(FixedPitchFont(family));
    EXPECT_EQ(kept.family(), QFontInfo(plain).family());
    EXPECT_EQ(kept.pointSizeF(), QFontInfo(plain).pointSizeF());
  }
  EXPECT_GT(fixedFamilies, 0) << "no fixed-pitch family installed (scripts/install-deps.sh installs one)";
}

class TextEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TWindowHooks hooks;
    hooks.ShowError = [this](const std::string& text) { fErrors.push_back(text); };
    fHooks = std::make_unique<TScopedWindowHooks>(hooks);
    fEditor = new TFTextEditor();
  }
  void TearDown() override { delete fEditor.data(); }
  QString Path(const char* name) const { return fDir.filePath(name); }

  std::vector<std::string> fErrors;
  std::unique_ptr<TScopedWindowHooks> fHooks;
  QPointer<TFTextEditor> fEditor;
  QTemporaryDir fDir;
};

TEST_F(TextEditorTest, ShowTextPutsTheTitleAnEmptyLineAndTheLines) {
  fEditor->ShowText("Report", "Title", TStringArray{"a", "b"});
  EXPECT_EQ(fEditor->windowTitle(), "Report");
  EXPECT_TRUE(fEditor->isVisible());
  EXPECT_EQ(fEditor->Lines(), (TStringArray{"Title", "", "a", "b"}));
  fEditor->ShowText("Lines", TStringArray{"x", "y"});
  EXPECT_EQ(fEditor->Lines(), (TStringArray{"x", "y"}));
  fEditor->ShowText("Text", std::string("one\rtwo"));
  EXPECT_EQ(fEditor->Lines(), (TStringArray{"one", "two"}));
}

TEST_F(TextEditorTest, TheMenuHoldsTheFourItems) {
  EXPECT_EQ(fEditor->ActionSaveInto->text(), "Save into *.txt file");
  EXPECT_EQ(fEditor->ActionAddTo->text(), "Add to *.txt file");
  EXPECT_EQ(fEditor->ActionReadFrom->text(), "Read from *.txt file");
  EXPECT_EQ(fEditor->ActionBrowseFont->text(), "Browse Font");
  EXPECT_TRUE(fEditor->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(TextEditorTest, SaveAddAndReadGoThroughTextFilesWithCrLf) {
  fEditor->ShowText("Report", TStringArray{"a", "b"});
  ASSERT_TRUE(fEditor->SaveTextToFile(Path("report.txt")));
  EXPECT_EQ(ReadBytes(Path("report.txt")), "a\r\nb\r\n");

  WriteBytes(Path("existing.txt"), "first\r\nsecond\r\n");
  ASSERT_TRUE(fEditor->AddTextToFile(Path("existing.txt")));
  EXPECT_EQ(ReadBytes(Path("existing.txt")), "first\r\nsecond\r\na\r\nb\r\n");

  WriteBytes(Path("windows.txt"), "caf\xe9\r\nend");  // Windows-1252, not UTF-8
  ASSERT_TRUE(fEditor->LoadTextFromFile(Path("windows.txt")));
  EXPECT_EQ(fEditor->Lines(), (TStringArray{"caf\xc3\xa9", "end"}));
  EXPECT_TRUE(fErrors.empty());
}

TEST_F(TextEditorTest, AnUnreadableFileIsReportedAndChangesNothing) {
  fEditor->ShowText("Report", TStringArray{"kept"});
  EXPECT_FALSE(fEditor->LoadTextFromFile(Path("missing.txt")));
  EXPECT_FALSE(fEditor->AddTextToFile(Path("missing.txt")));
  EXPECT_EQ(fErrors.size(), 2u);
  EXPECT_EQ(fEditor->Lines(), (TStringArray{"kept"}));
  EXPECT_FALSE(QFile::exists(Path("missing.txt")));
}

TEST_F(TextEditorTest, CancellingTheDialogGivesFalse) {
  for (auto action : {&TFTextEditor::SaveIntoFile, &TFTextEditor::ReadFromFile}) {
    QTimer::singleShot(50, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    EXPECT_FALSE(((*fEditor).*action)());
  }
}

TEST_F(TextEditorTest, EveryShowTextWindowCallOpensANewWindow) {
  QPointer<TFTextEditor> first = ShowTextWindow("One", "1");
  QPointer<TFTextEditor> second = ShowTextLinesWindow("Two", {"2"});
  WriteBytes(Path("f.txt"), "from file\r\n");
  QPointer<TFTextEditor> third = ShowTextFileWindow("Three", Path("f.txt").toStdString(), false);
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first.data(), second.data());
  EXPECT_TRUE(first->isVisible() && second->isVisible() && third->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(third->windowTitle(), "");
  EXPECT_EQ(third->Lines(), (TStringArray{"from file"}));
  for (auto* w : {first.data(), second.data(), third.data()}) w->close();
  EXPECT_TRUE(WaitUntil([&] { return first.isNull() && second.isNull() && third.isNull(); }));
}

}  // namespace
}  // namespace veltra
