// Materials, the material library and the material model: defaults against the closed forms of
// isotropic elasticity, the setter table, the stress-strain inverse law, the information text, the
// stored keys, the class lookups (with the old alias and refused foreign classes) and model files.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "ClassTypes.h"
#include "IO.Untyped.h"
#include "Models.Material.h"
#include "ModelsTestSupport.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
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

// Each row sets one published property on a new solid and says which constants must move.
TEST(Materials, SettersFollowTheirRangesAndRecalculateWhatDependsOnThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* property;
    double value;
    bool accepted;
    std::function<void(const TIsotropicSolid&)> check;
  };
  const TCase cases[] = {
      {"PoissonRatio", 0.5, false, nullptr},
      {"PoissonRatio", -1, false, nullptr},
      {"PoissonRatio", 0.49, true,
       [](const TIsotropicSolid& s) {
         const TElastic c = FromYoung(1, 0.49);
         EXPECT_NEAR(s.Lambda(), c.Lambda, 1e-12);
         EXPECT_NEAR(s.Mu(), c.Mu, 1e-15);
         EXPECT_EQ(s.G(), s.Mu());
         EXPECT_NEAR(s.Kh(), c.Kh, 1e-12);
         EXPECT_NEAR(s.TwoMui(), 1 / (2 * c.Mu), 1e-14);
       }},
      {"LameMu", 2, true,
       [](const TIsotropicSolid& s) {
         const double l = 0.3 / (1.3 * 0.4), m = 2;
         EXPECT_NEAR(s.E(), m * (3 * l + 2 * m) / (l + m), 1e-14);
         EXPECT_NEAR(s.Nu(), l / (2 * (l + m)), 1e-15);
         EXPECT_EQ(s.G(), 2);
         EXPECT_NEAR(s.Kh(), l + 2 * m / 3.0, 1e-14);
         EXPECT_NEAR(s.Ei(), 1 / s.E(), 1e-15);
       }},
      {"ShearModulus", 2, true,
       [](const TIsotropicSolid& s) {
         EXPECT_EQ(s.Mu(), 2);
         EXPECT_EQ(s.TwoMu(), 4);
         // E and nu follow from the unchanged lambda and the new mu, so they agree with each other.
         const TElastic c = FromYoung(s.E(), s.Nu());
         EXPECT_NEAR(c.Lambda, s.Lambda(), 1e-12);
         EXPECT_NEAR(c.Mu, 2, 1e-12);
       }},
      {"YoungModulus", 0, false, nullptr},
      {"YoungModulus", 2, true, [](const TIsotropicSolid& s) { EXPECT_NEAR(s.Mu(), 2 / 2.6, 1e-15); }},
      {"Density", 2, true,
       [](const TIsotropicSolid& s) {
         EXPECT_EQ(s.Alpha(), 0.5);
         EXPECT_EQ(s.Alphai(), 2);
         EXPECT_NEAR(s.SqrtAlphai(), std::sqrt(2.0), 1e-15);
       }},
      {"Density", -1, false, nullptr},
      {"ThermalExpansion", 0, true, [](const TIsotropicSolid& s) { EXPECT_EQ(s.AlphaT(), 0); }},
      {"ThermalExpansion", -0.1, false, nullptr},
      {"HeatCapacity", 0, false, nullptr},
      {"HeatConductivity", 4, true, [](const TIsotropicSolid& s) { EXPECT_EQ(s.SqrtAlphai(), 0.5); }},
      {"Permittivity", 4, true, [](const TIsotropicSolid& s) { EXPECT_EQ(s.Epsiloni(), 0.25); }},
      {"LameLambda", -2, false, nullptr},
      // NaN is not refused: it passes every check written as a rejection.
      {"YoungModulus", nan, true, [](const TIsotropicSolid& s) { EXPECT_TRUE(std::isnan(s.Lambda())); }},
  };
  const std::string untouched = NewSolid()->Information();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
    auto s = NewSolid();
    SetFloatProp(s.get(), GetPropInfo(s.get(), c.property), c.value);
    if (!c.accepted) {
      EXPECT_EQ(s->Information(), untouched);
      continue;
    }
    EXPECT_NE(s->Information(), untouched);
    c.check(*s);
  }
}

