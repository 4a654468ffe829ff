#pragma once
// Solids whose faces are formula surfaces over named parameters, and the built-in families of such
// solids (parallelepiped, cylinder, sectors, the cylinder with a groove, the block built from edge
// curves).
//
// The class-level side comes first: what a family is (its local system class, its parameter names
// and default value texts, its face formula templates) is data that the creation dialog reads from
// the class before any object exists, so it lives in one table here rather than in the objects.
// The translator-level operations that every parametric solid shares (checking parameter value
// texts and face formulas, setting up the parameter variables, assigning value texts in order)
// follow; they work on a translator alone and so serve both the class functions and the objects.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Analytics.h"
#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.Solids.h"
#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

// --- the built-in families -----------------------------------------------------------------------

struct TParametricSolidFamily {
  std::string ClassName;
  // The class of the local system whose coordinates the face formulas give.
  TClass (*LocalSystemClass)() = nullptr;
  TStringArray ParameterNames;  // case-sensitive ("R" and "r1" differ)
  TStringArray DefaultValues;   // value texts, one per name
  // One formula vector per face over the parameters and L[1], L[2]; empty for a family whose
  // faces are not made from templates (the block).
  TStringVectorArray SurfaceFunctionTemplates;
  // What the values must keep to for the faces to bound one body once (angles within a turn and
  // the poles, radii on their own side of the axis, caps no wider than their spheres, no size of 0
  // and no two radii or angles alike that would put two faces on one another): the first rule the
  // values, in parameter order, break, naming the parameter and the value as typed; empty when they
  // keep to all.
  std::string (*ParameterFault)(const TArray& values) = nullptr;
};

// The seven built-in families, in the order of the geometry class registration.
const std::vector<TParametricSolidFamily>& ParametricSolidFamilies();
// The family of that class name (exact, case-sensitive); nil for any other name.
const TParametricSolidFamily* FindParametricSolidFamily(std::string_view className);

// The family's judgement of value texts (each may use the parameters before it): a faulty text, or
// the first rule the values break, naming the parameter; empty when the family takes them.
std::string FamilyParameterFault(const TParametricSolidFamily& family, const TStringArray& values);
// The same for the values a translator holds for the family's parameters.
std::string FamilyParameterFault(const TParametricSolidFamily& family, const TTranslator& translator);

// The four edge curves of the block, over the block's parameters and the curve parameter l.
const TStringVectorArray& ParametricBlockLineTemplates();
// The name of the curve parameter of the block's edge curves.
inline constexpr const char* ParametricBlockCurveParameter = "l";

// --- translator-level operations of every parametric solid ---------------------------------------

// The names of all variables of the translator and their value texts, in table order.
void GetTranslatorParameters(const TTranslator& translator, TStringArray& names, TStringArray& values);

// Empties the translator's variables and adds one variable per name with the value text "0".
void CreateParameterVariables(TTranslator& translator, const TStringArray& names);

// Checks value texts against a fresh translator holding the arrays a parametric surface needs
// (L of length 3, Lame of length 4) and the names as variables (all 0). The translator is made
// in t and belongs to the caller. True means an error, described in error.
bool FindParametricSolidError(const TStringArray& names, const TStringArray& values, TTranslator*& t,
                              std::string& error);
// The same with a translator of its own.
bool FindParametricSolidError(const TStringArray& names, const TStringArray& values, std::string& error);
// The value check, then the face formulas against the same translator. error holds the value
// errors, a CR when there were any, then the formula errors.
bool FindParametricSolidError(const TStringArray& names, const TStringArray& values,
                              const TStringVectorArray& functions, std::string& error);

// Assigns value texts to the translator's variables in variable order, each evaluated with the
// variables assigned before it (so a value may use the parameters before it). Nothing is assigned
// and false is returned when the count differs from the number of variables or a value text is
// faulty; error then holds the description.
bool AssignParameterValueTexts(TTranslator& translator, const TStringArray& values, std::string& error);

// What a parametric solid adds to the solid's Information: when the translator has variables, CR CR
// "Parameters:" CR and the name=value lines (each ended by CR); then, when lastTransError is not
// empty, CR "Last Translation Error = " and the text.
std::string ParametricSolidInformation(const TTranslator& translator, const std::string& lastTransError);
// The face formulas for Information: nothing without faces; else CR "Surface functions:" and for
// each face CR, its label, ": " and "F1=...; F2=...; F3=...;".
std::string SurfaceFunctionsInformation(const TStringArray& labels, const TStringVectorArray& functions);

// --- the solids ---------------------------------------------------------------------------------
//
// Two-phase creation: the C++ constructors only zero the fields; Create(sys, pvalues) runs the
// construction body in order (translator, parameter variables from the virtual ParameterNames, a
// system of LocalSystemClass when there is none, the given system's parameters, the value texts,
// then the solid's own body, which generates lines and faces). Objects read from a file are bare:
// their translator, lines and faces come from the file and are not regenerated.

