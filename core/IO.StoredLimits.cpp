/*
 * Judges numbers read from a stored record, and takes, repairs or refuses them. The range checks
 * meet in JudgeInRange: a refusal adds a read error to the stream and returns false, a repair
 * changes the value, adds a repair note and returns true. The declared variants look the range up
 * in the subject's class, the others are handed one. Single-precision values pass through AsTyped
 * before a range judges them. RepairStoredNonFinite has to run before the declared check, which
 * would otherwise turn a NaN into the range's own choice instead of the caller's fallback.
 */
#include "IO.StoredLimits.h"

#include "Conversions.h"
#include "TextUtils.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

namespace veltra {

std::string ValueOutOfRangeText(std::int64_t value, const std::string& name, std::int64_t lo, std::int64_t hi) {
  return "Value " + std::to_string(value) + " of \"" + name + "\" is out of range (" + std::to_string(lo) + ".." +
         std::to_string(hi) + ").";
}

// Both bounds belong to the range: with 0..3, a stored 3 passes, while 4 is noted and refused.
bool StoredValueWithinLimits(TUntypedDataIO& untyped, const std::string& name, std::int64_t value,
                             std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return true;
  untyped.NoteReadError(ValueOutOfRangeText(value, name, lo, hi));
  return false;
}

void NoteStoredValueNotFinite(TUntypedDataIO& untyped, const std::string& key, const std::string& object) {
  untyped.NoteReadError(NotFiniteText(key, untyped.NameForNotes(object)));
}

void NoteStoredValueOutOfRange(TUntypedDataIO& untyped, const std::string& key, const std::string& object, double lo,
                               double hi) {
  untyped.NoteReadError(OutOfRangeText(key, untyped.NameForNotes(object), lo, hi));
}

// The number goes into a local first, so a failed read or a refused value leaves field as it was.
// A failed read also skips the judgement, so no note about finiteness is made for it.
bool TryReadFiniteFloatByAttribute(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                                   TFloat& field) {
  TFloat value = 0;
  if (!untyped.TryReadDataByAttributeFloat(value) || !StoredValueFinite(untyped, value, key, object)) return false;
  field = value;
  return true;
}

bool TryReadFiniteVectorByAttribute(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                                    TVector& field) {
  TVector value{};
  if (!untyped.TryReadDataByAttribute(value) || !StoredValueFinite(untyped, value, key, object)) return false;
  field = value;
  return true;
}

namespace {

std::string NumberText(double v) { return FloatToStr(v); }

// One number is written bare, several as (a, b, c). A 32-bit integer passes through double without
// loss.
template <class T>
std::string ValueText(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return NumberText(double(value));
  } else {
    std::string text = "(";
    for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + NumberText(double(value[i]));
    return text + ")";
  }
}

// The number a repair puts in place of v: v within the range, else its nearest bound; no number,
// or a bound the range leaves out, gives 1 (a scale, a width, an opacity drawn as it comes) or the
// number of the range nearest to it.
double RepairedNumber(double v, const TPropertyRange& range) {
  // A held number comes back unchanged, so in a vector only the numbers outside the range are
  // altered.
  if (range.HoldsNumber(v)) return v;
  if (!std::isnan(v)) {
    // With a range of 0 to 10 that leaves out 0, a value of -3 picks the bound 0, which is not
    // held, and goes on to give 1, while 30 picks 10 and gets it. Infinities take the same path;
    // NaN has no nearest bound and skips it.
    const double bound = v <= range.Lo ? range.Lo : range.Hi;
    if (range.HoldsNumber(bound)) return bound;
  }
  // Clamping finds the number nearest to 1: for a range above 0 and up to 0.5 it gives 0.5.
  const double unit = std::clamp(1.0, range.Lo, range.Hi);
  if (range.HoldsNumber(unit)) return unit;
  if (range.HoldsNumber(range.Hi)) return range.Hi;
  // Reached when neither the clamped 1 nor Hi is held. For 5 to 20 with both bounds left out, 1
  // clamps to 5, and the result is 5 + 15 / 2 = 12.5. An infinite Hi has no middle to take, so the
  // step is one up from Lo.
  return std::isfinite(range.Hi) ? range.Lo + (range.Hi - range.Lo) / 2 : range.Lo + 1;
}

template <class T>
void BringWithin(T& value, const TPropertyRange& range) {
  if constexpr (std::is_arithmetic_v<T>) {
    value = static_cast<T>(RepairedNumber(double(value), range));
  } else {
    for (auto& v : value) BringWithin(v, range);
  }
}

// Several numbers are put to the range as one boxed value, unlike the repair, which goes number by
// number.
template <class T>
bool HeldByRange(const T& value, const TPropertyRange& range) {
  if constexpr (std::is_arithmetic_v<T>)
    return range.HoldsNumber(double(value));
  else
    return range.Holds(TValue(std::any(value)));
}

// A range that repairs takes any stored number, no number and the infinities included: only the
// drawing or a preference needs such a value, never the reason a file is refused.
// used, when given, phrases what the object uses in place of a repaired value from the text of the
// value the repair gives.
template <class T>
bool JudgeInRange(TUntypedDataIO& untyped, const TPropertyRange* range, const std::string& property,
                  const std::string& object, T& value, const TRepairedUse* used = nullptr) {
  const bool repairs = range && range->OnRead == TOutOfRangeOnRead::NearestBound;
  // A range that repairs skips this test, so that NaN and infinities reach the repair below. In
  // the other cases, no range and Keep included, they are refused here, before the next line can
  // take the value.
  if (!repairs && !StoredValueFinite(untyped, value, property, object)) return false;
  if (!range || range->OnRead == TOutOfRangeOnRead::Keep || HeldByRange(value, *range)) return true;
  if (!repairs) {
    untyped.NoteReadError(OutOfDeclaredRangeText(property, untyped.NameForNotes(object), *range));
    return false;
  }
  // This text must be made before the repair overwrites the value, since the note names both
  // numbers.
  const std::string read = ValueText(value);
  BringWithin(value, *range);
  // A null used and an empty function both fall back on the repaired value's own text.
  untyped.NoteRepair(
      RepairText(property, untyped.NameForNotes(object), read, used && *used ? (*used)(ValueText(value)) : ValueText(value)));
  return true;
}

// A record that has no name and is held by none that has one (a mesh's parameters read alone) is
// named by its class.
template <class T>
bool JudgeDeclared(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                   const std::string& object, T& value) {
  // A property the class does not have and one without a range both lead to a null range, which
  // leaves only the finite test.
  PPropInfo prop = subject.ClassType()->FindProperty(property);
  std::string named = untyped.NameForNotes(object);
  if (named.empty()) named = subject.ClassName();
  return JudgeInRange(untyped, prop && prop->Range ? &*prop->Range : nullptr, property, named, value);
}

}  // namespace

