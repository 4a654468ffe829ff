/*
 * Turns formula text into a flat list of operations, with the number reading, splitting and table
 * look-ups this takes. CompileFormula descends recursively: each level strips blanks and enclosing
 * brackets, classifies the text by its outermost form, appends its own operation and then compiles
 * the parts. Operations refer to their operands by position in that list and to variables, arrays
 * and matrices by position in the caller's tables, so a compiled formula fits only tables in the
 * same order. FormulaTooDeep makes the same descent without output and reports just nesting beyond
 * the limit.
 */
#include "Analytics.Compiler.h"

#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

#include "Analytics.Evaluation.h"
#include "Conversions.h"

namespace veltra {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position of the first character that is not an identifier character, starting at from.
std::size_t IdentifierRunEnd(std::string_view text, std::size_t from) {
  // A result equal to from means that no identifier character stands there; a result equal to the
  // size means that the rest of the text is one run.
  std::size_t i = from;
  while (i < text.size() && IsIdentifierChar(text[i])) ++i;
  return i;
}

// The closing bracket has to be exactly at last, so m[1][2]+1 is not taken for a matrix item.
bool SquareGroupSpansTo(std::string_view text, std::size_t open, std::size_t last) {
  return open < text.size() && text[open] == '[' && MatchingBracket(text, open) == last;
}

// a leading sign consumed, the pieces split at every unbracketed operator accepted by isCut; a
// trailing empty piece is dropped (its operator stays), an empty text gives nothing.
template <class IsCut>
void SplitOutside(std::string_view text, IsCut isCut, TStringArray& parts, TCharArray& ops) {
  parts.clear();
  ops.clear();
  std::size_t start = 0;
  // Plain counters do not notice wrongly mixed brackets; the pieces are examined later, when they
  // are classified themselves.
  int round = 0, square = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(') ++round;
    else if (c == ')') --round;
    else if (c == '[') ++square;
    else if (c == ']') --square;
    else if (round == 0 && square == 0 && isCut(i)) {
      // An operator at the very start yields an empty first piece, which compilation later rejects
      // as empty text.
      parts.emplace_back(text.substr(start, i - start));
      ops.push_back(static_cast<Char>(c));
      start = i + 1;
    }
  }
  // For a*b* this leaves two parts and two operators, and the mismatch in the counts makes the
  // compiler refuse the text.
  if (start < text.size()) parts.emplace_back(text.substr(start));
}

bool IsPlusMinusCut(std::string_view text, std::size_t i) {
  // The minus in 1E-5 belongs to the number and must not split it.
  return (text[i] == '+' || text[i] == '-') && !IsExponentSign(text, i);
}

// Where the text of a one-level part (pow or Boolean operands) splits: the first ':' outside inner
// brackets.
void SplitAtFirstColon(const std::string& inner, std::string& left, std::string& right, bool& found) {
  std::size_t p = FindOutsideBrackets(inner, ':');
  found = p != npos;
  if (found) {
    left = inner.substr(0, p);
    right = inner.substr(p + 1);
  } else {
    // Without a colon the right operand stays empty and fails later as empty text, which is how
    // pow(a) gets refused. Further colons remain in the right operand, which cannot be read then
    // either.
    left = inner;
    right.clear();
  }
}

// A product or sum whose single part is the whole text: nothing that can be read further.
bool IsUnsplitWhole(const TFormulaAttributes& a, const std::string& text) {
  // A signed text such as -x has one part too, but that part is shorter than the text and can be
  // read on.
  return (a.TheType == ftProduct || a.TheType == ftComposition) && a.SubFunctions.size() == 1 &&
         a.SubFunctions[0].size() == text.size();
}

// The readers recurse into the parts, which the attributes hold as copies: releasing the whole text
// (and the attributes' copy of it) before going down keeps a deep text from being held once per level.
void ReleaseWholeText(TFormulaAttributes& a, std::string& text) {
  // Swapping with a temporary gives the memory back at once, whereas clear() may keep the buffer.
  std::string().swap(a.TheFormula);
  std::string().swap(text);
}

}  // namespace

