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

#include <string>
#include <string_view>
#include <vector>

#include "Analytics.h"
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
};

// The seven built-in families, in the order of the geometry class registration.
const std::vector<TParametricSolidFamily>& ParametricSolidFamilies();
// The family of that class name (exact, case-sensitive); nil for any other name.
const TParametricSolidFamily* FindParametricSolidFamily(std::string_view className);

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

}  // namespace veltra
