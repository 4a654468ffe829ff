#pragma once
// The parametric surface dialog: the curve dialog's design over two surface parameters, with the
// surface libraries and "Generate Line Functions", which shows the formulas of the four side lines
// of the unit parameter square in a hint (nothing is created).

#include "UnitCurve.h"

namespace veltra {

extern const TParametricDialogDesign SurfaceDialogDesign;

class TFSurface : public TFParametricFunctions {
  Q_OBJECT
 public:
  explicit TFSurface(TFormOwner owner = TFormOwner::Application());

  QAction* GenerateLineFunctions1;

  // "Line0=[f1:f2:f3]" ... "Line3=[...]", each line ended by a carriage return.
  std::string LineFunctionsText() const;
  void GenerateLineFunctions1Click();

 protected:
  bool CallProblem(TPhysicalProblem& problem, bool doCreate, const std::string& name, const std::string& f1,
                   const std::string& f2, const std::string& f3, const std::string& system,
                   const TStringArray& names, const TStringArray& values) override;
};

}  // namespace veltra
