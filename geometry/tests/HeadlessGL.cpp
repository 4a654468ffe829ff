/*
 * Opens an OpenGL context on an offscreen pbuffer and copies its pixels back to the caller. The
 * constructor goes through display, API, configuration, surface and context in that order, and
 * stops at the first failure with a message in fError. The context comes last, so testing it alone
 * tells Valid() whether every step worked. MakeCurrent has to succeed before Present or a pixel
 * read, because both act on whatever context is current.
 */
#include "HeadlessGL.h"

#include <EGL/eglext.h>
#include <GL/gl.h>

namespace veltra::testing {

THeadlessSurface::THeadlessSurface(int width, int height) {
  // An extension entry point has to be looked up at run time.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    fError = "eglGetPlatformDisplayEXT is missing";
    return;
  }
  fDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (fDisplay == EGL_NO_DISPLAY || !eglInitialize(fDisplay, nullptr, nullptr)) {
    fError = "no surfaceless EGL display";
    return;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    fError = "EGL has no desktop OpenGL";
    return;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  // The call can succeed with no matching configuration, so the count is checked as well.
  if (!eglChooseConfig(fDisplay, configAttributes, &config, 1, &count) || count < 1) {
    fError = "no RGBA8 pbuffer configuration with a depth buffer";
    return;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  fSurface = eglCreatePbufferSurface(fDisplay, config, surfaceAttributes);
  if (fSurface == EGL_NO_SURFACE) {
    fError = "no pbuffer";
    return;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                      EGL_NONE};
  fContext = eglCreateContext(fDisplay, config, EGL_NO_CONTEXT, contextAttributes);
  if (fContext == EGL_NO_CONTEXT) fError = "no compatibility-profile context";
}

THeadlessSurface::~THeadlessSurface() {
  ForgetSurface(this);
  if (fDisplay != EGL_NO_DISPLAY) {
    // EGL defers destroying a context or surface that is still current, so both are released
    // first.
    eglMakeCurrent(fDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (fContext != EGL_NO_CONTEXT) eglDestroyContext(fDisplay, fContext);
    if (fSurface != EGL_NO_SURFACE) eglDestroySurface(fDisplay, fSurface);
  }
}

bool THeadlessSurface::MakeCurrent() {
  // The forced failure returns before EGL is touched, so the context that was current stays
  // current.
  if (FailMakeCurrent || !Valid()) return false;
  if (!eglMakeCurrent(fDisplay, fSurface, fSurface, fContext)) return false;
  SetCurrentSurface(this);
  return true;
}

void THeadlessSurface::Present() {
  ++PresentCount;
  glFinish();
}

void THeadlessSurface::DoneCurrent() {
  if (fDisplay != EGL_NO_DISPLAY) eglMakeCurrent(fDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<std::uint8_t> THeadlessSurface::ReadPixels(int x, int y, int width, int height) const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glFinish();
  // Rows are packed without padding, which matches the width * height * 4 bytes allocated.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::array<std::uint8_t, 4> THeadlessSurface::Pixel(int x, int y) const {
  const auto p = ReadPixels(x, y, 1, 1);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace veltra::testing
