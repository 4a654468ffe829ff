// Direct and compiled evaluation, the function tables, faults, Pi expressions and number text.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "Analytics.Derivative.h"
#include "Analytics.Errors.h"
#include "Analytics.Evaluation.h"
#include "Analytics.h"
#include "FloatFaults.h"
#include "Harmonex.h"

// Counts heap allocations while a test asks for it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
// Limits the count to the stretch a test is interested in, as the replaced operator new below
// serves the whole program, the test framework included.
static std::atomic<bool> gCountAllocations{false};
// When positive, the allocation that brings it to zero fails (once).
static std::atomic<long> gFailingAllocation{0};
// Replaces the global allocation function. Memory comes from malloc, so both forms of operator
// delete must hand it to free.
void* operator new(std::size_t n) {
  if (gCountAllocations) ++gAllocations;
  // Zero means switched off. Set to 3, it lets two allocations pass and fails the third; the
  // counter is then 0, so later allocations succeed again.
  if (gFailingAllocation > 0 && --gFailingAllocation == 0) throw std::bad_alloc();
  // malloc(0) may return null, which would look like a failure here, so at least one byte is
  // requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace veltra {
namespace {

// Keeps the three tables together so that both ways of evaluating see the same names and values.
// Exceptions from the evaluation pass through to the test.
struct EvaluationTables {
  TVariables variables;
  TNamedArrays arrays;
  TNamedMatrices matrices;

  double Direct(const std::string& text) const { return EvaluateFormulaText(text, variables, arrays, matrices); }
  // Compiled value; NaN with the compiler's refusal recorded in ok.
  double Compiled(const std::string& text, bool& ok) const {
    // Compiled anew for each call against the tables it is then evaluated with, so its stored
    // indexes fit them.
    TFormula f;
    ok = CompileFormula(text, variables, arrays, matrices, f);
    return ok ? EvaluateFormula(f, variables, arrays, matrices) : NaN;
  }
};

// The order of the variables matters: tests address x as entry 0 and nan as entry 2. A has indexes
// 0 to 4, M has rows 0 to 1 and columns 0 to 2. With z = 0 and y = -2, the product z*y is a
// negative zero.
EvaluationTables Sample() {
  EvaluationTables t;
  t.variables = {{"x", 0.5}, {"y", -2}, {"nan", NaN}, {"z", 0}};
  t.arrays = {{"A", 4, {10, 11, 12, 13, 14}}};
  t.matrices = {{"M", 1, 2, {{1, 2, 3}, {4, 5, 6}}}};
  return t;
}

// Indexes are rounded with halves going to the even neighbour: A[2.5] reads A[2], A[3.5] reads
// A[4] and A[-0.5] reads A[0], while A[-0.6] becomes -1 and gives NaN. fact cuts the fraction off
// instead, so fact(5.9) is 120.
TEST(FormulaValues, BothEvaluatorsAgreeBitForBit) {
  // The value expected for E1 has just these 15 digits; std::exp(1.0) would differ in the last
  // places and fail the exact comparison.
  const double e1 = 2.71828182845905;
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"A[2.5]", 12},         {"A[3.5]", 14},         {"A[-0.5]", 10},      {"A[4]", 14},
      {"M[1][2]", 6},         {"M[0.5][1.5]", 3},     {"fact(5)", 120},     {"fact(5.9)", 120},
      {"fact(-3)", 1},        {"fact(-1e10)", 1},     {"frac(-2.5)", -0.5}, {"round(2.5)", 2},
      {"round(3.5)", 4},      {"round(-2.5)", -2},    {"trunc(-2.7)", -2},  {"sign(-0)", 0},
      {"sign(y)", -1},        {"and(0.999:1)", 0},    {"or(1:0)", 1},       {"not(0.5)", 1},
      {"xor(2:3)", 0},        {"xor(2:0)", 1},        {"pow(0:0)", 1},      {"pow(-2:3)", -8},
      {"pow(2:-2)", 0.25},    {"pow(0:5)", 0},        {"(2)^(10)", 1024},   {"NONE(5)", 0},
      {"SPECNONE(1:2:3)", 0}, {"BOOLNONE(1:1)", 0},   {"E1", e1},           {"true", 1},
      {"false", 0},           {"2*x-sin(y)", 2 * 0.5 - std::sin(-2.0)},       {"-x+1", 0.5},
      {"a/b*c", NaN},         {"x/4*2", 0.25},        {"equal(nan:nan)", 0}, {"inequal(nan:1)", 1},
      {"delta(nan)", 0},      {"delta(z)", 1},        {"Heaviside(z)", 1},  {"Heaviside(y)", 0},
      {"less(x:1)", 1},       {"more(x:1)", 0},       {"arctanh(1)", std::numeric_limits<double>::infinity()},
      {"arctanh(-1)", -std::numeric_limits<double>::infinity()},             {"sinh(1e-13)", 0},
      {"cosh(-1e-12)", 1},    {"sinh(1)", (std::exp(1.0) - std::exp(-1.0)) / 2},
      {"abs(y)", 2},          {"exp(0)", 1},          {"ln(1)", 0},         {"2.5E-3*4", 0.01},
      {"x+nan", NaN},         {"nan*0", NaN},         {"A[5]", NaN},        {"A[-0.6]", NaN},
      {"M[2][0]", NaN},       {"M[0][3]", NaN},       {"B[0]", NaN},        {"unknown", NaN},
  };
  EvaluationTables t = Sample();
  for (const auto& c : cases) {
    double direct = t.Direct(c.text);
    bool ok;
    double compiled = t.Compiled(c.text, ok);
    // NaN equals nothing, itself included, so it needs its own branch. Only the direct value is
    // judged for these rows, and the compiler is free to refuse them.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(direct)) << c.text;
    } else {
      EXPECT_EQ(direct, c.value) << c.text;
      // A refused formula has no compiled value to compare.
      ASSERT_TRUE(ok) << c.text;
      // Comparing the bits also tells -0 from 0, which == treats as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(direct), std::bit_cast<std::uint64_t>(compiled)) << c.text;
    }
  }
}

