#include "Geometry.ShapeChanges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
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
  // A face that cannot be evaluated where the body is measured leaves nothing else to judge.
  std::string fault = solid.MeasureFault();
  if (!fault.empty()) return fault;
  // The faces' own points, not their drawing, which is left empty where a face's normals overflow (a
  // ball of radius 1e200 has no drawing and no box).
  if (const TSolidShape shape = solid.CurrentShape();
      shape.Measured && (!IsDrawablePoint(shape.Low) || !IsDrawablePoint(shape.High)))
    return TooFarToDrawText("Solid", solid.Name(), false);
  fault = DisagreeingFacesFault(solid);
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

}  // namespace

TReplotMarks::TReplotMarks(const TGeomObjectArray& changed) {
  std::unordered_set<const TGeomObject*> seen;
  for (TGeomObject* o : changed)
    if (o)
      for (TGeomObject* shaped : ShapedBy(*o))
        if (seen.insert(shaped).second) fMarked.push_back(shaped);
  for (std::size_t i = 0; i < fMarked.size(); ++i)
    for (int g = 0; g < fMarked[i]->GeneratedObjectsNumber(); ++g)
      if (TGeomObject* generated = fMarked[i]->GetGeneratedObjects(g); generated && seen.insert(generated).second)
        fMarked.push_back(generated);
  for (const TGeomObject* o : fMarked) fMarks.push_back(o->NeedReplot());
}

void TReplotMarks::Restore() const {
  for (std::size_t i = 0; i < fMarked.size(); ++i) fMarked[i]->SetNeedReplot(fMarks[i]);
}

namespace {

std::vector<std::string> Faults(const std::vector<TGeomObject*>& objects) {
  std::vector<std::string> faults;
  faults.reserve(objects.size());
  for (const TGeomObject* o : objects) faults.push_back(ShapeFault(*o));
  return faults;
}

// The first fault after a change that the object did not have before (a fault an object had before,
// as a file of an earlier release holds it, does not hold a change back); "" when none.
std::string FirstNewFault(const std::vector<std::string>& after, const std::vector<std::string>& before) {
  for (std::size_t i = 0; i < after.size(); ++i)
    if (!after[i].empty() && after[i] != before[i]) return after[i];
  return {};
}

// The first fault of the objects that they did not have before; "" when none.
std::string NewFault(const std::vector<TGeomObject*>& objects, const std::vector<std::string>& before) {
  try {
    return FirstNewFault(Faults(objects), before);
  } catch (const std::exception& e) {
    return e.what();
  }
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
  const std::string refusal = NewFault(shaped, before);
  if (refusal.empty()) return;
  undo();
  throw ERangeError(Quoted(row) + " of " + Quoted(object.Name()) + ": " + refusal);
}

void ChangeShapeJudgedAsTyped(TGeomObject& object, const std::string& row, const std::function<void()>& change,
                              const std::function<void()>& undo, const std::function<std::string()>& typed) {
  const std::vector<TGeomObject*> shaped = ShapedBy(object);
  const std::vector<std::string> before = Faults(shaped);
  // Given back, each object draws as it did: none is left marked to be drawn anew.
  const TReplotMarks marks({&object});
  std::string refusal;
  try {
    change();
    refusal = NewFault(shaped, before);
  } catch (const std::exception& e) {
    refusal = e.what();
  } catch (...) {
    undo();
    marks.Restore();
    throw;
  }
  if (refusal.empty()) return;
  const std::string told = typed();
  undo();
  marks.Restore();
  throw ERangeError(Quoted(row) + " of " + Quoted(object.Name()) + " cannot take " + told + ": " + refusal);
}

namespace {

using TOwnedSystem = std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)>;

// A copy of system that refuses a place beyond the drawable limit as the object's shape does.
TBaseSystem* JudgedCopy(TGeomObject& object, const TBaseSystem* system) {
  TBaseSystem* copy = nullptr;
  if (!TBaseSystem::CopySystem(system, copy)) return nullptr;
  copy->SetPlaceRefusal([&object](int index, TFloat value) { return FarthestPlaceText(object, index, value); });
  return copy;
}

TOwnedSystem BareCopy(const TGeomObject& object) {
  TBaseSystem* copy = nullptr;
  TBaseSystem::CopySystem(object.LocalSystem(), copy);
  return TOwnedSystem(copy, [](TBaseSystem* s) { Free(s); });
}

}  // namespace

