#pragma once
// Boundary-element sets and their mesh parameters.
//
// A set is a mesh laid on one geometry object, its target (not owned). It is a geometry object
// itself: drawn, picked and stored like one. It owns one mesh-parameters object and at most two
// conditions (the newest first) and wires each condition to its nodes through getters bound to
// itself. Every node array exists globally (computed by meshing) and in the set's own system.
// Geometry nodes are the mesh vertices; functional nodes are the element centres in parameter
// space, one per element ("Constant (1 node)" elements).
//
// Sets number themselves from a counter of their own, apart from the geometry objects'.
//
// A set read from a file keeps its stored mesh and no target until the model restores it; it
// remeshes only when asked (Refresh, Increase, a parameter change).

#include <array>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "BoundaryConditions.h"
#include "Geometry.h"
#include "ObjectIDs.h"
#include "Mesh.h"
#include "Reflection.h"
#include "ScalarMath.h"

namespace veltra {

class TBaseSurface;
class TTranslator;
class TUntypedDataIO;

// Whether a mesh (its nodes and elements) can have been made on the face: both sample the one surface,
// so their boxes agree within the spans of their elements. A face not sampled yet cannot tell (true).
bool MeshCanLieOnFace(const TVectorArray& nodes, const TIntMatrix& elements, TGeomObject& face);
// Whether a surface mesh lies on the face: every node (or a spread of 64 of them) is the point the
// face's own map gives at the node's surface coordinates (c1, c2), to within the rounding of the
// place and size of what is compared. A mesh made on a face of another size or place is off by far
// more; one whose coordinates do not match its nodes lies on nothing.
bool MeshLiesOnFace(const TVectorArray& nodes, const TArray& c1, const TArray& c2, const TBaseSurface& face);

class TBaseBoundaryElements;

enum TBoundaryBasic : std::uint8_t { bbBase, bbPointBoundary, bbLineBoundary, bbSurfaceBoundary };
VELTRA_ENUM_INFO(TBoundaryBasic, bbBase, bbPointBoundary, bbLineBoundary, bbSurfaceBoundary);
inline constexpr int BoundaryBasicCount = 4;

inline constexpr std::array<const char*, BoundaryBasicCount> BoundaryBasicNames = {"BASE", "POINTBOUNDARY",
                                                                                  "LINEBOUNDARY", "SURFACEBOUNDARY"};
inline constexpr std::array<const char*, BoundaryBasicCount> BoundaryMeasureNames = {"Measure", "", "LINE LENGTH",
                                                                                    "SURFACE AREA"};

// ---------------------------------------------------------------------------------------------
// Mesh parameters
//
// One surface set holds at most MaxSurfaceMeshElements elements: divisions that would give more
// (a typed count of 1e12, 100 000 on every side, a refinement past it) are refused with
// SurfaceMeshLimitError and the existing mesh stays, rather than exhausting the memory.

inline constexpr TFloat MaxSurfaceMeshElements = 1'000'000;
std::string SurfaceMeshLimitError();
// The number of elements that meshing lays with these divisions (grid, fan or trapezoid), exact
// for any int divisions.
TFloat SurfaceMeshElementCount(TSurfaceMeshUnit unit, int d1, int d2, int d3, int d4);

class TBoundaryMeshParameters : public TPersistent {
  VELTRA_CLASS(TBoundaryMeshParameters, TPersistent)

  virtual bool CopyFrom(TBoundaryMeshParameters* prms);
  virtual bool IncreaseAllDivs(TFloat ratio);
  virtual std::string Information();
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  TBaseBoundaryElements* Owner() const { return fOwner; }
  void AssignOwner(TBaseBoundaryElements* value) { fOwner = value; }
  // Remeshes the owner (which does nothing without a target).
  void Changed();

 protected:
  TBaseBoundaryElements* fOwner = nullptr;  // not owned
  bool fReadRefused = false;
};

class TPointMeshParameters : public TBoundaryMeshParameters {
  VELTRA_CLASS(TPointMeshParameters, TBoundaryMeshParameters)
};

class TLineMeshParameters : public TBoundaryMeshParameters {
  VELTRA_CLASS(TLineMeshParameters, TBoundaryMeshParameters)
};

class TSurfaceMeshParameters : public TBoundaryMeshParameters {
  VELTRA_CLASS(TSurfaceMeshParameters, TBoundaryMeshParameters)

