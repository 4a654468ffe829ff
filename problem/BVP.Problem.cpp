#include "BVP.Problem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Analytics.h"
#include "BVP.Utils.h"
#include "ClassUtils.h"
#include "FileReplacement.h"
#include "Geometry.Assembly.h"
#include "Geometry.h"
#include "Geometry.Elemented.h"
#include "Geometry.Selection.h"
#include "Geometry.Solids.h"
#include "IO.Digest.h"
#include "IO.ReadNotes.h"
#include "IO.Untyped.h"
#include "Log.h"
#include "Models.Connections.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Projects.FileNames.h"
#include "TextBlockFiles.h"
#include "TextUtils.h"
#include "Veltra.Messages.h"
#include "WindowHooks.h"

namespace veltra {

namespace fs = std::filesystem;

namespace {

// "A", "B", "C": names as a box lists them.
std::string QuotedList(const TStringArray& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + Quoted(n);
  return text;
}

constexpr Char ProblemFileVersion = u'A';

}  // namespace

TVeltraMessanger& FormMessanger() {
  static TVeltraMessanger messanger;
  return messanger;
}

// ---------------------------------------------------------------------------------------------
// Plot parameters

VELTRA_BEGIN_CLASS(TProblemPlotParameters)
    .Property("PlotObjects", &TProblemPlotParameters::PlotObjects, &TProblemPlotParameters::SetPlotObjects)
    .Method("LoadByNames", &TProblemPlotParameters::LoadByNames)
    .Method("ReadByNames", &TProblemPlotParameters::ReadByNames)
VELTRA_END_CLASS

void TProblemPlotParameters::Create() { SetPlotObjects({ppoGlobalSystem, ppoGeometry}); }

bool TProblemPlotParameters::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("PlotObjects", Byte(fStoredPlotObjects.Bits()));
  return true;
}

bool TProblemPlotParameters::ReadByNames(TUntypedDataIO& untyped) {
  // "PlotObjects" is not required: parameters stored without it draw nothing, an empty set.
  return untyped.ReadObjectDataByNames([this](const std::string& name, TUntypedDataIO& io) {
    if (name != "PlotObjects") return false;
    Byte b = 0;
    if (!io.TryReadDataByAttribute(b)) return false;
    SetPlotObjects(TProblemPlotObjects::FromBits(b));
    return true;
  });
}

std::string ProblemNameRefusal(const std::string& name) {
  const auto refused = [&name](const std::string& why) {
    return "The problem name \"" + name + "\" cannot be used: " + why + ".";
  };
  if (name.empty()) return refused("a problem needs a name");
  // "." would make every file of the problem a hidden one ("..gprm"), beside any other problem's.
  if (name == "." || name == "..") return refused("\".\" and \"..\" name folders, not a problem's files");
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') return refused("a problem name holds no path separator");
    if (c == ' ' || (code >= 0x09 && code <= 0x0D)) return refused("a problem name holds no spaces");
    if (code < 0x20 || code == 0x7F)
      return refused("a problem name holds no control character (code " + std::to_string(code) + ")");
    if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos)
      return refused("a problem name holds no \"" + std::string(1, c) + "\": a file name cannot hold it");
  }
  if (name.find("..") != std::string::npos) return refused("a problem name holds no \"..\"");
  return {};
}

// ---------------------------------------------------------------------------------------------
// Problem

VELTRA_BEGIN_CLASS(TPhysicalProblem)
    .Property("Name", [](TPhysicalProblem& p) { return std::string(p.Name()); },
              [](TPhysicalProblem& p, std::string v) {
                p.SetName(v);
                // A rename refused (a name no file can carry, a save that failed) is told where it
                // was typed, as the options window tells it, not only in the log.
                if (!p.RenameRefusal().empty()) throw EPropertyError(p.RenameRefusal());
              })
    .Property("Description", [](TPhysicalProblem& p) { return std::string(p.Description()); },
              [](TPhysicalProblem& p, std::string v) { p.SetDescription(v); })
    .Property("WorkingDirectory", [](TPhysicalProblem& p) { return std::string(p.WorkingDirectory()); })
    .Property("Translator", &TPhysicalProblem::Translator)
    .Property("WorkingSpace", &TPhysicalProblem::WorkingSpace)
    .Property("GeometryPrimitives", &TPhysicalProblem::GeometryPrimitives, &TPhysicalProblem::SetGeometryPrimitives)
    .Method("ProblemFileExtension", &TPhysicalProblem::ProblemFileExtension)
    .Method("BeforeSolution", &TPhysicalProblem::BeforeSolution)
    .Method("PreSolve", &TPhysicalProblem::PreSolve)
    .Method("Solve", &TPhysicalProblem::Solve)
    .Method("DefaultAnalysis", &TPhysicalProblem::DefaultAnalysis)
VELTRA_END_CLASS

void TPhysicalProblem::Create(const std::string& aName, const std::string& aDirectory) {
  fName = aName;
  fWorkingDirectory = AbsoluteFileName(aDirectory);
  std::error_code ec;
  fs::create_directories(fWorkingDirectory, ec);  // saving reports a folder that still is not there
  fTranslator = NewObject<TTranslator>();
  fWorkingSpace = NewObject<TWorkingSpace>();
  fPlotParameters = NewObject<TProblemPlotParameters>();
}

void TPhysicalProblem::Create(const std::string& anAnalysis, const std::string& aName,
                              const std::string& aDirectory) {
  if (!AnalysisRealized(anAnalysis)) return;
  Create(aName, aDirectory);
  SelectAnalysis(anAnalysis);
}

void TPhysicalProblem::BeforeDestruction() {
  fModelsDestroyed = true;
  DestroyModels();
}

TPhysicalProblem::~TPhysicalProblem() {
  // The picking tool outlives every problem; it must not keep this problem's objects on offer.
  if (GeometrySelection().Objects() == &fTempGeomObjects) {
    GeometrySelection().CancelSelection();
    GeometrySelection().SetObjects(nullptr);
  }
  // A problem deleted without Free: at least the models of this level go.
  if (!fModelsDestroyed) TPhysicalProblem::DestroyModels();
  FreeAndNil(fTranslator);
  FreeAndNil(fWorkingSpace);
  FreeAndNil(fPlotParameters);
  FreeAndNil(FSolver);
}

void TPhysicalProblem::Information(const std::string& text) {
  if (fInformationLog) fInformationLog->WriteInformation(text);
}
void TPhysicalProblem::Warning(const std::string& text) {
  if (fInformationLog) fInformationLog->WriteWarning(text);
}
void TPhysicalProblem::Error(const std::string& text) {
  if (fFirstError && fFirstError->empty()) *fFirstError = text;
  if (fInformationLog) fInformationLog->WriteError(text);
}

