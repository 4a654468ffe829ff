#include "Graphix.OGL.h"

#include "PlanesLinesBoxes.h"
#include "VectorMath.h"

#include <algorithm>
#include <cmath>


namespace veltra {

TOGLScreen* CurrentScreen = nullptr;

// ---- Colour scales ----

namespace {

constexpr TFloat ScaleLow = -1e-10;
constexpr TFloat ScaleHigh = 1.0000000001;

bool OutsideScale(TFloat x) { return std::isnan(x) || x < ScaleLow || x > ScaleHigh; }

TRGB MakeRGB(TFloat r, TFloat g, TFloat b) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

// Rounds to 15 decimal places in floating point (an integer conversion would overflow for large values).
TFloat RoundTo15Places(TFloat x) {
  if (!std::isfinite(x)) return x;
  const TFloat scaled = x * 1e15;
  if (std::fabs(scaled) >= 4503599627370496.0) return x;  // 2^52: already a whole number of 1e-15
  return std::nearbyint(scaled) / 1e15;
}

}  // namespace

TRGB ClassicPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  if (x < 1.0 / 3) return MakeRGB(0, 3 * x, 1);
  if (x < 0.5) return MakeRGB(0, 1, 1 - 6 * (x - 1.0 / 3));
  if (x < 2.0 / 3) return MakeRGB(6 * (x - 0.5), 1, 0);
  return MakeRGB(1, 1 - 3 * (x - 2.0 / 3), 0);
}

TRGB AdvancedPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  if (x < 0.2) return MakeRGB(0, 0, 0.8 * 5 * x + 0.2);
  if (x < 0.4) return MakeRGB(0, 5 * (x - 0.2), 1 - 5 * (x - 0.2));
  if (x < 0.6) return MakeRGB(5 * (x - 0.4), 1, 0);
  if (x < 0.8) return MakeRGB(1, 1 - 5 * (x - 0.6), 0);
  const TFloat u = 5 * (x - 0.8);
  return MakeRGB(1 - 0.3 * u, 0.5 * u, 0.5 * u);
}

TRGB IronPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  if (x < 0.25) return MakeRGB(0, 0, 0.3 * 4 * x + 0.2);
  if (x < 0.5) return MakeRGB(0.5 * 4 * (x - 0.25), 0, 0.5);
  if (x < 0.75) {
    const TFloat u = 4 * (x - 0.5);
    return MakeRGB(0.5 * (u + 1), 0.5 * u, 0.5 * (1 - u));
  }
  return MakeRGB(1, 0.5 * (4 * (x - 0.75) + 1), 0);
}

TRGB GrayPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  const TFloat v = 0.8 * x + 0.1;
  return MakeRGB(v, v, v);
}

TRGB PaletteColor(TFloat x, const TRGB& defaultColor, TRGBPalett palett) {
  switch (palett) {
    case TRGBPalett::rpClassic: return ClassicPaletteColor(x, defaultColor);
    case TRGBPalett::rpAdvanced: return AdvancedPaletteColor(x, defaultColor);
    case TRGBPalett::rpIron: return IronPaletteColor(x, defaultColor);
    case TRGBPalett::rpGray: return GrayPaletteColor(x, defaultColor);
  }
  return defaultColor;
}

void ValuesToRGBArray(const TArray& Values, TFloat Min, TFloat /*Max*/, TFloat Range, const TRGB& DefaultColor,
                      TRGBPalett Palett, bool RoundValues, TRGBArray& Colors) {
  Colors.clear();
  if (Values.empty()) return;
  Colors.resize(Values.size());
  if (RoundValues) Range = RoundTo15Places(Range);
  if (Range != 0) {  // NaN counts as different from 0 and gives NaN t, hence the default colour
    for (std::size_t i = 0; i < Values.size(); ++i) {
      TFloat t = (Values[i] - Min) / Range;
      if (RoundValues) t = RoundTo15Places(t);
      Colors[i] = PaletteColor(t, DefaultColor, Palett);
    }
  } else {
    for (std::size_t i = 0; i < Values.size(); ++i)
      Colors[i] = Values[i] == Min ? PaletteColor(0, DefaultColor, Palett) : DefaultColor;
  }
}

