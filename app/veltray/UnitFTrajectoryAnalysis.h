#pragma once
// The Trajectory Analysis window: operations on the particle-trajectory results of the current
// gamma problem. The duplicated-trajectory analysis is long and is handed to the main form, which
// runs it on a worker thread; changing or deleting trajectories by state and the geometry analysis
// of trajectory nodes run here, on the problem, which checks the captions and names it is given
// and logs why it failed. The window only reports succeeded or failed.
//
// The result list is read again whenever the window is shown; the other choices stay as the user
// left them, and the analysis coordinate system belongs to the window.

#include <functional>
#include <string>

#include "UnitFResult.h"
#include "UnitTrajectoryAnalysisData.h"
#include "UnitFrameApply.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace veltra {

class TBaseSystem;
class TGammaProblem;

// Edits system under caption; gives the system the user confirmed (system itself, or a new
// object of another system class that the caller then owns), or nullptr when cancelled.
using TAnalysisSystemEditor = std::function<TBaseSystem*(TBaseSystem* system, const std::string& caption)>;

// "<what>succeeded" or "<what>failed", as the log tells the end of an analysis or a solve.
std::string Outcome(const std::string& what, bool ok);

class TFTrajectoryAnalysis : public TFResult {
  Q_OBJECT
 public:
  explicit TFTrajectoryAnalysis(TFormOwner owner = TFormOwner::Application());
  ~TFTrajectoryAnalysis() override;

  void FormCreate() override;
  void SetDoubleBuffered(bool) override {}  // Qt paints every widget double-buffered

  QLabel* LabelResults;
  QListWidget* ListBoxResults;
  QLabel* LabelDuplicated;
  QLabel* LabelAnalyseState;
  QComboBox* ComboBoxAnalyseState;
  QCheckBox* CheckBoxWeakComparison;
  QCheckBox* CheckBoxMarkDuplicated;
  QComboBox* ComboBoxMarkDuplicated;
  QPushButton* ButtonDuplicated;
  QLabel* LabelStateManagement;
  QLabel* LabelMark;
  QComboBox* ComboBoxMark;
  QCheckBox* CheckBoxMark;
  QPushButton* ButtonManageState;
  QPushButton* ButtonDelete;
  QLabel* LabelTrajectoryGeometry;
  QLabel* LabelGeometryState;
  QComboBox* ComboBoxGeometryState;
  QLabel* LabelSystem;
  QPushButton* ButtonSystem;
  QLabel* LabelGeometryType;
  QComboBox* ComboBoxGeometryType;
  QPushButton* ButtonGeometry;

  // The names chosen in the list, in list order.
  TStringArray GetSelected() const;
  TAnalyseTrajectoryData GetAnalyseData() const;
  void AssignAnalyse(TApplyHandler handler) { fAnalyse = std::move(handler); }
  void DoAnalyse();
  // Re-reads the problem's results into the list, nothing chosen.
  void RefreshResults();
  const TBaseSystem* AnalysisSystem() const { return fLCS; }

  void ButtonDuplicatedClick();
  void ButtonManageStateClick();
  void ButtonDeleteClick();
  void ButtonGeometryClick();
  void ButtonSystemClick();

  // The editor behind the system button (the coordinate-system editor; tests install a scripted
  // one). Returns the one it replaces.
  static TAnalysisSystemEditor SetAnalysisSystemEditor(TAnalysisSystemEditor editor);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Changes or deletes trajectories of the chosen results by the state and flag of the
  // management section, and reports it.
  using TStateOperation = bool (TGammaProblem::*)(const TStringArray&, const std::string&, bool);
  void RunStateOperation(const std::string& what, TStateOperation operation);
  // The current gamma problem; closes the window when there is none.
  TGammaProblem* ProblemOrClose();
  void SetSystemCaption();

  TApplyHandler fAnalyse;
  TResultArray fResults;
  TBaseSystem* fLCS = nullptr;  // owned
};

}  // namespace veltra
