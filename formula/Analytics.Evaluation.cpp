#include "Analytics.Evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "FloatFaults.h"
#include "Harmonex.h"
#include "ScalarMath.h"

namespace veltra {

namespace {

// ---- Checked arithmetic: the faults a trapping floating-point unit would raise -------------------

[[noreturn]] void RaiseInvalid() { throw EInvalidOp(); }
[[noreturn]] void RaiseZeroDivide() { throw EZeroDivide(); }
[[noreturn]] void RaiseOverflow() { throw EOverflow(); }

// The result r of an operation on the operands: a NaN made from non-NaN operands is an invalid
// operation, an infinity made from finite operands an overflow. The common finite case costs one test.
[[gnu::noinline]] TFloat CheckedSlow(TFloat r, TFloat a, TFloat b) {
  if (std::isnan(r)) {
    if (!std::isnan(a) && !std::isnan(b)) RaiseInvalid();
  } else if (std::isfinite(a) && std::isfinite(b)) {
    RaiseOverflow();
  }
  return r;
}
inline TFloat Checked(TFloat r, TFloat a, TFloat b) {
  if (__builtin_expect(std::isfinite(r), 1)) return r;
  return CheckedSlow(r, a, b);
}
inline TFloat Checked(TFloat r, TFloat a) { return Checked(r, a, 0.0); }

inline TFloat Add(TFloat a, TFloat b) { return Checked(a + b, a, b); }
inline TFloat Sub(TFloat a, TFloat b) { return Checked(a - b, a, b); }
inline TFloat Mul(TFloat a, TFloat b) { return Checked(a * b, a, b); }
[[gnu::noinline]] TFloat DivSlow(TFloat r, TFloat a, TFloat b) {
  if (b == 0 && std::isfinite(a)) {
    if (a == 0) RaiseInvalid();
    RaiseZeroDivide();
  }
  return CheckedSlow(r, a, b);
}
inline TFloat Div(TFloat a, TFloat b) {
  TFloat r = a / b;
  if (__builtin_expect(std::isfinite(r) && b != 0, 1)) return r;
  return DivSlow(r, a, b);
}
inline TFloat Sqrt(TFloat x) {
  if (x < 0) RaiseInvalid();
  return std::sqrt(x);
}
inline TFloat Ln(TFloat x) {
  if (x == 0) RaiseZeroDivide();
  if (x < 0) RaiseInvalid();
  return std::log(x);
}
inline TFloat Exp(TFloat x) { return Checked(std::exp(x), x); }

// An ordered comparison with a NaN operand is an invalid operation.
inline void Ordered(TFloat a) {
  if (std::isnan(a)) RaiseInvalid();
}
// less(a:b) as 1 or 0, both operands tested (a first).
inline TFloat Less(TFloat a, TFloat b) {
  Ordered(a);
  Ordered(b);
  return a < b ? 1 : 0;
}
// The step function; NaN is a fault, as in every ordered test.
inline TFloat OrderedHeaviside(TFloat x) {
  Ordered(x);
  return Heaviside(x);
}

TFloat ArcSinhPositive(TFloat x) { return Ln(Add(x, Sqrt(Add(Mul(x, x), 1)))); }

// ---- Special functions -------------------------------------------------------------------------

// An integer order: the value truncated toward zero; false when it does not fit 32 bits.
bool IntegerOrder(TFloat v, int& order) {
  std::int64_t t = TruncToInt64(v);
  if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max())
    return false;
  order = static_cast<int>(t);
  return true;
}

// The library's values are taken as they come; nothing here reads the floating-point flags.
template <class F>
inline TFloat CallLibrary(F f) {
  return f();
}

// ---- Element access ----------------------------------------------------------------------------

// Element k of a named array, NaN out of range (checked against the storage as well as mi1).
inline TFloat ArrayItem(const TNamedArray& a, std::int64_t k) {
  if (k < 0 || k > a.mi1 || static_cast<std::uint64_t>(k) >= a.A.size()) return NaN;
  return a.A[static_cast<std::size_t>(k)];
}
inline TFloat ArrayElement(const TNamedArray& a, TFloat index) { return ArrayItem(a, RoundToInt64(index)); }
inline TFloat MatrixElement(const TNamedMatrix& m, TFloat row, TFloat column) {
  std::int64_t i = RoundToInt64(row);
  std::int64_t j = RoundToInt64(column);
  if (i < 0 || i > m.mi1 || j < 0 || j > m.mi2 || static_cast<std::uint64_t>(i) >= m.M.size()) return NaN;
  const TArray& r = m.M[static_cast<std::size_t>(i)];
  if (static_cast<std::uint64_t>(j) >= r.size()) return NaN;
  return r[static_cast<std::size_t>(j)];
}

TFloat SpecialFromArguments(TSpecialFunction kind, const TFloat* args, std::size_t count) {
  switch (count) {
    case 0: return 0;
    case 1: return SpecialFunctionValue(kind, 0, 0, args[0]);
    case 2: return SpecialFunctionValue(kind, args[0], 0, args[1]);
    default: return SpecialFunctionValue(kind, args[0], args[1], args[2]);
  }
}

// x rounded half to even into k; false for NaN and beyond the 64-bit range.
bool RoundsToInt64(TFloat x, std::int64_t& k) {
  // 2^63 is exactly representable; every double below it in magnitude fits after rounding.
  constexpr TFloat limit = 9223372036854775808.0;
  if (std::isnan(x)) return false;
  const TFloat r = std::nearbyint(x);  // the program keeps the default round-to-nearest-even mode
  if (r >= limit || r < -limit) return false;
  k = static_cast<std::int64_t>(r);
  return true;
}

// ---- Steps of a prepared formula ---------------------------------------------------------------

// The step codes of TFormulaStep::Code. Arithmetic, tests and the frequent functions carry the kinds
// of their operands in the code (binary: base + 4 * kind of A + kind of B; unary: base + kind of A),
// so that a step costs one dispatch and reads its operands without further tests. The rest read
// their operands by kind and go through the function tables with the function in Table.
enum TStepCode : std::uint8_t {
  scAdd = 0, scSubtract = 16, scMultiply = 32, scDivide = 48, scLess = 64, scMore = 80, scAnd = 96, scBesJnu = 112,
  scLoad = 128, scZeroPlus = 132, scZeroMinus = 136, scSin = 140, scCos = 144, scHeaviside = 148, scArray = 152,
  scFunction = 156, scArrayAt, scLogical, scPower, scSpecial, scMatrix,
  scEnd  // after the last step
};

// 0 + t and 0 - t as a sum's first term: exact without arithmetic except for zeros and NaNs, which
// take the sum itself for their sign and payload. Neither can raise a fault.
[[gnu::noinline]] TFloat SumFromZero(TFloat t, bool minus) { return minus ? 0.0 - t : 0.0 + t; }
inline TFloat ZeroPlus(TFloat t) {
  if (__builtin_expect(std::fabs(t) > 0, 1)) return t;
  return SumFromZero(t, false);
}
inline TFloat ZeroMinus(TFloat t) {
  if (__builtin_expect(std::fabs(t) > 0, 1)) return -t;
  return SumFromZero(t, true);
}

bool IsNumberLeaf(const TFormulaOperation& o) {
  return o.Typ == otValue && (o.Value.Typ == vtValue || o.Value.Typ == vtConst);
}
bool IsVariableLeaf(const TFormulaOperation& o) { return o.Typ == otValue && o.Value.Typ == vtVariable; }

std::int64_t ResultOffset(std::int32_t k) {
  return static_cast<std::int64_t>(k) * static_cast<std::int64_t>(sizeof(TFormulaOperation)) +
         static_cast<std::int64_t>(offsetof(TFormulaOperation, Result));
}
std::int64_t VariableOffset(std::int32_t k) {
  static const std::int64_t value = [] {
    TVariable v;
    return static_cast<std::int64_t>(reinterpret_cast<const char*>(&v.Value) - reinterpret_cast<const char*>(&v));
  }();
  return static_cast<std::int64_t>(k) * static_cast<std::int64_t>(sizeof(TVariable)) + value;
}

// Builds the steps; false leaves the formula to the operation list (operands that the compiler
// never makes: out of order or out of range, undefined operations, unknown kinds).
bool BuildProgram(TFormula& formula, std::int32_t count) {
  TFormulaOperations& ops = formula.Operations;
  TFormulaProgram& p = formula.Program;
  auto valid = [count](std::int32_t k, std::int32_t user) { return k > user && k < count; };
  // Values that every evaluation gives alike: numbers and constants, and sums, differences,
  // products and quotients of them that come out finite from finite operands (no fault, and the same
  // arithmetic as at evaluation, under the program's one rounding mode).
  std::vector<char> known(static_cast<std::size_t>(count), 0);
  std::vector<TFloat> knownValue(static_cast<std::size_t>(count), 0);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const TFormulaOperation& o = ops[i];
    if (IsNumberLeaf(o)) {
      known[i] = 1;
      knownValue[i] = o.Value.Value;
      continue;
    }
    const std::int32_t l = o.Value.index1, r = o.Value.index2;
    if (o.Typ != otAlgebraic || !valid(l, i) || !valid(r, i) || !known[l] || !known[r]) continue;
    const TFloat a = knownValue[l], b = knownValue[r];
    TFloat v;
    switch (o.Algebraic) {
      case aoSum: v = a + b; break;
      case aoDifference: v = a - b; break;
      case aoProduct: v = a * b; break;
      case aoDivision: v = b != 0 ? a / b : NaN; break;
      default: v = NaN; break;
    }
    if (!std::isfinite(v) || !std::isfinite(a) || !std::isfinite(b)) continue;
    known[i] = 1;
    knownValue[i] = v;
  }
  auto leaf = [&](std::int32_t k) { return known[k] || IsVariableLeaf(ops[k]); };
  // How often each leaf is read in place; a leaf that nobody reads gets a step of its own.
  std::vector<int> uses(static_cast<std::size_t>(count), 0);
  auto use = [&](std::int32_t k, std::int32_t user) {
    if (valid(k, user) && leaf(k)) ++uses[k];
  };
  for (std::int32_t i = 0; i < count; ++i) {
    const TFormulaOperation& o = ops[i];
    if (known[i]) continue;  // its operands are not read at all
    const bool binary = o.Typ == otAlgebraic || o.Typ == otLogical || o.Typ == otPower;
    const bool item = o.Typ == otValue && (o.Value.Typ == vtArray || o.Value.Typ == vtMatrix);
    if (binary || item) use(o.Value.index1, i);
    if (binary || (item && o.Value.Typ == vtMatrix)) use(o.Value.index2, i);
    if (o.Typ == otFunction) use(i + 1, i);
    if (o.Typ == otSpecFunction)
      for (std::size_t k = 0; k < o.SpecialFunction.indexes.size() && k < 3; ++k) use(o.SpecialFunction.indexes[k], i);
  }
  std::int32_t previous = -1;
  auto operand = [&](std::int32_t k, std::int32_t user, TFormulaOperand& x) {
    if (!valid(k, user)) return false;
    const TFormulaOperation& o = ops[k];
    if (known[k]) {
      x.Kind = okNumber;
      x.Value = knownValue[k];
    } else if (IsVariableLeaf(o)) {
      if (o.Value.index < 0) return false;
      x.Kind = okVariable;
      x.Offset = VariableOffset(o.Value.index);
      x.LeafOffset = ResultOffset(k);
      p.LastVariable = std::max(p.LastVariable, o.Value.index);
    } else {
      x.Kind = k == previous ? okPrevious : okResult;
      x.Offset = ResultOffset(k);
    }
    return true;
  };
  for (std::int32_t i = count - 1; i >= 0; --i) {
    TFormulaOperation& o = ops[i];
    TFormulaStep s;
    s.Target = ResultOffset(i);
    bool ok = true;
    int code = -1;
    if (known[i] || IsVariableLeaf(o)) {
      // A known value never changes: its Result is written once here and its users read it in
      // place, as they read a variable that some user reads. The formula's own value is a step.
      if (known[i]) o.Result = knownValue[i];
      if (i > 0 && (known[i] || uses[i] > 0)) continue;
      code = scLoad;
      ok = operand(i, i - 1, s.A);
    } else switch (o.Typ) {
      case otValue:
        switch (o.Value.Typ) {
          case vtArray: {
            code = scArray;
            s.Table = o.Value.index;
            ok = o.Value.index >= 0 && operand(o.Value.index1, i, s.A);
            p.LastArray = std::max(p.LastArray, o.Value.index);
            // A fixed index is rounded once; one that would raise is left to every evaluation.
            std::int64_t k;
            if (ok && s.A.Kind == okNumber && RoundsToInt64(s.A.Value, k)) {
              code = scArrayAt;
              s.A.Offset = k;
            }
            break;
          }
          case vtMatrix:
            code = scMatrix;
            s.Table = o.Value.index;
            ok = o.Value.index >= 0 && operand(o.Value.index1, i, s.A) && operand(o.Value.index2, i, s.B);
            p.LastMatrix = std::max(p.LastMatrix, o.Value.index);
            break;
          default: ok = false; break;
        }
        break;
      case otAlgebraic: {
        const std::int32_t l = o.Value.index1;
        const bool fromZero = (o.Algebraic == aoSum || o.Algebraic == aoDifference) && valid(l, i) && known[l] &&
                              knownValue[l] == 0 && !std::signbit(knownValue[l]);
        if (fromZero) {
          code = o.Algebraic == aoSum ? scZeroPlus : scZeroMinus;
          ok = operand(o.Value.index2, i, s.A);
          break;
        }
        switch (o.Algebraic) {
          case aoSum: code = scAdd; break;
          case aoDifference: code = scSubtract; break;
          case aoProduct: code = scMultiply; break;
          case aoDivision: code = scDivide; break;
          default: ok = false; break;
        }
        ok = ok && operand(l, i, s.A) && operand(o.Value.index2, i, s.B);
        break;
      }
      case otFunction:
        code = o.StandardFunction == sfSin         ? scSin
               : o.StandardFunction == sfCos       ? scCos
               : o.StandardFunction == sfHeaviside ? scHeaviside
                                                   : scFunction;
        s.Table = o.StandardFunction;
        ok = operand(i + 1, i, s.A);
        break;
      case otSpecFunction: {
        const TIntArray& ix = o.SpecialFunction.indexes;
        s.Count = static_cast<std::uint8_t>(std::min<std::size_t>(ix.size(), 3));
        s.Table = o.SpecialFunction.SpecialFunction;
        code = s.Table == spfBesJnu && s.Count == 2 ? scBesJnu : scSpecial;
        TFormulaOperand* args[3] = {&s.A, &s.B, &s.C};
        for (std::size_t k = 0; k < s.Count && ok; ++k) ok = operand(ix[k], i, *args[k]);
        break;
      }
      case otLogical:
        code = o.Logical == boLess ? scLess : o.Logical == boMore ? scMore : o.Logical == boAnd ? scAnd : scLogical;
        s.Table = o.Logical;
        ok = operand(o.Value.index1, i, s.A) && operand(o.Value.index2, i, s.B);
        break;
      case otPower:
        code = scPower;
        ok = operand(o.Value.index1, i, s.A) && operand(o.Value.index2, i, s.B);
        break;
      default: ok = false; break;
    }
    if (!ok) return false;
    if (code < scLoad) code += 4 * s.A.Kind + s.B.Kind;
    else if (code < scFunction) code += s.A.Kind;
    s.Code = static_cast<std::uint8_t>(code);
    p.Steps.push_back(s);
    previous = i;
  }
  TFormulaStep end;
  end.Code = scEnd;
  p.Steps.push_back(end);
  return true;
}

