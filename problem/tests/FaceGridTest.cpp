// The face grid of the overlap check: it finds a face within reach of a point wherever asking every
// face would, for meshes whose faces differ in size by orders (a fine cavity in a coarse shell, a
// small finely meshed body beside a large flat one), and a query costs about the same however
// finely the bodies are meshed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Boundary.FaceGrid.h"
#include "Boundary.Samples.h"
#include "RayTracingTestSupport.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

// The faces of the meshes as triangles (a quad as its halves V1 V2 V3 and V1 V3 V4), each with
// sags drawn at random up to share times its size, its sides not told apart.
std::vector<TGridFace> GridFaces(const std::vector<TTestMesh>& meshes, TFloat share, std::mt19937_64& random) {
  std::uniform_real_distribution<TFloat> unit(0, 1);
  std::vector<TGridFace> faces;
  for (const TTestMesh& mesh : meshes)
    for (const TIntArray& e : mesh.Elems)
      for (std::size_t k = 2; k < e.size(); ++k) {
        TGridFace f;
        f.Corners = {mesh.Nodes[std::size_t(e[0])], mesh.Nodes[std::size_t(e[k - 1])], mesh.Nodes[std::size_t(e[k])]};
        const TFloat size = VectorNorm(VectorDifference(f.Corners[1], f.Corners[0])) +
                            VectorNorm(VectorDifference(f.Corners[2], f.Corners[0]));
        for (std::size_t s = 0; s < 3; ++s) {
          f.Outside[s] = float(share * size * unit(random));
          f.Inside[s] = float(share * size * unit(random));
        }
        f.Depth = float(share / 10 * size * unit(random));
        faces.push_back(f);
      }
  return faces;
}

TTestMesh Moved(TTestMesh mesh, const TVector& by) {
  for (TVector& v : mesh.Nodes) v = VectorSum(v, by);
  return mesh;
}

TEST(FaceGrid, FindsAFaceWithinReachWhereAskingEveryFaceDoesForFacesOfEverySize) {
  struct Case {
    const char* what;
    std::vector<TTestMesh> meshes;
  };
  const Case cases[] = {
      {"a fine ball in a coarse thick shell", {QuadUVSphere(60, 30, 1), QuadUVSphere(64, 26, 1.02), QuadUVSphere(8, 4, 8)}},
      {"a small fine ball beside a large box far off",
       {Moved(QuadUVSphere(40, 20, 0.01), {1e4 + 25, 15, 20}), Moved(GridBox({0, 0, 0}, {50, 30, 1}, 1), {1e4, 0, 0})}},
      {"one face", {GridBox({0, 0, 0}, {1, 1, 1}, 1)}},
  };
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<TFloat> unit(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TGridFace> faces = GridFaces(c.meshes, 0.05, random);
    const TFaceGrid grid(faces);
    int near = 0, far = 0, wrong = 0;
    for (int k = 0; k < 3000; ++k) {
      // Beside a corner of a random face, off it by up to its size or by far less.
      const TGridFace& f = faces[std::size_t(random() % faces.size())];
      const TVector& corner = f.Corners[random() % 3];
      const TFloat size = VectorNorm(VectorDifference(f.Corners[1], f.Corners[0]));
      const TFloat off = size * std::pow(10.0, -4 * unit(random));
      const TVector p = VectorSum(corner, ScaledVector(UnitVector({unit(random) - 0.5, unit(random) - 0.5,
                                                                   unit(random) - 0.5}),
                                                       off));
      const TFloat reach = k % 3 == 0 ? 0 : size * std::pow(10.0, -5 + 6 * unit(random));
      // Every face asked: clearly within its depth plus reach, or clearly beyond it.
      bool clearlyNear = false, clearlyFar = true;
      for (const TGridFace& g : faces) {
        const TTriangleFoot foot = NearestOnTriangle(p, g.Corners[0], g.Corners[1], g.Corners[2]);
        const TFloat allowed = std::max(FaceDepthAt(g, foot.Weights, false), FaceDepthAt(g, foot.Weights, true)) + reach;
        const TFloat rounding = 1e-9 * (size + reach);
        if (foot.Distance <= allowed - rounding) clearlyNear = true;
        if (foot.Distance <= allowed + rounding) clearlyFar = false;
      }
      const bool found = grid.Near(p, reach);
      if ((clearlyNear && !found) || (clearlyFar && found)) ++wrong;
      near += clearlyNear;
      far += clearlyFar;
    }
    EXPECT_EQ(wrong, 0) << "of 3000";
    EXPECT_GT(near, 500);
    EXPECT_GT(far, 300);
  }
}

