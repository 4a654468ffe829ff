// Results and the result model: the Add acceptance rules, labels translated through the result
// system, arithmetic of two results, legend stacking, activation and the result model file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DamagedModelFiles.h"
#include "Graphix.GLRecorder.h"
#include "IO.Memory.h"
#include "Models.Result.h"
#include "PlanesLinesBoxes.h"
#include "Results.Assembly.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "Results.Data.h"
#include "Results.Trajectories.h"
#include "RunTimeErrors.h"
#include "ResultsTestSupport.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

// One surface (the unit square patch) per row, twice.
struct TSurfaces {
  TVectorMatrix Nodes, Normals, Tangents1, Tangents2;
  TIntMatrixArray Elements;
  // Each of the five arrays gets one entry per surface, so index i stands for the same surface in
  // all of them. Tests that need a third surface, or a single one, pass their own count.
  explicit TSurfaces(int count = 2) {
    const TPatch p;
    for (int i = 0; i < count; ++i) {
      Nodes.push_back(p.Nodes);
      Normals.push_back(p.Normals);
      Tangents1.push_back(p.Tangents1);
      Tangents2.push_back(p.Tangents2);
      Elements.push_back(p.Elements);
    }
  }
};

std::unique_ptr<TResult> NewResult(const std::string& name) {
  auto r = std::make_unique<TResult>();
  // Create is given a system made with NewObject that nothing here frees, so the result takes it
  // over. SetResultSystem behaves differently: there the caller keeps its object and the result
  // makes a copy.
  r->Create(name, NewObject<TCartesianSystem>());
  return r;
}

std::unique_ptr<TResult> ScalarResult(const std::string& name, TPhysicalQuantity q, const TArray& row) {
  auto r = NewResult(name);
  const TSurfaces s;
  // One row serves both surfaces, so it needs four values, one for each node of the patch. A
  // refused Add is reported by EXPECT_TRUE and the result is still returned, because ASSERT_TRUE
  // does not compile in a function that returns a value.
  const TMatrix values{row, row};
  EXPECT_TRUE(r->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &values, nullptr, q, ""));
  return r;
}

std::unique_ptr<TResult> VectorResult(const std::string& name, TPhysicalQuantity q, const TVector& v) {
  auto r = NewResult(name);
  const TSurfaces s;
  const TVectorMatrix values(2, TVectorArray(4, v));
  EXPECT_TRUE(r->AddVectorResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &values, nullptr, q, ""));
  return r;
}

std::unique_ptr<TResult> TenzorResult(const std::string& name, const TTenzor& t) {
  auto r = NewResult(name);
  const TSurfaces s;
  const TTenzorMatrix values(2, TTenzorArray(4, t));
  EXPECT_TRUE(
      r->AddTenzorResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &values, nullptr, pqValue, ""));
  return r;
}

// ---------------------------------------------------------------------------------------------

TEST(Results, AddOperationsAcceptTheQuantitiesOfTheirKindOrPlainValues) {
  const TSurfaces s;
  const TMatrix scalars(2, TArray{1, 2, 3, 4});
  const TVectorMatrix vectors(2, TVectorArray(4, TVector{1, 0, 0}));
  const TTenzorMatrix tenzors(2, TTenzorArray(4, UnitTenzor));
  auto addScalar = [&](TResult& r, TPhysicalQuantity q) {
    return r.AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &scalars, nullptr, q, "d");
  };
  auto addVector = [&](TResult& r, TPhysicalQuantity q) {
    return r.AddVectorResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &vectors, nullptr, q, "d");
  };
  auto addTenzor = [&](TResult& r, TPhysicalQuantity q) {
    return r.AddTenzorResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &tenzors, nullptr, q, "d");
  };
  // Each kind is tried with a quantity of its own, one that does not suit it and the plain
  // pqValue. Temperature suits scalars but not vectors, displacement is refused for scalars and
  // force for tensors, while pqValue passes for all three.
  const struct {
    const char* what;
    std::function<bool(TResult&, TPhysicalQuantity)> add;
    TPhysicalQuantity quantity;
    bool accepted;
  } cases[] = {
      {"scalar temperature", addScalar, pqTemperature, true},
      {"scalar displacement", addScalar, pqDisplacement, false},
      {"scalar value", addScalar, pqValue, true},
      {"vector heat flow", addVector, pqHeatFlow, true},
      {"vector temperature", addVector, pqTemperature, false},
      {"vector value", addVector, pqValue, true},
      {"tensor stress", addTenzor, pqStress, true},
      {"tensor force", addTenzor, pqForce, false},
      {"tensor value", addTenzor, pqValue, true},
  };
  for (const auto& c : cases) {
    auto r = NewResult("R");
    EXPECT_EQ(c.add(*r, c.quantity), c.accepted) << c.what;
    EXPECT_EQ(r->ElementsNumber(), c.accepted ? 2 : 0) << c.what;
    if (c.accepted) {
      EXPECT_EQ(r->PhysicalQuantity(), c.quantity) << c.what;
    }
  }

  auto d = NewResult("D");
  ASSERT_TRUE(addVector(*d, pqDisplacement));
  // Adding a displacement field sets the vector origin and scale of the result by itself; nothing
  // else is called here before they are read.
  EXPECT_EQ(d->VectorOrigin(), rvoNondeformed);
  EXPECT_EQ(d->VectorScale(), rvsReal);
  EXPECT_EQ(d->GetElements(1)->VectorScale(), rvsReal) << "handed on to the sets";

  auto t = NewResult("T");
  ASSERT_TRUE(addTenzor(*t, pqValue));
  EXPECT_TRUE(t->AuxiliaryValues());
  EXPECT_FALSE(static_cast<TTenzorData*>(t->GetElements(0)->Data())->AuxiliaryValues().empty());
  EXPECT_TRUE(t->GetElements(0)->Data()->Values().empty()) << "nothing shown before a label";
}

TEST(Results, ASurfaceWhoseValuesDoNotFitFreesOnlyTheSetsOfThatCall) {
  auto r = ScalarResult("R", pqTemperature, {1, 2, 3, 4});
  TBaseResultElems* first = r->GetElements(0);
  const TSurfaces s(3);
  // The first two rows fit and the third has two values for four nodes, so the call fails because
  // of its last surface. The two sets from before have to stay, the first at its old address,
  // together with the old quantity: a failed Add leaves the result as it stood.
  const TMatrix bad{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2}};
  EXPECT_FALSE(r->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &bad, nullptr,
                                   pqValue, "x"));
  ASSERT_EQ(r->ElementsNumber(), 2);
  EXPECT_EQ(r->GetElements(0), first);
  EXPECT_EQ(r->PhysicalQuantity(), pqTemperature);
  // Values may be left out altogether.
  EXPECT_TRUE(r->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, nullptr, nullptr,
                                  pqValue, "x"));
  EXPECT_EQ(r->ElementsNumber(), 5);
}

