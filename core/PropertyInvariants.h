#pragma once
// The checks behind the invariants a class description declares with its properties
// (TPropertyInvariant, Reflection.h) that a value alone, or the object holding it, can judge: a
// direction needs a usable length, and a reference must name an object the model holding the
// referring object holds. Names are judged by the rule of ObjectNames.h in each family's setter.

#include <string>

#include "BaseTypes.h"

namespace veltra {

class TObject;

// Whether a vector can give a direction: its length is finite and above 0. A length that overflows
// ([1e200:0:0]) or underflows to 0 makes no direction either: normalised, it would be the zero vector.
bool UsableDirection(const TVector& direction);
// '"PROPERTY" of "OBJECT" is no direction: its length must be finite and above 0 ([X:Y:Z]).'
std::string DirectionRefusal(const std::string& property, const std::string& object, const TVector& direction);

// The published method an object declares to judge a reference given to it through a property that
// declares piResolves: std::string ReferenceRefusal(const std::string& property, TObject* value)
// const, giving why the value cannot be referred to ("" when it can). An object that declares none
// takes every reference.
inline constexpr const char* ReferenceRefusalMethod = "ReferenceRefusal";
// '"PROPERTY" of "OBJECT": "REFERRED" is no object of its model.'
std::string ReferenceNotHeldText(const std::string& property, const std::string& object, const std::string& referred);
// RequireDeclaredInvariantsOf (Reflection.h) for a reference a setter called from code is given: it
// is judged as its row judges it. Nil is no reference and always taken.
void RequireDeclaredReference(TObject& obj, const std::string& property, TObject* value);

}  // namespace veltra
