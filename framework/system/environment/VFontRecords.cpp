// The global list of font records.
#include "framework/system/environment/VFontRecords.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/containers/VChainListOf.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/WinGdi.h"

// Made by the first successful AddCopy together with gRecordIndex, and deleted by FreeFontRecords.
// Each entry points at a block of the memory manager that holds one record copy, in the order the
// records were added.
VFontRecordList* gFontRecords = nullptr;

namespace {

// The records by their face names (lower-cased, as far as a record holds
// them), the first of each name; and the records still to be described.
struct RecordIndex {
  // Keyed by NameKey of the face name the record had when it was added. emplace never replaces an
  // existing key, so a later record with the same name stays in the list but is never found by
  // name.
  std::unordered_map<std::string, ENUMLOGFONTA*> byName;
  // Holds the records added through AddFontRecordToDescribe that FindFontRecord has not yet filled
  // in; an entry is erased before its record is described.
  std::unordered_set<const ENUMLOGFONTA*> toDescribe;
};
// Made and deleted together with gFontRecords; its pointers refer into the list's blocks, so it
// must never outlive them.
RecordIndex* gRecordIndex = nullptr;

// strnlen stops at LF_FACESIZE, so a face name that fills its 32 bytes without a terminating null
// is not read past them. Bytes are cast to unsigned char before tolower, because tolower is
// undefined for negative values. For example, "Arial" and "ARIAL" give the same key, "arial".
std::string NameKey(const char* faceName) {
  std::string key(faceName, strnlen(faceName, LF_FACESIZE));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

ENUMLOGFONTA* AddCopy(const ENUMLOGFONTA& record) {
  // Without a memory manager nothing is created and null is returned. If NewBlock fails, the list
  // and the index may already have been made.
  if (gMemoryMgr == nullptr) return nullptr;
  if (gFontRecords == nullptr) gFontRecords = new VFontRecordList();
  if (gRecordIndex == nullptr) gRecordIndex = new RecordIndex();
  auto* copy = static_cast<ENUMLOGFONTA*>(gMemoryMgr->NewBlock(sizeof(ENUMLOGFONTA)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, &record, sizeof(ENUMLOGFONTA));
  gFontRecords->AddLast(&copy);
  // Only the first record of a name enters the index, and it is keyed by the block's copy of the
  // name.
  gRecordIndex->byName.emplace(NameKey(copy->elfLogFont.lfFaceName), copy);
  return copy;
}

// The first record the enumeration of the family gives, over the one of names.
void Describe(ENUMLOGFONTA& record) {
  // A memory device context compatible with the screen, used only to run the enumeration.
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  // One byte longer than the field and zeroed, so the name passed to EnumFontFamiliesA always ends
  // with a null, even when all 32 bytes are used.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, record.elfLogFont.lfFaceName, LF_FACESIZE);
  // The callback copies the enumeration's first answer over the record and returns 0 to stop
  // there. If the family gives no answer, the record keeps what it had.
  EnumFontFamiliesA(
      dc, face,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
        // For this enumeration the LOGFONTA is the head of a whole ENUMLOGFONTA, so the full
        // record size is copied.
        std::memcpy(reinterpret_cast<ENUMLOGFONTA*>(data), font, sizeof(ENUMLOGFONTA));
        return 0;
      },
      reinterpret_cast<LPARAM>(&record));
  DeleteDC(dc);
}

}  // namespace

bool AddFontRecord(const ENUMLOGFONTA& record) { return AddCopy(record) != nullptr; }

bool AddFontRecordToDescribe(const ENUMLOGFONTA& record) {
  ENUMLOGFONTA* copy = AddCopy(record);
  // A non-null copy means AddCopy has made gRecordIndex, so it can be used here without a check.
  if (copy != nullptr) gRecordIndex->toDescribe.insert(copy);
  return copy != nullptr;
}

const ENUMLOGFONTA* FindFontRecord(const char* faceName) {
  // Null until a record has been added, and null after FreeFontRecords.
  if (gFontRecords == nullptr || gRecordIndex == nullptr || faceName == nullptr) return nullptr;
  const auto found = gRecordIndex->byName.find(NameKey(faceName));
  if (found == gRecordIndex->byName.end()) return nullptr;
  ENUMLOGFONTA* record = found->second;
  // erase returns 1 only the first time, so each record is described at most once; later lookups
  // get the already filled record. The index key stays the name given when the record was added.
  if (gRecordIndex->toDescribe.erase(record) != 0) Describe(*record);
  return record;
}

int32_t CountFontRecords() { return gFontRecords != nullptr ? gFontRecords->Count() : 0; }

void FreeFontRecords() {
  if (gFontRecords == nullptr) return;
  // Each round takes the first record, then removes the entry at position 1 before the block is
  // disposed.
  while (gFontRecords->Count() > 0) {
    ENUMLOGFONTA* record = gFontRecords->First();
    gFontRecords->RemoveAt(1, true);
    // Without a memory manager the blocks are left undisposed, but the list and the index are
    // still deleted.
    if (record != nullptr && gMemoryMgr != nullptr) gMemoryMgr->DisposeBlock(record);
  }
  delete gFontRecords;
  gFontRecords = nullptr;
  // Deleted after the blocks it points at; a later AddCopy makes both the list and the index anew.
  delete gRecordIndex;
  gRecordIndex = nullptr;
}
