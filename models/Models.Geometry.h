#pragma once
// The geometry model: the points, lines, surfaces and solids of a problem (and the few objects of
// no basic kind, such as coordinate-system tests), with their file, drawing, selection, copying,
// deletion, ID counter, restoring of links after loading, merging of another geometry file and the
// one preview object that the creation dialogs show while the user types.
//
// File ("gmdl"): the model file layout of Models.h with the class name "TGeometryModel"; under
// "Objects" an object array of the objects that no other object generated, in model order, each by
// class name. Generated objects travel inside their generator's "Generated" key; after reading,
// the model appends them (recursively) behind the stored objects, so the list again holds every
// object. The preview object is never stored.
//
// Ownership: the model owns every object of its list and the preview object (which is not in the
// list). The working space and the translator belong to the problem.
//
// A model read from a file has no translator, no working space and an empty Primitives set until
// its owner sets them. Objects read from a file may still have to restore their links: the owner
// calls RestoreConnections. Each solid read is judged as its create command judges it once its faces
// are at hand (at the read for a solid whose faces are its own, at the restore for one built on faces
// of the model): a stored measure that is not the solid's is repaired from its faces and named, and a
// shape the create command refuses is kept as read and named (the read's errors, the restore's error).
//
// Names: the objects of the four kinds follow the one name rule of ObjectNames.h over the whole
// model. The Name row and the creation commands refuse a name that breaks it; a name the model makes
// (a generated face, a copy) or a reader finds that breaks it becomes the next free one, the
// reader's repairs noted.
//
// IDs: all plain geometry classes share one counter (TGeomObject::NextID). A geometry model made,
// loaded or freed recounts it: the next ID is past the largest of every live geometry model. A model
// never gives an ID twice: it keeps the highest ID it ever held (under "HighestID" in its file, after
// "Objects"; a file without it: the highest ID of its objects), so an ID that other models link to
// names the object that had it or none.
//
// Identity: a model is given an identity once, when it is made (or read from a file of an earlier
// release, which has none), and keeps it in its file ("Identity"). The IDs it gives name its objects
// only within its own history: what links to its objects (meshes, sources, detectors, regions) stores
// the identity beside the ID and name, and follows the ID alone only into the model of that identity.
// A model made empty for a missing file gets an identity of its own, and is written marked as
// standing in ("StandsInForMissingFile"), so that every open tells it until the user supplies the file.
//
// Every object has an identity of its own as well ("ObjectIdentity" in its record; Geometry.h), and a
// link that stores it binds that object alone. An identity that is not stored is unknown: an object
// read from a file that stored none gets a new one and is marked as read so ("EarlierName").
// Links stored with no object identity (files of earlier releases) bind, in the problem's own
// geometry file, only objects so marked, as the release that wrote the geometry bound them
// ("EarlierLinks", an ordinal of TLinkMatch, stored when not by ID and name): a file that holds a
// highest ID but no identity bound them by ID, one holding neither by ID and name. In another
// problem's geometry they bind by ID and name, a mesh only to a face of the solid it names.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Geometry.h"
#include "Models.h"
#include "ObjectIDs.h"
#include "Selection.h"

namespace veltra {

class TBaseSystem;
class TWorkingSpace;
class TBasePoint;
class TBaseLine;
class TBaseSurface;
class TBaseSolid;
class TCSVTest;
class TUntypedDataIO;

// The colour of the preview object: red.
inline constexpr TRGB TryObjectColour{1, 0, 0};
// The kinds Plot draws, in drawing order.
inline constexpr TGeomBasic PlotOrder[] = {TGeomBasic::gbSolid, TGeomBasic::gbSurface, TGeomBasic::gbLine,
                                           TGeomBasic::gbPoint};

class TGeometryModel : public TVisualModel {
  VELTRA_CLASS(TGeometryModel, TVisualModel)

  TGeometryModel() = default;
  // Leaves the ID counter also when deleted without Free.
  ~TGeometryModel() override;

  using TBaseModel::Create;
  void Create(TTranslator* aTranslator) override;
  // Frees the preview object, then the objects.
  void BeforeDestruction() override;

  // --- stored form ---
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  // A stored highest ID below an ID the objects hold is raised to theirs, one beyond LastKeepableID
  // brought to it, and the repair noted. Then gives every object read without an identity a new one
  // (marked as read so), and decides how links of earlier releases bind.
  bool ReadByNames(TUntypedDataIO& untyped) override;

