// Selecting, copying and deleting the problem's geometry objects, with the log lines and the form
// notifications each of them owes the views.

#include "BVP.Problem.h"
#include "BVP.Utils.h"
#include "ClassUtils.h"
#include "Geometry.Selection.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Veltra.Messages.h"

namespace veltra {

// One selection tool is created at the first call and shared by all problems. It keeps the address
// of the array last given to SetObjects, so that array must outlive its use or be replaced first.
TGeomSelection& GeometrySelection() {
  static TGeomSelection selection;
  return selection;
}

int TPhysicalProblem::GetGeometryObjects(TGeomBasic basic, TGeomObjectArray& items,
                                         TVisualizeProcedure& visualize) const {
  // Both outputs are reset before the model is tested, so the caller sees no leftovers. With a
  // model present, visualize is filled in even when no object is found.
  items.clear();
  visualize = nullptr;
  if (!fGeometryModel) return 0;
  visualize = fGeometryModel->GetBasicObjectVisualization();
  return fGeometryModel->GetBasicObjects(basic, items);
}

// Running selections are cancelled before the array is refilled, as they may still refer to its
// former contents. The tool then keeps the address of TempObjects, so the array must stay in place
// until EndGeometryObjectsCreation.
void TPhysicalProblem::BeginGeometryObjectsCreation(TGeomBasic SlaveBasic, TGeomObjectArray& TempObjects) {
  GeometrySelection().CancelSelection();
  BoundarySelection().CancelSelection();
  FreeTrialObject();
  UpdateGeometryObjectsCreation(SlaveBasic, TempObjects);
}

// Can be repeated between begin and end to refresh the array after the geometry changes. The array
// is handed over even when it is empty.
void TPhysicalProblem::UpdateGeometryObjectsCreation(TGeomBasic SlaveBasic, TGeomObjectArray& TempObjects) {
  TVisualizeProcedure visualize;
  GetGeometryObjects(SlaveBasic, TempObjects, visualize);
  GeometrySelection().SetObjects(&TempObjects);
}

void TPhysicalProblem::EndGeometryObjectsCreation(TGeomObjectArray& TempObjects) {
  // The selection is cancelled while the array is still filled, and the array is emptied once the
  // tool has let go of it.
  GeometrySelection().CancelSelection();
  // The tool must not keep pointing at the dialog's array once the dialog is gone.
  GeometrySelection().SetObjects(nullptr);
  TempObjects.clear();
  FreeTrialObject();
}

bool TPhysicalProblem::BeginGeometryBasicSelection(TGeomBasic basic, bool selectvalue) {
  TVisualizeProcedure visualize;
  // The pick goes on after this method returns, so the objects are kept in a member and not in a
  // local array. The callback holds this, so the problem must outlive the pick. The return value
  // is false whether or not a pick began.
  if (GetGeometryObjects(basic, fTempGeomObjects, visualize) > 0) {
    GeometrySelection().SetObjects(&fTempGeomObjects);
    GeometrySelection().BeginBasicSelectPick(basic, selectvalue, [this](bool value, TObject*& object) {
      return GeometryPickSelect(value, object);
    });
  }
  return false;
}

bool TPhysicalProblem::BeginGeometryBasicInfoPick(TGeomBasic basic) {
  TVisualizeProcedure visualize;
  if (GetGeometryObjects(basic, fTempGeomObjects, visualize) > 0) {
    GeometrySelection().SetObjects(&fTempGeomObjects);
    GeometrySelection().BeginBasicInfoPick(basic);
  }
  return false;
}

bool TPhysicalProblem::BeginGeometryBasicUserPick(TGeomBasic basic, std::function<bool(TObject*)> method) {
  TVisualizeProcedure visualize;
  if (GetGeometryObjects(basic, fTempGeomObjects, visualize) > 0) {
    GeometrySelection().SetObjects(&fTempGeomObjects);
    // The callback is moved into the tool, and just when there are objects to pick from; otherwise
    // it is dropped at return.
    GeometrySelection().BeginBasicUserPick(basic, std::move(method));
  }
  return false;
}

TBeginPickMethod TPhysicalProblem::GetGeometryPickFuncion(TGeomBasic basic) {
  // A kind outside the range gives an empty function, which must be tested before it is called.
  // The conversion to an unsigned type turns a negative value into a huge one, so one comparison
  // refuses both ends.
  if (static_cast<std::size_t>(basic) >= GeomBasicCount) return {};
  return [this, basic](bool selectvalue) { return BeginGeometryBasicSelection(basic, selectvalue); };
}

bool TPhysicalProblem::CancelGeometrySelection() {
  if (!fGeometryModel) return false;
  GeometrySelection().CancelSelection();
  return true;
}

TStringArray TPhysicalProblem::SelectedGeometryDetails() const {
  if (!fGeometryModel || fGeometryModel->Objects().empty()) return {};
  return GetSelectedObjectsDetails(fGeometryModel->Objects());
}

int TPhysicalProblem::SelectedGeometryBasicNumber(TGeomBasic basic) const {
  return fGeometryModel ? fGeometryModel->SelectedObjectNumber(basic) : 0;
}

bool TPhysicalProblem::GeometryPickSelect(bool selectvalue, TObject* object) {
  if (!CheckGeometryModel()) return false;
  auto* geom = AsClass<TGeomObject>(object);
  TGeomBasic basic = TGeomBasic::gbBase;
  // The null test must come first, since the object may be null or of another class. FindObject
  // also fills in the kind, which the log line below needs.
  if (!geom || !fGeometryModel->FindObject(geom, basic)) {
    Error("Could not " + SelectedText(selectvalue) + "geometry object." + "\r" + "Object not found " +
          GetObjectTitle(object));
    return false;
  }
  // An object already in the wanted state gives false with no log line and no notification, so
  // true means that something changed.
  if (geom->Selected() == selectvalue) return false;
  geom->SetSelected(selectvalue);
  Information("One geometry object (" + GeomKind(basic) + ") " + "(" + GetObjectName(object) + ") " +
              SelectedText(selectvalue) + ".");
  NotifyForms(WM_GEOMETRYSELECTED);
  return true;
}

int TPhysicalProblem::SelectingGeometryObjects(TGeomBasic basic) {
  // Here -1 stands for no model, which keeps it apart from 0, a valid count that is logged and
  // sent to the forms like the others.
  if (!CheckGeometryModel()) return -1;
  int done = 0, undone = 0;
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, GetGeometryPickFuncion(basic));
  if (count >= 0) {
    Information("(" + GeomKind(basic) + ") geometry object(s): " + std::to_string(done) + "-selected, " +
                std::to_string(undone) + "-unselected, " + std::to_string(count) + "-remain selected.");
    NotifyForms(WM_GEOMETRYSELECTED);
  }
  return count;
}

