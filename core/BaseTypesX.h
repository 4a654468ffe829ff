#pragma once
// Storage forms of the base types with 4-, 8- and 10-byte floats, and their conversions to the
// normal types. Data files written by builds of another float width hold their floats in these
// forms; the data store reads them as they are and converts them here.

#include <array>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

// The 80-bit extended-precision value as it lies in a file: a 64-bit significand with an explicit
// integer bit, then 15 bits of exponent and the sign in the last two bytes, little-endian. Kept as
// bytes so that the build's own long double plays no part.
struct Extended80 {
  std::array<std::uint8_t, 10> Bytes{};
  friend bool operator==(const Extended80&, const Extended80&) = default;
};

// Exact: every double has an Extended80 form.
Extended80 DoubleToExtended80(double value);
// Rounds to the nearest double (ties to even); too large gives an infinity, too small zero or a
// subnormal, NaN stays NaN.
double Extended80ToDouble(const Extended80& value);

using TSingleArray = std::vector<float>;
using TDoubleArray = std::vector<double>;
using TExtended80MemoryArray = std::vector<Extended80>;

using TSingleVector = std::array<float, 3>;
using TDoubleVector = std::array<double, 3>;
using TExtended80MemoryVector = std::array<Extended80, 3>;
using TInt32Vector = std::array<std::int32_t, 3>;
using TInt64Vector = std::array<std::int64_t, 3>;

using TSingleBasis = std::array<std::array<float, 3>, 3>;
using TDoubleBasis = std::array<std::array<double, 3>, 3>;
using TExtended80MemoryBasis = std::array<std::array<Extended80, 3>, 3>;

using TSingleTenzor = std::array<float, 9>;
using TDoubleTenzor = std::array<double, 9>;
using TExtended80MemoryTenzor = std::array<Extended80, 9>;

using TSingleVectorArray = std::vector<TSingleVector>;
using TDoubleVectorArray = std::vector<TDoubleVector>;
using TExtended80MemoryVectorArray = std::vector<TExtended80MemoryVector>;
using TSingleBasisArray = std::vector<TSingleBasis>;
using TDoubleBasisArray = std::vector<TDoubleBasis>;
using TExtended80MemoryBasisArray = std::vector<TExtended80MemoryBasis>;
using TSingleTenzorArray = std::vector<TSingleTenzor>;
using TDoubleTenzorArray = std::vector<TDoubleTenzor>;
using TExtended80MemoryTenzorArray = std::vector<TExtended80MemoryTenzor>;

TArray SingleArrayToArray(const TSingleArray& a);
TArray DoubleArrayToArray(const TDoubleArray& a);
TArray Extended80ArrayToArray(const TExtended80MemoryArray& a);
TInt64Array IntArrayToInt64Array(const TIntArray& a);

TVector SingleVectorToVector(const TSingleVector& v);
TVector DoubleVectorToVector(const TDoubleVector& v);
TVector Extended80VectorToVector(const TExtended80MemoryVector& v);

TBasis SingleBasisToBasis(const TSingleBasis& b);
TBasis DoubleBasisToBasis(const TDoubleBasis& b);
TBasis Extended80BasisToBasis(const TExtended80MemoryBasis& b);

TTenzor SingleTenzorToTenzor(const TSingleTenzor& t);
TTenzor DoubleTenzorToTenzor(const TDoubleTenzor& t);
TTenzor Extended80TenzorToTenzor(const TExtended80MemoryTenzor& t);

TVectorArray SingleVectorArrayToVectorArray(const TSingleVectorArray& a);
TVectorArray DoubleVectorArrayToVectorArray(const TDoubleVectorArray& a);
TVectorArray Extended80VectorArrayToVectorArray(const TExtended80MemoryVectorArray& a);

TBasisArray SingleBasisArrayToBasisArray(const TSingleBasisArray& a);
TBasisArray DoubleBasisArrayToBasisArray(const TDoubleBasisArray& a);
TBasisArray Extended80BasisArrayToBasisArray(const TExtended80MemoryBasisArray& a);

TTenzorArray SingleTenzorArrayToTenzorArray(const TSingleTenzorArray& a);
TTenzorArray DoubleTenzorArrayToTenzorArray(const TDoubleTenzorArray& a);
TTenzorArray Extended80TenzorArrayToTenzorArray(const TExtended80MemoryTenzorArray& a);

}  // namespace veltra
