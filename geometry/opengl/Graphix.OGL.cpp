#include "Graphix.OGL.h"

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
