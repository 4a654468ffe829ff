// The OpenGL screen on the recording GL device: defaults, projection, pick ray, view operations,
// the order of a plot and the zoom window.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "PlanesLinesBoxes.h"
#include "RecordingSurface.h"

namespace veltra {
namespace {

using testing::TRecordingSurface;

TBoundingBox MakeBox(const TVector& lo, const TVector& hi) { return TBoundingBox::Create({lo, hi}); }

void ExpectVector(const TVector& actual, const TVector& expected, double eps = 1e-12) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], eps) << "component " << k;
}

// The view angles pass through radians in the view system: compare to rounding.
void ExpectArgs(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A failed ASSERT leaves this helper, which keeps the loop from reading past the shorter vector.
  // The calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-12) << "argument " << k;
}

// As locals of the test bodies, the screens are destroyed before these members, so the recorder
// outlives them. It is declared before the scope that refers to it for the same reason.
class ScreenTest : public ::testing::Test {
 protected:
  TGLRecorder gl;
  TScopedGLDevice use{gl};
};

TEST_F(ScreenTest, DefaultsOfANewScreen) {
  TOGLScreen screen;
  EXPECT_EQ(screen.NormalDirection(), (TVector{0, 0, 1}));
  EXPECT_EQ(screen.ScreenWidth(), 800);
  EXPECT_EQ(screen.ScreenHeight(), 800);
  EXPECT_EQ(screen.ScreenSize(), 400);
  EXPECT_EQ(screen.PlaneSize(), 1);
  EXPECT_EQ(screen.ScissorFrontPlane(), 1);
  EXPECT_EQ(screen.ScissorBackPlane(), -1);
  EXPECT_TRUE(screen.Lighting());
  EXPECT_TRUE(screen.PlotGlobalSystem());
  EXPECT_TRUE(screen.PlotFrame());
  EXPECT_EQ(screen.ScreenColor(), RGBWhite);
  EXPECT_EQ(screen.TextColor(), RGBBlack);
  EXPECT_EQ(screen.WindowColor(), RGBRed);
  ExpectVector(screen.PlanePoint(400, 400), {0, 0, 0});
  // Pixel y counts downwards and plane y upwards, so the top left pixel maps to (-1, 1).
  ExpectVector(screen.PlaneIdentityPoint(0, 0), {-1, 1, 0});
  ExpectVector(screen.PlaneIdentityPoint(800, 800), {1, -1, 0});
  ExpectVector(screen.PlanePoint(800, 0), {1, 1, 0});
  // Construction must not touch GL, since no context need be current at that point.
  EXPECT_TRUE(gl.Calls.empty()) << "creating a screen sends nothing to GL";
}

// The view is built from one LoadIdentity in a fixed order. GL applies the last matrix to a point
// first, so a point is turned about z, y and x, then moved, then projected. Swapping the calls
// would make a pan follow the rotated axes.
TEST_F(ScreenTest, ProjectionSitsOnTheModelViewMatrix) {
  TOGLScreen screen;
  screen.Rotate({10, 20, 30}, TRotateDirection::rdClock, {1, 2, 3});
  screen.Move({0.5, 0.25, 0}, {TMoveDirection::mdRight, TMoveDirection::mdUp});
  gl.Reset();
  screen.Scissor(1, TScissorPlane::spFrontPlane, TScissorType::stPlus);  // front 2, back -1
  ASSERT_EQ(gl.Names(), (std::vector<std::string>{"LoadIdentity", "Ortho", "Translated", "Rotated", "Rotated",
                                                  "Rotated", "Lightfv"}));
  // The front plane is passed as near and the back plane as far, after the plus step has moved the
  // front from 1 to 2.
  EXPECT_EQ(gl.Calls[1].Args, (std::vector<double>{-1, 1, -1, 1, 2, -1}));
  EXPECT_EQ(gl.Calls[2].Args, (std::vector<double>{0.5, 0.25, 0}));
  // The x rotation uses the axis -1, which goes with the negated z of the scene points.
  ExpectArgs(gl.Calls[3].Args, {10, -1, 0, 0});
  ExpectArgs(gl.Calls[4].Args, {20, 0, 1, 0});
  ExpectArgs(gl.Calls[5].Args, {30, 0, 0, 1});
  const auto& light = gl.Calls[6].Args;
  EXPECT_EQ(light[0], GL_LIGHT0);
  EXPECT_EQ(light[1], GL_DIFFUSE);
  // The intensity follows the depth range: 3 / 3 = 1 here, and 3 / 2 = 1.5 for the default planes.
  // It changes with each scissor step, so the light has to be sent with the projection.
  EXPECT_FLOAT_EQ(light[2], 1.0f);  // 3 / |2 - (-1)|
  EXPECT_EQ(light[5], 0);
  // The matrix mode is never switched, so the orthographic matrix multiplies the model-view matrix
  // itself and drawing code relies on that mode staying current.
  EXPECT_EQ(gl.Count("MatrixMode"), 0);
}

