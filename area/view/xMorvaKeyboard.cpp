// Keyboard editing of a text area: the order in which a key is offered,
// applied as a style-sheet shortcut, dispatched as a special key or typed,
// and each special key's moves and edits.
#include "area/view/xMorvaKeyboard.h"

#include <algorithm>

#include "area/view/xMorvaFrame.h"
#include "area/view/xMorvaPicturesInPage.h"
#include "area/xMorvaBarState.h"
#include "area/xMorvaPlugIn.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaLayoutInterface.h"
#include "document/xMorvaStyleSheet.h"
#include "document/xMorvaUndo.h"
#include "engine/xMorvaElementStream.h"
#include "engine/xMorvaEngine.h"
#include "framework/system/environment/VCursor.h"
#include "framework/system/environment/VSystemServices.h"
#include "framework/system/resources/VMemoryResourceFile.h"
#include "graphics/VShape.h"
#include "views/VShortcut.h"

namespace {

// A picture on a page moves or grows by this many pixels a key, ten times
// as far with Command.
constexpr int32_t kPictureStep = 1;
constexpr int32_t kPictureBigStep = 10;

}  // namespace

// fText is taken once, from the part that is current when the object is built; HandleKey answers
// not handled while it is null, so no other method checks it.
xMorvaKeyboard::xMorvaKeyboard(xMorvaPlugIn& area, xMorvaDocument& document)
    : fArea(area), fDocument(document), fText(static_cast<xMorvaEngine*>(document.GetCurrentPart())) {}

// Dispatch takes a 0 answer to mean the key is typed rather than special. For example, kKeyLeft is
// offered as 28, while a letter key falls to the default and goes down the typing path.
char16_t xMorvaKeyboard::OfferedCode(int16_t keyCode) {
  switch (keyCode) {
    case kKeyTab: return 9;
    case kKeyReturn: return 13;
    case kKeyHome: return 1;
    case kKeyEnd: return 4;
    case kKeyPageUp: return 11;
    case kKeyPageDown: return 12;
    case kKeyLeft: return 28;
    case kKeyRight: return 29;
    case kKeyUp: return 30;
    case kKeyDown: return 31;
    case kKeyBackspace: return 8;
    case kKeyDelete: return 127;
    case kKeyEnter: return 3;
    default: return 0;
  }
}

// The line is found through a byte offset. The caret is put at the position to read
// GetSelStartOffset, LocateOffset turns that offset into a line, and StepLine gives the start of
// the following line. For example, on lines [0,40) and [40,75) of a 75-position text, position 40
// gives 40 and 75.
bool xMorvaKeyboard::GetCaretLineBounds(xMorvaDocument& document, int32_t position, int32_t& lineStart,
                                        int32_t& lineEnd) {
  auto* text = static_cast<xMorvaEngine*>(document.GetCurrentPart());
  xMorvaLayoutInterface* layout = document.GetLayout();
  lineStart = lineEnd = 0;
  if (text == nullptr || layout == nullptr) return false;
  const int32_t length = text->GetLength();
  // A position equal to the length is allowed, so a caret at the very end still finds its last
  // line.
  if (position < 0 || position > length) return false;
  // The byte offset of the position: the engine finds it as it sets the
  // caret, so the caller's selection is put back afterwards.
  const int32_t start = text->GetSelStart();
  const int32_t end = text->GetSelEnd();
  text->SetSelection(position, position);
  const uint32_t offset = text->GetSelStartOffset();
  // The caller's selection is put back before any lookups, so asking about a line leaves the
  // selection as it was.
  text->SetSelection(start, end);
  xMorvaLineLocation where;
  document.LocateOffset(offset, where);
  lineStart = std::clamp(where.positionsBefore, 0, length);
  uint32_t nextStart = where.lineStart;
  int32_t nextBefore = where.positionsBefore;
  const int32_t next = layout->StepLine(document.GetCurrentPartNumber(), where.line, false, nextStart, nextBefore);
  // A negative answer from StepLine means there is no following line, so the line runs to the
  // text's end. Otherwise the end is kept between lineStart and the length.
  lineEnd = next < 0 ? length : std::clamp(nextBefore, lineStart, length);
  return true;
}

