// The Qt window that hosts the OpenGL screen, under Xvfb with Mesa.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "Graphix.OGLHost.h"

namespace veltra {
namespace {

// A flat square of the given colour over the middle of the view, an eighth of the smaller window
// side on either side of the middle.
void DrawSquare(const TRGB& color) {
  const TFloat h = CurrentScreen->PlaneSize() / 4;
  TGLDevice& gl = GLDevice();
  gl.Disable(GL_LIGHTING);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  SetGLColor(color);
  gl.Begin(GL_QUADS);
  sceneVertex({-h, -h, 0});
  sceneVertex({h, -h, 0});
  sceneVertex({h, h, 0});
  sceneVertex({-h, h, 0});
  gl.End();
}

TEST(OGLHost, HostedScreenPlotsIntoTheWidget) {
  TOGLHostWidget widget;
  widget.resize(200, 160);
  int plots = 0;
  TRGB color{0, 0, 1};
  widget.Screen().SetPlotGlobalSystem(false);
  widget.Screen().SetPlotProcedure([&] {
    ++plots;
    DrawSquare(color);
  });
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  EXPECT_EQ(widget.Screen().ScreenWidth(), 200);
  EXPECT_EQ(widget.Screen().ScreenHeight(), 160);

  QImage image = widget.grabFramebuffer();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(100, 80), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(5, 5).rgb(), QColor(255, 255, 255).rgb());
  EXPECT_GE(plots, 1);

  // Drawing outside paintGL: the screen plots on request and the widget shows it unchanged.
  color = {1, 0, 0};
  const int before = plots;
  widget.Screen().Plot();
  EXPECT_EQ(plots, before + 1);
  image = widget.grabFramebuffer();
  EXPECT_EQ(image.pixelColor(100, 80), QColor(255, 0, 0));
  EXPECT_EQ(plots, before + 1) << "showing the picture again does not redraw the scene";
  EXPECT_EQ(CurrentScreen, &widget.Screen());
}

TEST(OGLHost, ResizeKeepsTheSceneScaleAndPlotsAgain) {
  TOGLHostWidget widget;
  widget.resize(200, 200);
  int plots = 0;
  widget.Screen().SetPlotProcedure([&] {
    ++plots;
    DrawSquare({0, 1, 0});
  });
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const TFloat unitsPerPixel = widget.Screen().HalfWidth() / 100;
  const int before = plots;
  widget.resize(300, 200);
  QImage image = widget.grabFramebuffer();
  EXPECT_GT(plots, before) << "a resized framebuffer is plotted again";
  EXPECT_EQ(image.width(), 300);
  EXPECT_EQ(widget.Screen().ScreenWidth(), 300);
  EXPECT_DOUBLE_EQ(widget.Screen().HalfWidth() / 150, unitsPerPixel);
  EXPECT_DOUBLE_EQ(widget.Screen().HalfHeight() / 100, unitsPerPixel);
  // The square reaches 25 pixels either side of the middle of the new picture (the axes and their
  // letters stand on it right of and above the middle).
  EXPECT_EQ(image.pixelColor(150, 110), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(140, 120), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(150, 130).rgb(), QColor(255, 255, 255).rgb());
  EXPECT_EQ(image.pixelColor(120, 115).rgb(), QColor(255, 255, 255).rgb());
}

}  // namespace
}  // namespace veltra
