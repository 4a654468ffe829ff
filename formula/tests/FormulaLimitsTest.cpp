// Texts at and beyond the nesting and length limits, and derivatives that must neither raise nor
// nest one level per part.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "Analytics.Derivative.h"
#include "Analytics.Errors.h"
#include "Analytics.Evaluation.h"
#include "Analytics.h"

namespace veltra {
namespace {

struct LimitTables {
  TVariables variables{{"x", 0.75}, {"y", 1.5}};
  TNamedArrays arrays{{"A", 1, {0, 1}}};
  TNamedMatrices matrices{{"M", 0, 0, {{0}}}};

  double Direct(const std::string& text) const { return EvaluateFormulaText(text, variables, arrays, matrices); }
  bool Compile(const std::string& text, TFormula& f) const {
    return CompileFormula(text, variables, arrays, matrices, f);
  }
  bool Faulty(const std::string& text, TFormulaError& code) const {
    std::string part;
    return FindFormulaError(text, variables, arrays, matrices, code, part);
  }
};

// Each construction wraps a text in one more part; levels is how many reading levels a wrap adds.
struct Nesting {
  const char* what;
  int levels;
  std::function<std::string(const std::string&)> wrap;
};

std::string Nest(const Nesting& n, int times) {
  std::string s = "0";
  for (int i = 0; i < times; ++i) s = n.wrap(s);
  return s;
}

const Nesting Constructions[] = {
    {"function call", 1, [](const std::string& s) { return "sin(" + s + ")"; }},
    {"array index", 1, [](const std::string& s) { return "A[" + s + "]"; }},
    {"matrix index", 1, [](const std::string& s) { return "M[0][" + s + "]"; }},
    {"comparison", 1, [](const std::string& s) { return "less(" + s + ":1)"; }},
    {"power", 1, [](const std::string& s) { return "(" + s + ")^(1)"; }},
    {"special function", 1, [](const std::string& s) { return "BesselJ0(" + s + ")"; }},
    {"sum inside a product", 2, [](const std::string& s) { return "x*(" + s + "+1)"; }},
};

TEST(FormulaLimits, AtTheNestingLimitEveryReaderAcceptsAndOneLevelMoreEveryReaderRefuses) {
  const LimitTables t;
  for (const Nesting& n : Constructions) {
    const int fits = MaxFormulaDepth / n.levels;
    SCOPED_TRACE(n.what);

    const std::string atLimit = Nest(n, fits);
    TFormulaError code;
    EXPECT_FALSE(t.Faulty(atLimit, code)) << code;
    TFormula f;
    ASSERT_TRUE(t.Compile(atLimit, f));
    const double compiled = EvaluateFormula(f, t.variables, t.arrays, t.matrices);
    EXPECT_FALSE(std::isnan(compiled));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t.Direct(atLimit)), std::bit_cast<std::uint64_t>(compiled));

    const std::string beyond = Nest(n, fits + 1);
    ASSERT_TRUE(t.Faulty(beyond, code));
    EXPECT_EQ(code, feTooDeep);
    EXPECT_FALSE(t.Compile(beyond, f));
    // The part too deep must not reach an index or an ordered test as a NaN, which would raise.
    double direct = 0;
    EXPECT_NO_THROW(direct = t.Direct(beyond));
    EXPECT_TRUE(std::isnan(direct));
    std::string message;
    EXPECT_TRUE(CheckDerivativeFunction(beyond, message));
    std::string derivative;
    bool derived = false;
    EXPECT_NO_THROW(derived = FormulaDerivative(beyond, "x", derivative));
    EXPECT_EQ(derived, !IsFailedDerivative(derivative));
  }
}

TEST(FormulaLimits, TooDeepAndTooLongTextsGetTheTranslatorsMessages) {
  TTranslator tr;
  tr.Create();
  tr.AddVariable("x", "1");
  const std::string deep = Nest(Constructions[0], MaxFormulaDepth + 1);
  EXPECT_TRUE(tr.ControlFormulaError(deep));
  EXPECT_EQ(tr.LastError(), "Error in formula \"" + deep + "\"\rThe formula is nested too deeply (more than " +
                                std::to_string(MaxFormulaDepth) + " levels).");
  EXPECT_TRUE(tr.ControlDerivativeFunction(deep));
  EXPECT_NE(tr.LastError().find("nested too deeply"), std::string::npos);

  // One byte over the limit; the message names only its beginning.
  std::string huge = "x";
  while (huge.size() <= MaxFormulaLength) huge += "+x";
  EXPECT_TRUE(tr.ControlFormulaError(huge));
  EXPECT_EQ(tr.LastError(), "Error in formula \"x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+...\"\rThe formula is too long "
                            "(more than " + std::to_string(MaxFormulaLength) + " characters).");
  EXPECT_TRUE(tr.ControlDerivativeFunction(huge));
  EXPECT_LT(tr.LastError().size(), 200u);
  TFormula f;
  EXPECT_FALSE(tr.MakeTheFormula(huge, f));
  EXPECT_EQ(f.Number, 0);
  EXPECT_TRUE(std::isnan(tr.CalculateValue(huge)));
  std::string d;
  EXPECT_FALSE(tr.Derivative(huge, "x", d));
  EXPECT_EQ(d, DerivativeErrorMarker);

  // A multi-byte character at the cut stays whole.
  const std::string accented = std::string(39, 'x').append("\xC3\xA9").append(MaxFormulaLength, 'x');
  EXPECT_TRUE(tr.ControlFormulaError(accented));
  const std::string shown = "Error in formula \"" + std::string(39, 'x') + "...\"\rThe formula";
  EXPECT_EQ(tr.LastError().substr(0, shown.size()), shown);
}

