/*
 * Runs a test suite on a private X server with a window manager, and reads from that server what
 * the manager did with the windows. The parent run starts Xvfb, waits for its display number,
 * starts openbox on that display and then starts its own executable again with a marker variable
 * set. In that inner run the queries share Qt's own xcb connection and wait for the server's
 * replies; without such a connection they answer with an empty, zero or false result, or a text
 * that says so. Clicks go through the XTEST extension, so the server's stacking decides which
 * window receives them.
 */
#include "WindowManagerTestKit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "GuiTestApplication.h"

namespace veltra::testing {
namespace {

// Set to "1" only in the environment of the inner run, which is how the same executable tells the
// two runs apart.
constexpr const char* ChildVariable = "VELTRA_PLACEMENT_UNDER_WM";

// A process stopped and awaited when the test ends, whatever way it ends.
struct TOwnProcess {
  QProcess Process;
  // Asks the process to end first and kills it only after 3 s, so leaving a scope can block for up
  // to 6 s per process.
  ~TOwnProcess() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
      Process.kill();
      Process.waitForFinished(3000);
    }
  }
};

// The connection belongs to Qt and must not be disconnected here. It is null where Qt does not run
// on X11, so callers check it before use.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Takes the first screen's root, which is enough for a server started with screen 0 alone.
xcb_window_t RootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The 1 asks for an existing atom only: a name nobody has interned yet gives XCB_ATOM_NONE instead
// of being created. The reply is allocated by xcb and freed by the caller.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

// Viewable means that the window and all its ancestors are mapped, so a client inside an unmapped
// frame counts as not mapped.
bool MappedOnTheServer(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attributes);
  return mapped;
}

// The window manager owns a screen once it holds the screen's manager selection (WM_S0) and has
// named its check window on the root (_NET_SUPPORTING_WM_CHECK): only then does it frame the
// windows mapped after it, and a program that starts before reads a root without its support list.
bool ManagerOwnsTheScreen(const QString& display) {
  const QByteArray name = display.toLatin1();
  // A connection of its own, since the calling process need not run on this display. xcb_connect
  // returns an object even on failure, so the disconnect below runs in both cases.
  xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
  bool owned = false;
  if (!xcb_connection_has_error(c)) {
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "WM_S0")), nullptr);
    xcb_get_property_reply_t* check = xcb_get_property_reply(
        c, xcb_get_property(c, 0, RootWindow(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    // The property's length is in bytes: 4 are one window id. An absent property still gives a
    // reply, with length 0.
    owned = owner && owner->owner != XCB_WINDOW_NONE && check && xcb_get_property_value_length(check) >= 4;
    free(owner);
    free(check);
  }
  xcb_disconnect(c);
  return owned;
}

// What the window manager has said so far, for a failure's report.
QString OutputOf(QProcess& process) { return QString::fromLocal8Bit(process.readAll()); }

}  // namespace

bool UnderOwnWindowManager() { return qEnvironmentVariable(ChildVariable) == QLatin1String("1"); }

bool WindowManagerAvailable() {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("openbox").isEmpty();
}

