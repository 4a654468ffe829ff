#include "Geometry.ParametricSolids.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FloatFaults.h"
#include "IO.Untyped.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

// The cylinder's faces come in rows of four quarter patches that differ only in their angle
// formula; a row's angle formulas go with its faces in the order given.
void AddCylinderRow(TStringVectorArray& faces, const std::string& first, const TStringArray& angles,
                    const std::string& third) {
  for (const std::string& angle : angles) faces.push_back({first, angle, third});
}

TStringVectorArray CylinderTemplates() {
  TStringVectorArray f;
  AddCylinderRow(f, "R1", {"Pi/2*(1-L[1])", "Pi/2*(2-L[1])", "Pi/2*(3-L[1])", "Pi/2*(4-L[1])"}, "H*L[2]");
  AddCylinderRow(f, "R2", {"Pi/2*L[1]", "Pi/2*(1+L[1])", "Pi/2*(2+L[1])", "Pi/2*(3+L[1])"}, "H*L[2]");
  AddCylinderRow(f, "R1+(R2-R1)*L[1]", {"Pi/2*(1-L[2])", "Pi/2*(2-L[2])", "Pi/2*(3-L[2])", "Pi/2*(4-L[2])"},
                 "0");
  AddCylinderRow(f, "R1+(R2-R1)*L[1]", {"Pi/2*L[2]", "Pi/2*(1+L[2])", "Pi/2*(2+L[2])", "Pi/2*(3+L[2])"}, "H");
  return f;
}

// ---- what each family's parameters keep to ----------------------------------------------------------

constexpr TFloat Pi = std::numbers::pi;
constexpr TFloat Turn = 2 * Pi;
// Angles typed as multiples of Pi land within rounding of the turn and the poles they mean.
constexpr TFloat AngleSlack = 1e-12;

// The value as typed: the shortest text that reads back as it (17 digits at most), so that a value
// a rounding away from an edge is not shown as the edge itself.
std::string Refusal(const std::string& name, TFloat value, const std::string& reason) {
  return "Parameter " + name + " cannot be " + ShortestNumberText(value) + ": " + reason;
}

std::string FirstFault(std::initializer_list<std::string> faults) {
  for (const std::string& f : faults)
    if (!f.empty()) return f;
  return {};
}

// Radii on either side of the axis (or the centre) put the radii between them through it, where
// the faces cover part of the body twice; on the far side both, the body is only turned over.
std::string RadiiFault(const char* first, TFloat a, const char* second, TFloat b) {
  if ((a >= 0 && b >= 0) || (a <= 0 && b <= 0)) return {};
  const bool firstBelow = a < 0;
  return Refusal(firstBelow ? first : second, firstBelow ? a : b,
                 "with " + std::string(firstBelow ? second : first) + " = " + FloatToStr(firstBelow ? b : a) +
                     " the radii lie on either side of the axis: those between them pass through it, where the "
                     "faces cover part of the body twice.");
}

// The angles first..second about the axis: one turn at most, either way round.
std::string TurnFault(const char* first, TFloat a, const char* second, TFloat b) {
  if (std::fabs(b - a) <= Turn * (1 + AngleSlack)) return {};
  return Refusal(second, b,
                 "the angles from " + std::string(first) + " = " + FloatToStr(a) + " to " + second + " span " +
                     FloatToStr(std::fabs(b - a)) +
                     ", more than one turn (2 Pi): the faces would cover part of the body twice.");
}

// An angle from the +z axis: from the one pole to the other.
std::string PoleFault(const char* name, TFloat value) {
  if (value >= -Pi * AngleSlack && value <= Pi * (1 + AngleSlack)) return {};
  return Refusal(name, value,
                 "the angle from the +z axis runs from 0 to Pi: past a pole the faces would cover part of the body "
                 "twice.");
}

// Two radii, or two angles, that are one put two faces on one another: the body between them has
// no thickness.
std::string SameFault(const char* first, TFloat a, const char* second, TFloat b, const std::string& what) {
  if (a != b) return {};
  return Refusal(second, b,
                 "with " + std::string(first) + " = " + ShortestNumberText(a) + " the " + what +
                     " lie on one another: the body between them has no thickness.");
}

// A size of 0 squeezes the body flat.
std::string ZeroFault(const char* name, TFloat value, const std::string& what) {
  if (value != 0) return {};
  return Refusal(name, value, "the body has no " + what + ": its faces enclose no space.");
}

// WX, WY, WZ.
std::string BoxFault(const TArray& v) {
  return FirstFault({ZeroFault("WX", v[0], "width along x"), ZeroFault("WY", v[1], "width along y"),
                     ZeroFault("WZ", v[2], "width along z")});
}

// R1, R2, H.
std::string CylinderFault(const TArray& v) {
  return FirstFault({RadiiFault("R1", v[0], "R2", v[1]), SameFault("R1", v[0], "R2", v[1], "walls"),
                     ZeroFault("H", v[2], "height")});
}

// R1, R2, P1, P2, H.
std::string CylindricalSectorFault(const TArray& v) {
  return FirstFault({RadiiFault("R1", v[0], "R2", v[1]), SameFault("R1", v[0], "R2", v[1], "walls"),
                     TurnFault("P1", v[2], "P2", v[3]), SameFault("P1", v[2], "P2", v[3], "end faces"),
                     ZeroFault("H", v[4], "height")});
}

