/*
 * Keeps four tables of named values (variables, arrays, matrices and strings) and runs text
 * statements and formulas against them. An assignment text is cut at its equals sign, both sides
 * are classified by form and table look-up, and the pair of modes then decides whether an entry is
 * created, filled, copied or deleted. Formula text is checked first and evaluated afterwards, and
 * the checking methods leave their message in the shared last-error text. Adding a name removes an
 * entry of the same name from another table, and the highest-index fields must be brought up to
 * date after a table changes size, because the number checks read them.
 */
#include "Analytics.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>

#include "ArrayUtils.h"
#include "Conversions.h"
#include "NumberParsing.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

namespace {


// Blanks are the character 32 only.
std::string TrimBlanks(const std::string& s) {
  // Inner blanks stay and tabs count as text: "  a b " has its first non-blank at 2 and its last
  // at 4, so substr(2, 3) gives "a b". The early return covers empty and all-blank input, where
  // there is no first position to cut from.
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Linear search with an exact, case-sensitive comparison and no trimming. The first match wins,
// and -1 means absent, so callers must test the sign before using the result as an index.
template <class Table>
int Lookup(const std::string& name, const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Trims the name (written back) and finds it; num is set only when found.
template <class Table>
bool Exists(std::string& name, const Table& table, int& num) {
  // The trimmed name is written back even when the search fails. The Add methods rely on this,
  // since they store that same string as the name of the new entry.
  name = TrimBlanks(name);
  int i = Lookup(name, table);
  if (i < 0) return false;
  num = i;
  return true;
}

// A length for a new table entry: negative lengths, lengths beyond 32 bits and allocations that
// fail raise the range error instead of ending the program.
std::size_t CheckedLength(std::int64_t len) {
  // The upper limit is that of a 32-bit signed integer because lengths are later narrowed to int
  // and kept as 32-bit highest indexes. A length of 0 is accepted and gives an empty table entry.
  if (len < 0 || len > std::numeric_limits<std::int32_t>::max()) throw ERangeError();
  return static_cast<std::size_t>(len);
}
// Runs f and turns the two exceptions a container can raise for an oversized request into the
// range error. Other exceptions pass through unchanged.
template <class F>
void Allocating(F f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    throw ERangeError();
  } catch (const std::length_error&) {
    throw ERangeError();
  }
}

// Text positions of the string functions count characters and start at 1.
std::u32string Chars(const std::string& s) { return Utf8ToCodePoints(s); }
std::string Utf8(const std::u32string& s) { return CodePointsToUtf8(s); }

// Takes count characters from a start that counts from 1: ("hello", 2, 3) gives "ell". A start
// below 1 is moved to 1 without shortening count, a start past the end or a negative count gives
// an empty text, and a count reaching past the end is cut off by substr.
std::string Substring(const std::string& text, int start, int count) {
  std::u32string t = Chars(text);
  if (start < 1) start = 1;
  if (count < 0 || start > static_cast<int>(t.size())) return {};
  return Utf8(t.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}
// Returns the text unchanged when start lies outside 1 to its length or count is not positive,
// unlike Substring, which moves a low start to 1. ("abcde", 2, 2) gives "ade", and erase stops at
// the end if count is too large.
std::string DeleteChars(const std::string& text, int start, int count) {
  std::u32string t = Chars(text);
  if (start < 1 || start > static_cast<int>(t.size()) || count <= 0) return text;
  t.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  return Utf8(t);
}
// Puts piece in front of the character at position: ("X", "abc", 2) gives "aXbc". Positions up to
// 1 insert at the front, and positions past the end are clamped to the length, so the piece is
// appended.
std::string InsertChars(const std::string& piece, const std::string& text, int position) {
  if (piece.empty()) return text;
  std::u32string t = Chars(text);
  std::size_t at = position <= 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position - 1), t.size());
  t.insert(at, Chars(piece));
  return Utf8(t);
}

// Bit-exact text of a value (the shortest text that reads back as the same double).
std::string RoundTripText(TFloat v) {
  // Infinities and NaN go through FloatToStr, so that to_chars handles finite values alone.
  if (!std::isfinite(v)) return FloatToStr(v);
  char buf[64];
  // to_chars ignores the locale and writes a point, which is then replaced by the configured
  // decimal separator because the text is read again as a formula. The shortest form of a double
  // fits well inside 64 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

// The form [a] or [a][b] of a rest: false when the brackets do not span the whole rest.
bool SplitIndexGroups(const std::string& rest, int groups, std::string& a, std::string& b) {
  // With groups 2, "[2][3]" closes its first bracket at 2 and its second at 5, the last character,
  // so a is "2" and b is "3". With groups 1 the same text fails because position 2 is not the end.
  // Either part may come out empty, and a may already be written when the result is false.
  if (rest.empty() || rest[0] != '[') return false;
  std::size_t c1 = MatchingBracket(rest, 0);
  if (c1 == std::string::npos) return false;
  a = rest.substr(1, c1 - 1);
  if (groups == 1) return c1 == rest.size() - 1;
  if (c1 + 1 >= rest.size() || rest[c1 + 1] != '[') return false;
  std::size_t c2 = MatchingBracket(rest, c1 + 1);
  if (c2 != rest.size() - 1) return false;
  b = rest.substr(c1 + 2, c2 - c1 - 2);
  return true;
}

}  // namespace

// Registers the class under its record keys, which name four highest-index fields and four tables,
// together with the two methods that can be reached by name.
VELTRA_BEGIN_CLASS(TTranslator)
    .RecordKeys({"MaxVar", "MaxArr", "MaxMatr", "MaxStr", "Variables", "Arrays", "Matrices", "Strings"})
    .Method("LoadByNames", &TTranslator::LoadByNames)
    .Method("ReadByNames", &TTranslator::ReadByNames)
VELTRA_END_CLASS

TClass FindTranslatorClass(const std::string& className) {
  // The comparison is exact, and any other name yields a null class that the caller has to test
  // for.
  return className == "TTranslator" ? TTranslator::StaticClass() : nullptr;
}

TTranslator::~TTranslator() { DeleteEverything(); }

// Returns the object to its empty state, so it can also be called on one that is already in use.
void TTranslator::Create() {
  DeleteEverything();
  fLastError.clear();
}

void TTranslator::SetLastError(const std::string& text) { fLastError = text; }

// The fields hold the highest valid index, not a count: three entries give 2 and an empty table
// gives -1. Call this after a table changes size, because CheckNumber refuses indexes above these
// fields and would reject a freshly added entry.
void TTranslator::UpdateCounts() {
  fMaxVar = static_cast<std::int32_t>(fVariables.size()) - 1;
  fMaxArr = static_cast<std::int32_t>(fArrays.size()) - 1;
  fMaxMatr = static_cast<std::int32_t>(fMatrices.size()) - 1;
  fMaxStr = static_cast<std::int32_t>(fStrings.size()) - 1;
}

// ---- Look-ups ----------------------------------------------------------------------------------

bool TTranslator::VariableExists(std::string& name, int& num) const { return Exists(name, fVariables, num); }
bool TTranslator::ArrayExists(std::string& name, int& num) const { return Exists(name, fArrays, num); }
bool TTranslator::MatrixExists(std::string& name, int& num) const { return Exists(name, fMatrices, num); }
bool TTranslator::StringExists(std::string& name, int& num) const { return Exists(name, fStrings, num); }
// Searches variables, arrays, matrices and strings in that order, so the earlier table wins if a
// name stands in more than one. When nothing matches, typ is tptUnknown and num stays -1, since
// Exists leaves num alone on failure; name is trimmed in both cases.
bool TTranslator::SomethingExists(std::string& name, TTranslatorParameterType& typ, int& num) const {
  typ = tptUnknown;
  num = -1;
  if (VariableExists(name, num)) typ = tptVariable;
  else if (ArrayExists(name, num)) typ = tptArray;
  else if (MatrixExists(name, num)) typ = tptMatrix;
  else if (StringExists(name, num)) typ = tptString;
  return typ != tptUnknown;
}
bool TTranslator::SomethingExists(std::string& name, TTranslatorParameterType& typ) const {
  int num;
  return SomethingExists(name, typ, num);
}

// ---- Checks ------------------------------------------------------------------------------------
// A read count field lies within its table; the storage is still the bound that protects the memory.

bool TTranslator::CheckVariableNumber(int num) { return CheckNumber("Variable", num, fMaxVar, fVariables.size()); }
bool TTranslator::CheckArrayNumber(int num) { return CheckNumber("Array", num, fMaxArr, fArrays.size()); }
bool TTranslator::CheckMatrixNumber(int num) { return CheckNumber("Matrix", num, fMaxMatr, fMatrices.size()); }
bool TTranslator::CheckStringNumber(int num) { return CheckNumber("String", num, fMaxStr, fStrings.size()); }
// Accepts num only when it passes both the recorded highest index and the real storage size. The
// negative test has to come first, because the cast to an unsigned size would turn -1 into a huge
// number. The last error is written on failure only, so an earlier message survives a successful
// check.
bool TTranslator::CheckNumber(const char* kind, int num, std::int32_t last, std::size_t size) {
  if (num < 0 || num > last || static_cast<std::size_t>(num) >= size) {
    SetLastError(std::string("Error of ") + kind + " number (" + std::to_string(num) + ").");
    return false;
  }
  return true;
}
// The name comes back trimmed, and num is set on success only. Unlike VariableExists, a miss is
// recorded in the last error, with the trimmed name quoted in the message.
bool TTranslator::CheckVariableName(std::string& name, int& num) {
  if (VariableExists(name, num)) return true;
  SetLastError("Error of Variable Name " + Quoted(name) + ".");
  return false;
}
bool TTranslator::CheckArrayName(std::string& name, int& num) {
  if (ArrayExists(name, num)) return true;
  SetLastError("Error of Array Name " + Quoted(name) + ".");
  return false;
}
bool TTranslator::CheckMatrixName(std::string& name, int& num) {
  if (MatrixExists(name, num)) return true;
  SetLastError("Error of Matrix Name " + Quoted(name) + ".");
  return false;
}

// Checks the text before calculating it and leaves value untouched when the check finds a fault.
// ControlFormulaError stores its description on each call, so this replaces whatever message was
// there before, even when the formula is good.
bool TTranslator::FormulaValue(const std::string& formula, TFloat& value) {
  if (ControlFormulaError(formula)) return false;
  value = CalculateValue(formula);
  return true;
}

// The result stays 64 bits wide so that callers can compare it with their limits before narrowing
// it to int. On failure index is left unset.
bool TTranslator::FormulaIndex(const std::string& formula, std::int64_t& index) {
  TFloat v;
  if (!FormulaValue(formula, v)) return false;
  index = RoundToInt64(v);
  return true;
}

// ---- Property accessors ------------------------------------------------------------------------

std::string TTranslator::GetVariableNames(int index) const {
  if (index < 0 || index >= static_cast<int>(fVariables.size())) return {};
  return fVariables[index].Name;
}

// An unknown name yields NaN and records no error, so a caller cannot tell it apart from a
// variable that really holds NaN. The name is copied first because the look-up trims its argument
// in place.
TFloat TTranslator::GetVariableValues(const std::string& name) const {
  std::string n = name;
  int num;
  if (!VariableExists(n, num)) return -std::numeric_limits<TFloat>::quiet_NaN();
  return fVariables[num].Value;
}

// An unknown name is ignored without an error and no variable is created; SetVariableValue is the
// form that reports a miss.
void TTranslator::SetVariableValues(const std::string& name, TFloat value) {
  std::string n = name;
  int num;
  if (VariableExists(n, num)) fVariables[num].Value = value;
}

std::string TTranslator::GetVariableStringValues(const std::string& name) const {
  return NumberToFormulaText(GetVariableValues(name));
}

// The name is resolved before the formula is looked at, so for an unknown name the formula is not
// checked and the last error keeps its text. A faulty formula leaves the old value in place and
// its description in the last error.
void TTranslator::SetVariableStringValues(const std::string& name, const std::string& formula) {
  std::string n = name;
  int num;
  if (!VariableExists(n, num)) return;
  TFloat v;
  if (FormulaValue(formula, v)) fVariables[num].Value = v;
}

// ---- Adding ------------------------------------------------------------------------------------

void TTranslator::RemoveOtherNamed(const std::string& name, TTranslatorParameterType keep) {
  // Deletes at most one entry, from the first table other than keep that holds the name. One is
  // enough as long as earlier additions kept the name in a single table. The assignments inside
  // the conditions are intended: i carries the found index into the deletion.
  int i;
  if (keep != tptVariable && (i = Lookup(name, fVariables)) >= 0) DeleteVariableAt(i, fVariables);
  else if (keep != tptArray && (i = Lookup(name, fArrays)) >= 0) DeleteNamedArrayAt(i, fArrays);
  else if (keep != tptMatrix && (i = Lookup(name, fMatrices)) >= 0) DeleteNamedMatrixAt(i, fMatrices);
  else if (keep != tptString && (i = Lookup(name, fStrings)) >= 0) DeleteStringVariableAt(i, fStrings);
  UpdateCounts();
}

// Sets an existing variable in place, keeping its index, or appends a new one. In both cases the
// formula is evaluated before anything is changed, so a faulty one leaves the tables as they were.
bool TTranslator::AddVariable(std::string name, const std::string& val) {
  int num;
  if (VariableExists(name, num)) {
    if (!CheckVariableNumber(num)) return false;
    TFloat v;
    if (!FormulaValue(val, v)) return false;
    fVariables[num].Value = v;
    return true;
  }
  // At this point name is not yet a variable, but an array, matrix or string of that name still
  // exists. The value can therefore be calculated from the very array that RemoveOtherNamed
  // deletes afterwards.
  TFloat v;
  if (!FormulaValue(val, v)) return false;
  fVariables.push_back({name, v});
  UpdateCounts();
  RemoveOtherNamed(name, tptVariable);
  return true;
}

// Pairs names with values up to the shorter list and ignores the surplus. The pairs are handled in
// order, so a later formula can use a variable added earlier. A failure does not stop the loop,
// and true means that at least one pair succeeded.
bool TTranslator::AddVariables(const TStringArray& names, const TStringArray& vals) {
  bool any = false;
  const std::size_t n = std::min(names.size(), vals.size());
  for (std::size_t i = 0; i < n; ++i)
    if (AddVariable(names[i], vals[i])) any = true;
  return any;
}

// Resizes an existing array or appends a new one whose length comes from a formula. A negative
// length is reported through the last error and false for an existing array, but raises
// ERangeError for a new one, so callers must be ready for both.
bool TTranslator::AddArray(std::string name, const std::string& len) {
  int num;
  if (ArrayExists(name, num)) {
    if (!CheckArrayNumber(num)) return false;
    std::int64_t length;
    if (!FormulaIndex(len, length)) return false;
    if (length < 0) {
      SetLastError("Error of Array/Matrix length (" + std::to_string(length) + ")" + CR + "Value 0 is assigned.");
      return false;
    }
    const std::size_t n = CheckedLength(length);
    // Resizing keeps the leading values and fills added places with 0: an array 1, 2, 3 set to
    // length 5 becomes 1, 2, 3, 0, 0.
    Allocating([&] { SetArrayLength(static_cast<int>(n), fArrays[num]); });
    return true;
  }
  std::int64_t length;
  if (!FormulaIndex(len, length)) return false;
  const std::size_t n = CheckedLength(length);
  Allocating([&] { AppendNamedArray(name, static_cast<std::int32_t>(n), fArrays); });
  // The new entry is in the table before the old entry of another kind is removed, so a failed
  // allocation leaves the old one intact.
  UpdateCounts();
  RemoveOtherNamed(name, tptArray);
  return true;
}

// Works like AddArray with two lengths. The row formula is evaluated and judged before the column
// formula, so when both are bad the message is about the rows.
bool TTranslator::AddMatrix(std::string name, const std::string& len1, const std::string& len2) {
  int num;
  const bool exists = MatrixExists(name, num);
  if (exists && !CheckMatrixNumber(num)) return false;
  std::int64_t rows, columns;
  if (!FormulaIndex(len1, rows)) return false;
  if (exists && rows < 0) {
    SetLastError("Error of Array/Matrix length (" + std::to_string(rows) + ")" + CR + "Value 0 is assigned.");
    return false;
  }
  if (!FormulaIndex(len2, columns)) return false;
  if (exists && columns < 0) {
    SetLastError("Error of Array/Matrix length (" + std::to_string(columns) + ")" + CR + "Value 0 is assigned.");
    return false;
  }
  // Both lengths are validated before either is used, so an invalid column count cannot leave a
  // matrix with its rows already changed. For a new matrix this is also where a negative length
  // raises the range error.
  const std::size_t r = CheckedLength(rows), c = CheckedLength(columns);
  if (exists) {
    Allocating([&] { SetMatrixSizes(static_cast<int>(r), static_cast<int>(c), fMatrices[num]); });
    return true;
  }
  Allocating([&] { AppendNamedMatrix(name, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c), fMatrices); });
  UpdateCounts();
  RemoveOtherNamed(name, tptMatrix);
  return true;
}

