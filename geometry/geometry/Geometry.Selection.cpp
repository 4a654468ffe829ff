/*
 * Runs mouse picks by installing handlers on a screen and acting on whichever candidate has the
 * focus when a click comes. Every pick starts in BeginPick, which gathers the candidates and sets
 * the move handler; the calling method then adds its callback, click handler and mode. A screen
 * and an object list must be set beforehand, or the start returns false. The click handlers do not
 * end the pick themselves, so it goes on until it is cancelled or its last candidate is gone.
 */
#include "Geometry.Selection.h"

#include <algorithm>

#include "ClassUtils.h"
#include "Graphix.OGL.h"
#include "PlanesLinesBoxes.h"
#include "WindowHooks.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TGeomSelection) VELTRA_END_CLASS

TGeomSelection::TGeomSelection() : fWatch([this](const TGeomObject* gone) { ForgetObject(gone); }) {}

TGeomSelection::~TGeomSelection() {
  fObjects = nullptr;
  fSelection.clear();
}

void TGeomSelection::Create(TOGLScreen* MainScreen) {
  TPersistent::Create();
  fScreen = MainScreen;
}

void TGeomSelection::SetObjects(PGeomObjectArray value) {
  // The pointer is kept, not a copy, so the list must outlive its use here. The candidates are a
  // snapshot: a list of five entries with two nil gives three.
  fObjects = value;
  fSelection.clear();
  if (!value) return;
  for (TGeomObject* o : *value)
    if (o) fSelection.push_back(o);
}

TGeomObject* TGeomSelection::GetFocusedSelection() const {
  for (TGeomObject* o : fSelection)
    if (o && o->Focused()) return o;
  return nullptr;
}

void TGeomSelection::MoveMethod(TVector& base, TVector& direction) {
  if (!fObjects) return;
  TGeomObject::RefocusObjects(MakeCanonicLine(base, direction), *fObjects);
}

void TGeomSelection::MoveForSelection(TVector& base, TVector& direction) {
  // Only candidates take part, so an object of another kind cannot gain the focus even when it
  // lies nearer to the ray.
  TGeomObject::RefocusObjects(MakeCanonicLine(base, direction), fSelection);
}

bool TGeomSelection::BeginPick(TGeomBasic basic) {
  // Reset before any test, so a start that fails reports no running pick.
  fSelecting = false;
  fPickMode = TGeomPickMode::gpmNone;
  if (!fScreen || !fObjects) return false;
  // gbBase stands for every geometry object, so the filter below then drops only nil entries.
  const TClass wanted = basic == TGeomBasic::gbBase ? TGeomObject::StaticClass() : GetGeomBasicClass(basic);
  if (!wanted) return false;  // the kind's class is not registered: nothing can be of it
  fSelection.clear();
  for (TGeomObject* o : *fObjects)
    if (o && o->InheritsFrom(wanted)) fSelection.push_back(o);
  if (fSelection.empty()) return false;
  // A focus left from earlier would let a click before the first mouse move act on an object
  // nobody pointed at.
  TGeomObject::UnfocusObjects(fSelection);
  fScreen->MoveHandler = [this](TVector& base, TVector& direction) { MoveForSelection(base, direction); };
  fSelecting = true;
  return true;
}

void TGeomSelection::ForgetObject(const TGeomObject* gone) {
  // The caller's list keeps its length (the caller may be walking it while it frees the objects):
  // the entry only turns nil, which every walk over the list skips.
  if (fObjects)
    std::replace(fObjects->begin(), fObjects->end(), const_cast<TGeomObject*>(gone), static_cast<TGeomObject*>(nullptr));
  // Compares pointers only and never looks into the object being freed. If it was no candidate,
  // the running pick is not affected.
  if (std::erase(fSelection, gone) == 0) return;
  if (fSelecting && fSelection.empty()) CancelSelection();
}

bool TGeomSelection::BeginAfterPick(TGeomBasic basic, TAfterPickMethod after) {
  fSelecting = false;
  // An empty callback is refused before BeginPick, so the candidates stay as they were.
  if (!after) return false;
  if (!BeginPick(basic)) return false;
  fAfterPick = std::move(after);
  fScreen->ClickHandler = [this](int X, int Y) { ClickMethod(X, Y); };
  fSelecting = true;
  fPickMode = TGeomPickMode::gpmAfterPick;
  return true;
}

