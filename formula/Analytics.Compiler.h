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
// gives NaN and the derivative gives its error marker, instead of running out of stack. The checker
// reports every such text (FormulaTooDeep walks the text as the compiler reads it).
inline constexpr int MaxFormulaDepth = 256;

// Texts longer than this many bytes (2 MiB) are refused the same way, and the checker reports them.
// Reading a text costs time and memory in proportion to its length times its nesting, so a pasted or
// stored giant text would otherwise exhaust the machine. The bound is far above anything typed and
// still holds the derivative of a flat product of a thousand factors; derivatives that would grow past
// it fail with their error marker.
inline constexpr std::size_t MaxFormulaLength = std::size_t{2} << 20;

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

// feNumRange is a number beyond the double range, feNumber a text that starts as a number and breaks
// its grammar. The last two codes are faults of size rather than of form: a text beyond
// MaxFormulaLength, and a text that reads deeper than MaxFormulaDepth.
enum TFormulaError {
  feNone, feEmpty, feWSign, feLBrckt, feMBrckt, feNotTwice, feUnknown, feUnConstr, fePower, feArgLost,
  feMoreArg, feNumRange, feNumber, feTooLong, feTooDeep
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

// The evaluation order of a compiled formula with its leaves (numbers, constants, variables) read in
// place by the operation that uses them, so that only the operations that compute are visited. It is
// derived from the operation list by CompileFormula (PrepareFormula after changing the list by hand)
// and computes exactly what the list computes, writing every Result; evaluation falls back to the
// list itself when the program is missing or no longer matches the list's length. Positions are
// byte offsets, so that a step reaches its data without multiplying.
enum TFormulaOperandKind : std::uint8_t {
  okPrevious,  // the result of the step just before
  okResult,    // the Result at Offset in the operation list
  okNumber,    // Value
  okVariable   // the variable Value at Offset in the variable table; its operation's Result at LeafOffset
};
struct TFormulaOperand {
  TFormulaOperandKind Kind = okNumber;
  std::int64_t Offset = 0;
  std::int64_t LeafOffset = 0;
  TFloat Value = 0;
};
struct TFormulaStep {
  std::uint8_t Code = 0;    // the evaluator's step code, operand kinds included
  std::uint8_t Count = 0;   // special functions: the number of arguments (3 or more count as 3)
  std::int32_t Table = 0;   // standard, special or Boolean function, or the array or matrix read
  std::int64_t Target = 0;  // byte offset of the Result that the step writes
  TFormulaOperand A, B, C;
};
struct TFormulaProgram {
  std::vector<TFormulaStep> Steps;
  std::int32_t Number = -1;  // Number and the list length (in bytes) that the steps were derived from
  std::size_t Length = 0;
  std::int32_t LastVariable = -1, LastArray = -1, LastMatrix = -1;  // highest table positions read
  std::size_t VariableBytes = 0, ArrayBytes = 0, MatrixBytes = 0;   // the table lengths they need
};

struct TFormula {
  TFormulaOperations Operations;
  std::int32_t Number = 0;
  TFormulaProgram Program;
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
// The same conversion, telling a text of the grammar whose value the double cannot hold (too small
// reads as zero) from one that is no number at all. The value is set for nrNumber only.
enum TNumberReading { nrNumber, nrOutOfRange, nrNoNumber };
TNumberReading ReadNumberText(std::string_view text, TFloat& value);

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
// True when text, read as the compiler and the direct evaluation read it, has a part below
// MaxFormulaDepth levels. Texts longer than MaxFormulaLength are not walked (false).
bool FormulaTooDeep(const std::string& text);

// Appends the operations of text to formula and sets Number; false when any part fails (also for a
// text beyond MaxFormulaLength or MaxFormulaDepth, or when memory runs out).
bool CompileFormula(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                    const TNamedMatrices& matrices, TFormula& formula);

}  // namespace veltra