// The value is stored literally and is not checked as a formula; that happens later, when an
// assignment uses the string as one. A new string displaces a variable, array or matrix of the
// same name.
bool TTranslator::AddString(std::string name, const std::string& val) {
  int num;
  if (StringExists(name, num)) {
    if (!CheckStringNumber(num)) return false;
    fStrings[num].Value = val;
    return true;
  }
  AppendStringVariable(name, val, fStrings);
  UpdateCounts();
  RemoveOtherNamed(name, tptString);
  return true;
}

void TTranslator::CopyVariablesFrom(const TTranslator& source, bool deleteold) {
  // Without deleteold the variables are merged: a name that exists here takes the source's value,
  // and other variables stay.
  if (deleteold) DeleteAllVariables();
  // The values travel as text; the text reads back as the same double, so a copy is exact.
  const TVariables vars = source.fVariables;
  // AddVariable does the insertion, so an array, matrix or string of the same name in this object
  // gives way to the copied variable. The loop runs over a separate copy of the table and is not
  // disturbed by changes to it.
  for (const TVariable& v : vars) AddVariable(v.Name, RoundTripText(v.Value));
}

// ---- Deleting ----------------------------------------------------------------------------------

bool TTranslator::DeleteVariable(int num) {
  // The number check stands before the deletion and short-circuits it. UpdateCounts runs after a
  // refusal too, which brings the highest-index field back in line with the storage. Look entries
  // up again after a deletion instead of reusing older numbers.
  bool ok = CheckVariableNumber(num) && DeleteVariableAt(num, fVariables);
  UpdateCounts();
  return ok;
}
bool TTranslator::DeleteArray(int num) {
  bool ok = CheckArrayNumber(num) && DeleteNamedArrayAt(num, fArrays);
  UpdateCounts();
  return ok;
}
bool TTranslator::DeleteMatrix(int num) {
  bool ok = CheckMatrixNumber(num) && DeleteNamedMatrixAt(num, fMatrices);
  UpdateCounts();
  return ok;
}
bool TTranslator::DeleteString(int num) {
  bool ok = CheckStringNumber(num) && DeleteStringVariableAt(num, fStrings);
  UpdateCounts();
  return ok;
}
// An unknown name gives false without a message, because the look-up itself records nothing. The
// numbered overload does the deletion and the update of the index fields.
bool TTranslator::DeleteVariable(const std::string& name) {
  std::string n = name;
  int num;
  return VariableExists(n, num) && DeleteVariable(num);
}
bool TTranslator::DeleteArray(const std::string& name) {
  std::string n = name;
  int num;
  return ArrayExists(n, num) && DeleteArray(num);
}
bool TTranslator::DeleteMatrix(const std::string& name) {
  std::string n = name;
  int num;
  return MatrixExists(n, num) && DeleteMatrix(num);
}
bool TTranslator::DeleteString(const std::string& name) {
  std::string n = name;
  int num;
  return StringExists(n, num) && DeleteString(num);
}
// Deletes one entry, using the same table order as SomethingExists. A name found in no table gives
// false and leaves the last error alone.
bool TTranslator::DeleteAnything(const std::string& name) {
  std::string n = name;
  int num;
  if (VariableExists(n, num)) return DeleteVariable(num);
  if (ArrayExists(n, num)) return DeleteArray(num);
  if (MatrixExists(n, num)) return DeleteMatrix(num);
  if (StringExists(n, num)) return DeleteString(num);
  return false;
}
// The index field is set to -1 directly, which is the value UpdateCounts would give for an empty
// table.
void TTranslator::DeleteAllVariables() {
  fVariables.clear();
  fMaxVar = -1;
}
void TTranslator::DeleteAllArrays() {
  fArrays.clear();
  fMaxArr = -1;
}
void TTranslator::DeleteAllMatrices() {
  fMatrices.clear();
  fMaxMatr = -1;
}
void TTranslator::DeleteAllStrings() {
  fStrings.clear();
  fMaxStr = -1;
}
void TTranslator::DeleteEverything() {
  DeleteAllVariables();
  DeleteAllArrays();
  DeleteAllMatrices();
  DeleteAllStrings();
}