void TPhysicalProblem::StoreListError(const std::string& head, const std::string& errors) {
  const std::string reason = FirstReadError(errors);
  if (fFirstError && fFirstError->empty()) *fFirstError = reason.empty() ? head : head + "\r" + reason;
  Error(WithErrors(head, errors));
}

void TPhysicalProblem::NoteRead(const std::string& file, const std::string& errors, const TStringArray& repairs) {
  const std::string notes = ReadNotesText(file, errors, repairs);
  if (notes.empty()) return;
  fReadNotes += (fReadNotes.empty() ? "" : "\r") + notes;
}

TPhysicalProblem::TModelLoadScope::TModelLoadScope(TPhysicalProblem& problem)
    : fProblem(problem), fRecordUnchanged(problem.fStoredRecordDigest && problem.RecordDigest() == problem.fStoredRecordDigest) {}

TPhysicalProblem::TModelLoadScope::~TModelLoadScope() {
  if (fRecordUnchanged) fProblem.fStoredRecordDigest = fProblem.RecordDigest();
}

TPhysicalProblem::TWholeSave::TWholeSave(TPhysicalProblem& problem)
    : fProblem(problem), fOuter(problem.fFirstError != &problem.fSaveRefusal), fRecord(problem, problem.fSaveRefusal) {
  if (!fOuter) return;
  fRecordMark = problem.fStoredRecordDigest;
  for (TBaseModel* model : problem.LoadedModels()) fModelMarks.emplace_back(model, model->ChangeMark());
}

TPhysicalProblem::TWholeSave::~TWholeSave() {
  if (!fOuter || fProblem.fSaveRefusal.empty()) return;
  fProblem.fStoredRecordDigest = fRecordMark;
  for (const auto& [model, mark] : fModelMarks) model->RestoreChangeMark(mark);
}

TPhysicalProblem::TFirstErrorRecord::TFirstErrorRecord(TPhysicalProblem& problem, std::string& target)
    : fProblem(problem), fPrevious(problem.fFirstError), fOuter(problem.fFirstError != &target) {
  if (!fOuter) return;
  target.clear();
  fProblem.fFirstError = &target;
}

TPhysicalProblem::TFirstErrorRecord::~TFirstErrorRecord() {
  if (fOuter) fProblem.fFirstError = fPrevious;
}

void TPhysicalProblem::NotifyModelChanged(const TBaseModel* model) {
  if (const Cardinal message = model ? ModelChangedMessage(model) : 0)
    FormMessanger().SendSimpleMessageToAllForms(message);
}

void TPhysicalProblem::NotifyPropertiesChanged() { FormMessanger().SendSimpleMessageToAllForms(WM_OPTIONSCHANGED); }

void TPhysicalProblem::NotifyObjectsEdited(const TObjectArray& objects) {
  std::unordered_set<const TObject*> left(objects.begin(), objects.end());
  for (TBaseModel* model : LoadedModels()) {
    bool holds = false;
    for (TObject* o : model->BasicModelObjects()) holds |= left.erase(o) > 0;
    if (holds) NotifyModelChanged(model);
  }
  if (!left.empty()) NotifyPropertiesChanged();
}

std::vector<TBaseModel*> TPhysicalProblem::LoadedModels() const {
  std::vector<TBaseModel*> models;
  for (TBaseModel* model : {static_cast<TBaseModel*>(fMaterialModel), static_cast<TBaseModel*>(fGeometryModel),
                            static_cast<TBaseModel*>(fResultModel)})
    if (model) models.push_back(model);
  return models;
}

Cardinal TPhysicalProblem::ModelChangedMessage(const TBaseModel* model) const {
  if (model == fGeometryModel) return WM_GEOMETRYCHANGED;
  if (model == fMaterialModel) return WM_MATERIALCHANGED;
  if (model == fResultModel) return WM_RESULTCHANGED;
  return 0;
}

// --- identity and files ---

void TPhysicalProblem::SetName(const std::string& value) {
  fRenameRefusal.clear();
  if (value == fName) return;
  if (const std::string refusal = NameRefusal(value, fWorkingDirectory); !refusal.empty()) {
    fRenameRefusal = "Could not rename problem \"" + fName + "\" as \"" + value + "\"." + "\r" + refusal;
    Error(fRenameRefusal);
    return;
  }
  if (!MayRenameAs(value)) return;
  if (WriteAs(value, fWorkingDirectory)) return;
  fRenameRefusal = "Could not rename problem \"" + fName + "\" as \"" + value + "\"." + "\r" + fSaveRefusal;
  Error(fRenameRefusal);
}

std::vector<TModelClass> TPhysicalProblem::ModelClasses() const {
  return {TMaterialModel::StaticClass(), TGeometryModel::StaticClass(), TResultModel::StaticClass()};
}

std::vector<std::string> TPhysicalProblem::FilesNamed(const std::string& aName, const std::string& aDirectory) const {
  const std::string problemFile = aDirectory + "/" + aName + "." + ProblemFileExtension();
  std::vector<std::string> files{problemFile};
  for (TModelClass modelClass : ModelClasses())
    files.push_back(ReplaceFileExtension(problemFile, ModelClassDefaultExtension(modelClass)));
  return files;
}

std::string TPhysicalProblem::NameRefusal(const std::string& aName, const std::string& aDirectory) const {
  if (std::string refusal = ProblemNameRefusal(aName); !refusal.empty()) return refusal;
  // The folder may not be made yet: the file system that will hold it is that of its nearest
  // existing parent.
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(aDirectory), ec);
  while (!folder.empty() && !fs::is_directory(folder, ec) && folder.has_parent_path() && folder.parent_path() != folder)
    folder = folder.parent_path();
  const long held = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t most = held > 0 ? static_cast<std::size_t>(held) : 255;
  std::string longest;
  for (const std::string& file : FilesNamed(aName, aDirectory)) {
    const std::string name = fs::path(file).filename().string();
    if (name.size() > longest.size()) longest = name;
  }
  // Each file is written beside itself first, under a longer name.
  const std::size_t needed = longest.size() + ReplacementSuffix.size();
  if (needed <= most) return {};
  return "The problem name \"" + aName + "\" cannot be used: its file \"" + longest + "\" is written under a name of " +
         std::to_string(needed) + " bytes, and the file system of the folder holds at most " + std::to_string(most) +
         ".";
}

std::string TPhysicalProblem::OtherFilesNamed(const std::string& aName, const std::string& aDirectory) const {
  std::error_code ec;
  // What this problem wrote itself is saved over without a question.
  if (aName == fName && fs::equivalent(fs::path(aDirectory), fs::path(fWorkingDirectory), ec)) return {};
  std::string existing;
  for (const std::string& file : FilesNamed(aName, aDirectory))
    if (FileExists(file)) existing += "\r" + file;
  return existing;
}

