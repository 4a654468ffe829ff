#include "Mathematics.FaceIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

#include "LargeBuffers.h"
#include "Mathematics.RayTracing.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veltra {

namespace {

constexpr std::uint32_t LeafSize = 4;
constexpr int BinCount = 16;
constexpr std::uint32_t MaxAreaSplitDepth = 48;
// Up to this many faces a node is split by the surface-area cost of every split of its faces sorted
// along each axis: setting up the bins would cost more than sorting a handful of faces.
constexpr std::uint32_t SortedSplitCount = 16;
constexpr TFloat Infinity = std::numeric_limits<TFloat>::infinity();

void Grow(TVector& lo, TVector& hi, const TVector& l, const TVector& h) {
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], l[k]);
    hi[k] = std::max(hi[k], h[k]);
  }
}

// The next float towards +∞ (up) or −∞ of a number that is not NaN, by its bits: the build rounds
// every box outwards, and the library's nextafter is a call.
float NextFloat(float f, bool up) {
  if (f == 0) return up ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::denorm_min();
  if (std::isinf(f) && (f > 0) == up) return f;
  std::int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  bits += (f > 0) == up ? 1 : -1;  // the magnitude grows or shrinks
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The float one step from f along toward (+1 or −1) where step, else f itself; f finite and not 0.
// Whether a box's side rounded inwards is as good as random, and a mispredicted branch a side cost
// the build more than the arithmetic: the step is taken without one.
float StepFloat(float f, std::int32_t toward, bool step) {
  std::int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  bits += (f > 0 ? toward : -toward) * std::int32_t(step);  // the magnitude grows or shrinks
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

bool FiniteNonZero(float f) { return std::fabs(f) <= std::numeric_limits<float>::max() && f != 0; }

float FloatBelow(TFloat x) {
  const float f = float(x);
  if (!FiniteNonZero(f)) return TFloat(f) > x ? NextFloat(f, false) : f;
  return StepFloat(f, -1, TFloat(f) > x);
}

float FloatAbove(TFloat x) {
  const float f = float(x);
  if (!FiniteNonZero(f)) return TFloat(f) < x ? NextFloat(f, true) : f;
  return StepFloat(f, 1, TFloat(f) < x);
}

// Four single-precision lanes (three axes and a spare), for the build's boxes.
#if defined(__SSE2__)
struct TLanes4 {
  __m128 v;
  static TLanes4 Load(const std::array<float, 4>& a) { return {_mm_load_ps(a.data())}; }
  static TLanes4 All(float x) { return {_mm_set1_ps(x)}; }
  void Store(std::array<float, 4>& a) const { _mm_store_ps(a.data(), v); }
  friend TLanes4 Min(TLanes4 a, TLanes4 b) { return {_mm_min_ps(a.v, b.v)}; }
  friend TLanes4 Max(TLanes4 a, TLanes4 b) { return {_mm_max_ps(a.v, b.v)}; }
  friend TLanes4 operator-(TLanes4 a, TLanes4 b) { return {_mm_sub_ps(a.v, b.v)}; }
  friend TLanes4 operator*(TLanes4 a, TLanes4 b) { return {_mm_mul_ps(a.v, b.v)}; }
};
#else
struct TLanes4 {
  std::array<float, 4> v;
  static TLanes4 Load(const std::array<float, 4>& a) { return {a}; }
  static TLanes4 All(float x) { return {{x, x, x, x}}; }
  void Store(std::array<float, 4>& a) const { a = v; }
  template <class Op>
  static TLanes4 Each(TLanes4 a, TLanes4 b, Op op) {
    for (std::size_t k = 0; k < 4; ++k) a.v[k] = op(a.v[k], b.v[k]);
    return a;
  }
  friend TLanes4 Min(TLanes4 a, TLanes4 b) { return Each(a, b, [](float x, float y) { return y < x ? y : x; }); }
  friend TLanes4 Max(TLanes4 a, TLanes4 b) { return Each(a, b, [](float x, float y) { return x < y ? y : x; }); }
  friend TLanes4 operator-(TLanes4 a, TLanes4 b) { return Each(a, b, [](float x, float y) { return x - y; }); }
  friend TLanes4 operator*(TLanes4 a, TLanes4 b) { return Each(a, b, [](float x, float y) { return x * y; }); }
};
#endif

constexpr float FloatInfinity = std::numeric_limits<float>::infinity();

// A face being sorted into the tree: its box in single precision relative to the index's centre,
// rounded outwards, and the box's centre (0 where the box reaches out to infinity). The spare
// lanes hold the face's number and zeros.
struct alignas(16) TBuildFace {
  std::array<float, 4> Lo, Hi, Centre;
  std::uint32_t Face() const {
    std::uint32_t face;
    std::memcpy(&face, &Lo[3], sizeof face);
    return face;
  }
};

// The box of some faces and the box of their centres.
struct TBuildBounds {
  TLanes4 Lo = TLanes4::All(FloatInfinity), Hi = TLanes4::All(-FloatInfinity);
  TLanes4 CentreLo = TLanes4::All(FloatInfinity), CentreHi = TLanes4::All(-FloatInfinity);

  void Add(const TBuildFace& f) {
    const TLanes4 centre = TLanes4::Load(f.Centre);
    Lo = Min(Lo, TLanes4::Load(f.Lo));
    Hi = Max(Hi, TLanes4::Load(f.Hi));
    CentreLo = Min(CentreLo, centre);
    CentreHi = Max(CentreHi, centre);
  }
  void Add(const TBuildBounds& b) {
    Lo = Min(Lo, b.Lo);
    Hi = Max(Hi, b.Hi);
    CentreLo = Min(CentreLo, b.CentreLo);
    CentreHi = Max(CentreHi, b.CentreHi);
  }
  TFloat HalfSurface() const { return HalfSurfaceOf(Lo, Hi); }

  // Half the surface of a box, in double precision so that an infinite box costs infinitely.
  static TFloat HalfSurfaceOf(TLanes4 lo, TLanes4 hi) {
    alignas(16) std::array<float, 4> l, h;
    lo.Store(l);
    hi.Store(h);
    const TFloat dx = TFloat(h[0]) - l[0], dy = TFloat(h[1]) - l[1], dz = TFloat(h[2]) - l[2];
    return dx * dy + dy * dz + dz * dx;
  }
};

// The faces of one bin of a split: only their box and number count in its cost.
struct TBin {
  TLanes4 Lo = TLanes4::All(FloatInfinity), Hi = TLanes4::All(-FloatInfinity);
  std::uint32_t Count = 0;

  void Add(const TBuildFace& f) {
    Lo = Min(Lo, TLanes4::Load(f.Lo));
    Hi = Max(Hi, TLanes4::Load(f.Hi));
    ++Count;
  }
  void Add(const TBin& b) {
    Lo = Min(Lo, b.Lo);
    Hi = Max(Hi, b.Hi);
    Count += b.Count;
  }
  TFloat Cost() const { return Count ? Count * TBuildBounds::HalfSurfaceOf(Lo, Hi) : 0; }
};

// The tree as built, with two children per node. Children are stored in pairs: an inner node
// names the first; the second follows.
struct TBinaryNode {
  std::array<float, 3> Min, Max;
  std::uint32_t First = 0;  // leaf: first face; inner node: its first child
  std::uint32_t Count = 0;  // leaf: number of faces; 0 for an inner node
};

// The boxes are padded by SinglePad box scales, for rays that start within SingleReach box scales
// of the centre. A single-precision slab test of such a ray is off by less than 2·10^-7 of the
// coordinates it subtracts (at most 5 box scales) plus the rounding of the origin: about a quarter
// of the padding, so it never misses a box around a face the exact ray passes through, and never
// finds it further away than that face. Far outside these scales the double-precision test runs.
constexpr TFloat SinglePad = 4e-6;
constexpr TFloat SingleReach = 4;
constexpr TFloat MinSingleScale = 1e-20, MaxSingleScale = 1e30;
// The quick face test works on coordinates within these box scales, where single precision keeps
// its products clear of underflow and overflow.
constexpr TFloat MinQuickScale = 1e-10, MaxQuickScale = 1e10;
// A direction component below 1 / MaxInverse (of a unit direction) is taken as that small: the ray
// then moves across the scene's boxes along that axis by far less than the padding.
constexpr TFloat MaxInverse = 1e30;

// The ray prepared for slab tests of a node's four children at once: its origin relative to the
// boxes' centre and the reciprocal of its unit direction, so that entries are distances along the
// ray. Every value is finite and no reciprocal is 0, so that no slab test can turn into NaN.
struct TSingleRay {
  std::array<float, 3> o{}, inv{};
  // Where the near and the far side of a box lie in a node, by axis: the minimum for a direction
  // that grows along the axis, else the maximum. Chosen once per ray, so that the walk has no
  // branch on it.
  std::array<std::size_t, 3> nearSide{}, farSide{};

  void SetAxis(std::size_t k, float origin, float reciprocal) {
    o[k] = origin;
    inv[k] = reciprocal;
    const std::size_t min = offsetof(TFaceIndexNode, Min) + k * sizeof(std::array<float, 4>);
    const std::size_t max = offsetof(TFaceIndexNode, Max) + k * sizeof(std::array<float, 4>);
    const std::size_t negative = std::signbit(reciprocal);
    nearSide[k] = min + negative * (max - min);
    farSide[k] = max - negative * (max - min);
  }

  static const float* Side(const TFaceIndexNode& node, std::size_t offset) {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(&node) + offset);
  }

#if defined(__SSE2__)
  // The ray's values in every lane, made once per ray.
  struct TLanes {
    __m128 o[3], inv[3];
    __m128 start;  // boxes that end before it are not met
  };
  TLanes Lanes(float start) const {
    TLanes l;
    for (std::size_t k = 0; k < 3; ++k) {
      l.o[k] = _mm_set1_ps(o[k]);
      l.inv[k] = _mm_set1_ps(inv[k]);
    }
    l.start = _mm_set1_ps(start);
    return l;
  }

  // The children met before limit, as bits, with their entry distances.
  unsigned Children(const TFaceIndexNode& node, const TLanes& l, float limit, std::array<float, 4>& entry) const {
    const auto slab = [&](std::size_t k, __m128& tmin, __m128& tmax) {
      tmin = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Side(node, nearSide[k])), l.o[k]), l.inv[k]);
      tmax = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Side(node, farSide[k])), l.o[k]), l.inv[k]);
    };
    __m128 x0, x1, y0, y1, z0, z1;
    slab(0, x0, x1);
    slab(1, y0, y1);
    slab(2, z0, z1);
    const __m128 tmin = _mm_max_ps(_mm_max_ps(x0, y0), _mm_max_ps(z0, l.start));
    const __m128 tmax = _mm_min_ps(_mm_min_ps(x1, y1), _mm_min_ps(z1, _mm_set1_ps(limit)));
    _mm_storeu_ps(entry.data(), tmin);
    return unsigned(_mm_movemask_ps(_mm_cmple_ps(tmin, tmax)));
  }
