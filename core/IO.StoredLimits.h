#pragma once
// The check a reader makes of a stored count or width before the program computes with it.

#include <cstdint>
#include <string>

#include "IO.Untyped.h"

namespace veltra {

// Whether a stored value lies in lo..hi; one outside is noted in the stream's error list as
// 'Value <value> of "<name>" is out of range (<lo>..<hi>).'
// 'Value <value> of "<name>" is out of range (<lo>..<hi>).', as a reader and a setter say it.
std::string ValueOutOfRangeText(std::int64_t value, const std::string& name, std::int64_t lo, std::int64_t hi);

bool StoredValueWithinLimits(TUntypedDataIO& untyped, const std::string& name, std::int64_t value,
                             std::int64_t lo, std::int64_t hi);

}  // namespace veltra