// Direct evaluation gives a defined answer even for texts that the checker reports as faulty, such
// as the empty text or (x)(y). The tables are empty here, so x is an unknown name.
TEST(FormulaValues, EmptyAndUnknownTexts) {
  EvaluationTables t;
  EXPECT_EQ(t.Direct(""), 0);
  EXPECT_EQ(t.Direct("  ( )  "), 0);
  EXPECT_TRUE(std::isnan(t.Direct("x")));
  EXPECT_TRUE(std::isnan(t.Direct("1e400")));  // not finite, hence a name
  EXPECT_TRUE(std::isnan(t.Direct("(x)(y)")));
  EXPECT_EQ(t.Direct("pow(3)"), 1);            // an empty exponent counts as 0
  EXPECT_EQ(t.Direct("2*"), 2);                // the trailing operator is ignored
  // A formula without operations has the same value as an empty text.
  TFormula empty;
  EXPECT_EQ(EvaluateFormula(empty, t.variables, t.arrays, t.matrices), 0);
}

// Most comparisons here are exact, so the library has to use the same operations in the same
// order; a formula that is merely equal in mathematics can differ in the last bit.
TEST(FormulaValues, StandardFunctionsFollowTheirFixedFormulas) {
  const double x = 0.3;
  // The factored form keeps its accuracy for x near 1, where 1 - x*x would lose digits.
  EXPECT_EQ(StandardFunctionValue(sfArcSin, x), std::atan2(x, std::sqrt((1 + x) * (1 - x))));
  EXPECT_EQ(StandardFunctionValue(sfArcCos, x), std::atan2(std::sqrt((1 + x) * (1 - x)), x));
  EXPECT_EQ(StandardFunctionValue(sfLog, 1000), std::log(1000.0) * 0.4342944819032518);
  EXPECT_NEAR(StandardFunctionValue(sfLog, 1000), 3, 1e-15);
  EXPECT_EQ(StandardFunctionValue(sfCosh, 2), (std::exp(2.0) + std::exp(-2.0)) / 2);
  // Written as ln(x + sqrt((x-1)/(x+1))*(x+1)); for x = 2 the quotient is 1/3 and the factor 3.
  EXPECT_EQ(StandardFunctionValue(sfArcCosh, 2), std::log(2 + std::sqrt(1.0 / 3.0) * 3));
  for (double v : {0.0, 0.5, 3.0, 1e6}) {
    EXPECT_EQ(StandardFunctionValue(sfArcSinh, v), std::log(v + std::sqrt(v * v + 1))) << v;
  }
  // Odd for negative arguments, accurate where the plain formula cancels.
  for (double v : {-0.5, -1e6, -1e7, -1e9, -1e150}) {
    // For v = -1e9 the plain formula fails: v*v + 1 rounds to 1e18, the root is 1e9, and the sum
    // is 0 with no logarithm. Taking the positive argument and changing the sign avoids this.
    EXPECT_EQ(StandardFunctionValue(sfArcSinh, v), -StandardFunctionValue(sfArcSinh, -v)) << v;
    EXPECT_NEAR(StandardFunctionValue(sfArcSinh, v), std::asinh(v), 4e-16 * std::fabs(std::asinh(v))) << v;
  }
}