// An operand of a kind known where the step code is read.
template <int Kind>
inline TFloat Fetch(const TFormulaOperand& x, TFloat last, char* results, const char* variables) {
  if constexpr (Kind == okPrevious) {
    return last;
  } else if constexpr (Kind == okResult) {
    return *reinterpret_cast<const TFloat*>(results + x.Offset);
  } else if constexpr (Kind == okNumber) {
    return x.Value;
  } else {
    const TFloat v = *reinterpret_cast<const TFloat*>(variables + x.Offset);
    *reinterpret_cast<TFloat*>(results + x.LeafOffset) = v;
    return v;
  }
}

// The steps run as threaded code: every step ends in a jump of its own to the next step's code.
#define VELTRA_NEXT                                    \
  *reinterpret_cast<TFloat*>(results + s->Target) = r; \
  last = r;                                            \
  ++s;                                                 \
  goto* codes[s->Code]
// An operand whose kind is read from the step.
inline TFloat FetchAny(const TFormulaOperand& x, TFloat last, char* results, const char* variables) {
  switch (x.Kind) {
    case okPrevious: return Fetch<okPrevious>(x, last, results, variables);
    case okResult: return Fetch<okResult>(x, last, results, variables);
    case okNumber: return Fetch<okNumber>(x, last, results, variables);
    default: return Fetch<okVariable>(x, last, results, variables);
  }
}

