#include "Physics.Materials.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Conversions.h"
#include "Reflection.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"

namespace veltra {

namespace {

std::string Num(TFloat value) { return FloatToStr(value); }

TFloat Trace(const TTenzor& t) { return t[0] + t[4] + t[8]; }

constexpr TFloat NoBound = std::numeric_limits<TFloat>::infinity();

// The checks a setter's change must not break in the constants it did not set (see
// ConstantRefusals): each gives why the value cannot be the key of the material, or "".
std::string RefusedNumber(TFloat value, std::string_view key, const std::string& material) {
  return std::isfinite(value) ? std::string() : NotFiniteText(key, material);
}

std::string RefusedPositive(TFloat value, std::string_view key, const std::string& material) {
  return RangeRefusalText(value, 0, false, NoBound, key, material);
}

std::string RefusedNonNegative(TFloat value, std::string_view key, const std::string& material) {
  return RangeRefusalText(value, 0, true, NoBound, key, material);
}

// Strictly between 0 and 0.5: at 0.5 the bulk modulus is infinite, and at 0 or below lambda, which
// its row keeps above 0, is not (nu E / ((1 + nu) (1 - 2 nu)) has the sign of nu). The row declares
// the same range, so that every value it names can be typed.
std::string RefusedPoissonRatio(TFloat value, std::string_view key, const std::string& material) {
  return RangeRefusalText(value, 0, false, 0.5, key, material);
}

// Why value, stored under key, cannot stand by the range declared for the published property of
// material's class: a number that is not finite never can; one outside a range that keeps what an
// older release stored (Keep) can.
std::string StoredRefusal(const TBaseMaterial& material, const char* property, std::string_view key, TFloat value) {
  if (!std::isfinite(value)) return NotFiniteText(key, material.Name());
  PPropInfo prop = material.ClassType()->FindProperty(property);
  if (!prop || !prop->Range || prop->Range->OnRead == TOutOfRangeOnRead::Keep || prop->Range->HoldsNumber(value))
    return {};
  return OutOfDeclaredRangeText(std::string(key), material.Name(), *prop->Range);
}

}  // namespace

std::string RefusedMaterialName(const std::string& name) { return ObjectNameRefusal(name, "material", {}); }

std::string MaterialExistsText(const std::string& name) { return "Material already exists " + Quoted(name) + "."; }

// ---------------------------------------------------------------------------------------------
// TBaseMaterial

void TBaseMaterial::Create() {
  fName = "BaseMaterial";
  fZeffective = 1;
  fEeffective = 0.5;
}

std::string TBaseMaterial::Information() const {
  return "State = " + PhysicalStateName(GetState()) + CR + CR + "General properties:" + CR + "Density Rho = " +
         Num(GetDensity()) + CR + "Effective Atomic Number Z = " + Num(fZeffective) + CR +
         "Effective Electron Density Z/A = " + Num(fEeffective);
}

bool TBaseMaterial::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Name", fName);
  untyped.WriteNamedDataFloat("ZEffective", fZeffective);
  untyped.WriteNamedDataFloat("EEffective", fEeffective);
  return true;
}