bool TPhysicalProblem::MaySaveOver(const std::string& aName, const std::string& existing,
                                   const std::string& what) const {
  return WindowHooks().AskYesNo("Problem \"" + aName + "\" has files in the folder:" + existing + "\r" + what);
}

bool TPhysicalProblem::MayRenameAs(const std::string& value) {
  const std::string problemFile = FilesNamed(value, fWorkingDirectory).front();
  const std::string existing = OtherFilesNamed(value, fWorkingDirectory);
  if (existing.empty()) return true;
  if (FileExists(problemFile)) {
    // Read into a problem of this class that is not this one, and silently: only whether it reads
    // counts.
    std::unique_ptr<TPhysicalProblem, void (*)(TPhysicalProblem*)> other(
        AsClass<TPhysicalProblem>(ClassType()->NewBare()), [](TPhysicalProblem* p) { Free(p); });
    other->Create(GetAnalysisName(), value, fWorkingDirectory);
    if (!other->ReadProblemData()) {
      fRenameRefusal = "Could not rename problem \"" + fName + "\" as \"" + value + "\"." + "\r" +
                       "The problem file \"" + problemFile +
                       "\" does not read as a problem file; it is kept as it was.";
      Error(fRenameRefusal);
      return false;
    }
  }
  if (MaySaveOver(value, existing, "Renaming the problem as \"" + value + "\" saves over them. Rename it?"))
    return true;
  Information("Problem \"" + fName + "\" not renamed: the files of \"" + value + "\" are kept.");
  return false;
}

void TPhysicalProblem::SetDescription(const std::string& value) {
  if (value == fDescription) return;
  fDescription = value;
  NotifyPropertiesChanged();
}

void TPhysicalProblem::SetProblemDescription(const std::string& problemName, const std::string& problemDscrs) {
  if (problemName == fName && problemDscrs == fDescription) return;
  SetName(problemName);
  SetDescription(problemDscrs);
  Information("Problem renamed as \"" + fName + "\"." + "\r" + fDescription);
}

std::string TPhysicalProblem::GetFileName() const {
  return fWorkingDirectory + "/" + fName + "." + ProblemFileExtension();
}

std::string TPhysicalProblem::GetModelFileName(TModelClass modelClass) const {
  return ReplaceFileExtension(GetFileName(), ModelClassDefaultExtension(modelClass));
}

std::string ModelLoadRefusalText(const TPhysicalProblem::TModelLoadRefusal& refusal) {
  return "The model file \"" + refusal.FileName + "\" does not read:" + "\r" + refusal.FirstError;
}

std::string TPhysicalProblem::MessagePrefix() const { return "Problem \"" + fName + "\" : "; }

TGeomBasics TPhysicalProblem::GeometryPrimitives() const {
  return fGeometryModel ? fGeometryModel->Primitives() : TGeomBasics{};
}

void TPhysicalProblem::SetGeometryPrimitives(TGeomBasics value) {
  if (fGeometryModel) fGeometryModel->SetPrimitives(value);
}

// --- solver ---

bool TPhysicalProblem::LoadSolver() {
  if (!FSolver) {
    if (TClass c = SolverClass()) {
      FSolver = AsClass<TPhysicalSolver>(c->Create());
      if (FSolver) FSolver->SetSolutionLog(fInformationLog);
    }
  }
  return FSolver != nullptr;
}

bool TPhysicalProblem::EnsureSolver() {
  if (LoadSolver()) return true;
  Error("Could not load Solver");
  return false;
}

// --- models ---

bool TPhysicalProblem::EnsureMaterialModel() {
  if (fMaterialModel) return true;
  if (LoadMaterialModel()) return true;
  Error(MaterialModelNotLoaded);
  return false;
}

bool TPhysicalProblem::CheckGeometryModel() {
  if (fGeometryModel) return true;
  Error(GeometryModelNotLoaded);
  return false;
}

bool TPhysicalProblem::CheckResultModel() {
  if (fResultModel) return true;
  Error(ResultModelNotLoaded);
  return false;
}

void TPhysicalProblem::BindMaterialModel() {
  if (fMaterialModel) fMaterialModel->SetTranslator(fTranslator);
}

void TPhysicalProblem::BindGeometryModel() {
  if (!fGeometryModel) return;
  fGeometryModel->SetWorkingSpace(fWorkingSpace);
  fGeometryModel->SetTranslator(fTranslator);
  // A solid is made of a material of this problem; the material model loads on demand, as for every
  // material operation.
  fGeometryModel->SetMaterialHeld(
      [this](const std::string& name) { return EnsureMaterialModel() && fMaterialModel->GetMaterials(name) != nullptr; });
  if (fGeometryModel->Primitives().Empty()) {
    TGeomObjectArray solids;
    fGeometryModel->SetPrimitives(fGeometryModel->GetBasicObjects(TGeomBasic::gbSolid, solids) > 0
                                      ? TGeomBasics{TGeomBasic::gbSolid}
                                      : TGeomBasics{TGeomBasic::gbBase});
  }
}

void TPhysicalProblem::BindResultModel() {
  if (fResultModel) fResultModel->SetTranslator(fTranslator);
}

bool TPhysicalProblem::NothingToPlot() {
  const TProblemPlotObjects p = fPlotParameters ? fPlotParameters->PlotObjects() : TProblemPlotObjects{};
  return !((p.Contains(ppoGeometry) && fGeometryModel) || (p.Contains(ppoResult) && fResultModel));
}

bool TPhysicalProblem::DestroyModels() {
  // A running pick focuses and unfocuses the objects it offers: it ends before they go, whether it
  // offers them from this problem's list or from an open creation dialog's.
  TGeomObjectArray own;
  TVisualizeProcedure visualize;
  GetGeometryObjects(TGeomBasic::gbBase, own, visualize);
  const auto offered = GeometrySelection().Candidates();
  const bool offersOwn = std::any_of(offered.begin(), offered.end(), [&own](TGeomObject* candidate) {
    return std::find(own.begin(), own.end(), candidate) != own.end();
  });
  if (offersOwn || GeometrySelection().Objects() == &fTempGeomObjects) {
    GeometrySelection().CancelSelection();
    GeometrySelection().SetObjects(nullptr);
  }
  const bool m = DestroyMaterialModel();
  const bool g = DestroyGeometryModel();
  const bool r = DestroyResultModel();
  return m && g && r;
}

// --- problem file ---