bool TGeomSelection::PickPoint(TAfterPickMethod after) { return BeginAfterPick(TGeomBasic::gbPoint, std::move(after)); }
bool TGeomSelection::PickLine(TAfterPickMethod after) { return BeginAfterPick(TGeomBasic::gbLine, std::move(after)); }
bool TGeomSelection::PickSurface(TAfterPickMethod after) {
  return BeginAfterPick(TGeomBasic::gbSurface, std::move(after));
}
bool TGeomSelection::PickSolid(TAfterPickMethod after) { return BeginAfterPick(TGeomBasic::gbSolid, std::move(after)); }

bool TGeomSelection::BeginBasicInfoPick(TGeomBasic basic) {
  if (!BeginPick(basic)) return false;
  fScreen->ClickHandler = [this](int X, int Y) { InfoClick(X, Y); };
  fPickMode = TGeomPickMode::gpmInfo;
  return true;
}

bool TGeomSelection::BeginBasicSelectPick(TGeomBasic basic, bool selectvalue, TSelectMethod method) {
  // The callback and value are stored only after a successful start. The method may be empty: a
  // click then just clears the focus and shows the object again.
  if (!BeginPick(basic)) return false;
  fSelectValue = selectvalue;
  fSelectMethod = std::move(method);
  fScreen->ClickHandler = [this](int X, int Y) { SelectClick(X, Y); };
  fPickMode = TGeomPickMode::gpmSelect;
  return true;
}

bool TGeomSelection::BeginBasicUserPick(TGeomBasic basic, TObjectActionMethod usermethod) {
  if (!BeginPick(basic)) return false;
  fUserMethod = std::move(usermethod);
  fScreen->ClickHandler = [this](int X, int Y) { UserClick(X, Y); };
  fPickMode = TGeomPickMode::gpmUser;
  return true;
}

void TGeomSelection::ClickMethod(int, int) {
  if (!fAfterPick) return;
  TGeomObject* focused = GetFocusedSelection();
  if (!focused) return;
  TObject* value = focused;
  // The object is still focused while the callback runs, unlike in SelectClick and UserClick,
  // which clear the focus first.
  fAfterPick(value);
  // The callback may hand back another object (or none); that one loses the focus.
  if (auto* o = dynamic_cast<TGeomObject*>(value)) o->SetFocused(false);
}

void TGeomSelection::InfoClick(int, int) {
  TGeomObject* focused = GetFocusedSelection();
  if (!focused) return;
  // The focus stays, so another click shows the description again.
  WindowHooks().ShowHintAtCursor(GetObjectInformation(true, true, focused));
}

void TGeomSelection::SelectClick(int, int) {
  TGeomObject* focused = GetFocusedSelection();
  if (!focused) return;
  focused->SetFocused(false);
  TObject* value = focused;
  if (fSelectMethod) fSelectMethod(fSelectValue, value);
  // Shows whatever the callback left in value, which may be another object; if it left nil,
  // nothing is shown.
  if (auto* o = dynamic_cast<TGeomObject*>(value)) o->Show();
}

void TGeomSelection::UserClick(int, int) {
  TGeomObject* focused = GetFocusedSelection();
  if (!focused) return;
  focused->SetFocused(false);
  if (fUserMethod) fUserMethod(focused);
  // The method got the pointer by value, so the same object is shown afterwards and must still
  // exist.
  focused->Show();
}

void TGeomSelection::CancelSelection() {
  // Must come before the candidates are cleared, since this list is what tells which objects to
  // unfocus. The caller's object list is kept, so a new pick can start from it.
  TGeomObject::UnfocusObjects(fSelection);
  fAfterPick = nullptr;
  fSelectMethod = nullptr;
  fUserMethod = nullptr;
  fSelection.clear();
  fPickMode = TGeomPickMode::gpmNone;
  if (!fScreen) return;
  fScreen->MoveHandler = nullptr;
  fScreen->ClickHandler = nullptr;
  fSelecting = false;
}

}  // namespace veltra