#else
  struct TLanes {
    float start;
  };
  TLanes Lanes(float start) const { return {start}; }

  unsigned Children(const TFaceIndexNode& node, const TLanes& l, float limit, std::array<float, 4>& entry) const {
    std::array<float, 4> tmin{l.start, l.start, l.start, l.start}, tmax{limit, limit, limit, limit};
    for (std::size_t k = 0; k < 3; ++k) {
      const float* nearSide = Side(node, this->nearSide[k]);
      const float* farSide = Side(node, this->farSide[k]);
      for (std::size_t c = 0; c < 4; ++c) {
        tmin[c] = std::max(tmin[c], (nearSide[c] - o[k]) * inv[k]);
        tmax[c] = std::min(tmax[c], (farSide[c] - o[k]) * inv[k]);
      }
    }
    unsigned met = 0;
    for (std::size_t c = 0; c < 4; ++c) met |= unsigned(tmin[c] <= tmax[c]) << c;
    entry = tmin;
    return met;
  }
#endif
};

// The same in double precision, for rays far from the boxes: entries are distances along the
// direction as given. A direction component of 0 is treated apart so that no 0·∞ can turn into NaN.
struct TDoubleRay {
  TVector o, inv;
  std::array<bool, 3> flat{}, negative{};

  struct TLanes {
    float start;
  };
  TLanes Lanes(float start) const { return {start}; }

