#include "IO.Untyped.h"
#include "TextUtils.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "ObjectIDs.h"
#include "Threads.h"
#include "WindowHooks.h"

namespace veltra {

const std::array<std::string_view, DataAttributeCount> DataAttributeStrings{
    "_UNKNOWN", "_D_BYTE_", "_D_WORD_", "_D_LWOR_", "_D_CHAR_", "_D_BOOL_", "_D_INT__", "_D_LINT_",
    "_D_I64__", "_D_SING_", "_D_REAL_", "_D_DOUB_", "_D_EXT__", "_D_FLOA_", "_D_IVEC_", "_D_VEC__",
    "_D_ORTS_", "_D_TENZ_", "_D_RGB__", "_D_STR__", "_D_SVEC_", "_D_STEN_", "_D_IARR_", "_D_I64A_",
    "_D_IMAT_", "_D_ARR__", "_D_MATR_", "_D_AMAT_", "_D_BLKA_", "_D_BLKM_", "_D_AVEC_", "_D_MVEC_",
    "_D_AMVE_", "_D_AORT_", "_D_ATNZ_", "_D_MTNZ_", "_D_ARGB_", "_D_MRGB_", "_D_ABOO_", "_D_MBOO_",
    "_D_OTHER"};

const TDataAttributeString& DataAttributeToString(TDataAttribute attribute) {
  static const auto strings = [] {
    std::array<TDataAttributeString, DataAttributeCount> s;
    for (int i = 0; i < DataAttributeCount; ++i) s[i] = std::string(DataAttributeStrings[i]);
    return s;
  }();
  const int i = int(attribute);
  return strings[(i >= 0 && i < DataAttributeCount) ? i : int(daUnknown)];
}

TDataAttribute StringToDataAttribute(std::string_view tag) {
  if (tag.size() != DataAttributeLength) return daUnknown;
  // Every item read starts with a tag: compare the 8 bytes as one number.
  static const auto keys = [] {
    std::array<std::uint64_t, DataAttributeCount> k{};
    for (int i = 0; i < DataAttributeCount; ++i) std::memcpy(&k[i], DataAttributeStrings[i].data(), 8);
    return k;
  }();
  std::uint64_t key = 0;
  std::memcpy(&key, tag.data(), 8);
  for (int i = 0; i < DataAttributeCount; ++i)
    if (keys[i] == key) return TDataAttribute(i);
  return daUnknown;
}

namespace {

constexpr char QM = '"';

const std::string CrossSystem = "(cross-system supported)";

// --- text at the file's edge: UTF-16 code units in the file, UTF-8 in the program ---
// A lone surrogate is kept as the three-byte form of its code (as if it were a character), so
// that a text read from a file is written back unchanged.

std::string Utf16ToUtf8(const char16_t* units, std::size_t n) {
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      AppendUtf8(char32_t(0x10000 + ((u - 0xD800) << 10) + (std::uint32_t(units[i + 1]) - 0xDC00)), out);
      ++i;
    } else {
      AppendUtf8(char32_t(u), out);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(s[i])); };
  const auto cont = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint32_t b = byte(i);
    std::uint32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
      c = ((b & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      const std::uint32_t v = ((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      if (v >= 0x800) {
        c = v;
        len = 3;
      }
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      const std::uint32_t v = ((b & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) |
                              ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        c = v;
        len = 4;
      }
    }
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
    i += len;
  }
  return out;
}

std::string CharText(Char c) { return Utf16ToUtf8(&c, 1); }

// Bytes of a tag or marker as read, for a message that goes into a box and a log line: printable
// ASCII as it stands, every other byte (NULs and control bytes of a damaged file above all) as
// \xNN.
std::string BytesAsText(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = std::uint8_t(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += Hex[b >> 4];
      out += Hex[b & 0xF];
    }
  }
  return out;
}

std::string FixedLength(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// --- little-endian scalars ---

template <class T>
void SwapBytes(T& value) {
  auto* b = reinterpret_cast<unsigned char*>(&value);
  std::reverse(b, b + sizeof(T));
}

// Turns n scalars between the file's little-endian order and the build's order (a no-op on a
// little-endian build).
template <class T>
void LittleEndianInPlace(T* data, std::size_t n) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t i = 0; i < n; ++i) SwapBytes(data[i]);
  } else {
    (void)data;
    (void)n;
  }
}

static_assert(sizeof(TVector) == 24 && sizeof(TTenzor) == 72 && sizeof(TBasis) == 72 &&
              sizeof(TRGB) == 12 && sizeof(TIntVector) == 12 && sizeof(Extended80) == 10);

class TAttributesOff {
 public:
  explicit TAttributesOff(TUntypedDataIO& io) : fIO(io), fPrevious(io.WriteAttributes()) {
    io.SetWriteAttributes(false);
  }
  ~TAttributesOff() { fIO.SetWriteAttributes(fPrevious); }
  TAttributesOff(const TAttributesOff&) = delete;
  TAttributesOff& operator=(const TAttributesOff&) = delete;

 private:
  TUntypedDataIO& fIO;
  bool fPrevious;
};

}  // namespace

// The payloads of the value kinds, without tags: Put writes one, Get reads one (emptying arrays
// first and failing on a damaged count).
struct TUntypedPayload {
  template <class T>
  static void PutScalars(TUntypedDataIO& io, const T* data, std::size_t n) {
    if (n == 0) return;
    if constexpr (std::endian::native == std::endian::little) {
      io.WriteBytes(data, n * sizeof(T));
    } else {
      std::vector<T> copy(data, data + n);
      LittleEndianInPlace(copy.data(), n);
      io.WriteBytes(copy.data(), n * sizeof(T));
    }
  }
  template <class T>
  static void GetScalars(TUntypedDataIO& io, T* data, std::size_t n) {
    if (n == 0) return;
    io.ReadBytes(data, n * sizeof(T));
    LittleEndianInPlace(data, n);
  }

  static void Put(TUntypedDataIO& io, Byte v) { io.WriteBytes(&v, 1); }
  static void Put(TUntypedDataIO& io, Char v) { PutScalars(io, &v, 1); }
  static void Put(TUntypedDataIO& io, bool v) { Put(io, Byte(v ? 1 : 0)); }
  static void Put(TUntypedDataIO& io, std::int32_t v) { PutScalars(io, &v, 1); }
  static void Put(TUntypedDataIO& io, Int64 v) { PutScalars(io, &v, 1); }
  static void Put(TUntypedDataIO& io, float v) { PutScalars(io, &v, 1); }
  static void Put(TUntypedDataIO& io, double v) { PutScalars(io, &v, 1); }
  static void Put(TUntypedDataIO& io, const Extended80& v) { io.WriteBytes(v.Bytes.data(), 10); }
  static void Put(TUntypedDataIO& io, const std::string& s) {
    const std::u16string units = Utf8ToUtf16(s);
    Put(io, std::int32_t(units.size()));
    PutScalars(io, units.data(), units.size());
  }
  template <std::size_t N>
  static void Put(TUntypedDataIO& io, const std::array<std::string, N>& strings) {
    for (const std::string& s : strings) Put(io, s);
  }
  // Fixed-size values: one transfer.
  static void Put(TUntypedDataIO& io, const TIntVector& v) { PutScalars(io, v.data(), 3); }
  static void Put(TUntypedDataIO& io, const TVector& v) { PutScalars(io, v.data(), 3); }
  static void Put(TUntypedDataIO& io, const TTenzor& v) { PutScalars(io, v.data(), 9); }
  static void Put(TUntypedDataIO& io, const TRGB& v) { PutScalars(io, v.data(), 3); }
  // Arrays of fixed-size elements: one transfer for the count, one for all the elements.
  template <class Scalar, class Element>
  static void PutFlat(TUntypedDataIO& io, const std::vector<Element>& a) {
    static_assert(sizeof(Element) % sizeof(Scalar) == 0);
    Put(io, std::int32_t(a.size()));
    PutScalars(io, reinterpret_cast<const Scalar*>(a.data()), a.size() * (sizeof(Element) / sizeof(Scalar)));
  }
  static void Put(TUntypedDataIO& io, const TIntArray& a) { PutFlat<std::int32_t>(io, a); }
  static void Put(TUntypedDataIO& io, const TInt64Array& a) { PutFlat<Int64>(io, a); }
  static void Put(TUntypedDataIO& io, const TArray& a) { PutFlat<double>(io, a); }
  static void Put(TUntypedDataIO& io, const TVectorArray& a) { PutFlat<double>(io, a); }
  static void Put(TUntypedDataIO& io, const TBasisArray& a) { PutFlat<double>(io, a); }
  static void Put(TUntypedDataIO& io, const TTenzorArray& a) { PutFlat<double>(io, a); }
  static void Put(TUntypedDataIO& io, const TRGBArray& a) { PutFlat<float>(io, a); }
  static void Put(TUntypedDataIO& io, const TBoolArray& a) {
    std::vector<Byte> bytes(a.begin(), a.end());
    Put(io, std::int32_t(bytes.size()));
    if (!bytes.empty()) io.WriteBytes(bytes.data(), bytes.size());
  }
  // Matrices and nested arrays: the count, then row by row.
  template <class Row>
  static void PutRows(TUntypedDataIO& io, const std::vector<Row>& rows) {
    Put(io, std::int32_t(rows.size()));
    for (const Row& row : rows) Put(io, row);
  }
  static void Put(TUntypedDataIO& io, const TIntMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TMatrixArray& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TBlockArray& m) { PutRows<TMatrix>(io, m); }
  static void Put(TUntypedDataIO& io, const TBlockMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TVectorMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TVectorMatrixArray& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TTenzorMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TRGBMatrix& m) { PutRows(io, m); }
  static void Put(TUntypedDataIO& io, const TBoolMatrix& m) { PutRows(io, m); }