::testing::AssertionResult RunUnderOwnWindowManager(const std::string& suite, int expected) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString openbox = QStandardPaths::findExecutable("openbox");
  // Declared before the manager and the child, so on any return it is destroyed last and the
  // server outlives its clients.
  TOwnProcess server;
  // The server picks a free display and tells its number on its output.
  server.Process.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  if (!server.Process.waitForStarted(5000)) return ::testing::AssertionFailure() << "Xvfb did not start";
  // The number may arrive in pieces, so the output is gathered until the newline that ends it.
  QByteArray number;
  // A loaded machine was seen to keep Xvfb from telling its display for over 10 s.
  if (!WaitUntil(
          [&] {
            number += server.Process.readAllStandardOutput();
            // A server that has ended stops the wait at once; the newline test after the wait then
            // tells success from failure.
            return number.contains('\n') || server.Process.state() != QProcess::Running;
          },
          30000) ||
      !number.contains('\n'))
    return ::testing::AssertionFailure() << "Xvfb told no display within 30 s ("
                                         << (server.Process.state() == QProcess::Running ? "still running" : "ended")
                                         << "); it said: " << server.Process.readAllStandardError().toStdString();
  // Trimming drops the newline: "7\n" becomes ":7".
  const QString display = ":" + QString::fromLatin1(number.trimmed());

  // Openbox and the inner run share this environment, which leads both to the private server
  // whatever display the parent uses.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  TOwnProcess manager;
  manager.Process.setProcessEnvironment(env);
  manager.Process.setProcessChannelMode(QProcess::MergedChannels);
  manager.Process.start(openbox, {});
  if (!manager.Process.waitForStarted(5000)) return ::testing::AssertionFailure() << "openbox did not start";
  QString managerOutput;
  // Reading takes the output out of the process, so it is appended to managerOutput, and a later
  // report still holds what was read earlier.
  const auto managerGone = [&](const char* when) {
    managerOutput += OutputOf(manager.Process);
    return ::testing::AssertionFailure() << "openbox no longer runs " << when << " (exit status "
                                         << manager.Process.exitCode() << "); it said:\n"
                                         << managerOutput.toStdString();
  };
  // On a loaded machine openbox took over two seconds to take the screen.
  if (!WaitUntil([&] { return manager.Process.state() != QProcess::Running || ManagerOwnsTheScreen(display); },
                 30000) ||
      manager.Process.state() != QProcess::Running) {
    // The wait ends for either reason, the screen taken or openbox gone, so the process state
    // decides which failure is told.
    if (manager.Process.state() != QProcess::Running) return managerGone("before it took the screen");
    return ::testing::AssertionFailure() << "openbox did not take the screen " << display.toStdString()
                                         << " within 30 s; it said:\n"
                                         << (managerOutput + OutputOf(manager.Process)).toStdString();
  }

  // Added after openbox has started with its own copy of the environment, so only the inner run
  // sees the marker.
  env.insert(ChildVariable, "1");
  // For a suite named Placement this gives "Placement.*:-Placement.RunsOn...": the part after the
  // minus leaves out the parent test, which would otherwise start itself again.
  const QString filter = QString::fromStdString("--gtest_filter=" + suite + ".*:-" + suite +
                                                ".RunsOnAServerWithAWindowManagerOfItsOwn");
  // The count guards against tests that were skipped or not found, since such a run also exits
  // with 0. With 12 expected the text is "[  PASSED  ] 12 test", which also matches the plural;
  // the bracket before the number keeps 2 from matching 12.
  const QString passedLine = QString("[  PASSED  ] %1 test").arg(expected);
  // On a machine loaded by many parallel tests the window manager was once seen to leave a window
  // unframed for over 10 s: the run is given a second chance, and a placement fault fails both.
  QString outputs;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (manager.Process.state() != QProcess::Running) return managerGone("before the run");
    // Made anew for each attempt, so the second run starts with a fresh process and empty output.
    TOwnProcess child;
    child.Process.setProcessEnvironment(env);
    child.Process.setProcessChannelMode(QProcess::MergedChannels);
    child.Process.start(QCoreApplication::applicationFilePath(), {filter});
    if (!child.Process.waitForStarted(5000)) return ::testing::AssertionFailure() << "the test program did not start";
    // A run that hangs fails at once without a second attempt; only a run that ended without the
    // expected result is repeated.
    if (!WaitUntil([&] { return child.Process.state() == QProcess::NotRunning; }, 150000))
      return ::testing::AssertionFailure() << "the run under the window manager did not end";
    const QString output = QString::fromLocal8Bit(child.Process.readAll());
    outputs += output;
    // Tested before the result is judged: a run that passed does not count if openbox ended during
    // it.
    if (manager.Process.state() != QProcess::Running) return managerGone("after the run") << "\n" << outputs.toStdString();
    if (child.Process.exitStatus() == QProcess::NormalExit && child.Process.exitCode() == 0 &&
        output.contains(passedLine))
      return ::testing::AssertionSuccess();
  }
  managerOutput += OutputOf(manager.Process);
  return ::testing::AssertionFailure() << outputs.toStdString() << "\nopenbox ran throughout; it said:\n"
                                       << managerOutput.toStdString();
}

