// The drawing primitives on the recording GL device: what each one sends.

#include <gtest/gtest.h>

#include <cmath>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordingScreen.h"

namespace veltra {
namespace {

using testing::TRecordingScreen;
using P3 = std::array<double, 3>;

// What sceneVertex sends for a scene point.
P3 Sent(const TVector& p) { return {p[0], p[1], -p[2]}; }

// Expected points are written in scene coordinates and pass through Sent, so callers do not negate
// z themselves.
void ExpectSent(const TGLRecordedVertex& v, const TVector& scenePoint, double eps = 1e-12) {
  const P3 s = Sent(scenePoint);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.Position[k], s[k], eps) << "component " << k;
}

// Drops colours and normals so that two batches can be compared by position alone.
std::vector<P3> Positions(const TGLBatch& batch) {
  std::vector<P3> p;
  for (const auto& v : batch.Vertices) p.push_back(v.Position);
  return p;
}

// The device scope refers to the recorder, so gl must stay declared before use: members are built
// in order and destroyed in reverse. GoogleTest builds a new fixture for each test, so recordings
// do not carry over.
class PrimitivesTest : public ::testing::Test {
 protected:
  TGLRecorder gl;
  TScopedGLDevice use{gl};
};

TEST(GLPrimitiveForNodeCount, TrianglesQuadsAndPolygons) {
  EXPECT_EQ(GLPrimitiveForNodeCount(3), GLenum(GL_TRIANGLES));
  EXPECT_EQ(GLPrimitiveForNodeCount(4), GLenum(GL_QUADS));
  // Counts below 3 also fall through to the polygon mode; they are not rejected.
  for (int n : {0, 1, 2, 5, 8}) EXPECT_EQ(GLPrimitiveForNodeCount(n), GLenum(GL_POLYGON)) << n;
}

TEST_F(PrimitivesTest, BlendedWidthsLeaveBlendingOn) {
  // The helper turns blending on and does not turn it off again. A drawing routine that uses it
  // has to disable blending itself, which the axes tests check.
  SetBlendedLineWidth(3);
  EXPECT_TRUE(gl.Enabled(GL_BLEND));
  EXPECT_EQ(gl.LineWidthValue, 3);
  EXPECT_EQ(gl.Find("BlendFunc")[0].Args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  SetBlendedPointSize(4);
  EXPECT_EQ(gl.PointSizeValue, 4);
}

TEST_F(PrimitivesTest, AxesAreFortyPixelsOfTheScreen) {
  TOGLScreen screen;
  for (const bool half : {false, true}) {
    gl.Reset();
    // Without a system the global axes are drawn, and the last flag leaves out the letters, so a
    // single batch of three lines remains.
    PlotCoordinateSystemAxes(nullptr, &screen, half, false);
    // The length follows from the plane size 1 and the screen size 400: 1 * 2 / 400 * 40 = 0.2,
    // and the half flag cuts it to 0.1.
    const double L = half ? 0.1 : 0.2;
    ASSERT_EQ(gl.Batches.size(), 1u);
    const auto& axes = gl.Batches[0];
    ASSERT_EQ(axes.Vertices.size(), 6u);
    ExpectSent(axes.Vertices[1], {L, 0, 0});
    ExpectSent(axes.Vertices[3], {0, L, 0});
    EXPECT_NEAR(axes.Vertices[5].Position[2], -L, 1e-15) << "z is sent as -z";
    // Normals are sent with x and y negated and z kept, the opposite sign of the rule for
    // vertices. The scene normal (0, 0, 1) therefore arrives as (-0, -0, 1); the sign of a zero
    // does not affect the comparison.
    EXPECT_EQ(axes.Vertices[0].Normal, (P3{-0.0, -0.0, 1}));
    EXPECT_EQ(gl.LineWidthValue, 2);
    EXPECT_FALSE(gl.Enabled(GL_BLEND));
  }
  PlotCoordinateSystemAxes(nullptr, nullptr, false, true);  // no screen: nothing
}

TEST_F(PrimitivesTest, AxesOfALocalSystemStandAtItsOriginInItsOrientation) {
  TOGLScreen screen;
  // The plot call borrows the system; the test owns it and releases it with Free at the end.
  TCartesianSystem* system = NewObject<TCartesianSystem>();
  system->SetTranslation({1, 2, 3});
  system->SetAngle(3, 90);  // about z: local x runs along global y
  gl.Reset();
  PlotCoordinateSystemAxes(system, &screen, false, true);
  const double L = 0.2;
  // The axes come first, followed by one batch for each of the letters X, Y and Z.
  ASSERT_EQ(gl.Batches.size(), 4u);
  const auto& axes = gl.Batches[0];
  ExpectSent(axes.Vertices[0], {1, 2, 3});
  ExpectSent(axes.Vertices[1], {1, 2 + L, 3});
  // The quarter turn takes local y to global -x, hence 1 - L. Local z is the rotation axis and
  // keeps its direction.
  ExpectSent(axes.Vertices[3], {1 - L, 2, 3});
  ExpectSent(axes.Vertices[5], {1, 2, 3 + L});
  // Letters: X is two crossing strokes, Y three strokes from its centre, Z one strip at 1.05 L.
  ASSERT_EQ(gl.Batches[1].Vertices.size(), 4u);
  // The letter corners are given in local coordinates and mapped by the system, so this also
  // checks that the letters turn and move with the axes.
  ExpectSent(gl.Batches[1].Vertices[0], system->RelativeToGlobal({0.9 * L, -0.1 * L, 0}));
  ExpectSent(gl.Batches[1].Vertices[3], system->RelativeToGlobal({0.6 * L, -0.1 * L, 0}));
  ASSERT_EQ(gl.Batches[2].Vertices.size(), 6u);
  ExpectSent(gl.Batches[2].Vertices[0], system->RelativeToGlobal({-0.25 * L, 0.75 * L, 0}));
  ExpectSent(gl.Batches[2].Vertices[3], system->RelativeToGlobal({-0.1 * L, L, 0}));
  EXPECT_EQ(gl.Batches[3].Mode, GLenum(GL_LINE_STRIP));
  ASSERT_EQ(gl.Batches[3].Vertices.size(), 4u);
  ExpectSent(gl.Batches[3].Vertices[2], system->RelativeToGlobal({-0.4 * L, -0.6 * L, 1.05 * L}));
  EXPECT_TRUE(gl.Enabled(GL_LINE_SMOOTH));
  // Blending is off again although the lines are drawn smoothed; otherwise it would leak into
  // whatever is drawn next.
  EXPECT_FALSE(gl.Enabled(GL_BLEND));
  Free(system);
}

struct VisitCase {
  int n, step;
  std::vector<int> visited;
};

// For 10 entries and step 3 the full steps visit 0, 3 and 6, and the leftover entry adds index 7,
// right after the last one visited. With 9 entries nothing is left over. A step of 0 or below
// counts as 1.
TEST_F(PrimitivesTest, VectorFieldVisitsEveryStepThenTheRemainder) {
  TRecordingScreen screen;
  const VisitCase cases[] = {
      {10, 3, {0, 3, 6, 7}}, {9, 3, {0, 3, 6}}, {2, 3, {0}}, {4, 0, {0, 1, 2, 3}}, {3, -2, {0, 1, 2}}, {0, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " step " << c.step);
    TVectorArray points, vectors;
    for (int i = 0; i < c.n; ++i) {
      points.push_back({TFloat(i), 0, 0});
      vectors.push_back({0, 1, 0});
    }
    gl.Reset();
    PlotVectorField(points, vectors, {}, 1, 1, {}, 1, c.step, &screen, {}, false, false);
    // The batch is opened once around the loop, so an empty field still gives one batch, with no
    // vertices.
    ASSERT_EQ(gl.Batches.size(), 1u);
    const auto& lines = gl.Batches[0];
    // Without side vectors an arrow has no head and consists of two vertices, the base point and
    // the tip.
    ASSERT_EQ(lines.Vertices.size(), 2 * c.visited.size());
    for (std::size_t k = 0; k < c.visited.size(); ++k) {
      ExpectSent(lines.Vertices[2 * k], {TFloat(c.visited[k]), 0, 0});
      ExpectSent(lines.Vertices[2 * k + 1], {TFloat(c.visited[k]), 1, 0});
    }
  }
}

TEST_F(PrimitivesTest, VectorFieldHeadsAndReversedArrows) {
  TRecordingScreen screen;
  // No colour array is passed below, so the arrows must take the text colour. An unusual colour
  // keeps it from being confused with black.
  screen.SetTextColorQuietly({0.5f, 0.25f, 0});
  const TVectorArray points{{1, 1, 1}, {0, 0, 0}};
  const TVectorArray vectors{{3, 0, 0}, {0, 0, 3}};
  const TVectorArray sides{{0, 1, 0}, {1, 0, 0}};
  PlotVectorField(points, vectors, sides, 2, 0.5, {}, 1, 1, &screen, {false, true}, false, false);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const auto& v = gl.Batches[0].Vertices;
  // Six vertices per arrow: the shaft and two head strokes, two vertices each.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].Color, (std::array<float, 4>{0.5f, 0.25f, 0, 1}));
  // Factor 0.5 * 2 = 1: the shaft (1,1,1)-(4,1,1); h = 0.6667 (3,0,0), head strokes from the tip to
  // (1,1,1) + h +- (0,1,0) |h| / 8.
  ExpectSent(v[1], {4, 1, 1});
  const double h = 0.6667 * 3;
  ExpectSent(v[2], {4, 1, 1});
  // h is 2.0001, so the stroke ends about two thirds along the shaft and 0.25 to the side of it.
  ExpectSent(v[3], {1 + h, 1 + h / 8, 1});
  ExpectSent(v[5], {1 + h, 1 - h / 8, 1});
  // Reversed: v = (0,0,-3), the tip at (0,0,-3); the head points back at the base point.
  ExpectSent(v[7], {0, 0, -3});
  ExpectSent(v[8], {0, 0, 0});
  // The side vector of this arrow is (1, 0, 0), so the strokes spread along x. Their z is -3 +
  // 2.0001 = -0.9999.
  ExpectSent(v[9], {h / 8, 0, -3 + h});
  ExpectSent(v[11], {-h / 8, 0, -3 + h});
}

TEST_F(PrimitivesTest, VectorFieldScalesRelativeToThePlane) {
  TRecordingScreen screen;
  screen.SetView(10, AxisZ);
  PlotVectorField({{0, 0, 0}}, {{1, 0, 0}}, {}, 4, 2, {}, 1, 1, &screen, {}, true, true);
  // In relative mode the factor is PlaneSize / 5 * 2 / 4 = 10 / 5 * 2 / 4 = 1, so arrows keep
  // their size on the screen when the plane is zoomed.
  ExpectSent(gl.Batches[0].Vertices[1], {10.0 / 5 * 2 / 4, 0, 0});
  EXPECT_TRUE(gl.Enabled(GL_BLEND));
  gl.Reset();
  // A scale value of 0 would be a division by zero in that factor. The arrow collapses to its base
  // point instead of getting an infinite or NaN tip.
  PlotVectorField({{0, 0, 0}}, {{1, 0, 0}}, {}, 0, 2, {}, 1, 1, &screen, {}, true, false);
  ExpectSent(gl.Batches[0].Vertices[1], {0, 0, 0});
  gl.Reset();
  PlotVectorField({{0, 0, 0}}, {{1, 0, 0}}, {}, 1, 1, {}, 1, 1, nullptr, {}, false, false);
  // Without a screen not even the line width is sent.
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(PrimitivesTest, ArrowsTakeTheirNormalFromTheCurrentScreen) {
  // CurrentScreen is a global shared by the whole test program, so it is saved here and put back
  // at the end.
  TOGLScreen* saved = CurrentScreen;
  CurrentScreen = nullptr;
  PlotArrows({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 2, 0}}, {}, 2, {}, {0, 1, 0}, 1, true, false);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const auto& v = gl.Batches[0].Vertices;
  ASSERT_EQ(v.size(), 4u);
  // With no current screen the normal falls back to the z axis.
  EXPECT_EQ(v[0].Normal, (P3{-0.0, -0.0, 1}));
  EXPECT_EQ(v[0].Color, (std::array<float, 4>{0, 1, 0, 1}));
  // The vector (0, 1, 0) times the scale 2 is (0, 2, 0), and the reverse flag turns it to (0, -2,
  // 0).
  ExpectSent(v[1], {0, -2, 0});
  ExpectSent(v[3], {1, -4, 0});
  {
    // The inner scope ends the screen's life before the saved pointer is restored. The destructor
    // of a current screen clears CurrentScreen, so restoring has to come afterwards.
    TOGLScreen screen;
    screen.Set3DView(T3DView::v3dTop);
    CurrentScreen = &screen;
    gl.Reset();
    PlotArrows({{0, 0, 0}}, {{1, 0, 0}}, {}, 1, {{1, 0, 0}}, {0, 1, 0}, 1, false, false);
    const auto n = screen.NormalDirection();
    // The top view has the normal (0, 1, 0), whose y component is sent negated. The small
    // tolerance covers the trigonometry behind the view angles.
    EXPECT_NEAR(gl.Batches[0].Vertices[0].Normal[1], -n[1], 1e-15);
    // A colour given for the arrow takes precedence over the green default.
    EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{1, 0, 0, 1}));
  }
  CurrentScreen = saved;
}

