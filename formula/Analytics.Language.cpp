/*
 * Holds the word tables of the formula language, finds names in them and turns numbers back into
 * formula text. Each name table runs parallel to its enum, so the position a look-up returns is
 * also the ordinal of the enumerator. NumberToFormulaText compares a number with the values of the
 * Pi expressions, which are computed from their own texts by the formula evaluator on first use
 * and then kept. InitializeAnalytics brings that work forward to start-up.
 */
#include "Analytics.Language.h"

#include <cmath>

#include "Analytics.Derivative.h"
#include "Analytics.Evaluation.h"
#include "Conversions.h"

namespace veltra {

// The order must follow TStandardFunction: "ln" stands at index 13, which is sfLn. Leaving out a
// name still compiles, since std::array fills the tail with empty views, but every later name
// would then select the wrong function.
const std::array<std::string_view, StandardFunctionCount> StandardFunctionNames{
    "NONE",    "sin",     "cos",     "tan", "arcsin", "arccos", "arctan", "sinh", "cosh",
    "tanh",    "arcsinh", "arccosh", "arctanh", "ln", "log",    "exp",    "abs",  "sign",
    "delta",   "Heaviside", "fact",  "round", "trunc", "frac",  "not"};

const std::array<std::string_view, StandardFunctionCount> StandardFunctionEnumNames{
    "sfNone",    "sfSin",       "sfCos",     "sfTan",   "sfArcSin", "sfArcCos", "sfArcTan",
    "sfSinh",    "sfCosh",      "sfTanh",    "sfArcSinh", "sfArcCosh", "sfArcTanh", "sfLn",
    "sfLog",     "sfExp",       "sfAbs",     "sfSign",  "sfDelta",  "sfHeaviside", "sfFact",
    "sfRound",   "sfTrunc",     "sfFrac",    "sfNot"};

const std::array<std::string_view, BooleanOperatorCount> BooleanOperatorNames{
    "BOOLNONE", "equal", "inequal", "less", "more", "and", "or", "xor"};

const std::array<std::string_view, BooleanOperatorCount> BooleanOperatorEnumNames{
    "boNone", "boEqual", "boInEqual", "boLess", "boMore", "boAnd", "boOr", "boXor"};

// The spellings here differ from the enumerators, so only the position ties them together:
// "BesselJ" at index 15 is spfBesJnu.
const std::array<std::string_view, SpecialFunctionCount> SpecialFunctionNames{
    "SPECNONE", "LegendrePn", "DLegendrePn", "D2LegendrePn", "LegendrePnm", "DLegendrePnm",
    "LegendrePnmDSqrt", "BesselJ0", "BesselY0", "BesselJ1", "BesselY1", "BesselI0", "BesselK0",
    "BesselI1", "BesselK1", "BesselJ", "BesselY", "BesselI", "BesselK"};

const std::array<std::string_view, SpecialFunctionCount> SpecialFunctionEnumNames{
    "spfNone", "spfLegendrePn", "spfDLegendrePn", "spfd2LegendrePn", "spfLegendrePnm",
    "spfDLegendrePnm", "spfLegendrePnmDSqrt", "spfBesJ0", "spfBesY0", "spfBesJ1", "spfBesY1",
    "spfBesI0", "spfBesK0", "spfBesI1", "spfBesK1", "spfBesJnu", "spfBesYnu", "spfBesInu", "spfBesKnu"};

// Indexed by the same ordinal as the names: index 15, "BesselJ", takes 2 arguments, while index 7,
// "BesselJ0", takes 1.
const std::array<int, SpecialFunctionCount> SpecialFunctionArgumentCounts{
    -1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};

const std::array<std::string_view, StringFunctionCount> StringFunctionNames{
    "STRNONE", "Derivative", "Substring", "Concatenate", "Delete", "Insert", "Replace"};

const std::array<std::string_view, ConstantCount> ConstantNames{"Pi", "E1", "false", "true"};
// E1 is the decimal 2.71828182845905 as written in the table, not the double nearest to e.
const std::array<TFloat, ConstantCount> ConstantValues{3.141592653589793, 2.71828182845905, 0, 1};

// Order decides which spelling is written. 3/2*Pi and 12/8*Pi have the same value, and
// NumberToFormulaText stops at the first match, so the earlier entry wins.
const std::array<std::string_view, PiExpressionCount> PiExpressionTexts{
    "2*Pi",    "3/2*Pi",  "Pi",      "3/4*Pi",  "2/3*Pi",  "Pi/2",    "Pi/3",    "Pi/4",
    "Pi/5",    "Pi/6",    "Pi/8",    "Pi/10",   "Pi/20",   "7/4*Pi",  "5/4*Pi",  "11/6*Pi",
    "10/6*Pi", "8/6*Pi",  "7/6*Pi",  "5/6*Pi",  "15/8*Pi", "14/8*Pi", "13/8*Pi", "12/8*Pi",
    "11/8*Pi", "10/8*Pi", "9/8*Pi",  "7/8*Pi",  "6/8*Pi",  "5/8*Pi",  "3/8*Pi"};

namespace {

// Linear search for an exact, case-sensitive match: "sin" gives 1, "Sin" gives -1. The placeholder
// at index 0 is an ordinary entry, so "NONE" gives 0 and not -1.
template <std::size_t N>
int FindName(const std::array<std::string_view, N>& table, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

int FindStandardFunction(std::string_view name) { return FindName(StandardFunctionNames, name); }
int FindBooleanOperator(std::string_view name) { return FindName(BooleanOperatorNames, name); }
int FindSpecialFunction(std::string_view name) { return FindName(SpecialFunctionNames, name); }
int FindStringFunction(std::string_view name) { return FindName(StringFunctionNames, name); }

const std::array<TFloat, PiExpressionCount>& PiExpressionValues() {
  // The initializer of a local static runs once, even when several threads arrive together. The
  // evaluator must not call back into this function while it runs, because re-entering the
  // initialization is undefined behaviour.
  static const std::array<TFloat, PiExpressionCount> values = [] {
    std::array<TFloat, PiExpressionCount> v{};
    const TVariables noVariables;
    const TNamedArrays noArrays;
    const TNamedMatrices noMatrices;
    for (int i = 0; i < PiExpressionCount; ++i)
      v[i] = EvaluateFormulaText(std::string(PiExpressionTexts[i]), noVariables, noArrays, noMatrices);
    return v;
  }();
  return values;
}

std::string PlainNumberText(TFloat value) { return FloatToStr(value); }

std::string NumberToFormulaText(TFloat value) {
  // A NaN fails every comparison below and would end in the same text, so it leaves before the
  // tables are searched.
  if (std::isnan(value)) return FloatToStr(value);
  const auto& pis = PiExpressionValues();
  // With Pi/2 in the table, 1.5707963267948966 becomes "Pi/2", while 3.14159 is about 2.7e-6 away
  // from Pi and stays a plain number.
  for (int i = 0; i < PiExpressionCount; ++i)
    if (std::fabs(value - pis[i]) < PiExpressionTolerance) return std::string(PiExpressionTexts[i]);
  // Adding instead of subtracting finds the negatives: -1.5707963267948966 plus the value of Pi/2
  // is within the tolerance of 0, which gives "-Pi/2".
  for (int i = 0; i < PiExpressionCount; ++i)
    if (std::fabs(value + pis[i]) < PiExpressionTolerance) return std::string("-").append(PiExpressionTexts[i]);
  return FloatToStr(value);
}

void InitializeAnalytics() {
  BuildZeroOneTexts();
  // Called only for its side effect of filling the static table; the returned reference is not
  // needed.
  PiExpressionValues();
}

TStringVector VectorToStringVector(const TVector& v) {
  return {NumberToFormulaText(v[0]), NumberToFormulaText(v[1]), NumberToFormulaText(v[2])};
}

}  // namespace veltra
