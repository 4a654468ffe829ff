// A read or a write of a model serves window events between its objects (its progress window
// lives on them), but the user's input must wait for its end: a command run in its middle could
// free the problem being read or written, or write half of it. The user's input comes here as the
// window system delivers it, through the X server, at the first events the command serves.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "VeltrayTestSupport.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

xcb_connection_t* Connection() {
  static xcb_connection_t* connection = [] {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return static_cast<xcb_connection_t*>(nullptr);
    }
    return c;
  }();
  return connection;
}

void SendClientMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, xcb_atom_t first) {
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = window;
  m.type = type;
  m.data.data32[0] = first;
  m.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
}

// A left click at a point of the widget, as the X server hands it to the widget's window.
void SendClick(xcb_connection_t* c, QWidget& widget, QPoint at) {
  QWidget* top = widget.window();
  const QPoint local = widget.mapTo(top, at);
  const QPoint global = widget.mapToGlobal(at);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (const bool press : {true, false}) {
    xcb_button_press_event_t e{};
    e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    e.detail = 1;
    e.root = root;
    e.event = xcb_window_t(top->winId());
    e.root_x = std::int16_t(global.x());
    e.root_y = std::int16_t(global.y());
    e.event_x = std::int16_t(local.x());
    e.event_y = std::int16_t(local.y());
    e.state = press ? 0 : XCB_BUTTON_MASK_1;
    e.same_screen = 1;
    xcb_send_event(c, 0, e.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  }
}

// Sends the input to the window through the X server, then a mark, and serves events until the
// mark has come: the input came before it, so it has been served or waits in Qt's queue.
bool SendAndServe(QWidget& window, const std::function<void(xcb_connection_t*)>& input,
                  const std::function<void()>& serve) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const auto id = xcb_window_t(window.winId());
  struct TMarkFilter : QAbstractNativeEventFilter {
    xcb_window_t Window = 0;
    xcb_atom_t Mark = XCB_ATOM_NONE;
    bool Seen = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      if (type != "xcb_generic_event_t") return false;
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (client->window == Window && client->type == Mark) Seen = true;
      return false;
    }
  } filter;
  filter.Window = id;
  filter.Mark = Atom(c, "VELTRA_TEST_STEP_MARK");
  QCoreApplication::instance()->installNativeEventFilter(&filter);
  input(c);
  SendClientMessage(c, id, filter.Mark, 0);
  xcb_flush(c);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!filter.Seen && std::chrono::steady_clock::now() < until) {
    serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QCoreApplication::instance()->removeNativeEventFilter(&filter);
  return filter.Seen;
}

std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Counts the times a widget was shown.
class TShowCount : public QObject {
 public:
  explicit TShowCount(QWidget& widget) : fWidget(widget) { widget.installEventFilter(this); }
  ~TShowCount() override { fWidget.removeEventFilter(this); }
  int Count() const { return fCount; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &fWidget && event->type() == QEvent::Show) ++fCount;
    return false;
  }

 private:
  QWidget& fWidget;
  int fCount = 0;
};

// What the user does in the middle of the command.
enum class TNested { Open, DestroyAll, Close };

struct TStepCase {
  const char* Name;
  TNested Nested;
};

class ReadSaveStep : public MainFormTest, public ::testing::WithParamInterface<TStepCase> {
 protected:
  struct TDuring {
    bool Sent = false;
    bool Served = false;  // the user's input ran inside the read or the save
    bool ServedBeforeReturn = false;  // it ran after the step but still inside the command
    bool FormVisible = false;
    bool ProblemKept = false;
  };

  // Runs the command; at the first events it serves, the user's input goes through the X server.
  // Where it is served there and then (a menu opens), the user goes on with the entry, as a click
  // on it would.
  QAction* MenuOf(TNested nested) const { return Action(nested == TNested::Open ? "ActionFile" : "ActionGeometry"); }

  TDuring RunWithNestedInput(const char* command, TNested nested, TGammaProblem* problem) {
    TDuring during;
    bool armed = true;
    TWindowHooks hooks = WindowHooks();
    const std::function<void()> serve = hooks.ProcessMessages;
    hooks.ProcessMessages = [&] {
      if (!armed) return serve();
      armed = false;
      QAction* menu = MenuOf(nested);
      const TShowCount shown(*menu->menu());
      during.Sent = SendAndServe(
          *form,
          [&](xcb_connection_t* c) {
            if (nested == TNested::Close) {
              SendClientMessage(c, xcb_window_t(form->winId()), Atom(c, "WM_PROTOCOLS"), Atom(c, "WM_DELETE_WINDOW"));
              return;
            }
            const QRect entry = form->ActionMainMenuBar->actionGeometry(menu);
            SendClick(c, *form->ActionMainMenuBar, entry.center());
          },
          serve);
      during.FormVisible = form->isVisible();
      if (nested == TNested::Close) {
        during.Served = !during.FormVisible;
      } else if (shown.Count() > 0) {
        during.Served = true;
        menu->menu()->hide();
        Action(nested == TNested::Open ? "ActionOpen" : "ActionDestroyGeometry")->trigger();
      }
      during.ProblemKept = ProblemManager()->Problem() == problem;
      serve();
    };
    const TScopedWindowHooks scoped(hooks);
    const TShowCount shown(*MenuOf(nested)->menu());
    Action(command)->trigger();
    if (!during.Served) during.ServedBeforeReturn = nested == TNested::Close ? !form->isVisible() : shown.Count() > 0;
    return during;
  }

