// The font context: properties onto the port, pending runs, justification
// and the character decorations.
#include "engine/xMorvaFont.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "document/xMorvaDocParams.h"
#include "document/xMorvaDocumentInterface.h"
#include "document/xMorvaFontTable.h"
#include "document/xMorvaProperties.h"
#include "engine/xMorvaElementStream.h"
#include "engine/xMorvaEngineHost.h"
#include "engine/xMorvaLineRecord.h"
#include "engine/xMorvaLines.h"
#include "framework/core/intl/Clusters.h"
#include "framework/core/intl/VIntlMgr.h"
#include "framework/core/strings/VUniString.h"
#include "graphics/pictures/VPictureShape.h"
#include "graphics/VCharWidthCache.h"
#include "graphics/VPort.h"

namespace {

// Background colour that link look 3 puts under the text (see ApplyLinkLook).
constexpr int32_t kFieldLookColour = 0xCCCCCC;
// Colour of every mark drawn here: the pilcrow, the space dots, the tab arrow, the soft hyphen
// line and the break labels with their lines.
constexpr int32_t kMarkGrey = 0x999999;
// A bullet of this value is drawn as unit 0x2022 in the current font; any other nonzero bullet is
// drawn as its own unit in a symbol font set just for it.
constexpr uint16_t kBulletDot = 108;
constexpr char16_t kPilcrow = 182;
// Standard font index handed to UseStandardFont for the pilcrow and the break labels, so those
// marks do not take the text's face.
constexpr int32_t kMarkFont = 5;
// Break labels are drawn at this fixed size, whatever the text's size.
constexpr int32_t kBreakLabelSize = 9;

// The lines of each border style, one pixel apart from the outside in,
// and whether the style is dotted.
struct BorderLines {
  // Entry i set draws a line i pixels inward from the border's outer edge; DrawBorderSide steps
  // one pixel per entry.
  uint8_t lines[6];
  bool dotted;
};
// Indexed by ClampedBorderStyle, so only 0 to 10. Style 8, {1,0,1,1,0,1}, draws lines at 0, 2, 3
// and 5 pixels in. For the border at a kind-5 tab with corners joined, DrawBorderSide takes row 10
// in place of 7 and row 6 in place of 9.
constexpr BorderLines kBorderLines[11] = {
    {{1, 0, 0, 0, 0, 0}, false}, {{1, 1, 0, 0, 0, 0}, false}, {{1, 1, 1, 0, 0, 0}, false},
    {{1, 0, 0, 0, 0, 0}, true},  {{1, 1, 0, 0, 0, 0}, true},  {{1, 1, 1, 0, 0, 0}, true},
    {{1, 0, 1, 0, 0, 0}, false}, {{1, 0, 1, 1, 0, 0}, false}, {{1, 0, 1, 1, 0, 1}, false},
    {{1, 1, 0, 1, 0, 0}, false}, {{1, 1, 0, 1, 1, 0}, false},
};

// The space and the units 0x2000 through 0x200B. This decides words-only underline runs and the
// space marks; justification asks IsStretchableSpaceUnit instead.
bool IsSpace(uint16_t unit) { return unit == 32 || (unit >= 0x2000 && unit <= 0x200B); }

// Property colours are the platform's colour values, red in the low byte
// (0x00BBGGRR), as stored files, the host's commands, the imports and the
// colour menus give them; the port takes them as they are.
COLORREF ToColorRef(int32_t colour) { return COLORREF(uint32_t(colour) & 0xFFFFFFu); }

}  // namespace

// Either pointer may be null. With no port, widths measure 0 and nothing is drawn. With no
// document, the link colour and the font table are not consulted.
xMorvaFont::xMorvaFont(VPort* port, xMorvaDocumentInterface* document)
    : fPort(port), fDocument(document) {}

xMorvaFont::~xMorvaFont() = default;

// Every index into kBorderLines comes through here, which keeps it within the table's 11 rows.
int32_t xMorvaFont::ClampedBorderStyle() const {
  // The stored field can hold styles the table has no width for; they
  // measure as the plain style.
  return fBorderStyle < 0 || fBorderStyle > 10 ? 0 : fBorderStyle;
}

// The value -1 stays in fTextColour, so later fallbacks can still see it, but the port is given 0
// in its place.
void xMorvaFont::SetTextColour(int32_t colour) {
  fTextColour = colour;
  if (fPort != nullptr) fPort->SetTextColor(ToColorRef(colour == -1 ? 0 : colour));
}

// Values 1 and 2 put on the document's first or second link colour and an underline, 3 puts on a
// background, and 0 restores what the look replaced. Any other value is only recorded.
void xMorvaFont::ApplyLinkLook(int32_t value) {
  if (value == 0) {
    // Already off: restoring again would overwrite the live fields with stale saved ones.
    if (fLinkLook == 0) return;
    fLinkLook = 0;
    // fLinkLook was cleared first, so ApplyProperty writes these four into the live fields instead
    // of back into the saved ones.
    ApplyProperty(kPropTextColour, fSavedTextColour, true);
    ApplyProperty(kPropUnderline, fSavedUnderline, true);
    ApplyProperty(kPropUnderlineColour, fSavedUnderlineColour, true);
    ApplyProperty(kPropBackColour, fSavedBackColour, true);
    return;
  }
  // Saved only on entering a look, so a move from look 1 to look 3 still restores the values from
  // before look 1.
  if (fLinkLook == 0) {
    fSavedTextColour = fTextColour;
    fSavedUnderlineColour = fUnderlineColour;
    fSavedUnderline = fUnderline;
    fSavedBackColour = fBackColour;
  }
  if (value == 1 || value == 2) {
    // Link colour used when there is no document to ask.
    int32_t colour = 0x0000FF;
    if (fDocument != nullptr) {
      colour = value == 1 ? fDocument->GetParams().GetLinkColour()
                          : fDocument->GetParams().GetSecondLinkColour();
    }
    SetTextColour(colour);
    // -1 makes DrawUnderline fall back to the text colour, so the underline follows the link
    // colour.
    fUnderlineColour = -1;
    // Underline value 1, for which GetDescent reserves three line thicknesses.
    fUnderline = 1;
  } else if (value == 3) {
    fBackColour = kFieldLookColour;
  }
  fLinkLook = value;
}

// A run of another font is met at every few words of a document, and every
// line start applies the font again: the name is neither copied nor compared
// while what the last application left stands.
void xMorvaFont::ApplyFont(int32_t index) {
  // With no port nothing is applied, and the remembered application stays as it was.
  if (fPort == nullptr) return;
  const xMorvaFontTable* table = fDocument != nullptr ? fDocument->GetFontTable() : nullptr;
  // The table and the port's name as the last application left them.
  const bool standing = table != nullptr && table == fAppliedTable && table->Stamp() == fAppliedTableStamp &&
                        fPort == fAppliedPort && fPort->FontNameStamp() == fAppliedNameStamp;
  // Same index, with neither the table nor the port's name changed since: the port already holds
  // this name.
  if (standing && index == fAppliedFont) return;
  const VString* name = table != nullptr ? table->NameAt(index) : nullptr;
  if (name == nullptr || name->GetLength() == 0) {
    // An index the table lacks: the document's default font.
    name = table != nullptr ? table->NameAt(1) : nullptr;
    if (name == nullptr || name->GetLength() == 0) {
      // Last resort when the table has neither the index nor index 1. fFaceName is a member
      // because `name` points into it after this block.
      fFaceName.SetAnsiCText("Arial");
      name = &fFaceName;
    }
  }
  // The port holding the last index's own name, the answer of an earlier
  // switch between the same two indexes of the same table stands.
  const bool fromOwnName = standing && fAppliedOwnName;
  // Scans the whole ring; when several entries match, the last one wins.
  const FontSwitch* known = nullptr;
  for (const FontSwitch& met : fSwitches) {
    if (fromOwnName && met.tableStamp == table->Stamp() && met.from == fAppliedFont && met.to == index) known = &met;
  }
  bool differs = false;
  if (known != nullptr) {
    differs = known->differs;
  } else {
    // Only an actual difference sets the port's name, so a switch between two indexes with the
    // same name costs a compare but no font change.
    differs = fPort->FontName().Compare(*name, 1, kWholeValue) != 0;
    // Recorded only when the port held the from-index's own name, since only then does the
    // comparison describe that pair of indexes. The ring holds kFontSwitches entries and
    // overwrites the oldest.
    if (fromOwnName) {
      fSwitches[fNextSwitch] = {table->Stamp(), fAppliedFont, index, differs};
      fNextSwitch = (fNextSwitch + 1) % kFontSwitches;
    }
  }
  if (differs) fPort->SetFontName(*name);
  fAppliedFont = index;
  // True only when this call set the name. An equal name leaves it false, so the next switch
  // compares afresh instead of using the ring.
  fAppliedOwnName = differs;
  fAppliedTable = table;
  fAppliedTableStamp = table != nullptr ? table->Stamp() : 0;
  fAppliedPort = fPort;
  // The stamps are kept so that any later change to the table or to the port's name ends the
  // shortcut at the top.
  fAppliedNameStamp = fPort->FontNameStamp();
}