TEST(Results, LabelsAreTranslatedThroughTheResultSystem) {
  // Results speak the variable names of their system, the sets the number of the component. "y"
  // becomes "2" in the sets, and the heat flow (1, 2, 3) then has the maximum 2.
  auto v = VectorResult("V", pqHeatFlow, {1, 2, 3});
  v->SetResultLabel("y");
  EXPECT_EQ(v->ResultLabel(), "y");
  EXPECT_EQ(v->GetElements(0)->ResultLabel(), "2");
  EXPECT_EQ(v->Limits().MaxData.Value, 2);
  EXPECT_THROW(v->SetResultLabel("phi"), EConvertError);
  EXPECT_EQ(v->ResultLabel(), "y") << "not a variable of a Cartesian system";

  std::unique_ptr<TBaseSystem> cylindrical(NewObject<TCylindricalSystem>());
  // The sets keep component 2 through the change of system and the name is worked out anew: "y" in
  // the Cartesian system becomes "phi" in the cylindrical one.
  v->SetResultSystem(cylindrical.get());
  EXPECT_NE(v->ResultSystem(), cylindrical.get()) << "the result keeps its own copy";
  EXPECT_EQ(v->ResultSystem()->ClassType(), TCylindricalSystem::StaticClass());
  EXPECT_EQ(v->ResultLabel(), "phi") << "the same default component in the new system's names";
  EXPECT_EQ(v->GetElements(1)->ResultLabel(), "2");

  // Without a system the label cannot be translated: it is cleared when a system comes back.
  v->SetResultSystem(nullptr);
  EXPECT_EQ(v->ResultSystem(), nullptr);
  std::unique_ptr<TBaseSystem> cartesian(NewObject<TCartesianSystem>());
  v->SetResultSystem(cartesian.get());
  EXPECT_EQ(v->ResultLabel(), "");

  // Numbers 1 to 9 make each component unique. "x:z" becomes row 1, column 3, which holds 3 when
  // the nine numbers are read row by row.
  auto t = TenzorResult("T", TTenzor{1, 2, 3, 4, 5, 6, 7, 8, 9});
  t->SetResultLabel("x:z");
  EXPECT_EQ(t->ResultLabel(), "x:z");
  EXPECT_EQ(t->GetElements(0)->ResultLabel(), "1:3");
  EXPECT_EQ(t->GetElements(0)->Data()->Values(), TArray(4, 3));
  t->SetResultLabel("I");
  EXPECT_EQ(t->ResultLabel(), "I") << "auxiliary names are taken while auxiliary values are on";
  // Turning the auxiliary values off while "I" is shown takes its source away, so the label falls
  // back to the first diagonal component. The auxiliary name "t12" is then refused as well.
  t->SetAuxiliaryValues(false);
  EXPECT_EQ(t->ResultLabel(), "x:x");
  EXPECT_THROW(t->SetResultLabel("t12"), EConvertError);
  EXPECT_EQ(t->ResultLabel(), "x:x");

  auto s = ScalarResult("S", pqValue, {1, 2, 3, 4});
  EXPECT_THROW(s->SetResultLabel("x"), EConvertError);
  EXPECT_EQ(s->ResultLabel(), "");
  // A style name that is not known raises nothing, and the style read afterwards is the colour
  // contour. A known one is handed on to the sets as well.
  s->SetPStyle("no such style");
  EXPECT_EQ(s->PlotStyle(), rpsColorContour);
  s->SetPStyle("Color Isolines");
  EXPECT_EQ(s->PlotStyle(), rpsColorIsolines);
  EXPECT_EQ(s->Elems()[0]->PlotStyle(), rpsColorIsolines);
}

TEST(Results, LimitsDeformationAndDisplayTexts) {
  auto r = ScalarResult("Heat", pqTemperature, {4, -1, 2, 3});
  EXPECT_EQ(r->Limits().MinData.Value, -1);
  EXPECT_EQ(r->LimitMax(), 4);
  // Switching to specified limits comes before the setter, because a limit is refused while the
  // limits are automatic. The maximum 4 found from the data stays in force, so a minimum of 2
  // leaves a Delta of 2, and a maximum of 1 would lie below that minimum.
  r->SetLimitCalculation(rlcSpecified);
  r->SetLimitMin(2);
  EXPECT_THROW(r->SetLimitMax(1), ERangeError) << "a scale cannot run backwards";
  EXPECT_EQ(r->PlotLimits().Delta, 2);
  EXPECT_EQ(r->GetElements(1)->PlotLimits().Delta, 2) << "handed to the sets unchanged";
  EXPECT_EQ(r->DisplayName(), "Heat (Temperature (T))");
  TResultInfo info;
  r->GetInfo(info);
  EXPECT_EQ(info.Designation, "Heat");
  EXPECT_EQ(info.SystemClass, TCartesianSystem::StaticClass());

  // Automatic deformation: the largest displacement becomes a tenth of the box diagonal.
  auto d = NewResult("D");
  const TSurfaces s(1);
  const TVectorMatrix displacements{TVectorArray{{0, 0, 0}, {0, 0, 2}, {0, 0, 1}, {0, 0, 0}}};
  ASSERT_TRUE(d->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, nullptr, &displacements,
                                  pqValue, ""));
  d->SetDeformationMode(dmAuto);
  // The box of the unit square has the diagonal sqrt(2), and the largest displacement is 2. A
  // tenth of the diagonal divided by 2 gives a scale of about 0.0707.
  const double expected = std::sqrt(2.0) * 0.1 / 2;
  EXPECT_NEAR(d->AutoDeformationScale(), expected, 1e-15);
  EXPECT_NEAR(d->GetElements(0)->DeformScale(), expected, 1e-15);
  // The number 7 is kept but reaches the sets when the mode turns to specified; until then they
  // hold the automatic scale. Dropping it here would make a user's entry vanish on the change of
  // mode.
  d->SetDeformationScale(7);
  EXPECT_NEAR(d->GetElements(0)->DeformScale(), expected, 1e-15) << "the scale waits while the mode is automatic";
  d->SetDeformationMode(dmSpecified);
  EXPECT_EQ(d->GetElements(0)->DeformScale(), 7);
}

TEST(Results, TextsNameTheQuantityLabelAndSets) {
  auto v = VectorResult("Flow", pqValue, {0, 3, 4});
  EXPECT_EQ(v->Quantity(), "Value (VALUE)") << "no designation given";
  v->SetResultLabel("z");
  EXPECT_EQ(v->DisplayName(), "Flow (Value (VALUE)[z])");
  const std::string info = v->Information();
  EXPECT_EQ(info.rfind("Quantity = Value (VALUE)\rKind = Vector\rResult Label = \"z\"\r\rResult System : \r", 0), 0u)
      << info;
  EXPECT_NE(info.find("\r\rLimits data :\r" + QuantityLimitsText(v->Limits())), std::string::npos);

  const TStringArray details = v->Details();
  // The size is asserted before entries 1 and 2 are read. Entry 1 repeats the information text
  // whole, and the heading of the first set counts from 0.
  ASSERT_GE(details.size(), 3u);
  EXPECT_EQ(details[1], info);
  EXPECT_EQ(details[2], "\rData № 0\r");
  auto s = ScalarResult("S", pqValue, {1, 2, 3, 4});
  const TStringArray all = GetResultsDetails({v.get(), s.get()});
  EXPECT_EQ(all.front(), "");
  EXPECT_EQ(all.back(), std::string(50, '-'));
  // Two results together take four entries beyond their own details; the first is empty and the
  // last is a line of fifty dashes. An empty list of results gives no entries at all, not even a
  // frame.
  EXPECT_EQ(all.size(), details.size() + s->Details().size() + 4);
  EXPECT_TRUE(GetResultsDetails({}).empty());
}

// A result whose quantity does not suit its value kind, as a damaged file may leave it.
class TQuantityResult : public TResult {
 public:
  // fQuantity is written directly, past the check that the Add operations make, so a scalar result
  // can hold pqDisplacement, which AddScalarResults refuses.
  void ForceQuantity(TPhysicalQuantity q) { fQuantity = q; }
};