std::int32_t RGBToColor(const TRGB& c) {
  auto channel = [](float v) { return static_cast<std::int32_t>(std::nearbyint(255.0 * static_cast<double>(v))); };
  return channel(c[0]) + 256 * channel(c[1]) + 65536 * channel(c[2]);
}

std::int32_t NormalizedRGBToColor(const TRGB& c) {
  const float m = std::max({c[0], c[1], c[2]});
  if (m > 1) return RGBToColor({c[0] / m, c[1] / m, c[2] / m});
  return RGBToColor(c);
}

namespace {
int cyclicColorIndex = 0;
}

TRGB NextCyclicColor() {
  const TRGB c = CyclicColors[cyclicColorIndex];
  cyclicColorIndex = (cyclicColorIndex + 1) % CyclicColorCount;
  return c;
}

TRGB DefaultFocusedColor() { return RGBRed; }

void SetGLColor(const TRGB& c) { GLDevice().Color3f(c[0], c[1], c[2]); }
void SetGLColorAlpha(const TRGB& c, float alpha) { GLDevice().Color4f(c[0], c[1], c[2], alpha); }

// ---- Raster font ----

namespace {
const std::array<TBitmapGlyph, BitmapFontLastChar - BitmapFontFirstChar + 1> glyphTable{{
#include "Graphix.BitmapFont.inc"
}};
const TBitmapGlyph blankGlyph{};
}  // namespace

const std::array<TBitmapGlyph, BitmapFontLastChar - BitmapFontFirstChar + 1>& BitmapFontGlyphs() { return glyphTable; }

const TBitmapGlyph& BitmapFontGlyph(unsigned char code) {
  if (code < BitmapFontFirstChar || code > BitmapFontLastChar) return blankGlyph;
  return glyphTable[code - BitmapFontFirstChar];
}

void DrawBitmapText(const TVector& pos, const TVector& normal, const std::string& text) {
  TGLDevice& gl = GLDevice();
  sceneNormal(normal);
  gl.RasterPos3d(pos[0], pos[1], -pos[2]);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const char ch : text)
    gl.Bitmap(BitmapFontWidth, BitmapFontHeight, 0, 2, BitmapFontAdvance, 0,
              BitmapFontGlyph(static_cast<unsigned char>(ch)).data());
  gl.Enable(GL_LIGHTING);
}

// ---- Drawing primitives ----

GLenum GLPrimitiveForNodeCount(int NodeCount) {
  if (NodeCount == 3) return GL_TRIANGLES;
  if (NodeCount == 4) return GL_QUADS;
  return GL_POLYGON;
}

void SetBlendedLineWidth(float Width) {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.LineWidth(Width);
}

void SetBlendedPointSize(float Size) {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.PointSize(Size);
}

// ---- The abstract screen ----

TVector StandardViewAngles(T3DView view) {
  switch (view) {
    case T3DView::v3dFront: return {0, 0, 0};
    case T3DView::v3dBack: return {0, 180, 0};
    case T3DView::v3dTop: return {90, 0, 0};
    case T3DView::v3dBottom: return {-90, 0, 0};
    case T3DView::v3dLeft: return {0, -90, 0};
    case T3DView::v3dRight: return {0, 90, 0};
    case T3DView::v3dIso1: return {30, 45, 0};
    case T3DView::v3dIso2: return {30, -45, 0};
  }
  return NaNVector;
}

void T3DScreen::SetLighting(bool Value) {
  fLighting = Value;
  if (Value)
    EnableLighting();
  else
    DisableLighting();
}

void T3DScreen::SetScreenColor(const TRGB& Value) {
  fScreenColor = Value;
  Plot();
}

