#pragma once
// The measuring model: a gamma problem's sources and detectors, stored in its own model file
// ("nmdl"), bound to solids of the problem's geometry model. It creates sources and detectors for
// the selected solids, deletes them by name or as chosen, refreshes them from their solids and
// takes part in the model protocol that keeps solid references as IDs and names while the geometry
// is away. Names follow one rule (ObjectNames.h) among the sources and among the detectors: the
// model gives each object it holds the test of its kind, a creation takes a free name, and a read
// makes a stored name that breaks the rule free, noting the repair.
//
// File: the model file layout of Models.h with the class name "TMeasuringModel"; under "Objects"
// two object arrays, all sources then all detectors, each object by class name. Objects read
// from a file are unbound until RestoreConnections binds them to the solids with the stored ID
// and name.
//
// Counts come back as the Parts' operations give them: -1 for a missing geometry model or a bad
// request, else the number done; reasons go into error as lines joined by a lone CR.

#include <string>
#include <vector>

#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.h"

namespace veltra {

class TGeometryModel;
using TObjectives = std::vector<TObjective*>;

class TMeasuringModel : public TVisualModel {
  VELTRA_CLASS(TMeasuringModel, TVisualModel)

  // Leaves the ID counters also when deleted without Free.
  ~TMeasuringModel() override;

  // --- the model protocol ---
  void ResetIDCounters() override;
  void UpdateIDCounters() override;
  void ReleaseIDCounters() override;
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  std::string Statistics() override;
  void SelectAllBasicObjects(bool selected) override;
  // Not used for measuring models: they refuse.
  bool JustDeleteObjects() override { return false; }
  bool AddObjectsFromModelFile(const std::string&, std::string&, std::string&) override { return false; }
  bool CompressObjectIDs() override { return false; }
  PObject FindObjectByName(const std::string&) override { return nullptr; }
  bool DestroyAllObjects(std::string& error) override;
  bool MergeAndRemoveConnections(std::string& error) override;
  bool NeedRestoreConnections() override;
  bool RestoreConnections(bool trylater, std::string& error) override;
  std::string DefaultExtension() const override { return "nmdl"; }
  TVisualizeProcedure GetBasicObjectVisualization() const override;
  void Plot() override;
  void PlotAfterAll() override;
  TBoundingBox CalculateBoundingBox() override;

  // --- operations ---
  bool CheckGeometryAssociated(std::string& error) const;
  int CreateSourcesForSelectedSolids(const std::string& SourceType, const std::string& Energy, std::string& error);
  int CreateDetectorsForSelectedSolids(std::string& error);
  int DeleteSources(const TStringArray& snames, std::string& error);
  int LeaveOutUnconnected(TStringArray& names) override;
  int DeleteDetectors(const TStringArray& dnames, std::string& error);
  // The chosen objects themselves, whatever their names (the Delete dialogs): the count deleted; a
  // chosen object the model does not hold gives the line "Source not found." or "Detector not found.".
  int DeleteChosenSources(const TObjectives& chosen, std::string& error);
  int DeleteChosenDetectors(const TObjectives& chosen, std::string& error);
  int RefreshAll();
  // Frees every source and detector bound to one of the objects and lists their names. The
  // objects' addresses are only compared, never followed: they may be freed already.
  int DeleteObjectivesOf(const TGeomObjectArray& objects, TStringArray& sources, TStringArray& detectors);
  TSource* FindSource(const TBaseSolid* origin) const;
  // Every source bound to the solid, in model order; the first is FindSource's.
  TSources SourcesOf(const TBaseSolid* origin) const;
  TDetector* FindDetector(const TBaseSolid* target) const;
  // Every detector bound to the solid, in model order; the first is FindDetector's.
  TDetectors DetectorsOf(const TBaseSolid* target) const;

  // --- properties ---
  TGeometryModel* Geometry() const { return fGeometry; }
  void SetGeometry(TGeometryModel* value) { fGeometry = value; }
  int SourceCount() const { return int(fSources.size()); }
  int DetectorCount() const { return int(fDetectors.size()); }
  const TSources& Sources() const { return fSources; }
  const TDetectors& Detectors() const { return fDetectors; }

 private:
  TGeometryModel* fGeometry = nullptr;  // not owned
  TSources fSources;                    // owned
  TDetectors fDetectors;                // owned
};

// Shows or hides a measuring object (its focus).
void VisualizeMeasuringObject(TObject* theobject, bool visualize);

// Registers TMeasuringModel in the model hierarchy (beginning it when needed) and the measuring
// classes; safe to call again.
void RegisterMeasuringModelClasses();
void UnregisterMeasuringModelClasses();

}  // namespace veltra