// With `deferred`, the size and the line start are not recomputed. BeginLine and MeasureBullet
// pass true for every property and recompute once at the end.
void xMorvaFont::ApplyProperty(uint16_t id, int32_t value, bool deferred) {
  // Drawing begins a run at every property record.
  BreakCluster();
  switch (id) {
    case kPropBold:
      // The port is touched only when its state differs, which avoids a font change on every
      // record.
      if (fPort != nullptr && fPort->IsBold() != (value != 0)) fPort->SetBold(value != 0);
      break;
    case kPropItalic:
      fItalic = value != 0;
      if (fPort != nullptr && fPort->IsItalic() != (value != 0)) fPort->SetItalic(value != 0);
      break;
    case kPropShadow:
      fShadow = value != 0;
      break;
    case kPropStrikeOut:
      fStrikeOut = value != 0;
      break;
    // While a link look holds, underline, text colour, back colour and underline colour go into
    // the saved fields. Turning the look off brings them back, and the look's own values stay
    // visible meanwhile.
    case kPropUnderline:
      (fLinkLook != 0 ? fSavedUnderline : fUnderline) = value;
      break;
    case kPropVerticalPosition:
      fVertical = value;
      if (!deferred) SelectEffectiveSize();
      break;
    // Case 1 upper-cases every unit, and case 2 also shrinks those that changed. Small capitals
    // are set unit by unit as text is processed, so a new case starts with them off.
    case kPropLetterCase:
      fCase = value;
      if (fSmallCapitals) {
        fSmallCapitals = 0;
        if (!deferred) SelectEffectiveSize();
      }
      break;
    case kPropFont:
      ApplyFont(value);
      break;
    case kPropSize:
      fSize = value;
      if (!deferred) SelectEffectiveSize();
      break;
    case kPropTextColour:
      if (fLinkLook != 0) {
        fSavedTextColour = value;
      } else if (fPort == nullptr || value != fTextColour ||
                 fPort->GetTextColor() != ToColorRef(value == -1 ? 0 : value)) {
        SetTextColour(value);
      }
      break;
    case kPropBackColour:
      (fLinkLook != 0 ? fSavedBackColour : fBackColour) = value;
      break;
    case kPropStrikeOutColour:
      fStrikeOutColour = value;
      break;
    case kPropUnderlineColour:
      (fLinkLook != 0 ? fSavedUnderlineColour : fUnderlineColour) = value;
      break;
    case kPropShadowColour:
      fShadowColour = value;
      break;
    case kPropLinkLook:
      ApplyLinkLook(value);
      break;
    // PlaceLineStart centres on 1 and right-aligns on 2. Value 3 justifies, but only on a line
    // with no tabs left that is not the last of its paragraph or text; DrawTab reapplies the
    // alignment once the last tab has passed.
    case kPropAlignment: {
      const bool changed = fAlignment != value;
      fAlignment = value;
      const bool lastLine =
          fLine != nullptr && (fLine->flags & (kLineLastOfParagraph | kLineLastOfText)) != 0;
      fJustifyActive = value == 3 && fTabsLeft == 0 && fLine != nullptr && !lastLine;
      if (changed && !deferred) PlaceLineStart();
      break;
    }
    case kPropInterline:
      fInterline = value;
      break;
    case kPropBullet:
      fBullet = uint16_t(value);
      break;
    // Both indents move the pen's start, but only when the value changed and the call is not
    // deferred.
    case kPropLeftIndent:
    case kPropFirstLineIndent: {
      int32_t& field = id == kPropLeftIndent ? fLeftIndent : fFirstIndent;
      const bool changed = field != value;
      field = value;
      if (changed && !deferred) PlaceLineStart();
      break;
    }
    case kPropRightIndent:
      fRightIndent = value;
      break;
    case kPropParagraphBackColour:
      fParagraphBackColour = value;
      break;
    case kPropBorderColour:
      fBorderColour = value;
      break;
    // The left border shifts the line start by its width plus the spacing, so it is handled with
    // the style.
    case kPropBorderStyle:
    case kPropLeftBorder: {
      int32_t current = id == kPropBorderStyle ? fBorderStyle : fBorders[0];
      const bool changed = current != value;
      if (id == kPropBorderStyle) {
        fBorderStyle = value;
      } else {
        fBorders[0] = value != 0;
      }
      if (changed && !deferred) PlaceLineStart();
      break;
    }
    // fBorders is read as 0 left, 1 right, 2 top and 3 bottom, which relies on the four ids being
    // consecutive from kPropLeftBorder.
    case kPropRightBorder:
    case kPropTopBorder:
    case kPropBottomBorder:
      fBorders[id - kPropLeftBorder] = value != 0;
      break;
    case kPropBorderSpacing: {
      const bool changed = fBorderSpacing != value;
      fBorderSpacing = value;
      if (changed && !deferred) PlaceLineStart();
      break;
    }
    default:
      break;
  }
}

// Worked example: fSize 12 in a vertical position gives int(24 / 3.0) = 8, and small capitals then
// give int(8 * 4 / 5.0) = 6. Results below 1 become 1.
void xMorvaFont::SelectEffectiveSize() {
  // A size of 0 (a damaged record or a paste) would select no font at all.
  int32_t size = fSize > 0 ? fSize : 1;
  if (fVertical != 0) size = int32_t(2 * size / 3.0);
  if (fSmallCapitals) size = int32_t(size * 4.0 / 5.0);
  if (size < 1) size = 1;
  if (fPort == nullptr) {
    fEffectiveSize = size;
    return;
  }
  // The port is skipped only when both the remembered size and the port's own size already match.
  if (size == fEffectiveSize && fPort->GetFontSize() == double(size)) return;
  fEffectiveSize = size;
  fPort->SetFontSize(size, false);
}

// Both extents are 0 unless a top or bottom border is on; an extent is the style's width plus the
// spacing.
void xMorvaFont::GetBorderExtents(int32_t& top, int32_t& bottom) const {
  top = bottom = 0;
  if (fLine == nullptr || (!fBorders[2] && !fBorders[3])) return;
  const int32_t extent = BorderStyleWidth(ClampedBorderStyle()) + fBorderSpacing;
  if (fLine->flags & kLineFirstOfParagraph) top = extent;
  if (fLine->flags & (kLineLastOfParagraph | kLineLastOfText)) bottom = extent;
}

// Worked example: left indent 20 and first indent 10 on a first line, with 400 available and 300
// used. Centred gives spare 100, so x = 30 + 50 = 80, plus border width and spacing when there is
// a left border. The pen keeps its y.
void xMorvaFont::PlaceLineStart() {
  if (fPort == nullptr || fLine == nullptr) return;
  int32_t x = fLeftIndent;
  if (fLine->flags & kLineFirstOfParagraph) x += fFirstIndent;
  const double spare = double(fLine->available) - double(fLine->width);
  if (fAlignment == 1) x = int32_t(x + spare / 2.0);
  if (fAlignment == 2) x = int32_t(x + spare);
  if (fBorders[0]) x += fBorderSpacing + BorderStyleWidth(ClampedBorderStyle());
  double penX = 0;
  double penY = 0;
  fPort->GetPenPosition(penX, penY);
  fPort->MoveTo(fFrameX + x, penY, true);
}

