// Materials, the material library and the material model: defaults against the closed forms of
// isotropic elasticity, the setter table, the stress-strain inverse law, the information text, the
// stored keys, the class lookups (with the old alias and refused foreign classes) and model files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ClassTypes.h"
#include "Conversions.h"
#include "IO.Untyped.h"
#include "Models.Material.h"
#include "ModelsTestSupport.h"
#include "ObjectNames.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "RunTimeErrors.h"

namespace veltra::testing {
namespace {

using veltra::test::TByteBuilder;
using veltra::test::TBytes;

std::unique_ptr<TIsotropicSolid> NewSolid() { return std::unique_ptr<TIsotropicSolid>(NewObject<TIsotropicSolid>()); }

// The constants of an isotropic solid from E and nu by the textbook relations.
struct TElastic {
  double Lambda, Mu, Kh;
};
TElastic FromYoung(double E, double nu) {
  return {E * nu / ((1 + nu) * (1 - 2 * nu)), E / (2 * (1 + nu)), E / (3 * (1 - 2 * nu))};
}

TEST(Materials, ANewIsotropicSolidHoldsTheDefaultsAndConsistentDerivedConstants) {
  auto s = NewSolid();
  const TElastic c = FromYoung(1, 0.3);
  EXPECT_EQ(s->Name(), "Solid");
  EXPECT_EQ(s->State(), psSolid);
  const struct {
    const char* what;
    double got, expected;
  } cases[] = {
      {"E", s->E(), 1},
      {"Nu", s->Nu(), 0.3},
      {"Lambda", s->Lambda(), 0.3 / (1.3 * 0.4)},
      {"Lambda (closed form)", s->Lambda(), c.Lambda},
      {"Mu", s->Mu(), 1 / 2.6},
      {"G", s->G(), c.Mu},
      {"Kh", s->Kh(), 1 / 1.2},
      {"Kh (closed form)", s->Kh(), c.Kh},
      {"Ei", s->Ei(), 1},
      {"2Mu", s->TwoMu(), 2 / 2.6},
      {"2Mui", s->TwoMui(), 1.3},
      {"Alpha", s->Alpha(), 1},
      {"Alphai", s->Alphai(), 1},
      {"SqrtAlphai", s->SqrtAlphai(), 1},
      {"Epsiloni", s->Epsiloni(), 1},
      {"AlphaT", s->AlphaT(), 1},
      {"Density", s->Density(), 1},
      {"Z", s->Z(), 1},
      {"Z/A", s->ZA(), 0.5},
  };
  for (const auto& k : cases) EXPECT_NEAR(k.got, k.expected, 1e-15) << k.what;
}

TEST(Materials, TheUnitMaterialIsADefaultSolidNamedUnitMaterialAndVacuumHasNoDensity) {
  std::unique_ptr<TBaseMaterial> unit(NewSolid()->GetUnitMaterial());
  auto* u = AsClass<TIsotropicSolid>(unit.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Name(), "UNITMATERIAL");
  EXPECT_EQ(u->Information(), NewSolid()->Information());

  std::unique_ptr<TVacuum> v(NewObject<TVacuum>());
  EXPECT_EQ(v->Name(), "Vacuum");
  EXPECT_EQ(v->Density(), 0);
  EXPECT_FALSE(GetPropInfo(v.get(), "Density")->Writable());
  EXPECT_TRUE(GetPropInfo(u, "Density")->Writable());
  for (const char* readOnly : {"KirhgofRatio", "HeatDiffusivity"})
    EXPECT_FALSE(GetPropInfo(u, readOnly)->Writable()) << readOnly;
}

// Each row sets one published property on a new solid named Lead and says which constants must
// move, or why the value is refused (the solid then keeps every value).
// The C++ setter of a published property, as code calls it.
void SetByCode(TIsotropicSolid& s, const std::string& property, double value) {
  const std::pair<const char*, void (TIsotropicSolid::*)(TFloat)> solid[] = {
      {"YoungModulus", &TIsotropicSolid::SetYoungModulus},     {"PoissonRatio", &TIsotropicSolid::SetPoissonRatio},
      {"LameLambda", &TIsotropicSolid::SetLameLambda},         {"LameMu", &TIsotropicSolid::SetLameMu},
      {"ShearModulus", &TIsotropicSolid::SetShearModulus},     {"HeatCapacity", &TIsotropicSolid::SetHeatCapacity},
      {"HeatConductivity", &TIsotropicSolid::SetHeatConductivity}, {"Permittivity", &TIsotropicSolid::SetPermittivity},
      {"ThermalExpansion", &TIsotropicSolid::SetThermalExpansion}};
  for (const auto& [name, setter] : solid)
    if (property == name) return (s.*setter)(value);
  if (property == "Density") return s.SetDensity(value);
  if (property == "EffectiveAtomicNumber") return s.SetZ(value);
  if (property == "EffectiveElectronDensity") return s.SetZA(value);
  FAIL() << "no setter for " << property;
}

TEST(Materials, SettersFollowTheirRangesAndRecalculateWhatDependsOnThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* property;
    double value;
    const char* refusal;
    std::function<void(const TIsotropicSolid&)> check;
  };
  const TCase cases[] = {
      {"PoissonRatio", 0.5, "\"PoissonRatio\" of \"Lead\" is out of range (above 0, below 0.5).", nullptr},
      {"PoissonRatio", -1, "\"PoissonRatio\" of \"Lead\" is out of range (above 0, below 0.5).", nullptr},
      {"PoissonRatio", 0, "\"PoissonRatio\" of \"Lead\" is out of range (above 0, below 0.5).", nullptr},
      {"PoissonRatio", 0.49, nullptr,
       [](const TIsotropicSolid& s) {
         const TElastic c = FromYoung(1, 0.49);
         EXPECT_NEAR(s.Lambda(), c.Lambda, 1e-12);
         EXPECT_NEAR(s.Mu(), c.Mu, 1e-15);
         EXPECT_EQ(s.G(), s.Mu());
         EXPECT_NEAR(s.Kh(), c.Kh, 1e-12);
         EXPECT_NEAR(s.TwoMui(), 1 / (2 * c.Mu), 1e-14);
       }},
      {"LameMu", 2, nullptr,
       [](const TIsotropicSolid& s) {
         const double l = 0.3 / (1.3 * 0.4), m = 2;
         EXPECT_NEAR(s.E(), m * (3 * l + 2 * m) / (l + m), 1e-14);
         EXPECT_NEAR(s.Nu(), l / (2 * (l + m)), 1e-15);
         EXPECT_EQ(s.G(), 2);
         EXPECT_NEAR(s.Kh(), l + 2 * m / 3.0, 1e-14);
         EXPECT_NEAR(s.Ei(), 1 / s.E(), 1e-15);
       }},
      {"ShearModulus", 2, nullptr,
       [](const TIsotropicSolid& s) {
         EXPECT_EQ(s.Mu(), 2);
         EXPECT_EQ(s.TwoMu(), 4);
         // E and nu follow from the unchanged lambda and the new mu, so they agree with each other.
         const TElastic c = FromYoung(s.E(), s.Nu());
         EXPECT_NEAR(c.Lambda, s.Lambda(), 1e-12);
         EXPECT_NEAR(c.Mu, 2, 1e-12);
       }},
      {"YoungModulus", 0, "\"YoungModulus\" of \"Lead\" is out of range (above 0).", nullptr},
      {"YoungModulus", 2, nullptr, [](const TIsotropicSolid& s) { EXPECT_NEAR(s.Mu(), 2 / 2.6, 1e-15); }},
      {"Density", 2, nullptr,
       [](const TIsotropicSolid& s) {
         EXPECT_EQ(s.Alpha(), 0.5);
         EXPECT_EQ(s.Alphai(), 2);
         EXPECT_NEAR(s.SqrtAlphai(), std::sqrt(2.0), 1e-15);
       }},
      {"Density", -1, "\"Density\" of \"Lead\" is out of range (above 0).", nullptr},
      {"ThermalExpansion", 0, nullptr, [](const TIsotropicSolid& s) { EXPECT_EQ(s.AlphaT(), 0); }},
      {"ThermalExpansion", -0.1, "\"ThermalExpansion\" of \"Lead\" is out of range (at least 0).", nullptr},
      {"HeatCapacity", 0, "\"HeatCapacity\" of \"Lead\" is out of range (above 0).", nullptr},
      {"HeatConductivity", 4, nullptr, [](const TIsotropicSolid& s) { EXPECT_EQ(s.SqrtAlphai(), 0.5); }},
      {"HeatConductivity", -4, "\"HeatConductivity\" of \"Lead\" is out of range (above 0).", nullptr},
      {"Permittivity", 4, nullptr, [](const TIsotropicSolid& s) { EXPECT_EQ(s.Epsiloni(), 0.25); }},
      {"Permittivity", 0, "\"Permittivity\" of \"Lead\" is out of range (above 0).", nullptr},
      {"LameLambda", -2, "\"LameLambda\" of \"Lead\" is out of range (above 0).", nullptr},
      {"ShearModulus", 0, "\"ShearModulus\" of \"Lead\" is out of range (above 0).", nullptr},
      {"YoungModulus", nan, "\"YoungModulus\" of \"Lead\" is not a finite number.", nullptr},
      // What the transport engine takes: 0 < Z <= 150, 0 < Z/A <= 1.
      {"EffectiveAtomicNumber", -1, "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150).",
       nullptr},
      {"EffectiveAtomicNumber", 0, "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150).",
       nullptr},
      {"EffectiveAtomicNumber", std::nextafter(150.0, 151.0),
       "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150).", nullptr},
      {"EffectiveAtomicNumber", 200, "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150).",
       nullptr},
      {"EffectiveAtomicNumber", 150, nullptr, [](const TIsotropicSolid& s) { EXPECT_EQ(s.Z(), 150); }},
      {"EffectiveAtomicNumber", std::nextafter(0.0, 1.0), nullptr,
       [](const TIsotropicSolid& s) { EXPECT_GT(s.Z(), 0); }},
      {"EffectiveElectronDensity", -0.5,
       "\"EffectiveElectronDensity\" of \"Lead\" is out of range (above 0, at most 1).", nullptr},
      {"EffectiveElectronDensity", 0, "\"EffectiveElectronDensity\" of \"Lead\" is out of range (above 0, at most 1).",
       nullptr},
      {"EffectiveElectronDensity", std::nextafter(1.0, 2.0),
       "\"EffectiveElectronDensity\" of \"Lead\" is out of range (above 0, at most 1).", nullptr},
      {"EffectiveElectronDensity", 1, nullptr, [](const TIsotropicSolid& s) { EXPECT_EQ(s.ZA(), 1); }},
  };
  auto lead = [] {
    auto s = NewSolid();
    s->SetName("Lead");
    return s;
  };
  const std::string untouched = lead()->Information();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    auto s = lead();
    if (c.refusal) {
      try {
        SetFloatProp(s.get(), GetPropInfo(s.get(), c.property), c.value);
        ADD_FAILURE() << "accepted";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.refusal);
      }
      // A setter called from code refuses the same value in the same words.
      try {
        SetByCode(*s, c.property, c.value);
        ADD_FAILURE() << "accepted from code";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.refusal);
      }
      EXPECT_EQ(s->Information(), untouched);
      continue;
    }
    SetFloatProp(s.get(), GetPropInfo(s.get(), c.property), c.value);
    EXPECT_NE(s->Information(), untouched);
    c.check(*s);
  }
}

