#include "Geometry.ShapeChanges.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"

namespace veltra {

std::string TooFarToDrawText(const std::string& kind, const std::string& name, bool point) {
  return kind + " \"" + name + "\" " + (point ? "lies" : "reaches") +
         " too far to be drawn: its coordinates must stay within " + FloatToStr(MaxDrawableCoordinate) +
         " of the origin.";
}

std::string SolidBodyFault(const TBaseSolid& solid) {
  const TSolidShapeHold hold(solid);
  std::string fault = DisagreeingFacesFault(solid);
  if (fault.empty()) fault = ThicknessFault(solid);
  if (!fault.empty()) return fault;
  const TFloat volume = solid.Volume();
  if (volume > 0 && std::isfinite(volume)) return {};
  return "Volume of solid " + solid.Name() + " is not positive (Volume = " + FloatToStr(volume) +
         "): check for inverted sizes (a negative width, height or radius) or surfaces oriented inwards.";
}

namespace {

std::string KindWord(const TGeomObject& object) {
  switch (object.GetGeomBasic()) {
    case TGeomBasic::gbPoint: return "Point";
    case TGeomBasic::gbLine: return "Line";
    case TGeomBasic::gbSurface: return "Surface";
    case TGeomBasic::gbSolid: return "Solid";
    default: return "Object";
  }
}

// A box with a number that is no number is what a place that is no number gives (an object with
// nothing to bound gives the zero box).
std::string NoNumberPlaceText(const std::string& kind, const std::string& name) {
  return kind + " \"" + name + "\" has coordinates that are no number.";
}

// The object and every object whose shape follows it, each once.
std::vector<TGeomObject*> ShapedBy(TGeomObject& object) {
  std::vector<TGeomObject*> shaped{&object};
  std::unordered_set<const TGeomObject*> seen{&object};
  for (std::size_t i = 0; i < shaped.size(); ++i) {
    TGeomObject* o = shaped[i];
    std::vector<TGeomObject*> next(o->Owners().begin(), o->Owners().end());
    next.push_back(o->Generator());
    for (TGeomObject* n : next)
      if (n && seen.insert(n).second) shaped.push_back(n);
  }
  return shaped;
}

std::vector<std::string> Faults(const std::vector<TGeomObject*>& objects) {
  std::vector<std::string> faults;
  faults.reserve(objects.size());
  for (const TGeomObject* o : objects) faults.push_back(ShapeFault(*o));
  return faults;
}

}  // namespace

std::string ShapeFault(const TGeomObject& object) {
  if (const auto* point = dynamic_cast<const TBasePoint*>(&object)) {
    if (IsDrawablePoint(point->GlobalPosition())) return {};
    if (!AllFinite(point->GlobalPosition())) return NoNumberPlaceText("Point", object.Name());
    return TooFarToDrawText("Point", object.Name(), true);
  }
  const TBoundingBox box = object.CalculateBoundingBox();
  if (box.HasNaN()) return NoNumberPlaceText(KindWord(object), object.Name());
  if (!IsDrawableBox(box)) return TooFarToDrawText(KindWord(object), object.Name(), false);
  if (const auto* solid = dynamic_cast<const TBaseSolid*>(&object)) return SolidBodyFault(*solid);
  return {};
}

std::string FirstShapeFault(const TGeomObjectArray& objects) {
  for (const TGeomObject* o : objects)
    if (o)
      if (std::string fault = ShapeFault(*o); !fault.empty()) return fault;
  return {};
}

void ChangeShapeJudged(TGeomObject& object, const std::string& row, const std::function<void()>& change,
                       const std::function<void()>& undo) {
  const std::vector<TGeomObject*> shaped = ShapedBy(object);
  const std::vector<std::string> before = Faults(shaped);
  try {
    change();
  } catch (...) {
    undo();
    throw;
  }
  std::string refusal;
  try {
    const std::vector<std::string> after = Faults(shaped);
    for (std::size_t i = 0; i < after.size() && refusal.empty(); ++i)
      if (!after[i].empty() && after[i] != before[i]) refusal = after[i];
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  if (refusal.empty()) return;
  undo();
  throw ERangeError(Quoted(row) + " of " + Quoted(object.Name()) + ": " + refusal);
}

TBaseSystem* LocalSystemCopy(const TGeomObject& object) {
  TBaseSystem* copy = nullptr;
  TBaseSystem::CopySystem(object.LocalSystem(), copy);
  return copy;
}

std::string LocalSystemFault(const TBaseSystem& system) {
  // The class description is read only; the reflection calls take the object as writable.
  auto& judged = const_cast<TBaseSystem&>(system);
  if (std::string breach = DeclaredRangeBreach(judged); !breach.empty()) return breach;
  for (PPropInfo p : judged.ClassType()->GetPropList()) {
    if (p->Range || !p->Readable() || p->PropType()->Kind != tkFloat) continue;
    if (!std::isfinite(GetFloatProp(&judged, p)))
      return Quoted(p->Name) + " of " + Quoted(ObjectCaption(judged)) + " is not a finite number.";
  }
  return {};
}

void AssignLocalSystemJudged(TGeomObject& object, const TBaseSystem* value) {
  if (value)
    if (const std::string fault = LocalSystemFault(*value); !fault.empty())
      throw ERangeError(Quoted("LocalSystem") + " of " + Quoted(object.Name()) + ": " + fault);
  const std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> held(LocalSystemCopy(object),
                                                                  [](TBaseSystem* s) { Free(s); });
  ChangeShapeJudged(
      object, "LocalSystem", [&] { object.SetLocalSystemUnjudged(value); },
      [&] { object.SetLocalSystemUnjudged(held.get()); });
}

}  // namespace veltra
