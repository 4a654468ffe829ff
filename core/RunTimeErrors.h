#pragma once
// Errors that the run time raised on its own in the original platform: a text that does not
// convert to a number, and a call of a method that a class leaves abstract. Callers catch them by
// these types; the message is the text a user sees.

#include <stdexcept>
#include <string>

namespace veltra {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A length or index outside the range a dynamic array allows (a negative length, for one).
class ERangeError : public std::runtime_error {
 public:
  ERangeError() : std::runtime_error("Range check error") {}
  using std::runtime_error::runtime_error;
};

class EAbstractError : public std::runtime_error {
 public:
  EAbstractError() : std::runtime_error("Abstract Error") {}
  using std::runtime_error::runtime_error;
};

}  // namespace veltra

namespace veltra {

// A file could not be read or written (no access, disk full, a folder that does not exist).
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Inside a catch block: the message of the exception being handled, for an error text.
inline std::string CaughtExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error.";
  }
}

}  // namespace veltra