// The baseline is the line's top plus its ascent. The pen is placed there before BeginLine applies
// the line's starting properties.
void xMorvaFont::BeginLineAt(const xMorvaLineRecord* line, int32_t x, int32_t top, int32_t width,
                             bool noMarks) {
  fLine = line;
  fFrameX = x;
  fLineTop = top;
  fFrameWidth = width;
  fNoMarks = noMarks;
  fBaseline = top + (line != nullptr ? line->ascent : 0);
  if (fPort != nullptr) {
    fPort->MoveTo(x, fBaseline, true);
    fPort->SetTextMode(1);
  }
  if (line != nullptr) BeginLine(line, line->state, x);
}

// Resets the run, the cluster, the link look and small capitals. It takes the tab and space counts
// and the spare width that justification shares out. All properties are applied deferred, then the
// start and size are placed once.
void xMorvaFont::BeginLine(const xMorvaLineRecord* line, const xMorvaProperties& properties,
                           int32_t x) {
  fLine = line;
  fFrameX = x;
  fRunLength = 0;
  fRunWidth = 0.0;
  fPrevious = 0;
  BreakCluster();
  // Cleared before the properties are applied, so a link look property among them saves this
  // line's colours and not leftovers from an earlier line.
  fLinkLook = 0;
  fSmallCapitals = 0;
  fTabsLeft = line != nullptr ? line->tabs : 0;
  fSpacesLeft = line != nullptr ? line->spaces : 0;
  // Truncated to whole pixels, which ProcessUnit shares out among the stretchable spaces.
  fExtraLeft = line != nullptr ? int32_t(double(line->available) - double(line->width)) : 0;
  fLineHeight = line != nullptr ? line->height : 0;
  SetTextLanguage(line != nullptr ? line->language : VTextLanguage::kUsers);
  for (uint16_t id = 0; id <= kLastCharacterProperty; ++id)
    ApplyProperty(id, properties.GetProperty(id), true);
  for (uint16_t id = kFirstParagraphProperty; id <= kLastParagraphProperty; ++id)
    ApplyProperty(id, properties.GetProperty(id), true);
  PlaceLineStart();
  SelectEffectiveSize();
}

// Goes through gIntlMgr when present; otherwise only ASCII changes, as in 'a' (97) becoming 'A'
// (65).
uint16_t xMorvaFont::UpperCase(uint16_t unit) const {
  char16_t c = unit;
  if (gIntlMgr != nullptr) {
    gIntlMgr->ToUpperChar(c, false);
  } else if (c >= 'a' && c <= 'z') {
    c = char16_t(c - 32);
  }
  return c;
}

void xMorvaFont::ChangeSmallCapitals(bool on) {
  FlushRun(fShadowPass);  // measured or drawn as before the change
  // Run-end widths must not look back across a size change, so the recent units are dropped.
  ForgetRecent();
  fSmallCapitals = on;
  SelectEffectiveSize();
}

double xMorvaFont::UnitWidth(uint16_t unit, uint16_t before) {
  if (fPort == nullptr) return 0.0;
  // A low half after its high half is measured as the pair; any other unit is measured alone.
  if (IsLowSurrogateUnit(unit) && IsHighSurrogateUnit(before)) return double(fPort->PairWidth(before, unit));
  return double(fPort->CharWidth(unit));
}

inline bool xMorvaFont::MarkJoinsLast(uint16_t unit, uint16_t before) const {
  // A mark joins at a glance only if the unit before it is still the cluster's last code point;
  // after a break the mark takes the general path.
  return MarkJoinsAtAGlance(before, unit) && before == fClusterLast;
}

// Re-measures the whole cluster and returns only the increase. The widths handed out thus add up
// to the cluster's width: for a base of 7.0 and a cluster of 7.0, the mark adds 0.
inline double xMorvaFont::AddedClusterWidth() {
  const double width = double(fPort->ClusterWidth(fCluster, fClusterLength));
  const double added = width - fClusterWidth;
  fClusterWidth = width;
  return added;
}

// Inline in the walks that measure every unit: a unit that stands alone
// at a glance (below U+0300, a precomposed Latin letter, an ideograph)
// begins a cluster of its own (it joins no unit before), kept as the
// cluster, with its width, and measured alone.
inline double xMorvaFont::ClusterUnitWidth(uint16_t unit, uint16_t before) {
  // Every measured unit enters the recent ring that WidthAfterRecent reads.
  NoteRecent(unit);
  if (!StandsAloneAtAGlance(unit) || fPort == nullptr) {
    // A mark over a letter, as nearly every mark is in text written with
    // its marks apart, joins its cluster here: the first makes a cluster
    // of the letter held alone and itself without a call more, a later one
    // takes a short call.
    if (MarkJoinsLast(unit, before) && fClusterLength != 0 && fPort != nullptr) {
      // The cluster is already in the array, so the mark is appended. Otherwise the base was held
      // alone (length -1) and is copied in below.
      if (fClusterLength > 0) return MarkOnClusterWidth(unit);
      fCluster[0] = char16_t(before);
      fCluster[1] = char16_t(unit);
      fClusterLength = 2;
      fClusterLast = unit;
      return AddedClusterWidth();
    }
    // Surrogate halves, marks on no held base, and units the properties decide.
    return JoinedUnitWidth(unit, before);
  }
  // Length -1 means one unit held only in fClusterLast, not copied into fCluster; JoinedUnitWidth
  // copies it to fCluster[0] when a unit joins it.
  fClusterLength = -1;
  fClusterLast = unit;
  fClusterWidth = RunUnitWidth(unit);
  return fClusterWidth;
}

inline double xMorvaFont::RunUnitWidth(uint16_t unit) {
  // The kept widths cover units below 256 as four 64-bit words: unit 200 is bit 8 of word 3. They
  // hold only while the port's font entry is clean and has the same serial.
  if (fKeeping && unit < 256) {
    // The width the port's font, made ready and unchanged since, was
    // found to give the unit.
    const KeptWidths* kept = fKeptNow;
    const VCharWidthCache* entry = fPort->GetFontEntry();
    const uint64_t bit = uint64_t(1) << (unit & 63);
    if (kept != nullptr && entry != nullptr && (fPort->GetFontDirty() & VPort::kFontDirtyEntry) == 0 &&
        entry->GetSerial() == kept->serial && (kept->known[unit >> 6] & bit) != 0)
      return (kept->inRun[unit >> 6] & bit) != 0 ? WidthAfterRecent() : double(kept->widths[unit]);
    return KeptUnitWidth(unit);
  }
  // When the port reports the unit inside a run, the width comes from the run's end over the
  // recent units instead of the unit alone.
  bool inRun = false;
  const double width = double(fPort->CharWidth(unit, inRun));
  return inRun ? WidthAfterRecent() : width;
}

// Copies the latest units, at most kRunLookBack + 1, oldest first. The mask needs kRecentCapacity
// to be a power of two; with fRecentEnd 9 and a count of 3, slots 6, 7 and 8 are read. The
// unsigned difference stays right when the counters wrap.
int32_t xMorvaFont::RecentUnits(char16_t* units) const {
  const int32_t count = int32_t(std::min<uint32_t>(fRecentEnd - fRecentStart, VCharWidthCache::kRunLookBack + 1));
  for (int32_t i = 0; i < count; ++i) units[i] = fRecent[(fRecentEnd - uint32_t(count - i)) & (kRecentCapacity - 1)];
  return count;
}

// Out of line so that the hot measuring paths do not pay for its buffer.
__attribute__((noinline)) double xMorvaFont::WidthAfterRecent() {
  char16_t units[VCharWidthCache::kRunLookBack + 1];
  const int32_t count = RecentUnits(units);
  return double(fPort->RunEndWidth(units, count));
}

