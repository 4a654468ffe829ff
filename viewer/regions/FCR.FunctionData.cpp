/*
 * Keeps the basis families one physics of a region offers and the part of them that is selected,
 * with counts, harmonic numbers and periods, and moves all of it to and from a named record.
 * Create stores the offered sets first; the two set setters intersect a request with them and
 * recount, so a selection made through them stays within the offer. Reading by name fills the
 * fields directly, past the setters, and StoredValuesWithinLimits is the separate check of what
 * came in. The sets cross the stream as raw 64-bit integers under a Double tag.
 */
#include "FCR.FunctionData.h"

#include <bit>

#include "IO.StoredLimits.h"
#include "IO.Untyped.h"

namespace veltra {

TFCRFunctionClass MakeFCRFunctionClass(TMathFunctionClass math, TSpaceFunctionClass space,
                                       TTimeFunctionClass time, const TParityFunctionClass (&parity)[3]) {
  TFCRFunctionClass c;
  for (int i = 0; i < 3; ++i) c.Parity[i] = parity[i];
  c.Math = math;
  c.Space = space;
  c.Time = time;
  return c;
}

void TFCRFunctionData::Create(TFCRFunctionNumbers nfixed, TFCRFunctionNumbers pfixed) {
  // The offered sets must be in place before the two setters at the end run, because those
  // intersect with them; with the sets still empty, every requested family would be dropped.
  fNonPeriodicFixedNumbers = nfixed;
  fPeriodicFixedNumbers = pfixed;
  fXPeriodic = {0, 0, 0};
  fXPeriods = {1.0, 1.0, 1.0};
  fTimePeriodic = 10;
  fTimePeriod = 1.0;
  SetNonPeriodicNumbers(nfixed);
  SetPeriodicNumbers(pfixed);
}

TFCRFunctionData* TFCRFunctionData::New(TFCRFunctionNumbers nfixed, TFCRFunctionNumbers pfixed) {
  // The bare object has zero periods and counts; Create brings it to a usable state with periods
  // of 1.
  auto* data = new TFCRFunctionData();
  data->Create(nfixed, pfixed);
  return data;
}

void TFCRFunctionData::Assign(const TFCRFunctionData& source) {
  fNonPeriodicFixedNumbers = source.fNonPeriodicFixedNumbers;
  fNonPeriodicNumbers = source.fNonPeriodicNumbers;
  fNonPeriodic = source.fNonPeriodic;
  fPeriodicFixedNumbers = source.fPeriodicFixedNumbers;
  fPeriodicNumbers = source.fPeriodicNumbers;
  fPeriodic = source.fPeriodic;
  fXPeriodic = source.fXPeriodic;
  fXPeriods = source.fXPeriods;
  fTimePeriodic = source.fTimePeriodic;
  fTimePeriod = source.fTimePeriod;
}

void TFCRFunctionData::SetNonPeriodicNumbers(TFCRFunctionNumbers value) {
  // The product is the intersection: with {0, 1, 2} offered, a request for {1, 5} selects {1}, and
  // the recount then gives 0, one below the number of families.
  fNonPeriodicNumbers = value * fNonPeriodicFixedNumbers;
  CountNonPeriodic();
}

void TFCRFunctionData::SetPeriodicNumbers(TFCRFunctionNumbers value) {
  fPeriodicNumbers = value * fPeriodicFixedNumbers;
  CountPeriodic();
}

void TFCRFunctionData::SetXPeriodic(const TIntVector& value) {
  for (int i = 0; i < 3; ++i) fXPeriodic[i] = value[i] < 0 ? 0 : value[i];
}

void TFCRFunctionData::CountNonPeriodic() {
  // An empty selection gives -1 and {0, 3, 5} gives 2, the last position when the selected
  // families are numbered from 0.
  fNonPeriodic = std::popcount(fNonPeriodicNumbers.Bits()) - 1;
}

void TFCRFunctionData::CountPeriodic() { fPeriodic = std::popcount(fPeriodicNumbers.Bits()); }

void WriteNamedFunctionNumbers(TUntypedDataIO& untyped, const std::string& name, TFCRFunctionNumbers numbers) {
  untyped.WriteData(name);
  if (untyped.WriteAttributes()) untyped.WriteAttribute(daDouble);
  // The payload goes out as an untagged 64-bit integer: same bytes, no float in between.
  const bool attributes = untyped.WriteAttributes();
  // With attributes on, the integer would bring a tag of its own after the Double tag just
  // written. The earlier setting is put back so that the next items are tagged as before.
  untyped.SetWriteAttributes(false);
  untyped.WriteDataInt64(static_cast<Int64>(numbers.Bits()));
  untyped.SetWriteAttributes(attributes);
}

bool TryReadFunctionNumbers(TUntypedDataIO& untyped, TFCRFunctionNumbers& numbers) {
  // Only a Double item holds a set: the float kinds an ordinary Double reader converts from would
  // change the bits.
  if (!untyped.TryReadAttribute(daDouble)) return false;
  Int64 bits = 0;
  if (!untyped.ReadDataInt64(bits)) return false;
  numbers = TFCRFunctionNumbers::FromBits(static_cast<std::uint64_t>(bits));
  return true;
}

// Writes, in spite of its name. The counts go out beside the sets they derive from, and each name
// must be one that ReadByName compares with.
bool TFCRFunctionData::LoadByNames(TUntypedDataIO& untyped) {
  WriteNamedFunctionNumbers(untyped, "NonPeriodicFixedNumbers", fNonPeriodicFixedNumbers);
  WriteNamedFunctionNumbers(untyped, "NonPeriodicNumbers", fNonPeriodicNumbers);
  untyped.WriteNamedData("NonPeriodic", fNonPeriodic);
  WriteNamedFunctionNumbers(untyped, "PeriodicFixedNumbers", fPeriodicFixedNumbers);
  WriteNamedFunctionNumbers(untyped, "PeriodicNumbers", fPeriodicNumbers);
  untyped.WriteNamedData("Periodic", fPeriodic);
  untyped.WriteNamedData("XPeriodic", fXPeriodic);
  untyped.WriteNamedData("XPeriods", fXPeriods);
  untyped.WriteNamedData("TimePeriodic", fTimePeriodic);
  untyped.WriteNamedDataFloat("TimePeriod", fTimePeriod);
  return true;
}

// Returns false for an unknown name as well as for a value that could not be read. Reading a set
// does not recount it, so the order of the keys does not matter.
bool TFCRFunctionData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // A set is taken only when it was read whole; the field keeps its value otherwise.
  auto readSet = [&](TFCRFunctionNumbers& field) {
    TFCRFunctionNumbers value;
    if (!TryReadFunctionNumbers(untyped, value)) return false;
    field = value;
    return true;
  };
  if (dataname == "NonPeriodicFixedNumbers") return readSet(fNonPeriodicFixedNumbers);
  if (dataname == "NonPeriodicNumbers") return readSet(fNonPeriodicNumbers);
  if (dataname == "NonPeriodic") return untyped.TryReadDataByAttribute(fNonPeriodic);
  if (dataname == "PeriodicFixedNumbers") return readSet(fPeriodicFixedNumbers);
  if (dataname == "PeriodicNumbers") return readSet(fPeriodicNumbers);
  if (dataname == "Periodic") return untyped.TryReadDataByAttribute(fPeriodic);
  if (dataname == "XPeriodic") return untyped.TryReadDataByAttribute(fXPeriodic);
  if (dataname == "XPeriods") return untyped.TryReadDataByAttribute(fXPeriods);
  if (dataname == "TimePeriodic") return untyped.TryReadDataByAttribute(fTimePeriodic);
  if (dataname == "TimePeriod") return untyped.TryReadDataByAttributeFloat(fTimePeriod);
  return false;
}