// Window pixel (X downwards) of a scene point under the recorded model-view matrix.
std::array<double, 2> ProjectToPixel(const TGLRecorder& gl, const TOGLScreen& screen, const TVector& p) {
  // Negates z just as sceneVertex does, then maps -1..1 to pixels with y flipped. On a 640 x 480
  // screen the centre (0, 0) becomes pixel (320, 240).
  const auto ndc = GLTransformPoint(gl.Matrix(), {p[0], p[1], -p[2]});
  return {(ndc[0] + 1) / 2 * screen.ScreenWidth(), screen.ScreenHeight() - (ndc[1] + 1) / 2 * screen.ScreenHeight()};
}

// The projection is orthographic, so a whole ray parallel to the view direction falls on one
// pixel. Points in front of, on and behind the base point must all return to the pixel they came
// from. This ties the pick calculation to the matrix actually sent to GL.
void ExpectPickRayHitsItsPixel(const TGLRecorder& gl, TOGLScreen& screen) {
  const int pixels[][2] = {{400, 300}, {0, 0}, {123, 456}, {639, 17}};
  for (const auto& px : pixels) {
    const TVector base = screen.PlaneGlobalPoint(px[0], px[1]);
    const TVector n = screen.NormalDirection();
    for (const double t : {-1.0, 0.0, 2.0}) {
      const TVector p{base[0] + t * n[0], base[1] + t * n[1], base[2] + t * n[2]};
      const auto w = ProjectToPixel(gl, screen, p);
      EXPECT_NEAR(w[0], px[0], 1e-9) << "pixel " << px[0] << "," << px[1] << " t " << t;
      EXPECT_NEAR(w[1], px[1], 1e-9) << "pixel " << px[0] << "," << px[1] << " t " << t;
    }
  }
}

TEST_F(ScreenTest, PickRayProjectsBackToItsPixelInEveryStandardView) {
  TOGLScreen screen;
  // The sides differ so that a mix-up of width and height shows; a square screen would hide it.
  screen.SetNewScreenSize(640, 480);
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(::testing::Message() << "view " << v);
    screen.Set3DView(static_cast<T3DView>(v));
    ExpectPickRayHitsItsPixel(gl, screen);
  }
}

TEST_F(ScreenTest, PickRayProjectsBackToItsPixelAfterViewChanges) {
  TOGLScreen screen;
  screen.SetNewScreenSize(640, 480);
  // The changes build on one another and are not reset in between, so later steps test the ray
  // under combined rotation, pan, zoom and clipping. Reordering them changes what is covered.
  const std::vector<std::function<void()>> changes = {
      [&] { screen.Rotate(TRotateDirection::rdClock, {1, 2}); },
      [&] { screen.Move({TMoveDirection::mdLeft, TMoveDirection::mdDown}); },
      [&] { screen.Rotate({7, 11, 13}, TRotateDirection::rdInverse, {1, 2, 3}); },
      [&] { screen.Zoom(TZoomMode::zmMore); },
      [&] { screen.Fit(MakeBox({-1, -2, -3}, {4, 5, 6})); },
      [&] { screen.Scissor(TScissorPlane::spBackPlane, TScissorType::stMinus); },
      [&] { screen.Move(10, 20, 200, 100); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "after change " << i);
    changes[i]();
    ExpectPickRayHitsItsPixel(gl, screen);
  }
}

