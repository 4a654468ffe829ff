// Formula evaluation against muparser: compiled evaluation, direct evaluation and compile cost.
// Variables are bound by address in muparser (DefineVar) and live in the translator tables for us.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>

#include "Analytics.h"

using namespace veltra;

namespace {

// One formula in the two syntaxes. The benchmark argument is the index into the table, so a new
// row also needs wider DenseRange bounds below.
struct Case {
  const char* ours;
  const char* peer;
};
const Case cases[] = {
    {"(((3*x+2)*x-1)*x+0.5)*x-4", "(((3*x+2)*x-1)*x+0.5)*x-4"},
    {"R*cos(2*Pi*L[1])*sin(Pi*L[2])", "R*cos(2*_pi*L1)*sin(_pi*L2)"},
    {"Heaviside(x)*and(more(y:0):less(y:1))", "(x>=0)*(((y>0)>=1)&&((y<1)>=1))"},
    {"BesselJ(1:x)", "BesselJ(1,x)"},
};

// std::cyl_bessel_j is overloaded; this gives DefineFun one plain function of two doubles.
double PeerBesselJ(double nu, double x) { return std::cyl_bessel_j(nu, x); }

struct Ours {
  TVariables variables{{"x", 0.3}, {"y", 0.4}, {"R", 2.0}};
  // The formulas read L[1] and L[2], not slot 0; 0.1 and 0.7 must equal L1 and L2 in Peer for both
  // sides to compute the same.
  TNamedArrays arrays{{"L", 2, {0, 0.1, 0.7}}};
  TNamedMatrices matrices;
};

// The parser keeps the addresses of these fields, so a Peer must stay where it was built: a copy's
// parser would still read the original's variables.
struct Peer {
  double x = 0.3, y = 0.4, R = 2.0, L1 = 0.1, L2 = 0.7;
  mu::Parser p;
  explicit Peer(bool optimise) {
    p.EnableOptimizer(optimise);
    p.DefineVar("x", &x);
    p.DefineVar("y", &y);
    p.DefineVar("R", &R);
    p.DefineVar("L1", &L1);
    p.DefineVar("L2", &L2);
    p.DefineFun("BesselJ", PeerBesselJ);
  }
};

void CompiledOurs(benchmark::State& state) {
  Ours t;
  TFormula f;
  CompileFormula(cases[state.range(0)].ours, t.variables, t.arrays, t.matrices, f);
  for (auto _ : state) {
    // Entry 0 is x. The small step gives each pass a new input while barely moving it: a million
    // passes take 0.3 to 0.301.
    t.variables[0].Value += 1e-9;
    benchmark::DoNotOptimize(EvaluateFormula(f, t.variables, t.arrays, t.matrices));
  }
  state.SetLabel(cases[state.range(0)].ours);
}

void CompiledPeer(benchmark::State& state, bool optimise) {
  Peer peer(optimise);
  peer.p.SetExpr(cases[state.range(0)].peer);
  // The first Eval parses the text and builds the bytecode; doing it here keeps that cost out of
  // the loop.
  peer.p.Eval();
  for (auto _ : state) {
    peer.x += 1e-9;
    benchmark::DoNotOptimize(peer.p.Eval());
  }
  state.SetLabel(cases[state.range(0)].peer);
}
void CompiledPeerOptimised(benchmark::State& s) { CompiledPeer(s, true); }
void CompiledPeerPlain(benchmark::State& s) { CompiledPeer(s, false); }

void DirectOurs(benchmark::State& state) {
  Ours t;
  const std::string text = cases[state.range(0)].ours;
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateFormulaText(text, t.variables, t.arrays, t.matrices));
}

void DirectPeer(benchmark::State& state) {
  Peer peer(true);
  const std::string text = cases[state.range(0)].peer;
  for (auto _ : state) {
    // Setting the expression again drops the bytecode, so the Eval below parses anew; without this
    // only the first pass would pay for compiling.
    peer.p.SetExpr(text);
    benchmark::DoNotOptimize(peer.p.Eval());
  }
}

void CompileOurs(benchmark::State& state) {
  Ours t;
  const std::string text = cases[state.range(0)].ours;
  for (auto _ : state) {
    TFormula f;
    CompileFormula(text, t.variables, t.arrays, t.matrices, f);
    benchmark::DoNotOptimize(f.Number);
  }
}

// The geometry hot path: surface coordinates into L, three coordinate formulas per point.
constexpr int SurfacePoints = 10000;
const TStringVector SurfaceOurs{"R*cos(2*Pi*L[1])*sin(Pi*L[2])", "R*sin(2*Pi*L[1])*sin(Pi*L[2])", "R*cos(Pi*L[2])"};
const char* SurfacePeer = "R*cos(2*_pi*L1)*sin(_pi*L2), R*sin(2*_pi*L1)*sin(_pi*L2), R*cos(_pi*L2)";

void SurfaceOursPath(benchmark::State& state) {
  TTranslator t;
  t.Create();
  t.AddVariable("R", "2");
  t.AddArray("L", "3");
  TFormulaVector f;
  t.MakeTheFormula(SurfaceOurs, f);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < SurfacePoints; ++i) {
      const double u = i * (1.0 / SurfacePoints), v = 1 - u;
      // Array 0 is L, the only one added, and writing starts at element 1, where the formulas
      // read: i = 2500 sets L[1] = 0.25 and L[2] = 0.75.
      t.SetArrayValues(0, 1, {u, v});
      TVector p = t.CalculateValue(f);
      sum += p[0] + p[1] + p[2];
    }
    benchmark::DoNotOptimize(sum);
  }
}

void SurfacePeerPath(benchmark::State& state) {
  Peer peer(true);
  peer.p.SetExpr(SurfacePeer);
  int n = 0;
  // Compiles ahead of the timing and sets n to the number of comma-separated results, 3 here.
  peer.p.Eval(n);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < SurfacePoints; ++i) {
      peer.L1 = i * (1.0 / SurfacePoints);
      peer.L2 = 1 - peer.L1;
      // The pointer leads into the parser's own storage, which the next Eval overwrites, so the
      // three values are summed at once.
      const double* p = peer.p.Eval(n);
      sum += p[0] + p[1] + p[2];
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(SurfaceOursPath);
BENCHMARK(SurfacePeerPath);
BENCHMARK(CompiledOurs)->DenseRange(0, 3);
BENCHMARK(CompiledPeerOptimised)->DenseRange(0, 3);
BENCHMARK(CompiledPeerPlain)->DenseRange(0, 3);
BENCHMARK(DirectOurs)->DenseRange(0, 3);
BENCHMARK(DirectPeer)->DenseRange(0, 3);
BENCHMARK(CompileOurs)->DenseRange(0, 3);
