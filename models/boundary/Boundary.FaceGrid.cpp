#include "Boundary.FaceGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "LargeBuffers.h"

namespace veltra {

namespace {

// The vector arithmetic of the distance questions, written out: they are asked a million times
// for a pair of large bodies.
inline TVector Minus(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline TVector Cross(const TVector& a, const TVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The point of the segment ab nearest to p: its distance and its share of the way from a to b.
std::pair<TFloat, TFloat> NearestOnSegment(const TVector& p, const TVector& a, const TVector& b) {
  const TVector ab = Minus(b, a), ap = Minus(p, a);
  const TFloat length2 = Dot(ab, ab);
  const TFloat t = length2 > 0 ? std::clamp(Dot(ap, ab) / length2, TFloat(0), TFloat(1)) : 0;
  const TVector off{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
  return {std::sqrt(Dot(off, off)), t};
}

bool Finite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The largest side of a box.
TFloat ReachSize(const std::array<std::array<float, 3>, 2>& reach) {
  return std::max({TFloat(reach[1][0]) - reach[0][0], TFloat(reach[1][1]) - reach[0][1], TFloat(reach[1][2]) - reach[0][2]});
}

// The smallest and largest coordinates of a face's corners.
std::pair<TVector, TVector> FaceBox(const TLargeVector<TVector>& corners, const TIndexedGridFace& f) {
  TVector lo = corners[f.Corners[0]], hi = lo;
  for (const std::uint32_t c : f.Corners)
    for (std::size_t k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], corners[c][k]);
      hi[k] = std::max(hi[k], corners[c][k]);
    }
  return {lo, hi};
}

// A side whose sags both ways are this much smaller than the largest of its face's is a straight
// line of the surface, as a cone's or a cylinder's lines along its axis are.
constexpr TFloat StraightSide = 1e-6;

template <class Face>
TFloat DepthAt(const Face& face, const std::array<TFloat, 3>& w, bool outward) {
  const auto& s = outward ? face.Inside : face.Outside;
  // Along a side 4 t (1 - t): the sag at its middle, none at its ends. Across a face curved both
  // ways (a ball's) the sags fall off as the square of the way to the opposite corner. A face with
  // a straight side is curved across its straight lines alone, a cone's the more the further from
  // its apex: a side's sag then falls off only as the way to the opposite corner, as along the
  // chords of a cone towards its apex, so that a point beyond a ring of nodes, nearer the next,
  // lies within the face's sag there.
  TFloat largest = 0;
  for (std::size_t k = 0; k < 3; ++k) largest = std::max(largest, TFloat(face.Outside[k] + face.Inside[k]));
  bool ruled = false;
  for (std::size_t k = 0; k < 3; ++k) ruled = ruled || face.Outside[k] + face.Inside[k] <= StraightSide * largest;
  TFloat bowl = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const TFloat a = w[k], b = w[(k + 1) % 3];
    if (a > 0 && b > 0) bowl += 4 * s[k] * a * b / (ruled ? a + b : 1);
  }
  return face.Depth + bowl;
}

template <class Face>
TFloat MaxDepth(const Face& face) {
  TFloat most = 0;
  // Each side's share, 4 a b of its sag or 4 a b / (a + b) of it, is at most a + b of it.
  for (const auto* s : {&face.Outside, &face.Inside}) most = std::max(most, TFloat((*s)[0] + (*s)[1] + (*s)[2]));
  return face.Depth + most;
}

}  // namespace

float FloatDown(TFloat v) {
  if (v > TFloat(std::numeric_limits<float>::max())) return std::numeric_limits<float>::max();
  if (v < -TFloat(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
  const float f = float(v);
  if (!(TFloat(f) > v)) return f;
  // The next float down, f being finite and above the least: a step of its last bit, away from zero
  // below it and towards zero above it (std::nextafter, without the call a face's reach made six
  // times over).
  if (f == 0) return -std::numeric_limits<float>::denorm_min();
  const auto bits = std::bit_cast<std::uint32_t>(f);
  return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}
float FloatUp(TFloat v) { return -FloatDown(-v); }

TTriangleFoot NearestOnTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c) {
  const TVector n = Cross(Minus(b, a), Minus(c, a));
  const TFloat n2 = Dot(n, n), height = Dot(Minus(p, a), n);
  // p's foot on the plane lies inside when it is on the inner side of each edge; how far inside
  // gives its weight on the opposite corner.
  const auto inner = [&](const TVector& u, const TVector& v) { return Dot(Cross(Minus(v, u), Minus(p, u)), n); };
  // Which sides the nearest point may lie on: all three of a triangle without area.
  bool sideAB = true, sideBC = true, sideCA = true;
  if (n2 > 0) {
    const TFloat wa = inner(b, c), wb = inner(c, a), wc = inner(a, b);
    if (wa >= 0 && wb >= 0 && wc >= 0) return {std::abs(height) / std::sqrt(n2), {wa / n2, wb / n2, wc / n2}, height > 0};
    // Off the triangle, the nearest point lies on a side whose line the foot lies beyond: at a
    // corner the way to p points out of one of its two sides at least.
    sideAB = !(wc >= 0);
    sideBC = !(wa >= 0);
    sideCA = !(wb >= 0);
  }
  TTriangleFoot nearest{std::numeric_limits<TFloat>::infinity(), {}, height > 0};
  if (sideAB) {
    const auto [d, t] = NearestOnSegment(p, a, b);
    nearest = {d, {1 - t, t, 0}, height > 0};
  }
  if (sideBC) {
    const auto [d, t] = NearestOnSegment(p, b, c);
    if (!sideAB || d < nearest.Distance) nearest = {d, {0, 1 - t, t}, height > 0};
  }
  if (sideCA) {
    const auto [d, t] = NearestOnSegment(p, c, a);
    if ((!sideAB && !sideBC) || d < nearest.Distance) nearest = {d, {t, 0, 1 - t}, height > 0};
  }
  return nearest;
}

TFloat FaceDepthAt(const TGridFace& face, const std::array<TFloat, 3>& w, bool outward) { return DepthAt(face, w, outward); }
TFloat FaceDepthAt(const TIndexedGridFace& face, const std::array<TFloat, 3>& w, bool outward) {
  return DepthAt(face, w, outward);
}
TFloat FaceMaxDepth(const TGridFace& face) { return MaxDepth(face); }
TFloat FaceMaxDepth(const TIndexedGridFace& face) { return MaxDepth(face); }

namespace {

// How far p may lie off the face at its nearest point: inside the body, by what the face sticks
// out of it there; outside, where p can reach into nothing, by either sag, as also where the face
// does not tell its sides.
TFloat DepthNear(const TIndexedGridFace& f, const TTriangleFoot& foot) {
  const TFloat out = FaceDepthAt(f, foot.Weights, false);
  return f.Sided && !foot.Above ? out : std::max(out, FaceDepthAt(f, foot.Weights, true));
}

}  // namespace

namespace {

std::pair<TLargeVector<TVector>, TLargeVector<TIndexedGridFace>> Indexed(const std::vector<TGridFace>& faces) {
  std::pair<TLargeVector<TVector>, TLargeVector<TIndexedGridFace>> indexed;
  indexed.first.reserve(3 * faces.size());
  indexed.second.reserve(faces.size());
  for (const TGridFace& f : faces) {
    const auto first = std::uint32_t(indexed.first.size());
    indexed.first.insert(indexed.first.end(), f.Corners.begin(), f.Corners.end());
    indexed.second.push_back({{first, first + 1, first + 2}, f.Outside, f.Inside, f.Depth, f.Sided});
  }
  return indexed;
}

}  // namespace

TFaceGrid::TFaceGrid(std::vector<TGridFace> faces) {
  auto [corners, indexed] = Indexed(faces);
  faces = {};
  *this = TFaceGrid(std::move(corners), std::move(indexed));
}

TFaceGrid::TFaceGrid(TLargeVector<TVector> corners, TLargeVector<TIndexedGridFace> faces, TFloat cellShare)
    : fCorners(std::move(corners)), fFaces(std::move(faces)) {
  std::erase_if(fFaces, [&](const TIndexedGridFace& f) {
    for (const std::uint32_t c : f.Corners)
      if (c >= fCorners.size() || !Finite(fCorners[c])) return true;
    return false;
  });
  if (fFaces.empty()) return;
  TVector low = fCorners[fFaces[0].Corners[0]], high = low;
  for (const TIndexedGridFace& f : fFaces)
    for (const std::uint32_t c : f.Corners)
      for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], fCorners[c][k]);
        high[k] = std::max(high[k], fCorners[c][k]);
      }
  for (std::size_t k = 0; k < 3; ++k) fCentre[k] = low[k] + (high[k] - low[k]) / 2;
  for (TVector& v : fCorners) v = Minus(v, fCentre);

  // The faces' boxes grown by their depths tell at once which faces a point cannot be near, and
  // place them in the cells.
  ReserveLarge(fReaches, fFaces.size());
  TLargeVector<float> sizes;
  ReserveLarge(sizes, fFaces.size());
  for (TIndexedGridFace& f : fFaces) {
    f.Depth = std::isfinite(f.Depth) ? std::max(f.Depth, 0.0F) : 0;
    for (auto* sags : {&f.Outside, &f.Inside})
      for (float& sag : *sags) sag = std::isfinite(sag) ? std::max(sag, 0.0F) : 0;
    const TFloat most = FaceMaxDepth(f);
    fMaxDepth = std::max(fMaxDepth, most);
    const auto [lo, hi] = FaceBox(fCorners, f);
    fReaches.push_back(ReachOf(lo, hi, most));
    sizes.push_back(float(ReachSize(fReaches.back())));
  }
  PlaceInCells(std::move(sizes), cellShare);
}