// Folding two number texts inside a derivative can overflow or divide by zero; geometry objects build
// tangents from derivatives without catching anything, so the derivative reports the failure instead.
TEST(FormulaLimits, TheDerivativeNeverRaises) {
  const char* texts[] = {"1/00*x", "x*1e200*1e200", "00/00*x*x", "1e300*1e300*(x)^(2)", "sin(1/00*x)",
                         "x+1e308*10*x"};
  for (const char* text : texts) {
    std::string r;
    bool ok = true;
    EXPECT_NO_THROW(ok = FormulaDerivative(text, "x", r)) << text;
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(r, DerivativeErrorMarker) << text;
  }
  // The failure is passed on by every form of the derivative.
  TStringVector v{"x", "1/00*x", "y"};
  TStringVector dv = v;
  EXPECT_NO_THROW(EXPECT_FALSE(FormulaDerivative(v, "x", dv)));
  EXPECT_EQ(dv[1], DerivativeErrorMarker);
}

// d/dx x^n = n x^(n-1) for the product of n factors x, and the central difference of x^n. A
// derivative nested one level per factor would be beyond the readers' depth and evaluate to NaN.
TEST(FormulaLimits, TheDerivativeOfAThousandFactorProductIsFlatAndExact) {
  LimitTables t;
  const double x = 1.0005;
  t.variables = {{"x", x}};
  std::string product = "x";
  for (int i = 1; i < 1000; ++i) product += "*x";
  std::string d;
  ASSERT_TRUE(FormulaDerivative(product, "x", d));
  const double exact = 1000 * std::pow(x, 999);
  const double direct = t.Direct(d);
  EXPECT_NEAR(direct, exact, 1e-12 * exact);
  const double h = 1e-6;
  EXPECT_NEAR(direct, (std::pow(x + h, 1000) - std::pow(x - h, 1000)) / (2 * h), 1e-6 * exact);

  // The compiler reads such a derivative too, to the same bits.
  ASSERT_TRUE(FormulaDerivative("x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x", "x", d));
  TFormula f;
  ASSERT_TRUE(t.Compile(d, f));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(EvaluateFormula(f, t.variables, t.arrays, t.matrices)), std::bit_cast<std::uint64_t>(t.Direct(d)));
  EXPECT_NEAR(t.Direct(d), 25 * std::pow(x, 24), 1e-12 * 25 * std::pow(x, 24));

  // A long sum of products stays flat as well.
  std::string sum = "x*x";
  for (int i = 1; i < 1000; ++i) sum += "+x*x";
  ASSERT_TRUE(FormulaDerivative(sum, "x", d));
  EXPECT_NEAR(t.Direct(d), 2000 * x, 1e-9);
}

// Products of three or more factors, with divisions among them, against central differences of the
// original text and against closed forms.
TEST(FormulaLimits, FlatProductsWithQuotientsMatchTheirDerivatives) {
  LimitTables t;
  const double x = 0.7, y = 1.3;
  struct Case {
    const char* text;
    double exact;  // d/dx at (x, y)
  } cases[] = {
      {"x*x*x", 3 * x * x},
      {"1/x/x/x", -3 / std::pow(x, 4)},
      {"2*x/y*x", 4 * x / y},
      {"x/(x+1)*sin(x)", std::sin(x) / ((x + 1) * (x + 1)) + x / (x + 1) * std::cos(x)},
      {"y/x*y*exp(x)", y * y * std::exp(x) * (x - 1) / (x * x)},
      {"2*3*x", 6},
      {"x*0*x", 0},
      {"A[1]*x*x/y", 2 * x / y},  // an item is a constant
  };
  for (const Case& c : cases) {
    std::string d;
    ASSERT_TRUE(FormulaDerivative(c.text, "x", d)) << c.text << " " << d;
    t.variables = {{"x", x}, {"y", y}};
    const double got = t.Direct(d);
    EXPECT_NEAR(got, c.exact, 1e-12 * std::max(1.0, std::fabs(c.exact))) << c.text << " -> " << d;
    const double h = 1e-5;
    t.variables = {{"x", x + h}, {"y", y}};
    const double up = t.Direct(c.text);
    t.variables = {{"x", x - h}, {"y", y}};
    const double down = t.Direct(c.text);
    EXPECT_NEAR(got, (up - down) / (2 * h), 1e-6 * std::max(1.0, std::fabs(c.exact))) << c.text;
  }
}

}  // namespace
}  // namespace veltra
