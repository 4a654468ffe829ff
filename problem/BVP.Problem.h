#pragma once
// The base of every problem: one engineering task with a name, a working directory, its own
// formula translator and working space, the models it works on and a solver. A problem lives on
// disk as one problem file and one file per model, all in its working directory and all named
// after it. Every operation reports into the problem manager's information log and returns a
// Boolean; changes of the models are announced to every form through the form messenger.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BVP.Solver.h"
#include "BaseTypes.h"
#include "Boundary.h"
#include "Geometry.h"
#include "Models.h"
#include "Physics.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "Selection.h"
#include "Veltra.Messages.h"

namespace veltra {

class TLog;
class TTranslator;
class TWorkingSpace;
class TBaseMaterial;
class TMaterialModel;
class TGeometryModel;
class TResultModel;
class TUntypedDataIO;
class TVeltraMessanger;
class TGeomSelection;
class TBoundaryModel;
class TBaseSolid;

enum TProblemPlotObject : std::uint8_t {
  ppoGlobalSystem, ppoWorkingSpace, ppoGeometry, ppoBoundary, ppoBoundaryConditions, ppoFictitious,
  ppoResult, ppoMeasuring
};
VELTRA_ENUM_INFO(TProblemPlotObject, ppoGlobalSystem, ppoWorkingSpace, ppoGeometry, ppoBoundary,
                 ppoBoundaryConditions, ppoFictitious, ppoResult, ppoMeasuring);
using TProblemPlotObjects = TSet<TProblemPlotObject>;
VELTRA_SET_INFO(TProblemPlotObjects, TProblemPlotObject);

// What the main view draws; stored in the problem file as one byte.
class TProblemPlotParameters : public TPersistent {
  VELTRA_CLASS(TProblemPlotParameters, TPersistent)

  void Create() override;

  bool LoadByNames(TUntypedDataIO& untyped);
  bool ReadByNames(TUntypedDataIO& untyped);

  // What the view draws now.
  TProblemPlotObjects PlotObjects() const { return fPlotObjects; }
  // A choice of what to draw, the user's or a command's: the problem file keeps it as well.
  void SetPlotObjects(TProblemPlotObjects value) { fPlotObjects = fStoredPlotObjects = value; }
  // What the problem file keeps. An open draws the model it was opened by, or adds the geometry
  // when the models its file names are not loaded yet; neither is a choice of the user, so the
  // open puts back what the file held while the view keeps what it draws.
  TProblemPlotObjects StoredPlotObjects() const { return fStoredPlotObjects; }
  void KeepStoredPlotObjects(TProblemPlotObjects value) { fStoredPlotObjects = value; }

 private:
  TProblemPlotObjects fPlotObjects;
  TProblemPlotObjects fStoredPlotObjects;
};

// Why a name cannot be a problem's name, naming it; empty for a name that can. A problem's files
// are its name with their extensions in its folder, so a name that is a path ("../x"), has blanks
// ("a b", as the name fields say) or holds a character a file name cannot hold on either system
// the files travel between is refused.
std::string ProblemNameRefusal(const std::string& name);

// The four standard error lines of the model checks.
inline constexpr const char* MaterialModelNotLoaded = "Material model not loaded";
inline constexpr const char* GeometryModelNotLoaded = "Geometry model not loaded";
inline constexpr const char* BoundaryModelNotLoaded = "Boundary model not loaded";
inline constexpr const char* ResultModelNotLoaded = "Result model not loaded";

// The one messenger through which problems notify every form.
TVeltraMessanger& FormMessanger();
// The program-wide picking tool for geometry objects; the main window gives it its screen.
TGeomSelection& GeometrySelection();
// The second picking tool, for boundary objects; also without a screen until the main window's.
TGeomSelection& BoundarySelection();

class TPhysicalProblem : public TPersistent {
  VELTRA_CLASS(TPhysicalProblem, TPersistent)

  ~TPhysicalProblem() override;
  // Free destroys the models through the most derived DestroyModels before the destructors run.
  void BeforeDestruction() override;

  using TPersistent::Create;
  // Creates the working directory (the outcome is not checked here: saving reports it), an empty
  // translator, a default working space and the default plot parameters. No model, no solver.
  virtual void Create(const std::string& aName, const std::string& aDirectory);
  virtual void Create(const std::string& anAnalysis, const std::string& aName, const std::string& aDirectory);