// A face's box is kept in floats rounded outwards: the float below a coordinate is at or below it
// and the next float up is above it, at the float limits, at either zero, among the subnormal floats
// and at values too small for any float, either sign. Against std::nextafter.
TEST(FaceGrid, TheFloatsAboutACoordinateHoldItBetweenThem) {
  using F = std::numeric_limits<float>;
  const float least = F::denorm_min(), most = F::max();
  const double values[] = {0.0, -0.0, 1e-300, -1e-300, 0.5 * least, -0.5 * least, least, -least, 1.5 * least,
                           -1.5 * least, F::min(), -F::min(), 0.75 * F::min(), -0.75 * F::min(), 1.0 / 3, -1.0 / 3,
                           1e7 + 0.3, -1e7 - 0.3, most, -double(most), 1.0000001 * most, -1.0000001 * most, 1e300, -1e300};
  const float inf = F::infinity();
  for (const double v : values) {
    SCOPED_TRACE(v);
    const float down = FloatDown(v), up = FloatUp(v);
    EXPECT_LE(double(down), v);
    EXPECT_GE(double(up), v);
    // None between: the next float past each lies beyond v, unless v lies beyond every finite float.
    if (v <= most) {
      EXPECT_GT(double(std::nextafter(down, inf)), v);
    }
    if (v >= -most) {
      EXPECT_LT(double(std::nextafter(up, -inf)), v);
    }
    if (float(v) == v) {
      EXPECT_EQ(double(down), v);
      EXPECT_EQ(double(up), v);
    }
  }
}

