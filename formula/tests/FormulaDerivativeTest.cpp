// Symbolic derivatives and the text algebra.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Analytics.Derivative.h"
#include "Analytics.Errors.h"
#include "Analytics.Evaluation.h"
#include "FloatFaults.h"

namespace veltra {
namespace {

// Checks the algebra on formula texts and the symbolic derivatives, first as exact texts and then
// by value. The algebra functions return simplified texts; FormulaDerivative returns true with the
// result, or false with a failure marker in the same string. In the last test Corpus makes random
// formulas, each is differentiated, and the result must pass CheckFormula and agree with a
// difference quotient of the formula. Texts are compared exactly, so a change of bracketing or
// operand order fails here even where the mathematics stays the same.
TEST(FormulaAlgebra, SimplifiesAsTheRulesSay) {
  // The calls run while the table is being built, so an exception from one of them ends the test
  // before any row is compared. Two numbers are folded and the product is written as a Pi
  // expression where it fits: 2 times 1.5707963267948966 gives Pi. Pi itself is a name, so Pi and
  // 2 stay Pi*2.
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {MultiplyFormulas("2", "3"), "6"},
      {MultiplyFormulas("Pi", "2"), "Pi*2"},
      {MultiplyFormulas("2", "Pi"), "2*Pi"},
      {MultiplyFormulas("2", "1.5707963267948966"), "Pi"},
      {MultiplyFormulas("(0.0)", "x"), "0"},
      {MultiplyFormulas("1.0", "(x+1)"), "x+1"},
      {MultiplyFormulas("x+1", "-2"), "(x+1)*(-2)"},
      {MultiplyFormulas("a[1]", "f(x)"), "a[1]*f(x)"},
      {DivideFormulas("x", "0"), "INF"},
      {DivideFormulas("0", "0"), "0"},
      {DivideFormulas("1", "4"), "0.25"},
      {SubtractFormulas("x", "x"), "0"},
      {SubtractFormulas("0", "a+b"), "-(a+b)"},
      {SubtractFormulas("", "x"), "-x"},
      {SubtractFormulas("3", "1"), "2"},
      {AddFormulas("", ""), "0"},
      {AddFormulas("1", "(tan(y))^(2)"), "1+((tan(y))^(2))"},
      {AddFormulas("0.5", "0.25"), "0.75"},
      {PowerFormula("x", "0"), "1"},
      {PowerFormula("0", "0"), "1"},
      {PowerFormula("0", "x"), "0"},
      {PowerFormula("x+1", "1"), "(x+1)"},
      {PowerFormula("x+1", "y"), "(x+1)^(y)"},
      {SquareFormula("x"), "(x)^(2)"},
      {SqrtFormula("x"), "(x)^(1/2)"},
      {BracketFormula("((x))"), "(x)"},
      {WrapOperand("-a[1]"), "(-a[1])"},
      {WrapOperand("a[1]"), "a[1]"},
      {WrapOperand("m[1][2]"), "m[1][2]"},
      {WrapOperand("-"), "-"},
      {WrapOperand("-2.5"), "(-2.5)"},
      {WrapOperand("2x"), "2x"},
      {WrapOperand("(0)"), "0"},
      {WrapOperand("a*b"), "(a*b)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  // Folding two numbers can leave the range of a double; 1e400 raises the exception instead of
  // becoming a text.
  EXPECT_THROW(MultiplyFormulas("1e200", "1e200"), EOverflow);
}

TEST(FormulaAlgebra, WholeWordsAndReplacement) {
  EXPECT_EQ(ReplaceFormulaName("t*(t+1)", "t", "u"), "u*(u+1)");
  // The inserted text is not searched again. Otherwise the t in t+1 would be replaced without end.
  EXPECT_EQ(ReplaceFormulaName("t", "t", "t+1"), "t+1");
  EXPECT_EQ(ReplaceFormulaName("tt+t1+t^t", "t", "u"), "tt+t1+t^t");  // "^" is not a separator
  EXPECT_EQ(ReplaceFormulaName("a[t]:t", "t", "(t*t)"), "a[(t*t)]:(t*t)");
  // Positions count from 1 and the last argument is where the search starts. The first two letters
  // belong to the word tt, so the single t is found at 4.
  EXPECT_EQ(FindWholeWord("t", "tt+t", 1), 4u);
  EXPECT_EQ(FindWholeWord("t", "t+t", 2), 3u);
  // 0 stands for not found, which is free because positions start at 1.
  EXPECT_EQ(FindWholeWord("", "t", 1), 0u);
  EXPECT_TRUE(ContainsName("sin(x)", "x"));
  EXPECT_FALSE(ContainsName("sin(xx)", "x"));
}

TEST(FormulaAlgebra, CrossProductOfFormulaVectors) {
  // Zeros and ones vanish on the way: the third component is 1*1-0*0, which is left as 1.
  EXPECT_EQ(StringVectorProduct({"1", "0", "0"}, {"0", "1", "0"}), (TStringVector{"0", "0", "1"}));
  EXPECT_EQ(StringVectorProduct({"a", "b", "c"}, {"x", "y", "z"}),
            (TStringVector{"(b*z)-(c*y)", "(c*x)-(a*z)", "(a*y)-(b*x)"}));
  EXPECT_EQ(StringVectorComponentProduct({"a", "1", "0"}, {"x", "y", "z"}), (TStringVector{"a*x", "y", "0"}));
}

// Results are simplified only as far as the text algebra goes: x/y keeps y/(y*y). An element such
// as a[1] can itself be the variable, but a[x] counts as constant in x because the index is not
// looked into.
TEST(FormulaDerivatives, ExactResultTexts) {
  struct Case {
    const char* text;
    const char* variable;
    const char* result;
  } cases[] = {
      {"x", "x", "1"},          {"y", "x", "0"},
      {"2", "x", "0"},          {"Pi", "x", "0"},
      {"a[1]", "a[1]", "1"},    {"a[x]", "x", "0"},
      {"sin(x)", "x", "cos(x)"}, {"exp(2*x)", "x", "exp(2*x)*2"},
      {"(x)^(2)", "x", "2*x"},  {"x*x", "x", "x+x"},
      {"x/y", "x", "y/(y*y)"},  {"2*x-sin(x)", "x", "2-cos(x)"},
      {"-x", "x", "-1"},        {"ln(x)", "x", "1/(x)"},
      {"x", " x ", "1"},        {"((x))", "x", "1"},
      {"pow(x:3)", "x", "3*((x)^(2))"},
      {"(2)^(x)", "x", "ln(2)*((2)^(x))"},
      {"2*3*x", "x", "6"},
      {"cos(x)", "x", "-sin(x)"},
      {"tan(x)", "x", "1+(tan(x))^(2)"},
  };
  for (const auto& c : cases) {
    std::string r;
    EXPECT_TRUE(FormulaDerivative(c.text, c.variable, r)) << c.text;
    EXPECT_EQ(r, c.result) << c.text;
  }
}

// On failure the whole result is the marker, without the pieces already derived around it:
// x*sin(abs(x))+1 gives the marker for abs alone.
TEST(FormulaDerivatives, FailuresCarryTheInnermostMarker) {
  struct Case {
    const char* text;
    const char* marker;
  } cases[] = {
      {"", "_DERIVATIVE_ERROR_(in Product Derivative)"},
      {"abs(x)", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(abs)"},
      {"sin(abs(x))", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(abs)"},
      {"x*sin(abs(x))+1", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(abs)"},
      {"BesselJ0(x)", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(BesselJ0)"},
      {"less(x:1)", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(less)"},
      {"SPECNONE(x)", "_DERIVATIVE_UNKNOWN_(SPECNONE)"},
      {"f(x)", "_DERIVATIVE_UNKNOWN_"},
      {"(f(x))^(x)", "_DERIVATIVE_UNKNOWN_"},
      {"(x)(y)", "_DERIVATIVE_ERROR_(in Product Derivative)"},
  };
  for (const auto& c : cases) {
    std::string r;
    EXPECT_FALSE(FormulaDerivative(c.text, "x", r)) << c.text;
    EXPECT_EQ(r, c.marker) << c.text;
    EXPECT_TRUE(IsFailedDerivative(r));
  }
  // Gives 3000 nested brackets, each with a minus. Nesting this deep has to end as an ordinary
  // failure with the plain marker.
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "(-";
  deep += "x" + std::string(3000, ')');
  std::string r;
  EXPECT_FALSE(FormulaDerivative(deep, "x", r));
  EXPECT_EQ(r, "_DERIVATIVE_ERROR_");
}

TEST(FormulaDerivatives, ArrayVectorAndJacobianForms) {
  // Nine elements in rows, one row per function and one column per variable, so element 3*i+j is
  // function i by variable j. Element 7 is v by v, hence 1.
  TStringTenzor jac = EmptyStringTenzor;
  EXPECT_TRUE(FormulaDerivative(TStringVector{"u*v", "u", "v"}, TStringVector{"u", "v", "w"}, jac));
  EXPECT_EQ(jac[0], "v");
  EXPECT_EQ(jac[1], "u");
  EXPECT_EQ(jac[2], "0");
  EXPECT_EQ(jac[3], "1");
  EXPECT_EQ(jac[7], "1");

  // The letters show which elements the call has written: work stops at the failure in element 3,
  // after the first row is complete.
  TStringTenzor partial{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  EXPECT_FALSE(FormulaDerivative(TStringVector{"u", "abs(u)", "v"}, TStringVector{"u", "v", "w"}, partial));
  EXPECT_EQ(partial[2], "0");
  EXPECT_EQ(partial[3], "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(abs)");
  EXPECT_EQ(partial[4], "e");  // later elements keep their texts

  // The array form fits the result to the number of texts and leaves the elements after a failure
  // empty, while the fixed vector below keeps what it held.
  TStringArray out{"old"};
  EXPECT_FALSE(FormulaDerivative(TStringArray{"x", "abs(x)", "x"}, "x", out));
  EXPECT_EQ(out, (TStringArray{"1", "_FUNCTION_DERIVATIVE_NOT_ALLOWED_(abs)", ""}));

  TStringVector vec{"p", "q", "r"};
  EXPECT_FALSE(FormulaDerivative(TStringVector{"x", "f(x)", "x"}, "x", vec));
  EXPECT_EQ(vec, (TStringVector{"1", "_DERIVATIVE_UNKNOWN_", "r"}));
}

// Generates differentiable formulas from the functions with rules and checks each derivative
// against a central difference of the formula itself.
struct Corpus {
  // The fixed seed repeats the same formulas from run to run of one build. Another standard
  // library may give others, since the distribution's algorithm is not standardised.
  std::mt19937 rng{7};
  // Gives 0 to n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // Each level calls itself with depth - 1 until a leaf is reached, so depth must not start below
  // zero. No text made here begins with a minus, so the unbracketed difference in case 4 cannot
  // produce "--", which the checker refuses.
  std::string Make(int depth) {
    if (depth == 0) {
      static const char* leaves[] = {"x", "y", "2", "0.5", "x", "3"};
      return leaves[Pick(6)];
    }
    static const char* functions[] = {"sin", "cos", "tan", "arctan", "sinh", "cosh", "tanh", "arcsinh", "exp"};
    switch (Pick(10)) {
      case 0: return std::string(functions[Pick(9)]) + "(" + Make(depth - 1) + ")";
      case 1: return "(" + Make(depth - 1) + ")^(2)";
      case 2: return "(" + Make(depth - 1) + ")*(" + Make(depth - 1) + ")";
      // The divisor is at least 2, so no division by zero can arise here.
      case 3: return "(" + Make(depth - 1) + ")/(2+(" + Make(depth - 1) + ")^(2))";
      case 4: return Make(depth - 1) + "-" + Make(depth - 1);
      case 5: {
        // The functions with a restricted domain get arguments inside it.
        static const char* positive[] = {"ln", "log", "arccosh"};
        // The argument is at least 2, which also satisfies arccosh, defined from 1 upwards.
        return std::string(positive[Pick(3)]) + "(2+(" + Make(depth - 1) + ")^(2))";
      }
      case 6: {
        static const char* unit[] = {"arcsin", "arccos", "arctanh"};
        // The argument stays between -0.5 and 0.5, away from the ends where these derivatives grow
        // without bound.
        return std::string(unit[Pick(3)]) + "(0.5*sin(" + Make(depth - 1) + "))";
      }
      // A base of at least 2 keeps the power real for any exponent.
      case 7: return "(2+(x)^(2))^(" + Make(depth - 1) + ")";
      case 8: return "pow((2+(" + Make(depth - 1) + ")^(2)):x)";
      default: return "(1.5)^(" + Make(depth - 1) + ")";
    }
  }
};

TEST(FormulaDerivatives, DerivativesMatchCentralDifferences) {
  Corpus corpus;
  // x must stay the first entry, because the loop writes its value through vars[0].
  TVariables vars{{"x", 0}, {"y", 0.3}};
  TNamedArrays arrays;
  TNamedMatrices matrices;
  int checked = 0;
  for (int n = 0; n < 200; ++n) {
    std::string f = corpus.Make(1 + corpus.Pick(3)), d;
    ASSERT_TRUE(FormulaDerivative(f, "x", d)) << f << " -> " << d;
    std::string message;
    // The derivative must be a text that the checker accepts, since it is evaluated like any other
    // formula.
    EXPECT_FALSE(CheckFormula(d, vars, arrays, matrices, message)) << f << " -> " << d << message;
    for (double x : {-0.7, -0.2, 0.1, 0.45, 0.9}) {
      // Leaves x at v after the call, so x has to be set back before the derivative is evaluated.
      auto at = [&](double v) {
        vars[0].Value = v;
        return EvaluateFormulaText(f, vars, arrays, matrices);
      };
      double h = 1e-6, numeric, symbolic;
      try {
        numeric = (at(x + h) - at(x - h)) / (2 * h);
        vars[0].Value = x;
        symbolic = EvaluateFormulaText(d, vars, arrays, matrices);
      } catch (const EMathError&) {
        continue;  // a corpus formula that overflows there
      }
      // Very steep places are left out, as the difference quotient is no reliable measure there.
      if (!std::isfinite(numeric) || std::fabs(numeric) > 1e6) continue;
      // The tolerance is absolute up to a slope of 1 and relative above it: a slope of 500 allows
      // 0.005.
      EXPECT_NEAR(symbolic, numeric, 1e-5 * std::max(1.0, std::fabs(numeric))) << f << " -> " << d << " at " << x;
      ++checked;
    }
  }
  // 200 formulas at 5 points give at most 1000 comparisons. The bound keeps the test from passing
  // with most of them skipped.
  EXPECT_GT(checked, 800);
}

}  // namespace
}  // namespace veltra