// A cap as wide as its sphere meets the flat ring upright, where the faces have no normal. One
// narrower by no more than the rounding of R leaves the faces' formulas a ring of no height where
// they divide by it (the radii between the caps' are interpolated, and land on R); a millionth of a
// millionth of R is far above that rounding.
constexpr TFloat CapSlack = 1e-12;

std::string CapFault(const char* name, TFloat value, TFloat sphere) {
  if (std::fabs(value) < sphere * (1 - CapSlack)) return {};
  if (std::fabs(value) < sphere)
    return Refusal(name, value,
                   "a cap must be narrower than its sphere by more than the rounding of R = " + FloatToStr(sphere) +
                       ": its radius must lie below R by more than " + FloatToStr(CapSlack) + " of R.");
  return Refusal(name, value,
                 "a cap must be narrower than its sphere: its radius must be below R = " + FloatToStr(sphere) + ".");
}

// R, r1, r2, P1, P2, H.
std::string CapSectorFault(const TArray& v) {
  if (!(v[0] > 0)) return Refusal("R", v[0], "the radius of the caps' sphere must be above 0.");
  return FirstFault({CapFault("r1", v[1], v[0]), CapFault("r2", v[2], v[0]), RadiiFault("r1", v[1], "r2", v[2]),
                     SameFault("r1", v[1], "r2", v[2], "caps"), TurnFault("P1", v[3], "P2", v[4]),
                     SameFault("P1", v[3], "P2", v[4], "end faces")});
}

// R1, R2, P1, P2, T1, T2.
std::string NativeSphericalSectorFault(const TArray& v) {
  return FirstFault({RadiiFault("R1", v[0], "R2", v[1]), SameFault("R1", v[0], "R2", v[1], "spheres"),
                     TurnFault("P1", v[2], "P2", v[3]), SameFault("P1", v[2], "P2", v[3], "end faces"),
                     PoleFault("T1", v[4]), PoleFault("T2", v[5]), SameFault("T1", v[4], "T2", v[5], "cones")});
}

// The end faces of a piece short of a full turn must lie apart by this share of its size: far above
// the share within which faces are taken as lying on one another (Geometry.SolidShape.h) and the
// meshes' tolerance for faces that meet.
constexpr TFloat EndFacesApartShare = 1e-6;

// R1, R2, r, H, P2: the groove of radius r about the x axis lies in the piece from the angle 0.
std::string GroovedPieceFault(const TArray& v) {
  const TFloat r = v[2];
  if (r < 0)
    return Refusal("r", r, "a groove radius below 0 turns the groove out of the piece, across its own faces.");
  // A groove as wide as a wall's radius or as the height leaves a face of no width where they meet.
  for (std::size_t k : {0u, 1u})
    if (!(v[k] > r))
      return Refusal(k == 0 ? "R1" : "R2", v[k],
                     "the groove of radius r = " + FloatToStr(r) + " is cut from the walls: each radius must exceed r.");
  if (!(v[3] > r))
    return Refusal("H", v[3], "the groove of radius r = " + FloatToStr(r) + " must fit in the height: H must exceed r.");
  const TFloat groove = std::asin(r / std::min(v[0], v[1]));
  if (v[4] < groove)
    return Refusal("P2", v[4],
                   "the piece must reach past its groove, which spans the angles from 0 to " + FloatToStr(groove) +
                       ": below that its bottom runs back across the groove.");
  // Near a full turn the end faces at 0 and at P2 come nearest at the smaller wall radius; they must
  // lie farther apart there than the faces of a body are taken as lying on one another, by the share
  // of the piece's size (its width across, or its height) its end faces need to be told apart.
  const TFloat across = std::max(2 * std::max(v[0], v[1]), v[3]);
  const TFloat shortOfTurn = std::max(Turn * AngleSlack, EndFacesApartShare * across / std::min(v[0], v[1]));
  if (v[4] >= Turn - shortOfTurn)
    return Refusal("P2", v[4],
                   "the piece spans the angles from 0 to P2, which must stay below one turn (2 Pi) by more than " +
                       ShortestNumberText(shortOfTurn) +
                       ": nearer a full turn its end faces at 0 and at P2 lie on one another in part, and beyond it "
                       "part of the piece is covered twice.");
  return {};
}