// These overloads fix the types the template serves. The float overload further down calls this
// one with a widened value.
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TFloat& value) {
  return JudgeDeclared(untyped, subject, property, object, value);
}
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, std::int32_t& value) {
  return JudgeDeclared(untyped, subject, property, object, value);
}
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TVector& value) {
  return JudgeDeclared(untyped, subject, property, object, value);
}
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TRGB& value) {
  return JudgeDeclared(untyped, subject, property, object, value);
}

// The fallback is used as passed, without a test against the range. The note is made before value
// is overwritten, since it quotes the number read.
bool RepairStoredNonFinite(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                           const std::string& object, TFloat& value, TFloat fallback) {
  if (std::isfinite(value)) return false;
  PPropInfo prop = subject.ClassType()->FindProperty(property);
  if (!prop || !prop->Range || prop->Range->OnRead != TOutOfRangeOnRead::NearestBound) return false;
  // An infinity becomes the number the range repairs it to (a bound the range leaves out is not one),
  // so that the value this note names is the one used.
  const TFloat used = std::isnan(value) ? fallback : RepairedNumber(value, *prop->Range);
  untyped.NoteRepair(RepairText(property, untyped.NameForNotes(object), NumberText(value), NumberText(used)));
  value = used;
  return true;
}

namespace {

// The number a single-precision value was typed as: its shortest text read in double precision.
double AsTyped(float value) {
  // NaN and infinities are passed on as they are, for the range to judge.
  if (!std::isfinite(value)) return value;
  char text[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float.
  // Plain widening turns 0.05f into 0.0500000007450581, which lies above a bound of 0.05; its text
  // "0.05" gives the bound itself.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  // from_chars leaves its target alone when it cannot parse, so the widened value remains as the
  // result.
  double typed = value;
  std::from_chars(text, end, typed);
  return typed;
}

}  // namespace

bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, float& value) {
  // The test after the judgement compares typed forms on both sides, so a value taken as it stands
  // is not written and only a repair reaches the field.
  TFloat v = AsTyped(value);
  if (!StoredValueInDeclaredRange(untyped, subject, property, object, v)) return false;
  // NaN is unequal to itself: a repaired NaN is written back.
  if (!(v == AsTyped(value))) value = float(v);
  return true;
}

