/*
 * Declares three thermal conditions that differ in what they fit. The first two take their
 * equations from the simple and the projective scalar families and supply just the quantity. Heat
 * transfer ties temperature and flux together, so it brings its own equations and a second formula
 * with its own compile, evaluate and store steps.
 */
#pragma once
// Thermal boundary conditions: a prescribed temperature, a prescribed normal heat flow, and heat
// transfer, where the normal heat flow follows the difference between the surface temperature and
// the temperature of the surroundings: q . n = C (T - T_ht).

#include <string>

#include "BoundaryConditions.h"

namespace veltra {

class TSurfaceTemperatureI : public TSimpleScalarSurfaceConditions {
  VELTRA_CLASS(TSurfaceTemperatureI, TSimpleScalarSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqTemperature; }
};

// The projective base compares the formula with the normal component of the heat flow vector.
class TSurfaceTemperatureII : public TProjectiveScalarSurfaceConditions {
  VELTRA_CLASS(TSurfaceTemperatureII, TProjectiveScalarSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqHeatFlow; }
};

// Its quantity is temperature, which governs label and limits, while its error is a heat flow.
class TSurfaceTemperatureIII : public TScalarSurfaceConditions {
  VELTRA_CLASS(TSurfaceTemperatureIII, TScalarSurfaceConditions)

  TPhysicalQuantity PhysicalQuantity() override { return pqTemperature; }
  std::string GetLabel() override;
  void Recalculate() override;
  void Create() override;
  std::string Information() override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems,
                    TVectorArray& errors) override;
  bool VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                              TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                              TVectorArray& errors) override;
  int LSMatrix(TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) override;
  TPhysicalQuantities ErrorQuantities() override;
  TFloat Functional(TQuantityCalculator* calculator) override;

  const std::string& HeatTransferCoefficient() const { return fHeatTransferCoefficient; }
  // Leaves the coefficient unchanged when the text is unreadable.
  void SetHeatTransferCoefficient(const std::string& value);
  // Compiling must precede CalculateHeatTransferCoefficient, which evaluates the compiled formula
  // and not the text.
  void CompileHeatTransferCoefficient();
  void CalculateHeatTransferCoefficient();
  const TArray& HTCFuncValues() const { return fHTCFuncValues; }
  const TArray& HTCGeomValues() const { return fHTCGeomValues; }

 private:
  // Re-evaluates the coefficient unless there is one per prescribed value.
  void EnsureCoefficient();
  bool Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
              const TVectorArray& normals, const TArray& tht, const TArray& coefficient, TVectorArray& errors);

  std::string fHeatTransferCoefficient;
  // Compiled form of fHeatTransferCoefficient against the condition's own translator.
  TFormula fHTCFormula;
  // One coefficient per function node, index for index with fFuncValues.
  TArray fHTCFuncValues;
  // One coefficient per plot node, used for the displayed error.
  TArray fHTCGeomValues;
};

}  // namespace veltra