bool TPhysicalProblem::WriteProblemData(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Description", fDescription);
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Translator", fTranslator)) return false;
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "WorkingSpace", fWorkingSpace)) return false;
  return TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "PlotParameters", fPlotParameters);
}

bool TPhysicalProblem::ReadProblemDataItem(const std::string& name, TUntypedDataIO& untyped) {
  if (name == "Description") return untyped.TryReadDataByAttribute(fDescription);

  // Reads one owned object in place of the current one. A problem cannot work without the three
  // objects, and a default put in the place of one the file does not hold would be saved over the
  // user's own: a value that is no object of the key's class fails the whole read, naming both.
  // Whatever fails, a default object remains: the models bound to the old one are bound again to
  // what is there now.
  auto replace = [&](auto*& field, const TGetClassFunction& getclass) {
    using T = std::remove_reference_t<decltype(*field)>;
    FreeAndNil(field);
    std::string stored;
    const auto ofTheKeysClass = [&](const std::string& className) -> TClass {
      stored = className;
      const TClass cls = getclass(className);
      return cls && cls->InheritsFrom(T::StaticClass()) ? cls : nullptr;
    };
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, ofTheKeysClass, read);
    T* typed = ok ? AsClass<T>(read) : nullptr;
    if (!typed) {
      Free(read);
      typed = NewObject<T>();
    }
    field = typed;
    BindMaterialModel();
    BindGeometryModel();
    BindResultModel();
    const std::string needed = "; the problem needs a " + T::StaticClass()->ClassName + ".";
    if (ok && !read)
      untyped.FailRead("\"" + name + "\" holds no object" + needed);
    else if (!ok && !stored.empty() && !untyped.ReadFailed() && !ofTheKeysClass(stored))
      untyped.FailRead("\"" + name + "\" holds a " + stored + needed);
    // The value is consumed either way; only a failed read is reported as one.
    return ok;
  };
  if (name == "Translator") return replace(fTranslator, FindTranslatorClass);
  if (name == "WorkingSpace") return replace(fWorkingSpace, FindGeometryClass);
  if (name == "PlotParameters")
    return replace(fPlotParameters, [](const std::string& className) {
      return className == TProblemPlotParameters::StaticClass()->ClassName ? TProblemPlotParameters::StaticClass()
                                                                           : nullptr;
    });
  return false;
}

namespace {

// The keys every problem's writer writes, with the class of the object each holds (none for a
// plain value). A record without one of them is no problem this program wrote: read, it would
// put defaults in the place of the user's data, and a save would write them over the file.
struct TRequiredProblemKey {
  const char* name;
  TClass (*cls)();
};
const TRequiredProblemKey RequiredProblemKeys[] = {
    {"Description", [] { return TClass(nullptr); }},
    {"Translator", [] { return TTranslator::StaticClass(); }},
    {"WorkingSpace", [] { return TWorkingSpace::StaticClass(); }},
    {"PlotParameters", [] { return TProblemPlotParameters::StaticClass(); }},
};

}  // namespace

bool TPhysicalProblem::ReadProblemRecord(TUntypedDataIO& untyped) {
  std::vector<std::string> keys;
  // Read as the file's own record, so that what a record it holds notes is named by that record (the
  // working space, not the class of its drawn mesh).
  if (!untyped.ReadObjectDataByNames(
          [this, &keys](const std::string& name, TUntypedDataIO& in) {
            keys.push_back(name);
            return ReadProblemDataItem(name, in);
          },
          *this))
    return false;
  for (const TRequiredProblemKey& key : RequiredProblemKeys) {
    if (std::find(keys.begin(), keys.end(), key.name) != keys.end()) continue;
    const TClass cls = key.cls();
    untyped.FailRead(std::string("The problem record holds no \"") + key.name + "\"" +
                     (cls ? " (a " + cls->ClassName + ")" : std::string()) + ".");
    return false;
  }
  return true;
}

bool TPhysicalProblem::EnsureWorkingDirectory() {
  std::error_code ec;
  if (fs::is_directory(fWorkingDirectory, ec)) return true;
  if (fs::create_directories(fWorkingDirectory, ec) && !ec) {
    Information("Directory " + fWorkingDirectory + " created");
    return true;
  }
  Error("Could not create directory " + fWorkingDirectory + (ec ? ": " + ec.message() : std::string()));
  return false;
}

std::optional<std::uint64_t> TPhysicalProblem::RecordDigest() {
  return WrittenDigest([this](TUntypedDataIO& io) { return WriteProblemData(io); });
}

bool TPhysicalProblem::Changed() {
  if (!fStoredRecordDigest || RecordDigest() != fStoredRecordDigest) return true;
  for (TBaseModel* model : LoadedModels())
    if (model->Changed()) return true;
  return false;
}

void TPhysicalProblem::MarkUnchanged() {
  fStoredRecordDigest = RecordDigest();
  for (TBaseModel* model : LoadedModels()) model->MarkUnchanged();
}

bool TPhysicalProblem::SaveProblemData() {
  if (!EnsureWorkingDirectory()) return false;
  const std::string file = GetFileName();
  std::string errors;
  const bool ok = WriteUntypedDataFile(
      file, ProblemFileVersion, [this](TUntypedDataIO& io) { return WriteProblemData(io); }, errors, true);
  if (ok) fStoredRecordDigest = RecordDigest();
  if (ok) {
    Information("Problem \"" + fName + "\" data saved to " + file);
    if (!errors.empty()) Warning("But error(s) occured :\r" + errors);
  } else {
    StoreListError("Could not save problem \"" + fName + "\" data to " + file, errors);
  }
  return ok;
}

bool TPhysicalProblem::ReadProblemData() {
  const std::string file = GetFileName();
  std::string errors;
  fProblemReadRefusal.clear();
  TStringArray repairs;
  const bool ok = ReadUntypedDataFile(
      file, ProblemFileVersion, true,
      [this, &repairs](TUntypedDataIO& io) {
        io.RequireWholeFile();
        const bool read = ReadProblemRecord(io);
        repairs = io.Repairs();
        return read;
      },
      errors, true);
  if (ok) {
    Information("Problem \"" + fName + "\" data read from " + file);
    if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
    NoteRead(file, errors, repairs);
  } else {
    StoreListError("Could not read problem data from " + file, errors);
    fProblemReadRefusal = FirstReadError(errors);
  }
  return ok;
}

bool TPhysicalProblem::SaveAll() {
  const TWholeSave save(*this);
  bool ok = SaveProblemData();
  if (fMaterialModel) ok = SaveMaterialModel() && ok;
  if (fGeometryModel) ok = SaveGeometryModel() && ok;
  if (fResultModel) ok = SaveResultModel() && ok;
  return ok;
}

