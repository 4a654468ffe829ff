#include "Screenshots.Problem.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

#include "Log.h"
#include "Projects.Manager.h"
#include "Scenara.Startup.h"
#include "UnitFAnalysis.h"
#include "UnitFGammaOptions.h"
#include "UnitFNewProblem.h"
#include "Viziv.Assembly.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra {
namespace {

// The manager and its one problem "Shield" of the pictures, made on first use.
void EnsureSampleProblem() {
  static QTemporaryDir folder;
  if (GammaProblemManager() && GammaProblemManager()->Problem()) return;
  if (!folder.isValid()) throw std::runtime_error("no temporary folder for the sample problem");
  // Every model family, as the viewer reads them, and the gamma problem on top.
  RegisterScenaraClasses();
  RegisterGammaSolverClasses();
  RegisterGammaProblemClasses();
  ApplicationManager().SetExeDirectory(folder.path().toStdString());
  InitializeGammaProblemManager();
  GammaProblemManager()->InformationLog()->SetWriteIntoDrawer(false);
  const std::string problems = folder.path().toStdString() + "/Problems";
  if (!GammaProblemManager()->NewProblem("Viziv Ray Tracking", "Shield", problems, "Lead wall\rin front of a source"))
    throw std::runtime_error("the sample problem was not made");
}

}  // namespace

QWidget* SampleNewProblem() {
  EnsureSampleProblem();
  return CreateForm<TFNewProblem>(TFormOwner::None());
}

QWidget* SampleAnalysis() {
  EnsureSampleProblem();
  return CreateForm<TFAnalysis>(TFormOwner::None());
}

QWidget* SampleGammaOptions() {
  EnsureSampleProblem();
  auto* form = CreateForm<TFGammaOptions>(TFormOwner::None());
  // Showing fills the dialog on its first page; the solution page shows the most of the problem.
  QTimer::singleShot(0, form, [form] { form->PageControlOptions->setCurrentIndex(1); });
  return form;
}

}  // namespace veltra