TBaseSystem* LocalSystemCopy(TGeomObject& object) { return JudgedCopy(object, object.LocalSystem()); }

namespace {

// The object tried at other places, each judged as its Local System row judges it, and put back.
class TPlaceTrial {
 public:
  explicit TPlaceTrial(TGeomObject& object)
      : fObject(object), fShaped(ShapedBy(object)), fHeld(BareCopy(object)), fTried(BareCopy(object)), fMarks({&object}) {
  }
  TPlaceTrial(const TPlaceTrial&) = delete;
  TPlaceTrial& operator=(const TPlaceTrial&) = delete;

  // Whether a solid's shape follows the object's place: only a solid can be lost in the rounding of
  // its coordinates within the drawable limit.
  bool ShapesASolid() const {
    return std::any_of(fShaped.begin(), fShaped.end(),
                       [](const TGeomObject* o) { return dynamic_cast<const TBaseSolid*>(o) != nullptr; });
  }

  // Whether the object keeps a shape its create command takes with its place index at value.
  bool Keeps(int index, TFloat value) {
    fHeld->CopyParameters(*fTried);
    fTried->SetTranslationComponent(index, value);
    std::optional<std::vector<std::string>> after;
    try {
      fObject.SetLocalSystemUnjudged(fTried.get());
      after = Faults(fShaped);
    } catch (const std::exception&) {
    }
    fObject.SetLocalSystemUnjudged(fHeld.get());
    // Put back where it stood, each object draws as it did: none is marked to be drawn anew.
    fMarks.Restore();
    if (!after) return false;
    if (std::all_of(after->begin(), after->end(), [](const std::string& f) { return f.empty(); })) return true;
    // Only a fault the objects did not have where they stand holds the place back, as with any change
    // of shape; what they had is judged only when a trial finds a fault, since judging costs a rebuild's
    // worth of measuring.
    if (!fBefore) fBefore = Faults(fShaped);
    return FirstNewFault(*after, *fBefore).empty();
  }

