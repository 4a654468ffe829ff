/*
 * Gives the display names of two enumerations, each from the caption table of its type.
 */
#include "Veltra.Types.h"

#include "Models.Captions.h"

namespace veltra {

const TStringArray& FunctionScaleMethodCaptions() { return EnumCaptionTable<TFunctionScaleMethod>(); }

const TStringArray& VeltraVectorIntegralCalculationCaptions() {
  return EnumCaptionTable<TVeltraVectorIntegralCalculation>();
}

}  // namespace veltra
