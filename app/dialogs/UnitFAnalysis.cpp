/*
 * Offers the analyses known to the problem manager and applies the chosen one to the current
 * problem. FormCreate fills the list once, each show moves the choice to the analysis in force,
 * and only the apply button changes anything.
 */
#include "UnitFAnalysis.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "BVP.Manager.h"
#include "UnitFNewProblem.h"
#include "UnitFrameApply.h"

namespace veltra {

TFAnalysis::TFAnalysis(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FAnalysis");
  setWindowTitle("Problem Analysis");
  setWindowFlag(Qt::Tool);
  resize(428, 79);
  // FrameApply1 is set by this call, so AssignApply has to come after it.
  QWidget* client = LayOutEditorForm(this, FrameApply1);
  ComboBoxAnalysis = new QComboBox(client);
  ComboBoxAnalysis->setObjectName("ComboBoxAnalysis");
  auto* layout = new QVBoxLayout(client);
  layout->addWidget(ComboBoxAnalysis);
  FrameApply1->AssignApply([this](QWidget*) { FrameApply1ButtonApplyClick(); });
}

void TFAnalysis::FormCreate() {
  TFVeltra::FormCreate();
  SetWidgetColor(this, ToolFormColor);
  ComboBoxAnalysis->clear();
  if (TProblemManager* manager = ProblemManager())
    for (const std::string& name : manager->GetAnalysisNames()) ComboBoxAnalysis->addItem(QString::fromStdString(name));
  ComboBoxAnalysis->setCurrentIndex(ComboBoxAnalysis->count() > 0 ? 0 : -1);
}

void TFAnalysis::showEvent(QShowEvent* event) {
  if (TProblemManager* manager = ProblemManager()) {
    const int index = ComboBoxAnalysis->findText(QString::fromStdString(manager->CurrentAnalysis()), Qt::MatchExactly);
    // An analysis missing from the list gives -1; the former choice then stays.
    if (index >= 0) ComboBoxAnalysis->setCurrentIndex(index);
  }
  TFVeltra::showEvent(event);
}

void TFAnalysis::FrameApply1ButtonApplyClick() {
  const std::string analysis = ComboBoxAnalysis->currentText().toStdString();
  TProblemManager* manager = ProblemManager();
  if (!manager) return;
  // An analysis that is not realized is reported and the current one is kept. The display is
  // updated only if the manager accepts the change.
  if (!manager->AnalysisRealized(analysis)) {
    ShowAnalysisNotRealized(analysis);
    return;
  }
  if (manager->SetCurrentAnalysis(analysis)) UpdateVisualState();
}

}  // namespace veltra
