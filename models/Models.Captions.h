#pragma once
// The display names of an enumeration of the models layer, in ordinal order: the value names with
// their lower-case prefix dropped and their words split (pqHeatFlow gives Heat Flow). Each table
// is built once, on first use.

#include "BaseTypes.h"
#include "ClassUtils.h"
#include "Reflection.h"

namespace veltra {

template <class E>
const TStringArray& EnumCaptionTable() {
  static const TStringArray captions = [] {
    TStringArray names;
    GetEnumNames(TypeInfo<E>(), true, names);
    return names;
  }();
  return captions;
}

}  // namespace veltra
