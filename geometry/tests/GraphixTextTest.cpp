// The raster font, bitmap text and multi-line text of the screen.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "HeadlessGL.h"
#include "RecordingScreen.h"

namespace veltra {
namespace {

// Rows run from the bottom up and bit 7 is the leftmost pixel. The two leading zero bytes lie
// below the baseline, 0xC3 (11000011) gives the two legs, 0xFF the crossbar, and the last byte,
// 0x18, the tip.
const TBitmapGlyph GlyphA{0x00, 0x00, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xC3, 0xC3, 0xC3, 0x66, 0x3C, 0x18};
const TBitmapGlyph GlyphZero{0x00, 0x00, 0x3C, 0x66, 0xC3, 0xE3, 0xF3, 0xDB, 0xCF, 0xC7, 0xC3, 0x66, 0x3C};

bool Blank(const TBitmapGlyph& g) {
  for (auto b : g)
    if (b) return false;
  return true;
}

TEST(BitmapFont, HoldsNinetyFivePrintableGlyphs) {
  const auto& glyphs = BitmapFontGlyphs();
  // Codes 32 to 126 inclusive make 126 - 32 + 1 = 95 glyphs.
  ASSERT_EQ(glyphs.size(), 95u);
  EXPECT_EQ(BitmapFontGlyph('A'), GlyphA);
  EXPECT_EQ(BitmapFontGlyph('0'), GlyphZero);
  EXPECT_TRUE(Blank(BitmapFontGlyph(' ')));
  // The loop starts at 33 because the space, code 32, is the one printable glyph that must be
  // blank.
  for (int code = 33; code <= 126; ++code) EXPECT_FALSE(Blank(BitmapFontGlyph(code))) << "code " << code;
  // Letters with a descender reach into the two rows below the baseline, capitals do not.
  EXPECT_NE(BitmapFontGlyph('g')[0] | BitmapFontGlyph('g')[1], 0);
  EXPECT_EQ(BitmapFontGlyph('B')[0] | BitmapFontGlyph('B')[1], 0);
}

TEST(BitmapFont, CodesOutsideThePrintableRangeAreBlank) {
  // 31 and 127 are the direct neighbours of the printable range, so an index check that is off by
  // one shows up here.
  for (int code : {0, 13, 31, 127, 128, 200, 255}) EXPECT_TRUE(Blank(BitmapFontGlyph(code))) << code;
}

TEST(DrawBitmapText, SendsNormalRasterPositionAndOneBitmapPerCharacter) {
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  DrawBitmapText({1, 2, 3}, {1, 2, 3}, "AB");
  ASSERT_EQ(gl.Names(), (std::vector<std::string>{"Normal3d", "RasterPos3d", "PixelStorei", "Bitmap", "Bitmap",
                                                  "Enable"}));
  // The normal has x and y negated and keeps z, while the raster position keeps x and y and
  // negates z: {1, 2, 3} becomes (-1, -2, 3) and (1, 2, -3).
  EXPECT_EQ(gl.Calls[0].Args, (std::vector<double>{-1, -2, 3}));
  EXPECT_EQ(gl.Calls[1].Args, (std::vector<double>{1, 2, -3}));
  // A glyph row is a single byte. With GL's default alignment of 4, each row would be read four
  // bytes apart and run past the 13 bytes.
  EXPECT_EQ(gl.Calls[2].Args, (std::vector<double>{GL_UNPACK_ALIGNMENT, 1}));
  // In order: width 8, height 13, origin (0, 2), advance (10, 0). The origin puts two rows below
  // the raster position, and the advance leaves two pixels between cells.
  EXPECT_EQ(gl.Calls[3].Args, (std::vector<double>{8, 13, 0, 2, 10, 0}));
  EXPECT_EQ(gl.Calls[3].Data, std::vector<std::uint8_t>(GlyphA.begin(), GlyphA.end()));
  const auto& b = BitmapFontGlyph('B');
  EXPECT_EQ(gl.Calls[4].Data, std::vector<std::uint8_t>(b.begin(), b.end()));
  // Lighting is switched on after the last bitmap, so it is on when the call returns, whatever it
  // was before.
  EXPECT_EQ(gl.Calls[5].Args, (std::vector<double>{GL_LIGHTING}));
}

TEST(DrawBitmapText, NonAsciiBytesAdvanceBlankAndEmptyTextDrawsNothing) {
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  // The text is handled byte by byte without decoding UTF-8, so these three bytes give three
  // bitmaps and an advance of 3 * 10 = 30.
  DrawBitmapText({0, 0, 0}, {0, 0, 1}, "\xC3\xA9\x7F");  // e acute (two bytes) and DEL
  const auto bitmaps = gl.Find("Bitmap");
  ASSERT_EQ(bitmaps.size(), 3u);
  double advance = 0;
  for (const auto& call : bitmaps) {
    advance += call.Args[4];
    EXPECT_EQ(call.Data, std::vector<std::uint8_t>(13, 0));
  }
  EXPECT_EQ(advance, 30);
  gl.Reset();
  DrawBitmapText({0, 0, 0}, {0, 0, 1}, "");
  EXPECT_EQ(gl.Count("Bitmap"), 0);
}

// Reads the glyph back from Mesa: bottom row first, MSB leftmost, two rows below the raster position.
TEST(DrawBitmapText, MesaDrawsTheGlyphBitsBelowAndRightOfTheRasterPosition) {
  testing::THeadlessSurface surface(64, 32);
  ASSERT_TRUE(surface.Valid()) << surface.Error();
  ASSERT_TRUE(surface.MakeCurrent());
  glViewport(0, 0, 64, 32);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const char ch : {'A', '0'}) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Needed on each pass, because DrawBitmapText leaves lighting enabled. The colour must also be
    // set before the call, since GL latches the current raster colour when the raster position is
    // set.
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    // Window pixel (10, 10): x = -1 + 2 * 10 / 64, y = -1 + 2 * 10 / 32.
    DrawBitmapText({-0.6875, -0.375, 0}, {0, 0, 1}, std::string(1, ch));
    // The cell covers x 10 to 17 and y 8 to 20. Two pixels more on each side give the origin (8,
    // 6) and the size 12 by 17, so stray pixels around the glyph are caught too.
    const auto pixels = surface.ReadPixels(8, 6, 12, 17);  // the glyph cell with a margin of two
    const auto& glyph = BitmapFontGlyph(ch);
    for (int row = 0; row < 17; ++row)
      for (int col = 0; col < 12; ++col) {
        const int gx = col - 2, gy = row - 2;  // glyph cell starts at pixel (10, 8)
        // The range checks come first, so that the margin never indexes outside the glyph or
        // shifts by a negative count. Column 0 tests bit 7.
        const bool expected = gx >= 0 && gx < 8 && gy >= 0 && gy < 13 && ((glyph[gy] >> (7 - gx)) & 1);
        const bool lit = pixels[(row * 12 + col) * 4] > 127;
        EXPECT_EQ(lit, expected) << ch << " at column " << gx << ", row " << gy;
      }
  }
  surface.DoneCurrent();
}

