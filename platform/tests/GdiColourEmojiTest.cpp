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
#include <vector>

#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiSnapshot.h"
#include "platform/print/WinPrint.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {

constexpr char kColourFace[] = "Noto Color Emoji";

// The pixels of colour (not of a grey) of a 32-bit top-down bitmap's rows [top, bottom).
int Coloured(const BITMAP& bm, int top, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, int(bm.bmHeight)); ++y) {
    const auto* p = static_cast<const uint8_t*>(bm.bmBits) + ptrdiff_t(y) * bm.bmWidthBytes;
    for (int x = 0; x < bm.bmWidth; ++x, p += 4) n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 48;
  }
  return n;
}

HFONT Font(const char* face, int height) {
  LOGFONTA lf{};
  lf.lfHeight = -height;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Draws a text in a face at a height in pixels; its width.
LONG Draw(HDC dc, const char* face, int height, int y, const std::u16string& text) {
  HGDIOBJ old = SelectObject(dc, Font(face, height));
  SIZE size{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &size);
  TextOutW(dc, 20, y, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()));
  DeleteObject(SelectObject(dc, old));
  return size.cx;
}

struct EmojiRow {
  const char* face;
  std::u16string text;
  bool colour;  // drawn in colour, else in black and white
};

// Each sequence in the run's face (the colour face) or in the face its
// presentation asks for: single, with a skin tone, joined, a flag, a
// keycap, a tag sequence; an emoji of emoji presentation or with U+FE0F in
// colour, one with U+FE0E or of text presentation in black and white, in
// a run's face that has the character too.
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
    // A selector asks its face whatever the run's face has.
    {"Arial", u"\u263A\uFE0F", true},
    {"Times New Roman", u"\u2665\uFE0F", true},
    {kColourFace, u"\u263A\uFE0E", false},
};

}  // namespace

// On the screen, each row's sequence one glyph (its ink and its advance
// within an em and a half) in colour or in black and white as its row
// says; on paper (after a line of emoji and spaces in the colour face, one
// call of cairo's), the page drawn by pdftoppm, each row's band alike. The
// stand-in host's emoji-cjk script reads the page's text.
TEST(GdiColourEmoji, EachSequenceOneGlyphInItsColoursOnScreenAndPaper) {
  Canvas probe(10, 10);
  char name[LF_FACESIZE] = {};
  HGDIOBJ old = SelectObject(probe.dc(), Font(kColourFace, 20));
  GetTextFaceA(probe.dc(), LF_FACESIZE, name);
  DeleteObject(SelectObject(probe.dc(), old));
  if (std::strcmp(name, kColourFace) != 0) GTEST_SKIP() << kColourFace << " is not installed";
  char folder[] = "/tmp/qvemojiXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pdf = std::string(folder) + "/emoji.pdf", png = std::string(folder) + "/page";
  HDC printer = CreateDCA("winspool", "Qv Printer", nullptr, nullptr);
  DOCINFOA info{sizeof(DOCINFOA), "Emoji", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(printer, &info), 0);
  ASSERT_GT(StartPage(printer), 0);
  constexpr int kEm = 48, kBand = 150;  // printer pixels, 300 to the inch
  Draw(printer, kColourFace, 96, 20, u"\U0001F600 \U0001F44D \U0001F600");
  for (const EmojiRow& row : kRows) {
    SCOPED_TRACE(std::string(row.face) + " row " + std::to_string(&row - kRows));
    Canvas canvas(400, 100);
    const LONG width = Draw(canvas.dc(), row.face, kEm, 20, row.text);
    Draw(printer, row.face, 96, int(&row - kRows + 1) * kBand + 20, row.text);
    const RECT ink = canvas.Ink();
    EXPECT_GT(ink.right - ink.left, kEm / 2);
    EXPECT_LE(ink.right - ink.left, kEm * 3 / 2);
    EXPECT_GT(width, kEm / 2);
    EXPECT_LE(width, kEm * 3 / 2);
    const BITMAP screen{0, 400, 100, 1600, 1, 32, canvas.bits()};
    EXPECT_EQ(Coloured(screen, 0, 100) > kEm * kEm / 10, row.colour);
  }
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
  ResetHeadlessPrinting();
  // Each picture at 150 dots to the inch, and written once however often
  // it stands: the first line's two smiles are one image, its thumb another.
  std::vector<int> images;
  FILE* listed = popen(("pdfimages -list '" + pdf + "' | awk '$3 == \"image\" { print $11, $13 }'").c_str(), "r");
  for (int id, dpi; listed != nullptr && fscanf(listed, "%d %d", &id, &dpi) == 2;) {
    images.push_back(id);
    EXPECT_GE(dpi, 150) << "image " << id;
  }
  if (listed != nullptr) pclose(listed);
  ASSERT_GE(images.size(), 3u);
  EXPECT_EQ(images[0], images[2]);
  EXPECT_NE(images[0], images[1]);
  // At 100 dots to the inch a printer pixel is a third of one, the
  // printable area 25 dots in.
  ASSERT_EQ(std::system(("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
  HBITMAP page = GdiReadPng((png + ".png").c_str());
  DIBSECTION paper{};
  ASSERT_EQ(GetObjectA(page, sizeof paper, &paper), int(sizeof paper));
  for (const EmojiRow& row : kRows) {
    const int band = 25 + int(&row - kRows + 1) * kBand / 3;
    EXPECT_EQ(Coloured(paper.dsBm, band, band + kBand / 3) > 30, row.colour) << "row " << &row - kRows;
  }
  DeleteObject(page);
  EXPECT_EQ(std::system(("rm -rf '" + std::string(folder) + "'").c_str()), 0);
}
