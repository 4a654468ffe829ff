#pragma once
// Small helpers that many geometry tests share: a vector check that names the component that
// failed, and an owner that frees an object made by NewObject when the test leaves its scope,
// also when a fatal assertion returns early.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra::testing {

// Each component of a within tolerance of b's; a failure names what was compared and which
// component (0, 1, 2) differs.
inline void ExpectNear(const TVector& a, const TVector& b, double tolerance = 1e-12,
                       const std::string& what = "") {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(a[k], b[k], tolerance) << what << (what.empty() ? "" : " ") << "component " << k;
}

struct TFree {
  void operator()(TObject* o) const { Free(o); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

}  // namespace veltra::testing