#define VELTRA_STEP1(name, ka, expr)                          \
  name##_##ka : {                                             \
    const TFloat x = Fetch<ka>(s->A, last, results, table); \
    r = (expr);                                               \
    VELTRA_NEXT;                                              \
  }
#define VELTRA_UNARY(name, expr) \
  VELTRA_STEP1(name, 0, expr) VELTRA_STEP1(name, 1, expr) VELTRA_STEP1(name, 2, expr) VELTRA_STEP1(name, 3, expr)
#define VELTRA_STEP2(name, ka, kb, expr)                      \
  name##_##ka##_##kb : {                                      \
    const TFloat x = Fetch<ka>(s->A, last, results, table); \
    const TFloat y = Fetch<kb>(s->B, last, results, table); \
    r = (expr);                                               \
    VELTRA_NEXT;                                              \
  }
#define VELTRA_BINARY_A(name, ka, expr)                                                                \
  VELTRA_STEP2(name, ka, 0, expr) VELTRA_STEP2(name, ka, 1, expr) VELTRA_STEP2(name, ka, 2, expr) \
      VELTRA_STEP2(name, ka, 3, expr)
#define VELTRA_BINARY(name, expr)                                                                      \
  VELTRA_BINARY_A(name, 0, expr) VELTRA_BINARY_A(name, 1, expr) VELTRA_BINARY_A(name, 2, expr) \
      VELTRA_BINARY_A(name, 3, expr)