TFaceGrid::TFaceGrid(std::size_t count, const std::function<std::array<TVector, 2>(std::size_t)>& box,
                     TFloat cellShare) {
  if (count == 0) return;
  TVector low = box(0)[0], high = box(0)[1];
  for (std::size_t i = 0; i < count; ++i) {
    const std::array<TVector, 2> b = box(i);
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], b[0][k]);
      high[k] = std::max(high[k], b[1][k]);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) fCentre[k] = low[k] + (high[k] - low[k]) / 2;
  ReserveLarge(fReaches, count);
  TLargeVector<float> sizes;
  ReserveLarge(sizes, count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::array<TVector, 2> b = box(i);
    // Rounding is monotonic: the least of the corners moved is the least corner moved, as a face's
    // box is found from its corners moved.
    fReaches.push_back(ReachOf(Minus(b[0], fCentre), Minus(b[1], fCentre), 0));
    sizes.push_back(float(ReachSize(fReaches.back())));
  }
  PlaceInCells(std::move(sizes), cellShare);
}

TFaceGrid::TReach TFaceGrid::ReachOf(const TVector& lo, const TVector& hi, TFloat most) {
  TReach reach;
  for (std::size_t k = 0; k < 3; ++k) {
    // Moved a little further than the depth (thousands of roundings), so that the rounding of
    // the sums never makes this test stricter than the distance it stands in for.
    const TFloat margin = most + 1e-12 * (std::abs(lo[k]) + std::abs(hi[k]) + most);
    reach[0][k] = FloatDown(lo[k] - margin);
    reach[1][k] = FloatUp(hi[k] + margin);
  }
  return reach;
}

