#include "Analytics.Derivative.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Analytics.Evaluation.h"
#include "Conversions.h"
#include "FloatFaults.h"
#include "TextUtils.h"

namespace veltra {

namespace {

struct ZeroOneTexts {
  std::string zero, zeroBracketed, one, oneBracketed;
};
const ZeroOneTexts& Texts() {
  // Built once, from the separator in force at the first use.
  const char DecimalSeparator = FormatSettings.DecimalSeparator;
  static const ZeroOneTexts t{std::string("0") + DecimalSeparator + "0", std::string("(0") + DecimalSeparator + "0)",
                              std::string("1") + DecimalSeparator + "0", std::string("(1") + DecimalSeparator + "0)"};
  return t;
}

bool IsNumber(const std::string& t) {
  TFloat v;
  return TryTextToNumber(t, v);
}
TFloat NumberOf(const std::string& t) {
  TFloat v = 0;
  TryTextToNumber(t, v);
  return v;
}

// A name at the first character followed by bracket groups of the given kind that end the text.
bool IsItemOrCall(const std::string& a) {
  std::size_t n = 0;
  while (n < a.size() && IsIdentifierChar(a[n])) ++n;
  if (n == 0 || n >= a.size()) return false;
  const std::size_t last = a.size() - 1;
  if (a[n] == '(') return MatchingBracket(a, n) == last;
  if (a[n] != '[') return false;
  std::size_t c1 = MatchingBracket(a, n);
  if (c1 == last) return true;
  return c1 != std::string::npos && c1 + 1 < a.size() && a[c1 + 1] == '[' && MatchingBracket(a, c1 + 1) == last;
}

bool IsIdentifierText(const std::string& a) {
  if (a.empty()) return false;
  for (char c : a)
    if (!IsIdentifierChar(c)) return false;
  return true;
}

std::string NumberResult(TAlgebraicOperation op, const std::string& a, const std::string& b) {
  return NumberToFormulaText(AlgebraicValue(op, NumberOf(a), NumberOf(b)));
}

std::string NotAllowed(std::string_view name) {
  return std::string(DerivativeNotAllowedMarker) + "(" + std::string(name) + ")";
}

// The derivative templates of the standard functions in terms of the placeholder; empty for the
// functions without a rule.
const char* Template(TStandardFunction f) {
  switch (f) {
    case sfSin: return "cos(_ARG_)";
    case sfCos: return "-sin(_ARG_)";
    case sfTan: return "1+(tan(_ARG_))^(2)";
    case sfArcSin: return "1/((1-(_ARG_)^(2))^(1/2))";
    case sfArcCos: return "(-1)/((1-(_ARG_)^(2))^(1/2))";
    case sfArcTan: return "1/(1+(_ARG_)^(2))";
    case sfSinh: return "cosh(_ARG_)";
    case sfCosh: return "sinh(_ARG_)";
    case sfTanh: return "1-(tanh(_ARG_))^(2)";
    case sfArcSinh: return "1/((1+(_ARG_)^(2))^(1/2))";
    case sfArcCosh: return "1/(((_ARG_)^(2)-1)^(1/2))";
    case sfArcTanh: return "1/(1-(_ARG_)^(2))";
    case sfLn: return "1/(_ARG_)";
    case sfLog: return "1/(ln(10)*(_ARG_))";
    case sfExp: return "exp(_ARG_)";
    default: return nullptr;
  }
}

// Whether the text algebra joins a and b with op ("a*b", "a-b", "-b", ...) instead of simplifying
// to one of them, a number, zero or "INF". a and b are normalized.
bool Joins(char op, const std::string& a, const std::string& b) {
  switch (op) {
    case '*':
      return !IsZeroFormula(a) && !IsZeroFormula(b) && !IsOneFormula(a) && !IsOneFormula(b) &&
             !(IsNumber(a) && IsNumber(b));
    case '/': return !IsZeroFormula(a) && !IsZeroFormula(b) && !IsOneFormula(b) && !(IsNumber(a) && IsNumber(b));
    case '+': return !IsZeroFormula(a) && !IsZeroFormula(b) && !(IsNumber(a) && IsNumber(b));
    default: {
      const std::string a0 = a.empty() ? std::string("0") : a;
      const std::string b0 = b.empty() ? std::string("0") : b;
      return a0 != b0 && !IsZeroFormula(b0) && (IsZeroFormula(a0) || !(IsNumber(a0) && IsNumber(b0)));
    }
  }
}

// A part as the joins need it, prepared once: a factor of a long product shows in every term.
struct TPart {
  std::string text;  // normalized
  bool zero = false;
  bool one = false;
  std::string wrapped;