// ---- Normalising and numbers -------------------------------------------------------------------

void NormalizeFormulaText(std::string& text) {
  // b and e close in while the string itself stays unchanged, so one table of matches serves all
  // bracket layers and many layers still take linear time.
  std::size_t b = 0, e = text.size();
  // Matches of the round brackets, computed only once the text turns out to start with "(".
  std::vector<std::size_t> match;
  for (;;) {
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (e - b < 2 || text[b] != '(' || text[e - 1] != ')') break;
    if (match.empty()) {
      match.assign(text.size(), npos);
      std::vector<std::size_t> stack;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
          stack.push_back(i);
        } else if (text[i] == ')' && !stack.empty()) {
          // Brackets without a partner keep npos and so never count as enclosing.
          match[stack.back()] = i;
          stack.pop_back();
        }
      }
    }
    // In (a)+(b) the first bracket closes at index 2, not at the last index 6, so nothing is
    // stripped. ((a)) loses both layers, and () ends as empty text.
    if (match[b] != e - 1) break;
    ++b;
    --e;
  }
  if (b != 0 || e != text.size()) text = text.substr(b, e - b);
}

std::string NormalizedFormulaText(std::string_view text) {
  std::string s(text);
  NormalizeFormulaText(s);
  return s;
}

TNumberReading ReadNumberText(std::string_view text, TFloat& value) {
  std::size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t mantissa = i;
  std::size_t intDigits = 0;
  while (i < n && IsDigitChar(text[i])) ++i, ++intDigits;
  // A digit must come before the separator and, further down, after it: neither .5 nor 5. is a
  // number.
  if (intDigits == 0) return nrNoNumber;
  if (i < n && text[i] == FormatSettings.DecimalSeparator) {
    ++i;
    std::size_t frac = 0;
    while (i < n && IsDigitChar(text[i])) ++i, ++frac;
    if (frac == 0) return nrNoNumber;
  }
  std::size_t mantissaEnd = i;
  long long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    std::size_t ed = 0;
    while (i < n && IsDigitChar(text[i])) {
      // Stops growing once it reaches 100000, so however many digits follow, the value stays below
      // a million and cannot overflow.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i, ++ed;
    }
    if (ed == 0) return nrNoNumber;
    if (eneg) exponent = -exponent;
  }
  if (i != n) return nrNoNumber;
  TFloat v = 0;
  // from_chars reads the point only; the grammar above has already placed the separator.
  std::string digits(text.substr(mantissa));
  if (FormatSettings.DecimalSeparator != '.')
    for (char& c : digits)
      if (c == FormatSettings.DecimalSeparator) c = '.';
  // from_chars accepts no leading plus, which is why the digits start behind the sign and the sign
  // is applied at the end.
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
  if (res.ptr != digits.data() + digits.size()) return nrNoNumber;
  // This code is reported for results too large as well as too small, and v is left unchanged, so
  // the text itself has to tell which it was.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is not a number; too small is zero. Decide by the decimal exponent of the first
    // significant digit.
    long long lead = -1;
    bool found = false;
    // For 0.001 the count starts at 0 and reaches -3 at the digit 1, so lead is -3. With E-400
    // behind it the sum is -403 and the value becomes 0; 1E400 gives 0 + 400 and is out of range.
    long long pos = static_cast<long long>(intDigits) - 1;  // power of ten of the current digit
    for (std::size_t k = mantissa; k < mantissaEnd; ++k) {
      if (text[k] == FormatSettings.DecimalSeparator) continue;
      if (text[k] != '0') {
        lead = pos;
        found = true;
        break;
      }
      --pos;
    }
    if (found && lead + exponent > 0) return nrOutOfRange;
    v = 0;
  } else if (res.ec != std::errc()) {
    return nrNoNumber;
  }
  if (!std::isfinite(v)) return nrOutOfRange;
  // The one place that writes value, so a failed reading leaves the caller's variable as it was.
  value = negative ? -v : v;
  return nrNumber;
}