 private:
  TGeomObject& fObject;
  const std::vector<TGeomObject*> fShaped;
  std::optional<std::vector<std::string>> fBefore;
  const TOwnedSystem fHeld, fTried;
  // A change of place marks the objects it reshapes, and those they generated, to be drawn anew.
  const TReplotMarks fMarks;
};

// mantissa * 10^exponent as the number its decimal text reads as, so that the text a refusal shows
// reads back as the place that was judged.
TFloat DecimalPlace(TFloat side, int mantissa, int exponent) {
  const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
  return side * std::strtod(text.c_str(), nullptr);
}

// A place on side in two digits (mantissa 10..99 times 10^(exponent - 1)).
struct TTwoDigits {
  int Mantissa = 10, Exponent = 0;
  TFloat On(TFloat side) const { return DecimalPlace(side, Mantissa, Exponent - 1); }
  TTwoDigits Next() const { return Mantissa == 99 ? TTwoDigits{10, Exponent + 1} : TTwoDigits{Mantissa + 1, Exponent}; }
};

// The two-digit distance at or below distance (which is positive and finite).
TTwoDigits TwoDigitsBelow(TFloat distance) {
  TTwoDigits d{10, int(std::floor(std::log10(distance)))};
  d.Mantissa = std::clamp(int(std::floor(distance / std::pow(10.0, d.Exponent - 1))), 10, 99);
  return d;
}

// Where a solid keeps its shape no farther out, by its thickness: its box moves with its place, and
// its farthest coordinate may reach the distance the ray tracer follows it to.
struct TThicknessEstimate {
  TFloat Place = std::numeric_limits<TFloat>::quiet_NaN();      // on the side, as a distance; NaN: none
  TFloat Traceable = std::numeric_limits<TFloat>::quiet_NaN();  // TraceableDistance
};

TThicknessEstimate ThicknessEstimate(const TGeomObject& object, int index, TFloat side) {
  const auto* solid = dynamic_cast<const TBaseSolid*>(&object);
  if (!solid) return {};
  const TBoundingBox box = solid->CalculateBoundingBox();
  const std::size_t k = std::size_t(index - 1);
  const TFloat held = object.LocalSystem()->GetTranslationComponent(index);
  const TFloat traceable = TraceableDistance(*solid);
  return {side * (held - (side > 0 ? box.Max[k] : box.Min[k])) + traceable, traceable};
}

TFloat SideOf(TFloat value) { return value < 0 ? -1 : 1; }

// The farthest place on value's side at which the object keeps its shape, to the last bit; none where
// it keeps its shape at the drawable limit on that side.
std::optional<TFloat> FarthestPlace(TGeomObject& object, int index, TFloat value) {
  if (!object.LocalSystem() || !std::isfinite(value) || index < 1 || index > 3) return {};
  const TFloat side = SideOf(value);
  TPlaceTrial trial(object);
  if (!trial.ShapesASolid()) return {};
  const TThicknessEstimate thickness = ThicknessEstimate(object, index, side);
  const TFloat estimate = thickness.Place;
  // A solid whose thickness keeps it well within the limit is not tried there.
  if (!(estimate < MaxDrawableCoordinate / 10) && trial.Keeps(index, side * MaxDrawableCoordinate)) return {};
  // A body thin against its distance from the origin is lost in the rounding of its coordinates: it
  // keeps its shape out to some distance and not beyond. A solid's thickness tells that distance,
  // which a trial confirms to two digits (and a second where the next two digits lie near it); else
  // (another rule, or an object whose owners are the solids) the decade is searched, then its two
  // digits, from the place the object holds or 1e-3 (a place an object keeps when it keeps its shape
  // at all) out to the limit.
  const TFloat held = object.LocalSystem()->GetTranslationComponent(index);
  TFloat farthest = held;
  std::optional<TFloat> refused;  // a place beyond farthest that is not kept
  const TTwoDigits guess = std::isfinite(estimate) && estimate >= 1e-3 ? TwoDigitsBelow(estimate) : TTwoDigits{};
  // The next two digits out are refused by the thickness rule itself where they lie clearly beyond the
  // estimate: the thickness measured there differs from the one measured here only by the rounding of
  // the coordinates, far below a thousandth. Nearer, they are tried.
  const auto refusedBeyond = [&](TFloat place) { return side * place - estimate > 1e-3 * thickness.Traceable; };
  if (std::isfinite(estimate) && estimate >= 1e-3 && guess.Exponent < 30 && trial.Keeps(index, guess.On(side)) &&
      (refusedBeyond(guess.Next().On(side)) || !trial.Keeps(index, guess.Next().On(side)))) {
    farthest = guess.On(side);
    refused = guess.Next().On(side);
  } else {
    int low = -3;  // a decade kept: 10^low
    if (held * side >= 1e-3) low = int(std::floor(std::log10(held * side)));
    int high = int(std::lround(std::log10(MaxDrawableCoordinate)));  // a decade not kept
    if (trial.Keeps(index, DecimalPlace(side, 1, low))) {
      while (high - low > 1) {
        const int middle = (low + high) / 2;
        (trial.Keeps(index, DecimalPlace(side, 1, middle)) ? low : high) = middle;
      }
      // Within the decade: the mantissas 1.0 to 9.9 (10 is the next decade, not kept).
      int lowDigits = 10, highDigits = 100;
      while (highDigits - lowDigits > 1) {
        const int middle = (lowDigits + highDigits) / 2;
        (trial.Keeps(index, DecimalPlace(side, middle, low - 1)) ? lowDigits : highDigits) = middle;
      }
      farthest = DecimalPlace(side, lowDigits, low - 1);
      refused = DecimalPlace(side, highDigits, low - 1);
    }
  }
  // Two digits are kept and the next two out are not: the true bound lies between, found to the last
  // bit, so that the place named is the farthest kept and any place beyond it is refused.
  if (refused)
    for (;;) {
      const TFloat middle = farthest + (*refused - farthest) / 2;
      if (middle == farthest || middle == *refused) break;
      (trial.Keeps(index, middle) ? farthest : *refused) = middle;
    }
  return farthest;
}

std::string PlaceRowName(int index) { return std::string(1, char('X' + index - 1)) + "0"; }

std::string FarthestPlaceWords(const TGeomObject& object, int index, TFloat side, TFloat farthest) {
  return KindWord(object) + " " + Quoted(object.Name()) + " keeps its shape only with " + PlaceRowName(index) +
         (side < 0 ? " down to " : " up to ") + ShortestNumberText(farthest) + ".";
}

}  // namespace