bool xMorvaFont::JoinsCluster(uint16_t unit, uint16_t before) const {
  // With no cluster there is nothing to join, and a high half always begins a cluster of its own.
  if (fClusterLength == 0 || IsHighSurrogateUnit(unit)) return false;
  if (MarkJoinsLast(unit, before)) return true;
  // When `before` is not a high half, this is the unit itself.
  const char32_t code = CodePointEndedBy(before, char16_t(unit));
  // Half a pair alone (a high half with no low one after it, a low half
  // with no high one before) begins a cluster, as ICU's edges have it; a
  // high half shows nothing and takes no room, so what follows it begins
  // one too, never joining the character before the half.
  const bool loneLow = code >= 0xDC00 && code <= 0xDFFF;
  if (loneLow || (IsHighSurrogateUnit(before) && !IsLowSurrogateUnit(unit))) return false;
  // Most units begin a cluster at a glance; of any other the properties
  // tell, and a letter a virama links to the cluster is drawn with it as
  // one shape, where a caret may stand before it or not.
  if (StandsAloneAtAGlance(code)) return false;
  return ClusterEdgeByProperties(fClusterLast, code) != VClusterEdge::kEdge ||
         (fClusterLength > 0 && IsLinkedLetter(fCluster, fClusterLength, code));
}

// Out of line, as MarkOnClusterWidth, so that the walk over every unit,
// which may end in either, saves no more registers.
__attribute__((noinline)) double xMorvaFont::JoinedUnitWidth(uint16_t unit, uint16_t before) {
  if (fPort == nullptr) return 0.0;
  // A high half takes no room: its low half measures the pair.
  if (IsHighSurrogateUnit(unit)) return UnitWidth(unit);
  const bool pair = IsLowSurrogateUnit(unit) && IsHighSurrogateUnit(before);
  const int32_t n = pair ? 2 : 1;
  // A full cluster does not take the unit, which then starts a new one. From length -1, adding n
  // still stays within capacity.
  const bool joins = JoinsCluster(unit, before) && fClusterLength + n <= kClusterCapacity;
  if (joins && fClusterLength < 0) {
    // The unit before, held alone with its width, becomes the cluster's
    // first.
    fCluster[0] = char16_t(fClusterLast);
    fClusterLength = 1;
  }
  // Not joining: the new cluster starts at slot 0 with this unit.
  if (!joins) fClusterLength = 0;
  // The high half goes in first, so the pair stays whole in the cluster.
  if (pair) fCluster[fClusterLength++] = char16_t(before);
  fCluster[fClusterLength++] = char16_t(unit);
  // The last code point is what MarkJoinsLast and the edge tests compare the next unit with.
  fClusterLast = CodePointEndedBy(before, char16_t(unit));
  if (!joins) {
    // A new cluster's width is the unit's own, measured as a pair or through the kept widths.
    fClusterWidth = pair ? UnitWidth(unit, before) : RunUnitWidth(unit);
    return fClusterWidth;
  }
  return AddedClusterWidth();
}

__attribute__((noinline)) double xMorvaFont::MarkOnClusterWidth(uint16_t unit) {
  // No room left: JoinedUnitWidth starts a new cluster with the mark.
  if (fClusterLength >= kClusterCapacity) return JoinedUnitWidth(unit, uint16_t(fClusterLast));
  fCluster[fClusterLength++] = char16_t(unit);
  fClusterLast = unit;
  return AddedClusterWidth();
}

// Puts each unit into the pending run with its width. The run is flushed at a paragraph end, at a
// small-capitals change, at a justified space, at a space under words-only underline and when
// full. Without kFontDraw only the pen advances.
void xMorvaFont::ProcessUnit(uint16_t unit, uint32_t flags) {
  const uint16_t before = fPrevious;
  fPrevious = unit;
  // Unit 13 ends the paragraph; it is not measured, and it draws its mark only when drawing.
  if (unit == 13) {
    FlushRun(flags);
    if ((flags & kFontDraw) && fPort != nullptr && fLine != nullptr) DrawParagraphEndMark();
    return;
  }
  if (fCase == 1 || fCase == 2) {
    const uint16_t upper = UpperCase(unit);
    // A mark or a joiner stays at its letter's size.
    if (fCase == 2 && !IsSpace(unit) && !JoinsCluster(unit, before)) {
      const bool changed = upper != unit;
      if (changed && !fSmallCapitals) {
        FlushRun(flags);
        ForgetRecent();
        fSmallCapitals = 1;
        SelectEffectiveSize();
      } else if (!changed && fSmallCapitals) {
        FlushRun(flags);
        ForgetRecent();
        fSmallCapitals = 0;
        SelectEffectiveSize();
      }
    }
    unit = upper;
  }
  // Worked example: 10 spare pixels over 3 spaces give 3, then 7 / 2 = 3, then 4 / 1 = 4, so the
  // last space takes the remainder and all 10 are used.
  if (IsStretchableSpaceUnit(unit) && fJustifyActive && fSpacesLeft > 0) {
    FlushRun(flags);
    BreakCluster();
    const int32_t share = fExtraLeft / fSpacesLeft;
    fExtraLeft -= share;
    fSpacesLeft -= 1;
    // The space keeps the fraction of its width: the extra width was
    // counted against the line's natural width, spaces at their real
    // widths, so the line ends where a right-aligned one of that width
    // ends instead of a fraction of a pixel short at every space.
    const double advance = UnitWidth(unit) + share;
    double x = 0;
    double y = 0;
    // The share was still taken, so the counters stay in step with the spaces met.
    if (fPort == nullptr) return;
    fPort->GetPenPosition(x, y);
    if ((flags & kFontDraw) && advance > 0) {
      if (fBackColour != -1) FillBackground(x, advance, fBackColour);
      // Words-only underline (2) leaves the gap between words bare.
      if (fUnderline != 0 && fUnderline != 2) DrawUnderline('x', x, advance);
      if (fStrikeOut) DrawStrike(x, advance);
      DrawSpaceMark(int32_t(x), int32_t(y), int32_t(advance));
    }
    fPort->MoveTo(x + advance, y, false);
    return;
  }
  // Words-only underline draws a run from each space on.
  if (IsSpace(unit) && !fJustifyActive && fUnderline == 2) {
    FlushRun(flags);
    ForgetRecent();
  }
  // A pair is drawn in one run: a high half that would fill the run
  // starts the next one.
  if (IsHighSurrogateUnit(unit) && fRunLength == kRunCapacity - 1) FlushRun(flags);
  const double width = ClusterUnitWidth(unit, before);
  fRunWidths[fRunLength] = width;
  fRun[fRunLength++] = unit;
  fRunWidth += width;
  // A full run is flushed at once; the capacity check above relies on it.
  if (fRunLength >= kRunCapacity) FlushRun(flags);
}

// The pen moves by the measured width even when nothing is drawn, so measuring and drawing end at
// the same x.
void xMorvaFont::FlushRun(uint32_t flags) {
  if (fRunLength == 0) return;
  if (fPort != nullptr) {
    double x = 0;
    double y = 0;
    fPort->GetPenPosition(x, y);
    if (flags & kFontDraw) DrawRun(x, fRunWidth);
    // Drawing or not, the pen ends where the measured advances put it.
    fPort->MoveTo(x + fRunWidth, y, false);
  }
  fRunLength = 0;
  fRunWidth = 0.0;
}

// Covers the line's height minus the border extents, one pixel wider than the truncated width.
void xMorvaFont::FillBackground(double x, double width, int32_t colour) {
  int32_t top = 0;
  int32_t bottom = 0;
  GetBorderExtents(top, bottom);
  const int32_t height = fLineHeight - top - bottom;
  if (height <= 0) return;
  fPort->SetFillColor(ToColorRef(colour));
  fPort->SetFillPatternIndex(6);
  fPort->PaintRect(int32_t(x), fLineTop + top, int32_t(width) + 1, height);
}