  unsigned Children(const TFaceIndexNode& node, const TLanes& l, float limit, std::array<float, 4>& entry) const {
    std::array<TFloat, 4> tmin{l.start, l.start, l.start, l.start}, tmax{limit, limit, limit, limit};
    std::array<bool, 4> met{true, true, true, true};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::array<float, 4>& lo = node.Min[k];
      const std::array<float, 4>& hi = node.Max[k];
      if (flat[k]) {
        for (std::size_t c = 0; c < 4; ++c) met[c] = met[c] && !(o[k] < lo[c] || o[k] > hi[c]);
        continue;
      }
      const std::array<float, 4>& nearSide = negative[k] ? hi : lo;
      const std::array<float, 4>& farSide = negative[k] ? lo : hi;
      for (std::size_t c = 0; c < 4; ++c) {
        tmin[c] = std::max(tmin[c], (TFloat(nearSide[c]) - o[k]) * inv[k]);
        tmax[c] = std::min(tmax[c], (TFloat(farSide[c]) - o[k]) * inv[k]);
      }
    }
    unsigned bits = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      bits |= unsigned(met[c] && tmin[c] <= tmax[c]) << c;
      entry[c] = FloatBelow(tmin[c]);
    }
    return bits;
  }
};

#if defined(__SSE2__)
// The quick face test of one ray against the four faces of a leaf in single precision: a face is
// told missed only where the exact test must say so, that is where the ray passes clearly on the
// inner side of one edge and clearly on the outer side of another for both of its halves. The
// ray is seen in the exact test's own frame (its axes and shears). Against the exact test's
// projected corners, a projected corner here is off by at most D = 16·2^-24·R, with R the
// larger of the ray origin's and the corners' distance from the centre along an axis; an edge's
// cross product Xa·Yb − Ya·Xb by at most D·(Sa + Sb) + 2D² + 2.2·2^-24·Sa·Sb, with S = |X| + |Y|.
// The bound used is larger, to cover its own rounding, and holds no term below the smallest
// normal number.
class TQuickFaceTest {
 public:
  TQuickFaceTest(const TRayFrame& frame, const std::array<float, 3>& origin, TFloat boxScale) {
    const std::array<std::size_t, 3> axes{std::size_t(frame.kx), std::size_t(frame.ky), std::size_t(frame.kz)};
    TFloat reach = boxScale;
    for (std::size_t k = 0; k < 3; ++k) {
      fAxis[k] = axes[k] * sizeof(std::array<float, 4>);
      fOrigin[k] = _mm_set1_ps(origin[axes[k]]);
      reach = std::max(reach, TFloat(std::fabs(origin[k])));
    }
    fShearX = _mm_set1_ps(float(frame.sx));
    fShearY = _mm_set1_ps(float(frame.sy));
    constexpr TFloat epsilon = 0x1p-24;
    const TFloat d = 20 * epsilon * reach;
    fD = _mm_set1_ps(float(d));
    fD2 = _mm_set1_ps(float(2 * d * d + 1e-36));
    fE = _mm_set1_ps(float(4 * epsilon));
  }

  // The lanes of the block whose faces the ray may pass through, as bits.
  unsigned Candidates(const TFaceIndexCorners& block, bool quads) const {
    __m128 x[4], y[4], size[4];
    const __m128 sign = _mm_set1_ps(-0.0f);
    const auto project = [&](std::size_t c) {
      const char* base = reinterpret_cast<const char*>(&block.V[c]);
      const __m128 dx = _mm_sub_ps(_mm_load_ps(reinterpret_cast<const float*>(base + fAxis[0])), fOrigin[0]);
      const __m128 dy = _mm_sub_ps(_mm_load_ps(reinterpret_cast<const float*>(base + fAxis[1])), fOrigin[1]);
      const __m128 dz = _mm_sub_ps(_mm_load_ps(reinterpret_cast<const float*>(base + fAxis[2])), fOrigin[2]);
      x[c] = _mm_sub_ps(dx, _mm_mul_ps(fShearX, dz));
      y[c] = _mm_sub_ps(dy, _mm_mul_ps(fShearY, dz));
      size[c] = _mm_add_ps(_mm_andnot_ps(sign, x[c]), _mm_andnot_ps(sign, y[c]));
    };
    project(0);
    project(1);
    project(2);
    // Lanes where the ray passes clearly on the positive side of an edge, and clearly on the
    // negative side; NaN (a padding lane, a corner out of range) is never clear.
    const auto edge = [&](std::size_t a, std::size_t b, __m128& positive, __m128& negative) {
      const __m128 e = _mm_sub_ps(_mm_mul_ps(x[a], y[b]), _mm_mul_ps(y[a], x[b]));
      const __m128 err = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fD, _mm_add_ps(size[a], size[b])), fD2),
                                    _mm_mul_ps(fE, _mm_mul_ps(size[a], size[b])));
      positive = _mm_or_ps(positive, _mm_cmpgt_ps(e, err));
      negative = _mm_or_ps(negative, _mm_cmplt_ps(e, _mm_xor_ps(err, sign)));
    };
    __m128 positive = _mm_setzero_ps(), negative = _mm_setzero_ps();
    edge(0, 1, positive, negative);
    __m128 positive2 = positive, negative2 = negative;
    edge(1, 2, positive, negative);
    edge(2, 0, positive, negative);
    __m128 missed = _mm_and_ps(positive, negative);
    if (quads) {
      project(3);
      edge(1, 3, positive2, negative2);
      edge(3, 0, positive2, negative2);
      missed = _mm_and_ps(missed, _mm_and_ps(positive2, negative2));
    }
    return ~unsigned(_mm_movemask_ps(missed)) & 0xFu;
  }

 private:
  std::array<std::size_t, 3> fAxis{};  // byte offsets of the frame's x, y and z axes in a corner
  __m128 fOrigin[3];                   // along the frame's x, y and z axes
  __m128 fShearX, fShearY, fD, fD2, fE;
};
#else
// Without vector instructions every face gets its exact test.
class TQuickFaceTest {
 public:
  TQuickFaceTest(const TRayFrame&, const std::array<float, 3>&, TFloat) {}
  unsigned Candidates(const TFaceIndexCorners&, bool) const { return 0xFu; }
};
#endif