TEST_F(ScreenTest, NormalDirectionPointsAtTheViewer) {
  TOGLScreen screen;
  const struct {
    T3DView view;
    TVector normal;
  } cases[] = {
      {T3DView::v3dFront, {0, 0, 1}}, {T3DView::v3dBack, {0, 0, -1}}, {T3DView::v3dTop, {0, 1, 0}},
      {T3DView::v3dBottom, {0, -1, 0}}, {T3DView::v3dRight, {1, 0, 0}}, {T3DView::v3dLeft, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view " << int(c.view));
    screen.Set3DView(c.view);
    // The view angles go through sine and cosine, where a right angle leaves a residue of about
    // 6e-17 instead of 0.
    ExpectVector(screen.NormalDirection(), c.normal, 1e-15);
    // A step from the origin along the normal comes nearer the eye: smaller depth in NDC.
    const auto origin = GLTransformPoint(gl.Matrix(), {0, 0, 0});
    // The step is taken in scene coordinates, so its z is negated before the recorded matrix is
    // applied.
    const auto tip = GLTransformPoint(gl.Matrix(), {c.normal[0], c.normal[1], -c.normal[2]});
    EXPECT_LT(tip[2], origin[2]);
  }
  const TVector kept = screen.ViewAngles();
  gl.Reset();
  // The cast value names no view. The call is still not a no-op, as it sends the projection once
  // more.
  screen.Set3DView(static_cast<T3DView>(42));  // unknown view: angles kept, projection applied again
  EXPECT_EQ(screen.ViewAngles(), kept);
  EXPECT_EQ(gl.Count("Ortho"), 1);
}

TEST_F(ScreenTest, MoveRightWinsOverLeftAndDownOverUp) {
  TOGLScreen screen;
  screen.Move({TMoveDirection::mdLeft, TMoveDirection::mdRight});
  // One step moves the view by 0.1 at plane size 1. The opposite directions do not cancel, as
  // right takes precedence.
  ExpectVector(screen.ViewTranslation(), {0.1, 0, 0});
  screen.Move({TMoveDirection::mdUp, TMoveDirection::mdDown});
  ExpectVector(screen.ViewTranslation(), {0.1, -0.1, 0});
  screen.Move({TMoveDirection::mdNone});
  ExpectVector(screen.ViewTranslation(), {0.1, -0.1, 0});
  // A drag pans by the plane distance between its two pixels.
  const TVector a = screen.PlanePoint(100, 700), b = screen.PlanePoint(300, 600);
  // The drag goes 200 pixels right and 100 up. At 2 / 800 = 0.0025 per pixel that is 0.5 and 0.25,
  // so the view ends at (0.6, 0.15).
  screen.Move(100, 700, 300, 600);
  ExpectVector(screen.ViewTranslation(), {0.1 + b[0] - a[0], -0.1 + b[1] - a[1], 0});
}

TEST_F(ScreenTest, RotateStepsTheChosenAxesOnly) {
  TOGLScreen screen;
  screen.Rotate(TRotateDirection::rdClock, {2});
  // Without explicit angles one step is 15 degrees, and axes are numbered from 1.
  ExpectVector(screen.ViewAngles(), {0, 15, 0});
  screen.Rotate({1, 2, 3}, TRotateDirection::rdInverse, {1, 3});
  // The angles are listed for all three axes but apply to those chosen: the 2 for axis 2 is
  // ignored, and the inverse direction subtracts the others.
  ExpectVector(screen.ViewAngles(), {-1, 15, -3});
  gl.Reset();
  screen.Rotate(TRotateDirection::rdNone, {1, 2, 3});
  ExpectVector(screen.ViewAngles(), {-1, 15, -3});
  // With no direction the angles stay, but the projection is still applied.
  EXPECT_EQ(gl.Count("Ortho"), 1);
  EXPECT_NEAR(gl.Find("Rotated")[1].Args[0], 15, 1e-12);
}

TEST_F(ScreenTest, ZoomAndScissorSteps) {
  TOGLScreen screen;
  screen.Zoom(TZoomMode::zmMore);
  screen.Zoom(TZoomMode::zmMore);
  // Zooming in multiplies the plane size by 0.9, so two steps give 0.81.
  EXPECT_NEAR(screen.PlaneSize(), 0.81, 1e-15);
  EXPECT_NEAR(screen.HalfWidth(), 0.81, 1e-15);
  screen.Zoom(TZoomMode::zmLess);
  // Zooming out multiplies by 1.1, so it does not exactly undo a step in: 0.81 * 1.1 = 0.891 and
  // not 0.9.
  EXPECT_NEAR(screen.PlaneSize(), 0.891, 1e-15);
  screen.Scissor(TScissorPlane::spFrontPlane, TScissorType::stPlus);
  screen.Scissor(TScissorPlane::spBackPlane, TScissorType::stPlus);
  // Plus moves either plane 0.05 away from the middle, with the sign handled per plane. Unlike
  // zooming, a minus step takes back exactly what a plus step added.
  EXPECT_DOUBLE_EQ(screen.ScissorFrontPlane(), 1.05);
  EXPECT_DOUBLE_EQ(screen.ScissorBackPlane(), -1.05);
  screen.Scissor(TScissorPlane::spFrontPlane, TScissorType::stMinus);
  screen.Scissor(TScissorPlane::spBackPlane, TScissorType::stMinus);
  EXPECT_DOUBLE_EQ(screen.ScissorFrontPlane(), 1);
  EXPECT_DOUBLE_EQ(screen.ScissorBackPlane(), -1);
}

TEST_F(ScreenTest, FitCentresOnTheOriginAndKeepsTheRotation) {
  TOGLScreen screen;
  screen.Rotate(TRotateDirection::rdClock, {1});
  screen.Move({TMoveDirection::mdRight});
  ASSERT_TRUE(screen.Fit(MakeBox({1, 1, 1}, {2, 2, 2})));
  // The fit measures from the origin and not from the box centre: the farthest corner (2, 2, 2) is
  // 2 * sqrt(3), about 3.46, away. The whole scene then stays in view however it is rotated.
  const double x = 2 * std::sqrt(3.0);
  EXPECT_NEAR(screen.PlaneSize(), x, 1e-14);
  // The clipping planes lie 40 percent beyond that radius, which keeps the scene from being cut
  // when it turns.
  EXPECT_NEAR(screen.ScissorFrontPlane(), 1.4 * x, 1e-14);
  EXPECT_NEAR(screen.ScissorBackPlane(), -1.4 * x, 1e-14);
  // The earlier pan is dropped because the fit assumes the origin in the middle of the screen.
  EXPECT_EQ(screen.ViewTranslation(), ZeroVector);
  ExpectVector(screen.ViewAngles(), {15, 0, 0});

  screen.SetNewScreenSize(640, 480);
  ASSERT_TRUE(screen.Fit(MakeBox({-3, 0, 0}, {0, 4, 0})));
  // The farthest corner is (-3, 4, 0), a mix of both limits, at distance 5. The shorter side of
  // the window gets this radius, and the width follows from the pixel ratio: 5 / 480 * 640 = 6.67.
  EXPECT_NEAR(screen.HalfWidth(), 5.0 / 480 * 640, 1e-14);
  EXPECT_NEAR(screen.HalfHeight(), 5, 1e-14);
}

TEST_F(ScreenTest, FitRefusesUndefinedAndPointBoxes) {
  TOGLScreen screen;
  gl.Reset();
  // A box shrunk to the origin has radius 0, which would give a plane of no size and a singular
  // projection.
  EXPECT_FALSE(screen.Fit(MakeBox({0, 0, 0}, {0, 0, 0})));
  TBoundingBox undefined = MakeBox({0, 0, 0}, {1, 1, 1});
  // One NaN component is enough to refuse the box; otherwise it would spread into the plane size
  // and the matrix.
  undefined.Max[1] = std::nan("");
  EXPECT_FALSE(screen.Fit(undefined));
  EXPECT_EQ(screen.PlaneSize(), 1);
  EXPECT_EQ(screen.ScissorFrontPlane(), 1);
  // A refused fit returns before it changes or sends anything.
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(ScreenTest, FitWithoutArgumentsAsksTheSceneForItsBox) {
  TOGLScreen screen;
  // No box method is set yet, so there is nothing to fit to and the call reports false.
  EXPECT_FALSE(screen.Fit());
  int asked = 0;
  screen.SetAABBMethod([&] {
    ++asked;
    return MakeBox({0, 0, 0}, {3, 4, 0});
  });
  EXPECT_TRUE(screen.Fit());
  // The method may have to walk the whole scene, so one fit must ask for the box once.
  EXPECT_EQ(asked, 1);
  EXPECT_DOUBLE_EQ(screen.PlaneSize(), 5);
}

TEST_F(ScreenTest, NewScreenSizeKeepsTheSceneScaleAndDoesNotPlot) {
  // A second recorder holds just the plot notes, apart from the GL calls that resizing may send to
  // gl.
  TGLRecorder events;
  TOGLScreen screen;
  screen.SetPlotProcedure([&] { events.Note("PlotProcedure"); });
  screen.SetNewScreenSize(640, 480);
  // The scale stays at 1 / 400 per pixel, so half of 640 pixels is 320 / 400 = 0.8 and half of 480
  // is 0.6. The plane size follows the smaller of the two.
  EXPECT_DOUBLE_EQ(screen.HalfWidth(), 0.8);
  EXPECT_DOUBLE_EQ(screen.HalfHeight(), 0.6);
  EXPECT_EQ(screen.ScreenSize(), 480);
  EXPECT_DOUBLE_EQ(screen.PlaneSize(), 0.6);
  EXPECT_TRUE(events.Calls.empty());
  // A minimised window reports zero pixels: ignored, or the next resize would divide by zero.
  screen.SetNewScreenSize(0, 300);
  screen.SetNewScreenSize(300, -1);
  // The refused sizes leave both the pixel size and the plane as they were.
  EXPECT_EQ(screen.ScreenWidth(), 640);
  EXPECT_DOUBLE_EQ(screen.HalfWidth(), 0.8);
}

TEST_F(ScreenTest, PlotRunsItsStepsInOrder) {
  // The surface writes to the same recorder as the GL device, so window calls and GL calls form
  // one sequence that can be checked for order.
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl), 800, 800);
  screen.SetPlotProcedure([&] { gl.Note("PlotProcedure"); });
  gl.Reset();
  screen.Plot();
  EXPECT_EQ(CurrentScreen, &screen);
  const auto names = gl.Names();
  // Gives the position of the first call with this name, so the checks compare first occurrences.
  auto at = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_EQ(at("MakeCurrent"), 0);
  EXPECT_LT(at("MakeCurrent"), at("Viewport"));
  EXPECT_LT(at("Scissor"), at("LoadIdentity"));
  // The projection and light are set before the buffers are cleared, and clearing comes before any
  // drawing, or it would wipe out the axes.
  EXPECT_LT(at("Lightfv"), at("ClearColor"));
  EXPECT_LT(at("Clear"), at("Begin"));  // the axes
  EXPECT_LT(at("Begin"), at("PlotProcedure"));
  EXPECT_LT(at("PlotProcedure"), at("PolygonMode"));  // the frame
  // Finish waits for the drawing to complete before the picture is presented.
  EXPECT_EQ(names[names.size() - 2], "Finish");
  EXPECT_EQ(names.back(), "Present");
  const auto clear = gl.Find("ClearColor")[0].Args;
  EXPECT_EQ(clear, (std::vector<double>{1, 1, 1, 0}));
  EXPECT_EQ(gl.Find("Clear")[0].Args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(ScreenTest, PlotLeavesOutWhatIsSwitchedOff) {
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl), 800, 800);
  screen.SetPlotGlobalSystem(false);
  // The switch above may have recorded calls of its own. Resetting here makes the counts cover the
  // plot started by the next line.
  gl.Reset();
  screen.SetPlotFrame(false);  // stores and plots
  EXPECT_EQ(gl.Count("Begin"), 0);
  EXPECT_EQ(gl.Count("Present"), 1);
}

