#pragma once
// Analytic bodies for engine tests: boxes, spheres and spherical shells answered through the C
// callbacks by geometry ID, with counts of the calls the engine makes.

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "Nembo.Random.h"
#include "photrak.h"

namespace veltra::Nembo::test {

struct TShape {
  enum Kind { Box, Sphere, Shell, Contradicting } kind = Box;
  double lo[3]{}, hi[3]{};  // box
  double c[3]{};            // sphere and shell centre
  double r1 = 0, r2 = 0;    // sphere radius r2; shell from r1 to r2
  bool noExit = false;      // from inside, the ray never leaves
};

struct TCallCounts {
  long inside = 0, fromOutside = 0, fromInside = 0;
  bool recordIDs = false;  // keep the IDs asked from inside, in order
  long throwAfter = -1;    // >= 0: the distance callback throws once this many calls are made
  std::vector<std::int32_t> fromInsideIDs;
};

inline std::map<std::int32_t, TShape> Shapes;
inline TCallCounts Calls;

inline TShape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  TShape s;
  s.kind = TShape::Box;
  s.lo[0] = x0, s.lo[1] = y0, s.lo[2] = z0, s.hi[0] = x1, s.hi[1] = y1, s.hi[2] = z1;
  return s;
}
inline TShape Sphere(double r, double cx = 0, double cy = 0, double cz = 0) {
  TShape s;
  s.kind = TShape::Sphere;
  s.c[0] = cx, s.c[1] = cy, s.c[2] = cz, s.r2 = r;
  return s;
}
inline TShape Shell(double r1, double r2) {
  TShape s;
  s.kind = TShape::Shell;
  s.r1 = r1, s.r2 = r2;
  return s;
}
// Says "inside" everywhere but never has a way out: a body the engine can never settle in.
inline TShape Contradicting() {
  TShape s;
  s.kind = TShape::Contradicting;
  return s;
}

inline double Norm2(const double* p, const double* c) {
  const double a = p[0] - c[0], b = p[1] - c[1], d = p[2] - c[2];
  return a * a + b * b + d * d;
}

inline bool InsideShape(const TShape& s, const double* p) {
  switch (s.kind) {
    case TShape::Box:
      for (int i = 0; i < 3; ++i)
        if (p[i] < s.lo[i] || p[i] > s.hi[i]) return false;
      return true;
    case TShape::Sphere: return Norm2(p, s.c) <= s.r2 * s.r2;
    case TShape::Shell: {
      const double q = Norm2(p, s.c);
      return q >= s.r1 * s.r1 && q <= s.r2 * s.r2;
    }
    case TShape::Contradicting: return true;
  }
  return false;
}

