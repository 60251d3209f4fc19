// The faces that draw the characters a face lacks, with the pinned fonts and
// (ctest's platform_machine_fonts) with the machine's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/GdiExtra.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {
// A text drawn at 24 pixels in a face, on a canvas of its own.
struct Drawn : Canvas {
  Drawn(const char* face, const std::u16string& text) : Canvas(1100, 60) {
    LOGFONTA lf{};
    lf.lfHeight = -24;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    old = SelectObject(dc(), CreateFontIndirectA(&lf));
    TextOutW(dc(), 10, 10, text.data(), int(text.size()));
  }
  ~Drawn() { DeleteObject(SelectObject(dc(), old)); }
  HGDIOBJ old;
};
}  // namespace

// A face is taken for a character only where its own character map has it
// (fontconfig lists U+F8FF for a Type 1 face that lacks it), so a character
// no face has shows the run's font's missing-glyph mark; characters that
// show nothing take no face and change no pixel; a danda stays in its
// words' face. (The stand-in host's every-script script draws the rest.)
TEST(GdiFontFallback, EachCharacterInAFaceThatHasItOrTheMark) {
  std::u16string ideographs = u"ok ", selected = u"ok ";
  for (int i = 0; i < 40; ++i) ideographs += u"\u4E00", selected += u"\u4E00\uFE00";
  const std::u16string pairs[][2] = {{u"a\uF8FFb", u"a\u0378b"}, {selected, ideographs},
                                     {u"W\u200Da\u200Cv\u2060e\uFE0Fs\u200Et\u200B!\U000E0100", u"Wavest!"}};
  for (const char* face : {"Arial", "Times New Roman"}) {
    SCOPED_TRACE(face);
    for (const auto& [drawn, shown] : pairs) {
      std::string first;
      Drawn a(face, drawn), b(face, shown);
      EXPECT_EQ(a.Differences(b, &first), 0) << first;
    }
    Drawn none(face, u"");
    TEXTMETRICA other{};
    for (UINT c : {0xF8FFu, 0x200Du, 0x200Cu, 0xFE00u, 0xFE0Fu, 0xE0100u})
      EXPECT_FALSE(GdiExtraGetFallbackMetrics(none.dc(), c, &other)) << std::hex << c;
  }
  for (const std::u16string word : {u"\u0928\u092E\u0915\u0964", u"\u0939\u093F\u0902\u0926\u0940\u0964"}) {
    Drawn arial("Arial", word), own("Noto Sans Devanagari", word);
    EXPECT_EQ(arial.Differences(own, nullptr), 0);
  }
}
