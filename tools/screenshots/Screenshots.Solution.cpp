/*
 * Builds the total solution window, which is only created, and the trajectory analysis window,
 * which needs a problem with results. For the latter a gamma problem is filled with two sample
 * results and made current through a link that replaces the one in force. Destroying the window
 * undoes both steps.
 */
#include "Screenshots.Solution.h"

#include <filesystem>
#include <memory>

#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Results.Assembly.h"
#include "Results.Trajectories.h"
#include "UnitFTotalGamma.h"
#include "UnitFTrajectoryAnalysis.h"
#include "Veltray.ProblemLink.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

namespace veltra {

namespace {

// The sample problem as the current one, for as long as the window lives.
class TSampleLink : public TProblemManagerLink {
 public:
  // The link only refers to the problem and does not free it, so the problem must outlive the
  // link.
  explicit TSampleLink(TGammaProblem* problem) : fProblem(problem) {}
  TPhysicalProblem* Problem() const override { return fProblem; }
  std::string CurrentAnalysis() const override { return {}; }
  std::string ProblemFileExtension() const override { return "gprm"; }
  bool OpenFileAnalized(const std::string&) override { return false; }
  bool SaveProblemAs(const std::string&) override { return false; }
  TLog* InformationLog() const override { return nullptr; }

 private:
  TGammaProblem* fProblem;
};

TParticleTrajectories* SampleTrajectories(const std::string& name, int count) {
  auto* r = new TParticleTrajectories();
  r->Create(name, NewObject<TCartesianSystem>());
  TVectorMatrix nodes, directions;
  TMatrix values;
  TTrajectoryAttributes attrs;
  // Trajectory i runs from (i, 0, 0) to (i, 1, 0), with direction (0, 1, 0) and values 0 and 1 at
  // its two nodes. Odd ones also get psDetected: a count of 4 marks 1 and 3, a count of 6 marks 1,
  // 3 and 5.
  for (int i = 0; i < count; ++i) {
    nodes.push_back({{double(i), 0, 0}, {double(i), 1, 0}});
    directions.push_back({{0, 1, 0}, {0, 1, 0}});
    values.push_back({0, 1});
    auto* a = new TParticleTrajectoryAttribute();
    a->Create(i % 2 ? TParticleTrajectoryState{psSimple, psDetected} : TParticleTrajectoryState{psSimple});
    attrs.push_back(a);
  }
  r->AddScalarTrajectories(nodes, directions, attrs, {}, values);
  r->FinishTrajectories();
  return r;
}

}  // namespace

QWidget* SampleTotalSolution() { return CreateForm<TFTotalSolution>(TFormOwner::None()); }

QWidget* SampleTrajectoryAnalysis() {
  RegisterGeometryClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterMeasuringModelClasses();
  RegisterMaterialClasses();
  RegisterResultModelClass();
  RegisterResultClasses();
  RegisterGammaSolverClasses();
  auto* problem = new TGammaProblem;
  problem->Create("Demo", (std::filesystem::temp_directory_path() / "veltra_screenshots").string());
  problem->LoadResultModel();
  problem->ResultModel()->AddResult(SampleTrajectories("G-Trajectories1", 4));
  problem->ResultModel()->AddResult(SampleTrajectories("G-Trajectories2", 6));
  // The link in force goes back when the window goes.
  TProblemManagerLink* previous = InstallProblemManagerLink(std::make_unique<TSampleLink>(problem)).release();
  auto* form = CreateForm<TFTrajectoryAnalysis>(TFormOwner::None());
  // The order matters: putting the earlier link back discards the sample link, and only then is
  // the problem it points to freed. The earlier link was released to a bare pointer for the
  // capture, and its ownership returns here.
  QObject::connect(form, &QObject::destroyed, [problem, previous] {
    InstallProblemManagerLink(std::unique_ptr<TProblemManagerLink>(previous));
    Free(problem);
  });
  return form;
}

}  // namespace veltra
