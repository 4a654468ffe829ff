/*
 * Registers the program's classes once per test run, builds a main form and a small gamma problem
 * for each test, and checks real windows through the X server. The form tests run SetUp, then
 * usually MakeProblem, then TearDown, sharing one fixture folder that holds both the log and the
 * problem's files. The window helpers borrow Qt's own X connection and give an empty or false
 * result when there is none. A title is read from the server as a property, while a close request
 * goes out as a client message, either to this process's window or to one of another process found
 * by its pid.
 */
#include "VeltrayTestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "CoordinateSystems.h"
#include "GuiTestApplication.h"
#include "Geometry.ParametricSolids.h"
#include "Physics.Materials.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitInspector.h"
#include "Veltray.Startup.h"
#include "Viziv.Manager.h"
#include "WindowManagerTestKit.h"
#include "LogTestSupport.h"

namespace veltra::testing {

namespace {

class VeltrayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ApplicationManager().SetProjectName(VeltrayProjectName);
    RegisterVeltrayClasses();
    InitializeGammaProblemManager();
  }
  void TearDown() override { FinalizeGammaProblemManager(); }
};

// The variable exists for its initializer, which registers the environment during static
// initialization, before the tests run. GoogleTest takes ownership of the object, so it must not
// be deleted here.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new VeltrayEnvironment);

}  // namespace

// The folder comes first because the log path is built from it, and the log is redirected before
// the form is created so that messages from the form's creation can reach the file.
void MainFormTest::SetUp() {
  folder = std::make_unique<TFixtureFolder>();
  TLog* log = ProblemManager()->InformationLog();
  log->SetWriteIntoDrawer(false);
  log->SetFileName((std::filesystem::path(folder->Path()) / "log.txt").string());
  log->SetWriteIntoFile(true);
  form = CreateForm<TMainMenuY>(TFormOwner::Application());
  SetApplicationMainForm(form);
  form->show();
}

// Undoes SetUp from the inside out: the problem goes while the form still exists, the log stops
// writing to its file before the folder is released, and the application forgets the form before
// it is deleted. Windows a test left open are closed before the next test starts.
void MainFormTest::TearDown() {
  ProblemManager()->DestroyProblem();
  TLog* log = ProblemManager()->InformationLog();
  log->SetWriteIntoFile(false);
  log->SetShowDrawer(false);
  SetApplicationMainForm(nullptr);
  delete TMainMenuVeltra::MainInspector();
  delete TMainMenuVeltra::MainScreenWindow();
  delete form;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->close();
  ServePostedEvents();
  folder.reset();
}