bool TPhysicalProblem::SaveAs(const std::string& aName, const std::string& aDirectory) {
  fSaveDeclined = false;
  const std::string directory = AbsoluteFileName(aDirectory);
  if (const std::string refusal = NameRefusal(aName, directory); !refusal.empty()) {
    fSaveRefusal = "Could not save problem \"" + fName + "\" as \"" + aName + "\"." + "\r" + refusal;
    Error(fSaveRefusal);
    return false;
  }
  if (const std::string existing = OtherFilesNamed(aName, directory);
      !existing.empty() &&
      !MaySaveOver(aName, existing, "Saving the problem as \"" + aName + "\" saves over them. Save it?")) {
    fSaveRefusal.clear();
    fSaveDeclined = true;
    Information("Problem \"" + fName + "\" not saved as \"" + aName + "\": the files of \"" + aName + "\" are kept.");
    return false;
  }
  return WriteAs(aName, directory);
}

bool TPhysicalProblem::WriteAs(const std::string& aName, const std::string& aDirectory) {
  const TWholeSave save(*this);
  const std::string formerName = fName;
  const std::string formerDirectory = fWorkingDirectory;
  const std::string formerFile = GetFileName();
  // The files are written under the new name, which every save below takes from the problem.
  fWorkingDirectory = AbsoluteFileName(aDirectory);
  fName = aName;
  bool ok = SaveProblemData();
  ok = SaveModelsAs(formerFile) && ok;
  if (!ok) {
    fName = formerName;
    fWorkingDirectory = formerDirectory;
  }
  return ok;
}

bool TPhysicalProblem::SaveOrCopyModel(TModelClass modelClass, bool loaded, const std::function<bool()>& save,
                                       const std::string& formerFile) {
  if (loaded) return save();
  const std::string source = ReplaceFileExtension(formerFile, ModelClassDefaultExtension(modelClass));
  const std::string target = GetModelFileName(modelClass);
  std::error_code ec;
  if (!FileExists(source) && FileExists(target) && !fs::equivalent(source, target, ec)) {
    // Another problem's file, which the user agreed to save over: left there, it would be read as
    // this problem's model.
    if (!fs::remove(target, ec)) {
      Error("Could not remove file \"" + target + "\"" + (ec ? ": " + ec.message() : std::string()) + ".");
      return false;
    }
    Information("File \"" + target + "\" removed: problem \"" + fName + "\" has no such model.");
    return true;
  }
  return CopyModelFileLogged(source, target);
}

bool TPhysicalProblem::SaveModelsAs(const std::string& formerFile) {
  // The geometry first: the material model's save gives the copy of a geometry not loaded the
  // names its materials took meanwhile.
  bool ok = SaveOrCopyModel(TGeometryModel::StaticClass(), fGeometryModel != nullptr,
                            [this] { return SaveGeometryModel(); }, formerFile);
  ok = SaveOrCopyModel(TMaterialModel::StaticClass(), fMaterialModel != nullptr,
                       [this] { return SaveMaterialModel(); }, formerFile) && ok;
  ok = SaveOrCopyModel(TResultModel::StaticClass(), fResultModel != nullptr, [this] { return SaveResultModel(); },
                       formerFile) && ok;
  return ok;
}

// --- per model ---

bool TPhysicalProblem::LoadMaterialModel() {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(GetModelFileName(TMaterialModel::StaticClass()), false, fMaterialModel)) return false;
  AfterMaterialModelLoad();
  return true;
}

bool TPhysicalProblem::LoadMaterialModelFrom(const std::string& filename, const TMaterialReplacementQuery& mayReplace) {
  const TModelLoadScope load(*this);
  TModelAcceptance accept;
  if (mayReplace)
    accept = [this, &mayReplace](TBaseModel& incoming) {
      return mayReplace(SolidsLosingMaterial(static_cast<TMaterialModel&>(incoming)));
    };
  if (!LoadModelLogged(filename, true, fMaterialModel, accept)) return false;
  AfterMaterialModelLoad();
  return true;
}

TStringArray TPhysicalProblem::SolidsLosingMaterial(const TMaterialModel& incoming) const {
  if (!fMaterialModel) return {};
  return SolidsWhoseMaterial([&](const std::string& material) {
    return fMaterialModel->GetMaterials(material) != nullptr && !incoming.GetMaterials(material);
  });
}

TStringArray TPhysicalProblem::SolidsWithMaterial() const {
  if (!fMaterialModel) return {};
  return SolidsWhoseMaterial(
      [this](const std::string& material) { return fMaterialModel->GetMaterials(material) != nullptr; });
}

bool TPhysicalProblem::LoadGeometryModel() {
  return ReplaceGeometryModel(GetModelFileName(TGeometryModel::StaticClass()), false);
}

bool TPhysicalProblem::GeometryLinkingFileExists() const {
  // The models of the base problem (materials, geometry, results) link to no geometry object; those a
  // kind of problem adds (meshes, sources and detectors) do.
  const std::vector<TModelClass> own = TPhysicalProblem::ModelClasses();
  for (TModelClass cls : ModelClasses())
    if (std::find(own.begin(), own.end(), cls) == own.end() && FileExists(GetModelFileName(cls))) return true;
  return false;
}

bool TPhysicalProblem::LoadGeometryModelFrom(const std::string& filename) { return ReplaceGeometryModel(filename, true); }

bool TPhysicalProblem::ReplaceGeometryModel(const std::string& filename, bool mustexist) {
  const TModelLoadScope load(*this);
  // The dependants keep names and IDs before the old objects can go; when the new model is
  // refused (a missing file included) the old one stays, and they are bound to it again.
  const bool replacing = fGeometryModel != nullptr;
  // Without its file the geometry is made empty; when the meshes, sources or detectors of the
  // problem have their files, they link to objects it does not know, and stay as stored.
  const bool fileMissing = !mustexist && !FileExists(filename) && GeometryLinkingFileExists();
  // Asked before the dependants let go of the model, and only once.
  if (!MayReplaceModel(fGeometryModel, TGeometryModel::StaticClass())) return false;
  if (replacing) DisconnectDependentModels();
  const TBaseModel* asked = std::exchange(fReplacementAsked, fGeometryModel);
  const bool loaded = LoadModelLogged(filename, mustexist, fGeometryModel);
  fReplacementAsked = asked;
  if (!loaded) {
    if (replacing) ConnectDependentModels();
    return false;
  }
  if (fileMissing) fGeometryModel->SetStandsInForMissingFile(true);
  // Links of earlier releases bound as their release did only into the problem's own geometry file.
  std::error_code ec;
  if (mustexist && !fs::equivalent(filename, GetModelFileName(TGeometryModel::StaticClass()), ec)) {
    fGeometryModel->SetEarlierLinksForeign();
    fGeometryModel->BeginHistoryInThisProblem();
  }
  // Told at every open until the user supplies the file: a stand-in is written marked as one.
  if (fileMissing || (fGeometryModel->ReadAsStandIn() && GeometryLinkingFileExists())) {
    const std::string text =
        "The geometry file " + Quoted(filename) +
        (fileMissing ? std::string(" is missing: the geometry is empty")
                     : std::string(" stands in for a missing one: it holds none of the objects the other models "
                                   "were linked to")) +
        ", and the meshes, sources and detectors stay unconnected as they were stored.";
    Warning(text);
    fReadNotes += (fReadNotes.empty() ? "" : "\r") + text;
  }
  const TOneBox box(*this);
  AfterGeometryModelLoad();
  NoteSolidMaterials(filename, 0);
  return true;
}

