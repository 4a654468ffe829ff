#pragma once
// The program's built-in gamma tests, run by the main window's "Execute Tests" action. Four build
// small ray-tracing scenes and draw the rays with their crossings of the bodies' boundary meshes;
// four mark test points as inside or outside the bodies and log the outcome; two shoot random rays
// through the boundaries of the current problem; seven build source, absorber and detector scenes,
// solve them and plot the trajectories.
//
// The tests judge by what they draw and log, not by comparing numbers: the ray and point tests
// return True once they have run, whatever their steps returned. A transport run ends with False
// at the first failing step (a scene whose surface or boundary-set count is not the expected one
// included, before anything is solved) and otherwise returns the result of Solve. Every test but
// the two random-ray ones replaces the current problem with a new one in the "Problems" folder
// beside the program and leaves it open.
//
// The tests drive the program only through the problem manager and the problem's own operations,
// so they run on any thread, one at a time, while nothing else uses the problem.

#include <string>

#include "Test.h"

namespace veltra {

class TBoundaryProblem;

// The manager the main window runs ("Gammma tests"); nil before RegisterGammaTests and after
// UnregisterGammaTests.
TTestManager* GammaTestManager();
// The boundary element type of every mesh the tests make.
inline constexpr const char* TestElementType = "Constant (1 node)";

void RegisterGammaTests();
void UnregisterGammaTests();

// The surfaces of the transport scenes are addressed by their place in the geometry model, so
// each scene mesher first checks that the model holds exactly the surfaces it expects (16 per
// cylinder); any other count gives False before meshing.
enum class TTestSubstance { tsNone, tsHollow, tsSolid };
// The point-source scene has two cylinders and the plate scene three, each plus the substance.
bool MeshCylinderScene(TBoundaryProblem& problem, bool plate, TTestSubstance substance);
bool MeshOpenScene(TBoundaryProblem& problem);
bool MeshDirectionedIdealScene(TBoundaryProblem& problem);

}  // namespace veltra
