#pragma once
// Benchmark scenes with analytic callbacks: "water slab 10 cm + NaI box detector" with a 662 keV
// isotropic point source, and a 662 keV point source in the centre of a sphere of radius 10 cm.
// The builders open the session; the caller ends it.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "photrak.h"

namespace engine_bench {

// Scene "water slab 10 cm + NaI box detector" answered by analytic boxes.
struct TBox {
  double lo[3], hi[3];
};
inline const TBox Boxes[2] = {{{-50, -50, 0}, {50, 50, 10}}, {{-5, -5, 12}, {5, 5, 22}}};
inline long InsideCalls = 0, DistanceCalls = 0;

inline std::int32_t BoxInside(std::int32_t id, double x, double y, double z) {
  ++InsideCalls;
  const TBox& b = Boxes[id - 1];
  return x >= b.lo[0] && x <= b.hi[0] && y >= b.lo[1] && y <= b.hi[1] && z >= b.lo[2] && z <= b.hi[2];
}

inline double BoxDistance(std::int32_t id, std::int32_t side, double x, double y, double z, double dx,
                   double dy, double dz) {
  ++DistanceCalls;
  const TBox& b = Boxes[id - 1];
  const double p[3] = {x, y, z}, d[3] = {dx, dy, dz};
  double t0 = -1e300, t1 = 1e300;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (p[i] < b.lo[i] || p[i] > b.hi[i]) return -1;
      continue;
    }
    const double inv = 1.0 / d[i];
    double a = (b.lo[i] - p[i]) * inv, c = (b.hi[i] - p[i]) * inv;
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
  }
  if (t0 > t1) return -1;
  if (side > 0) return t0 >= 0 ? t0 : -1;
  return t1 >= 0 ? t1 : -1;
}

// The bodies answer through the given callbacks (the analytic boxes unless told otherwise).
inline void BuildSlabAndDetectorScene(InsideCallback inside = &BoxInside, DistanceCallback distance = &BoxDistance) {
  BEGINSESSION();
  SETGLOBALVALUES(0, 1e-6);
  ADDMATERIAL(1, 7.42, 1.0, 0.5551);
  ADDMATERIAL(2, 49.9, 3.667, 0.4270);
  ADDGEOMETRY(1, 1, inside, distance);
  ADDGEOMETRY(2, 2, inside, distance);
  ADDSUBSTANCE(1, 1);
  ADDDETECTOR(2, 2);
  ADDSOURCE(1, -1, 0, 0, -5, 662000, 100, 1);
}

// Sphere of radius 10 cm about the origin, geometry ID 1.
inline constexpr double SphereRadius = 10.0;

inline std::int32_t SphereInside(std::int32_t, double x, double y, double z) {
  ++InsideCalls;
  return x * x + y * y + z * z <= SphereRadius * SphereRadius;
}

inline double SphereDistance(std::int32_t, std::int32_t side, double x, double y, double z,
                             double dx, double dy, double dz) {
  ++DistanceCalls;
  const double b = x * dx + y * dy + z * dz;
  const double c = x * x + y * y + z * z - SphereRadius * SphereRadius;
  const double disc = b * b - c;
  if (disc < 0) return -1;
  const double root = std::sqrt(disc);
  const double t = side > 0 ? -b - root : -b + root;
  return t >= 0 ? t : -1;
}

struct TSphereMaterial {
  const char* name;
  double Z, density, ZA;
};
inline constexpr TSphereMaterial SphereWater{"water", 7.42, 1.0, 0.5551};
inline constexpr TSphereMaterial SphereLead{"lead", 82, 11.35, 0.3958};
inline constexpr std::int32_t SphereEnergy = 662000;

// The source sits on the sphere's body, so its photons start inside it. The body answers through
// the given callbacks (the analytic sphere unless told otherwise).
inline void BuildSphereScene(const TSphereMaterial& m, InsideCallback inside = &SphereInside,
                             DistanceCallback distance = &SphereDistance) {
  BEGINSESSION();
  SETGLOBALVALUES(0, 1e-6);
  ADDMATERIAL(1, m.Z, m.density, m.ZA);
  ADDGEOMETRY(1, 1, inside, distance);
  ADDSOURCE(1, 1, 0, 0, 0, SphereEnergy, 100, 1);
}

}  // namespace engine_bench
