// Line composition: the walk that breaks a range of the element stream
// into line records, one step a member function.
#include "engine/xMorvaComposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "document/xMorvaDocumentInterface.h"
#include "document/xMorvaTabs.h"
#include "engine/xMorvaElementStream.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaFont.h"
#include "engine/xMorvaPictureElement.h"
#include "framework/core/intl/Clusters.h"
#include "framework/core/intl/DictionaryWords.h"
#include "framework/core/streams/VStreamProgress.h"
#include "framework/system/environment/VSystemServices.h"

namespace {

constexpr uint16_t kSoftHyphenUnit = 0x00AD;
// The first unit that may be half of a surrogate pair.
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr int32_t kTabBorderBar = 5;
// The first flags of a line that a composition can begin with.
constexpr uint16_t kStartFlags = kLineFirstOfParagraph | kLineContinuesWord;

// A digest of a tab list, kept in each line record: the paragraphs after
// an edit are composed again until their starting stops agree.
uint32_t TabsKey(const xMorvaTabs& tabs) {
  uint32_t key = 2166136261u;
  auto mix = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) key = (key ^ ((value >> (8 * i)) & 0xFF)) * 16777619u;
  };
  mix(uint32_t(tabs.Count()));
  for (int32_t i = 0; i < tabs.Count(); ++i) mix(tabs.StopAt(i));
  return key;
}

// The line state that composition carries from one line to the next.
bool SameLineState(const xMorvaProperties& a, const xMorvaProperties& b) {
  for (uint16_t id = 0; id <= kLastParagraphProperty; ++id) {
    if (id > 16 && id < 32) continue;
    if (a.GetProperty(id) != b.GetProperty(id)) return false;
  }
  return true;
}

}  // namespace

void xMorvaComposer::Metrics::Raise(const Metrics& other) {
  ascent = std::max(ascent, other.ascent);
  descent = std::max(descent, other.descent);
  fontHeight = std::max(fontHeight, other.fontHeight);
}

xMorvaComposer::xMorvaComposer(xMorvaLines& lines, xMorvaFont& font, xMorvaProperties& state,
                               xMorvaTabs& tabs, xMorvaLines::Resume* resume)
    : fLines(lines),
      fFont(font),
      fState(state),
      fTabs(tabs),
      fResume(resume),
      fDecimal(gSystemServices != nullptr ? gSystemServices->GetDecimalSeparator()
                                          : char16_t('.')) {}

int32_t xMorvaComposer::Run(int32_t line, uint32_t start, uint32_t end, int32_t stopAfter) {
  if (!Begin(line, start, end)) return line;
  bool met = false;
  if (stopAfter > 0 && fResume == nullptr) {
    while (fAt < fEnd) {
      TakeItem();
      if (fLastWasParagraphEnd && fLine - fFirstLine >= stopAfter && fAt < fEnd && fRec.resumable &&
          fElementEnd == 0 && !fMetPageNumber) {
        fLines.fPartial = true;
        fLines.fComposedEnd = fAt;
        End();
        return fLine;
      }
    }
  }
  while (fAt < fEnd && !met) met = TakeItem();
  if (!met) {
    DropOldRecordsToEnd();
    FinishRange();
  }
  fLines.fOldLinesWritten = met ? OldLinesWritten() : 0;
  End();
  return fLine;
}

int32_t xMorvaComposer::OldLinesWritten() {
  int32_t written = 0;
  for (int64_t at = fLineStart; fLine + written < LineCount() && at <= fLastWritten; ++written)
    at += OldAt(fLine + written).bytes;
  return written;
}

bool xMorvaComposer::Begin(int32_t line, uint32_t start, uint32_t end) {
  const uint16_t firstFlags =
      fResume != nullptr ? uint16_t(fResume->flags & kStartFlags) : uint16_t(kLineFirstOfParagraph);
  fLocked = fLines.fEngine->LockStream();
  fSize = fLines.fEngine->GetStreamSize();
  if (fLocked == nullptr && fSize != 0) return false;
  fS = fLocked != nullptr ? fLocked : fNone;
  fStart = start;
  fEnd = std::min(end, fSize);
  fTableWasEmpty = fLines.fRecords.empty();
  fFirstLine = line;
  fLine = line;
  fBatchAt = fOldNext = line;
  fLineStart = start;
  fOverflowLine = fOverflowTo = UINT32_MAX;
  // The range starts a paragraph: past the first byte, one ended there.
  fLastWasParagraphEnd = start > 0 && (firstFlags & kLineFirstOfParagraph) != 0;
  fLanguage = (firstFlags & kLineFirstOfParagraph) != 0 ? xMorvaLines::ParagraphLanguage(fS, start, fSize)
              : fResume != nullptr                       ? fResume->language
                                                         : VTextLanguage::kUsers;
  BeginRecord(fState, firstFlags);
  fRec.resumable = true;
  fRec.stops = CurrentStops();
  fFont.BeginLineAt(&fRec, 0, 0, fRec.available, true);
  NoteFont();
  fLineM = fStretchM = fBeforeM = FontMetrics();
  fFont.KeepWidths(true);
  fAt = start;
  // The starts of the paragraph's lines before, from which the units
  // before a place are read.
  uint32_t starts[kKeptStarts] = {};
  int32_t kept = 0;
  bool paragraph = (firstFlags & kLineFirstOfParagraph) != 0;
  for (int32_t i = line - 1, at = int32_t(start); !paragraph && i >= 0 && kept < kKeptStarts - 1; --i) {
    const xMorvaLineRecord& before = fLines.Rec(i);
    if (before.bytes > uint32_t(at)) break;
    at -= int32_t(before.bytes);
    starts[kept++] = uint32_t(at);
    paragraph = (before.flags & kLineFirstOfParagraph) != 0;
  }
  for (int32_t i = kept - 1; i >= 0; --i) NoteLineStart(starts[i], false);
  NoteLineStart(start, (firstFlags & kLineFirstOfParagraph) != 0);
  // A composition begun inside a run's stretch, or in the letters after
  // one, reads it from here, as a whole composition's breaks stand there.
  bool inStretch = RunStretchAhead(start);
  const std::u16string units = UnitsBefore(start, kStretchContext);
  for (auto unit = units.rbegin(); unit != units.rend() && !inStretch; ++unit) {
    if (IsContextBreakUnit(*unit)) inStretch = true;
    if (IsLetterOrDigitUnit(*unit)) break;
  }
  if (inStretch) FindRunBreaks(start);
  return true;
}

void xMorvaComposer::End() {
  fFont.KeepWidths(false);
  Flush();
  if (fLocked != nullptr) fLines.fEngine->UnlockStream();
}

// --- Lines and their records -------------------------------------------

void xMorvaComposer::BeginRecord(const xMorvaProperties& lineState, uint16_t flags) {
  fRec = xMorvaLineRecord();
  fRec.state.Assign(lineState);
  fRec.tabsKey = TabsKey(fTabs);
  fRec.flags = flags;
  fRec.language = fLanguage;
  fRec.available = fLines.ComputeAvailableWidth(fState, (flags & kLineFirstOfParagraph) != 0);
}

// A new line after a break: counts empty, running state.
void xMorvaComposer::StartNextLine(const xMorvaProperties& lineState, uint16_t flags,
                                   const Metrics& m) {
  BeginRecord(lineState, flags);
  fRec.tabs = fRec.spaces = fRec.positions = 0;
  fLineM = m;
  fStretchM = m;
  fBeforeM = m;
  fOpp->open = false;
  fOpp->growing = false;
  fKept->open = false;
  fTrailEnd = 0;
}

// The line ends at the pen, as high as the metrics `m` make it.
void xMorvaComposer::CloseLine(const Metrics& m) {
  fRec.width = float(fX);
  fRec.height = Height(m, fRec.flags);
  fRec.ascent = m.ascent;
  fClosedM = m;
  fClosedState = &fState;
}

int32_t xMorvaComposer::Height(const Metrics& m, uint16_t flags) const {
  return xMorvaLines::ComputeLineHeight(fState, flags, m.ascent, m.descent, m.fontHeight);
}

xMorvaComposer::Metrics xMorvaComposer::FontMetrics() const {
  // The face, size and style the font measures its metrics in (the
  // running state's, fFontKey), with the effective size and underline
  // kind that set the least descent, make them while the walk lasts.
  const int32_t effectiveSize = fFont.GetEffectiveSize();
  const int32_t underline = fFont.GetUnderlineKind();
  for (int32_t i = 0; i < fKnownMetricsCount; ++i) {
    const KnownMetrics& known = fKnownMetrics[i];
    if (known.font == fFontKey && known.effectiveSize == effectiveSize && known.underline == underline)
      return known.metrics;
  }
  Metrics m;
  m.ascent = fFont.GetAscent();
  m.descent = fFont.GetDescent();
  m.fontHeight = m.ascent + m.descent;
  fKnownMetrics[fNextKnownMetrics] = {fFontKey, effectiveSize, underline, m};
  fNextKnownMetrics = (fNextKnownMetrics + 1) % kKnownMetrics;
  fKnownMetricsCount = std::max(fKnownMetricsCount, fNextKnownMetrics == 0 ? kKnownMetrics : fNextKnownMetrics);
  return m;
}