bool TBaseMaterial::ReadByNames(TUntypedDataIO& untyped) {
  // Every key the writers write is required: a missing one would stand as zero, which no setter
  // gives (a density of 0, say), and the next save would write it over the user's value.
  if (!untyped.ReadObjectDataByNames(
          [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this, fName))
    return false;
  // Checked once the record is read whole: the keys come in any order, the name too.
  const std::string refused = RefusedStoredValue();
  if (refused.empty()) return true;
  untyped.FailRead(refused);
  return false;
}

std::string TBaseMaterial::RefusedStoredValue() const {
  for (const std::string& refused : {StoredRefusal(*this, "EffectiveAtomicNumber", "ZEffective", fZeffective),
                                     StoredRefusal(*this, "EffectiveElectronDensity", "EEffective", fEeffective)})
    if (!refused.empty()) return refused;
  return {};
}

std::string TBaseMaterial::EngineRefusal() const {
  const TFloat density = GetDensity();
  const struct {
    const char* property;
    TFloat value;
  } used[] = {{"EffectiveAtomicNumber", fZeffective}, {"EffectiveElectronDensity", fEeffective}, {"Density", density}};
  for (const auto& u : used) {
    if (!std::isfinite(u.value)) return NotFiniteText(u.property, fName);
    PPropInfo prop = ClassType()->FindProperty(u.property);
    if (prop && prop->Range && !prop->Range->HoldsNumber(u.value))
      return OutOfDeclaredRangeText(u.property, fName, *prop->Range);
  }
  // A kind without a density of its own (vacuum) declares no range: the engine takes 0, and no
  // density below it.
  return density < 0 ? RefusedNonNegative(density, "Density", fName) : std::string();
}

void TBaseMaterial::SetName(const std::string& value) {
  RequireObjectName(value, "material", {});
  if (fModelMaterials)
    for (const TBaseMaterial* other : *fModelMaterials)
      if (other != this && other && other->fName == value) throw EConvertError(MaterialExistsText(value));
  fName = value;
}

void TBaseMaterial::SetZ(TFloat value) {
  RequireDeclared(*this, "EffectiveAtomicNumber", value);
  fZeffective = value;
}

void TBaseMaterial::SetZA(TFloat value) {
  RequireDeclared(*this, "EffectiveElectronDensity", value);
  fEeffective = value;
}

void TBaseMaterial::NumericFields(std::vector<TFloat*>& fields) {
  fields.push_back(&fZeffective);
  fields.push_back(&fEeffective);
}

void TBaseMaterial::ConstantRefusals(std::vector<std::string>& refusals) const {
  // Only their own setters change Z and Z/A, and those judge them whole.
  refusals.push_back({});
  refusals.push_back({});
}

namespace {

// Doubles as integers of the same order, so that a bisection over them ends in 64 steps.
std::int64_t OrderedKey(TFloat value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

TFloat FromOrderedKey(std::int64_t key) {
  return std::bit_cast<TFloat>(key < 0 ? std::numeric_limits<std::int64_t>::min() - key : key);
}

// The text of a bound that stands when typed back, from found (which stands) toward held: a derived
// constant rounded near its limit may break and stand again from one double to the next (nu of a
// lambda near 2^53 mu), so the shown text, rounded to its digits, is tried typed back and stepped
// one unit of its last digit toward held until one stands. "" when none near found does.
std::string TypedBound(TFloat found, TFloat held, const std::function<bool(TFloat)>& stands) {
  TFloat shown = found;
  for (int step = 0; step < 1000; ++step) {
    const std::string text = Num(shown);
    TFloat typed = 0;
    if (!TryStrToFloat(text, typed, FormatSettings) || !std::isfinite(typed)) return {};
    if (stands(typed)) return text;
    // One unit of the 15th significant digit, or at least one double, toward held.
    const TFloat unit = typed == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::fabs(typed))) - 14);
    TFloat next = held < typed ? typed - unit : typed + unit;
    if (next == typed) next = std::nextafter(typed, held);
    if ((next - held) * (typed - held) <= 0) return {};  // passed the held value: nothing nearer stands
    shown = next;
  }
  return {};
}

}  // namespace

