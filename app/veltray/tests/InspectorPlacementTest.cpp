// The main inspector stays on top of the program's other windows: a window that opened under it
// would seem not to open. Every kind of window a command or the inspector itself opens is opened
// with the inspector lying where the window would appear, and its frame, as the X server holds it,
// must leave the inspector free where a side of it has room, and lie on the screen in any case.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "Geometry.h"
#include "Log.h"
#include "ObjectInspector.h"
#include "QtWindowHooks.h"
#include "UnitFHint.h"
#include "UnitFLogDrawer.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFPrintResults.h"
#include "UnitFTextEditor.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "UnitMainMenuVeltra.h"
#include "UnitProgressForm.h"
#include "UnitWaitForm.h"
#include "Veltra.Prompts.h"
#include "VeltrayTestSupport.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

// Over the top-left corner and the middle of the screen: where windows open that nobody placed,
// those centred on the screen or on the main window, and the hint at the cursor.
const QRect InspectorArea(0, 0, 700, 1000);

class InspectorPlacement : public MainFormTest {
 protected:
  // The main inspector shows over the area (a new problem closes it).
  void ShowInspector() {
    inspector = TMainMenuVeltra::MainInspector();
    ASSERT_NE(inspector, nullptr);
    inspector->setGeometry(InspectorArea);
    inspector->show();
    ASSERT_TRUE(WaitUntil([this] { return WindowSystemFrame(*inspector) == InspectorArea; }))
        << "the inspector is not where the test put it";
  }

  // The frames of a window while it shows: Qt's and the X server's.
  struct TSeen {
    QRect Frame, ServerFrame;
  };
  static TSeen Seen(QWidget& window) {
    ServePostedEvents();
    return {window.frameGeometry(), WindowSystemFrame(window)};
  }

  // The frame of the modal form the action opens, closed again.
  TSeen SeenModalForm(const std::function<void()>& open) {
    TSeen seen;
    TModalScript script;
    script.Next([&seen](TModalRun& run) {
      seen = Seen(run.Form());
      run.Form().close();
    });
    open();
    EXPECT_EQ(script.Runs(), 1) << "no modal window opened";
    EXPECT_TRUE(script.Failures().empty());
    return seen;
  }

  // The frame of the modal Qt dialog the action opens, rejected again.
  static TSeen SeenModalDialog(const std::function<void()>& open) {
    TSeen seen;
    QTimer::singleShot(0, [&seen] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        seen = Seen(*dialog);
        dialog->reject();
      }
    });
    open();
    return seen;
  }

  template <class TWindow>
  static TWindow* ShownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<TWindow*>(w); t && t->isVisible()) return t;
    return nullptr;
  }

  template <class TWindow>
  static TSeen SeenShownWindow() {
    TWindow* window = ShownWindow<TWindow>();
    if (!window) return {};
    const TSeen seen = Seen(*window);
    window->close();
    return seen;
  }

  // The frame of the editor that the ellipsis of a row of the fixture's box opens in the main
  // inspector, compound properties edited in the mode.
  TSeen EditedBoxRow(const std::string& property, TSubobjectEditMode mode) {
    TGeomObjectArray solids;
    TVisualizeProcedure visualize;
    problem->GetGeometryObjects(TGeomBasic::gbSolid, solids, visualize);
    if (solids.empty()) return {};
    inspector->SetObjects({solids[0]}, nullptr, nullptr, nullptr);
    inspector->FrameInspector->ComboBoxEditMode->setCurrentIndex(int(mode));
    inspector->FrameInspector->EditModeChange();
    const TCustomObjectData* data = inspector->FrameInspector->ObjectsData().at(0);
    for (int row = 0; row < data->GetPropertiesNumber(); ++row)
      if (data->Properties()[row]->Name == property)
        return SeenModalForm([this, row] { inspector->FrameInspector->EditProperty(row); });
    ADD_FAILURE() << "the box has no row " << property;
    return {};
  }

  TFInspector* inspector = nullptr;
  TGammaProblem* problem = nullptr;
};

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class InspectorPlacementInputFocus : public InspectorPlacement {};

