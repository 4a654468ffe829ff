/*
 * Turns values into palette colours, draws bitmap text, keeps an OpenGL view of a scene and draws
 * legends, line meshes, vector fields, iso-lines and trajectories through the device that
 * GLDevice() returns. A TOGLScreen holds its view as half sizes, two depth planes and a coordinate
 * system, and ApplyProjection rebuilds the current matrix from them, so view operations change
 * those fields first and call it afterwards. They do not redraw; Plot clears, draws the axes, runs
 * the plot procedure and presents the result. Colour, normal, widths and blending are device state
 * that outlives a call, so the plotting functions send what they need before or inside each batch.
 */
#include "Graphix.OGL.h"

#include "ArrayUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "PlanesLinesBoxes.h"
#include "VectorMath.h"

#include <algorithm>
#include <cmath>


namespace veltra {

// Set by Plot and by a successful MakeCurrent, and read by FallbackNormal for plotting functions
// that take no screen. It does not own the screen; the destructor of TOGLScreen clears it so that
// it cannot dangle.
TOGLScreen* CurrentScreen = nullptr;

// ---- Colour scales ----

namespace {

// The scale is widened by 1e-10 at both ends, so that a minimum or maximum that rounding pushed
// just past 0 or 1 still gets its palette colour.
constexpr TFloat ScaleLow = -1e-10;
constexpr TFloat ScaleHigh = 1.0000000001;

// NaN needs its own test because it compares false with both limits and would otherwise pass as a
// value on the scale.
bool OutsideScale(TFloat x) { return std::isnan(x) || x < ScaleLow || x > ScaleHigh; }

TRGB MakeRGB(TFloat r, TFloat g, TFloat b) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

// Rounds to 15 decimal places in floating point (an integer conversion would overflow for large values).
TFloat RoundTo15Places(TFloat x) {
  // NaN and infinity go back unchanged, so the palettes can still reject them.
  if (!std::isfinite(x)) return x;
  // For example 0.30000000000000004 scales to about 300000000000000.06, rounds to 300000000000000
  // and returns as 0.3.
  const TFloat scaled = x * 1e15;
  // The limit is met once x reaches about 4.5 in size; from there on scaling and dividing could
  // only add error.
  if (std::fabs(scaled) >= 4503599627370496.0) return x;  // 2^52: already a whole number of 1e-15
  return std::nearbyint(scaled) / 1e15;
}

}  // namespace

// Runs from blue through cyan at 1/3, green at 1/2 and yellow at 2/3 to red at 1. Neighbouring
// pieces agree where they meet, so there is no jump in colour. For x = 0.25 the first piece gives
// (0, 0.75, 1).
TRGB ClassicPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  if (x < 1.0 / 3) return MakeRGB(0, 3 * x, 1);
  if (x < 0.5) return MakeRGB(0, 1, 1 - 6 * (x - 1.0 / 3));
  if (x < 2.0 / 3) return MakeRGB(6 * (x - 0.5), 1, 0);
  return MakeRGB(1, 1 - 3 * (x - 2.0 / 3), 0);
}

// Dark blue rises to full blue at 0.2, then come green at 0.4, yellow at 0.6 and red at 0.8, which
// fades to (0.7, 0.5, 0.5) at 1. For x = 0.9, u is 0.5 and the colour is (0.85, 0.25, 0.25).
TRGB AdvancedPaletteColor(TFloat x, const TRGB& defaultColor) {
  if (OutsideScale(x)) return defaultColor;
  if (x < 0.2) return MakeRGB(0, 0, 0.8 * 5 * x + 0.2);
  if (x < 0.4) return MakeRGB(0, 5 * (x - 0.2), 1 - 5 * (x - 0.2));
  if (x < 0.6) return MakeRGB(5 * (x - 0.4), 1, 0);
  if (x < 0.8) return MakeRGB(1, 1 - 5 * (x - 0.6), 0);
  const TFloat u = 5 * (x - 0.8);
  return MakeRGB(1 - 0.3 * u, 0.5 * u, 0.5 * u);
}

// Goes from dark blue over violet (0.5, 0, 0.5) at 0.5 and orange (1, 0.5, 0) at 0.75 to yellow at
// 1. For x = 0.625, u is 0.5 and the colour is (0.75, 0.25, 0.25).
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

// Uses the greys from 0.1 to 0.9, so neither end of the scale becomes pure black or pure white.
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
  // Reached when palett matches none of the cases above.
  return defaultColor;
}

// Each value becomes t = (value - Min) / Range and is looked up in the palette. With Min 10 and
// Range 20, the value 15 gives t = 0.25, while 35 gives 1.25 and so the default colour.
void ValuesToRGBArray(const TArray& Values, TFloat Min, TFloat /*Max*/, TFloat Range, const TRGB& DefaultColor,
                      TRGBPalett Palett, bool RoundValues, TRGBArray& Colors) {
  // Cleared before the early return, so empty input also leaves an empty result and not the
  // colours of an earlier call.
  Colors.clear();
  if (Values.empty()) return;
  Colors.resize(Values.size());
  // A range below about 5e-16 rounds to 0 here and takes the zero-range branch, instead of blowing
  // up tiny differences.
  if (RoundValues) Range = RoundTo15Places(Range);
  if (Range != 0) {  // NaN counts as different from 0 and gives NaN t, hence the default colour
    for (std::size_t i = 0; i < Values.size(); ++i) {
      TFloat t = (Values[i] - Min) / Range;
      if (RoundValues) t = RoundTo15Places(t);
      Colors[i] = PaletteColor(t, DefaultColor, Palett);
    }
  } else {
    // With no range there is nothing to divide by: a value exactly equal to Min takes the colour
    // at the bottom of the scale, any other value the default.
    for (std::size_t i = 0; i < Values.size(); ++i)
      Colors[i] = Values[i] == Min ? PaletteColor(0, DefaultColor, Palett) : DefaultColor;
  }
}

