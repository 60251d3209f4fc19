// Property runs and editing operations: the stream bytes they leave, the
// undo steps they run in, and what a text that cannot grow does to them.
#include "engine/tests/EngineTestSupport.h"

#include <array>
#include <functional>

#include "document/xMorvaText.h"
#include "engine/xMorvaDocumentEngineServices.h"
#include "framework/core/tests/IntlTestTables.h"

namespace {

using PropertyRunTest = EngineTest;
using EditingTest = EngineTest;
using EngineUndoTest = EngineTest;

// Builds the packed tab stop value used wherever a test names a stop, with MakeTabStop's middle
// argument fixed at 0, so expected values compare equal to what GetTab and GetCurrentTabs return.
uint32_t Stop(int16_t position, uint8_t kind) { return MakeTabStop(position, 0, kind); }

// Each case loads a stream with a selection, sets one property over it, then checks both the bytes
// written and the value read back over the same range.
TEST_F(PropertyRunTest, RecordsAreWrittenOnlyWhereTheValueChanges) {
  // start and end are character positions, not byte offsets; records take no position, so in
  // "ab\rcd" position 4 is inside the last paragraph.
  struct Case {
    const char* name;
    Bytes stream;
    int32_t start, end;
    uint16_t id;
    uint32_t value;
    Bytes expected;
  } cases[] = {
      {"already uniform", Stream().Record(kPropBold, 1).Text(u"abc"), 0, 3, kPropBold, 1,
       Stream().Record(kPropBold, 1).Text(u"abc")},
      {"start and restoring record", Stream().Text(u"abcd"), 1, 2, kPropBold, 1,
       Stream().Text(u"a").Record(kPropBold, 1).Text(u"b").Record(kPropBold, 0).Text(u"cd")},
      {"the text after has the value", Stream().Text(u"ab").Record(kPropBold, 1).Text(u"cd"), 1, 2, kPropBold, 1,
       Stream().Text(u"a").Record(kPropBold, 1).Text(u"bcd")},
      {"records inside the range go", Stream().Text(u"a").Record(kPropBold, 1).Text(u"bc"), 0, 1, kPropBold, 1,
       Stream().Record(kPropBold, 1).Text(u"abc")},
      {"last paragraph: no restoring record", Stream().Text(u"ab\rcd"), 4, 4, kPropAlignment, 1,
       Stream().Text(u"ab\r").Record(kPropAlignment, 1).Text(u"cd")},
      {"restored after the paragraph end", Stream().Text(u"ab\rcd"), 1, 1, kPropAlignment, 1,
       Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 0).Text(u"cd")},
      {"the paragraph before has the value",
       Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 0).Text(u"cd"), 4, 4,
       kPropAlignment, 1, Stream().Record(kPropAlignment, 1).Text(u"ab\rcd")},
      {"a stop the paragraph before has", Stream().Tab(100, kTabLeft).Text(u"ab\rcd\ref"), 4, 4, kPropTabs,
       Stop(100, kTabLeft), Stream().Tab(100, kTabLeft).Text(u"ab\rcd\ref")},
      {"a new stop, removed after", Stream().Text(u"ab\rcd\ref"), 4, 4, kPropTabs, Stop(200, kTabRight),
       Stream().Text(u"ab\r").Tab(200, kTabRight).Text(u"cd\r").Tab(200, kTabNone).Text(u"ef")},
  };
  // Every case starts from a fresh Load, so no case sees the bytes or selection left by the one
  // before.
  for (const Case& c : cases) {
    Load(c.stream, c.start, c.end);
    // For kPropTabs the value is a packed stop from Stop, passed through the same int32_t
    // parameter as a plain property value.
    EXPECT_EQ(0, engine.SetPropertyValue(c.id, int32_t(c.value))) << c.name;
    EXPECT_EQ(c.expected, Bytes_()) << c.name;
    // The range is selected again before reading, so the read-back covers exactly the written
    // range wherever the set left the selection.
    engine.SetSelection(c.start, c.end);
    // Tabs read back as a list of stops, so only membership of the set stop is checked, not
    // equality with one value.
    if (c.id != kPropTabs) {
      EXPECT_EQ(int32_t(c.value), engine.GetPropertyValue(c.id)) << c.name;
    } else {
      EXPECT_TRUE(engine.GetCurrentTabs().Contains(c.value)) << c.name;
    }
  }
  // With "b" selected, an id of 20 is refused with 1075, and the stream bytes must stay exactly as
  // loaded.
  Load(Stream().Text(u"ab"), 1, 2);
  EXPECT_EQ(1075, engine.SetPropertyValue(20, 1));
  EXPECT_EQ(Stream().Text(u"ab").bytes(), Bytes_());
}

