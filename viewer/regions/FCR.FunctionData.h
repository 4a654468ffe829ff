#pragma once
// Which basis families one physics of a region offers (the fixed sets, given by the shape at
// creation) and which of them are selected, with the harmonic and period settings the shapes read.
//
// Stored form: the four sets travel as the eight raw bytes of a Double item (bit k = family k).
// They are moved as integers and never pass through a floating-point value, since a set such as
// {0, 52..62} has the bit pattern of a signalling NaN. Counts, vectors and time values are read
// back as stored, without the clamping of the writers.

#include <cstdint>
#include <string>

#include "BaseTypes.h"
#include "FCR.Types.h"
#include "Mathematics.h"
#include "Reflection.h"

namespace veltra {

class TUntypedDataIO;

// The largest harmonic number a basis may use (the degree of a sphere, the numbers M and N of a
// cylinder, each component of XPeriodic) and the largest number of time harmonics. The work of
// every list, refit and evaluation grows with these numbers, so a file that stores more is refused
// and a request that would need more is refused too.
inline constexpr std::int32_t MaxFCRHarmonic = 100;

// Classifies one basis family: parity per local coordinate (in coordinate order), then its
// mathematical, spatial and temporal kind.
struct TFCRFunctionClass {
  TParityFunctionClass Parity[3] = {pfGeneral, pfGeneral, pfGeneral};
  TMathFunctionClass Math = mfRegular;
  TSpaceFunctionClass Space = sfConst;
  TTimeFunctionClass Time = tfSteady;
};
static_assert(sizeof(TFCRFunctionClass) == 6);

TFCRFunctionClass MakeFCRFunctionClass(TMathFunctionClass math, TSpaceFunctionClass space,
                                       TTimeFunctionClass time, const TParityFunctionClass (&parity)[3]);

class TFCRFunctionData : public TPersistent {
  VELTRA_CLASS(TFCRFunctionData, TPersistent)

  // Every offered family starts selected.
  virtual void Create(TFCRFunctionNumbers nfixed, TFCRFunctionNumbers pfixed);
  static TFCRFunctionData* New(TFCRFunctionNumbers nfixed, TFCRFunctionNumbers pfixed);
  // Every setting of source, as it stands (also what a setter would have clamped).
  void Assign(const TFCRFunctionData& source);

  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);
  // Writes the keys; the caller closes the object record.
  virtual bool LoadByNames(TUntypedDataIO& untyped);
  virtual bool ReadByNames(TUntypedDataIO& untyped);
  // Whether the stored counts, harmonic numbers and time harmonics lie within their bounds (the
  // owning region refuses its record otherwise); each value outside is noted in the stream's
  // error list.
  bool StoredValuesWithinLimits(TUntypedDataIO& untyped) const;

  TFCRFunctionNumbers NonPeriodicFixedNumbers() const { return fNonPeriodicFixedNumbers; }
  TFCRFunctionNumbers NonPeriodicNumbers() const { return fNonPeriodicNumbers; }
  // Keeps only offered families.
  void SetNonPeriodicNumbers(TFCRFunctionNumbers value);
  // The number of selected non-periodic families minus one.
  std::int32_t NonPeriodic() const { return fNonPeriodic; }
  TFCRFunctionNumbers PeriodicFixedNumbers() const { return fPeriodicFixedNumbers; }
  TFCRFunctionNumbers PeriodicNumbers() const { return fPeriodicNumbers; }
  void SetPeriodicNumbers(TFCRFunctionNumbers value);
  // The number of selected periodic families.
  std::int32_t Periodic() const { return fPeriodic; }
  const TIntVector& XPeriodic() const { return fXPeriodic; }
  // Negative components become 0.
  void SetXPeriodic(const TIntVector& value);
  const TVector& XPeriods() const { return fXPeriods; }
  void SetXPeriods(const TVector& value) { fXPeriods = value; }
  std::int32_t TimePeriodic() const { return fTimePeriodic; }
  // Values below 1 become 1.
  void SetTimePeriodic(std::int32_t value) { fTimePeriodic = value > 0 ? value : 1; }
  TFloat TimePeriod() const { return fTimePeriod; }
  void SetTimePeriod(TFloat value) { fTimePeriod = value; }

 private:
  void CountNonPeriodic();
  void CountPeriodic();

  TFCRFunctionNumbers fNonPeriodicFixedNumbers;
  TFCRFunctionNumbers fNonPeriodicNumbers;
  std::int32_t fNonPeriodic = 0;
  TFCRFunctionNumbers fPeriodicFixedNumbers;
  TFCRFunctionNumbers fPeriodicNumbers;
  std::int32_t fPeriodic = 0;
  TIntVector fXPeriodic{0, 0, 0};
  TVector fXPeriods{0, 0, 0};
  std::int32_t fTimePeriodic = 0;
  TFloat fTimePeriod = 0;
};

// The class finder for stored function data: only "TFCRFunctionData" itself.
TClass FindFunctionDataClass(const std::string& name);

// A set as the raw bytes of a Double item, and back; False (an error recorded by the stream) for
// an item of another kind.
void WriteNamedFunctionNumbers(TUntypedDataIO& untyped, const std::string& name, TFCRFunctionNumbers numbers);
bool TryReadFunctionNumbers(TUntypedDataIO& untyped, TFCRFunctionNumbers& numbers);

}  // namespace veltra