// Asks the memory for the cache lines of an object that the walk will soon read.
template <class T>
inline void Prefetch(const T* p) {
#if defined(__SSE2__)
  const char* c = reinterpret_cast<const char*>(p);
  for (std::size_t line = 0; line < sizeof(T); line += 64) _mm_prefetch(c + line, _MM_HINT_T0);
#else
  (void)p;
#endif
}

}  // namespace

void TFaceIndex::Clear() {
  fNodes.clear();
  fFaces.clear();
  fBlocks.clear();
  fFaceCount = 0;
  fScale = 1;
  fCentre = ZeroVector;
  fBoxScale = 0;
  fSingleRays = fQuickFaceTests = false;
  fTriangleSets = nullptr;
  fQuadSets = nullptr;
}

void TFaceIndex::Build(const TTriangleMatrix& triangles, const TQuadMatrix& quads) {
  Clear();
  // A face as its leaf takes it, with the corners of its quick test (in the block's order, relative
  // to the centre) gathered while the faces are read in their own order: a leaf then reads one cache
  // line a face, not the face itself wherever it lies.
  struct TSource {
    const void* Face;  // a TTriangle, or a TQuad where Quad
    std::uint32_t Ordinal;
    bool Quad;
    bool Finite;  // every corner finite: the bound of the quick test holds for these only
    std::array<std::array<float, 3>, 4> Corners;
  };
  fTriangleSets = &triangles;
  fQuadSets = &quads;
  std::size_t total = 0;
  for (const TTriangles& set : triangles) total += set.size();
  for (const TQuads& set : quads) total += set.size();
  struct TBox {
    TVector Lo, Hi;
  };
  TLargeVector<TSource> faces;
  TLargeVector<TBox> boxes;  // a face out at infinity may still be hit: it gets all of space
  ReserveLarge(faces, total);
  ReserveLarge(boxes, total);
  std::uint32_t ordinal = 0;
  TFloat scale = 0;
  auto add = [&](const TSource& ref, std::initializer_list<const TVector*> corners, TFloat area) {
    if (area > 0) {  // a degenerate face is never hit
      TBox b{*corners.begin()[0], *corners.begin()[0]};
      bool finite = true;
      for (const TVector* c : corners) {
        Grow(b.Lo, b.Hi, *c, *c);
        finite = finite && AllFinite(*c);
        if (AllFinite(*c)) scale = std::max({scale, std::fabs((*c)[0]), std::fabs((*c)[1]), std::fabs((*c)[2])});
      }
      if (!finite) {
        b.Lo = {-Infinity, -Infinity, -Infinity};
        b.Hi = {Infinity, Infinity, Infinity};
      }
      faces.push_back(ref);
      boxes.push_back(b);
    }
    ++ordinal;
  };
  for (const TTriangles& set : triangles)
    for (const TTriangle& t : set)
      add({&t, ordinal, false, false, {}}, {&t.Vertex1, &t.Vertex2, &t.Vertex3}, t.FArea);
  for (const TQuads& set : quads)
    for (const TQuad& q : set)
      add({&q, ordinal, true, false, {}}, {&q.Vertex1, &q.Vertex2, &q.Vertex3, &q.Vertex4}, q.FArea);
  if (faces.empty()) return;

  fScale = 1 + scale;
  // Boxes are kept relative to the middle of the faces, so that single precision resolves them as
  // finely as the scene's own size allows, wherever the scene lies.
  TVector lowest{Infinity, Infinity, Infinity}, highest{-Infinity, -Infinity, -Infinity};
  for (const TBox& b : boxes)
    for (int k = 0; k < 3; ++k) {
      if (std::isfinite(b.Lo[k])) lowest[k] = std::min(lowest[k], b.Lo[k]);
      if (std::isfinite(b.Hi[k])) highest[k] = std::max(highest[k], b.Hi[k]);
    }
  fBoxScale = 0;
  for (int k = 0; k < 3; ++k) {
    fCentre[k] = lowest[k] <= highest[k] ? 0.5 * (lowest[k] + highest[k]) : 0;
    if (lowest[k] <= highest[k])
      fBoxScale = std::max({fBoxScale, fCentre[k] - lowest[k], highest[k] - fCentre[k]});
  }
  fSingleRays = fBoxScale >= MinSingleScale && fBoxScale <= MaxSingleScale;
  fQuickFaceTests = fBoxScale >= MinQuickScale && fBoxScale <= MaxQuickScale;
  // Rounding in a double-precision slab test and in the face's own hit is far below the first
  // term; the second covers a single-precision slab test for any ray that starts within
  // SingleReach box scales of the centre.
  const TFloat pad = 1e-9 * fScale + SinglePad * fBoxScale;
  TLargeVector<TBuildFace> build;
  ReserveLarge(build, boxes.size());
  build.resize(boxes.size());
  for (std::size_t i = 0; i < build.size(); ++i) {
    TSource& source = faces[i];
    std::array<const TVector*, 4> quick;  // in the block's order
    if (source.Quad) {
      const TQuad& q = *static_cast<const TQuad*>(source.Face);
      quick = {&q.Vertex1, &q.Vertex3, &q.Vertex4, &q.Vertex2};
    } else {
      const TTriangle& t = *static_cast<const TTriangle*>(source.Face);
      quick = {&t.Vertex1, &t.Vertex3, &t.Vertex2, &t.Vertex2};
    }
    source.Finite = std::all_of(quick.begin(), quick.end(), [](const TVector* v) { return AllFinite(*v); });
    if (source.Finite)
      for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t k = 0; k < 3; ++k) source.Corners[c][k] = float((*quick[c])[k] - fCentre[k]);
    TBuildFace& b = build[i];
    for (std::size_t k = 0; k < 3; ++k) {
      b.Lo[k] = FloatBelow(boxes[i].Lo[k] - pad - fCentre[k]);
      b.Hi[k] = FloatAbove(boxes[i].Hi[k] + pad - fCentre[k]);
      b.Centre[k] = std::isfinite(b.Lo[k]) && std::isfinite(b.Hi[k]) ? 0.5f * (b.Lo[k] + b.Hi[k]) : 0;
    }
    const std::uint32_t face = std::uint32_t(i);
    std::memcpy(&b.Lo[3], &face, sizeof face);
    b.Hi[3] = b.Centre[3] = 0;
  }
  boxes = {};

  TLargeVector<TBinaryNode> binary;
  // Every split leaves faces on both sides, so the tree has fewer than two nodes a face; leaves of
  // fewer than LeafSize faces are common, and a smaller guess made the array grow and be copied.
  ReserveLarge(binary, 2 * build.size());
  const auto boundsOf = [&](std::size_t first, std::size_t count) {
    TBuildBounds b;
    for (std::size_t i = first; i < first + count; ++i) b.Add(build[i]);
    return b;
  };
  // Each task knows the bounds of its faces: the split that made it found them in its bins.
  struct TTask {
    std::uint32_t Node, First, Count, Depth;
    TBuildBounds Bounds;
  };
  std::vector<TTask> tasks{{0, 0, std::uint32_t(build.size()), 0, boundsOf(0, build.size())}};
  binary.push_back({});
  while (!tasks.empty()) {
    const TTask task = tasks.back();
    tasks.pop_back();
    alignas(16) std::array<float, 4> lo, hi, clo, chi;
    task.Bounds.Lo.Store(lo);
    task.Bounds.Hi.Store(hi);
    task.Bounds.CentreLo.Store(clo);
    task.Bounds.CentreHi.Store(chi);
    TBinaryNode& node = binary[task.Node];
    for (std::size_t k = 0; k < 3; ++k) {
      node.Min[k] = lo[k];
      node.Max[k] = hi[k];
    }
    if (task.Count <= LeafSize) {
      node.First = task.First;
      node.Count = task.Count;
      continue;
    }
    auto begin = build.begin() + task.First, end = begin + task.Count;
    auto middle = begin + task.Count / 2;
    TBuildBounds left, right;
    bool split = false;
    // Binned surface-area split along the axis that costs least, so that the faces of two parallel
    // sheets part early even when the sheets are wider than their distance; the median split when
    // the bins cannot separate the faces. Deep down the tree only balanced splits, so that the
    // depth (and the query stack) stays bounded. The three axes are binned in one pass.
    if (task.Depth < MaxAreaSplitDepth && task.Count <= SortedSplitCount) {
      std::size_t bestAxis = 3, bestAt = 0;
      TFloat bestCost = Infinity;
      std::array<TFloat, SortedSplitCount> rightCost{};
      for (std::size_t k = 0; k < 3; ++k) {
        if (!(chi[k] > clo[k])) continue;
        std::sort(begin, end, [k](const TBuildFace& a, const TBuildFace& b) { return a.Centre[k] < b.Centre[k]; });
        TBuildBounds r;
        for (std::size_t i = task.Count - 1; i > 0; --i) {
          r.Add(begin[std::ptrdiff_t(i)]);
          rightCost[i] = TFloat(task.Count - i) * r.HalfSurface();
        }
        TBuildBounds l;
        for (std::size_t i = 1; i < task.Count; ++i) {
          l.Add(begin[std::ptrdiff_t(i - 1)]);
          const TFloat cost = TFloat(i) * l.HalfSurface() + rightCost[i];
          if (cost < bestCost) {
            bestCost = cost;
            bestAxis = k;
            bestAt = i;
          }
        }
      }
      if (bestAxis < 3) {
        if (bestAxis != 2)
          std::sort(begin, end, [k = bestAxis](const TBuildFace& a, const TBuildFace& b) { return a.Centre[k] < b.Centre[k]; });
        middle = begin + std::ptrdiff_t(bestAt);
        left = boundsOf(task.First, bestAt);
        right = boundsOf(task.First + bestAt, task.Count - bestAt);
        split = true;
      }
    } else if (task.Depth < MaxAreaSplitDepth) {
      alignas(16) std::array<float, 4> scale{};
      for (std::size_t k = 0; k < 3; ++k) scale[k] = chi[k] > clo[k] ? BinCount / (chi[k] - clo[k]) : 0;
      const TLanes4 origin = task.Bounds.CentreLo, binScale = TLanes4::Load(scale);
      const TLanes4 lastBin = TLanes4::All(float(BinCount - 1));
      // The bin of a face along each axis; the split below sorts by the same numbers.
      const auto binsOf = [&](const TBuildFace& f, std::array<float, 4>& bin) {
        Min((TLanes4::Load(f.Centre) - origin) * binScale, lastBin).Store(bin);
      };
      // Faces in turn go to two sets of bins, added up after: neighbouring faces mostly fall into
      // the same bins, and the one set's Add waited for the last face's. Boxes and counts add up
      // exactly in any order.
      std::array<std::array<TBin, BinCount>, 3> bins, bins2;
      alignas(16) std::array<float, 4> bin, bin2;
      auto it = begin;
      for (; end - it >= 2; it += 2) {
        binsOf(it[0], bin);
        binsOf(it[1], bin2);
        for (std::size_t k = 0; k < 3; ++k) {
          bins[k][std::size_t(bin[k])].Add(it[0]);
          bins2[k][std::size_t(bin2[k])].Add(it[1]);
        }
      }
      if (it != end) {
        binsOf(*it, bin);
        for (std::size_t k = 0; k < 3; ++k) bins[k][std::size_t(bin[k])].Add(*it);
      }
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t b = 0; b < std::size_t(BinCount); ++b) bins[k][b].Add(bins2[k][b]);
      int bestAxis = -1, bestBin = -1;
      TFloat bestCost = Infinity;
      for (std::size_t k = 0; k < 3; ++k) {
        if (!(scale[k] > 0)) continue;
        std::array<TFloat, BinCount> rightCost{};
        TBin r;
        for (int b = BinCount - 1; b > 0; --b) {
          r.Add(bins[k][std::size_t(b)]);
          rightCost[std::size_t(b)] = r.Cost();
        }
        TBin l;
        for (int b = 1; b < BinCount; ++b) {
          l.Add(bins[k][std::size_t(b - 1)]);
          if (l.Count == 0 || l.Count == task.Count) continue;
          const TFloat cost = l.Cost() + rightCost[std::size_t(b)];
          if (cost < bestCost) {
            bestCost = cost;
            bestAxis = int(k);
            bestBin = b;
          }
        }
      }
      if (bestBin > 0) {
        // The faces part by the bin they were counted in, and the two sides' bounds are gathered
        // on the way.
        const std::size_t k = std::size_t(bestAxis);
        const auto goesLeft = [&](const TBuildFace& f) {
          alignas(16) std::array<float, 4> of;
          binsOf(f, of);
          return int(of[k]) < bestBin;
        };
        auto i = begin, j = end;
        for (;;) {
          while (i != j && goesLeft(*i)) left.Add(*i++);
          while (i != j && !goesLeft(*(j - 1))) right.Add(*--j);
          if (i == j) break;
          std::iter_swap(i, --j);
          left.Add(*i++);
          right.Add(*j);
        }
        middle = i;
        split = true;
      }
    }
    if (!split) {
      // The median split runs along the widest spread of the centres.
      std::size_t axis = 0;
      for (std::size_t k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
      std::nth_element(begin, middle, end, [axis](const TBuildFace& a, const TBuildFace& b) {
        return a.Centre[axis] < b.Centre[axis];
      });
      left = boundsOf(task.First, std::size_t(middle - begin));
      right = boundsOf(std::size_t(middle - build.begin()), std::size_t(end - middle));
    }
    const std::uint32_t leftCount = std::uint32_t(middle - begin);
    const std::uint32_t first = std::uint32_t(binary.size());
    binary[task.Node].First = first;
    binary[task.Node].Count = 0;
    binary.push_back({});
    binary.push_back({});
    tasks.push_back({first, task.First, leftCount, task.Depth + 1, left});
    tasks.push_back({first + 1, task.First + leftCount, task.Count - leftCount, task.Depth + 1, right});
  }
  // Every wide node takes the children of a binary node, or its grandchildren where they are
  // inner nodes (a root that is a leaf becomes the one child of the wide root).
  const auto emptyNode = [] {
    TFaceIndexNode n;
    for (auto& axis : n.Min) axis.fill(std::numeric_limits<float>::infinity());
    for (auto& axis : n.Max) axis.fill(-std::numeric_limits<float>::infinity());
    return n;
  };
  fNodes.reserve(binary.size() / 3 + 1);
  fNodes.push_back(emptyNode());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> collapse{{0, 0}};  // wide node, binary node
  while (!collapse.empty()) {
    const auto [wide, from] = collapse.back();
    collapse.pop_back();
    std::array<std::uint32_t, 4> children{};
    std::size_t n = 0;
    if (binary[from].Count > 0) {
      children[n++] = from;
    } else {
      children[n++] = binary[from].First;
      children[n++] = binary[from].First + 1;
      for (std::size_t i = 0, parents = n; i < parents; ++i) {
        const TBinaryNode& c = binary[children[i]];
        if (c.Count == 0) {
          children[i] = c.First;
          children[n++] = c.First + 1;
        }
      }
    }
    for (std::size_t j = 0; j < n; ++j) {
      const TBinaryNode& c = binary[children[j]];
      std::uint32_t first = c.First;
      if (c.Count == 0) {
        first = std::uint32_t(fNodes.size());
        fNodes.push_back(emptyNode());
        collapse.push_back({first, children[j]});
      }
      TFaceIndexNode& w = fNodes[wide];
      for (std::size_t k = 0; k < 3; ++k) {
        w.Min[k][j] = c.Min[k];
        w.Max[k][j] = c.Max[k];
      }
      w.First[j] = first;
      w.Count[j] = c.Count;
    }
  }
  // The faces leaf by leaf, each leaf from a multiple of four on, with its corners block.
  const std::size_t slots = 4 * (binary.size() / 2 + 1);
  fFaces.reserve(slots);
  fBlocks.reserve(slots / 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto addLeaf = [&](std::uint32_t first, std::uint32_t count) {
    const std::uint32_t slot = std::uint32_t(fFaces.size());
    TFaceIndexCorners& block = fBlocks.emplace_back();
    for (auto& c : block.V)
      for (auto& axis : c) axis.fill(nan);  // a NaN corner is never told missed
    bool quad = false;
    for (std::uint32_t lane = 0; lane < count; ++lane) {
      const TSource& source = faces[build[first + lane].Face()];
      fFaces.push_back({source.Face, source.Ordinal, source.Quad});
      quad = quad || source.Quad;
      if (!source.Finite) continue;
      for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t k = 0; k < 3; ++k) block.V[c][k][lane] = source.Corners[c][k];
    }
    fFaces.resize(slot + 4);
    return std::pair{slot, count | (quad ? TFaceIndexNode::QuadLeaf : 0)};
  };
  // The faces of the leaves a few nodes on are fetched while these are made: they lie anywhere.
  constexpr std::size_t FetchAhead = 4;
  for (std::size_t n = 0; n < fNodes.size(); ++n) {
    if (n + FetchAhead < fNodes.size()) {
      const TFaceIndexNode& ahead = fNodes[n + FetchAhead];
      for (std::size_t j = 0; j < 4; ++j)
        for (std::uint32_t lane = 0; lane < ahead.Count[j]; ++lane)
          Prefetch(&faces[build[ahead.First[j] + lane].Face()]);
    }
    TFaceIndexNode& node = fNodes[n];
    for (std::size_t j = 0; j < 4; ++j)
      if (node.Count[j] > 0) std::tie(node.First[j], node.Count[j]) = addLeaf(node.First[j], node.Count[j]);
  }
  fFaceCount = int(build.size());
}

