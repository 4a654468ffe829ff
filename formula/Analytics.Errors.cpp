/*
 * Checks formula texts for faults and turns the first one found into a readable message; a true
 * result means faulty throughout. CheckFormula has FindFormulaError pick a code and the offending
 * part, then FormulaErrorMessage words them, and the vector and array forms repeat this per entry.
 * CheckDerivativeFunction runs the same structural tests but looks up no names, so unknown
 * operands pass there. Both routes refuse overlong texts before decoding them to code points, and
 * report exhausted memory as the same fault. The order of the tests matters: it decides which
 * fault is named, and the power test relies on brackets already found balanced.
 */
#include "Analytics.Errors.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Conversions.h"
#include "TextUtils.h"

namespace veltra {

namespace {

using Text = std::u32string;
// Marks a bracket without a partner, or no further bracket.
constexpr std::size_t none = Text::npos;

bool In(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The colon counts as an operator, so a signed argument such as "a:-b" is an operator pair and
// must be written "a:(-b)".
bool IsOperator(char32_t c) { return In(c, U"*+-/:^"); }
// "^" is missing here on purpose of the token test: in "(a)^(b)" it becomes a token of its own,
// while "x^2" stays one token.
bool IsSeparator(char32_t c) { return In(c, U"()*+-/:[]"); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Positions and counts are code points, not bytes. A count running past the end is cut by substr,
// but a start past the end would throw, hence the guard.
std::string Utf8(const Text& t, std::size_t from, std::size_t count) {
  if (from >= t.size()) return {};
  return CodePointsToUtf8(std::u32string_view(t).substr(from, count));
}

// The matching ")" of every "(" (none when it stays open), found in one pass so that deeply nested
// texts are checked in linear time.
std::vector<std::size_t> RoundMatches(const Text& t) {
  // The stack holds the still unmatched "(" positions, innermost last. A ")" that meets an empty
  // stack is skipped and keeps none.
  std::vector<std::size_t> match(t.size(), none), open;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == U'(') {
      open.push_back(i);
    } else if (t[i] == U')' && !open.empty()) {
      match[open.back()] = i;
      open.pop_back();
    }
  }
  return match;
}

// Test 3: round brackets over the whole text first, then square ones. 0 when balanced, else
// feMBrckt (closing brackets outnumber the opening ones somewhere) or feLBrckt (left open).
TFormulaError BracketFault(const Text& t) {
  for (auto [o, c] : {std::pair{U'(', U')'}, std::pair{U'[', U']'}}) {
    int depth = 0;
    for (char32_t ch : t) {
      // Going below zero is a fault at once, even if the totals agree: "a)(b" has one of each but
      // reaches -1 at the ")".
      if (ch == o) ++depth;
      else if (ch == c && --depth < 0) return feMBrckt;
    }
    if (depth > 0) return feLBrckt;
  }
  return feNone;
}

// Test 4: the first two operator characters side by side.
bool OperatorPair(const Text& t, std::string& part) {
  // Starts at 1 because each step looks back one character; "a*-b" gives the part "*-".
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (IsOperator(t[i - 1]) && IsOperator(t[i])) {
      part = Utf8(t, i - 1, 2);
      return true;
    }
  }
  return false;
}

// Test 6: neighbours.
bool NeighbourFault(const Text& t, std::string& part) {
  if (t.empty()) return false;
  // A leading "+" or "-" is left out of this set because it is a sign; at the end of the text no
  // operator is accepted.
  if (In(t[0], U"*/:^")) {
    part = Utf8(t, 0, 3);
    return true;
  }
  if (In(t.back(), U"*+-/:^")) {
    // The size is tested first since size() - 3 is unsigned and would wrap for a text of one or
    // two characters.
    part = t.size() < 3 ? Utf8(t, 0, t.size()) : Utf8(t, t.size() - 3, 3);
    return true;
  }
  for (std::size_t i = 1; i < t.size(); ++i) {
    char32_t p = t[i - 1], c = t[i];
    // The pairs that may not touch. "(-x)" passes because signs are missing from the first set,
    // "()" fails, and ")" must be followed by an operator or a closing bracket, so "(a)(b)" and
    // "(a)b" are faults rather than products. "[" needs a name or "]" before it, which lets
    // "m[1][2]" through.
    bool bad = (p == U'(' && In(c, U"*/:]^")) || (p == U')' && !In(c, U")*+-/:]^")) ||
               (c == U')' && In(p, U"(*+-/:[^")) || (c == U'[' && In(p, U"()*+-/:^")) ||
               (p == U'[' && In(c, U")*/:^")) || (c == U']' && In(p, U"(*+-/:^")) ||
               (p == U']' && !In(c, U")*+-/:[]"));
    if (bad) {
      part = Utf8(t, i - 1, 2);
      return true;
    }
  }
  return false;
}

// Test 7: power constructions. Positions in the comments are 1-based, as the rule counts them.
bool PowerFault(const Text& t, std::string& part) {
  const std::size_t n = t.size();
  // Partners are looked up here instead of searched for, which keeps the loop over all "(" linear.
  const std::vector<std::size_t> match = RoundMatches(t);
  for (std::size_t i = 0; i < n && (t[i] == U' ' || t[i] == U'^'); ++i) {
    if (t[i] == U'^') {  // k = i + 1: the first k + 3 characters
      part = Utf8(t, 0, i + 4);
      return true;
    }
  }
  for (std::size_t j = n; j > 0 && (t[j - 1] == U' ' || t[j - 1] == U'^'); --j) {
    if (t[j - 1] == U'^') {  // k = j: from position k - 3 (1 when k < 4) to the end
      std::size_t from = j < 4 ? 0 : j - 4;
      part = Utf8(t, from, n - from);
      return true;
    }
  }
  // Carets at either end were handled above, so both neighbours exist. Each inner "^" must stand
  // directly between ")" and "(": "x^2" is refused with the part "x^2", "(x)^(2)" goes on.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (t[i] == U'^' && (t[i - 1] != U')' || t[i + 1] != U'(')) {
      part = Utf8(t, i - 1, 3);
      return true;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] != U'(') continue;
    std::size_t close1 = match[i];
    // Not reached with an open bracket when the bracket test ran first, as it does in both
    // callers; an unbalanced text is that test's fault to name.
    if (close1 == none) return false;
    if (close1 + 2 >= n || t[close1 + 1] != U'^' || t[close1 + 2] != U'(') continue;
    std::size_t open2 = close1 + 2;
    std::size_t close2 = match[open2];
    if (close2 == none) return false;
    // The base must be a whole bracketed operand. In "sin(x)^(2)" the "(" at index 3 follows "n",
    // and the part is the 8 characters "n(x)^(2)"; "(sin(x))^(2)" is accepted.
    if (i > 0 && !In(t[i - 1], U"(+-*/")) {
      part = Utf8(t, i - 1, close2 - i + 2);
      return true;
    }
    // Refuses chained powers: in "(a)^(b)^(c)" the second group is followed by "^", so the
    // grouping must be written out as "((a)^(b))^(c)".
    if (close2 + 1 < n && !In(t[close2 + 1], U")+-*/")) {
      part = Utf8(t, i, close2 - i + 2);
      return true;
    }
  }
  return false;
}