// ---- Setting values ----------------------------------------------------------------------------

bool TTranslator::SetVariableValue(int num, TFloat value) {
  if (!CheckVariableNumber(num)) return false;
  fVariables[num].Value = value;
  return true;
}
// The unknown-name case is reported by CheckVariableName, in contrast to SetVariableValues, which
// ignores it.
bool TTranslator::SetVariableValue(const std::string& name, TFloat value) {
  std::string n = name;
  int num;
  if (!CheckVariableName(n, num)) return false;
  return SetVariableValue(num, value);
}

bool TTranslator::SetArrayValues(int num, int beginindex, std::span<const TFloat> values) {
  if (!CheckArrayNumber(num)) return false;
  // A start before the array would write outside it: refused, nothing written.
  if (beginindex < 0) return false;
  TNamedArray& a = fArrays[num];
  // Writing is clipped to the end of the array and still counts as success. With length 5,
  // beginindex 3 and four values, last is 4, so places 3 and 4 are written and two values are
  // dropped. A start past the end writes nothing and also returns true. The counter k is 64 bits
  // wide, so a start near the int limit cannot overflow.
  const std::int64_t last = std::min<std::int64_t>(a.mi1, static_cast<std::int64_t>(a.A.size()) - 1);
  std::int64_t k = beginindex;
  for (std::size_t i = 0; i < values.size() && k <= last; ++i, ++k) a.A[static_cast<std::size_t>(k)] = values[i];
  return true;
}
bool TTranslator::SetArrayValues(const std::string& name, int beginindex, std::span<const TFloat> values) {
  std::string n = name;
  int num;
  if (!CheckArrayName(n, num)) return false;
  return SetArrayValues(num, beginindex, values);
}

// A negative len is treated as 0; converted to an unsigned size it would ask for an enormous list.
void TTranslator::GetNullValues(int len, TStringArray& values) { values.assign(len > 0 ? len : 0, "0"); }

// ---- Table routines ----------------------------------------------------------------------------