// Vertical position 1 raises the text by a third of the effective size. The pen is put back
// afterwards, and FlushRun moves it by the measured width.
void xMorvaFont::DrawRunText(int32_t dx, int32_t dy) {
  double x = 0;
  double y = 0;
  fPort->GetPenPosition(x, y);
  const int32_t raise = fVertical == 1 ? -fEffectiveSize / 3 : 0;
  fPort->PushOrigin(dx, dy + raise);
  fPort->DrawTextRun(fRun, fRunLength, kTextUnicode);
  fPort->PopOrigin();
  fPort->MoveTo(x, y, false);
}

// Order: background, then space marks (left to ProcessUnit on justified lines), then the shadow
// pass offset by one thickness, then the underline below the text and the strike-out over it.
void xMorvaFont::DrawRun(double x, double width) {
  if (fBackColour != -1) FillBackground(x, width, fBackColour);
  if (fShowMarks && !fNoMarks && !fJustifyActive) {
    double at = x;
    for (int32_t i = 0; i < fRunLength; ++i) {
      const double w = fRunWidths[i];
      if (IsSpace(fRun[i])) DrawSpaceMark(int32_t(at), fBaseline, int32_t(w));
      at += w;
    }
  }
  const int32_t t = GetLineThickness();
  if (fShadow) {
    fShadowPass = 1;
    fPort->PushOrigin(0, t);
    if (fUnderline != 0) DrawUnderline(uint16_t(fRun[0]), x, width);
    if (fStrikeOut) DrawStrike(x, width);
    fPort->PopOrigin();
    fPort->SetTextColor(ToColorRef(fShadowColour == -1 ? 0 : fShadowColour));
    DrawRunText(t, t);
    fPort->SetTextColor(ToColorRef(fTextColour == -1 ? 0 : fTextColour));
    fShadowPass = 0;
  }
  if (fUnderline != 0) DrawUnderline(uint16_t(fRun[0]), x, width);
  DrawRunText(0, 0);
  if (fStrikeOut) DrawStrike(x, width);
}

void xMorvaFont::DrawUnderline(uint16_t first, double x, double width) {
  if (fUnderline == 2 && IsSpace(first)) {
    const double skip = UnitWidth(first);
    x += skip;
    width -= skip;
    if (width < 1) return;
  }
  const int32_t t = GetLineThickness();
  fPort->SetPenMode(0);
  fPort->SetPenPatternIndex(fUnderline == 4 ? 3 : 6);
  fPort->SetPenWidth(int16_t(fUnderline == 4 ? 2 * t : t));
  // Colour order: the shadow colour in the shadow pass, then the underline colour, then the text
  // colour, then 0.
  int32_t colour = fShadowPass ? fShadowColour : fUnderlineColour;
  if (colour == -1) colour = fTextColour;
  if (colour == -1) colour = 0;
  fPort->SetPenColor(ToColorRef(colour));
  const int32_t x0 = int32_t(x);
  const int32_t x1 = int32_t(x + width);
  fPort->DrawLine(x0, fBaseline + 2 * t, x1, fBaseline + 2 * t);
  if (fUnderline == 3) fPort->DrawLine(x0, fBaseline + 4 * t, x1, fBaseline + 4 * t);
}

// The line sits a third of the font's ascent above the baseline.
void xMorvaFont::DrawStrike(double x, double width) {
  const int32_t t = GetLineThickness();
  fPort->SetPenMode(0);
  fPort->SetPenPatternIndex(6);
  fPort->SetPenWidth(int16_t(t));
  int32_t colour = fShadowPass ? fShadowColour : fStrikeOutColour;
  if (colour == -1) colour = fTextColour;
  if (colour == -1) colour = 0;
  fPort->SetPenColor(ToColorRef(colour));
  const int32_t y = fBaseline - fPort->GetFontAscent() / 3;
  fPort->DrawLine(int32_t(x), y, int32_t(x + width), y);
}

// Measures one unit without drawing, sharing fPrevious and the cluster state with ProcessUnit, so
// a measured line and a drawn line split their clusters alike.
double xMorvaFont::MeasureCharWidth(const uint16_t* unit, const uint16_t* end) {
  if (unit == nullptr || unit >= end) return 0.0;
  const uint16_t c = *unit;
  const uint16_t before = fPrevious;
  fPrevious = c;
  // Most units are in text of no case mode, on a line that is not
  // justified: the walk over every unit takes this road without a call
  // more.
  if (fCase == 0 && fJustifyActive == 0 && fUnderline != 2) return ClusterUnitWidth(c, before);
  return MeasureOtherCharWidth(c, before);
}

// Out of line, so that the road of most units saves no more registers.
__attribute__((noinline)) double xMorvaFont::MeasureOtherCharWidth(uint16_t c, uint16_t before) {
  // As drawing, which begins a run at each space under words-only underline.
  if (IsSpace(c) && !fJustifyActive && fUnderline == 2) ForgetRecent();
  // The high half already went through the case handling; its low half only completes the pair.
  if (IsLowSurrogateUnit(c) && IsHighSurrogateUnit(before)) return ClusterUnitWidth(c, before);
  // Measured at its natural width, since its share of the spare width is counted apart in
  // fExtraLeft.
  if (IsStretchableSpaceUnit(c) && fJustifyActive) {
    BreakCluster();
    return UnitWidth(c);
  }
  // The same small-capitals switch as ProcessUnit, with no flush, since nothing is pending when
  // only measuring.
  if (fCase == 2) {
    const uint16_t upper = UpperCase(c);
    if (!IsSpace(c) && !JoinsCluster(c, before)) {
      const bool changed = upper != c;
      if (changed != (fSmallCapitals != 0)) {
        fSmallCapitals = changed;
        ForgetRecent();
        SelectEffectiveSize();
      }
    }
    return ClusterUnitWidth(upper, before);
  }
  if (fCase == 1) return ClusterUnitWidth(UpperCase(c), before);
  return ClusterUnitWidth(c, before);
}

// Measures a hyphen as if it followed the text so far, then restores the cluster, the recent ring
// and small capitals, so the walk goes on as if the hyphen had never been met.
double xMorvaFont::MeasureHyphenAside(uint16_t unit) {
  const uint16_t previous = fPrevious;
  char16_t cluster[kClusterCapacity];
  std::copy(std::begin(fCluster), std::end(fCluster), cluster);
  const int32_t clusterLength = fClusterLength;
  const char32_t clusterLast = fClusterLast;
  const double clusterWidth = fClusterWidth;
  const uint32_t recentStart = fRecentStart;
  const uint32_t recentEnd = fRecentEnd;
  const uint8_t smallCapitals = fSmallCapitals;
  // Cut so that the hyphen cannot join the current cluster.
  BreakCluster();
  const double width = MeasureCharWidth(&unit, &unit + 1);
  // The ring keeps more units than a run looks back at: the one slot the
  // hyphen took holds none of those before it.
  fPrevious = previous;
  std::copy(std::begin(cluster), std::end(cluster), fCluster);
  fClusterLength = clusterLength;
  fClusterLast = clusterLast;
  fClusterWidth = clusterWidth;
  fRecentStart = recentStart;
  fRecentEnd = recentEnd;
  // The size is reselected only when the hyphen changed small capitals.
  if (fSmallCapitals != smallCapitals) {
    fSmallCapitals = smallCapitals;
    SelectEffectiveSize();
  }
  return width;
}

// Measured apart from the walk. A unit that case 2 changes is measured at 4/5 of fEffectiveSize,
// and the port's size is restored afterwards.
double xMorvaFont::MeasureCaseChar(uint16_t unit) {
  if (fCase != 1 && fCase != 2) return UnitWidth(unit);
  const uint16_t upper = UpperCase(unit);
  if (fCase == 1 || upper == unit || fPort == nullptr) return UnitWidth(upper);
  const double size = fPort->GetFontSize();
  fPort->SetFontSize(int32_t(4.0 * fEffectiveSize / 5.0), false);
  const double width = UnitWidth(upper);
  fPort->SetFontSize(size, false);
  return width;
}

