// Classification and compilation of formula texts.

#include <gtest/gtest.h>

#include <cmath>

#include "Analytics.Compiler.h"

namespace veltra {
namespace {

// The tables start empty, and a test fills only those its texts name. The order of the entries
// matters, because a compiled operation refers to an entry by its position, counted from 0.
struct ReadingTables {
  TVariables variables;
  TNamedArrays arrays;
  TNamedMatrices matrices;
  bool Compile(const std::string& text, TFormula& f) const {
    // Several tests compile one text after another into the same f, so it starts as a new formula
    // and nothing from the previous text can satisfy a check.
    f = TFormula{};
    return CompileFormula(text, variables, arrays, matrices, f);
  }
};

// A pair is whole only when the first bracket closes at the last character. (x)*(y) also begins
// and ends with brackets, but its first one closes after x, so both pairs stay. Blanks and
// brackets have to be stripped in turn: in "( (x) )" the inner pair shows only after the blanks
// around it are gone.
TEST(FormulaReading, NormalizingStripsOnlyWholeEnclosingPairsAndBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  (((x)))  ", "x"}, {"( (x) )", "x"}, {"(x)*(y)", "(x)*(y)"}, {"(x", "(x"},
      {"\t(x)", "\t(x)"},  // only character 32 counts as a blank
      {"", ""},            {"   ", ""},       {"(a+b)-(c)", "(a+b)-(c)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizedFormulaText(c.in), c.out) << c.in;
}

// Stripping one pair at a time by copying the rest would move about 4e10 characters for these
// 200000 pairs. No clock is read here; a quadratic version would show as a test that hardly ends.
TEST(FormulaReading, DeepBracketsNormalizeInLinearTime) {
  std::string t = std::string(200000, '(').append("x").append(200000, ')');
  NormalizeFormulaText(t);
  EXPECT_EQ(t, "x");
}

// The point needs a digit on both sides, an exponent needs digits, and blanks are refused. The two
// ends of the range differ: 1e400 is above the largest double and is refused, while 1e-400 is
// below the smallest one and reads as 0.
TEST(FormulaReading, NumbersFollowTheLanguageGrammar) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"2E-3", true, 2e-3}, {"-1.5", true, -1.5}, {"+7", true, 7},         {"1e5", true, 1e5},
      {"1e400", false, 0},  {"1e-400", true, 0},  {"2x", false, 0},        {".5", false, 0},
      {"5.", false, 0},     {"1,5", false, 0},    {"inf", false, 0},       {"nan", false, 0},
      {" 1", false, 0},     {"1E", false, 0},     {"0.1", true, 0.1},      {"", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -99, so a call that reports success without storing a number is caught.
    double v = -99;
    EXPECT_EQ(TryTextToNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// The kind follows from the shape of the text alone, as no tables are passed. A kind does not
// promise that the text compiles: x^2 and (a)^(b)^(c) are classed as products here, yet the
// compiler refuses both. Upper and lower case differ, so Sin(x) is unknown where sin(x) is a
// standard function.
TEST(FormulaReading, ClassificationTable) {
  struct Case {
    const char* text;
    TFormulaType type;
  } cases[] = {
      {"(x)^(2)", ftPower},       {"x^2", ftProduct},         {"x", ftName},
      {"2x", ftName},             {"1e400", ftName},          {"(x)*(y)", ftProduct},
      {"2E-3", ftValue},          {"aE-1", ftComposition},    {"x2E-3", ftProduct},
      {"Pi", ftConst},            {"true", ftConst},          {"Sin(x)", ftUnknown},
      {"sin(x)", ftStandardFunction}, {"NONE(5)", ftStandardFunction},
      {"sin(x)*cos(y)", ftProduct},   {"a[1]", ftArrayItem},  {"m[1][2]", ftMatrixItem},
      {"pow(2:3)", ftPower},      {"less(x:1)", ftBoolean},   {"less(x)", ftUnknown},
      {"BesselJ(1:x)", ftSpecialFunction}, {"(a)^(b)^(c)", ftProduct}, {"-x", ftComposition},
      {"", ftProduct},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyFormula(c.text, true).TheType, c.type) << c.text;
}

TEST(FormulaReading, ClassificationFillsTheKeyFields) {
  auto name = ClassifyFormula("x", true);
  EXPECT_EQ(name.Name, "x");

  auto power = ClassifyFormula("(x)^(2)", true);
  EXPECT_EQ(power.Name, "^");
  EXPECT_EQ(power.LOperand, "x");
  EXPECT_EQ(power.ROperand, "2");

  // The E follows a letter, not a digit, so the minus is an operator between two terms. The first
  // term has no sign of its own and gets a plus, which keeps one operator per term.
  auto comp = ClassifyFormula("aE-1", true);
  EXPECT_EQ(comp.SubFunctions, (TStringArray{"aE", "1"}));
  EXPECT_EQ(comp.Operators, (TCharArray{u'+', u'-'}));

  // Here a digit stands before the E, so the minus is taken for the sign of an exponent and the
  // text stays in one piece, although x2E-3 is no number.
  auto single = ClassifyFormula("x2E-3", true);
  EXPECT_EQ(single.SubFunctions, (TStringArray{"x2E-3"}));
  EXPECT_TRUE(single.Operators.empty());

  // Arguments of a special function are cut at every colon, even inside brackets, so the inner
  // less falls into two pieces. The kind and the function are still filled in, and only Error
  // tells of the failure.
  auto lost = ClassifyFormula("LegendrePn(2:less(x:1))", true);
  EXPECT_EQ(lost.TheType, ftSpecialFunction);
  EXPECT_EQ(lost.TheSpecial, spfLegendrePn);
  EXPECT_EQ(lost.SpecialArguments, (TStringArray{"2", "less(x", "1)"}));
  EXPECT_EQ(lost.Error, feArgLost);

  // One argument is enough for the kind; the empty right operand is refused later, when the text
  // is compiled.
  auto pow1 = ClassifyFormula("pow(2)", true);
  EXPECT_EQ(pow1.TheType, ftPower);
  EXPECT_EQ(pow1.LOperand, "2");
  EXPECT_EQ(pow1.ROperand, "");

  // Unlike the arguments of a special function, the operands of pow are cut only at a colon
  // outside brackets.
  auto nested = ClassifyFormula("pow((a:b):c)", true);
  EXPECT_EQ(nested.LOperand, "(a:b)");
  EXPECT_EQ(nested.ROperand, "c");

  auto matrix = ClassifyFormula("m[i+1][2]", true);
  EXPECT_EQ(matrix.Name, "m");
  EXPECT_EQ(matrix.Index1, "i+1");
  EXPECT_EQ(matrix.Index2, "2");

  // The comparison is exact, and the constant has 15 significant digits. The double nearest to e
  // is a different number and would fail here.
  auto e1 = ClassifyFormula("E1", true);
  EXPECT_EQ(e1.Index, 1);
  EXPECT_EQ(e1.Value, 2.71828182845905);
}

// An empty piece between two separators is kept, one after the last separator is dropped, and an
// empty text gives no pieces.
TEST(FormulaReading, SplittersKeepTheirEdgeRules) {
  EXPECT_EQ(SplitArguments("a::b", ':'), (TStringArray{"a", "", "b"}));
  EXPECT_EQ(SplitArguments("a:", ':'), (TStringArray{"a"}));
  EXPECT_TRUE(SplitArguments("", ':').empty());
  EXPECT_EQ(SplitArguments("f(a:b):c", ':'), (TStringArray{"f(a", "b)", "c"}));

  TStringArray parts;
  TCharArray ops;
  // Signs inside round or square brackets do not split. Operator i stands between parts i and i+1,
  // so there is normally one operator fewer than parts; "a*" breaks this and leaves an operator
  // without a right factor.
  SplitFactors("a*b[i*2]/(c*d)", parts, ops);
  EXPECT_EQ(parts, (TStringArray{"a", "b[i*2]", "(c*d)"}));
  EXPECT_EQ(ops, (TCharArray{u'*', u'/'}));
  SplitFactors("a*", parts, ops);
  EXPECT_EQ(parts, (TStringArray{"a"}));
  EXPECT_EQ(ops.size(), 1u);

  // Terms have one operator each, the first included, so the leading minus is stored and not lost.
  // The minus of 2.5E-3 belongs to the number.
  SplitTerms("-a+2.5E-3*b-(c-d)", parts, ops);
  EXPECT_EQ(parts, (TStringArray{"a", "2.5E-3*b", "(c-d)"}));
  EXPECT_EQ(ops, (TCharArray{u'-', u'+', u'-'}));
}

// Index is the position in the table that matches the kind, and -1 marks a name found in no table.
TEST(FormulaReading, AnalysisFindsTablePositions) {
  ReadingTables t;
  t.variables = {{"a", 1}, {"x", 2}};
  t.arrays = {{"A", 1, {0, 0}}};
  EXPECT_EQ(AnalyseFormula("x", false, t.variables, t.arrays, t.matrices).Index, 1);
  EXPECT_EQ(AnalyseFormula("A[0]", false, t.variables, t.arrays, t.matrices).Index, 0);
  EXPECT_EQ(AnalyseFormula("y", false, t.variables, t.arrays, t.matrices).Index, -1);
  EXPECT_EQ(AnalyseFormula("Pi", false, t.variables, t.arrays, t.matrices).Index, 0);
}

// The tree is (0 + 2*x) - sin(y), with the operator placed before its operands. Operands do not
// follow in reading order: sin(y) takes places 3 and 4, and 2*x comes after it at 5 to 7. A reader
// must therefore follow index1 and index2. The argument of sin is the next operation, at 4, and no
// index names it.
TEST(FormulaCompiling, WorkedExampleGivesExactlyEightOperations) {
  ReadingTables t;
  t.variables = {{"x", 0}, {"y", 0}};
  TFormula f;
  ASSERT_TRUE(t.Compile("2*x-sin(y)", f));
  ASSERT_EQ(f.Number, 8);
  ASSERT_EQ(f.Operations.size(), 8u);
  const auto& o = f.Operations;
  EXPECT_EQ(o[0].Typ, otAlgebraic);
  EXPECT_EQ(o[0].Algebraic, aoDifference);
  EXPECT_EQ(o[0].Value.index1, 1);
  EXPECT_EQ(o[0].Value.index2, 3);
  EXPECT_EQ(o[1].Algebraic, aoSum);
  EXPECT_EQ(o[1].Value.index1, 2);
  EXPECT_EQ(o[1].Value.index2, 5);
  // Every sum starts from this constant 0, so the first term can be added or subtracted like the
  // others.
  EXPECT_EQ(o[2].Typ, otValue);
  EXPECT_EQ(o[2].Value.Typ, vtValue);
  EXPECT_EQ(o[2].Value.Value, 0);
  EXPECT_EQ(o[3].Typ, otFunction);
  EXPECT_EQ(o[3].StandardFunction, sfSin);
  EXPECT_EQ(o[4].Value.Typ, vtVariable);
  EXPECT_EQ(o[4].Value.index, 1);
  EXPECT_EQ(o[5].Algebraic, aoProduct);
  EXPECT_EQ(o[5].Value.index1, 7);
  EXPECT_EQ(o[5].Value.index2, 6);
  EXPECT_EQ(o[6].Value.Typ, vtVariable);
  EXPECT_EQ(o[6].Value.index, 0);
  EXPECT_EQ(o[7].Value.Typ, vtValue);
  EXPECT_EQ(o[7].Value.Value, 2);
  // Fields a kind does not use keep the defaults of a new operation.
  EXPECT_EQ(o[3].Value.index1, -1);
  EXPECT_EQ(o[3].Value.index, -1);
  // A NaN is unequal even to itself, so EXPECT_EQ could not check this default.
  EXPECT_TRUE(std::isnan(o[3].Value.Value));
}

TEST(FormulaCompiling, LayoutOfSignsProductsAndItems) {
  ReadingTables t;
  t.variables = {{"a", 0}, {"b", 0}, {"c", 0}, {"x", 0}, {"i", 0}};
  t.matrices = {{"m", 1, 1, {{0, 0}, {0, 0}}}};
  TFormula f;

  // No operation for a sign is needed: -x becomes 0 - x.
  ASSERT_TRUE(t.Compile("-x", f));
  ASSERT_EQ(f.Number, 3);
  EXPECT_EQ(f.Operations[0].Algebraic, aoDifference);
  EXPECT_EQ(f.Operations[0].Value.index1, 1);
  EXPECT_EQ(f.Operations[0].Value.index2, 2);
  EXPECT_EQ(f.Operations[1].Value.Value, 0);
  EXPECT_EQ(f.Operations[2].Value.index, 3);

  // Division and product group from the left, as (a/b)*c: 12/3*2 is 8, not 2. The operands are
  // looked up through their indexes, so the test does not fix where they lie.
  ASSERT_TRUE(t.Compile("a/b*c", f));
  ASSERT_EQ(f.Number, 5);
  EXPECT_EQ(f.Operations[0].Algebraic, aoProduct);
  EXPECT_EQ(f.Operations[0].Value.index1, 1);
  EXPECT_EQ(f.Operations[f.Operations[0].Value.index2].Value.index, 2);  // c
  EXPECT_EQ(f.Operations[1].Algebraic, aoDivision);
  EXPECT_EQ(f.Operations[f.Operations[1].Value.index1].Value.index, 0);  // a
  EXPECT_EQ(f.Operations[f.Operations[1].Value.index2].Value.index, 1);  // b

  // The row takes places 1 to 5, so the column starts at 6.
  ASSERT_TRUE(t.Compile("m[i+1][2]", f));
  EXPECT_EQ(f.Operations[0].Value.Typ, vtMatrix);
  EXPECT_EQ(f.Operations[0].Value.index1, 1);
  EXPECT_EQ(f.Operations[1].Algebraic, aoSum);  // the row sum i+1: 2 sums, 0, 1, i
  EXPECT_EQ(f.Operations[0].Value.index2, 6);
  EXPECT_EQ(f.Operations[6].Value.Value, 2);

  ASSERT_TRUE(t.Compile("((x))", f));
  EXPECT_EQ(f.Number, 1);

  // A special function lists the place of each argument; both are single operations here, hence 1
  // and 2.
  ASSERT_TRUE(t.Compile("BesselJ(1:x)", f));
  EXPECT_EQ(f.Operations[0].Typ, otSpecFunction);
  EXPECT_EQ(f.Operations[0].SpecialFunction.indexes, (TIntArray{1, 2}));
}

TEST(FormulaCompiling, PowAndBracketedPowerCompileAlike) {
  ReadingTables t;
  TFormula a, b;
  ASSERT_TRUE(t.Compile("pow(2:3)", a));
  ASSERT_TRUE(t.Compile("(2)^(3)", b));
  // The loop reads both lists up to a.Number, so the lengths must agree first.
  ASSERT_EQ(a.Number, b.Number);
  for (int i = 0; i < a.Number; ++i) {
    EXPECT_EQ(a.Operations[i].Typ, b.Operations[i].Typ);
    EXPECT_EQ(a.Operations[i].Value.index1, b.Operations[i].Value.index1);
    EXPECT_EQ(a.Operations[i].Value.index2, b.Operations[i].Value.index2);
    EXPECT_EQ(a.Operations[i].Value.Typ, b.Operations[i].Value.Typ);
  }
  EXPECT_EQ(a.Operations[0].Typ, otPower);
}

// The refusals cover unknown names, an array without an index, wrong argument counts and a missing
// operator or operand. NONE and SPECNONE differ: without an argument only SPECNONE compiles.
TEST(FormulaCompiling, FailuresAreReportedAsFalse) {
  ReadingTables t;
  t.variables = {{"x", 0}};
  t.arrays = {{"A", 0, {0}}};
  const char* failing[] = {"",        "sin(y)", "BesselJ(1:2:x)", "Sin(x)", "A",      "B[1]",
                           "x*",      "pow(2)", "(x)(y)",         "less(x)", "(a)^(b)^(c)", "NONE()",
                           "x^2"};
  for (const char* text : failing) {
    TFormula f;
    EXPECT_FALSE(t.Compile(text, f)) << text;
  }
  const char* passing[] = {"SPECNONE(x)", "SPECNONE()", "x", "A[0]", "NONE(x)", "-x+1", "and(x:1)"};
  for (const char* text : passing) {
    TFormula f;
    EXPECT_TRUE(t.Compile(text, f)) << text;
  }
}

// The minus keeps normalizing from stripping the brackets, so each wrap remains a level of its
// own. Plain brackets would vanish and test nothing about depth.
TEST(FormulaCompiling, NestingBeyondTheLimitFailsInsteadOfOverflowingTheStack) {
  ReadingTables t;
  t.variables = {{"x", 1}};
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "(-";
  deep += "x" + std::string(3000, ')');
  TFormula f;
  EXPECT_FALSE(t.Compile(deep, f));
  std::string shallow = "x";
  for (int i = 0; i < 100; ++i) shallow = "(-" + shallow + ")";
  EXPECT_TRUE(t.Compile(shallow, f));
}

}  // namespace
}  // namespace veltra
