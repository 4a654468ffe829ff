/*
 * Implements a radiation source on a solid: its numbering, settings, glyph and named records. The
 * numeric setters check a value before they store it and then rebuild the glyph, so a refused
 * value leaves the source as it was. ReadByName stores into the fields directly, without the
 * setters and without rebuilding the glyph. One range object serves SetEnergy, SourceEnergyCovered
 * and the class declaration, which keeps their limits the same. The glyph is three parallel arrays
 * of nodes, vectors and tangents, which PlotDirections draws.
 */
#include "Measuring.Sources.h"

#include <any>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>

#include "BaseWrappers.h"
#include "Conversions.h"
#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.Solids.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "photrak.h"

namespace veltra {

namespace {

TClassIDCounter gSourceCounter;

TStringArray& RadiationTypeCaptionTable() {
  static TStringArray captions;
  return captions;
}

}  // namespace

namespace {

// The energies the engine's tables cover: it truncates an energy to whole electronvolts, so the last
// one it takes lies just below the electronvolt after its top.
const TPropertyRange& SourceEnergyRange() {
  // Built once, on first use. BelowHi leaves the upper end out: PHOTRAK_MAX_ENERGY + 0.5 is still
  // covered, PHOTRAK_MAX_ENERGY + 1 is not.
  static const TPropertyRange range = [] {
    TPropertyRange r{PHOTRAK_MIN_ENERGY, TFloat(PHOTRAK_MAX_ENERGY) + 1, TOutOfRangeOnRead::Keep, TRangeEnds::BelowHi};
    r.RefusalText = [](TObject& o, double energy) { return SourceEnergyRefusal(ObjectCaption(o), energy); };
    return r;
  }();
  return range;
}

}  // namespace

bool SourceEnergyCovered(TFloat energy) { return SourceEnergyRange().HoldsNumber(energy); }

// With an empty source name the " for " part is dropped and the text goes straight on to the
// colon.
std::string SourceEnergyRefusal(const std::string& source, TFloat energy) {
  return "Energy OUT OF RANGE" + (source.empty() ? std::string() : " for " + source) + " : " + FloatToStr(energy) +
         " eV (the engine's tables cover 1 eV to 10 MeV)";
}

const TStringArray& RadiationTypeCaptions() { return RadiationTypeCaptionTable(); }
void FillRadiationTypeCaptions() { GetEnumNames(TypeInfo<TRadiationType>(), true, RadiationTypeCaptionTable()); }
void ClearRadiationTypeCaptions() { RadiationTypeCaptionTable().clear(); }

int TSource::NextID() { return gSourceCounter.Next(); }
void TSource::SetCurrentID(int value) { gSourceCounter.Set(value); }
void TSource::ResetCurrentID() { gSourceCounter.Reset(); }
int TSource::CurrentID() { return gSourceCounter.Current(); }
// Hands out the counter itself, so a change made through the reference shows in the next NextID.
TObjectIDCounter& TSource::IDCounter() { return gSourceCounter; }
void TSource::UpdateCurrentID(const TGeomObjectArray& objects) { gSourceCounter.Update(objects); }

void TSource::Create() {
  inherited::Create();
  FRadiationType = TRadiationType::rtPoint;
  FEnergy = 1000;
  FEnergyOut = 100;
  FActivity = 1;
  FDirection = {0, 0, 1};
  // Both angles at zero mean no cone: BuildPointGlyph then draws six arrows along the axes.
  FAngle1 = 0;
  FAngle2 = 0;
  SetLColor({1, 1, 0});
}

void TSource::Create(TBaseSolid* anOrigin, TRadiationType t, TFloat e) {
  inherited::Create(anOrigin);
  FRadiationType = t;
  FEnergy = e;
  // Must come after the type is stored, because the type chooses the glyph.
  UpdateGlyph();
}

void TSource::UpdateGlyph() {
  inherited::UpdateGlyph();
  // Without a solid, the glyph stays as the inherited call left it.
  if (!Objective()) return;
  switch (FRadiationType) {
    case TRadiationType::rtPoint: BuildPointGlyph(); break;
    case TRadiationType::rtSurface: SampleObjectiveSurfaces(); break;
    case TRadiationType::rtVolume: BuildVolumeGlyph(); break;
  }
}

void TSource::BuildPointGlyph() {
  ClearGlyph();
  if (FAngle1 == 0 && FAngle2 == 0) {
    const TVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    FVectors = {x, y, z, ScaledVector(x, -1), ScaledVector(y, -1), ScaledVector(z, -1)};
    // Each tangent is an axis at right angles to the arrow of the same index: z for the arrows
    // along x and y, x for those along z.
    FTangents = {z, z, x, z, z, x};
    FNodes.assign(6, FCenter);
    return;
  }
  // Normalised again because ReadByName can store a direction of another length than one.
  const TVector d = NormalizedVector(FDirection);
  const TVector p = PerpendicularVector(d, true);
  for (TFloat a : {FAngle1, FAngle2}) {
    // Tilts the axis d by the angle a towards its perpendicular p. With a = pi/2 the sine is 1 and
    // the cosine 0, so w is p itself. Each angle gives a ring of eight arrows, 45 degrees apart
    // about d, so a cone glyph has 16 nodes.
    const TVector w = VectorSum(ScaledVector(p, std::sin(a)), ScaledVector(d, std::cos(a)));
    for (int i = 0; i < 8; ++i) {
      const TVector v = RotateVectorAroundAxis(w, d, i * 2 * std::numbers::pi / 8);
      FNodes.push_back(FCenter);
      FVectors.push_back(v);
      FTangents.push_back(NormalVector(d, v, true));
    }
  }
}

void TSource::BuildVolumeGlyph() {
  ClearGlyph();
  // Fractions of a quarter turn. Four quarters of phi and two of theta with three samples each way
  // give 4 * 2 * 3 * 3 = 72 nodes.
  const TFloat params[] = {0.16, 0.5, 0.84};
  const TFloat r = FLinearScale / 3;
  TBaseSystem* spherical = NewObject<TSphericalSystem>();
  try {
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 2; ++b)
        for (TFloat s1 : params)
          for (TFloat s2 : params) {
            const TFloat phi = a * std::numbers::pi / 2 + s1 * std::numbers::pi / 2;
            // Theta runs from 0.16 * pi/2 = 0.08 pi to pi/2 + 0.84 * pi/2 = 0.92 pi, so no sample
            // falls on a pole, where the direction of e_phi is undefined.
            const TFloat theta = b * std::numbers::pi / 2 + s2 * std::numbers::pi / 2;
            TBasis basis{};
            // The basis is taken on the unit sphere; the radius r of the glyph comes in only when
            // the node is placed.
            spherical->GetGlobalBasis({1, phi, theta}, basis);
            // Row k of the basis is the k-th basis vector: e_r, e_phi, e_theta.
            const TVector er = basis[0], ephi = basis[1];
            FNodes.push_back(VectorSum(FCenter, ScaledVector(er, r)));
            FVectors.push_back(er);
            FTangents.push_back(ephi);
          }
  } catch (...) {
    // The coordinate system is a raw pointer owned by this function, so it is freed here before
    // the exception goes on, and after the try block when nothing is thrown.
    Free(spherical);
    throw;
  }
  Free(spherical);
}