// Taken at the nominal size, not the effective one, so a vertical position or small capitals do
// not shrink the line's height. The port's size is restored.
int32_t xMorvaFont::GetAscent() {
  if (fPort == nullptr) return 0;
  const double size = fPort->GetFontSize();
  const int32_t nominal = fSize > 0 ? fSize : 1;
  if (size != nominal) fPort->SetFontSize(nominal, false);
  const int32_t ascent = fPort->GetFontAscent() + fPort->GetFontLeading();
  if (size != nominal) fPort->SetFontSize(size, false);
  return ascent;
}

int32_t xMorvaFont::GetDescent() {
  if (fPort == nullptr) return 0;
  const double size = fPort->GetFontSize();
  const int32_t nominal = fSize > 0 ? fSize : 1;
  if (size != nominal) fPort->SetFontSize(nominal, false);
  int32_t descent = fPort->GetFontDescent();
  if (size != nominal) fPort->SetFontSize(size, false);
  const int32_t t = GetLineThickness();
  int32_t least = 0;
  // Room for the underlines, drawn 2t and 4t below the baseline: with t = 1, style 3 needs 5.
  if (fUnderline == 1 || fUnderline == 2) least = 3 * t;
  if (fUnderline == 4) least = 4 * t;
  if (fUnderline == 3) least = 5 * t;
  return descent > least ? descent : least;
}

// With no port, 0x110000 lies past every code point, so none is reported lacking.
char32_t xMorvaFont::FirstLacking() { return fPort != nullptr ? fPort->FirstLacking() : 0x110000; }

bool xMorvaFont::GetFallbackExtent(char32_t code, int32_t& ascent, int32_t& descent) {
  if (fPort == nullptr) return false;
  const double size = fPort->GetFontSize();
  const int32_t nominal = fSize > 0 ? fSize : 1;
  if (size != nominal) fPort->SetFontSize(nominal, false);
  const bool other = fPort->FallbackExtent(code, ascent, descent);
  if (size != nominal) fPort->SetFontSize(size, false);
  return other;
}

bool xMorvaFont::TakesFaceOfRun(char32_t code) {
  // The variation selectors always take the face of the run they follow; otherwise the port's run
  // flag decides, and only for units up to 0xFFFF.
  if (code == 0xFE0E || code == 0xFE0F) return true;
  bool inRun = false;
  if (fPort != nullptr && code <= 0xFFFF) fPort->CharWidth(char16_t(code), inRun);
  return inRun;
}

bool xMorvaFont::GetRunEndFallbackExtent(int32_t& ascent, int32_t& descent) {
  if (fPort == nullptr) return false;
  char16_t units[VCharWidthCache::kRunLookBack + 1];
  const int32_t count = RecentUnits(units);
  const double size = fPort->GetFontSize();
  const int32_t nominal = fSize > 0 ? fSize : 1;
  if (size != nominal) fPort->SetFontSize(nominal, false);
  const bool other = fPort->RunEndFallbackExtent(units, count, ascent, descent);
  if (size != nominal) fPort->SetFontSize(size, false);
  return other;
}

void xMorvaFont::SetTextLanguage(VTextLanguage language) {
  if (fPort != nullptr) fPort->SetTextLanguage(language);
}

// Worked example: line ascent 14, run ascent 10 and top extent 3 place the run's top 7 below the
// line's top.
void xMorvaFont::GetRunOffsets(int32_t& baseline, int32_t& height) {
  const int32_t ascent = GetAscent();
  height = ascent + GetDescent();
  int32_t top = 0;
  int32_t bottom = 0;
  GetBorderExtents(top, bottom);
  baseline = (fLine != nullptr ? fLine->ascent : 0) - ascent + top;
}

// Counts the pending run, which is not yet on the pen, and rounds it.
int32_t xMorvaFont::GetPenX() const {
  if (fPort == nullptr) return 0;
  double x = 0;
  double y = 0;
  fPort->GetPenPosition(x, y);
  if (fRunLength > 0) return int32_t(x + fRunWidth + 0.5);
  return int32_t(x);
}

// Does not flush, so a pending run is drawn from the moved pen.
void xMorvaFont::MovePenBy(int32_t dx) {
  if (fPort == nullptr) return;
  double x = 0;
  double y = 0;
  fPort->GetPenPosition(x, y);
  fPort->MoveTo(x + dx, y, false);
}

void xMorvaFont::AdvancePenBy(double dx) {
  if (fPort == nullptr) return;
  // The pending run is advanced over without being drawn.
  FlushRun(0);
  double x = 0;
  double y = 0;
  fPort->GetPenPosition(x, y);
  fPort->MoveTo(x + dx, y, false);
}

void xMorvaFont::FillBack(int32_t x, int32_t width) {
  if (fPort == nullptr || fBackColour == -1 || width <= 0) return;
  FillBackground(x, width, fBackColour);
}

void xMorvaFont::DrawParagraphStart(uint32_t flags) {
  if (!(flags & kFontDraw)) return;
  DrawParagraphFrame();
  DrawBullet();
}

// The left edge takes a negative first indent, a hanging paragraph, so the frame spans the first
// line too. After a top border, the pen and baseline move down by its extent so the text sits
// below it.
void xMorvaFont::DrawParagraphFrame() {
  if (fPort == nullptr || fLine == nullptr) return;
  const int32_t left = fFrameX + fLeftIndent + std::min(fFirstIndent, 0);
  if (fParagraphBackColour != -1) {
    const int32_t width = fFrameWidth - (left - fFrameX) - fRightIndent;
    if (width > 0 && fLineHeight > 0) {
      fPort->SetPenMode(0);
      fPort->SetFillColor(ToColorRef(fParagraphBackColour));
      fPort->SetFillPatternIndex(6);
      fPort->PaintRect(left, fLineTop, width, fLineHeight);
    }
  }
  int32_t top = 0;
  int32_t bottom = 0;
  GetBorderExtents(top, bottom);
  const bool topShown = fBorders[2] && (fLine->flags & kLineFirstOfParagraph);
  const bool bottomShown =
      fBorders[3] && (fLine->flags & (kLineLastOfParagraph | kLineLastOfText));
  if (fBorders[0]) DrawBorderSide(1, false);
  if (topShown) DrawBorderSide(2, false);
  if (fBorders[1]) DrawBorderSide(4, false);
  if (bottomShown) DrawBorderSide(8, false);
  if (top > 0) {
    double x = 0;
    double y = 0;
    fPort->GetPenPosition(x, y);
    fPort->MoveTo(x, y + top, false);
    fBaseline += top;
  }
}

// Sides 1, 2, 4 and 8 are left, top, right and bottom; 32 is a border just left of the pen, ending
// a kind-5 tab. Each step moves the line one pixel inward and shortens its ends where a
// neighbouring border is shown, so nested lines meet at the corners.
void xMorvaFont::DrawBorderSide(uint32_t side, bool joinCorners) {
  if (fPort == nullptr || fLine == nullptr) return;
  const int32_t style = ClampedBorderStyle();
  const bool topShown = fBorders[2] && (fLine->flags & kLineFirstOfParagraph);
  const bool bottomShown =
      fBorders[3] && (fLine->flags & (kLineLastOfParagraph | kLineLastOfText));
  const int32_t left = fFrameX + fLeftIndent + std::min(fFirstIndent, 0);
  const int32_t right = fFrameX + fFrameWidth - fRightIndent - 1;
  int32_t top = fLineTop;
  int32_t bottom = fLineTop + fLineHeight - 1;
  fPort->SetPenColor(ToColorRef(fBorderColour == -1 ? 0 : fBorderColour));
  fPort->SetPenMode(0);
  fPort->SetPenWidth(1);
  fPort->SetPenPatternIndex(kBorderLines[style].dotted ? 3 : 6);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
  switch (side) {
    case 1:
    case 4:
      x0 = x1 = side == 1 ? left : right;
      y0 = top;
      y1 = bottom;
      sx0 = sx1 = side == 1 ? 1 : -1;
      sy0 = topShown ? 1 : 0;
      sy1 = bottomShown ? -1 : 0;
      break;
    case 2:
    case 8:
      y0 = y1 = side == 2 ? top : bottom;
      x0 = left;
      x1 = right;
      sy0 = sy1 = side == 2 ? 1 : -1;
      sx0 = fBorders[0] ? 1 : 0;
      sx1 = fBorders[1] ? -1 : 0;
      break;
    case 32: {
      double px = 0;
      double py = 0;
      fPort->GetPenPosition(px, py);
      // The pen stands at the tab's end, so the border is placed back from it by its width and
      // spacing.
      x0 = x1 = int32_t(px - xMorvaLines::BorderWidth(style) - fBorderSpacing);
      y0 = top;
      y1 = bottom;
      sx0 = sx1 = 1;
      break;
    }
    default:
      return;
  }
  const uint8_t* lines = kBorderLines[style].lines;
  if (side == 32 && joinCorners) {
    if (style == 7) lines = kBorderLines[10].lines;
    if (style == 9) lines = kBorderLines[6].lines;
  }
  for (int32_t i = 0; i < 6; ++i) {
    if (lines[i]) fPort->DrawLine(x0, y0, x1, y1);
    x0 += sx0;
    y0 += sy0;
    x1 += sx1;
    y1 += sy1;
  }
}