// The text after a selection whose last item is an element keeps its own
// look, whatever was selected before.
TEST_F(PropertyRunTest, ASelectionEndingWithAnElementRestoresTheTextAfterIt) {
  // Positions here are a=0, b=1, the element=2 and c=3, so the selection 2..3 holds only the
  // element, which inherits italic from the record before "b".
  Load(Stream().Text(u"a").Record(kPropItalic, 1).Text(u"b").Element(xMorvaElementCode::Pict, {1, 2}).Text(u"c"));
  // The caret is first moved elsewhere, so the result cannot depend on a selection made earlier.
  engine.SetSelection(0, 0);
  engine.SetSelection(2, 3);
  // Clearing italic over the element writes a 0 record before it and must write a 1 record after
  // it, or "c" would lose the italic it had.
  ASSERT_EQ(0, engine.SetPropertyValue(kPropItalic, 0));
  EXPECT_EQ(Stream()
                .Text(u"a")
                .Record(kPropItalic, 1)
                .Text(u"b")
                .Record(kPropItalic, 0)
                .Element(xMorvaElementCode::Pict, {1, 2})
                .Record(kPropItalic, 1)
                .Text(u"c")
                .bytes(),
            Bytes_());
}

// Setting a property at a caret changes no bytes and records no undo step; only the next typed
// unit writes it.
TEST_F(PropertyRunTest, ACaretPropertyIsWrittenByTyping) {
  Load(Stream().Text(u"ab"), 1, 1);
  ASSERT_EQ(0, engine.SetPropertyWithUndo(kPropBold, 1));
  EXPECT_EQ(Stream().Text(u"ab").bytes(), Bytes_());
  EXPECT_EQ(0, undo.GetEnd()) << "no undo step for a caret property";
  // The first unit typed writes the bold record before it and a restoring 0 record after it, so
  // "b" keeps the default look.
  ASSERT_EQ(0, engine.TypeCharacter('x'));
  const Bytes once = Stream().Text(u"a").Record(kPropBold, 1).Text(u"x").Record(kPropBold, 0).Text(u"b");
  EXPECT_EQ(once, Bytes_());
  // A second unit joins the bold run already there instead of adding records: the stream holds
  // "xy" between the same two records.
  ASSERT_EQ(0, engine.TypeCharacter('y'));
  EXPECT_EQ(Stream().Text(u"a").Record(kPropBold, 1).Text(u"xy").Record(kPropBold, 0).Text(u"b").bytes(), Bytes_());
  // The caret started at 1 and moved one position for each of the two units.
  EXPECT_EQ(3, engine.GetSelStart());
  EXPECT_EQ(1, engine.GetPropertyValue(kPropBold)) << "typing properties stay at the caret";
  // An empty stream with nothing set: typing writes only the unit, since the default look needs no
  // record.
  Load(Bytes());
  ASSERT_EQ(0, engine.TypeCharacter('a'));
  EXPECT_EQ(Stream().Text(u"a").bytes(), Bytes_()) << "default look: no record";
}

