// The formula checker and the check of texts to differentiate.

#include <gtest/gtest.h>

#include "Analytics.Errors.h"
#include "TextUtils.h"

namespace veltra {
namespace {

// Runs formula texts through the checker and compares the verdict, the fault code and the reported
// part or message with fixed expectations. The tests go from the raw finding of FindFormulaError,
// through its wording in FormulaErrorMessage and CheckFormula, to the forms that take several
// texts at once. The last test covers CheckDerivativeFunction, which takes no tables. Each test
// that needs names builds its own CheckTables, so no state passes between them. The numbers after
// A and M are highest indexes, not sizes, so each of the two holds a single element.
struct CheckTables {
  TVariables variables{{"x", 1}};
  TNamedArrays arrays{{"A", 0, {0}}};
  TNamedMatrices matrices{{"M", 0, 0, {{0}}}};
};

// Each text gives one code with the piece of text it concerns; bracket faults carry no piece. A
// wrong power is shown with the neighbour that spoils it: the n in n(x)^(2), the colon in
// (x)^(2):, the second ^ in (x)^(x)^.
TEST(FormulaChecking, FirstFaultCodeAndPart) {
  struct Case {
    const char* text;
    TFormulaError code;
    // Compared byte for byte, so a wrong symbol outside ASCII has to come back as its whole UTF-8
    // sequence, not as its first byte.
    const char* part;
  } cases[] = {
      {"", feEmpty, ""},
      {"   ", feEmpty, "   "},
      {"x + 1", feWSign, " "},
      {"x;1", feWSign, ";"},
      {"x\xC3\x80", feWSign, "\xC3\x80"},  // U+00C0, one character
      {"x\xC2\xB9", feWSign, "\xC2\xB9"},  // U+00B9
      {"(x", feLBrckt, ""},
      {"x)", feMBrckt, ""},
      {"[x", feLBrckt, ""},
      {")(", feMBrckt, ""},
      {"2*-3", feNotTwice, "*-"},
      {"x--x", feNotTwice, "--"},
      {"less(x:-1)", feNotTwice, ":-"},
      {"sinx", feUnknown, "sinx"},
      {"sin", feArgLost, "sin"},
      {"pow", feArgLost, "pow"},
      {"BesselJ(1)", feArgLost, "BesselJ"},
      {"BesselJ0", feArgLost, "BesselJ0"},
      {"BesselJ(1:2:3)", feMoreArg, "BesselJ"},
      {"x^2", feUnknown, "x^2"},
      {"(x)^2", feUnknown, "^2"},
      {"Sin(x)", feUnknown, "Sin"},
      {"s", feUnknown, "s"},
      {"*x", feUnConstr, "*x"},
      {"x*", feUnConstr, "x*"},
      {"x*x*", feUnConstr, "*x*"},
      {"(x)(x)", feUnConstr, ")("},
      {"([)]", feUnConstr, "(["},  // passes the bracket count, each kind on its own
      {"SPECNONE()", feUnConstr, "()"},
      {"sin(x)^(2)", fePower, "n(x)^(2)"},
      {"less((x)^(2):1)", fePower, "(x)^(2):"},
      {"(x)^(x)^(x)", fePower, "(x)^(x)^"},
      // A number the double cannot hold is no name; nor is a number that breaks the grammar.
      {"1e309", feNumRange, "1e309"},
      {"-1e400", feNumRange, "1e400"},
      {"x*2.5E+999", feNumRange, "2.5E+999"},
      {"1e", feNumber, "1e"},
      {"1e+", feNumber, "1e+"},
      {"1.2.3", feNumber, "1.2.3"},
      {"x+.5", feNumber, ".5"},
      {"5.", feNumber, "5."},
      {"2x", feUnknown, "2x"},  // a name that starts with a digit, not a number
  };
  CheckTables t;
  for (const auto& c : cases) {
    // Holds no value before the call, so the checker has to write it on a fault.
    TFormulaError code;
    std::string part;
    EXPECT_TRUE(FindFormulaError(c.text, t.variables, t.arrays, t.matrices, code, part)) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(part, c.part) << c.text;
  }
}

// Several of these differ from a faulty text by little: less(x:(-1)) passes where less(x:-1) is a
// double sign, and (sin(x))^(2) passes where sin(x)^(2) is a wrong power. 1e-400 is too small for
// a double and still passes, while 1e309 is out of range.
TEST(FormulaChecking, SoundTextsPass) {
  const char* sound[] = {"(sin(x))^(2)", "and",         "SPECNONE(1:2)", "-x",
                         "A[x]+M[0][x]", "2.5E-3*x",    "less(((x)^(2)):1)", "less(x:(-1))", "pow(x:2)",
                         "Pi*E1",        "x[x]",        "NONE(x)",       "x",
                         "1e-400",       "1.7976931348623157E308"};
  CheckTables t;
  for (const char* text : sound) {
    TFormulaError code;
    std::string part;
    EXPECT_FALSE(FindFormulaError(text, t.variables, t.arrays, t.matrices, code, part)) << text << " " << part;
    // A sound text must also set the code, since the variable is not initialised here.
    EXPECT_EQ(code, feNone);
  }
}

// Both texts are sound, so the checker has to go through them to the end. Searching the rest of
// the text anew for each of 100000 brackets would take around 10^10 steps.
TEST(FormulaChecking, DeeplyNestedTextsAreCheckedInLinearTime) {
  CheckTables t;
  const std::string deep = std::string(100000, '(').append("x").append(100000, ')');
  TFormulaError code;
  std::string part;
  EXPECT_FALSE(FindFormulaError(deep, t.variables, t.arrays, t.matrices, code, part));
  std::string calls;
  // Gives 20000 calls without a bracket of their own, 180000 characters before the final (x).
  for (int i = 0; i < 20000; ++i) calls += "BesselJ0*";
  calls += "(x)";
  // Every BesselJ0 finds its bracket anywhere after it: the one at the end, holding one argument.
  EXPECT_FALSE(FindFormulaError(calls, t.variables, t.arrays, t.matrices, code, part));
}

// Fixes the full message: a common first line with the quoted formula, CR, then the detail for the
// code. The spelling of the details is part of the comparison, so a change of wording has to be
// made here as well.
TEST(FormulaChecking, MessagesKeepTheirExactWording) {
  struct Case {
    TFormulaError code;
    const char* part;
    std::string detail;
  } cases[] = {
      {feEmpty, "", "Empty formula."},
      {feWSign, " ", "Invalid simbol \" \"."},
      {feLBrckt, "", "\")\" or \"]\" is expected."},
      {feMBrckt, "", "There is a superfluous \")\" or \"]\"."},
      {feNotTwice, "*-", "There is a wrong part in formula \"*-\"."},
      {feUnknown, "sinx", "Unknown function \"sinx\"."},
      {feUnConstr, "*x", "Unknown construction \"*x\"."},
      {fePower, "n(x)^(2)", "Wrong part in power construction \"n(x)^(2)\"."},
      {feArgLost, "sin", "Function arguments lost (\"sin\")."},
      {feMoreArg, "BesselJ", "More Function arguments (\"BesselJ\")."},
      {feNumRange, "1e309", "Number \"1e309\" is out of range."},
      {feNumber, "1.2.3", "Wrong number \"1.2.3\"."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormulaErrorMessage(c.code, "f", c.part), "Error in formula " + Quoted("f") + CR + c.detail);

  CheckTables t;
  // The old text shows that a fault replaces the message instead of adding to it; the sound text
  // further down then has to empty it.
  std::string message = "old";
  EXPECT_TRUE(CheckFormula("", t.variables, t.arrays, t.matrices, message));
  EXPECT_EQ(message, "Error in formula " + Quoted("") + CR + "Empty formula.");
  EXPECT_FALSE(CheckFormula("x", t.variables, t.arrays, t.matrices, message));
  EXPECT_EQ(message, "");
}

// The collected message puts CR before each single message, the first one included, and sound
// texts add nothing to it.
TEST(FormulaChecking, VectorAndArrayFormsCollectEveryFaultyText) {
  CheckTables t;
  std::string m2, m3, message;
  // The single messages come from CheckFormula itself, so this test depends on how they are joined
  // and not on their wording.
  CheckFormula("sinx", t.variables, t.arrays, t.matrices, m2);
  CheckFormula("(x", t.variables, t.arrays, t.matrices, m3);
  EXPECT_TRUE(CheckFormulaVector({"x", "sinx", "(x"}, t.variables, t.arrays, t.matrices, message));
  EXPECT_EQ(message, CR + m2 + CR + m3);
  EXPECT_TRUE(CheckFormulaArray({"x", "sinx"}, t.variables, t.arrays, t.matrices, message));
  EXPECT_EQ(message, CR + m2);
  // An empty array counts as sound, and the message left by the call before must be cleared.
  EXPECT_FALSE(CheckFormulaArray({}, t.variables, t.arrays, t.matrices, message));
  EXPECT_EQ(message, "");
}

// The same text can be judged differently here than by FindFormulaError: a bare x^2 is a wrong
// power in this check, but an unknown name in the other.
TEST(FormulaChecking, DerivativeCheckHasItsOwnOrderAndMessages) {
  struct Case {
    const char* text;
    std::string detail;  // empty: sound
  } cases[] = {
      {"", "Empty formula."},
      {"x)", "Unexpected right bracket \")\" in \"x)\"."},
      {"(x", "Right bracket \")\" is expected in \"(x\"."},
      {"x]", "Unexpected right bracket \")\" in \"x]\"."},
      {"a b", "Wrong symbol \" \" in formula part \"a b\"."},
      {"(x*-y", "Not allowed subsequent symbols \"*-\" in \"(x*-y\"."},  // pairs before brackets
      {"sin(x)^(2)", "Wrong power construction in \"n(x)^(2)\"."},
      {"x^2*", "Wrong power construction in \"x^2\"."},           // powers before neighbours
      {"x*", "Wrong construction \"x*\" in \"x*\"."},
      {"unknown(y)", ""},  // no tables, no names checked
      {"(sin(x))^(2)", ""},
  };
  for (const auto& c : cases) {
    std::string message;
    bool fault = CheckDerivativeFunction(c.text, message);
    // The return value and the message must agree: a fault is reported exactly when the row
    // expects a detail.
    EXPECT_EQ(fault, !c.detail.empty()) << c.text;
    EXPECT_EQ(message, c.detail.empty() ? "" : "Error in formula " + Quoted(c.text) + CR + c.detail) << c.text;
  }
}

}  // namespace
}  // namespace veltra