void TSource::PlotDirections() {
  inherited::PlotDirections();
  if (Vectored())
    PlotArrows(FNodes, FVectors, FTangents, FLinearScale * VectorPlotScale(), {}, LColor(), LineWidth(), false, false);
}

void TSource::SetRadiationType(TRadiationType value) {
  FRadiationType = value;
  UpdateGlyph();
}

void TSource::SetEnergy(TFloat value) {
  // Throws with the same wording the declared range uses, before the field changes.
  if (!SourceEnergyCovered(value)) throw EPropertyError(SourceEnergyRefusal(Name(), value));
  FEnergy = value;
  UpdateGlyph();
}

void TSource::SetEnergyOut(TFloat value) {
  // The property name selects the range declared for it at the end of the file, so the two
  // spellings must agree.
  RequireDeclared(*this, "EnergyOut", value);
  FEnergyOut = value;
  UpdateGlyph();
}

void TSource::SetActivity(TFloat value) {
  RequireDeclared(*this, "Activity", value);
  FActivity = value;
  UpdateGlyph();
}

void TSource::SetCollimationAngle1(TFloat value) {
  RequireDeclared(*this, "CollimationAngle1", value);
  FAngle1 = value;
  UpdateGlyph();
}

void TSource::SetCollimationAngle2(TFloat value) {
  RequireDeclared(*this, "CollimationAngle2", value);
  FAngle2 = value;
  UpdateGlyph();
}

void TSource::SetOriginal(TBaseSolid* value) { SetObjective(value); }

void TSource::SetDirection(const TVector& value) {
  // Normalised, a vector without a usable length would be the zero vector: a cone about no axis,
  // from which the engine emits nothing.
  RequireDeclaredInvariantsOf(*this, "RadiationDirection", TValue(std::any(value)));
  FDirection = value;
  // The length carries no meaning: (0, 0, 5) is stored as (0, 0, 1).
  NormalizeVector(FDirection);
  UpdateGlyph();
}

TVectorWrapper* TSource::RadiationDirection() const {
  // Each call makes a new wrapper, which the caller must free; CallerFreesValue in the class
  // declaration says so to users of the property.
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(FDirection);
  return w;
}