// A value in its own range whose derived constants would overflow (or, from lambda and mu, leave E
// and nu out of theirs) is refused by its property: the solid keeps every value and stays readable.
// Where the refusal comes from a derived constant, it names how far the typed property can go with
// the other constants (not only the derived constant that broke), as a value that stands when typed.
TEST(Materials, ASetterWhoseDerivedConstantsWouldNotStandIsRefusedAndChangesNothing) {
  constexpr double max = std::numeric_limits<double>::max();
  struct TCase {
    const char* label;
    std::function<void(TIsotropicSolid&)> before;
    const char* property;
    double value;
    const char* side;  // the bound's side, or nullptr where none is checked
    double bound;      // closed form of the bound with the other constants
  };
  const TCase cases[] = {
      // Alpha = K / (Rho C) with K = C = 1.
      {"diffusivity overflows", nullptr, "Density", 1e-310, "no less than", 1 / max},
      {"diffusivity of the smallest density", nullptr, "Density", 4.94e-324, "no less than", 1 / max},
      // Kh = E / (3 (1 - 2 nu)) is the first to overflow at nu 0.49.
      {"lambda overflows", [](TIsotropicSolid& s) { s.SetPoissonRatio(0.49); }, "YoungModulus", 1e308, "no more than",
       max * 3 * (1 - 2 * 0.49)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto s = NewSolid();
    s->SetName("Lead");
    if (c.before) c.before(*s);
    const std::string before = s->Information();
    try {
      SetFloatProp(s.get(), GetPropInfo(s.get(), c.property), c.value);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("\"" + std::string(c.property) + "\" of \"Lead\" cannot be ", 0), 0u) << text;
      if (c.side) {
        const std::string lead = std::string("with the other constants of \"Lead\" it can be ") + c.side + " ";
        const std::size_t at = text.find(lead);
        ASSERT_NE(at, std::string::npos) << text;
        const double shown = std::strtod(text.c_str() + at + lead.size(), nullptr);
        EXPECT_NEAR(shown, c.bound, std::fabs(c.bound) * 1e-12) << text;
        // The value shown is taken when typed.
        auto typed = NewSolid();
        if (c.before) c.before(*typed);
        EXPECT_NO_THROW(SetFloatProp(typed.get(), GetPropInfo(typed.get(), c.property), shown)) << text;
      }
    }
    EXPECT_EQ(s->Information(), before);
    EXPECT_EQ(s->RefusedStoredValue(), "");
  }
}