bool TFaceIndex::Nearest(const TRay& r, TVector& point, TFloat& distance) const {
  return Nearest(TRayFrame(r), point, distance);
}

bool TFaceIndex::Nearest(const TRayFrame& frame, TVector& point, TFloat& distance) const {
  return Nearest(frame, point, distance, nullptr);
}

bool TFaceIndex::Nearest(const TRayFrame& frame, TVector& point, TFloat& distance, TFaceIndexWork* work) const {
  if (fFaceCount == 0) return false;
  const TRay& r = frame.Ray;
  // The face's own test, as the pass over all faces asks it.
  const auto consider = [&](TNearestCrossing& crossing, std::size_t i) {
    const TFaceRef& f = fFaces[i];
    if (f.Quad)
      AddFaceHits(frame, *static_cast<const TQuad*>(f.Face), crossing, f.Ordinal);
    else
      AddFaceHits(frame, *static_cast<const TTriangle*>(f.Face), crossing, f.Ordinal);
  };
  // Every face in the order of the tree.
  const auto everyFace = [&](TNearestCrossing& crossing) {
    if (work) work->Faces += std::uint64_t(fFaceCount);
    for (const TFaceIndexNode& node : fNodes)
      for (std::size_t j = 0; j < 4; ++j)
        for (std::uint32_t i = 0; i < (node.Count[j] & (TFaceIndexNode::QuadLeaf - 1)); ++i)
          consider(crossing, node.First[j] + i);
  };
  // The boxes say nothing sure about such a ray; ask every face.
  if (!AllFinite(r.Origin) || !AllFinite(r.Direction)) return NearestCrossing(r, everyFace, point, distance);
  const TVector& dir = r.Direction;
  const TFloat length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (!(length > 0)) return false;  // no direction: no face is strictly ahead
  TVector origin;  // relative to the boxes' centre
  TFloat reach = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    origin[k] = r.Origin[k] - fCentre[k];
    reach = std::max(reach, std::fabs(origin[k]));
  }
  // A subtree is left only when it starts beyond the best hit by more than any rounding of a
  // face's own distance could make up. The bound, a distance along the ray, changes only with
  // the best hit.
  const TFloat originScale =
      fScale + std::max(std::max(std::fabs(r.Origin[0]), std::fabs(r.Origin[1])), std::fabs(r.Origin[2]));

  // The walk down the tree, with entries in the units of the box test: per unit of distance along
  // the ray (perUnit 1) or per length of the given direction (perUnit = 1 / length).
  // With a quick face test, only the faces it cannot tell missed get their exact test.
  // The sweep past a touch is its own instance, so that the first sweep, run by every query,
  // carries neither its lower bound nor its test.
  const auto walkOnce = [&]<bool Sweeping>(std::bool_constant<Sweeping>, TNearestCrossing& crossing,
                                           const auto& boxes, TFloat perUnit, const TQuickFaceTest* quick) {
    // The sweep past a touch needs every face beyond the touch: it leaves out only the boxes that
    // end clearly before it, by the same margin as the limit below.
    float start = 0;
    if constexpr (Sweeping) {
      const TFloat floor = crossing.Floor();
      const TFloat before = (floor - 1e-6 * (floor + originScale)) * perUnit;
      if (before > 0 && std::isfinite(before)) start = FloatBelow(before);
    }
    const auto lanes = boxes.Lanes(start);
    float limit = std::numeric_limits<float>::infinity();
    bool crowded = false;
    const auto considerLeaf = [&](std::uint32_t first, std::uint32_t count) {
      const std::uint32_t changes = crossing.Changes();
      unsigned faces = (1u << (count & (TFaceIndexNode::QuadLeaf - 1))) - 1;
      if (quick) faces &= quick->Candidates(fBlocks[first / 4], (count & TFaceIndexNode::QuadLeaf) != 0);
      if (work) work->Faces += std::uint64_t(__builtin_popcount(faces));
      // The faces left are fetched together before the first is tested.
      for (unsigned rest = faces; rest != 0; rest &= rest - 1) {
        const TFaceRef& f = fFaces[first + unsigned(__builtin_ctz(rest))];
        if (f.Quad)
          Prefetch(static_cast<const TQuad*>(f.Face));
        else
          Prefetch(static_cast<const TTriangle*>(f.Face));
      }
      for (; faces != 0; faces &= faces - 1) consider(crossing, first + unsigned(__builtin_ctz(faces)));
      if (!Sweeping && crossing.Changes() != changes) {
        const TFloat best = crossing.NearestAbs();
        limit = FloatAbove((best + 1e-6 * (best + originScale)) * perUnit);
        // A crowd at the nearest point means boxes that all hold it: the walk stops.
        if (crossing.Crowded()) {
          crowded = true;
          limit = -std::numeric_limits<float>::infinity();
        }
      }
    };
    // A wide node or a leaf, with the ray's entry into its box.
    struct TEntry {
      std::uint32_t First, Count;
      float Entry;
    };
    // The stack takes at most three entries per level, and the build keeps the depth below 48
    // levels of area splits plus 32 of balanced ones.
    std::array<TEntry, 256> stack;
    std::size_t top = 0;
    TEntry current{0, 0, 0};
    for (;;) {
      if (!(current.Entry > limit)) {
        if (current.Count > 0) {
          considerLeaf(current.First, current.Count);
        } else {
          const TFaceIndexNode& node = fNodes[current.First];
          if (work) ++work->Nodes;
          alignas(16) std::array<float, 4> entry;
          unsigned bits = boxes.Children(node, lanes, limit, entry);
          // Down the nearest child at once; the others wait on the stack, nearer ones on top.
          // One or two children are met far more often than more.
          if (bits != 0) {
            // Each child met is fetched at once, while the walk goes on.
            const auto child = [&](unsigned c) {
              const TEntry e{node.First[c], node.Count[c], entry[c]};
              if (e.Count > 0) {
                Prefetch(&fBlocks[e.First / 4]);
                Prefetch(&fFaces[e.First]);
              } else {
                Prefetch(&fNodes[e.First]);
              }
              return e;
            };
            const unsigned first = unsigned(__builtin_ctz(bits));
            bits &= bits - 1;
            if (bits == 0) {
              current = child(first);
              continue;
            }
            const unsigned second = unsigned(__builtin_ctz(bits));
            bits &= bits - 1;
            if (bits == 0) {
              const bool swap = entry[second] < entry[first];
              stack[top++] = child(swap ? first : second);
              current = child(swap ? second : first);
              continue;
            }
            std::array<TEntry, 4> met{child(first), child(second)};
            if (entry[second] < entry[first]) std::swap(met[0], met[1]);
            std::size_t n = 2;
            for (; bits != 0; bits &= bits - 1) {
              const unsigned c = unsigned(__builtin_ctz(bits));
              std::size_t i = n++;
              for (; i > 0 && met[i - 1].Entry > entry[c]; --i) met[i] = met[i - 1];
              met[i] = child(c);
            }
            for (std::size_t i = n - 1; i > 0; --i) stack[top++] = met[i];
            current = met[0];
            continue;
          }
        }
      }
      if (top == 0) break;
      current = stack[--top];
    }
    // Every face is asked once more in the pass over the sets in their order, which answers as the
    // walk would have (the nearest crossing does not depend on the order of the hits) and reads
    // the faces as they lie in memory.
    if (crowded) {
      if (work) work->Faces += std::uint64_t(fFaceCount);
      crossing.Restart();
      AddFaceHits(frame, *fTriangleSets, *fQuadSets, crossing);
    }
  };
  const auto walk = [&](TNearestCrossing& crossing, const auto& boxes, TFloat perUnit, const TQuickFaceTest* quick) {
    if (crossing.Sweeping())
      walkOnce(std::true_type{}, crossing, boxes, perUnit, quick);
    else
      walkOnce(std::false_type{}, crossing, boxes, perUnit, quick);
  };

  // The unit direction needs a length computed without overflow or underflow.
  if (fSingleRays && length > 1e-150 && length < 1e150 && reach <= SingleReach * fBoxScale) {
    TSingleRay boxes;
    for (std::size_t k = 0; k < 3; ++k) {
      // The reciprocal of the unit direction's component.
      const TFloat inv = std::fabs(dir[k]) * MaxInverse > length ? length / dir[k] : std::copysign(MaxInverse, dir[k]);
      boxes.SetAxis(k, float(origin[k]), float(inv));
    }
    if (fQuickFaceTests) {
      const TQuickFaceTest quick(frame, boxes.o, fBoxScale);
      return NearestCrossing(r, [&](TNearestCrossing& crossing) { walk(crossing, boxes, 1, &quick); }, point,
                             distance);
    }
    return NearestCrossing(r, [&](TNearestCrossing& crossing) { walk(crossing, boxes, 1, nullptr); }, point,
                           distance);
  }
  TDoubleRay boxes;
  boxes.o = origin;
  for (std::size_t k = 0; k < 3; ++k) {
    boxes.flat[k] = dir[k] == 0;
    boxes.negative[k] = dir[k] < 0;
    boxes.inv[k] = boxes.flat[k] ? 0 : 1 / dir[k];
  }
  // The length without overflow, so that a huge direction keeps its bound; past the largest
  // number no bound is set.
  const TFloat largest = std::max({std::fabs(dir[0]), std::fabs(dir[1]), std::fabs(dir[2])});
  const TFloat a = dir[0] / largest, b = dir[1] / largest, c = dir[2] / largest;
  const TFloat perUnit = 1 / (largest * std::sqrt(a * a + b * b + c * c));
  return NearestCrossing(
      r, [&](TNearestCrossing& crossing) { walk(crossing, boxes, perUnit > 0 ? perUnit : Infinity, nullptr); },
      point, distance);
}

}  // namespace veltra
