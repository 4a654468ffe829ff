// Questions and boxes under a real window manager: each opens above the window that asks (the
// window manager stacks a window with the one it belongs to), and each lies within the screen with
// its buttons where a click reaches them, however long its text. The boxes are the program's own,
// answered by clicks the X server delivers (WindowManagerTestKit.h).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "DialogTestKit.h"
#include "Models.Material.h"
#include "Physics.Materials.h"
#include "QtWindowHooks.h"
#include "UnitFMaterialManager.h"
#include "UnitFVeltraMaterialManager.h"
#include "UnitInspector.h"
#include "UnitMainMenuVeltra.h"
#include "Veltra.ProblemMaterials.h"
#include "Veltra.Prompts.h"
#include "VeltrayTestSupport.h"
#include "WindowHooks.h"
#include "WindowManagerTestKit.h"

namespace veltra::testing {
namespace {

// What a box was like on the screen when it came up, and whether a click answered it.
struct TBoxOnScreen {
  std::string Text;
  QRect Frame;                      // as the X server holds it
  QRect Screen;                     // the available screen
  const QWidget* Parent = nullptr;  // the window the program made it belong to
  bool BelongsToParent = false;     // and the window manager holds it to belong to that window
  bool AboveParent = false;         // and stacks it above that window
  bool Answered = false;            // the click at its button's place answered it
};

// Answers the program's file dialogs and boxes as a person does: a file dialog takes the next file
// once it has the focus; a box is looked at once the window manager framed it, then its button is
// clicked through the X server. A box the click did not reach is closed, so that the test ends.
class TBoxAnswers {
 public:
  TBoxAnswers() {
    fPoll = new QTimer(qApp);
    fPoll->setInterval(20);
    QObject::connect(fPoll, &QTimer::timeout, [this] { Look(); });
    fPoll->start();
  }
  ~TBoxAnswers() { delete fPoll; }
  TBoxAnswers(const TBoxAnswers&) = delete;
  TBoxAnswers& operator=(const TBoxAnswers&) = delete;

  TBoxAnswers& File(const std::string& file) {
    fFiles.push_back(file);
    return *this;
  }
  TBoxAnswers& Press(QMessageBox::StandardButton button) {
    fButtons.push_back(button);
    return *this;
  }
  std::vector<TBoxOnScreen> Boxes;

 private:
  template <class T>
  static T* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
    return nullptr;
  }

  void Look() {
    if (auto* dialog = Shown<QFileDialog>(); dialog && !fFiles.empty()) {
      fPoll->stop();
      WaitUntil([dialog] { return dialog->isActiveWindow(); }, 5000);
      // Typed into the file name line, as a person does, and opened.
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(fFiles.front()));
      fFiles.pop_front();
      QMetaObject::invokeMethod(dialog, "accept");
      fPoll->start();
      return;
    }
    QMessageBox* box = Shown<QMessageBox>();
    if (!box || box == fLast) return;
    fPoll->stop();
    fLast = box;
    Answer(*box);
    fPoll->start();
  }

  // The window the program made the box belong to (its transient parent; a box is no window's child).
  static const QWidget* AskingWindowOf(const QMessageBox& box) {
    const QWindow* native = box.windowHandle();
    const QWindow* asking = native ? native->transientParent() : nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (asking && w->windowHandle() == asking) return w;
    return nullptr;
  }

  void Answer(QMessageBox& box) {
    const QPointer<QMessageBox> alive(&box);
    TBoxOnScreen seen;
    seen.Text = box.text().toStdString();
    EXPECT_TRUE(FramedAndSettled(box)) << seen.Text.substr(0, 80);
    seen.Frame = FrameFromTheServer(box);
    seen.Screen = box.screen()->availableGeometry();
    if (const QWidget* parent = AskingWindowOf(box)) {
      seen.Parent = parent;
      seen.BelongsToParent = TransientForOnTheServer(box) == XWindowOf(*seen.Parent);
      seen.AboveParent = StackedAbove(box, *seen.Parent);
    }
    const QMessageBox::StandardButton press = fButtons.empty() ? QMessageBox::Ok : fButtons.front();
    if (!fButtons.empty()) fButtons.pop_front();
    if (QAbstractButton* button = box.button(press); button && ClickOnTheServer(*button))
      seen.Answered = WaitUntil([&alive] { return !alive || !alive->isVisible(); }, 5000);
    if (alive && alive->isVisible()) alive->done(press);
    Boxes.push_back(seen);
  }