void TTranslator::SetArrayLength(int len, TNamedArray& z) {
  // mi1 is the highest index, so an empty array has -1. The length must not be negative here,
  // since the cast would make it huge; the Add methods ensure this through CheckedLength.
  z.mi1 = len - 1;
  z.A.resize(static_cast<std::size_t>(len), 0.0);
}
void TTranslator::SetMatrixSizes(int len1, int len2, TNamedMatrix& z) {
  z.mi1 = len1 - 1;
  z.mi2 = len2 - 1;
  z.M.resize(static_cast<std::size_t>(len1));
  // Rows that were already there are resized along with the new ones, so the matrix stays
  // rectangular. Other methods depend on that when they take the length of the first row as the
  // column count.
  for (TArray& row : z.M) row.resize(static_cast<std::size_t>(len2), 0.0);
}
// Returns true when the index is out of range, so true means an error here. It tests both the
// recorded highest index and the actual storage.
bool TTranslator::CheckArrayIndex(const TNamedArray& a, std::int64_t index) {
  return index < 0 || index > a.mi1 || index >= static_cast<std::int64_t>(a.A.size());
}
// Also returns true for a bad index pair. The row has to be compared with the storage before the
// last test, because that test reads the row itself. Passing 0 for the other index checks a single
// row or column, and then also refuses a matrix with nothing in that direction.
bool TTranslator::CheckMatrixIndexes(const TNamedMatrix& m, std::int64_t index1, std::int64_t index2) {
  return index1 < 0 || index1 > m.mi1 || index2 < 0 || index2 > m.mi2 ||
         index1 >= static_cast<std::int64_t>(m.M.size()) ||
         index2 >= static_cast<std::int64_t>(m.M[static_cast<std::size_t>(index1)].size());
}
// The highest index is taken from the storage after the copy, so it is right whichever length the
// copy leaves.
void TTranslator::AssignArray(const TNamedArray& source, bool setlen, TNamedArray& res) {
  CopyFloatArray(source.A, setlen, res.A);
  res.mi1 = static_cast<std::int32_t>(res.A.size()) - 1;
}
void TTranslator::AssignMatrix(const TNamedMatrix& source, bool setlen, TNamedMatrix& res) {
  CopyMatrix(source.M, setlen, res.M);
  res.mi1 = static_cast<std::int32_t>(res.M.size()) - 1;
  // The column limit comes from the first row, and the test for an empty matrix keeps M[0] from
  // being read when there is none.
  res.mi2 = res.M.empty() ? -1 : static_cast<std::int32_t>(res.M[0].size()) - 1;
}
void TTranslator::AssignArrayWithMatrixRow(const TNamedMatrix& source, int num, bool setlen, TNamedArray& res) {
  GetMatrixRow(source.M, num, setlen, res.A);
  res.mi1 = static_cast<std::int32_t>(res.A.size()) - 1;
}
void TTranslator::AssignArrayWithMatrixColumn(const TNamedMatrix& source, int num, bool setlen, TNamedArray& res) {
  GetMatrixColumn(source.M, num, setlen, res.A);
  res.mi1 = static_cast<std::int32_t>(res.A.size()) - 1;
}
void TTranslator::AssignMatrixRowWithArray(const TNamedArray& source, int num, bool setlen, TNamedMatrix& res) {
  SetMatrixRow(source.A, num, setlen, res.M);
  res.mi1 = static_cast<std::int32_t>(res.M.size()) - 1;
}
void TTranslator::AssignMatrixColumnWithArray(const TNamedArray& source, int num, bool setlen, TNamedMatrix& res) {
  SetMatrixColumn(source.A, num, setlen, res.M);
  res.mi1 = static_cast<std::int32_t>(res.M.size()) - 1;
}
// The row travels through a temporary array, so source and res may be the same matrix. The
// temporary is sized freely with true, while the caller's setlen governs the write into res. Here
// nums is the line read and numr the line written.
void TTranslator::AssignMatrixRowWithMatrixRow(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                               TNamedMatrix& res) {
  TNamedArray t;
  AssignArrayWithMatrixRow(source, nums, true, t);
  AssignMatrixRowWithArray(t, numr, setlen, res);
}
void TTranslator::AssignMatrixColWithMatrixCol(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                               TNamedMatrix& res) {
  TNamedArray t;
  AssignArrayWithMatrixColumn(source, nums, true, t);
  AssignMatrixColumnWithArray(t, numr, setlen, res);
}
// A line held in the temporary array has no orientation any more, which is why a column can be
// written back as a row by combining the two array helpers.
void TTranslator::AssignMatrixRowWithMatrixCol(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                               TNamedMatrix& res) {
  TNamedArray t;
  AssignArrayWithMatrixColumn(source, nums, true, t);
  AssignMatrixRowWithArray(t, numr, setlen, res);
}
void TTranslator::AssignMatrixColWithMatrixRow(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                               TNamedMatrix& res) {
  TNamedArray t;
  AssignArrayWithMatrixRow(source, nums, true, t);
  AssignMatrixColumnWithArray(t, numr, setlen, res);
}

// ---- Assignment statements ---------------------------------------------------------------------

bool TTranslator::Assign(const std::string& assstr) {
  // The first equals sign separates the sides and later ones belong to the right: "s =
  // String('a=b')" gives "s" and "String('a=b')". A text without one is refused. With nothing
  // after the sign the right side is empty, which means deletion, so "x=" deletes x.
  std::size_t eq = assstr.find('=');
  if (eq == std::string::npos) return false;
  return Assign(TrimBlanks(assstr.substr(0, eq)), TrimBlanks(assstr.substr(eq + 1)));
}

// Both sides are classified before anything is changed. The numbers lnum and rnum are positions in
// the tables as they stand now, so they go stale once an entry is added or removed.
bool TTranslator::Assign(const std::string& left, const std::string& right) {
  std::string ln, lp1, lp2, rn, rp1, rp2;
  int lnum, rnum;
  TAssignMode lm = ClassifyAssignSide(left, ln, lp1, lp2, lnum);
  TAssignMode rm = ClassifyAssignSide(right, rn, rp1, rp2, rnum);
  return Assign(left, right, lm, rm, ln, lp1, lp2, rn, rp1, rp2, lnum, rnum);
}