#define VELTRA_CODES1(name) &&name##_0, &&name##_1, &&name##_2, &&name##_3
#define VELTRA_CODES2_A(name, ka) &&name##_##ka##_0, &&name##_##ka##_1, &&name##_##ka##_2, &&name##_##ka##_3
#define VELTRA_CODES2(name) \
  VELTRA_CODES2_A(name, 0), VELTRA_CODES2_A(name, 1), VELTRA_CODES2_A(name, 2), VELTRA_CODES2_A(name, 3)

// Runs the steps: the same operations in the same order as the operation list, with the leaves read
// in place and the previous result kept in a register.
TFloat RunProgram(const TFormulaProgram& program, TFormulaOperation* ops, const TVariable* variables,
                  const TNamedArray* arrays, const TNamedMatrix* matrices) {
  // In the order of TStepCode.
  static const void* const codes[] = {
      VELTRA_CODES2(add),   VELTRA_CODES2(subtract), VELTRA_CODES2(multiply), VELTRA_CODES2(divide),
      VELTRA_CODES2(less),  VELTRA_CODES2(more),     VELTRA_CODES2(both),     VELTRA_CODES2(besselJ),
      VELTRA_CODES1(load),  VELTRA_CODES1(zeroPlus), VELTRA_CODES1(zeroMinus), VELTRA_CODES1(sine),
      VELTRA_CODES1(cosine), VELTRA_CODES1(heaviside), VELTRA_CODES1(array), &&function, &&arrayAt, &&logical,
      &&power, &&special, &&matrix, &&end};
  static_assert(sizeof(codes) / sizeof(codes[0]) == scEnd + 1);
  char* const results = reinterpret_cast<char*>(ops);
  const char* const table = reinterpret_cast<const char*>(variables);
  TFloat last = 0, r;
  // The previous result is passed by value, never by reference: taking its address would keep it
  // in memory, and every step would wait for it there.
#define value(x) FetchAny(x, last, results, table)
  const TFormulaStep* s = program.Steps.data();
  goto* codes[s->Code];

  VELTRA_BINARY(add, Add(x, y))
  VELTRA_BINARY(subtract, Sub(x, y))
  VELTRA_BINARY(multiply, Mul(x, y))
  VELTRA_BINARY(divide, Div(x, y))
  VELTRA_UNARY(load, x)
  VELTRA_UNARY(zeroPlus, ZeroPlus(x))
  VELTRA_UNARY(zeroMinus, ZeroMinus(x))
  VELTRA_UNARY(sine, Checked(std::sin(x), x))
  VELTRA_UNARY(cosine, Checked(std::cos(x), x))
  VELTRA_BINARY(less, Less(x, y))
  VELTRA_BINARY(more, Less(y, x))
  VELTRA_BINARY(both, IsTrueValue(x) && IsTrueValue(y) ? 1 : 0)
  VELTRA_BINARY(besselJ, CallLibrary([x, y] { return BesJnu(x, y); }))
  VELTRA_UNARY(heaviside, OrderedHeaviside(x))
  VELTRA_UNARY(array, ArrayElement(arrays[s->Table], x))
function:
  r = StandardFunctionValue(static_cast<TStandardFunction>(s->Table), value(s->A));
  VELTRA_NEXT;
arrayAt:
  r = ArrayItem(arrays[s->Table], s->A.Offset);
  VELTRA_NEXT;
logical : {
  const TFloat a = value(s->A), b = value(s->B);
  r = BooleanFunctionValue(a, b, static_cast<TBooleanOperator>(s->Table));
  VELTRA_NEXT;
}
power : {
  const TFloat a = value(s->A), b = value(s->B);
  r = PowerValue(a, b);
  VELTRA_NEXT;
}
special : {
  const TFloat args[3] = {value(s->A), value(s->B), value(s->C)};
  r = SpecialFromArguments(static_cast<TSpecialFunction>(s->Table), args, s->Count);
  VELTRA_NEXT;
}
matrix : {
  const TFloat row = value(s->A), column = value(s->B);
  r = MatrixElement(matrices[s->Table], row, column);
  VELTRA_NEXT;
}
end:
  return last;
}

