#pragma once
// The judgement of a shape a geometry object is given after it was made: a change through a row (its
// local system, a point's position), from the system editor or from code must leave the object, and
// every object built on it, with a shape its create command would take. The create commands and the
// rows read the same faults here.

#include <functional>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Geometry.h"
#include "ScalarMath.h"

namespace veltra {

class TBaseSolid;

// 'KIND "NAME" reaches too far to be drawn: its coordinates must stay within 1E+30 of the origin.'
// (a point "lies" there).
std::string TooFarToDrawText(const std::string& kind, const std::string& name, bool point);

// Why the object's present shape is one its create command refuses: a place that is no number or
// lies beyond the drawable limit (for a solid, any point of its faces' own maps, drawn or not), and
// for a solid a body that encloses no space the transport can see (DisagreeingFacesFault,
// ThicknessFault, a volume that is not positive). "" when none. The one judgement of a shape: the
// create commands, the rows and windows that change a shape, the read and the solve all ask it.
std::string ShapeFault(const TGeomObject& object);
// The first ShapeFault of the objects, "" when none has one.
std::string FirstShapeFault(const TGeomObjectArray& objects);
// The solid's part of ShapeFault, as the create commands of solids give it.
std::string SolidBodyFault(const TBaseSolid& solid);

// Runs change on object. When that leaves object, or an object whose shape follows it (its owners
// and its generator, and theirs in turn), with a fault it did not have before, undo runs and
// ERangeError names the row: '"ROW" of "NAME": FAULT'. A fault an object had before (a file of an
// earlier release) does not hold a change back, so a change can mend it.
void ChangeShapeJudged(TGeomObject& object, const std::string& row, const std::function<void()>& change,
                       const std::function<void()>& undo);

// A row that takes a text typed for an object's shape (a solid's Parameters or SurfaceFunctions), in
// its window as in the row itself: change sets what was typed and rebuilds the object. A refusal change
// raises, or a fault of the shape that the object, or one whose shape follows it, did not have before
// (ShapeFault: the create commands' judgement), undoes it and is raised as ERangeError naming the row,
// the object and what was typed: '"ROW" of "NAME" cannot take TYPED: FAULT'. typed tells what was
// typed, asked after change ran and before undo.
void ChangeShapeJudgedAsTyped(TGeomObject& object, const std::string& row, const std::function<void()>& change,
                              const std::function<void()>& undo, const std::function<std::string()>& typed);

// A field of object (a place, a size) given through row: a value that is no number is refused naming
// the row, and any other is stored and the object rebuilt as ChangeShapeJudged judges it.
template <class T>
void ChangeFieldJudged(TGeomObject& object, const std::string& row, T& field, const T& value) {
  RequireFinite(value, row, object.Name());
  const T before = field;
  ChangeShapeJudged(
      object, row,
      [&] {
        field = value;
        object.ReFreshGeometry();
      },
      [&] {
        field = before;
        object.ReFreshGeometry();
      });
}

// The formula rows of a parametric curve or surface draw a new shape: the formulas are set as set()
// sets them and judged by ChangeShapeJudged; refused, the formulas the object held are set again.
// AllFunctions gives all three back; FunctionK gives back its one formula, as it set it, so that
// what the object derives from the others stays as it was. An object still without a formula (made
// but never given one) has no shape to keep and no formula a setter would take back: it takes the
// text as it always did.
template <class T, class Set>
void ChangeFormulasJudged(T& object, const std::string& row, const Set& set) {
  const TStringVector held = object.Functions();
  for (const std::string& f : held)
    if (f.empty()) return set();
  ChangeShapeJudged(object, row, set, [&] { object.SetFunctions(held); });
}
template <class T>
void ChangeFunctionJudged(T& object, int k, const std::string& text) {
  const TStringVector all = object.Functions();
  for (const std::string& f : all)
    if (f.empty()) return object.SetFunction(k, text);
  const std::string held = object.GetFunction(k);
  ChangeShapeJudged(
      object, "Function" + std::to_string(k), [&] { object.SetFunction(k, text); },
      [&] { object.SetFunction(k, held); });
}

// The marks to be drawn anew of the objects a change of the given ones may mark (each, every object
// whose shape follows it, and what they generated), noted so that a change tried and given back
// leaves each marked as it was.
class TReplotMarks {
 public:
  explicit TReplotMarks(const TGeomObjectArray& changed);
  void Restore() const;

 private:
  std::vector<TGeomObject*> fMarked;
  std::vector<bool> fMarks;
};

// Why a system cannot place an object: a number its class declares a range for lies outside it (the
// place beyond the drawable limit), or another of its numbers is no finite number. "" when none.
std::string LocalSystemFault(const TBaseSystem& system);

// The local system through a row, the system editor or TGeomObject::SetLocalSystem (and so Move,
// MoveTo, Rotate): a system with a LocalSystemFault is refused, any other copied in and judged by
// ChangeShapeJudged under the row "LocalSystem"; the system the object held is put back when refused.
void AssignLocalSystemJudged(TGeomObject& object, const TBaseSystem* value);
// The setter of the Local System row, and so of the system editor behind it: as above, and a system
// of another scale than the object holds is refused naming the row and the object, as the row's
// read-only "SX", "SY" and "SZ" refuse one typed.
void AssignLocalSystemOfRow(TGeomObject& object, const TBaseSystem* value);
// A copy of the object's local system for its row; the caller frees it (nil when it has none). A place
// beyond the drawable limit typed into the copy is refused naming FarthestPlaceText.
TBaseSystem* LocalSystemCopy(TGeomObject& object);

// Why the object cannot stand at value in its place index (1..3: X0, Y0, Z0), a value beyond the drawable
// limit: "" when it keeps its shape at that limit on value's side (the declared range then names a
// place it takes), else the farthest place on that side at which it keeps its shape, to two digits:
// 'Solid "NAME" keeps its shape only with X0 up to 9900000000.' The object is left as it was.
std::string FarthestPlaceText(TGeomObject& object, int index, TFloat value);

// The rows of a solid's place read from a file (an earlier release took any place) that lie beyond the
// farthest place on their side at which it keeps its shape, each named in FarthestPlaceText's words:
// '"X0" of "NAME": Solid "NAME" keeps its shape only with X0 up to 990. (5000 kept as read: ...)'. The
// solid is left where it stands. A solid plainly thick enough where it stands (by its measures as
// held and its box) costs nothing more to judge; only one too thin there is tried at other places.
std::vector<std::string> StoredPlacesBeyondShape(TBaseSolid& solid);

}  // namespace veltra