void TBaseMaterial::ChangeChecked(const char* property, TFloat value, const std::function<void(TFloat)>& change) {
  std::vector<TFloat*> fields;
  NumericFields(fields);
  std::vector<TFloat> before;
  for (const TFloat* field : fields) before.push_back(*field);
  auto putBack = [&] {
    for (std::size_t k = 0; k < fields.size(); ++k) *fields[k] = before[k];
  };
  std::vector<std::string> stoodBefore;
  ConstantRefusals(stoodBefore);
  PPropInfo prop = ClassType()->FindProperty(property);
  // A constant an older file holds outside its rule stays as it is: only what this change breaks is
  // refused. A bound is looked for only among the values the property's own row takes, so that the
  // bound named can be typed back.
  auto brokenBy = [&](TFloat candidate) {
    if (prop && prop->Range && !prop->Range->HoldsNumber(candidate))
      return OutOfDeclaredRangeText(property, fName, *prop->Range);
    change(candidate);
    std::vector<std::string> standAfter;
    ConstantRefusals(standAfter);
    for (std::size_t i = 0; i < standAfter.size(); ++i)
      if (!standAfter[i].empty() && stoodBefore[i].empty()) return standAfter[i];
    return std::string();
  };
  const std::string broken = brokenBy(value);
  if (broken.empty()) return;
  putBack();
  // What broke is derived from this value and the other constants: the refusal says how far this
  // value can go with them, found between the value it holds (which stands) and the one refused,
  // and what breaks just beyond.
  std::string reason = broken;
  const TFloat held = prop && prop->Readable() ? GetFloatProp(this, prop) : value;
  if (std::isfinite(held) && held != value && brokenBy(held).empty()) {
    // A value is judged as the bound would be typed back, its text read again: a derived constant
    // rounded near its limit may break and stand again from one double to the next (nu of a lambda
    // near 2^53 mu breaks at every even lambda, and every text of 15 digits there is even), so the
    // crossing is looked for among the values a text gives. When the held value's own text does not
    // stand, the doubles themselves are searched and the text stepped back to one that stands.
    const auto typedBack = [&](TFloat candidate) {
      TFloat typed = 0;
      return TryStrToFloat(Num(candidate), typed, FormatSettings) ? typed : std::numeric_limits<TFloat>::quiet_NaN();
    };
    putBack();
    const bool asTyped = std::isfinite(typedBack(held)) && brokenBy(typedBack(held)).empty();
    const auto judged = [&](TFloat candidate) { return asTyped ? typedBack(candidate) : candidate; };
    std::int64_t good = OrderedKey(held), bad = OrderedKey(value);
    while (good - bad > 1 || bad - good > 1) {
      const std::int64_t middle = good + (bad - good) / 2;
      putBack();
      const TFloat tried = judged(FromOrderedKey(middle));
      (std::isfinite(tried) && brokenBy(tried).empty() ? good : bad) = middle;
    }
    putBack();
    const TFloat beyondValue = judged(FromOrderedKey(bad));
    const std::string beyond = std::isfinite(beyondValue) ? brokenBy(beyondValue) : std::string();
    putBack();
    const std::string text = asTyped ? Num(FromOrderedKey(good)) : TypedBound(FromOrderedKey(good), held, [&](TFloat typed) {
      const bool stands = brokenBy(typed).empty();
      putBack();
      return stands;
    });
    if (!text.empty() && !beyond.empty())
      reason = "with the other constants of " + Quoted(fName) + " it can be " +
               (value < held ? "no less than " + text + ". Below that, " : "no more than " + text + ". Above that, ") +
               beyond;
  }
  putBack();
  throw EConvertError(Quoted(property) + " of " + Quoted(fName) + " cannot be " + Num(value) + ": " + reason);
}

bool TBaseMaterial::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "ZEffective") return untyped.TryReadDataByAttributeFloat(fZeffective);
  if (dataname == "EEffective") return untyped.TryReadDataByAttributeFloat(fEeffective);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Mass materials and the simple kinds

void TMassMaterial::Create() {
  TBaseMaterial::Create();
  fRho = 1;
  RecalculateConstants();
}

void TMassMaterial::SetDensity(TFloat value) {
  RequireDeclared(*this, "Density", value);
  ChangeChecked("Density", value, [this](TFloat taken) {
    fRho = taken;
    RecalculateConstants();
  });
}

void TMassMaterial::NumericFields(std::vector<TFloat*>& fields) {
  TBaseMaterial::NumericFields(fields);
  fields.push_back(&fRho);
}