// Determines the form of one side and splits it into a name and up to two index or argument texts.
// Row indexes go to p1 and column indexes to p2. num stays -1 unless a table entry was found, and
// no formula is evaluated here.
TAssignMode TTranslator::ClassifyAssignSide(const std::string& side, std::string& name, std::string& p1,
                                            std::string& p2, int& num) const {
  name.clear();
  p1.clear();
  p2.clear();
  num = -1;
  if (IsBlank(side)) return amNone;
  std::size_t b = 0;
  while (b < side.size() && !IsIdentifierChar(side[b])) ++b;
  if (b == side.size()) return amFormula;
  std::size_t e = b;
  while (e < side.size() && IsIdentifierChar(side[e])) ++e;
  name = side.substr(b, e - b);
  const std::string rest = side.substr(e);
  // Nothing follows the name, so the tables decide the kind, in the order variable, array, matrix,
  // string. The comma in the returns stores the index first and then yields the mode.
  if (IsBlank(rest)) {
    int i;
    if ((i = Lookup(name, fVariables)) >= 0) return num = i, amVariable;
    if ((i = Lookup(name, fArrays)) >= 0) return num = i, amArray;
    if ((i = Lookup(name, fMatrices)) >= 0) return num = i, amMatrix;
    if ((i = Lookup(name, fStrings)) >= 0) return num = i, amString;
    // An unknown word counts as a new name only when it fills the whole side and does not begin
    // with a digit. "total" can therefore be created, while "12" is a formula.
    if (b == 0 && e == side.size() && !IsDigitChar(name[0])) return amName;
    return amFormula;
  }
  std::string a, c;
  // The creating forms are tested before the item forms. "Array[3]" thus means a new array of
  // length 3, even if an array with the name Array exists.
  if (name == "Array" && SplitIndexGroups(rest, 1, a, c)) {
    p1 = a;
    return amAssignArray;
  }
  if (name == "Matrix" && SplitIndexGroups(rest, 2, a, c)) {
    p1 = a;
    p2 = c;
    return amAssignMatrix;
  }
  // The length of at least 4 makes sure that the two quotes are different characters: "('')" is
  // the shortest valid rest and gives an empty string. For "('ab')" of length 6, substr(2, 2)
  // yields "ab".
  if (name == "String" && rest.size() >= 4 && rest.front() == '(' && MatchingBracket(rest, 0) == rest.size() - 1 &&
      rest[1] == '\'' && rest[rest.size() - 2] == '\'') {
    p1 = rest.substr(2, rest.size() - 4);
    return amAssignString;
  }
  if (SplitIndexGroups(rest, 1, a, c)) {
    p1 = a;
    // The mode is amArrayItem even when the array is unknown and num is -1. The missing name is
    // reported later, when the assignment is carried out.
    num = Lookup(name, fArrays);
    return amArrayItem;
  }
  if (SplitIndexGroups(rest, 2, a, c)) {
    num = Lookup(name, fMatrices);
    // An empty bracket pair selects a whole line: "m[2][]" is row 2 and "m[][3]" is column 3. With
    // both pairs filled, or both empty, the mode is amMatrixItem.
    if (!a.empty() && c.empty()) {
      p1 = a;
      return amMatrixRow;
    }
    if (a.empty() && !c.empty()) {
      p2 = c;
      return amMatrixColumn;
    }
    p1 = a;
    p2 = c;
    return amMatrixItem;
  }
  // Only names known as string functions are taken here, and the bracket must close at the very
  // end. Other calls, and calls followed by more text, remain ordinary formulas.
  if (rest.front() == '(' && MatchingBracket(rest, 0) == rest.size() - 1 && FindStringFunction(name) >= 0) {
    p1 = rest.substr(1, rest.size() - 2);
    return amStringFunction;
  }
  return amFormula;
}

// Evaluates right to one number and writes it to the target chosen by lm: a variable, one item, a
// whole line or a whole table. Names are looked up afresh, so num ends up with the current index
// and not the passed lnum. Writing comes after the formulas have succeeded, and targets such as a
// string fall through to false.
bool TTranslator::AssignFormula(const std::string& right, TAssignMode lm, const std::string& ln,
                                const std::string& lp1, const std::string& lp2, int lnum) {
  std::string name = ln;
  int num = lnum;
  switch (lm) {
    case amName:
    case amVariable: return AddVariable(ln, right);
    case amArray: {
      TFloat v;
      if (!CheckArrayName(name, num) || !FormulaValue(right, v)) return false;
      // The value goes into the existing elements, so assigning a number to an array does not turn
      // it into a variable.
      FillArray(v, fArrays[num].A);
      return true;
    }
    case amMatrix: {
      TFloat v;
      if (!CheckMatrixName(name, num) || !FormulaValue(right, v)) return false;
      FillMatrix(v, fMatrices[num].M);
      return true;
    }
    case amArrayItem: {
      std::int64_t k;
      TFloat v;
      if (!CheckArrayName(name, num) || !CheckArrayNumber(num)) return false;
      // The index formula is evaluated before the value formula, so its message is the one left
      // when both are faulty. An index outside the array gives false a little later without a
      // message of its own.
      if (!FormulaIndex(lp1, k) || !FormulaValue(right, v)) return false;
      TNamedArray& a = fArrays[num];
      if (CheckArrayIndex(a, k)) return false;
      a.A[static_cast<std::size_t>(k)] = v;
      return true;
    }
    case amMatrixItem: {
      std::int64_t i, j;
      TFloat v;
      if (!CheckMatrixName(name, num)) return false;
      if (!FormulaIndex(lp1, i) || !FormulaIndex(lp2, j) || !FormulaValue(right, v)) return false;
      TNamedMatrix& m = fMatrices[num];
      if (CheckMatrixIndexes(m, i, j)) return false;
      m.M[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v;
      return true;
    }
    case amMatrixRow:
    case amMatrixColumn: {
      std::int64_t k;
      TFloat v;
      if (!CheckMatrixName(name, num)) return false;
      // A row index was stored in lp1 and a column index in lp2, so the mode decides which text to
      // evaluate.
      if (!FormulaIndex(lm == amMatrixRow ? lp1 : lp2, k) || !FormulaValue(right, v)) return false;
      // The fill helpers take an int, so a wider index must be caught before the cast, which could
      // otherwise turn it into a valid line number. Such an index writes nothing and still returns
      // true.
      if (k < std::numeric_limits<int>::min() || k > std::numeric_limits<int>::max()) return true;
      if (lm == amMatrixRow) FillMatrixRow(v, static_cast<int>(k), fMatrices[num].M);
      else FillMatrixColumn(v, static_cast<int>(k), fMatrices[num].M);
      return true;
    }
    default: return false;
  }
}

// Row or column copies between two matrices (and the array forms handled by the caller).
bool TTranslator::CopyLine(bool targetRow, bool sourceRow, const std::string& ln, const std::string& lindex,
                           const std::string& rn, const std::string& rindex) {
  std::string l = ln, r = rn;
  int lnum, rnum;
  if (!CheckMatrixName(l, lnum) || !CheckMatrixName(r, rnum)) return false;
  std::int64_t li, ri;
  if (!FormulaIndex(lindex, li) || !FormulaIndex(rindex, ri)) return false;
  TNamedMatrix& target = fMatrices[lnum];
  // The source is copied as a whole, so a line can be copied within one matrix without reading
  // values that were already overwritten.
  const TNamedMatrix source = fMatrices[rnum];
  // The unused direction is checked with index 0, which refuses a target without any rows or
  // columns. After these checks both indexes are within 32-bit limits, so the casts to int below
  // lose nothing.
  if (targetRow ? CheckMatrixIndexes(target, li, 0) : CheckMatrixIndexes(target, 0, li)) return false;
  if (sourceRow ? CheckMatrixIndexes(source, ri, 0) : CheckMatrixIndexes(source, 0, ri)) return false;
  const int s = static_cast<int>(ri), t = static_cast<int>(li);
  // setlen is false in all four cases because an assignment to one line must not change the shape
  // of the target matrix.
  if (targetRow && sourceRow) AssignMatrixRowWithMatrixRow(source, s, t, false, target);
  else if (!targetRow && !sourceRow) AssignMatrixColWithMatrixCol(source, s, t, false, target);
  else if (targetRow) AssignMatrixRowWithMatrixCol(source, s, t, false, target);
  else AssignMatrixColWithMatrixRow(source, s, t, false, target);
  return true;
}

bool TTranslator::StringFunction(const std::string& name, const std::string& arguments, std::string& result) {
  // Arguments are separated by colons and resolved in place. A string variable gives its value,
  // the name of another entry stays a name, a quoted text loses its quotes, and anything else is
  // evaluated as a formula.
  TStringArray args = SplitArguments(arguments, ':');
  for (std::string& arg : args) {
    int i;
    if ((i = Lookup(arg, fStrings)) >= 0) {
      arg = fStrings[i].Value;
    } else if (Lookup(arg, fVariables) >= 0 || Lookup(arg, fArrays) >= 0 || Lookup(arg, fMatrices) >= 0) {
      // the name itself
    } else if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'') {
      arg = arg.substr(1, arg.size() - 2);
    } else {
      // A formula argument becomes the text of its integer value, so "1+2" arrives as "3", the
      // form StrToInt reads below. One faulty argument ends the call before any function runs.
      std::int64_t v;
      if (!FormulaIndex(arg, v)) return false;
      arg = std::to_string(v);
    }
  }
  const std::size_t n = args.size();
  switch (FindStringFunction(name)) {
    case stfDerivative:
      if (n != 2) return false;
      return FormulaDerivative(args[0], args[1], result);
    case stfSubstring:
      if (n != 3) return false;
      result = Substring(args[0], StrToInt(args[1]), StrToInt(args[2]));
      return true;
    case stfConcatenate:
      // Takes any number of arguments; the other functions insist on an exact count and return
      // false otherwise.
      result.clear();
      for (const std::string& a : args) result += a;
      return true;
    case stfDelete:
      if (n != 3) return false;
      result = DeleteChars(args[0], StrToInt(args[1]), StrToInt(args[2]));
      return true;
    case stfInsert:
      if (n != 3) return false;
      // The inserted piece is the first argument and the text that receives it the second.
      result = InsertChars(args[0], args[1], StrToInt(args[2]));
      return true;
    case stfReplace:
      if (n != 3) return false;
      result = ReplaceAll(args[0], args[1], args[2]);
      return true;
    default: return false;
  }
}