#undef VELTRA_CODES2
#undef VELTRA_CODES2_A
#undef VELTRA_CODES1
#undef VELTRA_BINARY
#undef VELTRA_BINARY_A
#undef VELTRA_STEP2
#undef VELTRA_UNARY
#undef VELTRA_STEP1
#undef VELTRA_NEXT
#undef value

// ---- Direct evaluation -------------------------------------------------------------------------

// A text of identifier characters only: a number, a constant or a name, the leaves of every text.
bool IsWordText(const std::string& text) {
  for (char c : text)
    if (!IsIdentifierChar(c)) return false;
  return true;
}

// A part below the nesting limit ends the whole evaluation with NaN. It cannot travel up as a NaN
// value: an index or an ordered test would turn that NaN into an arithmetic fault.
struct TTooDeep {};

struct DirectEvaluator {
  const TVariables& variables;
  const TNamedArrays& arrays;
  const TNamedMatrices& matrices;

  // The classification's first three tests on a word, without building the attributes of a part:
  // a long flat text has as many leaves as operators.
  TFloat WordValue(const std::string& text) const {
    TFloat v;
    std::int32_t index;
    if (TryTextToNumber(text, v) || FindConstant(text, index, v)) return v;
    return FindVariableIndex(text, variables, index) ? variables[index].Value : NaN;
  }

