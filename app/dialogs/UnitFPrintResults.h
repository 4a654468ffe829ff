#pragma once
// Prints the details of the chosen results, or exports them into a FEM result file.

#include "UnitFResults.h"

class QAction;
class QMenuBar;

namespace veltra {

class TFPrintResults : public TFResults {
  Q_OBJECT
 public:
  explicit TFPrintResults(TFormOwner owner = TFormOwner::Application());
  TStringArray GetSelectedResultNames() const { return fList.SelectedNames(); }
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