TEST(Results, ArithmeticOfTwoResultsFollowsTheKindTables) {
  auto a = ScalarResult("A", pqTemperature, {1, 2, 3, 4});
  auto b = ScalarResult("B", pqTemperature, {10, 20, 30, 40});
  auto c = ScalarResult("C", pqValue, {1, 1, 1, 1});
  TResult* out = nullptr;
  // The factors apply to the two operands before they are added: 1 * 1 - 1 * 10 = -9 at the first
  // node. The finished result comes back through a raw pointer and belongs to the caller, hence
  // the unique_ptr on the next line.
  ASSERT_TRUE(TResult::DoOperation(a.get(), b.get(), 1, -1, roAdd, "A-B", out));
  std::unique_ptr<TResult> diff(out);
  EXPECT_EQ(diff->Name(), "A-B");
  EXPECT_EQ(diff->PhysicalQuantity(), pqTemperature);
  EXPECT_EQ(diff->GetElements(1)->Data()->Values(), (TArray{-9, -18, -27, -36}));
  EXPECT_NE(diff->ResultSystem(), a->ResultSystem());

  // Two equal quantities are kept, as in A-B; temperature and plain value differ, so the sum is a
  // plain value. Its first node is 2 * 1 + 1 = 3.
  ASSERT_TRUE(TResult::DoOperation(a.get(), c.get(), 2, 1, roAdd, "2A+C", out));
  std::unique_ptr<TResult> sum(out);
  EXPECT_EQ(sum->PhysicalQuantity(), pqValue);
  EXPECT_EQ(sum->GetElements(0)->Data()->Values(), (TArray{3, 5, 7, 9}));

  auto v = VectorResult("V", pqValue, {1, 0, 0});
  // An address that is not null, and is never followed, shows that a refused operation clears the
  // output itself. Callers can then test the pointer without having set it to null.
  out = reinterpret_cast<TResult*>(1);
  EXPECT_FALSE(TResult::DoOperation(v.get(), a.get(), 1, 1, roAdd, "bad", out));
  EXPECT_EQ(out, nullptr);

  // The product kinds, with one node value checked against the algebra written out.
  auto w = VectorResult("W", pqValue, {0, 1, 0});
  const TTenzor m{1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto t = TenzorResult("T", m);
  const TResult* byKind[3] = {a.get(), v.get(), t.get()};
  // Rows stand for the kind of the first operand and columns for the second, in the order scalar,
  // vector, tensor. Two vectors give a vector, not a scalar, as their product is the cross
  // product; a tensor with a vector gives a vector from either side.
  const TMathValue kinds[3][3] = {{mvScalar, mvVector, mvTenzor}, {mvVector, mvVector, mvVector},
                                  {mvTenzor, mvVector, mvTenzor}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      TMathValue kind = mvTenzor;
      EXPECT_TRUE(TResult::AreResultsOperationCompatible(TMathValue(i), TMathValue(j), roMultiply, kind));
      EXPECT_EQ(kind, kinds[i][j]) << i << " x " << j;
      // Both factors are 0 here although the products checked below are not zero, so a
      // multiplication takes no notice of them.
      ASSERT_TRUE(TResult::DoOperation(byKind[i], byKind[j], 0, 0, roMultiply, "P", out)) << i << " x " << j;
      std::unique_ptr<TResult> p(out);
      EXPECT_EQ(p->MathValue(), kinds[i][j]);
      EXPECT_EQ(p->PhysicalQuantity(), pqValue);
    }
  ASSERT_TRUE(TResult::DoOperation(v.get(), w.get(), 0, 0, roMultiply, "VxW", out));
  std::unique_ptr<TResult> cross(out);
  EXPECT_EQ(cross->GetElements(0)->Data()->VectorValues()[0], (TVector{0, 0, 1}));
  // The vector (0, 1, 0) picks the second column of the matrix when it stands on the right, (2, 5,
  // 8), and the second row when it stands on the left, (4, 5, 6). A mixed-up order or a transposed
  // matrix would exchange the two answers.
  ASSERT_TRUE(TResult::DoOperation(t.get(), w.get(), 0, 0, roMultiply, "TW", out));
  std::unique_ptr<TResult> column(out);
  EXPECT_EQ(column->GetElements(0)->Data()->VectorValues()[0], (TVector{2, 5, 8}));
  ASSERT_TRUE(TResult::DoOperation(w.get(), t.get(), 0, 0, roMultiply, "WT", out));
  std::unique_ptr<TResult> row(out);
  EXPECT_EQ(row->GetElements(0)->Data()->VectorValues()[0], (TVector{4, 5, 6}));

  TMathValue kind = mvTenzor;
  EXPECT_FALSE(TResult::AreResultsOperationCompatible(mvVector, mvScalar, roAdd, kind));
  EXPECT_EQ(kind, mvScalar);

  // A sum whose sets cannot be added reports failure and leaves no half-made result.
  TQuantityResult q1, q2;
  const TSurfaces s;
  const TMatrix values(2, TArray{1, 2, 3, 4});
  for (TQuantityResult* q : {&q1, &q2}) {
    q->Create("Q", NewObject<TCartesianSystem>());
    ASSERT_TRUE(q->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, &values, nullptr,
                                    pqValue, ""));
    // The quantity is forced after the values are in. Both operands then agree, and the sum would
    // have to hold scalar sets with pqDisplacement, a pair that AddScalarResults refuses.
    q->ForceQuantity(pqDisplacement);
  }
  out = reinterpret_cast<TResult*>(1);
  EXPECT_FALSE(TResult::DoOperation(&q1, &q2, 1, 1, roAdd, "Q+Q", out));
  EXPECT_EQ(out, nullptr);
  auto single = ScalarResult("One", pqValue, {1, 2, 3, 4});
  auto three = NewResult("Three");
  const TSurfaces s3(3);
  ASSERT_TRUE(three->AddScalarResults(s3.Nodes, s3.Normals, s3.Tangents1, s3.Tangents2, s3.Elements, nullptr, nullptr,
                                      pqValue, ""));
  // Despite its name "One", the first result has two sets, as ScalarResult makes them; the other
  // has three. A different number of sets is enough to rule the pair out, though the patches
  // themselves are the same.
  EXPECT_FALSE(TResult::AreResutsCompatible(single.get(), three.get()));
}

TEST(Results, ArithmeticWithAResultWithoutValuesFailsInsteadOfGivingAnEmptyResult) {
  // A result made on the same meshes but never given values: the sum or product would have nothing
  // to show, with limits [0, 0] as if it held zeros.
  const TSurfaces s;
  auto empty = NewResult("Empty");
  ASSERT_TRUE(empty->AddScalarResults(s.Nodes, s.Normals, s.Tangents1, s.Tangents2, s.Elements, nullptr, nullptr,
                                      pqValue, ""));
  auto full = ScalarResult("Full", pqValue, {1, 2, 3, 4});
  // The meshes match and the compatibility test passes, so the refusals below come from the
  // operation's own look at the values. A caller cannot rely on that test alone.
  ASSERT_TRUE(TResult::AreResutsCompatible(full.get(), empty.get()));
  struct Case {
    const TResult* r1;
    const TResult* r2;
    TResultOperation operation;
  };
  // The missing values are tried on either side of the sum, on both sides and in a product, so a
  // check of just the first operand would not pass.
  const Case cases[] = {{full.get(), empty.get(), roAdd},
                        {empty.get(), full.get(), roAdd},
                        {empty.get(), empty.get(), roAdd},
                        {full.get(), empty.get(), roMultiply}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r1->Name() + " and " + c.r2->Name() + (c.operation == roAdd ? " added" : " multiplied"));
    TResult* out = reinterpret_cast<TResult*>(1);
    EXPECT_FALSE(TResult::DoOperation(c.r1, c.r2, 1, 1, c.operation, "R", out));
    EXPECT_EQ(out, nullptr);
  }
}

// Records where its legend is asked for and answers with a fixed height.
class TLegendResult : public TResult {
 public:
  int Height = 0;
  // Log is borrowed and has to be set before the legend is asked for, because PlotResultPalett
  // follows it without a test. The height returned is what moves the next legend down.
  std::vector<std::string>* Log = nullptr;
  int PlotResultPalett(int x, int y, const std::string& title) override {
    Log->push_back(std::to_string(x) + "," + std::to_string(y) + "," + title);
    return Height;
  }
};

TEST(Results, LegendsAreStackedDownTheScreenWithTheTitleOnTheFirst) {
  std::vector<std::string> log;
  std::vector<std::unique_ptr<TLegendResult>> owned;
  TResultArray results;
  // Height 0 marks the inactive result. Legends start at 20, 20 and each next one stands a height
  // and a gap of 20 lower: 20 + 100 + 20 = 140, then 140 + 50 + 20 = 210.
  for (int h : {100, 0, 50, 80}) {
    auto r = std::make_unique<TLegendResult>();
    r->Create("R", nullptr);
    r->Height = h;
    r->Log = &log;
    r->SetActive(h != 0);
    results.push_back(r.get());
    owned.push_back(std::move(r));
  }
  TBaseResult::PlotResultPaletts(results, true);
  EXPECT_EQ(log, (std::vector<std::string>{"20,20,Results", "20,140,", "20,210,"}));
  log.clear();
  // With false the inactive result takes part as well. Its height of 0 still costs the gap, so the
  // third legend moves to 160 and the last to 160 + 50 + 20 = 230; the title stays with the first.
  TBaseResult::PlotResultPaletts(results, false);
  EXPECT_EQ(log, (std::vector<std::string>{"20,20,Results", "20,140,", "20,160,", "20,230,"}));
}

// ---------------------------------------------------------------------------------------------
// Result model

class ResultModelTest : public ResultFileTest {
 protected:
  std::unique_ptr<TResultModel> NewResultModel() {
    return std::unique_ptr<TResultModel>(
        static_cast<TResultModel*>(NewModel(TResultModel::StaticClass(), nullptr)));
  }
  // The bytes of a good file of one scalar result "Heat", written by the model itself.
  veltra::test::TBytes GoodHeatFile() {
    auto m = NewResultModel();
    m->AddResult(ScalarResult("Heat", pqTemperature, {0, 0.25, 1, 0.5}).release());
    std::string error;
    // The unique_ptr gives the model up before the save and the holder takes it afterwards, so it
    // has one owner again when the function returns. The bytes are read back from disk, so each
    // test can alter a copy of its own.
    TBaseModel* model = m.release();
    const bool saved = TBaseModel::UnLoadModel(true, false, PathOf("good.rmdl"), model, error);
    TModelHolder hold(model);
    EXPECT_TRUE(saved) << error;
    return ReadFile(PathOf("good.rmdl"));
  }
};