  static bool Get(TUntypedDataIO& io, Byte& v) { return io.ReadBytes(&v, 1), true; }
  static bool Get(TUntypedDataIO& io, Char& v) { return GetScalars(io, &v, 1), true; }
  static bool Get(TUntypedDataIO& io, bool& v) {
    Byte b = 0;
    Get(io, b);
    v = b != 0;
    return true;
  }
  static bool Get(TUntypedDataIO& io, std::int32_t& v) { return GetScalars(io, &v, 1), true; }
  static bool Get(TUntypedDataIO& io, Int64& v) { return GetScalars(io, &v, 1), true; }
  static bool Get(TUntypedDataIO& io, float& v) { return GetScalars(io, &v, 1), true; }
  static bool Get(TUntypedDataIO& io, double& v) { return GetScalars(io, &v, 1), true; }
  static bool Get(TUntypedDataIO& io, Extended80& v) { return io.ReadBytes(v.Bytes.data(), 10), true; }
  static bool Get(TUntypedDataIO& io, std::string& s) {
    s.clear();
    std::int32_t n = 0;
    if (!io.ReadCount(n, 2)) return false;
    std::u16string units(std::size_t(n), u'\0');
    GetScalars(io, units.data(), units.size());
    s = Utf16ToUtf8(units.data(), units.size());
    return true;
  }
  template <std::size_t N>
  static bool Get(TUntypedDataIO& io, std::array<std::string, N>& strings) {
    for (std::string& s : strings) s.clear();
    for (std::string& s : strings)
      if (!Get(io, s)) return false;
    return true;
  }
  static bool Get(TUntypedDataIO& io, TIntVector& v) { return GetScalars(io, v.data(), 3), true; }
  static bool Get(TUntypedDataIO& io, TVector& v) { return io.ReadFileFloats(v.data(), 3), true; }
  static bool Get(TUntypedDataIO& io, TTenzor& v) { return io.ReadFileFloats(v.data(), 9), true; }
  static bool Get(TUntypedDataIO& io, TRGB& v) { return GetScalars(io, v.data(), 3), true; }
  static bool Get(TUntypedDataIO& io, TInt64Vector& v) { return GetScalars(io, v.data(), 3), true; }

  template <class Scalar, class Element>
  static bool GetFlat(TUntypedDataIO& io, std::vector<Element>& a) {
    constexpr std::size_t perElement = sizeof(Element) / sizeof(Scalar);
    a.clear();
    std::int32_t n = 0;
    if (!io.ReadCount(n, std::int64_t(sizeof(Element)))) return false;
    a.resize(std::size_t(n));
    GetScalars(io, reinterpret_cast<Scalar*>(a.data()), a.size() * perElement);
    return true;
  }
  // Elements made of file floats: their width is the file's.
  template <std::size_t FloatsPerElement, class Element>
  static bool GetFileFloats(TUntypedDataIO& io, std::vector<Element>& a) {
    a.clear();
    std::int32_t n = 0;
    if (!io.ReadCount(n, std::int64_t(FloatsPerElement * io.FileFloatBytes()))) return false;
    a.resize(std::size_t(n));
    io.ReadFileFloats(reinterpret_cast<double*>(a.data()), a.size() * FloatsPerElement);
    return true;
  }
  static bool Get(TUntypedDataIO& io, TIntArray& a) { return GetFlat<std::int32_t>(io, a); }
  static bool Get(TUntypedDataIO& io, TInt64Array& a) { return GetFlat<Int64>(io, a); }
  static bool Get(TUntypedDataIO& io, TRGBArray& a) { return GetFlat<float>(io, a); }
  static bool Get(TUntypedDataIO& io, TArray& a) { return GetFileFloats<1>(io, a); }
  static bool Get(TUntypedDataIO& io, TVectorArray& a) { return GetFileFloats<3>(io, a); }
  static bool Get(TUntypedDataIO& io, TBasisArray& a) { return GetFileFloats<9>(io, a); }
  static bool Get(TUntypedDataIO& io, TTenzorArray& a) { return GetFileFloats<9>(io, a); }
  static bool Get(TUntypedDataIO& io, TBoolArray& a) {
    a.clear();
    std::int32_t n = 0;
    if (!io.ReadCount(n, 1)) return false;
    std::vector<Byte> bytes(static_cast<std::size_t>(n));
    if (n > 0) io.ReadBytes(bytes.data(), bytes.size());
    a.assign(bytes.size(), false);
    for (std::size_t i = 0; i < bytes.size(); ++i) a[i] = bytes[i] != 0;
    return true;
  }
  // Every row begins with a count of its own, so a row takes at least 4 bytes.
  template <class Row>
  static bool GetRows(TUntypedDataIO& io, std::vector<Row>& rows) {
    rows.clear();
    std::int32_t n = 0;
    if (!io.ReadCount(n, 4)) return false;
    rows.resize(std::size_t(n));
    for (Row& row : rows)
      if (!Get(io, row)) return false;
    return true;
  }
  static bool Get(TUntypedDataIO& io, TIntMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TMatrixArray& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TBlockArray& m) { return GetRows<TMatrix>(io, m); }
  static bool Get(TUntypedDataIO& io, TBlockMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TVectorMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TVectorMatrixArray& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TTenzorMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TRGBMatrix& m) { return GetRows(io, m); }
  static bool Get(TUntypedDataIO& io, TBoolMatrix& m) { return GetRows(io, m); }

  // Reads a value of type T and throws it away.
  template <class T>
  static bool Discard(TUntypedDataIO& io) {
    T value{};
    return Get(io, value);
  }

  template <class T>
  static bool IsComposite() {
    return !std::is_arithmetic_v<T> && !std::is_same_v<T, Extended80>;
  }

  template <class T>
  static void WriteTagged(TUntypedDataIO& io, TDataAttribute kind, const T& value) {
    if (io.WriteAttributes()) io.WriteAttribute(kind);
    if (IsComposite<T>()) {
      TAttributesOff off(io);
      Put(io, value);
    } else {
      Put(io, value);
    }
  }
  // Reads into a temporary that replaces value only when the payload was read whole.
  template <class T, class Read>
  static bool Deliver(TUntypedDataIO& io, T& value, Read&& read) {
    T complete{};
    if (!read(complete) || io.fReadFailed) return false;
    value = std::move(complete);
    return true;
  }
  template <class T>
  static bool ReadTagged(TUntypedDataIO& io, TDataAttribute kind, T& value) {
    if (!io.TryReadAttribute(kind)) return false;
    return Deliver(io, value, [&](T& v) { return Get(io, v); });
  }
  static bool ReadTagged(TUntypedDataIO& io, TDataAttribute kind, double& value);
  // A payload without tag; value is emptied (zero) when the stream cannot deliver all of it.
  template <class T>
  static bool ReadWhole(TUntypedDataIO& io, T& value) {
    if (Deliver(io, value, [&](T& v) { return Get(io, v); })) return true;
    value = T{};
    return false;
  }
  // A Single, Real, Double or Extended payload as a double; False for any other kind.
  static bool GetOtherFloat(TUntypedDataIO& io, TDataAttribute found, double& value);
};

// ---------------------------------------------------------------------------------------------

TUntypedDataIO::TUntypedDataIO() = default;

bool IsViewStateKey(std::string_view key) {
  return key == "Selected" || key == "Focused" || key == "NeedReplot";
}
TUntypedDataIO::~TUntypedDataIO() = default;

void TUntypedDataIO::SetName(const std::string& name) { fName = name; }
bool TUntypedDataIO::OpenToWrite() { return Open(1); }
bool TUntypedDataIO::OpenToRead() { return Open(2); }

std::string TUntypedDataIO::Errors() const {
  std::string text;
  for (std::size_t i = 0; i < fErrors.size(); ++i) text += std::to_string(i) + ' ' + fErrors[i] + CR;
  return text;
}

void TUntypedDataIO::AddExceptionError(const std::string& message) {
  AddError("Exception : " + std::string(1, QM) + message + QM);
}