// Offsets are into the code-point text, so a name must be taken from it through Utf8 and not from
// the original bytes.
struct Token {
  std::size_t pos;  // 0-based start
  std::size_t len;
};

// The operand tokens between separators; a sign after E/e that follows a digit does not cut.
std::vector<Token> SplitOperands(const Text& t) {
  std::vector<Token> tokens;
  std::size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the final token.
  for (std::size_t i = 0; i <= t.size(); ++i) {
    bool cut = i == t.size();
    if (!cut && IsSeparator(t[i])) {
      // "2E-3+x" gives "2E-3" and "x": the "-" follows "E" after a digit and does not cut, the "+"
      // does.
      bool exponentSign = (t[i] == U'+' || t[i] == U'-') && i >= 2 && (t[i - 1] == U'E' || t[i - 1] == U'e') &&
                          IsDigit(t[i - 2]);
      cut = !exponentSign;
    }
    if (cut) {
      // Adjacent separators give no token, so tokens are never empty and NumberFault may read
      // token[0].
      if (i > start) tokens.push_back({start, i - start});
      start = i + 1;
    }
  }
  return tokens;
}

// An unknown operand that starts as a number and holds only a number's characters was meant as one:
// it is named as a number, beyond the range or broken, not as a function nobody wrote.
TFormulaError NumberFault(const std::string& token) {
  TFloat value;
  // Range is asked first, because such a token is well formed and would otherwise be called a
  // wrong number.
  if (ReadNumberText(token, value) == nrOutOfRange) return feNumRange;
  const auto numberChar = [](char c) {
    return IsDigit(static_cast<unsigned char>(c)) || c == FormatSettings.DecimalSeparator ||
           In(static_cast<unsigned char>(c), U"Ee+-");
  };
  const bool startsAsNumber =
      IsDigit(static_cast<unsigned char>(token[0])) || token[0] == FormatSettings.DecimalSeparator;
  // "1E2E3" starts with a digit and holds only number characters, so it is feNumber; "2abc" is
  // feUnknown.
  return startsAsNumber && std::all_of(token.begin(), token.end(), numberChar) ? feNumber : feUnknown;
}