TEST_F(ResultModelTest, NamesAreFoundExactlyAndTestedAsPrefixes) {
  auto m = NewResultModel();
  EXPECT_EQ(m->DefaultExtension(), "rmdl");
  EXPECT_FALSE(m->AddResult(nullptr));
  ASSERT_TRUE(m->AddResult(ScalarResult("G-Trajectories10", pqValue, {1, 2, 3, 4}).release()));
  ASSERT_TRUE(m->AddResult(ScalarResult("Box", pqValue, {1, 2, 3, 4}).release()));
  // A second result of a name the model holds keeps its data under the nearest free name.
  ASSERT_TRUE(m->AddResult(ScalarResult("Box", pqTemperature, {1, 2, 3, 4}).release()));
  EXPECT_EQ(m->Results().back()->Name(), "Box (2)");
  // ResultNameExists asks whether a held name begins with the text, so "G-Trajectories1" is found
  // through "G-Trajectories10", while FindResult needs the whole name. The empty text would begin
  // any name and is refused all the same.
  EXPECT_TRUE(m->ResultNameExists("G-Trajectories1"));
  EXPECT_FALSE(m->FindResult("G-Trajectories1"));
  EXPECT_FALSE(m->ResultNameExists(""));
  EXPECT_FALSE(m->FindResult(""));
  EXPECT_FALSE(m->ResultNameExists("box"));
  TBaseResult* found = nullptr;
  ASSERT_TRUE(m->FindResult("Box", found));
  EXPECT_EQ(found->PhysicalQuantity(), pqValue);
  ASSERT_TRUE(m->DeleteResult("Box"));
  EXPECT_FALSE(m->FindResult("Box"));
  ASSERT_TRUE(m->FindResult("Box (2)", found));
  EXPECT_EQ(found->PhysicalQuantity(), pqTemperature);
  EXPECT_FALSE(m->DeleteResult("Nothing"));
  TResultInfoArray info;
  EXPECT_EQ(m->GetResultsInfo(info), 2);
  EXPECT_EQ(info[1].Quantity, pqTemperature);
}

// The by-name commands and the file need one-line names that no other result of the model has:
// a rename to anything else is refused with the reason and keeps the name.
TEST_F(ResultModelTest, ARenameIsCheckedWhereItIsSet) {
  auto m = NewResultModel();
  ASSERT_TRUE(m->AddResult(ScalarResult("A", pqValue, {1, 2, 3, 4}).release()));
  ASSERT_TRUE(m->AddResult(ScalarResult("B", pqValue, {1, 2, 3, 4}).release()));
  TBaseResult* a = m->Results()[0];
  // Each reason is compared word for word. For a name with a line break the message quotes just
  // the part before it, so the message itself stays on one line, and a name made of blanks counts
  // as no name instead of a name with blanks at its ends.
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"", "A result needs a name."},
      {"Two\nlines", "A result name is one line: \"Two\" ... has a line break."},
      {"Two\rlines", "A result name is one line: \"Two\" ... has a line break."},
      {"B", "Another result is named \"B\" already."},
      {" C", "The result name \" C\" begins or ends with a blank."},
      {"C ", "The result name \"C \" begins or ends with a blank."},
      {"  ", "A result needs a name."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      a->SetName(c.name);
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.reason);
    }
    EXPECT_EQ(a->Name(), "A");
  }
  a->SetName("A");
  a->SetName("C");
  EXPECT_EQ(a->Name(), "C");
  // Out of the model, only the model's own rule goes.
  TResultArray released = m->ReleaseResults();
  // ReleaseResults hands the objects to the caller, which has to free them. "B" can be given now
  // although the second released result has that name too.
  released[0]->SetName("B");
  EXPECT_EQ(released[0]->Name(), "B");
  for (TBaseResult* r : released) Free(r);
}

TEST_F(ResultModelTest, ActivationLeavesExactlyOneResultActive) {
  auto m = NewResultModel();
  m->AddResult(ScalarResult("S", pqValue, {1, 2, 3, 4}).release());
  m->AddResult(VectorResult("V", pqValue, {1, 2, 3}).release());
  m->AddResult(TenzorResult("T", UnitTenzor).release());
  auto flags = [&] {
    std::string f;
    for (TBaseResult* r : m->Results()) f += r->Active() ? '1' : '0';
    return f;
  };
  m->MakeActiveOneResult();
  EXPECT_EQ(flags(), "100");
  // Two results are on after this line. The model compares the flags with those it left after its
  // last call, so the one that was switched on since then stays and the first goes off; a further
  // call without a change alters nothing.
  m->Results()[2]->SetActive(true);
  EXPECT_EQ(m->Results()[2]->ResultLabel(), "x:x") << "an activated tensor shows its first diagonal component";
  m->MakeActiveOneResult();
  EXPECT_EQ(flags(), "001") << "the result switched on last wins";
  m->MakeActiveOneResult();
  EXPECT_EQ(flags(), "001");

  // "w" is no variable of the Cartesian system. The refusal leaves the third result active, and
  // the second keeps its boundary style though rbsEdges was asked for.
  EXPECT_FALSE(m->ActivateResult("V", "w", "Color Vector", rbsEdges));
  EXPECT_EQ(flags(), "001");
  EXPECT_EQ(m->Results()[1]->BoundaryStyle(), rbsNone);
  EXPECT_FALSE(m->ActivateResult("S", "x", "Grid", rbsEdges)) << "a scalar takes only the empty label";
  EXPECT_FALSE(m->ActivateResult("Nothing", "", "Grid", rbsEdges));

  // A successful call sets label, plot style and boundary style and moves the activity in one
  // step. The field is (1, 2, 3), so "z" shows 3 at the four nodes.
  ASSERT_TRUE(m->ActivateResult("V", "z", "Color Vector", rbsEdges));
  EXPECT_EQ(flags(), "010");
  auto* v = static_cast<TResult*>(m->Results()[1]);
  EXPECT_EQ(v->PlotStyle(), rpsColorVector);
  EXPECT_EQ(v->BoundaryStyle(), rbsEdges);
  EXPECT_EQ(v->GetElements(0)->Data()->Values(), TArray(4, 3));
  // A plot style that is not known does not stop the activation, unlike a wrong label; the result
  // is shown as a colour contour.
  ASSERT_TRUE(m->ActivateResult("S", "", "Nonsense", rbsGrid));
  EXPECT_EQ(flags(), "100");
  EXPECT_EQ(static_cast<TResult*>(m->Results()[0])->PlotStyle(), rpsColorContour);
}

TEST_F(ResultModelTest, TheBoxOfActiveResultsIsUndefinedWithoutOneAndDoesNotReachTheOrigin) {
  auto m = NewResultModel();
  auto r = NewResult("Far");
  const TVectorMatrix nodes{TVectorArray{{10, 10, 10}, {11, 10, 10}, {11, 11, 11}}};
  const TVectorMatrix normals(1, TVectorArray(3, AxisZ));
  ASSERT_TRUE(r->AddScalarResults(nodes, normals, normals, normals, TIntMatrixArray{{{0, 1, 2}}}, nullptr, nullptr,
                                  pqValue, ""));
  m->AddResult(r.release());
  // Adding a result does not activate it, so there is nothing to enclose yet. An undefined box
  // says so; a box of zeros would look like a real one at the origin.
  EXPECT_TRUE(m->CalculateBoundingBox().IsUndefined());
  m->MakeActiveOneResult();
  const TBoundingBox box = m->CalculateBoundingBox();
  EXPECT_EQ(box.Min, (TVector{10, 10, 10}));
  EXPECT_EQ(box.Max, (TVector{11, 11, 11}));
}

// The primitive batches a model's drawing sends.
std::vector<TGLBatch> Drawn(TResultModel& m) {
  TGLRecorder recorder;
  TScopedGLDevice scope(recorder);
  m.Plot();
  return recorder.Batches;
}

bool SameBatches(const std::vector<TGLBatch>& a, const std::vector<TGLBatch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The vertex counts are compared before the vertices, so the inner loop stays inside both
    // lists. Positions and colours have to be exactly equal, with no tolerance.
    if (a[i].Mode != b[i].Mode || a[i].Vertices.size() != b[i].Vertices.size()) return false;
    for (std::size_t k = 0; k < a[i].Vertices.size(); ++k)
      if (a[i].Vertices[k].Position != b[i].Vertices[k].Position || a[i].Vertices[k].Color != b[i].Vertices[k].Color)
        return false;
  }
  return true;
}

