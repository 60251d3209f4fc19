// xMorvaEngine: special elements. Tabs, soft hyphens and breaks are
// inserted with their fixed payloads; page numbers, host expressions and
// dates are computed elements that carry their object (format word or host
// reference) and two texts, a source label and a result, and are found,
// read and re-evaluated here.
#include <memory>

#include "document/xMorvaUndo.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaEngineHost.h"
#include "engine/xMorvaEngine_p.h"
#include "engine/xMorvaFixedElements.h"
#include "engine/xMorvaListNumber.h"
#include "engine/xMorvaPictureElement.h"
#include "framework/core/strings/VUniString.h"
#include "framework/core/values/VDate.h"
#include "framework/core/values/VHour.h"
#include "graphics/pictures/VPictureData.h"

namespace {

// The look (property 14) of a source text: field look.
constexpr uint32_t kFieldLook = 3;
// Items of the labels list.
constexpr int16_t kItemOpenMark = 1;
constexpr int16_t kItemCloseMark = 2;
constexpr int16_t kItemPageNumberLabel = 3;
constexpr int16_t kItemDateTimeLabel = 4;
constexpr int16_t kItemPageCountLabel = 5;
// A page number's result field before layout: fifteen units x.
constexpr char16_t kUnitPlaceholder = 120;

// The computed head of an element whose payload lies at `payload` with a
// bytes: false when the lengths do not fit the payload.
struct ComputedHead {
  // n is the object's length in bytes, resultBytes and sourceBytes the lengths of the two texts,
  // and resultFirst tells which text follows the object; the object always sits right after the
  // computed head.
  uint32_t n = 0;
  uint32_t resultBytes = 0;
  uint32_t sourceBytes = 0;
  uint8_t resultFirst = 0;
  // The result starts after the head and the object, and also after the source when the source
  // comes first. For example, with n = 2, sourceBytes = 10 and resultFirst = 0, it starts at
  // kComputedHeadSize + 12.
  uint32_t ResultOffset() const {
    return kComputedHeadSize + n + (resultFirst != 0 ? 0 : sourceBytes);
  }
};

// Reads the three lengths and the order flag, then checks that head, object and both texts fit
// within the a payload bytes; any nonzero flag byte counts as result first.
bool ReadComputedHead(const uint8_t* payload, uint32_t a, ComputedHead& head) {
  if (a < kComputedHeadSize) return false;
  head.n = StreamLong(payload);
  head.resultBytes = StreamLong(payload + 4);
  head.sourceBytes = StreamLong(payload + 8);
  head.resultFirst = payload[12] != 0 ? 1 : 0;
  // The sum is taken in 64 bits so that huge lengths cannot wrap around and seem to fit; for
  // example, n = 0xFFFFFFFF would wrap a 32-bit sum back to a small value.
  const uint64_t whole = uint64_t(kComputedHeadSize) + head.n + head.resultBytes + head.sourceBytes;
  return whole <= a;
}

// The cases fall through, so each wider search also matches everything the narrower ones do.
// kFindAnyComputed matches page numbers, links, both HTML expression codes, dates and host
// expressions; kFindDateOrExpression matches only dates and host expressions; any other value
// matches its own code exactly.
bool MatchesSearchCode(uint16_t code, uint16_t wanted) {
  switch (wanted) {
    case kFindAnyComputed:
      if (code == xMorvaElementCode::PageNumber) return true;
      [[fallthrough]];
    case kFindFieldOrLink:
      if (code == xMorvaElementCode::Hyperlink || code == xMorvaElementCode::HTMLExpression ||
          code == xMorvaElementCode::HTMLExpression2) {
        return true;
      }
      [[fallthrough]];
    case kFindDateOrExpression:
      return code == xMorvaElementCode::DateTime || code == xMorvaElementCode::ExprQv;
    default:
      return code == wanted;
  }
}

void PackageString(int16_t item, VString& out) {
  // The output is emptied first, so when no host is present the label comes back empty rather than
  // holding stale text.
  out.SetEmpty(false);
  if (xMorvaEngineHost* host = xMorvaEngineHostService::Get()) host->GetPackageString(kListFieldLabels, item, out);
}

// The label of a host reference: its table, field, option-code and
// format-code names, the ones present joined by ":"; at most 255 units.
void ReferenceLabel(const uint8_t* reference, uint32_t size, VString& label) {
  // Emptied first, so a missing host or a failed name lookup yields an empty label.
  label.SetEmpty(false);
  xMorvaEngineHost* host = xMorvaEngineHostService::Get();
  if (host == nullptr) return;
  VStr<255> parts[4];
  if (!host->GetReferenceNames(reference, size, parts[0], parts[1], parts[2], parts[3])) return;
  bool first = true;
  // Empty parts are skipped without leaving a separator behind, so table "T", field "F" and no
  // codes give "T:F".
  for (const VStr<255>& part : parts) {
    if (part.GetLength() == 0) continue;
    if (!first) label.AppendUniChar(u':');
    label.CopyText(part);
    first = false;
  }
}

// Units of a formatted text, as they stand: no records, no conversion.
VMemHandle RawUnits(const VString& text) {
  xMorvaUnitBuffer buffer;
  // Two bytes are reserved per unit; failure returns 0, the same null handle that callers test
  // for.
  if (!buffer.Reserve(uint64_t(text.GetLength()) * 2)) return 0;
  // VString characters are indexed from 1, so the loop runs from 1 through the length inclusive.
  for (int32_t i = 1; i <= text.GetLength(); ++i) buffer.AppendUnit(text.GetCharAt(i));
  return buffer.Failed() ? 0 : buffer.Release();
}

// A null handle counts as zero bytes, so an absent text adds nothing to computed lengths.
uint32_t SizeOf(VMemHandle handle) { return handle != 0 ? gMemoryMgr->GetHandleSize(handle) : 0; }

// Frees a handle at the end of its scope.
struct HandleOwner {
  VMemHandle handle = 0;
  explicit HandleOwner(VMemHandle h) : handle(h) {}
  ~HandleOwner() {
    if (handle != 0) gMemoryMgr->DisposeHandle(handle);
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
};

}  // namespace

// Exposes the namespace-local label helper outside this file without changing what it does.
void HostReferenceLabel(const uint8_t* reference, uint32_t size, VString& label) {
  ReferenceLabel(reference, size, label);
}
void FieldLabel(int16_t item, VString& out) { PackageString(item, out); }
// Takes the current date and time, formats them with the given date/time format word, and returns
// the raw units. UpdateComputedFields uses it to refresh a date element.
VMemHandle UnitsOfNow(uint16_t format) {
  VDate today;
  today.SetToday();
  VHour now;
  now.SetNow();
  VDateRec date;
  today.GetDate(date, kWholeValue);
  VStr<255> text;
  xMorvaEngine::FormatDateTime(date, now.GetTime(kWholeValue), format, text);
  return RawUnits(text);
}

// ---- Insertion

int32_t xMorvaEngine::InsertSpecialElement(uint16_t code, const void* payload, uint32_t a, uint32_t b,
                                           bool withUndo) {
  // The code must be an element code, and b, the start of the shown tail, may not lie beyond the
  // payload length a.
  if (code < kFirstElementCode || b > a) return kErrorBadStream;
  const uint64_t bytes = uint64_t(kElementHeadSize) + a;
  // The reserve covers deleting the selection, the typing-property records and the element's head
  // plus payload, so the steps inside run with that memory set aside.
  return Reserved(DeleteReserve(*this) + kTypingRecords + bytes, [&]() -> int32_t {
    if (withUndo) BeginUndoStep(kUndoSpecialElement, code);
    // Each exit path goes through finish, so an undo step that was opened is always closed with
    // the final status.
    auto finish = [&](int32_t result) {
      if (withUndo) EndUndoStep(result);
      return result;
    };
    if (const int32_t error = DeleteSelection()) return finish(error);
    // Captured after the selection is deleted, so the later difference counts exactly the records
    // and element bytes added by this call.
    const uint32_t before = fBytesInUse;
    if (const int32_t error = WriteTypingProperties()) return finish(error);
    uint8_t head[kElementHeadSize];
    // The head is a zero unit, then the element code, then the payload length a, then the tail
    // start b.
    PutStreamUnit(head, 0);
    PutStreamUnit(head + 2, code);
    PutStreamLong(head + 4, a);
    PutStreamLong(head + 8, b);
    if (const int32_t error = InsertBytes(fSelStartOffset, head, kElementHeadSize)) return finish(error);
    if (a != 0) {
      if (const int32_t error = InsertBytes(fSelStartOffset + kElementHeadSize, payload, a)) return finish(error);
    }
    // The whole element counts as one character position, so the caret, paragraph end and word end
    // each move forward by one.
    fSelStartOffset += kElementHeadSize + a;
    fSelEndOffset = fSelStartOffset;
    ++fLength;
    fSelEnd = ++fSelStart;
    fSelLength = 0;
    fParaEndOffset += fBytesInUse - before;
    ++fParaEnd;
    ++fWordEnd;
    // Computed elements leave the word bounds as they are.
    if (code < kFirstComputedCode) {
      // A tab, a picture or a break ends the word before it: what is typed
      // next starts one.
      fWordStart = fSelStart;
      fWordScript = VWordScript::kEither;
    }
    return finish(0);
  });
}

int32_t xMorvaEngine::InsertTab() {
  // Tabs use kTabCacheSize payload bytes with b equal to a, so no tail bytes follow b.
  return InsertSpecialElement(xMorvaElementCode::Tab, nullptr, kTabCacheSize, kTabCacheSize, false);
}

int32_t xMorvaEngine::InsertTabWithUndo() {
  return InsertSpecialElement(xMorvaElementCode::Tab, nullptr, kTabCacheSize, kTabCacheSize, true);
}

int32_t xMorvaEngine::InsertSoftHyphen() {
  // The soft hyphen carries its own unit as a two-byte payload, again with b equal to a.
  uint8_t unit[2];
  PutStreamUnit(unit, kUnitSoftHyphen);
  return InsertSpecialElement(xMorvaElementCode::SoftHyphen, unit, 2, 2, false);
}

int32_t xMorvaEngine::InsertSoftHyphenWithUndo() {
  uint8_t unit[2];
  PutStreamUnit(unit, kUnitSoftHyphen);
  return InsertSpecialElement(xMorvaElementCode::SoftHyphen, unit, 2, 2, true);
}

int32_t xMorvaEngine::InsertBreak(uint16_t code) {
  // Only break codes are accepted; anything else is refused before any memory is reserved.
  if (!IsBreakCode(code)) return kErrorBadStream;
  return Reserved(DeleteReserve(*this) + kTypingRecords + kElementHeadSize + 2, [&]() -> int32_t {
    if (const int32_t error = DeleteSelection()) return error;
    if (const int32_t error = WriteTypingProperties()) return error;
    uint8_t bytes[kElementHeadSize + 2];
    PutStreamUnit(bytes, 0);
    PutStreamUnit(bytes + 2, code);
    // a = 2 with b = 0 makes the single paragraph-end unit the whole tail of the element.
    PutStreamLong(bytes + 4, 2);
    PutStreamLong(bytes + 8, 0);
    PutStreamUnit(bytes + kElementHeadSize, kUnitParagraphEnd);
    if (const int32_t error = InsertBytes(fSelStartOffset, bytes, sizeof bytes)) return error;
    ++fLength;
    ++fSelEnd;
    return 0;
  });
}

// Wraps InsertBreak in an undo step and, only on success, puts the caret just after the break, at
// one past the old selection start.
int32_t xMorvaEngine::InsertBreakWithUndo(uint16_t code) {
  if (!IsBreakCode(code)) return kErrorBadStream;
  return Reserved(DeleteReserve(*this) + kTypingRecords + kElementHeadSize + 2, [&]() {
    BeginUndoStep(kUndoSpecialElement, code);
    const int32_t start = fSelStart;
    const int32_t result = InsertBreak(code);
    if (result == 0) SetSelection(start + 1, start + 1);
    EndUndoStep(result);
    return result;
  });
}

// ---- Computed elements

VMemHandle xMorvaEngine::StringToElementText(const VString& label, uint32_t& byteLength, uint32_t lookValue,
                                             bool withMarks) {
  // Zeroed first, so every failure returns a null handle together with a zero length.
  byteLength = 0;
  xMorvaUnitBuffer buffer;
  // The label is enclosed between a look record carrying lookValue and a closing look record of 0,
  // so the look stops at the end of the label.
  if (!buffer.AppendRecord(kPropLinkLook, lookValue)) return 0;
  VStr<255> mark;
  if (withMarks) {
    // Only the first unit of each mark string is used; an empty mark adds nothing.
    PackageString(kItemOpenMark, mark);
    if (mark.GetLength() > 0) buffer.AppendUnit(mark.GetCharAt(1));
  }
  HandleOwner units(gMemoryMgr->NewHandle(0, 0));
  uint32_t count = 0;
  uint32_t bytes = 0;
  if (units.handle == 0 || !StringToUnits(label, units.handle, count, bytes, false)) return 0;
  buffer.AppendHandle(units.handle);
  if (withMarks) {
    PackageString(kItemCloseMark, mark);
    if (mark.GetLength() > 0) buffer.AppendUnit(mark.GetCharAt(1));
  }
  buffer.AppendRecord(kPropLinkLook, 0);
  if (buffer.Failed()) return 0;
  byteLength = buffer.Size();
  return buffer.Release();
}

int32_t xMorvaEngine::InsertComputedElement(uint16_t code, const void* object, uint32_t n, VMemHandle result,
                                            VMemHandle source, bool hiddenResult, bool withUndo) {
  // Absent handles count as zero bytes. The payload is the computed head, then the object, then
  // the two texts.
  const uint32_t resultBytes = SizeOf(result);
  const uint32_t sourceBytes = SizeOf(source);
  const uint64_t total = uint64_t(kComputedHeadSize) + n + resultBytes + sourceBytes;
  // The whole payload must fit a positive 32-bit length, since the element head stores it as a.
  if (total > uint64_t(INT32_MAX)) return kErrorTextCannotGrow;
  // A nonzero field display mode stores the result first, which leaves the source as the shown
  // second text.
  const bool resultFirst = fFieldDisplayMode != 0;
  xMorvaUnitBuffer payload;
  if (!payload.Reserve(total)) return kErrorTextCannotGrow;
  payload.AppendLong(n);
  payload.AppendLong(resultBytes);
  payload.AppendLong(sourceBytes);
  // The second flag byte is written as 0 and is never read in this file.
  const uint8_t flags[2] = {uint8_t(resultFirst ? 1 : 0), 0};
  payload.Append(flags, 2);
  payload.Append(object, n);
  payload.AppendHandle(resultFirst ? result : source);
  payload.AppendHandle(resultFirst ? source : result);
  if (payload.Failed()) return kErrorTextCannotGrow;
  // The tail, what text walkers show, is always the second text.
  const uint32_t first = resultFirst ? resultBytes : sourceBytes;
  const uint32_t a = uint32_t(total);
  // With a hidden result, b equals a and the tail is empty; otherwise b points at the second text.
  const uint32_t b = hiddenResult ? a : kComputedHeadSize + n + first;
  // The payload stays locked only while it is copied into the stream, and is unlocked whatever the
  // outcome.
  const void* bytes = gMemoryMgr->LockHandle(payload.Handle());
  const int32_t status =
      bytes != nullptr ? InsertSpecialElement(code, bytes, a, b, withUndo) : kErrorTextCannotGrow;
  gMemoryMgr->UnlockHandle(payload.Handle());
  return status;
}

VMemHandle xMorvaEngine::BuildHostExpressionText(const uint8_t* reference, uint32_t size, bool& isPicture,
                                                 VValue* value, const xMorvaPictureHeader* placement) {
  isPicture = false;
  // Takes ownership of value. When none is given, it asks the host to evaluate the reference; with
  // neither a value nor a host, the result is 0.
  std::unique_ptr<VValue> owned(value);
  if (!owned) {
    if (xMorvaEngineHost* host = xMorvaEngineHostService::Get()) owned.reset(host->EvaluateReference(reference, size));
  }
  if (!owned) return 0;
  HandleOwner units(gMemoryMgr->NewHandle(0, 0));
  if (units.handle == 0) return 0;
  const int32_t kind = owned->GetKind();
  uint32_t count = 0;
  uint32_t bytes = 0;
  // Every kind from boolean through date is formatted into at most 255 units; strings are
  // converted in full, with no length cap.
  if (kind >= kValueBoolean && kind <= kValueDate) {
    VStr<255> text;
    owned->FormatTo(text, nullptr, kWholeValue);
    if (!StringToUnits(text, units.handle, count, bytes, false)) return 0;
  } else if (kind == kValueString) {
    if (!StringToUnits(static_cast<const VString&>(*owned), units.handle, count, bytes, false)) return 0;
  } else if (kind == kValuePicture) {
    // The result is the picture itself, one element; a placement keeps the
    // size and look the user gave it.
    auto& picture = static_cast<VPictureData&>(*owned);
    const bool placed = placement != nullptr;
    // A value of -1 for width, height, mode or flag leaves that setting at the picture element's
    // default.
    if (!MakePictureElement(picture, units.handle, placed ? placement->shownWidth : -1,
                            placed ? placement->shownHeight : -1, placed ? int32_t(placement->mode) : -1,
                            placed ? int32_t(placement->flag) : -1)) {
      return 0;
    }
    isPicture = true;
  }
  // A handle and any other kind leave the result empty.
  const VMemHandle handle = units.handle;
  // Ownership of the handle passes to the caller, so the owner must not dispose it on return.
  units.handle = 0;
  return handle;
}

int32_t xMorvaEngine::InsertHostExpression(const uint8_t* reference, uint32_t size, bool withUndo,
                                           VValue* value, const xMorvaPictureHeader* placement) {
  // The value is evaluated here, before the text is built, so that a missing value
  // (kErrorNoResultText) can be told apart from a failure to build the text.
  std::unique_ptr<VValue> owned(value);
  if (!owned) {
    if (xMorvaEngineHost* host = xMorvaEngineHostService::Get()) owned.reset(host->EvaluateReference(reference, size));
  }
  if (!owned) return kErrorNoResultText;
  // With a value at hand, no result means memory ran out.
  bool isPicture = false;
  // The value is released into BuildHostExpressionText, which takes ownership of it, so it is
  // never freed twice.
  HandleOwner result(BuildHostExpressionText(reference, size, isPicture, owned.release(), placement));
  if (result.handle == 0) return kErrorTextCannotGrow;
  VStr<255> label;
  ReferenceLabel(reference, size, label);
  uint32_t sourceBytes = 0;
  HandleOwner source(StringToElementText(label, sourceBytes, kFieldLook, true));
  if (source.handle == 0) return kErrorTextCannotGrow;
  // The reference bytes themselves are stored as the element's object, which
  // GetHostExpressionAtSelection and UpdateComputedFields read back.
  return InsertComputedElement(xMorvaElementCode::ExprQv, reference, size, result.handle, source.handle, false,
                               withUndo);
}

int32_t xMorvaEngine::InsertHostExpressionWithUndo(const uint8_t* reference, uint32_t size, VValue* value,
                                                   const xMorvaPictureHeader* placement) {
  return InsertHostExpression(reference, size, true, value, placement);
}

void xMorvaEngine::FormatDateTime(const VDateRec& date, int32_t seconds, uint16_t format, VString& text) {
  text.SetEmpty(false);
  // The high byte gives the date style and the low byte the time style, each read as signed; zero
  // leaves that part out. For example, 0x0102 gives date style 1 followed by a space and time
  // style 2.
  const int8_t dateStyle = int8_t(format >> 8);
  const int8_t timeStyle = int8_t(format & 0xFF);
  // The style is sign-extended before widening, so a byte of 0xFF reaches AppendDateText as
  // 0xFFFF.
  if (dateStyle != 0) text.AppendDateText(date, uint16_t(int16_t(dateStyle)));
  if (timeStyle != 0) {
    if (text.GetLength() > 0) text.AppendUniChar(u' ');
    text.AppendTimeText(seconds, uint16_t(int16_t(timeStyle)));
  }
}

int32_t xMorvaEngine::InsertDateTimeField(const VDateRec& date, int32_t seconds, uint16_t format) {
  // The short form always records an undo step.
  return InsertDateTimeField(date, seconds, format, true);
}

int32_t xMorvaEngine::InsertDateTimeField(const VDateRec& date, int32_t seconds, uint16_t format, bool withUndo) {
  VStr<255> label;
  PackageString(kItemDateTimeLabel, label);
  uint32_t sourceBytes = 0;
  HandleOwner source(StringToElementText(label, sourceBytes, kFieldLook, true));
  if (source.handle == 0) return kErrorTextCannotGrow;
  VStr<255> text;
  FormatDateTime(date, seconds, format, text);
  HandleOwner result(RawUnits(text));
  if (result.handle == 0) return kErrorTextCannotGrow;
  // The object is the two-byte format word, which GetDateTimeFormatAtSelection and
  // UpdateComputedFields read back.
  uint8_t object[2];
  PutStreamUnit(object, format);
  return InsertComputedElement(xMorvaElementCode::DateTime, object, 2, result.handle, source.handle, false,
                               withUndo);
}

int32_t xMorvaEngine::InsertPageNumberField(uint32_t format) { return InsertPageNumberField(format, true); }

int32_t xMorvaEngine::InsertPageNumberField(uint32_t format, bool withUndo) {
  VStr<255> label;
  // The count bit in the format chooses between the page-count label and the page-number label.
  PackageString((format & kPageNumberCount) != 0 ? kItemPageCountLabel : kItemPageNumberLabel, label);
  uint32_t sourceBytes = 0;
  HandleOwner source(StringToElementText(label, sourceBytes, kFieldLook, true));
  if (source.handle == 0) return kErrorTextCannotGrow;
  xMorvaUnitBuffer placeholder;
  // The result holds kListNumberUnits placeholder units until layout writes the real number.
  for (int32_t i = 0; i < kListNumberUnits; ++i) placeholder.AppendUnit(kUnitPlaceholder);
  if (placeholder.Failed()) return kErrorTextCannotGrow;
  HandleOwner result(placeholder.Release());
  if (result.handle == 0) return kErrorTextCannotGrow;
  uint8_t object[4];
  // The whole format word, including its count bit and style bits, becomes the four-byte object.
  PutStreamLong(object, format);
  // Shown as its source, or with no text at all until layout writes the
  // number.
  return InsertComputedElement(xMorvaElementCode::PageNumber, object, 4, result.handle, source.handle,
                               fFieldDisplayMode == 0, withUndo);
}

std::vector<uint8_t> xMorvaEngine::MakeComputedElement(uint8_t displayMode, bool dateTime, uint32_t format,
                                                       const VDateRec& date, int32_t seconds) {
  std::vector<uint8_t> element;
  // The element is built in a scratch engine with no undo, then its bytes are copied out; any
  // failure returns an empty vector.
  xMorvaEngine scratch(nullptr, kPartGranule);
  if (!scratch.IsValid()) return element;
  scratch.SetFieldDisplayMode(displayMode);
  const int32_t code = dateTime ? scratch.InsertDateTimeField(date, seconds, uint16_t(format), false)
                                : scratch.InsertPageNumberField(format, false);
  if (code != 0) return element;
  // The scratch text holds the element behind any records of its typing
  // properties.
  const uint8_t* stream = scratch.LockStream();
  const uint32_t size = scratch.GetStreamSize();
  // Records are skipped, and only the first element found is taken; an item of size zero ends the
  // walk so the loop cannot stall.
  for (uint32_t at = 0; stream != nullptr && at < size;) {
    const StreamItem item = ReadStreamItem(stream + at, size - at);
    if (item.size == 0) break;
    if (item.kind == StreamItem::kElement) {
      if (item.size >= kElementHeadSize) element.assign(stream + at, stream + at + item.size);
      break;
    }
    at += item.size;
  }
  if (stream != nullptr) scratch.UnlockStream();
  return element;
}

// ---- Reading and finding

uint32_t xMorvaEngine::ElementAtSelection(uint16_t code) {
  const uint8_t* stream = LockStream();
  if (stream == nullptr) return UINT32_MAX;
  uint32_t found = UINT32_MAX;
  // The end is clamped to the bytes in use, so a stale selection offset never reads past the
  // stream.
  const uint32_t end = fSelEndOffset < fBytesInUse ? fSelEndOffset : fBytesInUse;
  // Leading records are skipped, and only the first non-record item is examined. Its offset is
  // returned only when the code matches and its size equals the head size plus its stored a;
  // otherwise the result is UINT32_MAX.
  for (uint32_t at = fSelStartOffset; at < end;) {
    const StreamItem item = ReadStreamItem(stream + at, fBytesInUse - at);
    if (item.kind == StreamItem::kRecord) {
      at += item.size;
      continue;
    }
    if (item.kind == StreamItem::kElement && item.unit == code && at + item.size <= fBytesInUse &&
        item.size >= kElementHeadSize && item.size == kElementHeadSize + StreamLong(stream + at + 4)) {
      found = at;
    }
    break;
  }
  UnlockStream();
  return found;
}

bool xMorvaEngine::GetDateTimeFormatAtSelection(uint16_t& format) {
  // The default is set first, so a caller gets it even when no date element is selected.
  format = kDefaultDateTimeFormat;
  const uint32_t at = ElementAtSelection(xMorvaElementCode::DateTime);
  if (at == UINT32_MAX) return false;
  const uint8_t* stream = LockStream();
  ComputedHead head;
  const uint8_t* payload = stream + at + kElementHeadSize;
  // The object must hold at least the two-byte format word; a head that does not fit its payload
  // returns false.
  const bool found = ReadComputedHead(payload, StreamLong(stream + at + 4), head) && head.n >= 2;
  if (found) format = StreamUnit(payload + kComputedHeadSize);
  UnlockStream();
  return found;
}

bool xMorvaEngine::GetPageNumberFormatAtSelection(uint32_t& format) {
  // Only the count bit and the style nibble are cleared at first, so on failure the caller keeps
  // its other bits; on success the stored word replaces the whole value.
  format &= ~(kPageNumberCount | (0xFu << kPageNumberStyleShift));
  const uint32_t at = ElementAtSelection(xMorvaElementCode::PageNumber);
  if (at == UINT32_MAX) return false;
  const uint8_t* stream = LockStream();
  ComputedHead head;
  const uint8_t* payload = stream + at + kElementHeadSize;
  const bool found = ReadComputedHead(payload, StreamLong(stream + at + 4), head) && head.n >= 4;
  if (found) format = StreamLong(payload + kComputedHeadSize);
  UnlockStream();
  return found;
}

VMemHandle xMorvaEngine::GetHostExpressionAtSelection() {
  const uint32_t at = ElementAtSelection(xMorvaElementCode::ExprQv);
  if (at == UINT32_MAX) return 0;
  const uint8_t* stream = LockStream();
  ComputedHead head;
  const uint8_t* payload = stream + at + kElementHeadSize;
  VMemHandle reference = 0;
  // The n reference bytes are copied into a new handle that the caller owns; a malformed head
  // returns 0.
  if (ReadComputedHead(payload, StreamLong(stream + at + 4), head))
    reference = gMemoryMgr->NewHandleFromData(payload + kComputedHeadSize, head.n);
  UnlockStream();
  return reference;
}

int32_t xMorvaEngine::FindElement(uint16_t code, bool wholeText, bool inSelection) {
  // With wholeText the search covers the whole stream; with inSelection it covers only the
  // selection; otherwise it runs from the selection end to the end of the text.
  uint32_t at = 0;
  uint32_t end = fBytesInUse;
  int32_t position = 0;
  if (!wholeText) {
    if (inSelection) {
      at = fSelStartOffset;
      end = fSelEndOffset;
      position = fSelStart;
    } else {
      at = fSelEndOffset;
      position = fSelEnd;
    }
  }
  if (end > fBytesInUse) end = fBytesInUse;
  const uint8_t* stream = LockStream();
  if (stream == nullptr) return -1;
  int32_t found = -1;
  while (at < end) {
    const StreamItem item = ReadStreamItem(stream + at, fBytesInUse - at);
    if (item.kind == StreamItem::kElement && MatchesSearchCode(item.unit, code)) {
      found = position;
      break;
    }
    // Records take no position, while characters and elements take one each. For example, a
    // record, 'a', 'b' and then a matching element give position 2.
    if (item.kind != StreamItem::kRecord) ++position;
    at += item.size;
  }
  UnlockStream();
  return found;
}

// ---- Re-evaluation

int32_t xMorvaEngine::UpdateComputedFields() {
  // The first host expression or date in the selection, and its position.
  const uint8_t* stream = LockStream();
  if (stream == nullptr) return 0;
  uint32_t at = fSelStartOffset;
  int32_t position = fSelStart;
  const uint32_t end = fSelEndOffset < fBytesInUse ? fSelEndOffset : fBytesInUse;
  uint16_t code = 0;
  ComputedHead head;
  uint32_t a = 0;
  // Only the first host expression or date element in the selection is refreshed, and only when
  // its size agrees with its stored a.
  while (at < end) {
    const StreamItem item = ReadStreamItem(stream + at, fBytesInUse - at);
    if (item.kind == StreamItem::kElement &&
        (item.unit == xMorvaElementCode::ExprQv || item.unit == xMorvaElementCode::DateTime) &&
        item.size >= kElementHeadSize && item.size == kElementHeadSize + StreamLong(stream + at + 4)) {
      a = item.size - kElementHeadSize;
      // A head whose lengths do not fit its payload is not rebuilt.
      if (ReadComputedHead(stream + at + kElementHeadSize, a, head)) code = item.unit;
      break;
    }
    if (item.kind != StreamItem::kRecord) ++position;
    at += item.size;
  }
  // When nothing qualifies, the call does nothing and returns 0.
  if (code == 0) {
    UnlockStream();
    return 0;
  }
  const uint8_t* object = stream + at + kElementHeadSize + kComputedHeadSize;
  VMemHandle built = 0;
  if (code == xMorvaElementCode::ExprQv) {
    // A picture result the user has placed (its flag set) keeps its size
    // and look when it is made again.
    xMorvaPictureHeader placement;
    bool placed = false;
    // A placement is looked for only when the selection is exactly one item.
    if (fSelEnd - fSelStart == 1) {
      const int64_t picture = FindSelectedPicture(stream);
      if (picture >= 0) {
        const StreamItem item = ReadStreamItem(stream + picture, fBytesInUse - uint32_t(picture));
        placed = ReadPictureHeader(stream + picture, item.size, placement) && placement.flag != 0;
      }
    }
    // The reference is copied out: the evaluation may call back into the
    // host, which must not meet the stream locked.
    HandleOwner reference(gMemoryMgr->NewHandleFromData(object, head.n));
    UnlockStream();
    if (reference.handle == 0) return kErrorTextCannotGrow;
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(reference.handle));
    xMorvaEngineHost* host = xMorvaEngineHostService::Get();
    VValue* value =
        bytes != nullptr && host != nullptr ? host->EvaluateReference(bytes, head.n) : nullptr;
    bool isPicture = false;
    if (value != nullptr) {
      built =
          BuildHostExpressionText(bytes, head.n, isPicture, value, placed ? &placement : nullptr);
    } else if (bytes != nullptr && host != nullptr) {
      // The host holds no value for the current record (an empty picture
      // field): the element shows nothing, since what it showed came from
      // another record, which a print merge would send to the wrong person.
      built = gMemoryMgr->NewHandle(0, 0);
    }
    gMemoryMgr->UnlockHandle(reference.handle);
  } else {
    // A date element whose object is shorter than two bytes is refreshed with format 0.
    const uint16_t format = head.n >= 2 ? StreamUnit(object) : 0;
    UnlockStream();
    built = UnitsOfNow(format);
  }
  if (built == 0) return kErrorNoResultText;
  HandleOwner result(built);
  const uint32_t newBytes = SizeOf(result.handle);
  const uint32_t oldBytes = head.resultBytes;
  // d is how much the element grows or shrinks. For example, a result going from 10 to 16 bytes
  // gives d = 6.
  const int64_t d = int64_t(newBytes) - int64_t(oldBytes);
  // The new payload length plus the head must still fit a positive 32-bit value.
  if (int64_t(a) + d > int64_t(INT32_MAX) - kElementHeadSize) return kErrorTextCannotGrow;