// Editing needs both the document and the area to be unlocked; either lock alone blocks it.
bool xMorvaKeyboard::IsEditable() const { return fDocument.Infos().GetLocked() == 0 && !fArea.IsAreaLocked(); }

xMorvaPicturesInPage* xMorvaKeyboard::SelectedPagePicture() const {
  auto* pictures = dynamic_cast<xMorvaPicturesInPage*>(fDocument.GetPagePictures());
  // The answer is null when the document's page pictures are not an xMorvaPicturesInPage or none
  // is selected. Callers treat a non-null answer as "a picture has the keys".
  return pictures != nullptr && pictures->HasSelection() ? pictures : nullptr;
}

void xMorvaKeyboard::Select(int32_t start, int32_t end) {
  const int32_t length = fText->GetLength();
  // Both ends are clamped but not reordered, so callers may pass positions past either end. For
  // example, Select(-3, 500) on a text of length 100 selects [0,100).
  fText->SetSelection(std::clamp(start, 0, length), std::clamp(end, 0, length));
}

void xMorvaKeyboard::PutCaret(int32_t position) { Select(position, position); }

void xMorvaKeyboard::Show() { fDocument.ShowSelection(true); }

void xMorvaKeyboard::Commit() {
  // Closing the undo record makes the next change a separate undo step; with no undo object
  // nothing happens.
  if (xMorvaUndo* undo = fDocument.GetUndo()) undo->Commit();
}

// The steps of one position that these take pass a surrogate pair whole.
int32_t xMorvaKeyboard::WordStartFrom(int32_t from) {
  // This moves the caret, so callers read the selection they need before calling it. From position
  // 0 the answer is 0.
  PutCaret(from);
  int32_t w = fText->GetWordStart();
  // Already at a word's start: one character back lands inside the word before, and its start is
  // taken. For example, with a caret at 4 in "the quick", the answer is 0.
  if (w == from && from >= 1) {
    PutCaret(fText->CharacterStep(from, false));
    w = fText->GetWordStart();
  }
  return w;
}

int32_t xMorvaKeyboard::WordEndFrom(int32_t from) {
  PutCaret(from);
  int32_t w = fText->GetWordEnd();
  // Already at a word's end, the step is a single character instead. The result is capped at the
  // length, so it never points past the text.
  if (w == from) w = fText->CharacterStep(from, true);
  return std::min(w, fText->GetLength());
}

// ---- The order of handling.

int32_t xMorvaKeyboard::HandleKey(const VShortcut& key) {
  // The order is the user's key method with the character, then style-sheet shortcuts for Command
  // keys, then Dispatch.
  if (fText == nullptr) return kKeyNotHandled;
  const char16_t character = key.GetCharacter();
  if (character != 0 && fArea.CallEventCallback(0, character)) return 0;

  bool handled = false;
  if (key.IsCommand()) handled = ApplyStyleSheetShortcuts(character);

  int32_t result = handled ? 0 : kKeyNotHandled;
  bool typed = false;
  if (!handled) result = Dispatch(key, typed);
  // A key consumed in Dispatch returns here, before the undo record is closed or the frame idles.
  if (result == -1) return 0;  // consumed by the key method

  // Typing keeps its undo record open, so that characters typed in a row
  // undo together; anything else closes it.
  if (!typed) Commit();
  if (result == 0) {
    // The frame idles only after a key that was handled; a key that was not handled leaves it
    // alone.
    if (xMorvaFrame* frame = fArea.GetActiveFrame()) frame->Idle(false);
  }
  return result;
}

bool xMorvaKeyboard::ApplyStyleSheetShortcuts(char16_t character) {
  VMemoryResourceFile* store = fDocument.GetStyleSheetStore();
  if (store == nullptr || character == 0) return false;
  bool applied = false;
  const int32_t count = fDocument.StyleSheetCount();
  // Indexes run from 1 to the count inclusive. Every sheet whose shortcut matches is applied and
  // refreshed in turn, so two sheets sharing a shortcut are both applied.
  for (int32_t index = 1; index <= count; ++index) {
    int16_t id = 0;
    // An index with no id, or a sheet that fails to load, is skipped and does not stop the loop.
    if (!fDocument.StyleSheetIdAt(index, id)) continue;
    xMorvaStyleSheet sheet;
    if (!sheet.Load(fDocument, *store, id)) continue;
    if (sheet.shortcut != character) continue;
    fDocument.ApplyStyleSheet(id);
    fDocument.Refresh(false, true);
    applied = true;
  }
  return applied;
}