// The exponential with the logarithm serves fractional exponents. Whole exponents also accept a
// negative base, which has no real logarithm: -3 to the power -3 is exactly -1.0/27.
TEST(FormulaValues, PowerWithFractionalExponentUsesTheExponential) {
  EXPECT_NEAR(PowerValue(2, 0.5), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(PowerValue(2, 0.5), std::exp(0.5 * std::log(2.0)));
  EXPECT_NEAR(PowerValue(1.1, 7), std::pow(1.1, 7), 1e-15);
  EXPECT_EQ(PowerValue(-3, -3), -1.0 / 27);
}

// The outcome of an evaluation as one comparable value; None also covers a result of NaN without
// an exception.
enum class Fault { None, ZeroDivide, Invalid, Overflow };

// Runs f and turns the exception class into a Fault. Any other exception passes on to the test
// framework and fails the test.
Fault FaultOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EZeroDivide&) {
    return Fault::ZeroDivide;
  } catch (const EInvalidOp&) {
    return Fault::Invalid;
  } catch (const EOverflow&) {
    return Fault::Overflow;
  }
  return Fault::None;
}

// NaN flows through arithmetic, equal, inequal and delta without a fault, but ordered comparisons,
// logical functions and conversions to a whole number raise an invalid operation. A[7] is merely
// outside the table and gives NaN, while 1e19 in A[1e19] exceeds 64 bits. fact(171) is the first
// factorial beyond a double, and pow(10:-400) counts as overflow although its value would be tiny.
TEST(FormulaValues, ArithmeticFaultsRaiseTheCoreExceptions) {
  struct Case {
    const char* text;
    Fault fault;
  } cases[] = {
      {"1/0", Fault::ZeroDivide},         {"ln(0)", Fault::ZeroDivide},       {"0/0", Fault::Invalid},
      {"ln(-1)", Fault::Invalid},         {"arcsin(2)", Fault::Invalid},      {"arccos(-1.5)", Fault::Invalid},
      {"arccosh(0.5)", Fault::Invalid},   {"pow(-8:1/3)", Fault::Invalid},    {"round(1e300)", Fault::Invalid},
      {"trunc(-1e19)", Fault::Invalid},   {"less(nan:1)", Fault::Invalid},    {"more(1:nan)", Fault::Invalid},
      {"not(nan)", Fault::Invalid},       {"Heaviside(nan)", Fault::Invalid}, {"and(nan:1)", Fault::Invalid},
      {"and(1:nan)", Fault::Invalid},     {"or(0:nan)", Fault::Invalid},      {"xor(1:nan)", Fault::Invalid},
      {"sign(nan)", Fault::Invalid},      {"A[nan]", Fault::Invalid},         {"A[1e19]", Fault::Invalid},
      {"fact(nan)", Fault::Invalid},      {"LegendrePn(nan:x)", Fault::Invalid},
      {"exp(1000)", Fault::Overflow},     {"fact(171)", Fault::Overflow},     {"fact(3e9)", Fault::Overflow},
      {"1e300*1e300", Fault::Overflow},   {"pow(10:-400)", Fault::Overflow},  {"sinh(800)", Fault::Overflow},
      {"arcsinh(1e200)", Fault::Overflow}, {"pow(0:-1)", Fault::ZeroDivide},
      {"equal(nan:1)", Fault::None},      {"inequal(nan:nan)", Fault::None},  {"delta(nan)", Fault::None},
      {"and(0:nan)", Fault::None},        {"or(1:nan)", Fault::None},         {"nan+1", Fault::None},
      {"nan/0", Fault::None},             {"A[7]", Fault::None},              {"arcsinh(-1e8)", Fault::None},
      {"LegendrePn(3e9:x)", Fault::None},
  };
  EvaluationTables t = Sample();
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf([&] { t.Direct(c.text); }), c.fault) << "direct " << c.text;
    // Not checked afterwards: a refused formula raises nothing and so counts as Fault::None.
    bool ok = false;
    // The compiled form visits every operand of and/or; compare only where that cannot differ.
    Fault compiled = FaultOf([&] { t.Compiled(c.text, ok); });
    // Direct evaluation stops at and(0 or or(1 because the result is settled, and never meets the
    // nan that follows.
    if (std::strncmp(c.text, "and(0", 5) != 0 && std::strncmp(c.text, "or(1", 4) != 0) {
      EXPECT_EQ(compiled, c.fault) << "compiled " << c.text;
    }
  }
}