// Units typed at once leave the stream, the selection and the word as
// typing them one by one does: at the end, in the middle of a word, in
// another look than the text around, over a selection, across scripts and
// with a pair of surrogates, and after its low unit. Before a mark, a linked consonant or an emoji
// the caret stands right after each typed unit, even inside the character
// it makes with the text after it. A reader's run appended at the text's end leaves
// them too, once the caret is walked to.
TEST_F(PropertyRunTest, TypingARunIsTypingEachUnit) {
  // caret of -1 and a null typed mean that row's final caret or final text is not checked.
  const struct Row {
    Bytes text;
    int32_t start, end;
    bool bold;
    std::u16string units;
    int32_t caret = -1;  // after the typing, when told
    const char16_t* typed = nullptr;  // the text after it, when told
  } rows[] = {
      {Bytes(), 0, 0, false, u"quick fox"},
      {Stream().Text(u"ab cd\r"), 1, 1, false, u"xy z"},
      {Stream().Text(u"ab cd"), 2, 2, true, u"xy"},
      {Stream().Text(u"ab cd"), 1, 4, false, u", q"},
      {Stream().Text(u"ab\r").Record(kPropBold, 1), 3, 3, false, u"run on"},
      {Stream().Text(u"word"), 2, 2, false, u"\u0391\u03B2x"},
      {Stream().Text(u"a b"), 1, 1, false, u"\U0001F600c"},
      {Stream().Text(u"ab\r\u0301x"), 3, 3, false, u" ", 4},
      {Stream().Text(u"ab\r\u0301x"), 3, 3, false, u" y", 5, u"ab\r y\u0301x"},
      {Stream().Text(u"\U0001F468\U0001F469"), 2, 2, false, u"\u200D", 3},
      {Stream().Text(u"\u091E\u0902"), 0, 0, false, u"\u092A\u094D\u092D\u0947", 4,
       u"\u092A\u094D\u092D\u0947\u091E\u0902"},
      {Stream().Text(u"\U0001F468\U0001F469"), 2, 2, false, u"\u200D\U0001F467", 5,
       u"\U0001F468\u200D\U0001F467\U0001F469"},
      {Stream().Text(u"\xD83D\u1112"), 0, 0, false, u"\u1112", 1},
      {Stream().Text(u"ab\r"), 3, 3, true, u"cd e"},
      // Over a selection in a text of emoji, marks, jamo and lone halves:
      // the caret walked to after each pair ends a word as there.
      {Stream().Text(u"\U0001F469\xD83D\u2764\u1100\xDC69\uAC00\xDC69\uFE0F\u1161\u200D\u11A8\u2764"), 5, 12,
       false, u"\u2764\U0001F3FD\xDC69\u2764\u0301\U0001F469\xD83D", 14},
  };
  // Gathers eight values, the bool from SelectionEndsWithSpace included as 0 or 1, so the
  // reference typing and the run typing can be compared entry by entry.
  const auto state = [&]() -> std::array<int32_t, 8> {
    return {engine.GetSelStart(),  engine.GetSelEnd(),  int32_t(engine.GetSelStartOffset()),
            engine.GetWordStart(), engine.GetWordEnd(), engine.GetParagraphEnd(),
            engine.GetLength(),    engine.SelectionEndsWithSpace()};
  };
  // For each row, the units are first typed one at a time as the reference, then typed as a run
  // and appended, and both must match that reference.
  for (const Row& row : rows) {
    // The row's index comes from its distance to the array start and labels every failure message.
    const std::string name = "row " + std::to_string(&row - rows);
    Load(row.text, row.start, row.end);
    // Bold is set at the caret or over the selection before any typing, so the typed units take
    // it; the run passes repeat this so all three start alike.
    if (row.bold) {
      ASSERT_EQ(0, engine.SetPropertyValue(kPropBold, 1));
    }
    for (const char16_t unit : row.units) {
      ASSERT_EQ(0, engine.TypeCharacter(unit)) << name;
    }
    // Taken after the last unit: the reference bytes and state that both run passes must
    // reproduce.
    const Bytes one = Bytes_();
    const auto each = state();
    // Where the row gives the expected text, the reference bytes must equal that text with no
    // records.
    EXPECT_TRUE(row.typed == nullptr || Bytes(Stream().Text(row.typed)) == one) << name;
    // Typed as a run, and appended as a reader does, the caret then walked
    // to where the typing left it.
    for (const bool appended : {false, true}) {
      // Each pass reloads the row's text and selection, so the run starts from the same point as
      // the reference.
      Load(row.text, row.start, row.end);
      if (row.bold) {
        ASSERT_EQ(0, engine.SetPropertyValue(kPropBold, 1));
      }
      // One call handles the whole run: AppendTyped on the second pass, TypeCharacters on the
      // first; both take the units and their count.
      ASSERT_EQ(0, appended ? engine.AppendTyped(row.units.data(), int32_t(row.units.size()))
                            : engine.TypeCharacters(row.units.data(), int32_t(row.units.size())))
          << name;
      EXPECT_EQ(one, Bytes_()) << name;
      // After appending, the engine's own ends are passed back through SetSelectionAsTyped, so the
      // derived values read below are taken as after typing.
      if (appended) engine.SetSelectionAsTyped(engine.GetSelStart(), engine.GetSelEnd());
      const auto run = state();
      // Compared one entry at a time so a failure names which of the eight values differs and on
      // which pass.
      for (size_t i = 0; i < std::size(each); ++i) {
        EXPECT_EQ(each[i], run[i]) << name << " " << i << (appended ? " appended" : "");
      }
      // Checked only where the row gives a caret; for example, typing a space before a lone mark
      // must leave the caret at 4, between the space and the mark.
      EXPECT_TRUE(row.caret < 0 || run[0] == row.caret) << name << " caret at " << run[0];
    }
  }
}

