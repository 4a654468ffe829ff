/*
 * Converts variant values to text, parses floats and searches TRecord's method table. The table is
 * built on first use and shared from then on, and types in it are told apart by address.
 * InitializeBVPBase walks it through Metods and keeps the number that BVPBaseMethodCount returns.
 */
#include "BVP.Base.h"

#include <any>
#include <type_traits>
#include <variant>

namespace veltra {

namespace {
// Stays 0 until InitializeBVPBase has run.
int MethodCount = 0;
}  // namespace

const TRttiType& TRecordTypeInfo() {
  static const TRttiType info = [] {
    TRttiType type;
    type.Name = "TRecord";
    // Only the address of info is taken while it is still being built, which is allowed. The
    // entries must point to the static object and not to the local one, which is gone after the
    // return.
    const TRttiType* self = &info;  // the record's operators take and give records
    auto binary = [self](const char* name) {
      return TRttiMethod{name, true, {{"x1", self}, {"x2", self}}, self};
    };
    type.Methods = {binary("&op_Addition"), binary("&op_Subtraction"), binary("&op_Multiply"),
                    binary("&op_Division"), TRttiMethod{"&op_UnaryNegation", true, {{"x", self}}, self}};
    return type;
  }();
  return info;
}

// An empty variant gives an empty text, while a null object pointer gives "(nil)".
std::string TUtilities::SafeToString(const TValue& x) {
  return std::visit(
      [](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return {};
        else if constexpr (std::is_same_v<T, Int64>)
          return std::to_string(value);
        else if constexpr (std::is_same_v<T, double>)
          return FloatToStr(value);
        else if constexpr (std::is_same_v<T, std::string>)
          return value;
        else if constexpr (std::is_same_v<T, TObject*>)
          return value ? "(" + value->ClassName() + ")" : "(nil)";
        else
          return value.has_value() ? "(value)" : std::string();
      },
      x);
}

bool TUtilities::TryStrToFloatX(const std::string& s, TFloat& x, const TFormatSettings& settings) {
  // Parsing goes into a local value, so x keeps its old content on failure.
  TFloat value = 0;
  if (!TryStrToFloat(s, value, settings)) return false;
  x = value;
  return true;
}

// Operand types are compared by address, so each type needs a single TRttiType object; an equal
// copy would not match.
const TRttiMethod* TUtilities::GetUnaryOperatorMethodFrom(const TRttiType& from, const std::string& mname,
                                                          const TRttiType& operandType) {
  for (const TRttiMethod& method : from.Methods)
    if (method.IsClassMethod && method.Name == mname && method.Parameters.size() == 1 &&
        method.Parameters[0].ParamType == &operandType)
      return &method;
  return nullptr;
}

int TUtilities::Operators() {
  const TRttiType& record = TRecordTypeInfo();
  return GetUnaryOperatorMethodFrom(record, "&op_UnaryNegation", record) ? 1 : 0;
}

int TUtilities::Metods() {
  std::vector<std::string> texts;
  for (const TRttiMethod& method : TRecordTypeInfo().Methods)
    texts.push_back(method.Name + "(" + (method.ReturnType ? method.ReturnType->Name : std::string()) + ")");
  // One text per table entry, hence 5 for the four binary operators and the negation.
  return static_cast<int>(texts.size());
}

void InitializeBVPBase() { MethodCount = TUtilities::Metods(); }
int BVPBaseMethodCount() { return MethodCount; }

}  // namespace veltra
