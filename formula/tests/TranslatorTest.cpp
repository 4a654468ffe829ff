// The translator object: tables, look-ups, assignment statements, calculations and parameter texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Analytics.h"
#include "FloatFaults.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {
namespace {

// Drives one translator through its public calls and compares what comes back: results, table
// contents, LastError texts and exceptions. GoogleTest builds a new fixture for each test and
// SetUp calls Create on it, so no entry passes from one test to another. Within a test the
// statements build on each other, and later checks rely on the values and table order left by
// earlier ones. Where a test needs a second set of tables it creates another translator beside the
// shared one.
struct TranslatorTest : ::testing::Test {
  TTranslator t;
  void SetUp() override { t.Create(); }
  // An unknown name reads as NaN, so the tests use isnan on this to see that a variable is gone. A
  // variable may also hold NaN itself, so the check alone does not prove absence.
  TFloat Var(const std::string& name) { return t.GetVariableValues(name); }
  // The pointer leads into the translator's own list, so it is fetched again after each change and
  // not kept. Null means no array has exactly this name.
  const TNamedArray* Arr(const std::string& name) {
    for (const auto& a : t.Arrays())
      if (a.Name == name) return &a;
    return nullptr;
  }
  const TStrVariable* Str(const std::string& name) {
    for (const auto& s : t.Strings())
      if (s.Name == name) return &s;
    return nullptr;
  }
  // Each Max value is the highest index of its table, not a count, so an empty table must give -1.
  void ExpectCountsMatch() {
    EXPECT_EQ(t.MaxVar(), static_cast<int>(t.Variables().size()) - 1);
    EXPECT_EQ(t.MaxArr(), static_cast<int>(t.Arrays().size()) - 1);
    EXPECT_EQ(t.MaxMatr(), static_cast<int>(t.Matrices().size()) - 1);
    EXPECT_EQ(t.MaxStr(), static_cast<int>(t.Strings().size()) - 1);
  }
};

TEST_F(TranslatorTest, LookUpsTrimBlanksAndWriteTheNameBack) {
  ASSERT_TRUE(t.AddVariable("x", "1"));
  std::string name = "  x ";
  // The start value -7 is neither a valid index nor the -1 used for "not found", so it shows
  // whether a failed look-up wrote to the number.
  int num = -7;
  EXPECT_TRUE(t.VariableExists(name, num));
  EXPECT_EQ(name, "x");
  EXPECT_EQ(num, 0);
  std::string tab = "\tx";  // only blanks are trimmed
  num = -7;
  EXPECT_FALSE(t.VariableExists(tab, num));
  EXPECT_EQ(num, -7);

  TTranslatorParameterType typ;
  std::string absent = "zz";
  // Unlike VariableExists, this look-up writes its outputs on a miss too: the kind becomes unknown
  // and the number -1.
  EXPECT_FALSE(t.SomethingExists(absent, typ, num));
  EXPECT_EQ(typ, tptUnknown);
  EXPECT_EQ(num, -1);

  // NaN compares unequal to itself, so the kind of value and its sign bit are checked separately;
  // the NaN for an unknown name is a negative one.
  TFloat unknown = t.GetVariableValues("nothing");
  EXPECT_TRUE(std::isnan(unknown));
  EXPECT_TRUE(std::signbit(unknown));
  EXPECT_EQ(t.GetVariableNames(0), "x");
  EXPECT_EQ(t.GetVariableNames(1), "");

  t.SetLastError("kept");
  // This setter passes over an unknown name without a message, where SetVariableValue returns
  // false and reports it.
  t.SetVariableValues("nothing", 5);
  EXPECT_EQ(t.LastError(), "kept");
  EXPECT_EQ(Var("x"), 1);
}

TEST_F(TranslatorTest, AddingReplacesOtherKindsAndKeepsCountsInStep) {
  ASSERT_TRUE(t.AddArray("a", "2"));
  ASSERT_TRUE(t.AddArray("b", "2"));
  EXPECT_EQ(t.MaxArr(), 1);
  // A name belongs to one table at a time: the new variable a takes the array a out, and the
  // highest array index falls from 1 to 0.
  ASSERT_TRUE(t.AddVariable("a", "3"));
  EXPECT_EQ(t.MaxArr(), 0);
  EXPECT_EQ(Arr("a"), nullptr);
  ExpectCountsMatch();

  ASSERT_TRUE(t.AddString("b", "text"));  // a new string removes the array b
  EXPECT_EQ(Arr("b"), nullptr);
  ASSERT_TRUE(t.AddMatrix("a", "2", "2"));  // a new matrix removes the variable a
  EXPECT_TRUE(std::isnan(Var("a")));
  ExpectCountsMatch();

  TTranslator u;
  u.Create();
  // The formulas are evaluated in list order, so a is already 1 when "a+1" is read and b becomes
  // 2.
  EXPECT_TRUE(u.AddVariables({"a", "b"}, {"1", "a+1"}));
  EXPECT_EQ(u.GetVariableValues("b"), 2);
  // "sinx" does not make the call fail: c reads as NaN and d is still added. An open bracket, as
  // in "(1" below, does fail it.
  EXPECT_TRUE(u.AddVariables({"c", "d"}, {"sinx", "4"}));
  EXPECT_TRUE(std::isnan(u.GetVariableValues("c")));
  EXPECT_EQ(u.GetVariableValues("d"), 4);
  EXPECT_FALSE(u.AddVariables({"e"}, {"(1"}));
  EXPECT_EQ(u.LastError(), "Error in formula " + Quoted("(1") + CR + Quoted(")") + " or " + Quoted("]") +
                               " is expected.");

  // An existing variable is re-evaluated with the current tables.
  ASSERT_TRUE(u.AddVariable("a", "a+10"));
  EXPECT_EQ(u.GetVariableValues("a"), 11);
}

TEST_F(TranslatorTest, NumberNameAndLengthMessages) {
  t.AddVariable("a", "1");
  t.AddVariable("b", "2");
  t.AddVariable("c", "3");
  // Numbers count from 0, so three variables have the numbers 0 to 2. In the empty tables below
  // even 0 is out of range.
  EXPECT_FALSE(t.DeleteVariable(7));
  EXPECT_EQ(t.LastError(), "Error of Variable number (7).");
  EXPECT_FALSE(t.DeleteArray(0));
  EXPECT_EQ(t.LastError(), "Error of Array number (0).");
  EXPECT_FALSE(t.DeleteMatrix(-1));
  EXPECT_EQ(t.LastError(), "Error of Matrix number (-1).");
  EXPECT_FALSE(t.DeleteString(0));
  EXPECT_EQ(t.LastError(), "Error of String number (0).");
  EXPECT_FALSE(t.SetVariableValue("q", 1));
  EXPECT_EQ(t.LastError(), "Error of Variable Name " + Quoted("q") + ".");
  EXPECT_FALSE(t.SetArrayValues("q", 1, {1.0}));
  EXPECT_EQ(t.LastError(), "Error of Array Name " + Quoted("q") + ".");
  t.SetLastError("");
  EXPECT_FALSE(t.DeleteString("q"));  // strings fail silently
  EXPECT_EQ(t.LastError(), "");
  ExpectCountsMatch();

  ASSERT_TRUE(t.AddArray("A", "3"));
  // A bad length for an existing array returns false and leaves the old one whole: still 3
  // elements, with mi1 as the highest index 2.
  EXPECT_FALSE(t.AddArray("A", "-1"));
  EXPECT_EQ(t.LastError(), "Error of Array/Matrix length (-1)\rValue 0 is assigned.");
  EXPECT_EQ(Arr("A")->A.size(), 3u);
  EXPECT_EQ(Arr("A")->mi1, 2);
  ASSERT_TRUE(t.AddArray("A", "4.5"));  // rounded half to even
  EXPECT_EQ(Arr("A")->A.size(), 4u);
  // For a name not yet in the tables a bad length throws instead of returning false, and no entry
  // is left behind. 3e9 is beyond the largest signed 32-bit number, 2147483647.
  EXPECT_THROW(t.AddArray("B", "-2"), ERangeError);
  EXPECT_THROW(t.AddArray("B", "3e9"), ERangeError);
  EXPECT_EQ(Arr("B"), nullptr);
  ExpectCountsMatch();
}

TEST_F(TranslatorTest, SetArrayValuesStopsAtTheEndAndRefusesAStartBeforeIt) {
  ASSERT_TRUE(t.AddArray("L", "3"));
  // Writing starts at index 1, so 5 and 6 land in elements 1 and 2 and the 7 has no place.
  // Dropping it still counts as success.
  EXPECT_TRUE(t.SetArrayValues("L", 1, {5.0, 6.0, 7.0}));
  EXPECT_EQ(Arr("L")->A, (TArray{0, 5, 6}));
  // A start past the end writes nothing and still returns true. A negative start is refused as a
  // whole, even though its second value would fall on element 0.
  EXPECT_TRUE(t.SetArrayValues("L", 9, {1.0}));
  EXPECT_EQ(Arr("L")->A, (TArray{0, 5, 6}));
  EXPECT_FALSE(t.SetArrayValues("L", -1, {1.0, 2.0}));
  EXPECT_EQ(Arr("L")->A, (TArray{0, 5, 6}));
  TArray values{8, 9};
  EXPECT_TRUE(t.SetArrayValues(0, 0, values));
  EXPECT_EQ(Arr("L")->A, (TArray{8, 9, 6}));
}

TEST_F(TranslatorTest, AssignStatements) {
  ASSERT_TRUE(t.Assign("A = Array[4]"));
  EXPECT_EQ(Arr("A")->A, (TArray{0, 0, 0, 0}));
  ASSERT_TRUE(t.Assign("A[2] = 7"));
  EXPECT_EQ(Arr("A")->A[2], 7);
  t.SetLastError("");
  // An index out of range is reported by the result alone. The error text is emptied first so that
  // the check shows nothing was written to it.
  EXPECT_FALSE(t.Assign("A[5] = 1"));
  EXPECT_EQ(t.LastError(), "");
  ASSERT_TRUE(t.Assign("A = 3"));  // every element
  EXPECT_EQ(Arr("A")->A, (TArray{3, 3, 3, 3}));

  ASSERT_TRUE(t.Assign("M = Matrix[2][3]"));
  ASSERT_TRUE(t.Assign("M[1][0] = 4"));
  ASSERT_TRUE(t.Assign("M[1][2] = 6"));
  ASSERT_TRUE(t.Assign("M[0][2] = 9"));
  // A row becomes an array with one element per column, here 4, 0, 6. A column gives one element
  // per row, so C below has two and its mi1 is 1.
  ASSERT_TRUE(t.Assign("B = M[1][]"));
  EXPECT_EQ(Arr("B")->A, (TArray{4, 0, 6}));
  ASSERT_TRUE(t.Assign("C = M[][2]"));
  EXPECT_EQ(Arr("C")->A, (TArray{9, 6}));
  EXPECT_EQ(Arr("C")->mi1, 1);
  // C holds 9, 6 and row 0 holds 0, 0, 9, so the first two elements are replaced and the last 9
  // stays.
  ASSERT_TRUE(t.Assign("M[0][] = C"));  // min of the lengths, the row keeps its length
  EXPECT_EQ(t.Matrices()[0].M[0], (TArray{9, 6, 9}));
  // Row 1 is 4, 0, 6 and the column has two places, so it takes 4 and 0 and the 6 is left over.
  ASSERT_TRUE(t.Assign("M[][1] = M[1][]"));
  EXPECT_EQ(t.Matrices()[0].M[0][1], 4);
  EXPECT_EQ(t.Matrices()[0].M[1][1], 0);
  EXPECT_FALSE(t.Assign("M[5][] = C"));

  ASSERT_TRUE(t.Assign("s = String('abc')"));
  EXPECT_EQ(Str("s")->Value, "abc");
  EXPECT_FALSE(t.Assign("x = s"));
  ASSERT_TRUE(t.Assign("f = String('2*3')"));
  ASSERT_TRUE(t.Assign("x = f"));  // the string's text read once as a formula
  EXPECT_EQ(Var("x"), 6);
  ASSERT_TRUE(t.Assign("-x = 5"));  // text before the name is ignored
  EXPECT_EQ(Var("x"), 5);
  // An empty right side removes the entry. It fails for a name that is in no table, as with
  // "unknown =" below.
  ASSERT_TRUE(t.Assign("x ="));
  EXPECT_TRUE(std::isnan(Var("x")));
  EXPECT_FALSE(t.Assign("no equal sign"));
  EXPECT_FALSE(t.Assign("unknown ="));
  ExpectCountsMatch();
}

TEST_F(TranslatorTest, AssignCopiesBetweenTablesAndDeletes) {
  ASSERT_TRUE(t.Assign("A = Array[3]"));
  ASSERT_TRUE(t.SetArrayValues("A", 0, {1.0, 2.0, 3.0}));
  ASSERT_TRUE(t.Assign("B = A"));  // a new array with the length and values of A
  EXPECT_EQ(Arr("B")->A, (TArray{1, 2, 3}));
  ASSERT_TRUE(t.Assign("C = Array[1]"));
  // C grows from one element to three, and its mi1 has to follow the new length.
  ASSERT_TRUE(t.Assign("C = A"));  // an existing array takes length and values
  EXPECT_EQ(Arr("C")->A, (TArray{1, 2, 3}));
  EXPECT_EQ(Arr("C")->mi1, 2);

  ASSERT_TRUE(t.Assign("M = Matrix[2][2]"));
  ASSERT_TRUE(t.Assign("M[1][1] = 5"));
  // Matrices are listed in the order they were made, so M, N and P are found at 0, 1 and 2 below.
  ASSERT_TRUE(t.Assign("N = M"));  // a new matrix with the rows of M
  ASSERT_EQ(t.Matrices().size(), 2u);
  EXPECT_EQ(t.Matrices()[1].M, (TMatrix{{0, 0}, {0, 5}}));
  ASSERT_TRUE(t.Assign("P = Matrix[1][1]"));
  ASSERT_TRUE(t.Assign("P = M"));
  EXPECT_EQ(t.Matrices()[2].M, (TMatrix{{0, 0}, {0, 5}}));
  EXPECT_EQ(t.Matrices()[2].mi2, 1);

  // A whole array as target changes its length, here from 3 to 2. A row or column as target keeps
  // its own.
  ASSERT_TRUE(t.Assign("A = M[][1]"));  // an existing array takes the matrix's row count
  EXPECT_EQ(Arr("A")->A, (TArray{0, 5}));
  // Source and target share M[1][0]. It must be read as 0 for row 0 before it is overwritten with
  // 5; filled from the last row upwards, M[0][0] would become 5 as well.
  ASSERT_TRUE(t.Assign("M[][0] = M[1][]"));
  EXPECT_EQ(t.Matrices()[0].M, (TMatrix{{0, 0}, {5, 5}}));
  ASSERT_TRUE(t.Assign("M[0][] = 7"));
  EXPECT_EQ(t.Matrices()[0].M[0], (TArray{7, 7}));
  EXPECT_FALSE(t.Assign("M[][0] = M[][9]"));  // the source column is checked against the source

  ASSERT_TRUE(t.Assign("s = String('one')"));
  ASSERT_TRUE(t.Assign("u = String('two')"));
  ASSERT_TRUE(t.Assign("s = u"));
  EXPECT_EQ(Str("s")->Value, "two");
  ASSERT_TRUE(t.Assign("v = 1"));
  ASSERT_TRUE(t.Assign("v = Array[2]"));  // an entry of another kind is replaced
  EXPECT_TRUE(std::isnan(Var("v")));
  EXPECT_NE(Arr("v"), nullptr);

  // By now v is an array, so the four statements remove one matrix, one string and two arrays. Of
  // the three matrices N and P remain.
  for (const char* statement : {"A =", "M =", "s =", "v ="}) EXPECT_TRUE(t.Assign(statement)) << statement;
  EXPECT_EQ(Arr("A"), nullptr);
  EXPECT_EQ(Str("s"), nullptr);
  EXPECT_EQ(t.Matrices().size(), 2u);
  ExpectCountsMatch();
}

TEST_F(TranslatorTest, StringFunctionsAndTheirClamping) {
  // Positions count from 1. Outside the text each function has its own rule: Substring from 0
  // starts at the first character, Delete from 0 changes nothing, and Insert puts the text at the
  // nearer end. Failing cases have no result text, so it is not read for them.
  struct Case {
    const char* statement;
    bool ok;
    const char* result;
  } cases[] = {
      {"t = Substring('abc':2:5)", true, "bc"},
      {"t = Substring('abc':0:2)", true, "ab"},
      {"t = Substring('abc':4:1)", true, ""},
      {"t = Substring('abc':2:-1)", true, ""},
      {"t = Substring('\xC3\xA4\xC3\xB6\xC3\xBC':2:1)", true, "\xC3\xB6"},  // characters, not bytes
      {"t = Concatenate()", true, ""},
      {"t = Concatenate('a':'b':'c')", true, "abc"},
      {"t = Delete('abcd':2:2)", true, "ad"},
      {"t = Delete('abcd':0:2)", true, "abcd"},
      {"t = Delete('abcd':3:9)", true, "ab"},
      {"t = Delete('abcd':2:0)", true, "abcd"},
      {"t = Insert('X':'abc':2)", true, "aXbc"},
      {"t = Insert('X':'abc':-4)", true, "Xabc"},
      {"t = Insert('X':'abc':10)", true, "abcX"},
      {"t = Replace('aaa':'a':'b')", true, "bbb"},
      {"t = Replace('aaa':'':'b')", true, "aaa"},
      {"t = Substring('abc':2)", false, nullptr},
      {"t = STRNONE()", false, nullptr},
      {"t = Substring('abc':(1:2)", false, nullptr},
  };
  // A new translator for each case keeps the result at index 0 and stops a failed case from
  // passing on the string of the one before.
  for (const auto& c : cases) {
    TTranslator u;
    u.Create();
    EXPECT_EQ(u.Assign(c.statement), c.ok) << c.statement;
    if (c.ok) {
      ASSERT_EQ(u.Strings().size(), 1u) << c.statement;
      EXPECT_EQ(u.Strings()[0].Value, c.result) << c.statement;
    }
  }
  ASSERT_TRUE(t.AddVariable("x", "1"));
  ASSERT_TRUE(t.Assign("f = String('sin(x)')"));
  ASSERT_TRUE(t.Assign("d = Derivative(f:x)"));
  EXPECT_EQ(Str("d")->Value, "cos(x)");
  ASSERT_TRUE(t.Assign("n = 2"));
  // With n = 2 the start is n+1 = 3 and the length n*1 = 2, which cuts out "cd". The "*1" makes
  // the length an expression, so it is evaluated.
  ASSERT_TRUE(t.Assign("g = Substring('abcdef':n+1:n*1)"));
  EXPECT_EQ(Str("g")->Value, "cd");
  // A bare variable name stays a name, which is no integer text.
  EXPECT_THROW(t.Assign("g = Substring('abcdef':n+1:n)"), EConvertError);
}

TEST_F(TranslatorTest, Calculations) {
  t.AddVariable("x", "0.999");
  t.AddVariable("one", "1");
  t.AddVariable("nan", "0");
  // The NaN is set as a value, without a formula. It counts as false, and so does 0.999, which is
  // not rounded up to 1.
  t.SetVariableValue("nan", NaN);
  EXPECT_FALSE(t.CalculateBoolean("x"));
  EXPECT_TRUE(t.CalculateBoolean("one"));
  EXPECT_FALSE(t.CalculateBoolean("nan"));
  EXPECT_EQ(t.CalculateValue(TStringArray{"1", "2", "one+2"}), (TArray{1, 2, 3}));
  TFormula empty;
  // An empty formula gives 0, so a result of 0 does not show that compiling worked; the result of
  // MakeTheFormula has to be checked.
  EXPECT_EQ(t.CalculateValue(empty), 0);

  // The array starts with one formula so that the check can tell a cleared array from one left
  // alone.
  TFormulaArray fa{TFormula{}};
  EXPECT_FALSE(t.MakeTheFormula(TStringArray{}, fa));
  EXPECT_TRUE(fa.empty());

  TFormulaVector fv;
  ASSERT_TRUE(t.MakeTheFormula(TStringVector{"1", "2", "3"}, fv));
  // The unknown y stops the work at the second component. The third therefore still gives 3 from
  // the earlier call, not the 1 that "one" would give.
  EXPECT_FALSE(t.MakeTheFormula(TStringVector{"x", "y", "one"}, fv));
  EXPECT_EQ(fv[0].Number, 1);
  EXPECT_EQ(fv[1].Number, 0);  // the failed component is left empty
  EXPECT_EQ(t.CalculateValue(fv[2]), 3);  // later components keep what they held

  TFormula f;
  ASSERT_TRUE(t.MakeTheFormula("x*2", f));
  EXPECT_FALSE(t.MakeTheFormula("x*y", f));
  EXPECT_EQ(f.Number, 0);
  EXPECT_EQ(t.CalculateValue(f), 0);

  EXPECT_THROW(t.CalculateValue("1/(one-1)"), EZeroDivide);
}

TEST_F(TranslatorTest, CheckingForms) {
  t.AddVariable("x", "1");
  std::string d;
  EXPECT_TRUE(t.FindError(TStringVector{"x", "sinx", "x"}, d));
  std::string one;
  t.FindError("sinx", one);
  // In a vector a CR goes before the message of the faulty component, and the sound ones add
  // nothing. In an array of vectors each faulty one adds a further CR after it.
  EXPECT_EQ(d, CR + one);
  EXPECT_TRUE(t.FindError(TStringVectorArray{{"x", "x", "x"}, {"x", "sinx", "x"}, {"(x", "x", "x"}}, d));
  std::string two;
  t.FindError("(x", two);
  EXPECT_EQ(d, CR + one + CR + CR + two + CR);

  t.SetLastError("stale");
  // A check that finds nothing empties the error text. An empty list, further down, has nothing to
  // check and leaves the old text in place.
  EXPECT_FALSE(t.ControlFormulaError("x+1"));
  EXPECT_EQ(t.LastError(), "");
  // Two components are faulty, but only the message of the first is kept, without the CR that
  // FindError puts before it.
  EXPECT_TRUE(t.ControlFormulaError(TStringVector{"x", "(x", "sinx"}));
  EXPECT_EQ(t.LastError(), two);
  t.SetLastError("stale");
  EXPECT_FALSE(t.ControlFormulaError(TStringArray{}));
  EXPECT_EQ(t.LastError(), "stale");
  EXPECT_TRUE(t.ControlDerivativeFunction("x)"));
  EXPECT_FALSE(t.ControlDerivativeFunction("x"));
  EXPECT_EQ(t.LastError(), "");
}

TEST_F(TranslatorTest, ParameterTexts) {
  t.AddVariable("a", "1");
  t.AddVariable("b", "2");
  t.AddVariable("c", "3");
  // Both bounds are included. A blank follows each semicolon except after the last variable of the
  // table, and bounds outside the table are cut to it, so 99 means 2 and -5 means 0.
  EXPECT_EQ(t.VariablesToStr(0, 1), "a=1; b=2; ");
  EXPECT_EQ(t.VariablesToStr(), "a=1; b=2; c=3;");
  EXPECT_EQ(t.VariablesToStr(1, 99), "b=2; c=3;");
  EXPECT_EQ(t.VariablesToStr(-5, 0), "a=1; ");
  // The text of the formula is kept beside its value and written out in place of digits, so
  // reading it back gives exactly the same number.
  t.AddVariable("p", "Pi/3");
  EXPECT_EQ(t.GetVariableStringValues("p"), "Pi/3");
  EXPECT_EQ(t.VariablesToStr(3, 3), "p=Pi/3;");

  // Round trip: the text reads back into the same values.
  TTranslator u;
  u.Create();
  u.AddVariables({"a", "b", "c", "p"}, {"0", "0", "0", "0"});
  std::string error = "old";
  EXPECT_TRUE(u.StrToVariables(t.VariablesToStr(), error));
  EXPECT_EQ(error, "");
  for (const char* n : {"a", "b", "c", "p"}) EXPECT_EQ(u.GetVariableValues(n), t.GetVariableValues(n)) << n;
  EXPECT_FALSE(u.StrToVariables("a=(1; b=sinx; c=5; zz=1;", error));
  EXPECT_EQ(u.GetVariableValues("c"), 5);  // the others still go on
  EXPECT_EQ(std::count(error.begin(), error.end(), '\r'), 4);  // two descriptions, each ended by CR
  // A text without any usable entry fails with an empty error, so the result must be checked and
  // not the message.
  EXPECT_FALSE(u.StrToVariables("", error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(u.StrToVariables("a1;", error));
  EXPECT_EQ(error, "");

  TStringArray params;
  // An entry counts only when a semicolon ends it, so "b=2" is left out here and the call still
  // succeeds.
  EXPECT_TRUE(TTranslator::ParseMultiparametersString("a=1; b=2", params));
  EXPECT_EQ(params, (TStringArray{"a=1"}));
  EXPECT_TRUE(TTranslator::ParseMultiparametersString(" a=1 ;b=2;", params));
  EXPECT_EQ(params, (TStringArray{"a=1", "b=2"}));
  TStringArray names, values;
  // Reading stops at the first entry without an equal sign: a is kept, and c is not reached.
  EXPECT_FALSE(TTranslator::ParseMultiparametersString("a=1; b; c=3;", names, values));
  EXPECT_EQ(names, (TStringArray{"a"}));

  const TStringVector fnames{"F1", "F2", "F3"};
  TStringVector v{"f1", "f2", "f3"};
  EXPECT_EQ(TTranslator::TransformVectorFunctionsToStr(fnames, TStringVector{"a", "b", "c"}), "F1=a; F2=b; F3=c;");
  EXPECT_EQ(TTranslator::TransformVectorFunctionsToStr(fnames, TStringVectorArray{{"a", "b", "c"}, {"d", "e", "f"}}, true),
            "F1=a; F2=b; F3=c;\rF1=d; F2=e; F3=f;\r");
  // The same vector is passed as source and target. Names that the text does not mention keep
  // their old component.
  EXPECT_TRUE(t.StrToSVector("F2=t;", fnames, v, v, error, values));
  EXPECT_EQ(v, (TStringVector{"f1", "t", "f3"}));
  TStringVector before = v;
  // F2 is valid and comes first, yet the unknown F4 leaves the whole vector as it was.
  EXPECT_FALSE(t.StrToSVector("F2=u; F4=1;", fnames, v, v, error, values));
  EXPECT_EQ(error, "Unknown name " + Quoted("F4"));
  EXPECT_EQ(v, before);
  EXPECT_FALSE(t.StrToSVector("F1=sinx;", fnames, v, v, error));
  EXPECT_EQ(v[0], "sinx");  // the checking form has already updated the vector
  EXPECT_NE(error.find("sinx"), std::string::npos);
}

TEST_F(TranslatorTest, CopiedVariablesAreBitIdentical) {
  t.AddVariable("p", "Pi/3");
  t.AddVariable("q", "1/3");
  t.AddVariable("r", "-2.5E-300");
  TTranslator u;
  u.Create();
  u.AddVariable("old", "1");
  // The entry "old" is gone afterwards, since only the three copied variables are counted. The
  // bytes are compared because == would take 0 and -0 as equal.
  u.CopyVariablesFrom(t, true);
  ASSERT_EQ(u.Variables().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u.Variables()[i].Name, t.Variables()[i].Name);
    EXPECT_EQ(std::memcmp(&u.Variables()[i].Value, &t.Variables()[i].Value, sizeof(TFloat)), 0) << i;
  }
}

TEST_F(TranslatorTest, InfoTexts) {
  t.AddVariable("x", "0.5");
  t.AddArray("A", "2");
  t.AddMatrix("M", "2", "3");
  t.AddString("s", "hi");
  TStringArray info;
  // The same list is passed to all four calls, and each replaces what the one before left in it.
  t.VariablesInfo(info);
  EXPECT_EQ(info, (TStringArray{"x=0.5"}));
  t.ArraysInfo(info);
  EXPECT_EQ(info, (TStringArray{"A[2]"}));
  t.MatricesInfo(info);
  EXPECT_EQ(info, (TStringArray{"M[2][3]"}));
  t.StringsInfo(info);
  EXPECT_EQ(info, (TStringArray{"s='hi'"}));
  std::string name;
  int len = 5, len2 = 9;
  TStringMatrix m;
  // A number outside the table returns false and leaves the lengths as they were. For a valid one,
  // len2 is the column count and the text matrix has one entry per row.
  EXPECT_FALSE(t.MatrixInfo(3, name, len, len2, m));
  EXPECT_EQ(len2, 9);
  EXPECT_TRUE(t.MatrixInfo(0, name, len, len2, m));
  EXPECT_EQ(name, "M");
  EXPECT_EQ(len2, 3);
  EXPECT_EQ(m.size(), 2u);
}

}  // namespace
}  // namespace veltra
