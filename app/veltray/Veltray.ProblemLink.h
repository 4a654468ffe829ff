#pragma once
// What the main window asks of the program-wide problem manager and of its current problem beyond
// the plain physical problem: the manager's file and analysis operations and the boundary and
// measuring models of the current problem, whatever its class. The main window reaches all of it
// through this one link. The link in force goes to the program-wide problem manager; tests may
// install another.
//
// Without a problem manager there is no problem: every guard of the main window fails and
// opening a file does nothing (the log still works: the link keeps one of its own).

#include <memory>
#include <string>

namespace veltra {

class TLog;
class TPhysicalProblem;
class TGammaProblem;

class TProblemManagerLink {
 public:
  virtual ~TProblemManagerLink() = default;

  // --- the manager ---
  // The current problem; nullptr when none is open.
  virtual TPhysicalProblem* Problem() const = 0;
  bool ProblemExists() const { return Problem() != nullptr; }
  // The current problem's analysis name; empty without a problem.
  virtual std::string CurrentAnalysis() const = 0;
  // The problem class's file extension ("gprm" for the gamma problem).
  virtual std::string ProblemFileExtension() const = 0;
  virtual bool OpenFileAnalized(const std::string& fileName) = 0;
  // Ends the current problem without a question; none is open afterwards.
  virtual void CloseProblem() {}
  // Why the last open refused a file that does not read as a problem file; empty otherwise.
  virtual std::string OpenRefusal() const { return {}; }
  virtual bool SaveProblemAs(const std::string& fileName) = 0;
  virtual TLog* InformationLog() const = 0;

  // --- the boundary problem (False / 0 for a problem that is none) ---
  virtual bool IsBoundaryProblem() const { return false; }
  virtual bool BoundaryModelLoaded() const { return false; }
  virtual int BoundaryObjectsNumber() const { return 0; }
  virtual bool LoadBoundaryModel() { return false; }
  virtual bool LoadBoundaryModelFrom(const std::string&) { return false; }
  virtual bool UnLoadBoundaryModel() { return false; }
  virtual bool SaveBoundaryModel() { return false; }
  virtual bool SaveBoundaryModelAs(const std::string&) { return false; }
  virtual bool CancelBoundarySelection() { return false; }
  virtual void SetPlotBoundary() {}

  // --- the gamma problem's measuring model ---
  virtual bool MeasuringModelLoaded() const { return false; }
  virtual int SourceCount() const { return 0; }
  virtual int DetectorCount() const { return 0; }
  virtual bool LoadMeasuringModel() { return false; }
  virtual bool LoadMeasuringModelFrom(const std::string&) { return false; }
  virtual bool UnLoadMeasuringModel() { return false; }
  virtual bool SaveMeasuringModel() { return false; }
  virtual bool SaveMeasuringModelAs(const std::string&) { return false; }
  virtual void SetPlotGeometryAndMeasuring() {}
};

// The link in force: the installed one, or the one over the program-wide problem manager.
TProblemManagerLink& ProblemManagerLink();
// Installs a link and returns the one it replaces (nullptr puts back the one over the problem manager).
std::unique_ptr<TProblemManagerLink> InstallProblemManagerLink(std::unique_ptr<TProblemManagerLink> link);

// The main form's problem: the one of the link in force; nullptr when none is open.
inline TPhysicalProblem* LinkedProblem() { return ProblemManagerLink().Problem(); }
// The same when it is a gamma problem, else nullptr.
TGammaProblem* LinkedGammaProblem();

}  // namespace veltra