// Why the constants of the solid leave the ranges their rows declare; "" when every one is within.
std::string OutsideDeclaredRanges(TIsotropicSolid& s) {
  std::string outside;
  for (PPropInfo p : GetPropList(&s)) {
    if (!p->Range || p->PropType()->Kind != tkFloat) continue;
    const double v = GetFloatProp(&s, p);
    if (!p->Range->HoldsNumber(v)) outside += p->Name + " = " + FloatToStr(v) + " outside (" + p->Range->Text() + "); ";
  }
  return outside;
}

// Every value a row of the solid takes leaves every constant within the range its own row declares,
// whichever row was typed; a value a row refuses because of another constant names how far it can
// go, and that bound typed back is taken. Over the rows that take a number, from several states.
TEST(Materials, EveryBoundARefusalNamesIsTakenAndNoRowLeavesAConstantOutsideItsRange) {
  const struct {
    const char* label;
    std::function<void(TIsotropicSolid&)> set;
  } states[] = {
      {"a new solid", [](TIsotropicSolid&) {}},
      {"nu 0.49", [](TIsotropicSolid& s) { s.SetPoissonRatio(0.49); }},
      {"nu 0.01", [](TIsotropicSolid& s) { s.SetPoissonRatio(0.01); }},
      {"E 1e300", [](TIsotropicSolid& s) { s.SetYoungModulus(1e300); }},
      {"E 1e-300", [](TIsotropicSolid& s) { s.SetYoungModulus(1e-300); }},
      {"mu 1e-15", [](TIsotropicSolid& s) { s.SetLameMu(1e-15); }},
      {"lambda 1e15", [](TIsotropicSolid& s) { s.SetLameLambda(1e15); }},
      // Near lambda / mu = 2^53 the rounded nu = lambda / (2 (lambda + mu)) comes to 0.5 and leaves
      // it again from one lambda to the next: no single crossing lies between the held value and
      // one refused there.
      {"mu 0.5, lambda 0.5", [](TIsotropicSolid& s) { s.SetLameMu(0.5); s.SetLameLambda(0.5); }},
      {"mu 0.7, lambda 3", [](TIsotropicSolid& s) { s.SetLameMu(0.7); s.SetLameLambda(3); }},
  };
  const char* rows[] = {"YoungModulus", "PoissonRatio", "LameLambda",   "LameMu",  "ShearModulus",
                        "HeatCapacity", "HeatConductivity", "Permittivity", "Density"};
  const double values[] = {-0.9999, -0.5, -1e-3, 0.4999999999, 1e-308, 4.94e-324, 1e-300, 1e-16,
                           5e15,    7e15, 7.5e15, 1e16,        1e300,  1e308};
  const std::string lead = "with the other constants of \"Lead\" it can be ";
  int named = 0;
  std::vector<std::string> faults;
  for (const auto& state : states)
    for (const char* row : rows)
      for (const double value : values) {
        const std::string where = std::string(state.label) + ", " + row + " = " + FloatToStr(value) + ": ";
        auto s = NewSolid();
        s->SetName("Lead");
        state.set(*s);
        PPropInfo p = GetPropInfo(s.get(), row);
        std::string refusal;
        try {
          SetFloatProp(s.get(), p, value);
        } catch (const std::exception& e) {
          refusal = e.what();
        }
        if (refusal.empty()) {
          if (const std::string outside = OutsideDeclaredRanges(*s); !outside.empty())
            faults.push_back(where + "taken, and then " + outside);
          continue;
        }
        const std::size_t at = refusal.find(lead);
        if (at == std::string::npos) {
          // Refused by the row's own range or as no number; one refused by another constant names
          // how far the row can go, where the value the row shows, typed back, is taken.
          auto again = NewSolid();
          again->SetName("Lead");
          state.set(*again);
          bool heldTaken = true;
          try {
            SetFloatProp(again.get(), p, std::strtod(FloatToStr(GetFloatProp(again.get(), p)).c_str(), nullptr));
          } catch (const std::exception&) {
            heldTaken = false;
          }
          if (heldTaken && refusal.find("is out of range") == std::string::npos &&
              refusal.find("not a finite") == std::string::npos)
            faults.push_back(where + "refused naming no bound: " + refusal);
          continue;
        }
        ++named;
        // "no less than " or "no more than ", then the bound.
        const std::size_t number = at + lead.size() + std::string("no less than ").size();
        const std::string bound = refusal.substr(number, refusal.find(". ", number) - number);
        auto typed = NewSolid();
        typed->SetName("Lead");
        state.set(*typed);
        try {
          SetFloatProp(typed.get(), p, std::strtod(bound.c_str(), nullptr));
        } catch (const std::exception& e) {
          faults.push_back(where + "the bound " + bound + " typed back is refused: " + e.what());
          continue;
        }
        if (const std::string outside = OutsideDeclaredRanges(*typed); !outside.empty())
          faults.push_back(where + "the bound " + bound + " typed back leaves " + outside);
      }
  EXPECT_GT(named, 0);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The range a row declares is the range it takes: every value inside it is taken from some state of
// the other constants (a Poisson ratio a row declares but no lambda above 0 allows could never be
// typed). Over every row of the solid that declares a range, near each end and inside, at magnitudes
// the doubles hold with room to spare (beyond, an overflow bounds a value with the other constants,
// and the refusal names that bound).
TEST(Materials, EveryValueInsideTheRangeARowDeclaresIsTakenFromSomeState) {
  const std::function<void(TIsotropicSolid&)> states[] = {
      [](TIsotropicSolid&) {},
      [](TIsotropicSolid& s) { s.SetYoungModulus(1e100); },
      [](TIsotropicSolid& s) { s.SetYoungModulus(1e-300); },
  };
  const double probes[] = {-0.9999, -0.99, -0.5, -1e-3, 0,   1e-100, 1e-3, 0.25,
                           0.4999,  0.5,   1,    150,   1e6, 1e100};
  auto solid = NewSolid();
  int judged = 0;
  for (PPropInfo p : GetPropList(solid.get())) {
    if (!p->Range || !p->Writable() || p->PropType()->Kind != tkFloat) continue;
    for (const double value : probes) {
      if (!p->Range->HoldsNumber(value)) continue;
      ++judged;
      std::string refusals;
      bool taken = false;
      for (const auto& state : states) {
        auto s = NewSolid();
        s->SetName("Lead");
        state(*s);
        try {
          SetFloatProp(s.get(), p, value);
          taken = true;
          break;
        } catch (const std::exception& e) {
          refusals += std::string(" ") + e.what();
        }
      }
      EXPECT_TRUE(taken) << p->Name << " declares (" << p->Range->Text() << ") but refuses " << FloatToStr(value)
                         << " from every state:" << refusals;
    }
  }
  EXPECT_GT(judged, 40);
}

TEST(Materials, StrainsOfStressesGiveTheStrainsBackAndTemperatureActsOnTheDiagonal) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double nu : {1e-3, 0.3, 0.49}) {
    auto s = NewSolid();
    s->SetYoungModulus(2.5);
    s->SetPoissonRatio(nu);
    for (int trial = 0; trial < 20; ++trial) {
      TTenzor e;
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) e[3 * i + j] = e[3 * j + i] = u(random);
      const TTenzor back = s->Strains(s->Stresses(e));
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(back[k], e[k], 1e-12) << "nu " << nu << " component " << k;

      const double dt = 3;
      const TTenzor st = s->ThermalStresses(dt, e), plain = s->Stresses(e);
      const TTenzor et = s->ThermalStrains(dt, plain), strains = s->Strains(plain);
      for (int k = 0; k < 9; ++k) {
        const bool diagonal = k % 4 == 0;
        EXPECT_NEAR(st[k], plain[k] - (diagonal ? 3 * s->Kh() * s->AlphaT() * dt : 0), 1e-12);
        EXPECT_NEAR(et[k], strains[k] + (diagonal ? s->AlphaT() * dt : 0), 1e-12);
      }
    }
  }
}