std::shared_ptr<const xMorvaTabs> xMorvaComposer::CurrentStops() {
  if (fStopsNow == nullptr) fStopsNow.reset(new xMorvaTabs(fTabs));
  return fStopsNow;
}

// --- The walk ----------------------------------------------------------

bool xMorvaComposer::TakeItem() {
  if (fElementEnd != 0 && fAt >= fElementEnd) {
    fRec.positions += 1;  // the element counts where its text ends
    fElementEnd = 0;
    fElementCode = 0;
    return false;
  }
  const StreamItem item = ReadStreamItem(fS + fAt, fSize - fAt);
  fLastWasParagraphEnd = false;
  if (item.kind == StreamItem::kRecord) {
    TakePropertyRecord(item);
    return false;
  }
  Unit u;
  if (item.kind == StreamItem::kElement) {
    // Drawing begins a run at an element, but at a soft hyphen that shows
    // nothing. One entered here is measured aside: where it ends up
    // hidden, the run goes on.
    const uint16_t code = item.unit;
    const bool entered = code == xMorvaElementCode::SoftHyphen && fElementEnd == 0;
    if (!entered && !IsHiddenSoftHyphen(item)) fFont.BreakCluster();
    if (code == xMorvaElementCode::Tab && item.size >= kElementHeadSize) return TakeTab(item);
    if (code >= kFirstComputedCode && item.size >= kElementHeadSize && fElementEnd == 0) {
      EnterElement(item);
      return false;
    }
    xMorvaPictureHeader header;
    if (code != xMorvaElementCode::Pict || !ReadPictureHeader(fS + fAt, item.size, header)) {
      // Other elements take one position.
      fRec.positions += fElementEnd == 0 ? 1 : 0;
      fAt += item.size;
      return false;
    }
    // A picture is laid out as one unit as wide as it is laid out on the
    // line, which raises the ascent of the line to its laid-out height.
    u.picture = true;
    u.shownWidth = header.shownWidth;
    u.shownHeight = header.shownHeight;
    FitPicture(u);
    u.step = item.size;
  } else {
    u.unit = item.unit;
    // A surrogate pair is laid out as one character: its halves are
    // placed, or carried to the next line, together.
    u.pair = IsHighSurrogateUnit(u.unit) && uint64_t(fAt) + 4 <= fSize &&
             IsLowSurrogateUnit(StreamUnit(fS + fAt + 2));
    u.step = u.pair ? 4 : 2;
    u.placed = u.pair ? 2 : 1;
  }
  return TakeUnit(u);
}

void xMorvaComposer::TakePropertyRecord(const StreamItem& item) {
  if (item.size == kRecordSize) {
    const uint16_t id = item.unit;
    const int32_t value = int32_t(item.value);
    if (id < 46) {
      for (Opportunity* opp : {fOpp, fKept}) {
        if (opp->stateLive) {
          opp->state.Assign(fState);
          opp->stateLive = false;
        }
      }
      fState.SetProperty(id, value);
      fFont.ApplyProperty(id, value, false);
      if (id == kPropFont) {
        SetRunFont(uint32_t(value), fStyle);
      } else if (id == kPropBold || id == kPropItalic) {
        const uint32_t bit = id == kPropBold ? 2 : 1;
        SetRunFont(fFace, value != 0 ? fStyle | bit : fStyle & ~bit);
      } else if (id == kPropSize) {
        SetRunFont(fFace, uint32_t(value) << 2 | (fStyle & 3));
      }
    }
    if (id == kPropUnderline || id == kPropFont || id == kPropSize) {
      const Metrics m = FontMetrics();
      fLineM.Raise(m);
      fStretchM.Raise(m);
    }
    if (id == kPropLeftIndent || id == kPropFirstLineIndent || id == kPropRightIndent ||
        id == kPropBorderStyle || id == kPropLeftBorder || id == kPropRightBorder ||
        id == kPropBorderSpacing) {
      fRec.available =
          fLines.ComputeAvailableWidth(fState, (fRec.flags & kLineFirstOfParagraph) != 0);
    }
    if (id == kPropTabs) {
      fTabs.AddStop(item.value);
      fStopsNow.reset();
    }
  }
  fAt += item.size;
}

bool xMorvaComposer::TakeTab(const StreamItem& item) {
  FinishTab();
  // A tab is a later place to break: a soft hyphen before it no longer
  // can show, and the tab reaches its stop from the text without it.
  HideSoftHyphen();
  const TabStopFound found = FindTabStop();
  if (found.isDefault && fX + found.remaining > fRec.available) {
    // A default stop past the right edge: the tab starts a new line once,
    // when this line holds something; a tab that fits nowhere stays where
    // it is and marks the line.
    if (!fTabRetried && (fRec.positions > 0 || fX > 0)) return BreakBeforeTab();
    fRec.flags |= kLineForcedBreak;
  }
  fTabRetried = false;
  LayOutTab(item, found);
  return false;
}

xMorvaComposer::TabStopFound xMorvaComposer::FindTabStop() {
  const bool first = (fRec.flags & kLineFirstOfParagraph) != 0;
  const double leftEdge = fState.ParagraphTextLeft(first);
  const int32_t indentStop =
      first ? fState.GetProperty(kPropLeftIndent)
            : fState.GetProperty(kPropLeftIndent) + fState.GetProperty(kPropFirstLineIndent);
  TabStopFound found;
  const double from = std::clamp(std::trunc(leftEdge + fX), -32768.0, 32767.0);
  if (fLines.fDocument != nullptr) {
    fTabs.NextStop(int16_t(from), *fLines.fDocument, fLines.fPart, int16_t(indentStop), found.stop,
                   found.isDefault);
  } else {
    found.stop = MakeTabStop(int16_t(std::min(from + 36, 32767.0)), 0, kTabLeft);
  }
  found.kind = TabStopKind(found.stop);
  // A kind no stop list makes counts as a left tab.
  if (found.kind < kTabLeft || found.kind > kTabBorderBar) found.kind = kTabLeft;
  double position = TabStopPosition(found.stop);
  if (found.kind == kTabBorderBar) {
    position += fState.GetProperty(kPropBorderSpacing) +
                xMorvaLines::BorderWidth(fState.GetProperty(kPropBorderStyle)) / 2;
  }
  found.remaining = position - leftEdge - fX;
  return found;
}

// The line ends before the tab, which is taken again on the next line: it
// is as tall as what it holds, not as the font the tab goes on in.
bool xMorvaComposer::BreakBeforeTab() {
  fTabRetried = true;
  fRec.flags |= kLineForcedBreak;
  if (fPageNumbers > 0) fRec.flags |= kLineHasPageNumbers;
  CloseLine(fBeforeM);
  StoreLine(fAt);
  StartNextLine(fState, kLineContinuesWord, FontMetrics());
  fX = 0;
  fPageNumbers = 0;
  return MarkResumable(fElementEnd == 0);
}

void xMorvaComposer::LayOutTab(const StreamItem& item, const TabStopFound& found) {
  fRec.tabs += 1;
  const uint16_t leader = TabStopLeader(found.stop);
  const double leaderWidth = leader != 0 ? fFont.MeasureCaseChar(leader) : 0;
  fX += std::max(found.remaining, 0.0);
  fRec.positions += 1;
  // The tab stands on the line in the font it was met in.
  fBeforeM = fLineM;
  OpenOpportunity(kLineBreakAtTab, fAt + item.size, fX);
  fOpp->elementEnd = 0;
  if (found.kind == kTabLeft || found.kind == kTabBorderBar) {
    xMorvaLines::SetTabLayout(fS + fAt, item.size, found.remaining, leader, leaderWidth,
                              found.kind);
    NoteWritten(fS + fAt);
  } else {
    fTab = PendingTab{true,   fS + fAt,   item.size, found.kind, std::max(found.remaining, 0.0),
                      leader, leaderWidth};
  }
  fOpp->tab = fTab;
  fAt += item.size;
}

// A computed element (page number, expression, date, link, soft hyphen,
// break) is entered: its visible text is composed like text.
void xMorvaComposer::EnterElement(const StreamItem& item) {
  const uint16_t code = item.unit;
  if (code == xMorvaElementCode::PageNumber) {
    // Composed with its widest text: each page then shows its own number
    // in the room that text leaves.
    ++fPageNumbers;
    fLines.fPageNumbersComposed = true;
    fMetPageNumber = true;
    if (fLines.fDocument != nullptr) fLines.fDocument->PreparePageNumber(fS + fAt, fS + fSize);
    NoteWritten(fS + fAt);
  }
  if (code == xMorvaElementCode::PageBreak) fPendingBreak = kLinePageBreak;
  if (code == xMorvaElementCode::ColBreak) fPendingBreak = kLineColumnBreak;
  if (code == xMorvaElementCode::SoftHyphen) {
    HideSoftHyphen();
    PutStreamLong(fS + fAt + 8, 0);
    fSoftHyphen = fS + fAt;
    fSoftWidth = 0;
  }
  const StreamItem shown = ReadStreamItem(fS + fAt, fSize - fAt);
  fElementStart = fAt;
  fElementEnd = fAt + shown.size;
  fElementCode = code;
  fAt += shown.skipSize;
}