// A compiled formula refers to table entries and holds no copy of their values, so it can be used
// again after the values change.
TEST(FormulaValues, CompiledFormulaReadsTheCurrentValuesAndAllocatesNothing) {
  EvaluationTables t;
  t.variables = {{"R", 2}, {"x", 0.25}};
  t.arrays = {{"L", 2, {0, 0.1, 0.7}}};
  TFormula f;
  ASSERT_TRUE(CompileFormula("R*cos(2*Pi*L[1])*sin(Pi*L[2])+(x)^(2)", t.variables, t.arrays, t.matrices, f));
  // Captures the tables by reference, so each call computes the expectation from the values of
  // that moment.
  auto expected = [&] {
    return t.variables[0].Value * std::cos(2 * 3.141592653589793 * t.arrays[0].A[1]) *
               std::sin(3.141592653589793 * t.arrays[0].A[2]) +
           t.variables[1].Value * t.variables[1].Value;
  };
  // Runs before counting starts, so anything set up once at the first evaluation is not charged to
  // the second.
  double first = EvaluateFormula(f, t.variables, t.arrays, t.matrices);
  EXPECT_NEAR(first, expected(), 1e-15);
  t.variables[1].Value = 3;
  t.arrays[0].A[1] = 0.4;
  gAllocations = 0;
  gCountAllocations = true;
  double second = EvaluateFormula(f, t.variables, t.arrays, t.matrices);
  // Counting stops before the checks, because the test framework may allocate memory itself.
  gCountAllocations = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_NEAR(second, expected(), 1e-14);
  // Makes sure the second evaluation did not just repeat the first value.
  EXPECT_NE(first, second);
}