// Records left at the end of a text govern no character: typing there
// writes its own look and takes them away, so that nothing redundant is
// left behind the typed unit.
TEST_F(PropertyRunTest, TypingAtTheEndTakesTheRecordsLeftThere) {
  // The bold record sits after the last paragraph end and governs no character until typing at
  // position 3 puts one after it.
  Load(Stream().Text(u"ab\r").Record(kPropBold, 1), 3, 3);
  ASSERT_EQ(0, engine.TypeCharacter(u'x'));
  // The bold record now governs "x" and no redundant record follows it.
  EXPECT_EQ(Bytes_(), Bytes(Stream().Text(u"ab\r").Record(kPropBold, 1).Text(u"x")));
  bool damaged = true;
  // RepairStream is expected to succeed and report the result as not damaged, so the stream typing
  // left is consistent.
  EXPECT_TRUE(engine.RepairStream(1, {1}, damaged));
  EXPECT_FALSE(damaged);
}

// The first paragraph keeps both inherited stops; clearing the tabs of the second one writes a
// kTabNone removal for each stop at its start.
TEST_F(PropertyRunTest, SetTabsWritesRemovalsAndStops) {
  Load(Stream().Tab(100, kTabLeft).Tab(200, kTabLeft).Text(u"ab\rcd"), 4, 4);
  ASSERT_EQ(0, engine.SetTabs(xMorvaTabs()));
  EXPECT_EQ(Stream().Tab(100, kTabLeft).Tab(200, kTabLeft).Text(u"ab\r").Tab(100, kTabNone).Tab(200, kTabNone)
                .Text(u"cd")
                .bytes(),
            Bytes_());
  // The caret is still in the second paragraph, where no stop is left after the removals.
  EXPECT_EQ(0, engine.GetTabCount());
  xMorvaTabs tabs;
  tabs.AddStop(Stop(300, kTabCentre));
  // Setting a stop at a caret in the first paragraph writes it before "ab\r" and removes it right
  // after, so "cd" keeps its own empty tab list.
  Load(Stream().Text(u"ab\rcd"), 1, 1);
  ASSERT_EQ(0, engine.SetTabsWithUndo(tabs));
  EXPECT_EQ(Stream().Tab(300, kTabCentre).Text(u"ab\r").Tab(300, kTabNone).Text(u"cd").bytes(), Bytes_());
  uint32_t stop = 0;
  EXPECT_TRUE(engine.GetTab(0, stop));
  EXPECT_EQ(Stop(300, kTabCentre), stop);
  // The tab change is one undo step, and undoing it restores the plain stream with no tab records.
  undo.Undo();
  EXPECT_EQ(Stream().Text(u"ab\rcd").bytes(), Bytes_());
}

// An empty text has no paragraphs, so the largest indent sum is 0.
TEST_F(PropertyRunTest, ExtremesAndIndentSums) {
  Load(Bytes());
  EXPECT_EQ(0, engine.GetMaxIndentSum());
  Load(Stream()
           .Record(kPropLeftIndent, 10)
           .Record(kPropFirstLineIndent, -5)
           .Record(kPropRightIndent, 20)
           .Text(u"a\r")
           .Record(kPropFirstLineIndent, 30)
           .Text(u"b"),
       0, 0);
  EXPECT_EQ(60, engine.GetMaxIndentSum());
  // The second argument false scans the whole text; the third chooses the largest (true) or the
  // smallest (false) value.
  EXPECT_EQ(30, engine.GetPropertyExtreme(kPropFirstLineIndent, false, true));
  EXPECT_EQ(-5, engine.GetPropertyExtreme(kPropFirstLineIndent, false, false));
  // With the first argument true and the caret at 0, only the first paragraph counts, so the
  // largest value is its -5, not 30.
  EXPECT_EQ(-5, engine.GetPropertyExtreme(kPropFirstLineIndent, true, true))
      << "the next paragraph's records are not counted";
  EXPECT_EQ(10, engine.GetMaxLeftIndentSum());
  engine.SetSelection(2, 2);
  EXPECT_EQ(40, engine.GetMaxLeftIndentSum());
  EXPECT_EQ(50, engine.GetMaxRightIndentSum());
  EXPECT_EQ(30, engine.GetMaxSideIndentSum());
  EXPECT_TRUE(engine.UsesPropertyValue(kPropFirstLineIndent, 30));
  // No record sets bold, yet its default value 0 counts as used.
  EXPECT_TRUE(engine.UsesPropertyValue(kPropBold, 0)) << "the default";
  EXPECT_FALSE(engine.UsesPropertyValue(kPropFirstLineIndent, 31));
}