// A number out of range counts as no number here; callers that need the difference use
// ReadNumberText.
bool TryTextToNumber(std::string_view text, TFloat& value) { return ReadNumberText(text, value) == nrNumber; }

bool FindConstant(std::string_view text, std::int32_t& index, TFloat& value) {
  // When nothing matches, index and value keep what the caller put in them.
  for (int i = 0; i < ConstantCount; ++i) {
    if (ConstantNames[i] == text) {
      index = i;
      value = ConstantValues[i];
      return true;
    }
  }
  return false;
}

// ---- Splitting ---------------------------------------------------------------------------------

bool IsExponentSign(std::string_view text, std::size_t pos) {
  // The digit before the E makes the difference: in 2E-3 the minus is part of the number, in xE-3
  // it subtracts. Requiring pos >= 2 keeps both look-backs inside the text.
  return pos >= 2 && pos < text.size() && (text[pos] == '+' || text[pos] == '-') &&
         (text[pos - 1] == 'E' || text[pos - 1] == 'e') && IsDigitChar(text[pos - 2]);
}

std::size_t MatchingBracket(std::string_view text, std::size_t open) {
  if (open >= text.size()) return npos;
  char o = text[open];
  char c = o == '(' ? ')' : o == '[' ? ']' : 0;
  if (c == 0) return npos;
  // Counts just the kind of bracket found at open and ignores the other kind. A bracket that is
  // not closed gives npos, as does any other character at open.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == o) ++depth;
    else if (text[i] == c && --depth == 0) return i;
  }
  return npos;
}

std::size_t FindOutsideBrackets(std::string_view text, char c) {
  // In (a:b):c a search for the colon skips the one inside and returns index 5.
  int round = 0, square = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char t = text[i];
    if (t == '(') ++round;
    else if (t == ')') --round;
    else if (t == '[') ++square;
    else if (t == ']') --square;
    else if (t == c && round == 0 && square == 0) return i;
  }
  return npos;
}

TStringArray SplitArguments(std::string_view text, char separator) {
  TStringArray parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty last piece is dropped, so a:b: gives two parts, while a::b keeps its empty middle
  // one. Empty text gives no parts.
  if (start < text.size()) parts.emplace_back(text.substr(start));
  return parts;
}

// In well-formed text operators[i] stands between factors[i] and factors[i + 1], so there is one
// operator fewer than factors.
void SplitFactors(std::string_view text, TStringArray& factors, TCharArray& operators) {
  SplitOutside(text, [&](std::size_t i) { return text[i] == '*' || text[i] == '/'; }, factors, operators);
}

void SplitTerms(std::string_view text, TStringArray& terms, TCharArray& signs) {
  // A leading sign is consumed and becomes the sign of the first term.
  Char first = '+';
  std::string_view rest = text;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    first = static_cast<Char>(rest[0]);
    rest.remove_prefix(1);
  }
  TCharArray cuts;
  // The positions handed to isCut count from the start of rest, so the test must look at rest too;
  // in text they would be off by one after a leading sign.
  SplitOutside(rest, [&](std::size_t i) { return IsPlusMinusCut(rest, i); }, terms, cuts);
  signs.clear();
  // Here signs[i] belongs to terms[i]: -a+b gives the terms a and b with the signs - and +.
  signs.push_back(first);
  signs.insert(signs.end(), cuts.begin(), cuts.end());
}

// ---- Classification ----------------------------------------------------------------------------