int TPhysicalProblem::CopySelectedGeometryBasics(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int withgenerated = 0;
  std::string errors;
  const int n = fGeometryModel->CopySelectedBasics(basic, withgenerated, errors);
  // The forms are told before the outcome is examined, so they refresh even when nothing was
  // copied.
  NotifyForms(WM_GEOMETRYSELECTED);
  if (n > 0) {
    // With 3 copied and 1 counted in withgenerated, the line starts with "3 (1)". A count of 0
    // goes to the error branch.
    Information(std::to_string(n) + " (" + std::to_string(withgenerated) + ") " + " (" + GeomKind(basic) +
                ") geometry object(s) copied");
    // Spelled as the copy, delete and merge messages always were.
    if (!errors.empty()) Warning("But error(s) ocuured:\r" + errors);
  } else {
    Error("Could not copy (" + GeomKind(basic) + ") geometry object(s)" + "\r" + errors);
  }
  return n;
}

int TPhysicalProblem::CopyingGeometryObjects(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int done = 0, undone = 0;
  // The empty pick method replaces the one SelectingGeometryObjects passes, so no interactive pick
  // is offered. A count of zero or less goes back to the caller unchanged.
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (count <= 0) return count;
  const int n = CopySelectedGeometryBasics(basic);
  if (n > 0) NotifyForms(WM_GEOMETRYSELECTED);
  return n;
}

int TPhysicalProblem::DeleteSelectedGeometryBasics(TGeomBasic basic, bool deletegenerated) {
  // The text is kept for the caller to show and must be cleared first, or an earlier refusal would
  // be taken for this one.
  fDeletionRefusal.clear();
  if (!CheckGeometryModel()) {
    fDeletionRefusal = GeometryModelNotLoaded;
    return 0;
  }
  TGeomObjectArray before;
  fGeometryModel->GetSelectedBasics(basic, before);
  if (deletegenerated) AddGeneratedObjects(before);
  // The announcement must come before the deletion, while the pointers still lead to live objects.
  GeometryObjectsRemoving(before);
  std::string errors;
  const int count = fGeometryModel->DeleteSelectedBasics(basic, deletegenerated, errors);
  // What is still selected afterwards stayed because something depends on it.
  TGeomObjectArray after;
  fGeometryModel->GetSelectedBasics(basic, after);
  if (deletegenerated) AddGeneratedObjects(after);
  // Of 5 objects selected before and 2 still selected afterwards, 3 are reported as removed. Those
  // pointers may no longer lead to live objects, so they serve as addresses to be forgotten, not
  // as objects to be read.
  RemoveGeomObjects(after, false, before);
  GeometryObjectsRemoved(before);
  NotifyForms(WM_GEOMETRYSELECTED);
  if (count <= 0) {
    fDeletionRefusal = "Could not delete geometry object(s)\r" + errors;
    Error(fDeletionRefusal);
    return count;
  }
  // If the kinds now in Primitives have no objects left after the deletion, the set falls back to
  // gbBase.
  if (GetGeometryBasicsNumber(fGeometryModel->Primitives()) == 0)
    fGeometryModel->SetPrimitives(TGeomBasics{TGeomBasic::gbBase});
  Information(std::to_string(count) + " geometry object(s) deleted");
  if (!errors.empty()) {
    // A partial success also leaves its text here, so a filled text does not by itself mean that
    // nothing was deleted.
    fDeletionRefusal = std::to_string(count) + " geometry object(s) deleted\rBut error(s) ocuured:\r" + errors;
    Warning("But error(s) ocuured:\r" + errors);
  }
  NotifyForms(WM_GEOMETRYDELETED);
  return count;
}

int TPhysicalProblem::DeletingGeometryObjects(TGeomBasic basic) {
  if (!CheckGeometryModel()) return 0;
  int done = 0, undone = 0;
  const int count = fGeometryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (count <= 0) return count;
  NotifyForms(WM_GEOMETRYSELECTED);
  // Generated objects are not included in this deletion, and its own count is returned, which can
  // be lower than the number selected.
  return DeleteSelectedGeometryBasics(basic, false);
}

}  // namespace veltra