void TMassMaterial::ConstantRefusals(std::vector<std::string>& refusals) const {
  TBaseMaterial::ConstantRefusals(refusals);
  refusals.push_back(RefusedPositive(fRho, "Rho", fName));
}

bool TMassMaterial::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseMaterial::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("Rho", fRho);
  return true;
}

std::string TMassMaterial::RefusedStoredValue() const {
  std::string refused = TBaseMaterial::RefusedStoredValue();
  if (!refused.empty()) return refused;
  // Every density the program ever set is a finite number above 0; the engine multiplies by it.
  return StoredRefusal(*this, "Density", "Rho", fRho);
}

bool TMassMaterial::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseMaterial::ReadByName(dataname, untyped)) return true;
  if (dataname == "Rho") return untyped.TryReadDataByAttributeFloat(fRho);
  return false;
}

void TGasMaterial::Create() {
  TMassMaterial::Create();
  fName = "Gas";
}

void TLiquidMaterial::Create() {
  TMassMaterial::Create();
  fName = "Liquid";
}

void TSolidMaterial::Create() {
  TMassMaterial::Create();
  fName = "Solid";
}

void TVacuum::Create() {
  TBaseMaterial::Create();
  fName = "Vacuum";
}

TBaseMaterial* TVacuum::GetUnitMaterial() const { return NewObject<TVacuum>(); }

void TPlasmaMaterial::Create() {
  TBaseMaterial::Create();
  fName = "Plasma";
}

// ---------------------------------------------------------------------------------------------
// TIsotropicSolid

void TIsotropicSolid::Create() {
  // The inherited constructor recalculates the diffusivity through the virtual
  // RecalculateConstants, so the primary constants must stand before it runs.
  fE = 1;
  fNu = 0.3;
  fC = 1;
  fK = 1;
  fEpsilon = 1;
  fAlphaT = 1;
  TSolidMaterial::Create();
  RecalculateFromYoung();
  RecalculateDiffusivity();
  RecalculatePermittivityInverse();
}

TBaseMaterial* TIsotropicSolid::GetUnitMaterial() const {
  auto* m = NewObject<TIsotropicSolid>();
  m->SetName("UNITMATERIAL");
  return m;
}

void TIsotropicSolid::SetConstant(const char* property, TFloat value, TFloat& field,
                                  void (TIsotropicSolid::*recalculate)()) {
  RequireDeclared(*this, property, value);
  ChangeChecked(property, value, [&](TFloat taken) {
    field = taken;
    if (recalculate) (this->*recalculate)();
  });
}

void TIsotropicSolid::SetYoungModulus(TFloat value) {
  SetConstant("YoungModulus", value, fE, &TIsotropicSolid::RecalculateFromYoung);
}

void TIsotropicSolid::SetPoissonRatio(TFloat value) {
  SetConstant("PoissonRatio", value, fNu, &TIsotropicSolid::RecalculateFromYoung);
}

void TIsotropicSolid::SetLameLambda(TFloat value) {
  SetConstant("LameLambda", value, fLambda, &TIsotropicSolid::RecalculateFromLame);
}

void TIsotropicSolid::SetLameMu(TFloat value) { SetConstant("LameMu", value, fMu, &TIsotropicSolid::RecalculateFromLame); }

void TIsotropicSolid::SetHeatCapacity(TFloat value) {
  SetConstant("HeatCapacity", value, fC, &TIsotropicSolid::RecalculateDiffusivity);
}

void TIsotropicSolid::SetHeatConductivity(TFloat value) {
  SetConstant("HeatConductivity", value, fK, &TIsotropicSolid::RecalculateDiffusivity);
}

void TIsotropicSolid::SetShearModulus(TFloat value) {
  SetConstant("ShearModulus", value, fG, &TIsotropicSolid::RecalculateFromShear);
}

void TIsotropicSolid::SetPermittivity(TFloat value) {
  SetConstant("Permittivity", value, fEpsilon, &TIsotropicSolid::RecalculatePermittivityInverse);
}