  explicit TPart(std::string t) : text(std::move(t)) {
    NormalizeFormulaText(text);
    zero = IsZeroFormula(text);
    one = IsOneFormula(text);
    wrapped = WrapOperand(text);
  }
};

// A sum or product built part by part. Until the text is a join of two parts, each part is combined
// by the text algebra (numbers folded, zeros and ones dropped), so that two parts give exactly the
// algebra's result; after that, parts are appended with their operator instead of bracketing the
// whole text once more, which would nest one level per part.
struct TFlatJoin {
  std::string text;
  bool joined = false;

  bool IsZero() const { return !joined && text == "0"; }

  void Append(char op, const TPart& part) {
    if (!joined) {
      joined = Joins(op, text, part.text);
      switch (op) {
        case '*': text = MultiplyFormulas(std::move(text), part.text); break;
        case '/': text = DivideFormulas(std::move(text), part.text); break;
        case '-': text = SubtractFormulas(std::move(text), part.text); break;
        default: text = AddFormulas(std::move(text), part.text); break;
      }
      return;
    }
    if (part.zero) {
      // The algebra's results for a zero factor and a zero divisor; a zero term changes nothing.
      if (op == '*') *this = {"0", false};
      else if (op == '/') *this = {"INF", false};
      return;
    }
    if ((op == '*' || op == '/') && part.one) return;
    text += op;
    text += part.wrapped;
  }
};

struct Deriver {
  const std::string& variable;

  // Bytes of text held by the parts being differentiated further up. Each level keeps its own parts
  // while a part below it is differentiated, so a long text nested deep would hold its length once
  // per level; beyond this budget the derivative fails instead (its text would be far beyond
  // MaxFormulaLength in all but a few cases).
  static constexpr std::size_t HeldBudget = 16 * MaxFormulaLength;
  std::size_t held = 0;

  // Sets result and returns success; a result beyond MaxFormulaLength is a failure.
  bool D(std::string text, int depth, std::string& result) {
    const std::size_t size = text.size();
    if (depth > MaxFormulaDepth || held + size > HeldBudget) return TooLarge(result);
    held += size;
    const bool ok = Node(std::move(text), depth, result);
    held -= size;
    if (ok && result.size() > MaxFormulaLength) return TooLarge(result);
    return ok;
  }

  bool Node(std::string text, int depth, std::string& result) {
    NormalizeFormulaText(text);
    TFormulaAttributes a = ClassifyFormula(text, false);
    // Copies of the whole text are released before going down; the parts hold what is needed.
    std::string().swap(a.TheFormula);
    if (a.TheType == ftStandardFunction || a.TheType == ftPower) std::string().swap(text);
    switch (a.TheType) {
      case ftValue:
      case ftConst: result = "0"; return true;
      case ftName:
      case ftArrayItem:
      case ftMatrixItem: result = text == variable ? "1" : "0"; return true;
      case ftStandardFunction: {
        const char* t = Template(a.TheFunction);
        if (!t) {
          result = NotAllowed(StandardFunctionNames[a.TheFunction]);
          return false;
        }
        std::string inner;
        if (!D(a.Argument, depth + 1, inner)) {
          result = inner;
          return false;
        }
        result = MultiplyFormulas(ReplaceAll(t, ArgumentPlaceholder, a.Argument), inner);
        return true;
      }
      case ftSpecialFunction:
        result = a.TheSpecial == spfNone ? std::string(DerivativeUnknownMarker) + "(SPECNONE)"
                                         : NotAllowed(SpecialFunctionNames[a.TheSpecial]);
        return false;
      case ftBoolean: result = NotAllowed(BooleanOperatorNames[a.TheBoolean]); return false;
      case ftPower: return Power(a.LOperand, a.ROperand, depth, result);
      case ftProduct: return Product(std::move(text), depth, result);
      case ftComposition: return Sum(std::move(text), depth, result);
      case ftError: result = DerivativeErrorMarker; return false;
      default: result = DerivativeUnknownMarker; return false;
    }
  }