// A search by box visits every face whose box meets the box, in grids whose small faces lie in one
// corner of the body (a fine ball beside a large coarse box) as in grids of one size of faces, for
// boxes smaller than a cell and boxes over most of the body; asked for the faces after one of them,
// it visits just those of them it visits otherwise. Against the boxes of every face. A grid of the
// faces' boxes alone, with cells of another size, visits just what the grid of the faces visits.
TEST(FaceGrid, ASearchByBoxVisitsEveryFaceWhoseBoxMeetsItAndAfterAFaceOnlyTheLaterOnes) {
  const std::vector<TTestMesh> cases[] = {
      {Moved(QuadUVSphere(40, 20, 0.01), {1e4 + 25, 15, 20}), Moved(GridBox({0, 0, 0}, {50, 30, 1}, 1), {1e4, 0, 0})},
      {QuadUVSphere(60, 30, 1), QuadUVSphere(8, 4, 8)},
  };
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<TFloat> unit(0, 1);
  for (const std::vector<TTestMesh>& meshes : cases) {
    const std::vector<TGridFace> faces = GridFaces(meshes, 0, random);
    const TFaceGrid grid(faces);
    const TFaceGrid boxes(faces.size(), [&](std::size_t i) {
      const std::array<TVector, 3>& c = faces[i].Corners;
      std::array<TVector, 2> box;
      for (std::size_t a = 0; a < 3; ++a) {
        box[0][a] = std::min({c[0][a], c[1][a], c[2][a]});
        box[1][a] = std::max({c[0][a], c[1][a], c[2][a]});
      }
      return box;
    }, 3);
    int missed = 0, wrongAfter = 0, met = 0, unlikeBoxes = 0;
    for (int k = 0; k < 600; ++k) {
      // About a random corner, from far smaller than a face to the size of the whole body.
      const TGridFace& f = faces[std::size_t(random() % faces.size())];
      const TVector& corner = f.Corners[random() % 3];
      const TFloat size = VectorNorm(VectorDifference(f.Corners[1], f.Corners[0]));
      const TFloat half = size * std::pow(10.0, -3 + 5 * unit(random));
      const TVector low = VectorDifference(corner, {half, half, half}), high = VectorSum(corner, {half, half, half});
      std::set<std::uint32_t> all, later;
      grid.AnyBoxMeets(low, high, [&](std::uint32_t j) { return all.insert(j), false; });
      const auto after = std::uint32_t(random() % faces.size());
      grid.AnyBoxMeetsAfter(low, high, after, [&](std::uint32_t j) { return later.insert(j), false; });
      std::set<std::uint32_t> allOfBoxes, laterOfBoxes;
      boxes.AnyBoxMeets(low, high, [&](std::uint32_t j) { return allOfBoxes.insert(j), false; });
      boxes.AnyBoxMeetsAfter(low, high, after, [&](std::uint32_t j) { return laterOfBoxes.insert(j), false; });
      unlikeBoxes += allOfBoxes != all || laterOfBoxes != later;
      for (std::uint32_t j = 0; j < faces.size(); ++j) {
        const std::array<TVector, 3>& c = faces[j].Corners;
        bool meets = true;
        for (std::size_t a = 0; a < 3; ++a)
          meets = meets && std::min({c[0][a], c[1][a], c[2][a]}) <= high[a] &&
                  std::max({c[0][a], c[1][a], c[2][a]}) >= low[a];
        met += meets;
        if (meets && !all.contains(j)) ++missed;
        if (later.contains(j) != (j > after && all.contains(j))) ++wrongAfter;
      }
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(wrongAfter, 0);
    EXPECT_EQ(unlikeBoxes, 0) << "of 600";
    EXPECT_GT(met, 600);
  }
}

// A face given as a hint, good, bad or out of range, changes only how fast the answer comes: the
// hinted question answers as the plain one, the face it reports lies near the point, and a face
// that a hint finds near both ends of a segment is one that the search for both finds too.
TEST(FaceGrid, AHintNeverChangesTheAnswer) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<TFloat> unit(0, 1);
  const std::vector<TGridFace> faces = GridFaces({QuadUVSphere(24, 12, 1), QuadUVSphere(20, 10, 1.03)}, 0.05, random);
  const TFaceGrid grid(faces);
  const auto count = std::uint32_t(faces.size());
  const auto direction = [&] { return UnitVector({unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5}); };
  std::uint32_t previous = TFaceGrid::NoFace;
  int near = 0, far = 0, both = 0;
  for (int k = 0; k < 2000; ++k) {
    const TVector p = ScaledVector(direction(), 0.9 + 0.25 * unit(random));
    const TVector q = VectorSum(p, ScaledVector(direction(), 0.05 * unit(random)));
    const TFloat reach = 0.02 * unit(random);
    const bool plain = grid.Near(p, reach);
    near += plain;
    far += !plain;
    for (const std::uint32_t given : {TFaceGrid::NoFace, previous, std::uint32_t(random() % count), count, count + 2, 0u}) {
      std::uint32_t hint = given;
      ASSERT_EQ(grid.Near(p, reach, hint), plain) << "hint " << given;
      if (plain) {
        EXPECT_TRUE(grid.HintNearBoth(hint, p, p, reach)) << "the face reported lies near the point";
        previous = hint;
      }
    }
    for (std::uint32_t hint = k % 5; hint < count + 3; hint += 5)
      if (grid.HintNearBoth(hint, p, q, reach)) {
        ++both;
        ASSERT_TRUE(grid.NearBoth(p, q, reach));
      }
  }
  EXPECT_GT(near, 300);
  EXPECT_GT(far, 300);
  EXPECT_GT(both, 0);
}