// The range comes from the caller and there is no subject, so an object without a name does not
// get a class name in the notes as it does in JudgeDeclared.
bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, float& value) {
  TFloat v = AsTyped(value);
  if (!JudgeInRange(untyped, &range, property, object, v)) return false;
  if (!(v == AsTyped(value))) value = float(v);
  return true;
}

bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, TRGB& value) {
  return JudgeInRange(untyped, &range, property, object, value);
}

bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, TVector& value) {
  return JudgeInRange(untyped, &range, property, object, value);
}

bool TryReadVectorInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& key,
                          const std::string& object, TVector& field, const TRepairedUse& used) {
  TVector value{};
  if (!untyped.TryReadDataByAttribute(value) || !JudgeInRange(untyped, &range, key, object, value, &used)) return false;
  field = value;
  return true;
}

bool TryReadVectorRepairing(TUntypedDataIO& untyped, const std::string& key, const std::string& object, TVector& field,
                            TFloat fallback, bool nonZero, bool* repaired) {
  TVector value{};
  if (!untyped.TryReadDataByAttribute(value)) return false;
  const TVector read = value;
  // With fallback 1 and nonZero set, (2, 0, NaN) becomes (2, 1, 1); without nonZero the 0 stays.
  for (TFloat& v : value)
    if (!std::isfinite(v) || (nonZero && v == 0)) v = fallback;
  const bool changed = !(value == read);
  if (changed) untyped.NoteRepair(RepairText(key, untyped.NameForNotes(object), ValueText(read), ValueText(value)));
  // The flag is set only after a successful read; when the read fails, the caller's flag keeps its
  // earlier value.
  if (repaired) *repaired = changed;
  field = value;
  return true;
}

bool TryReadFloatInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& key,
                         const std::string& object, TFloat& field, const TRepairedUse& used) {
  TFloat value = 0;
  if (!untyped.TryReadDataByAttributeFloat(value) || !JudgeInRange(untyped, &range, key, object, value, &used))
    return false;
  field = value;
  return true;
}

// Plain widening is enough here, without AsTyped: only NaN and infinities are repaired, and they
// stay what they are in double precision.
bool RepairStoredNonFinite(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                           const std::string& object, float& value, TFloat fallback) {
  TFloat v = value;
  if (!RepairStoredNonFinite(untyped, subject, property, object, v, fallback)) return false;
  value = float(v);
  return true;
}

std::string RepairText(const std::string& key, const std::string& object, const std::string& read,
                       const std::string& used) {
  return Quoted(key) + " of " + Quoted(object) + ": " + read + " read, " + used + " used.";
}

bool TryReadOrdinalByAttribute(TUntypedDataIO& untyped, const std::string& key, int count, int& ordinal) {
  std::int32_t stored = 0;
  if (!untyped.TryReadAnyIntByAttribute(stored)) return false;
  // With a count of 3 the range is 0..2, so a stored 258 is refused although its low byte is 2. A
  // count of 0 gives 0..-1, which no ordinal fits.
  if (!StoredValueWithinLimits(untyped, key, stored, 0, std::int64_t(count) - 1)) return false;
  ordinal = stored;
  return true;
}

}  // namespace veltra