// Walks the operands left to right and stops at the first that is unknown or lacks its arguments.
// Arguments need no recursion: brackets and colons are separators, so the operands inside them are
// tokens of the same flat list.
bool TokenFault(const Text& t, const TVariables& variables, const TNamedArrays& arrays,
                const TNamedMatrices& matrices, TFormulaError& code, std::string& part) {
  std::vector<std::size_t> match, nextOpen;  // made when the first special function needs them
  for (const Token& tok : SplitOperands(t)) {
    const std::string name = Utf8(t, tok.pos, tok.len);
    const std::size_t after = tok.pos + tok.len;
    // Set before the tests so that every fault below names this token; cleared again when all
    // tokens pass.
    part = name;
    if (FindStandardFunction(name) >= 0 || name == PowerFunctionName) {
      // Only the opening bracket right after the name is tested here. "sin" alone is feArgLost,
      // while "sin()" passes and is caught later as the neighbour pair "()".
      if (after + 2 > t.size() || t[after] != U'(') {
        code = feArgLost;
        return true;
      }
      continue;
    }
    int special = FindSpecialFunction(name);
    if (special >= 0) {
      // An empty match means not built yet, since a text with a token is never empty itself.
      if (match.empty()) {
        match = RoundMatches(t);
        nextOpen.assign(t.size() + 1, none);
        // Filled from the end: each entry is the position of the first "(" at or after it. The
        // extra last entry serves a name that ends the text.
        for (std::size_t i = t.size(); i-- > 0;) nextOpen[i] = t[i] == U'(' ? i : nextOpen[i + 1];
      }
      std::size_t open = nextOpen[after];
      std::size_t close = open == none ? none : match[open];
      if (close == none) {
        code = feArgLost;
        return true;
      }
      int count = SpecialFunctionArgumentCounts[special];
      int pieces = static_cast<int>(SplitArguments(Utf8(t, open + 1, close - open - 1), ':').size());
      // A negative count accepts any number of arguments. With a count of 2, one piece is
      // feArgLost and three are feMoreArg.
      if (count >= 0 && pieces != count) {
        code = pieces < count ? feArgLost : feMoreArg;
        return true;
      }
      continue;
    }
    TFloat value;
    std::int32_t index;
    // Only whether the name is found matters; value and index are scratch outputs.
    bool known = TryTextToNumber(name, value) || FindConstant(name, index, value) || name == "^" ||
                 FindBooleanOperator(name) >= 0 || FindVariableIndex(name, variables, index) ||
                 FindArrayIndex(name, arrays, index) || FindMatrixIndex(name, matrices, index);
    if (!known) {
      code = NumberFault(name);
      return true;
    }
  }
  part.clear();
  return false;
}

// An empty text counts as blank too.
bool AllBlanks(const Text& t) {
  for (char32_t c : t)
    if (c != U' ') return false;
  return true;
}

std::string Framed(const std::string& formula, const std::string& detail) {
  return "Error in formula " + Quoted(formula) + CR + detail;
}