void TFaceGrid::PlaceInCells(TLargeVector<float> sizes, TFloat cellShare) {
  for (std::size_t k = 0; k < 3; ++k) {
    fLow[k] = fReaches[0][0][k];
    fHigh[k] = fReaches[0][1][k];
  }
  for (const auto& [lo, hi] : fReaches)
    for (std::size_t k = 0; k < 3; ++k) {
      fLow[k] = std::min(fLow[k], TFloat(lo[k]));
      fHigh[k] = std::max(fHigh[k], TFloat(hi[k]));
    }
  const TFloat extent = std::max({fHigh[0] - fLow[0], fHigh[1] - fLow[1], fHigh[2] - fLow[2]});

  // The finest cells are half as large again as a typical face (most faces of a mesh are alike, a few
  // much larger or smaller), so that most faces lie in that level, in a few cells each; but no
  // more than 2^CellBits of them across the body. Each level up doubles them, up to one cell over
  // the whole body.
  std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
  TFloat cell = cellShare * TFloat(sizes[sizes.size() / 2]);
  sizes = {};
  std::vector<TFloat> cells;
  if (!std::isfinite(extent)) {
    // Coordinates that span more than a float holds: one cell.
    cells.push_back(std::numeric_limits<TFloat>::infinity());
    fLevels.push_back({0, {1, 1, 1}, {}});
  } else {
    cell = std::max(cell, extent / TFloat((std::int64_t(1) << CellBits) - 2));
    if (!(cell > 0)) cell = extent > 0 ? extent : 1;
    for (TFloat size = cell;; size *= 2) {
      TLevel& level = fLevels.emplace_back();
      level.PerCell = 1 / size;
      for (std::size_t k = 0; k < 3; ++k) level.Count[k] = std::int64_t((fHigh[k] - fLow[k]) / size) + 1;
      cells.push_back(size);
      if (size >= extent) break;
    }
  }
  TLargeVector<std::uint8_t> levelOf(fReaches.size());
  std::vector<std::size_t> perLevel(fLevels.size(), 0);
  for (std::size_t i = 0; i < fReaches.size(); ++i) {
    const TFloat size = ReachSize(fReaches[i]);
    std::size_t l = 0;
    while (l + 1 < cells.size() && !(size <= cells[l])) ++l;
    levelOf[i] = std::uint8_t(l);
    ++perLevel[l];
  }
  for (std::size_t l = 0; l < fLevels.size(); ++l) ReserveLarge(fLevels[l].Faces, perLevel[l]);
  for (std::size_t i = 0; i < fReaches.size(); ++i) {
    TLevel& level = fLevels[levelOf[i]];
    const TReach& reach = fReaches[i];
    const auto lo = CellOf(level, {reach[0][0], reach[0][1], reach[0][2]});
    const auto hi = CellOf(level, {reach[1][0], reach[1][1], reach[1][2]});
    if (level.Faces.empty()) {
      level.Lowest = lo;
      level.Highest = hi;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      level.Lowest[k] = std::min(level.Lowest[k], lo[k]);
      level.Highest[k] = std::max(level.Highest[k], hi[k]);
    }
    level.Faces.push_back(std::uint32_t(i));
  }
  const auto eachCellOf = [&](std::size_t face, auto visit) {
    const TReach& reach = fReaches[face];
    EachCell(levelOf[face], {reach[0][0], reach[0][1], reach[0][2]}, {reach[1][0], reach[1][1], reach[1][2]}, visit);
  };

  // The cells that hold faces, with how many each holds; the table doubles when half full. A face
  // shares its cells with a dozen or more others, so the table starts far smaller than the faces.
  std::size_t used = 0;
  const auto freshSlots = [](TLargeVector<TSlot>& slots, std::size_t count) {
    slots.clear();
    ReserveLarge(slots, count);
    slots.assign(count, TSlot{});
  };
  freshSlots(fSlots, std::bit_ceil(std::max<std::size_t>(64, fReaches.size() / 4)));
  // Faces given one after another mostly share cells: the slots of the cells met last are kept
  // at hand, by the low bits of their coordinates.
  std::array<std::pair<std::uint64_t, std::size_t>, 64> recent;
  recent.fill({EmptyKey, 0});
  const auto slotOf = [&](std::uint64_t key) -> TSlot& {
    auto& r = recent[(key ^ (key >> CellBits) ^ (key >> (2 * CellBits))) & (recent.size() - 1)];
    if (r.first != key) r = {key, SlotOf(key)};
    return fSlots[r.second];
  };
  const auto insert = [&](std::uint64_t key) {
    TSlot& slot = slotOf(key);
    if (slot.Key == EmptyKey) {
      slot.Key = key;
      ++used;
    }
    ++slot.Count;
    if (2 * used <= fSlots.size()) return;
    TLargeVector<TSlot> old;
    freshSlots(old, 2 * fSlots.size());
    old.swap(fSlots);
    for (const TSlot& s : old)
      if (s.Key != EmptyKey) fSlots[SlotOf(s.Key)] = s;
    recent.fill({EmptyKey, 0});
  };
  for (std::size_t i = 0; i < fReaches.size(); ++i) eachCellOf(i, insert);
  std::uint32_t first = 0;
  for (TSlot& slot : fSlots) {
    slot.First = first;
    first += slot.Count;
  }
  ReserveLarge(fCellFaces, first);
  fCellFaces.resize(first);
  // Each cell's start counts on as its faces are placed, and is then moved back.
  for (std::size_t i = 0; i < fReaches.size(); ++i)
    eachCellOf(i, [&](std::uint64_t key) { fCellFaces[slotOf(key).First++] = std::uint32_t(i); });
  for (TSlot& slot : fSlots) slot.First -= slot.Count;
}