TEST_F(ScreenTest, RePlotPictureShowsWithoutDrawingTheScene) {
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl), 800, 800);
  int plotted = 0;
  screen.SetPlotProcedure([&] { ++plotted; });
  gl.Reset();
  screen.RePlotPicture();
  EXPECT_EQ(plotted, 0);
  // The existing picture is presented again, so clearing or drawing here would defeat the purpose.
  EXPECT_EQ(gl.Count("Clear"), 0);
  EXPECT_EQ(gl.Names().front(), "MakeCurrent");
  EXPECT_EQ(gl.Names().back(), "Present");
  TOGLScreen detached;
  gl.Reset();
  // Without a surface there is nowhere to show a picture, and no call is sent.
  detached.RePlotPicture();
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(ScreenTest, FailedMakeCurrentLeavesCurrentScreenAlone) {
  TOGLScreen other;
  // Plotting makes this screen current even though it has no surface.
  other.Plot();
  ASSERT_EQ(CurrentScreen, &other);
  auto surface = std::make_unique<TRecordingSurface>(gl);
  // Has to be set before the surface is moved into the screen, since the local pointer is null
  // afterwards.
  surface->Fail = true;
  TOGLScreen screen(std::move(surface), 800, 800);
  gl.Reset();
  EXPECT_FALSE(screen.MakeCurrent());
  EXPECT_EQ(CurrentScreen, &other);
  // After the failed attempt no GL state may follow: those calls would go to whichever context is
  // still current.
  EXPECT_EQ(gl.Names(), (std::vector<std::string>{"MakeCurrent"}));
}