void TUntypedDataIO::ReadBytes(void* buffer, std::size_t count) {
  if (fReadFailed) {
    std::memset(buffer, 0, count);
    return;
  }
  const std::size_t got = std::min(ReadBlock(count, buffer), count);
  fBytesRead += got;
  if (got == count) return;
  std::memset(static_cast<char*>(buffer) + got, 0, count - got);
  // Zeros stand in for the missing bytes only so that nothing reads garbage; every read from here
  // on fails, and so does the end of the read, silent or not.
  AddError("Unexpected end of data : " + std::to_string(count - got) + " bytes missing.");
  fReadFailed = true;
}

void TUntypedDataIO::WriteBytes(const void* buffer, std::size_t count) {
  if (WriteBlock(buffer, count) != count) throw EInOutError("Disk full or write error : " + Quoted(Name()));
}

bool TUntypedDataIO::ReadCount(std::int32_t& count, std::int64_t minElementBytes) {
  count = 0;
  TUntypedPayload::GetScalars(*this, &count, 1);
  if (count < 0 || std::int64_t(count) * minElementBytes > BytesLeft()) {
    AddError("Wrong element count " + std::to_string(count) + ".");
    count = 0;
    return false;
  }
  return true;
}

std::size_t TUntypedDataIO::FileFloatBytes() const {
  if (!fDifferentFloatVersion) return sizeof(TFloat);
  switch (fFileFloatType) {
    case F32: return 4;
    case F80: return 10;
    default: return 8;
  }
}

void TUntypedDataIO::ReadFileFloats(double* values, std::size_t count) {
  if (count == 0) return;
  switch (FileFloatBytes()) {
    case 4: {
      TSingleArray singles(count);
      TUntypedPayload::GetScalars(*this, singles.data(), count);
      std::copy(singles.begin(), singles.end(), values);
      break;
    }
    case 10: {
      TExtended80MemoryArray extendeds(count);
      ReadBytes(extendeds.data(), count * sizeof(Extended80));
      std::transform(extendeds.begin(), extendeds.end(), values, Extended80ToDouble);
      break;
    }
    default:
      TUntypedPayload::GetScalars(*this, values, count);
  }
}

// --- tags and markers ---

void TUntypedDataIO::WriteAttribute(TDataAttribute attribute) {
  WriteBytes(DataAttributeToString(attribute).data(), DataAttributeLength);
}

void TUntypedDataIO::WriteAttribute(const TDataAttributeString& attribute) {
  WriteBytes(FixedLength(attribute, DataAttributeLength).data(), DataAttributeLength);
}

void TUntypedDataIO::WriteLongAttribute(const TDataAttributeLongString& attribute) {
  WriteBytes(FixedLength(attribute, DataAttributeLongLength).data(), DataAttributeLongLength);
}

void TUntypedDataIO::ReadAttribute(TDataAttribute& attribute) {
  TDataAttributeString s;
  ReadAttribute(s);
  attribute = StringToDataAttribute(s);
}

void TUntypedDataIO::ReadAttribute(TDataAttributeString& attribute) {
  attribute.assign(DataAttributeLength, '\0');
  ReadBytes(attribute.data(), DataAttributeLength);
}

void TUntypedDataIO::ReadLongAttribute(TDataAttributeLongString& attribute) {
  attribute.assign(DataAttributeLongLength, '\0');
  ReadBytes(attribute.data(), DataAttributeLongLength);
}

std::string TUntypedDataIO::KeyPlace() const {
  if (fKeysRead.empty()) return {};
  std::string place = " in " + QuotedHead(*fKeysRead.back());
  // The record the key belongs to, or the nearest holding it, by its name; by its class when none
  // of them has one.
  for (std::size_t k = fRecordsRead.size(); k-- > 0;)
    if (!fRecordsRead[k].Name->empty()) return place + " of " + QuotedHead(*fRecordsRead[k].Name);
  return fRecordsRead.empty() ? place : place + " of " + Quoted(fRecordsRead.back().Subject->ClassName());
}

std::string TUntypedDataIO::WrongAttributeText(TDataAttribute expected, TDataAttribute found) const {
  return "Wrong Attribute : expected " + DataAttributeToString(expected) + " but found " +
         DataAttributeToString(found) + KeyPlace() + ".";
}

bool TUntypedDataIO::TryReadAttribute(TDataAttribute expected) {
  TDataAttribute found = daUnknown;
  ReadAttribute(found);
  if (found == expected) return true;
  AddError(WrongAttributeText(expected, found));
  return false;
}

bool TUntypedDataIO::TryReadAttribute(const TDataAttributeString& expected) {
  TDataAttributeString found;
  ReadAttribute(found);
  if (found == FixedLength(expected, DataAttributeLength)) return true;
  AddError("Wrong Attribute String : expected " + expected + " but found " + BytesAsText(found) + ".");
  return false;
}

bool TUntypedDataIO::TryReadLongAttribute(const TDataAttributeLongString& expected) {
  TDataAttributeLongString found;
  ReadLongAttribute(found);
  if (found == FixedLength(expected, DataAttributeLongLength)) return true;
  AddError("Wrong Long Attribute : expected " + expected + " but found " + BytesAsText(found) + KeyPlace() + ".");
  return false;
}

// --- framed lists ---

void TUntypedDataIO::BeginDynamicArrayWriting(std::int32_t NumberOfElements) {
  WriteLongAttribute(std::string(DynamicArrayBeginMarker));
  WriteData(NumberOfElements);
}

void TUntypedDataIO::EndDynamicArrayWriting() { WriteLongAttribute(std::string(DynamicArrayEndMarker)); }

bool TUntypedDataIO::BeginDynamicArrayReading(std::int32_t& NumberOfElements) {
  NumberOfElements = 0;
  if (!TryReadLongAttribute(std::string(DynamicArrayBeginMarker))) return false;
  return ReadListCount(NumberOfElements);
}

bool TUntypedDataIO::ReadListCount(std::int32_t& NumberOfElements) {
  NumberOfElements = 0;
  std::int32_t n = 0;
  if (!TryReadDataByAttribute(n)) return false;
  // The elements are items of at least a tag each; a count the rest of the stream cannot hold
  // is damage, not a list.
  if (n < 0 || std::int64_t(n) * std::int64_t(DataAttributeLength) > BytesLeft()) {
    AddError("Wrong element count " + std::to_string(n) + ".");
    return false;
  }
  NumberOfElements = n;
  return true;
}

bool TUntypedDataIO::EndDynamicArrayReading() {
  return TryReadLongAttribute(std::string(DynamicArrayEndMarker));
}

bool TUntypedDataIO::TryBeginDynamicArrayReading(std::int32_t& NumberOfElements) {
  if (BeginDynamicArrayReading(NumberOfElements)) return true;
  AddError("Could not find Dynamic array Begin.");
  return false;
}

bool TUntypedDataIO::TryEndDynamicArrayReading() {
  if (EndDynamicArrayReading()) return true;
  AddError("Could not find Dynamic array End.");
  return false;
}

// --- file frame ---

bool TUntypedDataIO::BeginWrite(Char version, const TDataAttributeLongString& header) {
  fWriteFailed = false;
  fReadFailed = false;
  fObjectDepth = 0;
  if (!OpenToWrite()) return false;
  WriteLongAttribute(header);
  WriteData(CurrentSystemTypeName());
  WriteData(CurrentFloatTypeName());
  TAttributesOff off(*this);
  WriteData(version);
  return true;
}

bool TUntypedDataIO::BeginWriting(Char version) { return BeginWrite(version, std::string(XDataBeginMarker)); }

bool TUntypedDataIO::EndWrite(const TDataAttributeLongString& closer) {
  WriteLongAttribute(closer);
  // A writer that went on after objects nested too deep has left a file that cannot be read.
  return Close() && !fWriteFailed;
}

bool TUntypedDataIO::EndWriting() { return EndWrite(std::string(XDataEndMarker)); }

