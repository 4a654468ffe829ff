#pragma once
// The check a reader makes of a stored count or width before the program computes with it.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "BaseTypes.h"
#include "IO.Untyped.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "ScalarMath.h"

namespace veltra {

// 'Value <value> of "<name>" is out of range (<lo>..<hi>).', as a reader and a setter say it.
std::string ValueOutOfRangeText(std::int64_t value, const std::string& name, std::int64_t lo, std::int64_t hi);

// Whether a stored value lies in lo..hi; one outside is noted in the stream's error list in those words.
bool StoredValueWithinLimits(TUntypedDataIO& untyped, const std::string& name, std::int64_t value,
                             std::int64_t lo, std::int64_t hi);

// The reader's side of RequireFinite and RequireWithin (ScalarMath.h): whether every number of a
// value read under key of object is finite, or lies in lo..hi; one that does not is noted in the
// stream's error list in the setter's words, and the reader refuses the record.
void NoteStoredValueNotFinite(TUntypedDataIO& untyped, const std::string& key, const std::string& object);
void NoteStoredValueOutOfRange(TUntypedDataIO& untyped, const std::string& key, const std::string& object, double lo,
                               double hi);
template <class T>
bool StoredValueFinite(TUntypedDataIO& untyped, const T& value, const std::string& key, const std::string& object) {
  if (AllFinite(value)) return true;
  NoteStoredValueNotFinite(untyped, key, object);
  return false;
}
template <class T>
bool StoredValueWithin(TUntypedDataIO& untyped, const T& value, double lo, double hi, const std::string& key,
                       const std::string& object) {
  if (AllWithin(value, lo, hi)) return true;
  NoteStoredValueOutOfRange(untyped, key, object, lo, hi);
  return false;
}

// Reads a float, or a value of floats, under key of object, and refuses it (False after the item is
// taken, the field unchanged) unless every number of it is finite.
bool TryReadFiniteFloatByAttribute(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                                   TFloat& field);
bool TryReadFiniteVectorByAttribute(TUntypedDataIO& untyped, const std::string& key, const std::string& object,
                                    TVector& field);

// The reader's side of a range declared in a class description (TClassBuilder::Range): value, read
// under the key of the published property of subject's class, is taken when finite and within the
// range, or when the property declares none or one that keeps what was stored (Keep). A range that
// repairs (NearestBound) takes any stored number: one outside it, an infinity included, is brought to
// its nearest bound, NaN to 1 or the number of the range nearest to 1, and the repair is noted
// (RepairText). Any other range, and a number that is not finite where nothing repairs it, refuse
// the record in the setter's words (False, value unchanged).
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TFloat& value);
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, std::int32_t& value);
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TVector& value);
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, TRGB& value);
// A single-precision setting judged in double precision and named as typed (0.05, not
// 0.0500000007450581); the field changes only when repaired.
bool StoredValueInDeclaredRange(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                                const std::string& object, float& value);
// The same against a range not declared with a published property of the record's class: a copy of
// a value another class declares (a plot mesh keeps its object's vector scale), or a value whose
// range the class states apart (a region's colour).
bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, float& value);
bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, TRGB& value);
bool StoredValueInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& property,
                        const std::string& object, TVector& value);

// The coordinates of a place the screens can draw: a stored place beyond them, or one that is no
// number, is brought within and the repair named.
inline const TPropertyRange DrawablePlaceRange{-MaxDrawableCoordinate, MaxDrawableCoordinate,
                                               TOutOfRangeOnRead::NearestBound};
// What an object uses in place of a value a repair brought within, phrased from the text of the
// repaired value, for the repair's note (a copy the object takes anew later names what it will take).
using TRepairedUse = std::function<std::string(const std::string& repaired)>;
// Reads a vector under key and judges it against range as StoredValueInRange does; the field changes
// only when the value is taken. used, when given, phrases the "used" part of a repair's note.
bool TryReadVectorInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& key,
                          const std::string& object, TVector& field, const TRepairedUse& used = {});
// Reads a vector under key whose numbers the object can use only when finite, and with nonZero not 0
// (a scale, angles): each other number is replaced by fallback and the repair named in RepairText's
// words; the field changes only when the value is read, and repaired tells whether it was repaired.
bool TryReadVectorRepairing(TUntypedDataIO& untyped, const std::string& key, const std::string& object, TVector& field,
                            TFloat fallback, bool nonZero, bool* repaired = nullptr);
// A stored copy of a measure another object holds (a volume, an area, a scale drawn from them), which
// the next refresh from that object measures anew: any number is taken as stored, and one that is no
// number or infinite is brought within and named, as a place that is no number is.
inline const TPropertyRange StoredMeasureRange{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                               TOutOfRangeOnRead::NearestBound};
// Reads a float under key and judges it against range as StoredValueInRange does; the field changes
// only when the value is taken. used, when given, phrases the "used" part of a repair's note.
bool TryReadFloatInRange(TUntypedDataIO& untyped, const TPropertyRange& range, const std::string& key,
                         const std::string& object, TFloat& field, const TRepairedUse& used = {});
// Reads a float, an integer, a vector or a colour under key and judges it as above, key naming the
// property; the field changes only when the value is taken.
template <class T>
bool TryReadDeclaredByAttribute(TUntypedDataIO& untyped, const TObject& subject, const std::string& key,
                                const std::string& object, T& field) {
  T value{};
  bool read = false;
  if constexpr (std::is_same_v<T, TFloat>)
    read = untyped.TryReadDataByAttributeFloat(value);
  else if constexpr (std::is_same_v<T, std::int32_t>)
    read = untyped.TryReadAnyIntByAttribute(value);
  else
    read = untyped.TryReadDataByAttribute(value);
  if (!read || !StoredValueInDeclaredRange(untyped, subject, key, object, value)) return false;
  field = value;
  return true;
}

// A setting only the drawing needs that an older release stored as no number (NaN or an infinity
// it took unchecked), under the key of a property whose declared range repairs (NearestBound): an
// infinity becomes the nearest bound, NaN the fallback, and the repair is noted. True when value was
// not finite and has been repaired; False, value unchanged, for a finite value or a property that
// declares no such range (StoredValueInDeclaredRange then judges it).
bool RepairStoredNonFinite(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                           const std::string& object, TFloat& value, TFloat fallback);
bool RepairStoredNonFinite(TUntypedDataIO& untyped, const TObject& subject, const std::string& property,
                           const std::string& object, float& value, TFloat fallback);

// '"KEY" of "OBJECT": READ read, USED used.', a repair as the open names it.
std::string RepairText(const std::string& key, const std::string& object, const std::string& read,
                       const std::string& used);

// Reads the ordinal of an enumeration of count values, stored as a Byte, an Integer or a LongInt.
// The whole number counts, not its low byte: an ordinal outside 0..count-1 is noted as by
// StoredValueWithinLimits and gives False after the item is taken, so that the record's read fails
// rather than take a value the type lacks; the field keeps its value.
bool TryReadOrdinalByAttribute(TUntypedDataIO& untyped, const std::string& key, int count, int& ordinal);
template <class E>
bool TryReadOrdinalByAttribute(TUntypedDataIO& untyped, const std::string& key, int count, E& value) {
  int ordinal = 0;
  if (!TryReadOrdinalByAttribute(untyped, key, count, ordinal)) return false;
  value = static_cast<E>(ordinal);
  return true;
}

}  // namespace veltra
