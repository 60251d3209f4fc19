// xMorvaComposer: one composition of a range of a flow's element stream
// into the line records of its xMorvaLines. The walk's running state (the
// pen, the line being built, the last break opportunity, a pending tab or
// soft hyphen, the metrics of the line) lives in members, and each step of
// the walk is a member function: start a line, take an item, lay out a
// tab, break at an opportunity, store a line, meet the old lines again
// after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/xMorvaProperties.h"
#include "engine/xMorvaLineRecord.h"
#include "engine/xMorvaLines.h"

class xMorvaFont;
class xMorvaTabs;
struct StreamItem;

class xMorvaComposer {
 public:
  // Composes with `font` from the running `state` and `tabs`, both in
  // effect at the range's first byte and left as they stand at its end.
  // With `resume` the records after the insertion index are those of
  // before a change, and composition stops where the new lines meet them.
  xMorvaComposer(xMorvaLines& lines, xMorvaFont& font, xMorvaProperties& state, xMorvaTabs& tabs,
                 xMorvaLines::Resume* resume);
  xMorvaComposer(const xMorvaComposer&) = delete;
  xMorvaComposer& operator=(const xMorvaComposer&) = delete;

  // Composes from `start` to `end`, inserting records from `line` on; the
  // index after the last record stored. A composer runs once.
  // With `stopAfter` above 0 (and no change to resume after) it stops at
  // the first place after that many lines where a composition can begin
  // again (a paragraph's start, nothing pending there), unless it met a
  // page number, whose line waits for the page count: the table is then
  // left short of the rest (xMorvaLines::IsComplete), the running state
  // and tab list as they stand there.
  int32_t Run(int32_t line, uint32_t start, uint32_t end, int32_t stopAfter = 0);