bool TUntypedDataIO::BeginRead(Char version, const TDataAttributeLongString& /*header*/,
                               bool tryanother, bool silent) {
  fReadFailed = false;
  fWholeFileRequired = false;
  fObjectDepth = 0;
  if (!OpenToRead()) return false;
  fDifferentSystemVersion = false;
  fDifferentFloatVersion = false;
  bool headerFailed = false;
  TDataAttributeLongString marker;
  ReadLongAttribute(marker);
  // A file too short for a header is no file of ours, whatever the caller would try.
  if (fReadFailed) return false;
  if (marker == NamedDataBeginMarker) {
    AddError("Old System Attribute : " + BytesAsText(marker) + " " + CrossSystem + ".");
    fFileSystemType = X32;
    fFileFloatType = F80;
  } else if (marker != XDataBeginMarker) {
    AddError("Wrong Long Attribute : expected " + std::string(XDataBeginMarker) + " but found " +
             BytesAsText(marker) + ".");
    headerFailed = true;
  } else {
    std::string systemName, floatName;
    if (!TryReadDataByAttributeString32(systemName) || !TryReadDataByAttributeString32(floatName)) {
      headerFailed = true;
    } else {
      const int system = SystemTypeByName(systemName);
      const int floatType = FloatTypeByName(floatName);
      // Floats of a width we do not know cannot be read at all.
      if (system < 0 || floatType < 0) {
        AddError("Unknown file System : " + systemName + " " + floatName + ".");
        return false;
      }
      fFileSystemType = TSystemType(system);
      fFileFloatType = TFloatType(floatType);
    }
  }
  fDifferentSystemVersion = fFileSystemType != CurrentSystemType;
  fDifferentFloatVersion = fFileFloatType != CurrentFloatType;
  if (fDifferentSystemVersion || fDifferentFloatVersion)
    AddError("Different file System : " + SystemTypeName(fFileSystemType) + " " +
             FloatTypeName(fFileFloatType) + " " + CrossSystem + " try to convert.");
  if (headerFailed) {
    if (!tryanother) return false;
    if (!silent && !WindowHooks().AskYesNo("Error occured in BeginReading " + std::string(1, CR) +
                                           Errors() + CR + "Do you want still try reading?"))
      return false;
  }
  Char found = 0;
  TUntypedPayload::Get(*this, found);
  if (fReadFailed) return false;
  if (found == version) return true;
  AddError("Data version " + CharText(found) + " differes from expected " + CharText(version));
  if (!tryanother) return false;
  if (silent) return true;
  return WindowHooks().AskYesNo("File version is " + std::string(1, QM) + CharText(found) + QM +
                                " but " + QM + CharText(version) + QM + " expected" + CR +
                                "Do you want still try reading?");
}

bool TUntypedDataIO::BeginReading(Char version, bool tryanother, bool silent) {
  return BeginRead(version, std::string(NamedDataBeginMarker), tryanother, silent);
}

bool TUntypedDataIO::EndRead(const TDataAttributeLongString& /*closer*/, bool /*tryanother*/,
                             bool silent) {
  TDataAttributeLongString marker;
  ReadLongAttribute(marker);
  // Silent accepts another end marker, as old files have; never a read that ran out of bytes.
  bool accepted = !fReadFailed;
  if (accepted && fWholeFileRequired) {
    // Only the two end markers this system ever wrote, and nothing after them: anything else is a
    // file whose frame does not end where its content says.
    if (marker != XDataEndMarker && marker != NamedDataEndMarker) {
      AddError("Wrong Long Attribute : expected " + std::string(XDataEndMarker) + " but found " +
               BytesAsText(marker) + ".");
      accepted = false;
    } else if (const std::int64_t left = BytesLeft(); left > 0) {
      AddError(std::to_string(left) + " bytes follow the end marker.");
      accepted = false;
    }
  }
  if (accepted && marker != XDataEndMarker) {
    AddError("Old System Attribute : " + BytesAsText(marker) + " " + CrossSystem + ".");
    if (!silent)
      accepted = WindowHooks().AskYesNo("Error occured in EndReading " + std::string(1, CR) + Errors() +
                                        CR + "Skip error?");
  }
  const bool closed = Close();
  return accepted && closed;
}

bool TUntypedDataIO::EndReading(bool tryanother, bool silent) {
  return EndRead(std::string(NamedDataEndMarker), tryanother, silent);
}

// --- typed values ---

#define VELTRA_DEFINE_VALUE_KIND(T, kind)                                                       \
  void TUntypedDataIO::WriteData(const T& value) { TUntypedPayload::WriteTagged(*this, kind, value); } \
  bool TUntypedDataIO::ReadData(T& value) { return TUntypedPayload::ReadWhole(*this, value); }
VELTRA_UNTYPED_VALUE_KINDS(VELTRA_DEFINE_VALUE_KIND)
#undef VELTRA_DEFINE_VALUE_KIND

#define VELTRA_DEFINE_TRY_READ(T, kind)                       \
  bool TUntypedDataIO::TryReadDataByAttribute(T& value) { \
    return TUntypedPayload::ReadTagged(*this, kind, value); \
  }
VELTRA_UNTYPED_VALUE_KINDS(VELTRA_DEFINE_TRY_READ)
#undef VELTRA_DEFINE_TRY_READ

namespace {

std::string OldAttributeText(TDataAttribute found) {
  return "Old Attribute : " + DataAttributeToString(found) + " " + CrossSystem + ".";
}

}  // namespace

// A Double also comes as a Single, a Real, an Extended or a file float of older writers.
bool TUntypedPayload::ReadTagged(TUntypedDataIO& io, TDataAttribute, double& value) {
  TDataAttribute found = daUnknown;
  io.ReadAttribute(found);
  double read = 0;
  switch (found) {
    case daDouble:
      Get(io, read);
      break;
    case daFloat:
      io.ReadFileFloats(&read, 1);
      break;
    default:
      if (!GetOtherFloat(io, found, read)) {
        io.AddError(io.WrongAttributeText(daDouble, found));
        return false;
      }
  }
  if (io.fReadFailed) return false;
  if (found != daDouble) io.AddError(OldAttributeText(found));
  value = read;
  return true;
}

bool TUntypedPayload::GetOtherFloat(TUntypedDataIO& io, TDataAttribute found, double& value) {
  switch (found) {
    case daSingle: {
      float f = 0;
      Get(io, f);
      value = f;
      return true;
    }
    case daReal:
    case daDouble:
      return Get(io, value);
    case daExtended: {
      Extended80 e;
      Get(io, e);
      value = Extended80ToDouble(e);
      return true;
    }
    default:
      return false;
  }
}

bool TUntypedDataIO::TryReadAnyIntByAttribute(std::int32_t& value) {
  TDataAttribute found = daUnknown;
  ReadAttribute(found);
  switch (found) {
    case daByte: {
      Byte b = 0;
      TUntypedPayload::Get(*this, b);
      if (fReadFailed) return false;
      value = b;
      return true;
    }
    case daInt:
    case daLInt:
      return TUntypedPayload::Deliver(*this, value, [&](std::int32_t& v) { return TUntypedPayload::Get(*this, v); });
    default:
      AddError(WrongAttributeText(daInt, found));
      return false;
  }
}

void TUntypedDataIO::WriteDataInt64(Int64 value) {
  if (fWriteAttributes) WriteAttribute(daInt64);
  TUntypedPayload::Put(*this, value);
}

void TUntypedDataIO::WriteNamedDataInt64(const std::string& name, Int64 value) {
  WriteData(name);
  WriteDataInt64(value);
}

bool TUntypedDataIO::ReadDataInt64(Int64& value) { return TUntypedPayload::ReadWhole(*this, value); }

bool TUntypedDataIO::TryReadAnyInt64ByAttribute(Int64& value) {
  TDataAttribute found = daUnknown;
  ReadAttribute(found);
  switch (found) {
    case daByte: {
      Byte b = 0;
      TUntypedPayload::Get(*this, b);
      if (fReadFailed) return false;
      value = b;
      return true;
    }
    case daInt:
    case daLInt: {
      std::int32_t i = 0;
      TUntypedPayload::Get(*this, i);
      if (fReadFailed) return false;
      value = i;
      return true;
    }
    case daInt64:
      return TUntypedPayload::Deliver(*this, value, [&](Int64& v) { return TUntypedPayload::Get(*this, v); });
    default:
      AddError(WrongAttributeText(daInt64, found));
      return false;
  }
}

void TUntypedDataIO::WriteDataFloat(TFloat value) {
  if (fWriteAttributes) WriteAttribute(daFloat);
  TUntypedPayload::Put(*this, double(value));
}

void TUntypedDataIO::WriteNamedDataFloat(const std::string& name, TFloat value) {
  WriteData(name);
  WriteDataFloat(value);
}

bool TUntypedDataIO::ReadDataFloat(TFloat& value) {
  ReadFileFloats(&value, 1);
  if (!fReadFailed) return true;
  value = 0;
  return false;
}

bool TUntypedDataIO::TryReadDataByAttributeFloat(TFloat& value) {
  TDataAttribute found = daUnknown;
  ReadAttribute(found);
  TFloat read = 0;
  if (found == daFloat) {
    ReadFileFloats(&read, 1);
  } else if (!TUntypedPayload::GetOtherFloat(*this, found, read)) {
    AddError(WrongAttributeText(daFloat, found));
    return false;
  }
  if (fReadFailed) return false;
  if (found != daFloat) AddError(OldAttributeText(found));
  value = read;
  return true;
}

void TUntypedDataIO::WriteDataInt64Array(const TInt64Array& value) {
  TUntypedPayload::WriteTagged(*this, daI64A, value);
}

void TUntypedDataIO::WriteNamedDataInt64Array(const std::string& name, const TInt64Array& value) {
  WriteData(name);
  WriteDataInt64Array(value);
}

bool TUntypedDataIO::ReadDataInt64Array(TInt64Array& value) { return TUntypedPayload::ReadWhole(*this, value); }