bool TFCRFunctionData::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

bool TFCRFunctionData::StoredValuesWithinLimits(TUntypedDataIO& untyped) const {
  // Each is checked, so that the error list names every value outside.
  bool within = StoredValueWithinLimits(untyped, "NonPeriodic", fNonPeriodic, -1, MaxFCRFunctionNumber);
  // The bounds lie one above those of NonPeriodic, whose count is one lower: an empty set is 0
  // here and -1 there. Unlike &&, the &= still makes the call after an earlier failure.
  within &= StoredValueWithinLimits(untyped, "Periodic", fPeriodic, 0, MaxFCRFunctionNumber + 1);
  for (std::int32_t harmonic : fXPeriodic)
    within &= StoredValueWithinLimits(untyped, "XPeriodic", harmonic, 0, MaxFCRHarmonic);
  within &= StoredValueWithinLimits(untyped, "TimePeriodic", fTimePeriodic, 0, MaxFCRHarmonic);
  return within;
}

TClass FindFunctionDataClass(const std::string& name) {
  return name == TFCRFunctionData::StaticClass()->ClassName ? TFCRFunctionData::StaticClass() : nullptr;
}

// The key list repeats the names of LoadByNames in the same order; a new field needs its name
// there, here and in ReadByName.
VELTRA_BEGIN_CLASS(TFCRFunctionData)
    .RecordKeys({"NonPeriodicFixedNumbers", "NonPeriodicNumbers", "NonPeriodic", "PeriodicFixedNumbers",
                 "PeriodicNumbers", "Periodic", "XPeriodic", "XPeriods", "TimePeriodic", "TimePeriod"})
    .Method("LoadByNames", &TFCRFunctionData::LoadByNames)
    .Method("ReadByNames", &TFCRFunctionData::ReadByNames)
VELTRA_END_CLASS

}  // namespace veltra