// Packs the channels with red in the lowest byte. (1, 0.5, 0) gives 255 + 256 * 128 = 33023, since
// 127.5 rounds to the even 128 in the default rounding mode. Channels must lie in 0 to 1, because
// a larger one would carry into the next byte.
std::int32_t RGBToColor(const TRGB& c) {
  auto channel = [](float v) { return static_cast<std::int32_t>(std::nearbyint(255.0 * static_cast<double>(v))); };
  return channel(c[0]) + 256 * channel(c[1]) + 65536 * channel(c[2]);
}

std::int32_t NormalizedRGBToColor(const TRGB& c) {
  // Dividing by the largest channel keeps the proportions of a colour that is too bright: (2, 1,
  // 0) becomes (1, 0.5, 0), where clamping would turn it into yellow.
  const float m = std::max({c[0], c[1], c[2]});
  if (m > 1) return RGBToColor({c[0] / m, c[1] / m, c[2] / m});
  return RGBToColor(c);
}

namespace {
// One position shared by all callers in the program; it stays between 0 and CyclicColorCount - 1
// because NextCyclicColor wraps it.
int cyclicColorIndex = 0;
}

TRGB NextCyclicColor() {
  const TRGB c = CyclicColors[cyclicColorIndex];
  cyclicColorIndex = (cyclicColorIndex + 1) % CyclicColorCount;
  return c;
}

TRGB DefaultFocusedColor() { return RGBRed; }

// Color3f also sets alpha to 1 in OpenGL, so an alpha from an earlier SetGLColorAlpha does not
// carry over.
void SetGLColor(const TRGB& c) { GLDevice().Color3f(c[0], c[1], c[2]); }
void SetGLColorAlpha(const TRGB& c, float alpha) { GLDevice().Color4f(c[0], c[1], c[2], alpha); }

// ---- Raster font ----

namespace {
// Indexed by character code minus BitmapFontFirstChar, so the included entries must stay in code
// order without gaps. Entries missing at the end would be zero-filled.
const std::array<TBitmapGlyph, BitmapFontLastChar - BitmapFontFirstChar + 1> glyphTable{{
#include "Graphix.BitmapFont.inc"
}};
// A static object, so that BitmapFontGlyph can return a reference for codes outside the font too.
const TBitmapGlyph blankGlyph{};
}  // namespace

const std::array<TBitmapGlyph, BitmapFontLastChar - BitmapFontFirstChar + 1>& BitmapFontGlyphs() { return glyphTable; }

const TBitmapGlyph& BitmapFontGlyph(unsigned char code) {
  if (code < BitmapFontFirstChar || code > BitmapFontLastChar) return blankGlyph;
  return glyphTable[code - BitmapFontFirstChar];
}

// The raster position is set once and each bitmap then moves it on by BitmapFontAdvance, which
// lines the characters up. If pos falls outside the visible volume, OpenGL marks the raster
// position invalid and the whole text is dropped, not just its hidden part.
void DrawBitmapText(const TVector& pos, const TVector& normal, const std::string& text) {
  TGLDevice& gl = GLDevice();
  // Sent before the raster position, because with lighting on OpenGL computes the raster colour
  // from the normal current at that moment.
  sceneNormal(normal);
  gl.RasterPos3d(pos[0], pos[1], -pos[2]);
  // Glyph rows follow each other without padding; with the default alignment of 4, OpenGL would
  // look for each row at a four-byte boundary.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The origin of 2 puts the two lowest glyph rows below the raster position. The cast to unsigned
  // char keeps codes above 127 from turning negative where char is signed.
  for (const char ch : text)
    gl.Bitmap(BitmapFontWidth, BitmapFontHeight, 0, 2, BitmapFontAdvance, 0,
              BitmapFontGlyph(static_cast<unsigned char>(ch)).data());
  gl.Enable(GL_LIGHTING);
}

// ---- Drawing primitives ----

GLenum GLPrimitiveForNodeCount(int NodeCount) {
  // Triangles and quads allow several faces in one batch, whereas GL_POLYGON makes a single face
  // of all vertices between Begin and End, so other node counts need a batch per face.
  if (NodeCount == 3) return GL_TRIANGLES;
  if (NodeCount == 4) return GL_QUADS;
  return GL_POLYGON;
}

// Blending stays on afterwards, for smoothed edges and alpha to take effect. OpenGL does not
// accept these calls between Begin and End, so this has to come before the batch.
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
  // Degrees about x, y and z, as ApplyProjection passes them on to Rotated.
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
  // NaN is the sign by which Set3DView knows to leave the current angles alone.
  return NaNVector;
}

void T3DScreen::SetLighting(bool Value) {
  // Stored as well as applied, because InitGLState reads the field again when a context is made
  // current.
  fLighting = Value;
  if (Value)
    EnableLighting();
  else
    DisableLighting();
}

void T3DScreen::SetScreenColor(const TRGB& Value) {
  // Each colour setter redraws at once, unlike InvertColors, which leaves the redraw to the
  // caller.
  fScreenColor = Value;
  Plot();
}

void T3DScreen::SetTextColor(const TRGB& Value) {
  fTextColor = Value;
  Plot();
}

// Breaks lines at '\r' only and returns the pixel height used, so callers can place the next item
// below. "A\rB" counts two lines, "A\r\rB" three with an empty one between, "A\r" just one and an
// empty text none. With identity set, the anchors suit an identity matrix, otherwise the scene's
// matrix.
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
  // Draws what follows the last '\r'; a text that ends in '\r' has nothing left here.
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
  // PlaneSize is a half extent, so twice its value over ScreenSize is the scene length of one
  // pixel. With plane size 5 and 400 pixels that is 0.025, and forty pixels make L = 1; the axes
  // therefore keep their size on screen at any zoom.
  TFloat L = Screen.PlaneSize() * 2 / Screen.ScreenSize() * 40;
  if (Half) L /= 2;
  // Takes coordinates in multiples of L, so the letters scale with the axes and, through map, tilt
  // with a local system.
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
    // The fork of the Y, from which its three strokes start.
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

TOGLScreen::TOGLScreen() : fSystem(NewObject<TCartesianSystem>()) {
  // Degrees, because StandardViewAngles gives degrees and Rotated expects them.
  fSystem->SetUnits(auDegree);
  // Set as a field and not through SetLighting, since the constructor must make no GL calls;
  // InitGLState applies it later.
  fLighting = true;
  fScreenColor = RGBWhite;
  fTextColor = RGBBlack;
  // SetNewScreenSize scales these by multiplication, so they must not start at 0.
  fSize = fWidth = fHeight = 1;
  fPlotGlobalSystem = true;
  UpdateNormalDirection();
}