TEST_F(InspectorPlacementInputFocus, EveryWindowOpensBesideTheInspectorAndNotUnderIt) {
  problem = MakeProblem(TLevel::Results);
  ASSERT_NE(problem, nullptr);
  const TWindowHooks hooks = QtWindowHooks();
  const struct {
    const char* window;
    std::function<TSeen()> open;
  } cases[] = {
      {"Print Results' text",
       [this] {
         Action("ActionPrintResults")->trigger();
         auto* print = ShownWindow<TFPrintResults>();
         if (!print) return TSeen{};
         ShowInspector();  // the command closed it; the user opens it again
         print->ListBoxResults->selectAll();
         print->Print1->trigger();
         const std::vector<TFTextEditor*> shown = TextWindows("Result printing");
         return shown.empty() ? TSeen{} : Seen(*shown.front());
       }},
      {"the text editor",
       [this] {
         Action("ActionTextEditor")->trigger();
         const std::vector<TFTextEditor*> shown = TextWindows("Text editor");
         return shown.empty() ? TSeen{} : Seen(*shown.front());
       }},
      {"the text window's font dialog",
       [] {
         TFTextEditor* text = ShowTextWindow("Fonts", "abc");
         text->move(InspectorArea.right() - 200, 0);  // partly under the inspector, as the user left it
         return SeenModalDialog([text] { text->BrowseFont(); });
       }},
      {"a message box over the inspector",
       [this] {
         inspector->activateWindow();
         WaitUntil([this] { return inspector->isActiveWindow(); });
         return SeenModalDialog([] {
           Prompts().MessageBox("Inspector", "A value was refused.", TPromptIcon::piError, TPromptButtons::pbOk);
         });
       }},
      {"the inspector's colour editor",
       [this] { return EditedBoxRow("LineColor", soemRegisteredEdit); }},
      {"the inspector's parameter editor",
       [this] { return EditedBoxRow("Parameters", soemRegisteredEdit); }},
      {"the inspector's local system editor",
       [this] { return EditedBoxRow("LocalSystem", soemRegisteredEdit); }},
      {"the inspector's nested inspector",
       [this] { return EditedBoxRow("LineColor", soemProperties); }},
      {"the hint",
       [&hooks] {
         QCursor::setPos(InspectorArea.center());
         hooks.ShowHintAtCursor("A hint");
         return SeenShownWindow<TFormHint>();
       }},
      {"the wait window",
       [&hooks] {
         const std::function<void()> close = hooks.ShowWaitWindow("Working");
         const TSeen seen = SeenShownWindow<TFWait>();
         close();
         return seen;
       }},
      {"the progress window",
       [&hooks] {
         TProgressWindow progress = hooks.ShowProgressWindow("Working");
         const TSeen seen = SeenShownWindow<TFProgress>();
         progress.Close();
         return seen;
       }},
      {"the log drawer",
       [] {
         const std::shared_ptr<TLogDrawerSink> drawer = CreateQtLogDrawer();
         drawer->SetVisible(true);
         const TSeen seen = SeenShownWindow<TFLogDrawer>();
         drawer->Destroy();
         return seen;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ShowInspector();
    const TSeen seen = c.open();
    if (seen.ServerFrame.isEmpty()) ADD_FAILURE() << "the window did not show";
    else EXPECT_EQ(seen.ServerFrame, seen.Frame) << "the X server holds the window elsewhere";
    // A window that no side of the inspector holds stays where it was put, on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const bool roomBeside = seen.ServerFrame.width() <= screen.right() - InspectorArea.right() ||
                            seen.ServerFrame.width() <= InspectorArea.left() - screen.left();
    if (roomBeside) {
      EXPECT_FALSE(seen.ServerFrame.intersects(InspectorArea))
          << "opened at (" << seen.ServerFrame.x() << ", " << seen.ServerFrame.y() << ") under the inspector";
    }
    EXPECT_TRUE(screen.contains(seen.ServerFrame))
        << "opened at (" << seen.ServerFrame.x() << ", " << seen.ServerFrame.y() << "), beyond the screen";
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != form && w != inspector && w != TMainMenuVeltra::MainScreenWindow()) w->close();
    ServePostedEvents();
  }
}

}  // namespace
}  // namespace veltra::testing
