/*
 * Records device calls in order and simulates the part of the OpenGL state that later calls depend
 * on: colour, normal, enabled capabilities, line width, point size and the matrix stack. Calls is
 * the flat log, while Batches groups the vertices sent between Begin and End, each with the colour
 * and normal in force at that moment. Unbalanced pops are counted rather than treated as errors.
 * The matrix functions at the top use OpenGL's column-major layout, where the element at a given
 * row and column c has index 4 * c + row.
 */
#include "Graphix.GLRecorder.h"

#include <cmath>
#include <numbers>

namespace veltra {

TGLMatrix GLIdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Computes a times b, so the result applies b to a point first and a second. For example, a
// translation as a and a rotation as b rotate the point and then move it.
TGLMatrix GLMultiply(const TGLMatrix& a, const TGLMatrix& b) {
  TGLMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * k + row] * b[4 * c + k];
      r[4 * c + row] = s;
    }
  return r;
}

// The point is taken with a fourth coordinate of 1, and the result is divided by the transformed
// one. That divisor is 1 for products of the orthographic, translation and rotation matrices built
// below; a matrix that makes it 0 yields infinities or NaN.
std::array<double, 3> GLTransformPoint(const TGLMatrix& m, const std::array<double, 3>& p) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

// Assigns a fresh recorder in place, which clears the log, the batches, the stacks and the
// counters together. The object's address stays the same, so an installed recorder remains
// installed.
void TGLRecorder::Reset() { *this = TGLRecorder(); }

// Names are matched exactly and carry no gl prefix, as in "Vertex3d".
int TGLRecorder::Count(const std::string& name) const {
  int n = 0;
  for (const auto& c : Calls) n += c.Name == name;
  return n;
}

std::vector<std::string> TGLRecorder::Names() const {
  std::vector<std::string> names;
  names.reserve(Calls.size());
  for (const auto& c : Calls) names.push_back(c.Name);
  return names;
}

// Returns copies in call order, which stay valid after Reset.
std::vector<TGLCall> TGLRecorder::Find(const std::string& name) const {
  std::vector<TGLCall> found;
  for (const auto& c : Calls)
    if (c.Name == name) found.push_back(c);
  return found;
}