// Entry (t0) and exit (t1) of the ray with a sphere; false when it misses.
inline bool RaySphere(const double* p, const double* d, const double* c, double r, double& t0,
                      double& t1) {
  const double q[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const double b = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
  const double cc = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - r * r;
  const double disc = b * b - cc;
  if (disc < 0) return false;
  t0 = -b - std::sqrt(disc);
  t1 = -b + std::sqrt(disc);
  return true;
}

inline double DistanceShape(const TShape& s, int side, const double* p, const double* d) {
  if (s.noExit && side < 0) return -1;
  switch (s.kind) {
    case TShape::Box: {
      double t0 = -1e300, t1 = 1e300;
      for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
          if (p[i] < s.lo[i] || p[i] > s.hi[i]) return -1;
          continue;
        }
        double a = (s.lo[i] - p[i]) / d[i], b = (s.hi[i] - p[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
      }
      if (t0 > t1) return -1;
      if (side > 0) return t0 >= 0 ? t0 : -1;
      return t1 >= 0 ? t1 : -1;
    }
    case TShape::Sphere: {
      double t0, t1;
      if (!RaySphere(p, d, s.c, s.r2, t0, t1)) return -1;
      if (side > 0) return t0 >= 0 ? t0 : -1;
      return t1 >= 0 ? t1 : -1;
    }
    case TShape::Shell: {
      double a0, a1, b0, b1;
      const bool inner = RaySphere(p, d, s.c, s.r1, a0, a1);
      const bool outer = RaySphere(p, d, s.c, s.r2, b0, b1);
      if (side > 0) {
        if (Norm2(p, s.c) < s.r1 * s.r1) return inner ? a1 : -1;  // in the hollow
        return outer && b0 >= 0 ? b0 : -1;
      }
      if (inner && a0 > 0) return a0;
      return outer && b1 >= 0 ? b1 : -1;
    }
    case TShape::Contradicting: return side > 0 ? 0.0 : -1.0;
  }
  return -1;
}

inline std::int32_t SceneInside(std::int32_t id, double x, double y, double z) {
  ++Calls.inside;
  const double p[3] = {x, y, z};
  auto it = Shapes.find(id);
  return it != Shapes.end() && InsideShape(it->second, p) ? 1 : 0;
}

inline double SceneDistance(std::int32_t id, std::int32_t side, double x, double y,
                                       double z, double dx, double dy, double dz) {
  if (Calls.throwAfter >= 0 && Calls.fromOutside + Calls.fromInside >= Calls.throwAfter)
    throw std::runtime_error("geometry lost");
  if (side > 0) {
    ++Calls.fromOutside;
  } else {
    ++Calls.fromInside;
    if (Calls.recordIDs) Calls.fromInsideIDs.push_back(id);
  }
  const double p[3] = {x, y, z}, d[3] = {dx, dy, dz};
  auto it = Shapes.find(id);
  return it == Shapes.end() ? -1.0 : DistanceShape(it->second, side, p, d);
}

// Inverse of an odd number modulo 2^64 (Newton's iteration doubles the correct bits each time).
inline constexpr std::uint64_t InverseMod64(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

// A stream state whose next xoshiro256** output is the given one: the output is
// rotl(s[1] * 5, 7) * 9, undone step by step.
inline constexpr TStreamState StateWithNextOutput(std::uint64_t output) {
  const std::uint64_t r = output * InverseMod64(9);
  const std::uint64_t s1 = ((r >> 7) | (r << 57)) * InverseMod64(5);
  return TStreamState{{0x1234567u, s1, 0x89ABCDEFu, 0x2468ACEu}};
}

// Starts a fresh session and fixed streams; materials and bodies are added by the test.
inline void NewScene() {
  Shapes.clear();
  Calls = TCallCounts{};
  BEGINSESSION();
  SETGLOBALVALUES(0, 1e-6);
}

inline void AddBody(std::int32_t id, std::int32_t material, const TShape& shape) {
  Shapes[id] = shape;
  ADDGEOMETRY(id, material, &SceneInside, &SceneDistance);
}

// Materials by index, Z, density, Z/A.
struct TMaterialData {
  double Z, ZA, density;
};
inline constexpr TMaterialData Water{7.42, 0.5551, 1.0};
inline constexpr TMaterialData Aluminium{13, 0.4818, 2.699};
inline constexpr TMaterialData Iron{26, 0.4656, 7.874};
inline constexpr TMaterialData SodiumIodide{49.9, 0.4270, 3.667};
inline constexpr TMaterialData Lead{82, 0.3958, 11.35};

inline void AddMaterial(std::int32_t index, const TMaterialData& m, double density = -1) {
  ADDMATERIAL(index, m.Z, density < 0 ? m.density : density, m.ZA);
}

struct TTrajectory {
  std::vector<std::int32_t> energies, flags;
  std::vector<double> x, y, z, dx, dy, dz;
  std::int32_t allFlags = 0;
  std::size_t size() const { return flags.size(); }
};

inline TTrajectory ReadTrajectory(std::int32_t index) {
  TTrajectory t;
  std::int32_t n = 0;
  t.allFlags = GETTRAJECTORYSTATE(index, &n, nullptr);
  t.energies.resize(n), t.flags.resize(n);
  t.x.resize(n), t.y.resize(n), t.z.resize(n), t.dx.resize(n), t.dy.resize(n), t.dz.resize(n);
  if (n > 0)
    GETTRAJECTORY(index, t.energies.data(), t.x.data(), t.y.data(), t.z.data(), t.dx.data(),
                  t.dy.data(), t.dz.data(), t.flags.data());
  return t;
}

inline std::vector<std::int32_t> Spectrum(std::int32_t (*read)(std::int32_t, std::int32_t*),
                                          std::int32_t detector) {
  std::vector<std::int32_t> bins(100, -7);
  read(detector, bins.data());
  return bins;
}

}  // namespace veltra::Nembo::test
