#pragma once
// Small reflection utilities of the problem framework: a safe value-to-text conversion, a float
// parse with explicit format settings, and a lookup of operator methods in a type's method table.
// TRecord, a minimal record with arithmetic operators, is the type the lookup is exercised on.
//
// Our classes carry no extended type information, so TRecord's method table is written by hand
// beside the record (TRecordTypeInfo); it lists the operators under the names a compiler with
// such information gives them ("&op_Addition", ...).

#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Conversions.h"
#include "Reflection.h"

namespace veltra {

// Every operator gives v = 0, whatever the operands.
struct TRecord {
  std::int32_t v = 0;
  friend TRecord operator+(const TRecord&, const TRecord&) { return {}; }
  friend TRecord operator-(const TRecord&, const TRecord&) { return {}; }
  friend TRecord operator*(const TRecord&, const TRecord&) { return {}; }
  friend TRecord operator/(const TRecord&, const TRecord&) { return {}; }
  friend TRecord operator-(const TRecord&) { return {}; }
};

struct TRttiType;

struct TRttiParameter {
  std::string Name;
  const TRttiType* ParamType = nullptr;
};

struct TRttiMethod {
  std::string Name;
  bool IsClassMethod = false;
  std::vector<TRttiParameter> Parameters;
  const TRttiType* ReturnType = nullptr;
};

struct TRttiType {
  std::string Name;
  std::vector<TRttiMethod> Methods;
};

const TRttiType& TRecordTypeInfo();

class TUtilities {
 public:
  static int Count() { return 5; }
  static std::string SafeToString(const TValue& x);
  // x is written only when s is a number under the settings.
  static bool TryStrToFloatX(const std::string& s, TFloat& x, const TFormatSettings& settings);
  // The first class method of `from` named mname with exactly one parameter, of operandType.
  static const TRttiMethod* GetUnaryOperatorMethodFrom(const TRttiType& from, const std::string& mname,
                                                       const TRttiType& operandType);
  static int Operators();
  static int Metods();
};

// Runs Metods once, as the unit's start does; the count is kept and read by nobody else.
void InitializeBVPBase();
int BVPBaseMethodCount();

}  // namespace veltra
