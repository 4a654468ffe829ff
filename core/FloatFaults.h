#pragma once
// The program runs without floating-point traps, so code that depends on a fault being raised
// (the formula evaluator above all) checks results and throws one of these instead.

#include <stdexcept>
#include <string>

namespace veltra {

// Base of the floating-point faults; its message is the text a user sees.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
  using EMathError::EMathError;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
  using EMathError::EMathError;
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
  using EMathError::EMathError;
};

}  // namespace veltra