std::size_t TFaceGrid::SlotOf(std::uint64_t key) const {
  const std::size_t mask = fSlots.size() - 1;
  std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
  while (fSlots[i].Key != key && fSlots[i].Key != EmptyKey) i = (i + 1) & mask;
  return i;
}

template <class Visit>
void TFaceGrid::EachCell(std::size_t level, const TVector& low, const TVector& high, Visit visit) const {
  const TLevel& at = fLevels[level];
  const auto lo = CellOf(at, low), hi = CellOf(at, high);
  for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
    for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
      for (std::int64_t x = lo[0]; x <= hi[0]; ++x) visit(KeyOf(level, x, y, z));
}

bool TFaceGrid::InReach(std::uint32_t face, const TVector& q, TFloat reach) const {
  const auto& [min, max] = fReaches[face];
  return !(q[0] < min[0] - reach || q[0] > max[0] + reach || q[1] < min[1] - reach || q[1] > max[1] + reach ||
           q[2] < min[2] - reach || q[2] > max[2] + reach);
}

bool TFaceGrid::FaceNear(std::uint32_t face, const TVector& q, TFloat reach) const {
  if (!InReach(face, q, reach)) return false;
  const TIndexedGridFace& f = fFaces[face];
  const TTriangleFoot foot = NearestOnTriangle(q, fCorners[f.Corners[0]], fCorners[f.Corners[1]], fCorners[f.Corners[2]]);
  return foot.Distance <= DepthNear(f, foot) + reach;
}

