#pragma once
// The boundary model: every boundary-element set of a problem, associated with the problem's
// geometry model whose surfaces the sets are meshed on. It answers queries by kind and by solid,
// selects sets, puts conditions on the selected ones, draws the sets and their conditions on one
// colour scale per quantity, and detaches and re-links the sets' targets around reloading the
// geometry. It also creates, refreshes, refines and removes the surface meshes.
//
// File ("bmdl"): the model file layout of Models.h with the class name "TBoundaryModel"; under
// "Objects" the sets by class name, each with its parameters and conditions. A read set keeps
// its stored mesh; its target is found again by RestoreConnections (by ID and name). A file with
// a set that names no target at all is refused whole, naming the sets.
//
// Ownership: the model owns its sets. The geometry model and the translator belong to the problem.
//
// Operations report through an error text of lines joined by lone carriage returns; the counting
// operations return how many surfaces or sets succeeded.

#include <functional>
#include <string>
#include <vector>

#include "Boundary.h"
#include "Models.h"

namespace veltra {

class TGeometryModel;
class TBaseSolid;

// What a command on the selected boundary objects says when none is selected.
inline constexpr const char* NoBoundarySelectedText = "No boundary selected.";

class TBoundaryModel : public TVisualModel {
  VELTRA_CLASS(TBoundaryModel, TVisualModel)

  TBoundaryModel() = default;
  // Leaves the ID counter also when deleted without Free.
  ~TBoundaryModel() override;

  // --- the model protocol ---
  void ResetIDCounters() override;
  void UpdateIDCounters() override;
  void ReleaseIDCounters() override;
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  std::string Statistics() override;
  void SelectAllBasicObjects(bool selected) override { SelectAllBasics(bbBase, selected); }
  bool JustDeleteObjects() override;
  bool AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded, std::string& error) override;
  bool CompressObjectIDs() override;
  PObject FindObjectByName(const std::string& aName) override;
  bool DestroyAllObjects(std::string& error) override;
  bool MergeAndRemoveConnections(std::string& error) override;
  bool NeedRestoreConnections() override;
  bool RestoreConnections(bool trylater, std::string& error) override;
  std::string DefaultExtension() const override { return "bmdl"; }
  TPlotMethod GetAdditionalObjectPlot() override;
  TVisualizeProcedure GetBasicObjectVisualization() const override;
  void Plot() override;
  void PlotAfterAll() override;
  TBoundingBox CalculateBoundingBox() override;
  // One colour legend per quantity that has conditions, stacked down from (20, 20) on the screen
  // (the current one by default); returns the bottom of the last legend, 0 when none is drawn.
  int PlotConditionsPalett();
  int PlotConditionsPalett(T3DScreen* screen);
  void PlotConditions();
  void UpdateConditionsPlotLimits();

  // --- association and queries ---
  void AssignGeometry(TGeometryModel* Value) { fGeometry = Value; }
  TGeometryModel* Geometry() const { return fGeometry; }
  bool CheckGeometryAssociated(std::string& error) const;
  const TBoundaryArray& Boundaries() const { return fBoundaries; }
  // Takes the set into the model (once).
  void AddBoundary(TBaseBoundaryElements* set);
  int GetBasicObjects(TBoundaryBasic basic, TBoundaryArray& items) const;
  int GetSurfaceElements(TBoundaryArray& items) const;
  bool FindObject(TGeomObject* value, TBoundaryBasic& objectbasic) const;
  int SelectAllBasics(TBoundaryBasic basic, bool selected);
  int SelectConnectedBasics(TBoundaryBasic basic, bool connected, bool selected);
  int SelectedObjectsNumber(TBoundaryBasic basic) const;
  int SelectingObjects(TBoundaryBasic basic, int& done, int& undone, const TBeginPickMethod& pickproc);
  TBaseSurface* FindSurface(const std::string& SurfaceName) const;
  TBaseSurfaceBoundaryElements* FindSurfaceBoundary(const TBaseSurface* surface) const;
  int GetBoundariesForSolid(const TBaseSolid* solid, TBoundaryArray& boundaries) const;
  int GetBoundaryConditionsCount() const { return CountBoundaryConditions(fBoundaries); }
  int GetBoundaryConditions(TConditionsArray& items) const { return CollectBoundaryConditions(fBoundaries, items); }
  int RemoveGeometryConnections(const TGeomObjectArray& items);
  // The sets that lie on one of the items (their addresses are only compared).
  TBoundaryArray BoundariesOn(const TGeomObjectArray& items) const;
  // Frees those of the sets that are still in the model; returns how many.
  int RemoveBoundaries(const TBoundaryArray& sets);
  const TQuantitiesLimits& PlotLimits() const { return fPlotLimits; }

