#pragma once
// The vocabulary of the formula language: character classes, the function and constant tables with
// their exact names, the Pi expressions and the writing of numbers back into formula text.
//
// Formula texts are UTF-8 std::strings. Every character with a meaning in the language is ASCII, so
// the byte-wise tests below never split a multi-byte character; the checker decodes the text where it
// has to count or name characters (Analytics.Errors).

#include <array>
#include <string>
#include <string_view>

#include "BaseTypes.h"

namespace veltra {

enum TStandardFunction {
  sfNone, sfSin, sfCos, sfTan, sfArcSin, sfArcCos, sfArcTan, sfSinh, sfCosh, sfTanh, sfArcSinh,
  sfArcCosh, sfArcTanh, sfLn, sfLog, sfExp, sfAbs, sfSign, sfDelta, sfHeaviside, sfFact, sfRound,
  sfTrunc, sfFrac, sfNot
};
inline constexpr int StandardFunctionCount = 25;

enum TBooleanOperator { boNone, boEqual, boInEqual, boLess, boMore, boAnd, boOr, boXor };
inline constexpr int BooleanOperatorCount = 8;

enum TSpecialFunction {
  spfNone, spfLegendrePn, spfDLegendrePn, spfd2LegendrePn, spfLegendrePnm, spfDLegendrePnm,
  spfLegendrePnmDSqrt, spfBesJ0, spfBesY0, spfBesJ1, spfBesY1, spfBesI0, spfBesK0, spfBesI1, spfBesK1,
  spfBesJnu, spfBesYnu, spfBesInu, spfBesKnu
};
inline constexpr int SpecialFunctionCount = 19;

// The functions of string assignments (TTranslator::Assign).
enum TStringFunction { stfNone, stfDerivative, stfSubstring, stfConcatenate, stfDelete, stfInsert, stfReplace };
inline constexpr int StringFunctionCount = 7;

// The names by which formulas call them; the ordinal is the index.
extern const std::array<std::string_view, StandardFunctionCount> StandardFunctionNames;
extern const std::array<std::string_view, BooleanOperatorCount> BooleanOperatorNames;
extern const std::array<std::string_view, SpecialFunctionCount> SpecialFunctionNames;
// Number of arguments of each special function; -1 means any number (not checked).
extern const std::array<int, SpecialFunctionCount> SpecialFunctionArgumentCounts;
extern const std::array<std::string_view, StringFunctionCount> StringFunctionNames;

// The enumerator spellings, for the caption routine of the class utilities.
extern const std::array<std::string_view, StandardFunctionCount> StandardFunctionEnumNames;
extern const std::array<std::string_view, BooleanOperatorCount> BooleanOperatorEnumNames;
extern const std::array<std::string_view, SpecialFunctionCount> SpecialFunctionEnumNames;

inline constexpr std::string_view PowerFunctionName = "pow";

// Constants: "Pi", "E1", "false", "true".
inline constexpr int ConstantCount = 4;
extern const std::array<std::string_view, ConstantCount> ConstantNames;
extern const std::array<TFloat, ConstantCount> ConstantValues;

// Character classes of the language (ASCII bytes).
constexpr bool IsIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSeparatorChar(char c) {
  return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' || c == ':' || c == '[' ||
         c == ']';
}
constexpr bool IsOperatorChar(char c) {
  return c == '*' || c == '+' || c == '-' || c == '/' || c == ':' || c == '^';
}
// Invalid symbols are tested on whole characters (code points), since two of them lie outside ASCII.
constexpr bool IsInvalidSymbol(char32_t c) {
  return c == U' ' || c == U'!' || c == U'"' || c == U'#' || c == U'%' || c == U'&' || c == U';' ||
         c == U'<' || c == U'>' || c == U'?' || c == U'@' || c == 0x00B9 || (c >= 0x00C0 && c <= 0x00FF);
}

// Table look-ups by exact name; -1 when the name is not in the table.
int FindStandardFunction(std::string_view name);
int FindBooleanOperator(std::string_view name);
int FindSpecialFunction(std::string_view name);
int FindStringFunction(std::string_view name);

// The 31 Pi expressions in table order and their values, computed once (on first use) by direct
// evaluation of the texts with empty tables.
inline constexpr int PiExpressionCount = 31;
extern const std::array<std::string_view, PiExpressionCount> PiExpressionTexts;
const std::array<TFloat, PiExpressionCount>& PiExpressionValues();

// The tolerance (absolute) within which a number is written as a Pi expression.
inline constexpr TFloat PiExpressionTolerance = 2e-15;

// A number as formula text: the first Pi expression within the tolerance (all positives first, then
// the negatives with "-"), otherwise the plain number text (15 significant digits).
std::string NumberToFormulaText(TFloat value);
// The plain number text alone (15 significant digits, no Pi expressions).
std::string PlainNumberText(TFloat value);
// Three components, each by NumberToFormulaText.
TStringVector VectorToStringVector(const TVector& v);

// Start-up of the formula layer: computes the Pi expressions and the zero and one texts once.
void InitializeAnalytics();

}  // namespace veltra