void T3DScreen::SetTextColor(const TRGB& Value) {
  fTextColor = Value;
  Plot();
}

int T3DScreen::DrawTextMultiLine(int X, int Y, const std::string& text, bool identity) {
  int height = 0;
  auto drawLine = [&](std::size_t from, std::size_t to) {
    TVector anchor = identity ? PlaneIdentityPoint(X, Y + height) : PlaneGlobalPoint(X, Y + height);
    DrawText(anchor, text.substr(from, to - from));
    height += TextHeight();
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r') {
      drawLine(start, i);
      start = i + 1;
    }
  if (start < text.size()) drawLine(start, text.size());
  return height;
}

}  // namespace veltra

// ---- The OpenGL screen ----

namespace veltra {

namespace {

// The axes of the global system (or, given a mapping, of a local one) with stroke letters: forty
// pixels long, expressed in scene units.
void PlotAxes(TOGLScreen& Screen, const std::function<TVector(const TVector&)>& map, bool Half, bool Letters) {
  TGLDevice& gl = GLDevice();
  SetBlendedLineWidth(2);
  TFloat L = Screen.PlaneSize() * 2 / Screen.ScreenSize() * 40;
  if (Half) L /= 2;
  auto point = [&](TFloat x, TFloat y, TFloat z) {
    const TVector p{x * L, y * L, z * L};
    return map ? map(p) : p;
  };
  SetGLColor(Screen.TextColor());
  sceneNormal(Screen.NormalDirection());
  const TVector O = point(0, 0, 0);
  gl.Begin(GL_LINES);
  for (const TVector& axis : {point(1, 0, 0), point(0, 1, 0), point(0, 0, 1)}) {
    sceneVertex(O);
    sceneVertex(axis);
  }
  gl.End();
  if (Letters) {
    gl.LineWidth(2);
    gl.Enable(GL_LINE_SMOOTH);
    gl.Begin(GL_LINES);  // X
    sceneVertex(point(0.9, -0.1, 0));
    sceneVertex(point(0.6, -0.6, 0));
    sceneVertex(point(0.9, -0.6, 0));
    sceneVertex(point(0.6, -0.1, 0));
    gl.End();
    const TVector yCentre = point(-0.25, 0.75, 0);
    gl.Begin(GL_LINES);  // Y
    for (const TVector& end : {point(-0.25, 0.5, 0), point(-0.1, 1, 0), point(-0.4, 1, 0)}) {
      sceneVertex(yCentre);
      sceneVertex(end);
    }
    gl.End();
    gl.Begin(GL_LINE_STRIP);  // Z
    sceneVertex(point(-0.4, -0.1, 1.05));
    sceneVertex(point(-0.1, -0.1, 1.05));
    sceneVertex(point(-0.4, -0.6, 1.05));
    sceneVertex(point(-0.1, -0.6, 1.05));
    gl.End();
  }
  gl.Disable(GL_BLEND);
}

}  // namespace

// The view system of the screen: a Cartesian system whose angles are read and written in degrees.
// Rotation R = Rx(a) Ry(b) Rz(c) with the sign of Ry as the coordinate systems of the core library.
struct TOGLScreen::TViewSystem {
  TVector Translation = ZeroVector;
  TVector AnglesDeg = ZeroVector;
  std::array<std::array<TFloat, 3>, 3> R{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

  void SetAngles(const TVector& deg) {
    AnglesDeg = deg;
    const TFloat a = deg[0] / 180 * 3.14159265358979323846, b = deg[1] / 180 * 3.14159265358979323846,
                 c = deg[2] / 180 * 3.14159265358979323846;
    using M = std::array<std::array<TFloat, 3>, 3>;
    const M rx{{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}};
    const M ry{{{std::cos(b), 0, -std::sin(b)}, {0, 1, 0}, {std::sin(b), 0, std::cos(b)}}};
    const M rz{{{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}}};
    auto mul = [](const M& p, const M& q) {
      M r{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
      return r;
    };
    R = mul(mul(rx, ry), rz);
  }
  TVector GlobalToRelativeVector(const TVector& v) const {
    TVector r{};
    for (int i = 0; i < 3; ++i) r[i] = R[0][i] * v[0] + R[1][i] * v[1] + R[2][i] * v[2];
    return r;
  }
  TVector GlobalToRelative(const TVector& g) const {
    return GlobalToRelativeVector({g[0] - Translation[0], g[1] - Translation[1], g[2] - Translation[2]});
  }
};

TOGLScreen::TOGLScreen() : fSystem(std::make_unique<TViewSystem>()) {
  fLighting = true;
  fScreenColor = RGBWhite;
  fTextColor = RGBBlack;
  fSize = fWidth = fHeight = 1;
  fPlotGlobalSystem = true;
  UpdateNormalDirection();
}

TOGLScreen::TOGLScreen(std::unique_ptr<TGLSurface> screen, int Width, int Height) : TOGLScreen() {
  SetNewScreenSize(Width, Height);
  SetScreen(std::move(screen));
}

TOGLScreen::~TOGLScreen() {
  if (CurrentScreen == this) CurrentScreen = nullptr;
  if (fScreen) ForgetSurface(fScreen.get());
}

void TOGLScreen::SetScreen(std::unique_ptr<TGLSurface> screen) {
  if (fScreen) ForgetSurface(fScreen.get());
  fScreen = std::move(screen);
}

void TOGLScreen::SetPlotFrame(bool Value) {
  fPlotFrame = Value;
  Plot();
}

void TOGLScreen::SetPlotGlobalSystem(bool Value) {
  fPlotGlobalSystem = Value;
  Plot();
}

TVector TOGLScreen::ViewTranslation() const { return fSystem->Translation; }
void TOGLScreen::SetViewTranslation(const TVector& Value) { fSystem->Translation = Value; }
TVector TOGLScreen::ViewAngles() const { return fSystem->AnglesDeg; }

// -- Lighting --

void TOGLScreen::SetLightIntensity(TFloat Value) {
  const float v = static_cast<float>(Value);
  GLDevice().Lightfv(GL_LIGHT0, GL_DIFFUSE, {v, v, v, 0});
}

void TOGLScreen::EnableLighting() {
  TGLDevice& gl = GLDevice();
  gl.ShadeModel(GL_SMOOTH);
  gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.2f, 0.2f, 0.2f, 0});
  gl.Enable(GL_LIGHT0);
  gl.Enable(GL_LIGHTING);
}

void TOGLScreen::DisableLighting() { GLDevice().Disable(GL_LIGHTING); }

void TOGLScreen::UpdateNormalDirection() {
  fNormalDirection = fSystem ? fSystem->GlobalToRelativeVector(AxisZ) : AxisZ;
}

// -- Drawing --

void TOGLScreen::Plot() {
  CurrentScreen = this;
  if (fScreen) fScreen->MakeCurrent();  // drawing goes on: without a context it has no effect
  SetViewport();
  ApplyProjection();
  ClearScreen();
  if (fPlotGlobalSystem) PlotAxes(*this, nullptr, false, true);
  if (fPlotProcedure) fPlotProcedure();
  if (fPlotFrame) DrawFrame();
  GLDevice().Finish();
  if (fScreen) fScreen->Present();
}

void TOGLScreen::RePlotPicture() {
  if (!fScreen) return;
  fScreen->MakeCurrent();
  SetViewport();
  ApplyProjection();
  GLDevice().Finish();
  fScreen->Present();
}

bool TOGLScreen::MakeCurrent() {
  if (!fScreen || !fScreen->MakeCurrent()) return false;
  CurrentScreen = this;
  InitGLState();
  SetViewport();
  ApplyProjection();
  Plot();
  return true;
}

void TOGLScreen::ClearScreen() {
  TGLDevice& gl = GLDevice();
  gl.ClearColor(fScreenColor[0], fScreenColor[1], fScreenColor[2], 0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TOGLScreen::DrawFrame() {
  TGLDevice& gl = GLDevice();
  gl.Disable(GL_BLEND);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  gl.LineWidth(1);
  SetGLColorAlpha(fTextColor, 1);
  sceneNormal({1, 1, 1});
  // The frame stands at +-ScreenSize scene units, an open strip of three sides.
  const TFloat S = fScreenSize;
  gl.Begin(GL_LINE_STRIP);
  sceneVertex({-S, -S, 0});
  sceneVertex({S, -S, 0});
  sceneVertex({S, S, 0});
  sceneVertex({-S, S, 0});
  gl.End();
}

bool TOGLScreen::DrawText(TVector& pos, const std::string& text) {
  SetGLColorAlpha(fTextColor, 1);  // the raster colour is latched at the raster position
  TLightingOffGuard lightingOff(*this);
  DrawBitmapText(pos, fNormalDirection, text);
  return true;
}

void TOGLScreen::InvertColors() { std::swap(fScreenColor, fTextColor); }

void TOGLScreen::ShowVec(int X, int Y) {
  TGLDevice& gl = GLDevice();
  SetGLColor(RGBRed);
  gl.PointSize(3);
  gl.LineWidth(3);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const TVector n{-fNormalDirection[0], -fNormalDirection[1], -fNormalDirection[2]};
  auto along = [&](const TVector& p, TFloat t) { return TVector{p[0] + n[0] * t, p[1] + n[1] * t, p[2] + n[2] * t}; };
  sceneNormal(n);
  gl.Begin(GL_LINES);
  sceneVertex(along(PlaneGlobalPoint(X - 2, Y), fScissorFrontPlane));
  sceneVertex(along(PlaneGlobalPoint(X + 2, Y), fScissorBackPlane));
  gl.End();
}

// -- Points from pixels --

TVector TOGLScreen::PlaneIdentityPoint(int X, int Y) {
  return {2.0 * X / fScreenWidth - 1, -2.0 * Y / fScreenHeight + 1, 0};
}

TVector TOGLScreen::PlanePoint(int X, int Y) {
  const TFloat halfW = fScreenWidth / 2.0, halfH = fScreenHeight / 2.0;
  return {(X - halfW) * fWidth / halfW, (halfH - Y) * fHeight / halfH, (fScissorFrontPlane + fScissorBackPlane) / 2};
}

TVector TOGLScreen::PlaneGlobalPoint(int X, int Y) {
  return fSystem ? fSystem->GlobalToRelative(PlanePoint(X, Y)) : ZeroVector;
}

void TOGLScreen::DoMoveAction(int X, int Y) {
  if (!MoveHandler) return;
  TVector base = PlaneGlobalPoint(X, Y);
  TVector direction = fNormalDirection;
  MoveHandler(base, direction);
}

void TOGLScreen::DoClickAction(int X, int Y) {
  if (ClickHandler) ClickHandler(X, Y);
}

// -- GL state and projection --

void TOGLScreen::InitGLState() {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_POINT_SMOOTH);
  gl.Enable(GL_LINE_SMOOTH);
  gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  if (fLighting)
    EnableLighting();
  else
    DisableLighting();
  gl.Enable(GL_DEPTH_TEST);
  gl.Enable(GL_COLOR_MATERIAL);
  gl.FrontFace(GL_CCW);
  gl.CullFace(GL_BACK);
}

void TOGLScreen::SetViewport() {
  // Window sizes are logical pixels; the drawable may have more device pixels per logical one.
  const double ratio = fScreen ? fScreen->DevicePixelRatio() : 1.0;
  const int w = static_cast<int>(std::lround(fScreenWidth * ratio));
  const int h = static_cast<int>(std::lround(fScreenHeight * ratio));
  TGLDevice& gl = GLDevice();
  gl.Viewport(0, 0, w, h);
  gl.Scissor(0, 0, w, h);
  gl.Enable(GL_SCISSOR_TEST);
}

void TOGLScreen::ApplyProjection() {
  // Everything sits on the model-view matrix; the projection matrix stays identity, and normals are
  // never renormalised, so the light intensity below compensates the ortho's depth scaling.
  TGLDevice& gl = GLDevice();
  gl.LoadIdentity();
  gl.Ortho(-fWidth, fWidth, -fHeight, fHeight, fScissorFrontPlane, fScissorBackPlane);
  const TVector t = fSystem ? fSystem->Translation : ZeroVector;
  gl.Translated(t[0], t[1], t[2]);
  const TVector a = fSystem ? fSystem->AnglesDeg : ZeroVector;
  gl.Rotated(a[0], -1, 0, 0);
  gl.Rotated(a[1], 0, 1, 0);
  gl.Rotated(a[2], 0, 0, 1);
  SetLightIntensity(fLightIntensityValue / std::fabs(fScissorFrontPlane - fScissorBackPlane));
}

// -- View operations --

void TOGLScreen::SetNewScreenSize(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return;  // a minimised window: keep the scale of the scene
  fScreenSize = std::min(Width, Height);
  fWidth = fWidth * Width / fScreenWidth;
  fHeight = fHeight * Height / fScreenHeight;
  fSize = std::min(fWidth, fHeight);
  fScreenWidth = Width;
  fScreenHeight = Height;
  if (fScreen) {
    fScreen->MakeCurrent();
    SetViewport();
    ApplyProjection();
  }
}

void TOGLScreen::Move(const TVector& steps, const TMoveDirections& directions) {
  const auto has = [&](TMoveDirection d) { return directions.count(d) != 0; };
  const TFloat dx = has(TMoveDirection::mdRight) ? steps[0] : has(TMoveDirection::mdLeft) ? -steps[0] : 0;
  const TFloat dy = has(TMoveDirection::mdDown) ? -steps[1] : has(TMoveDirection::mdUp) ? steps[1] : 0;
  fSystem->Translation[0] += dx;
  fSystem->Translation[1] += dy;
  ApplyProjection();
}

void TOGLScreen::Move(const TMoveDirections& directions) { Move({fMoveStep, fMoveStep, 0}, directions); }

void TOGLScreen::Move(int X1, int Y1, int X2, int Y2) {
  const TVector p1 = PlanePoint(X1, Y1), p2 = PlanePoint(X2, Y2);
  Move({p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]}, {TMoveDirection::mdUp, TMoveDirection::mdRight});
}

void TOGLScreen::Rotate(const TVector& steps, TRotateDirection direction, const TRotateAxises& axises) {
  TVector delta = ZeroVector;
  for (int i = 1; i <= 3; ++i)
    if (axises.count(i)) delta[i - 1] = steps[i - 1];
  const TFloat s = direction == TRotateDirection::rdClock ? 1 : direction == TRotateDirection::rdInverse ? -1 : 0;
  const TVector a = fSystem->AnglesDeg;
  fSystem->SetAngles({a[0] + delta[0] * s, a[1] + delta[1] * s, a[2] + delta[2] * s});
  ApplyProjection();
  UpdateNormalDirection();
}

void TOGLScreen::Rotate(TRotateDirection direction, const TRotateAxises& axises) {
  Rotate({fRotateStep, fRotateStep, fRotateStep}, direction, axises);
}

void TOGLScreen::Zoom(TZoomMode mode) {
  const TFloat f = mode == TZoomMode::zmMore ? 1 - fZoomStep : mode == TZoomMode::zmLess ? 1 + fZoomStep : 1;
  const TFloat newSize = fSize * f;
  if (fSize != 0) {
    fWidth *= newSize / fSize;
    fHeight *= newSize / fSize;
  }
  fSize = newSize;
  ApplyProjection();
}

void TOGLScreen::Scissor(TFloat step, TScissorPlane plane, TScissorType typ) {
  const bool plus = typ == TScissorType::stPlus;
  if (plane == TScissorPlane::spFrontPlane)
    fScissorFrontPlane += plus ? step : -step;
  else
    fScissorBackPlane += plus ? -step : step;
  ApplyProjection();
}

void TOGLScreen::Scissor(TScissorPlane plane, TScissorType typ) { Scissor(fScissorStep, plane, typ); }

void TOGLScreen::Set3DView(T3DView view) {
  const TVector angles = StandardViewAngles(view);
  if (!std::isnan(angles[0])) fSystem->SetAngles(angles);
  ApplyProjection();
  UpdateNormalDirection();
}

// -- Zoom window --

void TOGLScreen::BeginWindow(int X, int Y) {
  fWindowX1 = fWindowX2 = X;
  fWindowY1 = fWindowY2 = Y;
}

void TOGLScreen::MoveWindow(int X, int Y) {
  DrawZoomWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2);  // the inverting blend removes the old band
  fWindowX2 = X;
  fWindowY2 = Y;
  DrawZoomWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2);
  RePlotPicture();
}