// Each case deletes a selection and checks the bytes, a length reduced by the number of positions
// removed, and a caret at the old start.
TEST_F(EditingTest, DeletingAcrossParagraphs) {
  struct Case {
    const char* name;
    Bytes stream;
    int32_t start, end;
    Bytes expected;
  } cases[] = {
      {"one paragraph from its start", Stream().Text(u"xy\r").Record(kPropAlignment, 1).Text(u"ab\r")
                                           .Record(kPropAlignment, 2).Text(u"cd"),
       3, 6, Stream().Text(u"xy\r").Record(kPropAlignment, 2).Text(u"cd")},
      {"middle to middle", Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 2)
                               .Text(u"cd\r").Record(kPropAlignment, 3).Text(u"ef"),
       1, 4, Stream().Record(kPropAlignment, 1).Text(u"ad\r").Record(kPropAlignment, 3).Text(u"ef")},
      {"into the last paragraph", Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 2)
                                      .Text(u"cd"),
       1, 4, Stream().Record(kPropAlignment, 1).Text(u"ad")},
      {"the last paragraph end", Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 2),
       2, 3, Stream().Record(kPropAlignment, 1).Text(u"ab")},
      {"a tab list merged", Stream().Tab(50, kTabLeft).Text(u"ab\r").Tab(50, kTabNone).Tab(90, kTabLeft)
                                .Text(u"cd\ref"),
       1, 4, Stream().Tab(50, kTabLeft).Text(u"ad\r").Tab(50, kTabNone).Tab(90, kTabLeft).Text(u"ef")},
      {"characters keep their look", Stream().Text(u"a").Record(kPropBold, 1).Text(u"bc").Record(kPropItalic, 1)
                                         .Text(u"d"),
       1, 3, Stream().Text(u"a").Record(kPropBold, 1).Record(kPropItalic, 1).Text(u"d")},
  };
  // Records inside the deleted range go with it; a merged paragraph keeps the first paragraph's
  // alignment and tab list.
  for (const Case& c : cases) {
    Load(c.stream, c.start, c.end);
    const int32_t length = engine.GetLength();
    EXPECT_EQ(0, engine.DeleteSelection()) << c.name;
    EXPECT_EQ(c.expected, Bytes_()) << c.name;
    EXPECT_EQ(length - (c.end - c.start), engine.GetLength()) << c.name;
    // Only the end is checked; deleting collapses the selection, so it equals the old start.
    EXPECT_EQ(c.start, engine.GetSelEnd()) << c.name;
  }
  // Read after the last case: the caret at 1 now stands before the records that governed the
  // deleted "bc", so bold reads 1.
  EXPECT_EQ(1, engine.GetPropertyValue(kPropBold)) << "the caret takes the first deleted character's look";
}