TEST_F(PrimitivesTest, DirectionPinsHaveTheirLengthRule) {
  TRecordingScreen screen;
  screen.SetView(10, AxisZ);
  // Relative: every pin PlaneSize / 5 * Scale long, whatever the direction's length.
  PlotDirectionPins({{0, 0, 0}, {1, 0, 0}}, {{0, 3, 0}, {0, 0, 0}}, 2, 1.5, {}, 2, 1, &screen, true);
  ASSERT_EQ(gl.Batches.size(), 4u);  // a line and a point batch per pin
  EXPECT_EQ(gl.Batches[0].Mode, GLenum(GL_LINES));
  EXPECT_EQ(gl.Batches[1].Mode, GLenum(GL_POINTS));
  // 10 / 5 * 1.5 = 3 along the direction.
  ExpectSent(gl.Batches[0].Vertices[1], {0, 10.0 / 5 * 1.5, 0});
  // The point batch repeats both ends of the pin.
  EXPECT_EQ(Positions(gl.Batches[1]), Positions(gl.Batches[0]));
  // Normalising a zero direction would divide by zero, so this pin stays at its base point and is
  // still drawn.
  ExpectSent(gl.Batches[2].Vertices[1], {1, 0, 0});  // a zero direction gives a pin of length 0
  EXPECT_EQ(gl.PointSizeValue, 10);
  EXPECT_EQ(gl.LineWidthValue, 2);
  // Not relative: L = Scale * ScaleValue and g = L * ScaleValue / d, so the pin is Scale * ScaleValue^2.
  gl.Reset();
  PlotDirectionPins({{0, 0, 0}}, {{0, 4, 0}}, 2, 1.5, {}, 1, 1, &screen, false);
  // Here d = 4, L = 1.5 * 2 = 3 and g = 3 * 2 / 4 = 1.5, so the pin is 4 * 1.5 = 6 long. The
  // direction's length cancels out.
  ExpectSent(gl.Batches[0].Vertices[1], {0, 1.5 * 2 * 2, 0});
  // Arrays of different lengths, or no screen: nothing.
  gl.Reset();
  PlotDirectionPins({{0, 0, 0}}, {}, 1, 1, {}, 1, 1, &screen, false);
  PlotDirectionPins({{0, 0, 0}}, {{1, 0, 0}}, 1, 1, {}, 1, 1, nullptr, false);
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(PrimitivesTest, IsoLinesDrawExtremePointLevelsAsPoints) {
  TRecordingScreen screen;
  const TVectorMatrixArray lines{
      {{{0, 0, 0}}},                             // first level: one polyline of one point
      {{{1, 0, 0}}},                             // middle level of the same shape: an empty-looking strip
      {{{2, 0, 0}, {2, 1, 0}}, {}, {{3, 0, 0}}}, // two polylines and an empty one
      {{{4, 0, 0}}},                             // last level: a point again
  };
  const TRGBArray colors{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  PlotIsoLines(lines, {}, colors, 3, &screen, true, false);
  // The levels contribute 1, 1, 3 and 1 batches: the empty polyline of the third level opens one
  // too.
  ASSERT_EQ(gl.Batches.size(), 6u);
  EXPECT_EQ(gl.Batches[0].Mode, GLenum(GL_POINTS));
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(gl.Batches[1].Mode, GLenum(GL_LINE_STRIP));
  // A strip of one vertex shows nothing in GL. Single points are turned into visible dots for the
  // first and last level, not for those between.
  EXPECT_EQ(gl.Batches[1].Vertices.size(), 1u);
  EXPECT_EQ(gl.Batches[2].Mode, GLenum(GL_LINE_STRIP));
  EXPECT_EQ(gl.Batches[5].Mode, GLenum(GL_POINTS));
  // The dots use the line width as their size.
  EXPECT_EQ(gl.PointSizeValue, 3);
  // Labels: the level number at the first point of every non-empty polyline.
  std::vector<std::string> texts;
  for (const auto& t : screen.Texts) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "2", "2", "3"}));
  // This is the second label of level 2. The empty polyline has no first point to hold a label and
  // is skipped.
  EXPECT_EQ(screen.Texts[3].anchor, (TVector{3, 0, 0}));

  screen.Texts.clear();
  gl.Reset();
  // The last flag limits the labels to one per level, so level 2 appears once although it has two
  // non-empty polylines. Passing no colours switches the lines to the text colour.
  PlotIsoLines(lines, {}, {}, 1, &screen, true, true);
  texts.clear();
  for (const auto& t : screen.Texts) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(gl.Batches[2].Vertices[0].Color, (std::array<float, 4>{0, 0, 0, 1})) << "the text colour";
}

