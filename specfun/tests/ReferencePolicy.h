// Boost.Math as the independent reference: errors become IEEE results instead of exceptions, so a
// reference that overflows or leaves its domain can be recognised and skipped.
#pragma once

#include <boost/math/policies/policy.hpp>

#include <algorithm>
#include <cmath>

namespace veltra::testing {

using ReferencePolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

inline double AbsoluteScale(double reference) { return std::max(1.0, std::fabs(reference)); }

}  // namespace veltra::testing