bool TUntypedDataIO::TryReadAnyInt64ArrayByAttribute(TInt64Array& value) {
  TDataAttribute found = daUnknown;
  ReadAttribute(found);
  if (found == daI64A)
    return TUntypedPayload::Deliver(*this, value, [&](TInt64Array& v) { return TUntypedPayload::Get(*this, v); });
  if (found == daIArray) {
    TIntArray ints;
    if (!TUntypedPayload::Get(*this, ints) || fReadFailed) return false;
    value = IntArrayToInt64Array(ints);
    return true;
  }
  AddError(WrongAttributeText(daI64A, found));
  return false;
}

bool TUntypedDataIO::ReadDataInt64Vector(TInt64Vector& value) { return TUntypedPayload::ReadWhole(*this, value); }

bool TUntypedDataIO::WriteNamedDataByMethod(const std::string& name, const TLoadMethod& load) {
  WriteData(name);
  return load(*this);
}

bool TUntypedDataIO::TryReadOutNextDataByAttribute(TDataAttributeString& attstr) {
  ReadAttribute(attstr);
  const TDataAttribute kind = StringToDataAttribute(attstr);
  switch (kind) {
    case daUnknown:
      AddError("Could not read out data : Unknown data " + BytesAsText(attstr));
      return false;
    // Reserved kinds, and written kinds that only a reader asking for them may read.
    case daWORD:
    case daLWORD:
    case daInt64:
    case daOrts:
    case daI64A:
    case daMTenz:
    case daMRGB:
    case daMBool:
    case daOther:
      AddError("Could not read out data : Unsupported data " + BytesAsText(attstr));
      return false;
    default:
      return PassOver(kind) && !fReadFailed;
  }
}

bool TUntypedDataIO::PassOver(TDataAttribute kind) {
  using P = TUntypedPayload;
  switch (kind) {
    case daByte: return P::Discard<Byte>(*this);
    case daChar: return P::Discard<Char>(*this);
    case daBool: return P::Discard<bool>(*this);
    case daInt:
    case daLInt: return P::Discard<std::int32_t>(*this);
    case daSingle: return P::Discard<float>(*this);
    case daReal:
    case daDouble: return P::Discard<double>(*this);
    case daExtended: return P::Discard<Extended80>(*this);
    case daFloat: {
      double d = 0;
      ReadFileFloats(&d, 1);
      return true;
    }
    case daIntVec: return P::Discard<TIntVector>(*this);
    case daVec: return P::Discard<TVector>(*this);
    case daTenz: return P::Discard<TTenzor>(*this);
    case daRGB: return P::Discard<TRGB>(*this);
    case daString: return P::Discard<std::string>(*this);
    case daStrVec: return P::Discard<TStringVector>(*this);
    case daStrTenz: return P::Discard<TStringTenzor>(*this);
    case daIArray: return P::Discard<TIntArray>(*this);
    case daIMatr: return P::Discard<TIntMatrix>(*this);
    case daArray: return P::Discard<TArray>(*this);
    case daMatr: return P::Discard<TMatrix>(*this);
    case daAMatr: return P::Discard<TMatrixArray>(*this);
    case daBlockArray: return P::Discard<TBlockArray>(*this);
    case daBlockMtx: return P::Discard<TBlockMatrix>(*this);
    case daAVec: return P::Discard<TVectorArray>(*this);
    case daMVec: return P::Discard<TVectorMatrix>(*this);
    case daAMVec: return P::Discard<TVectorMatrixArray>(*this);
    case daAOrts: return P::Discard<TBasisArray>(*this);
    case daATenz: return P::Discard<TTenzorArray>(*this);
    case daARGB: return P::Discard<TRGBArray>(*this);
    case daABool: return P::Discard<TBoolArray>(*this);
    default:
      return false;
  }
}

// --- objects ---

namespace {

// The published persistence method of that name with the signature bool(TUntypedDataIO&).
bool FindPersistenceMethod(const char* name, TObject* object, TMethod& method) {
  return TryGetPublishedMethod(name, object, method) && method.Is<bool, TUntypedDataIO&>();
}

std::string NestingText(const std::string& className) {
  return "Objects nested deeper than " + std::to_string(MaxObjectNesting) + " levels at " + Quoted(className) + ".";
}

// One level of objects inside objects, for as long as the object's values are read or written.
class TNestingLevel {
 public:
  explicit TNestingLevel(std::int32_t& depth) : fDepth(depth) { ++fDepth; }
  ~TNestingLevel() { --fDepth; }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;

 private:
  std::int32_t& fDepth;
};

// The progress window of one object-array operation; nothing at all without showprogress. The
// operation is one step of the store: the events served for the window run no command of the user.
class TObjectsProgress {
 public:
  TObjectsProgress(bool show, const std::string& title) {
    if (!show) return;
    fProgress = std::make_unique<TProgressObject>();
    fThread = std::make_unique<TProgressThread>(true);
    fThread->SetTitle(title);
    TProgressObject* progress = fProgress.get();
    fThread->SetGetProgressMethod([progress] { return progress->GetProgress(); });
    fThread->Start();
  }
  ~TObjectsProgress() {
    if (fThread) fThread->Terminate();
    fThread.reset();  // waits for the display thread
  }
  TObjectsProgress(const TObjectsProgress&) = delete;
  TObjectsProgress& operator=(const TObjectsProgress&) = delete;

  // Publishes the whole part of done / total x 100.
  void Publish(std::int64_t done, std::int64_t total) {
    if (fProgress && total > 0) fProgress->SetProgress(int(done * 100 / total));
  }
  void ProcessMessages() {
    if (fThread) WindowHooks().ProcessMessages();
  }

 private:
  // First made and last gone: the display thread's ending serves events as well.
  TModelStoreStep fStep;
  std::unique_ptr<TProgressObject> fProgress;
  std::unique_ptr<TProgressThread> fThread;
};

// Reads one entry of an object array; an instance whose reading failed is freed, so that the
// failed entry stays nil and nothing is left without an owner.
bool ReadArrayEntry(TUntypedDataIO& untyped, const TGetClassFunction& getclass, TObject*& entry) {
  TObject* object = nullptr;
  bool read = false;
  try {
    read = TUntypedDataIO::TryReadObjectByClass(untyped, getclass, object);
  } catch (...) {
    Free(object);
    throw;
  }
  if (!read) {
    Free(object);
    entry = nullptr;
    return false;
  }
  entry = object;
  return true;
}

}  // namespace

bool TUntypedDataIO::ReadObjectDataByNames(const TReadByNameMethod& read) {
  std::unordered_set<std::string> keys;
  return ReadRecordKeys(read, keys);
}

void TUntypedDataIO::NoteRepair(std::string text) {
  const TObject* holder = nullptr;
  if (!fNotesHolders.empty())
    holder = fNotesHolders.back();
  else
    for (std::size_t k = fRecordsRead.size(); k > 1 && !holder; --k)
      if (!fRecordsRead[k - 1].Name->empty()) holder = fRecordsRead[k - 1].Subject;
  // Told once for its object: a record that keeps a copy of its holder's value (a plot mesh) makes
  // the same repair again.
  if (!fRepairsTold.insert(std::to_string(reinterpret_cast<std::uintptr_t>(holder)) + "\n" + text).second) return;
  fRepairs.push_back(std::move(text));
  fRepairHolders.push_back(holder);
}

void TUntypedDataIO::RenameInRepairs(const TObject* holder, const std::string& stored, const std::string& given) {
  if (!holder) return;
  const std::string from = " of " + Quoted(stored) + ": ", to = " of " + Quoted(given) + ": ";
  for (std::size_t i = 0; i < fRepairs.size(); ++i) {
    if (fRepairHolders[i] != holder) continue;
    if (const std::size_t at = fRepairs[i].find(from); at != std::string::npos) fRepairs[i].replace(at, from.size(), to);
  }
}

std::string TUntypedDataIO::NameForNotes(const std::string& object) const {
  if (!object.empty()) return object;
  // The file's own record (a model, a problem) holds objects, and is no object a note could name.
  for (std::size_t k = fRecordsRead.size(); k > 1; --k)
    if (!fRecordsRead[k - 1].Name->empty()) return *fRecordsRead[k - 1].Name;
  return fRecordsRead.size() > 1 ? fRecordsRead[1].Subject->ClassName() : object;
}

bool TUntypedDataIO::ReadObjectDataByNames(const TReadByNameMethod& read, const TObject& subject,
                                           const std::string& objectName) {
  std::unordered_set<std::string> keys;
  fRecordsRead.push_back({&subject, &objectName});
  struct TRecordReadGuard {
    std::vector<TRecordRead>& Records;
    ~TRecordReadGuard() { Records.pop_back(); }
  } guard{fRecordsRead};
  if (!ReadRecordKeys(read, keys)) return false;
  for (const std::string& key : subject.ClassType()->RecordKeys()) {
    if (keys.count(key) != 0) continue;
    FailRead("The " + subject.ClassName() + " record" + (objectName.empty() ? "" : " " + Quoted(objectName)) +
             " holds no " + Quoted(key) + ".");
    return false;
  }
  return true;
}

