// Vector surface conditions, the ten registered classes and the least-squares contract, on the
// 2 x 2 patch with a calculator of fixed answers.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Electromagnetism.h"
#include "BoundaryConditions.Special.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ClassTypes.h"
#include "ConditionsTestSupport.h"

namespace veltra::testing {
namespace {

// The first component runs along each plot node's own normal, so one node with a different normal
// must get a different vector while its scalar value stays the same. Both signs run to cover the
// inverted flag.
TEST(VectorConditions, NormalDirectionFollowsTheNodeFrame) {
  for (TFloat sign : {1.0, -1.0}) {
    // Declared before the condition so that it outlives it: the getters set by Wire keep
    // references to the fixture's arrays.
    TPatchFixture patch;
    patch.PlotNormals[4] = {1, 0, 0};  // one node with another frame
    auto f = NewCondition<TSurfaceForce>();
    patch.Wire(*f);
    f->SetDirection(bvdNormal);
    f->SetVectorFunction({sign == 1 ? "1" : "-1", "0", "0"});
    // Setting the formulas has already evaluated the nine plot nodes; no separate calculate call
    // is made.
    ASSERT_EQ(f->GeomValues().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
      const TVector& n = patch.PlotNormals[i];
      // With sign -1 the zero components are expected as -0.0, which compares equal to 0.0.
      EXPECT_EQ(f->GeomValues()[i], (TVector{sign * n[0], sign * n[1], sign * n[2]}));
    }
    // The value is measured along the node's own first axis, so node 4 gives the same number as
    // its neighbours although its vector points along x.
    EXPECT_EQ(f->GeomProjectionValues(1), TArray(9, sign));
    EXPECT_EQ(f->InvertedComponent(1), TBoolArray(9, sign < 0));
    // The second component has the formula "0" and gets no flags at all, rather than nine false
    // ones.
    EXPECT_TRUE(f->InvertedComponent(2).empty());
  }
}

// The component style spans the separate component values 0, 0 and 5, giving limits 0..5. The
// total style spans the vector lengths, which are 5 at every node, giving 5..5.
TEST(VectorConditions, GlobalDirectionSplitsComponentsAndStyleChoosesTheLimits) {
  TPatchFixture patch;
  auto f = NewCondition<TSurfaceForce>();
  patch.Wire(*f);
  f->SetDirection(bvdGlobal);
  f->SetVectorFunction({"0", "0", "5"});
  EXPECT_EQ(f->GeomProjections(3), TVectorArray(9, {0, 0, 5}));
  EXPECT_EQ(f->GeomProjections(1), TVectorArray(9, ZeroVector));
  EXPECT_EQ(f->Limits().MinData.Value, 0);
  EXPECT_EQ(f->Limits().MaxData.Value, 5);

  // Colours are built first so that the later emptiness checks prove that the style change cleared
  // them.
  TQuantityLimits given = f->Limits();
  f->SetPlotLimits(given);
  f->CalculateColors();
  ASSERT_FALSE(f->ProjectionColors(3).empty());
  // A copy, not a reference, so it still holds the old values after the calls that follow.
  const TVectorArray valuesBefore = f->GeomValues();
  // The style changes the limits and empties the colours; the values stay as evaluated.
  f->SetVectorStyle(bcvsTotal);
  EXPECT_EQ(f->Limits().MinData.Value, 5);
  EXPECT_EQ(f->Limits().MaxData.Value, 5);
  EXPECT_TRUE(f->ProjectionColors(3).empty());
  EXPECT_TRUE(f->PlotColors().empty());
  EXPECT_EQ(f->GeomValues(), valuesBefore);
  EXPECT_EQ(f->InvertedTotal(), TBoolArray(9, false));

  // A faulty component changes nothing.
  f->SetComponentFunction(2, "nonsense*");
  // The first two formulas are valid and the third lacks its closing bracket. The set is taken as
  // a whole or not at all, so "1" and "2" must not get through either.
  f->SetVectorFunction({"1", "2", "GX[9"});
  EXPECT_EQ(f->VectorFunction(), (TStringVector{"0", "0", "5"}));
  EXPECT_EQ(f->GeomValues(), valuesBefore);
}

// The projections are compared with axes taken directly from the coordinate system. No direction
// is set, so this relies on the default, bvdLocal.
TEST(VectorConditions, LocalDirectionUsesTheRotatedBasis) {
  TBaseSystem* system = NewObject<TCartesianSystem>();
  // Radians are chosen before the angles are given, so that pi / 2 means a quarter turn.
  system->SetUnits(auRadian);
  system->SetEulerAngles({0, 0, std::numbers::pi / 2});
  TPatchFixture patch;
  // Must come before Wire, which hands this pointer to the condition; Local reads the same pointer
  // later to convert the nodes, and the two have to agree.
  patch.System = system;
  auto f = NewCondition<TSurfaceForce>();
  patch.Wire(*f);
  f->SetVectorFunction({"1", "2", "3"});
  TBasisArray bases;
  system->GlobalBasis(patch.Local(patch.PlotNodes), bases);
  ASSERT_EQ(bases.size(), 9u);
  // Formula k has the constant value k, so projection k at node i must be k times the k-th axis
  // there, for example twice the second axis for k = 2.
  for (int k = 1; k <= 3; ++k)
    for (std::size_t i = 0; i < 9; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(f->GeomProjections(k)[i][c], bases[i][k - 1][c] * k, 1e-12);
  // The full vector is checked by a second route, converting (1, 2, 3) in one step. Its length
  // stays sqrt(1 + 4 + 9) = sqrt(14).
  const TVector expected = system->LocalToGlobalVector(patch.Local(patch.PlotNodes)[0], {1, 2, 3});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(f->GeomValues()[0][c], expected[c], 1e-12);
  // A rotation keeps lengths.
  EXPECT_NEAR(f->GeomNorms()[0], std::sqrt(14.0), 1e-12);
  // The condition still holds the system's pointer and would otherwise be destroyed after it, at
  // the end of the scope. The test owns the system and frees it once.
  f.reset();
  Free(system);
}

// Without a coordinate system, or without normals and tangents, the call returns false and leaves
// the input vectors and projections alone, yet still splits out the component values.
TEST(VectorConditions, ProjectionWithoutFrameKeepsTheVectors) {
  TVectorArray v{{1, 2, 3}}, p1, p2, p3;
  TArray v1, v2, v3;
  TBasisArray orts;
  EXPECT_FALSE(TVectorSurfaceConditions::ProjectVectors(bvdLocal, {ZeroVector}, true, nullptr, {}, {}, {}, v, p1, p2,
                                                        p3, v1, v2, v3, orts));
  EXPECT_FALSE(TVectorSurfaceConditions::ProjectVectors(bvdNormal, {ZeroVector}, true, nullptr, {}, {}, {}, v, p1, p2,
                                                        p3, v1, v2, v3, orts));
  EXPECT_EQ(v, (TVectorArray{{1, 2, 3}}));
  EXPECT_TRUE(p1.empty());
  // Still one entry after two calls into the same arrays, so results do not pile up.
  EXPECT_EQ(v3, (TArray{3}));
}

// --- registration, defaults and labels -------------------------------------------------------

TEST(ConditionsRegistry, TenClassesInOrderAndNoOther) {
  TClassFactory* factory = ClassAssembly().FindFactory(TBaseConditions::StaticClass());
  ASSERT_NE(factory, nullptr);
  // The order matters: the loop below compares by index, not just by membership.
  const std::vector<std::string> names = {
      "TSurfaceTemperatureI", "TSurfaceTemperatureII", "TSurfaceTemperatureIII", "TSurfaceElectricPotential",
      "TSurfaceElectricField", "TSurfaceDisplacement", "TSurfaceForce", "TSurfaceRotation", "TSurfaceMoment",
      "TSurfaceSymmetry"};
  // Stops the test here on a wrong count, before the loop indexes the factory.
  ASSERT_EQ(factory->ClassCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(factory->GetClasses(i)->ClassName, names[std::size_t(i)]);
    EXPECT_EQ(FindConditionsClass(names[std::size_t(i)]), factory->GetClasses(i));
  }
  // Being a base of registered classes, as TScalarSurfaceConditions is, does not make a name
  // findable. ReadObject uses the same finder, so these names are refused in data files too.
  for (const char* other : {"TScalarSurfaceConditions", "TBaseConditions", "TSurfaceContactConditions",
                            "TTranslator", "TCartesianSystem", ""})
    EXPECT_EQ(FindConditionsClass(other), nullptr) << other;
}

TEST(ConditionsRegistry, DefaultStylesAndLabels) {
  struct Case {
    TClass cls;
    TConditionsPlotStyle style;
    // The casts inside these functions are unchecked, so each must suit the class in the same row.
    std::function<void(TBaseConditions&)> set;
    std::string label;
  };
  // Nothing is wired here, so labels have to work from the formulas alone. "a", "b" and "c" are
  // not accepted as formulas, which leaves the displacement label with three empty places, like
  // the rotation and moment labels where nothing is set.
  const std::vector<Case> cases = {
      {TSurfaceTemperatureI::StaticClass(), bcpsGrid,
       [](auto& c) { static_cast<TScalarSurfaceConditions&>(c).SetScalarFunction("20"); }, "T=20"},
      {TSurfaceTemperatureII::StaticClass(), bcpsVector,
       [](auto& c) { static_cast<TScalarSurfaceConditions&>(c).SetScalarFunction("5"); }, "Q=5"},
      {TSurfaceTemperatureIII::StaticClass(), bcpsGrid,
       [](auto& c) {
         auto& h = static_cast<TSurfaceTemperatureIII&>(c);
         h.SetScalarFunction("20");
         h.SetHeatTransferCoefficient("5");
       },
       "(HT) T=20 C=5"},
      {TSurfaceElectricPotential::StaticClass(), bcpsGrid,
       [](auto& c) { static_cast<TScalarSurfaceConditions&>(c).SetScalarFunction("1"); }, "EP=1"},
      {TSurfaceElectricField::StaticClass(), bcpsVector,
       [](auto& c) { static_cast<TScalarSurfaceConditions&>(c).SetScalarFunction("2"); }, "EF=2"},
      {TSurfaceDisplacement::StaticClass(), bcpsGrid,
       [](auto& c) { static_cast<TVectorSurfaceConditions&>(c).SetVectorFunction({"a", "b", "c"}); }, "U=[::]"},
      {TSurfaceForce::StaticClass(), bcpsVector,
       [](auto& c) { static_cast<TVectorSurfaceConditions&>(c).SetVectorFunction({"1", "2", "3"}); }, "F=[1:2:3]"},
      {TSurfaceRotation::StaticClass(), bcpsGrid, [](auto&) {}, "W=[::]"},
      {TSurfaceMoment::StaticClass(), bcpsGrid, [](auto&) {}, "M=[::]"},
      {TSurfaceSymmetry::StaticClass(), bcpsGrid, [](auto&) {}, "Symmetric"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cls->ClassName);
    // Owned from the start, so a failed assertion that leaves the test early still frees the
    // object.
    std::unique_ptr<TObject, void (*)(TObject*)> o(k.cls->Create(), Free);
    auto* c = AsClass<TBaseConditions>(o.get());
    ASSERT_NE(c, nullptr);
    // Checked before the formulas are set, so this is the style the class starts with.
    EXPECT_EQ(c->PlotStyle(), k.style);
    k.set(*c);
    EXPECT_EQ(c->GetLabel(), k.label);
    // Gives null for conditions that are not vector ones, and those skip the two checks.
    if (auto* v = AsClass<TVectorSurfaceConditions>(c)) {
      EXPECT_EQ(v->VectorStyle(), bcvsComponent);
      EXPECT_EQ(v->Direction(), bvdLocal);
    }
  }
}

TEST(ConditionsRegistry, VectorLabelsQuoteTheFormulas) {
  auto u = NewCondition<TSurfaceDisplacement>();
  // The label shows the formula text as entered, not evaluated values.
  u->SetVectorFunction({"Time", "LX[1]", "2"});
  EXPECT_EQ(u->GetLabel(), "U=[Time:LX[1]:2]");
  auto s = NewCondition<TSurfaceSymmetry>();
  EXPECT_EQ(s->GetShortLabel(), "S");
  EXPECT_EQ(s->Decimation(), 8);
  s->SetSymmetryType(bsAntiSymmetric);
  EXPECT_EQ(s->GetLabel(), "Anti Symmetric");
  EXPECT_EQ(s->GetShortLabel(), "A");
}

TEST(ConditionsRegistry, ShortLabelStep) {
  struct Case {
    int count, decimation;
    TIntArray nodes;
  };
  // The expected nodes are multiples of the step, and their number is the count divided by the
  // step, rounded down. For 100 and 8 that is 12 labels ending at 88, so node 96 gets none.
  // Decimation 0 gives a step of 12 and 100 / 12 = 8 labels, ending at 84.
  const std::vector<Case> cases = {
      {100, 8, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88}},
      {100, 0, {0, 12, 24, 36, 48, 60, 72, 84}},
      {5, 8, {0}},  // fewer nodes than the decimation: one label at the first node
      {4, 1, {0, 1, 2, 3}},
      {0, 8, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(ShortLabelNodes(k.count, k.decimation), k.nodes) << k.count << "/" << k.decimation;
}

// Asking a condition for the kind of error it does not provide throws instead of returning false,
// so callers must choose between scalar and vector errors beforehand.
TEST(ConditionsRegistry, AbstractSlotsThrow) {
  auto s = NewCondition<TSurfaceSymmetry>();
  TVectorArray a, b, c, d;
  TArray e;
  TIntMatrix m;
  EXPECT_THROW(s->ScalarErrors(pqHeatFlow, nullptr, a, b, c, d, m, e), EAbstractError);
  auto t = NewCondition<TSurfaceTemperatureI>();
  TVectorArray ev;
  EXPECT_THROW(t->VectorErrors(pqTemperature, nullptr, a, b, c, d, m, ev), EAbstractError);
}

// --- least squares, functionals and error fields ---------------------------------------------

TEST(ConditionsLeastSquares, RowsFunctionalsAndErrorsOverTheFake) {
  TPatchFixture patch;
  TFakeCalculator calc;
  const TFloat A = 4;  // the patch's area: four unit squares, unit weight

  auto t = NewCondition<TSurfaceTemperatureI>();
  patch.Wire(*t);
  t->SetScalarFunction("3");
  TMatrix M;
  TArray rx;
  // The return value is the number of basis functions. With basis value 1 the matrix entry is 1 *
  // 1 * 4 = 4 and the right side is 3 * 1 * 4 = 12.
  EXPECT_EQ(t->LSMatrix(&calc, M, rx), 1);
  EXPECT_EQ(M, (TMatrix{{A}}));
  EXPECT_EQ(rx, (TArray{3 * A}));
  calc.Scalar = 3;
  EXPECT_EQ(t->Functional(&calc), 0);
  calc.Scalar = 5;  // residual 2 everywhere
  // The functional integrates the squared residual: (3 - 5)^2 over area 4 gives 16. Such small
  // whole numbers are exact in floating point, so plain equality works.
  EXPECT_EQ(t->Functional(&calc), 4 * A);

  // Two basis functions: the lower triangle only.
  calc.ScalarBasis = {1, 2};
  EXPECT_EQ(t->LSMatrix(&calc, M, rx), 2);
  // Row i holds i + 1 entries: 1 * 1 * 4 = 4, then 2 * 1 * 4 = 8 and 2 * 2 * 4 = 16.
  EXPECT_EQ(M, (TMatrix{{A}, {2 * A, 4 * A}}));

  // Projective: prescribed 2, computed (0, 0, 3) on normal (0, 0, 1).
  auto q = NewCondition<TSurfaceTemperatureII>();
  patch.Wire(*q);
  q->SetScalarFunction("2");
  calc.Vector = {0, 0, 3};
  TVectorArray nodes, normals, t1, t2, errors;
  TIntMatrix elems;
  EXPECT_TRUE(q->VectorErrors(pqHeatFlow, &calc, nodes, normals, t1, t2, elems, errors));
  // Prescribed minus computed along the normal is 2 - 3 = -1, returned as a vector at the nine
  // plot nodes.
  EXPECT_EQ(errors, TVectorArray(9, {0, 0, -1}));
  EXPECT_EQ(elems.size(), 4u);
  EXPECT_EQ(q->Functional(&calc), 1 * A);
  // The array still holds nine errors from the call above; a refused quantity must empty it too.
  EXPECT_FALSE(q->VectorErrors(pqStress, &calc, nodes, normals, t1, t2, elems, errors));
  EXPECT_TRUE(errors.empty());

  // Simple scalar errors are prescribed minus computed.
  TArray serrors;
  calc.Scalar = 1;
  // The functional errors live on the four function nodes, not the nine plot nodes. Here they are
  // 3 - 1 = 2.
  EXPECT_TRUE(t->ScalarFunctionalErrors(pqTemperature, &calc, nodes, normals, t1, t2, serrors));
  EXPECT_EQ(serrors, TArray(4, 2.0));

  // Heat transfer: T_ht 20, C 5, T 30, normal (1, 0, 0).
  patch.FuncNormals.assign(4, {1, 0, 0});
  // Both sets are changed because the functional and its errors use the function nodes, while
  // VectorErrors uses the plot nodes.
  patch.PlotNormals.assign(9, {1, 0, 0});
  auto h = NewCondition<TSurfaceTemperatureIII>();
  patch.Wire(*h);
  h->SetScalarFunction("20");
  h->SetHeatTransferCoefficient("5");
  calc.Scalar = 30;
  // This flux balances the heat transfer exactly: 5 * (30 - 20) = 50 along the normal, so errors
  // and functional are zero. Without it the whole 50 remains as the error.
  calc.Vector = {50, 0, 0};
  EXPECT_EQ(h->ErrorQuantities(), TPhysicalQuantities{pqHeatFlow});
  EXPECT_TRUE(h->VectorFunctionalErrors(pqHeatFlow, &calc, nodes, normals, t1, t2, errors));
  EXPECT_EQ(errors, TVectorArray(4, ZeroVector));
  EXPECT_EQ(h->Functional(&calc), 0);
  calc.Vector = ZeroVector;
  EXPECT_TRUE(h->VectorErrors(pqHeatFlow, &calc, nodes, normals, t1, t2, elems, errors));
  EXPECT_EQ(errors, TVectorArray(9, {50, 0, 0}));
  EXPECT_FALSE(h->VectorErrors(pqTemperature, &calc, nodes, normals, t1, t2, elems, errors));
  // The fitted relation q.n - C T = -C T_ht with one temperature and one flux basis function.
  calc.ScalarBasis = {1};
  calc.VectorBasis = {{1, 0, 0}};
  // The combined basis value is 1 - 5 * 1 = -4. The matrix entry is therefore 16 * 4 = 64 and the
  // right side -4 * -100 * 4 = 1600.
  EXPECT_EQ(h->LSMatrix(&calc, M, rx), 1);
  EXPECT_EQ(M, (TMatrix{{(1 - 5.0) * (1 - 5.0) * A}}));
  EXPECT_EQ(rx, (TArray{(1 - 5.0) * (-5 * 20.0) * A}));

  // A failing calculator: no rows, NaN, False.
  calc.Fail = true;
  // M and rx still hold the previous system, so this also shows that a failure clears them.
  EXPECT_EQ(t->LSMatrix(&calc, M, rx), 0);
  EXPECT_TRUE(M.empty() && rx.empty());
  // NaN never equals itself, hence isnan instead of a comparison.
  EXPECT_TRUE(std::isnan(t->Functional(&calc)));
  EXPECT_FALSE(q->VectorErrors(pqHeatFlow, &calc, nodes, normals, t1, t2, elems, errors));
  EXPECT_EQ(t->LSMatrix(nullptr, M, rx), 0);
}

TEST(ConditionsLeastSquares, VectorConditionFitsVectors) {
  TPatchFixture patch;
  TFakeCalculator calc;
  auto u = NewCondition<TSurfaceDisplacement>();
  patch.Wire(*u);
  u->SetDirection(bvdGlobal);
  u->SetVectorFunction({"1", "0", "2"});
  calc.VectorBasis = {{1, 0, 0}, {0, 0, 1}};
  TMatrix M;
  TArray rx;
  // Entries are dot products times the area. The two basis vectors are perpendicular, so the
  // off-diagonal entry is 0; against (1, 0, 2) they give 1 * 4 and 2 * 4 on the right side.
  EXPECT_EQ(u->LSMatrix(&calc, M, rx), 2);
  EXPECT_EQ(M, (TMatrix{{4}, {0, 4}}));
  EXPECT_EQ(rx, (TArray{4, 8}));
  calc.Vector = {1, 0, 0};
  // The residual is (1, 0, 2) - (1, 0, 0) = (0, 0, 2), so its square 4 over area 4 gives 16.
  EXPECT_EQ(u->Functional(&calc), 4 * 4);
  TVectorArray nodes, normals, t1, t2, errors;
  EXPECT_TRUE(u->VectorFunctionalErrors(pqDisplacement, &calc, nodes, normals, t1, t2, errors));
  EXPECT_EQ(errors, TVectorArray(4, {0, 0, 2}));
  EXPECT_FALSE(u->VectorFunctionalErrors(pqForce, &calc, nodes, normals, t1, t2, errors));
}

TEST(ConditionsLeastSquares, SymmetryRowsFunctionalsAndErrors) {
  TPatchFixture patch;
  TFakeCalculator calc;
  calc.VectorBasis = {{0, 0, 1}};
  auto s = NewCondition<TSurfaceSymmetry>();
  patch.Wire(*s);
  // A symmetry condition has no formula to set, so it is refreshed explicitly once wired.
  s->Refresh();
  TMatrix M;
  TArray rx;
  // Symmetry takes the solved quantity as an argument. For temperature it asks for zero normal
  // heat flow: the basis vector lies along the +z normal, so the entry is positive, and the right
  // side is 0.
  EXPECT_EQ(s->LSMatrix(pqTemperature, &calc, M, rx), 1);
  EXPECT_GT(M[0][0], 0);
  EXPECT_EQ(rx, (TArray{0}));
  EXPECT_EQ(s->ErrorQuantities(pqTemperature), TPhysicalQuantities{pqHeatFlow});
  EXPECT_EQ(s->ErrorQuantities(pqDisplacement), (TPhysicalQuantities{pqDisplacement, pqForce}));
  EXPECT_TRUE(s->ErrorQuantities(pqStress).Empty());
  // An unsupported quantity is reported like a failing calculator, with no rows and a NaN
  // functional.
  EXPECT_EQ(s->LSMatrix(pqStress, &calc, M, rx), 0);
  EXPECT_TRUE(std::isnan(s->Functional(pqStress, &calc)));

  // Elasticity on a face with normal (1, 0, 0): normal displacement 1, tangential force 0 or 5.
  patch.FuncNormals.assign(4, {1, 0, 0});
  patch.FuncT1.assign(4, {0, 1, 0});
  patch.FuncT2.assign(4, {0, 0, 1});
  calc.Vector = {1, 0, 0};
  calc.Force = {5, 0, 0};
  // The force (5, 0, 0) lies along the normal and does not count, leaving the normal displacement
  // 1 squared over area 4.
  EXPECT_EQ(s->Functional(pqDisplacement, &calc), 1 * 4);
  calc.Force = {0, 0, 5};
  // Now the force is tangential and adds its square: (1 + 25) * 4 = 104.
  EXPECT_EQ(s->Functional(pqDisplacement, &calc), 26 * 4);
  TVectorArray nodes, normals, t1, t2, errors;
  EXPECT_TRUE(s->VectorFunctionalErrors(pqForce, &calc, nodes, normals, t1, t2, errors));
  // The tangential force appears with its computed sign, +5, unlike the prescribed-minus-computed
  // errors of the other conditions.
  EXPECT_EQ(errors, TVectorArray(4, {0, 0, 5}));
  EXPECT_FALSE(s->VectorFunctionalErrors(pqStress, &calc, nodes, normals, t1, t2, errors));

  s->SetSymmetryType(bsAntiSymmetric);
  patch.FuncNormals.assign(4, {0, 0, 1});
  patch.FuncT1.assign(4, {1, 0, 0});
  patch.FuncT2.assign(4, {0, 1, 0});
  EXPECT_EQ(s->LSMatrix(pqTemperature, &calc, M, rx), 1);
  // Antisymmetry measures the tangential part instead. The basis vector is purely normal in the
  // restored frame, so the same input that gave a positive entry above now gives 0.
  EXPECT_EQ(M, (TMatrix{{0}}));
}

// --- stored form -----------------------------------------------------------------------------

using ConditionsVectorFileTest = ConditionsFileTest;

TEST_F(ConditionsVectorFileTest, EveryFamilyReadsBackByteForByte) {
  TPatchFixture patch;
  auto u = NewCondition<TSurfaceDisplacement>();
  patch.Wire(*u);
  u->SetDirection(bvdNormal);
  u->SetVectorFunction({"GX[1]", "-1", "2"});
  u->SetVectorStyle(bcvsTotal);
  // Taken after the style is set, because changing the style changes the limits. The colours are
  // then calculated so that the stored form contains some.
  TQuantityLimits given = u->Limits();
  u->SetPlotLimits(given);
  u->CalculateProjectionColors();
  u->CalculateNormColors();
  auto h = NewCondition<TSurfaceTemperatureIII>();
  patch.Wire(*h);
  h->SetScalarFunction("20");
  h->SetHeatTransferCoefficient("1+GX[2]");
  auto s = NewCondition<TSurfaceSymmetry>();
  patch.Wire(*s);
  s->SetSymmetryType(bsAntiSymmetric);
  s->Refresh();

  for (TBaseConditions* c : {static_cast<TBaseConditions*>(u.get()), static_cast<TBaseConditions*>(h.get()),
                             static_cast<TBaseConditions*>(s.get())}) {
    SCOPED_TRACE(c->ClassName());
    ASSERT_TRUE(WriteObject("a.dat", c));
    std::string errors;
    std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("a.dat", errors), Free);
    ASSERT_NE(read, nullptr) << errors;
    EXPECT_EQ(read->ClassType(), c->ClassType());
    // The object just read is written again without being wired, so the file alone must supply
    // everything.
    ASSERT_TRUE(WriteObject("b.dat", read.get()));
    // Equal bytes cannot reveal a field that both writes leave out, which is why the getters are
    // compared separately below.
    EXPECT_EQ(Bytes("a.dat"), Bytes("b.dat"));
  }
  std::string errors;
  ASSERT_TRUE(WriteObject("u.dat", u.get()));
  std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("u.dat", errors), Free);
  auto* r = AsClass<TSurfaceDisplacement>(read.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Direction(), bvdNormal);
  EXPECT_EQ(r->VectorStyle(), bcvsTotal);
  EXPECT_EQ(r->GeomProjections(1), u->GeomProjections(1));
  EXPECT_EQ(r->ProjectionColors(2), u->ProjectionColors(2));
  EXPECT_EQ(r->InvertedComponent(2), u->InvertedComponent(2));
  EXPECT_EQ(r->FuncNorms(), u->FuncNorms());

  // The coefficient formula is compiled again on reading.
  ASSERT_TRUE(WriteObject("h.dat", h.get()));
  // This frees the displacement read earlier, so r must not be used from here on.
  read.reset(ReadObject("h.dat", errors));
  auto* rh = AsClass<TSurfaceTemperatureIII>(read.get());
  ASSERT_NE(rh, nullptr);
  EXPECT_EQ(rh->HeatTransferCoefficient(), "1+GX[2]");
  // Compared before wiring, so these values can only come from the file.
  EXPECT_EQ(rh->HTCFuncValues(), h->HTCFuncValues());
  // The formula depends on node positions, and the getters supplying them are not part of the
  // stored object.
  patch.Wire(*rh);
  rh->CalculateHeatTransferCoefficient();
  EXPECT_EQ(rh->HTCGeomValues(), h->HTCGeomValues());
}

TEST_F(ConditionsVectorFileTest, ClassesOutsideTheTenAndBadEnumerationsAreRefused) {
  std::string errors;
  auto system = NewObject<TCartesianSystem>();
  ASSERT_TRUE(WriteObject("sys.dat", system));
  Free(system);
  // Writing succeeded, so the refusal comes from the finder, which does not know this class.
  EXPECT_EQ(ReadObject("sys.dat", errors), nullptr);
  EXPECT_NE(errors.find("Class not found"), std::string::npos) << errors;

  // Each value is an integer that the enumeration stored under that key does not hold.
  for (auto [cls, key, value] : {std::tuple{"TSurfaceForce", "Direction", 3}, std::tuple{"TSurfaceForce", "VectorStyle", 2},
                                 std::tuple{"TSurfaceSymmetry", "SymmetryType", 2}}) {
    // The file is built by hand, class name first and then a single named field, because a real
    // condition could not easily be made to store such a value.
    ASSERT_TRUE(WriteUntypedDataFile(
        PathOf("e.dat"), u'A',
        [&, cls = cls, key = key, value = value](TUntypedDataIO& io) {
          io.WriteData(std::string(cls));
          io.WriteNamedData(key, std::int32_t(value));
          return io.FinishObjectData();
        },
        errors, true));
    // ReadObject frees a half-read object when reading fails, so null is expected and nothing is
    // left to release.
    EXPECT_EQ(ReadObject("e.dat", errors), nullptr) << key;
  }
}

}  // namespace
}  // namespace veltra::testing
