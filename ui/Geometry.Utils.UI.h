#pragma once
// One-call pickers over the object managers: choose a point, a line or a surface out of an array
// of geometry objects, or one or several definitions of a parametric library file and read the
// chosen one. The pickers make their dialog themselves and free it before they return.

#include <string>

#include "Geometry.h"

namespace veltra {

class TFGeomObjectManager;

// The caller frees the form.
void CreateGeomObjectManager(TGeomBasic basic, TFGeomObjectManager*& form);

// selected := nil; False at once for an empty array. Confirmed: True (also with no line chosen,
// selected nil). Every focused object of the array is unfocused afterwards.
bool SelectGeomObject(TClass aClass, const std::string& caption, const TGeomObjectArray& objects,
                      TObject*& selected);
bool SelectPointObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected);
bool SelectLineObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected);
bool SelectSurfaceObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected);

// The names under prefix in the library. A library that cannot be read (a block without its End
// line, say) gives False and no names, and why is shown in an error box naming the file and the
// block; a missing file gives True and no names.
bool ReadLibraryDefinitionNames(const std::string& fileName, const std::string& prefix, TStringArray& names);

// The names under prefix in the library; none shows an information box and gives False, one is
// taken without a dialog, several open the "Select Parametric" list. True when a name was chosen.
bool SelectLibraryDefinition(const std::string& fileName, const std::string& prefix, std::string& name);
// Always the "Select Parametrics" list with multiple selection; True when a name was chosen.
bool SelectLibraryDefinitions(const std::string& fileName, const std::string& prefix, TStringArray& names);

bool SelectAndLoadParametricDefinition(const std::string& fileName, const std::string& prefix,
                                       std::string& name, TClass& lcs, std::string& f1,
                                       std::string& f2, std::string& f3, TStringArray& paramNames,
                                       TStringArray& paramValues);
bool SelectAndLoadParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                            const std::string& functionPrefix, std::string& name,
                                            TClass& lcs, TStringArray& paramNames,
                                            TStringArray& paramValues,
                                            TStringVectorArray& faceFunctions);

}  // namespace veltra