TEST(Materials, TheInformationOfANewSolidIsTheFixedMultiLineText) {
  const std::string expected =
      "State = Solid\r\rGeneral properties:\rDensity Rho = 1\rEffective Atomic Number Z = 1\r"
      "Effective Electron Density Z/A = 0.5\r\rThermal properties:\rHeat capacity C = 1\r"
      "Heat conductivity K = 1\rHeat diffusivity Alpha = 1\r\rElectro-magnetic properties:\r"
      "Permittivity Epsilon = 1\r\rElastic properties:\rYoung's modulus E = 1\rPoisson's ratio Nu = 0.3\r"
      "Lame's coefficient Lambda = 0.576923076923077\rLame's coefficient Mu = 0.384615384615385\r"
      "Shear modulus G = 0.384615384615385\rKirhgof's coefficient Kh = 0.833333333333333\r\r"
      "Thermal-elastic properties:\rThermal Expansion Alpha T = 1";
  EXPECT_EQ(NewSolid()->Information(), expected);
  std::unique_ptr<TIdealGas> gas(NewObject<TIdealGas>());
  EXPECT_EQ(gas->Information(),
            "State = Gas\r\rGeneral properties:\rDensity Rho = 1\rEffective Atomic Number Z = 1\r"
            "Effective Electron Density Z/A = 0.5");
}

// ---------------------------------------------------------------------------------------------
// Stored form

class MaterialFileTest : public ModelTest {};

TByteBuilder& Float(TByteBuilder& b, const char* key, double v) { return b.Str(key).Ascii("_D_FLOA_").Raw(v); }

TEST_F(MaterialFileTest, ASolidWritesItsKeysInTheirOrderAndReadsBackByteForByte) {
  auto s = NewSolid();
  s->SetName("Steel");
  const TBytes written = BodyOf([&](TUntypedDataIO& io) { TUntypedDataIO::TryWriteObjectByClass(io, s.get()); });

  const TElastic c = FromYoung(1, 0.3);
  TByteBuilder expected;
  expected.Str("TIsotropicSolid").Str("Name").Str("Steel");
  Float(expected, "ZEffective", 1);
  Float(expected, "EEffective", 0.5);
  Float(expected, "Rho", 1);
  Float(expected, "E", 1);
  Float(expected, "Nu", 0.3);
  Float(expected, "Lambda", s->Lambda());
  Float(expected, "Mu", s->Mu());
  Float(expected, "G", s->G());
  Float(expected, "Kh", s->Kh());
  for (const char* key : {"C", "K", "Alpha", "Epsilon", "AlphaT", "Ei"}) Float(expected, key, 1);
  Float(expected, "2Mu", s->TwoMu());
  Float(expected, "2Mui", s->TwoMui());
  for (const char* key : {"Alphai", "SqrtAlphai", "Epsiloni"}) Float(expected, key, 1);
  expected.Str("_ENDOFD_");
  EXPECT_EQ(written, expected.Bytes());
  EXPECT_NEAR(s->Lambda(), c.Lambda, 1e-15);

  // Read bare and written again: the same bytes.
  const std::string path = WriteFile("solid.dat", TByteBuilder().Header().Append(written).End().Bytes());
  TUntypedDataFile io;
  io.SetName(path);
  ASSERT_TRUE(io.BeginReading(u'A', false, true));
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(io, FindMaterialClass, read)) << io.Errors();
  std::unique_ptr<TObject> holder(read);
  EXPECT_EQ(BodyOf([&](TUntypedDataIO& out) { TUntypedDataIO::TryWriteObjectByClass(out, read); }), written);
}

using TKeyValues = std::vector<std::pair<std::string, double>>;

// The numbers a material writes, in their order.
TKeyValues StoredNumbers(TBaseMaterial& m) {
  TKeyValues kv{{"ZEffective", m.Z()}, {"EEffective", m.ZA()}};
  if (dynamic_cast<TMassMaterial*>(&m)) kv.emplace_back("Rho", m.Density());
  if (auto* s = dynamic_cast<TIsotropicSolid*>(&m))
    kv.insert(kv.end(), {{"E", s->E()},
                         {"Nu", s->Nu()},
                         {"Lambda", s->Lambda()},
                         {"Mu", s->Mu()},
                         {"G", s->G()},
                         {"Kh", s->Kh()},
                         {"C", s->C()},
                         {"K", s->K()},
                         {"Alpha", s->Alpha()},
                         {"Epsilon", s->Epsilon()},
                         {"AlphaT", s->AlphaT()},
                         {"Ei", s->Ei()},
                         {"2Mu", s->TwoMu()},
                         {"2Mui", s->TwoMui()},
                         {"Alphai", s->Alphai()},
                         {"SqrtAlphai", s->SqrtAlphai()},
                         {"Epsiloni", s->Epsiloni()}});
  return kv;
}

// The record of a new material of the class named Lead, as its writer stores it, with one key
// left out or one number replaced.
TByteBuilder& MaterialRecord(TByteBuilder& b, const char* className, const std::string& omitted = "",
                             const std::pair<std::string, double>& replaced = {}, const std::string& name = "Lead") {
  std::unique_ptr<TObject> made(FindMaterialClass(className)->Create());
  b.Str(className);
  if (omitted != "Name") b.Str("Name").Str(name);
  for (auto [key, value] : StoredNumbers(static_cast<TBaseMaterial&>(*made)))
    if (key != omitted) Float(b, key.c_str(), key == replaced.first ? replaced.second : value);
  return b.Str("_ENDOFD_");
}

// Reads the one material of a data file; the errors of the read when it fails.
struct TMaterialRead {
  std::unique_ptr<TObject> Material;
  std::string Errors;
};
TMaterialRead ReadMaterial(const std::string& path) {
  TUntypedDataFile io;
  io.SetName(path);
  TMaterialRead result;
  if (!io.BeginReading(u'A', false, true)) return {nullptr, "no file"};
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadObjectByClass(io, FindMaterialClass, read);
  result.Material.reset(read);
  if (!(ok && io.EndReading(false, true))) {
    result.Errors = io.ErrorList().empty() ? "failed" : io.ErrorList().back();
    result.Material.reset();
  }
  return result;
}

