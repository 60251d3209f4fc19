// Emoji in a face of colour bitmaps, and the face an emoji falls back to,
// on the screen and on paper. The rows need the machine's Noto Color Emoji
// (ctest's platform_machine_fonts) and skip without it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiSnapshot.h"
#include "platform/print/WinPrint.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {

constexpr char kColourFace[] = "Noto Color Emoji";

// Whether a 0xRRGGBB pixel is of a colour, not of a grey.
bool Coloured(uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 48;
}

HFONT Font(const char* face, int height) {
  LOGFONTA lf{};
  lf.lfHeight = -height;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

bool ColourFaceInstalled() {
  Canvas canvas(10, 10);
  HGDIOBJ old = SelectObject(canvas.dc(), Font(kColourFace, 20));
  char name[LF_FACESIZE] = {};
  GetTextFaceA(canvas.dc(), LF_FACESIZE, name);
  DeleteObject(SelectObject(canvas.dc(), old));
  return std::strcmp(name, kColourFace) == 0;
}

struct EmojiRow {
  const char* face;
  std::u16string text;
  bool colour;  // drawn in colour, else in black and white
};

// Each sequence in the run's face (the colour face) or in the face its
// presentation asks for: single, with a skin tone, joined, a flag, a
// keycap, a tag sequence; an emoji of emoji presentation or with U+FE0F in
// colour, one with U+FE0E or of text presentation in black and white.
const EmojiRow kRows[] = {
    {kColourFace, u"\U0001F600", true},
    {kColourFace, u"\U0001F44D\U0001F3FD", true},
    {kColourFace, u"\U0001F3F3\uFE0F\u200D\U0001F308", true},
    {kColourFace, u"\U0001F1EB\U0001F1F7", true},
    {kColourFace, u"1\uFE0F\u20E3", true},
    {kColourFace, u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", true},
    {"Arial", u"\U0001F600", true},
    {"Arial", u"\u2764\uFE0F", true},
    {"Arial", u"\U0001F469\u200D\U0001F4BB", true},
    {"Arial", u"\u2764\uFE0E", false},
    {"Arial", u"\u2764", false},
};

}  // namespace

// On the screen: each row's sequence one glyph (its ink within an em and a
// half, its advance as wide), in colour or in black and white as its row
// says.
TEST(GdiColourEmoji, EachSequenceOneGlyphInTheColoursItAsks) {
  if (!ColourFaceInstalled()) GTEST_SKIP() << kColourFace << " is not installed";
  constexpr int kEm = 48;
  for (const EmojiRow& row : kRows) {
    SCOPED_TRACE(std::string(row.face) + " row " + std::to_string(&row - kRows));
    Canvas canvas(400, 100);
    HGDIOBJ old = SelectObject(canvas.dc(), Font(row.face, kEm));
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc(), reinterpret_cast<LPCWSTR>(row.text.data()), int(row.text.size()), &size);
    TextOutW(canvas.dc(), 20, 20, reinterpret_cast<LPCWSTR>(row.text.data()), int(row.text.size()));
    DeleteObject(SelectObject(canvas.dc(), old));
    const RECT ink = canvas.Ink();
    ASSERT_LT(ink.left, ink.right) << "nothing drawn";
    EXPECT_LE(ink.right - ink.left, kEm * 3 / 2);
    EXPECT_GT(size.cx, kEm / 2);
    EXPECT_LE(size.cx, kEm * 3 / 2);
    int coloured = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) coloured += Coloured(canvas.At(x, y));
    EXPECT_EQ(coloured > kEm * kEm / 10, row.colour) << coloured;
  }
}

// On paper: the rows printed, one a band, after a line of emoji and
// spaces in the colour face, the page drawn by pdftoppm: each row's band
// in colour as on the screen (the stand-in host's emoji-cjk script reads
// the page's text).
TEST(GdiColourEmoji, PrintedInTheColoursOfTheScreen) {
  if (!ColourFaceInstalled()) GTEST_SKIP() << kColourFace << " is not installed";
  char pattern[] = "/tmp/qvemojiXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, pdf = folder + "/emoji.pdf";
  constexpr int kBand = 150;  // printer pixels, 300 to the inch
  HDC dc = CreateDCA("winspool", "Qv Printer", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info{sizeof(DOCINFOA), "Emoji", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  HGDIOBJ before = SelectObject(dc, Font(kColourFace, 96));
  TextOutW(dc, 100, 20, reinterpret_cast<LPCWSTR>(u"\U0001F600 \U0001F44D \U0001F600"), 8);
  DeleteObject(SelectObject(dc, before));
  for (const EmojiRow& row : kRows) {
    HGDIOBJ old = SelectObject(dc, Font(row.face, 96));
    TextOutW(dc, 100, int(&row - kRows + 1) * kBand + 20, reinterpret_cast<LPCWSTR>(row.text.data()),
             int(row.text.size()));
    DeleteObject(SelectObject(dc, old));
  }
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ResetHeadlessPrinting();
  // At 100 dots to the inch a printer pixel is a third of one, the
  // printable area 25 dots in.
  ASSERT_EQ(std::system(("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + folder + "/page'").c_str()), 0);
  HBITMAP page = GdiReadPng((folder + "/page.png").c_str());
  ASSERT_NE(page, nullptr);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectA(page, sizeof section, &section), int(sizeof section));
  const BITMAP& bm = section.dsBm;
  for (const EmojiRow& row : kRows) {
    const int index = int(&row - kRows) + 1;
    SCOPED_TRACE(std::string(row.face) + " row " + std::to_string(index));
    int coloured = 0, inked = 0;
    for (int y = 25 + index * kBand / 3; y < 25 + (index + 1) * kBand / 3 && y < bm.bmHeight; ++y) {
      const auto* line = static_cast<const uint8_t*>(bm.bmBits) + ptrdiff_t(y) * bm.bmWidthBytes;
      for (int x = 0; x < bm.bmWidth; ++x) {
        const uint32_t rgb = uint32_t(line[4 * x + 2]) << 16 | uint32_t(line[4 * x + 1]) << 8 | line[4 * x];
        coloured += Coloured(rgb);
        inked += rgb != 0xFFFFFF;
      }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(coloured > 30, row.colour) << coloured;
  }
  DeleteObject(page);
  EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}
