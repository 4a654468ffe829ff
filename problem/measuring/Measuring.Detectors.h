#pragma once
// A detector on a solid: a reference energy and the energy resolution at it. Its glyph samples the
// solid's surfaces with the arrows turned inward. Detectors number themselves with a counter of
// their own. The inspector shows the resolution as "EnergyResulution"; the file key is
// "EnergyResolution". The writers refuse values outside the declared ranges (energy 0 or more,
// resolution 0..100); a file's finite values are taken as stored.

#include <string>
#include <vector>

#include "Measuring.h"

namespace veltra {

class TDetector : public TObjective {
  VELTRA_CLASS(TDetector, TObjective)

  using TObjective::Create;
  void Create() override;
  std::string ClassTypeWord() const override { return "Detector"; }

  static int NextID();
  static void SetCurrentID(int value);
  static void ResetCurrentID();
  static int CurrentID();
  static TObjectIDCounter& IDCounter();
  static void UpdateCurrentID(const TGeomObjectArray& objects);
  int NewObjectID() override { return NextID(); }
  std::string ObjectiveRow() const override { return "Target"; }

  void UpdateGlyph() override;
  bool SamplesObjectiveSurfaces() const override { return true; }
  void PlotDirections() override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

  TBaseSolid* Target() const { return Objective(); }
  // Refuses a solid the geometry of its model does not hold, as the row does.
  void SetTarget(TBaseSolid* value);
  TFloat Energy() const { return FEnergy; }
  void SetEnergy(TFloat value);
  TFloat EnergyResulution() const { return FEnergyResolution; }
  void SetEnergyResulution(TFloat value);

 private:
  TFloat FEnergy = 0;
  TFloat FEnergyResolution = 0;
};

using TDetectors = std::vector<TDetector*>;

}  // namespace veltra
