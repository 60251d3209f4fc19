// The faces that draw the characters a face lacks, with the pinned fonts and
// (ctest's platform_machine_fonts) with the machine's own.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstring>
#include <string>

#include "platform/gdi/GdiExtra.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {
// A text drawn at 24 pixels in a face, on a canvas of its own.
struct Drawn : Canvas {
  Drawn(const char* face, const std::u16string& text, int width = 900) : Canvas(width, 60) {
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
// (fontconfig lists U+F8FF for a Type 1 face that lacks it): the private-use
// area, the symbol codes and a letter of every script draw, and a character
// no face has shows the run's font's missing-glyph mark. Characters that show
// nothing take no face and change no pixel. A danda stays in its words' face.
TEST(GdiFontFallback, EachCharacterInAFaceThatHasItOrTheMark) {
  std::u16string text = u"a\uF8FFb";
  for (char16_t c = 0xE000; c < 0xF8FF; c += 7) text += c;
  bool seen[USCRIPT_CODE_LIMIT] = {};
  for (UChar32 c = 0x80; c < 0x30000; ++c) {
    const int script = uscript_getScript(c, nullptr);
    if (!u_isalpha(c) || script < 0 || script >= USCRIPT_CODE_LIMIT || seen[script]) continue;
    seen[script] = true;
    text += c < 0x10000 ? std::u16string(1, char16_t(c))
                        : std::u16string{char16_t(0xD7C0 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
  }
  std::u16string ideographs = u"ok ", selected = u"ok ";
  for (int i = 0; i < 40; ++i) ideographs += u"\u4E00", selected += u"\u4E00\uFE00";
  const std::u16string pairs[][2] = {{u"\uF8FF", u"\u0378"}, {selected, ideographs},
                                     {u"W\u200Da\u200Cv\u2060e\uFE0Fs\u200Et\u200B!\U000E0100", u"Wavest!"}};
  for (const char* face : {"Arial", "Times New Roman"}) {
    SCOPED_TRACE(face);
    Drawn all(face, text, 100);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(all.dc(), text.data(), int(text.size()), &size));
    EXPECT_GT(size.cx, LONG(text.size()));
    TEXTMETRICA other{};
    for (UINT c : {0xF8FFu, 0x200Du, 0x200Cu, 0xFE00u, 0xFE0Fu, 0xE0100u})
      EXPECT_FALSE(GdiExtraGetFallbackMetrics(all.dc(), c, &other)) << std::hex << c;
    for (const auto& [drawn, shown] : pairs) {
      std::string first;
      Drawn a(face, drawn, 1100), b(face, shown, 1100);
      EXPECT_EQ(a.Differences(b, &first), 0) << first;
    }
  }
  for (const std::u16string word : {u"\u0928\u092E\u0915\u0964", u"\u0939\u093F\u0902\u0926\u0940\u0964"}) {
    Drawn arial("Arial", word), own("Noto Sans Devanagari", word);
    EXPECT_EQ(arial.Differences(own, nullptr), 0);
  }
}
