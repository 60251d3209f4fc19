// What the document's area shows around the text (view mode, rulers, scroll
// bars and bars, headers and footers), the ranges within which the ruler
// markers may be dragged, and the insertion of a block of units.
#include <algorithm>

#include "document/xMorvaDocument.h"
#include "document/xMorvaDocumentArea.h"
#include "document/xMorvaLayoutInterface.h"
#include "document/xMorvaProperties.h"
#include "document/xMorvaText.h"
#include "document/xMorvaUndo.h"

namespace {

// The narrowest text an indent may leave, pixels.
constexpr int32_t kNarrowestText = 50;
// View flags of the parameters.
constexpr int32_t kFlagRulers = 2;
constexpr int32_t kFlagHorizontalScrollBars = 7;
constexpr int32_t kFlagVerticalScrollBars = 8;
// Set, they leave out the split box beside the horizontal scroll bar and the
// one above the vertical bar (a new document and a file written before the
// flags had a use keep 0: both boxes).
constexpr int32_t kFlagNoHorizontalSplitBox = 45;
constexpr int32_t kFlagNoVerticalSplitBox = 46;

}  // namespace

void xMorvaDocument::DrawDocument(xMorvaSelectionState* selection, VPort& port, int32_t visibleLeft,
                                  int32_t visibleTop, int32_t visibleWidth, int32_t visibleHeight,
                                  int32_t pageLeft) {
  if (fLayout) {
    fLayout->DrawDocument(selection, port, visibleLeft, visibleTop, visibleWidth, visibleHeight,
                          pageLeft);
  }
}

void xMorvaDocument::DrawPageForPrinting(VPort& port, int32_t page, int32_t x, int32_t y) {
  if (fLayout) fLayout->DrawPageForPrinting(port, page, x, y);
}

// Hiding is always allowed; showing is refused only while the area suppresses its display, so
// MayShow(false) is true even then.
bool xMorvaDocument::MayShow(bool show) const { return !show || !fArea->IsDisplaySuppressed(); }

// Each element below is set with relayout false, so the area lays itself out once, in its own
// ApplyViewOptions call at the end, rather than after every change.
void xMorvaDocument::ApplyViewOptions(bool keepTitle) {
  if (fArea == nullptr) return;
  fArea->UnloadWinSpeller();
  ScrollFramesToOrigin();
  ShowHorizontalScrollBars(fParams.GetViewFlag(kFlagHorizontalScrollBars) != 0, false);
  ShowVerticalScrollBars(fParams.GetViewFlag(kFlagVerticalScrollBars) != 0, false);
  // The split-box flags are inverted: a stored 0 shows the box and a nonzero value hides it.
  ShowPaneElementA(fParams.GetViewFlag(kFlagNoHorizontalSplitBox) == 0, false);
  ShowPaneElementB(fParams.GetViewFlag(kFlagNoVerticalSplitBox) == 0, false);
  // Rulers and bars are left as they are while the display is suppressed, since MayShow would
  // refuse to show them anyway.
  if (!fArea->IsDisplaySuppressed()) {
    ShowRulers(fParams.GetViewFlag(kFlagRulers) != 0, false);
    // Every bar is shown or hidden together, following whether the infos report a nonzero lock.
    fArea->ShowBars(fInfos.GetLocked() != 0);
  }
  fArea->ApplyViewOptions(keepTitle);
  UpdateStyleSheetMenu();
}

void xMorvaDocument::ScrollFramesToOrigin() {
  if (fArea != nullptr) fArea->ScrollFramesToOrigin();
}

// Mode 0 is page view; the rulers are reapplied with relayout so the vertical ruler appears or
// disappears to match the new mode.
void xMorvaDocument::SetViewMode(int16_t mode) {
  fParams.SetViewMode(mode);
  // Continuous text shows the body alone.
  if (mode == 1 && !IsBodyCurrent()) SelectBody();
  ShowRulers(fParams.GetViewFlag(kFlagRulers) != 0, true);
}

void xMorvaDocument::ShowRulers(bool show, bool relayout) {
  if (fArea == nullptr || !MayShow(show)) return;
  const bool pageView = fParams.GetViewMode() == 0;
  // The vertical ruler measures pages: it shows in page view only.
  fArea->ShowRulerElements(show, show && pageView, pageView);
  // Outside page view the frame content size and caret are updated after the relayout, so they
  // reflect the new ruler space.
  if (relayout) fArea->Relayout();
  if (!pageView) {
    // An offscreen area leaves its frames' size to the end of the host's
    // command, as every change of its text does (EndChange, Refresh): the
    // size needs the body composed to its end.
    if (!(fInHostCommand && fOffscreen)) UpdateFrameContentSize();
    fArea->UpdateCaret(false);
  }
}