  // --- the model protocol ---
  void ResetIDCounters() override;
  void UpdateIDCounters() override;
  void ReleaseIDCounters() override;
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  std::string Statistics() override;
  void SelectAllBasicObjects(bool selected) override { SelectAllBasics(TGeomBasic::gbBase, selected); }
  bool JustDeleteObjects() override;
  // Refuses a file that holds another kind of model, naming its class, and leaves this model as
  // it was.
  bool AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded, std::string& error) override;
  // As above, with the refusals of the file's solids whose material this model's solids may not take
  // (as SolidMaterialRefusals words them, by their names in the file) handed to admit before anything
  // is added: when it answers false nothing is added, and error names them.
  using TSolidsAdmission = std::function<bool(const TStringArray& refusals)>;
  bool AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded, std::string& error,
                               const TSolidsAdmission& admit);
  // What the last AddObjectsFromModelFile changed of what the file held: the repairs its read made
  // and the added objects renamed beside this model's, each a note of the open's box.
  const TStringArray& AddedRepairs() const { return fAddedRepairs; }
  bool CompressObjectIDs() override;
  bool DestroyAllObjects(std::string& error) override;
  // The last object with that name (the object, not its list slot); nil when none.
  PObject FindObjectByName(const std::string& aName) override;
  bool MergeAndRemoveConnections(std::string&) override { return true; }
  bool NeedRestoreConnections() override;
  bool RestoreConnections(bool trylater, std::string& error) override;
  std::string DefaultExtension() const override { return "gmdl"; }
  TVisualizeProcedure GetBasicObjectVisualization() const override;
  void Plot() override;
  void PlotAfterAll() override;
  // The box of the objects the screens can draw (a file may hold one they cannot).
  TBoundingBox CalculateBoundingBox() override;
  // The same box; leftOut gets the names of the objects left out of it.
  TBoundingBox DrawableBoundingBox(TStringArray& leftOut) const;

  // --- objects by kind ---
  // The objects of one kind (instances of the kind's class), all objects for gbBase.
  int GetBasicObjects(TGeomBasic basic, TGeomObjectArray& items) const;
  int SelectedObjectNumber(TGeomBasic basic) const;
  int MaxObjectID() const { return TGeomObject::GetMaxID(fObjects); }
  // The highest ID the model ever held, deleted objects' included; -1 for none.
  int HighestGivenID() const { return std::max(fHighestGivenID, MaxObjectID()); }
  // Whether the object of the ID is known to be gone: this model holds the geometry its file held
  // (it does not stand in for a missing file), it gave the ID, and no object of it has it now. What another model
  // links to by such an ID went with a deletion made while that model was not loaded; a link whose
  // object is not known to be gone is kept, unconnected, as it was stored.
  bool IsGoneObjectID(int id) const;
  // Whether what the dependant links to is known to be gone: it was linked within this model's history
  // (its identity) and the ID is gone.
  bool IsGoneLink(const TGeomObject& dependant) const;
  // The identity kept in the file; made on first asking when the model has none.
  const std::string& Identity() const;
  // IDs up to upTo count as given: no object made afterwards takes one (a model standing in for a
  // missing file gives none that its dependants name). Only IDs up to LastKeptID are kept so: a
  // damaged link naming an ID near the end of the range would leave no ID for an object made here.
  void KeepIDsGiven(int upTo);
  static constexpr int LastKeptID = LastObjectID / 2;
  // The highest ID the model keeps as given: a stand-in none above LastKeptID (but its own objects'),
  // any other model none more than LastKeptID beyond its objects. No history gives more (IDs are given
  // one by one); a stored highest ID beyond it is repaired at the read, as it would leave no ID for a
  // new object at every open.
  int LastKeepableID() const;
  // What another model's objects link to: those bound to an object of this model are marked as linked
  // within it (before they are written or let go of it); each is judged before its link is restored.
  void StampLinks(const TGeomObjectArray& dependants) const;
  // StampLinks for one write of the dependants: a write that only weighs the user's work
  // (TUntypedDataIO::WeighsWorkOnly) writes the links as a save would stamp them, and leaves them as
  // they were afterwards, since no save took place. Nothing without a geometry.
  class TLinkStampsForWrite {
   public:
    TLinkStampsForWrite(const TGeometryModel* geometry, const TGeomObjectArray& dependants,
                        const TUntypedDataIO& untyped);
    ~TLinkStampsForWrite();
    TLinkStampsForWrite(const TLinkStampsForWrite&) = delete;
    TLinkStampsForWrite& operator=(const TLinkStampsForWrite&) = delete;

   private:
    std::vector<std::pair<TGeomObject*, std::string>> fKept;
  };
  void JudgeLinks(const TGeomObjectArray& dependants) const;
  // How links that store no identity (written by an earlier release) bind into this model: as the
  // release that wrote its file bound them when it is the problem's own file; by ID and name in
  // another one (SetEarlierLinksForeign), and after Compress IDs.
  TLinkMatch EarlierLinkMatch() const { return fEarlierLinks; }
  void SetEarlierLinksForeign();
  // Whether the model holds what the problem's own geometry file held (not another problem's file,
  // Load Geometry Model From): only there does a link that stores no object identity bind, and only
  // to an object read from a file that stored none.
  bool LinksInOwnFile() const { return fOwnFile; }
  // Whether the identity of the model was only given at this read (its file stored none).
  bool IdentityGivenAtRead() const { return fIdentityGivenAtRead; }
  // The names of the objects that took at this read the identity their links store (an earlier release
  // that saved the file again had dropped it); each is given once.
  TStringArray TakeIdentitiesTakenFromLinks();
  // The model was read from another problem's file (Load Geometry Model From): the IDs that file gave
  // and knows to be gone are that problem's history, not the one the problem's links were made in. The
  // model takes a new identity, so that no link stored before is judged by that history: it binds by
  // its object's identity or by ID and name, and is never left out as deleted (IsGoneLink).
  void BeginHistoryInThisProblem();
  // The model was made empty since its file was missing: it knows nothing of the objects the other
  // models link to.
  bool StandsInForMissingFile() const { return fStandsInForMissingFile; }
  void SetStandsInForMissingFile(bool value) { fStandsInForMissingFile = value; }
  // Whether the model was read from a file written while it stood in for a missing one.
  bool ReadAsStandIn() const { return fReadAsStandIn; }
  int GetSelectedBasics(TGeomBasic basic, TGeomObjectArray& objects) const;
  int SelectAllBasics(TGeomBasic basic, bool value);
  int SelectSelectionGenerated(bool selection, bool recursive);
  // Copies of the selected objects of the kind are appended as "Copy of ..." with new IDs; the
  // sources are deselected. The number of sources; copiedwithgenerated the growth of the list.
  int CopySelectedBasics(TGeomBasic basic, int& copiedwithgenerated, std::string& error);
  // Deletes, in list order, the selected objects of the kind that nothing else is built on; those
  // that are kept stay selected. The number deleted.
  int DeleteSelectedBasics(TGeomBasic basic, bool deletegenerated, std::string& error);
  // Runs the selection dialog over the objects of the kind: the number selected afterwards, -1
  // when cancelled or when there is no object of the kind (then no dialog opens).
  int SelectingObjects(TGeomBasic basic, int& done, int& undone, const TBeginPickMethod& pickproc);
  bool FindObject(TGeomObject* value, TGeomBasic& objectbasic) const;
  // The last object named TargetName; when it is not of the kind, it is still handed out in
  // Target but the result is False.
  bool TryFindObject(const std::string& TargetName, TGeomBasic basic, TGeomObject*& Target, std::string& error) const;
  // A new system of the named type (Cartesian, with the fallback message in error, for an unknown
  // type) placed like the working space's system. The caller owns it.
  bool TryCreateSystem(const std::string& LCSName, TBaseSystem*& aLCS, std::string& error) const;

  // --- the preview object ---
  void AssignTryObject(TGeomObject* instance);
  void FreeTryObject();
  // Appends the object with its generated objects (unless already there) and shows it.
  void AddObject(TGeomObject* instance);
  bool AddExternalObject(TGeomObject* instance);

  // --- creation commands ---
  // Get... builds an object from names of model objects, formulas (checked and evaluated with the
  // model's translator) and the type name of a local system, and hands it out without adding it
  // anywhere. TryCreate... makes it the preview object; Create... adds it to the model. Each frees
  // the preview first. Failures give nil with the reason in error, and the model keeps what it had.
  TBasePoint* GetPoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                       const std::string& sx3, const std::string& LCSName, std::string& error);
  TBasePoint* GetPointAtLine(const std::string& aName, const std::string& TargetLineName, const std::string& lc,
                             std::string& error);
  TBaseLine* GetStraightLine(const std::string& aName, const std::string& BeginPointName,
                             const std::string& EndPointName, const std::string& LCSName, std::string& error);
  TBaseLine* GetParametric3DCurve(const std::string& aName, const std::string& s1, const std::string& s2,
                                  const std::string& s3, const std::string& LCSName, const TStringArray& pnames,
                                  const TStringArray& pvalues, std::string& error);
  TBaseLine* GetLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName, const std::string& sf1,
                              const std::string& sf2, const std::string& LCSName, const TStringArray& pnames,
                              const TStringArray& pvalues, std::string& error);
  TBaseSurface* GetParametric3DSurface(const std::string& aName, const std::string& s1, const std::string& s2,
                                       const std::string& s3, const std::string& LCSName, const TStringArray& pnames,
                                       const TStringArray& pvalues, std::string& error);
  TBaseSurface* GetTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                  const std::string& SecondLineName, const std::string& LCSName, std::string& error);
  // Left is the first line, top the second, right the third, bottom the fourth.
  TBaseSurface* GetFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                   const std::string& SecondLineName, const std::string& ThirdLineName,
                                   const std::string& FourthLineName, std::string& error);
  TBaseSurface* GetExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                   const std::string& DirectiveLineName, std::string& error);
  // A solid bounded by the selected surfaces; every surface of the model is deselected.
  TBaseSolid* GetSolid(const std::string& aName, const std::string& aMaterialName, std::string& error);
  // An instance of a registered custom parametric-solid class, in the working space's own system.
  TBaseSolid* GetCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                       const std::string& aMaterialName, const TStringArray& pvalues,
                                       std::string& error);
  TBaseSolid* GetParametricSolid(const std::string& aName, const std::string& LCSName,
                                 const std::string& aMaterialName, const TStringArray& pnames,
                                 const TStringArray& pvalues, const TStringVectorArray& sfunctions,
                                 std::string& error);

  TBasePoint* TryCreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                             const std::string& sx3, const std::string& LCSName, std::string& error);
  TBasePoint* CreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                          const std::string& sx3, const std::string& LCSName, std::string& error);
  TBasePoint* TryCreatePointAtLine(const std::string& aName, const std::string& TargetLineName,
                                   const std::string& lc, std::string& error);
  TBasePoint* CreatePointAtLine(const std::string& aName, const std::string& TargetLineName, const std::string& lc,
                                std::string& error);
  TBaseLine* TryCreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                   const std::string& EndPointName, const std::string& LCSName, std::string& error);
  TBaseLine* CreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                const std::string& EndPointName, const std::string& LCSName, std::string& error);
  TBaseLine* TryCreateParametric3DCurve(const std::string& aName, const std::string& s1, const std::string& s2,
                                        const std::string& s3, const std::string& LCSName,
                                        const TStringArray& pnames, const TStringArray& pvalues, std::string& error);
  TBaseLine* CreateParametric3DCurve(const std::string& aName, const std::string& s1, const std::string& s2,
                                     const std::string& s3, const std::string& LCSName, const TStringArray& pnames,
                                     const TStringArray& pvalues, std::string& error);
  TBaseLine* TryCreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                    const std::string& sf1, const std::string& sf2, const std::string& LCSName,
                                    const TStringArray& pnames, const TStringArray& pvalues, std::string& error);
  TBaseLine* CreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                 const std::string& sf1, const std::string& sf2, const std::string& LCSName,
                                 const TStringArray& pnames, const TStringArray& pvalues, std::string& error);
  TBaseSurface* TryCreateParametric3DSurface(const std::string& aName, const std::string& s1, const std::string& s2,
                                             const std::string& s3, const std::string& LCSName,
                                             const TStringArray& pnames, const TStringArray& pvalues,
                                             std::string& error);
  TBaseSurface* CreateParametric3DSurface(const std::string& aName, const std::string& s1, const std::string& s2,
                                          const std::string& s3, const std::string& LCSName,
                                          const TStringArray& pnames, const TStringArray& pvalues,
                                          std::string& error);
  TBaseSurface* TryCreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                        const std::string& SecondLineName, const std::string& LCSName,
                                        std::string& error);
  TBaseSurface* CreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                     const std::string& SecondLineName, const std::string& LCSName,
                                     std::string& error);
  TBaseSurface* TryCreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                         const std::string& SecondLineName, const std::string& ThirdLineName,
                                         const std::string& FourthLineName, std::string& error);
  TBaseSurface* CreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                      const std::string& SecondLineName, const std::string& ThirdLineName,
                                      const std::string& FourthLineName, std::string& error);
  TBaseSurface* TryCreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                         const std::string& DirectiveLineName, std::string& error);
  TBaseSurface* CreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                      const std::string& DirectiveLineName, std::string& error);
  TBaseSolid* CreateSolid(const std::string& aName, const std::string& aMaterialName, std::string& error);
  TBaseSolid* TryCreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                             const std::string& aMaterialName, const TStringArray& pvalues,
                                             std::string& error);
  TBaseSolid* CreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                          const std::string& aMaterialName, const TStringArray& pvalues,
                                          std::string& error);
  TBaseSolid* TryCreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                       const std::string& aMaterialName, const TStringArray& pnames,
                                       const TStringArray& pvalues, const TStringVectorArray& sfunctions,
                                       std::string& error);
  TBaseSolid* CreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                    const std::string& aMaterialName, const TStringArray& pnames,
                                    const TStringArray& pvalues, const TStringVectorArray& sfunctions,
                                    std::string& error);
  // A coordinate-system test object at the local position (slpx, slpy, slpz) with the local vector
  // (slx, sly, slz), added to the model; every faulty formula is described, each followed by CR.
  TCSVTest* CreateCSVTest(const std::string& aName, const std::string& slpx, const std::string& slpy,
                          const std::string& slpz, const std::string& slx, const std::string& sly,
                          const std::string& slz, std::string& error);

  // --- properties ---
  TGeomObject* TryObject() const { return fTryObject; }
  TGeomBasics Primitives() const { return fPrimitives; }
  void SetPrimitives(TGeomBasics value) { fPrimitives = value; }
  const TGeomObjectArray& Objects() const { return fObjects; }
  TWorkingSpace* WorkingSpace() const { return fWorkingSpace; }
  void SetWorkingSpace(TWorkingSpace* value) { fWorkingSpace = value; }
  // Whether the problem's material model holds a material of the name: a solid of the model takes
  // only such a material. Set by the problem that binds the model; without it (a geometry of no
  // problem) a solid takes any name a material could bear.
  using TMaterialHeld = std::function<bool(const std::string& name)>;
  void SetMaterialHeld(TMaterialHeld held) { fMaterialHeld = std::move(held); }
  // The solids from the object at index first on whose material their Material Name row refuses, as
  // the row refuses it, one text each. A file of an earlier release may name such a material: the
  // reader keeps the name as stored (a material named so may yet be added, and the material model's
  // repairs of its names are followed), and whoever reads the file tells these in the open's box, so
  // that no save writes them back unsaid.
  TStringArray SolidMaterialRefusals(std::size_t first = 0) const;
  // The same for the solids among objects (of this model or about to join it).
  TStringArray SolidMaterialRefusals(const TGeomObjectArray& objects) const;

 private:
  // The preview made by get (which may be nil).
  // Both refuse, with the reason in error, a name the model's rule refuses.
  template <class T, class Get>
  T* TryCreateWith(const std::string& aName, std::string& error, Get get);
  // The object made by get, added to the model.
  template <class T, class Get>
  T* CreateWith(const std::string& aName, std::string& error, Get get);
  // The judgement of a solid's material within this model: the name rule, and a material of the
  // problem where the model is bound to one. The creation commands judge with it before they build,
  // as the Material Name row of a solid the model holds does.
  TMaterialHeld SolidMaterialHeld() const;
  // Raises the row's refusal (TBaseSolid::RequireMaterialName) for a solid of the name.
  void RequireSolidMaterial(const std::string& aName, const std::string& aMaterialName) const;
  // Whether an object of the model other than self bears the name.
  bool NameTakenByAnother(const std::string& name, const TGeomObject* self) const;
  // Gives the objects from index first on the model's name rule: a name it refuses becomes the next
  // free one (an earlier object keeps its name). The repairs, as RepairText names them; noted in the
  // stream of a read, when given, with the object's other repairs naming it by its new name.
  TStringArray AdoptObjects(std::size_t first, TUntypedDataIO* untyped = nullptr);

  TGeomObject* fTryObject = nullptr;  // owned, not in fObjects
  TGeomBasics fPrimitives;
  TGeomObjectArray fObjects;         // owned
  // Called before objects go: their IDs stay given.
  void KeepHighestGivenID() { fHighestGivenID = HighestGivenID(); }

  TWorkingSpace* fWorkingSpace = nullptr;
  TMaterialHeld fMaterialHeld;
  TStringArray fAddedRepairs;
  bool fStandsInForMissingFile = false;
  bool fReadAsStandIn = false;
  int fHighestGivenID = -1;
  mutable std::string fIdentity;
  // What the file read held: an identity, a highest ID, how earlier links bind (-1: not stored).
  std::string fStoredIdentity;
  bool fReadIdentity = false;
  bool fReadHighestID = false;
  int fStoredEarlierLinks = -1;
  TLinkMatch fEarlierLinks = TLinkMatch::lmIDAndName;
  bool fOwnFile = true;
  bool fIdentityGivenAtRead = false;
};

// Registers TGeometryModel in the model hierarchy (beginning it when needed); safe to call again.
void RegisterGeometryModelClasses();
void UnregisterGeometryModelClasses();

}  // namespace veltra