// Answers 0 handled, 1 not handled, -1 consumed by the user's key method.
int32_t xMorvaKeyboard::Dispatch(const VShortcut& key, bool& typed) {
  const int16_t code = key.GetKeyCode();
  const char16_t offered = OfferedCode(code);
  if (offered == 0) {
    // Typing.
    const char16_t character = key.GetCharacter();
    // Command characters and control characters below 32 are left to the area's shortcuts.
    if (key.IsCommand() || character < 32) return kKeyNotHandled;
    if (IsEditable() && SelectedPagePicture() == nullptr) {
      // The mouse cursor hides while the user types, until the mouse moves.
      if (gCursor != nullptr) gCursor->Obscure();
      typed = true;
      fDocument.TypeCharacter(character);
    }
    // A locked area, or a selected picture, still reports the character as handled, so it is
    // swallowed rather than passed on.
    return 0;
  }
  // Special keys are offered a second time, now as their control code; a true answer becomes -1.
  if (fArea.CallEventCallback(0, offered)) return -1;
  xMorvaPicturesInPage* picture = SelectedPagePicture();
  switch (code) {
    case kKeyTab: return KeyTab(key);
    case kKeyReturn: return KeyReturn(key);
    case kKeyEnter: return KeyEnter(key);
    case kKeyPageUp:
    case kKeyPageDown: return KeyPage(key);
    // Backspace and Delete always report handled, even when they do nothing or beep.
    case kKeyBackspace: KeyBackspace(key); return 0;
    case kKeyDelete: KeyDelete(key); return 0;
    default: break;
  }
  if (picture != nullptr) {
    // Home and End leave a selected picture alone; the arrows move it.
    if (code != kKeyHome && code != kKeyEnd) KeyPicture(code, key, *picture);
    return 0;
  }
  switch (code) {
    case kKeyHome: KeyHome(key); break;
    case kKeyEnd: KeyEnd(key); break;
    case kKeyLeft: KeyLeft(key); break;
    case kKeyRight: KeyRight(key); break;
    case kKeyUp: KeyUpDown(true, key); break;
    case kKeyDown: KeyUpDown(false, key); break;
    default: break;
  }
  return 0;
}

// ---- Tab, Return, Enter, Page Up and Page Down.

int32_t xMorvaKeyboard::KeyTab(const VShortcut& key) {
  // Tab with any modifier goes on to the area's shortcuts. A plain Tab with a picture selected
  // only drops that selection.
  if (key.IsCommand() || key.IsShift() || key.IsOption()) return kKeyNotHandled;
  if (xMorvaPicturesInPage* picture = SelectedPagePicture()) {
    picture->Deselect();
    fDocument.Refresh(false, true);
    return 0;
  }
  if (!IsEditable()) return 0;
  // Committing first keeps the tab out of the undo record of the characters typed before it.
  Commit();
  fDocument.BeginChange();
  fText->InsertTabWithUndo();
  fDocument.EndChange();
  fDocument.Refresh(true, true);
  UpdateStatusLine(fArea, false);
  return 0;
}

int32_t xMorvaKeyboard::KeyReturn(const VShortcut& key) {
  if (key.IsCommand() || key.IsShift() || key.IsOption()) return kKeyNotHandled;
  if (!IsEditable() || SelectedPagePicture() != nullptr) return 0;
  Commit();
  fDocument.BeginChange();
  fText->InsertParagraphEndWithUndo();
  fDocument.EndChange();
  // The record is closed again straight after, so the paragraph end is an undo step of its own.
  Commit();
  fDocument.Refresh(true, true);
  UpdateStatusLine(fArea, false);
  return 0;
}

int32_t xMorvaKeyboard::KeyEnter(const VShortcut& key) {
  if (key.IsCommand() || key.IsShift() || key.IsOption()) return kKeyNotHandled;
  if (!IsEditable() || SelectedPagePicture() != nullptr) return 0;
  Commit();
  // One column: the break starts a page; more: the next column.
  const uint16_t code = fDocument.GetParams().GetColumns() == 1 ? xMorvaElementCode::PageBreak
                                                                   : xMorvaElementCode::ColBreak;
  fDocument.BeginChange();
  fText->InsertBreakWithUndo(code);
  fDocument.EndChange();
  fDocument.Refresh(true, true);
  UpdateStatusLine(fArea, false);
  return 0;
}