  // --- virtual operations ---
  virtual bool ConnectDependentModels() { return true; }
  virtual bool WriteProblemData(TUntypedDataIO& untyped);
  virtual bool ReadProblemDataItem(const std::string& name, TUntypedDataIO& untyped);
  virtual bool NothingToPlot();
  virtual bool DestroyModels();
  virtual bool DisconnectDependentModels() { return true; }
  // Loads each model whose links name geometry objects that is not loaded and has a file, so that
  // every link is bound in memory when the objects change beyond what a stored link can find again
  // (new IDs); loaded gets each model this call loaded. On failure False, the models this call loaded
  // dropped again unsaved.
  virtual bool LoadDependentModelFiles(std::vector<TBaseModel*>& /*loaded*/) { return true; }
  // Class functions, answered by a bare instance.
  virtual TSolverClass SolverClass() const = 0;
  virtual std::string ProblemFileExtension() const = 0;
  virtual bool SaveAll();
  // Saves the problem and its models under another name and folder. One that fails is no rename:
  // the problem keeps its name and folder, so that the next save writes its own files again. Files
  // of that name in the folder that are not the problem's own belong to another problem: the user
  // is asked before they are saved over, each named (No keeps them all, writes nothing and sets
  // SaveDeclined); a name that NameRefusal refuses writes nothing either (SaveRefusal says why).
  bool SaveAs(const std::string& aName, const std::string& aDirectory);
  // Whether the last SaveAs wrote nothing because the user kept the files it would have saved over.
  bool SaveDeclined() const { return fSaveDeclined; }
  // The files a problem of this class named so keeps in the folder: its problem file first, then
  // one per model class; whether they exist or not.
  std::vector<std::string> FilesNamed(const std::string& aName, const std::string& aDirectory) const;
  // Why a problem of this class cannot be named so in the folder: the name is no problem name
  // (ProblemNameRefusal), or the longest name among its files is more than the folder's file
  // system holds. Empty when it can.
  std::string NameRefusal(const std::string& aName, const std::string& aDirectory) const;
  // The classes of the models whose files the problem keeps beside its problem file.
  virtual std::vector<TModelClass> ModelClasses() const;
  // Whether a file of a model that links to geometry objects (ModelClasses beyond the base's) exists.
  bool GeometryLinkingFileExists() const;
  // Before geometry objects may go (they exist still), then with those that went (their addresses
  // only, they may be freed): the models that refer to them follow.
  virtual void GeometryObjectsRemoving(const TGeomObjectArray&) {}
  virtual void GeometryObjectsRemoved(const TGeomObjectArray&) {}
  virtual std::string GetAnalysisName() const = 0;
  virtual bool IsAnalysisQuantity(TPhysicalQuantity quantity) const = 0;
  virtual TPhysicalQuantity AnalysisMainQuantity() const = 0;
  virtual bool IsValidAnalysis(const std::string& name) const = 0;
  virtual bool AnalysisRealized(const std::string& name) const = 0;
  virtual void SelectAnalysis(const std::string& name) = 0;
  virtual bool BeforeSolution() { return true; }
  virtual bool PreSolve() { return true; }
  virtual bool Solve() = 0;
  virtual std::string DefaultAnalysis() const = 0;

  // --- identity and files ---
  const std::string& Name() const { return fName; }
  // --- unsaved work ---
  // Whether a save would write anything that the problem's files do not hold: its own record (the
  // description, the options of its kind, the plot flags, the working space) or a loaded model
  // (TBaseModel::Changed). Every command's change counts, whatever path it took; a load, a
  // selection or a drawing does not.
  bool Changed();
  // The problem and its loaded models hold what their files hold: after an open or a new problem.
  void MarkUnchanged();
  // Another name saves the problem and its loaded models under it (the old files stay). Files of
  // that name already in the folder belong to another problem: the user is asked before they are
  // saved over (No keeps the name and the files), and a problem file of that name that does not
  // read is never saved over (RenameRefusal says why).
  void SetName(const std::string& value);
  // Why the last SetName kept the name without asking: empty after any other outcome.
  const std::string& RenameRefusal() const { return fRenameRefusal; }
  const std::string& Description() const { return fDescription; }
  // A changed description tells the forms (NotifyPropertiesChanged).
  void SetDescription(const std::string& value);
  void SetProblemDescription(const std::string& problemName, const std::string& problemDscrs);
  const std::string& WorkingDirectory() const { return fWorkingDirectory; }
  std::string GetFileName() const;
  std::string GetModelFileName(TModelClass modelClass) const;
  std::string MessagePrefix() const;

  TTranslator* Translator() const { return fTranslator; }
  TWorkingSpace* WorkingSpace() const { return fWorkingSpace; }
  TProblemPlotParameters* PlotParameters() const { return fPlotParameters; }
  TLog* InformationLog() const { return fInformationLog; }
  void SetInformationLog(TLog* value) { fInformationLog = value; }
  TGeomBasics GeometryPrimitives() const;
  void SetGeometryPrimitives(TGeomBasics value);
  // The problem's own properties that its file keeps (the description, the options of its kind,
  // the plot flags, the working space) changed: the forms hear of it as "options changed", as
  // they hear of model changes, so what keeps count of unsaved work does too. Sent by the
  // setters for a real change; the working space is edited in place (by the object inspector),
  // whose edits come through NotifyObjectsEdited. Reading the problem file
  // and the flags that loading a model sets are no edits and send nothing.
  void NotifyPropertiesChanged();
  // Objects of the problem were edited in place (by the object inspector): each model holding one
  // of them tells the forms of its change, as a command changing it does, so the edit counts as
  // unsaved work; an object no model holds is one of the problem's own (its working space), whose
  // edit is a change of its properties.
  void NotifyObjectsEdited(const TObjectArray& objects);

  // --- solver ---
  bool LoadSolver();
  bool SolverLoaded() const { return FSolver != nullptr; }
  bool EnsureSolver();
  TPhysicalSolver* Solver() const { return FSolver; }

  // --- models ---
  TMaterialModel* MaterialModel() const { return fMaterialModel; }
  TGeometryModel* GeometryModel() const { return fGeometryModel; }
  TResultModel* ResultModel() const { return fResultModel; }
  bool MaterialModelLoaded() const { return fMaterialModel != nullptr; }
  bool GeometryModelLoaded() const { return fGeometryModel != nullptr; }
  bool ResultModelLoaded() const { return fResultModel != nullptr; }
  bool EnsureMaterialModel();
  bool CheckGeometryModel();
  bool CheckResultModel();
  void BindMaterialModel();
  void BindGeometryModel();
  void BindResultModel();

