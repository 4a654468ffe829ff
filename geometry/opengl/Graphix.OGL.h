#pragma once
// The 3D screen of the system: the abstract drawing surface (T3DScreen), the OpenGL screen
// (TOGLScreen), colour scales and colours, the raster font and the drawing primitives that every
// model, result and measuring object uses to draw itself.
//
// All drawing goes through the GL device of Graphix.GLDevice.h and follows two conventions: a scene
// point (x, y, z) is sent as the vertex (x, y, -z), a normal (x, y, z) as (-x, -y, z). The screen
// creates no window: a host (the Qt widget of the user-interface layer, or a headless surface in
// tests) hands it a TGLSurface.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "BaseTypes.h"
#include "Graphix.GLDevice.h"

namespace veltra {

class TBaseSystem;
struct TBoundingBox;
class TOGLScreen;

// ---- Enumerations and callbacks of the screen ----

enum class TMoveDirection { mdNone, mdUp, mdDown, mdLeft, mdRight };
using TMoveDirections = std::set<TMoveDirection>;
enum class TRotateDirection { rdNone, rdClock, rdInverse };
using TRotateAxises = std::set<int>;  // axis numbers 1, 2, 3 (x, y, z)
enum class TZoomMode { zmNone, zmMore, zmLess };
enum class TScissorPlane { spFrontPlane, spBackPlane };
enum class TScissorType { stPlus, stMinus };
enum class T3DView { v3dFront, v3dBack, v3dTop, v3dBottom, v3dLeft, v3dRight, v3dIso1, v3dIso2 };

using TPlotMethod = std::function<void()>;
using TPlotObjectMethod = std::function<void()>;
using TMoveMethod = std::function<void(TVector& base, TVector& direction)>;
using TClickMethod = std::function<void(int X, int Y)>;
using TAABBMethod = std::function<TBoundingBox()>;

// Euler angles of the view system (degrees, about x, y, z) of each standard view.
TVector StandardViewAngles(T3DView view);

// ---- Colours ----

enum class TRGBPalett { rpClassic, rpAdvanced, rpIron, rpGray };

inline constexpr TRGB RGBBlack{0, 0, 0};
inline constexpr TRGB RGBWhite{1, 1, 1};
inline constexpr TRGB RGBRed{1, 0, 0};
inline constexpr TRGB RGBBlue{0, 0, 1};
inline constexpr TRGB RGBMagenta{1, 0, 1};
inline constexpr TRGB RGBPinkBright{3, 1, 3};
inline constexpr TRGB RGBGray{0.5f, 0.5f, 0.5f};
inline constexpr TRGB RGBDarkGray{0.3f, 0.3f, 0.3f};

// Components above 1 are proportions: the swatch divides by the largest (NormalizedRGBToColor).
inline constexpr std::array<TRGB, 28> StandardColors{{
    {0, 0, 0},       {1, 1, 0},       {1, 1, 1},       {0, 1, 0},       {1, 0, 0},       {0, 0, 1},
    {1, 1, 0},       {1, 0, 1},       {0, 1, 1},       {0.5f, 0.5f, 0.5f}, {0.5f, 0.4f, 0.4f},
    {0.4f, 0.5f, 0.4f}, {0.4f, 0.4f, 0.5f}, {0.5f, 0.5f, 0.4f}, {0.5f, 0.4f, 0.5f}, {0.4f, 0.5f, 0.5f},
    {3, 1, 0},       {3, 0, 1},       {0, 3, 1},       {1, 3, 0},       {1, 0, 3},       {0, 1, 3},
    {3, 1, 1},       {1, 3, 1},       {1, 1, 3},       {3, 3, 1},       {3, 1, 3},       {1, 3, 3},
}};

inline constexpr int CyclicColorCount = 7;
inline constexpr std::array<TRGB, CyclicColorCount> CyclicColors{{
    {0.5f, 0.5f, 0.5f}, {0.5f, 0.4f, 0.4f}, {0.4f, 0.5f, 0.4f}, {0.4f, 0.4f, 0.5f},
    {0.5f, 0.5f, 0.4f}, {0.5f, 0.4f, 0.5f}, {0.4f, 0.5f, 0.5f},
}};

TRGB ClassicPaletteColor(TFloat x, const TRGB& defaultColor);
TRGB AdvancedPaletteColor(TFloat x, const TRGB& defaultColor);
TRGB IronPaletteColor(TFloat x, const TRGB& defaultColor);
TRGB GrayPaletteColor(TFloat x, const TRGB& defaultColor);
// The colour of x (normalised to 0..1) on the scale; the default colour outside the scale, for NaN
// and for a palette value that is not one of the four.
TRGB PaletteColor(TFloat x, const TRGB& defaultColor, TRGBPalett palett);
// One colour per value; Max is accepted and not used (callers pass their plot limits).
void ValuesToRGBArray(const TArray& Values, TFloat Min, TFloat Max, TFloat Range, const TRGB& DefaultColor,
                      TRGBPalett Palett, bool RoundValues, TRGBArray& Colors);

// The window-system colour integer: red in the low byte, then green, then blue.
std::int32_t RGBToColor(const TRGB& c);
std::int32_t NormalizedRGBToColor(const TRGB& c);

// The next of the seven tints given to new surfaces in turn; the index lives for the whole run.
TRGB NextCyclicColor();
TRGB DefaultFocusedColor();

void SetGLColor(const TRGB& c);
void SetGLColorAlpha(const TRGB& c, float alpha);

// ---- Raster font ----

inline constexpr int BitmapFontWidth = 8;
inline constexpr int BitmapFontHeight = 13;
inline constexpr int BitmapFontAdvance = 10;
inline constexpr int BitmapFontFirstChar = 32;
inline constexpr int BitmapFontLastChar = 126;
using TBitmapGlyph = std::array<std::uint8_t, BitmapFontHeight>;  // row k from the bottom, MSB leftmost

// The glyphs of the codes 32..126, in order.
const std::array<TBitmapGlyph, BitmapFontLastChar - BitmapFontFirstChar + 1>& BitmapFontGlyphs();
// The glyph of a byte of text; the blank glyph for every byte outside 32..126.
const TBitmapGlyph& BitmapFontGlyph(unsigned char code);

// Draws the text at a scene point with the raster font, one glyph per byte, advancing 10 pixels per
// glyph; ends with lighting enabled (the caller restores the state it wants).
void DrawBitmapText(const TVector& pos, const TVector& normal, const std::string& text);

// ---- The abstract screen ----

class T3DScreen {
 public:
  virtual ~T3DScreen() = default;