int32_t xMorvaKeyboard::KeyPage(const VShortcut& key) {
  xMorvaFrame* frame = fArea.GetActiveFrame();
  // With no active frame, Page Up and Page Down go on unhandled.
  if (frame == nullptr) return kKeyNotHandled;
  frame->HandleScrollKey(key);
  return 0;
}

// ---- A picture on a page.

void xMorvaKeyboard::KeyPicture(int16_t keyCode, const VShortcut& key, xMorvaPicturesInPage& pictures) {
  if (!IsEditable()) return;
  // For example, Command with Left gives a delta of -10 and a horizontal move, so
  // MoveSelected(page, -10, 0) is called. Shift resizes by the same amounts instead, and the page
  // rectangle is passed as the bounds.
  const int32_t step = key.IsCommand() ? kPictureBigStep : kPictureStep;
  const bool backwards = keyCode == kKeyLeft || keyCode == kKeyUp;
  const int32_t delta = backwards ? -step : step;
  const bool horizontal = keyCode == kKeyLeft || keyCode == kKeyRight;
  const xMorvaDocParams& params = fDocument.GetParams();
  const VRect page(0, 0, params.GetPageWidth(), params.GetPageHeight());
  if (key.IsShift()) {
    pictures.ResizeSelected(page, horizontal ? delta : 0, horizontal ? 0 : delta);
  } else {
    pictures.MoveSelected(page, horizontal ? delta : 0, horizontal ? 0 : delta);
  }
  fDocument.SetModified();
  // Only the selection is redrawn, not the whole document.
  fArea.DrawSelection();
}

// ---- Home and End.

void xMorvaKeyboard::KeyHome(const VShortcut& key) {
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  // A backward selection has its fixed end at e and its moving end at s; a forward one is the
  // reverse.
  const bool anchor = fDocument.IsSelectionBackward();
  if (key.IsCommand()) {
    if (!key.IsShift()) {
      PutCaret(0);
    } else {
      // Command with Shift selects from the fixed end to 0 and marks the selection backward, since
      // its start now moves.
      Select(0, anchor ? e : s);
      fDocument.SetSelectionBackward(true);
    }
    Show();
    return;
  }
  // The moving end is e for a forward selection with something in it, and s otherwise.
  const int32_t moving = (s != e && !anchor) ? e : s;
  int32_t ls = 0, le = 0;
  GetCaretLineBounds(fDocument, moving, ls, le);
  // At a line's start the key goes to the start of the line before.
  if (moving == ls && moving > 0) GetCaretLineBounds(fDocument, ls - 1, ls, le);
  if (!key.IsShift()) {
    fDocument.SetSelectionBackward(false);
    PutCaret(ls);
  } else if (anchor) {
    Select(ls, e);
  } else if (ls > s) {
    Select(s, ls);
  } else {
    fDocument.SetSelectionBackward(true);
    Select(ls, s);
  }
  Show();
}

void xMorvaKeyboard::KeyEnd(const VShortcut& key) {
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  const int32_t length = fText->GetLength();
  const bool anchor = fDocument.IsSelectionBackward();
  if (key.IsCommand()) {
    if (!key.IsShift()) {
      PutCaret(length);
    } else {
      Select(anchor ? e : s, length);
    }
    fDocument.SetSelectionBackward(false);
    Show();
    return;
  }
  const int32_t moving = (s != e && !anchor) ? e : s;
  int32_t ls = 0, le = 0;
  GetCaretLineBounds(fDocument, moving, ls, le);
  // Already where End stops, before the character that closes the line:
  // on to the next line's end. Two past the line's end lies beyond the
  // text on its last line; the caret stops at the text's end there.
  if (e < le && e < length && LineEndStop(ls, le) == e)
    GetCaretLineBounds(fDocument, std::min(le + 2, length), ls, le);
  if (key.IsShift()) {
    if (!anchor) {
      Select(s, le);
    } else if (le < e) {
      Select(le, e);
    } else {
      fDocument.SetSelectionBackward(false);
      Select(e, le);
    }
  } else {
    fDocument.SetSelectionBackward(false);
    PutCaret(LineEndStop(ls, le));
  }
  Show();
}