TEST_F(ScreenTest, MakeCurrentSetsTheGLStateThenPlots) {
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl), 800, 800);
  EXPECT_TRUE(screen.MakeCurrent());
  EXPECT_EQ(CurrentScreen, &screen);
  for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_COLOR_MATERIAL,
                     GL_SCISSOR_TEST})
    EXPECT_TRUE(gl.Enabled(cap)) << cap;
  EXPECT_FALSE(gl.Enabled(GL_CULL_FACE));
  // Normals are not rescaled by GL. The light intensity makes up for the scaling that the
  // projection applies to them, so enabling this would change the brightness.
  EXPECT_FALSE(gl.Enabled(GL_NORMALIZE));
  EXPECT_EQ(gl.Count("Present"), 1);
}

TEST_F(ScreenTest, CurrentScreenIsClearedWhenItsScreenGoesAway) {
  {
    TOGLScreen screen;
    screen.Plot();
    EXPECT_EQ(CurrentScreen, &screen);
  }
  // Code that draws by way of CurrentScreen would otherwise follow a pointer to a destroyed
  // screen.
  EXPECT_EQ(CurrentScreen, nullptr);
}

TEST_F(ScreenTest, ViewportIsInDevicePixels) {
  // The surface reports 2 device pixels per window pixel, so the 300 x 200 window needs a 600 x
  // 400 viewport.
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl, 2.0), 300, 200);
  gl.Reset();
  screen.Plot();
  EXPECT_EQ(gl.Find("Viewport")[0].Args, (std::vector<double>{0, 0, 600, 400}));
  EXPECT_EQ(gl.Find("Scissor")[0].Args, (std::vector<double>{0, 0, 600, 400}));
  // Pointer positions stay in window pixels: (300, 0) is the top right corner. Using device pixels
  // here would put it in the middle of the top edge.
  ExpectVector(screen.PlaneIdentityPoint(300, 0), {1, 1, 0});
}