void TOGLScreen::EndWindow(int X, int Y) {
  DrawZoomWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2);
  RePlotPicture();
  fWindowX2 = X;
  fWindowY2 = Y;
}

void TOGLScreen::FitInCurrentWindow() { FitToWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2); }

void TOGLScreen::DrawZoomWindow(int x1, int y1, int x2, int y2) {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
  {
    TLightingOffGuard lightingOff(*this);
    gl.Disable(GL_DEPTH_TEST);
    gl.PushMatrix();
    gl.LoadIdentity();
    const TVector corners[4] = {PlaneIdentityPoint(x1, y1), PlaneIdentityPoint(x2, y1), PlaneIdentityPoint(x2, y2),
                                PlaneIdentityPoint(x1, y2)};
    SetGLColorAlpha(fWindowColor, 1);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Begin(GL_QUADS);
    for (const auto& c : corners) sceneVertex(c);
    gl.End();
    gl.LineWidth(2);
    SetGLColorAlpha(fWindowFrameColor, 1);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl.Begin(GL_QUADS);
    for (const auto& c : corners) sceneVertex(c);
    gl.End();
    gl.PopMatrix();
  }
  gl.Enable(GL_DEPTH_TEST);
}

void TOGLScreen::FitToWindow(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const TFloat r = std::max(TFloat(x2 - x1) / fScreenWidth, TFloat(y2 - y1) / fScreenHeight);
  if (r == 0) return;  // a click without a drag: a zero plane size would break every later zoom
  const TVector c = PlanePoint((x1 + x2) / 2, (y1 + y2) / 2);
  fSystem->Translation[0] -= c[0];
  fSystem->Translation[1] -= c[1];
  fSize *= r;
  fWidth *= r;
  fHeight *= r;
  ApplyProjection();
}

}  // namespace veltra

namespace veltra {

bool T3DScreen::Fit() {
  if (!fAABBMethod) return false;
  return Fit(fAABBMethod());
}

bool TOGLScreen::Fit(const TBoundingBox& box) {
  if (box.IsUndefined()) return false;
  // The view is centred on the global origin, so the box is extended to hold it.
  const TBoundingBox withOrigin = box + TBoundingBox::Create({ZeroVector});
  const TFloat x = VectorNorm(withOrigin.Delta);
  if (x == 0) return false;
  fSystem->Translation = ZeroVector;
  fScissorFrontPlane = 1.4 * x;
  fScissorBackPlane = -1.4 * x;
  const TFloat a = std::min(fScreenWidth, fScreenHeight);
  fSize = x;
  fWidth = x / a * fScreenWidth;
  fHeight = x / a * fScreenHeight;
  ApplyProjection();
  return true;
}

}  // namespace veltra