int32_t xMorvaKeyboard::LineEndStop(int32_t ls, int32_t le) {
  // An empty line, or one ending at or past the text's end, stops at le. Otherwise its last
  // character is selected and tested.
  if (le <= ls || le >= fText->GetLength()) return le;
  const int32_t last = fText->CharacterStep(le, false);
  Select(last, le);
  // For example, on the line "fox jumps " at [0,10), the last character, at 9, is a space, so End
  // stops at 9.
  return fText->SelectionEndsWithSpace() || fText->SelectionEndsWithParagraphEnd() ? last : le;
}

// ---- Left and Right.

void xMorvaKeyboard::KeyLeft(const VShortcut& key) {
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  // Without Shift, a selection collapses to its start; only a caret moves. At 0 the caret beeps
  // and does not scroll.
  if (!key.IsShift()) {
    fDocument.SetSelectionBackward(false);
    if (s != e) {
      PutCaret(s);
    } else if (s == 0) {
      VSystemServices::Beep();
      return;
    } else {
      PutCaret(key.IsCommand() ? WordStartFrom(s) : fText->CharacterStep(s, false));
    }
    Show();
    return;
  }
  // Shift from a caret begins a backward selection, so its start is the end that moves.
  if (s == e) fDocument.SetSelectionBackward(true);
  if (!fDocument.IsSelectionBackward()) {
    // The end moves.
    if (!key.IsCommand()) {
      Select(s, fText->CharacterStep(e, false));
    } else {
      const int32_t w = WordStartFrom(e);
      // For example, with s=10 and e=12, a word start of 5 passes s. The selection flips to
      // [5,10), backward, with 10 fixed.
      if (w >= s) {
        Select(s, w);
      } else {
        fDocument.SetSelectionBackward(true);
        Select(w, s);
      }
    }
  } else if (s > 0) {
    const int32_t p = key.IsCommand() ? WordStartFrom(s) : fText->CharacterStep(s, false);
    Select(p, e);
  } else {
    VSystemServices::Beep();
  }
  Show();
}

void xMorvaKeyboard::KeyRight(const VShortcut& key) {
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  const int32_t length = fText->GetLength();
  if (!key.IsShift()) {
    fDocument.SetSelectionBackward(false);
    if (s != e) {
      PutCaret(e);
    } else if (e >= length) {
      VSystemServices::Beep();
      return;
    } else {
      PutCaret(key.IsCommand() ? WordEndFrom(e) : fText->CharacterStep(e, true));
    }
    Show();
    return;
  }
  // Shift from a caret begins a forward selection, so its end is the end that moves.
  if (s == e) fDocument.SetSelectionBackward(false);
  if (fDocument.IsSelectionBackward()) {
    // The start moves.
    if (!key.IsCommand()) {
      Select(fText->CharacterStep(s, true), e);
    } else {
      const int32_t w = WordEndFrom(s);
      // For example, with s=3 and e=8, a word end of 9 passes e. The selection flips to [8,9),
      // forward, with 8 fixed.
      if (w < e) {
        Select(w, e);
      } else {
        fDocument.SetSelectionBackward(false);
        Select(e, w);
      }
    }
  } else if (e < length) {
    const int32_t p = key.IsCommand() ? WordEndFrom(e) : fText->CharacterStep(e, true);
    Select(s, p);
  } else {
    VSystemServices::Beep();
  }
  Show();
}

// ---- Up and Down.