TEST_F(PrimitivesTest, IsoLinesTakeNormalsPerPoint) {
  TRecordingScreen screen;
  const TVectorMatrixArray lines{{{{0, 0, 0}, {1, 0, 0}}}, {{{0, 1, 0}, {1, 1, 0}}}};
  const TVectorMatrixArray normals{{{{1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 1}}}};  // the second too short
  PlotIsoLines(lines, normals, {}, 1, &screen, false, false);
  ASSERT_EQ(gl.Batches.size(), 2u);
  EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (P3{-1, -0.0, 0}));
  EXPECT_EQ(gl.Batches[0].Vertices[1].Normal, (P3{-0.0, -1, 0}));
  // The second polyline has two points but one normal. Its second point must not read past the end
  // of the normals.
  EXPECT_EQ(gl.Batches[1].Vertices[1].Normal, (P3{-0.0, -0.0, 1})) << "the screen's normal stands in";
}

TEST_F(PrimitivesTest, LineElementsOneStripPerElement) {
  const TVectorArray nodes{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const TIntMatrix elements{{0, 1, 2}, {2, 3, 0, 1}};  // the second row is read as long as the first
  PlotLineElements(nodes, elements, 2, {}, {0, 0, 1}, {}, {0, 1, 0}, false);
  ASSERT_EQ(gl.Batches.size(), 2u);
  // The row length is taken from the first element, so the second strip uses nodes 2, 3 and 0 and
  // leaves out node 1. Rows shorter than the first would break this assumption.
  EXPECT_EQ(gl.Batches[1].Vertices.size(), 3u);
  EXPECT_EQ(gl.Batches[1].Vertices[0].Color, (std::array<float, 4>{0, 0, 1, 1}));
  // No normals are given, so the default (0, 1, 0) applies, sent with y negated.
  EXPECT_EQ(gl.Batches[1].Vertices[0].Normal, (P3{-0.0, -1, 0}));
  EXPECT_FALSE(gl.Enabled(GL_BLEND));

  gl.Reset();
  const TRGBArray colors{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  PlotLineElements(nodes, {{3, 1}}, 2, colors, {0, 0, 0}, {}, AxisZ, true);
  // Colours are looked up by node number and not by position within the element: node 3 is white
  // and node 1 green.
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(gl.Batches[0].Vertices[1].Color, (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_TRUE(gl.Enabled(GL_BLEND));

  // Colours that do not cover the node numbers are read as absent: the default colour, no over-read.
  gl.Reset();
  PlotLineElements(nodes, {{3, 1}}, 2, {{1, 0, 0}}, {0.5f, 0.5f, 0.5f}, {{1, 0, 0}}, AxisZ, false);
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
  // The normals are just as short as the colours and fall back in the same way, to the default
  // normal.
  EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (P3{-0.0, -0.0, 1}));

  gl.Reset();
  PlotLineElements(nodes, {}, 2, {}, {0, 0, 0}, {}, AxisZ, true);
  // Without elements the width and blending state are left alone as well.
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(PrimitivesTest, PaletteLegendShadesQuadsBetweenValues) {
  TRecordingScreen screen;
  // Lighting is switched on first so that the check at the end can tell restored from merely left
  // off.
  screen.SetLighting(true);
  gl.Reset();
  const int height = PlotPaletteLegend("Title\rsecond", "Foot", 0, 1, 2, 3, RGBGray, TRGBPalett::rpClassic, &screen,
                                       10, 20);
  // The carriage return splits the title into two lines of 13 pixels, so h = 26. Two steps between
  // 0 and 1 give three labels: 0, 0.5 and 1.
  const int h = 26, n = 3;
  // Title, three rows of 20 and a footer line: 26 + 60 + 13 = 99.
  EXPECT_EQ(height, h + 20 * n + 13);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const auto& quads = gl.Batches[0];
  EXPECT_EQ(quads.Mode, GLenum(GL_QUADS));
  // The quads lie between neighbouring values, so three labels give two quads.
  ASSERT_EQ(quads.Vertices.size(), 8u);
  const int y0 = 20 + 15 + h;
  ExpectSent(quads.Vertices[0], {10, TFloat(y0), 1});
  ExpectSent(quads.Vertices[1], {25, TFloat(y0), 1});
  ExpectSent(quads.Vertices[2], {25, TFloat(y0 + 15), 1});
  // The first quad ends at y0 + 15 and the next starts at y0 + 20, which leaves a gap of 5.
  ExpectSent(quads.Vertices[4], {10, TFloat(y0 + 20), 1});
  EXPECT_EQ(quads.Vertices[0].Color, (std::array<float, 4>{0, 0, 1, 1}));  // 0: blue
  // One edge of a quad has the colour of its own value and the opposite edge that of the next
  // value, so GL blends the scale between them.
  EXPECT_EQ(quads.Vertices[2].Color, (std::array<float, 4>{0, 1, 0, 1}));  // 0.5: green
  EXPECT_EQ(quads.Vertices[6].Color, (std::array<float, 4>{1, 0, 0, 1}));  // 1: red
  // Two title lines, the labels, then the footer; the indices below rely on this order.
  ASSERT_EQ(screen.Texts.size(), 2u + n + 1u);
  EXPECT_EQ(screen.Texts[2].text, FloatToExpStrEx(0, 3, true));
  EXPECT_EQ(screen.Texts[3].text, FloatToExpStrEx(0.5, 3, true));
  EXPECT_EQ(screen.Texts[3].anchor, (TVector{30, TFloat(y0 + 20), 1}));
  EXPECT_EQ(screen.Texts[5].anchor, (TVector{10, TFloat(y0 + 60), 1}));  // the footer
  EXPECT_EQ(gl.Count("PushMatrix"), 1);
  EXPECT_EQ(gl.Count("PopMatrix"), 1);
  EXPECT_EQ(gl.MatrixStack.size(), 1u);
  EXPECT_TRUE(screen.Lighting());
  EXPECT_TRUE(gl.Enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(gl.Enabled(GL_BLEND));
}

TEST_F(PrimitivesTest, LegendOfOneValueShowsTwoEqualLabelsOrOneLevel) {
  TRecordingScreen screen;
  // Equal limits reduce the requested 7 steps to two rows, 2 * 20 = 40. The empty title and footer
  // add no height.
  EXPECT_EQ(PlotPaletteLegend("", "", 5, 5, 7, 2, RGBGray, TRGBPalett::rpGray, &screen, 0, 0), 40);
  ASSERT_EQ(screen.Texts.size(), 2u);
  EXPECT_EQ(screen.Texts[0].text, screen.Texts[1].text);
  screen.Texts.clear();
  // The levels legend shows a single row for equal limits.
  EXPECT_EQ(PlotPaletteLevelsLegend("", "", 5, 5, 7, 2, RGBGray, TRGBPalett::rpGray, &screen, 0, 0, true), 13 + 20);
  ASSERT_EQ(screen.Texts.size(), 1u);
  // A null screen gives height 0, so a caller stacking legends adds nothing.
  EXPECT_EQ(PlotPaletteLegend("T", "F", 0, 1, 2, 2, RGBGray, TRGBPalett::rpGray, nullptr, 0, 0), 0);
}

TEST_F(PrimitivesTest, LevelsLegendNumbersItsRows) {
  TRecordingScreen screen;
  const int height = PlotPaletteLevelsLegend("T", "", 0, 11, 11, 2, RGBGray, TRGBPalett::rpIron, &screen, 50, 60, true);
  const int h = 13, n = 12;
  EXPECT_EQ(height, h + 13 + 20 * n);
  ASSERT_EQ(screen.Texts.size(), 1u + n);
  // Row numbers are padded to two characters, so one-digit and two-digit rows line up. Text 0 is
  // the title, which puts row r at index r + 1.
  EXPECT_EQ(screen.Texts[1].text, " 0 " + FloatToExpStrEx(0, 2, true));
  EXPECT_EQ(screen.Texts[10].text, " 9 " + FloatToExpStrEx(9, 2, true));
  EXPECT_EQ(screen.Texts[11].text, "10 " + FloatToExpStrEx(10, 2, true));
  // The label starts 20 to the right of X to clear the swatch, at y = 60 + 13 + 13 = 86.
  EXPECT_EQ(screen.Texts[1].anchor, (TVector{70, TFloat(60 + h + 13), 1}));
  ASSERT_EQ(gl.Batches.size(), 1u);
  // Unlike the shaded legend, every level has its own swatch, so there are as many quads as rows.
  ASSERT_EQ(gl.Batches[0].Vertices.size(), 4u * n);
  ExpectSent(gl.Batches[0].Vertices[4], {50, TFloat(60 + h + 20), 1});
  EXPECT_EQ(gl.Batches[0].Vertices[4].Color, gl.Batches[0].Vertices[7].Color) << "flat swatches";

  screen.Texts.clear();
  gl.Reset();
  PlotPaletteLevelsLegend("", "", 0, 1, 1, 2, RGBGray, TRGBPalett::rpIron, &screen, 50, 60, false);
  EXPECT_TRUE(gl.Batches.empty());
  EXPECT_EQ(screen.Texts[0].anchor, (TVector{50, 73, 1})) << "without swatches the labels start at X";
}

TEST_F(PrimitivesTest, LegendStateIsRestoredWhenDrawingRaises) {
  TRecordingScreen screen;
  screen.SetLighting(true);
  // The exception arises while the legend has its own matrix and state in place, so the cleanup
  // must also run during stack unwinding.
  screen.ThrowOnText = true;
  gl.Reset();
  EXPECT_THROW(PlotPaletteLegend("T", "F", 0, 1, 2, 2, RGBGray, TRGBPalett::rpGray, &screen, 0, 0),
               std::runtime_error);
  EXPECT_EQ(gl.MatrixStack.size(), 1u);
  // Guards against cleanup that pops a second time after the matrix is already restored.
  EXPECT_EQ(gl.UnbalancedPops, 0);
  EXPECT_TRUE(screen.Lighting());
  EXPECT_TRUE(gl.Enabled(GL_DEPTH_TEST));
}

TEST_F(PrimitivesTest, TrajectoryLinesAsStripsOrSegments) {
  const TVectorMatrix paths{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{5, 5, 5}}, {}};
  const TRGBMatrix colors{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 1, 1}}, {}};
  const TVectorMatrix normals{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 1, 1}}, {}};
  PlotTrajectoryLines(paths, normals, {true}, 2, 0.5f, colors, RGBGray, true, false);  // Visible of the wrong length
  ASSERT_EQ(gl.Batches.size(), 2u) << "the empty path is left out, every other drawn";
  const auto& seg = gl.Batches[0];
  EXPECT_EQ(seg.Mode, GLenum(GL_LINES));
  // Three points make two segments, and the shared middle point is sent twice.
  ASSERT_EQ(seg.Vertices.size(), 4u);
  // Each segment in the colour and normal of its first point, with the alpha.
  EXPECT_EQ(seg.Vertices[1].Color, (std::array<float, 4>{1, 0, 0, 0.5f}));
  // This vertex is the third point, whose own colour is blue. Green shows that the segment keeps
  // the colour of its starting point.
  EXPECT_EQ(seg.Vertices[3].Color, (std::array<float, 4>{0, 1, 0, 0.5f}));
  EXPECT_EQ(seg.Vertices[3].Normal, (P3{-0.0, -1, 0}));
  EXPECT_TRUE(gl.Batches[1].Vertices.empty()) << "a one-point path has no segment";

  gl.Reset();
  PlotTrajectoryLines(paths, {}, {false, true, true}, 2, 1, {}, RGBGray, false, true);
  // The first path is hidden and the third empty, which leaves the one-point path as a strip.
  ASSERT_EQ(gl.Batches.size(), 1u);
  EXPECT_EQ(gl.Batches[0].Mode, GLenum(GL_LINE_STRIP));
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(gl.Enabled(GL_BLEND));
}