template <class Also>
bool TFaceGrid::AnyFaceNear(const TVector& q, TFloat reach, Also also, std::uint32_t* found,
                            TFaceGridWork* work) const {
  if (work) ++work->Queries;
  if (fFaces.empty() || !Finite(q) || !(reach >= 0)) return false;
  // A little more than reach, so that the rounding of q ± reach never leaves out a face that its
  // own test takes.
  const TFloat around = reach + 1e-12 * (std::max({std::abs(q[0]), std::abs(q[1]), std::abs(q[2])}) + reach);
  for (std::size_t k = 0; k < 3; ++k)
    if (q[k] < fLow[k] - around || q[k] > fHigh[k] + around) return false;
  const std::array<TVector, 2> box{TVector{q[0] - around, q[1] - around, q[2] - around},
                                   TVector{q[0] + around, q[1] + around, q[2] + around}};
  return AnyInCellsOf(box, [&](std::uint32_t face) {
    if (work) ++work->Faces;
    if (!FaceNear(face, q, reach) || !also(face, reach)) return false;
    if (found) *found = face;
    return true;
  });
}

bool TFaceGrid::AnyBoxMeets(const TVector& low, const TVector& high,
                            const std::function<bool(std::uint32_t)>& visit) const {
  return AnyBoxMeetsAfter(low, high, NoFace, [&visit](std::uint32_t face) { return visit(face); });
}

bool TFaceGrid::Near(const TVector& p, TFloat reach) const {
  return AnyFaceNear(Minus(p, fCentre), reach, [](std::uint32_t, TFloat) { return true; });
}

bool TFaceGrid::Near(const TVector& p, TFloat reach, TFaceGridWork& work) const {
  return AnyFaceNear(Minus(p, fCentre), reach, [](std::uint32_t, TFloat) { return true; }, nullptr, &work);
}

bool TFaceGrid::Near(const TVector& p, TFloat reach, std::uint32_t& hint) const {
  const TVector q = Minus(p, fCentre);
  if (hint < fFaces.size() && Finite(q) && reach >= 0) {
    if (FaceNear(hint, q, reach)) return true;
    // The faces given beside it, the other half of its quad or the next elements of a row, are
    // mostly the ones a point that left it moved to.
    for (const std::uint32_t beside : {hint + 1, hint - 1, hint + 2, hint - 2, hint + 3, hint - 3})
      if (beside < fFaces.size() && FaceNear(beside, q, reach)) {
        hint = beside;
        return true;
      }
  }
  hint = NoFace;
  return AnyFaceNear(q, reach, [](std::uint32_t, TFloat) { return true; }, &hint);
}

bool TFaceGrid::AnyNear(const TVector& p, TFloat reach, const std::function<bool(std::uint32_t)>& visit) const {
  return AnyFaceNear(Minus(p, fCentre), reach, [&](std::uint32_t face, TFloat) { return visit(face); });
}

bool TFaceGrid::NearBoth(const TVector& p, const TVector& q, TFloat reach) const {
  const TVector other = Minus(q, fCentre);
  if (!Finite(other)) return false;
  // The distance from a triangle changes convexly along a segment, so it stays within the larger
  // of the depths at the two ends.
  return AnyFaceNear(Minus(p, fCentre), reach, [&](std::uint32_t face, TFloat r) { return FaceNear(face, other, r); });
}

bool TFaceGrid::HintNearBoth(std::uint32_t hint, const TVector& p, const TVector& q, TFloat reach) const {
  if (!(hint < fFaces.size()) || !(reach >= 0)) return false;
  const TVector from = Minus(p, fCentre), to = Minus(q, fCentre);
  return Finite(from) && Finite(to) && FaceNear(hint, to, reach) && FaceNear(hint, from, reach);
}

}  // namespace veltra
