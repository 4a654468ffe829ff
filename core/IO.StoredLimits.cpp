#include "IO.StoredLimits.h"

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

}  // namespace veltra