void xMorvaKeyboard::KeyUpDown(bool up, const VShortcut& key) {
  if (!key.IsCommand()) {
    // Without Command, vertical moves and their Shift extension are left to the document.
    fDocument.MoveCaretVertically(up, key.IsShift());
    return;
  }
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  const int32_t length = fText->GetLength();
  const bool anchor = fDocument.IsSelectionBackward();
  if (up) {
    // Repeated presses walk up paragraph by paragraph.
    PutCaret(s);
    int32_t p = fText->GetParagraphStart();
    // A caret already at a paragraph's start goes into the paragraph before by way of p-1. So
    // repeated presses climb one paragraph each, and stop at 0.
    if (p > 0 && p == s) {
      PutCaret(p - 1);
      p = fText->GetParagraphStart();
    }
    if (!key.IsShift()) {
      fDocument.SetSelectionBackward(false);
      PutCaret(p);
    } else if (anchor) {
      Select(p, e);
    } else if (p > s) {
      Select(s, p);
    } else {
      fDocument.SetSelectionBackward(true);
      Select(p, s);
    }
  } else {
    PutCaret(e);
    int32_t p = fText->GetParagraphEnd();
    // At a paragraph's end, p+1 steps into the next paragraph, but not at the text's end. This
    // keeps the position inside the text.
    if (e == p && e < length) {
      PutCaret(p + 1);
      p = fText->GetParagraphEnd();
    }
    if (!key.IsShift()) {
      fDocument.SetSelectionBackward(false);
      PutCaret(p);
    } else if (!anchor) {
      Select(s, p);
    } else if (p < e) {
      Select(p, e);
    } else {
      fDocument.SetSelectionBackward(false);
      Select(e, p);
    }
  }
  Show();
}

// ---- Backspace and Delete.

void xMorvaKeyboard::DeletePagePicture() {
  // -1 is passed to the document's DeletePagePicture; the screen is refreshed only when it reports
  // a deletion.
  if (fDocument.DeletePagePicture(-1)) fDocument.Refresh(false, true);
}

void xMorvaKeyboard::DeleteRange(int32_t from, int32_t to) {
  Select(from, to);
  DeleteSelected();
}

// The deletion sits between BeginChange and EndChange. The selection direction is reset, since
// only a caret remains.
void xMorvaKeyboard::DeleteSelected() {
  fDocument.BeginChange();
  fText->DeleteSelectionWithUndo();
  fDocument.EndChange();
  fDocument.SetSelectionBackward(false);
  fDocument.Refresh(true, false);
}

void xMorvaKeyboard::KeyBackspace(const VShortcut& key) {
  if (!IsEditable()) return;
  if (SelectedPagePicture() != nullptr) {
    DeletePagePicture();
    return;
  }
  // Committing first keeps the deletion out of the typing record, so it undoes on its own.
  Commit();
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  if (s != e) {
    // With Command, a selection is widened back to the word start found from its start before it
    // is deleted.
    DeleteRange(key.IsCommand() ? WordStartFrom(s) : s, e);
  } else if (s > 0 && key.IsCommand()) {
    DeleteRange(WordStartFrom(s), s);
  } else if (s > 0) {
    // What was typed last goes: the last code point of the character
    // before the caret (a vowel sign, a mark), which may leave the rest of
    // that character; an emoji sequence goes whole, a pair's halves
    // together.
    fText->SetSelectionAsGiven(fText->BackspaceStep(s), s);
    DeleteSelected();
  } else {
    VSystemServices::Beep();
  }
}

void xMorvaKeyboard::KeyDelete(const VShortcut& key) {
  if (!IsEditable()) return;
  if (SelectedPagePicture() != nullptr) {
    DeletePagePicture();
    return;
  }
  Commit();
  const int32_t s = fText->GetSelStart();
  const int32_t e = fText->GetSelEnd();
  const int32_t length = fText->GetLength();
  if (s != e) {
    DeleteRange(s, e);
    return;
  }
  // Delete at the text's end beeps and changes nothing.
  if (e >= length) {
    VSystemServices::Beep();
    return;
  }
  int32_t p = fText->CharacterStep(e, true);
  if (key.IsCommand()) {
    // The word end counts the space after the word; a caret inside a word
    // deletes to the word's last character only.
    PutCaret(e);
    const bool atWordStart = fText->GetWordStart() == e;
    const int32_t wordEnd = fText->GetWordEnd();
    // For example, in "the quick brown" with the caret at 6, the word start is 4, not 6. The word
    // end of 10 counts the space, so p becomes 9 and "ick" is deleted. From the word start at 4, p
    // is 10, and the space goes too.
    p = !atWordStart && wordEnd != length ? fText->CharacterStep(wordEnd, false) : wordEnd;
    // When the word search gives nothing after the caret, one character is deleted instead.
    if (p <= e) p = fText->CharacterStep(e, true);
  }
  DeleteRange(e, std::min(p, length));
}
