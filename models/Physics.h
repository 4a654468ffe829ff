#pragma once
// The vocabulary of physics shared by materials, conditions, results and trajectories: states of
// matter, areas of physics, the 19 physical quantities with their symbols, short designations,
// value kinds and areas, the limits (extremes) of a quantity with their text and stored form, and
// the calculator interface through which quantities are computed at points.
//
// Symbols are not unique: pqStrain and pqEnergy are both "E" (and "e").
//
// Limits follow IEEE rules: comparisons with NaN are false, so a NaN value never becomes an
// extreme and a NaN extreme is never replaced. UndefinedLimits (all NaN) is where limits start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Mathematics.h"
#include "Reflection.h"

namespace veltra {

class TUntypedDataIO;

enum TPhysicalState : std::uint8_t { psVacuum, psGas, psLiquid, psSolid, psPlasma };
enum TPhysicalArea : std::uint8_t { paGeneral, paThermodynamics, paElectromagnetism, paMechanics, paNuclearPhysics };
enum TPhysicalQuantity : std::uint8_t {
  pqValue, pqTemperature, pqGradient, pqHeatFlow, pqElectricPotential, pqElectricField,
  pqElectricDisplacement, pqElectricSurfaceForce, pqElectricChargeSurfaceDensity, pqDisplacement,
  pqStrain, pqStress, pqForce, pqRotation, pqTorsion, pqCoupleStress, pqForceMoment, pqRadiation,
  pqEnergy
};
inline constexpr int PhysicalQuantityCount = 19;

VELTRA_ENUM_INFO(TPhysicalState, psVacuum, psGas, psLiquid, psSolid, psPlasma);
VELTRA_ENUM_INFO(TPhysicalArea, paGeneral, paThermodynamics, paElectromagnetism, paMechanics, paNuclearPhysics);
VELTRA_ENUM_INFO(TPhysicalQuantity, pqValue, pqTemperature, pqGradient, pqHeatFlow, pqElectricPotential,
                 pqElectricField, pqElectricDisplacement, pqElectricSurfaceForce,
                 pqElectricChargeSurfaceDensity, pqDisplacement, pqStrain, pqStress, pqForce, pqRotation,
                 pqTorsion, pqCoupleStress, pqForceMoment, pqRadiation, pqEnergy);

using TPhysicalQuantities = TSet<TPhysicalQuantity>;
VELTRA_SET_INFO(TPhysicalQuantities, TPhysicalQuantity);

// By ordinal of TPhysicalQuantity.
inline constexpr std::array<const char*, PhysicalQuantityCount> PhysicalQuantitySymbols = {
    "VALUE", "T", "G", "Q", "EP", "EF", "ED", "ESF", "ECSD", "U", "E", "S", "F", "W", "X", "Y", "M", "R", "E"};
inline constexpr std::array<const char*, PhysicalQuantityCount> PhysicalQuantityDesignations = {
    "value", "t", "g", "q", "ep", "ef", "ed", "esf", "ecsd", "u", "e", "s", "f", "w", "x", "y", "m", "r", "e"};
inline constexpr std::array<TMathValue, PhysicalQuantityCount> PhysicalQuantityValueKinds = {
    mvScalar, mvScalar, mvVector, mvVector, mvScalar, mvVector, mvVector, mvVector, mvScalar, mvVector,
    mvTenzor, mvTenzor, mvVector, mvVector, mvTenzor, mvTenzor, mvVector, mvScalar, mvScalar};
inline constexpr std::array<TPhysicalArea, PhysicalQuantityCount> PhysicalQuantityAreas = {
    paGeneral,          paThermodynamics,   paThermodynamics,   paThermodynamics,   paElectromagnetism,
    paElectromagnetism, paElectromagnetism, paElectromagnetism, paElectromagnetism, paMechanics,
    paMechanics,        paMechanics,        paMechanics,        paMechanics,        paMechanics,
    paMechanics,        paMechanics,        paNuclearPhysics,   paNuclearPhysics};

// Display names in ordinal order, built once on first use.
const TStringArray& PhysicalStateCaptions();
const TStringArray& PhysicalAreaCaptions();
const TStringArray& PhysicalQuantityCaptions();

std::string PhysicalStateName(TPhysicalState s);
// The display name; withSymbol appends " (", the symbol and ")": Temperature (T).
std::string PhysicalQuantityName(TPhysicalQuantity q, bool withSymbol);
bool QuantityHasValueKind(TPhysicalQuantity q, TMathValue kind);
TPhysicalArea QuantityArea(TPhysicalQuantity q);
// The quantities whose area is the given one.
TPhysicalQuantities QuantitiesOfArea(TPhysicalArea area);

// ---------------------------------------------------------------------------------------------
// Limits of a quantity

// One extreme of a quantity: its value, where and when it occurs.
struct TQuantityData {
  TPhysicalQuantity Quantity = pqValue;
  TFloat Value = 0;
  TVector Coords = ZeroVector;
  TFloat Time = 0;
};

struct TQuantityLimits {
  TQuantityData MinData;
  TQuantityData MaxData;
  TFloat Delta = 0;  // MaxData.Value - MinData.Value
};
using PLimits = TQuantityLimits*;
using TQuantitiesLimits = std::vector<TQuantityLimits>;

inline constexpr TQuantityLimits ZeroLimits{};
inline constexpr TQuantityLimits UndefinedLimits{{pqValue, NaN, NaNVector, NaN}, {pqValue, NaN, NaNVector, NaN}, NaN};

// coords holds one point per value. With reset the extremes restart from the first value (or,
// without values, from ZeroLimits with the quantity kept). A value that lowers the minimum is not
// also tried as a maximum; ties keep the first occurrence; Delta is always recomputed.
void UpdateQuantityLimits(const TArray& values, const TVectorArray& coords, TQuantityLimits& limits, bool reset);
// With replace the target becomes the source. Otherwise each extreme of the source that goes
// beyond the target's replaces it whole. True when the target changed.
bool UniteQuantityLimits(const TQuantityLimits& source, TQuantityLimits& target, bool replace);
// The two values and Delta are all NaN.
bool QuantityLimitsUndefined(const TQuantityLimits& limits);
std::string QuantityDataText(const TQuantityData& data);
std::string QuantityLimitsText(const TQuantityLimits& limits);

// The stored form of limits, read and written under a key the caller has handled:
// "Quantity" (integer, the minimum's quantity), "MinValue", "MinCoords", "MinTime", "MaxValue",
// "MaxCoords", "MaxTime", "Delta", then "_ENDOFD_". Reading gives both extremes the one quantity.
class TLimitsIO : public TPersistent {
  VELTRA_CLASS(TLimitsIO, TPersistent)