TEST_F(PrimitivesTest, TrajectoryNormalsFallBackToTheCurrentScreen) {
  TOGLScreen* saved = CurrentScreen;
  CurrentScreen = nullptr;
  PlotTrajectoryPoints({{{0, 0, 0}}}, {}, {}, {}, 3, 1, {}, RGBGray, false);
  EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (P3{-0.0, -0.0, 1}));
  {
    TOGLScreen screen;
    screen.Set3DView(T3DView::v3dRight);
    CurrentScreen = &screen;
    gl.Reset();
    PlotTrajectoryLines({{{0, 0, 0}, {1, 0, 0}}}, {}, {}, 1, 1, {}, RGBGray, false, false);
    // The right view has the normal (1, 0, 0), sent with x negated.
    EXPECT_NEAR(gl.Batches[0].Vertices[0].Normal[0], -1, 1e-15);
  }
  CurrentScreen = saved;
}

TEST_F(PrimitivesTest, TrajectoryPointsHonourBothVisibilities) {
  const TVectorMatrix paths{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{5, 5, 5}}};
  // Hiding a path overrides its point flags: the second path is left out although its point is
  // marked visible. In the first path the flags end before the third point.
  PlotTrajectoryPoints(paths, {}, {true, false}, {{true, false}, {true}}, 4, 0.25f, {}, RGBRed, true);
  ASSERT_EQ(gl.Batches.size(), 1u);
  EXPECT_EQ(gl.Batches[0].Mode, GLenum(GL_POINTS));
  EXPECT_EQ(Positions(gl.Batches[0]), (std::vector<P3>{{0, 0, -0.0}, {2, 0, -0.0}})) << "a point without a flag is shown";
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{1, 0, 0, 0.25f}));
  EXPECT_EQ(gl.PointSizeValue, 4);
}