  QTimer* fPoll = nullptr;
  QPointer<QMessageBox> fLast;
  std::deque<std::string> fFiles;
  std::deque<QMessageBox::StandardButton> fButtons;
};

// A material file an earlier release wrote with every material named alike: the reader gives each
// a name of its own and names every repair.
std::string WriteAlikeNamedMaterials(const std::filesystem::path& folder, int count) {
  TBaseModel* model = NewModel(TMaterialModel::StaticClass(), nullptr);
  model->SetName("Alike");
  std::string error;
  for (int i = 0; i < count; ++i) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName("M" + std::to_string(i));
    static_cast<TMaterialModel*>(model)->AddMaterial(solid, error);
    solid->SetStoredName("Steel");  // what the older setters let a name become
  }
  const std::string file = (folder / "Alike.mmdl").string();
  TBaseModel::UnLoadModel(true, true, file, model, error);
  return file;
}

class QuestionsAndBoxesUnderAWindowManager : public MainFormTest {
 protected:
  void SetUp() override {
    if (!UnderOwnWindowManager()) return;
    MainFormTest::SetUp();
    previousMaterials = InstallProblemMaterialOperations();
    ASSERT_TRUE(FramedAndSettled(*form));
  }
  void TearDown() override {
    if (!UnderOwnWindowManager()) return;
    SetCurrentProblemMaterials(std::move(previousMaterials));
    MainFormTest::TearDown();
  }

  // A problem holding one material, and the main inspector up: every modal window of the program
  // is then kept above the others.
  TGammaProblem* ProblemWithTheInspectorUp() {
    TGammaProblem* problem = MakeProblem(TLevel::Geometry);
    auto* lead = NewObject<TIsotropicSolid>();
    lead->SetName("Lead");
    EXPECT_TRUE(problem->AddMaterial(lead));
    TFInspector* inspector = TMainMenuVeltra::MainInspector();
    EXPECT_NE(inspector, nullptr);
    if (inspector) {
      inspector->show();
      EXPECT_TRUE(FramedAndSettled(*inspector));
    }
    form->ApplicationEvents1Idle();
    return problem;
  }

  TCurrentProblemMaterials previousMaterials;
};

void ExpectAboveTheWindowThatAsks(const TBoxOnScreen& box, const QWidget& asker) {
  EXPECT_EQ(box.Parent, &asker) << "the box was made over another window: " << box.Text;
  EXPECT_TRUE(box.BelongsToParent) << "the window manager holds the box to belong to another window: " << box.Text;
  EXPECT_TRUE(box.AboveParent) << "the box opened under the window that asks: " << box.Text;
  EXPECT_TRUE(box.Answered) << "a click on its button did not answer it: " << box.Text;
}

void ExpectWithinTheScreen(const TBoxOnScreen& box) {
  EXPECT_TRUE(box.Screen.contains(box.Frame))
      << "frame (" << box.Frame.x() << ", " << box.Frame.y() << ", " << box.Frame.width() << " x "
      << box.Frame.height() << ") beyond the screen";
  EXPECT_TRUE(box.Answered) << "a click on its button did not answer it";
}

// The question of Read Model From in the problem's material manager, a modal window kept above the
// main window, and the box naming the repaired materials of the file read.
TEST_F(QuestionsAndBoxesUnderAWindowManager, TheProblemsMaterialManagerAsksAboveItselfAndItsLongBoxFitsTheScreen) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ProblemWithTheInspectorUp();
  const std::string file = WriteAlikeNamedMaterials(folder->Path(), 1600);
  TBoxAnswers answers;
  answers.File(file).Press(QMessageBox::Yes).Press(QMessageBox::Ok);
  QPointer<TForm> manager;
  TModalScript script;
  script.Next([&manager](TModalRun& run) {
    manager = &run.Form();
    EXPECT_TRUE(FramedAndSettled(run.Form()));
    run.Press("ButtonReadFrom");
    run.Form().close();
  });
  Action("ActionMaterialModelManager")->trigger();
  EXPECT_TRUE(script.Failures().empty());
  ASSERT_EQ(answers.Boxes.size(), 2u);
  ASSERT_FALSE(manager.isNull());
  EXPECT_NE(answers.Boxes[0].Text.find("Replace them?"), std::string::npos);
  ExpectAboveTheWindowThatAsks(answers.Boxes[0], *manager);
  {
    SCOPED_TRACE("the box naming 1 599 repaired names");
    ExpectAboveTheWindowThatAsks(answers.Boxes[1], *manager);
    ExpectWithinTheScreen(answers.Boxes[1]);
  }
}