using TLineArray = std::vector<TBaseLine*>;

class TBaseParametricSolid : public TBaseSolid {
  VELTRA_CLASS(TBaseParametricSolid, TBaseSolid)

  using TBaseSolid::Create;
  virtual void Create(const TBaseSystem* sys, const TStringArray& pvalues);
  // Made by class alone (the registry): no system given and no value texts.
  void Create() override { Create(nullptr, {}); }
  void BeforeDestruction() override;

  TTranslator* Translator() const { return fTranslator; }
  const std::string& LastTransError() const { return fLastTransError; }
  const TLineArray& Lines() const { return fLines; }

  virtual void CreateParameterVariables();
  virtual bool AssignParameterValues(const TStringArray& values);
  virtual void GenerateLines();
  virtual void GenerateSurfaces();
  // A class function: it reads no field, so a bare instance answers it.
  virtual TClass LocalSystemClass() const;
  // Copies the parameters of sys into the own system, which keeps its class (nil: nothing).
  virtual void CopyLocalSystem(const TBaseSystem* sys);
  // Hand the solid's parameter text to every generated formula surface (curve) through its
  // Parameters writer.
  virtual void PassParametersToSurfaces();
  virtual void PassParametersToLines();
  virtual void UpdateLines() {}
  virtual void UpdateSurfaces() {}
  virtual void UpdateGeneratedObjects();
  virtual void ParametersChanged();
  virtual void RestoreLinesAndSurfaces();
  virtual TStringArray ParameterNames() const = 0;
  // The first rule its parameters' values break, naming the parameter and the solid; empty for a
  // solid whose kind sets no rule, and for sound values.
  virtual std::string ParameterFault() const { return {}; }
  virtual void MakeLines(TTranslator& translator, const TBaseSystem* system, TLineArray& lines);
  virtual void MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces);

  // Class functions checking parameter value texts (and face formulas) before a solid is made.
  static bool FindError(const TStringArray& names, const TStringArray& values, TTranslator*& t, std::string& error) {
    return FindParametricSolidError(names, values, t, error);
  }
  static bool FindError(const TStringArray& names, const TStringArray& values, std::string& error) {
    return FindParametricSolidError(names, values, error);
  }
  static bool FindError(const TStringArray& names, const TStringArray& values, const TStringVectorArray& functions,
                        std::string& error) {
    return FindParametricSolidError(names, values, functions, error);
  }

  // The published Parameters: each read gives a new wrapper that the caller frees. A written
  // wrapper's text is applied item by item (faulty items are described in LastTransError); values
  // that break a rule of the solid's kind, or give it a shape its create command refuses
  // (ChangeShapeJudgedAsTyped), are refused (ERangeError) naming the row, the solid and the values,
  // and the solid keeps its own.
  TParameterWrapper* Parameters() const;
  void SetParameters(TParameterWrapper* value);
  void SetLocalSystemUnjudged(const TBaseSystem* value) override;

  void CreateGeneratedObjects() override;
  int GeneratedObjectsNumber() const override { return int(fGeneratedObjects.size()); }
  bool ReadGeneratedFromUntyped(TUntypedDataIO& untyped) override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  void CreateDefaultSystem() override;
  // A changed parameter wrapper on a new empty translator holding the text of all the solid's
  // parameters, as the Parameters writers of faces and curves take it; freed with its translator.
  struct TPassedParameters;
  std::unique_ptr<TPassedParameters> MakePassedParameters() const;

  TTranslator* fTranslator = nullptr;  // owned
  std::string fLastTransError;
  TLineArray fLines;
};

// A family with a fixed parameter list. Its class functions answer from the family table by class
// name, so they need no object (a bare instance answers them as well).
class TCustomParametricSolid : public TBaseParametricSolid {
  VELTRA_CLASS(TCustomParametricSolid, TBaseParametricSolid)

  using TBaseParametricSolid::Create;
  // Made by class alone (the registry): the family's default values.
  void Create() override { Create(nullptr, GetDefaultValues()); }
  // Values that break a rule of the family are refused (ERangeError) before any face is made.
  void Create(const TBaseSystem* sys, const TStringArray& pvalues) override;

  virtual int ParameterCount() const { return int(GetParameterNames().size()); }
  virtual TStringArray GetParameterNames() const;
  virtual TStringArray GetDefaultValues() const;
  TClass LocalSystemClass() const override;
  TStringArray ParameterNames() const override { return GetParameterNames(); }
  std::string ParameterFault() const override;

 protected:
  // The table entry of this class; raises EAbstractError for a class that has none.
  const TParametricSolidFamily& Family() const;
};

// A family whose faces are formula surfaces made from its templates.
class TPureParametricSolid : public TCustomParametricSolid {
  VELTRA_CLASS(TPureParametricSolid, TCustomParametricSolid)

