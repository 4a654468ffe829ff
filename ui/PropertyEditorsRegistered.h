#pragma once
// The property editors that edit a compound property's object in a window of this layer: each
// names its window. AddPropertyEditorClasses makes them known to RegisterUIEditors.
//
// The surface mesh-parameters window belongs to the modelling program, a layer above this one:
// it hands its window in through SetSurfaceMeshParametersEditorClass at start-up. Until then a
// mesh-parameters property has no window and its edit does nothing.

#include "PropertyEditorUI.h"

namespace veltra {

class TRGBEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TRGBEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TVectorEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TVectorEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TParametricVectorEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TParametricVectorEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TParameterEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TParameterEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TParametricVectorsEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TParametricVectorsEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TBasisEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TBasisEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
};

class TSystemEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TSystemEditor, TPropertyEditorUI)
 public:
  TEditorFormClass EditorFormClass() const override;
  // "Coordinate Sytem", spelled as the program always has.
  std::string EditorCaption() const override;
};

// Edits mesh parameters in the window of their boundary kind: only surface parameters have one.
class TBoundaryMeshParametersEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TBoundaryMeshParametersEditor, TPropertyEditorUI)
 public:
  // None without an instance, without parameters in the property, or for a kind without window.
  TEditorFormClass EditorFormClass() const override;
  std::string EditorCaption() const override;
};

void SetSurfaceMeshParametersEditorClass(TEditorFormClass formClass);
const TEditorFormClass& SurfaceMeshParametersEditorClass();

void AddPropertyEditorClasses();

}  // namespace veltra