// A unit (or a picture) goes on the line, or breaks it. This step and the
// ones it takes for every unit are inline in the walk: a call per unit
// costs composition a few hundredths of its time.
inline bool xMorvaComposer::TakeUnit(Unit& u) {
  if (!u.picture && u.unit == kUnitParagraphEnd) return EndParagraph();
  MeasureUnit(u);
  // Most units are below the first the font lacks and below the scripts'
  // road, where a unit is a break character or nothing at a glance.
  if (u.unit >= fFirstSlow) {
    if (TakeSlowUnit(u)) return false;
  } else if (IsBreakUnitBelowRoad(u.unit)) {
    if (TakeBreakCharacter(u)) return false;
  }
  if (Fits(u.width, u.unit)) {
    Place(u.width, u.unit, u.placed);
    RaiseToPicture(u);
    fAt += u.step;
    if (fOpp->growing) GrowOpportunity(u);
    if (__builtin_expect(fAt >= fNextRunBreak, 0)) PassRunBreak();
    return false;
  }
  if (fOpp->open && !fOpp->inside) return BreakAtOpportunity(*fOpp, StretchNow());
  // The last place to break falls inside a character: the line ends at the
  // place before it, and is cut inside a word only when there is none.
  if (fKept->open) {
    Metrics stretch = fKeptStretchM;
    stretch.Raise(StretchNow());
    return BreakAtOpportunity(*fKept, stretch);
  }
  return BreakWithoutOpportunity(u);
}

inline void xMorvaComposer::MeasureUnit(Unit& u) {
  if (u.picture) return;
  if (__builtin_expect(fElementCode == xMorvaElementCode::SoftHyphen, 0)) {
    u.width = fFont.MeasureHyphenAside(u.unit);
    return;
  }
  const uint16_t* unit = &u.unit;
  u.width = fFont.MeasureCharWidth(unit, unit + 1);
  if (u.pair) {
    const uint16_t low = StreamUnit(fS + fAt + 2);
    u.width += fFont.MeasureCharWidth(&low, &low + 1);
  }
}

bool xMorvaComposer::TakeSlowUnit(Unit& u) {
  // The tests at a glance agree with the rules they stand for.
  static_assert(
      [] {
        for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
          if (unit < kFirstRoadUnit && IsBreakUnitBelowRoad(uint16_t(unit)) != IsLineBreakUnit(char16_t(unit)))
            return false;
          if (IsContextBreakUnit(char16_t(unit)) && !MayBeRunUnit(uint16_t(unit))) return false;
        }
        return true;
      }(),
      "a break character or a unit of a run that the tests at a glance miss");
  if (u.picture) return false;
  // A unit below the first one the run's font lacks is measured by its
  // width alone.
  if (u.unit >= fFirstLacking) NoteLacking(u.unit, u.pair);
  // The break range's code points hold the surrogate halves, which are no
  // characters: a line breaks before a pair or after it, never inside.
  // A unit of Thai, Lao, Khmer, Myanmar, Hangul or ideographs takes its own
  // road too.
  if (u.pair) return false;
  if (u.unit < kFirstRoadUnit) return IsBreakUnitBelowRoad(u.unit) && TakeBreakCharacter(u);
  return IsLineBreakUnit(u.unit) ? TakeBreakCharacter(u) : MayBeRunUnit(u.unit) && TakeRunUnit(u);
}

// A text that a font lacks, a script or emoji, is mostly a few characters
// met again and again: each is asked about once, and known at a glance
// after.
inline void xMorvaComposer::NoteLacking(uint16_t unit, bool pair) {
  const char32_t code = pair ? CodePointEndedBy(unit, StreamUnit(fS + fAt + 2)) : unit;
  const uint32_t slot = ((code ^ fFontSalt) * 0x9E3779B1u) >> (32 - kOtherFontsBits);
  const OtherFont& known = fOtherFonts[slot];
  uint32_t kind = (fOtherFontsKnown[slot / 64] >> (slot % 64) & 1) != 0 && known.code == code &&
                          known.font == fFontKey
                      ? known.kind
                      : AskOtherFont(code, slot);
  if (kind == kKindOfRun) kind = RunEndKind();
  if (kind == 0) return;
  if (!fOthers.empty() && fOthers.back().kind == kind) {
    fOthers.back().last = fAt;
  } else {
    AddOtherRun(kind);
  }
}

void xMorvaComposer::AddOtherRun(uint32_t kind) { fOthers.push_back({fAt, fAt, kind}); }

uint32_t xMorvaComposer::KindOf(int32_t ascent, int32_t descent) {
  const Metrics m{ascent, descent, ascent + descent};
  auto same = std::find(fOtherKinds.begin(), fOtherKinds.end(), m);
  if (same == fOtherKinds.end()) same = fOtherKinds.insert(same, m);
  return uint32_t(same - fOtherKinds.begin()) + 1;
}

uint32_t xMorvaComposer::RunEndKind() {
  int32_t ascent = 0;
  int32_t descent = 0;
  return fFont.GetRunEndFallbackExtent(ascent, descent) ? KindOf(ascent, descent) : 0;
}

uint32_t xMorvaComposer::AskOtherFont(char32_t code, uint32_t slot) {
  if (fFirstLacking == 0) {
    // The font is new: the first character it lacks is asked first.
    fFirstLacking = std::min<char32_t>(fFont.FirstLacking(), kFirstSurrogate);
    fFirstSlow = std::min<uint32_t>(fFirstLacking, kFirstRoadUnit);
    if (code < fFirstLacking) return 0;
  }
  OtherFont& known = fOtherFonts[slot];
  int32_t ascent = 0;
  int32_t descent = 0;
  known.kind = 0;
  // The face of a punctuation mark or a selector is the run's to choose.
  if (fFont.TakesFaceOfRun(code)) {
    known.kind = kKindOfRun;
  } else if (fFont.GetFallbackExtent(code, ascent, descent)) {
    known.kind = KindOf(ascent, descent);
  }
  known.code = code;
  known.font = fFontKey;
  fOtherFontsKnown[slot / 64] |= uint64_t(1) << (slot % 64);
  return known.kind;
}

void xMorvaComposer::SetRunFont(uint32_t face, uint32_t style) {
  if (face != fFace || (style & 3) != (fStyle & 3)) fFirstLacking = fFirstSlow = 0;
  fFace = face;
  fStyle = style;
  // The paragraph's language chooses the faces of its ideographs.
  fFontKey = uint64_t(face) << 32 | style | uint64_t(fLanguage) << 31;
  fFontSalt = face ^ style << 12;
}

void xMorvaComposer::NoteFont() {
  SetRunFont(uint32_t(fState.GetProperty(kPropFont)),
             uint32_t(fState.GetProperty(kPropSize)) << 2 | (fState.GetProperty(kPropBold) != 0 ? 2u : 0u) |
                 (fState.GetProperty(kPropItalic) != 0 ? 1u : 0u));
  fFirstLacking = fFirstSlow = 0;
}

void xMorvaComposer::BeginParagraphText() {
  const VTextLanguage language = xMorvaLines::ParagraphLanguage(fS, fAt, fSize);
  if (language == fLanguage) return;
  fLanguage = language;
  fFont.SetTextLanguage(language);
  SetRunFont(fFace, fStyle);
}

bool xMorvaComposer::EndParagraph() {
  HideSoftHyphen();
  // The next paragraph's first character begins a cluster of its own, as
  // on its line drawn (never joined to a virama or a coeng before the end).
  fFont.BreakCluster();
  fRec.flags |= kLineLastOfParagraph;
  if (fPageNumbers > 0) fRec.flags |= kLineHasPageNumbers;
  fRec.positions += 1;
  if (fElementEnd != 0 && fAt + 2 >= fElementEnd) {
    fElementEnd = 0;
    fElementCode = 0;
  }
  fAt += 2;
  FinishTab();
  fRec.flags |= fPendingBreak;
  fPendingBreak = 0;
  CloseLine(fLineM);
  StoreLine(fAt);
  if (fElementEnd != 0) {
    // A break element's second paragraph end: the rest of its text
    // belongs to the line it ended.
    while (fAt < fElementEnd) fAt += 2;
    fRec.positions = 0;
  }
  fPageNumbers = 0;
  fX = 0;
  BeginParagraphText();
  StartNextLine(fState, kLineFirstOfParagraph, FontMetrics());
  fStretchFresh = true;
  fLastWasParagraphEnd = true;
  return MarkResumable(fElementEnd == 0);
}