void TIsotropicSolid::SetThermalExpansion(TFloat value) { SetConstant("ThermalExpansion", value, fAlphaT, nullptr); }

void TIsotropicSolid::RecalculateInverses() {
  fEi = 1 / fE;
  f2Mu = 2 * fMu;
  f2Mui = 1 / f2Mu;
}

void TIsotropicSolid::RecalculateDiffusivityInverses() {
  fAlphai = 1 / fAlpha;
  fSqrtAlphai = std::sqrt(fAlphai);
}

void TIsotropicSolid::RecalculateFromYoung() {
  GetLameConstants(fE, fNu, fLambda, fMu);
  fG = fMu;
  GetKirhgofRatioElasticity(fE, fNu, fKh);
  RecalculateInverses();
}

void TIsotropicSolid::RecalculateFromLame() {
  GetElasticityModulus(fLambda, fMu, fE, fNu);
  fG = fMu;
  GetKirhgofRatioLame(fLambda, fMu, fKh);
  RecalculateInverses();
}

void TIsotropicSolid::RecalculateFromShear() {
  fMu = fG;
  GetElasticityModulus(fLambda, fMu, fE, fNu);
  GetKirhgofRatioLame(fLambda, fMu, fKh);
  RecalculateInverses();
}

void TIsotropicSolid::RecalculateDiffusivity() {
  GetAlpha(fRho, fC, fK, fAlpha);
  RecalculateDiffusivityInverses();
}

void TIsotropicSolid::RecalculatePermittivityInverse() { fEpsiloni = 1 / fEpsilon; }

void TIsotropicSolid::GetLameConstants(TFloat E, TFloat Nu, TFloat& Lambda, TFloat& Mu) {
  Lambda = Nu * E / ((1 + Nu) * (1 - 2 * Nu));
  Mu = E / (2 * (1 + Nu));
}

void TIsotropicSolid::GetShearModulus(TFloat E, TFloat Nu, TFloat& G) { G = E / (2 * (1 + Nu)); }

void TIsotropicSolid::GetElasticityModulus(TFloat Lambda, TFloat Mu, TFloat& E, TFloat& Nu) {
  E = Mu * (3 * Lambda + 2 * Mu) / (Lambda + Mu);
  Nu = Lambda / (2 * (Lambda + Mu));
}

void TIsotropicSolid::GetKirhgofRatioElasticity(TFloat E, TFloat Nu, TFloat& Kh) { Kh = E / (3 * (1 - 2 * Nu)); }

void TIsotropicSolid::GetKirhgofRatioLame(TFloat Lambda, TFloat Mu, TFloat& Kh) { Kh = Lambda + (2.0 / 3.0) * Mu; }

void TIsotropicSolid::GetAlpha(TFloat Rho, TFloat C, TFloat K, TFloat& Alpha) { Alpha = K / (Rho * C); }

TTenzor TIsotropicSolid::Stresses(const TTenzor& strains) const {
  const TFloat volume = fLambda * Trace(strains);
  TTenzor s;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[3 * i + j] = (i == j ? volume : 0) + f2Mu * strains[3 * i + j];
  return s;
}

TTenzor TIsotropicSolid::Strains(const TTenzor& stresses) const {
  TTenzor e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == j) {
        const int k1 = (i + 1) % 3, k2 = (i + 2) % 3;
        e[3 * i + i] = fEi * (stresses[3 * i + i] - fNu * (stresses[3 * k1 + k1] + stresses[3 * k2 + k2]));
      } else {
        e[3 * i + j] = f2Mui * stresses[3 * i + j];
      }
    }
  return e;
}

TTenzor TIsotropicSolid::ThermalStresses(TFloat dt, const TTenzor& strains) const {
  TTenzor s = Stresses(strains);
  const TFloat thermal = 3 * fKh * fAlphaT * dt;
  for (int i = 0; i < 3; ++i) s[4 * i] -= thermal;
  return s;
}