TFormulaAttributes ClassifyFormula(const std::string& text, bool split) {
  // The forms are tried in a fixed order, and the first that fits decides. Moving a test changes
  // the meaning of texts that fit more than one form.
  TFormulaAttributes a;
  a.TheFormula = text;
  if (TryTextToNumber(text, a.Value)) {
    a.TheType = ftValue;
    a.Name = text;
    return a;
  }
  // Comes before the test for names, so a variable that shares its name with a constant cannot be
  // reached from a formula.
  if (FindConstant(text, a.Index, a.Value)) {
    a.TheType = ftConst;
    a.Name = text;
    return a;
  }
  std::size_t nameEnd = IdentifierRunEnd(text, 0);
  if (!text.empty() && nameEnd == text.size()) {
    a.TheType = ftName;
    a.Name = text;
    return a;
  }
  if (nameEnd > 0 && nameEnd < text.size()) {
    const std::size_t last = text.size() - 1;
    if (text[nameEnd] == '[') {
      std::size_t close1 = MatchingBracket(text, nameEnd);
      // The bracket must close on the last character; a[i]+1 goes on to be read as a sum.
      if (close1 == last) {
        a.TheType = ftArrayItem;
        a.Name = text.substr(0, nameEnd);
        a.Index1 = text.substr(nameEnd + 1, close1 - nameEnd - 1);
        return a;
      }
      if (close1 != npos && SquareGroupSpansTo(text, close1 + 1, last)) {
        a.TheType = ftMatrixItem;
        a.Name = text.substr(0, nameEnd);
        a.Index1 = text.substr(nameEnd + 1, close1 - nameEnd - 1);
        // In m[1][23] close1 is 3 and last is 7, so the second index starts at 5 and is 2
        // characters long.
        a.Index2 = text.substr(close1 + 2, last - close1 - 2);
        return a;
      }
    }
    if (text[nameEnd] == '(' && MatchingBracket(text, nameEnd) == last) {
      const std::string name = text.substr(0, nameEnd);
      const std::string inner = text.substr(nameEnd + 1, last - nameEnd - 1);
      a.Name = name;
      int k;
      // A name found in several tables belongs to the first one asked: standard functions, then
      // special functions, then the power name, then Boolean operators.
      if ((k = FindStandardFunction(name)) >= 0) {
        a.TheType = ftStandardFunction;
        a.TheFunction = static_cast<TStandardFunction>(k);
        a.Argument = inner;
      } else if ((k = FindSpecialFunction(name)) >= 0) {
        a.TheType = ftSpecialFunction;
        a.TheSpecial = static_cast<TSpecialFunction>(k);
        a.SpecialArguments = SplitArguments(inner, ':');
        int count = SpecialFunctionArgumentCounts[k];
        // A negative count in the table means that the function takes any number of arguments.
        if (count >= 0 && count != static_cast<int>(a.SpecialArguments.size())) a.Error = feArgLost;
      } else if (name == PowerFunctionName) {
        a.TheType = ftPower;
        bool found;
        SplitAtFirstColon(inner, a.LOperand, a.ROperand, found);
      } else if ((k = FindBooleanOperator(name)) >= 0 && FindOutsideBrackets(inner, ':') != npos) {
        // Reached only with a colon outside inner brackets; a Boolean operator's name without one
        // becomes ftUnknown.
        a.TheType = ftBoolean;
        a.TheBoolean = static_cast<TBooleanOperator>(k);
        bool found;
        SplitAtFirstColon(inner, a.LOperand, a.ROperand, found);
      } else {
        a.TheType = ftUnknown;
      }
      return a;
    }
  }
  std::size_t caret = FindOutsideBrackets(text, '^');
  // A caret at either end is excluded first, so front() below never meets an empty view. Both
  // sides must be bracketed as a whole: (a)^(b) is a power, while (a)^2 falls through to a product
  // of one part and is refused by the compiler.
  if (caret != npos && caret > 0 && caret + 1 < text.size()) {
    std::string_view before(text.data(), caret);
    std::string_view after(text.data() + caret + 1, text.size() - caret - 1);
    if (before.front() == '(' && MatchingBracket(before, 0) == before.size() - 1 && after.front() == '(' &&
        MatchingBracket(after, 0) == after.size() - 1) {
      a.TheType = ftPower;
      a.Name.assign(1, '^');
      a.LOperand = std::string(before.substr(1, before.size() - 2));
      a.ROperand = std::string(after.substr(1, after.size() - 2));
      return a;
    }
  }
  bool plusMinusOutside = false;
  {
    int round = 0, square = 0;
    for (std::size_t i = 0; i < text.size() && !plusMinusOutside; ++i) {
      char c = text[i];
      if (c == '(') ++round;
      else if (c == ')') --round;
      else if (c == '[') ++square;
      else if (c == ']') --square;
      else if (round == 0 && square == 0 && IsPlusMinusCut(text, i)) plusMinusOutside = true;
    }
  }
  // Sums are split before products because they bind more weakly: a*b+c becomes the terms a*b and
  // c, and a*b is split one level down. Text that fits no other form also ends up as a product.
  // Without split only the type is set and the parts stay empty.
  if (!plusMinusOutside) {
    a.TheType = ftProduct;
    if (split) SplitFactors(text, a.SubFunctions, a.Operators);
  } else {
    a.TheType = ftComposition;
    if (split) SplitTerms(text, a.SubFunctions, a.Operators);
  }
  return a;
}