TOGLScreen::TOGLScreen(std::unique_ptr<TGLSurface> screen, int Width, int Height) : TOGLScreen() {
  // Done before a surface is attached, so that only the fields change and no GL call is made yet.
  SetNewScreenSize(Width, Height);
  SetScreen(std::move(screen));
}

TOGLScreen::~TOGLScreen() {
  // Without this, FallbackNormal would go on reading a destroyed screen.
  if (CurrentScreen == this) CurrentScreen = nullptr;
  // fScreen is destroyed only after this body ends, so the pointer handed over is still valid.
  if (fScreen) ForgetSurface(fScreen.get());
  FreeAndNil(fSystem);
}

void TOGLScreen::SetScreen(std::unique_ptr<TGLSurface> screen) {
  // Has to precede the assignment, which destroys the old surface. The screen takes ownership of
  // the new one, and null is allowed.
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

TVector TOGLScreen::ViewTranslation() const { return fSystem->Translation(); }
// Changes the coordinate system alone; the matrix follows with the next ApplyProjection, for
// instance in Plot.
void TOGLScreen::SetViewTranslation(const TVector& Value) { fSystem->SetTranslation(Value); }
TVector TOGLScreen::ViewAngles() const { return fSystem->EulerAngles(); }

// -- Lighting --

void TOGLScreen::SetLightIntensity(TFloat Value) {
  const float v = static_cast<float>(Value);
  GLDevice().Lightfv(GL_LIGHT0, GL_DIFFUSE, {v, v, v, 0});
}

void TOGLScreen::EnableLighting() {
  TGLDevice& gl = GLDevice();
  gl.ShadeModel(GL_SMOOTH);
  // One-sided lighting uses the normal as sent for both sides of a face, so its direction matters.
  gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.2f, 0.2f, 0.2f, 0});
  gl.Enable(GL_LIGHT0);
  gl.Enable(GL_LIGHTING);
}

void TOGLScreen::DisableLighting() { GLDevice().Disable(GL_LIGHTING); }

void TOGLScreen::UpdateNormalDirection() {
  // The viewing axis expressed in scene axes. Every change of angles must be followed by this
  // call; a pure move needs none, because translation does not turn a direction.
  fNormalDirection = fSystem ? fSystem->GlobalToRelativeVector(AxisZ) : AxisZ;
}

// -- Drawing --

void TOGLScreen::Plot() {
  // Set before the plot procedure runs, so that functions using FallbackNormal take the normal of
  // this screen.
  CurrentScreen = this;
  if (fScreen) fScreen->MakeCurrent();  // drawing goes on: without a context it has no effect
  // Comes before ClearScreen because the scissor rectangle set here also limits what Clear wipes.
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
  // Shows what is already in the buffer without clearing or running the plot procedure, which is
  // what keeps the zoom band drawn by MoveWindow visible.
  if (!fScreen) return;
  fScreen->MakeCurrent();
  SetViewport();
  ApplyProjection();
  GLDevice().Finish();
  fScreen->Present();
}

bool TOGLScreen::MakeCurrent() {
  // On failure CurrentScreen and the GL state stay as they were.
  if (!fScreen || !fScreen->MakeCurrent()) return false;
  CurrentScreen = this;
  // These settings belong to the context, so they can only be made once it is current, and they
  // must be in place before Plot draws.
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
  // Lives until the function returns, so the text keeps its plain colour instead of a lit one.
  TLightingOffGuard lightingOff(*this);
  DrawBitmapText(pos, fNormalDirection, text);
  return true;
}

void TOGLScreen::InvertColors() { std::swap(fScreenColor, fTextColor); }

// Draws a red segment through the depth of the view at a pixel. The ends are shifted two pixels to
// either side; without that the segment would run along the line of sight and show as a dot.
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
  // Maps a pixel to the range -1 to 1, for drawing under an identity matrix. In a window of 400 x
  // 200, pixel (100, 50) becomes (-0.5, 0.5); y changes sign because pixels count downwards.
  return {2.0 * X / fScreenWidth - 1, -2.0 * Y / fScreenHeight + 1, 0};
}

TVector TOGLScreen::PlanePoint(int X, int Y) {
  // Maps a pixel to view coordinates, with depth midway between the two planes. At 400 pixels and
  // fWidth 10, X = 300 gives (300 - 200) * 10 / 200 = 5.
  const TFloat halfW = fScreenWidth / 2.0, halfH = fScreenHeight / 2.0;
  return {(X - halfW) * fWidth / halfW, (halfH - Y) * fHeight / halfH, (fScissorFrontPlane + fScissorBackPlane) / 2};
}

TVector TOGLScreen::PlaneGlobalPoint(int X, int Y) {
  // Undoes the view's turn and shift, giving the scene point under the pixel.
  return fSystem ? fSystem->GlobalToRelative(PlanePoint(X, Y)) : ZeroVector;
}

void TOGLScreen::DoMoveAction(int X, int Y) {
  if (!MoveHandler) return;
  TVector base = PlaneGlobalPoint(X, Y);
  // A copy, so the handler never holds a reference to the field itself.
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
  // Lets the current colour set the material; without it lit surfaces would ignore the colours
  // sent with the vertices.
  gl.Enable(GL_COLOR_MATERIAL);
  gl.FrontFace(GL_CCW);
  gl.CullFace(GL_BACK);
}

void TOGLScreen::SetViewport() {
  // Window sizes are logical pixels; the drawable may have more device pixels per logical one.
  const double ratio = fScreen ? fScreen->DevicePixelRatio() : 1.0;
  // For example 800 logical pixels at a ratio of 1.5 make a drawable width of 1200.
  const int w = static_cast<int>(std::lround(fScreenWidth * ratio));
  const int h = static_cast<int>(std::lround(fScreenHeight * ratio));
  TGLDevice& gl = GLDevice();
  gl.Viewport(0, 0, w, h);
  // Must follow every size change together with the viewport, or drawing and clearing would stay
  // cut to the old window.
  gl.Scissor(0, 0, w, h);
  gl.Enable(GL_SCISSOR_TEST);
}