// Drawn only on a paragraph's first line, 5 pixels plus its own width left of where the first line
// starts, with the pen left where it was.
void xMorvaFont::DrawBullet() {
  if (fPort == nullptr || fLine == nullptr || fBullet == 0 ||
      !(fLine->flags & kLineFirstOfParagraph)) {
    return;
  }
  fPort->PushPenPosition();
  const double x = fFrameX + fLeftIndent + fFirstIndent;
  if (fBullet == kBulletDot) {
    const char16_t dot = 0x2022;
    fPort->MoveTo(x - fPort->CharWidth(dot) - 5.0, fBaseline, false);
    fPort->DrawTextRun(&dot, 1, kTextUnicode);
  } else {
    // The port's font name is saved around the symbol font.
    VStrInHandle previous;
    fPort->GetFontName(previous);
    VStr<16> wingdings;
    wingdings.SetAnsiCText("Wingdings");
    fPort->SetFontName(wingdings);
    const char16_t bullet = fBullet;
    fPort->MoveTo(x - fPort->CharWidth(bullet) - 5.0, fBaseline, false);
    fPort->DrawTextRun(&bullet, 1, kTextUnicode);
    fPort->SetFontName(previous);
  }
  fPort->PopPenPosition();
}

int32_t xMorvaFont::MeasureBullet(const xMorvaProperties& properties, uint16_t bullet) {
  for (uint16_t id = 0; id <= kLastCharacterProperty; ++id)
    ApplyProperty(id, properties.GetProperty(id), true);
  SelectEffectiveSize();
  if (fPort == nullptr || bullet == 0) return 0;
  // The same width plus 5 that DrawBullet places the bullet by.
  if (bullet == kBulletDot) return int32_t(fPort->CharWidth(0x2022) + 5.0);
  VStr<16> wingdings;
  wingdings.SetAnsiCText("Wingdings");
  fPort->SetFontName(wingdings);
  return int32_t(fPort->CharWidth(bullet) + 5.0);
}

// Cache bytes: a float width at 0, the kind at 8, the leader unit at 10 and the leader count at
// 12. Leaders are drawn from the tab's start; afterwards the pen moves by the width alone, so
// leaders never change the advance.
void xMorvaFont::DrawTab(const uint8_t* cache, uint32_t flags) {
  if (cache == nullptr) return;
  FlushRun(flags);
  // At the last tab, the alignment is reapplied so that justification can begin for the text after
  // it.
  if (fTabsLeft > 0 && --fTabsLeft == 0) ApplyProperty(kPropAlignment, fAlignment, true);
  const uint32_t bits = StreamLong(cache);
  float width = 0;
  std::memcpy(&width, &bits, sizeof width);
  // `!(width > 0)` also rejects a NaN width.
  if (!(width > 0) || fPort == nullptr) return;
  int32_t kind = int16_t(StreamUnit(cache + 8));
  // Kinds outside 0 to 5 are treated as 1.
  if (kind < 0 || kind > 5) kind = 1;
  const uint16_t leader = StreamUnit(cache + 10);
  const int32_t count = int16_t(StreamUnit(cache + 12));
  double startX = 0;
  double y = 0;
  fPort->GetPenPosition(startX, y);
  if (flags & kFontDraw) {
    int32_t fill = int32_t(width + 0.5);
    // A kind-5 tab's fill stops short of the border drawn at its end.
    if (kind == 5) fill -= xMorvaLines::BorderWidth(ClampedBorderStyle()) + 2 * fBorderSpacing + 1;
    if (fBackColour != -1 && fill > 0) FillBackground(startX, fill, fBackColour);
    if (leader != 0 && kind != 5 && count > 0) {
      fPort->PushPenPosition();
      // Each leader is a run of its own, as the text after the tab is.
      for (int32_t i = 0; i < std::min(count, 4096); ++i) {
        BreakCluster();
        ProcessUnit(leader, flags);
        FlushRun(flags);
      }
      BreakCluster();
      fPort->PopPenPosition();
    }
  }
  fPort->MoveTo(startX + width, y, false);
  if (!(flags & kFontDraw)) return;
  if (kind == 5) DrawBorderSide(32, true);
  if (MarksShown()) DrawTabArrow(startX, width);
  if (fShadow || fStrikeOut || (fUnderline != 0 && fUnderline != 2)) {
    fPort->PushPenPosition();
    const int32_t t = GetLineThickness();
    if (fShadow) {
      fShadowPass = 1;
      fPort->PushOrigin(0, t);
      if (fUnderline != 0 && fUnderline != 2) DrawUnderline(' ', startX, width);
      if (fStrikeOut) DrawStrike(startX, width);
      fPort->PopOrigin();
      fShadowPass = 0;
    }
    if (fUnderline != 0 && fUnderline != 2) DrawUnderline(' ', startX, width);
    if (fStrikeOut) DrawStrike(startX, width);
    fPort->PopPenPosition();
  }
}

// A shaft 6t long centred on the tab, with two strokes of the head going back 2t, half the
// effective size above the pen's y.
void xMorvaFont::DrawTabArrow(double startX, double width) {
  double x = 0;
  double y = 0;
  fPort->GetPenPosition(x, y);
  const int32_t t = GetLineThickness();
  const int32_t m = int32_t(width / 2.0 + startX);
  const int32_t my = int32_t(y - fEffectiveSize / 2);
  fPort->SetPenColor(ToColorRef(kMarkGrey));
  fPort->SetPenMode(0);
  fPort->SetPenPatternIndex(6);
  fPort->SetPenWidth(int16_t(t));
  fPort->DrawLine(m - 3 * t, my, m + 3 * t, my);
  fPort->DrawLine(m + 3 * t, my, m + t, my + 2 * t);
  fPort->DrawLine(m + 3 * t, my, m + t, my - 2 * t);
  fPort->SetPenWidth(1);
}

void xMorvaFont::DrawSoftHyphenMark() {
  if (fPort == nullptr || !MarksShown()) return;
  int32_t top = 0;
  int32_t bottom = 0;
  GetBorderExtents(top, bottom);
  const int32_t height = fLineHeight - top - bottom;
  if (height <= 0) return;
  // At the pen as the pending run leaves it; the run itself stays pending.
  const int32_t x = GetPenX();
  fPort->SetPenColor(ToColorRef(kMarkGrey));
  fPort->SetPenMode(0);
  fPort->SetPenPatternIndex(3);
  fPort->SetPenWidth(int16_t(GetLineThickness()));
  fPort->DrawLine(x, fLineTop + top, x, fLineTop + top + height - 1);
  fPort->SetPenWidth(1);
  fPort->SetPenPatternIndex(6);
}

// Measured in the mark font at the effective size, as DrawParagraphEndMark draws it; the port's
// name and size are restored.
int32_t xMorvaFont::GetPilcrowWidth() {
  if (fPort == nullptr) return 0;
  VStrInHandle name;
  fPort->GetFontName(name);
  const double size = fPort->GetFontSize();
  fPort->UseStandardFont(kMarkFont);
  fPort->SetFontSize(fEffectiveSize, false);
  const int32_t width = int32_t(fPort->CharWidth(kPilcrow));
  fPort->SetFontName(name);
  fPort->SetFontSize(size, false);
  return width;
}