TFormulaAttributes AnalyseFormula(const std::string& text, bool split, const TVariables& variables,
                                  const TNamedArrays& arrays, const TNamedMatrices& matrices) {
  TFormulaAttributes a = ClassifyFormula(text, split);
  // A name missing from its table keeps its type and the Index it had, which the compiler
  // recognises as negative and refuses.
  switch (a.TheType) {
    case ftName: FindVariableIndex(a.Name, variables, a.Index); break;
    case ftArrayItem: FindArrayIndex(a.Name, arrays, a.Index); break;
    case ftMatrixItem: FindMatrixIndex(a.Name, matrices, a.Index); break;
    default: break;
  }
  return a;
}

// ---- Table look-ups and maintenance -------------------------------------------------------------

namespace {
template <class Table>
bool FindByName(std::string_view name, const Table& table, std::int32_t& index) {
  // The first match wins, so of two entries with the same name the later one is never found.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Name == name) {
      index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}
template <class Table>
bool DeleteAt(std::int32_t index, Table& table) {
  // The negative test must come first, as the cast would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return false;
  // Later entries move down by one, so indexes taken earlier, including those inside compiled
  // formulas, no longer fit the table.
  table.erase(table.begin() + index);
  return true;
}
}  // namespace

bool FindVariableIndex(std::string_view name, const TVariables& table, std::int32_t& index) {
  return FindByName(name, table, index);
}
bool FindVariable(std::string_view name, const TVariables& table, std::int32_t& index, TVariable& variable) {
  if (!FindByName(name, table, index)) return false;
  variable = table[index];
  return true;
}
bool FindArrayIndex(std::string_view name, const TNamedArrays& table, std::int32_t& index) {
  return FindByName(name, table, index);
}
bool FindMatrixIndex(std::string_view name, const TNamedMatrices& table, std::int32_t& index) {
  return FindByName(name, table, index);
}
bool FindStringIndex(std::string_view name, const TStrVariables& table, std::int32_t& index) {
  return FindByName(name, table, index);
}

