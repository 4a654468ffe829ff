#pragma once
// Fixtures of the boundary-condition tests: a flat patch of 2 x 2 unit squares in the plane z = 0
// whose getters are plain lambdas (what an element set hands a condition), and a calculator that
// answers fixed basis values and solutions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BoundaryConditions.Assembly.h"
#include "BoundaryConditions.h"
#include "CoordinateSystems.h"
#include "IO.Untyped.h"
#include "UntypedTestSupport.h"

namespace veltra::testing {

// Plot nodes (i, j, 0) for i, j = 0..2 numbered i * 3 + j; four unit quadrilaterals; one function
// node at each square's centre. Surface coordinates are the positions halved. Normals are +z, the
// first tangent +x, the second +y. Local nodes come from the system when one is given.
struct TPatchFixture {
  TVectorArray PlotNodes, FuncNodes, PlotNormals, FuncNormals, PlotT1, PlotT2, FuncT1, FuncT2;
  TArray PlotLSC1, PlotLSC2, FuncLSC1, FuncLSC2, Areas;
  TIntMatrix Elems;
  TBaseSystem* System = nullptr;  // not owned
  TVector Centre{1, 1, 0};

  TPatchFixture() {
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) {
        PlotNodes.push_back({TFloat(i), TFloat(j), 0});
        PlotLSC1.push_back(i / 2.0);
        PlotLSC2.push_back(j / 2.0);
      }
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const int k = i * 3 + j;
        Elems.push_back({k, k + 1, k + 4, k + 3});
        FuncNodes.push_back({i + 0.5, j + 0.5, 0});
        FuncLSC1.push_back((i + 0.5) / 2);
        FuncLSC2.push_back((j + 0.5) / 2);
        Areas.push_back(1);
      }
    PlotNormals.assign(PlotNodes.size(), {0, 0, 1});
    FuncNormals.assign(FuncNodes.size(), {0, 0, 1});
    PlotT1.assign(PlotNodes.size(), {1, 0, 0});
    FuncT1.assign(FuncNodes.size(), {1, 0, 0});
    PlotT2.assign(PlotNodes.size(), {0, 1, 0});
    FuncT2.assign(FuncNodes.size(), {0, 1, 0});
  }

  TVectorArray Local(const TVectorArray& global) const {
    if (!System) return global;
    TVectorArray local;
    for (const TVector& g : global) local.push_back(System->GlobalToLocal(g));
    return local;
  }

  static TGetVectorArrayMethod Vectors(const TVectorArray& v) {
    return [&v](TVectorArray& out) {
      out = v;
      return int(v.size());
    };
  }
  static TGetArrayMethod Values(const TArray& v) {
    return [&v](TArray& out) {
      out = v;
      return int(v.size());
    };
  }

  // Sum of value * weight * area over the function nodes; NaN on a length mismatch.
  TFloat Integrate(const TArray& values, const TArray& weights) const {
    if (values.size() != Areas.size() || weights.size() != Areas.size()) return NaN;
    TFloat s = 0;
    for (std::size_t i = 0; i < Areas.size(); ++i) s += values[i] * weights[i] * Areas[i];
    return s;
  }

  void Wire(TBaseConditions& c) {
    c.ReplaceLCS(System);
    c.CenterGetter = [this](TVector& v) { v = Centre; };
    c.LocalFuncNodesGetter = [this](TVectorArray& out) {
      out = Local(FuncNodes);
      return int(out.size());
    };
    c.GlobalFuncNodesGetter = Vectors(FuncNodes);
    c.LocalPlotNodesGetter = [this](TVectorArray& out) {
      out = Local(PlotNodes);
      return int(out.size());
    };
    c.GlobalPlotNodesGetter = Vectors(PlotNodes);
    c.PlotElemsGetter = [this](TIntMatrix& out) {
      out = Elems;
      return int(out.size());
    };
    c.Integrator = [this](const TArray& v, const TArray& w) { return Integrate(v, w); };
    c.VectorIntegrator = [this](const TVectorArray& v, const TArray& w) {
      TVector s = ZeroVector;
      for (std::size_t i = 0; i < v.size() && i < w.size() && i < Areas.size(); ++i)
        for (int k = 0; k < 3; ++k) s[k] += v[i][k] * w[i] * Areas[i];
      return s;
    };
    if (TSurfaceConditionGetters* s = c.SurfaceGetters()) {
      s->FuncLSC1Getter = Values(FuncLSC1);
      s->FuncLSC2Getter = Values(FuncLSC2);
      s->PlotLSC1Getter = Values(PlotLSC1);
      s->PlotLSC2Getter = Values(PlotLSC2);
      s->LocalPlotNormalsGetter = Vectors(PlotNormals);
      s->GlobalPlotNormalsGetter = Vectors(PlotNormals);
      s->GlobalPlotTangents1Getter = Vectors(PlotT1);
      s->GlobalPlotTangents2Getter = Vectors(PlotT2);
      s->LocalFuncNormalsGetter = Vectors(FuncNormals);
      s->LocalFuncTangents1Getter = Vectors(FuncT1);
      s->LocalFuncTangents2Getter = Vectors(FuncT2);
      s->GlobalFuncNormalsGetter = Vectors(FuncNormals);
      s->GlobalFuncTangents1Getter = Vectors(FuncT1);
      s->GlobalFuncTangents2Getter = Vectors(FuncT2);
    }
  }
};

