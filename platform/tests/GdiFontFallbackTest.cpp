// The faces that draw the characters a face lacks, with the pinned fonts and
// (ctest's platform_machine_fonts) with the machine's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/gdi/GdiExtra.h"
#include "platform/win32/WinLocale.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {
// A text drawn at 24 pixels in a face, on a canvas of its own; or at
// `height` pixels in a font of a character set, its baseline a height
// below the canvas' top, wherever its face puts the top of its cell.
struct Drawn : Canvas {
  Drawn(const char* face, const std::u16string& text, BYTE charSet = ANSI_CHARSET, int height = 0)
      : Canvas(1100, 60) {
    LOGFONTA lf{};
    lf.lfHeight = height != 0 ? -height : -24;
    lf.lfCharSet = charSet;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    old = SelectObject(dc(), CreateFontIndirectA(&lf));
    if (height != 0) SetTextAlign(dc(), TA_BASELINE);
    TextOutW(dc(), 10, height != 0 ? 10 + height : 10, text.data(), int(text.size()));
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
  // Ideographs (whose shapes differ from language to language) and kana in
  // the face of their text's language: the one the font's character set
  // names, else the user's locale's. Each row: the set, the locale's
  // language and the face; a row whose face is not installed is skipped.
  const std::tuple<BYTE, LANGID, const char*> languages[] = {
      {SHIFTJIS_CHARSET, 1033, "Noto Sans CJK JP"}, {GB2312_CHARSET, 1033, "Noto Sans CJK SC"},
      {CHINESEBIG5_CHARSET, 1033, "Noto Sans CJK TC"}, {HANGUL_CHARSET, 1033, "Noto Sans CJK KR"},
      {ANSI_CHARSET, 1041, "Noto Sans CJK JP"}, {DEFAULT_CHARSET, 2052, "Noto Sans CJK SC"},
      {ANSI_CHARSET, 1042, "Noto Sans CJK KR"}};
  const std::u16string han = u"\u9AA8\u76F4\u89D2\u6D77\u5199\u8AAC\u8A71\u4EE4\u306F\u30AB";
  int height = 20;  // each row a size of its own, a font realized for it
  for (const auto& [charSet, language, face] : languages) {
    SCOPED_TRACE(face);
    SetHeadlessSystemLanguage(language);
    Drawn arial("Arial", han, charSet, ++height), own(face, han, ANSI_CHARSET, height);
    char name[LF_FACESIZE] = {};
    GetTextFaceA(own.dc(), LF_FACESIZE, name);
    if (std::strcmp(name, face) != 0) {
      std::printf("[ SKIPPED ROW ] no %s among the fonts\n", face);
      continue;
    }
    EXPECT_EQ(arial.Differences(own, nullptr), 0);
  }
  SetHeadlessSystemLanguage(0);
}