TEST(Materials, StrainsOfStressesGiveTheStrainsBackAndTemperatureActsOnTheDiagonal) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double nu : {0.0, 0.3, 0.49, -0.9}) {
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

TEST_F(MaterialFileTest, ReadingRecomputesNothingAndMissingKeysStayZero) {
  TByteBuilder b;
  b.Header().Str("TIsotropicMaterial").Str("Name").Str("Old");
  Float(b, "Nu", 0.25);
  Float(b, "Ei", 7);
  b.Str("_ENDOFD_").End();
  TUntypedDataFile io;
  io.SetName(WriteFile("old.dat", b.Bytes()));
  ASSERT_TRUE(io.BeginReading(u'A', false, true));
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(io, FindMaterialClass, read)) << io.Errors();
  std::unique_ptr<TObject> holder(read);
  auto* s = AsClass<TIsotropicSolid>(read);
  ASSERT_NE(s, nullptr) << "the old class name loads as the isotropic solid";
  EXPECT_EQ(s->Name(), "Old");
  EXPECT_EQ(s->E(), 0);
  EXPECT_EQ(s->Ei(), 7) << "the stored inverse is kept, not recomputed";
  EXPECT_EQ(s->Lambda(), 0);
  EXPECT_EQ(s->Density(), 0);
  // Zero fields give infinities, not a failure.
  s->SetHeatConductivity(1);
  EXPECT_TRUE(std::isinf(s->Alpha()) || std::isnan(s->Alpha()));
  EXPECT_FALSE(s->Information().empty());
}

// A number the engine takes as it stands is refused when it is NaN or infinite (a density also when
// it is not above 0), naming the key and the material, whatever the order of the keys.
TEST_F(MaterialFileTest, ANonFiniteNumberOrADensityNotAbove0RefusesTheMaterial) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* key;
    double value;
    const char* refusal;
  } cases[] = {
      {"Rho", nan, "\"Rho\" of \"Lead\" is not a finite number."},
      {"Rho", inf, "\"Rho\" of \"Lead\" is not a finite number."},
      {"Rho", -1, "\"Rho\" of \"Lead\" is not above 0."},
      {"Rho", 0, "\"Rho\" of \"Lead\" is not above 0."},
      {"ZEffective", nan, "\"ZEffective\" of \"Lead\" is not a finite number."},
      {"ZEffective", -inf, "\"ZEffective\" of \"Lead\" is not a finite number."},
      {"EEffective", inf, "\"EEffective\" of \"Lead\" is not a finite number."},
      {"Rho", 11.35, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    TByteBuilder b;
    b.Header().Str("TIdealGas");
    Float(b, c.key, c.value);
    if (std::string(c.key) != "Rho") Float(b, "Rho", 2);
    b.Str("Name").Str("Lead").Str("_ENDOFD_").End();
    TUntypedDataFile io;
    io.SetName(WriteFile("m.dat", b.Bytes()));
    ASSERT_TRUE(io.BeginReading(u'A', false, true));
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadObjectByClass(io, FindMaterialClass, read);
    std::unique_ptr<TObject> holder(read);
    EXPECT_EQ(ok && io.EndReading(false, true), c.refusal == nullptr) << io.Errors();
    if (c.refusal) {
      ASSERT_FALSE(io.ErrorList().empty());
      EXPECT_EQ(io.ErrorList().back(), c.refusal);
    }
  }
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
    } catch (const EConvertError& e) {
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

  EXPECT_EQ(model->Materials("water"), nullptr);
  ASSERT_NE(model->Materials("WATER"), nullptr);
  EXPECT_EQ(model->Materials("WATER")->State(), psSolid);

  // The unit material goes in even when its name is taken; look-ups find the first.
  model->CreateUnitMaterial();
  model->CreateUnitMaterial();
  ASSERT_EQ(model->MaterialList().size(), 3u);
  EXPECT_EQ(model->Materials("UNITMATERIAL"), model->MaterialList()[1]);
  EXPECT_EQ(model->FindObjectByName("UNITMATERIAL"), model->MaterialList()[1]);
  EXPECT_EQ(model->FindObjectByName("X"), nullptr);

  EXPECT_FALSE(model->DeleteMaterial("X", error));
  EXPECT_EQ(error, "Material not found \"X\".");
  ASSERT_TRUE(model->DeleteMaterial("UNITMATERIAL", error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(model->MaterialList().size(), 2u);
  EXPECT_EQ(model->MaterialList()[1]->Name(), "UNITMATERIAL");
  EXPECT_EQ(FindMaterialIndex("UNITMATERIAL", model->MaterialList()), 1);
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

// Damaged and foreign material files: the load fails, the model is nil, the file stays as it was.
TEST_F(MaterialFileTest, DamagedOrForeignMaterialFilesFailWithoutAModelAndLoseNothing) {
  TModelHolder h(NewMaterialModel());
  static_cast<TMaterialModel*>(h.Model)->CreateUnitMaterial();
  std::string error;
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
  // The control: the same layout with a material class loads.
  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("ok.mmdl", withObjectClass("TIdealGas")), read, error)) << error;
  TModelHolder ok(read);
  EXPECT_EQ(static_cast<TMaterialModel*>(read)->MaterialList().at(0)->Name(), "x");
}

}  // namespace
}  // namespace veltra::testing
