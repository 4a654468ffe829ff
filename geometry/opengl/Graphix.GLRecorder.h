#pragma once
// A GL device that draws nothing and keeps what it was asked to do: every call with its arguments,
// the primitive batches with the colour and normal of each vertex, the enabled capabilities and the
// model-view matrix stack (computed here with plain 4 x 4 maths, column-major like OpenGL). Tests of
// the drawing code install it with TScopedGLDevice.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "Graphix.GLDevice.h"

namespace veltra {

struct TGLCall {
  std::string Name;               // the OpenGL name without its "gl" prefix, e.g. "Vertex3d"
  std::vector<double> Args;       // numeric arguments in order (enums as their values)
  std::vector<std::uint8_t> Data; // the bytes of a bitmap
};

struct TGLRecordedVertex {
  std::array<double, 3> Position;  // as sent (after the scene convention)
  std::array<float, 4> Color;
  std::array<double, 3> Normal;    // as sent
};

struct TGLBatch {
  GLenum Mode;
  std::vector<TGLRecordedVertex> Vertices;
};

using TGLMatrix = std::array<double, 16>;  // column-major: element (row r, column c) is [4c + r]

TGLMatrix GLIdentityMatrix();
TGLMatrix GLMultiply(const TGLMatrix& a, const TGLMatrix& b);
// Applies the matrix to the point (x, y, z, 1) and divides by w.
std::array<double, 3> GLTransformPoint(const TGLMatrix& m, const std::array<double, 3>& p);

class TGLRecorder : public TGLDevice {
 public:
  std::vector<TGLCall> Calls;
  std::vector<TGLBatch> Batches;
  std::set<GLenum> EnabledCaps;
  std::array<float, 4> Color{1, 1, 1, 1};
  std::array<double, 3> Normal{0, 0, 1};
  float LineWidthValue = 1;
  float PointSizeValue = 1;
  std::vector<TGLMatrix> MatrixStack{GLIdentityMatrix()};
  int UnbalancedPops = 0;  // PopMatrix calls on a stack of one matrix
  // The state PushAttrib saved, whatever its mask: capabilities, colour, normal, widths.
  struct TAttribState {
    std::set<GLenum> EnabledCaps;
    std::array<float, 4> Color;
    std::array<double, 3> Normal;
    float LineWidthValue, PointSizeValue;
  };
  std::vector<TAttribState> AttribStack;
  int UnbalancedAttribPops = 0;
  bool InsideBatch = false;

  // A platform event (make current, present, ...) recorded among the GL calls.
  void Note(const std::string& name) { Calls.push_back({name, {}, {}}); }
  void Reset();

  const TGLMatrix& Matrix() const { return MatrixStack.back(); }
  bool Enabled(GLenum cap) const { return EnabledCaps.count(cap) != 0; }
  int Count(const std::string& name) const;
  std::vector<std::string> Names() const;
  // The calls with the given name, in order.
  std::vector<TGLCall> Find(const std::string& name) const;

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

 private:
  void Record(const char* name, std::vector<double> args) { Calls.push_back({name, std::move(args), {}}); }
  void MultiplyCurrent(const TGLMatrix& m) { MatrixStack.back() = GLMultiply(MatrixStack.back(), m); }
};

}  // namespace veltra
