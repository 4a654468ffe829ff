#pragma once
// Small helpers that several sources of the models layer share and nothing outside the layer needs.

#include "BaseTypes.h"
#include "Conversions.h"

namespace veltra {

// One text a vector, as the detail tables of element sets and of result data show their columns.
inline TStringArray VectorTexts(const TVectorArray& vectors) {
  TStringArray texts;
  VectorArrayToStringArray(vectors, texts);
  return texts;
}

}  // namespace veltra