TEST_F(ScreenTest, DrawTextWritesInTheTextColourWithLightingOffAndRestoresIt) {
  TOGLScreen screen;
  screen.SetLighting(true);
  gl.Reset();
  TVector pos{1, 2, 3};
  EXPECT_TRUE(screen.DrawText(pos, "A"));
  const auto names = gl.Names();
  ASSERT_EQ(names.front(), "Color4f");
  EXPECT_EQ(gl.Calls.front().Args, (std::vector<double>{0, 0, 0, 1}));
  // Setting the raster position fixes the colour used for the text, computed by lighting if that
  // is on. The colour and the switch must therefore come before it.
  EXPECT_LT(std::find(names.begin(), names.end(), "Disable") - names.begin(),
            std::find(names.begin(), names.end(), "RasterPos3d") - names.begin());
  EXPECT_TRUE(screen.Lighting());
  EXPECT_TRUE(gl.Enabled(GL_LIGHTING));
}

TEST_F(ScreenTest, FrameIsAnOpenStripAtScreenSizeUnits) {
  TOGLScreen screen;
  gl.Reset();
  screen.DrawFrame();
  ASSERT_EQ(gl.Batches.size(), 1u);
  const auto& strip = gl.Batches[0];
  EXPECT_EQ(strip.Mode, GLenum(GL_LINE_STRIP));
  ASSERT_EQ(strip.Vertices.size(), 4u);
  // The frame is laid out in screen size units, plus and minus 400, and not in plane units. Four
  // vertices in an open strip draw three sides.
  EXPECT_EQ(strip.Vertices[0].Position, (std::array<double, 3>{-400, -400, -0.0}));
  EXPECT_EQ(strip.Vertices[2].Position, (std::array<double, 3>{400, 400, -0.0}));
  EXPECT_EQ(strip.Vertices[0].Normal, (std::array<double, 3>{-1, -1, 1}));
  EXPECT_FALSE(gl.Enabled(GL_BLEND));
}