std::string FarthestPlaceText(TGeomObject& object, int index, TFloat value) {
  const std::optional<TFloat> farthest = FarthestPlace(object, index, value);
  return farthest ? FarthestPlaceWords(object, index, SideOf(value), *farthest) : std::string();
}

std::vector<std::string> StoredPlacesBeyondShape(TBaseSolid& solid) {
  // A sound solid costs its box alone; one the measures held leave in doubt, a measure of its faces;
  // only one too thin where it stands is tried at other places, a row at a time.
  if (!solid.LocalSystem() || PlainlyTraceableWhereItStands(solid)) return {};
  TFloat traceable = 0;
  TBoundingBox box;
  {
    const TSolidShapeHold hold(solid);
    if (ThicknessFault(solid).empty()) return {};
    traceable = TraceableDistance(solid);
    box = solid.CalculateBoundingBox();
  }
  std::vector<std::string> told;
  for (int index = 1; index <= 3; ++index) {
    // Only a row along which the body reaches beyond where the ray tracer can follow it holds it there.
    const std::size_t k = std::size_t(index - 1);
    if (std::max(std::fabs(box.Min[k]), std::fabs(box.Max[k])) <= traceable) continue;
    const TFloat held = solid.LocalSystem()->GetTranslationComponent(index);
    const std::optional<TFloat> farthest = FarthestPlace(solid, index, held);
    const TFloat side = SideOf(held);
    if (!farthest || !(side * held > side * *farthest)) continue;
    told.push_back(Quoted(PlaceRowName(index)) + " of " + Quoted(solid.Name()) + ": " +
                   FarthestPlaceWords(solid, index, side, *farthest) + " (" + ShortestNumberText(held) +
                   " kept as read: a solve refuses the solid until it is moved within)");
  }
  return told;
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
  if (value) {
    // Judged as the row's copy judges it, whoever made the system (the system editor, a move from code).
    const TOwnedSystem judged(JudgedCopy(object, value), [](TBaseSystem* s) { Free(s); });
    if (const std::string fault = LocalSystemFault(*judged); !fault.empty())
      throw ERangeError(Quoted("LocalSystem") + " of " + Quoted(object.Name()) + ": " + fault);
  }
  const TOwnedSystem held = BareCopy(object);
  ChangeShapeJudged(
      object, "LocalSystem", [&] { object.SetLocalSystemUnjudged(value); },
      [&] { object.SetLocalSystemUnjudged(held.get()); });
}

void AssignLocalSystemOfRow(TGeomObject& object, const TBaseSystem* value) {
  // The row takes no scale ("SX", "SY" and "SZ" are read only): a mirror or a stretch would change
  // the object's shape, its volume and the side its normals face behind its formulas' back.
  const TBaseSystem* holds = object.LocalSystem();
  if (value && value->Scale() != (holds ? holds->Scale() : TVector{1, 1, 1}))
    throw ERangeError(Quoted("LocalSystem") + " of " + Quoted(object.Name()) +
                      ": its scale cannot be changed (\"SX\", \"SY\" and \"SZ\" are read only).");
  AssignLocalSystemJudged(object, value);
}

}  // namespace veltra