void AddOrSetVariable(const std::string& name, TFloat value, TVariables& table) {
  // Stays unset when the name is missing, so it may be used only in the branch where the look-up
  // succeeded.
  std::int32_t i;
  if (FindVariableIndex(name, table, i)) table[i].Value = value;
  else table.push_back({name, value});
}
void AppendNamedArray(const std::string& name, std::int32_t length, TNamedArrays& table) {
  // Stores the highest index, not the length, and fills the array with zeros. A negative length
  // would turn into an enormous size in the cast. The name is not checked, so a duplicate stays
  // hidden behind the older entry.
  table.push_back({name, length - 1, TArray(static_cast<std::size_t>(length), 0.0)});
}
void AppendNamedMatrix(const std::string& name, std::int32_t rows, std::int32_t columns, TNamedMatrices& table) {
  table.push_back({name, rows - 1, columns - 1,
                   TMatrix(static_cast<std::size_t>(rows), TArray(static_cast<std::size_t>(columns), 0.0))});
}
void AppendStringVariable(const std::string& name, const std::string& value, TStrVariables& table) {
  table.push_back({name, value});
}
bool DeleteVariableAt(std::int32_t index, TVariables& table) { return DeleteAt(index, table); }
bool DeleteNamedArrayAt(std::int32_t index, TNamedArrays& table) { return DeleteAt(index, table); }
bool DeleteNamedMatrixAt(std::int32_t index, TNamedMatrices& table) { return DeleteAt(index, table); }
bool DeleteStringVariableAt(std::int32_t index, TStrVariables& table) { return DeleteAt(index, table); }

// ---- Compilation -------------------------------------------------------------------------------

void AppendFormulaOperation(const TFormulaOperation& operation, TFormula& formula) {
  formula.Operations.push_back(operation);
}

namespace {

// Writes an operation before its operands and records where each operand starts. After a failure
// the operations written so far remain in ops, so only the returned bool tells whether the list
// can be used.
struct Compiler {
  const TVariables& variables;
  const TNamedArrays& arrays;
  const TNamedMatrices& matrices;
  TFormulaOperations& ops;

  std::int32_t Next() const { return static_cast<std::int32_t>(ops.size()); }
  // Returns the position instead of a reference, since appending operands may move the list's
  // elements; later changes therefore go through ops[self].
  std::int32_t Append(const TFormulaOperation& op) {
    ops.push_back(op);
    return static_cast<std::int32_t>(ops.size() - 1);
  }
  static TFormulaOperation Op(TOperationType t) {
    TFormulaOperation op;
    op.Typ = t;
    return op;
  }
  static TFormulaOperation ValueOp(TValueType vt, TFloat v) {
    TFormulaOperation op = Op(otValue);
    op.Value.Typ = vt;
    op.Value.Value = v;
    return op;
  }

