// Line composition over real engines and the Liberation fonts: records of
// empty and ended texts, break rules, forced breaks, tabs to default stops,
// interline, stores that fail, and incremental composition against a whole
// rebuild after seeded random edits.
#include "engine/xMorvaLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unicode/ubrk.h>

#include "engine/tests/CompositionFixture.h"
#include "testsupport/InstalledFace.h"
#include "engine/xMorvaDocumentEngineServices.h"
#include "framework/core/intl/Clusters.h"

namespace {

TEST_F(Composition, EmptyAndEndedTexts) {
  Load(Stream());
  ASSERT_EQ(0, lines.ComposeAll(font));
  ASSERT_EQ(lines.GetLineCount(), 1);
  EXPECT_EQ(lines.GetLine(0).bytes, 0u);
  EXPECT_EQ(lines.GetLine(0).positions, 0);
  EXPECT_EQ(lines.GetLine(0).flags, kLineFirstOfParagraph | kLineLastOfText);

  Load(Stream().Text(u"One\r"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  ASSERT_EQ(lines.GetLineCount(), 2);
  EXPECT_EQ(lines.GetLine(0).bytes, 8u);
  EXPECT_EQ(lines.GetLine(0).flags, kLineFirstOfParagraph | kLineLastOfParagraph);
  EXPECT_EQ(lines.GetLine(1).bytes, 0u);
  EXPECT_EQ(lines.GetLine(1).flags, kLineFirstOfParagraph | kLineLastOfText);
  EXPECT_EQ(lines.GetTotalHeight(), lines.GetLine(0).height + lines.GetLine(1).height);
}

TEST_F(Composition, BreaksAtTheLastSpaceThatFits) {
  // Words of "w" until the line is full.
  std::u16string text;
  while (Width(text + u"www ") <= 200) text += u"www ";
  const std::u16string first = text;
  text += u"www www";
  Load(Stream().Text(text));
  ASSERT_EQ(0, lines.ComposeAll(font));
  ASSERT_EQ(lines.GetLineCount(), 2);
  const xMorvaLineRecord& line = lines.GetLine(0);
  EXPECT_EQ(line.bytes, 2 * first.size());  // the space it broke at included
  EXPECT_NEAR(line.width, Width(first.substr(0, first.size() - 1)), 1e-3);
  EXPECT_EQ(line.flags, kLineFirstOfParagraph | kLineBreakAtSpace);
  EXPECT_EQ(line.spaces, int32_t(first.size() / 4) - 1);
  EXPECT_EQ(lines.GetLine(1).flags, kLineLastOfText);
  EXPECT_EQ(SumBytes(), engine.GetStreamSize());
  EXPECT_EQ(SumPositions(), PositionsOf(StreamBytes(engine)));
}

void ExpectLikeAWholeComposition(xMorvaLines& lines, xMorvaLines& whole, xMorvaEngine& engine,
                                 xMorvaFont& font, int step);

struct ForcedCase {
  const char* name;
  int32_t textWidth;
  Bytes text;
  int32_t positions;
};

// A word wider than the line is cut where a unit no longer fits; a unit
// wider than the line, a line of no width, or one that begins with a (hidden)
// soft hyphen holds one unit. A soft hyphen typed in lays out as the whole.
TEST_F(Composition, ForcedBreaksAlwaysProgress) {
  const Bytes hyphen = Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
  const auto hyphened = [&](const char16_t* after) -> Bytes { return Stream().Record(kPropSize, 14).Text(u"W").Raw(hyphen).Text(after); };
  const ForcedCase cases[] = {
      {"long word", 60, Stream().Text(u"abcdefghijklmnopqrstuvwxyz"), 26},
      {"unit wider than the line", 3, Stream().Text(u"MMM"), 3},
      {"no width", 0, Stream().Text(u"abc"), 3},
      {"negative width", -50, Stream().Text(u"ab"), 2},
      {"soft hyphen before an ideograph", 12, hyphened(u"\u845B"), 3},
      {"soft hyphen before ideographs", 12, hyphened(u"\u4EAC\u845B"), 4},
      {"soft hyphen after a letter that fits", 24, hyphened(u"\u845B"), 3},
  };
  for (const ForcedCase& c : cases) {
    document.textWidth = c.textWidth;
    Load(c.text);
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    EXPECT_EQ(SumBytes(), engine.GetStreamSize()) << c.name;
    EXPECT_EQ(SumPositions(), c.positions) << c.name;
    EXPECT_GT(lines.GetLineCount(), 1) << c.name;
    const Bytes laidOut = StreamBytes(engine);
    const auto item = [&](uint32_t at) { return ReadStreamItem(&laidOut[at], uint32_t(laidOut.size() - at)); };
    uint32_t start = 0;
    for (int32_t i = 0; i < lines.GetLineCount(); start += lines.GetLine(i++).bytes) {
      const xMorvaLineRecord& r = lines.GetLine(i);
      EXPECT_GE(r.positions, 1) << c.name << " line " << i;
      const bool last = i + 1 == lines.GetLineCount();
      EXPECT_TRUE(last || (r.flags & (kLineForcedBreak | kLineBreakAtSoftHyphen))) << c.name;
      EXPECT_TRUE(i == 0 || (r.flags & kLineContinuesWord)) << c.name;
      int32_t characters = 0;  // wider than the line only with one; as wide as it measures
      for (uint32_t at = start; at < start + r.bytes; at += item(at).size) characters += item(at).kind == StreamItem::kUnit;
      EXPECT_TRUE(last || c.textWidth <= 3 || r.width <= c.textWidth || characters == 1) << c.name;
      int32_t height = 0;
      EXPECT_NEAR(lines.MeasureToOffset(font, start, start + r.bytes, i, height), r.width, 0.01) << i;
      EXPECT_GT(r.width, 0) << c.name << " line " << i;
    }
    Bytes without = c.text;
    const auto at = std::search(without.begin(), without.end(), hyphen.begin(), hyphen.end());
    if (at == without.end()) continue;
    const auto offset = uint32_t(at - without.begin());
    without.erase(at, at + ptrdiff_t(hyphen.size()));
    Load(without);
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    const xMorvaLines::Change change = lines.RemoveForChange(offset, offset);
    ASSERT_EQ(0, engine.InsertBytes(offset, hyphen.data(), uint32_t(hyphen.size())));
    ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, offset + uint32_t(hyphen.size())));
    EXPECT_EQ(laidOut, StreamBytes(engine)) << c.name;
    xMorvaLines whole(&document, &engine, 0, 4);
    ExpectLikeAWholeComposition(lines, whole, engine, font, int(&c - cases));
  }
}

// A word of conjuncts wider than the line is never cut between a virama and its letter.
TEST_F(Composition, AForcedBreakNeverPartsALetterFromItsVirama) {
  std::u16string word;
  for (int i = 0; i < 8; ++i) word += u"\u179F\u17D2\u179A\u17B8\u1781\u17D2\u1789\u17BB\u17C6\u0915\u094D\u0937";
  for (document.textWidth = 20; document.textWidth <= 120; document.textWidth += 4) {
    Load(Stream().Text(word));
    ASSERT_EQ(0, lines.ComposeAll(font));
    for (int32_t i = 0, at = 0; i + 1 < lines.GetLineCount(); ++i) {
      at += lines.GetLine(i).positions;
      EXPECT_FALSE(word[size_t(at) - 1] == u'\u17D2' || word[size_t(at) - 1] == u'\u094D') << document.textWidth;
    }
  }
}

// A paragraph whose letters carry their marks as units of their own, or
// whose words hold joiners, selectors or zero-width spaces, breaks into the
// lines of the text it looks as, whatever fonts draw it: the same number of
// lines, each as wide, as tall and with as many spaces a justified line
// widens. Each row: the words, and the words they look as.
TEST_F(Composition, MarksAndJoinersBreakLinesAsTheTextTheyShow) {
  const struct {
    const char* name;
    std::u16string words;
    std::u16string looksAs;
  } rows[] = {
      {"Vietnamese", u"Ha\u0300 No\u0323\u0302i pho\u031B\u0309 bo\u0300 Vie\u0323\u0302t ",
       u"H\u00E0 N\u1ED9i ph\u1EDF b\u00F2 Vi\u1EC7t "},
      {"French", u"cafe\u0301 nai\u0308ve e\u0301te\u0301 ", u"caf\u00E9 na\u00EFve \u00E9t\u00E9 "},
      // Where a colour emoji face is installed, U+FE0F takes the heart to it.
      {"joiners", WithoutColourSelected(u"a\u200Db\u200Cc \u0645\u06CC\u200C\u062E\u0648 \u2764\uFE0Fx ", u"\u2764\uFE0F"),
       WithoutColourSelected(u"abc \u0645\u06CC\u062E\u0648 \u2764x ", u"\u2764")},
      {"selected ideographs", u"ok \u4E00\uFE00\u4E00\u200B\u4E00\U000E0100\u4E00\uFE0F\u4E00\uFE00", u"ok \u4E00\u4E00\u4E00\u4E00\u4E00"},
      // An arrow after half a pair alone stands apart from the letter
      // before, as after a word joiner.
      {"half a pair alone", std::u16string(u"the v") + char16_t(0xD83D) + u"\u20D7 vector ", u"the v\u2060\u20D7 vector "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<float> widths[2];
    for (int which = 0; which < 2; ++which) {
      std::u16string text;
      for (int i = 0; i < 12; ++i) text += which == 0 ? row.words : row.looksAs;
      Load(Stream().Text(text));
      ASSERT_EQ(0, lines.ComposeAll(font));
      EXPECT_EQ(SumBytes(), engine.GetStreamSize());
      for (int32_t i = 0; i < lines.GetLineCount(); ++i) {
        const xMorvaLineRecord& r = lines.GetLine(i);
        widths[which].insert(widths[which].end(), {r.width, float(r.height), float(r.spaces)});
      }
    }
    EXPECT_GT(widths[1].size(), 2u);
    EXPECT_EQ(widths[0], widths[1]);
  }
}

// Thai, Khmer, Lao and Myanmar lines break where the dictionary ends a word, never
// by force. Each row: a sentence (twelve times over) and where its words end.
TEST_F(Composition, ScriptsWithoutSpacesBreakBetweenWords) {
  const std::tuple<const char*, std::u16string, std::vector<int32_t>> rows[] = {
      {"Thai", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32"
               u"\u0E17\u0E35\u0E48\u0E2A\u0E27\u0E22\u0E07\u0E32\u0E21", {4, 7, 11, 15, 18, 24}},
      {"Khmer", u"\u1781\u17D2\u1789\u17BB\u17C6\u179F\u17D2\u179A\u179B\u17B6\u1789\u17CB\u1797\u17B6\u179F"
                u"\u17B6\u1781\u17D2\u1798\u17C2\u179A", {5, 12, 21}},
      {"Lao", u"\u0E9E\u0EB2\u0EAA\u0EB2\u0EA5\u0EB2\u0EA7\u0EC0\u0E9B\u0EB1\u0E99\u0E9E\u0EB2\u0EAA\u0EB2"
              u"\u0E97\u0EB5\u0EC8\u0E87\u0EB2\u0EA1", {4, 7, 11, 15, 18, 21}},
      {"Myanmar", u"\u1019\u103C\u1014\u103A\u1019\u102C\u1005\u102C\u101E\u100A\u103A\u101C\u103E\u1015\u101E"
                  u"\u100A\u103A", {6, 8, 11, 14, 17}},
  };
  for (const auto& [name, sentence, wordEnds] : rows) {
    SCOPED_TRACE(name);
    document.textWidth = 260;
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += sentence;
    Load(Stream().Text(text));
    ASSERT_EQ(0, lines.ComposeAll(font));
    ASSERT_GT(lines.GetLineCount(), 2);
    for (int32_t i = 0, start = 0; i + 1 < lines.GetLineCount(); ++i) {
      const xMorvaLineRecord& r = lines.GetLine(i);
      const int32_t inSentence = (start += r.positions) % int32_t(sentence.size());
      EXPECT_TRUE(inSentence == 0 || std::count(wordEnds.begin(), wordEnds.end(), inSentence) == 1)
          << "line " << i + 1 << " starts at " << start;
      EXPECT_TRUE((r.flags & kLineForcedBreak) == 0 && r.width <= 260) << "line " << i;
    }
  }
}

// Where ICU's line break iterator breaks `text`, its start and end too.
std::vector<int32_t> LineBreaksOfICU(const std::u16string& text) {
  std::vector<int32_t> breaks;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* line =
      ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
  for (int32_t at = ubrk_first(line); at != UBRK_DONE; at = ubrk_next(line)) breaks.push_back(at);
  ubrk_close(line);
  return breaks;
}

// A run of Thai after punctuation, or punctuation between runs, breaks
// where ICU's line break iterator breaks the whole text, never by force: in
// a 61-pixel column each line starts at one of its breaks. Each row is
// twelve times over.
TEST_F(Composition, ThaiAfterPunctuationBreaksWhereICUDoes) {
  for (const std::u16string sentence : {u"\u0E14\u0E35\u0E21\u0E32\u0E01!\u0E40\u0E21\u0E37\u0E2D\u0E07\u0E44\u0E17\u0E22",
                                        u"!\u0E40\u0E21\u0E37\u0E2D\u0E07\u0E44\u0E17\u0E22\u0E14\u0E35\u0E21\u0E32\u0E01 ",
                                        u"\u0E40\u0E21\u0E37\u0E2D\u0E07\u2026\u0E44\u0E17\u0E22\u0E14\u0E35\u0E21\u0E32\u0E01 "}) {
    document.textWidth = 61;
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += sentence;
    const std::vector<int32_t> breaks = LineBreaksOfICU(text);
    Load(Stream().Text(text));
    ASSERT_EQ(0, lines.ComposeAll(font));
    ASSERT_GT(lines.GetLineCount(), 2);
    for (int32_t i = 0, start = 0; i + 1 < lines.GetLineCount(); ++i) {
      const xMorvaLineRecord& r = lines.GetLine(i);
      start += r.positions;
      EXPECT_EQ(std::count(breaks.begin(), breaks.end(), start), 1) << "line " << i + 1 << " starts at " << start;
      EXPECT_TRUE((r.flags & kLineForcedBreak) == 0 && r.width <= 61) << "line " << i;
    }
  }
}

// Where a run of Thai, Myanmar, Hangul, ideographs or kana meets other
// text, and between the characters of such a run, lines start only where
// ICU's line break iterator breaks the whole text:
// never with the space after a word, a comma, a full stop or a closing
// bracket, never between two em dashes or after an opening bracket, and
// never cut by force. In narrower columns a line is cut by force only
// inside a piece ICU keeps whole that is wider than the column, wherever
// the line before began, and passes the column only with one character.
// Each row: a sentence, twelve times over, composed in columns from half
// the width of the widest piece ICU keeps whole on.
TEST_F(Composition, ScriptsMeetingOtherTextBreakWhereICUDoes) {
  const std::pair<const char*, std::u16string> rows[] = {
      {"Latin before Thai", u"\u0E20\u0E32\u0E29\u0E32!x\u0E44\u0E17\u0E22"},
      {"Latin before Myanmar", u"\u1019\u103C\u1014\u103A\u1019\u102C\u2026x\u1005\u102C\u1038"},
      {"Korean", u"\uC548\uB155\uD558\uC138\uC694! 2026\uB144 12\uC6D4 8\uC77C, Seoul\uC5D0\uC11C \uD3B8\uC9C0\uB97C "
                 u"\uC501\uB2C8\uB2E4. \uC790\uB8CC(PDF 12\uCABD)\uB97C \uBBF8\uB9AC \uC77D\uC5B4 \uC8FC\uC138\uC694. "},
      {"Chinese", u"\u6211\u4EEC\u4ECA\u5929\u53BB\uFF0C\u300C\u5317\u4EAC\u300D\u3002\u597D\uFF01"},
      {"Japanese", u"\u3053\u308C\u306F\u300C\u30C6\u30B9\u30C8\u300D\u3067\u3059\u3002\u30C1\u30E7\u30C3\u30C8\u3063\u3066\u3002"},
      {"em dashes", u"\u4ED6\u4ED6\u4ED6\u4ED6\u4ED6\u4ED6\u8BF4\u2014\u2014\u597D\u3002"},
      {"two spaces", u"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587  \u4E2D\u6587"},
      {"closing bracket after a space, comma after a dash", u"\u4E2D\u6587\u4E2D \u300D\u6587\u4E2D\u2014\u3001\u6587"},
      {"opening bracket, spaces", u"\u4E2D\u6587\u4E2D\u300E \uBC76!  \u4E2D\u6587"},
      {"Latin around", u"\u4E2D\u6587 English\u2014\u4E2D\u6587 (PDF) \u6587-\u4E2D"},
      {"Myanmar after a mark", u"\u1005\u102C\u1038!\u1000\u103B\u1031\u102C\u1004\u103A\u1038\u101E\u100A\u103A\u1014"
                               u"\u103E\u1004\u1037\u103A\u1005\u102C\u1038"},
      {"Khmer", u"\u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A\u1787\u17B6\u1797\u17B6\u179F\u17B6\u1795\u17D2"
                u"\u179B\u17BC\u179C\u1780\u17B6\u179A\u179A\u1794\u179F\u17CB\u1794\u17D2\u179A\u1791\u17C1\u179F\u1780"
                u"\u1798\u17D2\u1796\u17BB\u1787\u17B6"},
  };
  for (const auto& [name, sentence] : rows) {
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += sentence;
    const std::vector<int32_t> breaks = LineBreaksOfICU(text);
    // Each piece ICU keeps whole, as wide as it lays out alone.
    document.textWidth = 10000;
    std::vector<int32_t> pieceWidths;
    int32_t narrowest = 0;
    for (size_t i = 1; i < breaks.size(); ++i) {
      Load(Stream().Text(text.substr(size_t(breaks[i - 1]), size_t(breaks[i] - breaks[i - 1]))));
      ASSERT_EQ(0, lines.ComposeAll(font));
      pieceWidths.push_back(int32_t(std::ceil(lines.GetLine(0).width)) + 1);
      narrowest = std::max(narrowest, pieceWidths.back());
    }
    Load(Stream().Text(text));
    for (int32_t width = narrowest / 2; width < narrowest + 120; width += 3) {
      SCOPED_TRACE(testing::Message() << name << " in " << width);
      document.textWidth = width;
      ASSERT_EQ(0, lines.ComposeAll(font));
      ASSERT_GT(lines.GetLineCount(), 2);
      std::vector<int32_t> wrongStarts, forced;
      for (int32_t i = 0, start = 0; i + 1 < lines.GetLineCount(); ++i) {
        const xMorvaLineRecord& r = lines.GetLine(i);
        const int32_t lineStart = start;
        start += r.positions;
        const auto piece = std::upper_bound(breaks.begin(), breaks.end(), start) - breaks.begin() - 1;
        if (breaks[size_t(piece)] != start && pieceWidths[size_t(piece)] <= width) wrongStarts.push_back(start);
        const bool oneCharacter = ClusterBoundaryAfter(text.data(), int32_t(text.size()), lineStart) >= start;
        if (r.width > float(width) ? !oneCharacter : width >= narrowest && (r.flags & kLineForcedBreak) != 0)
          forced.push_back(i);
      }
      EXPECT_EQ(wrongStarts, std::vector<int32_t>()) << "lines that start where ICU does not break";
      EXPECT_EQ(forced, std::vector<int32_t>()) << "lines cut by force or too wide";
    }
  }
}

// A paragraph after one that ends with a virama, a coeng or a joiner
// begins with a character of its own: its lines are those it has after
// any other paragraph, composed whole or after the Return that made it.
// Each row: the end of the paragraph before, and the one after.
TEST_F(Composition, AParagraphDoesNotJoinTheEndOfTheOneBefore) {
  const std::pair<std::u16string, std::u16string> rows[] = {
      {u"\u1781\u17D2", u"\u1798\u17C2\u179A\u179F\u17B6\u179B\u17B6\u179A\u17C0\u1793"},
      {u"\u0915\u094D", u"\u0937\u093E \u0915\u094D\u0937\u093E"},
  };
  for (const auto& [end, next] : rows) {
    Load(Stream().Text(u"x\r" + next));
    ASSERT_EQ(0, lines.ComposeAll(font));
    const float alone = lines.GetLine(1).width;
    Load(Stream().Text(end + u"\r" + next));
    ASSERT_EQ(0, lines.ComposeAll(font));
    EXPECT_FLOAT_EQ(lines.GetLine(1).width, alone);
  }
}

// Long runs of units that hold together: a line starts only where ICU's
// character iterator over the whole text finds an edge, and a character of
// tens of thousands of code points costs a walk over it, as a short one
// does. Each row: the text, and how many lines it takes in 200 pixels.
TEST_F(Composition, LongRunsOfUnitsThatHoldTogether) {
  std::u16string flags;
  for (int i = 0; i < 40; ++i) flags += i % 2 == 0 ? u"\U0001F1EB\U0001F1F7" : u"\U0001F1EF\U0001F1F5";
  std::u16string women = u"\U0001F469";
  for (int i = 0; i < 5000; ++i) women += u"\u200D\U0001F469";
  const struct {
    const char* name;
    std::u16string text;
    int32_t lines;  // 0: more than one
  } rows[] = {
      {"forty thousand zero-width joiners", std::u16string(40000, u'\u200D') + u"x", 1},
      {"forty flags", flags, 0},
      {"one character of 10,001 joined women", women, 1},
      {"one character of 30,000 leading jamo", std::u16string(30000, u'\u1100'), 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Load(Stream().Text(row.text));
    ASSERT_EQ(0, lines.ComposeAll(font));
    EXPECT_EQ(SumPositions(), int32_t(row.text.size()));
    EXPECT_EQ(SumBytes(), engine.GetStreamSize());
    EXPECT_TRUE(row.lines == 0 ? lines.GetLineCount() > 1 : lines.GetLineCount() == row.lines) << lines.GetLineCount();
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* characters = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(row.text.data()),
                                           int32_t(row.text.size()), &status);
    for (int32_t i = 1, start = 0; i < lines.GetLineCount(); ++i) {
      start += lines.GetLine(i - 1).positions;
      EXPECT_TRUE(ubrk_isBoundary(characters, start)) << "line " << i + 1 << " starts at " << start;
    }
    ubrk_close(characters);
  }
}

// A tab to a default stop beyond the edge starts a new line once; a tab
// that fits nowhere stays on its line, marked, and composition ends.
TEST_F(Composition, DefaultTabThatDoesNotFit) {
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  std::u16string text;
  while (Width(text + u"m") <= 195) text += u"m";
  Load(Stream().Text(text).Raw(tab).Text(u"x"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  ASSERT_GE(lines.GetLineCount(), 2);
  EXPECT_TRUE(lines.GetLine(0).flags & kLineForcedBreak);
  EXPECT_EQ(lines.GetLine(0).bytes, 2 * text.size());
  EXPECT_TRUE(lines.GetLine(1).flags & kLineContinuesWord);
  EXPECT_EQ(SumBytes(), engine.GetStreamSize());

  // A column narrower than the default interval: no stop fits anywhere.
  document.textWidth = 10;
  Load(Stream().Raw(tab).Raw(tab).Text(u"a"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  EXPECT_EQ(SumBytes(), engine.GetStreamSize());
  EXPECT_TRUE(lines.GetLine(0).flags & kLineForcedBreak);
  EXPECT_LE(lines.GetLineCount(), 4);
}

TEST_F(Composition, InterlineAddsFontHeightsAndZeroIsSingle) {
  Load(Stream().Text(u"x"));
  lines.ComposeAll(font);
  const int32_t single = lines.GetLine(0).height;
  const int32_t fontHeight = font.GetAscent() + font.GetDescent();
  struct Case { int32_t interline, height; } cases[] = {
      {10, single}, {20, single + fontHeight}, {5, single - fontHeight / 2},
      {0, single}, {-7, single}};
  for (const Case& c : cases) {
    Load(Stream().Record(kPropInterline, c.interline).Text(u"x"));
    ASSERT_EQ(0, lines.ComposeAll(font));
    EXPECT_EQ(lines.GetLine(0).height, c.height) << c.interline;
  }
}

// An underline met inside a line deepens the line to the room its kind
// draws in, as one of the same font and size before it left none.
TEST_F(Composition, AnUnderlineDeepensTheLineItIsMetOn) {
  Load(Stream().Text(u"x"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  const int32_t plain = lines.GetLine(0).height - lines.GetLine(0).ascent;
  const int32_t t = font.GetLineThickness();
  // Each row: the underline kind, the least descent it keeps.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 3 * t}, {2, 3 * t}, {3, 5 * t}, {4, 4 * t}};
  ASSERT_LT(plain, 5 * t);
  for (const auto& [kind, least] : cases) {
    Load(Stream().Text(u"x ").Record(kPropUnderline, kind).Text(u"y"));
    ASSERT_EQ(0, lines.ComposeAll(font));
    EXPECT_EQ(lines.GetLine(0).height - lines.GetLine(0).ascent, std::max(plain, least)) << kind;
  }
}

TEST_F(Composition, ARecordThatCannotBeStoredIsReported) {
  Load(Stream().Text(u"a\rb\rc\r"));
  lines.SetRecordLimit(2);
  EXPECT_EQ(kLinesOutOfMemory, lines.ComposeAll(font));
  EXPECT_TRUE(lines.NeedsFullRebuild());
  lines.SetRecordLimit(-1);
  xMorvaLines::Change change = lines.RemoveForChange(0, 0);
  EXPECT_EQ(0, lines.RecomposeAfterChange(font, change, 0));
  EXPECT_FALSE(lines.NeedsFullRebuild());
  EXPECT_EQ(lines.GetLineCount(), 4);
}

// After every edit the records composed again equal those of a whole
// rebuild: bytes, positions, widths, heights and flags.
TEST_F(Composition, IncrementalEqualsComposeAllAfterRandomEdits) {
  std::mt19937 random(27);
  const std::u16string alphabet = u"abcdefg hijk lmn\rop-q rstu vw\r";
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  Load(Stream()
           .Text(u"The first paragraph of the text.\r")
           .Record(kPropAlignment, 1)
           .Tab(120, kTabRight)
           .Text(u"A second one,")
           .Raw(tab)
           .Record(kPropSize, 18)
           .Text(u" long enough to run over more than")
           .Record(kPropSize, 12)
           .Text(u" a single line of two hundred pixels.\r")
           .Record(kPropInterline, 15)
           .Text(u"Third.\r"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  xMorvaLines whole(&document, &engine, 0, 4);
  for (int step = 0; step < 300; ++step) {
    // Edits fall on item boundaries, as the engine's own edits do.
    const Bytes current = StreamBytes(engine);
    std::vector<uint32_t> bounds;
    for (uint32_t at = 0; at < current.size();) {
      bounds.push_back(at);
      at += ReadStreamItem(current.data() + at, uint32_t(current.size()) - at).size;
    }
    bounds.push_back(uint32_t(current.size()));
    const size_t first = random() % bounds.size();
    const uint32_t start = bounds[first];
    const bool insert = current.size() < 120 || random() % 3 != 0;
    uint32_t oldEnd = start;
    if (!insert) {
      // Units only: the engine's own deletions keep the property runs of
      // the text after them.
      for (size_t n = random() % 12, i = first; n > 0 && i + 1 < bounds.size(); --n, ++i) {
        if (StreamUnit(current.data() + bounds[i]) == 0) break;
        oldEnd = bounds[i + 1];
      }
    }
    const xMorvaLines::Change change = lines.RemoveForChange(start, oldEnd);
    uint32_t newEnd = start;
    if (insert) {
      std::u16string text;
      for (int n = int(random() % 10) + 1; n > 0; --n) text += alphabet[random() % alphabet.size()];
      const Bytes bytes = Stream().Text(text);
      ASSERT_EQ(0, engine.InsertBytes(start, bytes.data(), uint32_t(bytes.size())));
      newEnd = start + uint32_t(bytes.size());
    } else {
      engine.DeleteBytes(int32_t(start), int32_t(oldEnd - start));
    }
    ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, newEnd));
    ASSERT_EQ(0, whole.ComposeAll(font));
    ASSERT_EQ(lines.GetLineCount(), whole.GetLineCount()) << "step " << step;
    for (int32_t i = 0; i < whole.GetLineCount(); ++i) {
      const xMorvaLineRecord& a = lines.GetLine(i);
      const xMorvaLineRecord& b = whole.GetLine(i);
      ASSERT_EQ(a.bytes, b.bytes) << "step " << step << " line " << i;
      ASSERT_EQ(a.positions, b.positions) << "step " << step << " line " << i;
      ASSERT_EQ(a.flags, b.flags) << "step " << step << " line " << i;
      ASSERT_EQ(a.height, b.height) << "step " << step << " line " << i;
      ASSERT_FLOAT_EQ(a.width, b.width) << "step " << step << " line " << i;
    }
    ASSERT_EQ(lines.GetTotalHeight(), whole.GetTotalHeight());
  }
}

}  // namespace

namespace {

// The pieces the long-paragraph edits insert: words short and longer than
// a line, spaces, hyphens, font changes in mid-paragraph (just after a
// space above all), tab stops, tabs and soft hyphens.
Bytes LongParagraphPiece(std::mt19937& random) {
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  switch (random() % 13) {
    case 0: return Stream().Record(kPropSize, random() % 2 ? 18 : 9);
    case 1: return Stream().Text(u" ").Record(kPropSize, random() % 2 ? 24 : 12).Text(u"Big");
    case 2: return Stream().Record(kPropBold, int32_t(random() % 2));
    case 3: return Stream().Raw(tab);
    case 4: return Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
    case 5: return Stream().Text(u"-");
    case 6: return Stream().Text(std::u16string(20 + random() % 30, u'm'));
    case 7: return Stream().Tab(int16_t(40 + random() % 120), uint8_t(1 + random() % 3));
    case 8: {  // Thai words without spaces, which the dictionary parts
      const std::u16string words[] = {u"\u0E20\u0E32\u0E29\u0E32", u"\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19",
                                      u"\u0E17\u0E35\u0E48\u0E2A\u0E27\u0E22\u0E07\u0E32\u0E21"};
      return Stream().Text(words[random() % 3] + words[random() % 3] + words[random() % 3]);
    }
    default: {
      std::u16string word;
      for (int n = 1 + int(random() % 9); n > 0; --n) word += char16_t(u'a' + random() % 26);
      return Stream().Text(random() % 3 ? word + u" " : word);
    }
  }
}

// Lines, caches and soft hyphens as a whole composition makes them.
void ExpectLikeAWholeComposition(xMorvaLines& lines, xMorvaLines& whole, xMorvaEngine& engine,
                                 xMorvaFont& font, int step) {
  const Bytes laidOut = StreamBytes(engine);
  ASSERT_EQ(0, whole.ComposeAll(font));
  ASSERT_EQ(laidOut, StreamBytes(engine)) << "step " << step;
  ASSERT_EQ(lines.GetLineCount(), whole.GetLineCount()) << "step " << step;
  for (int32_t i = 0; i < whole.GetLineCount(); ++i) {
    const xMorvaLineRecord& a = lines.GetLine(i);
    const xMorvaLineRecord& b = whole.GetLine(i);
    ASSERT_TRUE(a.bytes == b.bytes && a.positions == b.positions && a.flags == b.flags &&
                a.height == b.height && a.ascent == b.ascent && a.spaces == b.spaces &&
                a.tabs == b.tabs && a.available == b.available && a.resumable == b.resumable &&
                a.tabsKey == b.tabsKey)
        << "step " << step << " line " << i;
    ASSERT_NEAR(a.width, b.width, 0.01) << "step " << step << " line " << i;
  }
  ASSERT_EQ(lines.GetTotalHeight(), whole.GetTotalHeight());
}

}  // namespace

// Edits inside one long paragraph: composition begins at a line in the
// paragraph, not at its start, and stops where the lines meet the old
// ones; the lines, caches and soft hyphens are still those of a whole
// composition.
TEST_F(Composition, EditsInALongParagraphEqualAWholeComposition) {
  std::mt19937 random(45);
  Stream text;
  text.Text(u"Head.\r");
  for (int i = 0; i < 120; ++i) text.Raw(LongParagraphPiece(random));
  text.Text(u"\rTail.");
  Load(text);
  ASSERT_EQ(0, lines.ComposeAll(font));
  xMorvaLines whole(&document, &engine, 0, 4);
  for (int step = 0; step < 400; ++step) {
    const Bytes current = StreamBytes(engine);
    std::vector<uint32_t> bounds;
    for (uint32_t at = 0; at < current.size();) {
      bounds.push_back(at);
      at += ReadStreamItem(current.data() + at, uint32_t(current.size()) - at).size;
    }
    bounds.push_back(uint32_t(current.size()));
    const size_t first = 1 + random() % (bounds.size() - 1);
    const uint32_t start = bounds[first];
    uint32_t oldEnd = start;
    if (random() % 3 == 0) {
      // Units only, as the engine's own deletions.
      for (size_t n = 1 + random() % 8, i = first; n > 0 && i + 1 < bounds.size(); --n, ++i) {
        if (StreamUnit(current.data() + bounds[i]) == 0 ||
            StreamUnit(current.data() + bounds[i]) == kUnitParagraphEnd)
          break;
        oldEnd = bounds[i + 1];
      }
    }
    const xMorvaLines::Change change = lines.RemoveForChange(start, oldEnd);
    if (oldEnd > start) {
      engine.DeleteBytes(int32_t(start), int32_t(oldEnd - start));
    } else {
      const Bytes piece = LongParagraphPiece(random);
      ASSERT_EQ(0, engine.InsertBytes(start, piece.data(), uint32_t(piece.size())));
    }
    ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, start));
    ExpectLikeAWholeComposition(lines, whole, engine, font, step);
  }
}

// A word longer than a line after a space: the line before it ended at the
// space because a unit that now begins the third line did not fit. When
// that unit goes, the word fits after the space again: composition begins
// before the line cut by force.
TEST_F(Composition, RemovingTheUnitThatEndedALineTwoLinesBackJoinsThem) {
  bool found = false;
  for (int n = 1; n < 40 && !found; ++n) {
    const std::u16string word(size_t(n), u'W');
    Load(Stream().Text(u"Head\r " + word + u"W\u0301"));
    ASSERT_EQ(0, lines.ComposeAll(font));
    if (lines.GetLineCount() != 4 || (lines.GetLine(2).flags & kLineForcedBreak) == 0) continue;
    const uint32_t unit = lines.GetLine(0).bytes + lines.GetLine(1).bytes + lines.GetLine(2).bytes;
    if (StreamUnit(StreamBytes(engine).data() + unit) != u'W') continue;
    found = true;
    const xMorvaLines::Change change = lines.RemoveForChange(unit, unit + 2);
    engine.DeleteBytes(int32_t(unit), 2);
    ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, unit));
    xMorvaLines whole(&document, &engine, 0, 4);
    ExpectLikeAWholeComposition(lines, whole, engine, font, n);
    EXPECT_EQ(lines.GetLineCount(), 2);
  }
  EXPECT_TRUE(found);
}

// The first bytes of the lines.
std::vector<uint32_t> LineStarts(const xMorvaLines& lines) {
  std::vector<uint32_t> starts;
  for (uint32_t i = 0, at = 0; i < uint32_t(lines.GetLineCount()); at += lines.GetLine(int32_t(i++)).bytes)
    starts.push_back(at);
  return starts;
}

// Typing in the middle of a paragraph of some hundred lines composes the
// lines there (a word pushed on may push one from a few lines after it),
// not the paragraph; so do Backspace and a paste, in Latin words and in
// runs of ideographs and kana, of Thai and of Khmer, whose lines break
// where ICU breaks the paragraph: the lines whose breaks move and a few
// around them, which stand as a whole composition's. Each row: the words
// the paragraph is made of (2,500 of them, one in six with a space or a
// mark after it; 4,000 Latin words of random letters), the two keys typed
// in turn, the second every fifth, and the fewest lines
// it may compose, where each key's lines are fewer (0: none told; lines of
// ideographs, each as full as the next, pass a character on as far as the
// line that has room for it).
TEST_F(Composition, TypingInALongParagraphComposesAFewLines) {
  const struct {
    const char* name;
    std::vector<std::u16string> words;
    char16_t key, other;
    int32_t fewerThan;
  } rows[] = {
      {"Latin", {}, u'x', u' ', 60},
      {"Japanese", {u"\u305D\u306E\u591C", u"\u3001", u"\u5F7C\u5973\u306F", u"\u30D9\u30E9\u30F3\u30C0\u306B", u"\u51FA\u3066", u"\u3057\u3070\u3089\u304F", u"\u6708\u3092", u"\u773A\u3081\u3066\u3044\u305F", u"\u3002", u"\u7FFB\u8A33\u306E", u"\u7DE0\u3081\u5207\u308A\u306F", u"\u91D1\u66DC\u65E5\u3067", u"\u6B8B\u308A\u306F", u"\u307E\u3060", u"\u4E09\u5341\u30DA\u30FC\u30B8", u"\u4EE5\u4E0A\u3042\u3063\u305F"},
       u'\u3042', u'\u3001', 0},
      {"Thai", {u"\u0E20\u0E32\u0E29\u0E32", u"\u0E44\u0E17\u0E22", u"\u0E40\u0E1B\u0E47\u0E19", u"\u0E17\u0E35\u0E48",
                u"\u0E2A\u0E27\u0E22\u0E07\u0E32\u0E21"}, u'\u0E01', u' ', 60},
      {"Khmer", {u"\u1797\u17B6\u179F\u17B6", u"\u1781\u17D2\u1798\u17C2\u179A", u"\u1787\u17B6",
                 u"\u1795\u17D2\u179B\u17BC\u179C\u1780\u17B6\u179A", u"\u179A\u1794\u179F\u17CB"}, u'\u1780', u'\u17D4', 60},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::mt19937 random(10000);
    std::u16string text;
    for (int i = 0; i < (row.words.empty() ? 4000 : 2500); ++i) {
      if (row.words.empty()) {
        for (int n = 1 + int(random() % 9); n > 0; --n) text += char16_t(u'a' + random() % 26);
        text += u' ';
      } else {
        text += row.words[random() % row.words.size()];
        if (random() % 6 == 0) text += row.other;
      }
    }
    Load(Stream().Text(text));
    ASSERT_EQ(0, lines.ComposeAll(font));
    ASSERT_GT(lines.GetLineCount(), 300);
    xMorvaLines whole(&document, &engine, 0, 4);
    uint32_t at = (engine.GetStreamSize() / 4) * 2;
    // Replaces the bytes from `start` to `end` by `bytes`.
    const auto edit = [&](const char* what, uint32_t start, uint32_t end, const Bytes& bytes) {
      const std::vector<uint32_t> before = LineStarts(lines);
      const xMorvaLines::Change change = lines.RemoveForChange(start, end);
      if (end > start) engine.DeleteBytes(int32_t(start), int32_t(end - start));
      ASSERT_EQ(0, engine.InsertBytes(start, bytes.data(), uint32_t(bytes.size())));
      ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, start + uint32_t(bytes.size())));
      const xMorvaLines::Replaced& replaced = lines.GetLastReplaced();
      EXPECT_FALSE(replaced.whole) << what;
      EXPECT_GT(replaced.first, 100) << what;
      if (row.fewerThan > 0) {
        EXPECT_LT(replaced.newCount, row.fewerThan) << what;
      }
      // The lines composed that begin where a line began before.
      const std::vector<uint32_t> after = LineStarts(lines);
      int32_t kept = 0;
      for (int32_t i = replaced.first; i < replaced.first + replaced.newCount; ++i) {
        const uint32_t now = after[size_t(i)];
        if (now > start && now < start + bytes.size()) continue;  // in what came in
        const uint32_t old = now <= start ? now : now - uint32_t(bytes.size()) + (end - start);
        kept += std::binary_search(before.begin(), before.end(), old) ? 1 : 0;
      }
      EXPECT_LE(kept, 6) << what;
    };
    for (int key = 0; key < 30; ++key, at += 2) edit("typed", at, at, Stream().Unit(key % 5 == 4 ? row.other : row.key));
    ExpectLikeAWholeComposition(lines, whole, engine, font, 30);
    for (int key = 0; key < 10; ++key, at -= 2) edit("deleted", at - 2, at, Bytes());
    ExpectLikeAWholeComposition(lines, whole, engine, font, 40);
    edit("pasted", at, at, Stream().Text(text.substr(100, 60)));
    ExpectLikeAWholeComposition(lines, whole, engine, font, 41);
  }
}

namespace {

float TabWidthAt(const Bytes& stream, uint32_t at) {
  const uint32_t bits = StreamLong(stream.data() + at + kElementHeadSize);
  float width = 0;
  std::memcpy(&width, &bits, sizeof width);
  return width;
}

struct TabCase {
  const char* name;
  uint8_t kind;
  std::u16string after;
  // The text that the tab's space gives way to: all of it, half, up to
  // the separator, or none for a left tab.
  std::u16string consumed;
  double share;
};

// The tab's laid-out width: the stop less the text before it, less what
// of the text after it the kind pulls left.
TEST_F(Composition, TabKindsLayOutTheirCache) {
  const TabCase cases[] = {
      {"left", kTabLeft, u"abc", u"", 1.0},
      {"right", kTabRight, u"abc", u"abc", 1.0},
      {"centre", kTabCentre, u"abcd", u"abcd", 0.5},
      {"decimal", kTabDecimal, u"12.5", u"12", 1.0},
      // Wider than the tab's space, still on the line.
      {"right, too wide", kTabRight, u"wwwwwwwwwwww", u"wwwwwwwwwwww", 1.0},
      {"bad kind", 9, u"abc", u"", 1.0},
  };
  for (const TabCase& c : cases) {
    const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
    const Bytes head = Stream().Tab(120, c.kind).Text(u"ab");
    Load(Stream().Raw(head).Raw(tab).Text(c.after));
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    const Bytes stream = StreamBytes(engine);
    const double remaining = 120 - Width(u"ab");
    const double expected = std::max(0.0, remaining - Width(c.consumed) * c.share);
    EXPECT_NEAR(TabWidthAt(stream, uint32_t(head.size())), expected, 1e-3) << c.name;
    EXPECT_EQ(lines.GetLineCount(), 1) << c.name;
    EXPECT_EQ(lines.GetLine(0).tabs, 1) << c.name;
    EXPECT_EQ(SumPositions(), 3 + int32_t(c.after.size())) << c.name;
  }
}

// A soft hyphen in the middle of a line hides (second length word 2); the
// one the line breaks at shows (0) and the next line continues the word.
TEST_F(Composition, SoftHyphensShowOnlyAtABreak) {
  const Bytes hyphen = Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
  std::u16string word;
  while (Width(u"ab" + word + u"-") <= 190) word += u"x";
  const Bytes first = Stream().Text(u"ab");
  Load(Stream().Raw(first).Raw(hyphen).Text(word).Raw(hyphen).Text(u"yyyyyyyyyyyyyyyy"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  const Bytes stream = StreamBytes(engine);
  const uint32_t second = uint32_t(first.size() + hyphen.size() + 2 * word.size());
  EXPECT_EQ(StreamLong(stream.data() + first.size() + 8), 2u);
  EXPECT_EQ(StreamLong(stream.data() + second + 8), 0u);
  ASSERT_EQ(lines.GetLineCount(), 2);
  EXPECT_TRUE(lines.GetLine(0).flags & kLineBreakAtSoftHyphen);
  EXPECT_EQ(lines.GetLine(0).bytes, second + hyphen.size());
  EXPECT_TRUE(lines.GetLine(1).flags & kLineContinuesWord);
  EXPECT_EQ(SumBytes(), engine.GetStreamSize());
}

// A centre or right tab whose text the line breaks keeps the room that the
// text left on its own line: the units that moved on take none of it.
TEST_F(Composition, ATabWhoseTextBreaksKeepsItsRoom) {
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  const std::u16string bs(60, u'b');
  struct Case {
    const char* name;
    Bytes stream;
    uint32_t tabAt;
    double width;
  } cases[] = {
      {"centre tab, broken at a space", Stream().Tab(100, kTabCentre).Raw(tab).Text(u"aa " + bs), 8,
       100 - Width(u"aa ") / 2},
      {"right tab, broken after it", Stream().Tab(150, kTabRight).Text(u"x").Raw(tab).Text(bs), 10,
       150 - Width(u"x")},
  };
  for (const Case& c : cases) {
    Load(c.stream);
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    ASSERT_GE(lines.GetLineCount(), 2) << c.name;
    EXPECT_NEAR(TabWidthAt(StreamBytes(engine), c.tabAt), c.width, 1e-3) << c.name;
  }
}

// A tab after a soft hyphen is a later place to break, so the hyphen is
// hidden before the tab is laid out: the tab reaches its stop from where
// the text without the hyphen ends.
TEST_F(Composition, ASoftHyphenBeforeATabIsHiddenFirst) {
  const Bytes hyphen = Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  Load(Stream().Tab(48, kTabLeft).Text(u"a").Raw(hyphen).Raw(tab).Text(u"b"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  const Bytes stream = StreamBytes(engine);
  EXPECT_EQ(StreamLong(stream.data() + 10 + 8), 2u);
  EXPECT_NEAR(TabWidthAt(stream, 10 + uint32_t(hyphen.size())), 48 - Width(u"a"), 1e-3);
  EXPECT_NEAR(lines.GetLine(0).width, 48 + Width(u"b"), 1e-3);
}

// A line that breaks at a tab because the soft hyphen after the tab's word
// does not fit: the walk met that hyphen before it broke. Typing before
// the tab composes the line again, and the lines after it, which a whole
// composition makes as they were, must still hide that hyphen.
TEST_F(Composition, TypingBeforeATabBreakKeepsTheHyphenAfterItHidden) {
  const Bytes hyphen = Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  const std::u16string word = u"www";
  bool found = false;
  // The stop that leaves room for the word after the tab but not for the
  // hyphen after it.
  for (int16_t stop = 100; stop <= 200 - int16_t(Width(word)) && !found; ++stop) {
    const Bytes head = Stream().Tab(stop, kTabLeft).Text(u"a").Raw(tab);
    Load(Stream().Raw(head).Text(word).Raw(hyphen).Text(u"b"));
    ASSERT_EQ(0, lines.ComposeAll(font));
    if (lines.GetLineCount() != 2 || (lines.GetLine(0).flags & kLineBreakAtTab) == 0 ||
        lines.GetLine(0).bytes != head.size())
      continue;
    found = true;
    const uint32_t hyphenAt = uint32_t(head.size() + 2 * word.size()) + 2;
    ASSERT_EQ(StreamLong(StreamBytes(engine).data() + hyphenAt - 2 + 8), 2u) << stop;
    const xMorvaLines::Change change = lines.RemoveForChange(10, 10);
    ASSERT_EQ(0, engine.InsertBytes(10, Stream().Unit(u'a').bytes().data(), 2));
    ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, 12));
    EXPECT_EQ(StreamLong(StreamBytes(engine).data() + hyphenAt + 8), 2u) << stop;
    xMorvaLines whole(&document, &engine, 0, 4);
    ExpectLikeAWholeComposition(lines, whole, engine, font, stop);
  }
  EXPECT_TRUE(found);
}

// Every element counts one position on exactly one line, whether a line
// breaks at the end of its text (a shown soft hyphen) or while the
// overflow falls inside it (a page number after a space): the records'
// positions add up to the text's. A line whose last place to break lies
// inside a character breaks at the place before.
TEST_F(Composition, ElementsAtABreakCountOnce) {
  const Bytes hyphen = Stream().Element(xMorvaElementCode::SoftHyphen, Stream().Unit(0x00AD), 0);
  std::u16string word;
  while (Width(u"ab" + word + u"-") <= 190) word += u"x";
  std::u16string filler;
  while (Width(filler + u"m ") <= 150) filler += u"m";
  Stream number;
  Computed(number, xMorvaElementCode::PageNumber, Stream().Long(0), Stream().Text(u"xxxxxxxxxxxxxxx"),
           Source(u"page"));
  // A word that fills the line: a soft hyphen's hyphen after it does not
  // fit, and nothing before it is a place to break.
  std::u16string full;
  while (Width(full + u"i") <= 200) full += u"i";
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<int32_t> positions;  // line by line
    uint32_t firstBytes = 0;         // of the first line, when told
    int32_t textWidth = 200;
    uint16_t firstFlags = 0;  // of the first line, when told
  };
  // A word that does not fit after "hello world " but fits a line, after
  // a break character with a mark: the place after the break character
  // stands after the mark, and the line ends there, not inside the word.
  // A space's mark is no blank: the line ends before the space.
  const std::u16string hello = u"hello world ";
  std::u16string latin;
  while (Width(hello + latin) <= 200) latin += u"x";
  const auto marked = [&](const char* name, const std::u16string& character) {
    const int32_t first = int32_t(hello.size() + (character[0] == u' ' ? 0 : character.size()));
    const auto all = int32_t(hello.size() + character.size() + latin.size());
    return Case{
        name, Stream().Text(hello + character + latin), {first, all - first}, uint32_t(2 * first)};
  };
  // Forty ideographs with a selector or mark (of no width) after `prefix`, on lines `width` wide:
  // each line ends after the last whole one that fits (one wider than the line stays on it alone).
  const auto filled = [&](const std::u16string& c, const std::u16string& prefix, int32_t width) {
    Case row{"marked ideographs", {}, {}, 0, width, kLineFirstOfParagraph | kLineBreakAtHyphen};
    for (int32_t left = 40, room = width - int32_t(Width(prefix)), on; left > 0;
         left -= on, room = width) {
      on = std::clamp(int32_t(room / Width(c.substr(0, 1))), 1, left);
      row.positions.push_back(on * int32_t(c.size()) +
                              int32_t(row.positions.empty() ? prefix.size() : 0));
    }
    std::u16string text = prefix;
    while (text.size() < prefix.size() + 40 * c.size()) text += c;
    row.stream = Stream().Text(text);
    return row;
  };
  std::vector<Case> cases = {
      {"two soft-hyphen breaks",
       Stream().Text(u"ab").Raw(hyphen).Text(word).Raw(hyphen).Text(word).Raw(hyphen).Text(u"yyyyyyyyyyyyyyyy"),
       {int32_t(word.size()) + 4, int32_t(word.size()) + 1, 16}},
      {"page number overflowing after a space", Stream().Text(filler + u" ").Raw(number).Text(u"z"),
       {int32_t(filler.size()) + 1, 2}},
      // The line ends before the soft hyphen's element, not inside it.
      {"soft hyphen whose hyphen does not fit", Stream().Text(full).Raw(hyphen).Text(u"jj"),
       {int32_t(full.size()), 3}, uint32_t(2 * full.size())},
      marked("ideograph with a mark", u"\u5B57\u0301"),
      marked("ideograph with a selector", u"\u845B\U000E0100"),
      marked("Hangul syllable with a mark", u"\uD55C\u0301"),
      marked("em dash with a mark", u"\u2014\u0301"),
      marked("space with a mark", u" \u0301"),
      marked("ideographic space with a mark", u"\u3000\u0301"),
      // Nor a soft hyphen's place the space after it hid: the line ends at
      // the space before the soft hyphen.
      {"soft hyphen before a space with a mark",
       Stream().Text(u"hello wor").Raw(hyphen).Text(u"ld \u0301" + latin),
       {6, int32_t(8 + latin.size())}},
  };
  for (const std::u16string c :
       {u"\u4E00\uFE00", u"\u845B\U000E0100", u"\u5B57\u0301", u"\uAC00\u0301"}) {
    const auto fits = int32_t(Width(u"ok ") + 11 * Width(c.substr(0, 1)));  // eleven after "ok "
    for (const Case& row : {filled(c, u"ok ", fits), filled(c, u"ok ", fits - 1),
                            filled(c, u"", 200), filled(c, u"", 10)})
      cases.push_back(row);
    cases.back().firstFlags = kLineFirstOfParagraph | kLineForcedBreak;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << &c - cases.data());
    document.textWidth = c.textWidth;
    Load(c.stream);
    engine.SetLength(PositionsOf(c.stream));
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < lines.GetLineCount(); ++i) positions.push_back(lines.GetLine(i).positions);
    EXPECT_EQ(positions, c.positions) << c.name;
    if (c.firstBytes != 0) {
      EXPECT_EQ(lines.GetLine(0).bytes, c.firstBytes) << c.name;
    }
    EXPECT_EQ(c.firstFlags != 0 ? lines.GetLine(0).flags : 0, c.firstFlags) << c.name;
    EXPECT_TRUE(lines.CheckSums()) << c.name;
  }
}

// A line broken at a space whose next unit did not fit begins with that
// unit's metrics, not with those of the larger text before the space.
TEST_F(Composition, ALineBrokenBeforeItsFirstUnitTakesThatUnitsHeight) {
  Load(Stream().Text(u"x"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  const int32_t small = lines.GetLine(0).height;
  int tried = 0;
  for (int n = 1; n < 80; ++n) {
    const Bytes bytes =
        Stream().Record(kPropSize, 24).Text(std::u16string(size_t(n), u'i') + u" ").Record(kPropSize, 12).Text(u"x");
    Load(bytes);
    ASSERT_EQ(0, lines.ComposeAll(font));
    // Only where the i's and the space fill the line and the x alone goes on.
    if (lines.GetLineCount() != 2 || lines.GetLine(0).positions != n + 1) continue;
    ++tried;
    EXPECT_TRUE(lines.GetLine(0).flags & kLineBreakAtSpace);
    EXPECT_GT(lines.GetLine(0).height, small);
    EXPECT_EQ(lines.GetLine(1).height, small) << n;
  }
  EXPECT_EQ(tried, 1);
}

// A word that goes on to the next line takes its font's height with it: the
// line it leaves is as tall as the text that stays, the next as the word
// alone, read whole or after the word is pasted. Each row: the text, and
// after it a word of thrice its size that does not fit there.
TEST_F(Composition, AWrappedWordLeavesNoHeightBehind) {
  const std::u16string thai = u"\u0E07\u0E48\u0E32\u0E22";
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  const std::tuple<const char*, std::u16string, Bytes> rows[] = {
      {"Thai after a space", u"Words before the Thai one, ", Stream().Record(kPropSize, 36).Text(thai)},
      {"Thai after an exclamation mark", u"Words before the Thai one!", Stream().Record(kPropSize, 36).Text(thai)},
      {"a tab to a default stop", u"Words before the tab", Stream().Record(kPropSize, 36).Raw(tab).Text(u"x")},
  };
  // `into` and each line's height and ascent after it.
  const auto heights = [&](std::vector<int32_t> into) {
    for (int32_t i = 0; i < lines.GetLineCount(); ++i)
      into.insert(into.end(), {lines.GetLine(i).height, lines.GetLine(i).ascent});
    return into;
  };
  for (const auto& [name, before, word] : rows) {
    SCOPED_TRACE(name);
    document.textWidth = int32_t(Width(before)) + 2;
    std::vector<int32_t> alone;
    for (const Bytes& text : {Bytes(Stream().Text(before)), word}) {
      Load(text);
      ASSERT_EQ(0, lines.ComposeAll(font));
      alone = heights(alone);
    }
    ASSERT_GT(alone[2], alone[0]);
    for (const bool pasted : {false, true}) {
      Load(pasted ? Stream().Text(before) : Stream().Text(before).Raw(word));
      ASSERT_EQ(0, lines.ComposeAll(font));
      if (pasted) {
        const uint32_t end = engine.GetStreamSize();
        const xMorvaLines::Change change = lines.RemoveForChange(end, end);
        ASSERT_EQ(0, engine.InsertBytes(end, word.data(), uint32_t(word.size())));
        ASSERT_EQ(0, lines.RecomposeAfterChange(font, change, end));
      }
      EXPECT_EQ(heights({}), alone) << (pasted ? "pasted" : "read");
    }
  }
}

// A character its run's font lacks raises its line to the metrics of the
// font that draws it, on every road onto a line (placed, a break character,
// a forced break, carried over a space); interline adds that font's height.
// With the machine's fonts too.
TEST_F(Composition, ALineIsAsTallAsTheFontsThatDrawOnIt) {
  struct Metrics {
    int32_t ascent, descent;
  };
  auto metricsOf = [&](const char* face, const std::u16string& text) {
    document.UseFace(face);
    Load(Stream().Text(text));
    EXPECT_EQ(0, lines.ComposeAll(font));
    return Metrics{lines.GetLine(0).ascent, lines.GetLine(0).height - lines.GetLine(0).ascent};
  };
  const Metrics latin = metricsOf("Liberation Sans", u"x");
  const std::u16string thai = u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", before = u"Words before the Thai one, ";
  std::u16string longThai;
  for (int i = 0; i < 12; ++i) longThai += thai + u"\u0E04\u0E23\u0E31\u0E1A";
  // Each row: its text, the first unit the run's font lacks, the face that draws
  // it and a text that face draws alone, the interline, the lines.
  const std::tuple<const char*, std::u16string, size_t, const char*, std::u16string, int32_t, int32_t> cases[] = {
      {"Devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947", 0, "Noto Sans Devanagari", u"\u0928", 10, 1},
      {"Khmer, whose letters break lines", u"\u1781\u17D2\u1798\u17C2\u179A", 0, "Noto Sans Khmer", u"\u1781", 10, 1},
      {"an emoji", u"a\U0001F600", 1, "DejaVu Sans", u"a", 10, 1},
      {"Thai at double spacing", thai, 0, "Noto Sans Thai", thai, 20, 1},
      {"Thai broken where it does not fit", longThai, 0, "Noto Sans Thai", thai, 10, 4},
      {"Thai carried over a space", before + thai, before.size(), "Noto Sans Thai", thai, 10, 2},
      // A danda takes the face of its word, whatever face has it first
      // (with many Noto fonts installed, Noto Sans Takri).
      {"dandas in the face of a Tamil word", u"\u0B95\u0964\u0B95\u0964 \u0964", 0, "Noto Sans Tamil", u"\u0B95", 10, 1},
      {"dandas in the face of a Hindi word", u"\u0915\u0964\u0915\u0964 \u0964", 0, "Noto Sans Devanagari", u"\u0915", 10, 1},
      {"Latin", u"Latin words only", std::u16string::npos, "Liberation Sans", u"x", 10, 1},
  };
  for (const auto& [name, text, otherFrom, drawnBy, sample, interline, count] : cases) {
    SCOPED_TRACE(name);
    const Metrics own = metricsOf(drawnBy, sample);
    const Metrics all{std::max(latin.ascent, own.ascent), std::max(latin.descent, own.descent)};
    const int32_t allFonts = std::max(latin.ascent + latin.descent, own.ascent + own.descent);
    document.UseFace("Liberation Sans");
    Load(Stream().Record(kPropInterline, interline).Text(text));
    ASSERT_EQ(0, lines.ComposeAll(font));
    EXPECT_EQ(lines.GetLineCount(), count);
    uint64_t start = 0;
    for (int32_t i = 0; i < lines.GetLineCount(); start += lines.GetLine(i++).bytes) {
      const xMorvaLineRecord& line = lines.GetLine(i);
      const bool other = start + line.bytes > 8 + 2 * uint64_t(otherFrom);  // past the interline record
      const Metrics& m = other ? all : latin;
      const int32_t fontHeight = other ? allFonts : latin.ascent + latin.descent;
      EXPECT_EQ(line.ascent, m.ascent) << i;
      EXPECT_EQ(line.height, m.ascent + m.descent + fontHeight * (interline - 10) / 10) << i;
    }
  }
  // The faces that draw these scripts are taller than the run's.
  EXPECT_GT(metricsOf("Noto Sans Thai", thai).ascent, latin.ascent);
  EXPECT_GT(metricsOf("Noto Sans Devanagari", u"\u0928").descent, latin.descent);
}

// A paragraph starts with the stops of the one before it: a stop set at
// the first paragraph lays out the tab of the second, and a removal
// record at the second's start takes it away again.
TEST_F(Composition, TabStopsCarryIntoTheNextParagraph) {
  const Bytes tab = Stream().Head(xMorvaElementCode::Tab, 14, 14).Raw(Bytes(14, 0));
  const uint32_t second = 8 + 2 + 26 + 2;  // record, "a", tab, paragraph end
  struct Case {
    const char* name;
    Bytes stream;
    double width;  // of the second paragraph's tab
  } cases[] = {
      {"carried", Stream().Tab(150, kTabLeft).Text(u"a").Raw(tab).Text(u"\rc").Raw(tab).Text(u"d"),
       150 - Width(u"c")},
      {"removed at the next paragraph",
       Stream().Tab(150, kTabLeft).Text(u"a").Raw(tab).Text(u"\r").Tab(150, kTabNone).Text(u"c").Raw(tab).Text(u"d"),
       -1},
  };
  for (const Case& c : cases) {
    Load(c.stream);
    ASSERT_EQ(0, lines.ComposeAll(font)) << c.name;
    const Bytes stream = StreamBytes(engine);
    uint32_t at = second + (c.width < 0 ? 8 : 0) + 2;
    float width = 0;
    std::memcpy(&width, stream.data() + at + kElementHeadSize, sizeof width);
    if (c.width >= 0)
      EXPECT_NEAR(width, c.width, 1e-3) << c.name;
    else
      EXPECT_LT(width, 150 - Width(u"c") - 1) << c.name;  // a default stop, nearer
  }
}

}  // namespace

namespace {

// Every unit boundary of every line measures to an x that hits back at
// that boundary, in left, centred and justified paragraphs.
TEST_F(Composition, MeasuringAndHitTestingRoundTrip) {
  for (int32_t alignment : {0, 1, 3}) {
    Load(Stream()
             .Record(kPropAlignment, alignment)
             .Text(u"Measured units come back from the x they measure to, ")
             .Record(kPropBold, 1)
             .Text(u"bold ones too, ")
             .Record(kPropBold, 0)
             .Text(u"over several lines.\r"));
    ASSERT_EQ(0, lines.ComposeAll(font));
    ASSERT_GE(lines.GetLineCount(), 3);
    const Bytes stream = StreamBytes(engine);
    uint32_t lineStart = 0;
    for (int32_t i = 0; i < lines.GetLineCount(); ++i) {
      const xMorvaLineRecord& line = lines.GetLine(i);
      double previous = -1;
      for (uint32_t at = lineStart; at < lineStart + line.bytes;) {
        const StreamItem item = ReadStreamItem(stream.data() + at, uint32_t(stream.size()) - at);
        if (item.kind == StreamItem::kUnit && item.unit != kUnitParagraphEnd) {
          int32_t height = 0;
          const double x = lines.MeasureToOffset(font, lineStart, at, i, height);
          EXPECT_EQ(height, line.height);
          EXPECT_GT(x, previous) << alignment << " line " << i;
          previous = x;
          const xMorvaLines::Hit hit = lines.HitTestLine(font, x + 0.25, i, lineStart);
          EXPECT_EQ(hit.offset, at) << alignment << " line " << i << " at " << at;
        }
        at += item.size;
      }
      lineStart += line.bytes;
    }
    // Far left of a centred line's text.
    if (alignment == 1) {
      EXPECT_TRUE(lines.HitTestLine(font, -50, 0, 0).leftOfText);
      EXPECT_EQ(lines.HitTestLine(font, -50, 0, 0).offset, 8u);  // after the record
    }
  }
}

// The services answer the widest body line from the body's composed lines,
// rounded up; 0 without a body or its lines.
TEST_F(Composition, WidestBodyLineComesFromTheComposedLines) {
  xMorvaDocumentEngineServices services;
  std::u16string words;
  while (Width(words + u"WW ") <= 200) words += u"WW ";
  Load(Stream().Text(u"iii\r" + words + u"WW WW\rW"));  // the second paragraph wraps
  ASSERT_EQ(0, lines.ComposeAll(font));
  EXPECT_EQ(services.GetWidestBodyLine(document), 0);
  document.body = &engine;
  EXPECT_EQ(services.GetWidestBodyLine(document), 0);
  engine.SetLines(&lines);
  EXPECT_EQ(services.GetWidestBodyLine(document), int32_t(std::ceil(Width(words.substr(0, words.size() - 1)))));
}

// A whole rebuild asked with progress shows it for texts over 1024 bytes
// only, advanced by every stored line's bytes, and gone afterwards.
TEST_F(Composition, ProgressOfALongRebuild) {
  for (const auto& [words, asked] : {std::pair{400, true}, {400, false}, {170, true}, {171, true}}) {
    std::u16string text;
    for (int i = 0; i < words; ++i) text += i % 10 == 9 ? u"ab\r" : u"ab ";
    Load(Stream().Text(text));  // 6 bytes a word: 171 words pass 1024
    document.progressMessage = 0;
    document.progressTotal = 0;
    document.advanced = 0;
    ASSERT_EQ(0, lines.ComposeAll(font, asked));
    const uint32_t expected = asked && words > 170 ? engine.GetStreamSize() : 0;
    EXPECT_EQ(document.progressTotal, expected) << words;
    EXPECT_EQ(document.progressMessage, expected != 0 ? kProgressComposing : 0);
    EXPECT_EQ(document.advanced, expected);
    EXPECT_FALSE(document.alive);
  }
}

}  // namespace

namespace {

// A surrogate pair is one character to lay out: its high half takes no
// room, a forced break never falls between its halves, and no point hits
// between them.
TEST_F(Composition, ASurrogatePairIsLaidOutAndHitAsOneCharacter) {
  Load(Stream().Text(u"a\U0001F600b\r"));
  ASSERT_EQ(0, lines.ComposeAll(font));
  int32_t height = 0;
  const double beforePair = lines.MeasureToOffset(font, 0, 2, 0, height);
  const double betweenHalves = lines.MeasureToOffset(font, 0, 4, 0, height);
  const double afterPair = lines.MeasureToOffset(font, 0, 6, 0, height);
  EXPECT_EQ(beforePair, betweenHalves);
  EXPECT_GT(afterPair, beforePair + 2);
  EXPECT_EQ(lines.HitTestLine(font, beforePair + 1, 0, 0).offset, 2u);
  EXPECT_EQ(lines.HitTestLine(font, afterPair - 1, 0, 0).offset, 6u);
  EXPECT_EQ(lines.HitTestLine(font, beforePair + 1, 0, 0).positions, 1);

  // A word of pairs wider than the line breaks between pairs only.
  std::u16string word;
  for (int i = 0; i < 30; ++i) word += u"\U0001F600";
  document.textWidth = 60;
  Load(Stream().Text(word));
  ASSERT_EQ(0, lines.ComposeAll(font));
  ASSERT_GT(lines.GetLineCount(), 1);
  EXPECT_EQ(SumPositions(), int32_t(word.size()));
  EXPECT_EQ(SumBytes(), engine.GetStreamSize());
  for (int32_t i = 0; i < lines.GetLineCount(); ++i) {
    EXPECT_EQ(lines.GetLine(i).bytes % 4, 0u) << "line " << i;
    EXPECT_EQ(lines.GetLine(i).positions % 2, 0) << "line " << i;
  }
}

}  // namespace