  TFloat Value(std::string text, int depth) {
    if (depth > MaxFormulaDepth) throw TTooDeep();
    NormalizeFormulaText(text);
    if (text.empty()) return 0;
    if (IsWordText(text)) return WordValue(text);
    TFormulaAttributes a = AnalyseFormula(text, true, variables, arrays, matrices);
    const bool unsplit = a.SubFunctions.size() == 1 && a.SubFunctions[0].size() == text.size();
    // The parts are copies; the whole text is not needed below (see the compiler).
    std::string().swap(a.TheFormula);
    std::string().swap(text);
    switch (a.TheType) {
      case ftValue:
      case ftConst: return a.Value;
      case ftName:
        return a.Index >= 0 && static_cast<std::size_t>(a.Index) < variables.size() ? variables[a.Index].Value
                                                                                   : NaN;
      case ftArrayItem:
        if (a.Index < 0) return NaN;
        return ArrayElement(arrays[a.Index], Value(std::move(a.Index1), depth + 1));
      case ftMatrixItem: {
        if (a.Index < 0) return NaN;
        TFloat i = Value(std::move(a.Index1), depth + 1);
        TFloat j = Value(std::move(a.Index2), depth + 1);
        return MatrixElement(matrices[a.Index], i, j);
      }
      case ftStandardFunction: return StandardFunctionValue(a.TheFunction, Value(std::move(a.Argument), depth + 1));
      case ftSpecialFunction: {
        int count = SpecialFunctionArgumentCounts[a.TheSpecial];
        if (a.TheSpecial == spfNone) return 0;
        if (count != static_cast<int>(a.SpecialArguments.size())) return NaN;
        TFloat args[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k) args[k] = Value(std::move(a.SpecialArguments[k]), depth + 1);
        return SpecialFromArguments(a.TheSpecial, args, static_cast<std::size_t>(count));
      }
      case ftBoolean: {
        TFloat l = Value(std::move(a.LOperand), depth + 1);
        TFloat r = Value(std::move(a.ROperand), depth + 1);
        return BooleanFunctionValue(l, r, a.TheBoolean);
      }
      case ftPower: {
        TFloat b = Value(std::move(a.LOperand), depth + 1);
        TFloat e = Value(std::move(a.ROperand), depth + 1);  // an empty exponent is 0
        return PowerValue(b, e);
      }
      case ftProduct: {
        auto& f = a.SubFunctions;
        if (f.empty()) return 0;
        if (unsplit) return NaN;
        TFloat v = Value(std::move(f[0]), depth + 1);
        for (std::size_t k = 0; k < a.Operators.size() && k + 1 < f.size(); ++k) {
          TFloat x = Value(std::move(f[k + 1]), depth + 1);
          v = a.Operators[k] == '*' ? Mul(v, x) : Div(v, x);
        }
        return v;
      }
      case ftComposition: {
        auto& t = a.SubFunctions;
        if (unsplit) return NaN;
        TFloat v = 0;
        for (std::size_t k = 0; k < t.size() && k < a.Operators.size(); ++k) {
          TFloat x = Value(std::move(t[k]), depth + 1);
          v = a.Operators[k] == '-' ? Sub(v, x) : Add(v, x);
        }
        return v;
      }
      default: return NaN;
    }
  }
};

}  // namespace

// ---- Rounding ----------------------------------------------------------------------------------

std::int64_t RoundToInt64(TFloat x) {
  std::int64_t k;
  if (!RoundsToInt64(x, k)) RaiseInvalid();
  return k;
}

std::int64_t TruncToInt64(TFloat x) {
  constexpr TFloat limit = 9223372036854775808.0;
  if (std::isnan(x)) RaiseInvalid();
  TFloat r = std::trunc(x);
  if (r >= limit || r < -limit) RaiseInvalid();
  return static_cast<std::int64_t>(r);
}

bool IsTrueValue(TFloat x) {
  Ordered(x);
  return x >= 1;
}

// ---- Function tables ---------------------------------------------------------------------------

TFloat AlgebraicValue(TAlgebraicOperation operation, TFloat a, TFloat b) {
  switch (operation) {
    case aoSum: return Add(a, b);
    case aoDifference: return Sub(a, b);
    case aoProduct: return Mul(a, b);
    case aoDivision: return Div(a, b);
    default: return NaN;
  }
}

TFloat StandardFunctionValue(TStandardFunction function, TFloat x) {
  switch (function) {
    case sfNone: return 0;
    case sfSin: return Checked(std::sin(x), x);
    case sfCos: return Checked(std::cos(x), x);
    case sfTan: return Checked(std::tan(x), x);
    case sfArcSin: return std::atan2(x, Sqrt(Mul(Add(1, x), Sub(1, x))));
    case sfArcCos: return std::atan2(Sqrt(Mul(Add(1, x), Sub(1, x))), x);
    case sfArcTan: return std::atan(x);
    case sfSinh:
      Ordered(x);
      if (std::fabs(x) <= 1e-12) return 0;
      return Div(Sub(Exp(x), Exp(-x)), 2);
    case sfCosh:
      Ordered(x);
      if (std::fabs(x) <= 1e-12) return 1;
      return Div(Add(Exp(x), Exp(-x)), 2);
    case sfTanh: return std::tanh(x);
    case sfArcSinh:
      // The formula loses its digits (and at last divides by zero) for large negative x, where
      // x + sqrt(x*x + 1) cancels; the function is odd, so take it from -x.
      if (std::isnan(x)) return x;
      return x < 0 ? -ArcSinhPositive(-x) : ArcSinhPositive(x);
    case sfArcCosh: return Ln(Add(x, Mul(Sqrt(Div(Sub(x, 1), Add(x, 1))), Add(x, 1))));
    case sfArcTanh:
      if (x == 1) return std::numeric_limits<TFloat>::infinity();
      if (x == -1) return -std::numeric_limits<TFloat>::infinity();
      return Mul(0.5, Ln(Div(Add(1, x), Sub(1, x))));
    case sfLn: return Ln(x);
    case sfLog: return Mul(Ln(x), 0.4342944819032518);
    case sfExp: return Exp(x);
    case sfAbs: return std::fabs(x);
    case sfSign:
      // An ordered test: NaN is a fault, as in every other test of the language.
      Ordered(x);
      return x > 0 ? 1 : x < 0 ? -1 : 0;
    case sfDelta: return KroneckerDelta(x);
    case sfHeaviside: return OrderedHeaviside(x);
    case sfFact: {
      // The order is a 32-bit integer: beyond it the product overflows (or is 1 below it).
      Ordered(x);
      if (x >= 2147483648.0) RaiseOverflow();
      if (x <= -2147483648.0) return 1;
      const int n = static_cast<int>(TruncToInt64(x));
      if (n > 170) RaiseOverflow();
      return Factorial(n);
    }
    case sfRound: return static_cast<TFloat>(RoundToInt64(x));
    case sfTrunc: return static_cast<TFloat>(TruncToInt64(x));
    case sfFrac: return Sub(x, std::trunc(x));
    case sfNot: return IsTrueValue(x) ? 0 : 1;
  }
  return NaN;
}