// The native window of the widget's window now: a window whose flags change is made anew, and the
// widget's own id may still name the one before.
TXWindow XWindowOf(const QWidget& w) {
  // Without a window handle the widget's winId is used instead, which makes Qt create a native
  // window if there is none yet.
  const QWindow* native = w.window()->windowHandle();
  return static_cast<TXWindow>(native ? native->winId() : w.winId());
}

QRect FrameFromTheServer(TXWindow client) {
  xcb_connection_t* c = Connection();
  if (!c) return {};
  const xcb_window_t root = RootWindow(c);
  // Climbs from the client to the ancestor that lies directly on the root. For a client in a
  // decoration window in a frame the result is the frame; for an unframed client it is the client
  // itself.
  xcb_window_t frame = client;
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
    // The window may vanish between two requests; a failed reply then ends the climb with an empty
    // rectangle.
    if (!tree) return {};
    const xcb_window_t parent = tree->parent;
    free(tree);
    if (parent == root || parent == XCB_WINDOW_NONE) break;
    frame = parent;
  }
  // The geometry reply gives the position relative to the parent and a size without the border, so
  // the position is asked for separately, translated to the root.
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, root, 0, 0), nullptr);
  // Stays empty if either reply failed. Example: inside origin (101, 51), border 1 and size 400 x
  // 300 give (100, 50) with 402 x 302.
  QRect result;
  // The coordinates are those of the frame's inside; its border lies around them.
  if (size && at)
    result = QRect(at->dst_x - size->border_width, at->dst_y - size->border_width,
                   size->width + 2 * size->border_width, size->height + 2 * size->border_width);
  free(size);
  free(at);
  return result;
}

QRect FrameFromTheServer(const QWidget& w) { return FrameFromTheServer(XWindowOf(w)); }

std::vector<TXWindow> StackingFromTheServer() {
  std::vector<TXWindow> clients;
  xcb_connection_t* c = Connection();
  if (!c) return clients;
  const xcb_atom_t stacking = Atom(c, "_NET_CLIENT_LIST_STACKING");
  // The length limit counts units of 32 bits, so up to 4096 windows are read.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, RootWindow(c), stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (reply) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    // The length in bytes divided by the size of an id gives the count: 12 bytes are 3 windows. An
    // absent property gives 0 and an empty list.
    clients.assign(ids, ids + xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t)));
  }
  free(reply);
  return clients;
}

TXWindow TopmostClientAt(const QPoint& point) {
  const std::vector<TXWindow> clients = StackingFromTheServer();
  // The list runs from bottom to top, so walking it backwards makes the first hit the topmost. The
  // mapped test passes over windows that are listed but not shown.
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if (MappedOnTheServer(*it) && FrameFromTheServer(*it).contains(point)) return *it;
  return 0;
}

TXWindow TransientForOnTheServer(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return 0;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, XWindowOf(w), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
  TXWindow owner = 0;
  // A window without the property gives a reply of length 0, which must not be read; the result
  // then stays 0.
  if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
    owner = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  free(reply);
  return owner;
}

// False also when either window is missing from the list, so a false answer alone does not prove
// the opposite order.
bool StackedAbove(const QWidget& window, const QWidget& other) {
  const std::vector<TXWindow> clients = StackingFromTheServer();
  const auto at = [&clients](const QWidget& w) { return std::find(clients.begin(), clients.end(), XWindowOf(w)); };
  // Both iterators point into the same vector, so comparing them compares stack positions: a later
  // one is higher.
  const auto upper = at(window), lower = at(other);
  return upper != clients.end() && lower != clients.end() && upper > lower;
}