bool TUntypedDataIO::ReadRecordKeys(const TReadByNameMethod& read, std::unordered_set<std::string>& keys) {
  // A record holds each key once: a second value would either replace the first unseen or, for a
  // list, add its entries to the first's.
  // (A set: a hostile record may hold a great many unknown keys.)
  // The next key, when passing over a value had to read it to see where the value ended.
  std::optional<std::string> readAhead;
  for (;;) {
    std::string name;
    if (readAhead)
      name = *std::exchange(readAhead, std::nullopt);
    else if (!TryReadDataByAttribute(name))
      return false;
    if (name == EndOfObjectData) return true;
    if (!keys.insert(name).second) {
      FailRead("Key " + QuotedHead(name) + " appears twice.");
      return false;
    }
    const std::uint64_t before = fBytesRead;
    fKeysRead.push_back(&name);
    bool taken = false;
    try {
      taken = read && read(name, *this);
    } catch (...) {
      fKeysRead.pop_back();
      throw;
    }
    fKeysRead.pop_back();
    if (taken) continue;
    if (fReadFailed) return false;
    // A reader that took bytes and failed met a value it could not read as its tag says: the bytes
    // left of it are no item, and passing over them could only land in step by chance (on the
    // record's own end, say), leaving the value lost. Only a key the reader does not know, which it
    // leaves unread, is passed over.
    if (fBytesRead != before) {
      FailRead("Could not read Named Data " + QuotedHead(name) + ".");
      return false;
    }
    TDataAttributeString attstr;
    ReadAttribute(attstr);
    if (!PassOverValue(attstr, readAhead)) {
      FailRead("Could not read Named Data " + QuotedHead(name) + ".");
      return false;
    }
    AddError("Data " + QuotedHead(name) + " (" + BytesAsText(attstr) + ") read out");
  }
}

namespace {

constexpr std::string_view ListMarkerStart = DynamicArrayBeginMarker.substr(0, DataAttributeLength);

std::unordered_map<std::string, TClass>& StoredClasses() {
  static std::unordered_map<std::string, TClass> classes;
  return classes;
}

}  // namespace

void RegisterStoredClasses(std::initializer_list<TClass> classes) {
  for (TClass cls : classes)
    if (cls) StoredClasses().emplace(cls->ClassName, cls);
}

// A stored class name is the exact name of a class, not a caption, which a plain string value could
// well be.
TClass FindStoredClass(const std::string& name) {
  if (const auto it = StoredClasses().find(name); it != StoredClasses().end()) return it->second;
  const TClass cls = ClassAssembly().FindClass(name);
  return cls && cls->ClassName == name ? cls : nullptr;
}

bool IsStoredClassName(const std::string& text) { return FindStoredClass(text) != nullptr; }

namespace {

// The second key of each record stored without its class name, by its first key.
std::unordered_map<std::string, std::string>& ClasslessRecordKeys() {
  static std::unordered_map<std::string, std::string> keys;
  return keys;
}

}  // namespace

void RegisterClasslessRecordKeys(const std::string& firstKey, const std::string& secondKey) {
  ClasslessRecordKeys()[firstKey] = secondKey;
}

bool IsClasslessRecordKey(const std::string& text) { return ClasslessRecordKeys().count(text) != 0; }

std::string ClasslessRecordSecondKey(const std::string& firstKey) {
  const auto it = ClasslessRecordKeys().find(firstKey);
  return it != ClasslessRecordKeys().end() ? it->second : std::string();
}

bool TUntypedDataIO::PassOverItem(const TDataAttributeString& attstr) {
  using P = TUntypedPayload;
  switch (StringToDataAttribute(attstr)) {
    // Written kinds that only their own readers ask for: their length is known all the same.
    case daInt64: return P::Discard<Int64>(*this) && !fReadFailed;
    case daI64A: return P::Discard<TInt64Array>(*this) && !fReadFailed;
    case daMTenz: return P::Discard<TTenzorMatrix>(*this) && !fReadFailed;
    case daMRGB: return P::Discard<TRGBMatrix>(*this) && !fReadFailed;
    case daMBool: return P::Discard<TBoolMatrix>(*this) && !fReadFailed;
    case daUnknown:
      AddError("Could not read out data : Unknown data " + BytesAsText(attstr));
      return false;
    case daWORD:
    case daLWORD:
    case daOrts:
    case daOther:
      AddError("Could not read out data : Unsupported data " + BytesAsText(attstr));
      return false;
    default:
      return PassOver(StringToDataAttribute(attstr)) && !fReadFailed;
  }
}

bool TUntypedDataIO::PassOverValue(TDataAttributeString& attstr, std::optional<std::string>& readAhead) {
  if (fReadFailed) return false;
  if (fObjectDepth >= MaxObjectNesting) {
    AddError("Values nested deeper than " + std::to_string(MaxObjectNesting) + " levels.");
    fReadFailed = true;
    return false;
  }
  TNestingLevel level(fObjectDepth);
  // A key is always a string: every item up to the next string belongs to the value, which the
  // store may write as several items (a link is a name and an ID; the measuring model keeps two
  // lists under one key). The string that ends the value is the record's next key or its end item.
  TDataAttributeString tag = attstr;
  for (bool first = true;; first = false) {
    if (tag == ListMarkerStart) {
      TDataAttributeString rest;
      ReadAttribute(rest);
      tag += rest;
      if (first) attstr = tag;
      if (tag != DynamicArrayBeginMarker) {
        AddError("Could not read out data : Unknown data " + BytesAsText(tag));
        return false;
      }
      if (!PassOverListItems()) return false;
    } else if (tag != DataAttributeToString(daString)) {
      if (!PassOverItem(tag)) return false;
    } else {
      std::string text;
      if (!ReadData(text) || fReadFailed) return false;
      if (!first) {
        readAhead = std::move(text);
        return true;
      }
      if (!PassOverStringValue(text, readAhead)) return false;
      if (readAhead) return true;
    }
    ReadAttribute(tag);
    if (fReadFailed) return false;
  }
}

bool TUntypedDataIO::PassOverStringValue(const std::string& text, std::optional<std::string>& readAhead) {
  // What a string starts is told by the item after it. A string after it is the record's next key
  // or its end item, unless the first string names a class the store writes as an object: then it
  // is that object's first key. An object always holds values, so a class name followed by the end
  // item is a plain string at the end of its record. A record stored without its class name is
  // known by its first two keys; any other string followed by another kind of item starts a value of
  // several items, a link say.
  TDataAttributeString next;
  ReadAttribute(next);
  if (fReadFailed) return false;
  if (next != DataAttributeToString(daString)) {
    if (!IsClasslessRecordKey(text)) return PassOverValue(next, readAhead);
    // A link to an object that happens to bear the record's first key as its name is a name and an
    // ID too: only the record's own second key after them makes them the start of the record.
    std::optional<std::string> key;
    if (!PassOverValue(next, key)) return false;
    if (!key || *key != ClasslessRecordSecondKey(text)) {
      readAhead = std::move(key);
      return true;
    }
    return PassOverRecord(std::move(key)) && PassOverValueEnd(readAhead);
  }
  std::string key;
  if (!ReadData(key) || fReadFailed) return false;
  if (text != NotAssignedObject && key != EndOfObjectData && IsStoredClassName(text))
    return PassOverRecord(std::move(key)) && PassOverValueEnd(readAhead);
  readAhead = std::move(key);
  return true;
}

bool TUntypedDataIO::PassOverValueEnd(std::optional<std::string>& readAhead) {
  TDataAttributeString tag;
  ReadAttribute(tag);
  if (fReadFailed) return false;
  if (tag == DataAttributeToString(daString)) {
    std::string key;
    if (!ReadData(key) || fReadFailed) return false;
    readAhead = std::move(key);
    return true;
  }
  return PassOverValue(tag, readAhead);
}

bool TUntypedDataIO::PassOverRecord(std::optional<std::string> key) {
  for (;;) {
    std::string name;
    if (key)
      name = *std::exchange(key, std::nullopt);
    else if (!TryReadDataByAttribute(name))
      return false;
    if (name == EndOfObjectData) return true;
    TDataAttributeString attstr;
    ReadAttribute(attstr);
    if (!PassOverValue(attstr, key)) return false;
  }
}

namespace {

// Whether the parts of a framed list fall into count groups of one shape, as its writer wrote them.
bool PartsMakeElements(const std::vector<std::uint8_t>& parts, std::int32_t count) {
  if (count == 0 || parts.empty()) return count == 0 && parts.empty();
  if (parts.size() % std::size_t(count) != 0) return false;
  const std::size_t width = parts.size() / std::size_t(count);
  for (std::size_t i = width; i < parts.size(); ++i)
    if (parts[i] != parts[i - width]) return false;
  return true;
}

}  // namespace