TFloat BooleanFunctionValue(TFloat a, TFloat b, TBooleanOperator op) {
  switch (op) {
    case boNone: return 0;
    case boEqual: return a == b ? 1 : 0;
    case boInEqual: return a == b ? 0 : 1;
    case boLess: return Less(a, b);
    case boMore: return Less(b, a);
    case boAnd: return IsTrueValue(a) && IsTrueValue(b) ? 1 : 0;
    case boOr: return IsTrueValue(a) || IsTrueValue(b) ? 1 : 0;
    case boXor: {
      bool ta = IsTrueValue(a);
      bool tb = IsTrueValue(b);
      return ta != tb ? 1 : 0;
    }
  }
  return 0;
}

TFloat PowerValue(TFloat base, TFloat exponent) {
  if (exponent == 0) return 1;
  if (base == 0) {
    Ordered(exponent);
    if (exponent > 0) return 0;
  }
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0) {
    std::uint32_t n = static_cast<std::uint32_t>(std::fabs(exponent));
    TFloat r = 1, p = base;
    for (;;) {
      if (n & 1u) r = Mul(r, p);
      n >>= 1;
      if (n == 0) break;
      p = Mul(p, p);
    }
    return exponent < 0 ? Div(1, r) : r;
  }
  Ordered(base);
  if (base < 0) RaiseInvalid();
  return Exp(Mul(exponent, Ln(base)));
}

TFloat SpecialFunctionValue(TSpecialFunction kind, TFloat first, TFloat second, TFloat x) {
  int n = 0, m = 0;
  switch (kind) {
    case spfLegendrePn:
    case spfDLegendrePn:
    case spfd2LegendrePn:
      if (!IntegerOrder(first, n)) return NaN;
      return CallLibrary([&] {
        return kind == spfLegendrePn ? LegPn(n, x) : kind == spfDLegendrePn ? dLegPn(n, x) : d2LegPn(n, x);
      });
    case spfLegendrePnm:
    case spfDLegendrePnm:
    case spfLegendrePnmDSqrt:
      if (!IntegerOrder(first, n) || !IntegerOrder(second, m)) return NaN;
      return CallLibrary([&] {
        return kind == spfLegendrePnm    ? LegPnm(n, m, x)
               : kind == spfDLegendrePnm ? dLegPnm(n, m, x)
                                         : LegPnmDSqrtX(n, m, x);
      });
    case spfBesJ0: return CallLibrary([&] { return BesJ0(x); });
    case spfBesY0: return CallLibrary([&] { return BesY0(x); });
    case spfBesJ1: return CallLibrary([&] { return BesJ1(x); });
    case spfBesY1: return CallLibrary([&] { return BesY1(x); });
    case spfBesI0: return CallLibrary([&] { return BesI0(x); });
    case spfBesK0: return CallLibrary([&] { return BesK0(x); });
    case spfBesI1: return CallLibrary([&] { return BesI1(x); });
    case spfBesK1: return CallLibrary([&] { return BesK1(x); });
    case spfBesJnu: return CallLibrary([&] { return BesJnu(first, x); });
    case spfBesYnu: return CallLibrary([&] { return BesYnu(first, x); });
    case spfBesInu: return CallLibrary([&] { return BesInu(first, x); });
    case spfBesKnu: return CallLibrary([&] { return BesKnu(first, x); });
    default: return 0;
  }
}

// ---- Evaluation --------------------------------------------------------------------------------

TFloat EvaluateFormulaText(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                           const TNamedMatrices& matrices) {
  if (text.size() > MaxFormulaLength) return NaN;
  try {
    DirectEvaluator e{variables, arrays, matrices};
    return e.Value(text, 0);
  } catch (const TTooDeep&) {
    return NaN;
  } catch (const std::bad_alloc&) {
    return NaN;
  } catch (const std::length_error&) {
    return NaN;
  }
}

namespace {
// The length of a table in bytes: compared with a program's needs without dividing.
template <class T>
inline std::size_t Bytes(const std::vector<T>& v) {
  return static_cast<std::size_t>(reinterpret_cast<const char*>(std::to_address(v.end())) -
                                  reinterpret_cast<const char*>(v.data()));
}
TFloat EvaluateOperationList(TFormula& formula, const TVariables& variables, const TNamedArrays& arrays,
                             const TNamedMatrices& matrices);
}  // namespace