  PLimits Data = nullptr;

  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);

  static bool WriteLimitsByNames(TUntypedDataIO& untyped, TQuantityLimits& data);
  static bool ReadLimitsByNames(TUntypedDataIO& untyped, TQuantityLimits& data);
  // The record is stored without its class name: the store knows it by its first key, "Quantity",
  // once this is called (by the families whose records hold limits, when they are registered).
  static void RegisterStoredRecord();
};

// ---------------------------------------------------------------------------------------------
// Calculation of quantities at points (an interface; every operation answers success)

class TQuantityCalculator : public TPersistent {
  VELTRA_CLASS(TQuantityCalculator, TPersistent)

  virtual bool CalculateScalarFunctions(TPhysicalQuantity quantity, const TVectorArray& points,
                                        const TVectorArray& planes, TMatrix& functions) = 0;
  virtual bool CalculateVectorFunctions(TPhysicalQuantity quantity, const TVectorArray& points,
                                        const TVectorArray& planes, TVectorMatrix& functions) = 0;
  virtual bool CalculateTenzorFunctions(TPhysicalQuantity quantity, const TVectorArray& points,
                                        const TVectorArray& normals, TTenzorMatrix& functions) = 0;
  virtual bool CalculateScalars(TPhysicalQuantity quantity, const TVectorArray& points, const TVectorArray& planes,
                                TArray& values) = 0;
  virtual bool CalculateVectors(TPhysicalQuantity quantity, const TVectorArray& points, const TVectorArray& planes,
                                TVectorArray& values) = 0;
  virtual bool CalculateTenzors(TPhysicalQuantity quantity, const TVectorArray& points, TTenzorArray& values) = 0;
};

// ---------------------------------------------------------------------------------------------
// Deformation and tensor intensity

// result[i] = points[i] + displacements[i] * scale + shift; the number of points, or 0 and an
// empty result when the two arrays differ in length.
int DeformPoints(const TVectorArray& points, const TVectorArray& displacements, TFloat scale, const TVector& shift,
                 TVectorArray& result);
// sqrt(I1^2 - 3 I2): for a stress tensor, the equivalent stress.
TFloat TenzorIntensity(const TTenzor& t);
void TenzorIntensities(TArray& result, const TTenzorArray& tensors);

}  // namespace veltra