void TOGLScreen::ApplyProjection() {
  // Everything sits on the model-view matrix; the projection matrix stays identity, and normals are
  // never renormalised, so the light intensity below compensates the ortho's depth scaling.
  TGLDevice& gl = GLDevice();
  // Each call multiplies on the right, so a vertex meets them in reverse: turned about z, then y,
  // then x, then shifted, and last scaled by Ortho. Starting from identity keeps repeated calls
  // from piling up.
  gl.LoadIdentity();
  // The half sizes and the two planes bound the visible box. The planes must differ, since Ortho
  // divides by their distance.
  gl.Ortho(-fWidth, fWidth, -fHeight, fHeight, fScissorFrontPlane, fScissorBackPlane);
  const TVector t = fSystem ? fSystem->Translation() : ZeroVector;
  gl.Translated(t[0], t[1], t[2]);
  const TVector a = fSystem ? fSystem->EulerAngles() : ZeroVector;
  gl.Rotated(a[0], -1, 0, 0);
  gl.Rotated(a[1], 0, 1, 0);
  gl.Rotated(a[2], 0, 0, 1);
  // Ortho scales depth by 2 / distance, which stretches normals along the view axis by distance /
  // 2. With planes at 14 and -14 such a normal grows 14 times and the intensity is divided by 28,
  // so the brightness does not depend on the distance.
  SetLightIntensity(fLightIntensityValue / std::fabs(fScissorFrontPlane - fScissorBackPlane));
}

// -- View operations --

void TOGLScreen::SetNewScreenSize(int Width, int Height) {
  if (Width <= 0 || Height <= 0) return;  // a minimised window: keep the scale of the scene
  fScreenSize = std::min(Width, Height);
  // Scales the half size with the window, so a pixel keeps its scene length: going from 400 to 600
  // pixels turns 10 into 15. It has to run before fScreenWidth is overwritten below.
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
  // Right wins over left, and down over up, when a set holds both.
  const TFloat dx = has(TMoveDirection::mdRight) ? steps[0] : has(TMoveDirection::mdLeft) ? -steps[0] : 0;
  const TFloat dy = has(TMoveDirection::mdDown) ? -steps[1] : has(TMoveDirection::mdUp) ? steps[1] : 0;
  fSystem->Move({dx, dy, 0});
  ApplyProjection();
}

void TOGLScreen::Move(const TMoveDirections& directions) { Move({fMoveStep, fMoveStep, 0}, directions); }

void TOGLScreen::Move(int X1, int Y1, int X2, int Y2) {
  // A drag becomes a shift in view units. Passing up and right lets the signed differences through
  // unchanged, so a drag to the left gives a negative dx. With fWidth 10 and 400 pixels, 40 pixels
  // to the right move the scene by 2.
  const TVector p1 = PlanePoint(X1, Y1), p2 = PlanePoint(X2, Y2);
  Move({p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]}, {TMoveDirection::mdUp, TMoveDirection::mdRight});
}

void TOGLScreen::Rotate(const TVector& steps, TRotateDirection direction, const TRotateAxises& axises) {
  TVector delta = ZeroVector;
  // Axes are numbered 1 to 3, the vectors from 0; axes not in the set keep a step of 0.
  for (int i = 1; i <= 3; ++i)
    if (axises.count(i)) delta[i - 1] = steps[i - 1];
  const TFloat s = direction == TRotateDirection::rdClock ? 1 : direction == TRotateDirection::rdInverse ? -1 : 0;
  fSystem->Rotate({delta[0] * s, delta[1] * s, delta[2] * s});
  ApplyProjection();
  UpdateNormalDirection();
}

void TOGLScreen::Rotate(TRotateDirection direction, const TRotateAxises& axises) {
  Rotate({fRotateStep, fRotateStep, fRotateStep}, direction, axises);
}

void TOGLScreen::Zoom(TZoomMode mode) {
  // A smaller plane size magnifies. With a step of 0.1, size 10 becomes 9 for more and 11 for
  // less; one of each gives 9.9, not 10.
  const TFloat f = mode == TZoomMode::zmMore ? 1 - fZoomStep : mode == TZoomMode::zmLess ? 1 + fZoomStep : 1;
  const TFloat newSize = fSize * f;
  // Guards the division; the half sizes change by the same ratio and keep their proportion.
  if (fSize != 0) {
    fWidth *= newSize / fSize;
    fHeight *= newSize / fSize;
  }
  fSize = newSize;
  ApplyProjection();
}

void TOGLScreen::Scissor(TFloat step, TScissorPlane plane, TScissorType typ) {
  // With the front plane above the back one, as Fit leaves them, plus moves either plane outwards
  // and minus inwards. ApplyProjection then also adapts the light to the new distance.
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
  if (!std::isnan(angles[0])) fSystem->SetEulerAngles(angles);
  ApplyProjection();
  UpdateNormalDirection();
}

// -- Zoom window --

void TOGLScreen::BeginWindow(int X, int Y) {
  // Opens a zoom window with both corners on one pixel, so the first removal in MoveWindow covers
  // no area. The sequence is BeginWindow, MoveWindow while dragging, EndWindow, then
  // FitInCurrentWindow.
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
  // Removes the band at the corners where it was last drawn, so this has to happen before the new
  // corner is stored for FitInCurrentWindow.
  DrawZoomWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2);
  RePlotPicture();
  fWindowX2 = X;
  fWindowY2 = Y;
}

void TOGLScreen::FitInCurrentWindow() { FitToWindow(fWindowX1, fWindowY1, fWindowX2, fWindowY2); }

