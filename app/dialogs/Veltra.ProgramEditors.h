#pragma once
// Hands the inspector's editors what the modelling program adds to the windows layer: the current
// problem's geometry for the geometry-object editors (through the program-wide problem manager)
// and the surface mesh-parameters window. The program's start-up calls it once, after
// RegisterUIEditors.

namespace veltra {

void InstallProgramEditors();

}  // namespace veltra