  bool Node(std::string text, int depth) {
    // Bounds the recursion, so deeply nested text fails instead of using up the stack.
    if (depth > MaxFormulaDepth) return false;
    NormalizeFormulaText(text);
    if (text.empty()) return false;
    TFormulaAttributes a = AnalyseFormula(text, true, variables, arrays, matrices);
    // Has to be worked out before the next line, which empties the text whose length it compares.
    const bool unsplit = IsUnsplitWhole(a, text);
    ReleaseWholeText(a, text);
    switch (a.TheType) {
      case ftValue: Append(ValueOp(vtValue, a.Value)); return true;
      case ftConst: Append(ValueOp(vtConst, a.Value)); return true;
      case ftName: {
        if (a.Index < 0) return false;
        // The operation keeps the variable's position and not its value, so NaN fills the place of
        // the number.
        TFormulaOperation op = ValueOp(vtVariable, NaN);
        op.Value.index = a.Index;
        Append(op);
        return true;
      }
      case ftArrayItem: {
        if (a.Index < 0) return false;
        TFormulaOperation op = ValueOp(vtArray, NaN);
        op.Value.index = a.Index;
        // The operation itself will take position Next(), so its index expression starts one
        // further on.
        op.Value.index1 = Next() + 1;
        Append(op);
        return Node(std::move(a.Index1), depth + 1);
      }
      case ftMatrixItem: {
        if (a.Index < 0) return false;
        TFormulaOperation op = ValueOp(vtMatrix, NaN);
        op.Value.index = a.Index;
        op.Value.index1 = Next() + 1;
        std::int32_t self = Append(op);
        if (!Node(std::move(a.Index1), depth + 1)) return false;
        // Known only now that the first index has been written. Compiled on its own, m[1][2] puts
        // the matrix at 0, the 1 at position 1 and the 2 at position 2.
        ops[self].Value.index2 = Next();
        return Node(std::move(a.Index2), depth + 1);
      }
      case ftStandardFunction: {
        TFormulaOperation op = Op(otFunction);
        op.StandardFunction = a.TheFunction;
        // No operand position is stored for a standard function: its argument follows directly.
        Append(op);
        return Node(std::move(a.Argument), depth + 1);
      }
      case ftSpecialFunction: {
        int count = SpecialFunctionArgumentCounts[a.TheSpecial];
        const std::size_t n = a.SpecialArguments.size();
        if (count >= 0 && static_cast<std::size_t>(count) != n) return false;
        TFormulaOperation op = Op(otSpecFunction);
        op.SpecialFunction.SpecialFunction = a.TheSpecial;
        // Holds -1 until the loop below fills in each argument's start just before compiling it.
        op.SpecialFunction.indexes.assign(n, -1);
        std::int32_t self = Append(op);
        for (std::size_t k = 0; k < n; ++k) {
          ops[self].SpecialFunction.indexes[k] = Next();
          if (!Node(std::move(a.SpecialArguments[k]), depth + 1)) return false;
        }
        return true;
      }
      case ftBoolean:
      case ftPower: {
        TFormulaOperation op = Op(a.TheType == ftBoolean ? otLogical : otPower);
        op.Logical = a.TheType == ftBoolean ? a.TheBoolean : boNone;
        op.Value.index1 = Next() + 1;
        std::int32_t self = Append(op);
        if (!Node(std::move(a.LOperand), depth + 1)) return false;
        ops[self].Value.index2 = Next();
        return Node(std::move(a.ROperand), depth + 1);
      }
      case ftProduct: {
        const std::size_t n = a.SubFunctions.size();
        // A single factor is the whole text: nothing that can be read further.
        if (n < 2 || a.Operators.size() != n - 1) return false;
        // Lays down the operators first, last one outermost, so that equal ranks group from the
        // left. On its own, a/b*c gives 0: * (operands 1 and 2), 1: / (operands 4 and 3), 2: c, 3:
        // b, 4: a, which reads as (a/b)*c.
        const std::int32_t first = Next();
        for (std::size_t k = 0; k + 1 < n; ++k) {
          TFormulaOperation op = Op(otAlgebraic);
          op.Algebraic = a.Operators[n - 2 - k] == '*' ? aoProduct : aoDivision;
          op.Value.index1 = Next() + 1;
          Append(op);
        }
        for (std::size_t k = 0; k + 1 < n; ++k) {
          ops[first + k].Value.index2 = Next();
          if (!Node(std::move(a.SubFunctions[n - 1 - k]), depth + 1)) return false;
        }
        // The loop pointed the innermost operator's left operand at the position after itself,
        // where the last factor now stands; it has to be the first factor, which is written last.
        ops[first + static_cast<std::int32_t>(n) - 2].Value.index1 = Next();
        return Node(std::move(a.SubFunctions[0]), depth + 1);
      }
      case ftComposition: {
        const std::size_t n = a.SubFunctions.size();
        // There must be one sign per term. Text ending in an operator, such as a+, has a sign too
        // many and is refused.
        if (n == 0 || a.Operators.size() != n || unsplit) return false;
        // Same layout as for products, with one operator per term: a-b gives 0: - (operands 1 and
        // 3), 1: + (operands 2 and 4), 2: the value 0, 3: b, 4: a, which reads as (0+a)-b.
        const std::int32_t first = Next();
        for (std::size_t k = 0; k < n; ++k) {
          TFormulaOperation op = Op(otAlgebraic);
          op.Algebraic = a.Operators[n - 1 - k] == '-' ? aoDifference : aoSum;
          op.Value.index1 = Next() + 1;
          Append(op);
        }
        // Starting from 0 lets the first term carry a sign like the others, so -a becomes 0-a. It
        // must come right after the operators, because the last one's index1 points here.
        Append(ValueOp(vtValue, 0));
        for (std::size_t k = 0; k < n; ++k) {
          ops[first + k].Value.index2 = Next();
          if (!Node(std::move(a.SubFunctions[n - 1 - k]), depth + 1)) return false;
        }
        return true;
      }
      default: return false;
    }
  }
};

// Walks every part that the compiler or the direct evaluation may read, deepest first, and stops at
// the first one below the limit.
struct DepthProbe {
  bool TooDeep(std::string text, int depth) {
    // Uses the same limit and the same counting from 0 as Compiler::Node; the two must change
    // together, or the probe and the compiler disagree.
    if (depth > MaxFormulaDepth) return true;
    NormalizeFormulaText(text);
    if (text.empty() || IdentifierRunEnd(text, 0) == text.size()) return false;  // no parts
    TFormulaAttributes a = ClassifyFormula(text, true);
    const bool unsplit = IsUnsplitWhole(a, text);
    ReleaseWholeText(a, text);
    switch (a.TheType) {
      case ftArrayItem: return TooDeep(std::move(a.Index1), depth + 1);
      case ftMatrixItem:
        return TooDeep(std::move(a.Index1), depth + 1) || TooDeep(std::move(a.Index2), depth + 1);
      case ftStandardFunction: return TooDeep(std::move(a.Argument), depth + 1);
      case ftSpecialFunction: return AnyTooDeep(a.SpecialArguments, depth + 1);
      case ftBoolean:
      case ftPower: return TooDeep(std::move(a.LOperand), depth + 1) || TooDeep(std::move(a.ROperand), depth + 1);
      case ftProduct:
      // Without the unsplit test a part equal to the whole text would be probed again at each
      // level down to the limit, and unreadable text would be reported as too deep.
      case ftComposition: return !unsplit && AnyTooDeep(a.SubFunctions, depth + 1);
      default: return false;
    }
  }
  bool AnyTooDeep(TStringArray& parts, int depth) {
    // The parts are moved into the recursion, so the caller's list must not be used afterwards.
    for (std::string& p : parts)
      if (TooDeep(std::move(p), depth)) return true;
    return false;
  }
};

}  // namespace