TEST_F(ScreenTest, GlobalAxesAreFortyPixelsLong) {
  TOGLScreen screen;
  // This setter plots at once, so the reset has to come after it. Without the frame the recording
  // holds the axes and their letters.
  screen.SetPlotFrame(false);
  gl.Reset();
  screen.Plot();
  ASSERT_GE(gl.Batches.size(), 4u);
  const auto& axes = gl.Batches[0];
  EXPECT_EQ(axes.Mode, GLenum(GL_LINES));
  ASSERT_EQ(axes.Vertices.size(), 6u);
  // Plane size 1 and screen size 400 give 1 * 2 / 400 * 40 = 0.2.
  const double L = 1.0 * 2 / 400 * 40;
  EXPECT_EQ(axes.Vertices[1].Position, (std::array<double, 3>{L, 0, -0.0}));
  EXPECT_EQ(axes.Vertices[5].Position, (std::array<double, 3>{0, 0, -L}));  // z is sent as -z
  EXPECT_EQ(gl.Batches[3].Mode, GLenum(GL_LINE_STRIP));                     // the letter Z
  EXPECT_NEAR(gl.Batches[3].Vertices[0].Position[2], -1.05 * L, 1e-15);
  EXPECT_FALSE(gl.Enabled(GL_BLEND));
}

TEST_F(ScreenTest, PointerHandlersReceiveThePickRayAndTheClick) {
  TOGLScreen screen;
  // The top view makes the ray direction differ from that of a new screen, so a handler given a
  // fixed default would be noticed.
  screen.Set3DView(T3DView::v3dTop);
  TVector base{}, direction{};
  screen.MoveHandler = [&](TVector& b, TVector& d) {
    base = b;
    direction = d;
  };
  int cx = -1, cy = -1;
  screen.ClickHandler = [&](int x, int y) {
    cx = x;
    cy = y;
  };
  screen.DoMoveAction(600, 200);
  // The click handler gets the raw pixel, whereas the move handler gets the pixel converted to a
  // ray in the scene.
  screen.DoClickAction(5, 6);
  ExpectVector(base, screen.PlaneGlobalPoint(600, 200));
  ExpectVector(direction, screen.NormalDirection());
  EXPECT_EQ(cx, 5);
  EXPECT_EQ(cy, 6);
}

TEST_F(ScreenTest, ZoomWindowFitsTheRectangleAroundItsMiddle) {
  TOGLScreen screen(std::make_unique<TRecordingSurface>(gl), 800, 800);
  // The drag runs from right to left, so the corners must be sorted before the size is taken. The
  // intermediate position below does not count; the end position does.
  screen.BeginWindow(600, 100);
  screen.MoveWindow(500, 200);
  screen.EndWindow(200, 300);  // the rectangle (200, 100)-(600, 300): half the width
  EXPECT_TRUE(gl.Enabled(GL_BLEND)) << "blending stays on after the band";
  EXPECT_EQ(gl.MatrixStack.size(), 1u);
  // Read before the fit, as the view changes with it. The middle of the rectangle maps to (0,
  // 0.5), and the view moves by its negative to bring it to the centre.
  const TVector c = screen.PlanePoint(400, 200);
  screen.FitInCurrentWindow();
  // The rectangle takes 400 of 800 pixels across and 200 of 800 down. The larger share, 0.5,
  // decides, so the whole rectangle stays visible.
  EXPECT_DOUBLE_EQ(screen.PlaneSize(), 0.5);
  EXPECT_DOUBLE_EQ(screen.HalfHeight(), 0.5);
  ExpectVector(screen.ViewTranslation(), {-c[0], -c[1], 0});
}