  bool Sum(std::string text, int depth, std::string& result) {
    TStringArray terms;
    TCharArray signs;
    SplitTerms(text, terms, signs);
    std::string().swap(text);
    TStringArray ds(terms.size());
    for (std::size_t k = 0; k < terms.size(); ++k) {
      if (!D(terms[k], depth + 1, ds[k])) {
        result = ds[k];
        return false;
      }
    }
    TFlatJoin sum;
    for (std::size_t k = 0; k < terms.size(); ++k) {
      sum.Append(k < signs.size() && signs[k] == '-' ? '-' : '+', TPart(std::move(ds[k])));
      if (sum.text.size() > MaxFormulaLength) return TooLarge(result);
    }
    result = sum.text.empty() ? std::string("0") : std::move(sum.text);
    return true;
  }

  bool Product(std::string text, int depth, std::string& result) {
    TStringArray factors;
    TCharArray ops;
    SplitFactors(text, factors, ops);
    std::string().swap(text);
    if (ops.empty()) {
      result = ProductDerivativeErrorMarker;
      return false;
    }
    // The text holds one factor more than operators; a missing one (a text ending in an operator)
    // is empty, and its derivative fails as the empty text does.
    factors.resize(ops.size() + 1);
    if (ops.size() > 1) return FlatProduct(factors, ops, depth, result);
    const std::string& a = factors[0];
    const std::string& b = factors[1];
    std::string da, db;
    if (!D(a, depth + 1, da)) {
      result = da;
      return false;
    }
    if (!D(b, depth + 1, db)) {
      result = db;
      return false;
    }
    if (ops[0] == '*') {
      result = AddFormulas(MultiplyFormulas(da, b), MultiplyFormulas(a, db));
    } else {
      result = DivideFormulas(SubtractFormulas(MultiplyFormulas(da, b), MultiplyFormulas(a, db)),
                              MultiplyFormulas(b, b));
    }
    return true;
  }

  // f0 op1 f1 op2 ... fn as the sum over k of the product with fk replaced by its derivative; a
  // divisor fk gives -(the others)*dfk/(fk*fk). Differentiating the text of all earlier factors again
  // (the two-factor rule applied to a longer product) would go one level deeper per factor and nest
  // the result as deep, out of the compiler's reach.
  bool FlatProduct(TStringArray& factors, const TCharArray& ops, int depth, std::string& result) {
    const std::size_t n = factors.size();
    std::vector<TPart> f, df;
    f.reserve(n);
    df.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      std::string d;
      if (!D(factors[k], depth + 1, d)) {
        result = d;
        return false;
      }
      f.emplace_back(std::move(factors[k]));
      df.emplace_back(std::move(d));
    }
    auto op = [&](std::size_t k) -> char { return k == 0 ? '*' : static_cast<char>(ops[k - 1]); };
    // Factors of one leave every product as it is; skipping them up front keeps each term's cost to
    // the factors that show in it.
    std::vector<std::size_t> shown;
    for (std::size_t k = 0; k < n; ++k)
      if (!f[k].one) shown.push_back(k);
    TFlatJoin sum;
    for (std::size_t k = 0; k < n; ++k) {
      if (df[k].zero) continue;
      // A factor with a derivative other than zero is never a one, so it is among the shown.
      TFlatJoin term{"1", false};
      for (std::size_t j : shown) {
        if (term.IsZero()) break;
        if (j == k) term.Append('*', df[k]);
        else term.Append(op(j), f[j]);
      }
      if (op(k) == '/' && !term.IsZero()) term.Append('/', TPart(MultiplyFormulas(f[k].text, f[k].text)));
      sum.Append(op(k) == '/' ? '-' : '+', TPart(std::move(term.text)));
      if (sum.text.size() > MaxFormulaLength) return TooLarge(result);
    }
    result = sum.text.empty() ? std::string("0") : std::move(sum.text);
    return true;
  }

  static bool TooLarge(std::string& result) {
    result = DerivativeErrorMarker;
    return false;
  }

