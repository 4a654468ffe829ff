// Selecting, copying and deleting the problem's geometry objects, with the log lines and the form
// notifications each of them owes the views.

#include "BVP.Problem.h"
#include "ClassUtils.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Veltra.Messages.h"

namespace veltra {

namespace {

std::string Kind(TGeomBasic basic) { return GeomBasicNames[static_cast<std::size_t>(basic)]; }
std::string SelectedText(bool selectvalue) { return selectvalue ? "selected" : "unselected"; }
void Notify(Cardinal message) { FormMessanger().SendSimpleMessageToAllForms(message); }

}  // namespace

int TPhysicalProblem::SelectedGeometryBasicNumber(TGeomBasic basic) const {
  return fGeometryModel ? fGeometryModel->SelectedObjectNumber(basic) : 0;
}

bool TPhysicalProblem::GeometryPickSelect(bool selectvalue, TObject* object) {
  if (!CheckGeometryModel()) return false;
  auto* geom = AsClass<TGeomObject>(object);
  TGeomBasic basic = TGeomBasic::gbBase;
  if (!geom || !fGeometryModel->FindObject(geom, basic)) {
    Error("Could not " + SelectedText(selectvalue) + "geometry object." + "\r" + "Object not found " +
          GetObjectTitle(object));
    return false;
  }
  if (geom->Selected() == selectvalue) return false;
  geom->SetSelected(selectvalue);
  Information("One geometry object (" + Kind(basic) + ") " + "(" + GetObjectName(object) + ") " +
              SelectedText(selectvalue) + ".");
  Notify(WM_GEOMETRYSELECTED);
  return true;
}

int TPhysicalProblem::SelectingGeometryObjects(TGeomBasic basic) {
  if (!CheckGeometryModel()) return -1;
  int done = 0, undone = 0;
  // The dialog's pick mode is offered only once the picking tool exists; until then it runs without.
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (count >= 0) {
    Information("(" + Kind(basic) + ") geometry object(s): " + std::to_string(done) + "-selected, " +
                std::to_string(undone) + "-unselected, " + std::to_string(count) + "-remain selected.");
    Notify(WM_GEOMETRYSELECTED);
  }
  return count;
}

int TPhysicalProblem::CopySelectedGeometryBasics(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int withgenerated = 0;
  std::string errors;
  const int n = fGeometryModel->CopySelectedBasics(basic, withgenerated, errors);
  Notify(WM_GEOMETRYSELECTED);
  if (n > 0) {
    Information(std::to_string(n) + " (" + std::to_string(withgenerated) + ") " + " (" + Kind(basic) +
                ") geometry object(s) copied");
    // Spelled as the copy, delete and merge messages always were.
    if (!errors.empty()) Warning("But error(s) ocuured:\r" + errors);
  } else {
    Error("Could not copy (" + Kind(basic) + ") geometry object(s)" + "\r" + errors);
  }
  return n;
}

int TPhysicalProblem::CopyingGeometryObjects(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int done = 0, undone = 0;
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (count <= 0) return count;
  const int n = CopySelectedGeometryBasics(basic);
  if (n > 0) Notify(WM_GEOMETRYSELECTED);
  return n;
}

int TPhysicalProblem::DeleteSelectedGeometryBasics(TGeomBasic basic, bool deletegenerated) {
  if (!CheckGeometryModel()) return 0;
  TGeomObjectArray before;
  fGeometryModel->GetSelectedBasics(basic, before);
  if (deletegenerated) AddGeneratedObjects(before);
  std::string errors;
  const int count = fGeometryModel->DeleteSelectedBasics(basic, deletegenerated, errors);
  // What is still selected afterwards stayed because something depends on it.
  TGeomObjectArray after;
  fGeometryModel->GetSelectedBasics(basic, after);
  if (deletegenerated) AddGeneratedObjects(after);
  RemoveGeomObjects(after, false, before);
  GeometryObjectsRemoved(before);
  Notify(WM_GEOMETRYSELECTED);
  if (count <= 0) {
    Error("Could not delete geometry object(s)\r" + errors);
    return count;
  }
  if (GetGeometryBasicsNumber(fGeometryModel->Primitives()) == 0)
    fGeometryModel->SetPrimitives(TGeomBasics{TGeomBasic::gbBase});
  Information(std::to_string(count) + " geometry object(s) deleted");
  if (!errors.empty()) Warning("But error(s) ocuured:\r" + errors);
  Notify(WM_GEOMETRYDELETED);
  return count;
}

int TPhysicalProblem::DeletingGeometryObjects(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int done = 0, undone = 0;
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (count <= 0) return count;
  Notify(WM_GEOMETRYSELECTED);
  return DeleteSelectedGeometryBasics(basic, false);
}

}  // namespace veltra