bool TUntypedDataIO::PassOverListItems() {
  // What an element is made of is the writer's affair; every part of it is a tagged item, a framed
  // list or an object, so the parts are passed over one by one up to the list's own end. Each writer
  // writes its elements alike, so the parts fall into as many groups of one shape as the count
  // says: a count that lies about its elements leaves them out of step.
  std::int32_t count = 0;
  if (!ReadListCount(count)) return false;
  constexpr int ObjectPart = DataAttributeCount, ListPart = DataAttributeCount + 1;
  std::vector<std::uint8_t> parts;
  std::optional<TDataAttributeString> pendingTag;
  std::optional<std::string> pendingText;
  for (;;) {
    std::string text;
    if (pendingText) {
      text = *std::exchange(pendingText, std::nullopt);
    } else {
      TDataAttributeString attstr;
      if (pendingTag)
        attstr = *std::exchange(pendingTag, std::nullopt);
      else
        ReadAttribute(attstr);
      if (fReadFailed) return false;
      if (attstr == ListMarkerStart) {
        TDataAttributeString rest;
        ReadAttribute(rest);
        attstr += rest;
        if (attstr == DynamicArrayEndMarker) break;
        if (attstr != DynamicArrayBeginMarker) {
          AddError("Could not read out data : Unknown data " + BytesAsText(attstr));
          return false;
        }
        if (fObjectDepth >= MaxObjectNesting) {
          AddError("Values nested deeper than " + std::to_string(MaxObjectNesting) + " levels.");
          fReadFailed = true;
          return false;
        }
        TNestingLevel level(fObjectDepth);
        if (!PassOverListItems()) return false;
        parts.push_back(ListPart);
        continue;
      }
      if (attstr != DataAttributeToString(daString)) {
        if (!PassOverItem(attstr)) return false;
        parts.push_back(std::uint8_t(StringToDataAttribute(attstr)));
        continue;
      }
      if (!ReadData(text) || fReadFailed) return false;
    }
    // A string is an element of its own, or an object: an absent one, or a class name with a key
    // after it.
    if (text == NotAssignedObject) {
      parts.push_back(ObjectPart);
      continue;
    }
    if (IsStoredClassName(text)) {
      TDataAttributeString next;
      ReadAttribute(next);
      if (fReadFailed) return false;
      if (next == DataAttributeToString(daString)) {
        std::string key;
        if (!ReadData(key) || fReadFailed) return false;
        if (key != EndOfObjectData) {
          if (!PassOverRecord(std::move(key))) return false;
          parts.push_back(ObjectPart);
          continue;
        }
        pendingText = std::move(key);
      } else {
        pendingTag = std::move(next);
      }
    }
    parts.push_back(std::uint8_t(daString));
  }
  if (!PartsMakeElements(parts, count)) {
    // The list's end was there: the file did not end early, its count lies about its elements.
    AddError("The parts of a list do not make the " + std::to_string(count) + " elements it counts.");
    return false;
  }
  return !fReadFailed;
}

bool TUntypedDataIO::TryReadObjectIDByAttribute(std::int32_t& id, const std::string& objectName,
                                                const std::string& key) {
  std::int32_t stored = 0;
  if (!TryReadDataByAttribute(stored)) return false;
  constexpr std::int32_t last = LastObjectID;
  if (stored < 0 || stored > last) {
    FailRead((key == "ID" ? key : Quoted(key)) + " " + std::to_string(stored) + " of " + Quoted(objectName) + " is out of range (0.." +
             std::to_string(last) + ").");
    return false;
  }
  id = stored;
  return true;
}

bool TUntypedDataIO::FinishObjectData() {
  WriteData(std::string(EndOfObjectData));
  return true;
}

bool TUntypedDataIO::TryWriteObjectByClass(TUntypedDataIO& untyped, TObject* theobject) {
  if (!theobject) {
    untyped.WriteData(std::string(NotAssignedObject));
    return true;
  }
  TMethod load;
  if (!FindPersistenceMethod("LoadByNames", theobject, load)) {
    untyped.AddError("Write method not found " + Quoted("LoadByNames"));
    return false;
  }
  if (untyped.fObjectDepth >= MaxObjectNesting) {
    untyped.AddError(NestingText(theobject->ClassName()));
    untyped.fWriteFailed = true;
    return false;
  }
  // What the reader would refuse or repair is not written: the save fails naming the value, and the
  // previous file stays.
  if (std::string breach = DeclaredRangeBreach(*theobject); !breach.empty()) {
    untyped.AddError(std::move(breach));
    return false;
  }
  untyped.WriteData(theobject->ClassName());
  TNestingLevel level(untyped.fObjectDepth);
  if (!load.Call<bool, TUntypedDataIO&>(untyped)) return false;
  return untyped.FinishObjectData();
}

bool TUntypedDataIO::TryWriteNamedObjectByClass(TUntypedDataIO& untyped, const std::string& Name,
                                                TObject* theobject) {
  untyped.WriteData(Name);
  return TryWriteObjectByClass(untyped, theobject);
}

bool TUntypedDataIO::TryReadObjectByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                          TObject*& theobject) {
  return TryReadHeldObjectByClass(untyped, getclass, nullptr, theobject);
}

bool TUntypedDataIO::TryReadHeldObjectByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                              TObject* held, TObject*& theobject) {
  theobject = nullptr;
  std::string className;
  if (!untyped.TryReadDataByAttribute(className)) return false;
  if (className == NotAssignedObject) return true;
  if (untyped.fReadsInPlace && held && className == held->ClassName()) {
    theobject = held;
    return ReadRecordInto(untyped, *held);
  }
  if (untyped.fObjectDepth >= MaxObjectNesting) {
    untyped.AddError(NestingText(className));
    untyped.fReadFailed = true;
    return false;
  }
  const TClass cls = getclass ? getclass(className) : nullptr;
  // An abstract class has no instances, so its name cannot stand for a stored object either.
  TObject* object = cls ? cls->NewBare() : nullptr;
  if (!object) {
    untyped.AddError("Class not found " + Quoted(className));
    return false;
  }
  TMethod read;
  if (!FindPersistenceMethod("ReadByNames", object, read)) {
    untyped.AddError("Read method not found " + Quoted("ReadByNames"));
    Free(object);
    return false;
  }
  theobject = object;
  TNestingLevel level(untyped.fObjectDepth);
  return read.Call<bool, TUntypedDataIO&>(untyped);
}

bool TUntypedDataIO::TryReadObjectByClassInto(TUntypedDataIO& untyped, TObject& theobject) {
  std::string className;
  if (!untyped.TryReadDataByAttribute(className)) return false;
  if (className != theobject.ClassName()) {
    untyped.AddError("Class " + Quoted(className) + " read into " + Quoted(theobject.ClassName()));
    return false;
  }
  return ReadRecordInto(untyped, theobject);
}

bool TUntypedDataIO::ReadRecordInto(TUntypedDataIO& untyped, TObject& theobject) {
  if (untyped.fObjectDepth >= MaxObjectNesting) {
    untyped.AddError(NestingText(theobject.ClassName()));
    untyped.fReadFailed = true;
    return false;
  }
  TMethod read;
  if (!FindPersistenceMethod("ReadByNames", &theobject, read)) {
    untyped.AddError("Read method not found " + Quoted("ReadByNames"));
    return false;
  }
  TNestingLevel level(untyped.fObjectDepth);
  return read.Call<bool, TUntypedDataIO&>(untyped);
}

bool TUntypedDataIO::TryReadObjectsByClassInto(TUntypedDataIO& untyped, const TObjectArray& objects) {
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  if (std::size_t(count) != objects.size()) {
    untyped.AddError(std::to_string(count) + " records read into " + std::to_string(objects.size()) + " objects");
    return false;
  }
  for (TObject* object : objects) {
    if (object) {
      if (!TryReadObjectByClassInto(untyped, *object)) return false;
      continue;
    }
    std::string className;
    if (!untyped.TryReadDataByAttribute(className)) return false;
    if (className != NotAssignedObject) {
      untyped.AddError("Class " + Quoted(className) + " read into no object");
      return false;
    }
  }
  return untyped.TryEndDynamicArrayReading();
}

bool TUntypedDataIO::TryReadHeldObjectsByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                               const TObjectArray& held, TObjectArray& objects) {
  objects.clear();
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  objects.assign(std::size_t(count), nullptr);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    TObject* const own = i < held.size() ? held[i] : nullptr;
    TObject* object = nullptr;
    bool read = false;
    try {
      read = TryReadHeldObjectByClass(untyped, getclass, own, object);
    } catch (...) {
      if (object != own) Free(object);
      throw;
    }
    // A held object read in part stays its holder's; a new one read in part goes.
    if (!read && object != own) {
      Free(object);
      object = nullptr;
    }
    objects[i] = object;
    if (!read) return false;
  }
  return untyped.TryEndDynamicArrayReading();
}

bool TUntypedDataIO::TryLoadObjectNamedArray(TUntypedDataIO& untyped, const std::string& name,
                                             const TObjectArray& objects) {
  untyped.WriteData(name);
  untyped.BeginDynamicArrayWriting(std::int32_t(objects.size()));
  for (TObject* object : objects)
    if (!TryWriteObjectByClass(untyped, object)) return false;
  untyped.EndDynamicArrayWriting();
  return true;
}

