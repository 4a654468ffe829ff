#pragma once
// The problem manager owns the one current problem of the modelling program and the information
// log every problem and solver writes into. It makes new problems, opens problem files, saves the
// current problem under another name and opens any file the program knows by its extension: a
// problem file, or a model file around which it builds a problem of its own kind. Each kind of
// problem has its own manager, which answers which analyses and result styles suit it.
//
// Replacing the current problem never saves it. The forms are told of a new problem between the
// old one going and the new one being made, so they drop what showed the old one first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

class TLog;

using TPhysicalProblemArray = std::vector<TPhysicalProblem*>;

class TProblemManager : public TPersistent {
  VELTRA_CLASS(TProblemManager, TPersistent)

  ~TProblemManager() override;
  // Makes the information log; no problem yet.
  void Create() override;

  // Splits the file name into its extension (without the dot), folder and bare name, and opens
  // it by the extension. A branch that matched but failed empties Ext; an unknown extension
  // leaves it, so the caller can tell the two apart.
  virtual bool OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir, std::string& Name);

  // The operations a kind of manager must answer; here they raise EAbstractError.
  virtual TStringArray GetAnalysisNames() const;
  virtual bool IsValidAnalysis(const std::string& aName) const;
  virtual bool AnalysisRealized(const std::string& FullName) const;
  virtual bool SetCurrentAnalysis(const std::string& FullName);
  // Class functions, answered by any instance.
  virtual TPhysicalProblemClass ProblemClass() const;
  virtual TStringArray PreferedResultStyles() const;
  virtual std::string DefaultResultStyle() const;
  virtual std::string DefaultBoundaryStyle() const;

  // The current problem's analysis; empty without a problem.
  std::string CurrentAnalysis() const;
  // The file a problem of ProblemClass named so has in the folder; empty when the class makes none.
  std::string ProblemFileName(const std::string& aName, const std::string& aDirectory) const;
  // The files of a problem of ProblemClass named so that are in the folder: its problem file first,
  // then its model files.
  std::vector<std::string> ExistingProblemFiles(const std::string& aName, const std::string& aDirectory) const;
  // Why a problem of ProblemClass cannot be named so in the folder (TPhysicalProblem::NameRefusal).
  std::string NameRefusal(const std::string& aName, const std::string& aDirectory) const;

  // A problem of ProblemClass with its default analysis, not yet handed the log. Nil when the
  // class cannot make one.
  TPhysicalProblem* CreateDefaultProblem(const std::string& aName, const std::string& aDirectory) const;

  // A problem file of that name already in the folder is read into the new problem, the
  // description it holds included (aDescription is for a problem made anew); one that does not
  // read, or a model file of the problem that does not, refuses the new problem as OpenProblem
  // refuses it (OpenRefusal()), the current problem kept as it was. A name that is no problem
  // name in the folder (NameRefusal) is refused the same way before anything is made. The open reads
  // what the problem file says to draw; what it then draws besides is not written back.
  bool NewProblem(const std::string& aName, const std::string& aDirectory, const std::string& aDescription);
  bool NewProblem(const std::string& AnalysisName, const std::string& aName, const std::string& aDirectory,
                  const std::string& aDescription);
  // A file that does not read as a problem file, or a model file the open loads (the geometry
  // model, and the model a file opened by its extension names) that does not read, is refused
  // with the current problem kept as it was (or none open, when there was none): the read's
  // errors and one error line saying so, with the read's first error, go to the log, and
  // OpenRefusal() gives that line for the window to show. Every other failure of an open is told
  // by the log alone.
  bool OpenProblem(const std::string& FileName);
  // A file that is not there, or of a kind the program does not open (neither a problem nor a
  // model extension, or none), is refused with OpenRefusal() too.
  bool OpenFileAnalized(const std::string& FileName);
  // Why the last OpenProblem, OpenFileAnalized or NewProblem refused a file that does not read (a
  // model file opened by its extension reads the problem file beside it), is not there or is of
  // a kind the program does not open, or a name; empty after any other outcome.
  const std::string& OpenRefusal() const { return fOpenRefusal; }
  bool SaveProblemAs(const std::string& NewFileName);

  bool ProblemExists() const { return fProblem != nullptr; }
  void DestroyProblem();
  // Ends the current problem without a question: the forms drop what showed it, and the program goes
  // on with none.
  void CloseProblem();

  TLog* InformationLog() const { return fInformationLog; }
  TPhysicalProblem* Problem() const { return fProblem; }

 protected:
  void CreateInformationLog();
  void FreeInformationLog();
  // Makes a problem of ProblemClass with the analysis (nil when the class cannot).
  TPhysicalProblem* MakeProblem(const std::string& AnalysisName, const std::string& aName,
                                const std::string& aDirectory) const;
  // Loads a model into a problem that is not yet current.
  using TProblemLoad = std::function<bool(TPhysicalProblem&)>;
  // NewProblem under the file's own name and folder with the load, which runs before the problem
  // becomes current; Ext is emptied on failure.
  bool NewProblemWithModel(const std::string& Dir, const std::string& Name, std::string& Ext,
                           const TProblemLoad& load);

  void Information(const std::string& text);
  void Error(const std::string& text);

 private:
  using TProblemPointer = std::unique_ptr<TPhysicalProblem, void (*)(TPhysicalProblem*)>;
  // ProblemClass's default analysis; empty when the class cannot make a problem.
  std::string DefaultAnalysis() const;
  bool NewProblemLoading(const std::string& AnalysisName, const std::string& aName, const std::string& aDirectory,
                         const std::string& aDescription, const TProblemLoad& load);
  // Reads the made problem's file when asked, its geometry model and then load; only when all of
  // them read does it replace the current problem. Otherwise the refusal, and made is freed.
  bool TakeProblem(TProblemPointer made, bool readFile, const TProblemLoad& load);
  // Logs and keeps the refusal of an open, with what became of the current problem.
  void Refuse(const std::string& why);
  // Logs and keeps the refusal of a file the open never gets to read: one that is not there, or
  // of a kind the program does not open.
  void RefuseFile(const std::string& why);

 protected:
  TPhysicalProblem* fProblem = nullptr;  // owned
  TLog* fInformationLog = nullptr;       // owned
  TPhysicalProblemArray fProblems;       // room for more problems at once; not used yet
  std::string fOpenRefusal;
};

class TBoundaryProblem;

// Manages boundary problems; also opens boundary model files.
class TBoundaryProblemManager : public TProblemManager {
  VELTRA_CLASS(TBoundaryProblemManager, TProblemManager)

  bool OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir, std::string& Name) override;
  TPhysicalProblemClass ProblemClass() const override;
  TStringArray PreferedResultStyles() const override;
  std::string DefaultResultStyle() const override;
  std::string DefaultBoundaryStyle() const override;

  // The current problem as a boundary problem; nil for none or for a problem of another class.
  TBoundaryProblem* Problem() const;
};

// The program-wide manager through which the windows reach the problem and the log; nil before
// start-up and after shutdown.
TProblemManager* ProblemManager();
void SetProblemManager(TProblemManager* manager);

}  // namespace veltra
