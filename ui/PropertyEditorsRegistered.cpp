/*
 * Gives each property editor the factory of its window, which TPropertyEditorUI::Edit calls to
 * make the form. Most editors name a fixed window type; the mesh-parameters editor chooses by the
 * class of the object in the property and takes its one window from a slot filled from outside.
 * AddPropertyEditorClasses passes the classes on to the list that RegisterUIEditors reads.
 */
#include "PropertyEditorsRegistered.h"

#include <array>

#include "Boundary.h"
#include "UnitFBasisEditor.h"
#include "UnitFLCSEditor.h"
#include "UnitFParameterEditor.h"
#include "UnitFParametricVectorEditor.h"
#include "UnitFParametricVectorsEditor.h"
#include "UnitFRGBEditor.h"
#include "UnitFVectorEditor.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TRGBEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TVectorEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricVectorEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParameterEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TParametricVectorsEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBasisEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSystemEditor)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBoundaryMeshParametersEditor)
VELTRA_END_CLASS

namespace {

template <class TWindow>
TEditorFormClass FormClassOf() {
  // No form exists until the factory is called. CreateForm runs FormCreate before returning, and
  // the caller owns the new form.
  return [](TFormOwner owner) -> TFEditor* { return CreateForm<TWindow>(owner); };
}

// The slot shared by the setter, the getter and the mesh-parameters editor; it holds an empty
// function until a window is set.
TEditorFormClass& SurfaceWindow() {
  static TEditorFormClass formClass;
  return formClass;
}

}  // namespace

TEditorFormClass TRGBEditor::EditorFormClass() const { return FormClassOf<TFRGBEditor>(); }
TEditorFormClass TVectorEditor::EditorFormClass() const { return FormClassOf<TFVectorEditor>(); }
TEditorFormClass TParametricVectorEditor::EditorFormClass() const { return FormClassOf<TFParametricVectorEditor>(); }
TEditorFormClass TParameterEditor::EditorFormClass() const { return FormClassOf<TFParameterEditor>(); }
TEditorFormClass TParametricVectorsEditor::EditorFormClass() const {
  return FormClassOf<TFParametricVectorsEditor>();
}
TEditorFormClass TBasisEditor::EditorFormClass() const { return FormClassOf<TFBasisEditor>(); }
TEditorFormClass TSystemEditor::EditorFormClass() const { return FormClassOf<TFLCSEditor>(); }
std::string TSystemEditor::EditorCaption() const { return "Coordinate Sytem"; }

TEditorFormClass TBoundaryMeshParametersEditor::EditorFormClass() const {
  if (!fInstance) return {};
  PPropInfo info = GetPropInfo(fInstance, fPropertyName);
  TObject* parameters = PropertyObject();
  if (!parameters) return {};
  // The class is taken before the Free below, as the object may be a temporary that cannot be
  // asked afterwards. Edit reads the property again for itself.
  const TClass parametersClass = parameters->ClassType();
  if (info && info->CallerFrees) Free(parameters);
  // Indexed by boundary kind: index 3 gives the surface window, while 0 to 2 give an empty
  // function, on which Edit returns false. The array is built on each call, so a window set later
  // is picked up. The index must stay below BoundaryBasicCount, since operator[] does not check
  // it.
  const std::array<TEditorFormClass, BoundaryBasicCount> windows = {{{}, {}, {}, SurfaceWindow()}};
  return windows[std::size_t(MeshParametersBasic(parametersClass))];
}

std::string TBoundaryMeshParametersEditor::EditorCaption() const { return "Mesh parameters"; }

// Replaces whatever window was set before; an empty function takes it away again.
void SetSurfaceMeshParametersEditorClass(TEditorFormClass formClass) { SurfaceWindow() = std::move(formClass); }
const TEditorFormClass& SurfaceMeshParametersEditorClass() { return SurfaceWindow(); }

// The order here does not matter for registration, which follows UIEditorTable. A repeated call
// adds nothing, because known names are ignored.
void AddPropertyEditorClasses() {
  for (TClass c : {TRGBEditor::StaticClass(), TVectorEditor::StaticClass(), TParametricVectorEditor::StaticClass(),
                   TParameterEditor::StaticClass(), TSystemEditor::StaticClass(),
                   TBoundaryMeshParametersEditor::StaticClass(), TBasisEditor::StaticClass(),
                   TParametricVectorsEditor::StaticClass()})
    AddUIEditorClass(c);
}

}  // namespace veltra