// A break character that fits (not counting a pending tab) is placed and
// opens a break opportunity after it: true. Otherwise it goes to the fit
// test like any unit.
bool xMorvaComposer::TakeBreakCharacter(const Unit& u) {
  // Beside a letter or a digit, as nearly every space of text in other
  // scripts is, a break character stands in no stretch at a glance.
  const uint16_t next = fAt + 4 <= fSize ? StreamUnit(fS + fAt + 2) : 0;
  const bool beforeLetter = IsAsciiLetterOrDigitUnit(next);
  if (__builtin_expect(!beforeLetter || (fAt >= fRunStart && fAt <= fRunEnd), 0) && u.unit != kSoftHyphenUnit &&
      fElementEnd == 0) {
    bool inStretch = false;
    const bool placed = TakeStretchBreak(u, inStretch);
    if (inStretch) return placed;
  }
  const bool ownHyphen = fSoftHyphen != nullptr && u.unit == kSoftHyphenUnit &&
                         fElementCode == xMorvaElementCode::SoftHyphen;
  if (ownHyphen && LineHoldsNoCharacter(fElementStart)) {
    // Nothing before it on its line to hyphenate: the soft hyphen never
    // shows there, takes no room and is no place to break, which would
    // leave a line of no character.
    PutStreamLong(fSoftHyphen + 8, 2);
    fSoftHyphen = nullptr;
    Place(0, u.unit, u.placed);
    fAt += 2;
    return true;
  }
  if (ownHyphen) {
    fSoftWidth = u.width;
  } else if (fSoftHyphen != nullptr && BreaksAtSoftHyphen(u)) {
    // The line breaks at the soft hyphen, whose hyphen shows: hiding it
    // first would leave the line its width and move the pen of the next
    // line back by as much.
    return false;
  } else {
    HideSoftHyphen();
  }
  if (fX + u.width > fRec.available) return false;
  const bool space = IsSpaceUnit(u.unit);
  const double xBefore = fX;
  Place(u.width, u.unit, u.placed);
  const int32_t stretched = space && IsStretchableSpaceUnit(u.unit) ? 1 : 0;
  fRec.spaces += stretched;
  // The unit ends the element's text (a shown soft hyphen above all): a
  // break here ends the line after the element, which counts on it.
  const bool endsElement = fElementEnd != 0 && fAt + 2 >= fElementEnd;
  const bool inside = OpportunityInsideCluster(u.unit, endsElement ? 0 : fElementEnd, fAt + 2);
  OpenOpportunity(space       ? kLineBreakAtSpace
                  : ownHyphen ? kLineBreakAtSoftHyphen
                              : kLineBreakAtHyphen,
                  fAt + 2, space ? xBefore : fX, inside);
  fOpp->unit = u.unit;
  fOpp->trailing = stretched;
  if (endsElement) {
    fOpp->positions += 1;
    fOpp->elementEnd = 0;
  }
  // A line breaks after a character with its marks, selectors and joiners,
  // as it never ends inside one: the place after a break character that
  // they follow waits for them. A space's does not: with a mark, a space
  // is no blank to end a line at, and the place stays shut.
  fOpp->growing = !space && inside;
  fAt += 2;
  return true;
}

// A break character that fits neither on the line without the pending
// soft hyphen nor under a pending tab ends the line at that hyphen's place,
// when it is the last one open.
bool xMorvaComposer::BreaksAtSoftHyphen(const Unit& u) const {
  return fSoftHyphen != nullptr && fOpp->open && !fOpp->inside && fOpp->kind == kLineBreakAtSoftHyphen &&
         !FitsFrom(fX - fSoftWidth, u.width, u.unit);
}

// Whether the line holds nothing but property records and hidden soft
// hyphens before byte `to`, nor any pen advance.
bool xMorvaComposer::LineHoldsNoCharacter(uint32_t to) const {
  if (fX != 0) return false;
  for (uint32_t at = fLineStart; at < to;) {
    const StreamItem item = ReadStreamItem(fS + at, fSize - at);
    if (item.kind == StreamItem::kUnit ||
        (item.kind == StreamItem::kElement && item.unit != xMorvaElementCode::SoftHyphen))
      return false;
    at += std::max<uint32_t>(item.size, 2);
  }
  return true;
}

// Notes the line as it stands as the place to break it at, before
// `byteAfter`, `widthTo` wide; `inside`: the place falls inside a
// character. The place before is kept only for a place that the line may
// not end at, or whose successor would not keep it (a soft hyphen's):
// while the last place can be broken at, the one before it is never
// asked for.
inline void xMorvaComposer::OpenOpportunity(uint16_t kind, uint32_t byteAfter, double widthTo,
                                            bool inside) {
  if (fOpp->open && (inside || kind == kLineBreakAtSoftHyphen)) KeepOpportunity();
  fOpp->open = true;
  fOpp->kind = kind;
  fOpp->stateLive = true;
  fOpp->byteAfter = byteAfter;
  fOpp->widthTo = widthTo;
  fOpp->xAfter = fX;
  // A line broken here holds what was placed before the place: the font
  // or size records read since draw nothing on it, and leave with the
  // text they begin (a word before which the line may break, after them).
  fOpp->metrics = fBeforeM;
  fOpp->positions = fRec.positions;
  fOpp->spaces = fRec.spaces;
  fOpp->trailing = 0;
  fOpp->pageNumbers = fPageNumbers;
  fOpp->elementEnd = fElementEnd;
  fOpp->unit = 0;
  fOpp->growing = false;
  fOpp->inside = inside;
  fOpp->tab = fTab;
  fStretchFresh = true;
}

// The last opportunity gives way to a later one. It is kept when the line
// may end there; one inside a character is not, nor a soft hyphen's,
// whose hyphen the later break character hid. The one kept before then
// reaches on over the text after it.
inline void xMorvaComposer::KeepOpportunity() {
  if (!fOpp->inside && fOpp->kind != kLineBreakAtSoftHyphen) {
    std::swap(fOpp, fKept);
    fKeptStretchM = StretchNow();
  } else if (fKept->open) {
    fKeptStretchM.Raise(StretchNow());
  }
}

// The unit `u`, just placed, belongs to the character whose break
// character the last opportunity follows: the place moves on after it, and
// opens there, with the line as it now stands, when the character ends.
inline void xMorvaComposer::GrowOpportunity(const Unit& u) {
  const char32_t last = u.pair ? CodePointEndedBy(u.unit, StreamUnit(fS + fAt - 2)) : u.unit;
  fOpp->unit = last;
  fOpp->byteAfter = fAt;
  if (OpportunityInsideCluster(last, fOpp->elementEnd, fAt)) return;
  const uint16_t kind = fOpp->kind;
  fOpp->open = false;  // opened again, not kept
  OpenOpportunity(kind, fAt, fX);
  fOpp->unit = last;
}

// A picture takes the size it has in the room of the line being built.
void xMorvaComposer::FitPicture(Unit& u) const {
  const xMorvaPictureExtent extent =
      LaidOutPictureSize(u.shownWidth, u.shownHeight, fLines.PictureRoom(fRec));
  u.width = double(extent.width);
  u.pictureHeight = extent.height;
}

// A picture placed raises the ascent of its line, of the stretch, and of
// the metrics before the next unit: a forced break before that unit leaves
// the picture on the line it closes.
void xMorvaComposer::RaiseToPicture(const Unit& u) {
  if (!u.picture) return;
  fLineM.ascent = std::max(fLineM.ascent, u.pictureHeight);
  fStretchM.ascent = std::max(fStretchM.ascent, u.pictureHeight);
  fBeforeM.ascent = std::max(fBeforeM.ascent, u.pictureHeight);
}

// --- Runs of scripts without spaces -----------------------------------

// A unit of Thai, Lao, Khmer, Myanmar, Hangul or ideographs that fits is
// placed: true. The first of a run finds the run's places to break, and
// one that ends a word opens a place after it. Otherwise (another
// character, or one that does not fit) it goes to the fit test like any
// unit.
bool xMorvaComposer::TakeRunUnit(Unit& u) {
  if (!IsContextBreakUnit(u.unit)) return false;
  if (fAt >= fRunEnd || fAt < fRunStart) {
    FindRunBreaks(fAt);
    OpenBreakBeforeRun();
  }
  // Hangul, ideographs and kana hide a pending soft hyphen's hyphen, as a
  // break character does, unless the line ends at the hyphen: one that
  // does not fit even without it.
  if (fSoftHyphen != nullptr && !IsDictionaryUnit(u.unit)) {
    if (BreaksAtSoftHyphen(u)) return false;
    HideSoftHyphen();
  }
  if (!Fits(u.width, u.unit)) return false;
  Place(u.width, u.unit, u.placed);
  fAt += u.step;
  if (fOpp->growing) GrowOpportunity(u);
  if (fAt >= fNextRunBreak) PassRunBreak();
  return true;
}

// The line may break before the stretch (after "!" or a digit) when ICU
// breaks there, it holds something there, within its edge, and no place
// (a space's) is open there yet.
void xMorvaComposer::OpenBreakBeforeRun() {
  if (fBreakBeforeRun && !(fOpp->open && fOpp->byteAfter == fAt) && (fX > 0 || fRec.positions > 0) &&
      fX <= fRec.available) {
    HideSoftHyphen();
    OpenOpportunity(kLineBreakAtHyphen, fAt, fX);
  }
}

