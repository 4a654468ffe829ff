#pragma once
// The names of the boundary-value analyses: their problem kinds, solution method and result
// quantities, and two enumerations of how values are scaled and vector integrals taken.

#include <array>
#include <cstdint>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

enum TFunctionScaleMethod : std::uint8_t { fsmPoint, fsmIntegral };
enum TVeltraVectorIntegralCalculation : std::uint8_t { vvicComponents, vvicNormalProjection };

VELTRA_ENUM_INFO(TFunctionScaleMethod, fsmPoint, fsmIntegral);
VELTRA_ENUM_INFO(TVeltraVectorIntegralCalculation, vvicComponents, vvicNormalProjection);

// Display names in ordinal order, built once on first use.
const TStringArray& FunctionScaleMethodCaptions();
const TStringArray& VeltraVectorIntegralCalculationCaptions();

inline constexpr std::array<const char*, 5> ProblemKindNames = {
    "Thermal 3D (steady)", "Electrostatics 3D", "Elasticity 3D (static)", "Thermal Elasticity 3D (static)",
    "Asymmetric Elasticity 3D (static)"};
inline constexpr std::array<const char*, 5> ProblemKindKeys = {
    "Thermal3D", "Electrostatics3D", "Elasticity3D", "ThermalElasticity3D", "AsymmetricElasticity3D"};
inline constexpr const char* SolutionMethodName = "Least Squares Method";
inline constexpr std::array<const char*, 24> ResultQuantityNames = {
    "Temperature",          "Gradient",
    "Heat Flow",            "Temperature Error",
    "Heat Flow Error",      "Electric Potential",
    "Electric Field",       "Electric Displacement",
    "Electric Surface Force", "Electric Charge Surface Density",
    "Electric Potential Error", "Electric Field Error",
    "Displacements",        "Strains",
    "Stresses",             "Forces",
    "Displacement Error",   "Force Error",
    "Rotations",            "Torsions",
    "Couple Stresses",      "Force Moments",
    "Rotation Error",       "Force Moment Error"};

}  // namespace veltra
