// Evaluation of a condition formula at the nodes of a boundary set, against a bare loop that sets
// the same node variables and evaluates the same compiled formula.

#include <benchmark/benchmark.h>

#include "BoundaryConditions.h"

namespace veltra {
namespace {

// Times one compiled formula at the same nodes in two ways, through EvaluateAtNodes and through a
// bare loop. Both benchmarks take their coordinates from TNodes and their variables from
// NodeTranslator, and compile the formula before the timed loop. The bare loop addresses the
// arrays by number, so it depends on the order in which they were declared.
struct TNodes {
  TVectorArray nodes;
  TArray lsc1, lsc2;
  explicit TNodes(int n) {
    for (int i = 0; i < n; ++i) {
      // With n = 10000, node 250 is (0.25, 0.5, 0.5) with lsc1 = 0.025 and lsc2 = 0.5.
      nodes.push_back({i * 1e-3, (i % 100) * 1e-2, 0.5});
      lsc1.push_back(i / TFloat(n));
      lsc2.push_back((i % 100) / 100.0);
    }
  }
};

TTranslator* NodeTranslator() {
  TTranslator* t = NewObject<TTranslator>();
  t->AddVariable("Time", "0");
  // The bare loop reaches LX, GX and L as arrays 0, 1 and 2, so these three declarations must keep
  // their order.
  t->AddArray("LX", "4");
  t->AddArray("GX", "4");
  t->AddArray("L", "3");
  return t;
}

constexpr const char* FormulaText = "sin(LX[1])*GX[2]+L[1]*L[2]";

void BM_EvaluateAtNodes(benchmark::State& state) {
  const TNodes n(int(state.range(0)));
  TTranslator* t = NodeTranslator();
  TFormula f;
  t->MakeTheFormula(FormulaText, f);
  // One supplier serves for both local and global coordinates. It copies the nodes when called,
  // and that copy is part of the measured time.
  auto vectors = [&n](TVectorArray& v) {
    v = n.nodes;
    return int(v.size());
  };
  TVectorArray local, global;
  TArray values;
  for (auto _ : state) {
    EvaluateAtNodes(
        f, t, vectors, vectors,
        [&n](TArray& a) {
          a = n.lsc1;
          return int(a.size());
        },
        [&n](TArray& a) {
          a = n.lsc2;
          return int(a.size());
        },
        local, global, values);
    benchmark::DoNotOptimize(values.data());
  }
  delete t;
}
BENCHMARK(BM_EvaluateAtNodes)->Arg(10000);

void BM_BareCalculateValueLoop(benchmark::State& state) {
  const TNodes n(int(state.range(0)));
  TTranslator* t = NodeTranslator();
  TFormula f;
  t->MakeTheFormula(FormulaText, f);
  TArray values(n.nodes.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < n.nodes.size(); ++i) {
      const TVector& p = n.nodes[i];
      // Values are stored from element 1, as the formula indexes them. Node 250 gives sin(0.25) *
      // 0.5 + 0.025 * 0.5, about 0.136.
      t->SetArrayValues(0, 1, {p[0], p[1], p[2]});
      t->SetArrayValues(1, 1, {p[0], p[1], p[2]});
      t->SetArrayValues(2, 1, {n.lsc1[i], n.lsc2[i]});
      values[i] = t->CalculateValue(f);
    }
    benchmark::DoNotOptimize(values.data());
  }
  delete t;
}
BENCHMARK(BM_BareCalculateValueLoop)->Arg(10000);

}  // namespace
}  // namespace veltra