bool FormulaTooDeep(const std::string& text) {
  // Overlong text is not reported as too deep; CompileFormula refuses it by its own length test.
  if (text.size() > MaxFormulaLength) return false;
  return DepthProbe{}.TooDeep(text, 0);
}

// Appends to formula.Operations without emptying it, so operations already there stay in front and
// the new positions count on from them. The result is false for text that is too long, too deep or
// unreadable, names a missing entry or runs out of memory.
bool CompileFormula(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                    const TNamedMatrices& matrices, TFormula& formula) {
  bool ok = false;
  try {
    if (text.size() <= MaxFormulaLength) {
      Compiler c{variables, arrays, matrices, formula.Operations};
      ok = c.Node(text, 0);
    }
    // Reached after a failed descent as well, so Number matches the operations left behind even
    // when the result is false.
    formula.Number = static_cast<std::int32_t>(formula.Operations.size());
    PrepareFormula(formula);
    return ok;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Out of memory: a failed compilation, with nothing that a caller could evaluate by mistake.
  formula.Number = static_cast<std::int32_t>(formula.Operations.size());
  // Replaces whatever program PrepareFormula may have built before memory ran out, while the
  // operations themselves stay in the list.
  formula.Program = TFormulaProgram{};
  return false;
}

}  // namespace veltra