  // A class function: one formula vector per face.
  virtual TStringVectorArray GetSurfaceFunctionTemplates() const;
  // One formula surface per vector, each with the translator's parameters and a copy of system.
  static void CreateFunctionSurfaces(const TStringVectorArray& functions, const TBaseSystem* system,
                                     TTranslator& translator, TSurfaceArray& surfaces);
  void UpdateSurfaces() override { PassParametersToSurfaces(); }
  void MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces) override;
  std::string Information() const override;
};

class TParametricCartesianSolid : public TPureParametricSolid {
  VELTRA_CLASS(TParametricCartesianSolid, TPureParametricSolid)
};
class TParametricCylindricalSolid : public TPureParametricSolid {
  VELTRA_CLASS(TParametricCylindricalSolid, TPureParametricSolid)
};
class TParametricSphericalSolid : public TPureParametricSolid {
  VELTRA_CLASS(TParametricSphericalSolid, TPureParametricSolid)
};

// The built-in families; what distinguishes them is their entry in the family table.
class TParametricParallelepiped : public TParametricCartesianSolid {
  VELTRA_CLASS(TParametricParallelepiped, TParametricCartesianSolid)
};
class TParametricCylinder : public TParametricCylindricalSolid {
  VELTRA_CLASS(TParametricCylinder, TParametricCylindricalSolid)
};
class TParametricCylindricalSector : public TParametricCylindricalSolid {
  VELTRA_CLASS(TParametricCylindricalSector, TParametricCylindricalSolid)
};
// Cartesian although a sector of spheres: its formulas are x, y, z.
class TParametricSphericalSector : public TParametricCartesianSolid {
  VELTRA_CLASS(TParametricSphericalSector, TParametricCartesianSolid)
};
class TNativeSphericalSector : public TParametricSphericalSolid {
  VELTRA_CLASS(TNativeSphericalSector, TParametricSphericalSolid)
};
class TNativeCylinderWithHoleSymmetric : public TParametricCylindricalSolid {
  VELTRA_CLASS(TNativeCylinderWithHoleSymmetric, TParametricCylindricalSolid)
};

// A user-defined solid: parameter names, values and face formulas given at creation, the formulas
// being coordinates of the given system (whose class the solid's system takes).
class TParametricSolid : public TBaseParametricSolid {
  VELTRA_CLASS(TParametricSolid, TBaseParametricSolid)

  using TBaseParametricSolid::Create;
  virtual void Create(const TBaseSystem* sys, const TStringArray& pnames, const TStringArray& pvalues,
                      const TStringVectorArray& sfunctions);

  void UpdateSurfaces() override { PassParametersToSurfaces(); }
  // The names given to Create while it runs, the translator's variables afterwards.
  TStringArray ParameterNames() const override;
  void MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces) override;
  std::string Information() const override;

  // The face formulas in face order.
  TStringVectorArray CurrentSurfaceFunctions() const;
  // Nothing happens for a different number of vectors; faulty formulas (or values) are described
  // in LastTransError and change nothing; else every face takes its new formulas.
  void SetCurrentSurfaceFunctions(const TStringVectorArray& functions);
  // The published SurfaceFunctions: each read gives a new wrapper (the caller frees it) over the
  // current face formulas. The row judges what is typed as the Parameters row does: formulas that do
  // not read, that make a face fail where it is drawn or where the body is measured (naming the face
  // and the formula), or that give a body its create command refuses are refused (ERangeError) in the
  // create command's words after the row, the solid and the faces typed; refused, the solid keeps its
  // formulas, its shape and its measures.
  TStringVectorArrayWrapper* SurfaceFunctions() const;
  void SetSurfaceFunctions(TStringVectorArrayWrapper* value);

 protected:
  TStringArray fParameterNames;          // only while Create runs
  TStringVectorArray fSurfaceFunctions;  // only while Create runs
  bool fConstructing = false;
  // What the last SurfaceFunctions wrapper shows (the wrapper works on its owner's array).
  mutable TStringVectorArray fSurfaceFunctionsView;
};

// A new solid of the class (a parametric solid class) made with the system and value texts; nil for
// any other class.
TBaseParametricSolid* CreateParametricSolid(TClass aClass, const TBaseSystem* sys, const TStringArray& pvalues);

// The box of the parallelepiped built from its four edges along x: the faces are two-line surfaces
// on the edge curves (the ends on the side lines of faces 1 and 3), and a parameter change reaches
// the faces through the curves they are built on.
class TParametricBlock : public TCustomParametricSolid {
  VELTRA_CLASS(TParametricBlock, TCustomParametricSolid)

  void UpdateLines() override { PassParametersToLines(); }
  void MakeLines(TTranslator& translator, const TBaseSystem* system, TLineArray& lines) override;
  // Builds on the lines MakeLines made (the solid's lines).
  void MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces) override;
};

}  // namespace veltra
