// HarfBuzz's own shaping of a text in a font file, hinted for one-bit drawing and drawn by
// FreeType where HarfBuzz puts the glyphs: what the tests hold shaped text to.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HarfBuzzLine {
  // Each cluster's first unit and its x in whole pixels (its advances, rounded).
  std::vector<std::pair<size_t, int32_t>> clusters;
  int32_t width = 0;
  // The glyphs in `ink` (0xRRGGBB) on white, 0xFFFFFF, row by row.
  std::vector<uint32_t> pixels;
};

// Each glyph HarfBuzz gives `text` in `face`, at its size, hinted for one-bit drawing: its index
// and where it stands from the pen's start, in pixels (y upward), each cluster where the advances
// before it end, rounded to whole pixels, and its glyphs within it at HarfBuzz's advances and
// offsets; `width` receives the text's.
struct HarfBuzzGlyph {
  uint32_t index = 0;
  double x = 0, y = 0;
};
inline std::vector<HarfBuzzGlyph> HarfBuzzGlyphs(FT_Face face, const std::u16string& text,
                                                 std::vector<std::pair<size_t, int32_t>>* clusters = nullptr,
                                                 int32_t* width = nullptr) {
  std::vector<HarfBuzzGlyph> glyphs;
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(font, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  hb_position_t pen = 0, clusterPen = 0;
  int32_t clusterX = 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (i == 0 || infos[i].cluster != infos[i - 1].cluster) {
      clusterX += (pen - clusterPen + 32) >> 6;
      clusterPen = pen;
      if (clusters) clusters->emplace_back(infos[i].cluster, clusterX);
    }
    glyphs.push_back({infos[i].codepoint, clusterX + double(pen - clusterPen + positions[i].x_offset) / 64.0,
                      positions[i].y_offset / 64.0});
    pen += positions[i].x_advance;
  }
  if (width) *width = clusterX + ((pen - clusterPen + 32) >> 6);
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  return glyphs;
}

// `file` (its face `index` in a collection) at `ppem` pixels to the em, the pen at (x, baseline) of a
// `width` by `height` picture.
inline HarfBuzzLine ShapedByHarfBuzz(const std::string& file, int ppem, const std::u16string& text, int width,
                                     int height, int x, int baseline, uint32_t ink, long index = 0) {
  HarfBuzzLine line;
  line.pixels.assign(size_t(width) * size_t(height), 0xFFFFFF);
  FT_Library library = nullptr;
  FT_Face face = nullptr;  // both freed with the library
  if (FT_Init_FreeType(&library) != 0) return line;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) != 0)
    return FT_Done_FreeType(library), line;
  // Whole pixels: each glyph at the nearest pixel to its place in its cluster.
  for (const HarfBuzzGlyph& glyph : HarfBuzzGlyphs(face, text, &line.clusters, &line.width)) {
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bits = face->glyph->bitmap;
      const int left = x + int(std::floor(glyph.x + 0.5)) + face->glyph->bitmap_left;
      const int top = int(std::floor(baseline - glyph.y + 0.5)) - face->glyph->bitmap_top;
      for (int row = 0; row < int(bits.rows); ++row)
        for (int column = 0; column < int(bits.width); ++column)
          if ((bits.buffer[row * bits.pitch + column / 8] & (0x80 >> (column % 8))) && left + column >= 0 &&
              left + column < width && top + row >= 0 && top + row < height)
            line.pixels[size_t(top + row) * size_t(width) + size_t(left + column)] = ink;
    }
  }
  FT_Done_FreeType(library);
  return line;
}