std::vector<TParametricSolidFamily> MakeFamilies() {
  std::vector<TParametricSolidFamily> families;
  families.push_back({"TParametricParallelepiped",
                      &TCartesianSystem::StaticClass,
                      {"WX", "WY", "WZ"},
                      {"1e-1", "2e-1", "3e-1"},
                      {{"0", "WY*L[2]", "WZ*L[1]"},
                       {"WX", "WY*L[1]", "WZ*L[2]"},
                       {"WX*L[1]", "0", "WZ*L[2]"},
                       {"WX*L[2]", "WY", "WZ*L[1]"},
                       {"WX*L[2]", "WY*L[1]", "0"},
                       {"WX*L[1]", "WY*L[2]", "WZ"}},
                      &BoxFault});
  families.push_back({"TParametricCylinder",
                      &TCylindricalSystem::StaticClass,
                      {"R1", "R2", "H"},
                      {"1e-1", "2e-1", "1e-1"},
                      CylinderTemplates(),
                      &CylinderFault});
  families.push_back({"TParametricCylindricalSector",
                      &TCylindricalSystem::StaticClass,
                      {"R1", "R2", "P1", "P2", "H"},
                      {"1e-1", "2e-1", "0", "Pi/4", "1e-1"},
                      {{"R1", "P2-(P2-P1)*L[1]", "H*L[2]"},
                       {"R2", "P1+(P2-P1)*L[1]", "H*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P2-(P2-P1)*L[2]", "0"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*L[2]", "H"},
                       {"R1+(R2-R1)*L[1]", "P1", "H*L[2]"},
                       {"R2-(R2-R1)*L[1]", "P2", "H*L[2]"}},
                      &CylindricalSectorFault});
  families.push_back(
      {"TParametricSphericalSector",
       &TCartesianSystem::StaticClass,
       {"R", "r1", "r2", "P1", "P2", "H"},
       {"1", "4e-1", "5e-1", "0", "Pi/2", "0"},
       {{"R*cos(P1+(P2-P1)*L[2])*sin(arcsin(r1/R)*(1-L[1]))", "R*sin(P1+(P2-P1)*L[2])*sin(arcsin(r1/R)*(1-L[1]))",
         "H+R*cos(arcsin(r1/R)*(1-L[1]))-((R)^(2)-(r1)^(2))^(1/2)"},
        {"R*cos(P1+(P2-P1)*L[2])*sin(arcsin(r2/R)*L[1])", "R*sin(P1+(P2-P1)*L[2])*sin(arcsin(r2/R)*L[1])",
         "H+R*cos(arcsin(r2/R)*L[1])-((R)^(2)-(r2)^(2))^(1/2)"},
        {"R*cos(P1)*sin(arcsin((r1+(r2-r1)*(1-L[1]))/R)*L[2])", "R*sin(P1)*sin(arcsin((r1+(r2-r1)*(1-L[1]))/R)*L[2])",
         "H+R*cos(arcsin((r1+(r2-r1)*(1-L[1]))/R)*L[2])-((R)^(2)-((r1+(r2-r1)*(1-L[1])))^(2))^(1/2)"},
        {"R*cos(P2)*sin(arcsin((r1+(r2-r1)*L[1])/R)*L[2])", "R*sin(P2)*sin(arcsin((r1+(r2-r1)*L[1])/R)*L[2])",
         "H+R*cos(arcsin((r1+(r2-r1)*L[1])/R)*L[2])-((R)^(2)-((r1+(r2-r1)*L[1]))^(2))^(1/2)"},
        {"R*cos(P1+(P2-P1)*L[1])*sin(arcsin((r1+(r2-r1)*L[2])/R))",
         "R*sin(P1+(P2-P1)*L[1])*sin(arcsin((r1+(r2-r1)*L[2])/R))", "H"}},
       &CapSectorFault});
  families.push_back({"TNativeSphericalSector",
                      &TSphericalSystem::StaticClass,
                      {"R1", "R2", "P1", "P2", "T1", "T2"},
                      {"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"},
                      {{"R1", "P1+(P2-P1)*(1-L[1])", "T1+(T2-T1)*L[2]"},
                       {"R2", "P1+(P2-P1)*L[1]", "T1+(T2-T1)*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P1", "T1+(T2-T1)*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P2", "T1+(T2-T1)*(1-L[2])"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*(1-L[2])", "T1"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*L[2]", "T2"}},
                      &NativeSphericalSectorFault});
  families.push_back(
      {"TNativeCylinderWithHoleSymmetric",
       &TCylindricalSystem::StaticClass,
       {"R1", "R2", "r", "H", "P2"},
       {"9e-1", "10e-1", "1e-1", "10e-1", "Pi/3"},
       {{"R1+(R2-R1)*L[1]", "arcsin(r/(R1+(R2-R1)*L[1]))*(L[2])+P2*(1-L[2])", "0"},
        {"R1+(R2-R1)*L[1]", "P2*L[2]", "H"},
        {"R1+(R2-R1)*L[1]", "0", "r+(H-r)*L[2]"},
        {"R2-(R2-R1)*L[1]", "P2", "H*L[2]"},
        {"R1+(R2-R1)*L[1]", "arcsin(r*cos(Pi/4*L[2])/(R1+(R2-R1)*L[1]))", "r*sin(Pi/4*L[2])"},
        {"R1+(R2-R1)*L[1]", "arcsin(r*cos(Pi/4*(1+L[2]))/(R1+(R2-R1)*L[1]))", "r*sin(Pi/4*(1+L[2]))"},
        {"R1", "(P2*(1-L[1]))*(L[2])+(arcsin(r*cos(Pi/4*(1+L[1]))/(R1)))*(1-L[2])",
         "H*(L[2])+(r*sin(Pi/4*(1+L[1])))*(1-L[2])"},
        {"R2", "(P2*(1-L[1]))*(1-L[2])+(arcsin(r*cos(Pi/4*(1+L[1]))/(R2)))*L[2]",
         "H*(1-L[2])+(r*sin(Pi/4*(1+L[1])))*L[2]"},
        {"R1", "P2*L[2]+arcsin(r*cos(Pi/4*L[1])/(R1))*(1-L[2])", "H*L[1]*L[2]+r*sin(Pi/4*L[1])*(1-L[2])"},
        {"R2", "P2*(1-L[2])+arcsin(r*cos(Pi/4*L[1])/(R2))*L[2]", "H*L[1]*(1-L[2])+r*sin(Pi/4*L[1])*L[2]"}},
       &GroovedPieceFault});
  families.push_back(
      {"TParametricBlock", &TCartesianSystem::StaticClass, {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}, {}, &BoxFault});
  return families;
}

}  // namespace