void TGLRecorder::Begin(GLenum mode) {
  // Enums, integers and flags are cast throughout because brace initialisation refuses to narrow
  // an integer to double; 32-bit values survive the cast exactly.
  Record("Begin", {double(mode)});
  Batches.push_back({mode, {}});
  InsideBatch = true;
}
void TGLRecorder::End() {
  Record("End", {});
  InsideBatch = false;
}
void TGLRecorder::Vertex3d(double x, double y, double z) {
  Record("Vertex3d", {x, y, z});
  // Coordinates are stored as sent, without applying the matrix stack. A vertex outside Begin and
  // End shows up in Calls only.
  if (InsideBatch) Batches.back().Vertices.push_back({{x, y, z}, Color, Normal});
}
void TGLRecorder::Normal3d(double x, double y, double z) {
  Record("Normal3d", {x, y, z});
  Normal = {x, y, z};
}
void TGLRecorder::Color3f(float r, float g, float b) {
  Record("Color3f", {r, g, b});
  // As in OpenGL, a colour given without alpha is opaque.
  Color = {r, g, b, 1};
}
void TGLRecorder::Color4f(float r, float g, float b, float a) {
  Record("Color4f", {r, g, b, a});
  Color = {r, g, b, a};
}
void TGLRecorder::Enable(GLenum cap) {
  Record("Enable", {double(cap)});
  EnabledCaps.insert(cap);
}
void TGLRecorder::Disable(GLenum cap) {
  Record("Disable", {double(cap)});
  // Capabilities are not counted: one Disable undoes several Enable calls.
  EnabledCaps.erase(cap);
}
bool TGLRecorder::IsEnabled(GLenum cap) {
  // The query is logged too, so an expected call sequence has to include it.
  Record("IsEnabled", {double(cap)});
  return Enabled(cap);
}
void TGLRecorder::LineWidth(float width) {
  // A float is widened, not rounded: 0.1f is logged as about 0.10000000149, so compare it with the
  // float value or a tolerance.
  Record("LineWidth", {width});
  LineWidthValue = width;
}
void TGLRecorder::PointSize(float size) {
  Record("PointSize", {size});
  PointSizeValue = size;
}
void TGLRecorder::BlendFunc(GLenum source, GLenum destination) {
  Record("BlendFunc", {double(source), double(destination)});
}
void TGLRecorder::PolygonMode(GLenum face, GLenum mode) { Record("PolygonMode", {double(face), double(mode)}); }
void TGLRecorder::PolygonOffset(float factor, float units) { Record("PolygonOffset", {factor, units}); }
void TGLRecorder::Hint(GLenum target, GLenum mode) { Record("Hint", {double(target), double(mode)}); }
void TGLRecorder::ColorMask(bool red, bool green, bool blue, bool alpha) {
  Record("ColorMask", {double(red), double(green), double(blue), double(alpha)});
}
void TGLRecorder::PushAttrib(GLbitfield mask) {
  Record("PushAttrib", {double(mask)});
  // The mask is only logged; the same five values are saved whatever groups it names.
  AttribStack.push_back({EnabledCaps, Color, Normal, LineWidthValue, PointSizeValue});
}
void TGLRecorder::PopAttrib() {
  Record("PopAttrib", {});
  // A pop without a matching push leaves the simulated state untouched.
  if (AttribStack.empty()) {
    ++UnbalancedAttribPops;
    return;
  }
  const TAttribState& s = AttribStack.back();
  EnabledCaps = s.EnabledCaps;
  Color = s.Color;
  Normal = s.Normal;
  LineWidthValue = s.LineWidthValue;
  PointSizeValue = s.PointSizeValue;
  // Must come last, since s refers to the entry being removed.
  AttribStack.pop_back();
}
void TGLRecorder::ShadeModel(GLenum mode) { Record("ShadeModel", {double(mode)}); }
void TGLRecorder::FrontFace(GLenum mode) { Record("FrontFace", {double(mode)}); }
void TGLRecorder::CullFace(GLenum mode) { Record("CullFace", {double(mode)}); }
void TGLRecorder::Lightfv(GLenum light, GLenum name, const std::array<float, 4>& v) {
  Record("Lightfv", {double(light), double(name), v[0], v[1], v[2], v[3]});
}
void TGLRecorder::LightModeli(GLenum name, int value) { Record("LightModeli", {double(name), double(value)}); }
void TGLRecorder::LightModelfv(GLenum name, const std::array<float, 4>& v) {
  Record("LightModelfv", {double(name), v[0], v[1], v[2], v[3]});
}
void TGLRecorder::PushMatrix() {
  Record("PushMatrix", {});
  MatrixStack.push_back(MatrixStack.back());
}
void TGLRecorder::PopMatrix() {
  Record("PopMatrix", {});
  // The bottom matrix is never removed, because PushMatrix and LoadIdentity rely on back() being
  // there.
  if (MatrixStack.size() > 1)
    MatrixStack.pop_back();
  else
    ++UnbalancedPops;
}
void TGLRecorder::LoadIdentity() {
  Record("LoadIdentity", {});
  MatrixStack.back() = GLIdentityMatrix();
}
// Maps the box to -1..1 on each axis. With l = 0 and r = 200, m[0] is 0.01 and m[12] is -1, so x =
// 50 lands at -0.5. Depth is negated: with n = 1 and f = 3, z = -1 goes to -1 and z = -3 to 1.
// Opposite bounds must differ, or the divisions give infinities or NaN.
void TGLRecorder::Ortho(double l, double r, double b, double t, double n, double f) {
  Record("Ortho", {l, r, b, t, n, f});
  TGLMatrix m{};
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  m[15] = 1;
  MultiplyCurrent(m);
}
void TGLRecorder::Translated(double x, double y, double z) {
  Record("Translated", {x, y, z});
  TGLMatrix m = GLIdentityMatrix();
  // Indices 12 to 14 are the fourth column, which GLTransformPoint adds to the point.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  MultiplyCurrent(m);
}
void TGLRecorder::Rotated(double angle, double x, double y, double z) {
  Record("Rotated", {angle, x, y, z});
  const double len = std::sqrt(x * x + y * y + z * z);
  // A zero axis has no direction: the call stays in the log but the matrix does not change, and
  // the division by zero is avoided.
  if (len == 0) return;
  x /= len;
  y /= len;
  z /= len;
  const double a = angle * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  TGLMatrix m = GLIdentityMatrix();
  // Axis-angle rotation, filled column by column. For 90 degrees about z, the first column becomes
  // (0, 1, 0) up to rounding, so the x axis turns onto the y axis.
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  MultiplyCurrent(m);
}
void TGLRecorder::Viewport(int x, int y, int w, int h) { Record("Viewport", {double(x), double(y), double(w), double(h)}); }
void TGLRecorder::Scissor(int x, int y, int w, int h) { Record("Scissor", {double(x), double(y), double(w), double(h)}); }
void TGLRecorder::ClearColor(float r, float g, float b, float a) { Record("ClearColor", {r, g, b, a}); }
void TGLRecorder::Clear(GLbitfield mask) { Record("Clear", {double(mask)}); }
void TGLRecorder::Finish() { Record("Finish", {}); }
void TGLRecorder::RasterPos3d(double x, double y, double z) { Record("RasterPos3d", {x, y, z}); }
void TGLRecorder::PixelStorei(GLenum name, int value) { Record("PixelStorei", {double(name), double(value)}); }
void TGLRecorder::Bitmap(int width, int height, float xorig, float yorig, float xmove, float ymove,
                         const std::uint8_t* bitmap) {
  TGLCall call{"Bitmap", {double(width), double(height), xorig, yorig, xmove, ymove}, {}};
  // The bytes are copied, so the caller may reuse its buffer afterwards. A 10 x 3 bitmap takes (17
  // / 8) * 3 = 6 bytes; a null bitmap leaves Data empty.
  if (bitmap) call.Data.assign(bitmap, bitmap + static_cast<std::size_t>((width + 7) / 8) * height);
  Calls.push_back(std::move(call));
}

}  // namespace veltra
