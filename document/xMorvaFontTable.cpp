// The document's font table and its 'wFNT' record.
#include "document/xMorvaFontTable.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "document/StoredRecord_p.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "framework/core/streams/ByteSwap.h"
#include "framework/core/streams/VHandleStream.h"
#include "framework/core/streams/VMemoryStream.h"
#include "framework/core/strings/VUniString.h"
#include "framework/system/environment/VSystemServices.h"
#include "framework/system/resources/VResourceFile.h"

namespace {

// Tables written before the version became a number carry its four
// characters as bytes, which a little-endian reading takes byte-reversed.
constexpr uint32_t kVersion0100 = 0x30313030;  // "0100"
// Indexes are 16-bit in the character properties.
constexpr int32_t kMaxFonts = 0x7FFF;

// Each table entry is a newly allocated VStrInHandle holding a copy of the text; fNames takes it
// through AppendObject.
VString* NewName(const VString& text) {
  auto* name = new VStrInHandle();
  name->CopyText(text);
  return name;
}

}  // namespace

// A new table holds one known entry, Arial, at index 1.
xMorvaFontTable::xMorvaFontTable() {
  VStr<8> arial;
  arial.SetAnsiCText("Arial");
  Reset(arial);
}

void xMorvaFontTable::Restamp() {
  // One counter serves every table, so no two tables share a stamp. Pre-incrementing means the
  // first stamp is 1, and a constructed table never keeps the default 0.
  static std::atomic<uint64_t> stamps{0};
  fStamp = ++stamps;
}

// The stamp changes before the lists are emptied. This leaves exactly one entry, the default name
// flagged known, at index 1.
void xMorvaFontTable::Reset(const VString& defaultName) {
  Restamp();
  fNames.SetCount(0, true);
  fKnown.SetCount(0, true);
  fNames.AppendObject(NewName(defaultName), false);
  fKnown.SetCount(1, false);
  fKnown.SetBoolean(1, 1);
  // The name index describes the old names, so it is dropped here.
  fIndex.Forget();
}

bool xMorvaFontTable::SystemHasFont(VString& name, bool spelling) {
  if (gSystemServices == nullptr) return false;
  const VStringArray* list = gSystemServices->GetFontList(true);
  if (list == nullptr) return false;
  const int32_t found = gSystemServices->FindFontName(name);
  if (found <= 0) return false;
  // Only a found name is rewritten, taking the spelling of the system list's entry at the same
  // index.
  if (spelling) {
    if (const VString* written = list->GetAt(found)) {
      name.SetEmpty(false);
      name.CopyText(*written);
    }
  }
  return true;
}

int16_t xMorvaFontTable::IndexForName(VString& name) {
  const int32_t found = fIndex.Find(fNames, name);
  if (found > 0) return int16_t(found);
  // When the table is full, an unseen name falls back to index 1, the default font, instead of
  // growing past what 16-bit indexes can hold.
  if (Count() >= kMaxFonts) return 1;
  // With spelling requested, `name` may be changed in place before it is appended.
  const bool known = SystemHasFont(name, true);
  return Append(name, known);
}

int16_t xMorvaFontTable::AddNameAsWritten(const VString& name) {
  const int32_t found = fIndex.Find(fNames, name);
  if (found > 0) return int16_t(found);
  if (Count() >= kMaxFonts) return 1;
  // SystemHasFont takes a non-const string, so a copy is probed and the caller's name is stored
  // unchanged.
  VStrInHandle probe;
  probe.CopyText(name);
  return Append(name, SystemHasFont(probe, false));
}

int16_t xMorvaFontTable::Append(const VString& name, bool known) {
  Restamp();
  fNames.AppendObject(NewName(name), false);
  // The flag list is grown to the new count before its last slot is set, so both lists stay the
  // same length.
  fKnown.SetCount(Count(), false);
  fKnown.SetBoolean(known ? 1 : 0, Count());
  fIndex.Appended(fNames);
  return int16_t(Count());
}

bool xMorvaFontTable::NameForIndex(int32_t index, VString& name, bool& known) const {
  // The outputs are cleared first, so a rejected index still leaves an empty name and false.
  name.SetEmpty(false);
  known = false;
  if (index < 1 || index > Count()) return false;
  if (const VString* entry = fNames.GetAt(index)) name.CopyText(*entry);
  known = fKnown.GetBoolean(index);
  return true;
}

bool xMorvaFontTable::Write(VStream& stream) const {
  // The record is written in the order Read expects: the tag, then the version, then the names.
  stream.PutLong(int32_t(kFontTableResourceType));
  stream.PutLong(int32_t(kVersion0100));
  const_cast<VStringArray&>(fNames).WriteToStream(stream, 0);
  return stream.GetStatus() == 0;
}

bool xMorvaFontTable::Read(VStream& stream) {
  if (!ReadRecordTag(stream, kFontTableResourceType) || !stream.HasRemaining(4)) return false;
  uint32_t version = stream.GetULong();
  if (stream.GetStatus() != 0) return false;
  // A version that does not match is tried once more byte-swapped, so tables in either byte order
  // load.
  if (version != kVersion0100) Swap32(&version);
  if (version != kVersion0100) return false;
  // Into a list of its own first: a damaged or empty table must not take
  // the place of the document's.
  VStringArray names;
  if (names.ReadFromStream(stream, 0) != 0 || stream.GetStatus() != 0) return false;
  const int32_t count = names.Count();
  // More than 0x7FFF names could not be indexed by the 16-bit font property, and zero names would
  // leave no default entry.
  if (count < 1 || count > kMaxFonts) return false;
  VBooleanArray known(count);
  // A flag list shorter than asked means it could not be allocated.
  if (known.Count() != count) return false;
  for (int32_t i = 1; i <= count; ++i) {
    VStrInHandle name;
    if (const VString* entry = names.GetAt(i)) name.CopyText(*entry);
    known.SetBoolean(SystemHasFont(name, false) ? 1 : 0, i);
  }
  // The document's lists are replaced only after every check has passed.
  Restamp();
  fNames = names;
  fKnown = known;
  fIndex.Forget();
  return true;
}

bool xMorvaFontTable::WriteToFile(VResourceFile& file) const {
  VMemHandle handle = 0;
  VHandleStream stream(handle);
  // A zero handle means the stream has nothing to write into.
  if (handle == 0) return false;
  bool written = stream.OpenWrite() == 0 && Write(stream);
  // CloseWrite is evaluated before `written`, so the stream is closed even after a failed write.
  written = stream.CloseWrite(1) == 0 && written;
  if (written) {
    const uint32_t size = gMemoryMgr->GetHandleSize(handle);
    const void* data = gMemoryMgr->LockHandle(handle);
    written = data != nullptr && file.ReplaceResource(kFontTableResourceType, 0, data, size);
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool xMorvaFontTable::ReadFromFile(VResourceFile& file) {
  uint8_t owned = 0;
  VResourceRef ref = file.GetResource(kFontTableResourceType, 0, &owned);
  if (ref == 0) return false;
  const uint32_t size = file.GetResourceSize(ref);
  const void* data = file.LockResource(ref);
  bool answer = false;
  if (data != nullptr) {
    VMemoryStream stream(data, size);
    answer = stream.OpenRead() == 0 && Read(stream);
    stream.CloseRead();
    file.UnlockResource(ref);
  }
  // The resource is released only when GetResource reported it as ours to release.
  if (owned) file.ReleaseResource(ref);
  return answer;
}
