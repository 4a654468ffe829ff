#pragma once
// The fictitious model: the ordered list of fictitious regions of one problem, tied to the
// geometry model whose solids are the regions' targets. It is stored as any model ("fmdl"); the
// regions come back detached, remembering their targets' IDs and names, and RestoreConnections
// attaches them once a geometry is associated. The viewer reads it without a geometry and draws
// the regions from their stored extents.
//
// Every operation reports failures through its result and a var error text; none raises for a
// missing geometry, solid, class or region. The error text is cleared at the start of each
// operation, except by CheckGeometryAssociated and RestoreConnections, which callers chain.

#include <functional>
#include <string>

#include "FCR.h"
#include "Models.h"

namespace veltra {

class TBaseSolid;
class TGeometryModel;

class TFictitiousModel : public TVisualModel {
  VELTRA_CLASS(TFictitiousModel, TVisualModel)

  // Leaves the ID counter also when deleted without Free.
  ~TFictitiousModel() override;

  // --- the model protocol ---
  void ResetIDCounters() override;
  void UpdateIDCounters() override;
  void ReleaseIDCounters() override;
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  std::string Statistics() override;
  void SelectAllBasicObjects(bool selected) override;
  // Not offered by this model: they refuse and change nothing.
  bool JustDeleteObjects() override { return false; }
  bool AddObjectsFromModelFile(const std::string&, std::string&, std::string&) override { return false; }
  bool CompressObjectIDs() override { return false; }
  PObject FindObjectByName(const std::string&) override { return nullptr; }
  bool DestroyAllObjects(std::string& error) override;
  bool MergeAndRemoveConnections(std::string& error) override;
  bool NeedRestoreConnections() override;
  bool RestoreConnections(bool trylater, std::string& error) override;
  // The regions stored with a target that have none now (published: the viewer names them at the
  // open, Models.Connections.h).
  TStringArray UnconnectedObjectNames() const;
  std::string DefaultExtension() const override { return "fmdl"; }
  TVisualizeProcedure GetBasicObjectVisualization() const override;
  void Plot() override;
  void PlotAfterAll() override;
  TBoundingBox CalculateBoundingBox() override;

  // --- operations ---
  bool CheckGeometryAssociated(std::string& error) const;
  TBaseSolid* FindSolid(const std::string& SolidName) const;
  static std::string SolidNotFoundError(const std::string& SolidName);
  int GetRegionsForSolid(const TBaseSolid* solid, TRegionArray& items) const;
  int GetBasicObjects(TFictitiousBasic basic, TRegionArray& items) const;
  TFictitiousRegion* CreateFCR(TBaseSolid* TargetSolid, TRegionClass FCRClass, const std::string& aName,
                               const TStringVector& sp0, const TStringVector& sr, std::string& error);
  TFictitiousRegion* CreateFCR(const std::string& TargetSolid, const std::string& FCRClass, const std::string& aName,
                               const TStringVector& sp0, const TStringVector& sr, std::string& error);
  int ReoderRegion(const std::string& name, int delta, std::string& error);
  int RemoveRegionsForSelectedSolids(std::string& error);
  int RefreshRegionsForSelectedSolids(std::string& error);
  int RemoveSelectedRegions(std::string& error);
  int RefreshSelectedRegions(std::string& error);
  int RestoreBasisForSelectedRegions(TPhysicalQuantity q, std::string& error);
  int RestoreBasisForSelectedSolidRegions(TPhysicalQuantity q, std::string& error);
  int RemoveGeometryConnections(const TGeomObjectArray& items);
  int SelectingObjects(TFictitiousBasic basic, int& done, int& undone);

  // --- properties ---
  TGeometryModel* Geometry() const { return fGeometry; }
  void SetGeometry(TGeometryModel* value) { fGeometry = value; }
  const TRegionArray& Regions() const { return fRegions; }

 private:
  using TRegionAction = std::function<bool(TFictitiousRegion*, std::string&)>;
  using TSolidAction = std::function<int(TBaseSolid*, std::string&)>;

  int IndexOfRegion(const std::string& name) const;
  int MoveRegion(int index, int delta, std::string& error);
  bool DeleteRegion(TFictitiousRegion* region, std::string& error);
  int ForRegionsOfSolid(TBaseSolid* solid, const TRegionAction& action, std::string& error);
  int ForSelectedSolids(const TSolidAction& action, std::string& error);
  int RestoreBasisOf(const TRegionArray& regions, TPhysicalQuantity q, std::string& error);
  // Ties a region the model takes in to its fellows (the name rule) and its geometry (the target).
  void LinkRegion(TFictitiousRegion* region);

  TRegionArray fRegions;                // owned, in list order
  // Marks the attached regions' targets as linked within the geometry (before they are written or let
  // go of it).
  void StampTargets();
  TGeometryModel* fGeometry = nullptr;  // not owned
};

// The model's visualisation procedure: focuses or unfocuses a region.
void ShowRegionFocus(TObject* theobject, bool visualize);

// The region classes and the fictitious model, so that model files name them by class.
void RegisterFictitiousModelClasses();

}  // namespace veltra