// In a stretch a space, a hyphen or a dash is a place to break only where
// ICU breaks the paragraph (never between two em dashes, before a closing
// bracket or a comma after a space, after an opening bracket), which the
// stretch's breaks open as it is placed; and a space is never left to
// begin the next line: past the edge it hangs, as ICU never breaks before
// one.
bool xMorvaComposer::TakeStretchBreak(const Unit& u, bool& inStretch) {
  inStretch = (fAt >= fRunStart && fAt < fRunEnd) || (fRunCut && fAt == fRunEnd);
  if (!inStretch) {
    if (!RunStretchAhead(fAt)) return false;
    inStretch = true;
  }
  if (fAt >= fRunEnd || fAt < fRunStart) {
    FindRunBreaks(fAt);
    OpenBreakBeforeRun();
  }
  if (fSoftHyphen != nullptr) {
    if (BreaksAtSoftHyphen(u)) return false;
    HideSoftHyphen();
  }
  if (!IsSpaceUnit(u.unit)) return false;  // placed, or not, as any unit
  if (fTrailEnd != fAt) {
    fTrailX = fX;
    fTrailSpaces = fRec.spaces;
  }
  Place(u.width, u.unit, u.placed);
  if (IsStretchableSpaceUnit(u.unit)) fRec.spaces += 1;
  fAt += 2;
  fTrailEnd = fAt;
  if (fOpp->growing) GrowOpportunity(u);
  if (fAt >= fNextRunBreak) PassRunBreak();
  return true;
}

bool xMorvaComposer::RunStretchAhead(uint32_t at) const {
  for (size_t read = 0; at < fSize && read < kStretchContext;) {
    const StreamItem item = ReadStreamItem(fS + at, fSize - at);
    if (item.kind == StreamItem::kRecord) {
      at += item.size;
      continue;
    }
    if (item.kind != StreamItem::kUnit || item.unit == kUnitParagraphEnd) return false;
    if (IsContextBreakUnit(item.unit)) return true;
    if (IsLetterOrDigitUnit(item.unit)) return false;
    at += 2;
    ++read;
  }
  return false;
}

// A unit was placed, the cursor after it, by a break: one of a run finds
// the run's places to break when it is the first; a place after it opens
// (with `open`), or is passed.
void xMorvaComposer::PassRunUnit(bool open) {
  if (IsContextBreakUnit(StreamUnit(fS + fAt - 2)) && (fAt - 2 >= fRunEnd || fAt - 2 < fRunStart))
    FindRunBreaks(fAt - 2);
  if (fAt < fNextRunBreak) return;
  if (open) {
    PassRunBreak();
  } else {
    SeekRunBreak();
  }
}

void xMorvaComposer::PassRunBreak() {
  if (fAt > fNextRunBreak) {
    // Passed on a road that does not look: the first place from here.
    const auto next = std::lower_bound(fRunBreaks.begin(), fRunBreaks.end(), fAt);
    fNextRunBreak = next == fRunBreaks.end() || fAt > fRunReach ? UINT32_MAX : *next;
    if (fAt != fNextRunBreak) return;
  }
  // Past the line's edge (a character too wide for it, with its marks) no
  // place opens: the line is cut there by force. Hanging spaces end the
  // line where the text before them ends.
  const double x = fTrailEnd == fAt ? fTrailX : fX;
  if (!(fOpp->open && fOpp->byteAfter == fAt) && x <= fRec.available) {
    OpenRunBreak();
  } else {
    SeekRunBreak();
  }
}

std::u16string xMorvaComposer::UnitsBefore(uint32_t from, size_t count) const {
  // The latest start far enough before the place, else the earliest kept.
  uint32_t start = from;
  for (int32_t i = fStartCount - 1; i >= 0; --i) {
    if (fStarts[i] > from) continue;
    start = fStarts[i];
    if (from - start >= 2 * count) break;
  }
  std::u16string units;
  if (start == fLineStart && from >= fLineStart) {
    // From the line's start: the line's units gathered once serve every
    // piece of a long run, which would walk the line again each time.
    const int32_t count16 = LineUnitsBefore(from);
    const char16_t* line = fLineUnits.units.data();
    int32_t first = count16;
    while (first > 0 && size_t(count16 - first) < count && line[first - 1] != 0) --first;
    return std::u16string(line + first, line + count16);
  }
  for (uint32_t at = start; at < from;) {
    const StreamItem item = ReadStreamItem(fS + at, fSize - at);
    if (item.kind == StreamItem::kUnit) {
      units.push_back(item.unit);
    } else if (item.kind != StreamItem::kRecord) {
      units.clear();
    }
    at += std::max<uint32_t>(item.size, 2);
  }
  if (units.size() > count) units.erase(0, units.size() - count);
  return units;
}

void xMorvaComposer::NoteLineStart(uint32_t start, bool paragraph) {
  if (paragraph) fStartCount = 0;
  if (fStartCount > 0 && fStarts[fStartCount - 1] >= start) return;
  if (fStartCount == kKeptStarts) {
    std::memmove(fStarts, fStarts + 1, sizeof fStarts[0] * (kKeptStarts - 1));
    --fStartCount;
  }
  fStarts[fStartCount++] = start;
}

// The stretch from `from`: units of the runs, and the spaces, punctuation,
// symbols and marks between and around them (property records inside it
// step over; a letter, a digit, an element or a paragraph end ends it),
// with the units of the paragraph before it and a few after it, so that
// its edges and its spaces break where the rules have them (after "!",
// never before a mark, a comma or a closing bracket, never between two em
// dashes). The units before a place where a dictionary script's run goes
// on are left out: ICU reads such a run's words from its start, and a
// piece begins inside one only where a word ends, where a reading from
// the run's start has the same words after it. A long stretch is read a
// piece at a time, each piece's breaks kept up to a place to break well
// before its end, where the next piece begins.
void xMorvaComposer::FindRunBreaks(uint32_t from) {
  // A piece that goes on from the last is twice as long, up to a most: a
  // composition after an edit reads little more than its few lines.
  constexpr size_t kFirstPiece = 64;
  constexpr size_t kLongestPiece = 1024;
  size_t piece = fRunCut && from == fRunEnd ? std::min(2 * fRunPiece, kLongestPiece) : kFirstPiece;
  // What the dictionary reads past a place before it settles a word there;
  // the rules of other scripts look at a few characters.
  constexpr size_t kDictionaryLookAhead = 64;
  for (;;) {
    std::u16string units = UnitsBefore(from, kStretchContext);
    if (!units.empty() && IsDictionaryUnit(units.back())) units.clear();
    const size_t before = units.size();
    // The byte after each unit of the stretch, then after each of the
    // letters after it where the line may break too.
    std::vector<uint32_t> ends;
    uint32_t at = from;
    bool cut = false;
    size_t lookAhead = kStretchContext;
    while (at < fSize) {
      const StreamItem item = ReadStreamItem(fS + at, fSize - at);
      if (item.kind == StreamItem::kRecord) {
        at += item.size;
        continue;
      }
      if (item.kind != StreamItem::kUnit || item.unit == kUnitParagraphEnd ||
          (!IsContextBreakUnit(item.unit) && IsLetterOrDigitUnit(item.unit)))
        break;
      if (IsDictionaryUnit(item.unit)) lookAhead = kDictionaryLookAhead;
      if (ends.size() >= piece + lookAhead) {
        cut = true;
        break;
      }
      units.push_back(item.unit);
      at += 2;
      ends.push_back(at);
    }
    const size_t stretchUnits = ends.size();
    if (!cut) {
      // The letters after the stretch, up to a space: the line may break
      // in them where ICU does.
      bool after = true;
      for (size_t read = 0; at < fSize && read < kStretchContext;) {
        const StreamItem item = ReadStreamItem(fS + at, fSize - at);
        if (item.kind == StreamItem::kRecord) {
          at += item.size;
          continue;
        }
        if (item.kind != StreamItem::kUnit || item.unit == kUnitParagraphEnd) break;
        after = after && !IsLineBreakUnit(item.unit) && !IsContextBreakUnit(item.unit);
        units.push_back(item.unit);
        at += 2;
        ++read;
        if (after) ends.push_back(at);
      }
    }
    std::vector<int32_t> breaks;
    DictionaryLineBreaks(units.data(), int32_t(units.size()), breaks);
    fRunBreaks.clear();
    fBreakBeforeRun = false;
    for (const int32_t place : breaks) {
      if (size_t(place) == before) fBreakBeforeRun = true;
      if (size_t(place) > before && size_t(place) - before <= ends.size())
        fRunBreaks.push_back(ends[size_t(place) - before - 1]);
    }
    fRunStart = from;
    fRunCut = cut;
    fRunPiece = piece;
    if (!cut) {
      fRunEnd = stretchUnits == 0 ? from : ends[stretchUnits - 1];
      fRunReach = ends.empty() ? fRunEnd : std::max(fRunEnd, ends.back());
      break;
    }
    // A piece ends at its last place to break before a unit of a run
    // within its first `piece` units, where the next piece begins.
    const uint32_t limit = ends[piece - 1];
    uint32_t end = 0;
    for (auto b = fRunBreaks.rbegin(); b != fRunBreaks.rend() && end == 0; ++b) {
      if (*b <= limit && IsContextBreakUnit(UnitPastRecords(fS, *b, fSize))) end = *b;
    }
    if (end != 0) {
      fRunBreaks.erase(std::upper_bound(fRunBreaks.begin(), fRunBreaks.end(), end), fRunBreaks.end());
      fRunEnd = fRunReach = end;
      break;
    }
    piece *= 2;  // no such place yet: a longer piece
  }
  // The first place at the cursor or after it.
  const auto next = std::lower_bound(fRunBreaks.begin(), fRunBreaks.end(), fAt);
  fNextRunBreak = next == fRunBreaks.end() ? UINT32_MAX : *next;
}