TEST_F(ResultModelTest, AResultModelFileRedrawsAsSavedAndEachResultSavesAgainByteForByte) {
  auto m = NewResultModel();
  m->SetName("Results");
  auto heat = ScalarResult("Heat", pqTemperature, {0, 0.25, 1, 0.5});
  heat->SetBoundaryStyle(rbsEdges);
  m->AddResult(heat.release());
  auto stress = TenzorResult("Stress", TTenzor{3, 1, 0, 1, 2, 0, 0, 0, -1});
  stress->SetPlotStyle(rpsColorIsolines);
  stress->SetResultLabel("x:x");
  m->AddResult(stress.release());
  m->MakeActiveOneResult();
  // The picture is recorded before saving and must not be empty, otherwise an empty drawing after
  // loading would count as the same.
  const std::vector<TGLBatch> before = Drawn(*m);
  ASSERT_FALSE(before.empty());

  std::string error;
  TBaseModel* model = m.release();
  const std::string first = PathOf("r.rmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, first, model, error)) << error;
  TModelHolder original(model);
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(first, read, error)) << error;
  TModelHolder h(read);
  auto* back = AsClass<TResultModel>(read);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Results().size(), 2u);
  EXPECT_EQ(back->Results()[1]->ResultLabel(), "x:x");
  EXPECT_TRUE(SameBatches(Drawn(*back), before)) << "drawn from the stored plot data";
  // Each result writes, reads bare and writes again the same bytes (without the model's progress
  // window, which costs half a second per object array).
  for (TBaseResult* r : back->Results()) {
    auto again = RoundTrip<TResult>(r, FindResultClass);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), r->Name());
  }
  // The remembered flags are not stored: switching the second on wins in the model that remembers
  // the first as shown, while the loaded model knows of no earlier call and keeps the first.
  auto* saved = static_cast<TResultModel*>(original.Model);
  for (TResultModel* model : {saved, back}) {
    model->Results()[1]->SetActive(true);
    model->MakeActiveOneResult();
  }
  EXPECT_TRUE(saved->Results()[1]->Active());
  EXPECT_FALSE(saved->Results()[0]->Active());
  EXPECT_TRUE(back->Results()[0]->Active());
  EXPECT_FALSE(back->Results()[1]->Active());
}

// A change of a result given back reads the result's stored form into it in place: the element sets
// it holds take their own records as they stand. Reading them as new sets beside the held ones gave
// every set twice after one give-back and three times after two (the stored form grew each time).
TEST(Results, AStoredFormReadBackInPlaceReadsIntoTheElementSetsItHolds) {
  std::vector<std::unique_ptr<TResult>> results;
  results.push_back(ScalarResult("Heat", pqTemperature, {0, 0.25, 1, 0.5}));
  results.push_back(VectorResult("Flow", pqHeatFlow, {1, 2, 3}));
  results.push_back(TenzorResult("Stress", TTenzor{3, 1, 0, 1, 2, 0, 0, 0, -1}));
  for (const auto& r : results) {
    SCOPED_TRACE(r->Name());
    // The pointers are copied before the reading, so the comparison below tests that the same
    // objects are still held, not just equally many.
    const TBaseResultElemsArray sets = r->ElemsArray();
    ASSERT_EQ(sets.size(), 2u);
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(WriteStoredForm(r.get(), stored));
    for (int giveBack = 1; giveBack <= 2; ++giveBack) {
      // Alpha is changed first, so the read has something to undo. Without the change, a read that
      // did nothing would pass the byte comparison.
      r->SetAlpha(0.25f);
      ASSERT_TRUE(ReadStoredFormInto(stored, *r));
      EXPECT_EQ(r->ElemsArray(), sets) << "the same sets, after give-back " << giveBack;
      std::vector<std::uint8_t> again;
      ASSERT_TRUE(WriteStoredForm(r.get(), again));
      EXPECT_EQ(again.size(), stored.size()) << "after give-back " << giveBack;
      EXPECT_TRUE(again == stored) << "after give-back " << giveBack;
    }
  }
}

// A damaged result file is refused as a whole, as every model file is; a result's "Elements" list
// stored twice as well (it would hand out every set twice).
TEST_F(ResultModelTest, DamagedResultFilesAreRefused) {
  using veltra::test::TBytes;
  std::string error;
  const TBytes good = GoodHeatFile();
  ASSERT_FALSE(good.empty());
  // The result's last value is its "Elements" list: the list, the result's end, the model's list
  // end, the model's end and the file's end follow one another.
  const TBytes end = veltra::test::StringItem("_ENDOFD_");
  // Counted from the end: 16 bytes for the file's end mark, one end item for the model, 16 bytes
  // for the mark that ends the model's list and one end item for the result. What remains ends
  // right after the "Elements" list.
  const std::size_t elementsEnd = good.size() - 16 - end.size() - 16 - end.size();
  const TBytes key = veltra::test::StringItem("Elements");
  const auto elements = std::find_end(good.begin(), good.end(), key.begin(), key.end());
  ASSERT_NE(elements, good.end());
  TBytes repeated = good;
  // The copied range comes from good and not from repeated, because a vector may not insert a
  // range of its own elements; growing could move them away.
  repeated.insert(repeated.begin() + std::ptrdiff_t(elementsEnd), elements, good.begin() + std::ptrdiff_t(elementsEnd));
  // The shared damage cases each bring a text that the error has to contain. The repeated key is
  // added as one more case, so it goes through the same checks for a refusal and a null model.
  auto damaged = veltra::test::DamagedModelFiles(good, "Heat", false);
  damaged.push_back({"a repeated \"Elements\" key", repeated, "Key \"Elements\" appears twice."});
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.What);
    TBaseModel* read = nullptr;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("bad.rmdl", d.Bytes), read, error));
    EXPECT_EQ(read, nullptr);
    EXPECT_NE(error.find(d.Error), std::string::npos) << error;
  }
}

// Given limits are drawn as they stand: NaN or an infinity refuses the file, naming the key and the
// result. Limits found automatically are found again and may be undefined. The deformation and vector
// scales declare ranges that repair: whatever number is stored, the file opens, the repair named.
TEST_F(ResultModelTest, ANonFiniteGivenLimitRefusesTheFileAndANonFiniteScaleIsRepaired) {
  using veltra::test::TByteBuilder;
  using veltra::test::TBytes;
  std::string error;
  const TBytes good = GoodHeatFile();
  ASSERT_FALSE(good.empty());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Keys in the file and property names differ: the message for "DeformScale" speaks of
  // "DeformationScale". A deformation scale of NaN becomes 1, and an infinity goes to the nearest
  // bound, 1E+30 at the top and, for the vector scale, 1E-30 at the bottom. The same NaN limit is
  // refused with specified limits and passes with automatic ones.
  const struct {
    const char* key;
    double value;
    bool specified;
    bool refused;
    std::string repair;
  } cases[] = {
      {"DeformScale", nan, false, false, "\"DeformationScale\" of \"Heat\": NAN read, 1 used."},
      {"DeformAutoScale", inf, false, false, "\"DeformationAutoScale\" of \"Heat\": INF read, 1E+30 used."},
      {"VectorScaleValue", -inf, false, false, "\"VectorScaleValue\" of \"Heat\": -INF read, 1E-30 used."},
      {"LimitMin", nan, true, true, ""},
      {"LimitMax", inf, true, true, ""},
      {"LimitMin", nan, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.specified ? ", specified limits" : ""));
    TBytes bytes = good;
    veltra::test::PutStoredValue(bytes, c.key, TByteBuilder().Raw(c.value).Bytes());
    if (c.specified) veltra::test::PutStoredValue(bytes, "LimitCalculation", TByteBuilder().Int(1).Bytes());
    TBaseModel* read = nullptr;
    EXPECT_EQ(TBaseModel::LoadModelFromFile(WriteFile("bad.rmdl", bytes), read, error), !c.refused) << error;
    TModelHolder readHold(read);
    if (c.refused) {
      EXPECT_NE(error.find("\"" + std::string(c.key) + "\" of \"Heat\" is not a finite number."), std::string::npos)
          << error;
    } else if (read && !c.repair.empty()) {
      EXPECT_EQ(read->ReadRepairs(), TStringArray{c.repair});
    }
  }
}

