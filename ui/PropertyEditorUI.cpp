/*
 * Turns a property edit into a run of an editor window, and pairs editor classes with the types
 * they edit. Edit asks the concrete editor for its window factory, hands the window the current
 * object and a callback that writes the first edited object, then copies an applied result to the
 * remaining objects. Registration works on names: editor classes collect in a list shared by this
 * file's functions, and RegisterUIEditors matches them with the table once. An editor class from
 * another unit therefore has to be added before that call.
 */
#include "PropertyEditorUI.h"

#include <memory>

#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "Boundary.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "FCR.Wrappers.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "PropertyEditorsRegistered.h"
#include "TextUtils.h"
#include "UnitFEditor.h"
#include "Veltra.Editors.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TPropertyEditorUI)
VELTRA_END_CLASS

std::string TPropertyEditorUI::EditorCaption() const { return CamelCaseToWords(PropertyName()); }

// Returns true only when the window was applied; no window or a cancelled one gives false. With an
// empty array the instance set earlier, if there is one, is edited.
bool TPropertyEditorUI::Edit(const TObjectArray& objects) {
  if (!objects.empty()) SetInstance(objects.front());
  // Asked only after SetInstance, because an editor may choose its window by the instance, as
  // TBoundaryMeshParametersEditor does.
  const TEditorFormClass formClass = EditorFormClass();
  if (!formClass) return false;
  std::unique_ptr<TFEditor> form(formClass(TFormOwner::Application()));
  if (!form) return false;

  PPropInfo info = fInstance ? GetPropInfo(fInstance, PropertyName()) : nullptr;
  TObject* current = nullptr;
  if (info && info->Readable()) {
    const TValue v = info->Getter(*fInstance);
    if (const auto* o = std::get_if<TObject*>(&v)) current = *o;
  }
  // A getter's temporary is freed whatever happens below.
  struct TTemporary {
    // Null unless the getter made the object for this read: an object the instance still owns must
    // survive the edit.
    TObject* Object;
    ~TTemporary() { Free(Object); }
  } temporary{info && info->CallerFrees ? current : nullptr};

  // The row judges what the window gives while the window is up: one judgement for the row and its
  // window. A result of the window's own making that the row refused is freed here.
  if (info && info->Writable())
    form->SetRow(Quoted(info->Name) + " of " + Quoted(GetObjectDisplayName(fInstance, false)), [&](TObject* result) {
      try {
        info->Setter(*fInstance, TValue(result));
      } catch (...) {
        // A result equal to current is left alone, since it belongs either to the instance or to
        // temporary, which would free it a second time.
        if (result && result != current) Free(result);
        throw;
      }
    });
  const bool applied = form->Execute(current, EditorCaption());
  if (!applied) return false;
  TObject* result = form->NewObject();
  if (info && info->Writable()) {
    // The first object is skipped because the row's callback writes it. For objects A, B and C
    // where B lacks the property, A is written by the row, C here, and B is passed over.
    for (TObject* o : objects)
      if (o && o != fInstance) {
        if (PPropInfo other = GetPropInfo(o, PropertyName()); other && other->Writable())
          other->Setter(*o, TValue(result));
      }
  }
  if (result && result != current) Free(result);
  return true;
}

namespace {

std::vector<TClass>& KnownEditorClasses() {
  static std::vector<TClass> classes;
  return classes;
}

// Matches the exact class name; null means no unit has added such an editor.
TClass KnownEditorClass(const std::string& name) {
  for (TClass c : KnownEditorClasses())
    if (c->ClassName == name) return c;
  return nullptr;
}

// The type classes this layer links; any other is looked up in the class registry by name.
TClass TypeClass(const std::string& name) {
  static const std::vector<TClass> linked = {
      TRGBWrapper::StaticClass(),  TVectorWrapper::StaticClass(), TParametricVectorWrapper::StaticClass(),
      TParameterWrapper::StaticClass(), TBaseSystem::StaticClass(), TFCRBasisWrapper::StaticClass(),
      TStringVectorArrayWrapper::StaticClass(), TGeomObject::StaticClass(), TBasePoint::StaticClass(),
      TBaseLine::StaticClass(), TBaseSurface::StaticClass(), TBaseSolid::StaticClass(),
      TBoundaryMeshParameters::StaticClass()};
  for (TClass c : linked)
    if (c->ClassName == name) return c;
  return ClassAssembly().FindClass(name);
}

}  // namespace

// Both columns are plain names, so an entry can stand here although its editor class is not known
// to the program.
const std::vector<TUIEditorEntry>& UIEditorTable() {
  static const std::vector<TUIEditorEntry> table = {
      // the property editors
      {"TRGBEditor", "TRGBWrapper"},
      {"TVectorEditor", "TVectorWrapper"},
      {"TParametricVectorEditor", "TParametricVectorWrapper"},
      {"TParameterEditor", "TParameterWrapper"},
      {"TSystemEditor", "TBaseSystem"},
      {"TBoundaryMeshParametersEditor", "TBoundaryMeshParameters"},
      {"TBasisEditor", "TFCRBasisWrapper"},
      {"TParametricVectorsEditor", "TStringVectorArrayWrapper"},
      // the geometry-object editors
      {"TGeomObjectEditor", "TGeomObject"},
      {"TPointEditor", "TBasePoint"},
      {"TLineEditor", "TBaseLine"},
      {"TSurfaceEditor", "TBaseSurface"},
      {"TSolidEditor", "TBaseSolid"},
  };
  return table;
}

// Null and an already known name are ignored, so the first class added under a name stays.
void AddUIEditorClass(TClass editorClass) {
  if (editorClass && !KnownEditorClass(editorClass->ClassName)) KnownEditorClasses().push_back(editorClass);
}

void RegisterUIEditors() {
  AddPropertyEditorClasses();
  AddGeometryEditorClasses();
  for (const TUIEditorEntry& e : UIEditorTable()) {
    TClass editor = KnownEditorClass(e.EditorClass);
    TClass type = TypeClass(e.TypeName);
    // An entry with either side unknown is passed over silently, and the remaining entries are
    // still registered.
    if (editor && type) RegisterClassEditor(editor, type);
  }
}

}  // namespace veltra
