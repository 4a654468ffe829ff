#pragma once
// Symbolic derivatives of formula texts and the text algebra they are built on (products, quotients,
// sums, differences and powers of two formula texts with the obvious simplifications), and the
// whole-word replacement of a name inside a formula.
//
// A derivative that cannot be formed is a false result whose text holds one of the markers below;
// the marker of the innermost failure is passed up unchanged. The derivative never raises: number
// texts whose folding overflows or divides by zero ("1/00*x"), texts beyond MaxFormulaLength or
// MaxFormulaDepth, results that would grow beyond MaxFormulaLength and exhausted memory all give
// "_DERIVATIVE_ERROR_". (The text algebra on its own still raises for such number texts.)
//
// Sums and products of more than two parts are differentiated part by part and their results joined
// flat (a product as the sum over its factors of the product with that factor differentiated), so that
// a long sum or product has a derivative of the same nesting, which the compiler can read. Two-part
// texts give exactly the two-part rules' results.

#include <string>

#include "Analytics.Compiler.h"

namespace veltra {

inline constexpr const char* DerivativeUnknownMarker = "_DERIVATIVE_UNKNOWN_";
inline constexpr const char* DerivativeErrorMarker = "_DERIVATIVE_ERROR_";
inline constexpr const char* ProductDerivativeErrorMarker = "_DERIVATIVE_ERROR_(in Product Derivative)";
inline constexpr const char* DerivativeNotAllowedMarker = "_FUNCTION_DERIVATIVE_NOT_ALLOWED_";
inline constexpr const char* ArgumentPlaceholder = "_ARG_";

// True when the text holds one of the three marker stems.
bool IsFailedDerivative(const std::string& text);

// The texts that count as zero and one ("0", "()", "(0)", "0.0", "(0.0)" and the empty text; "1",
// "(1)", "1.0", "(1.0)"), the decimal forms built once from the program's separator.
bool IsZeroFormula(const std::string& text);
// Builds the decimal zero and one texts now (start-up); later changes of the separator do not count.
void BuildZeroOneTexts();
bool IsOneFormula(const std::string& text);

std::string WrapOperand(std::string a);
std::string MultiplyFormulas(std::string a, std::string b);
std::string DivideFormulas(std::string a, std::string b);
std::string AddFormulas(std::string a, std::string b);
std::string SubtractFormulas(std::string a, std::string b);
std::string PowerFormula(std::string a, std::string b);
std::string SquareFormula(const std::string& a);
std::string SqrtFormula(const std::string& a);
std::string BracketFormula(std::string a);

TStringVector StringVectorComponentProduct(const TStringVector& a, const TStringVector& b);
TStringVector StringVectorProduct(const TStringVector& a, const TStringVector& b);

// 1-based position of the first whole-word occurrence of name at or after start; 0 when none. The
// neighbours of a whole word are absent or separators ( ) * + - / : [ ]. Positions count bytes of
// the UTF-8 text (characters, for the ASCII of which formulas are made).
std::size_t FindWholeWord(const std::string& name, const std::string& text, std::size_t start);
bool ContainsName(const std::string& text, const std::string& name);
std::string ReplaceFormulaName(const std::string& text, const std::string& name, const std::string& replacement);

// The derivative of text by the variable name; false with a marker text on failure.
bool FormulaDerivative(const std::string& text, const std::string& variable, std::string& result);
// Each entry in order; the result takes the input's length, the failing entry holds its marker and
// later entries stay empty.
bool FormulaDerivative(const TStringArray& texts, const std::string& variable, TStringArray& results);
// Components in order, stopping at the first failure (later components keep their texts).
bool FormulaDerivative(const TStringVector& texts, const std::string& variable, TStringVector& results);
// The Jacobian: element 3*i + j is d f(i) / d v(j), row by row, stopping at the first failure.
bool FormulaDerivative(const TStringVector& functions, const TStringVector& variables, TStringTenzor& results);

}  // namespace veltra
