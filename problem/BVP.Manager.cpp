#include "BVP.Manager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "BVP.Utils.h"
#include "Log.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Projects.FileNames.h"
#include "Projects.Manager.h"
#include "Results.h"
#include "RunTimeErrors.h"
#include "TextBlockFiles.h"
#include "Veltra.Messages.h"

namespace veltra {

namespace fs = std::filesystem;

namespace {

TProblemManager*& PublishedManager() {
  static TProblemManager* manager = nullptr;
  return manager;
}

// The folder of a bare name is the current folder as it is when the name is given.
std::string FolderOf(const std::string& filename) {
  return fs::path(AbsoluteFileName(filename)).parent_path().string();
}
std::string BareNameOf(const std::string& filename) { return fs::path(filename).stem().string(); }

// The extension without its dot; empty for none.
std::string ExtensionOf(const std::string& filename) {
  const std::string ext = fs::path(filename).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

}  // namespace

TProblemManager* ProblemManager() { return PublishedManager(); }
void SetProblemManager(TProblemManager* manager) { PublishedManager() = manager; }

VELTRA_BEGIN_CLASS(TProblemManager)
    .Property("InformationLog", &TProblemManager::InformationLog)
    .Property("Problem", &TProblemManager::Problem)
VELTRA_END_CLASS

void TProblemManager::Create() { CreateInformationLog(); }

TProblemManager::~TProblemManager() {
  // Nothing can reach the problem once its manager is gone, and it keeps a pointer to the log
  // freed here: it goes first, silently (it is not saved, as with any replaced problem).
  if (fProblem) {
    fProblem->SetInformationLog(nullptr);
    FreeAndNil(fProblem);
  }
  FreeInformationLog();
}

void TProblemManager::CreateInformationLog() {
  FreeInformationLog();
  fInformationLog = NewObject<TLog>();
  fInformationLog->SetName("Problem Managing Information");
  fInformationLog->SetWriteIntoFile(false);
  fInformationLog->SetFileName(ApplicationManager().ExeDirectory() + "/" + "InformationLog.txt");
}

void TProblemManager::FreeInformationLog() { FreeAndNil(fInformationLog); }

void TProblemManager::Information(const std::string& text) {
  if (fInformationLog) fInformationLog->WriteInformation(text);
}

void TProblemManager::Error(const std::string& text) {
  if (fInformationLog) fInformationLog->WriteError(text);
}

TStringArray TProblemManager::GetAnalysisNames() const { throw EAbstractError(); }
bool TProblemManager::IsValidAnalysis(const std::string&) const { throw EAbstractError(); }
bool TProblemManager::AnalysisRealized(const std::string&) const { throw EAbstractError(); }
bool TProblemManager::SetCurrentAnalysis(const std::string&) { throw EAbstractError(); }
TPhysicalProblemClass TProblemManager::ProblemClass() const { throw EAbstractError(); }
TStringArray TProblemManager::PreferedResultStyles() const { throw EAbstractError(); }
std::string TProblemManager::DefaultResultStyle() const { throw EAbstractError(); }
std::string TProblemManager::DefaultBoundaryStyle() const { throw EAbstractError(); }

std::string TProblemManager::CurrentAnalysis() const { return fProblem ? fProblem->GetAnalysisName() : std::string(); }

void TProblemManager::DestroyProblem() {
  if (!fProblem) return;
  const std::string name = fProblem->Name();
  FreeAndNil(fProblem);
  Information("Problem \"" + name + "\" destroyed.");
}

void TProblemManager::CloseProblem() {
  if (!fProblem) return;
  DestroyProblem();
  FormMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
}

TPhysicalProblem* TProblemManager::MakeProblem(const std::string& AnalysisName, const std::string& aName,
                                               const std::string& aDirectory) const {
  TClass problemClass = ProblemClass();
  if (!problemClass) return nullptr;
  TPhysicalProblem* problem = AsClass<TPhysicalProblem>(problemClass->NewBare());
  if (!problem) return nullptr;
  try {
    problem->Create(AnalysisName, aName, aDirectory);
  } catch (...) {
    Free(problem);
    throw;
  }
  return problem;
}

TPhysicalProblem* TProblemManager::CreateDefaultProblem(const std::string& aName, const std::string& aDirectory) const {
  const std::string analysis = DefaultAnalysis();
  return analysis.empty() ? nullptr : MakeProblem(analysis, aName, aDirectory);
}

std::string TProblemManager::DefaultAnalysis() const {
  TClass problemClass = ProblemClass();
  std::unique_ptr<TObject> bare(problemClass ? problemClass->NewBare() : nullptr);
  auto* asked = dynamic_cast<TPhysicalProblem*>(bare.get());
  return asked ? asked->DefaultAnalysis() : std::string();
}

std::string TProblemManager::ProblemFileName(const std::string& aName, const std::string& aDirectory) const {
  TClass problemClass = ProblemClass();
  std::unique_ptr<TObject> bare(problemClass ? problemClass->NewBare() : nullptr);
  auto* asked = dynamic_cast<TPhysicalProblem*>(bare.get());
  return asked ? (std::filesystem::path(aDirectory) / (aName + "." + asked->ProblemFileExtension())).string()
               : std::string();
}

std::vector<std::string> TProblemManager::ExistingProblemFiles(const std::string& aName,
                                                               const std::string& aDirectory) const {
  TClass problemClass = ProblemClass();
  std::unique_ptr<TObject> bare(problemClass ? problemClass->NewBare() : nullptr);
  auto* asked = dynamic_cast<TPhysicalProblem*>(bare.get());
  std::vector<std::string> existing;
  if (asked)
    for (const std::string& file : asked->FilesNamed(aName, aDirectory))
      if (FileExists(file)) existing.push_back(file);
  return existing;
}

std::string TProblemManager::NameRefusal(const std::string& aName, const std::string& aDirectory) const {
  TClass problemClass = ProblemClass();
  std::unique_ptr<TObject> bare(problemClass ? problemClass->NewBare() : nullptr);
  auto* asked = dynamic_cast<TPhysicalProblem*>(bare.get());
  return asked ? asked->NameRefusal(aName, aDirectory) : ProblemNameRefusal(aName);
}

bool TProblemManager::NewProblem(const std::string& aName, const std::string& aDirectory,
                                 const std::string& aDescription) {
  const std::string analysis = DefaultAnalysis();
  return !analysis.empty() && NewProblem(analysis, aName, aDirectory, aDescription);
}

bool TProblemManager::NewProblem(const std::string& AnalysisName, const std::string& aName,
                                 const std::string& aDirectory, const std::string& aDescription) {
  // A name that is no file name would write the problem's files elsewhere than its folder. A file
  // opened by its extension keeps the name it has on disk.
  if (const std::string refusal = NameRefusal(aName, aDirectory); !refusal.empty()) {
    fOpenRefusal.clear();
    RefuseFile("Could not create problem \"" + aName + "\"." + "\r" + refusal);
    return false;
  }
  return NewProblemLoading(AnalysisName, aName, aDirectory, aDescription, nullptr);
}

bool TProblemManager::NewProblemLoading(const std::string& AnalysisName, const std::string& aName,
                                        const std::string& aDirectory, const std::string& aDescription,
                                        const TProblemLoad& load) {
  fOpenRefusal.clear();
  if (!IsValidAnalysis(AnalysisName)) {
    Error("Unknown Analysis \"" + AnalysisName + "\".");
    return false;
  }
  if (!AnalysisRealized(AnalysisName)) {
    Error("Analysis \"" + AnalysisName + "\" is not realized in this version.");
    return false;
  }
  TProblemPointer made(MakeProblem(AnalysisName, aName, aDirectory), [](TPhysicalProblem* p) { Free(p); });
  if (!made) return false;
  const bool existing = FileExists(made->GetFileName());
  if (!TakeProblem(std::move(made), existing, load)) return false;
  // The description given is for a problem made anew: one read from the user's file is theirs
  // and stays, or a save would write the given one (the open by a model's extension gives none)
  // over it.
  if (!existing) {
    Information("New Problem \"" + aName + "\" created." + "\r" + "Working Directory = " +
                fProblem->WorkingDirectory() + "\r" + "Analysis = " + AnalysisName);
    fProblem->SetDescription(aDescription);
  }
  return true;
}

bool TProblemManager::TakeProblem(TProblemPointer made, bool readFile, const TProblemLoad& load) {
  // The new problem reads its file and the models the open needs before the current one goes: a
  // file of it that does not read refuses the open as a whole, the current problem kept as it was,
  // since the new problem would save defaults or empty models over the user's files.
  made->SetInformationLog(fInformationLog);
  const auto refuse = [&made, this](const std::string& why) {
    made->SetInformationLog(nullptr);
    made.reset();
    Refuse(why);
    return false;
  };
  if (readFile && !made->ReadProblemData())
    return refuse("Could not open problem \"" + made->GetFileName() + "\"." + "\r" +
                  "The file does not read as a problem file:" + "\r" + made->ProblemReadRefusal());
  // What the file says to draw is what a save writes back: the models the open loads are drawn,
  // but that is no change of the problem.
  const TProblemPlotObjects stored = made->PlotParameters()->PlotObjects();
  if (!made->LoadGeometryModel() || (load && !load(*made))) {
    const TPhysicalProblem::TModelLoadRefusal& failed = made->ModelLoadRefusal();
    return refuse("Could not open problem \"" + made->GetFileName() + "\"." + "\r" +
                  (failed.FileName.empty() ? std::string("A model of it could not be loaded.")
                                           : ModelLoadRefusalText(failed)));
  }
  if (readFile) made->PlotParameters()->KeepStoredPlotObjects(stored);
  // What the open read and bound is what the files hold: none of it is the user's work to save.
  made->MarkUnchanged();
  DestroyProblem();
  // The forms drop what showed the old problem before the new one is current.
  FormMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  fProblem = made.release();
  return true;
}

void TProblemManager::Refuse(const std::string& why) {
  // Without a current problem there is nothing to keep: the program goes on with none.
  fOpenRefusal = why + "\r" + (fProblem ? "The current problem is kept as it was." : "No problem is open.");
  Error(fOpenRefusal);
}

bool TProblemManager::OpenProblem(const std::string& FileName) {
  fOpenRefusal.clear();
  if (!FileExists(FileName)) {
    Error("Could not open problem.\rFile not found \"" + FileName + "\".");
    return false;
  }
  const std::string dir = FolderOf(FileName);
  const std::string name = BareNameOf(FileName);
  // The file is read into a problem of its own first: one that does not read as a problem file
  // (another kind of file, one cut short) leaves the current problem as it was, so that a later
  // save cannot write over the file that failed to read.
  TProblemPointer opened(CreateDefaultProblem(name, dir), [](TPhysicalProblem* p) { Free(p); });
  if (!opened) return false;
  Information("Opening problem... from " + opened->GetFileName());
  return TakeProblem(std::move(opened), true, nullptr);
}

bool TProblemManager::NewProblemWithModel(const std::string& Dir, const std::string& Name, std::string& Ext,
                                          const TProblemLoad& load) {
  const std::string analysis = DefaultAnalysis();
  const bool ok = !analysis.empty() && NewProblemLoading(analysis, Name, Dir, "", load);
  if (!ok) Ext.clear();
  return ok;
}

bool TProblemManager::OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir,
                                      std::string& Name) {
  Ext = ExtensionOf(FileName);
  Name = BareNameOf(FileName);
  Dir = FolderOf(FileName);

  TClass problemClass = ProblemClass();
  std::unique_ptr<TObject> bare(problemClass ? problemClass->NewBare() : nullptr);
  auto* asked = dynamic_cast<TPhysicalProblem*>(bare.get());
  if (asked && Ext == asked->ProblemFileExtension()) {
    const bool ok = OpenProblem(FileName);
    if (!ok) Ext.clear();
    return ok;
  }
  if (Ext == ModelClassDefaultExtension(TMaterialModel::StaticClass()))
    return NewProblemWithModel(Dir, Name, Ext, [](TPhysicalProblem& p) { return p.LoadMaterialModel(); });
  if (Ext == ModelClassDefaultExtension(TGeometryModel::StaticClass()))
    return NewProblemWithModel(Dir, Name, Ext, [](TPhysicalProblem& p) {
      p.SetPlotGeometry();
      return true;
    });
  if (Ext == ModelClassDefaultExtension(TResultModel::StaticClass()))
    return NewProblemWithModel(Dir, Name, Ext, [](TPhysicalProblem& p) {
      if (!p.LoadResultModel()) return false;
      TProblemPlotObjects flags = p.PlotParameters()->PlotObjects();
      flags = flags - TProblemPlotObjects{ppoGeometry, ppoBoundary, ppoBoundaryConditions, ppoFictitious};
      flags.Include(ppoResult);
      p.PlotParameters()->SetPlotObjects(flags);
      return true;
    });
  return false;
}

bool TProblemManager::OpenFileAnalized(const std::string& FileName) {
  fOpenRefusal.clear();
  if (FileName.empty()) return false;
  if (!FileExists(FileName)) {
    // Shown as a refusal too: a name given on the command line may not be there at all.
    RefuseFile(FileNotFoundText(FileName));
    return false;
  }
  std::string ext, dir, name;
  if (OpenByExtension(FileName, ext, dir, name)) return true;
  // An open of a kind the program knows empties the extension and has said why it failed; a name
  // without an extension is of no kind it opens.
  if (!ext.empty() || ExtensionOf(FileName).empty())
    RefuseFile("Could not open file \"" + FileName + "\"." + "\r" + "Unknown file format.");
  return false;
}

void TProblemManager::RefuseFile(const std::string& why) {
  fOpenRefusal = why;
  Error(fOpenRefusal);
}

bool TProblemManager::SaveProblemAs(const std::string& NewFileName) {
  if (!fProblem) {
    Error("Problem does not exist");
    return false;
  }
  const std::string dir = FolderOf(NewFileName);
  const std::string name = BareNameOf(NewFileName);
  Information("Saving problem ... \"" + fProblem->Name() + "\" as \"" + name + "\" to " + dir);
  return fProblem->SaveAs(name, dir);
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBoundaryProblemManager)
VELTRA_END_CLASS

bool TBoundaryProblemManager::OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir,
                                              std::string& Name) {
  if (TProblemManager::OpenByExtension(FileName, Ext, Dir, Name)) return true;
  if (Ext != ModelClassDefaultExtension(TBoundaryModel::StaticClass())) return false;
  return NewProblemWithModel(Dir, Name, Ext, [](TPhysicalProblem& p) {
    auto* boundary = AsClass<TBoundaryProblem>(&p);
    if (!boundary || !boundary->LoadBoundaryModel()) return false;
    TProblemPlotObjects flags = p.PlotParameters()->PlotObjects();
    flags = flags - TProblemPlotObjects{ppoGeometry, ppoFictitious, ppoResult};
    p.PlotParameters()->SetPlotObjects(flags + TProblemPlotObjects{ppoBoundary, ppoBoundaryConditions});
    return true;
  });
}

TPhysicalProblemClass TBoundaryProblemManager::ProblemClass() const { return TBoundaryProblem::StaticClass(); }

TStringArray TBoundaryProblemManager::PreferedResultStyles() const { return ResultPlotStyleNames(); }
std::string TBoundaryProblemManager::DefaultResultStyle() const { return ResultPlotStyleNames()[rpsColorContour]; }
std::string TBoundaryProblemManager::DefaultBoundaryStyle() const { return ResultBoundaryStyleNames()[rbsNone]; }

TBoundaryProblem* TBoundaryProblemManager::Problem() const { return AsClass<TBoundaryProblem>(fProblem); }

}  // namespace veltra
