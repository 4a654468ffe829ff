#include "IO.StoredLimits.h"

#include "TextUtils.h"

namespace veltra {

std::string ValueOutOfRangeText(std::int64_t value, const std::string& name, std::int64_t lo, std::int64_t hi) {
  return "Value " + std::to_string(value) + " of \"" + name + "\" is out of range (" + std::to_string(lo) + ".." +
         std::to_string(hi) + ").";
}

bool StoredValueWithinLimits(TUntypedDataIO& untyped, const std::string& name, std::int64_t value,
                             std::int64_t lo, std::int64_t hi) {
  if (value >= lo && value <= hi) return true;
  untyped.NoteReadError(ValueOutOfRangeText(value, name, lo, hi));
  return false;
}

void NoteStoredValueNotFinite(TUntypedDataIO& untyped, const std::string& key, const std::string& object) {
  untyped.NoteReadError(NotFiniteText(key, object));
}

void NoteStoredValueOutOfRange(TUntypedDataIO& untyped, const std::string& key, const std::string& object, double lo,
                               double hi) {
  untyped.NoteReadError(OutOfRangeText(key, object, lo, hi));
}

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

bool TryReadOrdinalByAttribute(TUntypedDataIO& untyped, const std::string& key, int count, int& ordinal) {
  std::int32_t stored = 0;
  if (!untyped.TryReadAnyIntByAttribute(stored)) return false;
  if (!StoredValueWithinLimits(untyped, key, stored, 0, std::int64_t(count) - 1)) return false;
  ordinal = stored;
  return true;
}

}  // namespace veltra