// Carries out a classified assignment: the mode of the right side picks the kind of value, and the
// mode of the left side decides how it is stored. Combinations that are not handled return false.
bool TTranslator::Assign(const std::string& left, const std::string& right, TAssignMode lm, TAssignMode rm,
                         const std::string& ln, const std::string& lp1, const std::string& lp2,
                         const std::string& rn, const std::string& rp1, const std::string& rp2, int lnum,
                         int rnum) {
  (void)left;
  // True for targets named as a whole, which may be created or replaced. Single items and matrix
  // lines are excluded, so "a[2] = Array[5]" is refused.
  const bool newOrExisting = lm == amName || lm == amVariable || lm == amArray || lm == amMatrix || lm == amString;
  switch (rm) {
    // An empty right side deletes the named entry. Items, rows and columns cannot be deleted this
    // way.
    case amNone:
      switch (lm) {
        case amName: return DeleteAnything(ln);
        case amVariable: return DeleteVariable(lnum);
        case amArray: return DeleteArray(lnum);
        case amMatrix: return DeleteMatrix(lnum);
        case amString: return DeleteString(lnum);
        default: return false;
      }
    case amName:
    case amFormula:
    case amVariable:
    case amArrayItem:
    // The full text of the right side is evaluated, not the name found during classification, so
    // characters skipped in front of that name still take part.
    case amMatrixItem: return AssignFormula(right, lm, ln, lp1, lp2, lnum);
    case amAssignArray: return newOrExisting && AddArray(ln, rp1);
    case amAssignMatrix: return newOrExisting && AddMatrix(ln, rp1, rp2);
    case amAssignString: return newOrExisting && AddString(ln, rp1);
    case amArray: {
      std::string r = rn;
      int rs;
      if (lm == amName || lm == amVariable || lm == amMatrix) {
        if (!CheckArrayName(r, rs)) return false;
        // The source is copied because AddArray can append to fArrays, which may move its storage
        // and leave a reference dangling.
        const TNamedArray source = fArrays[rs];
        // AddArray makes an array of the right length and removes the variable or matrix that had
        // the name. If v is a variable and a has 4 elements, "v = a" adds an array v of length 4,
        // drops the variable and then copies the values.
        if (!AddArray(ln, std::to_string(source.A.size()))) return false;
        std::string l = ln;
        int ls;
        if (!ArrayExists(l, ls)) return false;
        AssignArray(source, true, fArrays[ls]);
        return true;
      }
      if (lm == amArray) {
        std::string l = ln;
        int ls;
        if (!CheckArrayName(l, ls) || !CheckArrayName(r, rs)) return false;
        // Copying first makes an assignment of an array to itself harmless.
        const TNamedArray source = fArrays[rs];
        AssignArray(source, true, fArrays[ls]);
        return true;
      }
      if (lm == amMatrixRow || lm == amMatrixColumn) {
        std::string l = ln;
        int ls;
        if (!CheckMatrixName(l, ls) || !CheckArrayName(r, rs)) return false;
        std::int64_t k;
        if (!FormulaIndex(lm == amMatrixRow ? lp1 : lp2, k)) return false;
        TNamedMatrix& target = fMatrices[ls];
        // The index is checked before the cast to int, and an invalid one returns false with the
        // matrix unchanged.
        if (lm == amMatrixRow ? CheckMatrixIndexes(target, k, 0) : CheckMatrixIndexes(target, 0, k)) return false;
        // No copy of the source is needed here, since arrays and matrices live in separate tables.
        // The matrix keeps its size because setlen is false.
        if (lm == amMatrixRow) AssignMatrixRowWithArray(fArrays[rs], static_cast<int>(k), false, target);
        else AssignMatrixColumnWithArray(fArrays[rs], static_cast<int>(k), false, target);
        return true;
      }
      return false;
    }
    case amMatrix: {
      std::string r = rn;
      int rs;
      if (lm == amName || lm == amVariable || lm == amArray) {
        if (!CheckMatrixName(r, rs)) return false;
        // Copied for the same reason as an array source: AddMatrix may move the elements of
        // fMatrices.
        const TNamedMatrix source = fMatrices[rs];
        const std::size_t rows = source.M.size(), cols = source.M.empty() ? 0 : source.M[0].size();
        if (!AddMatrix(ln, std::to_string(rows), std::to_string(cols))) return false;
        std::string l = ln;
        int ls;
        if (!MatrixExists(l, ls)) return false;
        AssignMatrix(source, true, fMatrices[ls]);
        return true;
      }
      if (lm == amMatrix) {
        std::string l = ln;
        int ls;
        if (!CheckMatrixName(l, ls) || !CheckMatrixName(r, rs)) return false;
        const TNamedMatrix source = fMatrices[rs];
        AssignMatrix(source, true, fMatrices[ls]);
        return true;
      }
      return false;
    }
    case amMatrixRow:
    case amMatrixColumn: {
      const bool row = rm == amMatrixRow;
      // The index text of the right side is in rp1 for a row and in rp2 for a column.
      const std::string& rindex = row ? rp1 : rp2;
      if (lm == amMatrixRow || lm == amMatrixColumn)
        return CopyLine(lm == amMatrixRow, row, ln, lm == amMatrixRow ? lp1 : lp2, rn, rindex);
      std::string r = rn;
      int rs;
      if (!CheckMatrixName(r, rs)) return false;
      if (lm == amName || lm == amVariable || lm == amMatrix) {
        const TNamedMatrix& m = fMatrices[rs];
        // A row is as long as the matrix has columns, and a column as long as it has rows: in a 2
        // by 3 matrix a row gives 3 and a column 2. The reference m must not be used after
        // AddArray, which can delete from fMatrices.
        const std::size_t len = row ? (m.M.empty() ? 0 : m.M[0].size()) : m.M.size();
        if (!AddArray(ln, std::to_string(len))) return false;
      } else if (lm != amArray) {
        return false;
      }
      std::string l = ln;
      int ls;
      if (!CheckArrayName(l, ls)) return false;
      // The matrix may have moved if AddArray removed a same-named matrix before it.
      if (!CheckMatrixName(r, rs)) return false;
      std::int64_t k;
      if (!FormulaIndex(rindex, k)) return false;
      const TNamedMatrix& m = fMatrices[rs];
      if (row ? CheckMatrixIndexes(m, k, 0) : CheckMatrixIndexes(m, 0, k)) return false;
      // setlen is true, so an array that existed before also takes the length of the copied line.
      if (row) AssignArrayWithMatrixRow(m, static_cast<int>(k), true, fArrays[ls]);
      else AssignArrayWithMatrixColumn(m, static_cast<int>(k), true, fArrays[ls]);
      return true;
    }
    // Between two strings the value is copied as text. For a numeric target the text is evaluated
    // instead: if s holds "2+3", then "x = s" stores 5 in x.
    case amString: {
      if (lm == amString) {
        if (lnum < 0 || rnum < 0) return false;
        fStrings[lnum].Value = fStrings[rnum].Value;
        return true;
      }
      if (lm == amName || lm == amVariable || lm == amArray || lm == amArrayItem || lm == amMatrix ||
          lm == amMatrixItem || lm == amMatrixRow || lm == amMatrixColumn) {
        if (rnum < 0) return false;
        const std::string value = fStrings[rnum].Value;
        // Once only: the string's value is read as a formula, never as another string.
        return AssignFormula(value, lm, ln, lp1, lp2, lnum);
      }
      return false;
    }
    case amStringFunction: {
      // The function result is complete before AddString runs, so a failing call leaves the target
      // as it was. A target of another kind is replaced by a string of that name.
      if (!newOrExisting) return false;
      std::string result;
      if (!StringFunction(rn, rp1, result)) return false;
      return AddString(ln, result);
    }
  }
  return false;
}