TEST_F(MaterialFileTest, ReadingRecomputesNothing) {
  TByteBuilder b;
  b.Header();
  MaterialRecord(b, "TIsotropicMaterial", "", {"Ei", 7}, "Old").End();
  const TMaterialRead read = ReadMaterial(WriteFile("old.dat", b.Bytes()));
  auto* s = AsClass<TIsotropicSolid>(read.Material.get());
  ASSERT_NE(s, nullptr) << "the old class name loads as the isotropic solid: " << read.Errors;
  EXPECT_EQ(s->Name(), "Old");
  EXPECT_EQ(s->E(), 1);
  EXPECT_EQ(s->Ei(), 7) << "the stored inverse is kept, not recomputed";
}

// A record without a key its writer always writes would read as zero in its place (a density of 0
// that no setter gives, which the next save would write over the user's): every material class
// refuses each missing key by name.
TEST_F(MaterialFileTest, AMaterialLackingAnyKeyItsWriterWritesIsRefusedNamingTheKey) {
  for (const char* className : {"TIdealGas", "TIdealLiquid", "TIsotropicSolid"}) {
    std::unique_ptr<TObject> made(FindMaterialClass(className)->Create());
    TStringArray keys{"Name"};
    for (const auto& kv : StoredNumbers(static_cast<TBaseMaterial&>(*made))) keys.push_back(kv.first);
    for (const std::string& key : keys) {
      SCOPED_TRACE(std::string(className) + " without " + key);
      TByteBuilder b;
      b.Header();
      MaterialRecord(b, className, key).End();
      const TMaterialRead read = ReadMaterial(WriteFile("m.dat", b.Bytes()));
      EXPECT_EQ(read.Material, nullptr);
      const std::string named = key == "Name" ? "" : " \"Lead\"";
      EXPECT_EQ(read.Errors, "The " + std::string(className) + " record" + named + " holds no \"" + key + "\".");
    }
    // The control: the whole record reads, and writes the same bytes again.
    TByteBuilder whole;
    MaterialRecord(whole, className);
    const TMaterialRead read = ReadMaterial(WriteFile("m.dat", TByteBuilder().Header().Append(whole.Bytes()).End().Bytes()));
    ASSERT_NE(read.Material, nullptr) << className << ": " << read.Errors;
    EXPECT_EQ(BodyOf([&](TUntypedDataIO& out) { TUntypedDataIO::TryWriteObjectByClass(out, read.Material.get()); }),
              whole.Bytes());
  }
}

// A stored value its setter would refuse is refused on reading with the same check, naming the key
// and the material, whatever the order of the keys.
TEST_F(MaterialFileTest, AStoredValueItsSetterWouldRefuseRefusesTheMaterial) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* className;
    const char* key;
    double value;
    const char* refusal;
  } cases[] = {
      {"TIdealGas", "Rho", nan, "\"Rho\" of \"Lead\" is not a finite number."},
      {"TIdealGas", "Rho", inf, "\"Rho\" of \"Lead\" is not a finite number."},
      {"TIdealLiquid", "Rho", -1, "\"Rho\" of \"Lead\" is out of range (above 0)."},
      {"TIsotropicSolid", "Rho", 0, "\"Rho\" of \"Lead\" is out of range (above 0)."},
      {"TIdealGas", "ZEffective", nan, "\"ZEffective\" of \"Lead\" is not a finite number."},
      {"TIdealGas", "ZEffective", -inf, "\"ZEffective\" of \"Lead\" is not a finite number."},
      {"TIdealGas", "EEffective", inf, "\"EEffective\" of \"Lead\" is not a finite number."},
      // An older release took any finite Z and Z/A: kept as stored, judged by the solver's set-up.
      {"TIdealLiquid", "ZEffective", -82, nullptr},
      {"TIdealLiquid", "ZEffective", 200, nullptr},
      {"TIsotropicSolid", "EEffective", -0.4, nullptr},
      {"TIsotropicSolid", "EEffective", 0, nullptr},
      // The elastic, thermal and electric constants are not used by the transport, and an older
      // release's setters and derivations left any number in them: kept as stored.
      {"TIsotropicSolid", "E", 0, nullptr},
      {"TIsotropicSolid", "E", nan, nullptr},
      {"TIsotropicSolid", "Nu", 0.5, nullptr},
      {"TIsotropicSolid", "Mu", -1, nullptr},
      {"TIsotropicSolid", "G", 0, nullptr},
      {"TIsotropicSolid", "C", 0, nullptr},
      {"TIsotropicSolid", "Epsilon", -2, nullptr},
      {"TIsotropicSolid", "AlphaT", -1, nullptr},
      {"TIsotropicSolid", "Alpha", inf, nullptr},
      {"TIsotropicSolid", "Kh", -inf, nullptr},
      {"TIsotropicSolid", "Lambda", -0.3, nullptr},
      {"TIsotropicSolid", "AlphaT", 0, nullptr},
      {"TIdealGas", "ZEffective", 0, nullptr},
      {"TIdealGas", "Rho", 11.35, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.key + " = " + std::to_string(c.value));
    TByteBuilder b;
    b.Header();
    MaterialRecord(b, c.className, "", {c.key, c.value}).End();
    const TMaterialRead read = ReadMaterial(WriteFile("m.dat", b.Bytes()));
    EXPECT_EQ(read.Material == nullptr, c.refusal != nullptr) << read.Errors;
    if (c.refusal) {
      EXPECT_EQ(read.Errors, c.refusal);
    }
  }
  // The name is checked once the record is whole: it may come last.
  TByteBuilder late;
  late.Header().Str("TIdealGas");
  Float(late, "Rho", -1);
  Float(late, "ZEffective", 1);
  Float(late, "EEffective", 0.5);
  late.Str("Name").Str("Lead").Str("_ENDOFD_").End();
  EXPECT_EQ(ReadMaterial(WriteFile("late.dat", late.Bytes())).Errors, "\"Rho\" of \"Lead\" is out of range (above 0).");
}

// The inspector sets Density and the effective atomic number through these setters: NaN or an
// infinity is refused by name, the material kept as it was.
TEST(Materials, SettersRefuseNonFiniteNumbersNamingThePropertyAndTheMaterial) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* property;
    double value;
  } cases[] = {{"Density", nan}, {"Density", inf}, {"EffectiveAtomicNumber", nan}, {"EffectiveAtomicNumber", -inf},
               {"EffectiveElectronDensity", inf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    auto s = NewSolid();
    s->SetName("Lead");
    const std::string before = s->Information();
    try {
      SetFloatProp(s.get(), GetPropInfo(s.get(), c.property), c.value);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + std::string(c.property) + "\" of \"Lead\" is not a finite number.");
    }
    EXPECT_EQ(s->Information(), before);
  }
}


// ---------------------------------------------------------------------------------------------
// Library