// The unit just placed ends a word of the run, or a character after it
// that ICU lets a line break after: the line may break after it, as after
// a break character (a soft hyphen before it no longer can). After spaces
// the line ends where the text before them ends, and justification
// leaves them alone.
void xMorvaComposer::OpenRunBreak() {
  HideSoftHyphen();
  if (fTrailEnd == fAt) {
    OpenOpportunity(kLineBreakAtSpace, fAt, fTrailX);
    fOpp->trailing = fRec.spaces - fTrailSpaces;
  } else {
    OpenOpportunity(kLineBreakAtHyphen, fAt, fX);
  }
  SeekRunBreak();
}

void xMorvaComposer::SeekRunBreak() {
  if (fAt < fRunStart || fAt >= fRunReach) {
    fNextRunBreak = UINT32_MAX;
    if (fAt < fRunStart) ForgetRun();  // met again from its start
    return;
  }
  const auto next = std::upper_bound(fRunBreaks.begin(), fRunBreaks.end(), fAt);
  fNextRunBreak = next == fRunBreaks.end() ? UINT32_MAX : *next;
}

void xMorvaComposer::ForgetRun() {
  fRunStart = fRunEnd = fRunReach = 0;
  fRunBreaks.clear();
  fNextRunBreak = UINT32_MAX;
  fBreakBeforeRun = false;
  fRunCut = false;
}

// --- Tabs and soft hyphens ---------------------------------------------

void xMorvaComposer::HideSoftHyphen() {
  if (fSoftHyphen == nullptr) return;
  PutStreamLong(fSoftHyphen + 8, 2);
  fX -= fSoftWidth;
  fSoftHyphen = nullptr;
}

// The pending tab is laid out with the room it has left.
void xMorvaComposer::FinishTab() {
  if (!fTab.pending) return;
  xMorvaLines::SetTabLayout(fTab.element, fTab.size, fTab.remaining, fTab.leader, fTab.leaderWidth,
                            fTab.kind);
  NoteWritten(fTab.element);
  fTab.pending = false;
}

// A unit of width `w` placed under the pending tab uses up its room.
void xMorvaComposer::AdvanceUnderTab(double w, uint16_t unit) {
  if (fTab.kind == kTabCentre) {
    if (fTab.remaining <= w / 2) {
      fX += w - fTab.remaining;
      fTab.remaining = 0;
      FinishTab();
    } else {
      fTab.remaining -= w / 2;
      fX += w / 2;
    }
  } else if (fTab.kind == kTabDecimal && unit == fDecimal) {
    fX += w;
    FinishTab();
  } else if (fTab.remaining <= w) {
    fX += w - fTab.remaining;
    fTab.remaining = 0;
    FinishTab();
  } else {
    fTab.remaining -= w;
  }
}

inline bool xMorvaComposer::Fits(double w, uint16_t unit) const { return FitsFrom(fX, w, unit); }

inline bool xMorvaComposer::FitsFrom(double x, double w, uint16_t unit) const {
  if (!fTab.pending) return x + w <= fRec.available;
  double d = w;
  if (fTab.kind == kTabCentre)
    d = w / 2 - fTab.remaining;
  else if (!(fTab.kind == kTabDecimal && unit == fDecimal))
    d = w - fTab.remaining;
  return x + d <= fRec.available;
}

// The unit goes on the line: the pen moves, the positions count.
inline void xMorvaComposer::Place(double w, uint16_t unit, int32_t placed) {
  if (fTab.pending)
    AdvanceUnderTab(w, unit);
  else
    fX += w;
  if (fElementEnd == 0) fRec.positions += placed;
  if (fStretchFresh) {
    fStretchM = FontMetrics();
    fStretchFresh = false;
  }
  fBeforeM = fLineM;
}

// --- Line breaks -------------------------------------------------------

// The unit does not fit and the line has no place to break at: a forced
// break.
bool xMorvaComposer::BreakWithoutOpportunity(Unit& u) {
  if (fElementCode == xMorvaElementCode::PageNumber) {
    fX += u.width;  // a page number's text is never broken
    fAt += u.step;
    return false;
  }
  // What a user sees as one character is never parted by a line end: a
  // unit that goes on with the one before it stays on the line, past its
  // edge, and so does a unit too wide for the empty line that the next
  // goes on with.
  // A line that holds only soft hyphens, hidden, holds no character yet.
  const bool empty = fX == 0 && (fRec.positions == 0 || LineHoldsNoCharacter(fAt));
  const bool goesOn = !u.picture && ContinuesCluster(fAt);
  if (goesOn && !empty) {
    // Nor does a line pass its edge with more than that character: one
    // begun after the line's start goes to the next line whole.
    // The units of one character past the edge share its start: it is
    // found once, not again over the whole line for each of them.
    if (fOverflowLine != fLineStart || fOverflowTo != fAt) fOverflowCharacter = CharacterStart();
    const uint32_t character = fOverflowCharacter;
    if (character > fLineStart) {
      fRec.flags |= kLineForcedBreak;
      return BreakBeforeCharacter(character);
    }
  }
  if (goesOn || (!u.picture && empty && ContinuesCluster(fAt + u.step))) {
    Place(u.width, u.unit, u.placed);
    fAt += u.step;
    if (goesOn && !empty) {
      fOverflowLine = fLineStart;
      fOverflowTo = fAt;
    }
    if (fOpp->growing) GrowOpportunity(u);
    if (MayBeRunUnit(u.unit) || fAt >= fNextRunBreak) PassRunUnit(true);
    return false;
  }
  fRec.flags |= kLineForcedBreak;
  if (fPageNumbers > 0) fRec.flags |= kLineHasPageNumbers;
  if (empty ? BreakAfterLoneUnit(u) : BreakBeforeUnit(u)) return true;
  fPageNumbers = 0;
  fTab.pending = false;
  return false;
}

bool xMorvaComposer::ContinuesCluster(uint32_t at) const {
  if (fElementEnd != 0 || at <= fLineStart || at >= fSize) return false;
  // The line's units before it, then its own code point: a line starts at
  // a cluster edge, so they are all the context the rules need, and of
  // them the rules read the last few (ClusterContextStart).
  const int32_t before = LineUnitsBefore(at);
  const uint32_t unitAt = PastRecords(fS, at, fSize);
  const StreamItem next = ReadStreamItem(fS + unitAt, fSize - unitAt);
  if (before == 0 || next.kind != StreamItem::kUnit) return false;
  const char16_t* units = fLineUnits.units.data();
  const int32_t first = ClusterContextStart(units, before, kClusterContextUnits);
  char16_t window[kClusterContextUnits + 5];
  int32_t count = before - first;
  std::copy(units + first, units + before, window);
  window[count++] = next.unit;
  if (StartsPair(fS, unitAt, fSize)) window[count++] = UnitPastRecords(fS, unitAt + 2, fSize);
  // Nor is a letter parted from the virama that links it to the units
  // before: the two are one shape.
  return !IsClusterBoundary(window, count, before - first) ||
         IsLinkedLetter(units, before, CodePointAt(window, count, before - first));
}

int32_t xMorvaComposer::LineUnitsBefore(uint32_t at) const {
  LineUnits& line = fLineUnits;
  if (line.lineStart != fLineStart) {
    line.lineStart = line.to = fLineStart;
    line.units.clear();
    line.bytes.clear();
  }
  while (line.to < at) {
    const StreamItem item = ReadStreamItem(fS + line.to, fSize - line.to);
    if (item.kind != StreamItem::kRecord) {
      line.units.push_back(item.kind == StreamItem::kUnit ? item.unit : char16_t(0));
      line.bytes.push_back(line.to);
    }
    line.to += std::max<uint32_t>(item.size, 2);
  }
  return int32_t(std::lower_bound(line.bytes.begin(), line.bytes.end(), at) - line.bytes.begin());
}

// Inline where it is asked at every break character: nothing below U+0300
// goes on with the character before it (no mark, joiner, selector or jamo
// is there), and most text is told at once.
inline bool xMorvaComposer::OpportunityInsideCluster(char32_t unit, uint32_t elementEnd,
                                                     uint32_t byteAfter) const {
  if (unit == 0 || elementEnd != 0) return false;
  const char16_t at = byteAfter + 2 <= fSize ? StreamUnit(fS + byteAfter) : 0;
  if (at != 0 && at < 0x0300) return false;
  return OpportunityInsideClusterBefore(unit, byteAfter, at);
}

