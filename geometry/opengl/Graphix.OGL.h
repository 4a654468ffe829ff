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

// The colours the RGB editor offers, every component in 0..1 as the colour setters take them; the
// last twelve are the tints of one or two full components with a third of another.
inline constexpr float OneThird = 1.0f / 3;
inline constexpr std::array<TRGB, 28> StandardColors{{
    {0, 0, 0},       {1, 1, 0},       {1, 1, 1},       {0, 1, 0},       {1, 0, 0},       {0, 0, 1},
    {1, 1, 0},       {1, 0, 1},       {0, 1, 1},       {0.5f, 0.5f, 0.5f}, {0.5f, 0.4f, 0.4f},
    {0.4f, 0.5f, 0.4f}, {0.4f, 0.4f, 0.5f}, {0.5f, 0.5f, 0.4f}, {0.5f, 0.4f, 0.5f}, {0.4f, 0.5f, 0.5f},
    {1, OneThird, 0}, {1, 0, OneThird}, {0, 1, OneThird}, {OneThird, 1, 0}, {OneThird, 0, 1}, {0, OneThird, 1},
    {1, OneThird, OneThird}, {OneThird, 1, OneThird}, {OneThird, OneThird, 1}, {1, 1, OneThird},
    {1, OneThird, 1}, {OneThird, 1, 1},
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

// ---- Drawing primitives ----

// GL_TRIANGLES for 3 nodes, GL_QUADS for 4, GL_POLYGON for any other count.
GLenum GLPrimitiveForNodeCount(int NodeCount);
// Enable blending (source alpha, one minus source alpha) and set the line width / point size;
// blending stays on for the caller to switch off.
void SetBlendedLineWidth(float Width);
void SetBlendedPointSize(float Size);

// Drawing routines that follow the screen and need its class: see the end of this header.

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

// Switches the screen's lighting off for a flat drawing and restores it afterwards, also when the
// drawing raises.
class TLightingOffGuard {
 public:
  explicit TLightingOffGuard(T3DScreen& screen) : fScreen(screen), fLighting(screen.Lighting()) {
    fScreen.SetLighting(false);
  }
  ~TLightingOffGuard() { fScreen.SetLighting(fLighting); }
  TLightingOffGuard(const TLightingOffGuard&) = delete;
  TLightingOffGuard& operator=(const TLightingOffGuard&) = delete;

 private:
  T3DScreen& fScreen;
  bool fLighting;
};

// ---- The OpenGL screen ----

// An orthographic OpenGL view whose position and orientation are held in a view system (a Cartesian
// system in degrees). View operations re-apply the projection but do not redraw: callers follow
// them with Plot.
class TOGLScreen : public T3DScreen {
 public:
  TOGLScreen();
  // Attaches the surface (the rendering context of a window) and sizes the screen to it.
  TOGLScreen(std::unique_ptr<TGLSurface> screen, int Width, int Height);
  ~TOGLScreen() override;
  TOGLScreen(const TOGLScreen&) = delete;
  TOGLScreen& operator=(const TOGLScreen&) = delete;

  TGLSurface* Screen() const { return fScreen.get(); }
  void SetScreen(std::unique_ptr<TGLSurface> screen);
  bool PlotFrame() const { return fPlotFrame; }
  void SetPlotFrame(bool Value);
  TFloat ScissorFrontPlane() const { return fScissorFrontPlane; }
  void SetScissorFrontPlane(TFloat Value) { fScissorFrontPlane = Value; }
  TFloat ScissorBackPlane() const { return fScissorBackPlane; }
  void SetScissorBackPlane(TFloat Value) { fScissorBackPlane = Value; }
  int ScreenSize() const { return fScreenSize; }
  int ScreenWidth() const { return fScreenWidth; }
  int ScreenHeight() const { return fScreenHeight; }
  TFloat HalfWidth() const { return fWidth; }
  TFloat HalfHeight() const { return fHeight; }
  TFloat MoveStep() const { return fMoveStep; }
  void SetMoveStep(TFloat Value) { fMoveStep = Value; }
  TFloat RotateStep() const { return fRotateStep; }
  void SetRotateStep(TFloat Value) { fRotateStep = Value; }
  TFloat ZoomStep() const { return fZoomStep; }
  void SetZoomStep(TFloat Value) { fZoomStep = Value; }
  TFloat ScissorStep() const { return fScissorStep; }
  void SetScissorStep(TFloat Value) { fScissorStep = Value; }
  TFloat LightIntensityValue() const { return fLightIntensityValue; }
  const TPlotObjectMethod& PlotProcedure() const { return fPlotProcedure; }
  void SetPlotProcedure(TPlotObjectMethod Value) { fPlotProcedure = std::move(Value); }
  TMoveMethod MoveHandler;
  TClickMethod ClickHandler;
  const TRGB& WindowColor() const { return fWindowColor; }
  const TRGB& WindowFrameColor() const { return fWindowFrameColor; }

  // The view system (a Cartesian system in degrees): translation and Euler angles of the view.
  TBaseSystem* ViewSystem() const { return fSystem; }
  TVector ViewTranslation() const;
  void SetViewTranslation(const TVector& Value);
  TVector ViewAngles() const;

  void SetPlotGlobalSystem(bool Value) override;
  void SetLightIntensity(TFloat Value) override;
  void EnableLighting() override;
  void DisableLighting() override;
  void UpdateNormalDirection() override;
  void RePlotPicture() override;
  void Plot() override;
  void ClearScreen() override;
  bool DrawText(TVector& pos, const std::string& text) override;
  TVector PlaneIdentityPoint(int X, int Y) override;
  TVector PlanePoint(int X, int Y) override;
  TVector PlaneGlobalPoint(int X, int Y) override;
  using T3DScreen::Fit;
  bool Fit(const TBoundingBox& box) override;
  void Set3DView(T3DView view) override;
  void BeginWindow(int X, int Y) override;
  void MoveWindow(int X, int Y) override;
  void EndWindow(int X, int Y) override;
  void FitInCurrentWindow() override;

  // Makes the context current, sets the GL state and plots; false (and nothing done) when the
  // context cannot be made current.
  bool MakeCurrent();
  void DrawFrame();
  void InvertColors();
  void ShowVec(int X, int Y);
  void DoMoveAction(int X, int Y);
  void DoClickAction(int X, int Y);

  void SetNewScreenSize(int Width, int Height);
  void Move(const TVector& steps, const TMoveDirections& directions);
  void Move(const TMoveDirections& directions);
  void Move(int X1, int Y1, int X2, int Y2);
  void Rotate(const TVector& steps, TRotateDirection direction, const TRotateAxises& axises);
  void Rotate(TRotateDirection direction, const TRotateAxises& axises);
  void Zoom(TZoomMode mode);
  void Scissor(TFloat step, TScissorPlane plane, TScissorType typ);
  void Scissor(TScissorPlane plane, TScissorType typ);

 private:
  void InitGLState();
  void SetViewport();
  void ApplyProjection();
  void DrawZoomWindow(int x1, int y1, int x2, int y2);
  void FitToWindow(int x1, int y1, int x2, int y2);

  std::unique_ptr<TGLSurface> fScreen;
  TBaseSystem* fSystem = nullptr;  // owned
  TFloat fScissorFrontPlane = 1;
  TFloat fScissorBackPlane = -1;
  int fScreenWidth = 800;
  int fScreenHeight = 800;
  int fScreenSize = 400;
  TFloat fMoveStep = 0.1;
  TFloat fRotateStep = 15;
  TFloat fZoomStep = 0.1;
  TFloat fLightIntensityValue = 3;
  TFloat fScissorStep = 0.05;
  TPlotObjectMethod fPlotProcedure;
  bool fPlotFrame = true;
  int fWindowX1 = 0, fWindowY1 = 0, fWindowX2 = 0, fWindowY2 = 0;
  TRGB fWindowColor = RGBRed;
  TRGB fWindowFrameColor = RGBRed;
};

// ---- Drawing primitives that take a screen ----
//
// Per-point colour and normal arrays are used only when they cover every index drawn; otherwise the
// single colour or normal stands in for them, as for an empty array.

// The three axes of the system (the global one when System is nullptr), forty pixels long (twenty
// with Half), with stroke letters when Letters.
void PlotCoordinateSystemAxes(const TBaseSystem* System, TOGLScreen* Screen, bool Half, bool Letters);

// Continuous colour legend from Min to Max; returns its height in pixels (0 without a screen).
int PlotPaletteLegend(const std::string& Title, const std::string& Footer, TFloat Min, TFloat Max, int Divisions,
                      int Precision, const TRGB& DefaultColor, TRGBPalett Palett, T3DScreen* Screen, int X, int Y);
// Stepped legend, one numbered row per level; returns its height in pixels (0 without a screen).
int PlotPaletteLevelsLegend(const std::string& Title, const std::string& Footer, TFloat Min, TFloat Max,
                            int Divisions, int Precision, const TRGB& DefaultColor, TRGBPalett Palett,
                            T3DScreen* Screen, int X, int Y, bool Swatches);
int DrawPaletteLegend(const std::string& Title, const std::string& Footer, const TArray& Values,
                      const TRGBArray& Colors, int Precision, T3DScreen* Screen, int X, int Y);
int DrawPaletteLevelsLegend(const std::string& Title, const std::string& Footer, const TArray& Values,
                            const TRGBArray& Colors, int Precision, T3DScreen* Screen, int X, int Y, bool Swatches);

// One line strip per element through its nodes (rows as long as the first row).
void PlotLineElements(const TVectorArray& Nodes, const TIntMatrix& Elements, float LineWidth, const TRGBArray& Colors,
                      const TRGB& DefaultColor, const TVectorArray& Normals, const TVector& DefaultNormal, bool Blend);
// One arrow per visited point: every Step-th point, the last step shortened to the remainder.
void PlotVectorField(const TVectorArray& Points, const TVectorArray& Vectors, const TVectorArray& SideVectors,
                     TFloat ScaleValue, TFloat Scale, const TRGBArray& Colors, float LineWidth, int Step,
                     T3DScreen* Screen, const TBoolArray& Reversed, bool Relative, bool Blend);
void PlotArrows(const TVectorArray& Points, const TVectorArray& Vectors, const TVectorArray& SideVectors, TFloat Scale,
                const TRGBArray& Colors, const TRGB& DefaultColor, float LineWidth, bool Reversed, bool Blend);
void PlotDirectionPins(const TVectorArray& Points, const TVectorArray& Directions, TFloat ScaleValue, TFloat Scale,
                       const TRGBArray& Colors, float LineWidth, int Step, T3DScreen* Screen, bool Relative);
void PlotIsoLines(const TVectorMatrixArray& Lines, const TVectorMatrixArray& Normals, const TRGBArray& Colors,
                  float LineWidth, T3DScreen* Screen, bool WriteLabels, bool FirstOnly);
void PlotTrajectoryLines(const TVectorMatrix& Paths, const TVectorMatrix& Normals, const TBoolArray& Visible,
                         float LineWidth, float Alpha, const TRGBMatrix& Colors, const TRGB& DefaultColor,
                         bool Segments, bool Blend);
void PlotTrajectoryPoints(const TVectorMatrix& Paths, const TVectorMatrix& Normals, const TBoolArray& VisiblePaths,
                          const TBoolMatrix& VisiblePoints, float PointSize, float Alpha, const TRGBMatrix& Colors,
                          const TRGB& DefaultColor, bool Blend);

// The screen that plotted last (or was made current last); nullptr before any and after it is
// destroyed. A global of the user-interface thread.
extern TOGLScreen* CurrentScreen;

}  // namespace veltra
