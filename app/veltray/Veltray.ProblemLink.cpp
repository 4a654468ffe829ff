/*
 * Answers the main window's questions by passing them to the program-wide problem manager or to
 * its current problem. TManagerLink looks both up again on each call, so it follows problems being
 * opened and closed without being told. Boundary and measuring requests go through a cast to the
 * matching problem class and give false, 0 or no action when the cast fails. The link itself sits
 * in one static slot, filled on first use or by InstallProblemManagerLink.
 */
#include "Veltray.ProblemLink.h"

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "Log.h"
#include "Viziv.Problem.h"

namespace veltra {
namespace {

// The program-wide problem manager. The boundary and measuring parts are asked of the current
// problem by its class, so a problem without them answers as having none.
class TManagerLink : public TProblemManagerLink {
 public:
  // The link owns this log from construction to destruction; InformationLog falls back on it.
  TManagerLink() : fOwnLog(NewObject<TLog>()) {}
  ~TManagerLink() override { Free(fOwnLog); }

  TPhysicalProblem* Problem() const override {
    TProblemManager* manager = ProblemManager();
    return manager ? manager->Problem() : nullptr;
  }
  std::string CurrentAnalysis() const override {
    TProblemManager* manager = ProblemManager();
    return manager ? manager->CurrentAnalysis() : std::string();
  }
  std::string ProblemFileExtension() const override {
    TProblemManager* manager = ProblemManager();
    if (!manager) return "gprm";
    // The extension is a method of a problem object, yet it is needed even when no problem is
    // open. A bare instance of the manager's problem class is therefore made just to be asked, and
    // freed at once.
    TPhysicalProblem* bare = static_cast<TPhysicalProblem*>(manager->ProblemClass()->NewBare());
    const std::string ext = bare->ProblemFileExtension();
    Free(bare);
    return ext;
  }
  bool OpenFileAnalized(const std::string& fileName) override {
    TProblemManager* manager = ProblemManager();
    return manager && manager->OpenFileAnalized(fileName);
  }
  void CloseProblem() override {
    if (TProblemManager* manager = ProblemManager()) manager->CloseProblem();
  }
  std::string OpenRefusal() const override {
    TProblemManager* manager = ProblemManager();
    return manager ? manager->OpenRefusal() : std::string();
  }
  bool SaveProblemAs(const std::string& fileName) override {
    TProblemManager* manager = ProblemManager();
    return manager && manager->SaveProblemAs(fileName);
  }
  TLog* InformationLog() const override {
    TProblemManager* manager = ProblemManager();
    // The own log is used both without a manager and with a manager that has no log. The choice is
    // made on each call, so a caller that keeps the pointer may go on writing to the own log after
    // the manager's has become available.
    return manager && manager->InformationLog() ? manager->InformationLog() : fOwnLog;
  }

  bool IsBoundaryProblem() const override { return Boundary() != nullptr; }
  bool BoundaryModelLoaded() const override { return Boundary() && Boundary()->BoundaryModelLoaded(); }
  int BoundaryObjectsNumber() const override {
    return Boundary() ? Boundary()->GetBoundaryBasicNumber(bbBase) : 0;
  }
  bool LoadBoundaryModel() override { return Boundary() && Boundary()->LoadBoundaryModel(); }
  bool LoadBoundaryModelFrom(const std::string& f) override { return Boundary() && Boundary()->LoadBoundaryModelFrom(f); }
  bool UnLoadBoundaryModel() override { return Boundary() && Boundary()->UnLoadBoundaryModel(); }
  bool SaveBoundaryModel() override { return Boundary() && Boundary()->SaveBoundaryModel(); }
  bool SaveBoundaryModelAs(const std::string& f) override { return Boundary() && Boundary()->SaveBoundaryModelAs(f); }
  bool CancelBoundarySelection() override { return Boundary() && Boundary()->CancelBoundarySelection(); }
  void SetPlotBoundary() override {
    if (Boundary()) Boundary()->SetPlotBoundary();
  }

  bool MeasuringModelLoaded() const override { return Gamma() && Gamma()->MeasuringModelLoaded(); }
  int SourceCount() const override { return Gamma() ? Gamma()->SourceCount() : 0; }
  int DetectorCount() const override { return Gamma() ? Gamma()->DetectorCount() : 0; }
  bool LoadMeasuringModel() override { return Gamma() && Gamma()->LoadMeasuringModel(); }
  bool LoadMeasuringModelFrom(const std::string& f) override { return Gamma() && Gamma()->LoadMeasuringModelFrom(f); }
  bool UnLoadMeasuringModel() override { return Gamma() && Gamma()->UnLoadMeasuringModel(); }
  bool SaveMeasuringModel() override { return Gamma() && Gamma()->SaveMeasuringModel(); }
  bool SaveMeasuringModelAs(const std::string& f) override { return Gamma() && Gamma()->SaveMeasuringModelAs(f); }
  void SetPlotGeometryAndMeasuring() override {
    if (Gamma()) Gamma()->SetPlotGeometryAndMeasuring();
  }

 private:
  // A dynamic_cast of nullptr gives nullptr, so one test of the result covers both no open problem
  // and a problem of another class.
  TBoundaryProblem* Boundary() const { return dynamic_cast<TBoundaryProblem*>(Problem()); }
  TGammaProblem* Gamma() const { return dynamic_cast<TGammaProblem*>(Problem()); }

  TLog* fOwnLog;
};

// Being local to the function, the slot is constructed on first use, whatever the order in which
// static objects of other sources are initialised.
std::unique_ptr<TProblemManagerLink>& InstalledLink() {
  static std::unique_ptr<TProblemManagerLink> link;
  return link;
}

}  // namespace

TProblemManagerLink& ProblemManagerLink() {
  auto& link = InstalledLink();
  if (!link) link = std::make_unique<TManagerLink>();
  return *link;
}

std::unique_ptr<TProblemManagerLink> InstallProblemManagerLink(std::unique_ptr<TProblemManagerLink> link) {
  // The old link is moved out before the slot is overwritten, and its ownership passes to the
  // caller. References taken earlier from ProblemManagerLink() stay valid only as long as the
  // caller keeps the returned object. If no link was in use yet the result is nullptr, and
  // installing that later simply creates a new TManagerLink.
  auto previous = std::move(InstalledLink());
  InstalledLink() = link ? std::move(link) : std::make_unique<TManagerLink>();
  return previous;
}

TGammaProblem* LinkedGammaProblem() { return dynamic_cast<TGammaProblem*>(LinkedProblem()); }

}  // namespace veltra