void PrepareFormula(TFormula& formula) {
  TFormulaProgram& p = formula.Program;
  p.Steps.clear();
  p.LastVariable = p.LastArray = p.LastMatrix = -1;
  p.Number = -1;
  const std::int32_t count = std::min<std::int32_t>(formula.Number,
                                                    static_cast<std::int32_t>(formula.Operations.size()));
  if (count <= 0 || !BuildProgram(formula, count)) {
    p.Steps.clear();
    return;
  }
  p.Number = formula.Number;
  p.Length = Bytes(formula.Operations);
  p.VariableBytes = static_cast<std::size_t>(p.LastVariable + 1) * sizeof(TVariable);
  p.ArrayBytes = static_cast<std::size_t>(p.LastArray + 1) * sizeof(TNamedArray);
  p.MatrixBytes = static_cast<std::size_t>(p.LastMatrix + 1) * sizeof(TNamedMatrix);
}

TFloat EvaluateFormula(TFormula& formula, const TVariables& variables, const TNamedArrays& arrays,
                       const TNamedMatrices& matrices) {
  const TFormulaProgram& p = formula.Program;
  // Table positions beyond the current tables leave the formula to the operation list, which
  // gives NaN for them.
  if (__builtin_expect(p.Number == formula.Number && p.Length == Bytes(formula.Operations) && !p.Steps.empty() &&
                           p.VariableBytes <= Bytes(variables) && p.ArrayBytes <= Bytes(arrays) &&
                           p.MatrixBytes <= Bytes(matrices),
                       1))
    return RunProgram(p, formula.Operations.data(), variables.data(), arrays.data(), matrices.data());
  return EvaluateOperationList(formula, variables, arrays, matrices);
}

namespace {

// The operation list itself, operation by operation, for what has no steps.
[[gnu::noinline]] TFloat EvaluateOperationList(TFormula& formula, const TVariables& variables,
                                               const TNamedArrays& arrays, const TNamedMatrices& matrices) {
  TFormulaOperation* ops = formula.Operations.data();
  const std::int32_t count = std::min<std::int32_t>(formula.Number,
                                                    static_cast<std::int32_t>(formula.Operations.size()));
  if (count <= 0) return 0;
  // Operand numbers come from the compiler, but a formula compiled against older tables may name
  // entries that are gone: every table position and operand is checked, a bad one gives NaN.
  auto result = [ops, count](std::int32_t k) -> TFloat {
    return static_cast<std::uint32_t>(k) < static_cast<std::uint32_t>(count) ? ops[k].Result : NaN;
  };
  for (std::int32_t i = count - 1; i >= 0; --i) {
    TFormulaOperation& op = ops[i];
    switch (op.Typ) {
      case otValue: {
        const Analytics::TValue& v = op.Value;
        switch (v.Typ) {
          case vtValue:
          case vtConst: op.Result = v.Value; break;
          case vtVariable:
            op.Result = v.index >= 0 && static_cast<std::size_t>(v.index) < variables.size()
                            ? variables[v.index].Value
                            : NaN;
            break;
          case vtArray:
            op.Result = v.index >= 0 && static_cast<std::size_t>(v.index) < arrays.size()
                            ? ArrayElement(arrays[v.index], result(v.index1))
                            : NaN;
            break;
          case vtMatrix:
            op.Result = v.index >= 0 && static_cast<std::size_t>(v.index) < matrices.size()
                            ? MatrixElement(matrices[v.index], result(v.index1), result(v.index2))
                            : NaN;
            break;
          default: break;
        }
        break;
      }
      case otAlgebraic: {
        const TFloat a = result(op.Value.index1), b = result(op.Value.index2);
        switch (op.Algebraic) {
          case aoSum: op.Result = Add(a, b); break;
          case aoDifference: op.Result = Sub(a, b); break;
          case aoProduct: op.Result = Mul(a, b); break;
          case aoDivision: op.Result = Div(a, b); break;
          default: op.Result = NaN; break;
        }
        break;
      }
      case otFunction: op.Result = StandardFunctionValue(op.StandardFunction, result(i + 1)); break;
      case otSpecFunction: {
        const TIntArray& ix = op.SpecialFunction.indexes;
        TFloat args[3] = {0, 0, 0};
        const std::size_t n = ix.size() < 3 ? ix.size() : 3;
        for (std::size_t k = 0; k < n; ++k) args[k] = result(ix[k]);
        op.Result = SpecialFromArguments(op.SpecialFunction.SpecialFunction, args, ix.size());
        break;
      }
      case otLogical: op.Result = BooleanFunctionValue(result(op.Value.index1), result(op.Value.index2), op.Logical); break;
      case otPower: op.Result = PowerValue(result(op.Value.index1), result(op.Value.index2)); break;
      default: break;
    }
  }
  return ops[0].Result;
}

}  // namespace

}  // namespace veltra