const std::vector<TParametricSolidFamily>& ParametricSolidFamilies() {
  static const std::vector<TParametricSolidFamily> families = MakeFamilies();
  return families;
}

const TParametricSolidFamily* FindParametricSolidFamily(std::string_view className) {
  for (const TParametricSolidFamily& f : ParametricSolidFamilies())
    if (f.ClassName == className) return &f;
  return nullptr;
}

std::string FamilyParameterFault(const TParametricSolidFamily& family, const TTranslator& translator) {
  TArray values;
  for (const std::string& name : family.ParameterNames) {
    const TFloat value = translator.GetVariableValues(name);
    if (!std::isfinite(value)) return Refusal(name, value, "it must be a finite number.");
    values.push_back(value);
  }
  return family.ParameterFault ? family.ParameterFault(values) : std::string();
}

std::string FamilyParameterFault(const TParametricSolidFamily& family, const TStringArray& values) {
  TTranslator* t = nullptr;
  std::string error;
  const bool faulty = FindParametricSolidError(family.ParameterNames, values, t, error);
  std::unique_ptr<TTranslator, void (*)(TTranslator*)> owned(t, [](TTranslator* p) { Free(p); });
  if (faulty) return error;
  if (!AssignParameterValueTexts(*t, values, error)) return error;
  return FamilyParameterFault(family, *t);
}

const TStringVectorArray& ParametricBlockLineTemplates() {
  static const TStringVectorArray lines{
      {"WX*l", "0", "0"}, {"WX*l", "WY", "0"}, {"WX*l", "WY", "WZ"}, {"WX*l", "0", "WZ"}};
  return lines;
}

void GetTranslatorParameters(const TTranslator& translator, TStringArray& names, TStringArray& values) {
  names.clear();
  values.clear();
  for (const TVariable& v : translator.Variables()) {
    names.push_back(v.Name);
    values.push_back(translator.GetVariableStringValues(v.Name));
  }
}

void CreateParameterVariables(TTranslator& translator, const TStringArray& names) {
  translator.DeleteAllVariables();
  for (const std::string& name : names) translator.AddVariable(name, "0");
}

bool FindParametricSolidError(const TStringArray& names, const TStringArray& values, TTranslator*& t,
                              std::string& error) {
  t = NewObject<TTranslator>();
  t->AddArray("L", "3");
  t->AddArray("Lame", "4");
  for (const std::string& name : names) t->AddVariable(name, "0");
  return t->FindError(values, error);
}

bool FindParametricSolidError(const TStringArray& names, const TStringArray& values, std::string& error) {
  TTranslator* t = nullptr;
  const bool faulty = FindParametricSolidError(names, values, t, error);
  Free(t);
  return faulty;
}

bool FindParametricSolidError(const TStringArray& names, const TStringArray& values,
                              const TStringVectorArray& functions, std::string& error) {
  TTranslator* t = nullptr;
  std::string valueErrors, functionErrors;
  bool faulty = FindParametricSolidError(names, values, t, valueErrors);
  std::unique_ptr<TTranslator, void (*)(TTranslator*)> owned(t, [](TTranslator* p) { Free(p); });
  if (t->FindError(functions, functionErrors)) faulty = true;
  error = valueErrors.empty() ? functionErrors : valueErrors + CR + functionErrors;
  return faulty;
}

bool AssignParameterValueTexts(TTranslator& translator, const TStringArray& values, std::string& error) {
  const TVariables& vars = translator.Variables();
  if (values.size() != vars.size()) {
    error = "The number of parameter values (" + std::to_string(values.size()) +
            ") differs from the number of parameters (" + std::to_string(vars.size()) + ")";
    return false;
  }
  std::string description;
  if (translator.FindError(values, description)) {
    error = description;
    return false;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = translator.Variables()[i].Name;
    translator.SetVariableStringValues(name, values[i]);
  }
  return true;
}

std::string ParametricSolidInformation(const TTranslator& translator, const std::string& lastTransError) {
  std::string text;
  if (translator.VariablesNumber() > 0) {
    TStringArray names, values;
    GetTranslatorParameters(translator, names, values);
    text += std::string(2, CR) + "Parameters:" + CR + NamesValuesToText(names, values, true);
  }
  if (!lastTransError.empty()) text += std::string(1, CR) + "Last Translation Error = " + lastTransError;
  return text;
}

std::string SurfaceFunctionsInformation(const TStringArray& labels, const TStringVectorArray& functions) {
  if (functions.empty()) return {};
  std::string text = std::string(1, CR) + "Surface functions:";
  for (std::size_t i = 0; i < functions.size(); ++i)
    text += CR + (i < labels.size() ? labels[i] : std::string()) + ": " +
            TTranslator::TransformVectorFunctionsToStr({"F1", "F2", "F3"}, functions[i]);
  return text;
}