// Covers the loop a caller runs for each point: write the array values, then evaluate three
// formulas as one vector. The names are added before MakeTheFormula, since the formulas refer to
// them.
TEST(FormulaValues, TranslatorHotPathAllocatesNothingPerPoint) {
  TTranslator t;
  t.Create();
  t.AddVariable("R", "2");
  t.AddArray("L", "3");
  TFormulaVector f;
  ASSERT_TRUE(t.MakeTheFormula(TStringVector{"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "L[2]"}, f));
  gAllocations = 0;
  gCountAllocations = true;
  // Lives outside the loop, so the checks below see the last point, where L[1] is 99/100.
  TVector p{};
  for (int i = 0; i < 100; ++i) {
    // Writes to array 0 from element 1 on: L[1] becomes i/100 and L[2] becomes 0.5.
    t.SetArrayValues(0, 1, {i / 100.0, 0.5});
    p = t.CalculateValue(f);
  }
  gCountAllocations = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_NEAR(p[0], 2 * std::cos(2 * 3.141592653589793 * 0.99), 1e-14);
  EXPECT_EQ(p[2], 0.5);
}

// The compiled formulas keep indexes that no longer exist once the tables shrink. Each access has
// to be tested against the present size, as it would otherwise read outside the memory.
TEST(FormulaValues, StaleCompiledFormulaGivesNaNAfterTheTablesShrank) {
  EvaluationTables t;
  t.variables = {{"a", 1}, {"b", 2}};
  t.arrays = {{"A", 2, {1, 2, 3}}};
  t.matrices = {{"M", 1, 1, {{1, 2}, {3, 4}}}};
  TFormula fb, fa, fm;
  ASSERT_TRUE(CompileFormula("b", t.variables, t.arrays, t.matrices, fb));
  ASSERT_TRUE(CompileFormula("A[2]", t.variables, t.arrays, t.matrices, fa));
  ASSERT_TRUE(CompileFormula("M[1][1]", t.variables, t.arrays, t.matrices, fm));
  // Removes b, so index 1 in fb now lies past the end of the variables.
  DeleteVariableAt(1, t.variables);
  // The real length of the element list has to be the limit, as the declared highest index still
  // admits A[2].
  t.arrays[0].A.resize(1);  // mi1 still says 2
  // Row 1 is still there but empty, so the column must be tested against its own row.
  t.matrices[0].M[1].clear();
  EXPECT_TRUE(std::isnan(EvaluateFormula(fb, t.variables, t.arrays, t.matrices)));
  EXPECT_TRUE(std::isnan(EvaluateFormula(fa, t.variables, t.arrays, t.matrices)));
  EXPECT_TRUE(std::isnan(EvaluateFormula(fm, t.variables, t.arrays, t.matrices)));
  t.arrays.clear();
  EXPECT_TRUE(std::isnan(EvaluateFormula(fa, t.variables, t.arrays, t.matrices)));
}

// A sum starts from 0, so its sign of zero and its NaNs are those of 0 + t and 0 - t, whatever
// shortcut the compiled form takes for them.
TEST(FormulaValues, SignedZerosAndNaNsOfSumsAgreeBitForBit) {
  // 0.0 times -2.0 is -0. Adding it to 0 or subtracting it from 0 gives +0, so z*y keeps its sign
  // while +z*y loses it.
  const double negativeZero = 0.0 * -2.0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* text;
    double expected;  // computed here by the rule of the language
  } cases[] = {
      {"z*y", negativeZero},           {"+z*y", 0.0 + negativeZero},   {"-z*y", 0.0 - negativeZero},
      {"-z", 0.0 - 0.0},               {"x-x", (0.0 + 0.5) - 0.5},     {"-x", -0.5},
      {"-nan", 0.0 - nan},             {"+nan", 0.0 + nan},            {"-(-nan)", 0.0 - (0.0 - nan)},
      {"-z*y-z*y", (0.0 - negativeZero) - negativeZero},
  };
  EvaluationTables t = Sample();
  // Puts the same NaN into the table that the expectations were computed from, because the
  // comparison includes its bits. Entry 2 is the variable nan.
  t.variables[2].Value = nan;
  for (const auto& c : cases) {
    bool ok;
    const double compiled = t.Compiled(c.text, ok);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(compiled), std::bit_cast<std::uint64_t>(c.expected)) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t.Direct(c.text)), std::bit_cast<std::uint64_t>(c.expected)) << c.text;
  }
}

