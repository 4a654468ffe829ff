#pragma once
// The result model: the results of a problem (field results and trajectory results) in the order
// they were added. It finds them by name, adds and deletes them, keeps track of which are active,
// draws the active ones with their legends and stores them in the result model file ("rmdl").
//
// The remembered active flags (fActives) live only in memory; each result stores its own "Active".

#include <string>
#include <utility>

#include "Models.h"
#include "Results.Base.h"

namespace veltra {

class TResultModel : public TVisualModel {
  VELTRA_CLASS(TResultModel, TVisualModel)

  // Frees what Free's destruction prelude did not (a model deleted directly).
  ~TResultModel() override;
  void ResetIDCounters() override {}
  void UpdateIDCounters() override {}
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  bool DestroyAllObjects(std::string& error) override;
  bool NeedRestoreConnections() override { return false; }
  bool RestoreConnections(bool, std::string&) override { return true; }
  std::string DefaultExtension() const override { return "rmdl"; }
  TVisualizeProcedure GetBasicObjectVisualization() const override { return {}; }
  void Plot() override;
  void PlotAfterAll() override {}
  // The undefined box united with the boxes (deformation included) of the active results.
  TBoundingBox CalculateBoundingBox() override;

  // Results are not selected, merged or found as model objects: these report that nothing was done.
  void SelectAllBasicObjects(bool) override {}
  bool JustDeleteObjects() override { return false; }
  bool AddObjectsFromModelFile(const std::string&, std::string&, std::string&) override { return false; }
  bool CompressObjectIDs() override { return false; }
  PObject FindObjectByName(const std::string&) override { return nullptr; }
  bool MergeAndRemoveConnections(std::string&) override { return false; }

  // Takes ownership; False for nil.
  bool AddResult(TBaseResult* result);
  // The first result of exactly that name.
  bool FindResult(const std::string& name, TBaseResult*& result) const;
  bool FindResult(const std::string& name) const;
  // True when some result's name begins with the text; False for an empty text.
  bool ResultNameExists(const std::string& name) const;
  bool DeleteResult(const std::string& name);
  int ActiveResultCount() const;
  int GetResultsInfo(TResultInfoArray& info) const;
  // Writes the label; only when it takes are the plot style (a caption), the boundary style and
  // the activity written, this result becoming the only active one.
  bool ActivateResult(const std::string& name, const std::string& label, const std::string& style,
                      TResultBoundaryStyle boundaryStyle);
  // Leaves exactly one result active; one switched on since the last call wins.
  void MakeActiveOneResult();

  const TResultArray& Results() const { return fResults; }
  // Hands every result to the caller, who owns them from now on; the model is left empty.
  TResultArray ReleaseResults();

 private:
  TBoolArray fActives;
  TResultArray fResults;
};

// Registers the result model among the model classes.
void RegisterResultModelClass();

}  // namespace veltra
