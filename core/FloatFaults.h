#pragma once
// The program runs without floating-point traps, so code that depends on a fault being raised
// (the formula evaluator above all) checks results and throws one of these instead.

#include <cfenv>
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

// Watches the floating-point status flags of the calling thread over a stretch of code: the flags are
// cleared on construction and Check() throws the fault that was raised since. Only for code that
// must turn a fault into an error; a NaN compared or passed on does not reliably set a flag.
class TFloatFaultCheck {
 public:
  TFloatFaultCheck() { std::feclearexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW); }
  bool Raised() const { return std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW) != 0; }
  void Check() const {
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (raised & FE_INVALID) throw EInvalidOp();
    if (raised & FE_DIVBYZERO) throw EZeroDivide();
    if (raised & FE_OVERFLOW) throw EOverflow();
  }
};

}  // namespace veltra