  bool Power(const std::string& a, const std::string& b, int depth, std::string& result) {
    std::string bn = NormalizedFormulaText(b);
    std::string da, db;
    if (IsNumber(bn)) {
      if (!D(a, depth + 1, da)) {
        result = da;
        return false;
      }
      std::string t = PlainNumberText(NumberOf(bn) - 1);
      result = MultiplyFormulas(MultiplyFormulas(b, PowerFormula(a, t)), da);
      return true;
    }
    if (!ContainsName(b, variable)) {
      if (!D(a, depth + 1, da)) {
        result = da;
        return false;
      }
      result = MultiplyFormulas(MultiplyFormulas(b, PowerFormula(a, SubtractFormulas(b, "1"))), da);
      return true;
    }
    if (IsNumber(NormalizedFormulaText(a)) || !ContainsName(a, variable)) {
      if (!D(b, depth + 1, db)) {
        result = db;
        return false;
      }
      result = MultiplyFormulas(MultiplyFormulas("ln(" + a + ")", PowerFormula(a, b)), db);
      return true;
    }
    if (!D(b, depth + 1, db)) {
      result = db;
      return false;
    }
    if (!D(a, depth + 1, da)) {
      result = da;
      return false;
    }
    result = AddFormulas(MultiplyFormulas("ln(" + a + ")", MultiplyFormulas(PowerFormula(a, b), db)),
                         MultiplyFormulas(MultiplyFormulas(b, PowerFormula(a, SubtractFormulas(b, "1"))), da));
    return true;
  }
};

bool IsSeparatorByte(char c) { return IsSeparatorChar(c); }

}  // namespace

void BuildZeroOneTexts() { Texts(); }

bool IsFailedDerivative(const std::string& text) {
  return text.find(DerivativeErrorMarker) != std::string::npos ||
         text.find(DerivativeNotAllowedMarker) != std::string::npos ||
         text.find(DerivativeUnknownMarker) != std::string::npos;
}

bool IsZeroFormula(const std::string& t) {
  return t.empty() || t == "0" || t == "()" || t == "(0)" || t == Texts().zero || t == Texts().zeroBracketed;
}
bool IsOneFormula(const std::string& t) {
  return t == "1" || t == "(1)" || t == Texts().one || t == Texts().oneBracketed;
}

std::string WrapOperand(std::string a) {
  NormalizeFormulaText(a);
  if (a.size() == 1) return a;
  if (IsZeroFormula(a)) return "0";
  if (IsOneFormula(a)) return "1";
  TFloat v;
  if (TryTextToNumber(a, v)) return v >= 0 ? a : "(" + a + ")";
  if (IsIdentifierText(a) || IsItemOrCall(a)) return a;
  return "(" + a + ")";
}

std::string MultiplyFormulas(std::string a, std::string b) {
  NormalizeFormulaText(a);
  NormalizeFormulaText(b);
  if (IsZeroFormula(a) || IsZeroFormula(b)) return "0";
  if (IsOneFormula(a) && IsOneFormula(b)) return "1";
  if (IsOneFormula(a)) return b;
  if (IsOneFormula(b)) return a;
  if (IsNumber(a) && IsNumber(b)) return NumberResult(aoProduct, a, b);
  return WrapOperand(a) + "*" + WrapOperand(b);
}

std::string DivideFormulas(std::string a, std::string b) {
  NormalizeFormulaText(a);
  NormalizeFormulaText(b);
  if (IsZeroFormula(a)) return "0";
  if (IsZeroFormula(b)) return "INF";
  if (IsOneFormula(b)) return a;
  if (IsNumber(a) && IsNumber(b)) return NumberResult(aoDivision, a, b);
  return WrapOperand(a) + "/" + WrapOperand(b);
}

std::string AddFormulas(std::string a, std::string b) {
  NormalizeFormulaText(a);
  NormalizeFormulaText(b);
  if (IsZeroFormula(a) && IsZeroFormula(b)) return "0";
  if (IsZeroFormula(a)) return b;
  if (IsZeroFormula(b)) return a;
  if (IsNumber(a) && IsNumber(b)) return NumberResult(aoSum, a, b);
  return WrapOperand(a) + "+" + WrapOperand(b);
}

std::string SubtractFormulas(std::string a, std::string b) {
  NormalizeFormulaText(a);
  NormalizeFormulaText(b);
  if (a.empty()) a.assign(1, '0');
  if (b.empty()) b.assign(1, '0');
  if (a == b) return "0";
  if (IsZeroFormula(b)) return a;
  if (IsZeroFormula(a)) return std::string("-").append(WrapOperand(b));
  if (IsNumber(a) && IsNumber(b)) return NumberResult(aoDifference, a, b);
  return WrapOperand(a) + "-" + WrapOperand(b);
}