void xMorvaFont::DrawParagraphEndMark() {
  // A page or column break line shows a label in place of the pilcrow; view mode 1 or shown marks
  // bring it out.
  const uint16_t breaks = fLine->flags & (kLinePageBreak | kLineColumnBreak);
  if (breaks != 0) {
    if (!fNoMarks && (fViewMode == 1 || fShowMarks))
      DrawBreakLabel((breaks & kLinePageBreak) ? kPageBreakLabel : kColumnBreakLabel);
    return;
  }
  if (!MarksShown()) return;
  VStrInHandle name;
  fPort->GetFontName(name);
  const double size = fPort->GetFontSize();
  const COLORREF colour = fPort->GetTextColor();
  fPort->UseStandardFont(kMarkFont);
  fPort->SetFontSize(fEffectiveSize, false);
  fPort->SetTextColor(ToColorRef(kMarkGrey));
  fPort->PushPenPosition();
  const char16_t pilcrow = kPilcrow;
  fPort->DrawTextRun(&pilcrow, 1, kTextUnicode);
  fPort->PopPenPosition();
  fPort->SetFontName(name);
  fPort->SetFontSize(size, false);
  fPort->SetTextColor(colour);
}

// Worked example: span 200 and a label 40 wide give gap 78, a line from x to x+77, the label at
// x+80 and a line from x+122. A gap below 1 leaves only one line across. Font, style and colours
// are restored.
void xMorvaFont::DrawBreakLabel(int16_t item) {
  VStrInHandle name;
  fPort->GetFontName(name);
  const double size = fPort->GetFontSize();
  const bool bold = fPort->IsBold();
  const bool italic = fPort->IsItalic();
  const COLORREF colour = fPort->GetTextColor();
  fPort->UseStandardFont(kMarkFont);
  fPort->SetFontSize(kBreakLabelSize, false);
  if (fPort->IsBold()) fPort->SetBold(false);
  if (fPort->IsItalic()) fPort->SetItalic(false);
  fPort->SetTextColor(ToColorRef(kMarkGrey));
  fPort->SetPenColor(ToColorRef(kMarkGrey));
  fPort->SetPenMode(0);
  fPort->SetPenPatternIndex(3);
  fPort->SetPenWidth(1);
  VStrInHandle label;
  if (xMorvaEngineHost* host = xMorvaEngineHostService::Get())
    host->GetPackageString(kBreakLabels, item, label);
  fPort->PushPenPosition();
  double px = 0;
  double py = 0;
  fPort->GetPenPosition(px, py);
  const int32_t x = int32_t(px);
  const int32_t span = fFrameWidth - (x - fFrameX);
  const int32_t y = fLineTop + 8;
  const int32_t gap = span / 2 - int32_t(fPort->MeasureString(label)) / 2 - 2;
  if (gap < 1) {
    if (span > 0) fPort->DrawLine(x, y, x + span - 1, y);
  } else {
    fPort->DrawLine(x, y, x + gap - 1, y);
    fPort->DrawLine(x + span - gap, y, x + span - 1, y);
    fPort->MoveTo(x + gap + 2, y + 2, false);
    fPort->DrawString(label);
  }
  fPort->PopPenPosition();
  fPort->SetPenPatternIndex(6);
  fPort->SetFontName(name);
  fPort->SetFontSize(size, false);
  if (fPort->IsBold() != bold) fPort->SetBold(bold);
  if (fPort->IsItalic() != italic) fPort->SetItalic(italic);
  fPort->SetTextColor(colour);
}

// Returns the picture's top left in x and y; its bottom sits at the pen's y, the baseline. Hidden
// pictures show a box with both diagonals. The pen advances by the width either way.
void xMorvaFont::DrawPicture(int32_t& x, int32_t& y, int32_t width, int32_t height,
                             VPictureShape* shape, int16_t mode) {
  if (fPort == nullptr) return;
  FlushRun(0);
  double px = 0;
  double py = 0;
  fPort->GetPenPosition(px, py);
  if (fBackColour != -1 && width > 0) FillBackground(px, width, fBackColour);
  x = int32_t(px);
  y = int32_t(py - height);
  if (fHidePictures && width > 0 && height > 0) {
    fPort->SetPenColorIndex(10);
    fPort->SetPenPatternIndex(6);
    fPort->SetPenWidth(1);
    fPort->SetPenMode(0);
    fPort->DrawLine(x, y, x + width - 1, y);
    fPort->DrawLine(x + width - 1, y, x + width - 1, y + height - 1);
    fPort->DrawLine(x + width - 1, y + height - 1, x, y + height - 1);
    fPort->DrawLine(x, y + height - 1, x, y);
    fPort->DrawLine(x, y, x + width - 1, y + height - 1);
    fPort->DrawLine(x, y + height - 1, x + width - 1, y);
  } else if (shape != nullptr && width > 0 && height > 0) {
    shape->SetPosition(x, y);
    shape->SetSize(width, height);
    shape->SetPlacement(mode);
    fPort->DrawPictureShape(*shape);
  }
  fPort->MoveTo(px + width, py, false);
}

// A dot centred on the space, half the effective size above y: one pixel at thickness 1, a t by t
// square otherwise.
void xMorvaFont::DrawSpaceMark(int32_t x, int32_t y, int32_t width) {
  if (fPort == nullptr || !fShowMarks || fNoMarks) return;
  const int32_t t = GetLineThickness();
  const int32_t cx = x + width / 2;
  const int32_t cy = y - fEffectiveSize / 2;
  if (t == 1) {
    fPort->SetPixel(cx, cy, ToColorRef(kMarkGrey));
    return;
  }
  fPort->SetFillColor(ToColorRef(kMarkGrey));
  fPort->SetFillPatternIndex(6);
  fPort->PaintRect(cx - t / 2, cy - t / 2, t, t);
}

// The slow path: asks the port, then records the width for the font entry it used. Sets go by
// serial, up to kKeptFonts, replaced in turn.
__attribute__((noinline)) double xMorvaFont::KeptUnitWidth(uint16_t unit) {
  bool inRun = false;
  const float width = fPort->CharWidth(unit, inRun);
  // Kept for the font the port made ready for it, where the port measured
  // the unit (a page of widths it could not make is asked again).
  const VCharWidthCache* entry = fPort->GetFontEntry();
  if (entry != nullptr && (fPort->GetFontDirty() & VPort::kFontDirtyEntry) == 0 && entry->HasPage(unit)) {
    KeptWidths* kept = fKeptNow;
    if (kept == nullptr || kept->serial != entry->GetSerial()) {
      kept = nullptr;
      for (int32_t i = 0; i < kKeptFonts && kept == nullptr; ++i) {
        if (fKept[i].serial == entry->GetSerial()) kept = &fKept[i];
      }
      if (kept == nullptr) {
        kept = &fKept[fNextKept];
        fNextKept = (fNextKept + 1) % kKeptFonts;
        *kept = KeptWidths();
        kept->serial = entry->GetSerial();
      }
      fKeptNow = kept;
    }
    const uint64_t bit = uint64_t(1) << (unit & 63);
    kept->known[unit >> 6] |= bit;
    if (inRun) kept->inRun[unit >> 6] |= bit;
    kept->widths[unit] = width;
  }
  return inRun ? WidthAfterRecent() : double(width);
}

// Starting or stopping always drops every kept width; the array is made once, on first use.
void xMorvaFont::KeepWidths(bool keep) {
  ForgetKeptWidths();
  fKeeping = keep;
  if (keep && fKept == nullptr) fKept = std::make_unique<KeptWidths[]>(kKeptFonts);
}

void xMorvaFont::ForgetKeptWidths() {
  fKeptNow = nullptr;
  if (fKept == nullptr) return;
  // A serial of 0 marks a slot as empty for the search in KeptUnitWidth.
  for (int32_t i = 0; i < kKeptFonts; ++i) fKept[i].serial = 0;
}