  // The input kept for after the command is served now by the event loop: the menu opens, or the
  // close goes on, though the user does nothing more and the window system sends nothing else.
  void ExpectInputServedAfterwards(TNested nested) {
    QMenu* menu = MenuOf(nested)->menu();
    const TShowCount shown(*menu);
    if (nested == TNested::Close) {
      EXPECT_TRUE(WaitUntil([this] { return !form->isVisible(); }, 10000)) << "the close was lost";
      return;
    }
    EXPECT_TRUE(WaitUntil([&shown] { return shown.Count() > 0; }, 10000)) << "the click was lost";
    menu->hide();
    ServePostedEvents();
  }
};

const TStepCase StepCases[] = {{"FileOpen", TNested::Open},
                               {"DestroyAll", TNested::DestroyAll},
                               {"Close", TNested::Close}};

std::string CaseName(const ::testing::TestParamInfo<TStepCase>& info) { return info.param.Name; }

TEST_P(ReadSaveStep, LoadBoundaryModelRunsNoCommandOfTheUserUntilItHasRead) {
  const TStepCase& c = GetParam();
  TGammaProblem* problem = MakeProblem(TLevel::Boundary);
  const int elements = problem->GetBoundaryBasicNumber(bbBase);
  ASSERT_GT(elements, 0);
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  const int objects = problem->GetGeometryBasicNumber(TGeomBasic::gbBase);

  TScriptedPrompts prompts;
  // What the nested commands would ask: the open's file, then no to every question.
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  prompts.Answer(TScriptedAnswer::Enter(problem->GetFileName()));
  const TDuring during = RunWithNestedInput("ActionLoadBoundary", c.Nested, problem);

  ASSERT_TRUE(during.Sent) << "the input did not come through the X server";
  EXPECT_FALSE(during.Served) << "the user's input ran inside the read";
  EXPECT_FALSE(during.ServedBeforeReturn) << "the user's input ran inside the command";
  EXPECT_TRUE(during.FormVisible);
  EXPECT_TRUE(during.ProblemKept);
  ASSERT_EQ(ProblemManager()->Problem(), problem);
  ASSERT_TRUE(problem->BoundaryModelLoaded());
  EXPECT_EQ(problem->GetBoundaryBasicNumber(bbBase), elements);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), objects);
  EXPECT_TRUE(prompts.Records().empty()) << "nothing was asked inside the read";
  ExpectInputServedAfterwards(c.Nested);
}

TEST_P(ReadSaveStep, SaveWritesTheWholeProblemBeforeAnyCommandOfTheUser) {
  const TStepCase& c = GetParam();
  TGammaProblem* problem = MakeProblem(TLevel::Boundary);
  const int objects = problem->GetGeometryBasicNumber(TGeomBasic::gbBase);
  ASSERT_TRUE(problem->SaveAll());
  const auto saved = FilesOf(folder->Path());
  ASSERT_GE(saved.size(), 3u);

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  prompts.Answer(TScriptedAnswer::Enter(problem->GetFileName()));
  const TDuring during = RunWithNestedInput("ActionSave", c.Nested, problem);

  ASSERT_TRUE(during.Sent) << "the input did not come through the X server";
  EXPECT_FALSE(during.Served) << "the user's input ran inside the save";
  EXPECT_FALSE(during.ServedBeforeReturn) << "the user's input ran inside the command";
  EXPECT_TRUE(during.FormVisible);
  EXPECT_TRUE(during.ProblemKept);
  ASSERT_EQ(ProblemManager()->Problem(), problem);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), objects);
  EXPECT_TRUE(FilesOf(folder->Path()) == saved) << "the save wrote something else than the problem";
  EXPECT_TRUE(prompts.Records().empty()) << "nothing was asked inside the save";
  ExpectInputServedAfterwards(c.Nested);
}

INSTANTIATE_TEST_SUITE_P(Nested, ReadSaveStep, ::testing::ValuesIn(StepCases), CaseName);

}  // namespace
}  // namespace veltra::testing
