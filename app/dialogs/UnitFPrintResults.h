#pragma once
// Prints the details of the chosen results, or exports them into a FEM result file.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "Multithreading.h"
#include "UnitFResults.h"

class QAction;
class QMenuBar;

namespace veltra {

class TFPrintResults : public TFResults {
  Q_OBJECT
 public:
  explicit TFPrintResults(TFormOwner owner = TFormOwner::Application());
  TStringArray GetSelectedResultNames() const { return fList.SelectedNames(); }
  // A text window lays out a million lines for many seconds: the details of large results are
  // shown up to this many lines, and a last line says how many more there are.
  static constexpr std::size_t MaxShownLines = 100000;
  // How the details are built: the main window runs them as a long task of its own. Without a
  // runner they are built on a worker thread behind the wait window.
  using TTaskRunner = std::function<bool(const std::string& title, const TSimplestThreadMethod& task)>;
  void AssignTaskRunner(TTaskRunner runner) { fTaskRunner = std::move(runner); }
  void ButtonPrintClick();
  void ExporttoFEM1Click();
  // Export to FEM is offered only when every chosen result is a field result: the file holds
  // values on element sets, which trajectories do not have.
  void UpdateExportState();

  QMenuBar* MainMenu;
  QAction* Print1;
  QAction* ExporttoFEM1;

 private:
  TTaskRunner fTaskRunner;
};

}  // namespace veltra
