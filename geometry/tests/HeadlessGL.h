#pragma once
// A headless OpenGL surface for pixel tests: Mesa's surfaceless EGL platform with a pbuffer and a
// compatibility-profile context, so immediate mode, glBitmap and glReadPixels work without X.

#include <EGL/egl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Graphix.GLDevice.h"

namespace veltra::testing {

class THeadlessSurface : public TGLSurface {
 public:
  THeadlessSurface(int width, int height);
  ~THeadlessSurface() override;
  THeadlessSurface(const THeadlessSurface&) = delete;
  THeadlessSurface& operator=(const THeadlessSurface&) = delete;

  bool Valid() const { return fContext != EGL_NO_CONTEXT; }
  const std::string& Error() const { return fError; }

  bool MakeCurrent() override;
  void Present() override;
  void DoneCurrent() override;

  int PresentCount = 0;
  bool FailMakeCurrent = false;  // lets a test see what a screen does when its context is lost

  // RGBA bytes of the rectangle, bottom row first.
  std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height) const;
  std::array<std::uint8_t, 4> Pixel(int x, int y) const;

 private:
  EGLDisplay fDisplay = EGL_NO_DISPLAY;
  EGLSurface fSurface = EGL_NO_SURFACE;
  EGLContext fContext = EGL_NO_CONTEXT;
  std::string fError;
};

}  // namespace veltra::testing