void xMorvaDocument::ShowHorizontalScrollBars(bool show, bool relayout) {
  if (fArea == nullptr) return;
  // The first argument selects the horizontal bars; ShowVerticalScrollBars passes false for the
  // vertical ones.
  fArea->ShowScrollBars(true, show);
  if (relayout) fArea->Relayout();
}

void xMorvaDocument::ShowVerticalScrollBars(bool show, bool relayout) {
  if (fArea == nullptr) return;
  fArea->ShowScrollBars(false, show);
  if (relayout) fArea->Relayout();
}

void xMorvaDocument::ShowPaneElementA(bool show, bool relayout) {
  if (fArea == nullptr) return;
  fArea->ShowPaneElement(0, show);
  if (relayout) fArea->Relayout();
}

void xMorvaDocument::ShowPaneElementB(bool show, bool relayout) {
  if (fArea == nullptr) return;
  fArea->ShowPaneElement(1, show);
  if (relayout) fArea->Relayout();
}

void xMorvaDocument::ShowToolBar(bool show, bool relayout) {
  if (fArea == nullptr || !MayShow(show)) return;
  // The area relayouts only when ShowBar reports that the bar actually changed, so a repeated show
  // or hide costs nothing.
  if (fArea->ShowBar(xMorvaDocumentArea::kBarTool, show) && relayout) fArea->Relayout();
}

bool xMorvaDocument::IsToolBarShown() const {
  return fArea != nullptr && fArea->IsBarShown(xMorvaDocumentArea::kBarTool);
}

void xMorvaDocument::ShowDockBar(bool show, bool relayout) {
  // A size state of 4 blocks both showing and hiding the dock bar, and so does SetDockBarState.
  if (fArea == nullptr || fArea->GetSizeState() == 4 || !MayShow(show)) return;
  if (fArea->ShowBar(xMorvaDocumentArea::kBarDock, show) && relayout) fArea->Relayout();
}

bool xMorvaDocument::IsDockBarShown() const {
  return fArea != nullptr && fArea->IsBarShown(xMorvaDocumentArea::kBarDock);
}

void xMorvaDocument::SetDockBarState(uint8_t state) { ShowDockBar(state != 0, false); }

void xMorvaDocument::ShowBar(int16_t n, bool show, bool relayout) {
  // Bar numbers outside 0 to 3 are ignored here and read as hidden by IsBarShown.
  if (fArea == nullptr || n < 0 || n > 3 || !MayShow(show)) return;
  if (fArea->ShowBar(n, show) && relayout) fArea->Relayout();
}

bool xMorvaDocument::IsBarShown(int16_t n) const {
  return fArea != nullptr && n >= 0 && n <= 3 && fArea->IsBarShown(n);
}

void xMorvaDocument::SetBarState(int16_t n, uint8_t state) { ShowBar(n, state != 0, false); }

void xMorvaDocument::RefreshRulers() {
  // Nothing is refreshed while the rulers flag is off; the bool tells the area whether page view
  // is active.
  if (fArea == nullptr || fParams.GetViewFlag(kFlagRulers) == 0) return;
  fArea->RefreshRulers(fParams, fParams.GetViewMode() == 0);
}

// ---- Headers and footers

void xMorvaDocument::ShowBand(bool header, bool show) {
  // The first page's own bands are edited only when the caret is on page 0 and the document has a
  // different first page; otherwise the shared bands change.
  const bool firstPage = fCaretPage == 0 && fParams.GetDifferentFirstPage() != 0;
  xMorvaPageBands& bands = fParams.GetBands(firstPage);
  (header ? bands.headerShown : bands.footerShown) = show ? 1 : 0;
  if (show) {
    int32_t& margin = header ? bands.topMargin : bands.bottomMargin;
    const int32_t band = header ? bands.headerBottom : bands.footerTop;
    // Showing a band pushes the margin out to the band's edge, e.g. topMargin 60 with headerBottom
    // 80 becomes 80; hiding it later leaves the margin where it is.
    if (margin < band) {
      margin = band;
      // The text area of every page changes.
      UpdateFrameContentSize();
    }
  } else if (header ? IsHeaderCurrent() : IsFooterCurrent()) {
    SelectBody();
  }
}