  bool CopyFrom(TBoundaryMeshParameters* prms) override;
  // Refused (nothing changes) for the reasons IncreaseRefusal gives.
  bool IncreaseAllDivs(TFloat ratio) override;
  // Why every division multiplied by ratio would make no usable mesh: a ratio that is not a
  // finite number above 0, divisions over the limit, or divisions that make no element. Empty
  // when the refinement may go ahead.
  std::string IncreaseRefusal(TFloat ratio) const;
  std::string Information() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;

  // Index 1..4; other indexes are ignored. Negative divisions become 0, zero ratios 1. A division
  // that would give a mesh over the limit is ignored.
  int GetDiv(int index) const;
  void SetDiv(int index, int value);
  TFloat GetRatio(int index) const;
  void SetRatio(int index, TFloat value);
  TSurfaceMeshUnit MeshUnit() const { return fMeshUnit; }
  void AssignMeshUnit(TSurfaceMeshUnit value);
  TFloat ElementCount() const;

  // Parameters from the texts of the mesh dialogs, evaluated by the translator; nil with the
  // translator's description in error at the first faulty formula (a fault of its evaluation,
  // such as a division by zero, included), or with SurfaceMeshLimitError for divisions over the
  // limit. The caller owns the result.
  static TSurfaceMeshParameters* GetSurfaceMeshParameters(TTranslator& translator, const std::string& MeshUnit,
                                                          const std::string& sd1, const std::string& sd2,
                                                          const std::string& sd3, const std::string& sd4,
                                                          const std::string& sr1, const std::string& sr2,
                                                          const std::string& sr3, const std::string& sr4,
                                                          std::string& error);

