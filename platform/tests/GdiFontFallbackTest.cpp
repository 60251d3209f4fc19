// The fonts that draw the characters a face lacks, with the pinned set and,
// run again in a process without it, with the machine's own fonts: every
// character ends in a face that has it or in the missing-glyph mark,
// characters that show nothing draw nothing anywhere, and a script's
// punctuation stays in its face.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/GdiExtra.h"
#include "platform/tests/GdiTestCanvas.h"

namespace {

HFONT FontOf(const char* face, LONG height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// A text drawn in a face on a canvas of its own.
struct Drawn {
  Drawn(const char* face, const std::u16string& text, int width = 900) : canvas(width, 60) {
    old = SelectObject(canvas.dc(), FontOf(face, -24));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutW(canvas.dc(), 10, 10, text.data(), int(text.size()));
  }
  ~Drawn() { DeleteObject(SelectObject(canvas.dc(), old)); }
  Canvas canvas;
  HGDIOBJ old;
};

std::u16string Utf16(char32_t code) {
  if (code < 0x10000) return std::u16string(1, char16_t(code));
  return {char16_t(0xD800 + ((code - 0x10000) >> 10)), char16_t(0xDC00 + (code & 0x3FF))};
}

}  // namespace

// A face is taken for a character only where its own character map has it
// (fontconfig lists U+F8FF for a Type 1 face that lacks it), so no chain of
// fallbacks comes back to a face it passed: the private-use area, the
// symbol fonts' codes, Mac OS Roman's letters and a letter of every script
// measure and draw in Arial and Times New Roman, and a character no face
// draws shows the run's font's missing-glyph mark.
TEST(GdiFontFallback, EveryCharacterEndsInAFaceThatHasItOrInTheMark) {
  std::u16string text = u"a\uF8FFb";
  for (char32_t c = 0xE000; c <= 0xF8FF; c += 7) text += char16_t(c);
  for (char32_t c = 0xF020; c <= 0xF0FF; ++c) text += char16_t(c);
  for (char32_t c = 0x80; c <= 0x2FFFF; ++c) {
    const int script = uscript_getScript(UChar32(c), nullptr);
    static bool seen[USCRIPT_CODE_LIMIT] = {};
    if (script < 0 || script >= USCRIPT_CODE_LIMIT || seen[script] || !u_isalpha(UChar32(c))) continue;
    seen[script] = true;
    text += Utf16(c);
  }
  for (const char* face : {"Arial", "Times New Roman"}) {
    SCOPED_TRACE(face);
    Drawn all(face, text, 200);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(all.canvas.dc(), text.data(), int(text.size()), &size));
    EXPECT_GT(size.cx, LONG(text.size()));
    // The Apple logo, which no face here draws, is the face's own mark.
    TEXTMETRICA other{};
    EXPECT_FALSE(GdiExtraGetFallbackMetrics(all.canvas.dc(), 0xF8FF, &other));
    Drawn logo(face, u"\uF8FF");
    Drawn mark(face, u"\u0378");
    EXPECT_EQ(logo.canvas.Differences(mark.canvas, nullptr), 0);
  }
}

// A character that shows nothing (a joiner, a selector, a direction mark,
// a word joiner, a zero-width space) takes no face, no room and no ink:
// the text draws as it does without it, whatever fonts are installed.
TEST(GdiFontFallback, CharactersThatShowNothingChangeNothing) {
  const std::u16string ignorable = u"\u200D\u200C\u2060\uFE0F\u200E\u200B\uFE00\U000E0100";
  std::u16string ideographs = u"ok ", selected = u"ok ";
  for (int i = 0; i < 40; ++i) ideographs += u"\u4E00", selected += u"\u4E00\uFE00";
  const std::u16string letters = u"Wave";
  const std::u16string mixed = u"W\u200Da\u200Cv\u2060\uFE0Fe" + ignorable;
  for (const char* face : {"Arial", "Times New Roman"}) {
    SCOPED_TRACE(face);
    Drawn plain(face, ideographs, 1100), marked(face, selected, 1100);
    std::string first;
    EXPECT_EQ(marked.canvas.Differences(plain.canvas, &first), 0) << first;
    Drawn word(face, letters), joined(face, mixed);
    EXPECT_EQ(joined.canvas.Differences(word.canvas, &first), 0) << first;
    for (uint32_t c : {0x200Du, 0x200Cu, 0xFE00u, 0xFE0Fu, 0xE0100u, 0x2060u}) {
      TEXTMETRICA other{};
      EXPECT_FALSE(GdiExtraGetFallbackMetrics(plain.canvas.dc(), c, &other)) << std::hex << c;
    }
  }
}

// A character the run's font lacks is drawn in the face of the character
// before it where that face has it: Hindi's danda in the Devanagari face
// its words are drawn in, not in another script's that fontconfig sorts
// first; and so is a comma after the word in a face without one.
TEST(GdiFontFallback, AScriptsPunctuationStaysInItsFace) {
  for (const std::u16string text : {u"\u0928\u092E\u0915\u0964", u"\u0939\u093F\u0902\u0926\u0940\u0964\u0965"}) {
    Drawn arial("Arial", text), own("Noto Sans Devanagari", text);
    std::string first;
    EXPECT_EQ(arial.canvas.Differences(own.canvas, &first), 0) << first;
  }
}

// The rows above again, in a process without the pinned set: the
// machine's fonts.
TEST(GdiFontFallback, TheRowsHoldWithTheMachinesFonts) {
  const char* chosen = std::getenv("QV_FONTS");
  if (chosen == nullptr || std::string(chosen) != "pinned") GTEST_SKIP() << "run with the machine's fonts";
  namespace fs = std::filesystem;
  const fs::path out = fs::temp_directory_path() / ("qv-fallback-" + std::to_string(getpid()));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "env -u QV_FONTS '" + self + "' --gtest_filter='GdiFontFallback.*-*Machine*' > '" +
                              out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream read(out);
  const std::string said((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
  fs::remove(out);
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("[  PASSED  ] 3 tests"), std::string::npos) << said;
}