  bool PlotGlobalSystem() const { return fPlotGlobalSystem; }
  virtual void SetPlotGlobalSystem(bool Value) = 0;
  bool Lighting() const { return fLighting; }
  void SetLighting(bool Value);
  TFloat PlaneSize() const { return fSize; }
  const TRGB& ScreenColor() const { return fScreenColor; }
  void SetScreenColor(const TRGB& Value);
  const TVector& NormalDirection() const { return fNormalDirection; }
  int TextHeight() { return GetTextHeight(); }
  const TRGB& TextColor() const { return fTextColor; }
  void SetTextColor(const TRGB& Value);
  const TAABBMethod& AABBMethod() const { return fAABBMethod; }
  void SetAABBMethod(TAABBMethod method) { fAABBMethod = std::move(method); }

  virtual void SetLightIntensity(TFloat Value) = 0;
  virtual void EnableLighting() = 0;
  virtual void DisableLighting() = 0;
  virtual void UpdateNormalDirection() = 0;
  virtual int GetTextHeight() { return 13; }
  virtual void SetTextHeight(int /*Value*/) {}
  virtual void RePlotPicture() = 0;
  virtual void Plot() = 0;
  virtual void ClearScreen() = 0;
  virtual bool DrawText(TVector& pos, const std::string& text) = 0;
  // Draws lines separated by a lone carriage return with the top-left anchor at the window pixel
  // (X, Y); returns the height drawn in pixels (13 per line).
  virtual int DrawTextMultiLine(int X, int Y, const std::string& text, bool identity);
  virtual TVector PlaneIdentityPoint(int X, int Y) = 0;
  virtual TVector PlanePoint(int X, int Y) = 0;
  virtual TVector PlaneGlobalPoint(int X, int Y) = 0;
  virtual bool Fit(const TBoundingBox& box) = 0;
  virtual void Set3DView(T3DView view) = 0;
  virtual void BeginWindow(int X, int Y) = 0;
  virtual void MoveWindow(int X, int Y) = 0;
  virtual void EndWindow(int X, int Y) = 0;
  virtual void FitInCurrentWindow() = 0;

  // Fits the view to the box that AABBMethod yields; false when there is no AABBMethod.
  bool Fit();

 protected:
  TAABBMethod fAABBMethod;
  TFloat fWidth = 0;
  TFloat fHeight = 0;
  TFloat fSize = 0;
  bool fLighting = false;
  TRGB fScreenColor{0, 0, 0};
  TVector fNormalDirection{0, 0, 0};
  TRGB fTextColor{0, 0, 0};
  bool fPlotGlobalSystem = false;
};

// The screen that plotted last (or was made current last); nullptr before any and after it is
// destroyed. A global of the user-interface thread.
extern TOGLScreen* CurrentScreen;

}  // namespace veltra