bool PositionAskedByTheProgram(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, XWindowOf(w), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_ANY, 0, 18), nullptr);
  bool asked = false;
  if (reply && xcb_get_property_value_length(reply) >= int(sizeof(std::uint32_t))) {
    constexpr std::uint32_t UserPosition = 1, ProgramPosition = 4;  // the size hints' USPosition and PPosition
    // The first 32-bit word holds the flags. A value of 20 (16 + 4) has the program position bit
    // and gives true; 16 alone gives false.
    asked = (*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) & (UserPosition | ProgramPosition)) != 0;
  }
  free(reply);
  return asked;
}

bool MappedOnTheServer(const QWidget& w) { return MappedOnTheServer(XWindowOf(w)); }

// The parts come from separate requests, so while the window manager is at work they may describe
// different moments.
std::string ServerStateOf(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return "no X server";
  const xcb_window_t window = XWindowOf(w);
  std::string state = "window " + std::to_string(window) + ": ";
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!attributes) return state + "unknown to the server";
  state += attributes->map_state == XCB_MAP_STATE_VIEWABLE   ? "mapped"
           : attributes->map_state == XCB_MAP_STATE_UNVIEWABLE ? "mapped, not viewable"
                                                              : "unmapped";
  free(attributes);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  if (tree) state += tree->parent == RootWindow(c) ? ", on the root" : ", in frame " + std::to_string(tree->parent);
  free(tree);
  // Reads at most four 32-bit values and joins them with spaces, as in ", WM_STATE 1 0"; an absent
  // property or one of another type reads "none".
  const auto cardinals = [&](const char* name, xcb_atom_t type) {
    std::string text = std::string(", ") + name + " ";
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, Atom(c, name), type, 0, 4), nullptr);
    const int count = reply ? xcb_get_property_value_length(reply) / 4 : 0;
    if (count == 0) text += "none";
    for (int i = 0; i < count; ++i)
      text += (i ? " " : "") + std::to_string(static_cast<const std::uint32_t*>(xcb_get_property_value(reply))[i]);
    free(reply);
    return text;
  };
  state += cardinals("_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  // WM_STATE: 0 withdrawn, 1 normal, 3 iconic; the window manager sets it when it manages the window.
  state += cardinals("WM_STATE", Atom(c, "WM_STATE"));
  const QRect frame = FrameFromTheServer(window), qtFrame = w.frameGeometry();
  const auto text = [](const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
           std::to_string(r.height()) + ")";
  };
  return state + ", frame on the server " + text(frame) + ", Qt's frame " + text(qtFrame) + ", client " +
         text(w.geometry());
}

// While the window manager takes a frame apart the server's answers change from one request to
// the next; a request that fails answers no.
bool WithdrawnOnTheServer(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_window_t window = XWindowOf(w);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  // Both conditions are needed: an unmapped window that still has a frame as its parent has not
  // been let go yet.
  const bool withdrawn =
      attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED && tree && tree->parent == RootWindow(c);
  free(attributes);
  free(tree);
  return withdrawn;
}