  // --- geometry commands ---
  // TryCreate... leaves a preview object with the geometry model and only logs a hint; Create...
  // adds the object and tells the forms. A name already in use is warned about, never refused.
  bool TryCreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                      const std::string& sx3, const std::string& LCSName);
  bool CreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                   const std::string& sx3, const std::string& LCSName);
  bool TryCreatePointAtLine(const std::string& aName, const std::string& TargetLineName, const std::string& lc);
  bool CreatePointAtLine(const std::string& aName, const std::string& TargetLineName, const std::string& lc);
  bool TryCreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                             const std::string& EndPointName, const std::string& LCSName);
  bool CreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                          const std::string& EndPointName, const std::string& LCSName);
  bool TryCreateParametric3DCurve(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                  const std::string& sx3, const std::string& LCSName, const TStringArray& pnames,
                                  const TStringArray& pvalues);
  bool CreateParametric3DCurve(const std::string& aName, const std::string& sx1, const std::string& sx2,
                               const std::string& sx3, const std::string& LCSName, const TStringArray& pnames,
                               const TStringArray& pvalues);
  bool TryCreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                              const std::string& sf1, const std::string& sf2, const std::string& LCSName,
                              const TStringArray& pnames, const TStringArray& pvalues);
  bool CreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName, const std::string& sf1,
                           const std::string& sf2, const std::string& LCSName, const TStringArray& pnames,
                           const TStringArray& pvalues);
  bool TryCreateParametric3DSurface(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                    const std::string& sx3, const std::string& LCSName, const TStringArray& pnames,
                                    const TStringArray& pvalues);
  bool CreateParametric3DSurface(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                 const std::string& sx3, const std::string& LCSName, const TStringArray& pnames,
                                 const TStringArray& pvalues);
  bool TryCreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                               const std::string& SecondLineName, const std::string& LCSName);
  bool CreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                            const std::string& SecondLineName, const std::string& LCSName);
  bool TryCreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                const std::string& SecondLineName, const std::string& ThirdLineName,
                                const std::string& FourthLineName);
  bool CreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                             const std::string& SecondLineName, const std::string& ThirdLineName,
                             const std::string& FourthLineName);
  bool TryCreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                const std::string& DirectiveLineName);
  bool CreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                             const std::string& DirectiveLineName);
  bool CreateSolid(const std::string& aName, const std::string& aMaterialName);
  bool TryCreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                      const std::string& aMaterialName, const TStringArray& pvalues);
  bool CreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                   const std::string& aMaterialName, const TStringArray& pvalues);
  bool TryCreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                const std::string& aMaterialName, const TStringArray& pnames,
                                const TStringArray& pvalues, const TStringVectorArray& sfunctions);
  bool CreateParametricSolid(const std::string& aName, const std::string& LCSName, const std::string& aMaterialName,
                             const TStringArray& pnames, const TStringArray& pvalues,
                             const TStringVectorArray& sfunctions);
  // Why the last creation above (not a trial) refused its object: the error it logged; empty
  // after a creation that succeeded. A window shows it, since the log may be hidden.
  const std::string& CreationRefusal() const { return fCreationRefusal; }
  // Why the last whole save (SaveAll, SaveAs, a rename) or save of the material model failed: the
  // first error it logged, which names the file and the reason; empty after one that succeeded.
  // A window shows it.
  const std::string& SaveRefusal() const { return fSaveRefusal; }
  bool AddExternalGeometryObject(TGeomObject* instance);
  // The solids of the file whose material the problem lacks are named first: handed to admit, when
  // given, before anything is added (false adds nothing), and told in the log and the open's notes
  // before the renames and repairs of what was added.
  bool AddGeometryFromModelFile(const std::string& filename,
                                const std::function<bool(const TStringArray& refusals)>& admit = {});
  bool CompressGeometryIDs();
  bool DestroyAllGeometryObjects();
  int GetGeometryBasicNumber(TGeomBasic basic) const;
  int GetGeometryBasicsNumber(TGeomBasics basics) const;
  int MaxGeomID() const;
  std::string GetGeometryModelStatistics();
  void FreeTrialObject();
  void GeometryObjectCreated(TGeomObject* object, const std::string& errors);

  // --- geometry selection, copying and deletion ---
  int SelectedGeometryBasicNumber(TGeomBasic basic) const;
  int SelectedSolidsNumber() const { return SelectedGeometryBasicNumber(TGeomBasic::gbSolid); }
  int SelectedSurfaceNumber() const { return SelectedGeometryBasicNumber(TGeomBasic::gbSurface); }
  // The per-click step of a select pick: True only when the object's state changed.
  bool GeometryPickSelect(bool selectvalue, TObject* object);
  // The count the selection dialog left selected; negative when it was cancelled.
  int SelectingGeometryObjects(TGeomBasic basic);
  int CopySelectedGeometryBasics(TGeomBasic basic);
  int CopyingGeometryObjects(TGeomBasic basic);
  // Only the objects that really went are handed to GeometryObjectsRemoved.
  int DeleteSelectedGeometryBasics(TGeomBasic basic, bool deletegenerated);
  // Why the last deletion above kept selected objects: the error or warning it logged; empty when
  // everything selected went. A window shows it, since the log may be hidden.
  const std::string& DeletionRefusal() const { return fDeletionRefusal; }
  int DeletingGeometryObjects(TGeomBasic basic);

  // Picking in the 3D view. The begin commands always answer False; callers ignore it.
  bool BeginGeometryBasicSelection(TGeomBasic basic, bool selectvalue);
  bool BeginGeometryBasicInfoPick(TGeomBasic basic);
  bool BeginGeometryBasicUserPick(TGeomBasic basic, std::function<bool(TObject*)> method);
  bool BeginPickGeometryObjects(bool selectvalue) { return BeginGeometryBasicSelection(TGeomBasic::gbBase, selectvalue); }
  bool BeginPickPoints(bool selectvalue) { return BeginGeometryBasicSelection(TGeomBasic::gbPoint, selectvalue); }
  bool BeginPickLines(bool selectvalue) { return BeginGeometryBasicSelection(TGeomBasic::gbLine, selectvalue); }
  bool BeginPickSurfaces(bool selectvalue) { return BeginGeometryBasicSelection(TGeomBasic::gbSurface, selectvalue); }
  bool BeginPickSolids(bool selectvalue) { return BeginGeometryBasicSelection(TGeomBasic::gbSolid, selectvalue); }
  // Empty for a value outside the kinds.
  TBeginPickMethod GetGeometryPickFuncion(TGeomBasic basic);
  bool CancelGeometrySelection();
  TStringArray SelectedGeometryDetails() const;
  // The creation phase a creation dialog opens and closes around its work.
  int GetGeometryObjects(TGeomBasic basic, TGeomObjectArray& items, TVisualizeProcedure& visualize) const;
  void BeginGeometryObjectsCreation(TGeomBasic SlaveBasic, TGeomObjectArray& TempObjects);
  void UpdateGeometryObjectsCreation(TGeomBasic SlaveBasic, TGeomObjectArray& TempObjects);
  void EndGeometryObjectsCreation(TGeomObjectArray& TempObjects);

  // --- materials, model descriptions and object properties ---
  // Material operations load the material model on demand; the others never load a model.
  bool AddMaterial(TBaseMaterial* m);
  std::vector<TBaseMaterial*> GetMaterials();
  bool DeleteMaterial(const std::string& aName);
  // Deletes that very material, the one chosen in a list.
  bool DeleteMaterial(const TBaseMaterial* m);
  // True whenever a material model was there, even when clearing it failed.
  bool ClearMaterialModel();
  // A material of the problem's model was changed in place (in an inspector): tells the forms, as
  // every other change of the model does, so that the change is saved or asked about. A new name the
  // material took is followed by the solids that named the old one (FollowMaterialRenames).
  void MaterialModelEdited();
  void GetMaterialModelDescription(std::string& name, std::string& dscrs);
  void SetMaterialModelDescription(const std::string& name, const std::string& dscrs);
  void SetGeometryDescription(const std::string& GeometryName, const std::string& GeometryDscrs);
  void SetResultDescription(const std::string& ResultName, const std::string& ResultDscrs);
  virtual bool SetModelObjectProperty(TBaseModel* model, const std::string& ObjectName,
                                      const std::string& PropertyName, const std::string& PropertyValue);
  bool SetMaterialModelBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                           const std::string& PropertyValue);
  bool SetGeometryModelBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                           const std::string& PropertyValue);
  bool SetResultModelBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                         const std::string& PropertyValue);

  // --- drawing ---
  // Only the problem's own flags decide on the working space, whatever parameters a view passes.
  void Plot(TProblemPlotParameters* parameters);
  void Plot() { Plot(fPlotParameters); }
  virtual void PlotModels(TProblemPlotParameters* parameters);
  virtual void PlotModelsAfterAll();
  virtual TBoundingBox GetAABB(TProblemPlotParameters* parameters) const;
  TBoundingBox GetAABB() const { return GetAABB(fPlotParameters); }
  void SetPlotGeometry() { SetPlotOnly(ppoGeometry); }
  void SetPlotResult() { SetPlotOnly(ppoResult); }
  void AfterResultsRemoved();

  // --- results ---
  int ResultsNumber() const;
  int GetResults(TResultArray& results);
  int GetResultsByNames(const TStringArray& names, TResultArray& results);
  bool PlotResult(const std::string& ResultName, const std::string& ResultLabel, const std::string& PlotStyle,
                  const std::string& BoundaryStyle);
  bool AddResultsFromModel(const std::string& rfilename);
  bool DeleteResult(const std::string& aName);
  bool DeleteAllResults();
  TStringArray ResultDetails(const TStringArray& names) const;
  int GetResultsInfo(TResultInfoArray& info);
  std::string GetResultModelStatistics();

  // --- problem file ---
  // The model file whose last load failed and the first of the load's errors; both empty after a
  // load that succeeded (a missing own file included, which gives an empty model).
  struct TModelLoadRefusal {
    std::string FileName;
    std::string FirstError;
  };
  const TModelLoadRefusal& ModelLoadRefusal() const { return fModelLoadRefusal; }
  // Why the last ReadProblemData failed: the reader's first error (a key every problem file has
  // that is missing, an object of the wrong class, the file ending early); empty after a read that
  // succeeded.
  const std::string& ProblemReadRefusal() const { return fProblemReadRefusal; }
  // What the reads since the last call told without refusing, the problem file's and each loaded
  // model's (the values their readers repaired, then the store's warnings), headed by their file:
  // for the one box of the command that opened or loaded them (ReadNotesText). Nothing of it is
  // written until the user saves. Empty when every read was clean.
  std::string TakeReadNotes() { return std::exchange(fReadNotes, std::string()); }
  bool SaveProblemData();
  bool ReadProblemData();
  bool EnsureWorkingDirectory();

  bool LoadMaterialModel();
  bool LoadGeometryModel();
  bool LoadResultModel();
  // Asked before a material model read from a file replaces the problem's, with the names of the
  // solids whose material the read one lacks (the problem's has it); False keeps the problem's.
  using TMaterialReplacementQuery = std::function<bool(const TStringArray& solidsLosingMaterial)>;
  // Replaces the problem's material model by the file's, once mayReplace (when given) agrees.
  bool LoadMaterialModelFrom(const std::string& filename, const TMaterialReplacementQuery& mayReplace = {});
  // The names of the solids whose material the problem's material model holds and incoming does not.
  // This one and the two below look at the geometry file while the geometry model is not loaded.
  TStringArray SolidsLosingMaterial(const TMaterialModel& incoming) const;
  // The names of the solids whose material the problem's material model holds (those that clearing
  // it leaves without one).
  TStringArray SolidsWithMaterial() const;
  // The names of the solids made of the material of that name (those that deleting it leaves
  // without one).
  TStringArray SolidsMadeOf(const std::string& material) const;
  bool LoadGeometryModelFrom(const std::string& filename);
  bool LoadResultModelFrom(const std::string& filename);
  bool SaveMaterialModelAs(const std::string& filename);
  bool SaveGeometryModelAs(const std::string& filename);
  bool SaveResultModelAs(const std::string& filename);
  bool SaveMaterialModel();
  bool SaveGeometryModel();
  bool SaveResultModel();
  bool UnLoadMaterialModel();
  bool UnLoadGeometryModel();
  bool UnLoadResultModel();
  bool DestroyMaterialModel();
  bool DestroyGeometryModel();
  bool DestroyResultModel();

 protected:
  // --- logged model operations, shared with the problems that add models ---
  // accept, when given, sees the model read (of the right class) before the old one goes; False
  // keeps the old one, and the load is False.
  using TModelAcceptance = std::function<bool(TBaseModel& incoming)>;
  template <class M>
  bool LoadModelLogged(const std::string& filename, bool mustexist, M*& slot, const TModelAcceptance& accept = {}) {
    TBaseModel* model = slot;
    const bool ok = LoadModelLogged(filename, mustexist, M::StaticClass(), model, accept);
    slot = static_cast<M*>(model);
    return ok;
  }
  template <class M>
  bool UnLoadModelLogged(const std::string& filename, M*& slot) {
    TBaseModel* model = slot;
    const bool ok = UnLoadModelLogged(filename, model);
    slot = static_cast<M*>(model);
    return ok;
  }
  template <class M>
  bool DestroyModelLogged(M*& slot) {
    TBaseModel* model = slot;
    const bool ok = DestroyModelLogged(model);
    slot = static_cast<M*>(model);
    return ok;
  }
  // A load that would replace a model holding changes asks first whether to save them to the
  // model's own file (MayReplaceModel): Cancel, or a save that fails, loads nothing. A model read from
  // another file than its own holds what its own file does not.
  bool LoadModelLogged(const std::string& filename, bool mustexist, TModelClass mclass, TBaseModel*& slot,
                       const TModelAcceptance& accept = {});
  // An unload writes the model to its file: changes it held are told in a box, since they are saved
  // without a question.
  bool UnLoadModelLogged(const std::string& filename, TBaseModel*& slot);
  // A save to a file that is not the model's own leaves its unsaved changes marked as they were.
  bool SaveModelLogged(TBaseModel* model, const std::string& filename);
  // "Save changes to model ...?" before the model of the slot (of class mclass) is replaced: Yes saves
  // it to its own file, No drops the changes. True when the replacement may go on: at once for no
  // model or no change.
  bool MayReplaceModel(TBaseModel* slot, TModelClass mclass);
  // SaveAs's part for the models, once the problem has its new name: each loaded model is saved
  // under it, and the file of one not loaded is copied from beside formerFile, the problem file
  // of the old name.
  virtual bool SaveModelsAs(const std::string& formerFile);
  bool SaveOrCopyModel(TModelClass modelClass, bool loaded, const std::function<bool()>& save,
                       const std::string& formerFile);
  bool DestroyModelLogged(TBaseModel*& slot);
  bool CopyModelFileLogged(const std::string& source, const std::string& target);
  // Restores the model's links; with the geometry loaded, what a deletion left behind is left out and
  // what stays unconnected is named, in one box.
  bool RestoreModelConnectionsLogged(bool trylater, TBaseModel* model);
  // While one lives, what the problem tells in a box is gathered and shown in one box at its end (a
  // geometry load reconnects every dependant model); nested, the outer one shows.
  class TOneBox {
   public:
    explicit TOneBox(TPhysicalProblem& problem);
    ~TOneBox();
    TOneBox(const TOneBox&) = delete;
    TOneBox& operator=(const TOneBox&) = delete;

   private:
    TPhysicalProblem* fProblem;
    TStringArray fLines;
  };
  void TellInBox(const std::string& text);
  bool MergeModelConnectionsLogged(TBaseModel* model);
  // A geometry read from a file marked as standing in for a missing one that binds every link of the
  // dependant model restored (one at least) holds what it links to: the mark goes, and is named.
  void DropStandInMarkWhenEveryLinkBinds(TBaseModel& model, bool everyLinkBinds);

  void AfterGeometryModelLoad();
  void AfterResultModelLoad();
  // Both geometry loads: the dependants detach from the old model and come back on failure.
  bool ReplaceGeometryModel(const std::string& filename, bool mustexist);

  // Keeps the global system and working space flags and shows only the given one besides.
  void SetPlotOnly(TProblemPlotObject flag);
  void SetModelDescription(const std::string& kind, const std::string& name, const std::string& description,
                           TBaseModel* model);
  // The shared steps of every trial and every creation: the model check and the log (the model
  // refuses a name its rule refuses).
  bool TryCreateLogged(const std::function<TGeomObject*(std::string&)>& make);
  bool CreateLogged(const std::function<TGeomObject*(std::string&)>& make,
                    const std::function<std::string()>& failureLine);
  void ShowTrialObject(bool success, const std::string& hint);

  void Information(const std::string& text);
  void Warning(const std::string& text);
  void Error(const std::string& text);
  // An error whose reasons are a store's numbered error list: the log keeps the whole list, the
  // first-error record (what the windows show) the head and the list's first error in its own words.
  void StoreListError(const std::string& head, const std::string& errors);
  // Keeps what a read that succeeded told (its store's error list and its repairs) for TakeReadNotes.
  void NoteRead(const std::string& file, const std::string& errors, const TStringArray& repairs);
  // Warns of, and keeps for TakeReadNotes, every solid of the geometry read from the file (from the
  // object at index first on) whose material its Material Name row refuses.
  void NoteSolidMaterials(const std::string& file, std::size_t first);
  // While it lives, the first error line the problem logs is kept in the given text, which it
  // clears first. Within one of the same text (an override calling the operation it extends) it
  // does nothing, so the outermost operation keeps the first line.
  class TFirstErrorRecord {
   public:
    TFirstErrorRecord(TPhysicalProblem& problem, std::string& target);
    ~TFirstErrorRecord();
    TFirstErrorRecord(const TFirstErrorRecord&) = delete;
    TFirstErrorRecord& operator=(const TFirstErrorRecord&) = delete;

   private:
    TPhysicalProblem& fProblem;
    std::string* fPrevious;
    bool fOuter;
  };
  // While it lives, a model is loaded: what the load draws (the plot flags it sets) is no change of
  // the problem's own record that the user made, so a record unchanged before stays so.
  class TModelLoadScope {
   public:
    explicit TModelLoadScope(TPhysicalProblem& problem);
    ~TModelLoadScope();
    TModelLoadScope(const TModelLoadScope&) = delete;
    TModelLoadScope& operator=(const TModelLoadScope&) = delete;

   private:
    TPhysicalProblem& fProblem;
    bool fRecordUnchanged;
  };
  // A save of the whole problem (SaveAll, SaveAs, a rename): its first error is kept in SaveRefusal,
  // and one that fails anywhere leaves the unsaved changes of every part marked as they were: the
  // files no longer make up the problem together, whatever parts of it were written.
  class TWholeSave {
   public:
    explicit TWholeSave(TPhysicalProblem& problem);
    ~TWholeSave();
    TWholeSave(const TWholeSave&) = delete;
    TWholeSave& operator=(const TWholeSave&) = delete;

   private:
    TPhysicalProblem& fProblem;
    bool fOuter;
    TFirstErrorRecord fRecord;
    std::optional<std::uint64_t> fRecordMark;
    std::vector<std::pair<TBaseModel*, std::optional<std::uint64_t>>> fModelMarks;
  };
  // Tells the forms that the model changed, by the notification of its kind; nothing for a
  // model that is not one of this problem's.
  void NotifyModelChanged(const TBaseModel* model);
  virtual Cardinal ModelChangedMessage(const TBaseModel* model) const;
  // The models loaded now.
  virtual std::vector<TBaseModel*> LoadedModels() const;

  std::string fName;
  // The digest of the problem record as its file holds it (IO.Digest.h); none before the first
  // read, save or MarkUnchanged.
  std::optional<std::uint64_t> fStoredRecordDigest;
  // The model whose replacement the running load has asked about already.
  const TBaseModel* fReplacementAsked = nullptr;
  std::string fRenameRefusal;
  std::string fWorkingDirectory;
  std::string fDescription;
  TTranslator* fTranslator = nullptr;                // owned
  TWorkingSpace* fWorkingSpace = nullptr;            // owned
  TProblemPlotParameters* fPlotParameters = nullptr;  // owned
  TLog* fInformationLog = nullptr;                   // not owned
  TMaterialModel* fMaterialModel = nullptr;          // owned
  TGeometryModel* fGeometryModel = nullptr;          // owned
  TResultModel* fResultModel = nullptr;              // owned
  TPhysicalSolver* FSolver = nullptr;                // owned
  TGeomObjectArray fTempGeomObjects;  // offered to the geometry picking tool
  std::string fCreationRefusal;
  TModelLoadRefusal fModelLoadRefusal;
  std::string fProblemReadRefusal;
  std::string fReadNotes;
  TStringArray* fBoxLines = nullptr;  // the lines of the one box being gathered (TOneBox)
  // Material renames, as (old name, new name), that the solids of a geometry not loaded yet are to
  // follow at its load; whether a read gave one of them (the read's notes then name the solids).
  std::vector<std::pair<std::string, std::string>> fPendingMaterialRenames;
  bool fPendingRenamesRead = false;
  // The name of each material of the model as last followed: what an edit renamed shows against it.
  std::vector<std::pair<const TBaseMaterial*, std::string>> fMaterialNames;
  std::string fDeletionRefusal;
  std::string fSaveRefusal;
  bool fSaveDeclined = false;

 private:
  // Runs remove and logs its outcome for the material of the name.
  bool DeleteMaterialLogged(const std::string& aName, const std::function<bool(std::string& errors)>& remove);
  // Solids find their material by name: after a material's new name (a rename, or the repair of a
  // stored name at a read), every solid that named the old one takes the new one, at once or, while
  // the geometry is not loaded, at its load, so that what solved before solves after. Each such solid
  // is named in the log and, for a read, in the read's notes (the box its open shows). renames are
  // (old name, new name), followed in order.
  void FollowMaterialRenames(const std::vector<std::pair<std::string, std::string>>& renames, bool read);
  // Keeps the names of the material model's materials for FollowEditedMaterialNames.
  void RememberMaterialNames();
  // Follows the names the materials took since RememberMaterialNames, then remembers them.
  void FollowEditedMaterialNames();
  // After a load of the material model: the solids follow what its read renamed.
  void AfterMaterialModelLoad();
  // After the material model was written to the problem's own file: renames that wait for a
  // geometry not loaded are followed in the geometry's file now, so that the two files name the same
  // materials whoever reads them next (this program, another process, an earlier release). False,
  // with the renames still waiting, when the geometry file could not be read or written.
  bool FollowPendingRenamesInGeometryFile();
  // Reads the problem's geometry file into a model of its own, bound as the problem binds its
  // geometry, and hands it to use. False (errors saying why) when the file does not read; True
  // without calling use when there is no file.
  bool WithStoredGeometry(const std::function<bool(TGeometryModel& geometry)>& use, std::string& errors) const;
  // The names of the solids whose material name passes test, of the geometry model or, while it is
  // not loaded, of the geometry file, whose solids name their materials as the renames waiting for
  // it will name them.
  TStringArray SolidsWhoseMaterial(const std::function<bool(const std::string& material)>& test) const;
  // The whole problem record, refused when it lacks a key every problem writes.
  bool ReadProblemRecord(TUntypedDataIO& untyped);
  // The digest of what SaveProblemData writes of the problem record; none when its writer refuses.
  std::optional<std::uint64_t> RecordDigest();
  // Saves the model to its own file as its Save command does.
  bool SaveModelToOwnFile(TBaseModel* model, TModelClass mclass);
  // Whether the files of the name may be written: none there, or the user says so.
  bool MayRenameAs(const std::string& value);
  // The files of the name in the folder that exist and are not this problem's own, each on a line
  // of its own; empty when there are none.
  std::string OtherFilesNamed(const std::string& aName, const std::string& aDirectory) const;
  // The one question before a save writes over another problem's files: they are named, then what
  // the save does ("Renaming the problem as ... saves over them. Rename it?"). True for Yes.
  bool MaySaveOver(const std::string& aName, const std::string& existing, const std::string& what) const;
  // SaveAs once the name is judged and the user asked.
  bool WriteAs(const std::string& aName, const std::string& aDirectory);

  bool fModelsDestroyed = false;
  std::string* fFirstError = nullptr;  // where a TFirstErrorRecord keeps the first error line
};

