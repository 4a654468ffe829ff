/*
 * Connects the inspector's geometry editors to the program by filling the function fields of
 * CurrentProblemGeometry and registering the factory of the mesh-parameters window. The functions
 * look up the manager at each call, so a problem opened or replaced later is found without
 * installing them again.
 */
#include "Veltra.ProgramEditors.h"

#include "BVP.Manager.h"
#include "PropertyEditorsRegistered.h"
#include "UnitFSurfaceMeshParametersEditor.h"
#include "Veltra.GeometryEditors.h"

namespace veltra {

void InstallProgramEditors() {
  TCurrentProblemGeometry& geometry = CurrentProblemGeometry();
  geometry.ProblemExists = [] { return ProblemManager() && ProblemManager()->ProblemExists(); };
  geometry.GetGeometryObjects = [](TGeomBasic kind, TGeomObjectArray& objects, TVisualizeProcedure& visualize) {
    TProblemManager* manager = ProblemManager();
    TPhysicalProblem* problem = manager ? manager->Problem() : nullptr;
    if (!problem) {
      // Clears the caller's array so that it agrees with the returned count of 0 and keeps no
      // objects from an earlier call.
      objects.clear();
      return 0;
    }
    return problem->GetGeometryObjects(kind, objects, visualize);
  };
  SetSurfaceMeshParametersEditorClass(MakeSurfaceMeshParametersEditor);
}

}  // namespace veltra
