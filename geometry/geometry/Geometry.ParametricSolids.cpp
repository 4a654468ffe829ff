#include "Geometry.ParametricSolids.h"

#include <memory>

#include "Conversions.h"
#include "CoordinateSystems.h"

namespace veltra {

namespace {

const std::string CR = "\r";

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
                       {"WX*L[1]", "WY*L[2]", "WZ"}}});
  families.push_back({"TParametricCylinder",
                      &TCylindricalSystem::StaticClass,
                      {"R1", "R2", "H"},
                      {"1e-1", "2e-1", "1e-1"},
                      CylinderTemplates()});
  families.push_back({"TParametricCylindricalSector",
                      &TCylindricalSystem::StaticClass,
                      {"R1", "R2", "P1", "P2", "H"},
                      {"1e-1", "2e-1", "0", "Pi/4", "1e-1"},
                      {{"R1", "P2-(P2-P1)*L[1]", "H*L[2]"},
                       {"R2", "P1+(P2-P1)*L[1]", "H*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P2-(P2-P1)*L[2]", "0"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*L[2]", "H"},
                       {"R1+(R2-R1)*L[1]", "P1", "H*L[2]"},
                       {"R2-(R2-R1)*L[1]", "P2", "H*L[2]"}}});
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
         "R*sin(P1+(P2-P1)*L[1])*sin(arcsin((r1+(r2-r1)*L[2])/R))", "H"}}});
  families.push_back({"TNativeSphericalSector",
                      &TSphericalSystem::StaticClass,
                      {"R1", "R2", "P1", "P2", "T1", "T2"},
                      {"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"},
                      {{"R1", "P1+(P2-P1)*(1-L[1])", "T1+(T2-T1)*L[2]"},
                       {"R2", "P1+(P2-P1)*L[1]", "T1+(T2-T1)*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P1", "T1+(T2-T1)*L[2]"},
                       {"R1+(R2-R1)*L[1]", "P2", "T1+(T2-T1)*(1-L[2])"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*(1-L[2])", "T1"},
                       {"R1+(R2-R1)*L[1]", "P1+(P2-P1)*L[2]", "T2"}}});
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
        {"R2", "P2*(1-L[2])+arcsin(r*cos(Pi/4*L[1])/(R2))*L[2]", "H*L[1]*(1-L[2])+r*sin(Pi/4*L[1])*L[2]"}}});
  families.push_back({"TParametricBlock", &TCartesianSystem::StaticClass, {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}, {}});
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
    text += CR + CR + "Parameters:" + CR + NamesValuesToText(names, values, true);
  }
  if (!lastTransError.empty()) text += CR + "Last Translation Error = " + lastTransError;
  return text;
}

std::string SurfaceFunctionsInformation(const TStringArray& labels, const TStringVectorArray& functions) {
  if (functions.empty()) return {};
  std::string text = CR + "Surface functions:";
  for (std::size_t i = 0; i < functions.size(); ++i)
    text += CR + (i < labels.size() ? labels[i] : std::string()) + ": " +
            TTranslator::TransformVectorFunctionsToStr({"F1", "F2", "F3"}, functions[i]);
  return text;
}

}  // namespace veltra