// A character right after the place, as most text has, is read at once,
// and so is a pair of units right after it (an emoji after a space).
__attribute__((noinline)) bool xMorvaComposer::OpportunityInsideClusterBefore(char32_t unit,
                                                                              uint32_t byteAfter,
                                                                              char16_t at) const {
  char32_t after = at != 0 ? at : UnitPastRecords(fS, byteAfter, fSize);
  if (IsHighSurrogateUnit(at) && byteAfter + 4 <= fSize &&
      IsLowSurrogateUnit(StreamUnit(fS + byteAfter + 2)))
    after = CodePointEndedBy(at, StreamUnit(fS + byteAfter + 2));
  switch (ClusterEdgeBetween(unit, after)) {
    // A virama's letter is one shape with it, where a caret may stand
    // between them or not.
    case VClusterEdge::kEdge: return IsLinkedLetter(unit, after);
    case VClusterEdge::kInside: return true;
    case VClusterEdge::kAsk: break;
  }
  return ContinuesCluster(byteAfter);
}

uint32_t xMorvaComposer::CharacterStart() const {
  // The line's units, and a few after the cursor; none when the line holds
  // records or elements.
  std::u16string units;
  for (uint32_t at = fLineStart; at < fSize && units.size() < (fAt - fLineStart) / 2 + 4;) {
    const StreamItem item = ReadStreamItem(fS + at, fSize - at);
    if (item.kind != StreamItem::kUnit) {
      if (at < fAt) return fLineStart;
      break;
    }
    units.push_back(item.unit);
    at += 2;
  }
  const auto count = int32_t(units.size());
  int32_t start = ClusterBoundaryBefore(units.data(), count, int32_t(fAt - fLineStart) / 2);
  // A letter a virama links to the character before goes with it.
  while (start > 0 && IsLinkedLetter(units.data(), start, CodePointAt(units.data(), count, start)))
    start = ClusterBoundaryBefore(units.data(), count, start);
  return fLineStart + 2 * uint32_t(start);
}

// The line ends before the character at byte `character`, and the next
// line begins with it. The line holds units alone: measured again from its
// start, as drawing measures them.
bool xMorvaComposer::BreakBeforeCharacter(uint32_t character) {
  fFont.BeginLine(&fRec, fState, 0);
  fX = 0;
  fRec.spaces = 0;
  for (uint32_t at = fLineStart; at < character; at += 2) {
    const uint16_t unit = StreamUnit(fS + at);
    fX += fFont.MeasureCharWidth(&unit, &unit + 1);
    if (IsStretchableSpaceUnit(unit)) fRec.spaces += 1;
  }
  fRec.positions = int32_t(character - fLineStart) / 2;
  CloseLine(fBeforeM);
  StoreLine(character);
  StartNextLine(fState, kLineContinuesWord, FontMetrics());
  const xMorvaProperties state(fState);
  return WalkAgainFromBreak(character, state);
}

// A unit too wide for an empty line stays on it alone.
bool xMorvaComposer::BreakAfterLoneUnit(const Unit& u) {
  RaiseToPicture(u);
  fRec.positions += u.placed;
  fRec.width = float(fX + u.width);
  fRec.height = Height(fLineM, fRec.flags);
  fRec.ascent = fLineM.ascent;
  fClosedM = fLineM;
  fClosedState = &fState;
  fAt += u.step;
  // The line ends after the unit: no place to open there.
  if (!u.picture && (MayBeRunUnit(u.unit) || fAt >= fNextRunBreak)) PassRunUnit(false);
  StoreLine(fAt);
  fX = 0;
  StartNextLine(fState, kLineContinuesWord, FontMetrics());
  return MarkResumable(fElementEnd == 0);
}

// The line ends before the unit, which begins the next one.
bool xMorvaComposer::BreakBeforeUnit(Unit& u) {
  CloseLine(fBeforeM);
  if (fTrailEnd == fAt) {
    // Spaces of a stretch before the unit hang.
    fRec.width = float(fTrailX);
    fRec.spaces = fTrailSpaces;
  }
  // A soft hyphen's or a break's text is no text of its own: the line ends
  // before the element, which the next line begins with whole.
  const bool wholeElement = fElementEnd != 0 && fElementStart > fLineStart &&
                            (fElementCode == xMorvaElementCode::SoftHyphen || IsBreakCode(fElementCode));
  StoreLine(wholeElement ? fElementStart : fAt);
  StartNextLine(fState, kLineContinuesWord, FontMetrics());
  // A picture is fitted to the new line's room, as drawing fits it there.
  if (u.picture) FitPicture(u);
  // The unit begins the new line as it would on a line of its own: not a
  // break character (which would open a break there) and not wider than
  // the line.
  if (MarkResumable(fElementEnd == 0 && (u.picture || !IsLineBreakUnit(u.unit)) &&
                    u.width <= fRec.available))
    return true;
  RaiseToPicture(u);
  fX = u.width;
  if (fElementEnd == 0) fRec.positions = u.placed;
  fAt += u.step;
  if (!u.picture && (MayBeRunUnit(u.unit) || fAt >= fNextRunBreak)) PassRunUnit(true);
  return false;
}

// The unit does not fit: the line ends at the break opportunity `opp`,
// with the property state there; `stretch` holds the metrics of the text
// after it (nothing placed since it: the font as it now stands, in which
// the unit under test begins the new line).
bool xMorvaComposer::BreakAtOpportunity(const Opportunity& opp, const Metrics& stretch) {
  // Spaces counted after the opportunity (after one inside a character)
  // move on with their text.
  const int32_t spacesAfter = fRec.spaces - opp.spaces;
  fRec.flags |= opp.kind;
  if (opp.pageNumbers > 0) fRec.flags |= kLineHasPageNumbers;
  fRec.positions = opp.positions;
  fRec.width = float(opp.widthTo);
  fRec.spaces = opp.spaces - opp.trailing;
  if (fSoftHyphen != nullptr && fSoftHyphen + kElementHeadSize + 2 <= fS + opp.byteAfter)
    fSoftHyphen = nullptr;  // at a soft-hyphen break its hyphen stays shown
  const uint16_t kind = opp.kind;
  const uint32_t breakAt = opp.byteAfter;
  const double xAfter = opp.xAfter;
  const uint32_t breakElementEnd = opp.elementEnd;
  xMorvaProperties breakState(opp.stateLive ? fState : opp.state);
  // As high as the metrics there made it, in the state there.
  fRec.height = xMorvaLines::ComputeLineHeight(breakState, fRec.flags, opp.metrics.ascent, opp.metrics.descent,
                                              opp.metrics.fontHeight);
  fRec.ascent = opp.metrics.ascent;
  fClosedM = opp.metrics;
  fClosedState = &breakState;
  // A centre, right or decimal tab whose text the line breaks keeps the
  // room it had at the break: the units that moved on used none of it.
  const bool tabCut = opp.tab.pending;
  if (tabCut) fTab = opp.tab;
  FinishTab();
  StoreLine(breakAt);
  fPageNumbers -= opp.pageNumbers;
  // Units of a stretch that move on are measured again on the new line, as
  // drawing measures a line from its start: a space, a digit or
  // punctuation a run's face lacks takes the face of the characters before
  // it on the line (after a soft hyphen's break, whose element the walk
  // has left, the line is composed on, and is no place to begin a
  // composition at).
  const bool stretchCut = fRunReach > breakAt && fRunStart < fAt && kind != kLineBreakAtSoftHyphen;
  StartNextLine(breakState, kind == kLineBreakAtSoftHyphen ? kLineContinuesWord : 0, stretch);
  if (kind == kLineBreakAtTab || ((tabCut || stretchCut) && breakElementEnd == 0))
    return WalkAgainFromBreak(breakAt, breakState);
  fRec.spaces = spacesAfter;
  return CarryOverToNewLine(breakAt, breakElementEnd, xAfter);
}

// Composition resumes after the tab, after the break in a tab's text or in
// a run's stretch, or before a character moved on whole, with the state
// there, measuring again: the units placed under the tab moved the pen by
// less than their widths, and the line begins to measure as drawing
// measures it.
bool xMorvaComposer::WalkAgainFromBreak(uint32_t breakAt, const xMorvaProperties& breakState) {
  // Tab records met since would be applied twice.
  bool stopsMet = false;
  for (uint32_t p = breakAt; p < fAt;) {
    const StreamItem back = ReadStreamItem(fS + p, fSize - p);
    if (back.kind == StreamItem::kRecord && back.unit == kPropTabs) stopsMet = true;
    p += std::max<uint32_t>(back.size, 2);
  }
  // A soft hyphen entered after the break has been marked shown by this
  // walk; only walking on to it again settles it. A composition can begin
  // at the new line, but the old lines cannot stand from it.
  const bool hyphenAhead = fSoftHyphen != nullptr;
  fOpp->stateLive = fKept->stateLive = false;
  fState.Assign(breakState);
  fFont.BeginLine(&fRec, fState, 0);
  NoteFont();
  // The units after the break are measured again.
  fOthers.clear();
  fX = 0;
  fAt = breakAt;
  SeekRunBreak();
  fElementEnd = 0;
  fElementCode = 0;
  fSoftHyphen = nullptr;  // met again, if it lies after the break
  fPageNumbers = 0;       // counted again as they are met
  fLineM = fStretchM = fBeforeM = FontMetrics();
  return MarkResumable(!stopsMet) && !hyphenAhead;
}