TEST_F(EditingTest, MarkersParagraphEndsAndHandles) {
  // Each 0x07 unit is a marker that RemoveMarkers must take out while leaving the bold record in
  // place.
  Load(Stream().Text(u"a\x07").Text(u"b\x07").Record(kPropBold, 1).Text(u"c\x07"));
  EXPECT_EQ(0, engine.RemoveMarkers());
  EXPECT_EQ(Stream().Text(u"ab").Record(kPropBold, 1).Text(u"c").bytes(), Bytes_());
  EXPECT_EQ(3, engine.GetLength());

  // Inserting a paragraph end at 2 splits "abcd" into "ab\r" and "cd"; the alignment record before
  // "ab" covers both, so no new record is written.
  Load(Stream().Record(kPropAlignment, 2).Text(u"abcd"), 2, 2);
  ASSERT_EQ(0, engine.InsertParagraphEndWithUndo());
  EXPECT_EQ(Stream().Record(kPropAlignment, 2).Text(u"ab\rcd").bytes(), Bytes_());
  // The caret ends after the inserted paragraph end, at the start of the second half.
  EXPECT_EQ(3, engine.GetSelStart());
  EXPECT_EQ(2, engine.GetPropertyValue(kPropAlignment)) << "both halves keep the paragraph's look";

  // The good stream takes two positions: "x" and the element.
  const Bytes good = Stream().Text(u"x").Element(xMorvaElementCode::Pict, {1, 2});
  const Bytes bad[] = {Stream().Text(u"x").Head(xMorvaElementCode::Pict, 8, 0), Stream().Unit(0).Unit(5),
                       Stream().Text(u"x").Raw({1})};
  // Each malformed stream must be refused with 1074 before it changes the text.
  for (const Bytes& bytes : bad) {
    // Each handle is made from the test bytes and disposed right after its call, so none is left
    // allocated.
    const VMemHandle handle = gMemoryMgr->NewHandleFromData(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(1074, engine.InsertHandleWithUndo(handle, PositionsOf(bytes)));
    gMemoryMgr->DisposeHandle(handle);
  }
  const VMemHandle handle = gMemoryMgr->NewHandleFromData(good.data(), uint32_t(good.size()));
  // The good stream takes 2 positions, so a stated count of 3 is refused and the stream stays as
  // it was.
  EXPECT_EQ(1074, engine.InsertHandle(handle, 3)) << "another number of positions";
  EXPECT_EQ(Stream().Record(kPropAlignment, 2).Text(u"ab\rcd").bytes(), Bytes_());
  engine.SetSelection(1, 4);
  // Selecting 1..4 covers "b\rc", paragraph end included, so the insert merges both paragraphs
  // into one under alignment 2.
  ASSERT_EQ(0, engine.InsertHandleWithUndo(handle, 2));
  gMemoryMgr->DisposeHandle(handle);
  EXPECT_EQ(Stream().Record(kPropAlignment, 2).Text(u"ax").Element(xMorvaElementCode::Pict, {1, 2}).Text(u"d").bytes(),
            Bytes_());
  // The selection ends up covering the two inserted positions, 1..3.
  EXPECT_EQ(1, engine.GetSelStart());
  EXPECT_EQ(3, engine.GetSelEnd());
}

// A run of edits of every kind, each undone and redone: the bytes, length
// and selection come back exactly. Typing at one caret is one step.
TEST_F(EngineUndoTest, EveryEditUndoesAndRedoesExactly) {
  // The starting text mixes alignment, a tab stop and a bold run in three paragraphs, so the edits
  // below touch every kind of record.
  Load(Stream().Record(kPropAlignment, 1).Tab(80, kTabLeft).Text(u"one two\r").Record(kPropAlignment, 2)
           .Text(u"three\r").Record(kPropBold, 1).Text(u"four"));
  struct State {
    Bytes bytes;
    int32_t length, start, end;
  };
  std::vector<State> states;
  // states[0] is taken before any edit, and states[i] right after edit i.
  auto snapshot = [&] { states.push_back({Bytes_(), engine.GetLength(), engine.GetSelStart(), engine.GetSelEnd()}); };
  xMorvaTabs tabs;
  tabs.AddStop(Stop(40, kTabDecimal));
  // Two brackets with an italic record between them make 2 positions, the count given to
  // InsertHandleWithUndo below.
  const Bytes units = Stream().Text(u"[").Record(kPropItalic, 1).Text(u"]");
  const VMemHandle handle = gMemoryMgr->NewHandleFromData(units.data(), uint32_t(units.size()));
  // Stops at the first error: later units are not typed, and that error is returned.
  const auto type = [&](const std::u16string& typed) {
    int32_t error = 0;
    for (const char16_t c : typed) error = error != 0 ? error : engine.TypeCharacterWithUndo(c);
    return error;
  };
  std::vector<std::function<int32_t()>> edits = {
      [&] { engine.SetSelection(1, 6); return engine.SetPropertyWithUndo(kPropBold, 1); },
      [&] { engine.SetSelection(9, 9); return engine.SetPropertyWithUndo(kPropAlignment, 3); },
      [&] { return engine.SetTabsWithUndo(tabs); },
      [&] {
        engine.SetSelection(3, 3);
        // Italic is set at the caret without an undo step; the typing that follows writes it and
        // carries it in its own step.
        engine.SetPropertyValue(kPropItalic, 1);
        for (char16_t c : std::u16string(u"!?.")) {
          if (const int32_t error = engine.TypeCharacterWithUndo(c)) return error;
        }
        return 0;
      },
      [&] { return engine.InsertParagraphEndWithUndo(); },
      [&] { engine.SetSelection(2, 12); return engine.DeleteSelectionWithUndo(); },
      [&] { engine.SetSelection(1, 4); return engine.InsertHandleWithUndo(handle, 2); },
      [&] { engine.SetSelection(0, engine.GetLength()); return engine.DeleteSelectionWithUndo(); },
      [&] { return type(u"\u091E\u0902"); },  // then a virama linking a consonant
      [&] { engine.SetSelection(0, 0); return type(u"\u092A\u094D"); },
      [&] { return type(u"\u092D\u0947"); },
  };
  // The Load before this leaves nothing to undo, so undoing every edit must end at this state with
  // CanUndo false.
  snapshot();
  for (auto& edit : edits) {
    ASSERT_EQ(0, edit());
    undo.Commit();  // typing on at the caret would join the step before
    snapshot();
  }
  // The handle is disposed only after every edit has run, since one edit inserts from it.
  gMemoryMgr->DisposeHandle(handle);
  // The second to last edit typed a consonant and a virama at 0, so the caret stands at 2, right
  // after the virama.
  EXPECT_EQ(2, states[edits.size() - 1].start) << "the caret right after the virama";
  // Beyond comparing bytes and length, the positions counted in the stored bytes must agree with
  // the engine's own length.
  auto expectState = [&](size_t i) {
    EXPECT_EQ(states[i].bytes, Bytes_()) << i;
    EXPECT_EQ(states[i].length, engine.GetLength()) << i;
    EXPECT_EQ(PositionsOf(Bytes_()), engine.GetLength()) << i;
  };
  // Walks back from the last edit: undoing edit i+1 must return to states[i].
  for (size_t i = edits.size(); i-- > 0;) {
    undo.Undo();
    expectState(i);
    // The start is checked after each undo except that of the last edit, which typed on at the
    // caret the edit before it left.
    EXPECT_TRUE(i + 1 < edits.size() || states[i].start == engine.GetSelStart()) << "typed on";
  }
  EXPECT_FALSE(undo.CanUndo());
  // Redoing edit i must reproduce states[i], the selection start included.
  for (size_t i = 1; i <= edits.size(); ++i) {
    undo.Redo();
    expectState(i);
    EXPECT_EQ(states[i].start, engine.GetSelStart()) << i;
  }
}

// The italic change and the delete between BeginGroup and EndGroup form one step, so a single Undo
// takes back both and a single Redo replays both.
TEST_F(EngineUndoTest, AGroupIsTakenBackWholeAndACancelledStepLeavesNothing) {
  const Bytes original = Stream().Text(u"abc\rdef");
  Load(original);
  undo.BeginGroup(kUndoGroupReplaceAll);
  engine.SetSelection(0, 2);
  ASSERT_EQ(0, engine.SetPropertyWithUndo(kPropItalic, 1));
  engine.SetSelection(2, 5);
  ASSERT_EQ(0, engine.DeleteSelectionWithUndo());
  undo.EndGroup();
  const Bytes grouped = Bytes_();
  undo.Undo();
  EXPECT_EQ(original, Bytes_());
  undo.Redo();
  EXPECT_EQ(grouped, Bytes_());

  // The history end is kept to show that the cancelled step adds nothing to it.
  const int32_t end = undo.GetEnd();
  engine.SetSelection(1, 1);
  // Edits made without their own undo steps between BeginUndoStep and EndUndoStep are gathered
  // into this one step.
  engine.BeginUndoStep(kUndoPaste, 0);
  ASSERT_EQ(0, engine.TypeCharacter('x'));
  engine.SetSelection(0, 3);
  ASSERT_EQ(0, engine.DeleteSelection());
  // Ending the step with the nonzero code 1041 cancels it: the bytes, the history end and the
  // caret at 1 all return as they were, and an alert is raised.
  engine.EndUndoStep(1041);
  EXPECT_EQ(grouped, Bytes_());
  EXPECT_EQ(end, undo.GetEnd());
  EXPECT_EQ(1, engine.GetSelStart());
  ASSERT_FALSE(areaServices.alerts.empty());
  EXPECT_EQ(xMorvaUndo::kAlertStepCancelled, areaServices.alerts.back().second);
}

// Checks that when the text cannot grow, each edit fails with 1041 and changes neither the bytes,
// the history nor the alerts.
TEST_F(EngineUndoTest, ATextThatCannotGrowLeavesTextAndHistoryAsTheyWere) {
  Load(Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 2).Text(u"cd"), 0, 0);
  // The two typed units at one caret make a single undo step, which the final Undo takes back
  // whole.
  ASSERT_EQ(0, engine.TypeCharacterWithUndo('x'));
  ASSERT_EQ(0, engine.TypeCharacterWithUndo('y'));
  const Bytes typed = Bytes_();
  const int32_t end = undo.GetEnd();
  const int32_t position = undo.GetPosition();
  xMorvaTabs tabs;
  tabs.AddStop(Stop(10, kTabLeft));
  {
    // Only while this object lives is the text unable to grow; the checks after its scope see
    // normal behaviour again.
    ScopedNoGrowth noGrowth;
    EXPECT_EQ(1041, engine.InsertBytes(0u, "xy", 2));
    EXPECT_EQ(1041, engine.TypeCharacterWithUndo('z'));
    // Even a delete fails here, as does setting a property on the selection it would leave.
    engine.SetSelection(1, 6);
    EXPECT_EQ(1041, engine.DeleteSelectionWithUndo());
    EXPECT_EQ(1041, engine.SetPropertyWithUndo(kPropBold, 1));
    EXPECT_EQ(1041, engine.SetTabsWithUndo(tabs));
    EXPECT_EQ(1041, engine.InsertParagraphEndWithUndo());
  }
  EXPECT_EQ(typed, Bytes_());
  EXPECT_EQ(end, undo.GetEnd());
  EXPECT_EQ(position, undo.GetPosition());
  EXPECT_TRUE(areaServices.alerts.empty());
  // The length 7 counts "xyab\rcd": the two typed units and the five loaded positions.
  EXPECT_EQ(7, engine.GetLength());
  // Outside the no-growth scope, an offset past the stream end still fails with the same code.
  EXPECT_EQ(1041, engine.InsertBytes(100u, "xy", 2)) << "an offset beyond the stream";
  undo.Undo();
  EXPECT_EQ(Stream().Record(kPropAlignment, 1).Text(u"ab\r").Record(kPropAlignment, 2).Text(u"cd").bytes(), Bytes_());
}