// The text a window shows for a model file that does not read: the file and the reader's first
// error, on two lines.
std::string ModelLoadRefusalText(const TPhysicalProblem::TModelLoadRefusal& refusal);

using TPhysicalProblemClass = TClass;

// A problem whose geometry surfaces are meshed into boundary elements. The boundary model follows
// the geometry model: it is bound to it when either of them is loaded, keeps names and IDs while
// the geometry is away, and forgets deleted geometry objects. The mesh commands are what the
// mesh dialogs call; every one of them writes its outcome into the log.
class TBoundaryProblem : public TPhysicalProblem {
  VELTRA_CLASS(TBoundaryProblem, TPhysicalProblem)

  ~TBoundaryProblem() override;
  using TPhysicalProblem::Create;

  // --- overridden virtual operations ---
  bool ConnectDependentModels() override;
  bool NothingToPlot() override;
  bool DestroyModels() override;
  bool DisconnectDependentModels() override;
  bool LoadDependentModelFiles(std::vector<TBaseModel*>& loaded) override;
  bool SaveAll() override;
  std::vector<TModelClass> ModelClasses() const override;
  // A mesh goes with the surface it lies on and with the solid it belongs to.
  void GeometryObjectsRemoving(const TGeomObjectArray& objects) override;
  void GeometryObjectsRemoved(const TGeomObjectArray& objects) override;
  void PlotModels(TProblemPlotParameters* parameters) override;
  void PlotModelsAfterAll() override;
  TBoundingBox GetAABB(TProblemPlotParameters* parameters) const override;
  using TPhysicalProblem::GetAABB;