void TSource::SetRadiationDirection(TVectorWrapper* value) {
  // A null wrapper leaves the direction unchanged.
  if (value) SetDirection(value->Value());
}

bool TSource::LoadByNames(TUntypedDataIO& untyped) {
  // The inherited data goes first; if that fails, none of the source's own values are written.
  if (!inherited::LoadByNames(untyped)) return false;
  // Written as its ordinal, so the order of the enumerators is part of the stored format.
  untyped.WriteNamedData("RadiationType", std::int32_t(FRadiationType));
  untyped.WriteNamedDataFloat("Energy", FEnergy);
  untyped.WriteNamedDataFloat("EnergyOut", FEnergyOut);
  untyped.WriteNamedDataFloat("Activity", FActivity);
  untyped.WriteNamedData("Direction", FDirection);
  untyped.WriteNamedDataFloat("Angle1", FAngle1);
  untyped.WriteNamedDataFloat("Angle2", FAngle2);
  return true;
}

// False stands both for a key that is not known here and for a value that could not be read.
bool TSource::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  // The count passed is one past rtVolume, so an enumerator added after it would need this bound
  // raised.
  if (dataname == "RadiationType")
    return TryReadOrdinalByAttribute(untyped, dataname, int(TRadiationType::rtVolume) + 1, FRadiationType);
  // The engine runs with these as they stand: NaN or an infinity would fail every photon unexplained.
  if (dataname == "Energy") return TryReadFiniteFloatByAttribute(untyped, dataname, Name(), FEnergy);
  if (dataname == "EnergyOut") return TryReadFiniteFloatByAttribute(untyped, dataname, Name(), FEnergyOut);
  if (dataname == "Activity") return TryReadFiniteFloatByAttribute(untyped, dataname, Name(), FActivity);
  if (dataname == "Direction") return TryReadFiniteVectorByAttribute(untyped, dataname, Name(), FDirection);
  // A cone wider than a half turn says nothing more: an angle an earlier release took beyond it
  // (+infinity among them) opens at a half turn, named.
  for (auto [key, property, field] : {std::tuple{"Angle1", "CollimationAngle1", &FAngle1},
                                      std::tuple{"Angle2", "CollimationAngle2", &FAngle2}}) {
    if (dataname != key) continue;
    // Read into a local, so a failed read leaves the field alone. The range check can change the
    // local to the nearest bound: a stored 4 becomes pi.
    TFloat angle = 0;
    if (!untyped.TryReadDataByAttributeFloat(angle) ||
        !StoredValueInDeclaredRange(untyped, *this, property, Name(), angle))
      return false;
    *field = angle;
    return true;
  }
  return false;
}

// The record keys match those LoadByNames writes and ReadByName compares. Some differ from the
// property names: Angle1 is CollimationAngle1 and Direction is RadiationDirection, so renaming a
// property need not touch stored files.
VELTRA_BEGIN_CLASS(TSource)
    .RecordKeys({"RadiationType", "Energy", "EnergyOut", "Activity", "Direction", "Angle1", "Angle2"})
    .Property("Original", &TSource::Original, &TSource::SetOriginal)
    .Invariant(piResolves)
    .Property("RadiationType", &TSource::RadiationType, &TSource::SetRadiationType)
    // What the engine's tables cover, refused in the words the solve's set-up uses for one a file
    // holds: an older release took any finite energy, and such a file opens as it was.
    .Property("Energy", &TSource::Energy, &TSource::SetEnergy)
    .Range(SourceEnergyRange().Lo, SourceEnergyRange().Hi, SourceEnergyRange().OnRead, SourceEnergyRange().Ends)
    .RangeRefusedAs([](TSource& s, double energy) { return SourceEnergyRange().RefusalText(s, energy); })
    // An older file may hold values outside these: the solve's set-up judges them as they stand.
    .Property("EnergyOut", &TSource::EnergyOut, &TSource::SetEnergyOut)
    .Range(0, 100, TOutOfRangeOnRead::Keep)
    .Property("Activity", &TSource::Activity, &TSource::SetActivity)
    .Range(0, 1, TOutOfRangeOnRead::Keep)
    // Half-angles of the cone, in radians: beyond a half turn a cone says nothing more.
    .Property("CollimationAngle1", &TSource::CollimationAngle1, &TSource::SetCollimationAngle1)
    .Range(0, std::numbers::pi, TOutOfRangeOnRead::NearestBound)
    .Property("CollimationAngle2", &TSource::CollimationAngle2, &TSource::SetCollimationAngle2)
    .Range(0, std::numbers::pi, TOutOfRangeOnRead::NearestBound)
    .Property("RadiationDirection", &TSource::RadiationDirection, &TSource::SetRadiationDirection).CallerFreesValue()
    .Invariant(piDirection)
VELTRA_END_CLASS

}  // namespace veltra