void TOGLScreen::DrawZoomWindow(int x1, int y1, int x2, int y2) {
  TGLDevice& gl = GLDevice();
  gl.Enable(GL_BLEND);
  // The result is source * (1 - old) + old * (1 - source). A source channel of 1 turns 0.3 into
  // 0.7 and, drawn again, back into 0.3; a channel of 0 changes nothing. Values in between do not
  // cancel out, so the removal relies on colours made of zeros and ones.
  gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
  {
    TLightingOffGuard lightingOff(*this);
    // The band has to cover the scene at every depth, and its second drawing must not be rejected
    // by the first.
    gl.Disable(GL_DEPTH_TEST);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Listed around the rectangle, because a quad with corners in crossing order would fold over
    // itself.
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
  // Sorted, so a drag in any direction gives the same window.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The larger share wins, so the whole rectangle stays visible. A window of 200 x 50 on a screen
  // of 400 x 200 gives max(0.5, 0.25) = 0.5 and halves the plane sizes.
  const TFloat r = std::max(TFloat(x2 - x1) / fScreenWidth, TFloat(y2 - y1) / fScreenHeight);
  if (r == 0) return;  // a click without a drag: a zero plane size would break every later zoom
  // Measured before the sizes shrink below, since PlanePoint uses them; moving by the negative
  // centre brings it to the middle of the view.
  const TVector c = PlanePoint((x1 + x2) / 2, (y1 + y2) / 2);
  fSystem->Move({-c[0], -c[1], 0});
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
  // The diagonal of the box. As the origin lies in the box, no point of it is farther away than
  // this, so the scene stays in view at any angle.
  const TFloat x = VectorNorm(withOrigin.Delta);
  // An extent of 0 would make the plane sizes and the distance of the planes 0.
  if (x == 0) return false;
  fSystem->SetTranslation(ZeroVector);
  fScissorFrontPlane = 1.4 * x;
  fScissorBackPlane = -1.4 * x;
  // The shorter side gets x as its half size and the longer one proportionally more. With x = 5 on
  // 400 x 200 pixels, fWidth is 10 and fHeight 5.
  const TFloat a = std::min(fScreenWidth, fScreenHeight);
  fSize = x;
  fWidth = x / a * fScreenWidth;
  fHeight = x / a * fScreenHeight;
  ApplyProjection();
  return true;
}

}  // namespace veltra

// ---- Drawing primitives that take a screen ----

