#pragma once
// Makes the geometry-object editors known to RegisterUIEditors.

namespace veltra {

void AddGeometryEditorClasses();

}  // namespace veltra