// ---- Evaluation --------------------------------------------------------------------------------

TFloat TTranslator::CalculateValue(const std::string& formula) const {
  // No check is made here. Methods that receive raw text, such as FormulaValue and StrToVariables,
  // look for faults before they call this.
  return EvaluateFormulaText(formula, fVariables, fArrays, fMatrices);
}
TVector TTranslator::CalculateValue(const TStringVector& formula) const {
  return {CalculateValue(formula[0]), CalculateValue(formula[1]), CalculateValue(formula[2])};
}
TArray TTranslator::CalculateValue(const TStringArray& formula) const {
  TArray r(formula.size());
  for (std::size_t i = 0; i < formula.size(); ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
TVectorArray TTranslator::CalculateValue(const TStringVectorArray& formula) const {
  TVectorArray r(formula.size());
  for (std::size_t i = 0; i < formula.size(); ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
TMatrix TTranslator::CalculateValue(const TStringMatrix& formula) const {
  // Each row goes through the array overload, so rows of different lengths are allowed and keep
  // their lengths.
  TMatrix r(formula.size());
  for (std::size_t i = 0; i < formula.size(); ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
TFloat TTranslator::CalculateValue(TFormula& formula) const {
  // Evaluates a form prepared by MakeTheFormula, which saves reading the text again. The tables
  // are passed in at each call.
  return EvaluateFormula(formula, fVariables, fArrays, fMatrices);
}
TVector TTranslator::CalculateValue(TFormulaVector& formula) const {
  return {CalculateValue(formula[0]), CalculateValue(formula[1]), CalculateValue(formula[2])};
}
TTenzor TTranslator::CalculateValue(TFormulaTenzor& formula) const {
  TTenzor r;
  for (std::size_t i = 0; i < 9; ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
TArray TTranslator::CalculateValue(TFormulaArray& formula) const {
  TArray r(formula.size());
  for (std::size_t i = 0; i < formula.size(); ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
TMatrix TTranslator::CalculateValue(TFormulaMatrix& formula) const {
  TMatrix r(formula.size());
  for (std::size_t i = 0; i < formula.size(); ++i) r[i] = CalculateValue(formula[i]);
  return r;
}
// A result counts as true from 1.0 upwards: 2 is true, while 0.5, -1 and NaN are false.
bool TTranslator::CalculateBoolean(const std::string& formula) const {
  const TFloat v = CalculateValue(formula);
  return !std::isnan(v) && v >= 1.0;
}

// ---- Checking ----------------------------------------------------------------------------------

bool TTranslator::ControlFormulaError(const std::string& formula) {
  // True means that a fault was found. The description is stored in either case, so the last error
  // speaks of the latest formula checked and not of an older one.
  std::string d;
  bool fault = FindError(formula, d);
  SetLastError(d);
  return fault;
}
// Stops at the first faulty element, so the last error describes that one and later elements stay
// unchecked.
bool TTranslator::ControlFormulaError(const TStringVector& formula) {
  for (const std::string& f : formula)
    if (ControlFormulaError(f)) return true;
  return false;
}
bool TTranslator::ControlFormulaError(const TStringArray& formula) {
  for (const std::string& f : formula)
    if (ControlFormulaError(f)) return true;
  return false;
}
bool TTranslator::ControlFormulaError(const TStringMatrix& formula) {
  for (const TStringArray& row : formula)
    if (ControlFormulaError(row)) return true;
  return false;
}
// The FindError methods hand the description to the caller and leave the last error alone, whereas
// ControlFormulaError stores it.
bool TTranslator::FindError(const std::string& formula, std::string& description) const {
  return CheckFormula(formula, fVariables, fArrays, fMatrices, description);
}
bool TTranslator::FindError(const TStringVector& formula, std::string& description) const {
  return CheckFormulaVector(formula, fVariables, fArrays, fMatrices, description);
}
bool TTranslator::FindError(const TStringArray& formula, std::string& description) const {
  return CheckFormulaArray(formula, fVariables, fArrays, fMatrices, description);
}
bool TTranslator::FindError(const TStringVectorArray& formula, std::string& description) const {
  // Visits all vectors instead of stopping at the first fault and joins their descriptions, each
  // ended by CR.
  description.clear();
  bool faulty = false;
  for (const TStringVector& v : formula) {
    std::string d;
    if (FindError(v, d)) {
      description += d + CR;
      faulty = true;
    }
  }
  return faulty;
}
bool TTranslator::FindErrorInDerivativeFunction(const std::string& func, std::string& description) const {
  return CheckDerivativeFunction(func, description);
}
bool TTranslator::ControlDerivativeFunction(const std::string& func) {
  std::string d;
  bool fault = CheckDerivativeFunction(func, d);
  SetLastError(d);
  return fault;
}

// ---- Compiling ---------------------------------------------------------------------------------

bool TTranslator::MakeTheFormula(const std::string& s, TFormula& formula) const {
  // Clearing first keeps parts of an earlier formula from mixing with the new one when the caller
  // reuses the object.
  formula = TFormula{};
  if (CompileFormula(s, fVariables, fArrays, fMatrices, formula)) return true;
  // What a failed compilation left would name operands that do not exist: leave nothing.
  formula = TFormula{};
  return false;
}
// Ends at the first component that fails. That component is left empty, the ones before it are
// already compiled and the ones after it keep their former content, so the result is usable only
// when true is returned.
bool TTranslator::MakeTheFormula(const TStringVector& s, TFormulaVector& formula) const {
  for (std::size_t i = 0; i < 3; ++i)
    if (!MakeTheFormula(s[i], formula[i])) return false;
  return true;
}
bool TTranslator::MakeTheFormula(const TStringTenzor& s, TFormulaTenzor& formula) const {
  for (std::size_t i = 0; i < 9; ++i)
    if (!MakeTheFormula(s[i], formula[i])) return false;
  return true;
}
bool TTranslator::MakeTheFormula(const TStringArray& s, TFormulaArray& formula) const {
  // The output is resized before the test, so an empty input empties the output and then returns
  // false. A failure in the middle leaves the earlier elements compiled.
  formula.resize(s.size());
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!MakeTheFormula(s[i], formula[i])) return false;
  return true;
}
bool TTranslator::MakeTheFormula(const TStringMatrix& s, TFormulaMatrix& formula) const {
  formula.resize(s.size());
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!MakeTheFormula(s[i], formula[i])) return false;
  return true;
}

// ---- Derivatives -------------------------------------------------------------------------------

bool TTranslator::Derivative(const std::string& formula, const std::string& variable, std::string& resformula) const {
  // Works on the formula text alone; the tables take no part in any of the Derivative overloads.
  return FormulaDerivative(formula, variable, resformula);
}
bool TTranslator::Derivative(const TStringArray& funcs, const std::string& variable, TStringArray& resfuncs) const {
  return FormulaDerivative(funcs, variable, resfuncs);
}
bool TTranslator::Derivative(const TStringVector& func, const std::string& variable, TStringVector& resfunc) const {
  return FormulaDerivative(func, variable, resfunc);
}
bool TTranslator::Derivative(const TStringVector& func, const TStringVector& variable, TStringTenzor& resfunc) const {
  return FormulaDerivative(func, variable, resfunc);
}

// ---- Table texts -------------------------------------------------------------------------------

void TTranslator::VariablesInfo(TStringArray& vi) const {
  vi.clear();
  for (const TVariable& v : fVariables) vi.push_back(v.Name + "=" + NumberToFormulaText(v.Value));
}
// The value is placed between quotes as it is, without escaping quotes inside it.
void TTranslator::StringsInfo(TStringArray& si) const {
  si.clear();
  for (const TStrVariable& s : fStrings) si.push_back(s.Name + "='" + s.Value + "'");
}
void TTranslator::ArraysInfo(TStringArray& ai) const {
  ai.clear();
  for (const TNamedArray& a : fArrays) ai.push_back(a.Name + "[" + std::to_string(a.A.size()) + "]");
}
void TTranslator::MatricesInfo(TStringArray& mi) const {
  mi.clear();
  for (const TNamedMatrix& m : fMatrices) {
    // The column count is that of the first row, or 0 when there are no rows. A 2 by 3 matrix m is
    // listed as "m[2][3]".
    const std::size_t cols = m.M.empty() ? 0 : m.M[0].size();
    mi.push_back(m.Name + "[" + std::to_string(m.M.size()) + "][" + std::to_string(cols) + "]");
  }
}
// Name, length and contents are reset before the number check, so a refused number leaves them
// empty. The method is not const because the check may write the last error.
bool TTranslator::ArrayInfo(int num, std::string& name, int& len, TStringArray& a) {
  name.clear();
  len = 0;
  a.clear();
  if (!CheckArrayNumber(num)) return false;
  name = fArrays[num].Name;
  len = static_cast<int>(fArrays[num].A.size());
  ArrayToStringArray(fArrays[num].A, a);
  return true;
}
bool TTranslator::MatrixInfo(int num, std::string& name, int& len1, int& len2, TStringMatrix& m) {
  name.clear();
  len1 = 0;
  m.clear();
  if (!CheckMatrixNumber(num)) return false;
  const TNamedMatrix& x = fMatrices[num];
  name = x.Name;
  len1 = static_cast<int>(x.M.size());
  len2 = x.M.empty() ? 0 : static_cast<int>(x.M[0].size());
  MatrixToStringMatrix(x.M, m);
  return true;
}

// ---- Parameter texts ---------------------------------------------------------------------------

std::string TTranslator::TransformVariablesToStr(int index1, int index2, const TVariables& variables) {
  std::string r;
  // The range is clamped to the table at both ends, and an empty table or a reversed range gives
  // an empty text.
  const int last = static_cast<int>(variables.size()) - 1;
  if (index2 > last) index2 = last;
  if (index1 < 0) index1 = 0;  // a start before the table reads nothing before it
  for (int i = index1; i <= index2; ++i) {
    r += variables[i].Name + "=" + NumberToFormulaText(variables[i].Value) + ";";
    // The blank depends on the last entry of the table, not of the range. With a=1 and b=2 the
    // whole range gives "a=1; b=2;", while the range 0 to 0 gives "a=1; " with a blank at the end.
    // The parser below trims such blanks.
    if (i != last) r += " ";
  }
  return r;
}
std::string TTranslator::TransformVariablesToStr(const TVariables& variables) {
  return TransformVariablesToStr(0, static_cast<int>(variables.size()) - 1, variables);
}
std::string TTranslator::VariablesToStr(int index1, int index2) const {
  return TransformVariablesToStr(index1, index2, fVariables);
}
std::string TTranslator::VariablesToStr() const { return TransformVariablesToStr(fVariables); }

std::string TTranslator::TransformVectorFunctionsToStr(const TStringVector& names, const TStringVector& functions) {
  return names[0] + "=" + functions[0] + "; " + names[1] + "=" + functions[1] + "; " + names[2] + "=" +
         functions[2] + ";";
}
std::string TTranslator::TransformVectorFunctionsToStr(const TStringVector& names,
                                                       const TStringVectorArray& functions, bool wrap) {
  std::string r;
  for (const TStringVector& f : functions) r += TransformVectorFunctionsToStr(names, f) + GetTextSeparator(wrap);
  return r;
}

// Each piece must be closed by a semicolon, and text after the last one is not taken: "a=1; b=2"
// yields just "a=1". Empty pieces are kept as empty texts, and a string without a semicolon gives
// false.
bool TTranslator::ParseMultiparametersString(const std::string& s, TStringArray& parameters) {
  parameters.clear();
  std::size_t start = 0, p;
  bool any = false;
  while ((p = s.find(';', start)) != std::string::npos) {
    parameters.push_back(TrimBlanks(s.substr(start, p - start)));
    start = p + 1;
    any = true;
  }
  return any;
}

bool TTranslator::ParseMultiparametersString(const std::string& s, TStringArray& names, TStringArray& values) {
  names.clear();
  values.clear();
  TStringArray pieces;
  if (!ParseMultiparametersString(s, pieces)) return false;
  for (const std::string& piece : pieces) {
    // The first equals sign splits the piece, so the value may contain further ones. A piece
    // without any, including an empty one from ";;", ends the parse with false, and the pairs read
    // before it remain in the outputs.
    std::size_t eq = piece.find('=');
    if (eq == std::string::npos) return false;
    names.push_back(TrimBlanks(piece.substr(0, eq)));
    values.push_back(TrimBlanks(piece.substr(eq + 1)));
  }
  return true;
}

bool TTranslator::StrToSVector(const std::string& s, const TStringVector& vnames, const TStringVector& initvec,
                               TStringVector& vector, std::string& error, TStringArray& values) const {
  TStringArray names;
  if (!ParseMultiparametersString(s, names, values)) return false;
  // Starts from the defaults in initvec and replaces the named components, and a repeated name
  // takes its last value. With names x, y, z and defaults 0, 0, 0, the text "y=5;" gives 0, 5, 0.
  // Working on v leaves vector untouched if an unknown name turns up.
  TStringVector v = initvec;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t k = 0;
    while (k < 3 && vnames[k] != names[i]) ++k;
    if (k == 3) {
      error = "Unknown name " + Quoted(names[i]);
      return false;
    }
    v[k] = values[i];
  }
  vector = v;
  return true;
}

bool TTranslator::StrToSVector(const std::string& s, const TStringVector& vnames, const TStringVector& initvec,
                               TStringVector& vector, std::string& error) const {
  TStringArray values;
  if (!StrToSVector(s, vnames, initvec, vector, error, values)) return false;
  // Checks the values that came from the text, not the defaults from initvec. The vector has
  // already been written by then, so false can also mean that it holds a faulty formula.
  return !FindError(values, error);
}

// Sets existing variables from a list of name=value pieces. The values are applied in order, so a
// later formula sees the ones set before it. Faults are collected in error and not in the last
// error.
bool TTranslator::StrToVariables(const std::string& s, std::string& error) {
  error.clear();
  TStringArray names, values;
  if (!ParseMultiparametersString(s, names, values)) return false;
  bool ok = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string d;
    if (FindError(values[i], d)) {
      error += d + CR;
      ok = false;
      // A faulty value is skipped while the remaining ones are still set, so false does not mean
      // that nothing changed.
      continue;
    }
    // Names that are not variables are passed over silently by SetVariableValues and do not affect
    // the result.
    SetVariableValues(names[i], CalculateValue(values[i]));
  }
  return ok;
}

}  // namespace veltra