// ---- TBaseParametricSolid ----------------------------------------------------------------------

void TBaseParametricSolid::Create(const TBaseSystem* sys, const TStringArray& pvalues) {
  fTranslator = NewObject<TTranslator>();
  CreateParameterVariables();
  CreateDefaultSystem();
  CopyLocalSystem(sys);
  AssignParameterValues(pvalues);
  // The solid's own body: its geometry-object part keeps the system made above and ends with
  // CreateGeneratedObjects.
  TBaseSolid::Create();
}

void TBaseParametricSolid::BeforeDestruction() {
  FreeAndNil(fTranslator);
  TBaseSolid::BeforeDestruction();
}

void TBaseParametricSolid::CreateParameterVariables() {
  if (fTranslator) veltra::CreateParameterVariables(*fTranslator, ParameterNames());
}

bool TBaseParametricSolid::AssignParameterValues(const TStringArray& values) {
  if (!fTranslator) return false;
  std::string error;
  if (AssignParameterValueTexts(*fTranslator, values, error)) return true;
  fLastTransError = error;
  return false;
}

namespace {

// The parts made before one that fails are the solid's too: a solid whose making fails is freed
// with what it generated. (A part the solid held before is generated already.)
template <class Parts>
void KeepPartsAsGenerated(const Parts& parts, TGeomObjectArray& generated) {
  for (TGeomObject* part : parts)
    if (part && std::find(generated.begin(), generated.end(), part) == generated.end()) generated.push_back(part);
}

}  // namespace

void TBaseParametricSolid::GenerateLines() {
  if (!fTranslator) return;
  try {
    MakeLines(*fTranslator, fLCSys, fLines);
  } catch (...) {
    KeepPartsAsGenerated(fLines, fGeneratedObjects);
    throw;
  }
  for (TBaseLine* l : fLines) fGeneratedObjects.push_back(l);
}

void TBaseParametricSolid::GenerateSurfaces() {
  if (!fTranslator) return;
  try {
    MakeSurfaces(*fTranslator, fLCSys, fSurfaces);
  } catch (...) {
    KeepPartsAsGenerated(fSurfaces, fGeneratedObjects);
    throw;
  }
  for (TBaseSurface* f : fSurfaces) fGeneratedObjects.push_back(f);
}

TClass TBaseParametricSolid::LocalSystemClass() const { return TCartesianSystem::StaticClass(); }

void TBaseParametricSolid::CreateDefaultSystem() {
  if (fLCSys) return;
  fLCSys = static_cast<TBaseSystem*>(LocalSystemClass()->Create());
}

void TBaseParametricSolid::CopyLocalSystem(const TBaseSystem* sys) {
  if (sys && fLCSys && sys != fLCSys) sys->CopyParameters(*fLCSys);
}

struct TBaseParametricSolid::TPassedParameters {
  TTranslator* Empty = NewObject<TTranslator>();
  TParameterWrapper* Wrapper = nullptr;
  ~TPassedParameters() {
    Free(Wrapper);
    Free(Empty);
  }
};

std::unique_ptr<TBaseParametricSolid::TPassedParameters> TBaseParametricSolid::MakePassedParameters() const {
  TParameterWrapper* own = Parameters();
  const std::string text = own->GetStringValue();
  Free(own);
  auto passed = std::make_unique<TPassedParameters>();
  passed->Wrapper = new TParameterWrapper();
  passed->Wrapper->Create(passed->Empty, 0, -1);
  passed->Wrapper->SetStringValue(text);
  return passed;
}

void TBaseParametricSolid::PassParametersToSurfaces() {
  const auto passed = MakePassedParameters();
  for (TBaseSurface* f : fSurfaces)
    if (auto* face = AsClass<TCustomParametric3DSurface>(f)) face->SetParametersUnjudged(passed->Wrapper);
}

void TBaseParametricSolid::PassParametersToLines() {
  const auto passed = MakePassedParameters();
  for (TBaseLine* l : fLines)
    if (auto* curve = AsClass<TCustomParametric3DCurve>(l)) curve->SetParametersUnjudged(passed->Wrapper);
}

void TBaseParametricSolid::UpdateGeneratedObjects() {
  UpdateLines();
  UpdateSurfaces();
}

void TBaseParametricSolid::ParametersChanged() {
  UpdateGeneratedObjects();
  ReFreshGeometry();
}

void TBaseParametricSolid::RestoreLinesAndSurfaces() {
  fLines.clear();
  fSurfaces.clear();
  for (TGeomObject* g : fGeneratedObjects) {
    if (auto* l = AsClass<TBaseLine>(g))
      fLines.push_back(l);
    else if (auto* f = AsClass<TBaseSurface>(g))
      fSurfaces.push_back(f);
  }
}

void TBaseParametricSolid::MakeLines(TTranslator&, const TBaseSystem*, TLineArray& lines) { lines.clear(); }
void TBaseParametricSolid::MakeSurfaces(TTranslator&, const TBaseSystem*, TSurfaceArray& surfaces) {
  surfaces.clear();
}

TParameterWrapper* TBaseParametricSolid::Parameters() const {
  auto* w = new TParameterWrapper();
  w->Create(fTranslator, 0, fTranslator ? fTranslator->VariablesNumber() - 1 : -1);
  return w;
}

