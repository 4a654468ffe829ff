#pragma once
// Basis functions of fictitious regions are numbered 0 to 63; a region keeps the set in use for
// each kind of field as a 64-bit mask (bit n stands for function n). Its text is "[0,2,3]", and
// "[0,2..5]" is read as well.

#include <bit>
#include <cstdint>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

using TFCRFunctionNumber = std::uint8_t;  // 0..63
using TFCRFunctionNumbers = TSet<TFCRFunctionNumber>;
inline constexpr int MaxFCRFunctionNumber = 63;

inline bool Has(TFCRFunctionNumbers set, int n) { return set.Contains(TFCRFunctionNumber(n)); }
// The number of functions both sets hold.
inline int CountIn(TFCRFunctionNumbers a, TFCRFunctionNumbers b) { return std::popcount((a * b).Bits()); }

template <>
struct TTypeInfoOf<TFCRFunctionNumbers> {
  static PTypeInfo Element() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Kind = tkInteger;
      t.Name = "TFCRFunctionNumber";
      t.MinValue = 0;
      t.MaxValue = MaxFCRFunctionNumber;
      return t;
    }();
    return &info;
  }
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Kind = tkSet;
      t.Name = "TFCRFunctionNumbers";
      t.CompTypeFn = &Element;
      return t;
    }();
    return &info;
  }
};

enum TBasisSpaceState {
  bss3D, bssSymmetric, bssAntisymmetric, bssZSymmetric, bssZAntisymmetric, bssPlane, bssAxisymmetric
};
VELTRA_ENUM_INFO(TBasisSpaceState, bss3D, bssSymmetric, bssAntisymmetric, bssZSymmetric,
                 bssZAntisymmetric, bssPlane, bssAxisymmetric);

enum TBasisTimeState { btsTransient, btsQuasisteady, btsSteady };
VELTRA_ENUM_INFO(TBasisTimeState, btsTransient, btsQuasisteady, btsSteady);

enum TRegionQuality { rqDefault, rqCoarse, rqMiddle, rqFine };
VELTRA_ENUM_INFO(TRegionQuality, rqDefault, rqCoarse, rqMiddle, rqFine);

// Captions of the two state enumerations in ordinal order: the time states by the enumeration rule,
// the space states as listed ("3D", "Symmetric", "Antisymmetric", "ZSymmetric", "ZAntisymmetric",
// "Plane", "Axisymmetric").
const TStringArray& BasisSpaceStateCaptions();
const TStringArray& BasisTimeStateCaptions();

// "[" + the numbers in ascending order separated by "," + "]"; "[]" for the empty set.
std::string FunctionNumbersToText(TFCRFunctionNumbers numbers);
// Items separated by ",", each a number or a range a..b (nothing when b < a), numbers 0..63 with
// leading blanks allowed, all in brackets; a comma before "]" is accepted. False for anything
// else, and then numbers keeps its value.
bool TextToFunctionNumbers(const std::string& text, TFCRFunctionNumbers& numbers);

}  // namespace veltra
