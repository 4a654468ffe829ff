/*
 * Runs modal choices for the user and hands back the result through reference parameters, with a
 * bool telling whether there is one. Geometry choices all pass through SelectGeomObject, which
 * fills an object manager, executes it and then clears the focus of the objects offered. Library
 * choices first read the definition names, then show a list where a choice is needed. The
 * select-and-load functions chain such a choice to the loader of the chosen definition.
 */
#include "Geometry.Utils.UI.h"

#include <memory>

#include "Geometry.ParametricLibraries.h"
#include "Geometry.Points.h"
#include "Geometry.Lines.h"
#include "Geometry.Surfaces.h"
#include "UnitGeomObjectManager.h"
#include "UnitObjectManager.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

// The definition names of the library under prefix; an empty list of a readable file shows the
// information box.
bool LibraryNames(const std::string& fileName, const std::string& prefix, TStringArray& names) {
  // A failed read has already shown its error box, so it returns here without the information box
  // as well.
  if (!ReadLibraryDefinitionNames(fileName, prefix, names)) return false;
  if (!names.empty()) return true;
  Prompts().ShowInformation("No object found in file \"" + fileName + "\"\rby header \"" + prefix + "\"");
  return false;
}

}  // namespace

bool ReadLibraryDefinitionNames(const std::string& fileName, const std::string& prefix, TStringArray& names) {
  names.clear();
  try {
    GetLibraryDefinitionNames(fileName, prefix, names);
    return true;
  } catch (const std::exception& e) {
    // Names collected before the exception are dropped, so a failed read never leaves a partial
    // list.
    names.clear();
    Prompts().ShowError(e.what());
    return false;
  }
}

void CreateGeomObjectManager(TGeomBasic basic, TFGeomObjectManager*& form) {
  form = CreateForm<TFGeomObjectManager>(TFormOwner::Application());
  form->SetRootGeomBasic(basic);
}

bool SelectGeomObject(TClass aClass, const std::string& caption, const TGeomObjectArray& objects,
                      TObject*& selected) {
  selected = nullptr;
  if (objects.empty()) return false;
  TFGeomObjectManager* raw = nullptr;
  // A null aClass falls back to gbBase. The class only chooses the root basic given to the form;
  // objects is not filtered by it here.
  CreateGeomObjectManager(aClass ? GetClassGeomBasic(aClass) : TGeomBasic::gbBase, raw);
  // Takes over the raw pointer, so the form is freed on a normal return and when an exception
  // passes through.
  std::unique_ptr<TFGeomObjectManager> form(raw);
  bool result = false;
  try {
    form->SetObjects(TObjectArray(objects.begin(), objects.end()));
    if (form->Execute(caption, false)) {
      selected = form->SelectedObject();
      result = true;
    }
  } catch (...) {
    // An exception skips the loop after the handler, so the focus is cleared here too before it
    // goes on to the caller. Null entries are skipped.
    for (TGeomObject* o : objects)
      if (o && o->Focused()) o->SetFocused(false);
    throw;
  }
  for (TGeomObject* o : objects)
    if (o && o->Focused()) o->SetFocused(false);
  return result;
}

bool SelectPointObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected) {
  return SelectGeomObject(TBasePoint::StaticClass(), caption, objects, selected);
}

bool SelectLineObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected) {
  return SelectGeomObject(TBaseLine::StaticClass(), caption, objects, selected);
}

bool SelectSurfaceObject(const std::string& caption, const TGeomObjectArray& objects, TObject*& selected) {
  return SelectGeomObject(TBaseSurface::StaticClass(), caption, objects, selected);
}

bool SelectLibraryDefinition(const std::string& fileName, const std::string& prefix, std::string& name) {
  TStringArray names;
  if (!LibraryNames(fileName, prefix, names)) return false;
  if (names.size() == 1) {
    name = names[0];
  } else {
    std::unique_ptr<TFNamedObjectManger> form(CreateForm<TFNamedObjectManger>(TFormOwner::Application()));
    form->SetObjectsByNames(names);
    if (!form->Execute("Select Parametric", false)) return false;
    name = form->SelectedName();
  }
  // Confirming the list with an empty selected name counts as no choice. Cancelling returned
  // earlier and left name as the caller passed it.
  return !name.empty();
}

bool SelectLibraryDefinitions(const std::string& fileName, const std::string& prefix, TStringArray& names) {
  TStringArray all;
  if (!LibraryNames(fileName, prefix, all)) return false;
  std::unique_ptr<TFNamedObjectManger> form(CreateForm<TFNamedObjectManger>(TFormOwner::Application()));
  form->SetObjectsByNames(all);
  if (!form->Execute("Select Parametrics", true)) return false;
  // Confirming with nothing selected gives False, the same result as cancelling.
  return form->GetSelected(names) > 0;
}

bool SelectAndLoadParametricDefinition(const std::string& fileName, const std::string& prefix,
                                       std::string& name, TClass& lcs, std::string& f1,
                                       std::string& f2, std::string& f3, TStringArray& paramNames,
                                       TStringArray& paramValues) {
  // The outputs are reset before the choice, so a cancelled dialog or an unreadable library leaves
  // no values from an earlier call.
  name.clear();
  lcs = nullptr;
  f1.clear();
  f2.clear();
  f3.clear();
  paramNames.clear();
  paramValues.clear();
  if (!SelectLibraryDefinition(fileName, prefix, name)) return false;
  return LoadParametricDefinition(fileName, prefix, name, lcs, f1, f2, f3, paramNames, paramValues);
}

bool SelectAndLoadParametricSolidDefinition(const std::string& fileName, const std::string& prefix,
                                            const std::string& functionPrefix, std::string& name,
                                            TClass& lcs, TStringArray& paramNames,
                                            TStringArray& paramValues,
                                            TStringVectorArray& faceFunctions) {
  name.clear();
  lcs = nullptr;
  paramNames.clear();
  paramValues.clear();
  faceFunctions.clear();
  if (!SelectLibraryDefinition(fileName, prefix, name)) return false;
  // functionPrefix matters only to this load; the choice above searches by prefix alone.
  return LoadParametricSolidDefinition(fileName, prefix, functionPrefix, name, lcs, faceFunctions,
                                       paramNames, paramValues);
}

}  // namespace veltra