namespace {

// The text without blanks at its ends.
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The item of a parameter text ("R=1e200; H=2*R;") that gives name its value, as typed; "" when none.
std::string TypedItem(const std::string& typed, const std::string& name) {
  std::string found;
  for (std::size_t at = 0; at <= typed.size();) {
    const std::size_t end = std::min(typed.find(';', at), typed.size());
    const std::string item = Trim(typed.substr(at, end - at));
    if (const std::size_t equals = item.find('='); equals != std::string::npos && Trim(item.substr(0, equals)) == name)
      found = item;
    at = end + 1;
  }
  return found;
}

// What a Parameters row was given, for its refusal: the items of the parameters whose values it
// changed, as typed ('R=1e200; H=0'), or the whole text when it changed none.
std::string ChangedParametersText(const TTranslator& translator, const TStringArray& names, const TStringArray& before,
                                  const std::string& typed) {
  TStringArray after, unused;
  GetTranslatorParameters(translator, unused, after);
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < after.size() && i < before.size(); ++i)
    if (after[i] != before[i]) {
      std::string item = TypedItem(typed, names[i]);
      if (item.empty()) item = names[i] + "=" + after[i];
      text += (text.empty() ? "" : "; ") + item;
    }
  return SingleQuoted(text.empty() ? Trim(typed) : text);
}

}  // namespace

void TBaseParametricSolid::SetParameters(TParameterWrapper* value) {
  if (!value || !value->Changed() || !fTranslator) return;
  TStringArray names, before;
  GetTranslatorParameters(*fTranslator, names, before);
  const std::string lastError = fLastTransError;
  // Judged as the create command judges the solid: values that break a rule of its kind, a face that
  // fails where it is drawn or where the body is measured, and a body the create command refuses (no
  // number, beyond the drawable limit, of no volume or too thin). Refused, the faces are made again
  // as they were.
  ChangeShapeJudgedAsTyped(
      *this, "Parameters",
      [&] {
        // Items are taken one by one, a faulty one keeping its value. A text of which nothing can be
        // taken (no list of name=value items, or values that cannot be computed) is refused with the
        // translator's reason rather than passed over without a word.
        const bool whole = fTranslator->StrToVariables(value->AssignedParameterString(), fLastTransError);
        TStringArray unused, after;
        GetTranslatorParameters(*fTranslator, unused, after);
        if (!whole && after == before) {
          std::string reason = fLastTransError;
          while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
          throw EConvertError(reason.empty() ? "it is not a list of name=value items, each ended by \";\"" : reason);
        }
        if (const std::string fault = ParameterFault(); !fault.empty()) throw ERangeError(fault);
        try {
          ParametersChanged();
        } catch (const EFaceFormulaError& e) {
          throw EMathError(e.Refusal(Name()));
        }
      },
      [&] {
        // In order: a value text may use the parameters before it.
        for (std::size_t i = 0; i < names.size(); ++i) fTranslator->SetVariableStringValues(names[i], before[i]);
        fLastTransError = lastError;
        ParametersChanged();
      },
      [&] { return ChangedParametersText(*fTranslator, names, before, value->AssignedParameterString()); });
}

void TBaseParametricSolid::SetLocalSystemUnjudged(const TBaseSystem* value) {
  CopyLocalSystem(value);
  PassLocalSystemToGenerated();
  ReFreshGeometry();
  ReFreshOwners();
}

void TBaseParametricSolid::CreateGeneratedObjects() {
  GenerateLines();
  GenerateSurfaces();
  AttachGeneratedObjects();
  // The faces list the solid among their owners, as they do once read from a file (where every
  // object registers with what it is built on): a solid just made is written as it reads back.
  AssignOwnership();
  ReFreshGeometry();
}

bool TBaseParametricSolid::ReadGeneratedFromUntyped(TUntypedDataIO& untyped) {
  const bool ok = TBaseSolid::ReadGeneratedFromUntyped(untyped);
  RestoreLinesAndSurfaces();
  return ok;
}

std::string TBaseParametricSolid::Information() const {
  return TBaseSolid::Information() +
         (fTranslator ? ParametricSolidInformation(*fTranslator, fLastTransError) : std::string());
}

bool TBaseParametricSolid::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSolid::LoadByNames(untyped)) return false;
  return WriteOwnedTranslator(untyped, "Translator", fTranslator);
}

bool TBaseParametricSolid::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSolid::ReadByName(dataname, untyped)) return true;
  if (dataname != "Translator") return false;
  FreeAndNil(fTranslator);
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, FindTranslatorClass, read);
  if (read && !read->InheritsFrom(TTranslator::StaticClass())) FreeAndNil(read);
  fTranslator = static_cast<TTranslator*>(read);
  return ok;
}

// ---- TCustomParametricSolid --------------------------------------------------------------------

const TParametricSolidFamily& TCustomParametricSolid::Family() const {
  const TParametricSolidFamily* f = FindParametricSolidFamily(ClassName());
  if (!f) throw EAbstractError();
  return *f;
}

