// Boost.Math as the independent reference: errors become IEEE results instead of exceptions, so a
// reference that overflows or leaves its domain can be recognised and skipped.
#pragma once

#include <boost/math/policies/policy.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltra::testing {

using ReferencePolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

// The non-finite values the functions return at their poles and outside their domains.
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

inline double AbsoluteScale(double reference) { return std::max(1.0, std::fabs(reference)); }

}  // namespace veltra::testing
