#pragma once
// The thin layer through which every drawing of the system reaches OpenGL. Drawing code never calls
// gl* directly: it calls the current device, which is the real one in the programs and a recording
// one in tests (Graphix.GLRecorder.h), so that what a primitive sends can be checked without a
// rendering context.
//
// The surface binding (TGLSurface) stands for the window-system side: making a context current and
// presenting the picture. The Qt host widget and the headless test surface implement it.

#include <GL/gl.h>

#include <array>
#include <cstdint>

#include "BaseTypes.h"

namespace veltra {

class TGLDevice {
 public:
  virtual ~TGLDevice() = default;

  virtual void Begin(GLenum mode) = 0;
  virtual void End() = 0;
  virtual void Vertex3d(double x, double y, double z) = 0;
  virtual void Normal3d(double x, double y, double z) = 0;
  virtual void Color3f(float r, float g, float b) = 0;
  virtual void Color4f(float r, float g, float b, float a) = 0;

  virtual void Enable(GLenum cap) = 0;
  virtual void Disable(GLenum cap) = 0;
  virtual bool IsEnabled(GLenum cap) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void PointSize(float size) = 0;
  virtual void BlendFunc(GLenum source, GLenum destination) = 0;
  virtual void PolygonMode(GLenum face, GLenum mode) = 0;
  virtual void PolygonOffset(float factor, float units) = 0;
  virtual void Hint(GLenum target, GLenum mode) = 0;
  virtual void ColorMask(bool red, bool green, bool blue, bool alpha) = 0;
  // Saves and gives back the attribute groups of mask, so that a pass can change state freely and
  // leave it exactly as it found it.
  virtual void PushAttrib(GLbitfield mask) = 0;
  virtual void PopAttrib() = 0;
  virtual void ShadeModel(GLenum mode) = 0;
  virtual void FrontFace(GLenum mode) = 0;
  virtual void CullFace(GLenum mode) = 0;
  virtual void Lightfv(GLenum light, GLenum name, const std::array<float, 4>& value) = 0;
  virtual void LightModeli(GLenum name, int value) = 0;
  virtual void LightModelfv(GLenum name, const std::array<float, 4>& value) = 0;

  virtual void PushMatrix() = 0;
  virtual void PopMatrix() = 0;
  virtual void LoadIdentity() = 0;
  virtual void Ortho(double left, double right, double bottom, double top, double nearVal, double farVal) = 0;
  virtual void Translated(double x, double y, double z) = 0;
  virtual void Rotated(double angle, double x, double y, double z) = 0;

  virtual void Viewport(int x, int y, int width, int height) = 0;
  virtual void Scissor(int x, int y, int width, int height) = 0;
  virtual void ClearColor(float r, float g, float b, float a) = 0;
  virtual void Clear(GLbitfield mask) = 0;
  virtual void Finish() = 0;

  virtual void RasterPos3d(double x, double y, double z) = 0;
  virtual void PixelStorei(GLenum name, int value) = 0;
  // bitmap holds height rows of (width + 7) / 8 bytes, bottom row first.
  virtual void Bitmap(int width, int height, float xorig, float yorig, float xmove, float ymove,
                      const std::uint8_t* bitmap) = 0;
};

// The device that calls the OpenGL library of the current context.
class TRealGLDevice final : public TGLDevice {
 public:
  void Begin(GLenum mode) override;
  void End() override;
  void Vertex3d(double x, double y, double z) override;
  void Normal3d(double x, double y, double z) override;
  void Color3f(float r, float g, float b) override;
  void Color4f(float r, float g, float b, float a) override;
  void Enable(GLenum cap) override;
  void Disable(GLenum cap) override;
  bool IsEnabled(GLenum cap) override;
  void LineWidth(float width) override;
  void PointSize(float size) override;
  void BlendFunc(GLenum source, GLenum destination) override;
  void PolygonMode(GLenum face, GLenum mode) override;
  void PolygonOffset(float factor, float units) override;
  void Hint(GLenum target, GLenum mode) override;
  void ColorMask(bool red, bool green, bool blue, bool alpha) override;
  void PushAttrib(GLbitfield mask) override;
  void PopAttrib() override;
  void ShadeModel(GLenum mode) override;
  void FrontFace(GLenum mode) override;
  void CullFace(GLenum mode) override;
  void Lightfv(GLenum light, GLenum name, const std::array<float, 4>& value) override;
  void LightModeli(GLenum name, int value) override;
  void LightModelfv(GLenum name, const std::array<float, 4>& value) override;
  void PushMatrix() override;
  void PopMatrix() override;
  void LoadIdentity() override;
  void Ortho(double left, double right, double bottom, double top, double nearVal, double farVal) override;
  void Translated(double x, double y, double z) override;
  void Rotated(double angle, double x, double y, double z) override;
  void Viewport(int x, int y, int width, int height) override;
  void Scissor(int x, int y, int width, int height) override;
  void ClearColor(float r, float g, float b, float a) override;
  void Clear(GLbitfield mask) override;
  void Finish() override;
  void RasterPos3d(double x, double y, double z) override;
  void PixelStorei(GLenum name, int value) override;
  void Bitmap(int width, int height, float xorig, float yorig, float xmove, float ymove,
              const std::uint8_t* bitmap) override;
};

// The device all drawing goes through: the real one unless another was installed.
TGLDevice& GLDevice();
// Installs a device (nullptr: the real one again) and returns the one it replaces.
TGLDevice* SetGLDevice(TGLDevice* device);

// Installs a device for the lifetime of the guard (tests, off-screen recording).
class TScopedGLDevice {
 public:
  explicit TScopedGLDevice(TGLDevice& device) : fPrevious(SetGLDevice(&device)) {}
  ~TScopedGLDevice() { SetGLDevice(fPrevious); }
  TScopedGLDevice(const TScopedGLDevice&) = delete;
  TScopedGLDevice& operator=(const TScopedGLDevice&) = delete;

 private:
  TGLDevice* fPrevious;
};

// The scene's z axis points towards the viewer while OpenGL's eye looks down -z: a scene point
// (x, y, z) is sent as the vertex (x, y, -z) and a normal or direction (x, y, z) as (-x, -y, z).
void sceneVertex(const TVector& point);
void sceneNormal(const TVector& normal);

// The window-system side of a screen: a rendering context bound to a drawable.
class TGLSurface {
 public:
  virtual ~TGLSurface() = default;
  // Makes the surface's context current for this thread; false when that fails.
  virtual bool MakeCurrent() = 0;
  // Shows what was drawn since the last presentation.
  virtual void Present() = 0;
  // Leaves no context current.
  virtual void DoneCurrent() = 0;
  // Device pixels per logical pixel: window sizes stay logical, the viewport is in device pixels.
  virtual double DevicePixelRatio() const { return 1.0; }
};

// Remembers the surface whose context was made current last (SetCurrentSurface) so that
// ReleaseCurrentContext can leave no context current, as at program end.
void SetCurrentSurface(TGLSurface* surface);
TGLSurface* CurrentSurface();
// Forgets the surface when it goes away, so that nothing calls into a destroyed surface.
void ForgetSurface(TGLSurface* surface);
void ReleaseCurrentContext();

}  // namespace veltra
