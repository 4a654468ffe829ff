#include "Measuring.Detectors.h"

#include <limits>
#include <string>

#include "Geometry.Solids.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "ScalarMath.h"
#include "VectorMath.h"
#include "photrak.h"

namespace veltra {

namespace {
TClassIDCounter gDetectorCounter;
}  // namespace

int TDetector::NextID() { return gDetectorCounter.Next(); }
void TDetector::SetCurrentID(int value) { gDetectorCounter.Set(value); }
void TDetector::ResetCurrentID() { gDetectorCounter.Reset(); }
int TDetector::CurrentID() { return gDetectorCounter.Current(); }
TObjectIDCounter& TDetector::IDCounter() { return gDetectorCounter; }
void TDetector::UpdateCurrentID(const TGeomObjectArray& objects) { gDetectorCounter.Update(objects); }

void TDetector::Create() {
  inherited::Create();
  FEnergy = 662000;
  FEnergyResolution = 10;
  SetLColor({0, 0, 1});
}

void TDetector::SetTarget(TBaseSolid* value) { SetObjective(value); }

void TDetector::UpdateGlyph() {
  inherited::UpdateGlyph();
  if (!Objective()) return;
  SampleObjectiveSurfaces();
  // The arrows point into the solid.
  for (TVector& v : FVectors) v = ScaledVector(v, -1);
}

void TDetector::PlotDirections() {
  inherited::PlotDirections();
  if (Vectored())
    PlotArrows(FNodes, FVectors, FTangents, FLinearScale * VectorPlotScale(), {}, LColor(), LineWidth(), true, false);
}

void TDetector::SetEnergy(TFloat value) {
  RequireDeclared(*this, "Energy", value);
  FEnergy = value;
}

void TDetector::SetEnergyResulution(TFloat value) {
  RequireDeclared(*this, "EnergyResulution", value);
  FEnergyResolution = value;
}

bool TDetector::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("Energy", FEnergy);
  untyped.WriteNamedDataFloat("EnergyResolution", FEnergyResolution);
  return true;
}

bool TDetector::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  // The energy only sets where the resolution is given: one an earlier release took beyond every
  // photon (+infinity among them) opens at the highest the engine follows, named.
  if (dataname == "Energy") {
    TFloat energy = 0;
    if (!untyped.TryReadDataByAttributeFloat(energy) ||
        !StoredValueInDeclaredRange(untyped, *this, "Energy", Name(), energy))
      return false;
    FEnergy = energy;
    return true;
  }
  // The spectra are binned with this as it stands.
  if (dataname == "EnergyResolution")
    return TryReadFiniteFloatByAttribute(untyped, dataname, Name(), FEnergyResolution);
  return false;
}

VELTRA_BEGIN_CLASS(TDetector)
    .RecordKeys({"Energy", "EnergyResolution"})
    .Property("Target", &TDetector::Target, &TDetector::SetTarget)
    .Invariant(piResolves)
    // No photon the engine follows has more energy than its tables cover.
    .Property("Energy", &TDetector::Energy, &TDetector::SetEnergy)
    .Range(0, PHOTRAK_MAX_ENERGY, TOutOfRangeOnRead::NearestBound)
    // An older file may hold a resolution outside this; the engine takes it as it stands.
    .Property("EnergyResulution", &TDetector::EnergyResulution, &TDetector::SetEnergyResulution)
    .Range(0, 100, TOutOfRangeOnRead::Keep)
VELTRA_END_CLASS

}  // namespace veltra