// The samples hold every side of every element once, however many elements meet at a node (the
// poles of a sphere meshed from pole to pole, where 48 quads meet and their sides of no length
// are left out), with the sag of its arc.
TEST(FaceGrid, SamplesHoldEverySideOfAMeshOnce) {
  TTestMesh sphere = QuadUVSphere(48, 24, 1);
  for (const TVector& p : sphere.Nodes) sphere.NodeNormals.push_back(UnitVector(p));
  TSetsHolder holder;
  holder.Add(sphere, smuQuad);
  const TSurfaceSamples samples = SurfaceSamples(holder.Sets);
  std::set<std::array<std::int32_t, 2>> sides;
  for (const TIntArray& e : sphere.Elems)
    for (std::size_t k = 0; k < e.size(); ++k) {
      const std::int32_t i = e[k], j = e[(k + 1) % e.size()];
      if (i != j) sides.insert({std::min(i, j), std::max(i, j)});
    }
  std::vector<std::array<std::int32_t, 2>> edges(samples.Edges.begin(), samples.Edges.end());
  std::sort(edges.begin(), edges.end());
  const std::vector<std::array<std::int32_t, 2>> expected(sides.begin(), sides.end());
  EXPECT_EQ(edges, expected);
  ASSERT_EQ(samples.EdgeDepths.size(), edges.size());
  ASSERT_EQ(samples.EdgeSags.size(), edges.size());
  // A chord of the unit sphere whose ends are the angle t apart lies 1 - cos(t/2) off it at its
  // middle, inside the ball; the samples allow a quarter more.
  for (std::size_t k = 0; k < samples.Edges.size(); ++k) {
    const TVector& a = samples.Points[std::size_t(samples.Edges[k][0])];
    const TVector& b = samples.Points[std::size_t(samples.Edges[k][1])];
    const TFloat angle = std::atan2(VectorNorm(VectorProduct(a, b)), ScalarProduct(a, b));
    const TFloat sag = 1.25 * (1 - std::cos(angle / 2));
    EXPECT_NEAR(samples.EdgeSags[k], sag, 1e-6 * sag);
    EXPECT_NEAR(samples.EdgeDepths[k], 0, 1e-6 * sag) << "it lies inside the ball";
  }
}

