#pragma once
// A gamma source on a solid: its kind (point, surface or volume emitter), the energy and yield of
// its emission line, its activity and an optional emission cone (a direction and two polar
// angles). Sources number themselves with a counter of their own, apart from detectors and from
// the counter that plain geometry objects share.
//
// Property writers refuse a value outside the range declared in the class description, naming the
// property (the box the object inspector shows), and rebuild the glyph; the energy is refused when
// the transport engine's tables do not cover it, since a source of it could never be solved.
// Values read from a file are taken as stored, finite ones even outside those ranges, without a
// glyph rebuild: the solve's set-up refuses what the engine cannot run (a direction without length
// included, which only a collimated source uses). A radiation-type value
// outside the type is refused when reading.
//
// Glyphs: a point source draws six axis arrows when isotropic, else two rings of eight arrows on
// the cone's angles; a surface source samples the solid's surfaces; a volume source draws 72
// outward arrows from a sphere of a third of the linear scale about the centre.

#include <cstdint>
#include <string>
#include <vector>

#include "Measuring.h"

namespace veltra {

class TVectorWrapper;

enum class TRadiationType : std::uint8_t { rtPoint, rtSurface, rtVolume };
VELTRA_ENUM_INFO(TRadiationType, rtPoint, rtSurface, rtVolume);

// "Point", "Surface", "Volume"; filled by the measuring registration, empty before it and after
// its removal.
const TStringArray& RadiationTypeCaptions();
void FillRadiationTypeCaptions();
void ClearRadiationTypeCaptions();

// Whether the engine's tables cover a source line of that energy (eV): whole electronvolts, as the
// engine truncates them, from 1 eV to 10 MeV; so at least 1 eV and below 10 000 001 eV. This is the
// range the class description declares with the source's "Energy".
bool SourceEnergyCovered(TFloat energy);
// Why a source's energy is refused: "Energy OUT OF RANGE for <source> : <energy> eV (the engine's
// tables cover 1 eV to 10 MeV)"; without a source name the part "for <source>" is left out.
std::string SourceEnergyRefusal(const std::string& source, TFloat energy);

class TSource : public TObjective {
  VELTRA_CLASS(TSource, TObjective)

  using TObjective::Create;
  void Create() override;
  // A source of kind t and energy e on the solid (no range checks), with its glyph.
  virtual void Create(TBaseSolid* anOrigin, TRadiationType t, TFloat e);
  std::string ClassTypeWord() const override { return "Source"; }

  // The class's own ID counter.
  static int NextID();
  static void SetCurrentID(int value);
  static void ResetCurrentID();
  static int CurrentID();
  static TObjectIDCounter& IDCounter();
  static void UpdateCurrentID(const TGeomObjectArray& objects);
  int NewObjectID() override { return NextID(); }
  std::string ObjectiveRow() const override { return "Original"; }

  void UpdateGlyph() override;
  bool SamplesObjectiveSurfaces() const override { return FRadiationType == TRadiationType::rtSurface; }
  void PlotDirections() override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  TBaseSolid* Original() const { return Objective(); }
  // Refuses a solid the geometry of its model does not hold, as the row does.
  void SetOriginal(TBaseSolid* value);
  TRadiationType RadiationType() const { return FRadiationType; }
  void SetRadiationType(TRadiationType value);
  TFloat Energy() const { return FEnergy; }
  // Raises EPropertyError, keeping the energy, for one the engine's tables do not cover.
  void SetEnergy(TFloat value);
  TFloat EnergyOut() const { return FEnergyOut; }
  void SetEnergyOut(TFloat value);
  TFloat Activity() const { return FActivity; }
  void SetActivity(TFloat value);
  TFloat CollimationAngle1() const { return FAngle1; }
  void SetCollimationAngle1(TFloat value);
  TFloat CollimationAngle2() const { return FAngle2; }
  void SetCollimationAngle2(TFloat value);
  const TVector& Direction() const { return FDirection; }
  // Raises ERangeError, keeping the direction, for a vector that gives none (UsableDirection of
  // PropertyInvariants.h): the invariant "RadiationDirection" declares.
  void SetDirection(const TVector& value);
  // A new wrapper holding a copy of the direction; the caller frees it.
  TVectorWrapper* RadiationDirection() const;
  void SetRadiationDirection(TVectorWrapper* value);

 private:
  void BuildPointGlyph();
  void BuildVolumeGlyph();

  TRadiationType FRadiationType = TRadiationType::rtPoint;
  TFloat FEnergy = 0;
  TFloat FEnergyOut = 0;
  TFloat FActivity = 0;
  TVector FDirection = ZeroVector;
  TFloat FAngle1 = 0;
  TFloat FAngle2 = 0;
};

using TSources = std::vector<TSource*>;

}  // namespace veltra
