/*
 * Turns the shared parametric dialog into one for surfaces by passing it SurfaceDialogDesign,
 * overriding CallProblem and adding an entry to its popup menu. The menu entry reads the three
 * formulas from the vector frame, derives the side lines and shows them as text, without involving
 * the problem.
 */
#include "UnitSurface.h"

#include <QMenu>

#include "Conversions.h"
#include "Geometry.ParametricSurfaces.h"
#include "UnitFrameVector.h"
#include "Veltra.Prompts.h"
#include "WindowHooks.h"

namespace veltra {

const TParametricDialogDesign SurfaceDialogDesign{
    "FSurface",     "Parametric Surface", 300, 460, 300, 460, "  Surface Library  ", "SURFACE", SurfaceLibraries,
    "Surface Name", "Input Surface Name"};

TFSurface::TFSurface(TFormOwner owner) : TFParametricFunctions(SurfaceDialogDesign, owner) {
  PopupMenu1->addSeparator();
  GenerateLineFunctions1 = PopupMenu1->addAction("Generate Line Functions");
  GenerateLineFunctions1->setObjectName("GenerateLineFunctions1");
  connect(GenerateLineFunctions1, &QAction::triggered, this, Guarded([this] { GenerateLineFunctions1Click(); }));
}

// Reads the edits at the moment of the call, so formulas not yet used for a surface are shown too.
// The frame counts its components from 1, while the sides run from 0 to 3.
std::string TFSurface::LineFunctionsText() const {
  const TStringVector surface{FrameVector1->SX(1), FrameVector1->SX(2), FrameVector1->SX(3)};
  std::string text;
  for (int side = 0; side < 4; ++side) {
    // Declared inside the loop so that each side starts with an empty vector and takes nothing
    // over from the side before.
    TStringVector line;
    TCustomParametric3DSurface::GenerateLineFunctions(side, surface, line);
    text += "Line" + std::to_string(side) + "=" + StringVectorToStr(line) + "\r";
  }
  return text;
}

void TFSurface::GenerateLineFunctions1Click() { WindowHooks().ShowHintAtCursor(LineFunctionsText()); }

// Both calls get the same arguments in the same order, so preview and creation work from the same
// input; doCreate alone decides which one runs, and its result is returned unchanged.
bool TFSurface::CallProblem(TPhysicalProblem& problem, bool doCreate, const std::string& name,
                            const std::string& f1, const std::string& f2, const std::string& f3,
                            const std::string& system, const TStringArray& names, const TStringArray& values) {
  return doCreate ? problem.CreateParametric3DSurface(name, f1, f2, f3, system, names, values)
                  : problem.TryCreateParametric3DSurface(name, f1, f2, f3, system, names, values);
}

}  // namespace veltra
