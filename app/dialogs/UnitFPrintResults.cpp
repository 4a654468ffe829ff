/*
 * Shows the details of the selected results in a text window or exports the results to a FEM file.
 * Both actions close the dialog first and read the selected names afterwards, so the selection has
 * to outlive the closing.
 */
#include "UnitFPrintResults.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <exception>
#include <string>

#include "Exporting.Result.FEM.h"
#include "Results.Base.h"
#include "UnitFTextEditor.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFPrintResults::TFPrintResults(TFormOwner owner) : TFResults(owner) {
  setObjectName("FPrintResults");
  setWindowTitle("Print Results");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  QMenu* results = MainMenu->addMenu("Results");
  Print1 = results->addAction("Print");
  Print1->setObjectName("Print1");
  ExporttoFEM1 = results->addAction("Export to FEM");
  ExporttoFEM1->setObjectName("ExporttoFEM1");
  layout()->setMenuBar(MainMenu);
  connect(Print1, &QAction::triggered, this, Guarded([this] { ButtonPrintClick(); }));
  connect(ExporttoFEM1, &QAction::triggered, this, Guarded([this] { ExporttoFEM1Click(); }));
  // Worked out as the menu opens, so the state fits the selection at that moment.
  connect(results, &QMenu::aboutToShow, this, Guarded([this] { UpdateExportState(); }));
}

void TFPrintResults::UpdateExportState() {
  const TResultArray results = fOperations ? fOperations->GetResultsByNames(GetSelectedResultNames()) : TResultArray{};
  // all_of is true for an empty range, so an empty selection is ruled out separately.
  const bool fields = !results.empty() && std::all_of(results.begin(), results.end(), [](const TBaseResult* r) {
    return dynamic_cast<const TResult*>(r) != nullptr;
  });
  ExporttoFEM1->setEnabled(fields);
}

void TFPrintResults::ButtonPrintClick() {
  close();
  if (!fOperations) return;
  // The details of a few hundred thousand trajectories take seconds: they are built off the
  // window's thread, behind the wait window, and the windows keep being painted meanwhile.
  TResultOperations* operations = fOperations;
  // Read before the task starts, because widgets may be used only on the window's thread.
  const TStringArray names = GetSelectedResultNames();
  TStringArray lines;
  std::exception_ptr failure;
  // The task works on locals by reference, so whatever runs it must not return before it has
  // finished. An exception is kept in failure and thrown again on this thread.
  const TSimplestThreadMethod task = [&] {
    try {
      lines = operations->ResultDetails(names);
    } catch (...) {
      failure = std::current_exception();
    }
    return true;
  };
  const std::string title = "Result printing";
  if (fTaskRunner) {
    if (!fTaskRunner(title, task)) return;
  } else {
    TSimplestThread::DoTaskWithThreadAndWaitForm(title, task);
  }
  if (failure) std::rethrow_exception(failure);
  if (lines.empty()) return;
  if (lines.size() > MaxShownLines) {
    // Counted before the resize: with a limit of 1000, say, 1200 lines would end in a note of 200
    // more.
    const std::size_t more = lines.size() - MaxShownLines;
    lines.resize(MaxShownLines);
    lines.push_back("... and " + std::to_string(more) + " more lines, not shown.");
  }
  ShowTextLinesWindow("Result printing", lines);
}

void TFPrintResults::ExporttoFEM1Click() {
  close();
  const TStringArray names = GetSelectedResultNames();
  if (!fOperations || names.empty()) return;
  TFileDialogRequest request;
  request.DefaultExt = "dat";
  request.Filter = "FEM dat files *.dat|*.dat|Any file *.*|*.*";
  std::string fileName;
  if (!Prompts().SaveFileName(request, fileName)) return;
  // Looked up only after the file dialog has closed, so no result pointers are held while the user
  // chooses a name.
  const TResultArray results = fOperations->GetResultsByNames(names);
  if (results.empty()) return;
  std::string reason;
  if (!ExportResultsToFEM(results, fileName, {fOperations->ProblemName(), fOperations->InformationLog()}, &reason))
    Prompts().MessageBox(windowTitle().toStdString(), "Could not export results.\r" + reason, TPromptIcon::piWarning,
                         TPromptButtons::pbOk);
}

}  // namespace veltra