using testing::TRecordingScreen;

TEST(DrawTextMultiLine, SplitsOnALoneCarriageReturnAndAdvancesThirteenPixels) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\rb", {"a", "b"}},
      {"", {}},
      {"a\r", {"a"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\nb", {"a", "\nb"}},
      {"one line", {"one line"}},
      {"a\nb", {"a\nb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
    TRecordingScreen screen;
    // The return value is the height used: "a\r\rb" has three lines, the empty one included, and
    // returns 39, while an empty text returns 0.
    EXPECT_EQ(screen.DrawTextMultiLine(5, 100, c.text, true), int(13 * c.lines.size()));
    ASSERT_EQ(screen.Texts.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(screen.Texts[i].text, c.lines[i]);
      EXPECT_EQ(screen.Texts[i].anchor, (TVector{5, 100 + 13.0 * i, 1}));
    }
  }
}

TEST(DrawTextMultiLine, AnchorsOnTheGlobalPlaneWithoutIdentity) {
  TRecordingScreen screen;
  EXPECT_EQ(screen.DrawTextMultiLine(7, 8, "x\ry", false), 26);
  ASSERT_EQ(screen.Texts.size(), 2u);
  // With the flag false the anchors get z = 2, where the cases above, with true, get z = 1.
  EXPECT_EQ(screen.Texts[0].anchor, (TVector{7, 8, 2}));
  EXPECT_EQ(screen.Texts[1].anchor, (TVector{7, 21, 2}));
}

TEST(T3DScreen, TextHeightIsFixed) {
  TRecordingScreen screen;
  // The setter has no effect on the height, which stays at the 13 rows of a glyph.
  screen.SetTextHeight(40);
  EXPECT_EQ(screen.TextHeight(), 13);
}

TEST(T3DScreen, ColoursRedrawAtOnceButLightingOnlySwitches) {
  TRecordingScreen screen;
  screen.SetTextColor(RGBRed);
  EXPECT_EQ(screen.Events, (std::vector<std::string>{"Plot"}));
  EXPECT_EQ(screen.TextColor(), RGBRed);
  screen.SetScreenColor(RGBBlue);
  EXPECT_EQ(screen.Events, (std::vector<std::string>{"Plot", "Plot"}));
  // Drops the two Plot events, so that the next comparison also shows that switching the lighting
  // causes no redraw.
  screen.Events.clear();
  screen.SetLighting(true);
  screen.SetLighting(false);
  EXPECT_EQ(screen.Events, (std::vector<std::string>{"EnableLighting", "DisableLighting"}));
  EXPECT_FALSE(screen.Lighting());
}

TEST(T3DScreen, EnumerationsKeepTheirOrdinals) {
  // Comparing the integer value makes the test fail when an enumerator is inserted or moved ahead
  // of a checked one.
  EXPECT_EQ(int(TMoveDirection::mdRight), 4);
  EXPECT_EQ(int(TRotateDirection::rdInverse), 2);
  EXPECT_EQ(int(TZoomMode::zmLess), 2);
  EXPECT_EQ(int(TScissorPlane::spBackPlane), 1);
  EXPECT_EQ(int(TScissorType::stMinus), 1);
  EXPECT_EQ(int(T3DView::v3dIso2), 7);
  EXPECT_EQ(int(TRGBPalett::rpGray), 3);
}

}  // namespace
}  // namespace veltra