::testing::AssertionResult FramedAndSettled(const QWidget& w) {
  // Before it is framed the window is its own outermost ancestor, and its size equals the
  // widget's; a different size shows that a frame lies around it. The widget must therefore be a
  // top-level window.
  const bool framed = WaitUntil(
      [&] {
        const QRect frame = FrameFromTheServer(w);
        return w.isVisible() && frame.isValid() && frame.size() != w.size();
      },
      30000);
  // The condition never holds, so this lets the full 400 ms pass, also after a failed wait.
  WaitUntil([] { return false; }, 400);  // the window manager's last moves
  if (framed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << w.objectName().toStdString() << "\" got no frame within 30 s ("
                                       << (w.isVisible() ? "" : "hidden; ") << ServerStateOf(w) << ")";
}

namespace {

// The test extension's request that makes the server act as if the mouse had moved or a button had
// been pressed (XTEST's FakeInput; its library is not installed, the request is a few fields).
struct TFakeInputRequest {
  std::uint8_t MajorOpcode = 0;  // both opcodes and the length are filled in by xcb
  std::uint8_t MinorOpcode = 0;
  std::uint16_t Length = 0;
  std::uint8_t Type = 0;
  std::uint8_t Detail = 0;
  std::uint8_t Pad0[2] = {};
  std::uint32_t Time = 0;  // now
  xcb_window_t Root = 0;
  std::uint8_t Pad1[8] = {};
  std::int16_t RootX = 0;
  std::int16_t RootY = 0;
  std::uint8_t Pad2[7] = {};
  std::uint8_t DeviceId = 0;
};
// The struct is sent as raw bytes, so its layout must have no gaps: 4 + 4 + 4 + 4 + 8 + 4 + 8 =
// 36.
static_assert(sizeof(TFakeInputRequest) == 36);

// One shared object, because xcb stores the number it gives the extension in it and finds its
// cached data by that number.
xcb_extension_t& TestExtension() {
  static xcb_extension_t extension = {"XTEST", 0};
  return extension;
}

void FakeInput(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail, const QPoint& point) {
  constexpr std::uint8_t FakeInputOpcode = 2;
  // Two parts are announced, the request and its padding, which stays empty because 36 is a
  // multiple of 4. The last 1 marks a request without a reply.
  static const xcb_protocol_request_t request = {2, &TestExtension(), FakeInputOpcode, 1};
  TFakeInputRequest out;
  out.Type = type;
  out.Detail = detail;
  out.Root = RootWindow(c);
  out.RootX = std::int16_t(point.x());
  out.RootY = std::int16_t(point.y());
  // xcb takes the two parts before the request's own for its header.
  iovec parts[4] = {};
  parts[2].iov_base = &out;
  parts[2].iov_len = sizeof(out);
  // Sent unchecked: an error from the server is not reported to the caller.
  xcb_send_request(c, 0, parts + 2, &request);
}

}  // namespace

bool ClickOnTheServer(const QPoint& point) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  // The reply is cached and owned by xcb, so unlike the others it must not be freed.
  const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &TestExtension());
  if (!test || !test->present) return false;
  constexpr std::uint8_t MotionNotify = 6, ButtonPress = 4, ButtonRelease = 5, LeftButton = 1;
  // Detail 0 makes the motion absolute, so the point is taken in root coordinates.
  FakeInput(c, MotionNotify, 0, point);
  // Requests wait in xcb's buffer; without this flush the pause could pass before the server had
  // seen the motion.
  xcb_flush(c);
  WaitUntil([] { return false; }, 100);  // the pointer reaches the window before the press
  FakeInput(c, ButtonPress, LeftButton, point);
  FakeInput(c, ButtonRelease, LeftButton, point);
  xcb_flush(c);
  // Tells only that the requests were sent, not that a window has handled the click.
  return true;
}

bool ClickOnTheServer(const QWidget& button) { return ClickOnTheServer(button.mapToGlobal(button.rect().center())); }

::testing::AssertionResult ButtonsReachable(const QWidget& window, const std::vector<const QWidget*>& buttons) {
  const TXWindow own = XWindowOf(*window.window());
  // Stops at the first button that is covered; an empty list succeeds. Only managed windows are
  // compared, so a sibling widget covering a button within the same window goes unnoticed.
  for (const QWidget* button : buttons) {
    const QPoint centre = button->mapToGlobal(button->rect().center());
    const TXWindow reached = TopmostClientAt(centre);
    if (reached != own)
      return ::testing::AssertionFailure() << "the button \"" << button->objectName().toStdString() << "\" at ("
                                           << centre.x() << ", " << centre.y() << ") is covered by window "
                                           << reached << " (the window holding it: " << own << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace veltra::testing
