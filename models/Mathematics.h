#pragma once
// Kinds of values and the classes that classify an analytic function.

#include <cstdint>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

enum TMathValue : std::uint8_t { mvScalar, mvVector, mvTenzor };
enum TMathFunctionClass : std::uint8_t { mfRegular, mfSingular };
enum TSpaceFunctionClass : std::uint8_t { sfConst, sf1D, sfPlane, sfAxisymmetric, sf3D };
enum TTimeFunctionClass : std::uint8_t { tfSteady, tfQuazisteady, tfTransient };
enum TParityFunctionClass : std::uint8_t { pfGeneral, pfEven, pfOdd };

VELTRA_ENUM_INFO(TMathValue, mvScalar, mvVector, mvTenzor);
VELTRA_ENUM_INFO(TMathFunctionClass, mfRegular, mfSingular);
VELTRA_ENUM_INFO(TSpaceFunctionClass, sfConst, sf1D, sfPlane, sfAxisymmetric, sf3D);
VELTRA_ENUM_INFO(TTimeFunctionClass, tfSteady, tfQuazisteady, tfTransient);
VELTRA_ENUM_INFO(TParityFunctionClass, pfGeneral, pfEven, pfOdd);

// Display names in ordinal order, built once on first use.
const TStringArray& MathValueCaptions();
const TStringArray& MathFunctionClassCaptions();
const TStringArray& SpaceFunctionClassCaptions();
const TStringArray& TimeFunctionClassCaptions();
const TStringArray& ParityFunctionClassCaptions();

std::string MathValueName(TMathValue v);

}  // namespace veltra
