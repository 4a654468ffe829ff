#pragma once
// Libraries of parametric curves, surfaces and solids: text-block files in which every
// definition is one block named by a kind prefix and the entry name that users see.
//
// Curve and surface entries hold the keys "LCS", "F1", "F2", "F3" in this order and then one key
// per parameter (name=value text). Solid entries hold "LCS", then one key per face (the caller's
// function prefix followed by 0, 1, ...) whose value is the face's three formulas in the
// translator's vector-formula form ("F1=...; F2=...; F3=...;"), then the parameters.
//
// Every failure is a Boolean result; I/O errors of the text-block files (EInOutError) reach the
// caller. A definition whose name, keys or values hold a line break, or whose keys hold "=",
// cannot be stored as one block without being cut apart on reading: the savers refuse it and
// leave the file as it was.

#include <string>

#include "BaseTypes.h"

namespace veltra {

// Where the creation dialogs keep the two libraries of one kind, beside the program.
struct TParametricLibraryKind {
  const char* SubDirectory;
  const char* StandardLibrary;
  const char* AdditionalLibrary;
  const char* BlockPrefix;
};

inline constexpr TParametricLibraryKind CurveLibraries{
    "Lines", "StandardParametric3DCurves.txt", "AdditionalParametric3DCurves.txt", "Parametric3DCurve::"};
inline constexpr TParametricLibraryKind SurfaceLibraries{
    "Surfaces", "StandardParametricSurfaces.txt", "AdditionalParametricSurfaces.txt", "Parametric3DSurface::"};
inline constexpr TParametricLibraryKind SolidLibraries{
    "Solids", "StandardParametricSolids.txt", "AdditionalParametricSolids.txt", "ParametricSolid::"};

// The face keys of the solid dialog: SURFACE0, SURFACE1, ...
inline constexpr const char* SolidFaceFunctionPrefix = "SURFACE";

// The full name of the standard (or additional) library of a kind in its folder beside the
// program; the folder is created when it is missing, as the dialogs do before they list a library.
std::string ParametricLibraryFileName(const TParametricLibraryKind& kind, bool additional);

// "Lame[1]", "Lame[2]", "Lame[3]": the Lamé coefficients by which curves turn derivatives into
// physical tangents.
TStringVector LameComponentNames();
// "L[1]", "L[2]" and "L[_UNUSED_]": the two surface coordinates and a third name that names no
// variable and so is never bound.
TStringVector SurfaceParameterNames();

// The text after the first occurrence of prefix anywhere in text; empty when it does not occur.
std::string TextAfterPrefix(const std::string& text, const std::string& prefix);

// Keys "LCS", "F1", "F2", "F3" and the parameter names, with their values; False with both
// arrays empty when the parameter arrays differ in length.
bool MakeParametricKeys(const std::string& lcs, const std::string& f1, const std::string& f2,
                        const std::string& f3, const TStringArray& paramNames,
                        const TStringArray& paramValues, TStringArray& keys, TStringArray& values);

// The block text of a curve or surface entry under the full block name name (lines joined by a
// lone CR); empty when the parameter arrays differ in length.
std::string GetParametricDefinitionText(const std::string& name, const std::string& lcs,
                                        const std::string& f1, const std::string& f2,
                                        const std::string& f3, const TStringArray& paramNames,
                                        const TStringArray& paramValues);

// Appends (or, with rewrite, writes anew) the block prefix + name.
bool SaveParametricDefinition(const std::string& fileName, const std::string& prefix,
                              const std::string& name, const std::string& lcs, bool rewrite,
                              const std::string& f1, const std::string& f2, const std::string& f3,
                              const TStringArray& paramNames, const TStringArray& paramValues);

// Reads the block prefix + name, or, when name is empty, the first block of the file, whose entry
// name is returned in name. systemClass is the registered coordinate-system class of the "LCS"
// type name, nil when no class has that type name (callers must check it). On False the class,
// formulas and parameters are empty.
bool LoadParametricDefinition(const std::string& fileName, const std::string& prefix,
                              std::string& name, TClass& systemClass, std::string& f1,
                              std::string& f2, std::string& f3, TStringArray& paramNames,
                              TStringArray& paramValues);

bool SaveParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                   const std::string& name, const std::string& lcs,
                                   const std::string& functionPrefix, bool rewrite,
                                   const TStringVectorArray& faceFunctions,
                                   const TStringArray& paramNames, const TStringArray& paramValues);

// Faces are the entries whose key begins with functionPrefix; a face text naming anything but
// F1, F2, F3, or one that cannot be split into items, fails the whole load.
bool LoadParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                   const std::string& functionPrefix, std::string& name,
                                   TClass& systemClass, TStringVectorArray& faceFunctions,
                                   TStringArray& paramNames, TStringArray& paramValues);

// The entry names of the blocks whose name begins with prefix, in file order; True when the file
// holds any block at all, also when none has the prefix.
bool GetLibraryDefinitionNames(const std::string& fileName, const std::string& prefix,
                               TStringArray& names);

// Removes the first block prefix + name; False for a missing file.
bool DeleteLibraryDefinition(const std::string& fileName, const std::string& prefix,
                             const std::string& name);

}  // namespace veltra