void TCustomParametricSolid::Create(const TBaseSystem* sys, const TStringArray& pvalues) {
  // Faulty texts are told in LastTransError, as for any parametric solid; sound ones are judged.
  std::string unused;
  if (const TParametricSolidFamily* family = FindParametricSolidFamily(ClassName());
      family && !FindParametricSolidError(family->ParameterNames, pvalues, unused))
    if (const std::string fault = FamilyParameterFault(*family, pvalues); !fault.empty()) throw ERangeError(fault);
  TBaseParametricSolid::Create(sys, pvalues);
}

std::string TCustomParametricSolid::ParameterFault() const {
  const TParametricSolidFamily* family = FindParametricSolidFamily(ClassName());
  if (!family || !fTranslator) return {};
  const std::string fault = FamilyParameterFault(*family, *fTranslator);
  return fault.empty() ? fault : "Solid " + Name() + ": " + fault;
}

TStringArray TCustomParametricSolid::GetParameterNames() const { return Family().ParameterNames; }
TStringArray TCustomParametricSolid::GetDefaultValues() const { return Family().DefaultValues; }
TClass TCustomParametricSolid::LocalSystemClass() const { return Family().LocalSystemClass(); }

// ---- template families --------------------------------------------------------------------------

TStringVectorArray TPureParametricSolid::GetSurfaceFunctionTemplates() const {
  return Family().SurfaceFunctionTemplates;
}

void TPureParametricSolid::CreateFunctionSurfaces(const TStringVectorArray& functions, const TBaseSystem* system,
                                                  TTranslator& translator, TSurfaceArray& surfaces) {
  TStringArray names, values;
  GetTranslatorParameters(translator, names, values);
  surfaces.clear();
  for (const TStringVector& f : functions) {
    try {
      surfaces.push_back(NewGeomObject<TCustomParametric3DSurface>(system, names, values, f));
    } catch (const EFaceFormulaError& e) {
      // Made alone, the face has no solid yet to count it among its faces.
      throw e.OfFace(int(surfaces.size()) + 1);
    }
  }
}

void TPureParametricSolid::MakeSurfaces(TTranslator& translator, const TBaseSystem* system,
                                        TSurfaceArray& surfaces) {
  CreateFunctionSurfaces(GetSurfaceFunctionTemplates(), system, translator, surfaces);
}

std::string TPureParametricSolid::Information() const {
  const TStringVectorArray templates = GetSurfaceFunctionTemplates();
  TStringArray labels;
  for (std::size_t i = 0; i < templates.size(); ++i) labels.push_back(std::to_string(i));
  return TCustomParametricSolid::Information() + SurfaceFunctionsInformation(labels, templates);
}

// ---- TParametricSolid ----------------------------------------------------------------------------

void TParametricSolid::Create(const TBaseSystem* sys, const TStringArray& pnames, const TStringArray& pvalues,
                              const TStringVectorArray& sfunctions) {
  fParameterNames = pnames;
  fSurfaceFunctions = sfunctions;
  fConstructing = true;
  // The user's formulas are coordinates of the given system: the own system takes its class.
  if (sys) TBaseSystem::CopySystem(sys, fLCSys);
  TBaseParametricSolid::Create(sys, pvalues);
  fConstructing = false;
  fParameterNames.clear();
  fSurfaceFunctions.clear();
}

TStringArray TParametricSolid::ParameterNames() const {
  if (fConstructing) return fParameterNames;
  TStringArray names, values;
  if (fTranslator) GetTranslatorParameters(*fTranslator, names, values);
  return names;
}

void TParametricSolid::MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces) {
  TPureParametricSolid::CreateFunctionSurfaces(fSurfaceFunctions, system, translator, surfaces);
}

TStringVectorArray TParametricSolid::CurrentSurfaceFunctions() const {
  TStringVectorArray functions;
  for (TBaseSurface* f : fSurfaces)
    if (auto* face = AsClass<TCustomParametric3DSurface>(f)) functions.push_back(face->Functions());
  return functions;
}

void TParametricSolid::SetCurrentSurfaceFunctions(const TStringVectorArray& functions) {
  if (functions.size() != fSurfaces.size() || !fTranslator) return;
  TStringArray names, values;
  GetTranslatorParameters(*fTranslator, names, values);
  std::string error;
  if (FindParametricSolidError(names, values, functions, error)) {
    fLastTransError = error;
    return;
  }
  for (std::size_t i = 0; i < fSurfaces.size(); ++i)
    if (auto* face = AsClass<TCustomParametric3DSurface>(fSurfaces[i])) face->SetFunctions(functions[i]);
  ReFreshGeometry();
}

TStringVectorArrayWrapper* TParametricSolid::SurfaceFunctions() const {
  fSurfaceFunctionsView = CurrentSurfaceFunctions();
  auto* w = new TStringVectorArrayWrapper();
  w->Create(&fSurfaceFunctionsView);
  return w;
}

namespace {

// What a SurfaceFunctions row was given, for its refusal: each face whose formulas it changes, as
// "face 2 'F1=0; F2=0; F3=0;'".
std::string ChangedFacesText(const TStringVectorArray& held, const TStringVectorArray& given) {
  std::string text;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (i < held.size() && given[i] == held[i]) continue;
    std::string formulas;
    for (std::size_t k = 0; k < given[i].size(); ++k)
      formulas += (k ? " " : "") + std::string("F") + std::to_string(k + 1) + "=" + given[i][k] + ";";
    text += (text.empty() ? "" : ", ") + std::string("face ") + std::to_string(i + 1) + " " + SingleQuoted(formulas);
  }
  return text;
}

}  // namespace