TEST(MaterialLibrary, ListsTheThreeCreatableKindsAndFindsOnlyMaterialClasses) {
  EXPECT_EQ(TMaterialLibrary::GetMaterialNames(), (TStringArray{"Ideal Gas", "Ideal Liquid", "Isotropic Solid"}));
  const struct {
    const char* name;
    TClass expected;
  } cases[] = {
      {"TIsotropicSolid", TIsotropicSolid::StaticClass()},
      {"Isotropic Solid", TIsotropicSolid::StaticClass()},
      {"IsotropicSolid", TIsotropicSolid::StaticClass()},
      {"TIdealGas", TIdealGas::StaticClass()},
      {"Ideal Liquid", TIdealLiquid::StaticClass()},
      {"TVacuum", nullptr},          // a root, not a member of its hierarchy
      {"TSolidMaterial", nullptr},   // the same
      {"isotropic solid", nullptr},  // case counts
      {"TMaterialModel", nullptr},   // registered, but a model
      {"TTestModel", nullptr},
      {"TGlobalPoint", nullptr},     // registered, but geometry
      {"TIsotropicMaterial", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(TMaterialLibrary::GetMaterialClass(c.name), c.expected) << c.name;
  EXPECT_EQ(FindMaterialClass("TIsotropicMaterial"), TIsotropicSolid::StaticClass());
  EXPECT_EQ(FindMaterialClass("TMaterialModel"), nullptr);
  EXPECT_EQ(FindMaterialClass("TGlobalPoint"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Material model

TMaterialModel* NewMaterialModel() { return static_cast<TMaterialModel*>(NewModel(TMaterialModel::StaticClass(), nullptr)); }

TBaseMaterial* Named(TBaseMaterial* m, const std::string& name) {
  m->SetName(name);
  return m;
}

TEST(MaterialModel, AddsDeletesAndFindsMaterialsByTheirExactName) {
  TModelHolder h(NewMaterialModel());
  auto* model = static_cast<TMaterialModel*>(h.Model);
  EXPECT_EQ(model->DefaultExtension(), "mmdl");
  EXPECT_EQ(ModelClassDefaultExtension(TMaterialModel::StaticClass()), "mmdl");
  std::string error = "stale";
  EXPECT_FALSE(model->AddMaterial(nullptr, error));
  EXPECT_EQ(error, "");

  ASSERT_TRUE(model->AddMaterial(Named(NewObject<TIsotropicSolid>(), "WATER"), error));
  std::unique_ptr<TBaseMaterial> second(Named(NewObject<TIdealLiquid>(), "WATER"));
  EXPECT_FALSE(model->AddMaterial(second.get(), error));
  EXPECT_EQ(error, "Material already exists \"WATER\".");
  EXPECT_EQ(model->MaterialList().size(), 1u);
  // A material made apart (no model yet) may hold a name no model takes: adding it is refused.
  std::unique_ptr<TBaseMaterial> padded(NewObject<TIdealLiquid>());
  padded->SetStoredName("WATER ");
  EXPECT_FALSE(model->AddMaterial(padded.get(), error));
  EXPECT_EQ(error, "The material name \"WATER \" begins or ends with a blank.");
  padded->SetStoredName("");
  EXPECT_FALSE(model->AddMaterial(padded.get(), error));
  EXPECT_EQ(error, "A material needs a name.");
  EXPECT_EQ(model->MaterialList().size(), 1u);

  EXPECT_EQ(model->Materials("water"), nullptr);
  ASSERT_NE(model->Materials("WATER"), nullptr);
  EXPECT_EQ(model->Materials("WATER")->State(), psSolid);

  // The unit material goes in once: its name is then taken.
  ASSERT_TRUE(model->CreateUnitMaterial(error));
  EXPECT_FALSE(model->CreateUnitMaterial(error));
  EXPECT_EQ(error, "Material already exists \"UNITMATERIAL\".");
  ASSERT_EQ(model->MaterialList().size(), 2u);
  EXPECT_EQ(model->Materials("UNITMATERIAL"), model->MaterialList()[1]);
  EXPECT_EQ(model->FindObjectByName("UNITMATERIAL"), model->MaterialList()[1]);
  EXPECT_EQ(model->FindObjectByName("X"), nullptr);
  EXPECT_EQ(FindMaterialIndex("UNITMATERIAL", model->MaterialList()), 1);

  EXPECT_FALSE(model->DeleteMaterial("X", error));
  EXPECT_EQ(error, "Material not found \"X\".");
  ASSERT_TRUE(model->DeleteMaterial("UNITMATERIAL", error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(model->MaterialList().size(), 1u);
  EXPECT_EQ(model->MaterialList()[0]->Name(), "WATER");
}

// Solids name their material, so a material of the model cannot take the name of another, nor an
// empty one; a material no model owns yet is free until it is added.
TEST(MaterialModel, AMaterialCannotBeRenamedToANameTakenInItsModelOrToNothing) {
  TModelHolder h(NewMaterialModel());
  auto* model = static_cast<TMaterialModel*>(h.Model);
  std::string error;
  for (const char* name : {"Lead", "Steel"}) ASSERT_TRUE(model->AddMaterial(Named(NewObject<TIdealGas>(), name), error));
  TBaseMaterial* steel = model->Materials("Steel");
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {{"Lead", "Material already exists \"Lead\"."},
               {"", "A material needs a name."},
               {" ", "A material needs a name."},
               {"Lead ", "The material name \"Lead \" begins or ends with a blank."},
               {" Steel", "The material name \" Steel\" begins or ends with a blank."},
               {"Steel", nullptr},
               {"lead", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = steel->Name();
    try {
      SetStrProp(steel, GetPropInfo(steel, "Name"), c.name);
      EXPECT_EQ(c.refusal, nullptr) << "accepted";
      EXPECT_EQ(steel->Name(), c.name);
    } catch (const EConvertError& e) {
      ASSERT_NE(c.refusal, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), c.refusal);
      EXPECT_EQ(steel->Name(), before);
    }
  }
  std::unique_ptr<TBaseMaterial> free(Named(NewObject<TIdealGas>(), "Lead"));
  EXPECT_EQ(free->Name(), "Lead");
  EXPECT_THROW(free->SetName(""), EConvertError);
}

// Delete takes the very material chosen: the list entry, not the first material of its name.
TEST(MaterialModel, DeletingAMaterialRemovesThatVeryObject) {
  TModelHolder h(NewMaterialModel());
  auto* model = static_cast<TMaterialModel*>(h.Model);
  std::string error;
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(model->AddMaterial(Named(NewObject<TIdealGas>(), name), error));
  TBaseMaterial* b = model->MaterialList()[1];
  ASSERT_TRUE(model->DeleteMaterial(b, error)) << error;
  ASSERT_EQ(model->MaterialList().size(), 2u);
  EXPECT_EQ(model->MaterialList()[0]->Name(), "A");
  EXPECT_EQ(model->MaterialList()[1]->Name(), "C");
  std::unique_ptr<TBaseMaterial> stranger(Named(NewObject<TIdealGas>(), "A"));
  EXPECT_FALSE(model->DeleteMaterial(stranger.get(), error)) << "a material of another model";
  EXPECT_EQ(error, "Material not found \"A\".");
  EXPECT_EQ(model->MaterialList().size(), 2u);
}

// Whatever a run of setter calls leaves (refused ones included), the model saves and reads back the
// same materials: no writer writes a value its reader refuses.
TEST_F(MaterialFileTest, WhateverTheSettersLeaveTheModelSavesAndReadsBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  TBaseModel* model = NewMaterialModel();
  TModelHolder h(model);
  auto* m = static_cast<TMaterialModel*>(model);
  std::string error;
  ASSERT_TRUE(m->AddMaterial(Named(NewObject<TIdealGas>(), "Air"), error));
  ASSERT_TRUE(m->AddMaterial(Named(NewObject<TIdealLiquid>(), "Water"), error));
  ASSERT_TRUE(m->AddMaterial(Named(NewObject<TIsotropicSolid>(), "Steel"), error));
  std::mt19937 random(11);
  const double specials[] = {0, -1, 0.5, -0.999, 0.4999, 1e-310, 1e-300, 1e300, 1e308, nan, inf, -inf};
  std::uniform_real_distribution<double> exponent(-12, 12), unit(0, 1);
  auto value = [&] {
    if (unit(random) < 0.3) return specials[random() % std::size(specials)];
    return (unit(random) < 0.2 ? -1 : 1) * std::pow(10.0, exponent(random));
  };
  const std::string names[] = {"Air", "Water", "Steel", "", "Lead"};
  int refused = 0;
  for (int round = 0; round < 6; ++round) {
    for (int step = 0; step < 60; ++step) {
      TBaseMaterial* target = m->MaterialList()[random() % 3];
      TPropInfoArray writable;
      for (PPropInfo p : GetPropList(target))
        if (p->Writable()) writable.push_back(p);
      PPropInfo p = writable[random() % writable.size()];
      try {
        if (p->Name == "Name")
          SetStrProp(target, p, names[random() % std::size(names)]);
        else
          SetFloatProp(target, p, value());
      } catch (const EConvertError&) {
        ++refused;
      } catch (const ERangeError&) {
        ++refused;
      }
    }
    const std::string path = PathOf("round.mmdl");
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, h.Model, error)) << error;
    TBaseModel* read = nullptr;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << "round " << round << ": " << error;
    TModelHolder back(read);
    auto* materials = static_cast<TMaterialModel*>(read);
    ASSERT_EQ(materials->MaterialList().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(materials->MaterialList()[i]->Name(), m->MaterialList()[i]->Name());
      EXPECT_EQ(materials->MaterialList()[i]->Information(), m->MaterialList()[i]->Information());
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(MaterialFileTest, AMaterialModelFileKeepsMaterialsOrderAndKeysAndSavesAgainByteForByte) {
  TBaseModel* model = NewMaterialModel();
  std::string error;
  auto* m = static_cast<TMaterialModel*>(model);
  auto* steel = NewObject<TIsotropicSolid>();
  steel->SetName("Steel");
  steel->SetDensity(7.8);
  steel->SetZ(26);
  steel->SetPoissonRatio(0.28);
  ASSERT_TRUE(m->AddMaterial(steel, error));
  ASSERT_TRUE(m->AddMaterial(Named(NewObject<TIdealGas>(), "Air"), error));
  ASSERT_TRUE(m->AddMaterial(Named(NewObject<TIdealLiquid>(), "Water"), error));
  const std::string steelInfo = steel->Information();
  const std::string first = PathOf("materials.mmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, first, model, error)) << error;

  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(first, read, error)) << error;
  TModelHolder h(read);
  auto* back = AsClass<TMaterialModel>(read);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->MaterialList().size(), 3u);
  EXPECT_EQ(back->MaterialList()[0]->Information(), steelInfo);
  EXPECT_EQ(back->MaterialList()[1]->ClassType(), TIdealGas::StaticClass());
  EXPECT_EQ(back->MaterialList()[2]->Name(), "Water");

  const std::string second = PathOf("again.mmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, second, h.Model, error)) << error;
  EXPECT_EQ(ReadFile(second), ReadFile(first));
}

// A material model file of the records, as an older release wrote it.
TBytes MaterialModelBytes(const std::vector<TBytes>& records) {
  TByteBuilder b;
  b.Header().Str("Model").Str("TMaterialModel").Str("Name").Str("M").Str("Description").Str("");
  b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(std::int32_t(records.size()));
  for (const TBytes& record : records) b.Append(record);
  b.Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End();
  return b.Bytes();
}

// The record of a material of the class as its writer stores it: name and numbers in key order.
TBytes Record(const char* className, const std::string& name, const TKeyValues& numbers) {
  TByteBuilder b;
  b.Str(className).Str("Name").Str(name);
  for (const auto& [key, value] : numbers) Float(b, key.c_str(), value);
  b.Str("_ENDOFD_");
  return b.Bytes();
}

// The numbers of a new material of the class with some of them replaced.
TKeyValues NumbersWith(const char* className, const TKeyValues& replaced) {
  std::unique_ptr<TObject> made(FindMaterialClass(className)->Create());
  TKeyValues numbers = StoredNumbers(static_cast<TBaseMaterial&>(*made));
  for (auto& [key, value] : numbers)
    for (const auto& [k, v] : replaced)
      if (k == key) value = v;
  return numbers;
}

// Numbers are compared as stored: a NaN equals a NaN.
bool SameNumbers(const TKeyValues& a, const TKeyValues& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || !(a[i].second == b[i].second || (std::isnan(a[i].second) && std::isnan(b[i].second))))
      return false;
  return true;
}

// Damaged and foreign material files: the load fails, the model is nil, the file stays as it was.
TEST_F(MaterialFileTest, DamagedOrForeignMaterialFilesFailWithoutAModelAndLoseNothing) {
  TModelHolder h(NewMaterialModel());
  std::string error;
  ASSERT_TRUE(static_cast<TMaterialModel*>(h.Model)->CreateUnitMaterial(error));
  const std::string good = PathOf("good.mmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, good, h.Model, error)) << error;
  const TBytes whole = ReadFile(good);

  auto withObjectClass = [](const std::string& className) {
    TByteBuilder b;
    b.Header().Str("Model").Str("TMaterialModel").Str("Name").Str("M").Str("Description").Str("");
    b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Str(className);
    b.Str("Name").Str("x").Str("_ENDOFD_").Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End();
    return b.Bytes();
  };
  const struct {
    const char* what;
    TBytes bytes;
    const char* errorPart;
  } cases[] = {
      {"truncated", TBytes(whole.begin(), whole.begin() + whole.size() / 2), ""},
      {"unknown class", withObjectClass("X"), "Class not found \"X\""},
      {"a model class", withObjectClass("TMaterialModel"), "Class not found \"TMaterialModel\""},
      {"a geometry class", withObjectClass("TGlobalPoint"), "Class not found \"TGlobalPoint\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("bad.mmdl", c.bytes);
    TBaseModel* read = reinterpret_cast<TBaseModel*>(1);
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, read, error));
    EXPECT_EQ(read, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  // The control: the same layout with a whole material record loads.
  TBaseModel* read = nullptr;
  TByteBuilder record;
  MaterialRecord(record, "TIdealGas", "", {}, "x");
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("ok.mmdl", MaterialModelBytes({record.Bytes()})), read, error))
      << error;
  TModelHolder ok(read);
  EXPECT_EQ(static_cast<TMaterialModel*>(read)->MaterialList().at(0)->Name(), "x");
}

// Files the previous release wrote with materials its own setters produced open whole: the
// constants are kept as stored (the transport uses none but Z, Z/A and the density, and the set-up
// judges those), names the rule refuses are repaired and each repair is named, and a save writes
// the same numbers again.
TEST_F(MaterialFileTest, AMaterialFileAnOlderReleaseWroteOpensWithItsConstantsKeptAndItsNamesRepaired) {
  const double inf = std::numeric_limits<double>::infinity();
  // Poisson -0.5, then Lame mu 0.6: lambda stays -0.5, and E and nu follow from lambda and mu.
  const double l1 = -0.5, m1 = 0.6;
  const double e1 = m1 * (3 * l1 + 2 * m1) / (l1 + m1), nu1 = l1 / (2 * (l1 + m1));
  ASSERT_LT(e1, 0);
  // Lame lambda 1e17 with the default mu: nu comes out as 0.5 exactly.
  const double l2 = 1e17, m2 = 1 / 2.6;
  const double nu2 = l2 / (2 * (l2 + m2));
  ASSERT_EQ(nu2, 0.5);
  const struct {
    const char* className;
    std::string name;
    TKeyValues replaced;
    std::string nameRead;
  } materials[] = {
      {"TIsotropicSolid", "NaI",
       {{"E", e1}, {"Nu", nu1}, {"Lambda", l1}, {"Mu", m1}, {"G", m1}, {"Kh", l1 + 2 * m1 / 3}, {"Ei", 1 / e1},
        {"2Mu", 2 * m1}, {"2Mui", 1 / (2 * m1)}},
       "NaI"},
      {"TIsotropicSolid", "NaI", {{"Lambda", l2}, {"Nu", nu2}, {"Kh", l2 + 2 * m2 / 3}}, "NaI (2)"},
      {"TIsotropicSolid", "", {{"Kh", inf}, {"Alpha", inf}, {"Alphai", 0}, {"SqrtAlphai", 0}}, "Solid"},
      {"TIdealGas", "Gas", {{"ZEffective", -7.6}, {"EEffective", -0.45}}, "Gas"},
      {"TIdealGas", "Gas ", {{"ZEffective", 200}, {"EEffective", 1.5}}, "Gas (2)"},
      {"TIdealLiquid", "", {{"ZEffective", 0}, {"EEffective", 0}}, "Liquid"},
      // The reader's repair keeps the rule the setters keep: one line, at most 255 characters.
      {"TIdealGas", std::string(255, 'x'), {}, std::string(255, 'x')},
      {"TIdealGas", std::string(255, 'x'), {}, std::string(251, 'x') + " (2)"},
      {"TIdealLiquid", std::string(300, 'y'), {}, std::string(255, 'y')},
      {"TIdealLiquid", "Lead\nglass", {}, "Lead glass"},
  };
  std::vector<TBytes> records;
  for (const auto& m : materials) records.push_back(Record(m.className, m.name, NumbersWith(m.className, m.replaced)));
  const TBytes bytes = MaterialModelBytes(records);
  const std::string path = WriteFile("older.mmdl", bytes);

  std::string error;
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << error;
  TModelHolder h(read);
  auto* model = static_cast<TMaterialModel*>(read);
  ASSERT_EQ(model->MaterialList().size(), std::size(materials));
  for (std::size_t i = 0; i < std::size(materials); ++i) {
    SCOPED_TRACE(i);
    TBaseMaterial* m = model->MaterialList()[i];
    EXPECT_EQ(m->ClassName(), materials[i].className);
    EXPECT_EQ(m->Name(), materials[i].nameRead);
    EXPECT_TRUE(SameNumbers(StoredNumbers(*m), NumbersWith(materials[i].className, materials[i].replaced)));
  }
  EXPECT_EQ(model->ReadRepairs(),
            (TStringArray{"\"Name\" of \"NaI (2)\": \"NaI\" read, \"NaI (2)\" used.",
                          "\"Name\" of \"Solid\": \"\" read, \"Solid\" used.",
                          "\"Name\" of \"Gas (2)\": \"Gas \" read, \"Gas (2)\" used.",
                          "\"Name\" of \"Liquid\": \"\" read, \"Liquid\" used.",
                          NameRepairText(std::string(255, 'x'), std::string(251, 'x') + " (2)"),
                          NameRepairText(std::string(300, 'y'), std::string(255, 'y')),
                          "\"Name\" of \"Lead glass\": \"Lead\nglass\" read, \"Lead glass\" used."}));
  EXPECT_EQ(ReadFile(path), bytes) << "nothing is written until the user saves";

  // Saved and read again: the same numbers, the repaired names, and nothing more to repair.
  const std::string again = PathOf("again.mmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, again, h.Model, error)) << error;
  TBaseModel* back = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(again, back, error)) << error;
  TModelHolder h2(back);
  EXPECT_TRUE(back->ReadRepairs().empty());
  for (std::size_t i = 0; i < std::size(materials); ++i) {
    TBaseMaterial* m = static_cast<TMaterialModel*>(back)->MaterialList()[i];
    EXPECT_EQ(m->Name(), materials[i].nameRead);
    EXPECT_TRUE(SameNumbers(StoredNumbers(*m), NumbersWith(materials[i].className, materials[i].replaced))) << i;
  }

  // Such a material can still be edited: a setter refuses only what its own change breaks, not
  // a constant the file held outside today's rule.
  auto* bent = static_cast<TIsotropicSolid*>(model->MaterialList()[0]);
  EXPECT_NO_THROW(bent->SetHeatCapacity(2));
  EXPECT_NO_THROW(bent->SetDensity(3.67));
  EXPECT_NO_THROW(bent->SetZ(49.9));
  EXPECT_EQ(bent->E(), e1);
  EXPECT_THROW(model->MaterialList()[1]->SetName("NaI"), EConvertError);
}

// What no release could have written is still refused whole, and the file is left as it was.
TEST_F(MaterialFileTest, AMaterialFileWithANumberNoReleaseWroteIsRefusedNamingIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    TKeyValues replaced;
    const char* refusal;
  } cases[] = {
      {{{"ZEffective", nan}}, "\"ZEffective\" of \"Lead\" is not a finite number."},
      {{{"Rho", 0}}, "\"Rho\" of \"Lead\" is out of range (above 0)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    const TBytes bytes = MaterialModelBytes({Record("TIdealGas", "Lead", NumbersWith("TIdealGas", c.replaced))});
    const std::string path = WriteFile("bad.mmdl", bytes);
    std::string error;
    TBaseModel* read = reinterpret_cast<TBaseModel*>(1);
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, read, error));
    EXPECT_EQ(read, nullptr);
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), bytes);
  }
}

}  // namespace
}  // namespace veltra::testing