// The inspector sets a result's display numbers through these setters: NaN or an infinity is refused
// naming the property and the result, which keeps every setting and set as it was.
TEST_F(ResultModelTest, DisplaySettersRefuseNonFiniteNumbersNamingThePropertyAndTheResult) {
  auto heat = ScalarResult("Heat", pqTemperature, {4, -1, 2, 3});
  // While the limits are automatic, the limit setters have another reason to refuse, so the
  // specified mode makes sure that the check for finite numbers is what answers.
  heat->SetLimitCalculation(rlcSpecified);
  auto tracks = std::make_unique<TParticleTrajectories>();
  tracks->Create("Tracks", NewObject<TCartesianSystem>());
  const struct {
    TBaseResult* result;
    const char* property;
  } cases[] = {{heat.get(), "LimitMin"},        {heat.get(), "LimitMax"},
               {heat.get(), "DeformationScale"}, {heat.get(), "DeformationAutoScale"},
               {heat.get(), "VectorScaleValue"}, {tracks.get(), "VectorScaleValue"}};
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::string error;
  for (const auto& c : cases)
    for (double bad : {nan, inf, -inf}) {
      SCOPED_TRACE(c.result->Name() + ", " + c.property + " = " + std::to_string(bad));
      // Storing the result before and after the attempt turns "nothing changed" into a comparison
      // of bytes, which covers the stored settings of the result and of its sets at once.
      ASSERT_TRUE(WriteObjectFile(PathOf("before.dat"), c.result, error)) << error;
      try {
        SetFloatProp(c.result, GetPropInfo(c.result, c.property), bad);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + std::string(c.property) + "\" of \"" + c.result->Name() + "\" is not a finite number.");
      }
      ASSERT_TRUE(WriteObjectFile(PathOf("after.dat"), c.result, error)) << error;
      EXPECT_TRUE(ReadFile(PathOf("after.dat")) == ReadFile(PathOf("before.dat"))) << "the result keeps what it held";
    }
}

// Every occurrence of key in a file given the payload: a result hands its settings on to its sets,
// so an older release wrote the value it took into the result and into every set.
void PutEveryStoredValue(veltra::test::TBytes& bytes, std::string_view key, const veltra::test::TBytes& payload) {
  const veltra::test::TBytes item = veltra::test::StringItem(key);
  // The iterator is used again after the value is replaced, so the payload must be as long as the
  // value it covers; a change of length could move the buffer. The search goes on one byte later,
  // past the key just handled.
  for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), item.begin(), item.end()))
    veltra::test::PutStoredValue(bytes, key, payload, std::size_t(at - bytes.begin()));
}

// A display setting only the drawing needs, written by an older release that took it (the value in
// the result and in each of its sets, as its writer wrote them): the file opens with every result, the
// value brought to its nearest bound and the repair named once; what opened saves and opens again
// without a repair. Only a number the program never took is refused.
TEST_F(ResultModelTest, ADisplaySettingAnOlderReleaseTookOpensAtItsNearestBoundAndIsNamed) {
  using veltra::test::TByteBuilder;
  using veltra::test::TBytes;
  const TBytes good = GoodHeatFile();
  ASSERT_FALSE(good.empty());
  // Each payload has the stored type of its setting: Int for a whole number, a float for widths,
  // alphas and colours, and a double for the deformation scale. A value goes to the bound it
  // crossed, so a precision of 0 becomes 1 and 18 becomes 17. Colour channels are treated one by
  // one: (3, 1, 0) becomes (1, 1, 0). NaN has no nearest bound; alpha then takes 1.
  const struct {
    const char* key;
    TBytes payload;
    std::string repair;  // empty: refused
    // Some rows read the setting from the result and others from one of its sets, so the repair is
    // checked in both places.
    std::function<double(const TResult&)> read;
    double used;
  } cases[] = {
      {"FloatPrecision", TByteBuilder().Int(0).Bytes(), "\"FloatPrecision\" of \"Heat\": 0 read, 1 used.",
       [](const TResult& r) { return r.FloatPrecision(); }, 1},
      {"FloatPrecision", TByteBuilder().Int(18).Bytes(), "\"FloatPrecision\" of \"Heat\": 18 read, 17 used.",
       [](const TResult& r) { return r.FloatPrecision(); }, 17},
      {"FloatPrecision", TByteBuilder().Int(20).Bytes(), "\"FloatPrecision\" of \"Heat\": 20 read, 17 used.",
       [](const TResult& r) { return r.FloatPrecision(); }, 17},
      {"LineWidth", TByteBuilder().Raw(0.0f).Bytes(), "\"LineWidth\" of \"Heat\": 0 read, 0.1 used.",
       [](const TResult& r) { return r.LineWidth(); }, 0.1f},
      {"LineWidth", TByteBuilder().Raw(0.05f).Bytes(), "\"LineWidth\" of \"Heat\": 0.05 read, 0.1 used.",
       [](const TResult& r) { return r.GetElements(1)->LineWidth(); }, 0.1f},
      {"LineWidth", TByteBuilder().Raw(150.0f).Bytes(), "\"LineWidth\" of \"Heat\": 150 read, 100 used.",
       [](const TResult& r) { return r.LineWidth(); }, 100},
      {"IsolineNumber", TByteBuilder().Int(20000).Bytes(), "\"IsolineNumber\" of \"Heat\": 20000 read, 10000 used.",
       [](const TResult& r) { return r.GetElements(0)->IsolineNumber(); }, 10000},
      {"Decimation", TByteBuilder().Int(std::numeric_limits<std::int32_t>::min()).Bytes(),
       "\"Decimation\" of \"Heat\": -2147483648 read, 1 used.", [](const TResult& r) { return r.Decimation(); }, 1},
      {"Alpha", TByteBuilder().Raw(1.5f).Bytes(), "\"Alpha\" of \"Heat\": 1.5 read, 1 used.",
       [](const TResult& r) { return r.GetElements(1)->Alpha(); }, 1},
      {"AlphaNondeformed", TByteBuilder().Raw(-0.5f).Bytes(), "\"AlphaNondeformed\" of \"Heat\": -0.5 read, 0 used.",
       [](const TResult& r) { return r.AlphaNondeformed(); }, 0},
      {"DeformScale", TByteBuilder().Raw(1e31).Bytes(), "\"DeformationScale\" of \"Heat\": 1E+31 read, 1E+30 used.",
       [](const TResult& r) { return r.DeformationScale(); }, 1e30},
      {"BoundaryColor", TByteBuilder().Raw(3.0f).Raw(1.0f).Raw(0.0f).Bytes(),
       "\"BoundaryColor\" of \"Heat\": (3, 1, 0) read, (1, 1, 0) used.",
       [](const TResult& r) { return r.GetElements(0)->BoundaryColor()[0]; }, 1},
      {"Alpha", TByteBuilder().Raw(std::numeric_limits<float>::quiet_NaN()).Bytes(), "\"Alpha\" of \"Heat\": NAN read, 1 used.",
       [](const TResult& r) { return r.GetElements(0)->Alpha(); }, 1},
      {"AlphaBoundary", TByteBuilder().Raw(-std::numeric_limits<float>::infinity()).Bytes(),
       "\"AlphaBoundary\" of \"Heat\": -INF read, 0 used.", [](const TResult& r) { return r.AlphaBoundary(); }, 0},
      {"LineWidth", TByteBuilder().Raw(std::numeric_limits<float>::infinity()).Bytes(),
       "\"LineWidth\" of \"Heat\": INF read, 100 used.", [](const TResult& r) { return r.LineWidth(); }, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repair.empty() ? std::string(c.key) + " NaN" : c.repair);
    TBytes bytes = good;
    PutEveryStoredValue(bytes, c.key, c.payload);
    const std::string path = WriteFile("old.rmdl", bytes);
    TBaseModel* read = nullptr;
    std::string error;
    EXPECT_EQ(TBaseModel::LoadModelFromFile(path, read, error), !c.repair.empty()) << error;
    TModelHolder readHold(read);
    if (c.repair.empty()) {
      EXPECT_NE(error.find("\"" + std::string(c.key) + "\" of \"Heat\" is not a finite number."), std::string::npos)
          << error;
      continue;
    }
    ASSERT_NE(read, nullptr);
    // The bad value stands in the result and in each set, yet the list must hold a single entry;
    // comparing the whole list, not searching it, catches a second one.
    EXPECT_EQ(read->ReadRepairs(), TStringArray{c.repair});
    auto* heat = static_cast<TResult*>(static_cast<TResultModel*>(read)->Results().at(0));
    EXPECT_FLOAT_EQ(c.read(*heat), c.used);
    EXPECT_TRUE(ReadFile(path) == bytes) << "nothing is written until the user saves";
    // What opened saves, and opens again as it was saved.
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.rmdl"), read, error)) << error;
    TBaseModel* again = nullptr;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("again.rmdl"), again, error)) << error;
    TModelHolder againHold(again);
    // An empty list after the second load shows that the repaired value was what got saved, in the
    // result and in its sets.
    EXPECT_TRUE(again->ReadRepairs().empty());
  }
}

