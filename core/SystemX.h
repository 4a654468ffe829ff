#pragma once
// The word size and float width of the running build, written into every data-file header.

#include <string>
#include <string_view>

#include "BaseTypes.h"

namespace veltra {

inline constexpr TSystemType CurrentSystemType = X64;
inline constexpr TFloatType CurrentFloatType = F64;

std::string SystemTypeName(TSystemType t);
std::string FloatTypeName(TFloatType t);
std::string CurrentSystemTypeName();
std::string CurrentFloatTypeName();
// The ordinal of the value whose name equals name, ignoring the case of ASCII letters; -1 when none.
int SystemTypeByName(std::string_view name);
int FloatTypeByName(std::string_view name);

}  // namespace veltra