// Operation lists written by hand: evaluated as they stand, also where they hold what the compiler
// never writes, and again after the list was changed.
TEST(FormulaValues, HandWrittenOperationListsEvaluateAsWritten) {
  EvaluationTables t = Sample();
  // Makes an operand. The index is used only for a variable and otherwise stays -1.
  auto value = [](TValueType typ, double v, std::int32_t index = -1) {
    TFormulaOperation op;
    op.Typ = otValue;
    op.Value.Typ = typ;
    op.Value.Value = v;
    op.Value.index = index;
    return op;
  };
  // Makes an operator; l and r are the positions of its operands in the same list.
  auto binary = [](TAlgebraicOperation a, std::int32_t l, std::int32_t r) {
    TFormulaOperation op;
    op.Typ = otAlgebraic;
    op.Algebraic = a;
    op.Value.index1 = l;
    op.Value.index2 = r;
    return op;
  };
  // x * 3 - 1, listed by hand without preparing.
  TFormula f;
  // The root stands first and operands follow their operator: operation 0 is (1) - (4), operation
  // 1 is (2) * (3). With x = 0.5 this gives 1.5 - 1 = 0.5.
  AppendFormulaOperation(binary(aoDifference, 1, 4), f);
  AppendFormulaOperation(binary(aoProduct, 2, 3), f);
  // The NaN shows that a variable takes its value from table entry 0 and not from this field.
  AppendFormulaOperation(value(vtVariable, NaN, 0), f);
  AppendFormulaOperation(value(vtValue, 3), f);
  AppendFormulaOperation(value(vtValue, 1), f);
  f.Number = 5;
  // Evaluation has to work before PrepareFormula was called, and give the same value after it.
  EXPECT_EQ(EvaluateFormula(f, t.variables, t.arrays, t.matrices), 0.5);
  PrepareFormula(f);
  EXPECT_EQ(EvaluateFormula(f, t.variables, t.arrays, t.matrices), 0.5);
  EXPECT_EQ(f.Operations[2].Result, 0.5);  // every operation keeps its value
  EXPECT_EQ(f.Operations[1].Result, 1.5);

  // Grown after preparing: the longer list is what counts.
  f.Operations[0].Value.index2 = 5;
  AppendFormulaOperation(value(vtValue, 2), f);
  f.Number = 6;
  EXPECT_EQ(EvaluateFormula(f, t.variables, t.arrays, t.matrices), -0.5);

  // An operand outside the list is NaN; an undefined operation keeps the Result it holds.
  TFormula g;
  // Operand 7 does not exist in a list of two operations.
  AppendFormulaOperation(binary(aoSum, 1, 7), g);
  AppendFormulaOperation(value(vtValue, 1), g);
  g.Number = 2;
  PrepareFormula(g);
  EXPECT_TRUE(std::isnan(EvaluateFormula(g, t.variables, t.arrays, t.matrices)));
  TFormula h;
  AppendFormulaOperation(binary(aoProduct, 1, 2), h);
  AppendFormulaOperation(value(vtValue, 4), h);
  AppendFormulaOperation(TFormulaOperation{}, h);
  // The undefined operation supplies this value to the product: 4 * 2.5 = 10.
  h.Operations[2].Result = 2.5;
  h.Number = 3;
  PrepareFormula(h);
  EXPECT_EQ(EvaluateFormula(h, t.variables, t.arrays, t.matrices), 10);
}

// An even number of minus signs would leave x = 1, so NaN can come only from the depth of the
// nesting. No exception may escape either.
TEST(FormulaValues, DeepNestingGivesNaNInDirectEvaluation) {
  EvaluationTables t;
  t.variables = {{"x", 1}};
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "(-";
  deep += "x" + std::string(3000, ')');
  EXPECT_TRUE(std::isnan(t.Direct(deep)));
}