void TParametricSolid::SetSurfaceFunctions(TStringVectorArrayWrapper* value) {
  if (!value || !value->Value() || !fTranslator) return;
  const TStringVectorArray functions = *value->Value();
  const TStringVectorArray held = CurrentSurfaceFunctions();
  if (functions.size() != held.size() || functions == held) return;
  TStringArray names, values;
  GetTranslatorParameters(*fTranslator, names, values);
  const std::string lastError = fLastTransError;
  // Judged as the create command judges the solid: formulas that do not read, a face that fails where
  // it is drawn or where the body is measured, and a body the create command refuses. Refused, the
  // faces take back the formulas they held.
  ChangeShapeJudgedAsTyped(
      *this, "SurfaceFunctions",
      [&] {
        if (std::string error; FindParametricSolidError(names, values, functions, error)) throw EConvertError(error);
        try {
          SetCurrentSurfaceFunctions(functions);
        } catch (const EFaceFormulaError& e) {
          throw EMathError(e.Refusal(Name()));
        }
      },
      [&] {
        // Face by face: a face that failed where it is drawn before (a solid of an earlier release)
        // fails so again, and the faces after it take their formulas back all the same.
        for (std::size_t i = 0; i < fSurfaces.size() && i < held.size(); ++i) {
          auto* face = AsClass<TCustomParametric3DSurface>(fSurfaces[i]);
          if (!face || face->Functions() == held[i]) continue;
          try {
            face->SetFunctions(held[i]);
          } catch (const EFaceFormulaError&) {
            // Drawn as far as it was drawn before.
          }
        }
        try {
          ReFreshGeometry();
        } catch (const EFaceFormulaError&) {
          // The same.
        }
        fLastTransError = lastError;
      },
      [&] { return ChangedFacesText(held, functions); });
}

std::string TParametricSolid::Information() const {
  TStringArray labels;
  for (TBaseSurface* f : fSurfaces)
    if (AsClass<TCustomParametric3DSurface>(f)) labels.push_back(f->Name());
  return TBaseParametricSolid::Information() + SurfaceFunctionsInformation(labels, CurrentSurfaceFunctions());
}

TBaseParametricSolid* CreateParametricSolid(TClass aClass, const TBaseSystem* sys, const TStringArray& pvalues) {
  if (!aClass || !aClass->InheritsFrom(TBaseParametricSolid::StaticClass())) return nullptr;
  auto* solid = static_cast<TBaseParametricSolid*>(aClass->NewBare());
  if (!solid) return nullptr;
  try {
    solid->Create(sys, pvalues);
  } catch (...) {
    Free(solid);
    throw;
  }
  return solid;
}

// ---- TParametricBlock --------------------------------------------------------------------------

void TParametricBlock::MakeLines(TTranslator& translator, const TBaseSystem* system, TLineArray& lines) {
  TStringArray names, values;
  GetTranslatorParameters(translator, names, values);
  lines.clear();
  for (const TStringVector& f : ParametricBlockLineTemplates())
    lines.push_back(NewGeomObject<TParametric3DCurve>(system, names, values, f));
}

void TParametricBlock::MakeSurfaces(TTranslator&, const TBaseSystem* system, TSurfaceArray& surfaces) {
  surfaces.clear();
  if (fLines.size() != 4) return;
  const TLineArray& l = fLines;
  auto* f0 = NewGeomObject<TTwoLineSurface>(l[1], l[0], system);
  auto* f1 = NewGeomObject<TTwoLineSurface>(l[2], l[1], system);
  auto* f2 = NewGeomObject<TTwoLineSurface>(l[3], l[2], system);
  auto* f3 = NewGeomObject<TTwoLineSurface>(l[0], l[3], system);
  // The ends lie on the side lines that join the starts (x = 0) and the ends (x = WX) of the edges.
  auto* f4 = NewGeomObject<TTwoLineSurface>(f1->GetLines(1), f3->GetLines(1), system);
  auto* f5 = NewGeomObject<TTwoLineSurface>(f3->GetLines(3), f1->GetLines(3), system);
  f5->SetInvertedDirection(true);
  surfaces = {f0, f1, f2, f3, f4, f5};
}

VELTRA_BEGIN_CLASS(TBaseParametricSolid)
    .RecordKeys({"Translator"})
    .Property("Parameters", &TBaseParametricSolid::Parameters, &TBaseParametricSolid::SetParameters).CallerFreesValue()
    .Property("LocalSystem", [](TBaseParametricSolid& o) { return LocalSystemCopy(o); },
              [](TBaseParametricSolid& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TCustomParametricSolid)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParametricBlock)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TPureParametricSolid)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricCartesianSolid)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricCylindricalSolid)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricSphericalSolid)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricParallelepiped)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricCylindricalSector)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricSphericalSector)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TNativeSphericalSector)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TNativeCylinderWithHoleSymmetric)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricSolid)
    .Property("SurfaceFunctions", &TParametricSolid::SurfaceFunctions, &TParametricSolid::SetSurfaceFunctions).CallerFreesValue()
VELTRA_END_CLASS

}  // namespace veltra