// A face that tells its sides apart allows a point inside its body (below it) only what the face
// sticks out of the body there, its outside sags; a point outside, where it reaches into nothing,
// either sag; a face that does not tell its sides, either sag on both sides.
TEST(FaceGrid, InsideItsBodyAFaceAllowsOnlyWhatItSticksOut) {
  struct Case {
    const char* what;
    bool sided;
    float outside, inside;
    TFloat height;  // of the point above the middle of the face, out of the body
    bool near;
  };
  const Case cases[] = {
      {"bulging face, point inside by less than its inside sag", true, 0, 0.1F, -0.02, false},
      {"bulging face, point outside by as much", true, 0, 0.1F, 0.02, true},
      {"hollow face, point inside by less than its outside sag", true, 0.1F, 0, -0.02, true},
      {"hollow face, point inside by more than its outside sag", true, 0.1F, 0, -0.2, false},
      {"face of no sides, point below", false, 0, 0.1F, -0.02, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // (C1 - C0) × (C2 - C0) points up, out of the body.
    TGridFace f;
    f.Corners = {TVector{0, 0, 0}, TVector{1, 0, 0}, TVector{0, 1, 0}};
    f.Outside = {c.outside, c.outside, c.outside};
    f.Inside = {c.inside, c.inside, c.inside};
    f.Sided = c.sided;
    const TFaceGrid grid({f});
    EXPECT_EQ(grid.Near({1.0 / 3, 1.0 / 3, c.height}, 0), c.near);
  }
}

// The reach of a body's samples, told without taking them, holds their box and their depth:
// coarse balls whose chords sag far, with the surface's normals and without (the widest sags),
// a warped quad, a shell taken turned, each far from the origin too.
TEST(FaceGrid, TheReachOfSamplesHoldsTheirBoxAndDepth) {
  const auto ball = [](int m, bool normals, const TVector& shift) {
    TTestMesh sphere = QuadUVSphere(2 * m, m, 3);
    for (TVector& p : sphere.Nodes) {
      if (normals) sphere.NodeNormals.push_back(UnitVector(p));
      p = VectorSum(p, shift);
    }
    return sphere;
  };
  const auto warped = [](const TVector& shift) {
    TTestMesh quad;
    for (const TVector& p : {TVector{0, 0, 0}, TVector{2, 0, 0.7}, TVector{2, 2, 0}, TVector{0, 2, 0.4}})
      quad.Nodes.push_back(VectorSum(p, shift));
    quad.Elems = {{0, 1, 2, 3}};
    return quad;
  };
  for (const TVector& shift : {TVector{0, 0, 0}, TVector{3e5, -1e5, 7}}) {
    for (const auto& [mesh, turned] : {std::pair{ball(3, true, shift), false}, std::pair{ball(2, false, shift), false},
                                       std::pair{warped(shift), false}, std::pair{ball(4, true, shift), true}}) {
      TSetsHolder holder;
      holder.Add(mesh, smuQuad);
      const TSurfaceSamples samples = SurfaceSamples(holder.Sets, {turned});
      const TSurfaceReach reach = SurfaceReach(holder.Sets);
      ASSERT_FALSE(reach.Box.IsUndefined());
      EXPECT_GT(samples.Depth, 0);
      EXPECT_GE(reach.Depth, samples.Depth);
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_LE(reach.Box.Min[k], samples.Box.Min[k]);
        EXPECT_GE(reach.Box.Max[k], samples.Box.Max[k]);
      }
    }
  }
  EXPECT_TRUE(SurfaceReach({}).Box.IsUndefined());
}

// A ball meshed as the program meshes a sphere, m from pole to pole and 2m around, in the cavity
// of a shell eight times its radius outside, its cavity meshed 0.85 m and its outside m / 4: the
// shell's faces are of two sizes far apart, and its box far larger than the ball's faces.
struct TBallInThickShell {
  static TTestMesh Sphere(int m, TFloat radius) {
    TTestMesh sphere = QuadUVSphere(2 * m, m, radius);
    for (const TVector& p : sphere.Nodes) sphere.NodeNormals.push_back(UnitVector(p));
    return sphere;
  }
  explicit TBallInThickShell(int m) {
    ball.Add(Sphere(m, 1), smuQuad);
    shell.Add(Sphere(std::max(2, m / 4), 8), smuQuad);
    shell.Add(Sphere(int(std::lround(0.85 * m)), 1), smuQuad);
  }
  TSetsHolder ball, shell;
};

// Every point of the ball asked of the shell's faces, as the overlap check asks: the faces a query
// asks on average.
TFloat FacesPerQuery(int m) {
  const TBallInThickShell scene(m);
  const TSurfaceSamples ball = SurfaceSamples(scene.ball.Sets), shell = SurfaceSamples(scene.shell.Sets, {false, true});
  TFaceGridWork work;
  int near = 0;
  for (std::size_t k = 0; k < ball.Points.size(); ++k) near += shell.Faces.Near(ball.Points[k], ball.Depths[k], work);
  EXPECT_GT(near, int(ball.Points.size()) / 2) << "the ball's points lie on the cavity's surface";
  return TFloat(work.Faces) / TFloat(work.Queries);
}

TEST(FaceGrid, AQueryAsksAsFewFacesHoweverFinelyABallInAThickShellIsMeshed) {
  const TFloat coarse = FacesPerQuery(12), fine = FacesPerQuery(96);
  EXPECT_LE(fine, 1.5 * coarse) << "with 64 times the faces";
  EXPECT_LE(fine, 40);
}

}  // namespace
}  // namespace veltra::testing