void TPhysicalProblem::NoteSolidMaterials(const std::string& filename, std::size_t first) {
  // An earlier release made a solid of any material name: it is kept as stored and told in the
  // open's box, as the solid's row would refuse it.
  std::string refusals;
  for (const std::string& refusal : fGeometryModel->SolidMaterialRefusals(first)) {
    Warning(refusal);
    refusals += (refusals.empty() ? "" : "\r") + refusal;
  }
  NoteRead(filename, refusals, {});
}

bool TPhysicalProblem::LoadResultModel() {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(GetModelFileName(TResultModel::StaticClass()), false, fResultModel)) return false;
  AfterResultModelLoad();
  return true;
}

bool TPhysicalProblem::LoadResultModelFrom(const std::string& filename) {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(filename, true, fResultModel)) return false;
  AfterResultModelLoad();
  return true;
}

void TPhysicalProblem::AfterGeometryModelLoad() {
  // Forms that react to the notification must see a complete model: bind, restore, connect first.
  BindGeometryModel();
  RestoreModelConnectionsLogged(false, fGeometryModel);
  ConnectDependentModels();
  // Material renames made while the geometry was not loaded reach its solids now.
  const bool read = std::exchange(fPendingRenamesRead, false);
  FollowMaterialRenames(std::exchange(fPendingMaterialRenames, {}), read);
  if (NothingToPlot()) {
    TProblemPlotObjects p = fPlotParameters->PlotObjects();
    p.Include(ppoGeometry);
    fPlotParameters->SetPlotObjects(p);
  }
  FormMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYLOADED);
}

void TPhysicalProblem::AfterResultModelLoad() {
  BindResultModel();
  RestoreModelConnectionsLogged(true, fResultModel);
  TProblemPlotObjects p = fPlotParameters->PlotObjects();
  if (NothingToPlot()) {
    p.Include(ppoResult);
  } else {
    const TProblemPlotObjects geometryFlags{ppoGeometry, ppoBoundary, ppoBoundaryConditions, ppoFictitious};
    if (p.Contains(ppoResult) && !(p * geometryFlags).Empty()) p = p - geometryFlags;
  }
  fPlotParameters->SetPlotObjects(p);
}

bool TPhysicalProblem::SaveMaterialModelAs(const std::string& filename) {
  const TFirstErrorRecord record(*this, fSaveRefusal);
  if (!fMaterialModel) {
    Error(MaterialModelNotLoaded);
    return false;
  }
  if (!SaveModelLogged(fMaterialModel, filename)) return false;
  std::error_code ec;
  const bool ownFile = fs::equivalent(filename, GetModelFileName(TMaterialModel::StaticClass()), ec);
  return !ownFile || FollowPendingRenamesInGeometryFile();
}

bool TPhysicalProblem::SaveGeometryModelAs(const std::string& filename) {
  if (!fGeometryModel) {
    Error(GeometryModelNotLoaded);
    return false;
  }
  return SaveModelLogged(fGeometryModel, filename);
}

bool TPhysicalProblem::SaveResultModelAs(const std::string& filename) {
  if (!fResultModel) {
    Error(ResultModelNotLoaded);
    return false;
  }
  return SaveModelLogged(fResultModel, filename);
}

bool TPhysicalProblem::SaveMaterialModel() {
  const TFirstErrorRecord record(*this, fSaveRefusal);
  return EnsureWorkingDirectory() && SaveMaterialModelAs(GetModelFileName(TMaterialModel::StaticClass()));
}
bool TPhysicalProblem::SaveGeometryModel() {
  return EnsureWorkingDirectory() && SaveGeometryModelAs(GetModelFileName(TGeometryModel::StaticClass()));
}
bool TPhysicalProblem::SaveResultModel() {
  return EnsureWorkingDirectory() && SaveResultModelAs(GetModelFileName(TResultModel::StaticClass()));
}

bool TPhysicalProblem::UnLoadMaterialModel() {
  bool ok = UnLoadModelLogged(GetModelFileName(TMaterialModel::StaticClass()), fMaterialModel);
  if (ok) ok = FollowPendingRenamesInGeometryFile();
  RememberMaterialNames();
  return ok;
}

bool TPhysicalProblem::UnLoadGeometryModel() {
  if (fGeometryModel) DisconnectDependentModels();
  const bool ok = UnLoadModelLogged(GetModelFileName(TGeometryModel::StaticClass()), fGeometryModel);
  // A model that could not be written stays loaded: its dependants are bound to it again.
  if (!ok && fGeometryModel) ConnectDependentModels();
  FormMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYUNLOADED);
  return ok;
}

bool TPhysicalProblem::UnLoadResultModel() {
  return UnLoadModelLogged(GetModelFileName(TResultModel::StaticClass()), fResultModel);
}

bool TPhysicalProblem::DestroyMaterialModel() {
  const bool ok = DestroyModelLogged(fMaterialModel);
  RememberMaterialNames();
  return ok;
}

bool TPhysicalProblem::DestroyGeometryModel() {
  const bool ok = DestroyModelLogged(fGeometryModel);
  FormMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYDESTROYED);
  return ok;
}

bool TPhysicalProblem::DestroyResultModel() { return DestroyModelLogged(fResultModel); }

// --- logged model operations ---

