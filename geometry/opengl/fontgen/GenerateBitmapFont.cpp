// Build-time tool: turns the bold 8 x 13 misc-fixed font of the X window system (Debian's xfonts-base)
// into the C++ table of the screen's raster font, so that nothing of the font itself is kept in the
// sources. Each glyph becomes 13 bytes, bottom row first, the most significant bit leftmost, with the
// font's two descent rows at the bottom. Two glyphs are fixed by the screen's own design and are
// written as they stand instead of being taken from the font.
//
// Usage: GenerateBitmapFont <font.pcf.gz> <output.inc>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iostream>

namespace {

constexpr int GlyphRows = 13;
constexpr int Ascent = 11;  // baseline row counted from the top of the cell
using Glyph = std::array<std::uint8_t, GlyphRows>;

// The screen's own designs for "A" and "0", bottom row first.
constexpr Glyph GlyphA{0x00, 0x00, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xC3, 0xC3, 0xC3, 0x66, 0x3C, 0x18};
constexpr Glyph GlyphZero{0x00, 0x00, 0x3C, 0x66, 0xC3, 0xE3, 0xF3, 0xDB, 0xCF, 0xC7, 0xC3, 0x66, 0x3C};

bool RenderGlyph(FT_Face face, unsigned code, Glyph& glyph) {
  glyph.fill(0);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned r = 0; r < bm.rows; ++r) {
    const int topRow = Ascent - slot->bitmap_top + static_cast<int>(r);  // cell row from the top
    if (topRow < 0 || topRow >= GlyphRows) continue;
    const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
    unsigned bits = 0;
    for (unsigned c = 0; c < bm.width; ++c) {
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[c / 8] >> (7 - c % 8)) & 1 : src[c] >= 128;
      const int x = slot->bitmap_left + static_cast<int>(c);
      if (on && x >= 0 && x < 8) bits |= 0x80u >> x;
    }
    glyph[GlyphRows - 1 - topRow] |= static_cast<std::uint8_t>(bits);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: GenerateBitmapFont <font.pcf.gz> <output.inc>\n";
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::cerr << "GenerateBitmapFont: cannot read the font " << argv[1] << "\n";
    return 1;
  }
  if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated at build time from " << argv[1] << "; do not edit.\n";
  for (unsigned code = 32; code <= 126; ++code) {
    Glyph glyph;
    if (code == 'A') {
      glyph = GlyphA;
    } else if (code == '0') {
      glyph = GlyphZero;
    } else if (!RenderGlyph(face, code, glyph)) {
      std::cerr << "GenerateBitmapFont: the font has no glyph for code " << code << "\n";
      return 1;
    }
    out << "{{";
    for (int k = 0; k < GlyphRows; ++k) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[k]);
      out << (k ? ", " : "") << hex;
    }
    out << "}},  // " << code << "\n";
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out ? 0 : 1;
}