  // --- boundary model lifecycle ---
  TBoundaryModel* BoundaryModel() const { return fBoundaryModel; }
  bool BoundaryModelLoaded() const { return fBoundaryModel != nullptr; }
  bool CheckBoundaryModel();
  void BindBoundaryModel();
  // A missing file gives an empty boundary model.
  bool LoadBoundaryModel();
  bool LoadBoundaryModelFrom(const std::string& filename);
  bool SaveBoundaryModelAs(const std::string& filename);
  bool SaveBoundaryModel();
  bool UnLoadBoundaryModel();
  bool DestroyBoundaryModel();

  // --- mesh commands: True exactly when something was meshed, refreshed or removed ---
  bool CreateSurfaceMesh(const std::string& TargetName, const std::string& ElementType, const std::string& MeshUnit,
                         const std::string& sd1, const std::string& sd2, const std::string& sd3,
                         const std::string& sd4, const std::string& sr1, const std::string& sr2,
                         const std::string& sr3, const std::string& sr4);
  bool CreateSelectedSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit, const std::string& sd1,
                                 const std::string& sd2, const std::string& sd3, const std::string& sd4,
                                 const std::string& sr1, const std::string& sr2, const std::string& sr3,
                                 const std::string& sr4);
  bool CreateSelectedSolidsSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                       const std::string& sd1, const std::string& sd2, const std::string& sd3,
                                       const std::string& sd4, const std::string& sr1, const std::string& sr2,
                                       const std::string& sr3, const std::string& sr4);
  bool CreateSelectedSurfaceUniformMesh(const std::string& ElementType, const std::string& MeshUnit,
                                        const std::string& totalelementcount);
  bool CreateSelectedSolidsUniformSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                              const std::string& totalelementcount);
  bool CreateSelectedSurfaceZeroCurvatureMesh(const std::string& ElementType, const std::string& MeshUnit,
                                              const std::string& curveelementcount);
  bool CreateSelectedSolidsZeroCurvatureSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                    const std::string& curveelementcount);
  bool RefreshSurfaceMesh(bool forall);
  bool RemoveSurfaceMesh(bool forall);
  bool RemoveDisconnectedSurfaceMesh();
  // The ratio is a formula of the problem's translator; a faulty one refines nothing.
  bool IncreaseSelectedSurfaceMesh(const std::string& ratio);
  // What the last creating mesh command above could not mesh, for a window to show (the log may
  // be hidden): its refusal, or, when it meshed some, the surfaces it left without the mesh asked
  // for and the solids whose meshes do not close them, one line each with why. Empty when every
  // surface and solid asked for got a covering mesh.
  const std::string& MeshRefusal() const { return fMeshRefusal; }

  // --- boundary picking and selection ---
  int GetBoundaryObjects(TBoundaryBasic basic, TBoundaryArray& items, TVisualizeProcedure& visualize) const;
  int GetBoundaryBasicNumber(TBoundaryBasic basic) const;
  bool CancelBoundarySelection();
  // The begin commands always answer False; callers ignore it.
  bool BeginBoundaryBasicInfoPick(TBoundaryBasic basic);
  bool BeginBoundaryBasicSelection(TBoundaryBasic basic, bool selectvalue);
  bool BeginBoundaryBasicUserPick(TBoundaryBasic basic, std::function<bool(TObject*)> method);
  bool BeginPickBoundaryObjects(bool selectvalue) { return BeginBoundaryBasicSelection(bbBase, selectvalue); }
  bool BeginPickLineBoundaries(bool selectvalue) { return BeginBoundaryBasicSelection(bbLineBoundary, selectvalue); }
  bool BeginPickSurfaceBoundaries(bool selectvalue) {
    return BeginBoundaryBasicSelection(bbSurfaceBoundary, selectvalue);
  }
  // Empty for point boundaries and any value outside the kinds.
  TBeginPickMethod GetBoundaryPickFuncion(TBoundaryBasic basic);
  // The per-click step of a select pick: True only when the object's state changed.
  bool BoundaryPickSelect(bool selectvalue, TObject* object);
  // The count the selection dialog left selected; negative when it was cancelled.
  int SelectingBoundaries(TBoundaryBasic basic);
  int RefreshingBoundaries(TBoundaryBasic basic);
  int RemovingBoundaries(TBoundaryBasic basic);
  int SelectedBoundaryNumber() const;
  TStringArray SelectedBoundaryDetails() const;
  TBoundaryArray GetSolidBoundaries(const TBaseSolid* solid);
  std::string GetBoundaryModelStatistics();
  void SetBoundaryDescription(const std::string& BoundaryName, const std::string& BoundaryDscrs);
  bool SetBoundaryModelBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                           const std::string& PropertyValue);
  // Keeps the global system and working space and shows the boundary model besides.
  void SetPlotBoundary() { SetPlotOnly(ppoBoundary); }

 protected:
  Cardinal ModelChangedMessage(const TBaseModel* model) const override;
  std::vector<TBaseModel*> LoadedModels() const override;
  bool SaveModelsAs(const std::string& formerFile) override;
  void AfterBoundaryModelLoad();
  // Draw the new meshes instead of the geometry they lie on, and tell the forms.
  void AfterMeshCreated();

  TBoundaryModel* fBoundaryModel = nullptr;  // owned
  TGeomObjectArray fTempBoundaryObjects;     // offered to the boundary picking tool
  std::string fMeshRefusal;
  // The meshes of the solids that a deletion may take, each with its solid, from
  // GeometryObjectsRemoving until GeometryObjectsRemoved.
  std::vector<std::pair<const TGeomObject*, TBaseBoundaryElements*>> fMeshesOfRemoving;
  // The meshes of the solids going that stay with another solid their faces bound.
  TBoundaryArray fMeshesKeptOfRemoving;

 private:
  // The commands that mesh the selected surfaces (or, with solids, those of the selected solids):
  // title and noun name the kind of mesh in the log, by quotes the formulas after the failure line.
  bool SelectedMeshLogged(const std::string& title, const std::string& noun, const std::string& by,
                          const std::function<int(TBoundaryModel&, std::string&)>& mesh, bool solids = false);
  // The shared tail of the commands that act on many surfaces at once.
  bool MeshCountLogged(int n, const std::string& errors, const std::string& success,
                       const std::string& warningHead, const std::string& failure, bool created);
  bool RemovedLogged(int n, const std::string& errors);
  int BoundariesDialogLogged(TBoundaryBasic basic, bool remove);
  template <class Begin>
  bool BeginBoundaryPick(TBoundaryBasic basic, Begin begin);
};

}  // namespace veltra