// Given limits an older release took the wrong way round are read the right way round, named.
TEST_F(ResultModelTest, GivenLimitsStoredBackwardsOpenTheRightWayRound) {
  using veltra::test::TByteBuilder;
  veltra::test::TBytes bytes = GoodHeatFile();
  // Ordinal 1 is the specified mode, in which the two numbers count as given. Read as they stand,
  // 5 and 1 would give a range of -4; exchanged they run from 1 to 5, and both changes are listed.
  veltra::test::PutStoredValue(bytes, "LimitCalculation", TByteBuilder().Int(1).Bytes());
  veltra::test::PutStoredValue(bytes, "LimitMin", TByteBuilder().Raw(5.0).Bytes());
  veltra::test::PutStoredValue(bytes, "LimitMax", TByteBuilder().Raw(1.0).Bytes());
  TBaseModel* read = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("backwards.rmdl", bytes), read, error)) << error;
  TModelHolder readHold(read);
  EXPECT_EQ(read->ReadRepairs(), (TStringArray{"\"LimitMin\" of \"Heat\": 5 read, 1 used.",
                                               "\"LimitMax\" of \"Heat\": 1 read, 5 used."}));
  const TBaseResult* heat = static_cast<TResultModel*>(read)->Results().at(0);
  EXPECT_EQ(heat->LimitMin(), 1);
  EXPECT_EQ(heat->LimitMax(), 5);
  EXPECT_EQ(heat->PlotLimits().MaxData.Value, 5);
}

// A set's own copy of a setting that lies outside its range is repaired, or refused, naming the result
// the user knows, not the set's class.
TEST_F(ResultModelTest, ASetsSettingIsRepairedOrRefusedNamingItsResult) {
  using veltra::test::TByteBuilder;
  const veltra::test::TBytes good = GoodHeatFile();
  const veltra::test::TBytes elements = veltra::test::StringItem("Elements");
  // The position of "Elements" marks where the sets begin. Searching from there leaves the
  // result's own copy of the setting, which stands earlier, as it was, so a reader that checked
  // just the result would miss the bad one.
  const std::size_t sets = veltra::test::FindBytes(good, elements);
  ASSERT_LT(sets, good.size());
  veltra::test::TBytes bytes = good;
  veltra::test::PutStoredValue(bytes, "IsolineNumber", TByteBuilder().Int(0).Bytes(), sets);
  TBaseModel* read = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("set.rmdl", bytes), read, error)) << error;
  TModelHolder readHold(read);
  EXPECT_EQ(read->ReadRepairs(), TStringArray{"\"IsolineNumber\" of \"Heat\": 0 read, 1 used."});

  bytes = good;
  // A colour number of 5 in the set's table is refused, where the isoline number above was
  // repaired. The message has to give both the range and the result's name.
  veltra::test::PutStoredValue(bytes, "Colors", TByteBuilder().Int(4).Raw(5.0f).Bytes(), sets);
  TBaseModel* refused = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("colors.rmdl", bytes), refused, error));
  TModelHolder refusedHold(refused);
  EXPECT_NE(error.find("\"Colors\" of \"Heat\" is out of range (0..1)."), std::string::npos) << error;
  EXPECT_EQ(error.find("TSurfaceResultElems"), std::string::npos) << error;

  // A set's record that lost a key names its result too.
  bytes = good;
  const veltra::test::TBytes enn = veltra::test::StringItem("ENN"), renamed = veltra::test::StringItem("ENX");
  // "ENX" is as long as "ENN", so the key can be overwritten in place and the rest of the record
  // keeps its position; the reader then misses the key and not the bytes.
  std::copy(renamed.begin(), renamed.end(), bytes.begin() + std::ptrdiff_t(veltra::test::FindBytes(bytes, enn, sets)));
  TBaseModel* lost = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("lost.rmdl", bytes), lost, error));
  TModelHolder lostHold(lost);
  EXPECT_NE(error.find("An element set of \"Heat\" holds no \"ENN\"."), std::string::npos) << error;
}

// A set's data keeps its own copy of the deformation constant, by which its deformed nodes are
// drawn: a copy the drawing cannot hold is repaired in the data itself, as the result's is.
TEST_F(ResultModelTest, ASetsOwnDeformationConstantIsRepairedWhereItIsDrawnFrom) {
  using veltra::test::TByteBuilder;
  const veltra::test::TBytes good = GoodHeatFile();
  const std::size_t sets = veltra::test::FindBytes(good, veltra::test::StringItem("Elements"));
  ASSERT_LT(sets, good.size());
  veltra::test::TBytes bytes = good;
  // Two of the three numbers lie outside the drawable range and one inside, so the repair can be
  // seen to work on each coordinate: (1e35, 0.5, -1e35) becomes the bound, 0.5 and the negative
  // bound.
  veltra::test::PutStoredValue(bytes, "DeformConst", TByteBuilder().Raw(1e35).Raw(0.5).Raw(-1e35).Bytes(), sets);
  TBaseModel* read = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("deform.rmdl", bytes), read, error)) << error;
  TModelHolder readHold(read);
  EXPECT_FALSE(read->ReadRepairs().empty());
  TBaseResult* heat = nullptr;
  ASSERT_TRUE(static_cast<TResultModel*>(read)->FindResult("Heat", heat));
  // Just the first set after the "Elements" key was altered, so one set must carry the repaired
  // constant while the other keeps its own. A count of 2 would mean that the repair had been
  // spread over the sets.
  int repaired = 0;
  for (int i = 0; i < heat->ElementsNumber(); ++i)
    if (const TResultData* data = heat->GetElements(i)->Data()) {
      for (const double x : data->DeformConst()) EXPECT_LE(std::abs(x), MaxDrawableCoordinate) << "set " << i;
      repaired += data->DeformConst() == TVector{MaxDrawableCoordinate, 0.5, -MaxDrawableCoordinate};
    }
  EXPECT_EQ(repaired, 1);
}

// A result's element sets are no objects of the user's: what refuses one names the result it belongs
// to, never the set's class.
TEST_F(ResultModelTest, ARefusedElementSetIsToldByItsResultsName) {
  using veltra::test::TByteBuilder;
  using veltra::test::TBytes;
  const TBytes good = GoodHeatFile();
  ASSERT_FALSE(good.empty());
  const std::size_t sets = veltra::test::FindBytes(good, veltra::test::StringItem("Elements"));
  ASSERT_LT(sets, good.size());
  const struct {
    const char* what;
    std::function<void(TBytes&)> damage;
    std::string told;
  } cases[] = {
      {"a set without its element table",
       [sets](TBytes& bytes) {
         const TBytes other = veltra::test::StringItem("ENX");
         const std::size_t at = veltra::test::FindBytes(bytes, veltra::test::StringItem("ENN"), sets);
         // Writing at a key that was not found would run past the end of the bytes. The assertion
         // leaves just this function, so the test would go on with undamaged bytes, which then
         // fails at the expected refusal.
         ASSERT_LT(at, bytes.size());
         std::copy(other.begin(), other.end(), bytes.begin() + std::ptrdiff_t(at));
       },
       "An element set of \"Heat\" holds no \"ENN\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBytes bytes = good;
    c.damage(bytes);
    TBaseModel* read = nullptr;
    std::string error;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("set.rmdl", bytes), read, error));
    TModelHolder readHold(read);
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
    EXPECT_EQ(error.find("ResultElems"), std::string::npos) << error;
  }
}