void xMorvaDocument::ShowHeader(bool show) { ShowBand(true, show); }
void xMorvaDocument::ShowFooter(bool show) { ShowBand(false, show); }

// ---- Widths and ranges

int32_t xMorvaDocument::CurrentTextWidth(const xMorvaTextInterface* text) const {
  if (text == nullptr) text = fCurrent;
  // A null text means the current one; the body gets the width for false, and every other part the
  // width for true.
  return fParams.ColumnWidth(text != fParts[kPartBody].get());
}

void xMorvaDocument::TextWidthRange(int32_t& min, int32_t& max) const {
  min = 0;
  max = CurrentTextWidth();
}

// Yields the largest indent sum over the existing parts, and 0 when there are none or every sum is
// negative.
int32_t xMorvaDocument::GetWidestIndentSum() const {
  int32_t widest = 0;
  for (int16_t part = 0; part < kPartCount; ++part) {
    if (!fParts[part]) continue;
    // The body's sum times its columns may pass 32 bits.
    int64_t sum = fParts[part]->GetMaxIndentSum();
    if (part == kPartBody) sum *= fParams.GetColumns();
    // The body's sum is multiplied by its columns in 64 bits and clamped, e.g. 1.5e9 times 2
    // columns gives INT32_MAX.
    if (sum > widest) widest = int32_t(std::min<int64_t>(sum, INT32_MAX));
  }
  return widest;
}

void xMorvaDocument::GetLeftIndentRange(const xMorvaProperties& properties, int32_t& min, int32_t& max) const {
  const int32_t first = properties.GetProperty(kPropFirstLineIndent);
  // A negative first-line indent needs that much left indent to stay inside the text, e.g. first
  // -30 gives min 30.
  min = first < 0 ? -first : 0;
  // Keeps kNarrowestText free, e.g. width 500 and right indent 40 give max 410.
  max = CurrentTextWidth() - properties.GetProperty(kPropRightIndent) - kNarrowestText;
}

void xMorvaDocument::GetRightIndentRange(const xMorvaProperties& properties, int32_t& min, int32_t& max) const {
  const int32_t first = properties.GetProperty(kPropFirstLineIndent);
  min = 0;
  // Only a positive first-line indent narrows the text, e.g. width 500, left 20, first 30 give 500
  // - 50 - 50 = 400.
  max = CurrentTextWidth() - (properties.GetProperty(kPropLeftIndent) + std::max(first, 0)) - kNarrowestText;
}

void xMorvaDocument::GetFirstLineRange(const xMorvaProperties& properties, int32_t& min, int32_t& max) const {
  const int32_t left = properties.GetProperty(kPropLeftIndent);
  // The first line may hang back to the text's left edge, e.g. left 40 gives min -40.
  min = -left;
  max = CurrentTextWidth() - properties.GetProperty(kPropRightIndent) - left - kNarrowestText;
}

void xMorvaDocument::GetLeftAndFirstRangeOfSelection(int32_t& min, int32_t& max) const {
  min = 0;
  max = 0;
  // Without a current text every selection range below stays 0 to 0.
  if (fCurrent == nullptr) return;
  max = CurrentTextWidth() - fCurrent->GetPropertyExtreme(kPropRightIndent, true, true) - kNarrowestText;
}

void xMorvaDocument::GetLeftIndentRangeOfSelection(int32_t& min, int32_t& max) const {
  min = 0;
  max = 0;
  if (fCurrent == nullptr) return;
  const int32_t smallestFirst = fCurrent->GetPropertyExtreme(kPropFirstLineIndent, true, false);
  // The selection's first-line extreme sets min as in GetLeftIndentRange.
  min = smallestFirst < 0 ? -smallestFirst : 0;
  max = CurrentTextWidth() - fCurrent->GetMaxRightIndentSum() - kNarrowestText;
}

void xMorvaDocument::GetRightIndentRangeOfSelection(int32_t& min, int32_t& max) const {
  min = 0;
  max = 0;
  if (fCurrent == nullptr) return;
  max = CurrentTextWidth() - fCurrent->GetMaxLeftIndentSum() - kNarrowestText;
}

void xMorvaDocument::GetFirstLineRangeOfSelection(int32_t& min, int32_t& max) const {
  min = 0;
  max = 0;
  if (fCurrent == nullptr) return;
  min = -fCurrent->GetPropertyExtreme(kPropLeftIndent, true, false);
  max = CurrentTextWidth() - fCurrent->GetMaxSideIndentSum() - kNarrowestText;
}