namespace veltra {

namespace {

TVector Add(const TVector& a, const TVector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
TVector Sub(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TVector Mul(const TVector& a, TFloat f) { return {a[0] * f, a[1] * f, a[2] * f}; }

// Legends draw flat in window pixels over everything; the state is put back also when drawing raises.
class TLegendState {
 public:
  // Loads an identity matrix, so that the points from PlaneIdentityPoint land on their pixels
  // whatever the view.
  explicit TLegendState(T3DScreen& screen) : fLightingOff(screen) {
    TGLDevice& gl = GLDevice();
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.PushMatrix();
    gl.LoadIdentity();
  }
  ~TLegendState() {
    // Pops the matrix pushed by the constructor, so pushes made in between must already be
    // balanced.
    GLDevice().PopMatrix();
  }
  TLegendState(const TLegendState&) = delete;
  TLegendState& operator=(const TLegendState&) = delete;

 private:
  // Declared first so that it is restored after the pop, then the depth test comes back on.
  struct TDepthOn {
    ~TDepthOn() { GLDevice().Enable(GL_DEPTH_TEST); }
  } fDepthOn;
  TLightingOffGuard fLightingOff;
};

void LegendVertex(T3DScreen& screen, int X, int Y) { sceneVertex(screen.PlaneIdentityPoint(X, Y)); }

void LegendText(T3DScreen& screen, int X, int Y, const std::string& text) {
  TVector anchor = screen.PlaneIdentityPoint(X, Y);
  screen.DrawText(anchor, text);
}

// Indices visited by the vector fields and pins: every s-th point, the step after the q-th visit
// shortened to the remainder, so the tail of the array is not necessarily reached.
template <class Visit>
void VisitPoints(std::size_t n, int Step, Visit visit) {
  // A step below 1 counts as 1, which also rules out a division by zero.
  const std::size_t s = static_cast<std::size_t>(std::max(Step, 1));
  const std::size_t q = n / s, r = n % s;
  const std::size_t visits = q + (r != 0 ? 1 : 0);
  std::size_t index = 0;
  for (std::size_t v = 0; v < visits; ++v) {
    visit(index);
    // With n = 10 and a step of 4, q and r are both 2 and the visits go to 0, 4 and 6. The
    // shortened last step keeps the index below n.
    index += (v + 1 == q && r != 0) ? r : s;
  }
}

// One arrow: the shaft, and with a side vector the two strokes of the head.
void ArrowSegments(const TVector& point, TVector v, bool reversed, const TVector* side) {
  // Reversed arrows end at the point instead of starting there: the shaft runs to the other side
  // and the head sits on the point. The vertices come in pairs, so the caller must have a GL_LINES
  // batch open.
  if (reversed) v = Mul(v, -1);
  const TVector tip = Add(point, v);
  sceneVertex(point);
  sceneVertex(tip);
  if (!side) return;
  const TVector b = reversed ? tip : point;
  const TVector a = reversed ? point : tip;
  // The strokes meet the shaft two thirds of the way to the head and spread by an eighth of that
  // length. For v = (3, 0, 0) they run from the tip back to x = 2, each 0.25 along the side
  // vector.
  const TVector h = Mul(v, reversed ? -0.6667 : 0.6667);
  const TFloat l = VectorNorm(h);
  const TVector B1 = Add(Add(b, h), Mul(*side, l / 8));
  const TVector B2 = Sub(Add(b, h), Mul(*side, l / 8));
  sceneVertex(a);
  sceneVertex(B1);
  sceneVertex(a);
  sceneVertex(B2);
}

TFloat RelativeLength(const T3DScreen& screen, TFloat ScaleValue, TFloat Scale, bool Relative) {
  if (!Relative) return Scale * ScaleValue;
  // Makes a vector of length ScaleValue a fifth of the plane size when Scale is 1: plane size 10
  // and ScaleValue 4 give a factor of 0.5 and a length of 2. A ScaleValue of 0 shrinks the arrows
  // to nothing instead of dividing by it.
  return ScaleValue == 0 ? 0 : screen.PlaneSize() / 5 * Scale / ScaleValue;
}

TVector FallbackNormal() { return CurrentScreen ? CurrentScreen->NormalDirection() : AxisZ; }

template <class Row, class Rows>
const Row* RowCovering(const Rows& rows, std::size_t i, std::size_t length) {
  // Null tells the caller to fall back on its single colour or normal; otherwise the row has an
  // entry for every point, so it can be indexed without further checks.
  return i < rows.size() && rows[i].size() >= length ? &rows[i] : nullptr;
}

}  // namespace

void PlotCoordinateSystemAxes(const TBaseSystem* System, TOGLScreen* Screen, bool Half, bool Letters) {
  if (!Screen) return;
  std::function<TVector(const TVector&)> map;
  if (System) map = [System](const TVector& p) { return System->RelativeToGlobal(p); };
  PlotAxes(*Screen, map, Half, Letters);
}

int PlotPaletteLegend(const std::string& Title, const std::string& Footer, TFloat Min, TFloat Max, int Divisions,
                      int Precision, const TRGB& DefaultColor, TRGBPalett Palett, T3DScreen* Screen, int X, int Y) {
  if (!Screen) return 0;
  // One division asks for two values, the fewest from which DrawPaletteLegend can make a colour
  // band.
  if (Max == Min) Divisions = 1;
  TArray values;
  TRGBArray colors;
  MakeRangeByPoints(Min, Max, Divisions + 1, values);
  ValuesToRGBArray(values, Min, Max, Max - Min, DefaultColor, Palett, false, colors);
  return DrawPaletteLegend(Title, Footer, values, colors, Precision, Screen, X, Y);
}

int PlotPaletteLevelsLegend(const std::string& Title, const std::string& Footer, TFloat Min, TFloat Max,
                            int Divisions, int Precision, const TRGB& DefaultColor, TRGBPalett Palett,
                            T3DScreen* Screen, int X, int Y, bool Swatches) {
  if (!Screen) return 0;
  // Levels are drawn singly and not as bands, so one value is enough here.
  if (Max == Min) Divisions = 0;
  TArray values;
  TRGBArray colors;
  MakeRangeByPoints(Min, Max, Divisions + 1, values);
  ValuesToRGBArray(values, Min, Max, Max - Min, DefaultColor, Palett, false, colors);
  return DrawPaletteLevelsLegend(Title, Footer, values, colors, Precision, Screen, X, Y, Swatches);
}

int DrawPaletteLegend(const std::string& Title, const std::string& Footer, const TArray& Values,
                      const TRGBArray& Colors, int Precision, T3DScreen* Screen, int X, int Y) {
  if (!Screen) return 0;
  T3DScreen& screen = *Screen;
  // The shorter array sets the count, so neither is read past its end.
  const int n = static_cast<int>(std::min(Colors.size(), Values.size()));
  TLegendState state(screen);
  sceneNormal(screen.NormalDirection());
  const int h = screen.DrawTextMultiLine(X, Y, Title, true);
  const int y0 = Y + 15 + h;
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_QUADS);
  // n values make n - 1 bands, each shading from one colour to the next. They are 15 pixels high
  // and start every 20: with Y = 10 and h = 13, at 38, 58 and so on.
  for (int i = 0; i + 1 < n; ++i) {
    const int y = y0 + 20 * i;
    SetGLColor(Colors[i]);
    LegendVertex(screen, X, y);
    LegendVertex(screen, X + 15, y);
    SetGLColor(Colors[i + 1]);
    LegendVertex(screen, X + 15, y + 15);
    LegendVertex(screen, X, y + 15);
  }
  gl.End();
  // A loop of its own, because OpenGL allows no raster text between Begin and End.
  for (int i = 0; i < n; ++i) LegendText(screen, X + 20, y0 + 20 * i, FloatToExpStrEx(Values[i], Precision, true));
  const int f = screen.DrawTextMultiLine(X, y0 + 20 * n, Footer, true);
  return h + 20 * n + f;
}

int DrawPaletteLevelsLegend(const std::string& Title, const std::string& Footer, const TArray& Values,
                            const TRGBArray& Colors, int Precision, T3DScreen* Screen, int X, int Y, bool Swatches) {
  if (!Screen) return 0;
  T3DScreen& screen = *Screen;
  const int n = static_cast<int>(std::min(Colors.size(), Values.size()));
  TLegendState state(screen);
  sceneNormal(screen.NormalDirection());
  const int h = screen.DrawTextMultiLine(X, Y, Title, true);
  if (Swatches) {
    TGLDevice& gl = GLDevice();
    gl.Begin(GL_QUADS);
    for (int i = 0; i < n; ++i) {
      const int y = Y + h + 20 * i;
      SetGLColor(Colors[i]);
      LegendVertex(screen, X, y);
      LegendVertex(screen, X + 15, y);
      LegendVertex(screen, X + 15, y + 15);
      LegendVertex(screen, X, y + 15);
    }
    gl.End();
  }
  const int labelX = Swatches ? X + 20 : X;
  for (int i = 0; i < n; ++i) {
    // Pads single digits, so that " 9" and "10" line up.
    const std::string number = (i < 10 ? " " : "") + std::to_string(i);
    LegendText(screen, labelX, Y + h + 13 + 20 * i, number + " " + FloatToExpStrEx(Values[i], Precision, true));
  }
  const int f = screen.DrawTextMultiLine(X, Y + h + 13 + 20 * n, Footer, true);
  return h + 13 + 20 * n + f;
}

void PlotLineElements(const TVectorArray& Nodes, const TIntMatrix& Elements, float LineWidth, const TRGBArray& Colors,
                      const TRGB& DefaultColor, const TVectorArray& Normals, const TVector& DefaultNormal, bool Blend) {
  if (Elements.empty()) return;
  // The first row sets the longest length drawn: longer rows are cut to it, shorter ones end
  // early.
  const std::size_t rowLength = Elements[0].size();
  // Node numbers used, to tell whether the per-node arrays cover them.
  std::int64_t maxNode = -1;
  for (const auto& row : Elements)
    for (std::size_t j = 0; j < std::min(rowLength, row.size()); ++j) maxNode = std::max<std::int64_t>(maxNode, row[j]);
  // Per-node colours are used for all nodes or for none: a highest node number of 9 needs at least
  // 10 colours. This is what allows the lookup below without a range check.
  const bool perNodeColors = !Colors.empty() && std::int64_t(Colors.size()) > maxNode;
  const bool perNodeNormals = !Normals.empty() && std::int64_t(Normals.size()) > maxNode;
  if (!perNodeColors) SetGLColor(DefaultColor);
  if (!perNodeNormals) sceneNormal(DefaultNormal);
  if (Blend) SetBlendedLineWidth(LineWidth);
  TGLDevice& gl = GLDevice();
  for (const auto& row : Elements) {
    gl.Begin(GL_LINE_STRIP);
    for (std::size_t j = 0; j < std::min(rowLength, row.size()); ++j) {
      const std::int32_t node = row[j];
      // A node number outside the array is left out, and the strip then joins its neighbours
      // directly.
      if (node < 0 || std::size_t(node) >= Nodes.size()) continue;
      if (perNodeColors) SetGLColor(Colors[node]);
      if (perNodeNormals) sceneNormal(Normals[node]);
      sceneVertex(Nodes[node]);
    }
    gl.End();
  }
}

void PlotVectorField(const TVectorArray& Points, const TVectorArray& Vectors, const TVectorArray& SideVectors,
                     TFloat ScaleValue, TFloat Scale, const TRGBArray& Colors, float LineWidth, int Step,
                     T3DScreen* Screen, const TBoolArray& Reversed, bool Relative, bool Blend) {
  if (!Screen) return;
  const std::size_t n = std::min(Points.size(), Vectors.size());
  const bool perPointColors = !Colors.empty() && Colors.size() >= n;
  if (!perPointColors) SetGLColorAlpha(Screen->TextColor(), 1);
  if (Blend) SetBlendedLineWidth(LineWidth);
  sceneNormal(Screen->NormalDirection());
  const TFloat f = RelativeLength(*Screen, ScaleValue, Scale, Relative);
  // Heads need a side vector for every point; otherwise the arrows are drawn as plain shafts.
  const bool heads = SideVectors.size() == Points.size() && SideVectors.size() >= n;
  const bool reversible = Reversed.size() == Points.size() && Reversed.size() >= n;
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_LINES);
  VisitPoints(n, Step, [&](std::size_t i) {
    if (perPointColors) SetGLColor(Colors[i]);
    ArrowSegments(Points[i], Mul(Vectors[i], f), reversible && Reversed[i], heads ? &SideVectors[i] : nullptr);
  });
  gl.End();
}

void PlotArrows(const TVectorArray& Points, const TVectorArray& Vectors, const TVectorArray& SideVectors, TFloat Scale,
                const TRGBArray& Colors, const TRGB& DefaultColor, float LineWidth, bool Reversed, bool Blend) {
  const std::size_t n = std::min(Points.size(), Vectors.size());
  const bool perPointColors = !Colors.empty() && Colors.size() >= n;
  if (!perPointColors) SetGLColorAlpha(DefaultColor, 1);
  if (Blend) SetBlendedLineWidth(LineWidth);
  // There is no screen parameter here, so the normal comes from the current screen, or from AxisZ
  // without one.
  sceneNormal(FallbackNormal());
  const bool heads = SideVectors.size() == Points.size() && SideVectors.size() >= n;
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_LINES);
  for (std::size_t i = 0; i < n; ++i) {
    if (perPointColors) SetGLColor(Colors[i]);
    ArrowSegments(Points[i], Mul(Vectors[i], Scale), Reversed, heads ? &SideVectors[i] : nullptr);
  }
  gl.End();
}