bool TPhysicalProblem::LoadModelLogged(const std::string& filename, bool mustexist, TModelClass mclass,
                                       TBaseModel*& slot, const TModelAcceptance& accept) {
  const std::string caption = "(" + ClassNameToCaption(mclass->ClassName) + ")";
  const bool missing = !FileExists(filename);
  fModelLoadRefusal = {};
  if (slot != fReplacementAsked && !MayReplaceModel(slot, mclass)) return false;
  if (mustexist && missing) {
    fModelLoadRefusal = {filename, "Could not find the file."};
    Error("Could not load model " + caption + " from \"" + filename + "\"" + "\r" + "Could not find the file.");
    return false;
  }
  TBaseModel* model = nullptr;
  std::string errors;
  if (TBaseModel::LoadModel(mclass, filename, model, errors, true) && model) {
    if (model->InheritsFrom(mclass) && accept && !accept(*model)) {
      Information("Model " + model->NameAndType() + " read from \"" + filename + "\" not loaded: the problem keeps " +
                  (slot ? slot->NameAndType() : std::string("none")) + ".");
      std::string ignored;
      TBaseModel::DestroyModel(model, ignored);
      return false;
    }
    if (model->InheritsFrom(mclass)) {
      // The old model goes only now that the new one is read and of the right class.
      DestroyModelLogged(slot);
      slot = model;
      std::error_code ec;
      if (!missing && !fs::equivalent(filename, GetModelFileName(mclass), ec)) model->MarkChanged();
      Information("Model \"" + model->Name() + "\" " + caption + " loaded" +
                  (missing ? std::string() : " from \"" + filename + "\"."));
      if (!errors.empty()) Warning("But errors occured\r" + errors);
      NoteRead(filename, errors, model->ReadRepairs());
      return true;
    }
    const std::string wrong = "Model " + model->NameAndType() + " is not of class \"" + mclass->ClassName + "\".";
    errors = errors.empty() ? wrong : errors + "\r" + wrong;
    std::string ignored;
    TBaseModel::DestroyModel(model, ignored);
  }
  StoreListError("Could not load model " + caption + (mustexist || !missing ? " from \"" + filename + "\"." : ""),
                 errors);
  fModelLoadRefusal = {filename, FirstReadError(errors)};
  return false;
}

bool TPhysicalProblem::UnLoadModelLogged(const std::string& filename, TBaseModel*& slot) {
  if (!slot) {
    Error("Could not unload model.\rModel not assigned.");
    return false;
  }
  const std::string tag = "\"" + slot->Name() + "\" (" + slot->ClassName() + ")";
  const std::string nameAndType = slot->NameAndType();
  const bool changed = slot->Changed();
  std::string errors;
  if (TBaseModel::UnLoadModel(true, true, filename, slot, errors)) {
    Information("Model " + tag + " unloaded to " + filename);
    if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
    if (changed) TellInBox("Model " + nameAndType + " was unloaded: its changes were saved to \"" + filename + "\".");
    return true;
  }
  StoreListError("Could not unload model " + tag + "  to " + filename, errors);
  return false;
}

bool TPhysicalProblem::SaveModelLogged(TBaseModel* model, const std::string& filename) {
  const std::string what = "(" + model->ClassName() + ") \"" + model->Name() + "\"";
  std::string errors;
  TBaseModel* keep = model;
  const std::optional<std::uint64_t> mark = model->ChangeMark();
  if (TBaseModel::UnLoadModel(true, false, filename, keep, errors)) {
    std::error_code ec;
    if (!fs::equivalent(filename, GetModelFileName(model->ClassType()), ec)) model->RestoreChangeMark(mark);
    Information("Model " + what + " saved to " + filename);
    if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
    return true;
  }
  StoreListError("Could not save model " + what + "  to " + filename, errors);
  return false;
}

bool TPhysicalProblem::MayReplaceModel(TBaseModel* slot, TModelClass mclass) {
  if (!slot || !slot->Changed()) return true;
  const std::optional<bool> save = WindowHooks().AskYesNoCancel("Save changes to model " + slot->NameAndType() + "?");
  if (!save) {
    Information("Model " + slot->NameAndType() + " kept: the load was cancelled.");
    return false;
  }
  if (!*save) return true;
  std::string refusal;
  bool saved = false;
  {
    const TFirstErrorRecord record(*this, refusal);
    saved = SaveModelToOwnFile(slot, mclass);
  }
  if (saved) return true;
  WindowHooks().ShowError((refusal.empty() ? "Could not save model " + slot->NameAndType() + "." : refusal) + "\r" +
                          "The model is kept with its changes unsaved; nothing was loaded.");
  return false;
}

bool TPhysicalProblem::SaveModelToOwnFile(TBaseModel* model, TModelClass mclass) {
  // The material model's own save also brings a geometry not loaded up to its renames.
  if (model == fMaterialModel) return SaveMaterialModel();
  return EnsureWorkingDirectory() && SaveModelLogged(model, GetModelFileName(mclass));
}

bool TPhysicalProblem::DestroyModelLogged(TBaseModel*& slot) {
  if (!slot) return true;
  const std::string nameAndType = slot->NameAndType();
  std::string errors;
  if (TBaseModel::DestroyModel(slot, errors)) {
    Information("Problem \"" + fName + "\" : model " + nameAndType + " destroyed.");
    return true;
  }
  Error("Problem \"" + fName + "\" : errors occured during " + nameAndType + " destruction" + "\r" + errors);
  return false;
}

bool TPhysicalProblem::CopyModelFileLogged(const std::string& source, const std::string& target) {
  if (!FileExists(source)) return true;
  std::error_code ec;
  const bool same = fs::equivalent(source, target, ec);
  if (same || fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec)) {
    Information("File copied from \"" + source + "\" to \"" + target + "\".");
    return true;
  }
  Error("Could not copy file from \"" + source + "\" to \"" + target + "\"" + (ec ? ": " + ec.message() : std::string()) +
        ".");
  return false;
}

TPhysicalProblem::TOneBox::TOneBox(TPhysicalProblem& problem)
    : fProblem(problem.fBoxLines ? nullptr : &problem) {
  if (fProblem) fProblem->fBoxLines = &fLines;
}

TPhysicalProblem::TOneBox::~TOneBox() {
  if (!fProblem) return;
  fProblem->fBoxLines = nullptr;
  if (fLines.empty() || !WindowHooks().ShowMessage) return;
  std::string text;
  for (const std::string& line : fLines) text += (text.empty() ? "" : "\r") + line;
  WindowHooks().ShowMessage(text);
}

void TPhysicalProblem::TellInBox(const std::string& text) {
  if (fBoxLines)
    fBoxLines->push_back(text);
  else if (WindowHooks().ShowMessage)
    WindowHooks().ShowMessage(text);
}