// Every point gets the same basis values and the same solution; Fail makes every call fail.
class TFakeCalculator : public TQuantityCalculator {
 public:
  TArray ScalarBasis{1};             // basis function i at every point
  TVectorArray VectorBasis{{0, 0, 1}};
  TFloat Scalar = 0;                 // the current solution
  TVector Vector = ZeroVector;
  TVector Force = ZeroVector;        // the solution for pqForce (other vector quantities use Vector)
  bool Fail = false;

  bool CalculateScalarFunctions(TPhysicalQuantity, const TVectorArray& points, const TVectorArray&,
                                TMatrix& functions) override {
    functions.assign(points.size(), ScalarBasis);
    return !Fail;
  }
  bool CalculateVectorFunctions(TPhysicalQuantity, const TVectorArray& points, const TVectorArray&,
                                TVectorMatrix& functions) override {
    functions.assign(points.size(), VectorBasis);
    return !Fail;
  }
  bool CalculateTenzorFunctions(TPhysicalQuantity, const TVectorArray&, const TVectorArray&, TTenzorMatrix&) override {
    return false;
  }
  bool CalculateScalars(TPhysicalQuantity, const TVectorArray& points, const TVectorArray&, TArray& values) override {
    values.assign(points.size(), Scalar);
    return !Fail;
  }
  bool CalculateVectors(TPhysicalQuantity q, const TVectorArray& points, const TVectorArray&,
                        TVectorArray& values) override {
    values.assign(points.size(), q == pqForce ? Force : Vector);
    return !Fail;
  }
  bool CalculateTenzors(TPhysicalQuantity, const TVectorArray&, TTenzorArray&) override { return false; }
};

// A condition of class T made through its Create, freed at the end of the test.
template <class T>
std::unique_ptr<T, void (*)(T*)> NewCondition() {
  return {NewObject<T>(), [](T* c) { Free(c); }};
}

// Writes one object by class into a data file and reads it back with the conditions finder.
class ConditionsFileTest : public veltra::test::TempDirTest {
 protected:
  bool WriteObject(const std::string& name, TObject* object) {
    std::string errors;
    return WriteUntypedDataFile(
        PathOf(name), u'A', [object](TUntypedDataIO& io) { return TUntypedDataIO::TryWriteObjectByClass(io, object); },
        errors, true);
  }
  // The object read (nil on failure, a half-read one freed); errors gets the store's messages.
  TObject* ReadObject(const std::string& name, std::string& errors) {
    TObject* read = nullptr;
    const bool ok = ReadUntypedDataFile(
        PathOf(name), u'A', false,
        [&read](TUntypedDataIO& io) { return TUntypedDataIO::TryReadObjectByClass(io, FindConditionsClass, read); },
        errors, true);
    if (!ok) FreeAndNil(read);
    return read;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream f(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

}  // namespace veltra::testing