TEST_F(ScreenTest, ZoomWindowOfNoSizeChangesNothing) {
  TOGLScreen screen;
  screen.BeginWindow(300, 300);
  screen.EndWindow(300, 300);
  // A rectangle without size would scale the plane to 0, after which no zoom could bring it back.
  // The zoom step below shows that the view still works.
  screen.FitInCurrentWindow();
  EXPECT_EQ(screen.PlaneSize(), 1);
  EXPECT_EQ(screen.ViewTranslation(), ZeroVector);
  screen.Zoom(TZoomMode::zmMore);
  EXPECT_DOUBLE_EQ(screen.PlaneSize(), 0.9);
}

TEST_F(ScreenTest, ZoomWindowBandDrawsWithTheInvertingBlendOnIdentityCorners) {
  TOGLScreen screen;
  screen.SetLighting(true);
  screen.BeginWindow(0, 0);
  // Leaves out the band drawn by BeginWindow, so the recording holds the one move.
  gl.Reset();
  screen.MoveWindow(400, 200);
  ASSERT_EQ(gl.Batches.size(), 4u);  // old band (fill, outline), new band (fill, outline)
  const auto& fill = gl.Batches[2];
  EXPECT_EQ(fill.Mode, GLenum(GL_QUADS));
  // The corners are taken without the view's rotation and pan: pixel (0, 0) is (-1, 1) and pixel
  // (400, 200) is (0, 0.5).
  EXPECT_EQ(fill.Vertices[0].Position, (std::array<double, 3>{-1, 1, -0.0}));
  EXPECT_EQ(fill.Vertices[2].Position, (std::array<double, 3>{0, 0.5, -0.0}));
  // With these factors a source channel of 1 turns d into 1 - d, and one of 0 leaves d unchanged.
  // Drawing the same red band twice therefore restores the picture, which is how a move erases the
  // old band without plotting the scene.
  EXPECT_EQ(gl.Find("BlendFunc")[0].Args,
            (std::vector<double>{GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR}));
  EXPECT_TRUE(gl.Enabled(GL_LIGHTING));
  EXPECT_TRUE(gl.Enabled(GL_DEPTH_TEST));
}

TEST_F(ScreenTest, ShowVecDrawsThePickRayBetweenTheClippingPlanes) {
  TOGLScreen screen;
  screen.Set3DView(T3DView::v3dRight);
  gl.Reset();
  screen.ShowVec(400, 300);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const auto& v = gl.Batches[0].Vertices;
  ASSERT_EQ(v.size(), 2u);
  const TVector n = screen.NormalDirection();  // the segment runs against it, front plane to back
  // The ends are shifted 2 pixels to either side of 400. Seen along its own direction, the ray
  // would otherwise shrink to a single dot.
  const TVector a = screen.PlaneGlobalPoint(398, 300), b = screen.PlaneGlobalPoint(402, 300);
  // The offsets of one unit along the normal match the default clipping planes at 1 and -1.
  const TVector from{a[0] - n[0], a[1] - n[1], a[2] - n[2]}, to{b[0] + n[0], b[1] + n[1], b[2] + n[2]};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(v[0].Position[k], k == 2 ? -from[k] : from[k], 1e-12);
    EXPECT_NEAR(v[1].Position[k], k == 2 ? -to[k] : to[k], 1e-12);
  }
  EXPECT_EQ(v[0].Color, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(gl.LineWidthValue, 3);
}

TEST_F(ScreenTest, InvertColorsSwapsWithoutRedrawing) {
  TOGLScreen screen;
  gl.Reset();
  screen.InvertColors();
  EXPECT_EQ(screen.ScreenColor(), RGBBlack);
  EXPECT_EQ(screen.TextColor(), RGBWhite);
  // The swap changes the stored colours alone; the new ones appear with the next plot, which is up
  // to the caller.
  EXPECT_TRUE(gl.Calls.empty());
}

}  // namespace
}  // namespace veltra