// The number of Begin calls must grow with the paths or elements and not with their points. A
// batch per segment would give 2000 here and slow large scenes.
TEST_F(PrimitivesTest, OneBatchPerPathElementOrLevel) {
  TVectorMatrix paths(1000, TVectorArray{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  PlotTrajectoryLines(paths, {}, {}, 1, 1, {}, RGBGray, false, false);
  EXPECT_EQ(gl.Count("Begin"), 1000);
  gl.Reset();
  PlotTrajectoryLines(paths, {}, {}, 1, 1, {}, RGBGray, true, false);
  EXPECT_EQ(gl.Count("Begin"), 1000);
  gl.Reset();
  PlotTrajectoryPoints(paths, {}, {}, {}, 1, 1, {}, RGBGray, false);
  EXPECT_EQ(gl.Count("Begin"), 1000);
  gl.Reset();
  const TIntMatrix elements(1000, TIntArray{0, 1, 2});
  PlotLineElements(paths[0], elements, 1, {}, RGBGray, {}, AxisZ, false);
  EXPECT_EQ(gl.Count("Begin"), 1000);
  gl.Reset();
  TRecordingScreen screen;
  // A vector field goes further and puts all its arrows in one batch.
  PlotVectorField(paths[0], paths[0], paths[0], 1, 1, {}, 1, 1, &screen, {}, false, false);
  EXPECT_EQ(gl.Count("Begin"), 1);
  EXPECT_EQ(gl.Count("End"), 1);
}

}  // namespace
}  // namespace veltra