bool TPhysicalProblem::RestoreModelConnectionsLogged(bool trylater, TBaseModel* model) {
  if (!model || !model->NeedRestoreConnections()) return true;
  const TOneBox box(*this);
  const bool dependant = fGeometryModel && model != fGeometryModel;
  // A geometry standing in for a missing file gives no ID its dependants name: an object made in it
  // is never taken for one they lost.
  if (dependant && fGeometryModel->StandsInForMissingFile()) {
    const int lastKept = fGeometryModel->LastKeepableID();
    int highest = -1;
    TStringArray beyond;
    for (TObject* o : model->GetBasicModelObjects())
      if (const auto* g = AsClass<TGeomObject>(o)) {
        if (g->StoredGeometryID() <= lastKept)
          highest = std::max(highest, g->StoredGeometryID());
        else
          beyond.push_back(g->Name());
      }
    fGeometryModel->KeepIDsGiven(highest);
    if (!beyond.empty()) {
      const std::string text = "The geometry, standing in for its missing file, keeps no ID above " +
                               std::to_string(lastKept) + " for " + model->NameAndType() +
                               ": an object made in it may take the ID linked to by " + QuotedList(beyond) + ".";
      Warning(text);
      TellInBox(text);
    }
  }
  std::string errors;
  bool restored = model->RestoreConnections(trylater, errors);
  // With the geometry loaded, what links to an object it knows to be gone lost it to a deletion made
  // while this model was not loaded: it is left out and named, never kept half-restored (a mesh or a
  // source bound to nothing, which the next solve would refuse). A link the geometry cannot judge
  // stays unconnected, as stored.
  TStringArray leftOut;
  if (dependant && model->LeaveOutUnconnected(leftOut) > 0) {
    const std::string text = "Left out of " + model->NameAndType() +
                             ": their geometry object(s) were deleted while it was not loaded: " +
                             QuotedList(leftOut) + ".";
    Warning(text);
    TellInBox(text);
    errors.clear();
    restored = model->RestoreConnections(trylater, errors);
  }
  // An earlier release that saved the geometry file again dropped the identities it did not know: the
  // objects took back those their links store, which the file holds once the geometry is saved.
  if (dependant)
    if (const TStringArray taken = fGeometryModel->TakeIdentitiesTakenFromLinks(); !taken.empty()) {
      const std::string text = "The geometry file stores no identity for " + QuotedList(taken) +
                               " (saved again by an earlier release): each takes again the one " +
                               model->NameAndType() + " is linked to, kept once the geometry is saved.";
      Warning(text);
      TellInBox(text);
    }
  // Of two objects the geometry file stored with one identity, the later was given a new one at the
  // read: the links of that identity bound the one of their ID and name, and those bound to the
  // renewed one are named with it.
  if (dependant) {
    std::map<std::string, TStringArray> renewed;
    for (TObject* o : model->GetBasicModelObjects())
      if (const auto* g = AsClass<TGeomObject>(o); g && g->LinkedGeometryObject() &&
                                                   g->LinkedGeometryObject()->IdentityRenewedAtRead())
        renewed[g->LinkedGeometryObject()->Name()].push_back(g->Name());
    for (const auto& [object, bound] : renewed) {
      const std::string text = Quoted(object) + " was given a new identity at the read, as another object of " +
                               "the geometry file stores its identity: " + model->NameAndType() +
                               " binds it by ID and name for " + QuotedList(bound) + ".";
      Warning(text);
      TellInBox(text);
    }
  }
  // Copies of what an object is linked to that were not its own (measures an earlier release took
  // otherwise) are its own once bound: named once with the open's notes, kept at the next save.
  if (dependant) {
    TStringArray repaired;
    for (TObject* o : model->GetBasicModelObjects())
      if (auto* g = AsClass<TGeomObject>(o); g && g->TakeCopiesRepairedAtBind()) repaired.push_back(g->Name());
    if (!repaired.empty()) {
      const std::string text = "The measures stored for " + QuotedList(repaired) + " in " + model->NameAndType() +
                               " are not those of the solids they are linked to: each takes its solid's, kept " +
                               "once the model is saved.";
      Warning(text);
      fReadNotes += (fReadNotes.empty() ? "" : "\r") + text;
    }
  }
  // What stays unconnected links to an object this geometry does not hold (another file, a stand-in,
  // an object of another name): it is named, by the names the user sees, not bound to another.
  TStringArray unconnected, misfits;
  if (dependant)
    for (TObject* o : model->GetBasicModelObjects())
      if (const auto* g = AsClass<TGeomObject>(o); g && g->NeedRestoreConnections())
        (g->RestoreMisfit() ? misfits : unconnected).push_back(g->Name());
  if (dependant) DropStandInMarkWhenEveryLinkBinds(*model, unconnected.empty() && misfits.empty());
  // The geometry holds an object under what they store, which is not the one they were made on.
  if (!misfits.empty()) {
    const std::string text = NotConnectedText(
        *model, "they do not lie on the objects of the geometry that bear the IDs and names they were linked to",
        misfits);
    Warning(text);
    TellInBox(text);
  }
  if (!unconnected.empty()) {
    const std::string text = NotConnectedText(
        *model,
        "the geometry" +
            (fGeometryModel->StandsInForMissingFile() ? std::string(", standing in for its missing file,") : "") +
            " holds no object they were linked to",
        unconnected);
    Warning(text);
    TellInBox(text);
  }
  if (restored) {
    Information("Model connections for " + model->NameAndType() + " restored.");
    if (!errors.empty()) Warning("But errors occured :\r" + errors);
    return true;
  }
  if (trylater) errors += std::string("\r") + "They might be restored later.";
  Error("Could not restore model connections for " + model->NameAndType() + "." + "\r" + errors);
  return false;
}

void TPhysicalProblem::DropStandInMarkWhenEveryLinkBinds(TBaseModel& model, bool everyLinkBinds) {
  // Only a mark read from the file is judged: a geometry made empty for a missing file holds nothing.
  if (!everyLinkBinds || !fGeometryModel->StandsInForMissingFile() || !fGeometryModel->ReadAsStandIn()) return;
  const TObjectArray objects = model.GetBasicModelObjects();
  if (std::none_of(objects.begin(), objects.end(), [](TObject* o) {
        const auto* g = AsClass<TGeomObject>(o);
        return g && g->LinkedGeometryObject();
      }))
    return;
  fGeometryModel->SetStandsInForMissingFile(false);
  const std::string text = "The geometry holds every object " + model.NameAndType() +
                           " is linked to: it no longer counts as standing in for a missing file.";
  Warning(text);
  TellInBox(text);
}

bool TPhysicalProblem::MergeModelConnectionsLogged(TBaseModel* model) {
  std::string errors;
  const bool ok = model->MergeAndRemoveConnections(errors);
  Warning("Model " + model->NameAndType() + " is now NOT connected with real objects." + "\r" +
          "Connections merged by Names and IDs and will be restored with real objects loading.");
  if (!ok)
    Error(errors);
  else if (!errors.empty())
    Warning("But errors occured :\r" + errors);
  return ok;
}

}  // namespace veltra