// Levels up to Geometry build on one another, each returning at its own point; Boundary and
// Results then finish in their own branches and Measuring takes the code at the end. The problem
// stays with the manager, and TearDown destroys it there.
TGammaProblem* MainFormTest::MakeProblem(TLevel level) {
  if (level == TLevel::None) return nullptr;
  TProblemManager* manager = ProblemManager();
  // Each level starts from an empty geometry: the objects of a geometry file an earlier case saved
  // would take the names the level gives.
  std::filesystem::remove(std::filesystem::path(folder->Path()) / "Box.gmdl");
  // GoogleTest's fatal assertions need a function returning void, so the checks here are EXPECT: a
  // failed step is recorded and building goes on. The result is null when the manager's problem is
  // not a gamma problem.
  EXPECT_TRUE(manager->NewProblem("Viziv Ray Tracking", "Box", folder->Path(), ""));
  auto* problem = dynamic_cast<TGammaProblem*>(manager->Problem());
  if (!problem) return problem;
  // A new problem comes with an empty geometry model; the empty level has none loaded.
  if (level == TLevel::Empty) {
    if (problem->GeometryModelLoaded()) problem->DestroyGeometryModel();
    return problem;
  }
  if (!problem->GeometryModelLoaded()) {
    EXPECT_TRUE(problem->LoadGeometryModel());
  }
  if (level == TLevel::EmptyGeometry) return problem;
  EXPECT_TRUE(problem->CreatePoint("P1", "0", "0", "0", ""));
  EXPECT_TRUE(problem->CreatePoint("P2", "1", "1", "1", ""));
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  EXPECT_TRUE(problem->AddExternalGeometryObject(box));
  if (level == TLevel::Geometry) return problem;
  if (level == TLevel::Boundary) {
    EXPECT_TRUE(problem->LoadBoundaryModel());
    box->SetSelected(true);
    EXPECT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "24"));
    return problem;
  }
  if (level == TLevel::Results) {
    // A lead box in front of a sodium iodide detector, both meshed, and a short solve.
    for (const auto& [name, z, rho, za] : {std::tuple{"Lead", 82.0, 11.35, 0.3958}, {"NaI", 49.9, 3.67, 0.427}}) {
      // The tuple order is name, Z, density, ZA, which differs from the order of the setters: for
      // Lead, 11.35 goes to SetDensity and 0.3958 to SetZA.
      auto* m = NewObject<TIsotropicSolid>();
      m->SetName(name);
      m->SetZ(z);
      m->SetZA(za);
      m->SetDensity(rho);
      EXPECT_TRUE(problem->AddMaterial(m));
    }
    box->SetMaterialName("Lead");
    auto* system = NewObject<TCartesianSystem>();
    // Both boxes have sides of 1, so a shift of 2 along the third axis leaves a gap of 1 between
    // them.
    system->SetTranslation({0, 0, 2});
    auto* detector = NewGeomObject<TParametricParallelepiped>(system, TStringArray{"1", "1", "1"});
    Free(system);
    detector->SetName("DETECTOR");
    detector->SetMaterialName("NaI");
    EXPECT_TRUE(problem->AddExternalGeometryObject(detector));
    EXPECT_TRUE(problem->LoadBoundaryModel());
    box->SetSelected(true);
    detector->SetSelected(true);
    EXPECT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "24"));
    EXPECT_TRUE(problem->LoadMeasuringModel());
    // The mesh, source and detector operations take no solid as an argument, so the selection is
    // set just before each of them instead of relying on one left by an earlier call.
    box->SetSelected(true);
    EXPECT_TRUE(problem->CreateSources("Point", "662000"));
    detector->SetSelected(true);
    EXPECT_TRUE(problem->CreateDetectors());
    // Total and step are both 200, so the whole count fits into one step.
    problem->SetTotalGammaCount(200);
    problem->SetStepGammaCount(200);
    problem->SetRandomizing(false);
    EXPECT_TRUE(problem->Solve());
    EXPECT_GT(problem->ResultsNumber(), 0);
    return problem;
  }
  EXPECT_TRUE(problem->LoadMeasuringModel());
  box->SetSelected(true);
  EXPECT_TRUE(problem->CreateSources("Point", "662000"));
  box->SetSelected(true);
  EXPECT_TRUE(problem->CreateDetectors());
  return problem;
}

std::string MainFormTest::LogText() const {
  return ReadLogText((std::filesystem::path(folder->Path()) / "log.txt").string());
}

TMainScreenPlots::TMainScreenPlots() {
  TOGLScreen& screen = TMainMenuVeltra::MainScreenWindow()->Screen();
  fPrevious = screen.PlotProcedure();
  // The closure holds its own copies of the counter pointer and the previous procedure, not this
  // object, so it stays valid wherever the screen keeps it. Calling the previous procedure after
  // counting keeps the normal drawing going.
  screen.SetPlotProcedure([count = fCount, plot = fPrevious] {
    ++*count;
    if (plot) plot();
  });
}

// The window may already be gone, hence the check. Nested counters must end in reverse order,
// since each puts back the procedure it found.
TMainScreenPlots::~TMainScreenPlots() {
  if (TFOGLScreenWindow* window = TMainMenuVeltra::MainScreenWindow()) window->Screen().SetPlotProcedure(fPrevious);
}

void WriteTestPicture(const std::filesystem::path& file) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  // A failed ASSERT leaves this function alone; the calling test carries on. The explicit format
  // makes the file's extension irrelevant.
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

namespace {

// Null without a GUI application or on a platform other than X11. The connection belongs to Qt and
// must not be closed by callers.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

bool WindowSystemTitlesReadable() { return X11Connection() != nullptr; }

namespace {

std::string TitleOf(xcb_connection_t* c, xcb_window_t id) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 4096), nullptr);
  std::string title;
  if (reply) {
    title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return title;
}