TTenzor TIsotropicSolid::ThermalStrains(TFloat dt, const TTenzor& stresses) const {
  TTenzor e = Strains(stresses);
  for (int i = 0; i < 3; ++i) e[4 * i] += fAlphaT * dt;
  return e;
}

std::string TIsotropicSolid::Information() const {
  return TBaseMaterial::Information() + CR + CR + "Thermal properties:" + CR + "Heat capacity C = " + Num(fC) + CR +
         "Heat conductivity K = " + Num(fK) + CR + "Heat diffusivity Alpha = " + Num(fAlpha) + CR + CR +
         "Electro-magnetic properties:" + CR + "Permittivity Epsilon = " + Num(fEpsilon) + CR + CR +
         "Elastic properties:" + CR + "Young's modulus E = " + Num(fE) + CR + "Poisson's ratio Nu = " + Num(fNu) +
         CR + "Lame's coefficient Lambda = " + Num(fLambda) + CR + "Lame's coefficient Mu = " + Num(fMu) + CR +
         "Shear modulus G = " + Num(fG) + CR + "Kirhgof's coefficient Kh = " + Num(fKh) + CR + CR +
         "Thermal-elastic properties:" + CR + "Thermal Expansion Alpha T = " + Num(fAlphaT);
}

// The stored keys of the isotropic solid in their written order, with their fields.
#define VELTRA_SOLID_KEYS(X)                                                                               \
  X("E", fE) X("Nu", fNu) X("Lambda", fLambda) X("Mu", fMu) X("G", fG) X("Kh", fKh) X("C", fC) X("K", fK) \
  X("Alpha", fAlpha) X("Epsilon", fEpsilon) X("AlphaT", fAlphaT) X("Ei", fEi) X("2Mu", f2Mu)              \
  X("2Mui", f2Mui) X("Alphai", fAlphai) X("SqrtAlphai", fSqrtAlphai) X("Epsiloni", fEpsiloni)

bool TIsotropicSolid::LoadByNames(TUntypedDataIO& untyped) {
  if (!TSolidMaterial::LoadByNames(untyped)) return false;
#define VELTRA_WRITE_KEY(key, field) untyped.WriteNamedDataFloat(key, field);
  VELTRA_SOLID_KEYS(VELTRA_WRITE_KEY)
#undef VELTRA_WRITE_KEY
  return true;
}

void TIsotropicSolid::NumericFields(std::vector<TFloat*>& fields) {
  TSolidMaterial::NumericFields(fields);
#define VELTRA_FIELD(key, field) fields.push_back(&field);
  VELTRA_SOLID_KEYS(VELTRA_FIELD)
#undef VELTRA_FIELD
}

void TIsotropicSolid::ConstantRefusals(std::vector<std::string>& refusals) const {
  TSolidMaterial::ConstantRefusals(refusals);
  // The constants a row takes in a range are held to it whichever row is typed (lambda above 0
  // bounds the Poisson ratio from below); the derived ones need only be numbers. In key order.
  const std::string& n = fName;
  for (const std::string& r :
       {RefusedPositive(fE, "E", n), RefusedPoissonRatio(fNu, "Nu", n), RefusedPositive(fLambda, "Lambda", n),
        RefusedPositive(fMu, "Mu", n), RefusedPositive(fG, "G", n), RefusedNumber(fKh, "Kh", n),
        RefusedPositive(fC, "C", n), RefusedPositive(fK, "K", n), RefusedNumber(fAlpha, "Alpha", n),
        RefusedPositive(fEpsilon, "Epsilon", n), RefusedNonNegative(fAlphaT, "AlphaT", n),
        RefusedNumber(fEi, "Ei", n), RefusedNumber(f2Mu, "2Mu", n), RefusedNumber(f2Mui, "2Mui", n),
        RefusedNumber(fAlphai, "Alphai", n), RefusedNumber(fSqrtAlphai, "SqrtAlphai", n),
        RefusedNumber(fEpsiloni, "Epsiloni", n)})
    refusals.push_back(r);
}

