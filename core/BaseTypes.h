#pragma once
// The vocabulary of values shared by every layer: the float type, fixed 3-element and 3x3 arrays,
// the dynamic arrays of them, the angle unit and a few constant values.
//
// Fixed arrays are std::array and are indexed from 0 in C++ (component x is v[0]); dynamic arrays
// are std::vector and own their elements (TObjectArray holds references it does not own).

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace veltra {

using TFloat = double;
using Int64 = std::int64_t;
using Byte = std::uint8_t;
using Char = char16_t;  // a UTF-16 code unit, as stored in data files

enum TAngleUnit { auRadian, auDegree };
enum TSystemType { X32, X64 };
enum TFloatType { F32, F64, F80 };

using TVector = std::array<TFloat, 3>;
using TIntVector = std::array<std::int32_t, 3>;
using TBasis = std::array<std::array<TFloat, 3>, 3>;  // row k is the k-th basis vector
using TTenzor = std::array<TFloat, 9>;                 // row by row: [i][j] is element 3*i + j
using TStringVector = std::array<std::string, 3>;
using TStringTenzor = std::array<std::string, 9>;
using TRGB = std::array<float, 3>;  // red, green, blue
using TRGBString = std::array<std::string, 3>;

// Root of the reflected class hierarchy and its class reference; both are defined by the
// reflection layer (ClassUtils), declared here so that arrays of them are base types.
class TObject;
struct TMetaClass;
using TClass = const TMetaClass*;

using TArray = std::vector<TFloat>;
using TIntArray = std::vector<std::int32_t>;
using TInt64Array = std::vector<Int64>;
using TBoolArray = std::vector<bool>;
using TCharArray = std::vector<Char>;
using TStringArray = std::vector<std::string>;
using TClassArray = std::vector<TClass>;
using TObjectArray = std::vector<TObject*>;
using TMatrix = std::vector<TArray>;
using TIntMatrix = std::vector<TIntArray>;
using TIntMatrixArray = std::vector<TIntMatrix>;
using TBoolMatrix = std::vector<TBoolArray>;
using TBoolMatrixArray = std::vector<TBoolMatrix>;
using TStringMatrix = std::vector<TStringArray>;
using TMatrixArray = std::vector<TMatrix>;
// Same shape as TMatrixArray; a distinct type because data files tell the two apart by tag.
struct TBlockArray : std::vector<TMatrix> {
  using std::vector<TMatrix>::vector;
};
using TBlockMatrix = std::vector<TMatrixArray>;
using TVectorArray = std::vector<TVector>;
using TVectorMatrix = std::vector<TVectorArray>;
using TVectorMatrixArray = std::vector<TVectorMatrix>;
using TBasisArray = std::vector<TBasis>;
using TTenzorArray = std::vector<TTenzor>;
using TTenzorMatrix = std::vector<TTenzorArray>;
using TStringVectorArray = std::vector<TStringVector>;
using TRGBArray = std::vector<TRGB>;
using TRGBMatrix = std::vector<TRGBArray>;

inline constexpr TFloat NaN = std::numeric_limits<TFloat>::quiet_NaN();

inline constexpr TVector ZeroVector{0, 0, 0};
inline constexpr TVector NaNVector{NaN, NaN, NaN};
inline constexpr TVector OnesVector{1, 1, 1};
inline constexpr TVector AxisX{1, 0, 0};
inline constexpr TVector AxisY{0, 1, 0};
inline constexpr TVector AxisZ{0, 0, 1};
inline constexpr TVector AxisMinusX{-1, 0, 0};
inline constexpr TVector AxisMinusY{0, -1, 0};
inline constexpr TVector AxisMinusZ{0, 0, -1};
inline constexpr TTenzor ZeroTenzor{0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr TTenzor UnitTenzor{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr TTenzor NaNTenzor{NaN, 0, 0, 0, NaN, 0, 0, 0, NaN};

inline const TStringVector DefaultVectorComponentNames{"1", "2", "3"};
inline const TStringTenzor DefaultTenzorComponentNames{"1:1", "1:2", "1:3", "2:1", "2:2",
                                                       "2:3", "3:1", "3:2", "3:3"};
// Row and column of each tensor component as the user names them: counted from 1.
inline constexpr std::array<std::pair<int, int>, 9> TenzorComponentIndexes{
    {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}};

inline const TStringVector EmptyStringVector{"", "", ""};
inline const TStringTenzor EmptyStringTenzor{"", "", "", "", "", "", "", "", ""};
inline const TStringVector NADStringVector{"_NAD_", "_NAD_", "_NAD_"};

// A set of small numbers (0..7) held in one byte, bit n standing for the number n.
using TByteSet = std::uint8_t;
inline constexpr TByteSet CoordinateFormulaSet = (1u << 1) | (1u << 2) | (1u << 3);

// Notation names shared with the formula language.
inline constexpr const char* LineParameterName = "l";
inline constexpr const char* LengthArrayName = "L";
inline constexpr const char* LameArrayName = "Lame";
inline const TStringVector ComponentFunctionNames{"F1", "F2", "F3"};

}  // namespace veltra
