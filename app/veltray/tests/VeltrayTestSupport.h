#pragma once
// What the main window tests share: the program's registrations and problem manager made once for
// the test program, a main form made and torn down per test with its screen window and inspector,
// and small gamma problems built through the manager's and problem's own operations.

#include <gtest/gtest.h>

#include <QAction>
#include <QRect>

#include <xcb/xcb.h>

class QWidget;

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Manager.h"
#include "DialogTestKit.h"
#include "UnitMainMenuY.h"
#include "Viziv.Problem.h"

namespace veltra {
class TFTextEditor;
}

namespace veltra::testing {

// None: no problem; Empty: a new problem without models loaded; EmptyGeometry: an empty geometry
// model loaded; Geometry: two points and a 1 x 1 x 1 box solid; Boundary: the box's faces meshed;
// Measuring: a source and a detector on the box (no boundary model); Results: a lead box with a
// source, a detector box beside it, both meshed, and a solve of 200 photons.
enum class TLevel { None, Empty, EmptyGeometry, Geometry, Boundary, Measuring, Results };

// A fresh main form for each test; the current problem goes with it.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A gamma problem "Box" in the fixture folder at the level (None: no problem).
  TGammaProblem* MakeProblem(TLevel level);
  QAction* Action(const char* name) const { return form->Action(name); }
  std::string LogText() const;

  std::unique_ptr<TFixtureFolder> folder;
  TMainMenuY* form = nullptr;
};

// The current directory is the given one for the scope.
class TScopedCurrentDirectory {
 public:
  explicit TScopedCurrentDirectory(const std::filesystem::path& folder) : fPrevious(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TScopedCurrentDirectory() { std::filesystem::current_path(fPrevious); }

 private:
  std::filesystem::path fPrevious;
};

// Counts the main screen's plots for its lifetime.
class TMainScreenPlots {
 public:
  TMainScreenPlots();
  ~TMainScreenPlots();
  int Count() const { return *fCount; }

 private:
  std::shared_ptr<int> fCount = std::make_shared<int>(0);
  std::function<void()> fPrevious;
};

// The atom the X server holds for a name on the connection (XCB_ATOM_NONE when it gives none).
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

// The title the window system carries for the window (X11's _NET_WM_NAME, what the window manager
// shows), not the widget's caption; empty when it cannot be read. Readable only on an X display.
bool WindowSystemTitlesReadable();
std::string WindowSystemTitle(QWidget& window);

// Where the X server holds the window's frame (the top-level window a window manager may have put
// around it), in screen coordinates; empty when the tests do not run on X.
QRect WindowSystemFrame(QWidget& window);

// The titles of the viewable top-level windows that the process pid has on the X server, read as
// the window manager reads them (empty when the tests do not run on X).
std::vector<std::string> ProgramWindowTitles(qint64 pid);
// Asks the process's viewable top-level window of that title to close as a window manager's close
// button does (WM_DELETE_WINDOW); false when there is no such window.
bool CloseProgramWindow(qint64 pid, const std::string& title);
// Sends this process's window the window manager's close request (WM_DELETE_WINDOW) through the
// X server and returns once Qt has taken it in (a mark sent after it has come back), whatever Qt
// then does with it; false when the tests do not run on X or the mark did not come.
bool SendWindowManagerClose(QWidget& window);

// The visible text windows with this caption.
std::vector<TFTextEditor*> TextWindows(const std::string& caption);

// Writes a small picture in the BMP format.
void WriteTestPicture(const std::filesystem::path& file);

}  // namespace veltra::testing