void xMorvaDocument::GetLeftMarginRange(int32_t& min, int32_t& max) const {
  const int32_t binding = fParams.GetBinding();
  // The margin plus the binding may not reach into the unprintable left strip, e.g. printable left
  // 30 and binding 10 give min 20, never below 0.
  min = std::max(fPrintableArea.GetLeft() - binding, 0);
  // The max leaves room for the right margin, binding, widest indents and the narrowest allowed
  // columns.
  max = fParams.GetPageWidth() - fParams.GetRightMargin() - binding - GetWidestIndentSum() -
        fParams.MinimumColumnsWidth();
}

void xMorvaDocument::GetRightMarginRange(int32_t& min, int32_t& max) const {
  // Min is the unprintable right strip, e.g. page 600, printable left 30 and width 540 give 30.
  min = fParams.GetPageWidth() - fPrintableArea.GetWidth() - fPrintableArea.GetLeft();
  max = fParams.GetPageWidth() - fParams.GetLeftMargin() - fParams.GetBinding() - GetWidestIndentSum() -
        fParams.MinimumColumnsWidth();
}

void xMorvaDocument::GetTopMarginRange(bool firstPage, int32_t& min, int32_t& max) const {
  const xMorvaPageBands& bands = fParams.GetBands(firstPage);
  // A shown header keeps the top margin at or below its bottom; otherwise the printable top is the
  // limit.
  min = bands.headerShown != 0 ? bands.headerBottom : fPrintableArea.GetTop();
  // The body keeps at least kNarrowestText between top and bottom margins.
  max = fParams.GetPageHeight() - bands.bottomMargin - kNarrowestText;
}

void xMorvaDocument::GetBottomMarginRange(bool firstPage, int32_t& min, int32_t& max) const {
  const xMorvaPageBands& bands = fParams.GetBands(firstPage);
  // The bottom margin limits mirror the top ones, measured from the page's bottom edge.
  min = bands.footerShown != 0 ? bands.footerTop
                               : fParams.GetPageHeight() - fPrintableArea.GetTop() - fPrintableArea.GetHeight();
  max = fParams.GetPageHeight() - bands.topMargin - kNarrowestText;
}

void xMorvaDocument::GetHeaderTopRange(bool firstPage, int32_t& min, int32_t& max) const {
  min = fPrintableArea.GetTop();
  // The header top may range from the printable top down to the header's bottom.
  max = fParams.GetBands(firstPage).headerBottom;
}

void xMorvaDocument::GetHeaderBottomRange(bool firstPage, int32_t& min, int32_t& max) const {
  const xMorvaPageBands& bands = fParams.GetBands(firstPage);
  // Keeps the order headerTop, headerBottom, topMargin when dragging.
  min = bands.headerTop;
  max = bands.topMargin;
}

void xMorvaDocument::GetFooterTopRange(bool firstPage, int32_t& min, int32_t& max) const {
  const xMorvaPageBands& bands = fParams.GetBands(firstPage);
  // Keeps the order footerBottom, footerTop, bottomMargin, all measured from the page's bottom.
  min = bands.footerBottom;
  max = bands.bottomMargin;
}

void xMorvaDocument::GetFooterBottomRange(bool firstPage, int32_t& min, int32_t& max) const {
  // The footer bottom may not enter the unprintable bottom strip.
  min = fParams.GetPageHeight() - fPrintableArea.GetTop() - fPrintableArea.GetHeight();
  max = fParams.GetBands(firstPage).footerTop;
}

// ---- Insertion and undo

int32_t xMorvaDocument::InsertUnits(VMemHandle units, int32_t count, bool refresh) {
  xMorvaTextInterface* text = fCurrent;
  // With no current text nothing changes and the error is returned without BeginChange.
  if (text == nullptr) return kErrorTextCannotGrow;
  BeginChange();
  // BeginChange and EndChange bracket the insertion and its undo record so the area updates once.
  const int32_t error = text->InsertHandleWithUndo(units, count);
  // Computed elements are refreshed over the new selection only when the insertion succeeded and
  // the caller asked.
  if (error == 0 && refresh) text->RefreshComputedElements(text->GetSelStartOffset(), text->GetSelEndOffset());
  EndChange();
  // After EndChange the selection collapses to its end, on success or error alike.
  const int32_t end = text->GetSelEnd();
  text->SetSelection(end, end);
  return error;
}

void xMorvaDocument::Undo() {
  // Without an undo object Undo and Redo do nothing.
  if (fUndo) fUndo->Undo();
}

void xMorvaDocument::Redo() {
  if (fUndo) fUndo->Redo();
}