bool TUntypedDataIO::TryReadObjectNamedArray(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                             TObjectArray& objects) {
  objects.clear();
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  objects.assign(std::size_t(count), nullptr);
  for (TObject*& entry : objects)
    if (!ReadArrayEntry(untyped, getclass, entry)) return false;
  return untyped.TryEndDynamicArrayReading();
}

bool TUntypedDataIO::TryLoadObjectsByClass(TUntypedDataIO& untyped, const TObjectArray& objects,
                                           bool showprogress, const TObjectConfirmFunction& confirm) {
  const auto accepts = [&](TObject* object) { return !confirm || confirm(object); };
  std::int64_t accepted = 0;
  for (TObject* object : objects)
    if (accepts(object)) ++accepted;
  TObjectsProgress progress(showprogress && !untyped.WeighsWorkOnly(), "Saving Objects");
  untyped.BeginDynamicArrayWriting(std::int32_t(accepted));
  std::int64_t written = 0;
  for (TObject* object : objects) {
    if (!accepts(object)) continue;
    if (!TryWriteObjectByClass(untyped, object)) return false;
    progress.Publish(++written, accepted);
    progress.ProcessMessages();
  }
  untyped.EndDynamicArrayWriting();
  return true;
}

bool TUntypedDataIO::TryReadObjectsByClass(TUntypedDataIO& untyped, const TGetClassFunction& getclass,
                                           bool showprogress, TObjectArray& objects) {
  objects.clear();
  TObjectsProgress progress(showprogress, "Reading Objects");
  std::int32_t count = 0;
  if (!untyped.TryBeginDynamicArrayReading(count)) return false;
  objects.assign(std::size_t(count), nullptr);
  for (std::int32_t i = 0; i < count; ++i) {
    progress.ProcessMessages();
    if (!ReadArrayEntry(untyped, getclass, objects[std::size_t(i)])) return false;
    progress.Publish(i + 1, count);
    progress.ProcessMessages();
  }
  return untyped.TryEndDynamicArrayReading();
}

// ---------------------------------------------------------------------------------------------

TUntypedDataFile::~TUntypedDataFile() { Close(); }

bool TUntypedDataFile::Open(int mode) {
  if (fFile) {
    std::fclose(fFile);
    fFile = nullptr;
  }
  fReplacement.reset();
  SetOpened(false);
  fSize = 0;
  fPosition = 0;
  if (mode != 1 && mode != 2) return false;
  errno = 0;
  if (mode == 1 && fReplacing) {
    try {
      fReplacement = std::make_unique<TFileReplacement>(Name());
    } catch (const EInOutError& e) {
      AddExceptionError(e.what());
      return false;
    }
    const int descriptor = fReplacement->TakeDescriptor();
    fFile = ::fdopen(descriptor, "wb");
    if (!fFile) {
      const int err = errno;
      ::close(descriptor);
      errno = err;
    }
  } else {
    fFile = std::fopen(Name().c_str(), mode == 1 ? "wb" : "rb");
  }
  if (!fFile) {
    AddExceptionError(std::strerror(errno ? errno : ENOENT));
    fReplacement.reset();
    return false;
  }
  // A stream belongs to one thread at a time: its transfers need no lock.
  __fsetlocking(fFile, FSETLOCKING_BYCALLER);
  if (mode == 2) {
    struct stat st {};
    if (fstat(fileno(fFile), &st) != 0 || S_ISDIR(st.st_mode)) {
      const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
      std::fclose(fFile);
      fFile = nullptr;
      AddExceptionError(std::strerror(err));
      return false;
    }
    fSize = std::int64_t(st.st_size);
  }
  SetOpened(true);
  return true;
}

std::size_t TUntypedDataFile::ReadBlock(std::size_t count, void* buffer) {
  if (!fFile) throw EInOutError("File not open");
  const std::size_t got = std::fread(buffer, 1, count, fFile);
  if (got < count && std::ferror(fFile)) throw EInOutError(std::strerror(errno));
  fPosition += std::int64_t(got);
  return got;
}

std::size_t TUntypedDataFile::WriteBlock(const void* buffer, std::size_t count) {
  if (!fFile) throw EInOutError("File not open");
  const std::size_t put = std::fwrite(buffer, 1, count, fFile);
  if (put < count) throw EInOutError("Cannot write file " + Quoted(Name()) + ": " + std::strerror(errno));
  fPosition += std::int64_t(put);
  return put;
}

bool TUntypedDataFile::Close() {
  if (!fFile) return false;
  errno = 0;
  const int rc = std::fclose(fFile);
  fFile = nullptr;
  SetOpened(false);
  if (rc != 0) {
    // Buffered bytes that find no room (a full disk) fail only here.
    AddExceptionError("Cannot write file " + Quoted(Name()) + ": " + std::strerror(errno ? errno : EIO));
    return false;
  }
  return true;
}

bool TUntypedDataFile::CommitReplacement() {
  if (!fReplacement) return false;
  if (fFile && !Close()) return false;
  try {
    fReplacement->Commit();
  } catch (const EInOutError& e) {
    AddExceptionError(e.what());
    fReplacement.reset();
    return false;
  }
  fReplacement.reset();
  return true;
}

std::int64_t TUntypedDataFile::BytesLeft() const { return std::max<std::int64_t>(0, fSize - fPosition); }

// ---------------------------------------------------------------------------------------------

bool WriteUntypedData(const TUntypedDataIOClass& IOClass, const std::string& FileName, Char Version,
                      const TLoadMethod& WriteMethod, std::string& Errors, bool Silent) {
  bool result = false;
  Errors.clear();
  std::unique_ptr<TUntypedDataIO> stream = IOClass();
  stream->SetName(FileName);
  // A file is written beside its target and replaces it only when complete.
  auto* file = dynamic_cast<TUntypedDataFile*>(stream.get());
  if (file) file->SetReplacing(true);
  try {
    result = stream->BeginWrite(Version, std::string(XDataBeginMarker)) && WriteMethod(*stream) &&
             stream->EndWrite(std::string(XDataEndMarker));
    if (result && file) result = file->CommitReplacement();
  } catch (...) {
    Errors = CaughtExceptionMessage();
  }
  // A failed save leaves the previous file: the stream's temporary goes with it.
  if (stream->Opened()) stream->Close();
  Errors = stream->Errors() + Errors;
  if (!result && !Silent) WindowHooks().ShowError("Error of Untyped Data writing." + std::string(1, CR) + Errors);
  return result;
}

bool ReadUntypedData(const TUntypedDataIOClass& IOClass, const std::string& FileName, Char Version,
                     bool TryAnother, const TLoadMethod& ReadMethod, std::string& Errors, bool Silent) {
  bool result = false;
  Errors.clear();
  std::unique_ptr<TUntypedDataIO> stream = IOClass();
  stream->SetName(FileName);
  try {
    result = stream->BeginRead(Version, std::string(XDataBeginMarker), TryAnother, Silent) &&
             ReadMethod(*stream) &&
             stream->EndRead(std::string(XDataEndMarker), TryAnother, Silent);
  } catch (...) {
    Errors = CaughtExceptionMessage();
  }
  if (stream->Opened()) stream->Close();
  Errors = stream->Errors() + Errors;
  if (!result && !Silent) WindowHooks().ShowError("Error of Untyped Data reading." + std::string(1, CR) + Errors);
  return result;
}

bool WriteUntypedDataFile(const std::string& FileName, Char Version, const TLoadMethod& WriteMethod,
                          std::string& Errors, bool Silent) {
  return WriteUntypedData(TUntypedDataFile::NewInstance, FileName, Version, WriteMethod, Errors, Silent);
}

bool ReadUntypedDataFile(const std::string& FileName, Char Version, bool TryAnother,
                         const TLoadMethod& ReadMethod, std::string& Errors, bool Silent) {
  return ReadUntypedData(TUntypedDataFile::NewInstance, FileName, Version, TryAnother, ReadMethod, Errors,
                         Silent);
}

namespace {

// An entry of an error list without its number.
std::string WithoutListNumber(std::string entry) {
  const std::size_t digits = entry.find_first_not_of("0123456789");
  if (digits != std::string::npos && digits > 0 && entry[digits] == ' ') entry.erase(0, digits + 1);
  return entry;
}

}  // namespace

std::vector<std::string> ReadErrorLines(const std::string& Errors) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < Errors.size();) {
    std::size_t end = Errors.find_first_of("\r\n", at);
    if (end == std::string::npos) end = Errors.size();
    if (end > at) lines.push_back(WithoutListNumber(Errors.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

std::string FirstReadError(const std::string& Errors) {
  std::string first = WithoutListNumber(Errors.substr(0, Errors.find_first_of("\r\n")));
  // A count below zero is damage; one of zero or more failed only for want of the bytes it needs.
  const std::string count = "Wrong element count ";
  const bool endsEarly = first.rfind("Unexpected end of data", 0) == 0 ||
                         (first.rfind(count, 0) == 0 && first.size() > count.size() && first[count.size()] != '-');
  return endsEarly ? first + " The file ends early." : first;
}

}  // namespace veltra