std::vector<xcb_window_t> ChildWindows(xcb_connection_t* c, xcb_window_t parent) {
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr)) {
    const xcb_window_t* first = xcb_query_tree_children(tree);
    // The ids lie inside the reply, so they are copied out before it is freed.
    children.assign(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  return children;
}

// The viewable top-level windows of a process with their titles. Qt marks each top-level window
// with its process (_NET_WM_PID); it is a child of the root, or of the frame a window manager put
// around it.
std::vector<std::pair<xcb_window_t, std::string>> ProgramWindows(qint64 pid) {
  std::vector<std::pair<xcb_window_t, std::string>> found;
  xcb_connection_t* c = X11Connection();
  if (!c) return found;
  const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
  // Returns whether the window belongs to the process, even if it is not viewable and so not
  // added; the loop below looks inside a top-level window just when this is false.
  auto consider = [&](xcb_window_t w) {
    xcb_get_property_reply_t* owner =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    // The property must be exactly one 32-bit number; a window without it has length 0 and is not
    // counted as the process's.
    const bool ours = owner && xcb_get_property_value_length(owner) == 4 &&
                      *static_cast<const std::uint32_t*>(xcb_get_property_value(owner)) == pid;
    std::free(owner);
    if (!ours) return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable) found.emplace_back(w, TitleOf(c, w));
    return true;
  };
  // The search covers the first screen's root.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (xcb_window_t top : ChildWindows(c, root))
    if (!consider(top))
      for (xcb_window_t framed : ChildWindows(c, top)) consider(framed);
  return found;
}

}  // namespace

std::string WindowSystemTitle(QWidget& window) {
  xcb_connection_t* c = X11Connection();
  if (!c) return {};
  // The same connection Qt writes the title through: the request comes after Qt's change.
  return TitleOf(c, static_cast<xcb_window_t>(window.winId()));
}

QRect WindowSystemFrame(QWidget& window) { return FrameFromTheServer(window); }

std::vector<std::string> ProgramWindowTitles(qint64 pid) {
  std::vector<std::string> titles;
  for (const auto& [window, title] : ProgramWindows(pid)) titles.push_back(title);
  return titles;
}

bool SendWindowManagerClose(QWidget& window) {
  xcb_connection_t* c = X11Connection();
  if (!c) return false;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t mark = Atom(c, "VELTRA_TEST_MARK");
  // The X server keeps the order of the two messages: once the mark has come back, the close
  // request came before it.
  struct TMarkFilter : QAbstractNativeEventFilter {
    xcb_window_t Window = 0;
    xcb_atom_t Mark = XCB_ATOM_NONE;
    bool Seen = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      if (type != "xcb_generic_event_t") return false;
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      // The server sets the top bit on events made by xcb_send_event: 161 & 0x7f gives 33,
      // XCB_CLIENT_MESSAGE.
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (client->window == Window && client->type == Mark) Seen = true;
      // False lets Qt go on to handle the event, including the close request itself.
      return false;
    }
  } filter;
  filter.Window = id;
  filter.Mark = mark;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
  const auto send = [&](xcb_atom_t type, xcb_atom_t first) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = id;
    m.type = type;
    m.data.data32[0] = first;
    m.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers to the client that created the window, here
    // Qt's connection.
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
  };
  send(Atom(c, "WM_PROTOCOLS"), Atom(c, "WM_DELETE_WINDOW"));
  send(mark, 0);
  xcb_flush(c);
  const bool seen = WaitUntil([&filter] { return filter.Seen; }, 10000);
  QCoreApplication::instance()->removeNativeEventFilter(&filter);
  ServePostedEvents();
  return seen;
}

// Closes the first window with a matching title and returns without waiting, so the caller has to
// wait for the effect. Without an X connection the window list is empty and the null connection is
// not used.
bool CloseProgramWindow(qint64 pid, const std::string& title) {
  xcb_connection_t* c = X11Connection();
  for (const auto& [window, windowTitle] : ProgramWindows(pid)) {
    if (windowTitle != title) continue;
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = Atom(c, "WM_PROTOCOLS");
    close.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    // No reply is awaited, so without the flush the request could stay in xcb's output buffer.
    xcb_flush(c);
    return true;
  }
  return false;
}

// Compares the widget's own caption, not the title held by the X server. The pointers are borrowed
// and hold only while the windows exist.
std::vector<TFTextEditor*> TextWindows(const std::string& caption) {
  std::vector<TFTextEditor*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<TFTextEditor*>(w); e && e->isVisible() && e->windowTitle().toStdString() == caption)
      found.push_back(e);
  return found;
}

}  // namespace veltra::testing