void PlotDirectionPins(const TVectorArray& Points, const TVectorArray& Directions, TFloat ScaleValue, TFloat Scale,
                       const TRGBArray& Colors, float LineWidth, int Step, T3DScreen* Screen, bool Relative) {
  if (!Screen || Directions.size() != Points.size()) return;
  TGLDevice& gl = GLDevice();
  SetBlendedLineWidth(LineWidth);
  gl.PointSize(5 * LineWidth);
  sceneNormal(Screen->NormalDirection());
  const bool perPointColors = !Colors.empty() && Colors.size() >= Points.size();
  if (!perPointColors) SetGLColor(Screen->TextColor());
  const TFloat L = RelativeLength(*Screen, ScaleValue, Scale, Relative);
  VisitPoints(Points.size(), Step, [&](std::size_t i) {
    const TFloat d = VectorNorm(Directions[i]);
    // With relative scaling this gives all pins one length: for L = 0.5 and ScaleValue 4, a
    // direction of length 2 gets g = 1 and one of length 4 gets g = 0.5, both 2 long. A zero
    // direction avoids the division and leaves the tip on the point.
    const TFloat g = d == 0 ? L : L * ScaleValue / d;
    const TVector tip = Add(Points[i], Mul(Directions[i], g));
    if (perPointColors) SetGLColor(Colors[i]);
    gl.Begin(GL_LINES);
    sceneVertex(Points[i]);
    sceneVertex(tip);
    gl.End();
    gl.Begin(GL_POINTS);
    sceneVertex(Points[i]);
    sceneVertex(tip);
    gl.End();
  });
}

