/*
 * Routes numbered notifications to the forms. Each Dispatch handles the numbers of its own level
 * and passes the rest to its base, from boundary to geometry to problem messages and finally to
 * TMessageTarget. A handled number leads to DataInvalidated or DataChanged first and to the
 * assigned event second, so event code sees a form that has already reacted.
 */
#include "Veltra.Forms.h"

namespace veltra {

// The flag given to TMessageTarget is fixed here, at construction, from the kind of owner.
TVeltraForm::TVeltraForm(TFormOwner owner)
    : TForm(owner), TMessageTarget(owner.IsApplication()) {}

void TVeltraForm::DataInvalidated() {
  if (isVisible()) close();
}

void TVeltraForm::DataChanged() {}

void TVeltraForm::UpdateVisualState() {
  if (OnUpdateVisualState) OnUpdateVisualState();
}

void TVeltraForm::Invalidate(const std::function<void(TObject*)>& event) {
  // The event may belong to the form: keep a copy, the form may be gone once it has closed.
  const std::function<void(TObject*)> fire = event;
  DataInvalidated();
  if (fire) fire(this);
}

void TVeltraForm::Change(const std::function<void(TObject*)>& event) {
  DataChanged();
  if (event) event(this);
}

void TVeltraForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NEWPROBLEM: Invalidate(OnNewProblem); break;
    case WM_OPTIONSCHANGED: Change(OnOptionsChanged); break;
    case WM_ANALYSISCHANGED: Change(OnAnalysisChanged); break;
    default: TMessageTarget::Dispatch(Message); break;
  }
}

// Looks the number up in a table that pairs it with the kind of reaction and a pointer to the
// event member. WM_GEOMETRYADDED, for example, has Invalidates false, so DataChanged runs, then
// fOnGeometryAdded, and the result is true. A new geometry message needs just a row and a field.
bool TGeometryNotifications::DispatchGeometry(TVeltraForm& form, Cardinal Msg) {
  struct TRule {
    Cardinal Msg;
    bool Invalidates;
    TGeometryNotify TGeometryNotifications::*Event;
  };
  static const TRule rules[] = {
      {WM_GEOMETRYLOADED, true, &TGeometryNotifications::fOnGeometryLoaded},
      {WM_GEOMETRYUNLOADED, true, &TGeometryNotifications::fOnGeometryUnLoaded},
      {WM_GEOMETRYADDED, false, &TGeometryNotifications::fOnGeometryAdded},
      {WM_GEOMETRYCHANGED, false, &TGeometryNotifications::fOnGeometryChanged},
      {WM_GEOMETRYDESTROYED, true, &TGeometryNotifications::fOnGeometryDestroyed},
      {WM_GEOMETRYDELETED, true, &TGeometryNotifications::fOnGeometryDeleted},
      {WM_GEOMETRYSELECTED, false, &TGeometryNotifications::fOnGeometrySelected},
  };
  for (const TRule& rule : rules) {
    if (rule.Msg != Msg) continue;
    // Copied before the virtual call for the same reason as in TVeltraForm::Invalidate: the member
    // belongs to a form that may close.
    const TGeometryNotify event = this->*rule.Event;
    if (rule.Invalidates)
      form.DataInvalidated();
    else
      form.DataChanged();
    if (event) event(&form);
    return true;
  }
  return false;
}

TGeometryForm::TGeometryForm(TFormOwner owner) : TVeltraForm(owner) {}

void TGeometryForm::Dispatch(TMessage& Message) {
  // False means the number is not a geometry one, so no message is handled twice.
  if (!DispatchGeometry(*this, Message.Msg)) TVeltraForm::Dispatch(Message);
}

TGeometryDependantForm::TGeometryDependantForm(TFormOwner owner) : TVeltraForm(owner) {}

void TGeometryDependantForm::Dispatch(TMessage& Message) {
  if (!DispatchGeometry(*this, Message.Msg)) TVeltraForm::Dispatch(Message);
}

TBoundaryForm::TBoundaryForm(TFormOwner owner) : TGeometryDependantForm(owner) {}

// Geometry and problem messages fall through to the base, so a boundary form also closes when the
// geometry beneath it is unloaded.
void TBoundaryForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_BOUNDARYLOADED: Invalidate(fOnBoundaryLoaded); break;
    case WM_BOUNDARYUNLOADED: Invalidate(fOnBoundaryUnloaded); break;
    case WM_BOUNDARYOBJECTCHANGED: Change(fOnBoundaryObjectChanged); break;
    case WM_BOUNDARYOBJECTDELETED: Invalidate(fOnBoundaryObjectDeleted); break;
    case WM_BOUNDARYSELECTED: Change(fOnBoundarySelected); break;
    default: TGeometryDependantForm::Dispatch(Message); break;
  }
}

}  // namespace veltra