// Bessel orders are passed on with their fraction, while Legendre degrees and orders are cut to
// whole numbers: 2.9 becomes 2, and 3.7:2.2 becomes 3 and 2.
TEST(FormulaValues, SpecialFunctionsReachTheLibraryWithTheirOrders) {
  EvaluationTables t;
  t.variables = {{"x", 0.37}};
  // The same literal as in the table, so the direct library calls receive an identical argument
  // and the results can match bit for bit.
  const double x = 0.37;
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"BesselJ(0.5:x)", BesJnu(0.5, x)},   {"BesselY(1.5:x)", BesYnu(1.5, x)},
      {"BesselI(2.25:x)", BesInu(2.25, x)}, {"BesselK(0.75:x)", BesKnu(0.75, x)},
      {"BesselJ0(x)", BesJ0(x)},            {"BesselY0(x)", BesY0(x)},
      {"BesselJ1(x)", BesJ1(x)},            {"BesselY1(x)", BesY1(x)},
      {"BesselI0(x)", BesI0(x)},            {"BesselK0(x)", BesK0(x)},
      {"BesselI1(x)", BesI1(x)},            {"BesselK1(x)", BesK1(x)},
      {"LegendrePn(2.9:x)", LegPn(2, x)},   {"DLegendrePn(3:x)", dLegPn(3, x)},
      {"D2LegendrePn(4.1:x)", d2LegPn(4, x)}, {"LegendrePnm(3:1:x)", LegPnm(3, 1, x)},
      {"DLegendrePnm(3.7:2.2:x)", dLegPnm(3, 2, x)}, {"LegendrePnmDSqrt(4:3:x)", LegPnmDSqrtX(4, 3, x)},
  };
  for (const auto& c : cases) {
    // Not checked: a refused formula would return NaN and fail the comparison below.
    bool ok;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t.Direct(c.text)), std::bit_cast<std::uint64_t>(c.expected)) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t.Compiled(c.text, ok)), std::bit_cast<std::uint64_t>(c.expected)) << c.text;
  }
  // An independent check that the orders arrive as intended: P2(x) = (3x^2 - 1)/2.
  EXPECT_NEAR(t.Direct("LegendrePn(2.9:x)"), (3 * x * x - 1) / 2, 1e-15);
  EXPECT_NEAR(t.Direct("BesselJ(0.5:x)"), std::cyl_bessel_j(0.5, x), 1e-15);
  // A negative degree truncates to -2, which the library answers with NaN.
  EXPECT_TRUE(std::isnan(t.Direct("LegendrePn(-2.9:x)")));
  // An order beyond 32 bits gives NaN for the call instead of wrapping.
  EXPECT_TRUE(std::isnan(t.Direct("LegendrePnm(5e9:1:x)")));
  EXPECT_TRUE(std::isnan(t.Direct("BesselJ(1:2:x)")));
}

TEST(FormulaPiExpressions, EveryTextEvaluatesToThePublishedDouble) {
  // Compared by position, so the order must follow the library's list. A missing entry would be
  // filled with 0 and fail.
  const double published[PiExpressionCount] = {
      6.283185307179586,  4.71238898038469,   3.141592653589793,   2.356194490192345,  2.0943951023931953,
      1.5707963267948966, 1.0471975511965976, 0.7853981633974483,  0.6283185307179586, 0.5235987755982988,
      0.39269908169872414, 0.3141592653589793, 0.15707963267948966, 5.497787143782138, 3.9269908169872414,
      5.759586531581287,  5.235987755982989,  4.1887902047863905,  3.6651914291880923, 2.6179938779914944,
      5.890486225480862,  5.497787143782138,  5.105088062083414,   4.71238898038469,   4.319689898685965,
      3.9269908169872414, 3.5342917352885173, 2.748893571891069,   2.356194490192345,  1.9634954084936207,
      1.1780972450961724};
  for (int i = 0; i < PiExpressionCount; ++i) EXPECT_EQ(PiExpressionValues()[i], published[i]) << i;
}

