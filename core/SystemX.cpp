/*
 * Turns system and float types into names and back through two tables indexed by the enum's
 * ordinal, so the names must stand in the order of the enum values.
 */
#include "SystemX.h"

#include <array>

#include "TextUtils.h"

namespace veltra {

namespace {

constexpr std::array<std::string_view, 2> SystemTypeNames{"X32", "X64"};
constexpr std::array<std::string_view, 3> FloatTypeNames{"F32", "F64", "F80"};

template <std::size_t N>
int IndexOfName(const std::array<std::string_view, N>& names, std::string_view name) {
  // The index is the ordinal: "x64" gives 1, as SameText ignores case.
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(names[i], name)) return int(i);
  return -1;
}

}  // namespace

// at() raises std::out_of_range for a value without a name.
std::string SystemTypeName(TSystemType t) { return std::string(SystemTypeNames.at(t)); }
std::string FloatTypeName(TFloatType t) { return std::string(FloatTypeNames.at(t)); }
std::string CurrentSystemTypeName() { return SystemTypeName(CurrentSystemType); }
std::string CurrentFloatTypeName() { return FloatTypeName(CurrentFloatType); }
int SystemTypeByName(std::string_view name) { return IndexOfName(SystemTypeNames, name); }
int FloatTypeByName(std::string_view name) { return IndexOfName(FloatTypeNames, name); }

}  // namespace veltra
