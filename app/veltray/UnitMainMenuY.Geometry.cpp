// The main form's geometry, boundary and measuring commands. Their dialogs are not part of this
// program yet: until they are, the commands do nothing.
#include "UnitMainMenuY.h"

namespace veltra {

void TMainMenuY::ActionCreatePointExecute() {}
void TMainMenuY::ActionCreatePointAtLineExecute() {}
void TMainMenuY::ActionCreateStraightLineExecute() {}
void TMainMenuY::ActionCreateParametricCurveExecute() {}
void TMainMenuY::ActionLineOnSurfaceExecute() {}
void TMainMenuY::ActionCreateParametricSurfaceExecute() {}
void TMainMenuY::ActionCreateTwoLineSurfaceExecute() {}
void TMainMenuY::ActionCreateFourLineSurfaceExecute() {}
void TMainMenuY::ActionCreateExtrudedSurafceExecute() {}
void TMainMenuY::ActionCreateSolidExecute() {}
void TMainMenuY::ActionCreateCustomParametricSolidExecute() {}
void TMainMenuY::ActionCreateParametricSolidExecute() {}
void TMainMenuY::ActionAddGeometryExecute() {}
void TMainMenuY::EditClassObjectsClick() {}
void TMainMenuY::ActionGeometryPickEditExecute() {}
void TMainMenuY::CopyObjects1Click() {}
void TMainMenuY::SelectObjects1Click() {}
void TMainMenuY::ActionSelectUnselectExecute() {}
void TMainMenuY::ActionSelectByPickObjectsExecute() {}
void TMainMenuY::DeleteObjects1Click() {}
void TMainMenuY::DestroyAll1Click() {}
void TMainMenuY::PickObjects1Click() {}
void TMainMenuY::ActionSelectedGeometryDetailsExecute() {}
void TMainMenuY::ActionStatisticsExecute() {}
void TMainMenuY::ActionSingleSurfaceMeshExecute() {}
void TMainMenuY::ActionMultipleSurfaceMeshExecute() {}
void TMainMenuY::ActionBoundaryUniformSurfaceMeshExecute() {}
void TMainMenuY::ActionCreateSolidSurfaceMeshExecute() {}
void TMainMenuY::ActionZeroCurvatureSurfaceMeshExecute() {}
void TMainMenuY::ActionZeroCurvatureSolidSurfaceMeshExecute() {}
void TMainMenuY::ActionEditSurfaceMeshExecute() {}
void TMainMenuY::ActionBoundaryPickEditExecute() {}
void TMainMenuY::ActionBoundaryIncreaseMeshExecute() {}
void TMainMenuY::ActionRemoveRefreshSurfaceMeshExecute() {}
void TMainMenuY::ActionBoundarySelectObjectsExecute() {}
void TMainMenuY::ActionBoundarySelectUnselectExecute() {}
void TMainMenuY::ActionBoundarySelectByPickExecute() {}
void TMainMenuY::ActionBoundaryPickExecute() {}
void TMainMenuY::ActionBoundarySelectedDetailsExecute() {}
void TMainMenuY::ActionMeasuringSourcesAddExecute() {}
void TMainMenuY::ActionMeasuringSourcesEditExecute() {}
void TMainMenuY::ActionMeasuringSourcesDeleteExecute() {}
void TMainMenuY::ActionMeasuringDetectorsAddExecute() {}
void TMainMenuY::ActionMeasuringDetectorsEditExecute() {}
void TMainMenuY::ActionMeasuringDetectorsDeleteExecute() {}
void TMainMenuY::ActionMeasuringRefreshExecute() {}

}  // namespace veltra
