#pragma once
// Reading a formula text: the tables it is read against, its classification into the forms of the
// language, and its compilation into an operation list (TFormula) that can be evaluated many times.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Analytics.Language.h"
#include "BaseTypes.h"

namespace veltra {

// Nesting deeper than this (brackets, calls, items) is refused: compilation fails, direct evaluation
// gives NaN and the derivative gives its error marker, instead of running out of stack.
inline constexpr int MaxFormulaDepth = 256;

// ---- Tables of a translator -------------------------------------------------------------------

struct TVariable {
  std::string Name;
  TFloat Value = 0;
};
struct TNamedArray {
  std::string Name;
  std::int32_t mi1 = 0;  // last index (length - 1)
  TArray A;
};
struct TNamedMatrix {
  std::string Name;
  std::int32_t mi1 = 0;  // last row index
  std::int32_t mi2 = 0;  // last column index
  TMatrix M;
};
struct TStrVariable {
  std::string Name;
  std::string Value;
};
using TVariables = std::vector<TVariable>;
using TNamedArrays = std::vector<TNamedArray>;
using TNamedMatrices = std::vector<TNamedMatrix>;
using TStrVariables = std::vector<TStrVariable>;

// ---- Classification ---------------------------------------------------------------------------

enum TFormulaType {
  ftUnknown, ftError, ftValue, ftConst, ftName, ftArrayItem, ftMatrixItem, ftStandardFunction,
  ftSpecialFunction, ftBoolean, ftPower, ftProduct, ftComposition
};

enum TFormulaError {
  feNone, feEmpty, feWSign, feLBrckt, feMBrckt, feNotTwice, feUnknown, feUnConstr, fePower, feArgLost,
  feMoreArg
};

struct TFormulaAttributes {
  std::string TheFormula;
  TFormulaType TheType = ftUnknown;
  TFormulaError Error = feNone;
  std::string Name;
  std::int32_t Index = -1;
  TFloat Value = NaN;
  TStandardFunction TheFunction = sfNone;
  std::string Argument;
  TSpecialFunction TheSpecial = spfNone;
  TStringArray SpecialArguments;
  TBooleanOperator TheBoolean = boNone;
  std::string LOperand;
  std::string ROperand;
  std::string Index1;
  std::string Index2;
  TStringArray SubFunctions;
  TCharArray Operators;
};

// ---- Compiled form ----------------------------------------------------------------------------

enum TOperationType { otUndefined, otValue, otAlgebraic, otFunction, otSpecFunction, otLogical, otPower };
enum TAlgebraicOperation { aoUndefined, aoSum, aoDifference, aoProduct, aoDivision };
enum TValueType { vtUndefined, vtValue, vtConst, vtVariable, vtArray, vtMatrix, vtResult };

// The value record of a compiled operation. It lives in the namespace of its unit, since the
// reflection layer's TValue (a published property's value) holds the plain name.
namespace Analytics {
struct TValue {
  TValueType Typ = vtUndefined;
  std::int32_t index = -1;
  std::int32_t index1 = -1;
  std::int32_t index2 = -1;
  TFloat Value = NaN;
};
}  // namespace Analytics

struct TSpecialFunctionParameters {
  TSpecialFunction SpecialFunction = spfNone;
  TIntArray indexes;
};

struct TFormulaOperation {
  TOperationType Typ = otUndefined;
  TAlgebraicOperation Algebraic = aoUndefined;
  TStandardFunction StandardFunction = sfNone;
  TSpecialFunctionParameters SpecialFunction;
  TBooleanOperator Logical = boNone;
  Analytics::TValue Value;
  TFloat Result = NaN;
};
using TFormulaOperations = std::vector<TFormulaOperation>;

struct TFormula {
  TFormulaOperations Operations;
  std::int32_t Number = 0;
};
using TFormulaVector = std::array<TFormula, 3>;
using TFormulaTenzor = std::array<TFormula, 9>;
using TFormulaArray = std::vector<TFormula>;
using TFormulaMatrix = std::vector<TFormulaArray>;

// ---- Operations -------------------------------------------------------------------------------

// Removes enclosing blanks (character 32 only) and enclosing round-bracket pairs, repeatedly.
void NormalizeFormulaText(std::string& text);
std::string NormalizedFormulaText(std::string_view text);

// The number conversion of the language: optional sign, digits, optionally "." and digits,
// optionally E/e and a signed integer; the whole text, finite. Never throws.
bool TryTextToNumber(std::string_view text, TFloat& value);

// Constant number (0..3) and value; false when text is no constant.
bool FindConstant(std::string_view text, std::int32_t& index, TFloat& value);

TFormulaAttributes ClassifyFormula(const std::string& text, bool split);
TFormulaAttributes AnalyseFormula(const std::string& text, bool split, const TVariables& variables,
                                  const TNamedArrays& arrays, const TNamedMatrices& matrices);

// Table look-ups: exact, case-sensitive, first match; false when absent (index untouched).
bool FindVariableIndex(std::string_view name, const TVariables& table, std::int32_t& index);
bool FindVariable(std::string_view name, const TVariables& table, std::int32_t& index, TVariable& variable);
bool FindArrayIndex(std::string_view name, const TNamedArrays& table, std::int32_t& index);
bool FindMatrixIndex(std::string_view name, const TNamedMatrices& table, std::int32_t& index);
bool FindStringIndex(std::string_view name, const TStrVariables& table, std::int32_t& index);

// Splitters. A "+"/"-" right after "E"/"e" that follows a digit is an exponent sign.
bool IsExponentSign(std::string_view text, std::size_t pos);
TStringArray SplitArguments(std::string_view text, char separator);
void SplitFactors(std::string_view text, TStringArray& factors, TCharArray& operators);
void SplitTerms(std::string_view text, TStringArray& terms, TCharArray& signs);
// Position of the first separator outside every round and square bracket; npos when none.
std::size_t FindOutsideBrackets(std::string_view text, char c);
// Position of the bracket that closes the one at open ("(" or "["); npos when it stays open.
std::size_t MatchingBracket(std::string_view text, std::size_t open);

// Table maintenance.
void AddOrSetVariable(const std::string& name, TFloat value, TVariables& table);
void AppendNamedArray(const std::string& name, std::int32_t length, TNamedArrays& table);
void AppendNamedMatrix(const std::string& name, std::int32_t rows, std::int32_t columns, TNamedMatrices& table);
void AppendStringVariable(const std::string& name, const std::string& value, TStrVariables& table);
bool DeleteVariableAt(std::int32_t index, TVariables& table);
bool DeleteNamedArrayAt(std::int32_t index, TNamedArrays& table);
bool DeleteNamedMatrixAt(std::int32_t index, TNamedMatrices& table);
bool DeleteStringVariableAt(std::int32_t index, TStrVariables& table);

void AppendFormulaOperation(const TFormulaOperation& operation, TFormula& formula);
// Appends the operations of text to formula and sets Number; false when any part fails.
bool CompileFormula(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                    const TNamedMatrices& matrices, TFormula& formula);

}  // namespace veltra
