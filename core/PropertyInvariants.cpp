/*
 * Judges a value meant for a property against the invariants the property's row declares, and
 * raises an error naming property and object when one is broken. RequireDeclaredInvariants picks
 * the checks; the other two entry points find the row by name and lead there. A direction is
 * judged by its numbers alone, a reference by a method that the referring object's class
 * publishes. A value of a kind that an invariant does not deal with passes.
 */
#include "PropertyInvariants.h"

#include <any>
#include <cmath>
#include <string>
#include <variant>

#include "BaseWrappers.h"
#include "Conversions.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// [0:0:0] has length 0 and fails; a NaN component gives a length that is not finite and fails too.
bool UsableDirection(const TVector& direction) {
  const TFloat length = VectorNorm(direction);
  return std::isfinite(length) && length > 0;
}

std::string DirectionRefusal(const std::string& property, const std::string& object, const TVector& direction) {
  return Quoted(property) + " of " + Quoted(object) + " is no direction: its length must be finite and above 0 ([" +
         FloatToStr(direction[0]) + ":" + FloatToStr(direction[1]) + ":" + FloatToStr(direction[2]) + "]).";
}

std::string ReferenceNotHeldText(const std::string& property, const std::string& object, const std::string& referred) {
  return Quoted(property) + " of " + Quoted(object) + ": " + Quoted(referred) + " is no object of its model.";
}

namespace {

// The vector a direction row is given: the value itself, or the vector a wrapper holds.
bool GivenVector(const TValue& value, TVector& vector) {
  // On a pointer any_cast gives nullptr instead of raising when another type is held, so the
  // wrapper case can still be tried.
  if (const auto* any = std::get_if<std::any>(&value))
    if (const auto* v = std::any_cast<TVector>(any)) {
      vector = *v;
      return true;
    }
  if (const auto* object = std::get_if<TObject*>(&value))
    if (const auto* wrapper = AsClass<TVectorWrapper>(*object)) {
      vector = wrapper->Value();
      return true;
    }
  return false;
}

void RequireDirection(TObject& obj, const std::string& property, const TValue& value) {
  TVector v{};
  if (!GivenVector(value, v)) return;
  const std::string caption = ObjectCaption(obj);
  // Comes before the length test, so a component that is not finite gets its own message instead
  // of being called a bad length.
  RequireFinite(v, property, caption);
  // Normalised, a vector without a usable length would be the zero vector: no direction at all.
  if (!UsableDirection(v)) throw ERangeError(DirectionRefusal(property, caption, v));
}

void RequireResolving(TObject& obj, const std::string& property, const TValue& value) {
  const auto* given = std::get_if<TObject*>(&value);
  // No reference refers to nothing: what needs one (a solve) names its absence.
  if (!given || !*given) return;
  // The search climbs to the ancestors, so the nearest class that publishes the method decides.
  const TMethodEntry* judge = obj.ClassType()->FindMethod(ReferenceRefusalMethod);
  if (!judge) return;
  const TMethod method{judge, &obj};
  // Call needs exactly this signature; a method of the same name with another one is passed over,
  // and the reference is then taken.
  if (!method.Is<std::string, const std::string&, TObject*>()) return;
  const std::string why = method.Call<std::string, const std::string&, TObject*>(property, *given);
  if (!why.empty()) throw ERangeError(why);
}

}  // namespace

void RequireDeclaredInvariants(TObject& obj, const std::string& property, TPropertyInvariants invariants,
                               const TValue& value) {
  // When both are declared, the direction is judged first and its error hides the other.
  if (invariants.Contains(piDirection)) RequireDirection(obj, property, value);
  if (invariants.Contains(piResolves)) RequireResolving(obj, property, value);
}

void RequireDeclaredInvariantsOf(TObject& obj, const std::string& property, const TValue& value) {
  // An unknown property name raises nothing here; there is simply no row to check.
  if (PPropInfo prop = obj.ClassType()->FindProperty(property))
    RequireDeclaredInvariants(obj, property, prop->Invariants, value);
}

void RequireDeclaredReference(TObject& obj, const std::string& property, TObject* value) {
  if (value) RequireDeclaredInvariantsOf(obj, property, TValue(value));
}

}  // namespace veltra
