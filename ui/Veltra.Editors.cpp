/*
 * Hands the geometry-object, point, line, surface and solid editor classes, in that order, to
 * AddUIEditorClass.
 */
#include "Veltra.Editors.h"

#include "PropertyEditorUI.h"
#include "Veltra.GeometryEditors.h"

namespace veltra {

void AddGeometryEditorClasses() {
  for (TClass c : {TGeomObjectEditor::StaticClass(), TPointEditor::StaticClass(), TLineEditor::StaticClass(),
                   TSurfaceEditor::StaticClass(), TSolidEditor::StaticClass()})
    AddUIEditorClass(c);
}

}  // namespace veltra
