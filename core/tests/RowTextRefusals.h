#pragma once
// Why a row refused a typed text, as the inspector would tell it: the setter's error or the text of
// what it raised; "" when the text was taken.

#include <exception>
#include <string>

#include "ClassUtils.h"
#include "Reflection.h"

namespace veltra::test {

inline std::string RowTextRefusal(TObject* object, const std::string& row, const std::string& text) {
  try {
    std::string error;
    if (SetPropertyText(object, row, text, error)) return {};
    return error.empty() ? "refused without a reason" : error;
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace veltra::test