// Text read in the wrong character set: each unit of the selection, the
// shown text of computed elements included, goes to a byte of one set and
// back from the other; records and element heads stay as they are.
TEST_F(EditingTest, CharacterSetConversionTouchesOnlyCharacters) {
  // A fake character-set manager holds the test tables that the conversion reads.
  FakeIntlMgr tables;
  TableBytes windows;
  windows.u16(1);
  // Bytes below 0x80, and 0xE9, map to the same code; every other byte b maps to 0x100 + b.
  for (int b = 0; b < 256; ++b) windows.u16(uint16_t(b < 0x80 ? b : b == 0xE9 ? 0xE9 : 0x100 + b));
  tables.tables[{FourCC("macu"), 0}] = TestSingleByteToUni();
  tables.tables[{FourCC("umac"), 0}] = TestUniToSingleByte();
  tables.tables[{FourCC("winu"), 0}] = windows.bytes;
  tables.tables[{FourCC("uwin"), 0}] = TestUniToSingleByte();
  tables.LoadTables(kLanguageUSEnglish);
  // The global manager is swapped for the fake and put back right after the conversions, before
  // any expectation runs.
  VIntlMgr* saved = gIntlMgr;
  gIntlMgr = &tables;
  const Bytes payload = Stream().Long(0xE9).Text(u"\u00E9");
  // Positions are a=0, é=1, the element=2 and the last é=3, so the selection 0..3 leaves the last
  // é untouched.
  Load(Stream().Text(u"a\u00E9").Record(kPropBold, 0xE9).Element(xMorvaElementCode::DateTime, payload, 4).Text(u"\u00E9"),
       0, 3);
  // The three calls come before a single check, so together they must leave only the changes that
  // check expects.
  engine.ConvertCharacterSet(-1, 1);
  engine.ConvertCharacterSet(0, 0);
  engine.ConvertCharacterSet(0, 1);
  gIntlMgr = saved;
  // The record value 0xE9 and the long in the element payload keep their bytes; only the
  // characters, the payload text included, change.
  EXPECT_EQ(Stream()
                .Text(u"a\u018E")
                .Record(kPropBold, 0xE9)
                .Element(xMorvaElementCode::DateTime, Stream().Long(0xE9).Text(u"\u018E"), 4)
                .Text(u"\u00E9")
                .bytes(),
            Bytes_());
}

// Without an installed factory NewDocumentText returns null; installing one for a scope lets it
// make a text.
TEST(EngineServices, TheDocumentMakesItsTextsThroughTheInstalledFactory) {
  EXPECT_EQ(nullptr, NewDocumentText(nullptr, xMorvaEngine::kPartGranule));
  xMorvaDocumentEngineServices services;
  xMorvaTextInterface* text = nullptr;
  {
    VInstalledService<xMorvaEngineServices> installed(&services);
    // The text is made while the service is installed and is checked after that scope ends.
    text = NewDocumentText(nullptr, xMorvaEngine::kBodyGranule);
  }
  // Once the installed object is gone the factory is absent again, yet the text made earlier still
  // works.
  EXPECT_EQ(nullptr, NewDocumentText(nullptr, xMorvaEngine::kPartGranule));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(0, text->TypeCharacterWithUndo('a'));
  EXPECT_EQ(1, text->GetLength());
  // One typed unit in the default look is one UTF-16 unit of 2 bytes, with no records.
  EXPECT_EQ(2u, text->GetStreamSize());
  // The caller owns the returned text and deletes it.
  delete text;
}

}  // namespace