  uint8_t heads[kElementHeadSize + kComputedHeadSize];
  stream = LockStream();
  std::memcpy(heads, stream + at, sizeof heads);
  UnlockStream();
  // a always changes by d. b changes only when the result comes first, since then the shown second
  // text moves by d; with the result second, b still points at it.
  PutStreamLong(heads + 4, uint32_t(int64_t(a) + d));
  if (head.resultFirst != 0) PutStreamLong(heads + 8, uint32_t(int64_t(StreamLong(heads + 8)) + d));
  PutStreamLong(heads + kElementHeadSize + 4, newBytes);
  // The result's offset is taken from the old head. It does not depend on resultBytes, so it stays
  // the same after the lengths change.
  const uint32_t resultAt = at + kElementHeadSize + head.ResultOffset();

  return Reserved(newBytes, [&]() -> int32_t {
    BeginUndoStep(kUndoFindReplace, code);
    // The heads are rewritten, the old result removed and the new one inserted, all within one
    // undo step.
    ReplaceBytes(at, heads, sizeof heads);
    DeleteBytes(int32_t(resultAt), int32_t(oldBytes));
    int32_t status = 0;
    if (newBytes != 0) {
      const void* bytes = gMemoryMgr->LockHandle(result.handle);
      status = bytes != nullptr ? InsertBytes(resultAt, bytes, newBytes) : kErrorTextCannotGrow;
      gMemoryMgr->UnlockHandle(result.handle);
    }
    EndUndoStep(status);
    // The stream has changed under any cached layout, so the cache is dropped before the refreshed
    // element is selected as one character.
    DropCache();
    SetSelection(position, position + 1);
    return status;
  });
}