// A value within a step or so of a known Pi expression is written as that expression, others with
// up to 15 significant digits. Small and large numbers change to an exponent: 1e-5 is still
// 0.00001 but 1e-6 is 1E-6, and 1e15 is 1E+15 while a number of 15 digits stays plain.
TEST(FormulaPiExpressions, NumbersAreWrittenAsPiExpressionsOrPlainText) {
  const double twoPi = 6.283185307179586;
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {4.71238898038469, "3/2*Pi"},
      {-4.71238898038469, "-3/2*Pi"},
      {3.9269908169872414, "5/4*Pi"},
      {5.497787143782138, "7/4*Pi"},
      {2.356194490192345, "3/4*Pi"},
      {std::nextafter(twoPi, 10), "2*Pi"},
      {std::nextafter(twoPi, 0), "2*Pi"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {1e-6, "1E-6"},
      {1e15, "1E+15"},
      {1.5e20, "1.5E+20"},
      {1e-5, "0.00001"},
      {123456789012345.0, "123456789012345"},
      {-2.5e-7, "-2.5E-7"},
      {2, "2"},
      {0, "0"},
      {NaN, "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberToFormulaText(c.value), c.text) << c.value;
  // Four steps above 2*Pi, about 3.6e-15, is too far for the expression, so the plain digits are
  // written.
  double far = twoPi;
  for (int i = 0; i < 4; ++i) far = std::nextafter(far, 10);
  EXPECT_EQ(NumberToFormulaText(far), "6.28318530717959");
  EXPECT_EQ(VectorToStringVector({0, 3.141592653589793, -1.5707963267948966}),
            (TStringVector{"0", "Pi", "-Pi/2"}));
}

// Running out of memory anywhere inside the checker, the compiler, the direct evaluation or the
// derivative ends as their own failure; std::bad_alloc does not reach the caller.
TEST(FormulaValues, AFailedAllocationAnywhereEndsAsTheReadersOwnFailure) {
  EvaluationTables t = Sample();
  // Mixes variables, functions, array and matrix access, a quotient and a power, so that
  // allocations fail in many different places.
  const std::string text = "2*x-sin(y)+A[less(x:1)]*M[1][2]/(x)^(3)+x*x*y";
  // Each reader answers whether its result is one of its own: a value or a failure it reports.
  const std::function<bool()> readers[] = {
      [&] {
        TFormulaError code;
        std::string part;
        // A fault may be reported for a sound text when memory runs out, but it must come with a
        // code.
        return !FindFormulaError(text, t.variables, t.arrays, t.matrices, code, part) || code != feNone;
      },
      [&] {
        TFormula f;
        // Refusing to compile is an accepted failure. Once compiled, the formula must give a
        // number, because all its entries exist in Sample.
        if (!CompileFormula(text, t.variables, t.arrays, t.matrices, f)) return true;
        return !std::isnan(EvaluateFormula(f, t.variables, t.arrays, t.matrices));
      },
      [&] {
        // Any value will do here, NaN included; only an escaping exception counts against it.
        t.Direct(text);
        return true;
      },
      [&] {
        std::string d;
        return FormulaDerivative(text, "x", d) || d == DerivativeErrorMarker;
      },
  };
  // First runs each reader undisturbed to count its allocations, then once per allocation with
  // just that one failing.
  for (std::size_t r = 0; r < std::size(readers); ++r) {
    gAllocations = 0;
    gCountAllocations = true;
    EXPECT_TRUE(readers[r]());
    gCountAllocations = false;
    const long total = gAllocations.load();
    // Without any allocation the loop below would test nothing.
    ASSERT_GT(total, 0) << r;
    for (long k = 1; k <= total; ++k) {
      bool own = false;
      bool threw = false;
      gFailingAllocation = k;
      try {
        own = readers[r]();
      } catch (...) {
        threw = true;
      }
      // Switched off at once, so a failure that was not used up cannot hit the test framework.
      gFailingAllocation = 0;
      EXPECT_FALSE(threw) << "reader " << r << ", allocation " << k;
      // A thrown exception is already reported by the line before, so it is not counted a second
      // time.
      EXPECT_TRUE(own || threw) << "reader " << r << ", allocation " << k;
    }
  }
}

}  // namespace
}  // namespace veltra
