/*
 * Forwards device calls to the OpenGL functions of the same name and holds two process-wide
 * pointers: the installed device and the surface last made current. Drawing code asks GLDevice()
 * for its target at the moment of use, so a device swapped in by SetGLDevice receives the very
 * next call. Both pointers are plain and non-owning: whoever sets one must keep the object alive
 * until it is replaced or cleared.
 */
#include "Graphix.GLDevice.h"

namespace veltra {

void TRealGLDevice::Begin(GLenum mode) { glBegin(mode); }
void TRealGLDevice::End() { glEnd(); }
void TRealGLDevice::Vertex3d(double x, double y, double z) { glVertex3d(x, y, z); }
void TRealGLDevice::Normal3d(double x, double y, double z) { glNormal3d(x, y, z); }
void TRealGLDevice::Color3f(float r, float g, float b) { glColor3f(r, g, b); }
void TRealGLDevice::Color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void TRealGLDevice::Enable(GLenum cap) { glEnable(cap); }
void TRealGLDevice::Disable(GLenum cap) { glDisable(cap); }
// glIsEnabled also returns GL_FALSE when it rejects the capability, so false does not prove that
// the capability exists and is off.
bool TRealGLDevice::IsEnabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }
void TRealGLDevice::LineWidth(float width) { glLineWidth(width); }
void TRealGLDevice::PointSize(float size) { glPointSize(size); }
void TRealGLDevice::BlendFunc(GLenum source, GLenum destination) { glBlendFunc(source, destination); }
void TRealGLDevice::PolygonMode(GLenum face, GLenum mode) { glPolygonMode(face, mode); }
void TRealGLDevice::PolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }
void TRealGLDevice::Hint(GLenum target, GLenum mode) { glHint(target, mode); }
void TRealGLDevice::ColorMask(bool red, bool green, bool blue, bool alpha) { glColorMask(red, green, blue, alpha); }
void TRealGLDevice::PushAttrib(GLbitfield mask) { glPushAttrib(mask); }
void TRealGLDevice::PopAttrib() { glPopAttrib(); }
void TRealGLDevice::ShadeModel(GLenum mode) { glShadeModel(mode); }
void TRealGLDevice::FrontFace(GLenum mode) { glFrontFace(mode); }
void TRealGLDevice::CullFace(GLenum mode) { glCullFace(mode); }
// OpenGL reads as many floats as the parameter name calls for, at most the four held here. A
// GL_POSITION value is transformed by the modelview matrix in force at this call, so the matrix
// must be set first.
void TRealGLDevice::Lightfv(GLenum light, GLenum name, const std::array<float, 4>& value) {
  glLightfv(light, name, value.data());
}
void TRealGLDevice::LightModeli(GLenum name, int value) { glLightModeli(name, value); }
void TRealGLDevice::LightModelfv(GLenum name, const std::array<float, 4>& value) {
  glLightModelfv(name, value.data());
}
void TRealGLDevice::PushMatrix() { glPushMatrix(); }
void TRealGLDevice::PopMatrix() { glPopMatrix(); }
void TRealGLDevice::LoadIdentity() { glLoadIdentity(); }
void TRealGLDevice::Ortho(double left, double right, double bottom, double top, double nearVal, double farVal) {
  glOrtho(left, right, bottom, top, nearVal, farVal);
}
void TRealGLDevice::Translated(double x, double y, double z) { glTranslated(x, y, z); }
void TRealGLDevice::Rotated(double angle, double x, double y, double z) { glRotated(angle, x, y, z); }
void TRealGLDevice::Viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void TRealGLDevice::Scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }
void TRealGLDevice::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void TRealGLDevice::Clear(GLbitfield mask) { glClear(mask); }
void TRealGLDevice::Finish() { glFinish(); }
void TRealGLDevice::RasterPos3d(double x, double y, double z) { glRasterPos3d(x, y, z); }
void TRealGLDevice::PixelStorei(GLenum name, int value) { glPixelStorei(name, value); }
// Rows are read under the current unpack settings. With the default GL_UNPACK_ALIGNMENT of 4, a
// 10-pixel row would be taken as 4 bytes instead of the 2 that the interface promises, so tightly
// packed rows need an alignment of 1.
void TRealGLDevice::Bitmap(int width, int height, float xorig, float yorig, float xmove, float ymove,
                           const std::uint8_t* bitmap) {
  glBitmap(width, height, xorig, yorig, xmove, ymove, bitmap);
}

namespace {
// A function-local static is built on first use, so drawing works even during the initialisation
// of other statics.
TRealGLDevice& RealDevice() {
  static TRealGLDevice device;
  return device;
}
// Null stands for the real device.
TGLDevice* currentDevice = nullptr;
TGLSurface* currentSurface = nullptr;
}  // namespace

TGLDevice& GLDevice() { return currentDevice ? *currentDevice : RealDevice(); }

// The raw pointer is returned, null included, so that handing it back restores the earlier state
// exactly. Nested replacements must therefore be undone in reverse order.
TGLDevice* SetGLDevice(TGLDevice* device) {
  TGLDevice* previous = currentDevice;
  currentDevice = device;
  return previous;
}

void sceneVertex(const TVector& point) { GLDevice().Vertex3d(point[0], point[1], -point[2]); }
// The signs match the cross product of mirrored edges: (0, 1, 0) and (0, 0, 1) have the normal (1,
// 0, 0), and once sent as (0, 1, 0) and (0, 0, -1) their product is (-1, 0, 0).
void sceneNormal(const TVector& normal) { GLDevice().Normal3d(-normal[0], -normal[1], normal[2]); }

// Only notes the pointer; making the context current is up to the caller.
void SetCurrentSurface(TGLSurface* surface) { currentSurface = surface; }
TGLSurface* CurrentSurface() { return currentSurface; }
void ForgetSurface(TGLSurface* surface) {
  // A surface that is not the current one can go away without disturbing the binding.
  if (currentSurface == surface) currentSurface = nullptr;
}
void ReleaseCurrentContext() {
  if (currentSurface) currentSurface->DoneCurrent();
  currentSurface = nullptr;
}

}  // namespace veltra
