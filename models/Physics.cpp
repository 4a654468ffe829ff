/*
 * Looks up names, symbols and areas of physical quantities, tracks the extremes of a quantity,
 * stores them under named keys, and computes deformed points and tensor intensities.
 * UpdateQuantityLimits gathers limits from arrays of values, and UniteQuantityLimits merges one
 * set of limits into another. TLimitsIO carries such a record to or from a TUntypedDataIO through
 * its Data pointer, without which no field is written or read. The lookups index tables by
 * enumeration ordinal, so table order and enumeration order must agree.
 */
#include "Physics.h"

#include <cmath>
#include <cstdint>

#include "Conversions.h"
#include "IO.Untyped.h"
#include "Models.Captions.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

namespace {

std::string ExpText(TFloat value) { return FloatToExpStr(value, true); }

// The index is not range-checked, so q must be below PhysicalQuantityCount.
const char* Symbol(TPhysicalQuantity q) { return PhysicalQuantitySymbols[q]; }

}  // namespace

const TStringArray& PhysicalStateCaptions() { return EnumCaptionTable<TPhysicalState>(); }
const TStringArray& PhysicalAreaCaptions() { return EnumCaptionTable<TPhysicalArea>(); }
const TStringArray& PhysicalQuantityCaptions() { return EnumCaptionTable<TPhysicalQuantity>(); }

std::string PhysicalStateName(TPhysicalState s) { return PhysicalStateCaptions().at(s); }

std::string PhysicalQuantityName(TPhysicalQuantity q, bool withSymbol) {
  std::string name = PhysicalQuantityCaptions().at(q);
  if (withSymbol) name += std::string(" (") + Symbol(q) + ")";
  return name;
}

bool QuantityHasValueKind(TPhysicalQuantity q, TMathValue kind) { return PhysicalQuantityValueKinds.at(q) == kind; }

// at() throws std::out_of_range for a number past the last quantity, where a plain index would
// read beyond the table.
TPhysicalArea QuantityArea(TPhysicalQuantity q) { return PhysicalQuantityAreas.at(q); }

TPhysicalQuantities QuantitiesOfArea(TPhysicalArea area) {
  TPhysicalQuantities result;
  // Scans the whole area table: paNuclearPhysics, for example, matches ordinals 17 and 18 and
  // gives pqRadiation and pqEnergy.
  for (int i = 0; i < PhysicalQuantityCount; ++i)
    if (PhysicalQuantityAreas[i] == area) result.Include(TPhysicalQuantity(i));
  return result;
}

// ---------------------------------------------------------------------------------------------
// Limits

void UpdateQuantityLimits(const TArray& values, const TVectorArray& coords, TQuantityLimits& limits, bool reset) {
  const std::size_t n = values.size();
  // The caller gives one point per value; a missing point stands as no place at all.
  auto place = [&coords](std::size_t i) { return i < coords.size() ? coords[i] : NaNVector; };
  if (reset) {
    if (n == 0) {
      // Saved first because the assignment of ZeroLimits overwrites it; the minimum's quantity
      // then serves both extremes.
      const TPhysicalQuantity quantity = limits.MinData.Quantity;
      limits = ZeroLimits;
      limits.MinData.Quantity = quantity;
      limits.MaxData.Quantity = quantity;
    } else {
      // Only value and place restart here: Quantity and Time of both extremes keep what they held
      // before the call.
      limits.MinData.Value = values[0];
      limits.MaxData.Value = values[0];
      limits.MinData.Coords = place(0);
      limits.MaxData.Coords = place(0);
    }
  }
  // With reset and values 3, 1, 5 both extremes start at 3, then 1 becomes the minimum and 5 the
  // maximum, so Delta is 4. Without reset the scan widens the limits passed in, which lets several
  // arrays be gathered one after another.
  for (std::size_t i = 0; i < n; ++i) {
    if (limits.MinData.Value > values[i]) {
      limits.MinData.Value = values[i];
      limits.MinData.Coords = place(i);
    } else if (values[i] > limits.MaxData.Value) {
      limits.MaxData.Value = values[i];
      limits.MaxData.Coords = place(i);
    }
  }
  limits.Delta = limits.MaxData.Value - limits.MinData.Value;
}

