// Emoji in a face of colour bitmaps, and the face an emoji falls back to,
// on the screen and on paper. The rows need the machine's Noto Color Emoji
// (ctest's platform_machine_fonts) and skip without it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
    if (row.colour) {
      EXPECT_GT(coloured, kEm * kEm / 10);
    } else {
      EXPECT_EQ(coloured, 0);
    }
  }
}

// On paper: the rows printed, one a band, the page drawn by pdftoppm: each
// row's band in colour as on the screen, and the PDF's text holds each
// colour row's characters.
TEST(GdiColourEmoji, PrintedInTheColoursOfTheScreenWithTheirText) {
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
  for (const EmojiRow& row : kRows) {
    HGDIOBJ old = SelectObject(dc, Font(row.face, 96));
    TextOutW(dc, 100, int(&row - kRows) * kBand + 20, reinterpret_cast<LPCWSTR>(row.text.data()),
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
  std::string text;
  if (FILE* pipe = popen(("pdftotext -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  for (const EmojiRow& row : kRows) {
    const int index = int(&row - kRows);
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
    if (row.colour) {
      EXPECT_GT(coloured, 30);
      std::string utf8;
      for (size_t i = 0; i < row.text.size(); ++i) {
        char32_t c = row.text[i];
        if (c >= 0xD800 && c < 0xDC00) c = 0x10000 + ((c - 0xD800) << 10) + (row.text[++i] - 0xDC00);
        // The selectors, joiners and tags show nothing and may stay out.
        if (c == 0xFE0F || c == 0x200D || (c >= 0xE0000 && c <= 0xE007F)) continue;
        if (c < 0x80) {
          utf8 += char(c);
        } else if (c < 0x10000) {
          utf8 += {char(0xE0 | c >> 12), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
          utf8 += {char(0xF0 | c >> 18), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                   char(0x80 | (c & 0x3F))};
        }
        EXPECT_NE(text.find(utf8), std::string::npos) << "character " << std::hex << uint32_t(c);
        utf8.clear();
      }
    } else {
      EXPECT_EQ(coloured, 0);
    }
  }
  DeleteObject(page);
  EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}
