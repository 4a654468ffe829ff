#pragma once
// Small helpers that several geometry sources share and nothing outside the geometry layer needs.

#include <cmath>
#include <utility>

#include "BaseTypes.h"

namespace veltra {

// Runs a call when the scope ends, also when the scope is left by an exception: drawing puts GL
// state and an object's attributes back with it, whatever the drawing raised.
template <class F>
class TFinally {
 public:
  explicit TFinally(F f) : fCall(std::move(f)) {}
  ~TFinally() { fCall(); }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F fCall;
};

// Whether setting a formula parameter to value would change nothing, so the geometry need not be
// recalculated. A NaN never equals anything, itself included: setting NaN always recalculates.
inline bool SameParameterValue(TFloat current, TFloat value) {
  if (std::isnan(current) || std::isnan(value)) return false;
  return current == value;
}

}  // namespace veltra