 private:
  std::array<std::int32_t, 4> fDiv{};
  std::array<TFloat, 4> fRatio{};
  TSurfaceMeshUnit fMeshUnit = smuTriangle;
};

// The base parameters class of each kind.
const std::array<TClass, BoundaryBasicCount>& MeshParametersBasicClass();
// The kind whose parameters class aClass inherits from, the most derived first; bbBase for none.
TBoundaryBasic MeshParametersBasic(TClass aClass);
TClass FindMeshParametersClassByName(const std::string& name);
// The unit of a caption ("Quad") or a name ("smuQuad"); smuTriangle when neither matches.
TSurfaceMeshUnit SurfaceMeshUnitOfText(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Boundary-element sets

using TBoundaryArray = std::vector<TBaseBoundaryElements*>;
using TBoundaryClass = TClass;

class TBaseBoundaryElements : public TGeomObject {
  VELTRA_CLASS(TBaseBoundaryElements, TGeomObject)

  // --- construction ---
  using TGeomObject::Create;
  // Adopts the parameters and meshes on the target at once.
  virtual void Create(const TBaseSystem* sys, TBoundaryMeshParameters* aParameters, TGeomObject* aTarget);
  void BeforeDestruction() override;
  std::string NameKind() const override { return "mesh"; }

  // --- own ID counter ---
  int NewObjectID() override { return NextID(); }
  static int NextID();
  static void SetCurrentID(int value);
  static void ResetCurrentID();
  static int CurrentID();
  static TObjectIDCounter& IDCounter();
  static void UpdateCurrentID(const TGeomObjectArray& objects);
  static void UpdateCurrentID(const TBoundaryArray& objects);

  // --- slots ---
  virtual void AssignTarget(TGeomObject* Value);
  virtual void Remesh();
  virtual void RemeshAndLocateSolid();
  virtual void LocateTargetSolid();
  virtual TBoundaryMeshParameters* CreateParameters();
  virtual void ClearMesh();
  virtual void UpdateLocalNodes();
  virtual TFloat UpdateMeasures();
  virtual void UpdateCenter();
  virtual void RefreshConditions();
  virtual void BuildMesh();
  virtual void UpdateMeshData();
  virtual void Rebuild();
  // False when the refined divisions would pass the limit (nothing changes then).
  virtual bool IncreaseMesh(TFloat ratio);
  virtual void SetValuesToConditionsObject(TBaseConditions* value);
  virtual TFloat GetMeasure();
  virtual int GetGlobalFuncNormals(TVectorArray& normals);
  virtual bool Refresh();
  virtual bool Increase(TFloat ratio);
  // Why Increase (ratio) would change nothing, in words for the user; empty when it may go ahead.
  virtual std::string IncreaseRefusal(TFloat ratio) const;
  // Whether the set names the object it covers: bound to it, or holding its stored name and ID
  // to be found again. A set read from a file without either covers nothing that can be found.
  bool NamesTarget() const;
  virtual int ConditionsCount() const;
  virtual bool FindConditions(const TBaseConditions* value) const;
  virtual void PlotConditions();
  virtual void DeleteConditions(bool free);
  virtual void AssignConditions(TBaseConditions* target);
  virtual void MergeConditions(bool free);
  virtual void PushUpConditions(bool free);
  virtual void RemoveMergedConditions(bool free);
  virtual TFloat Integral(const TArray& values);
  virtual TFloat Integral(const TArray& values, const TArray& weights);
  virtual TFloat Integral(const TScalarField& field);
  virtual TVector Integral(const TVectorArray& values);
  virtual TVector Integral(const TVectorArray& values, const TArray& weights);
  virtual TTenzor Integral(const TTenzorArray& values);
  virtual TTenzor Integral(const TTenzorArray& values, const TArray& weights);
  virtual bool SetTemperatureI(const std::string& aName, const std::string& temperature, std::string& error);
  virtual bool SetTemperatureII(const std::string& aName, const std::string& heatflow, std::string& error);
  virtual bool SetTemperatureIII(const std::string& aName, const std::string& httemperature,
                                 const std::string& htcoefficient, std::string& error);
  virtual bool SetElectricPotential(const std::string& aName, const std::string& potential, std::string& error);
  virtual bool SetElectricField(const std::string& aName, const std::string& field, std::string& error);
  virtual bool SetDisplacement(const std::string& aName, const std::string& direction,
                               const TStringVector& components, std::string& error);
  virtual bool SetForce(const std::string& aName, const std::string& direction, const TStringVector& components,
                        std::string& error);
  virtual bool SetRotation(const std::string& aName, const std::string& direction, const TStringVector& components,
                           std::string& error);
  virtual bool SetMoment(const std::string& aName, const std::string& direction, const TStringVector& components,
                         std::string& error);
  virtual bool SetSymmetry(const std::string& aName, const std::string& aType, std::string& error);
  // A class function, asked of a bare instance.
  virtual std::string TypeName() const;
  // The kind of geometry object the set meshes (points, lines, surfaces); a class function. A stored
  // target of another kind is none the set was made on: it stays unconnected.
  virtual TClass TargetClass() const;
  TClass LinkedClass() const override { return TargetClass(); }
  bool LiesOnLinked(TGeomObject& target) const override { return LiesOn(target); }

  // --- overrides of the geometry object ---
  TVector Center() const override { return fCenterPosition; }
  TBoundingBox CalculateBoundingBox() const override;
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;
  void ReFreshOnChange() override { Rebuild(); }
  void PlotObject(bool useAlpha) override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  TGeomObject* LinkedGeometryObject() const override;
  // Judged before the restore, binding nothing: whether the stored link, which would bind by ID and
  // name into a geometry other than the one it was made in, names a face the mesh does not lie on (a
  // solid made apart in a copy under the same IDs and names).
  bool MisfitsFaceByIDAndName(const TGeomObjectArray& objects);
  // Whether the mesh lies on the object: judged on the object's exact geometry where the set stores
  // where on it each node was made (a surface set), else by the drawing it samples (MeshCanLieOnFace).
  virtual bool LiesOn(TGeomObject& target) const;
  // Set by the model before the restore: a mesh of the same solid misfits its face, so the solid of
  // that name is not the one this set was made on either, and the set binds none of its faces by ID
  // and name.
  void SetSolidMisfits(bool value) { fSolidMisfits = value; }
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool ReadByNames(TUntypedDataIO& untyped) override;

  // --- the targets of the conditions' getters ---
  void CenterGetter(TVector& v) const { v = fCenterPosition; }
  int GetLocalPlotNodes(TVectorArray& nodes) const;
  int GetGlobalPlotNodes(TVectorArray& nodes) const;
  int GetLocalFuncNodes(TVectorArray& nodes) const;
  int GetGlobalFuncNodes(TVectorArray& nodes) const;
  int GetPlotElems(TIntMatrix& elems) const;

  void MergeTargetAttributes();
  void MergeTargetAttributesAndRemoveConnection();
  // Copies the values into the own parameters and remeshes; only with a target and own
  // parameters of the same class. The value stays with the caller.
  bool AssignParameters(TBoundaryMeshParameters* Value);

  // "Error in boundary function" with the formula of the first condition that failed at a node of
  // this set in its last evaluation; empty when none did.
  std::string ConditionsFault() const;
  // Runs one of the condition creators (SetTemperatureI .. SetSymmetry) without placing what it
  // makes: the new condition, named and evaluated on this set's nodes, is handed back (the caller
  // owns it until PlaceConditions), or nil with the creator's message. The set stays as it was.
  // Lets a command over several sets place its conditions only when every set takes one.
  TBaseConditions* TrialConditions(const std::function<bool(TBaseBoundaryElements&, std::string&)>& creator,
                                   std::string& error);
  // Puts a condition wired to this set in the first slot; the first moves down and the second
  // is freed.
  void PlaceConditions(TBaseConditions* value);

  TGeomObject* Target() const { return fTarget; }
  const std::string& TargetSolid() const { return fTargetSolid; }
  // The ID of the solid TargetSolid names, as last located; -1 until located (a set read from a
  // file whose target is not found), since a name alone binds no solid.
  int TargetSolidID() const { return fTargetSolidID; }
  TBoundaryMeshParameters* Parameters() const { return fParameters; }
  TBaseConditions* Conditions1() const { return fConditions1; }
  TBaseConditions* Conditions2() const { return fConditions2; }
  int GeomNodesCount() const { return int(fGlobalGeomNodes.size()); }
  int FuncNodesCount() const { return int(fGlobalFuncNodes.size()); }
  int ElementsCount() const { return int(fENNums.size()); }
  const TVectorArray& GlobalGeomNodes() const { return fGlobalGeomNodes; }
  const TVectorArray& LocalGeomNodes() const { return fLocalGeomNodes; }
  const TVectorArray& GlobalFuncNodes() const { return fGlobalFuncNodes; }
  const TVectorArray& LocalFuncNodes() const { return fLocalFuncNodes; }
  const TIntMatrix& ENNums() const { return fENNums; }
  // Puts a geometry node where the mesh of a neighbouring set has the same node, so that the two
  // meshes meet bit for bit; UpdateMeshData then brings the derived data up to date.
  void MoveGlobalGeomNode(int index, const TVector& value) { fGlobalGeomNodes.at(std::size_t(index)) = value; }

 protected:
  // Creates, names and assigns a condition through setFormulas; on a refusal (a non-empty error)
  // the condition is freed and the set stays as it was.
  bool AddConditions(TClass cls, const std::string& aName, const std::function<void(TBaseConditions&)>& setFormulas,
                     const std::function<std::string(TBaseConditions&)>& refusal, std::string& error);
  bool SetScalarConditions(TClass cls, const std::string& aName, const std::string& text, std::string& error);
  bool SetVectorConditions(TClass cls, const std::string& aName, const std::string& direction,
                           const TStringVector& components, std::string& error);
  bool ReadConditionsSlot(TUntypedDataIO& untyped, TBaseConditions*& slot);

  TGeomObject* fTarget = nullptr;  // not owned
  std::string fTargetSolid;
  bool fSolidMisfits = false;
  int fTargetSolidID = -1;
  TBoundaryMeshParameters* fParameters = nullptr;  // owned
  TBaseConditions* fConditions1 = nullptr;         // owned
  TBaseConditions* fConditions2 = nullptr;         // owned
  TVector fCenterPosition = ZeroVector;
  TVectorArray fLocalGeomNodes, fGlobalGeomNodes;
  TIntMatrix fENNums;
  TVectorArray fLocalFuncNodes, fGlobalFuncNodes;
  bool fReadRefused = false;
  // While a record is read: "Conditions1" (or its older name "Conditions") was met.
  bool fConditions1Read = false;
  // While TrialConditions runs: where the creator leaves its condition instead of placing it.
  TBaseConditions** fTrialConditions = nullptr;
};

class TBasePointBoundaryElements : public TBaseBoundaryElements {
  VELTRA_CLASS(TBasePointBoundaryElements, TBaseBoundaryElements)
  TClass TargetClass() const override;
};

class TBaseLineBoundaryElements : public TBaseBoundaryElements {
  VELTRA_CLASS(TBaseLineBoundaryElements, TBaseBoundaryElements)
  TClass TargetClass() const override;
};

class TBaseSurfaceBoundaryElements : public TBaseBoundaryElements {
  VELTRA_CLASS(TBaseSurfaceBoundaryElements, TBaseBoundaryElements)
  TClass TargetClass() const override;

  using TBaseBoundaryElements::Create;
  void Create(const TBaseSystem* sys, TBoundaryMeshParameters* aParameters, TGeomObject* aTarget) override;

  void AssignTarget(TGeomObject* Value) override;
  TBoundaryMeshParameters* CreateParameters() override;
  void ClearMesh() override;
  void UpdateLocalNodes() override;
  TFloat UpdateMeasures() override;
  void UpdateCenter() override;
  bool IncreaseMesh(TFloat ratio) override;
  std::string IncreaseRefusal(TFloat ratio) const override;
  void SetValuesToConditionsObject(TBaseConditions* value) override;
  TFloat GetMeasure() override { return fSurfaceArea; }
  bool LiesOn(TGeomObject& target) const override;
  int GetGlobalFuncNormals(TVectorArray& normals) override;
  void PlotObject(bool useAlpha) override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  virtual void DrawElements(bool focused);
  virtual void DrawNodes(bool focused);
  virtual void DrawVectors(bool focused);
  virtual TBaseSurface* GetTargetSurface() const;
  virtual void SetTargetSurface(TBaseSurface* Value);
  virtual TVector NormalIntegral(const TVectorArray& values);
  virtual TVector NormalIntegral(const TVectorField& field);

  TFloat SurfaceArea() const { return fSurfaceArea; }
  const TArray& Areas() const { return fAreas; }
  TSurfaceMeshParameters* SurfaceParameters() const { return AsClass<TSurfaceMeshParameters>(fParameters); }

  // --- the targets of the surface getters ---
  int GetFuncLSC1(TArray& lcs) const;
  int GetFuncLSC2(TArray& lcs) const;
  int GetPlotLSC1(TArray& lcs) const;
  int GetPlotLSC2(TArray& lcs) const;
  int GetGlobalFuncTangents1(TVectorArray& v) const;
  int GetGlobalFuncTangents2(TVectorArray& v) const;
  int GetGlobalPlotNormals(TVectorArray& v) const;
  int GetGlobalPlotTangents1(TVectorArray& v) const;
  int GetGlobalPlotTangents2(TVectorArray& v) const;
  int GetLocalFuncNormals(TVectorArray& v) const;
  int GetLocalFuncTangents1(TVectorArray& v) const;
  int GetLocalFuncTangents2(TVectorArray& v) const;
  int GetLocalPlotNormals(TVectorArray& v) const;

  const TVectorArray& GlobalGeomNormals() const { return fGlobalGeomNormals; }
  const TVectorArray& GlobalFuncNormals() const { return fGlobalFuncNormals; }
  const TArray& LSGeomCoord1() const { return fLSGeomCoord1; }
  const TArray& LSGeomCoord2() const { return fLSGeomCoord2; }
  const TArray& LSFuncCoord1() const { return fLSFuncCoord1; }
  const TArray& LSFuncCoord2() const { return fLSFuncCoord2; }

 protected:
  // The twelve frame arrays with their stored keys.
  std::array<std::pair<const char*, TVectorArray*>, 12> FrameArrays();

  TVectorArray fLocalGeomNormals, fGlobalGeomNormals, fLocalGeomTangents1, fLocalGeomTangents2,
      fGlobalGeomTangents1, fGlobalGeomTangents2, fLocalFuncNormals, fGlobalFuncNormals, fLocalFuncTangents1,
      fLocalFuncTangents2, fGlobalFuncTangents1, fGlobalFuncTangents2;
  TArray fLSGeomCoord1, fLSGeomCoord2, fLSFuncCoord1, fLSFuncCoord2;
  TArray fAreas;
  TFloat fSurfaceArea = 0;
};

// The base class of each kind of set.
const std::array<TClass, BoundaryBasicCount>& BoundaryBasicClass();
TClass FindBoundaryClassByName(const std::string& name);

// Routines over arrays of sets (nil entries skipped).
void PlotBoundaryConditions(const TBoundaryArray& sets);
int CountBoundaryConditions(const TBoundaryArray& sets);
int CollectBoundaryConditions(const TBoundaryArray& sets, TConditionsArray& conditions);
TBaseBoundaryElements* FindBoundaryOfConditions(const TBoundaryArray& sets, const TBaseConditions* conditions);

}  // namespace veltra