// The units placed since the break move to the new line with the pen;
// the unit under test is tested again there.
bool xMorvaComposer::CarryOverToNewLine(uint32_t breakAt, uint32_t breakElementEnd, double xAfter) {
  fX -= xAfter;
  // A computed element counts once, where its text ends: not for its
  // units, and not yet while the cursor is still inside its text.
  fRec.positions = 0;
  uint32_t p = breakAt;
  if (breakElementEnd != 0 && breakAt < breakElementEnd) {
    // The break fell inside an element's text.
    if (fAt >= breakElementEnd) {
      fRec.positions += 1;
      p = breakElementEnd;
    } else {
      p = fAt;
    }
  }
  // Only characters carried over (no record, no element): the new line is
  // then the one a composition from the break would make.
  bool plain = breakElementEnd == 0 && fElementEnd == 0;
  while (p < fAt) {
    const StreamItem back = ReadStreamItem(fS + p, fSize - p);
    if (back.kind == StreamItem::kUnit) fRec.positions += 1;
    if (back.kind == StreamItem::kElement && uint64_t(p) + back.size <= fAt) fRec.positions += 1;
    if (back.kind != StreamItem::kUnit || back.unit == kUnitParagraphEnd) plain = false;
    p += back.size;
  }
  return MarkResumable(plain && fX <= fRec.available);
}

// The end of the range: a last record when bytes remain since the line's
// start, when the table was empty, or for the empty line after a final
// paragraph end.
void xMorvaComposer::FinishRange() {
  const bool atTableEnd = fLine >= LineCount();
  if (fAt > fLineStart || (fTableWasEmpty && fLine == fFirstLine) ||
      (atTableEnd && fLastWasParagraphEnd) || (atTableEnd && fStart == fEnd && LineCount() == 0)) {
    if (fElementEnd != 0) fRec.positions += 1;
    HideSoftHyphen();
    FinishTab();
    fRec.flags |= atTableEnd ? kLineLastOfText : kLineLastOfParagraph;
    if (fPageNumbers > 0) fRec.flags |= kLineHasPageNumbers;
    CloseLine(fLineM);
    StoreLine(std::max(fAt, fLineStart));
  }
}

// --- Storing records ---------------------------------------------------

void xMorvaComposer::StoreLine(uint32_t bytesEnd) {
  if (!fOthers.empty() && fOthers.front().first < bytesEnd) RaiseToOtherFonts(bytesEnd);
  fRec.bytes = bytesEnd - fLineStart;
  if (fResume != nullptr && fLine < LineCount() && OldStartNow() < int64_t(bytesEnd)) {
    TakeOldPlace();
  } else if (!InsertRecord()) {
    // The table is short of this line: the caller hears of it and the
    // next change composes the whole text again.
    fLines.fStatus = kLinesOutOfMemory;
    fLines.fNeedsRebuild = true;
  } else {
    ++fLine;
    if (fResume != nullptr) ++fResume->composed;
  }
  fLineStart = bytesEnd;
  NoteLineStart(bytesEnd, (fRec.flags & kLineLastOfParagraph) != 0);
  if (fResume != nullptr) DropOldRecordsBefore(fLineStart);
}

// A line is as tall as the fonts that draw on it: the metrics the line
// was closed with rise to those of the fonts that draw the characters on
// it that their runs' fonts lack.
void xMorvaComposer::RaiseToOtherFonts(uint32_t bytesEnd) {
  Metrics m = fClosedM;
  // The runs that go on after the line stay, for the next line.
  size_t kept = 0;
  size_t on = 0;
  for (; on < fOthers.size() && fOthers[on].first < bytesEnd; ++on) {
    m.Raise(fOtherKinds[fOthers[on].kind - 1]);
    if (fOthers[on].last >= bytesEnd) fOthers[kept++] = {bytesEnd, fOthers[on].last, fOthers[on].kind};
  }
  fOthers.erase(fOthers.begin() + ptrdiff_t(kept), fOthers.begin() + ptrdiff_t(on));
  fRec.ascent = m.ascent;
  fRec.height = xMorvaLines::ComputeLineHeight(*fClosedState, fRec.flags, m.ascent, m.descent, m.fontHeight);
}

bool xMorvaComposer::InsertRecord() {
  if (fLines.fRecordLimit >= 0 && LineCount() >= fLines.fRecordLimit) return false;
  fLines.ForgetHint();
  fBatch.push_back(std::make_unique<xMorvaLineRecord>(fRec));
  fLines.fTotalHeight += fRec.height;
  if (fLines.fProgress != nullptr) fLines.fProgress->Progress(fRec.bytes);
  return true;
}

// An old record that the new line covers: the new line takes its place.
void xMorvaComposer::TakeOldPlace() {
  const xMorvaLineRecord& old = fLines.Rec(fOldNext);
  fResume->oldStart += old.bytes;
  fLines.fTotalHeight += fRec.height - old.height;
  fBatch.push_back(std::make_unique<xMorvaLineRecord>(fRec));
  ++fOldNext;
  if (fLines.fProgress != nullptr) fLines.fProgress->Progress(fRec.bytes);
  ++fResume->dropped;
  ++fResume->composed;
  ++fLine;
}

// The old records that begin before `at` (where the next line begins)
// are gone.
void xMorvaComposer::DropOldRecordsBefore(uint32_t at) {
  const int32_t count = fLines.GetLineCount();
  while (fOldNext < count && OldStartNow() < int64_t(at)) {
    const xMorvaLineRecord& old = fLines.Rec(fOldNext);
    fResume->oldStart += old.bytes;
    fLines.fTotalHeight -= old.height;
    ++fOldNext;
    ++fResume->dropped;
  }
}

// The end of the text: what is left of the old records goes.
void xMorvaComposer::DropOldRecordsToEnd() {
  if (fResume == nullptr) return;
  const int32_t count = fLines.GetLineCount();
  for (int32_t i = fOldNext; i < count; ++i) fLines.fTotalHeight -= fLines.Rec(i).height;
  fResume->dropped += count - fOldNext;
  fOldNext = count;
}

// Marks the line just begun (at fLineStart) as one composition can begin
// again at; after a change, true when an old line begins there in the same
// way, so that the old lines from it on stand as they are.
bool xMorvaComposer::MarkResumable(bool resumable) {
  // A soft hyphen still pending would be shown or hidden by what follows.
  // Inside a run's stretch a line stands only where ICU breaks the
  // paragraph: a dictionary reads a run's words on from there as from the
  // run's start, not from inside a word cut by force.
  const bool inStretch = fLineStart > fRunStart && fLineStart <= fRunReach;
  resumable = resumable && fSoftHyphen == nullptr &&
              (!inStretch || std::binary_search(fRunBreaks.begin(), fRunBreaks.end(), fLineStart));
  fRec.resumable = resumable;
  if (resumable) fRec.stops = CurrentStops();
  if (fResume == nullptr || !resumable || fLine >= LineCount() || fLineStart >= fSize) return false;
  if (fResume->oldStart < fResume->oldEnd || OldStartNow() != int64_t(fLineStart)) return false;
  const xMorvaLineRecord& old = OldAt(fLine);
  return old.resumable && (old.flags & kStartFlags) == (fRec.flags & kStartFlags) &&
         old.language == fRec.language && old.tabsKey == fRec.tabsKey &&
         SameLineState(old.state, fRec.state) && old.stops != nullptr && !old.stops->IsDifferent(*fRec.stops);
}

// An old record (after a change) starts where the new lines stand: at its
// old place when it lies before the change, at the change's start when
// inside it, moved by the change when after it.
int64_t xMorvaComposer::OldStartNow() const {
  const int64_t at = fResume->oldStart;
  return at >= fResume->oldEnd ? at + fResume->delta : std::min<int64_t>(at, fResume->start);
}

int32_t xMorvaComposer::LineCount() const { return fLine + fLines.GetLineCount() - fOldNext; }

xMorvaLineRecord& xMorvaComposer::OldAt(int32_t index) {
  return fLines.Rec(fOldNext + (index - fLine));
}

// The new records take the place of the old ones they replaced, in one
// move of the records behind them.
void xMorvaComposer::Flush() {
  auto& records = fLines.fRecords;
  const size_t replaced = size_t(fOldNext - fBatchAt);
  const size_t common = std::min(replaced, fBatch.size());
  const auto at = records.begin() + fBatchAt;
  std::move(fBatch.begin(), fBatch.begin() + common, at);
  if (replaced > common) {
    records.erase(at + common, at + replaced);
  } else {
    records.insert(at + common, std::make_move_iterator(fBatch.begin() + common),
                   std::make_move_iterator(fBatch.end()));
  }
  fBatch.clear();
  fBatchAt = fOldNext = fLine;
}