void PlotIsoLines(const TVectorMatrixArray& Lines, const TVectorMatrixArray& Normals, const TRGBArray& Colors,
                  float LineWidth, T3DScreen* Screen, bool WriteLabels, bool FirstOnly) {
  if (!Screen) return;
  TGLDevice& gl = GLDevice();
  const std::size_t levels = Lines.size();
  const bool perLevelColors = Colors.size() == levels;
  const bool perPointNormals = Normals.size() == levels;
  SetBlendedLineWidth(LineWidth);
  for (std::size_t k = 0; k < levels; ++k) {
    const TVectorMatrix& level = Lines[k];
    SetGLColor(perLevelColors ? Colors[k] : Screen->TextColor());
    if (!perPointNormals) sceneNormal(Screen->NormalDirection());
    auto normalsOf = [&](std::size_t p) -> const TVectorArray* {
      return perPointNormals ? RowCovering<TVectorArray>(Normals[k], p, level[p].size()) : nullptr;
    };
    // A first or last level shrunk to its extreme value is a single point.
    if ((k == 0 || k + 1 == levels) && level.size() == 1 && level[0].size() == 1) {
      // A line strip of one vertex draws nothing, so the level is shown as a dot as wide as the
      // lines.
      gl.PointSize(LineWidth);
      const TVectorArray* normals = normalsOf(0);
      gl.Begin(GL_POINTS);
      sceneNormal(normals ? (*normals)[0] : Screen->NormalDirection());
      sceneVertex(level[0][0]);
      gl.End();
      continue;
    }
    for (std::size_t p = 0; p < level.size(); ++p) {
      const TVectorArray* normals = normalsOf(p);
      // Without this a polyline not covered by normals would inherit the last normal of the one
      // before.
      if (perPointNormals && !normals) sceneNormal(Screen->NormalDirection());
      gl.Begin(GL_LINE_STRIP);
      for (std::size_t j = 0; j < level[p].size(); ++j) {
        if (normals) sceneNormal((*normals)[j]);
        sceneVertex(level[p][j]);
      }
      gl.End();
    }
  }
  if (!WriteLabels) return;
  for (std::size_t k = 0; k < levels; ++k)
    for (const TVectorArray& polyline : Lines[k]) {
      if (polyline.empty()) continue;
      TVector anchor = polyline[0];
      // The label is the index of the level, not its value.
      Screen->DrawText(anchor, std::to_string(k));
      // Leaves only the loop over this level's polylines, so each level gets one label, at its
      // first polyline that has points.
      if (FirstOnly) break;
    }
}

namespace {

// Colours and normals of trajectory points: per point when the arrays hold one list per path that
// covers the path, else the single colour and the screen's normal.
struct TPathStyle {
  // These members refer to the caller's arguments, so a style must not outlive the call that
  // builds it.
  const TVectorMatrix& Normals;
  const TRGBMatrix& Colors;
  const TRGB& DefaultColor;
  float Alpha;
  std::size_t PathCount;
  TVector Fallback = FallbackNormal();

  const TVectorArray* NormalsOf(std::size_t i, std::size_t length) const {
    return Normals.size() == PathCount ? RowCovering<TVectorArray>(Normals, i, length) : nullptr;
  }
  const TRGBArray* ColorsOf(std::size_t i, std::size_t length) const {
    return Colors.size() == PathCount ? RowCovering<TRGBArray>(Colors, i, length) : nullptr;
  }
  // Sends the single colour and normal of a path that has no per-point ones.
  void Begin(const TVectorArray* normals, const TRGBArray* colors) const {
    // Opens no GL batch; it runs before the device's own Begin.
    if (!colors) SetGLColorAlpha(DefaultColor, Alpha);
    if (!normals) sceneNormal(Fallback);
  }
  void Point(const TVectorArray* normals, const TRGBArray* colors, std::size_t m) const {
    if (colors) SetGLColorAlpha((*colors)[m], Alpha);
    if (normals) sceneNormal((*normals)[m]);
  }
};

}  // namespace

void PlotTrajectoryLines(const TVectorMatrix& Paths, const TVectorMatrix& Normals, const TBoolArray& Visible,
                         float LineWidth, float Alpha, const TRGBMatrix& Colors, const TRGB& DefaultColor,
                         bool Segments, bool Blend) {
  const TPathStyle style{Normals, Colors, DefaultColor, Alpha, Paths.size()};
  if (Blend) SetBlendedLineWidth(LineWidth);
  // Flags count only with exactly one per path; an array of any other size is ignored and all
  // paths are shown.
  const bool filtered = Visible.size() == Paths.size();
  TGLDevice& gl = GLDevice();
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    const TVectorArray& path = Paths[i];
    if ((filtered && !Visible[i]) || path.empty()) continue;
    const TVectorArray* normals = style.NormalsOf(i, path.size());
    const TRGBArray* colors = style.ColorsOf(i, path.size());
    style.Begin(normals, colors);
    if (Segments) {
      gl.Begin(GL_LINES);
      // Both ends of a segment carry the colour of its first point, so each segment has one
      // colour, while the strip below blends from point to point. Four points give three segments
      // and six vertices. Writing m + 1 < size avoids subtracting from an unsigned size.
      for (std::size_t m = 0; m + 1 < path.size(); ++m) {
        style.Point(normals, colors, m);
        sceneVertex(path[m]);
        sceneVertex(path[m + 1]);
      }
    } else {
      gl.Begin(GL_LINE_STRIP);
      for (std::size_t m = 0; m < path.size(); ++m) {
        style.Point(normals, colors, m);
        sceneVertex(path[m]);
      }
    }
    gl.End();
  }
}

void PlotTrajectoryPoints(const TVectorMatrix& Paths, const TVectorMatrix& Normals, const TBoolArray& VisiblePaths,
                          const TBoolMatrix& VisiblePoints, float PointSize, float Alpha, const TRGBMatrix& Colors,
                          const TRGB& DefaultColor, bool Blend) {
  const TPathStyle style{Normals, Colors, DefaultColor, Alpha, Paths.size()};
  if (Blend) SetBlendedPointSize(PointSize);
  // The two filters work independently, and each is ignored unless it has one entry per path.
  const bool pathsFiltered = VisiblePaths.size() == Paths.size();
  const bool pointsFiltered = VisiblePoints.size() == Paths.size();
  TGLDevice& gl = GLDevice();
  for (std::size_t i = 0; i < Paths.size(); ++i) {
    const TVectorArray& path = Paths[i];
    if (pathsFiltered && !VisiblePaths[i]) continue;
    const TVectorArray* normals = style.NormalsOf(i, path.size());
    const TRGBArray* colors = style.ColorsOf(i, path.size());
    style.Begin(normals, colors);
    gl.Begin(GL_POINTS);
    for (std::size_t m = 0; m < path.size(); ++m) {
      // A point without a flag of its own is shown.
      if (pointsFiltered && m < VisiblePoints[i].size() && !VisiblePoints[i][m]) continue;
      style.Point(normals, colors, m);
      sceneVertex(path[m]);
    }
    gl.End();
  }
}

}  // namespace veltra