bool UniteQuantityLimits(const TQuantityLimits& source, TQuantityLimits& target, bool replace) {
  if (replace) {
    // Delta is copied along with the rest, and the answer is true even if source and target were
    // equal.
    target = source;
    return true;
  }
  bool changed = false;
  // The whole record moves, so place, time and quantity stay with their value. Uniting source 1..4
  // into target 2..5 takes the minimum 1, keeps the maximum 5 and makes Delta 4. A target of NaN
  // extremes is never widened this way; it needs replace first.
  if (target.MinData.Value > source.MinData.Value) {
    target.MinData = source.MinData;
    changed = true;
  }
  if (source.MaxData.Value > target.MaxData.Value) {
    target.MaxData = source.MaxData;
    changed = true;
  }
  if (changed) target.Delta = target.MaxData.Value - target.MinData.Value;
  return changed;
}

bool QuantityLimitsUndefined(const TQuantityLimits& limits) {
  // Places and times are not looked at, and a single number among the three makes the limits count
  // as defined.
  return std::isnan(limits.MinData.Value) && std::isnan(limits.MaxData.Value) && std::isnan(limits.Delta);
}

std::string QuantityDataText(const TQuantityData& data) {
  return std::string(Symbol(data.Quantity)) + "=" + ExpText(data.Value) + CR + VectorToStr(data.Coords) + CR +
         "Time" + "=" + ExpText(data.Time);
}

std::string QuantityLimitsText(const TQuantityLimits& limits) {
  // The heading symbol comes from the minimum alone, so the text assumes both extremes are of one
  // quantity.
  const TQuantityData& lo = limits.MinData;
  const TQuantityData& hi = limits.MaxData;
  return std::string(Symbol(lo.Quantity)) + CR + "Min=" + ExpText(lo.Value) + CR + VectorToStr(lo.Coords) + CR +
         "Time" + "=" + ExpText(lo.Time) + CR + "Max=" + ExpText(hi.Value) + CR + VectorToStr(hi.Coords) + CR +
         "Time" + "=" + ExpText(hi.Time);
}

// ---------------------------------------------------------------------------------------------
// Stored form of limits

void TLimitsIO::RegisterStoredRecord() { RegisterClasslessRecordKeys("Quantity", "MinValue"); }

// Writes the record, despite its name: the keys go out in a fixed order and FinishObjectData
// closes them, its result being the answer.
bool TLimitsIO::LoadByNames(TUntypedDataIO& untyped) {
  if (!Data) return false;
  // "Quantity" and "MinValue" come first: they are how the record is known (RegisterStoredRecord).
  untyped.WriteNamedData("Quantity", std::int32_t(Data->MinData.Quantity));
  untyped.WriteNamedDataFloat("MinValue", Data->MinData.Value);
  untyped.WriteNamedData("MinCoords", Data->MinData.Coords);
  untyped.WriteNamedDataFloat("MinTime", Data->MinData.Time);
  untyped.WriteNamedDataFloat("MaxValue", Data->MaxData.Value);
  untyped.WriteNamedData("MaxCoords", Data->MaxData.Coords);
  untyped.WriteNamedDataFloat("MaxTime", Data->MaxData.Time);
  untyped.WriteNamedDataFloat("Delta", Data->Delta);
  return untyped.FinishObjectData();
}

