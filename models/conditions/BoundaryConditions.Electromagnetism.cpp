/*
 * Registers the two electric conditions, each exposing its inherited scalar formula under a name
 * of its own; a formula that is not taken is reported through the shared condition error
 * functions.
 */
#include "BoundaryConditions.Electromagnetism.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TSurfaceElectricPotential)
    .Property("ElectricPotential", &TSurfaceElectricPotential::ScalarFunction,
              &TSurfaceElectricPotential::SetScalarFunction)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceElectricField)
    .Property("NormalElectricField", &TSurfaceElectricField::ScalarFunction,
              &TSurfaceElectricField::SetScalarFunction)
    .RefusedUnlessTaken(ConditionFormulaError, ConditionFormulaRefusal)
VELTRA_END_CLASS

}  // namespace veltra