bool TIsotropicSolid::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TSolidMaterial::ReadByName(dataname, untyped)) return true;
#define VELTRA_READ_KEY(key, field) \
  if (dataname == key) return untyped.TryReadDataByAttributeFloat(field);
  VELTRA_SOLID_KEYS(VELTRA_READ_KEY)
#undef VELTRA_READ_KEY
  return false;
}

#undef VELTRA_SOLID_KEYS

// ---------------------------------------------------------------------------------------------

// What the transport engine takes: 0 < Z <= 150 (its photoelectric law and K-edge energy are made
// for that), 0 < Z/A <= 1, a finite density above 0 (vacuum: 0). Older releases took any finite Z
// and Z/A: a file keeps them, and the solver's set-up refuses the solids made of such a material.
VELTRA_BEGIN_CLASS(TBaseMaterial)
    .RecordKeys({"Name", "ZEffective", "EEffective"})
    .Property("Name", &TBaseMaterial::Name, &TBaseMaterial::SetName)
    .Invariant(piUniqueName)
    .Property("EffectiveAtomicNumber", &TBaseMaterial::Z, &TBaseMaterial::SetZ)
    .Range(0, 150, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("EffectiveElectronDensity", &TBaseMaterial::ZA, &TBaseMaterial::SetZA)
    .Range(0, 1, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("Density", &TBaseMaterial::Density)
    .Method("Information", &TBaseMaterial::Information)
    .Method("LoadByNames", &TBaseMaterial::LoadByNames)
    .Method("ReadByNames", &TBaseMaterial::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TMassMaterial)
    .RecordKeys({"Rho"})
    .Property("Density", &TMassMaterial::Density, &TMassMaterial::SetDensity)
    .Range(0, NoBound, TOutOfRangeOnRead::Refuse, TRangeEnds::AboveLo)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TGasMaterial)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TIdealGas)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TLiquidMaterial)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TIdealLiquid)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidMaterial)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TIsotropicSolid)
    .RecordKeys({"E", "Nu", "Lambda", "Mu", "G", "Kh", "C", "K", "Alpha", "Epsilon", "AlphaT", "Ei", "2Mu", "2Mui",
                 "Alphai", "SqrtAlphai", "Epsiloni"})
    // The elastic, thermal and electric constants: the transport uses none of them, so a value an
    // older release's setters or derivations left outside (a Poisson ratio of 0.5 from lambda, E
    // below 0) is kept as the file holds it.
    .Property("YoungModulus", &TIsotropicSolid::E, &TIsotropicSolid::SetYoungModulus)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("PoissonRatio", &TIsotropicSolid::Nu, &TIsotropicSolid::SetPoissonRatio)
    .Range(0, 0.5, TOutOfRangeOnRead::Keep, TRangeEnds::Open)
    .Property("LameLambda", &TIsotropicSolid::Lambda, &TIsotropicSolid::SetLameLambda)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("LameMu", &TIsotropicSolid::Mu, &TIsotropicSolid::SetLameMu)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("ShearModulus", &TIsotropicSolid::G, &TIsotropicSolid::SetShearModulus)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("KirhgofRatio", &TIsotropicSolid::Kh)
    .Property("HeatCapacity", &TIsotropicSolid::C, &TIsotropicSolid::SetHeatCapacity)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("HeatConductivity", &TIsotropicSolid::K, &TIsotropicSolid::SetHeatConductivity)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("HeatDiffusivity", &TIsotropicSolid::Alpha)
    .Property("Permittivity", &TIsotropicSolid::Epsilon, &TIsotropicSolid::SetPermittivity)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep, TRangeEnds::AboveLo)
    .Property("ThermalExpansion", &TIsotropicSolid::AlphaT, &TIsotropicSolid::SetThermalExpansion)
    .Range(0, NoBound, TOutOfRangeOnRead::Keep)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TVacuum)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TPlasmaMaterial)
VELTRA_END_CLASS

}  // namespace veltra
