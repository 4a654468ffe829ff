/*
 * Writes a chosen geometry object into a property, found by name, of the edited objects. Edit and
 * SetStringValue share one path: FetchObjects asks the installed problem hooks for the objects of
 * the editor's kind, one of them is picked in the dialog or by name, and WriteTo stores it. The
 * derived editors differ in the kind they return from GeomBasic.
 */
#include "Veltra.GeometryEditors.h"

#include <memory>

#include "Geometry.Utils.UI.h"
#include "UnitGeomObjectManager.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TGeomObjectEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TPointEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TLineEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSurfaceEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSolidEditor)
VELTRA_END_CLASS

TCurrentProblemGeometry& CurrentProblemGeometry() {
  static TCurrentProblemGeometry problem;
  return problem;
}

bool TGeomObjectEditor::FetchObjects(TGeomObjectArray& objects, TVisualizeProcedure& visualize) const {
  const TCurrentProblemGeometry& problem = CurrentProblemGeometry();
  // Both hooks are tested before ProblemExists is called, since calling an empty std::function
  // throws.
  if (!problem.ProblemExists || !problem.GetGeometryObjects || !problem.ProblemExists()) return false;
  objects.clear();
  problem.GetGeometryObjects(GeomBasic(), objects, visualize);
  return !objects.empty();
}

void TGeomObjectEditor::WriteTo(TObject* owner, TGeomObject* object) const {
  if (!owner) return;
  // The property is looked up afresh on each owner, so one that lacks it or has it read-only is
  // skipped while the others are still written.
  if (PPropInfo info = GetPropInfo(owner, fPropertyName); info && info->Writable())
    info->Setter(*owner, TValue(static_cast<TObject*>(object)));
}

bool TGeomObjectEditor::Edit(const TObjectArray& objects) {
  TGeomObjectArray offered;
  TVisualizeProcedure visualize;
  if (!FetchObjects(offered, visualize)) return false;
  if (!objects.empty()) SetInstance(objects.front());

  TFGeomObjectManager* raw = nullptr;
  CreateGeomObjectManager(GeomBasic(), raw);
  // Takes ownership at once, so the early returns below destroy the form too.
  std::unique_ptr<TFGeomObjectManager> form(raw);
  form->VisualizeProcedure = visualize;
  form->SetObjects(TObjectArray(offered.begin(), offered.end()));
  const std::string caption = std::string("Geom Objects (") + GeomBasicNames[std::size_t(GeomBasic())] + ")";
  if (!form->Execute(caption, false)) return false;
  auto* chosen = dynamic_cast<TGeomObject*>(form->SelectedObject());
  if (!chosen) return false;
  if (objects.empty())
    WriteTo(fInstance, chosen);
  else
    for (TObject* owner : objects) WriteTo(owner, chosen);
  return true;
}

void TGeomObjectEditor::SetStringValue(const std::string& value) {
  TGeomObjectArray offered;
  TVisualizeProcedure visualize;
  if (!FetchObjects(offered, visualize)) return;
  const int index = IndexOfGeomObjectByName(value, offered);
  if (index >= 0) WriteTo(fInstance, offered[std::size_t(index)]);
}

}  // namespace veltra