std::string PowerFormula(std::string a, std::string b) {
  NormalizeFormulaText(a);
  NormalizeFormulaText(b);
  if (IsZeroFormula(b)) return "1";
  if (IsZeroFormula(a)) return "0";
  if (IsOneFormula(b)) return WrapOperand(a);
  return "(" + a + ")^(" + b + ")";
}

std::string SquareFormula(const std::string& a) { return PowerFormula(a, "2"); }
std::string SqrtFormula(const std::string& a) { return PowerFormula(a, "1/2"); }
std::string BracketFormula(std::string a) {
  NormalizeFormulaText(a);
  return "(" + a + ")";
}

TStringVector StringVectorComponentProduct(const TStringVector& a, const TStringVector& b) {
  return {MultiplyFormulas(a[0], b[0]), MultiplyFormulas(a[1], b[1]), MultiplyFormulas(a[2], b[2])};
}

TStringVector StringVectorProduct(const TStringVector& a, const TStringVector& b) {
  return {SubtractFormulas(MultiplyFormulas(a[1], b[2]), MultiplyFormulas(a[2], b[1])),
          SubtractFormulas(MultiplyFormulas(a[2], b[0]), MultiplyFormulas(a[0], b[2])),
          SubtractFormulas(MultiplyFormulas(a[0], b[1]), MultiplyFormulas(a[1], b[0]))};
}

std::size_t FindWholeWord(const std::string& name, const std::string& text, std::size_t start) {
  if (name.empty() || start == 0) return 0;
  std::size_t pos = start - 1;
  while ((pos = text.find(name, pos)) != std::string::npos) {
    std::size_t end = pos + name.size();
    bool before = pos == 0 || IsSeparatorByte(text[pos - 1]);
    bool after = end >= text.size() || IsSeparatorByte(text[end]);
    if (before && after) return pos + 1;
    ++pos;
  }
  return 0;
}

bool ContainsName(const std::string& text, const std::string& name) { return FindWholeWord(name, text, 1) > 0; }

std::string ReplaceFormulaName(const std::string& text, const std::string& name, const std::string& replacement) {
  std::string result = text;
  std::size_t start = 1;
  while (std::size_t p = FindWholeWord(name, result, start)) {
    result.replace(p - 1, name.size(), replacement);
    start = p + replacement.size();
  }
  return result;
}

bool FormulaDerivative(const std::string& text, const std::string& variable, std::string& result) {
  try {
    if (text.size() > MaxFormulaLength) {
      result = DerivativeErrorMarker;
      return false;
    }
    std::string v = variable;
    std::size_t b = v.find_first_not_of(' ');
    v = b == std::string::npos ? std::string() : v.substr(b, v.find_last_not_of(' ') - b + 1);
    Deriver d{v};
    std::string r;
    if (!d.D(text, 0, r)) {
      result = r;
      return false;
    }
    if (r.size() > MaxFormulaLength) {
      result = DerivativeErrorMarker;
      return false;
    }
    NormalizeFormulaText(r);
    result = r;
    return true;
  } catch (const EMathError&) {
    // Folding two number texts overflowed or divided by zero ("1/00", "1e200*1e200"): the
    // derivative has no text, and callers that build tangents from it expect a result, not a fault.
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  result = DerivativeErrorMarker;
  return false;
}

bool FormulaDerivative(const TStringArray& texts, const std::string& variable, TStringArray& results) {
  results.assign(texts.size(), std::string());
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!FormulaDerivative(texts[i], variable, results[i])) return false;
  return true;
}

bool FormulaDerivative(const TStringVector& texts, const std::string& variable, TStringVector& results) {
  for (std::size_t i = 0; i < 3; ++i)
    if (!FormulaDerivative(texts[i], variable, results[i])) return false;
  return true;
}

bool FormulaDerivative(const TStringVector& functions, const TStringVector& variables, TStringTenzor& results) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (!FormulaDerivative(functions[i], variables[j], results[3 * i + j])) return false;
  return true;
}

}  // namespace veltra
