#pragma once
// Picking geometry objects with the mouse on an OpenGL screen. While a pick runs, the screen's
// move handler focuses the candidate nearest to the pick ray under the cursor and its click handler
// acts on the focused candidate: show its description in a hint, select or unselect it, or hand it
// to a caller's method. The object list belongs to the caller (a list of references of its own,
// never a model's array); the selection keeps a pointer to it and collects the candidates of the
// chosen kind at each start.
//
// An object freed while the selection holds it (deleted, or its model unloaded) leaves the
// candidates and turns nil in the list, on the GUI thread (at once when freed there); a pick left
// without candidates ends.

#include <functional>

#include "Geometry.ObjectWatch.h"
#include "Geometry.h"

namespace veltra {

class TOGLScreen;

// The results of the callbacks are not used by the selection.
using TAfterPickMethod = std::function<bool(TObject*& value)>;
using TSelectMethod = std::function<bool(bool selectvalue, TObject*& value)>;
using TObjectActionMethod = std::function<bool(TObject* value)>;
using PGeomObjectArray = TGeomObjectArray*;

// What the running pick does with a click; gpmNone when no pick runs.
enum class TGeomPickMode { gpmNone, gpmAfterPick, gpmInfo, gpmSelect, gpmUser };

class TGeomSelection : public TPersistent {
  VELTRA_CLASS(TGeomSelection, TPersistent)

  TGeomSelection();
  // Forgets the list and the candidates; the objects themselves are not touched.
  ~TGeomSelection() override;
  void Create(TOGLScreen* MainScreen);

  TOGLScreen* Screen() const { return fScreen; }
  void SetScreen(TOGLScreen* value) { fScreen = value; }
  PGeomObjectArray Objects() const { return fObjects; }
  // A list also fills the candidates with all its objects (nil entries dropped); nil empties them.
  void SetObjects(PGeomObjectArray value);
  bool Selecting() const { return fSelecting; }
  TGeomPickMode PickMode() const { return fSelecting ? fPickMode : TGeomPickMode::gpmNone; }
  bool selectvalue() const { return fSelectValue; }
  void Setselectvalue(bool value) { fSelectValue = value; }
  const TSelectMethod& SelectMethod() const { return fSelectMethod; }
  void SetSelectMethod(TSelectMethod value) { fSelectMethod = std::move(value); }
  const TGeomObjectArray& Candidates() const { return fSelection; }

  // The first candidate that is focused; nil when none is.
  TGeomObject* GetFocusedSelection() const;

  // Move handlers: refocus among all objects of the list, or among the candidates only.
  void MoveMethod(TVector& base, TVector& direction);
  void MoveForSelection(TVector& base, TVector& direction);

  bool PickPoint(TAfterPickMethod after);
  bool PickLine(TAfterPickMethod after);
  bool PickSurface(TAfterPickMethod after);
  bool PickSolid(TAfterPickMethod after);
  bool BeginBasicInfoPick(TGeomBasic basic);
  bool BeginBasicSelectPick(TGeomBasic basic, bool selectvalue, TSelectMethod method);
  bool BeginBasicUserPick(TGeomBasic basic, TObjectActionMethod usermethod);

  // Click handlers; the click position is not used, the action applies to the focused candidate.
  void ClickMethod(int X, int Y);
  void InfoClick(int X, int Y);
  void SelectClick(int X, int Y);
  void UserClick(int X, int Y);

  void CancelSelection();

 private:
  void ForgetObject(const TGeomObject* gone);
  bool BeginPick(TGeomBasic basic);
  bool BeginAfterPick(TGeomBasic basic, TAfterPickMethod after);

  bool fSelecting = false;
  PGeomObjectArray fObjects = nullptr;  // not owned
  TGeomObjectArray fSelection;          // references, not owned
  TOGLScreen* fScreen = nullptr;        // not owned
  TAfterPickMethod fAfterPick;
  TSelectMethod fSelectMethod;
  TObjectActionMethod fUserMethod;
  bool fSelectValue = false;
  TGeomPickMode fPickMode = TGeomPickMode::gpmNone;
  TGeomObjectWatch fWatch;
};

}  // namespace veltra