bool TLimitsIO::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (!Data) return false;
  if (dataname == "Quantity") {
    // Read into a local so that a refused number leaves both quantities as they were.
    std::int32_t q = 0;
    // A number outside the quantities is refused rather than taken as a quantity.
    if (!untyped.TryReadAnyIntByAttribute(q) || q < 0 || q >= PhysicalQuantityCount) return false;
    Data->MinData.Quantity = TPhysicalQuantity(q);
    Data->MaxData.Quantity = TPhysicalQuantity(q);
    return true;
  }
  if (dataname == "MinValue") return untyped.TryReadDataByAttributeFloat(Data->MinData.Value);
  if (dataname == "MinCoords") return untyped.TryReadDataByAttribute(Data->MinData.Coords);
  if (dataname == "MinTime") return untyped.TryReadDataByAttributeFloat(Data->MinData.Time);
  if (dataname == "MaxValue") return untyped.TryReadDataByAttributeFloat(Data->MaxData.Value);
  if (dataname == "MaxCoords") return untyped.TryReadDataByAttribute(Data->MaxData.Coords);
  if (dataname == "MaxTime") return untyped.TryReadDataByAttributeFloat(Data->MaxData.Time);
  // Taken as stored, not recomputed from the extremes.
  if (dataname == "Delta") return untyped.TryReadDataByAttributeFloat(Data->Delta);
  return false;
}

bool TLimitsIO::ReadByNames(TUntypedDataIO& untyped) {
  // ReadByName is virtual, so the lambda reaches an override in a derived class.
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

bool TLimitsIO::WriteLimitsByNames(TUntypedDataIO& untyped, TQuantityLimits& data) {
  TLimitsIO io;
  // The temporary reader or writer only borrows the caller's record, for the length of this call.
  io.Data = &data;
  return io.LoadByNames(untyped);
}

bool TLimitsIO::ReadLimitsByNames(TUntypedDataIO& untyped, TQuantityLimits& data) {
  TLimitsIO io;
  io.Data = &data;
  return io.ReadByNames(untyped);
}

// ---------------------------------------------------------------------------------------------
// Deformation and tensor intensity

int DeformPoints(const TVectorArray& points, const TVectorArray& displacements, TFloat scale, const TVector& shift,
                 TVectorArray& result) {
  // Cleared before the lengths are compared, so result must be a different array from points and
  // displacements.
  result.clear();
  if (points.size() != displacements.size()) return 0;
  result.resize(points.size());
  // The scale applies to the displacement only, not to the shift: coordinate 1, displacement 0.02,
  // scale 10 and shift 5 give 6.2.
  for (std::size_t i = 0; i < points.size(); ++i)
    for (int c = 0; c < 3; ++c) result[i][c] = points[i][c] + (displacements[i][c] * scale + shift[c]);
  return int(points.size());
}

TFloat TenzorIntensity(const TTenzor& t) {
  const TFloat i1 = TenzorFirstInvariant(t);
  const TFloat i2 = TenzorSecondInvariant(t);
  // Uniaxial stress 100 has I1 = 100 and I2 = 0, giving 100; equal stresses p on all axes have I1
  // = 3p and I2 = 3p^2, giving 0.
  TFloat radicand = i1 * i1 - 3 * i2;
  // For a state near the hydrostatic one the two terms cancel and rounding may leave a tiny
  // negative remainder: that is a zero intensity, not a failure.
  if (radicand < 0 && -radicand <= 1e-12 * (i1 * i1 + 3 * std::fabs(i2))) radicand = 0;
  // The tolerance is relative to the size of the terms: I1 = 3 and I2 = 3 allow about -1.8e-11. A
  // radicand further below zero is left alone and yields NaN.
  return std::sqrt(radicand);
}

void TenzorIntensities(TArray& result, const TTenzorArray& tensors) {
  // Sized to the input, so older contents are overwritten and no tensors give an empty result.
  result.resize(tensors.size());
  for (std::size_t i = 0; i < tensors.size(); ++i) result[i] = TenzorIntensity(tensors[i]);
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TLimitsIO)
    .RecordKeys({"Quantity", "MinValue", "MinCoords", "MinTime", "MaxValue", "MaxCoords", "MaxTime", "Delta"})
    .Method("LoadByNames", &TLimitsIO::LoadByNames)
    .Method("ReadByNames", &TLimitsIO::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TQuantityCalculator)
VELTRA_END_CLASS

}  // namespace veltra
