#pragma once
// Prints the details of the chosen results, or exports them into a FEM result file.

#include <cstddef>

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
  void ButtonPrintClick();
  void ExporttoFEM1Click();
  // Export to FEM is offered only when every chosen result is a field result: the file holds
  // values on element sets, which trajectories do not have.
  void UpdateExportState();

  QMenuBar* MainMenu;
  QAction* Print1;
  QAction* ExporttoFEM1;
};

}  // namespace veltra