// Substel's material manager: the question whether to save changes before another file is read,
// and the box naming the repaired materials of that file.
TEST_F(QuestionsAndBoxesUnderAWindowManager, SubstelsMaterialManagerAsksAboveItselfAndItsLongBoxFitsTheScreen) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  const std::string file = WriteAlikeNamedMaterials(folder->Path(), 1600);
  std::unique_ptr<TFMaterialManager> manager(CreateForm<TFMaterialManager>(TFormOwner::Application()));
  manager->SetModelDescription("Changed", "not saved");
  manager->show();
  ASSERT_TRUE(FramedAndSettled(*manager));
  manager->activateWindow();
  WaitUntil([&] { return manager->isActiveWindow(); }, 3000);
  TBoxAnswers answers;
  answers.File(file).Press(QMessageBox::No).Press(QMessageBox::Ok);
  manager->ButtonReadFrom->click();
  ASSERT_EQ(answers.Boxes.size(), 2u);
  EXPECT_NE(answers.Boxes[0].Text.find("Save changes"), std::string::npos);
  ExpectAboveTheWindowThatAsks(answers.Boxes[0], *manager);
  {
    SCOPED_TRACE("the box naming 1 599 repaired names");
    ExpectAboveTheWindowThatAsks(answers.Boxes[1], *manager);
    ExpectWithinTheScreen(answers.Boxes[1]);
  }
  manager->close();
}

// Problem Options, another modal window kept above the main window, refuses a count in a box.
TEST_F(QuestionsAndBoxesUnderAWindowManager, ProblemOptionsRefusesAboveItself) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ProblemWithTheInspectorUp();
  TBoxAnswers answers;
  QPointer<TForm> options;
  TModalScript script;
  script.Next([&options](TModalRun& run) {
    options = &run.Form();
    EXPECT_TRUE(FramedAndSettled(run.Form()));
    run.Fill("LabeledEditTotalGamma", "-5");
    run.Press("ButtonApply");
    run.Press("ButtonCancel");
  });
  Action("ActionOptions")->trigger();
  EXPECT_TRUE(script.Failures().empty());
  ASSERT_EQ(answers.Boxes.size(), 1u);
  ASSERT_FALSE(options.isNull());
  ExpectAboveTheWindowThatAsks(answers.Boxes[0], *options);
}

// The lower layers tell what a load left out through the window hooks: a long list stays within
// the screen too (measured: 200 solids deleted made a box 6 148 pixels tall; these names are shorter).
TEST_F(QuestionsAndBoxesUnderAWindowManager, ALongBoxOfTheLowerLayersFitsTheScreen) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  std::string names;
  for (int i = 1; i <= 800; ++i)
    names += std::string(names.empty() ? "" : ", ") + "\"Shield plate " + std::to_string(i) + "\"";
  const std::string text = "Left out of \"Box\" (Boundary model): their geometry object(s) were deleted while it "
                           "was not loaded: " + names + ".";
  const TScopedWindowHooks hooks(QtWindowHooks());
  TBoxAnswers answers;
  WindowHooks().ShowMessage(text);
  ASSERT_EQ(answers.Boxes.size(), 1u);
  EXPECT_EQ(answers.Boxes[0].Text, text) << "the text is the box's own";
  ExpectWithinTheScreen(answers.Boxes[0]);
}

// The parent: an X server and a window manager of its own, and this program run once more there.
TEST_F(QuestionsAndBoxesUnderAWindowManager, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (UnderOwnWindowManager()) GTEST_SKIP() << "the run under the window manager";
  if (!WindowManagerAvailable()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  EXPECT_TRUE(RunUnderOwnWindowManager("QuestionsAndBoxesUnderAWindowManager", 4));
}

}  // namespace
}  // namespace veltra::testing
