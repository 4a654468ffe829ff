// The OpenGL screen drawing with Mesa on a headless surface: what reaches the pixels.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>

#include "Graphix.OGL.h"
#include "HeadlessGL.h"
#include "PlanesLinesBoxes.h"

namespace veltra {
namespace {

using testing::THeadlessSurface;

class ScreenPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<THeadlessSurface>(800, 800);
    surface = owned.get();
    ASSERT_TRUE(surface->Valid()) << surface->Error();
    screen = std::make_unique<TOGLScreen>(std::move(owned), 800, 800);
  }
  void TearDown() override {
    if (surface) surface->DoneCurrent();
  }
  // The pixel under window pixel (X, Y), Y counted downwards.
  std::array<std::uint8_t, 4> At(int X, int Y) { return surface->Pixel(X, 799 - Y); }

  THeadlessSurface* surface = nullptr;
  std::unique_ptr<TOGLScreen> screen;
};

TEST_F(ScreenPixelTest, ClearsToTheScreenColourAndPlacesScenePointsByTheView) {
  screen->SetPlotProcedure([] {
    SetGLColor(RGBBlack);
    GLDevice().Begin(GL_POINTS);
    sceneVertex({0.5, 0, 0});
    GLDevice().End();
  });
  ASSERT_TRUE(screen->MakeCurrent());
  EXPECT_EQ(At(100, 700), (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
  int darkest = 255;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) darkest = std::min<int>(darkest, At(600 + dx, 400 + dy)[0]);
  EXPECT_LT(darkest, 64) << "no dark pixel around (600, 400)";
  EXPECT_EQ(At(620, 400)[0], 255);
}

// A viewer-facing quad in 0.4 grey: the GL lighting equation gives 0.4 * (0.2 ambient + 1.5 diffuse)
// = 0.68, i.e. 173, whatever the depth range, since the light intensity 3 / |front - back|
// cancels the ortho's scaling of the (never renormalised) normal.
TEST_F(ScreenPixelTest, LitViewerFacingQuadKeepsItsBrightnessUnderFitAndScissor) {
  screen->SetPlotProcedure([this] {
    TGLDevice& gl = GLDevice();
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SetGLColor({0.4f, 0.4f, 0.4f});
    sceneNormal(screen->NormalDirection());
    const TFloat s = screen->PlaneSize() * 0.9;
    gl.Begin(GL_QUADS);
    sceneVertex({-s, -s, 0});
    sceneVertex({s, -s, 0});
    sceneVertex({s, s, 0});
    sceneVertex({-s, s, 0});
    gl.End();
  });
  ASSERT_TRUE(screen->MakeCurrent());
  auto expectLit = [&](const char* when) {
    const auto p = At(300, 500);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], 173, 1) << when << ", channel " << k;
  };
  expectLit("front view");
  ASSERT_TRUE(screen->Fit(TBoundingBox::Create({{-2, -2, -2}, {2, 2, 2}})));
  screen->Plot();
  expectLit("after Fit");
  screen->Scissor(3, TScissorPlane::spBackPlane, TScissorType::stPlus);
  screen->Plot();
  expectLit("after Scissor");
}

TEST_F(ScreenPixelTest, ZoomWindowBandLeavesNoTraceWhenItEnds) {
  ASSERT_TRUE(screen->MakeCurrent());
  const auto before = surface->ReadPixels(0, 0, 800, 800);
  screen->BeginWindow(100, 100);
  screen->MoveWindow(200, 150);
  const auto during = surface->ReadPixels(0, 0, 800, 800);
  EXPECT_NE(during, before) << "the band is visible while dragging";
  screen->MoveWindow(390, 420);  // across the axes and their letters
  screen->MoveWindow(250, 300);
  screen->EndWindow(250, 300);
  EXPECT_EQ(surface->ReadPixels(0, 0, 800, 800), before);
}

TEST_F(ScreenPixelTest, ReleasingTheContextLeavesNoneCurrent) {
  ASSERT_TRUE(screen->MakeCurrent());
  EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(CurrentSurface(), surface);
  ReleaseCurrentContext();
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(CurrentSurface(), nullptr);
}

}  // namespace
}  // namespace veltra
