/*
 * Serves the display names of the mathematical enumerations from the shared EnumCaptionTable
 * template, which holds one static table per enumeration type.
 */
#include "Mathematics.h"

#include "Models.Captions.h"

namespace veltra {

const TStringArray& MathValueCaptions() { return EnumCaptionTable<TMathValue>(); }

const TStringArray& MathFunctionClassCaptions() { return EnumCaptionTable<TMathFunctionClass>(); }

const TStringArray& SpaceFunctionClassCaptions() { return EnumCaptionTable<TSpaceFunctionClass>(); }

const TStringArray& TimeFunctionClassCaptions() { return EnumCaptionTable<TTimeFunctionClass>(); }

const TStringArray& ParityFunctionClassCaptions() { return EnumCaptionTable<TParityFunctionClass>(); }

// The enumeration value itself is the index: mvVector is 1 and picks the second caption.
std::string MathValueName(TMathValue v) { return MathValueCaptions().at(v); }

}  // namespace veltra
