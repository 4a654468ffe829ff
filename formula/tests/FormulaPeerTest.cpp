// Random fully bracketed formulas read by our evaluators and by an established parser.

#include <gtest/gtest.h>

#if VELTRA_HAVE_MUPARSER

#include <muParser.h>

#include <cmath>
#include <random>

#include "Analytics.Evaluation.h"
#include "FloatFaults.h"

namespace veltra {
namespace {

// Builds one formula in both syntaxes at once; both bracket every operation, so the two parsers see
// the same tree.
struct Generator {
  std::mt19937_64 rng{20261213};

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void Make(int depth, std::string& ours, std::string& peer) {
    int kind = depth <= 0 ? Pick(2) : Pick(6);
    switch (kind) {
      case 0: {
        static const char* names[] = {"a", "b", "c"};
        ours = peer = names[Pick(3)];
        return;
      }
      case 1: {
        static const char* numbers[] = {"2", "0.5", "3.25", "1.5E-2", "7", "0.125"};
        ours = peer = numbers[Pick(6)];
        return;
      }
      case 2: {
        std::string o, p;
        Make(depth - 1, o, p);
        ours = "(-" + o + ")";
        peer = "(-" + p + ")";
        return;
      }
      case 3: {
        static const char* functions[] = {"sin", "cos", "exp", "abs"};
        const char* f = functions[Pick(4)];
        std::string o, p;
        Make(depth - 1, o, p);
        ours = std::string(f) + "(" + o + ")";
        peer = std::string(f) + "(" + p + ")";
        return;
      }
      default: {
        static const char ops[] = {'+', '-', '*', '/'};
        char op = ops[Pick(4)];
        std::string o1, p1, o2, p2;
        Make(depth - 1, o1, p1);
        Make(depth - 1, o2, p2);
        ours = "(" + o1 + op + o2 + ")";
        peer = "(" + p1 + op + p2 + ")";
        return;
      }
    }
  }
};

TEST(FormulaPeer, RandomFormulasAgreeWithAnEstablishedParser) {
  TVariables vars = {{"a", 0.7}, {"b", -1.3}, {"c", 2.9}};
  TNamedArrays arrays;
  TNamedMatrices matrices;
  mu::Parser parser;
  // Its optimiser rewrites (c-2)*7 as 7*c-14, which rounds differently; compare the same tree.
  parser.EnableOptimizer(false);
  double a = vars[0].Value, b = vars[1].Value, c = vars[2].Value;
  parser.DefineVar("a", &a);
  parser.DefineVar("b", &b);
  parser.DefineVar("c", &c);
  Generator g;
  int compared = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string ours, peer;
    g.Make(1 + g.Pick(6), ours, peer);
    double direct, compiled;
    try {
      direct = EvaluateFormulaText(ours, vars, arrays, matrices);
      TFormula f;
      ASSERT_TRUE(CompileFormula(ours, vars, arrays, matrices, f)) << ours;
      compiled = EvaluateFormula(f, vars, arrays, matrices);
    } catch (const EMathError&) {
      continue;  // the peer answers inf or NaN where we raise
    }
    parser.SetExpr(peer);
    double expected = parser.Eval();
    if (!std::isfinite(direct) || !std::isfinite(expected)) continue;
    double scale = std::max({std::fabs(expected), std::fabs(direct), 1e-300});
    EXPECT_LE(std::fabs(direct - expected) / scale, 1e-13) << ours << " vs " << peer;
    EXPECT_EQ(direct, compiled) << ours;
    ++compared;
  }
  EXPECT_GT(compared, 9000);
}

}  // namespace
}  // namespace veltra

#endif