  static std::string SurfaceNotFoundError(const std::string& SurfaceName);
  static std::string BoundaryForSurfaceNotFoundError(const std::string& SurfaceName);
  static bool CheckBoundaryObject(TBaseBoundaryElements* set, bool requireTarget, std::string& error);

  // --- one set ---
  bool RemoveBoundary(TBaseBoundaryElements* set, std::string& error);
  int LeaveOutUnconnected(TStringArray& names) override;
  bool RefreshBoundary(TBaseBoundaryElements* set, std::string& error);
  bool IncreaseBoundary(TBaseBoundaryElements* set, TFloat ratio, std::string& error);
  bool RemoveBoundaryConditions(TBaseBoundaryElements* set, std::string& error);

  // --- conditions on the selected sets (the number of sets that took them) ---
  // A condition is placed on every selected set or on none: when one set refuses it (a faulty
  // formula, or one that fails at a node of that set) the others keep theirs, the result is 0 and
  // error names each refusal. The visited sets are deselected either way.
  int SetTemperatureIForSelectedBoundaries(const std::string& aName, const std::string& temperature,
                                           std::string& error);
  int SetTemperatureIIForSelectedBoundaries(const std::string& aName, const std::string& heatflow, std::string& error);
  int SetTemperatureIIIForSelectedBoundaries(const std::string& aName, const std::string& httemperature,
                                             const std::string& htcoefficient, std::string& error);
  int SetElectricPotentialForSelectedBoundaries(const std::string& aName, const std::string& potential,
                                                std::string& error);
  int SetElectricFieldForSelectedBoundaries(const std::string& aName, const std::string& field, std::string& error);
  int SetDisplacementForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                           const TStringVector& components, std::string& error);
  int SetForceForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                    const TStringVector& components, std::string& error);
  int SetRotationForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                       const TStringVector& components, std::string& error);
  int SetMomentForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                     const TStringVector& components, std::string& error);
  int SetSymmetryForSelectedBoundaries(const std::string& aName, const std::string& aType, std::string& error);
  int RemoveConditionsForSelectedBoundaries(std::string& error);

  // --- surface mesh creation ---
  TSurfaceMeshParameters* GetSurfaceMeshParameters(const std::string& MeshUnit, const std::string& sd1,
                                                   const std::string& sd2, const std::string& sd3,
                                                   const std::string& sd4, const std::string& sr1,
                                                   const std::string& sr2, const std::string& sr3,
                                                   const std::string& sr4, std::string& error);
  TBaseSurfaceBoundaryElements* CreateMeshOnSurface(TBaseSurface* surface, const std::string& ElementType,
                                                    const std::string& MeshUnit, const std::string& sd1,
                                                    const std::string& sd2, const std::string& sd3,
                                                    const std::string& sd4, const std::string& sr1,
                                                    const std::string& sr2, const std::string& sr3,
                                                    const std::string& sr4, std::string& error);
  TBaseSurfaceBoundaryElements* CreateUniformMeshOnSurface(TBaseSurface* surface, const std::string& ElementType,
                                                           const std::string& MeshUnit, const std::string& elemcount,
                                                           std::string& error);
  TBaseSurfaceBoundaryElements* CreateZeroCurvatureMeshOnSurface(TBaseSurface* surface,
                                                                 const std::string& ElementType,
                                                                 const std::string& MeshUnit,
                                                                 const std::string& curveelementcount,
                                                                 std::string& error);
  TBaseSurfaceBoundaryElements* CreateSurfaceMesh(const std::string& TargetName, const std::string& ElementType,
                                                  const std::string& MeshUnit, const std::string& sd1,
                                                  const std::string& sd2, const std::string& sd3,
                                                  const std::string& sd4, const std::string& sr1,
                                                  const std::string& sr2, const std::string& sr3,
                                                  const std::string& sr4, std::string& error);
  TBaseSurfaceBoundaryElements* CreateUniformSurfaceMesh(const std::string& TargetName, const std::string& ElementType,
                                                         const std::string& MeshUnit, const std::string& elemcount,
                                                         std::string& error);
  int CreateSelectedSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit, const std::string& sd1,
                                const std::string& sd2, const std::string& sd3, const std::string& sd4,
                                const std::string& sr1, const std::string& sr2, const std::string& sr3,
                                const std::string& sr4, std::string& error);
  int CreateSelectedSolidsSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                      const std::string& sd1, const std::string& sd2, const std::string& sd3,
                                      const std::string& sd4, const std::string& sr1, const std::string& sr2,
                                      const std::string& sr3, const std::string& sr4, std::string& error);
  int CreateSelectedSurfaceUniformMesh(const std::string& ElementType, const std::string& MeshUnit,
                                       const std::string& totalelementcount, std::string& error);
  int CreateSelectedSolidsUniformSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                             const std::string& totalelementcount, std::string& error);
  int CreateSelectedSurfaceZeroCurvatureMesh(const std::string& ElementType, const std::string& MeshUnit,
                                             const std::string& curveelementcount, std::string& error);
  int CreateSelectedSolidsZeroCurvatureSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                   const std::string& curveelementcount, std::string& error);
  int SelectSurfacesOfSelectedSolids();
  // The surfaces the last mesh command of the selection above left without the mesh it asked
  // for, one line each: the surface's name and why (an existing mesh then stays as it was).
  const std::vector<std::string>& Unmeshed() const { return fUnmeshed; }

  // The faces the last refresh of meshes found failing at a node (each fault a line: the solid, the
  // face and the formula); empty when every face evaluated. Their meshes were kept as they stood and
  // no longer follow their faces, so that a solve's set-up refuses on them.
  const std::string& RefreshFaceFaults() const { return fRefreshFaceFaults; }

  bool RefreshSurfaceBoundary(TBaseSurface* surface, std::string& error);
  bool RemoveSurfaceBoundary(TBaseSurface* surface, std::string& error);
  int ForSelectedSurfaces(const std::function<bool(TBaseSurface*, std::string&)>& operation, std::string& error);
  int RefreshSelectedSurfaceMesh(std::string& error);
  int RefreshAllSurfaceMesh(std::string& error);
  int RemoveSelectedSurfaceMesh(std::string& error);
  int RemoveAllSurfaceMesh(std::string& error);
  int RemoveDisconnectedSurfaceMesh(std::string& error);
  int RefreshSelectedBoundaries(std::string& error);
  int RemoveSelectedBoundaries(std::string& error);
  int IncreaseSelectedSurfaceMesh(TFloat ratio, std::string& error);

 private:
  // The selected sets, first to last (or last to first), each given op and deselected.
  int ForSelectedBoundaries(bool backwards, const std::function<bool(TBaseBoundaryElements&, std::string&)>& op,
                            std::string& error);
  // Refresh, and False with the texts of the conditions that failed at a node of the new mesh.
  bool RefreshedWithConditions(TBaseBoundaryElements& set, std::string& error);
  // A condition creator on every selected set, first to last, placed only when all take it.
  int ConditionsForSelectedBoundaries(const std::function<bool(TBaseBoundaryElements&, std::string&)>& creator,
                                      std::string& error);
  // The geometry model's surfaces; 0 with "No object selected." in error when it has none.
  int GeometrySurfaces(TGeomObjectArray& surfaces, std::string& error) const;
  // Welds the meshes of every solid that the surface bounds, so that their shared lines meet
  // bit for bit.
  void WeldSolidMeshes(const TGeomObject* surface);

  // Selects the surfaces of the selected solids and deselects the solids; the sum of their
  // surface counts.
  int SelectSurfacesOfSolids();
  // Hands the selected solids' surfaces to mesh (with deselectSets, after deselecting every
  // surface set). "No Solid selected." when no surface is selected then; when nothing is meshed
  // the geometry selection is put back as it was.
  int MeshSurfacesOfSelectedSolids(bool deselectSets, std::string& error,
                                   const std::function<int(std::string&)>& mesh);
  // The uniform mesh of N elements over the selected surfaces, each line divided once for all the
  // surfaces it bounds.
  int MeshSelectedSurfacesUniformly(const std::string& ElementType, const std::string& MeshUnit, TFloat N,
                                    std::string& error);
  // Notes a surface that a mesh command of the selection could not mesh.
  void NoteUnmeshed(const TGeomObject& surface, const std::string& message);
  // Selects exactly the surfaces that carry a mesh.
  void SelectMeshedSurfaces();

  TGeometryModel* fGeometry = nullptr;  // not owned
  TBoundaryArray fBoundaries;           // owned
  TQuantitiesLimits fPlotLimits;
  std::vector<std::string> fUnmeshed;
  std::string fRefreshFaceFaults;
};

// The set lists of one request (the solver makes one per solid); owns nothing.
class TBoundaryManager : public TPersistent {
  VELTRA_CLASS(TBoundaryManager, TPersistent)

  virtual void AssignBoundaries(const TBoundaryArray& Value) { fBoundaries = Value; }
  TBaseBoundaryElements* FindBoundary(const TBaseConditions* conditions) const {
    return FindBoundaryOfConditions(fBoundaries, conditions);
  }
  // One entry per surface set of the list, in list order: global nodes, normals, both tangents
  // and the element-node matrix, copied at the moment of the call. Returns the number of entries.
  int GetSurfaceData(TVectorMatrix& nodes, TVectorMatrix& normals, TVectorMatrix& tangents1,
                     TVectorMatrix& tangents2, TIntMatrixArray& elements) const;

 private:
  TBoundaryArray fBoundaries;
};

// Registers TBoundaryModel (and the boundary classes) in the registry; safe to call again.
void RegisterBoundaryModelClasses();
void UnregisterBoundaryModelClasses();

}  // namespace veltra