 private:
  // Greatest ascent, descent and font height of a stretch of a line.
  struct Metrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t fontHeight = 0;
    void Raise(const Metrics& other);
    bool operator==(const Metrics& other) const = default;
  };
  // A centre, right or decimal tab whose room the following units use up.
  struct PendingTab {
    bool pending = false;
    uint8_t* element = nullptr;
    uint32_t size = 0;
    int32_t kind = 0;
    double remaining = 0;
    uint16_t leader = 0;
    double leaderWidth = 0;
  };
  // A place on the line where it may be broken, and the line as it stood
  // there.
  struct Opportunity {
    bool open = false;
    uint16_t kind = 0;
    // The state there is the running state as long as no record has
    // changed it since: it is copied only when a record is about to.
    bool stateLive = false;
    xMorvaProperties state;
    uint32_t byteAfter = 0;
    double widthTo = 0;
    double xAfter = 0;
    // The line's metrics there, its height made of them when it is broken
    // there.
    Metrics metrics;
    int32_t positions = 0;
    int32_t spaces = 0;
    // Of those, the spaces the place follows, which justification leaves
    // alone on a line broken there.
    int32_t trailing = 0;
    int32_t pageNumbers = 0;
    uint32_t elementEnd = 0;
    // The code point the place follows: its break character's, or the
    // last one of the character that break character begins (0 after a
    // tab).
    char32_t unit = 0;
    // The units after the break character go on with it (a mark, a
    // selector, a joiner): the place moves on over them as they are
    // placed, and opens after the character they make.
    bool growing = false;
    // Whether the place falls inside a character (OpportunityInsideCluster),
    // told once where the place is set or moved.
    bool inside = false;
    // The tab pending there: a break lays it out with the room it had.
    PendingTab tab;
  };
  // The unit under test: a character, a surrogate pair or a picture.
  struct Unit {
    bool picture = false;
    uint16_t unit = 0;
    bool pair = false;
    uint32_t step = 2;   // bytes it covers
    int32_t placed = 1;  // positions it takes
    double width = 0;
    int32_t pictureHeight = 0;
    // A picture's shown size, which `width` and `pictureHeight` fit to the
    // line it is tested on.
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
  };
  // Where the tab at the cursor goes.
  struct TabStopFound {
    uint32_t stop = 0;
    bool isDefault = true;
    int32_t kind = 0;
    double remaining = 0;
  };

  // Locks the stream and begins the first line; false when the stream
  // cannot be read.
  bool Begin(int32_t line, uint32_t start, uint32_t end);
  void End();

  // Lines and their records.
  void BeginRecord(const xMorvaProperties& lineState, uint16_t flags);
  void StartNextLine(const xMorvaProperties& lineState, uint16_t flags, const Metrics& m);
  void CloseLine(const Metrics& m);
  int32_t Height(const Metrics& m, uint16_t flags) const;
  // The running font's metrics, asked of the font once a walk for each
  // face, size and style, effective size and underline kind.
  Metrics FontMetrics() const;
  std::shared_ptr<const xMorvaTabs> CurrentStops();

  // The walk: each answers true when the new lines have met the old ones.
  bool TakeItem();
  void TakePropertyRecord(const StreamItem& item);
  bool TakeTab(const StreamItem& item);
  TabStopFound FindTabStop();
  bool BreakBeforeTab();
  void LayOutTab(const StreamItem& item, const TabStopFound& found);
  void EnterElement(const StreamItem& item);
  bool TakeUnit(Unit& u);
  void MeasureUnit(Unit& u);
  // A unit from fFirstSlow up, or any after the font changed: it may be
  // one the run's font lacks, a break character or a unit of a run. True
  // when it was placed.
  __attribute__((noinline)) bool TakeSlowUnit(Unit& u);
  bool EndParagraph();
  bool TakeBreakCharacter(const Unit& u);
  void OpenOpportunity(uint16_t kind, uint32_t byteAfter, double widthTo, bool inside = false);
  void KeepOpportunity();
  void GrowOpportunity(const Unit& u);
  Metrics StretchNow() const { return fStretchFresh ? FontMetrics() : fStretchM; }
  void FitPicture(Unit& u) const;
  void RaiseToPicture(const Unit& u);
  // A unit the run's font may lack, alone or beginning a surrogate pair:
  // whether another font draws its character `code`, whose metrics (of the
  // kind `kind`, 0 when the font draws it) then join those of the line it
  // ends on (AddOtherRun). AskOtherFont asks the font, keeps the answer in
  // the place `slot` and gives the kind.
  // A code whose face the units before it choose (a punctuation mark the
  // font lacks, a selector) has the kind kKindOfRun, and is asked of its
  // run each time (RunEndKind).
  void NoteLacking(uint16_t unit, bool pair);
  __attribute__((noinline)) uint32_t AskOtherFont(char32_t code, uint32_t slot);
  __attribute__((noinline)) void AddOtherRun(uint32_t kind);
  static constexpr uint32_t kKindOfRun = UINT32_MAX;
  __attribute__((noinline)) uint32_t RunEndKind();
  // The kind of another font's metrics, kept once.
  uint32_t KindOf(int32_t ascent, int32_t descent);
  // A paragraph begins at the cursor: its language, which chooses the
  // faces of its ideographs, is found.
  void BeginParagraphText();
  // The running state's font, after a line began with it.
  void NoteFont();
  // The run's font is the face `face` in the style `style`: another face
  // or bold or italic may lack other characters (asked again), at another
  // size the fonts that draw them have other metrics.
  void SetRunFont(uint32_t face, uint32_t style);
  // Below kFirstRoadUnit, the units IsLineBreakUnit takes.
  static constexpr bool IsBreakUnitBelowRoad(uint16_t unit) {
    return unit == 32 || unit == 0x002D || unit == 0x00AD;
  }
  // The line being stored ends before `bytesEnd`: it is as tall as the
  // fonts that draw the characters before it that its runs' fonts lack.
  void RaiseToOtherFonts(uint32_t bytesEnd);

  // Runs of Thai, Lao, Khmer, Myanmar, Hangul and ideographs, whose places
  // to break ICU's line breaker finds: a unit of one taken, or placed by a
  // break, the run from a byte, and the place after the unit just placed
  // when it is one. The scripts all stand from U+0E00 to U+1DFF, from
  // U+3000 to U+FB4F and from U+FF00 to U+FFEF: the spaces, punctuation and
  // joiners of U+2000 to U+206F between them take no road of their own.
  static constexpr bool MayBeRunUnit(uint16_t unit) {
    return __builtin_expect(unit >= kFirstRoadUnit, 0) &&
           (unit <= 0x1DFF || (unit >= 0x3000 && unit <= 0xFB4F) || (unit >= 0xFF00 && unit <= 0xFFEF));
  }
  // Below it a unit is no unit of a run, and a break character only as a
  // space, a hyphen or a soft hyphen (IsBreakUnitBelowRoad).
  static constexpr uint16_t kFirstRoadUnit = 0x0E00;
  __attribute__((noinline)) bool TakeRunUnit(Unit& u);
  // A space, a hyphen or a dash: whether it stands in a run's stretch (the
  // runs and the spaces, punctuation and symbols around them, up to a
  // letter or a digit), where ICU's breaks are the line's, and then takes
  // it (true when placed). A stretch met here first is read from here.
  __attribute__((noinline)) bool TakeStretchBreak(const Unit& u, bool& inStretch);
  // How many units around a stretch ICU is given with it, and how far a
  // stretch is looked for past a space.
  static constexpr size_t kStretchContext = 16;
  // Whether the units from byte `at` on reach a unit of a run before a
  // letter, a digit or the paragraph's end.
  bool RunStretchAhead(uint32_t at) const;
  __attribute__((noinline)) void PassRunUnit(bool open);
  // A unit after a run, placed as any: the line may break after it where
  // the run's breaks have a place there.
  __attribute__((noinline)) void PassRunBreak();
  // Reads the stretch from byte `from`, a place where it begins or where
  // its breaks stand whatever came before (its start, a place ICU breaks
  // at), and finds its places to break: inside it, at its edges and in the
  // letters after it up to a space. A long stretch is read a piece at a
  // time, each ending at a place to break, where the next begins.
  void FindRunBreaks(uint32_t from);
  // The line may break before the stretch read last, at the cursor.
  void OpenBreakBeforeRun();
  void OpenRunBreak();
  // The next place after the cursor, once it moved back.
  void SeekRunBreak();
  void ForgetRun();
  // The units of the paragraph before byte `from`, the last `count` at
  // most, read from the first byte of a line (an element ends them).
  std::u16string UnitsBefore(uint32_t from, size_t count) const;
  // A line begins at byte `start` (a paragraph with `paragraph`): the
  // units before a place are read from the starts kept.
  void NoteLineStart(uint32_t start, bool paragraph);

  // Tabs and soft hyphens.
  void HideSoftHyphen();
  void FinishTab();
  void AdvanceUnderTab(double w, uint16_t unit);
  bool Fits(double w, uint16_t unit) const;
  bool FitsFrom(double x, double w, uint16_t unit) const;
  bool BreaksAtSoftHyphen(const Unit& u) const;
  bool LineHoldsNoCharacter(uint32_t to) const;
  void Place(double w, uint16_t unit, int32_t placed);

  // Line breaks.
  bool BreakWithoutOpportunity(Unit& u);
  // Whether the unit at byte `at` (past records) goes on with the one
  // before it on the line as one character (a mark, a selector, a skin
  // tone, a joined emoji, a flag's second half, a jamo of a syllable):
  // the line is never broken there.
  bool ContinuesCluster(uint32_t at) const;
  // How many of the line's units (fLineUnits) stand before byte `at`,
  // gathered up to there: what the cluster test and a run's breaks read
  // of the line before a place.
  int32_t LineUnitsBefore(uint32_t at) const;
  // Whether a break opportunity after the code point `unit`, before byte
  // `byteAfter`, falls inside such a character (a jamo before the rest of
  // its syllable, a mark after a space); never inside an element's text
  // (`elementEnd` not 0).
  bool OpportunityInsideCluster(char32_t unit, uint32_t elementEnd, uint32_t byteAfter) const;
  // The same, where `at` is the unit right after the place (0 past the
  // text or before records) and not below U+0300.
  bool OpportunityInsideClusterBefore(char32_t unit, uint32_t byteAfter, char16_t at) const;
  // The first byte of the character the unit at the cursor goes on; the
  // line's start when the line holds records or elements.
  uint32_t CharacterStart() const;
  bool BreakBeforeCharacter(uint32_t character);
  bool BreakAfterLoneUnit(const Unit& u);
  bool BreakBeforeUnit(Unit& u);
  bool BreakAtOpportunity(const Opportunity& opp, const Metrics& stretch);
  bool WalkAgainFromBreak(uint32_t breakAt, const xMorvaProperties& breakState);
  bool CarryOverToNewLine(uint32_t breakAt, uint32_t breakElementEnd, double xAfter);
  void FinishRange();

  // Storing records, and the old records of before a change.
  void StoreLine(uint32_t bytesEnd);
  bool InsertRecord();
  void TakeOldPlace();
  void DropOldRecordsBefore(uint32_t at);
  void DropOldRecordsToEnd();
  bool MarkResumable(bool resumable);
  int64_t OldStartNow() const;
  int32_t LineCount() const;
  // The element at `element` had its layout written.
  void NoteWritten(const uint8_t* element) { fLastWritten = std::max<int64_t>(fLastWritten, element - fS); }
  // After meeting the old lines: how many of them hold an element whose
  // layout the walk wrote.
  int32_t OldLinesWritten();
  xMorvaLineRecord& OldAt(int32_t index);
  void Flush();

  xMorvaLines& fLines;
  xMorvaFont& fFont;
  // The running property state and tab list.
  xMorvaProperties& fState;
  xMorvaTabs& fTabs;
  xMorvaLines::Resume* fResume;
  const char16_t fDecimal;

  uint8_t* fLocked = nullptr;
  // An empty stream may have no block: it still composes to one line.
  uint8_t fNone[2] = {};
  uint8_t* fS = nullptr;
  uint32_t fSize = 0;
  uint32_t fStart = 0;
  uint32_t fEnd = 0;
  bool fTableWasEmpty = false;
  int32_t fFirstLine = 0;

  // The cursor and the index where the next record goes.
  uint32_t fAt = 0;
  int32_t fLine = 0;

  // The line being built, where it starts, and the pen.
  xMorvaLineRecord fRec;
  uint32_t fLineStart = 0;
  // The start of the character a line passes its edge with, found for the
  // unit that ended at fOverflowTo on the line that began at fOverflowLine.
  uint32_t fOverflowCharacter = 0;
  uint32_t fOverflowLine = UINT32_MAX;
  uint32_t fOverflowTo = UINT32_MAX;
  double fX = 0;
  PendingTab fTab;
  // The last opportunity (fOpp), and the last one before it at a
  // character's edge (fKept), which the line breaks at when fOpp falls
  // inside a character; the two trade places instead of being copied.
  // fKeptStretchM: the metrics of the text from fKept to fOpp.
  Opportunity fOpportunities[2];
  Opportunity* fOpp = &fOpportunities[0];
  Opportunity* fKept = &fOpportunities[1];
  Metrics fKeptStretchM;
  // The computed element whose visible text the cursor is in.
  uint32_t fElementStart = 0;
  uint32_t fElementEnd = 0;
  uint16_t fElementCode = 0;
  uint16_t fPendingBreak = 0;
  int32_t fPageNumbers = 0;
  // The offset of the last tab or page-number element whose layout the
  // walk wrote (-1: none): reading ahead for a place to break, it may lie
  // in the old lines the new ones meet.
  int64_t fLastWritten = -1;
  // The piece of a run's stretch the walk read last, as the bytes
  // [fRunStart, fRunEnd), and the letters after it up to fRunReach that the
  // line may break in where ICU has it (up to a space); the bytes where the
  // line may break there, as ICU breaks the whole paragraph (its end among
  // them when the text after it lets the line break there), and the next
  // of them (UINT32_MAX: none); whether the line may break before it,
  // after the text before it.
  uint32_t fRunStart = 0;
  uint32_t fRunEnd = 0;
  uint32_t fRunReach = 0;
  std::vector<uint32_t> fRunBreaks;
  uint32_t fNextRunBreak = UINT32_MAX;
  bool fBreakBeforeRun = false;
  // The stretch goes on at fRunEnd, where its next piece is read, and how
  // many of its units the piece read last held at most.
  bool fRunCut = false;
  size_t fRunPiece = 0;
  // The spaces that end what a stretch placed so far on the line (the
  // byte after them, the pen before them and the spaces counted before
  // them): a line broken after them hangs them all.
  uint32_t fTrailEnd = 0;
  double fTrailX = 0;
  int32_t fTrailSpaces = 0;
  // The first bytes of the paragraph's last lines, the last one last.
  static constexpr int32_t kKeptStarts = 8;
  uint32_t fStarts[kKeptStarts] = {};
  int32_t fStartCount = 0;
  uint8_t* fSoftHyphen = nullptr;  // the pending one, shown
  double fSoftWidth = 0;
  bool fLastWasParagraphEnd = false;
  bool fMetPageNumber = false;
  // The line's metrics: fLineM raised by each font or size record as it is
  // read, fBeforeM by what is placed (units, pictures, tabs) only, which a
  // line that ends before the next unit or at a place to break holds.
  Metrics fLineM;
  Metrics fStretchM;
  Metrics fBeforeM;
  // The units of the line being built (an element as 0), each with its
  // byte, gathered from the line's start as far as the cluster test or a
  // run's breaks have asked: what comes before a place is read here, not
  // by walking the line again, so that a line of one long character is
  // composed in time linear in its length.
  struct LineUnits {
    uint32_t lineStart = UINT32_MAX;
    uint32_t to = 0;  // the byte gathered up to
    std::u16string units;
    std::vector<uint32_t> bytes;
  };
  mutable LineUnits fLineUnits;
  // The metrics FontMetrics asked for last, by what makes them.
  struct KnownMetrics {
    uint64_t font = 0;
    int32_t effectiveSize = 0;
    int32_t underline = 0;
    Metrics metrics;
  };
  static constexpr int32_t kKnownMetrics = 8;
  mutable KnownMetrics fKnownMetrics[kKnownMetrics];
  mutable int32_t fKnownMetricsCount = 0;
  mutable int32_t fNextKnownMetrics = 0;
  // The metrics and the state the line being closed takes its height
  // from.
  Metrics fClosedM;
  const xMorvaProperties* fClosedState = nullptr;
  // The lowest unit the font of the running state lacks, U+D800 at the
  // most (0: not asked since the face or its style changed), and that
  // font: its face in the font table, its size, bold and italic. The
  // answers for the characters met last that a font lacks, each in the
  // place its code gives it (those known marked in fOtherFontsKnown), with
  // the font they were asked of.
  char32_t fFirstLacking = 0;
  uint32_t fFace = 0;
  uint32_t fStyle = 0;
  // The language of the paragraph being composed
  // (xMorvaLines::ParagraphLanguage).
  VTextLanguage fLanguage = VTextLanguage::kUsers;
  // The two as one key, and what they add to a code's hash.
  uint64_t fFontKey = 0;
  uint32_t fFontSalt = 0;
  // The lowest unit that takes the slow road (TakeSlowUnit): the first the
  // font lacks or kFirstRoadUnit, whichever is lower (0 until the font is
  // asked).
  uint32_t fFirstSlow = 0;
  struct OtherFont {
    char32_t code;
    uint32_t kind;  // 0: drawn by the font; else the other font's metrics in fOtherKinds, from 1
    uint64_t font;  // fFontKey
  };
  static constexpr uint32_t kOtherFontsBits = 9;
  OtherFont fOtherFonts[1u << kOtherFontsBits];
  uint64_t fOtherFontsKnown[(1u << kOtherFontsBits) / 64] = {};
  // The units measured that other fonts draw, in runs of units of the
  // same metrics by the bytes of their first and last units, in order;
  // each line takes the runs that begin before its end.
  struct OtherRun {
    uint32_t first;
    uint32_t last;
    uint32_t kind;
  };
  std::vector<OtherRun> fOthers;
  std::vector<Metrics> fOtherKinds;
  bool fStretchFresh = true;
  bool fTabRetried = false;

  // The stops as the tab list holds them, shared by the lines that begin
  // with them; made again after a tab record.
  std::shared_ptr<const xMorvaTabs> fStopsNow;
  // The new records wait here and go into the table together when the
  // walk ends, in one move of the records behind them, however many lines
  // or paragraphs break anew (a paste of many pages, a property over the
  // whole text), instead of one move per line. Meanwhile the table's
  // records from fBatchAt up to fOldNext are the old ones the new lines
  // took the place of or dropped, and the old record at index i (i >=
  // fLine) of the table as it will stand is the table's record
  // fOldNext + (i - fLine); fLine is fBatchAt plus the records waiting.
  std::vector<std::unique_ptr<xMorvaLineRecord>> fBatch;
  int32_t fBatchAt = 0;
  int32_t fOldNext = 0;
};