// A text too long to read is named by its beginning only, so that the message stays small enough
// for a box and a log line. The cut does not split a UTF-8 sequence.
std::string Shortened(const std::string& formula) {
  constexpr std::size_t shown = 40;
  if (formula.size() <= shown) return formula;
  // Steps back while the byte at the cut continues a sequence. If a two-byte character fills bytes
  // 39 and 40, the cut moves from 40 to 39 and drops it whole.
  std::size_t cut = shown;
  while (cut > 0 && (static_cast<unsigned char>(formula[cut]) & 0xC0) == 0x80) --cut;
  return formula.substr(0, cut) + "...";
}

const std::string TooLongDetail =
    "The formula is too long (more than " + std::to_string(MaxFormulaLength) + " characters).";
const std::string TooDeepDetail =
    "The formula is nested too deeply (more than " + std::to_string(MaxFormulaDepth) + " levels).";

// The checks themselves, which may run out of memory on a huge text.
bool FindFormulaErrorIn(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                        const TNamedMatrices& matrices, TFormulaError& code, std::string& part);

}  // namespace

// Returns true with code and part set when there is a fault, else false with feNone and an empty
// part. Memory and length exceptions from the checks are absorbed here.
bool FindFormulaError(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                      const TNamedMatrices& matrices, TFormulaError& code, std::string& part) {
  code = feNone;
  part.clear();
  if (text.size() > MaxFormulaLength) {
    code = feTooLong;
    return true;
  }
  try {
    return FindFormulaErrorIn(text, variables, arrays, matrices, code, part);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Within the limit but still more than the machine can hold now: the same fault.
  code = feTooLong;
  // The interrupted checks may have left a token's name in part.
  part.clear();
  return true;
}

namespace {
bool FindFormulaErrorIn(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                        const TNamedMatrices& matrices, TFormulaError& code, std::string& part) {
  // Decoded once so that faults are located and cut out by whole characters.
  const Text t = Utf8ToCodePoints(text);
  if (AllBlanks(t)) {
    code = feEmpty;
    part = text;
    return true;
  }
  for (char32_t c : t) {
    if (IsInvalidSymbol(c)) {
      code = feWSign;
      part = CodePointsToUtf8(std::u32string(1, c));
      return true;
    }
  }
  // Must precede the power test, which needs every "(" matched. Bracket faults leave part empty,
  // and their messages do not use it.
  if ((code = BracketFault(t)) != feNone) return true;
  if (OperatorPair(t, part)) {
    code = feNotTwice;
    return true;
  }
  // Before the neighbour test, so that "sin*2" is reported as a function without arguments.
  if (TokenFault(t, variables, arrays, matrices, code, part)) return true;
  if (NeighbourFault(t, part)) {
    code = feUnConstr;
    return true;
  }
  if (PowerFault(t, part)) {
    code = fePower;
    return true;
  }
  // Last, so that a faulty form is named as such: a sound text that the compiler would still refuse.
  if (FormulaTooDeep(text)) {
    code = feTooDeep;
    return true;
  }
  return false;
}
}  // namespace

std::string FormulaErrorMessage(TFormulaError code, const std::string& formula, const std::string& part) {
  std::string detail;
  switch (code) {
    case feNone: return {};
    case feEmpty: detail = "Empty formula."; break;
    case feWSign: detail = "Invalid simbol " + Quoted(part) + "."; break;
    case feLBrckt: detail = Quoted(")") + " or " + Quoted("]") + " is expected."; break;
    case feMBrckt: detail = "There is a superfluous " + Quoted(")") + " or " + Quoted("]") + "."; break;
    case feNotTwice: detail = "There is a wrong part in formula " + Quoted(part) + "."; break;
    case feUnknown: detail = "Unknown function " + Quoted(part) + "."; break;
    case feUnConstr: detail = "Unknown construction " + Quoted(part) + "."; break;
    case fePower: detail = "Wrong part in power construction " + Quoted(part) + "."; break;
    case feArgLost: detail = "Function arguments lost (" + Quoted(part) + ")."; break;
    case feMoreArg: detail = "More Function arguments (" + Quoted(part) + ")."; break;
    case feNumRange: detail = "Number " + Quoted(part) + " is out of range."; break;
    case feNumber: detail = "Wrong number " + Quoted(part) + "."; break;
    // The only message that quotes a shortened formula; the others repeat it in full.
    case feTooLong: return Framed(Shortened(formula), TooLongDetail);
    case feTooDeep: detail = TooDeepDetail; break;
  }
  return Framed(formula, detail);
}

// True means faulty. The message is overwritten either way, and is empty for a sound formula.
bool CheckFormula(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                  const TNamedMatrices& matrices, std::string& message) {
  TFormulaError code;
  std::string part;
  if (FindFormulaError(text, variables, arrays, matrices, code, part)) {
    message = FormulaErrorMessage(code, text, part);
    return true;
  }
  message.clear();
  return false;
}

namespace {
// Goes on after a fault so that the user sees all faulty entries at once. Each message is preceded
// by CR, so the joined text starts with a line break.
template <class Texts>
bool CheckEach(const Texts& texts, const TVariables& variables, const TNamedArrays& arrays,
               const TNamedMatrices& matrices, std::string& message) {
  message.clear();
  bool faulty = false;
  for (const std::string& text : texts) {
    std::string one;
    if (CheckFormula(text, variables, arrays, matrices, one)) {
      message += CR + one;
      faulty = true;
    }
  }
  return faulty;
}
}  // namespace

bool CheckFormulaVector(const TStringVector& texts, const TVariables& variables, const TNamedArrays& arrays,
                        const TNamedMatrices& matrices, std::string& message) {
  return CheckEach(texts, variables, arrays, matrices, message);
}

bool CheckFormulaArray(const TStringArray& texts, const TVariables& variables, const TNamedArrays& arrays,
                       const TNamedMatrices& matrices, std::string& message) {
  return CheckEach(texts, variables, arrays, matrices, message);
}

namespace {
bool CheckDerivativeFunctionIn(const std::string& text, std::string& message);
}

// Needs no variables or arrays because names are not checked. Both an overlong text and a failed
// allocation fall through to the same message.
bool CheckDerivativeFunction(const std::string& text, std::string& message) {
  if (text.size() <= MaxFormulaLength) {
    try {
      return CheckDerivativeFunctionIn(text, message);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  message = Framed(Shortened(text), TooLongDetail);
  return true;
}

namespace {
// An empty detail means no fault so far, and each later test runs only then, so the first fault
// wins. The order differs from FindFormulaErrorIn: "(a+*b" is reported here for "+*", there for
// its open bracket.
bool CheckDerivativeFunctionIn(const std::string& text, std::string& message) {
  const Text t = Utf8ToCodePoints(text);
  std::string part;
  std::string detail;
  if (AllBlanks(t)) {
    detail = "Empty formula.";
  } else {
    for (char32_t c : t) {
      if (IsInvalidSymbol(c)) {
        detail = "Wrong symbol " + Quoted(CodePointsToUtf8(std::u32string(1, c))) + " in formula part " +
                 Quoted(text) + ".";
        break;
      }
    }
    if (detail.empty() && OperatorPair(t, part))
      detail = "Not allowed subsequent symbols " + Quoted(part) + " in " + Quoted(text) + ".";
    if (detail.empty()) {
      TFormulaError b = BracketFault(t);
      if (b == feMBrckt) detail = "Unexpected right bracket " + Quoted(")") + " in " + Quoted(text) + ".";
      else if (b == feLBrckt) detail = "Right bracket " + Quoted(")") + " is expected in " + Quoted(text) + ".";
    }
    // Comes after the bracket test it depends on, and before the neighbour test, so a dangling "^"
    // as in "x^" is named a power fault.
    if (detail.empty() && PowerFault(t, part)) detail = "Wrong power construction in " + Quoted(part) + ".";
    if (detail.empty() && NeighbourFault(t, part))
      detail = "Wrong construction " + Quoted(part) + " in " + Quoted(text) + ".";
    if (detail.empty() && FormulaTooDeep(text)) detail = TooDeepDetail;
  }
  if (detail.empty()) {
    message.clear();
    return false;
  }
  message = Framed(text, detail);
  return true;
}
}  // namespace

}  // namespace veltra