// The inspector sets the same numbers through these setters: each refuses what the reader refuses, in
// its words, and the result keeps every setting and set as it was.
TEST_F(ResultModelTest, DisplaySettersRefuseNumbersTheDrawingCannotHold) {
  auto heat = ScalarResult("Heat", pqTemperature, {4, -1, 2, 3});
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const auto range = [](const char* property, const char* bounds) {
    return "\"" + std::string(property) + "\" of \"Heat\" is out of range (" + bounds + ").";
  };
  const std::string automatic = "\"LimitMin\" of \"Heat\" is found from the data while \"LimitCalculation\" is automatic.";
  // The flag ordinal chooses between the whole-number and the floating-point property setter. The
  // values of the result run from -1 to 4, so a minimum of 5 is above the maximum and a maximum of
  // -2 is below the minimum. With automatic limits the same 5 is refused for another reason.
  const struct {
    const char* property;
    bool ordinal;
    double value;
    bool specifiedLimits;
    std::string message;
  } cases[] = {
      {"IsolineNumber", true, 1e9, false, range("IsolineNumber", "1..10000")},
      {"IsolineNumber", true, 0, false, range("IsolineNumber", "1..10000")},
      {"FloatPrecision", true, -1, false, range("FloatPrecision", "1..17")},
      {"FloatPrecision", true, 18, false, range("FloatPrecision", "1..17")},
      {"Decimation", true, 0, false, range("Decimation", "1..1000000")},
      {"Decimation", true, 2147483647, false, range("Decimation", "1..1000000")},
      {"LineWidth", false, -1, false, range("LineWidth", "0.1..100")},
      {"LineWidth", false, nan, false, "\"LineWidth\" of \"Heat\" is not a finite number."},
      {"Alpha", false, nan, false, "\"Alpha\" of \"Heat\" is not a finite number."},
      {"Alpha", false, -0.5, false, range("Alpha", "0..1")},
      {"AlphaBoundary", false, inf, false, "\"AlphaBoundary\" of \"Heat\" is not a finite number."},
      {"VectorScaleValue", false, 0, false, range("VectorScaleValue", "1e-30..1e+30")},
      {"AlphaNondeformed", false, 2, false, range("AlphaNondeformed", "0..1")},
      {"DeformationScale", false, 1e308, false, range("DeformationScale", "-1e+30..1e+30")},
      {"DeformationAutoScale", false, -1e31, false, range("DeformationAutoScale", "-1e+30..1e+30")},
      {"LimitMin", false, 5, false, automatic},
      {"LimitMin", false, 5, true, "\"LimitMin\" of \"Heat\" is above \"LimitMax\"."},
      {"LimitMax", false, -2, true, "\"LimitMin\" of \"Heat\" is above \"LimitMax\"."},
  };
  std::string error;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    // The limit mode is set anew for each row and before the first file is written, otherwise the
    // change of mode itself would show up as a difference between the two files.
    heat->SetLimitCalculation(c.specifiedLimits ? rlcSpecified : rlcAutomatic);
    ASSERT_TRUE(WriteObjectFile(PathOf("before.dat"), heat.get(), error)) << error;
    const PPropInfo prop = GetPropInfo(heat.get(), c.property);
    ASSERT_NE(prop, nullptr);
    try {
      if (c.ordinal)
        SetOrdProp(heat.get(), prop, Int64(c.value));
      else
        SetFloatProp(heat.get(), prop, c.value);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    ASSERT_TRUE(WriteObjectFile(PathOf("after.dat"), heat.get(), error)) << error;
    EXPECT_TRUE(ReadFile(PathOf("after.dat")) == ReadFile(PathOf("before.dat"))) << "the result keeps what it held";
  }
  heat->SetLimitCalculation(rlcAutomatic);
  try {
    heat->SetBColor({0.5f, 1.5f, 0});
    ADD_FAILURE() << "accepted";
  } catch (const ERangeError& e) {
    EXPECT_EQ(std::string(e.what()), range("BoundaryColor", "0..1"));
  }
  EXPECT_NE(heat->BColor()[1], 1.5f);
}

// Limits found from data that holds no finite number are no limits a user could give: switching to
// specified limits must not store them, or the program would write a file it then refuses.
TEST_F(ResultModelTest, SwitchingToSpecifiedLimitsNeverStoresLimitsTheFileWouldRefuse) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The rows leave the data without a finite number at all, with an infinite maximum, and with
  // both ends infinite.
  const TArray rows[] = {{nan, nan, nan, nan}, {inf, 1, 2, 3}, {-inf, 1, 2, inf}};
  for (const TArray& row : rows) {
    SCOPED_TRACE(std::to_string(row[0]) + ", " + std::to_string(row[3]));
    auto m = NewResultModel();
    m->SetName("Results");
    auto heat = ScalarResult("Heat", pqTemperature, row);
    // The switch carries the limits found from the data over into the given ones, and this is the
    // step where a NaN or an infinity could get in. The checks ask for finite, ordered numbers and
    // leave open which ones are chosen.
    heat->SetLimitCalculation(rlcSpecified);
    EXPECT_TRUE(std::isfinite(heat->LimitMin()) && std::isfinite(heat->LimitMax()))
        << heat->LimitMin() << " .. " << heat->LimitMax();
    EXPECT_LE(heat->LimitMin(), heat->LimitMax());
    m->AddResult(heat.release());
    std::string error;
    TBaseModel* model = m.release();
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("r.rmdl"), model, error)) << error;
    TModelHolder saved(model);
    TBaseModel* read = nullptr;
    EXPECT_TRUE(TBaseModel::LoadModelFromFile(PathOf("r.rmdl"), read, error)) << error;
    TModelHolder readHold(read);
  }
}

// A label typed through the inspector is taken when it names a component of the result, and refused
// with the reason otherwise: a scalar result has none but the empty one.
TEST(Results, ALabelTypedIsTakenOrRefusedNeverDroppedWithoutAWord) {
  auto v = VectorResult("V", pqHeatFlow, {1, 2, 3});
  auto s = ScalarResult("S", pqValue, {1, 2, 3, 4});
  const PPropInfo label = GetPropInfo(v.get(), "ResultLabel");
  SetStrProp(v.get(), label, "z");
  EXPECT_EQ(v->ResultLabel(), "z");
  // "phi" belongs to another system, "x:y" is the form of a tensor label, and "x" is asked of a
  // scalar. In each row kept is the label from before, so a refused text must not clear it either.
  const struct {
    TResult* result;
    const char* typed;
    const char* kept;
    const char* refusal;
  } refused[] = {{v.get(), "phi", "z", "The result \"V\" has no component \"phi\"."},
                 {v.get(), "x:y", "z", "The result \"V\" has no component \"x:y\"."},
                 {s.get(), "x", "", "The result \"S\" has no component \"x\"."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    try {
      SetStrProp(c.result, label, c.typed);
      ADD_FAILURE() << "dropped without a word";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    EXPECT_EQ(c.result->ResultLabel(), c.kept);
  }
  EXPECT_NO_THROW(SetStrProp(s.get(), label, ""));
}

// Two results of one name, or a name with a blank at an end, written by an older release: the file
// opens with every result, the later of a name under the nearest free one, each repair named.
TEST_F(ResultModelTest, AFileWithTwoResultsOfOneNameOpensWithTheSecondRenamed) {
  // AddResult would rename a second "Heat" itself, so the results are saved under three different
  // names and changed in the bytes afterwards.
  auto m = NewResultModel();
  m->AddResult(ScalarResult("Heat", pqTemperature, {0, 0.25, 1, 0.5}).release());
  m->AddResult(ScalarResult("Hea2", pqTemperature, {1, 2, 3, 4}).release());
  m->AddResult(ScalarResult("Cold", pqTemperature, {1, 2, 3, 4}).release());
  std::string error;
  TBaseModel* model = m.release();
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("names.rmdl"), model, error)) << error;
  TModelHolder hold(model);
  veltra::test::TBytes bytes = ReadFile(PathOf("names.rmdl"));
  const veltra::test::TBytes second = veltra::test::StringItem("Hea2"), third = veltra::test::StringItem("Cold");
  const veltra::test::TBytes heat = veltra::test::StringItem("Heat"), cold = veltra::test::StringItem("Col ");
  // Each new name has the four characters of the one it covers, "Heat" over "Hea2" and "Col " over
  // "Cold", so nothing behind it moves.
  std::copy(heat.begin(), heat.end(), bytes.begin() + std::ptrdiff_t(veltra::test::FindBytes(bytes, second)));
  std::copy(cold.begin(), cold.end(), bytes.begin() + std::ptrdiff_t(veltra::test::FindBytes(bytes, third)));
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("old.rmdl", bytes), read, error)) << error;
  TModelHolder readHold(read);
  const TResultArray& results = static_cast<TResultModel*>(read)->Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]->Name(), "Heat");
  EXPECT_EQ(results[1]->Name(), "Heat (2)");
  EXPECT_EQ(results[1]->Limits().MaxData.Value, 4) << "the second result's own data";
  EXPECT_EQ(results[2]->Name(), "Col");
  // The repairs follow the order of the results and are listed under the new name, with the text
  // that was read and the one used.
  EXPECT_EQ(read->ReadRepairs(), (TStringArray{"\"Name\" of \"Heat (2)\": \"Heat\" read, \"Heat (2)\" used.",
                                               "\"Name\" of \"Col\": \"Col \" read, \"Col\" used."}));
}

TEST_F(ResultModelTest, AnUnregisteredResultClassFailsTheLoad) {
  using veltra::test::TByteBuilder;
  // No result has the class named here, so the file is put together by hand: a model whose list
  // holds one object of TResultData, closed by its end marks.
  TByteBuilder b;
  b.Header().Str("Model").Str("TResultModel").Str("Name").Str("R").Str("Description").Str("");
  b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Str("TResultData").Str("_ENDOFD_");
  b.Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End();
  const std::string path = WriteFile("bad.rmdl", b.Bytes());
  TBaseModel* read = reinterpret_cast<TBaseModel*>(1);
  std::string error;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, read, error));
  EXPECT_EQ(read, nullptr);
  EXPECT_NE(error.find("Class not found \"TResultData\""), std::string::npos) << error;
  EXPECT_EQ(FindResultClass("TResult"), TResult::StaticClass());
  EXPECT_EQ(FindResultClass("TResultData"), nullptr);
}

}  // namespace
}  // namespace veltra::testing
