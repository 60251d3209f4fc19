// VIntlMgr's life cycle: choosing the language, loading the twelve text tables
// from the resource chain into memory-manager handles, and releasing them.
#include "framework/core/intl/VIntlMgr.h"

#include <atomic>

#include "framework/core/intl/TextTables.h"
#include "framework/core/intl/UserLanguage.h"
#include "framework/core/intl/VIntlMgrTableUse.h"
#include "framework/core/memory/VHandleLocker.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "platform/toolbox/TbxHandleLocker.h"
#include "platform/toolbox/TbxResources.h"

// Null until StartIntl creates the manager; the case mapping in VString.cpp checks it and falls
// back to the ASCII letters while it is null.
VIntlMgr* gIntlMgr = nullptr;

namespace {

// The resource type of each table slot, in slot order.
constexpr uint32_t kSlotTypes[VIntlMgr::kTableCount] = {
    FourCC("macu"), FourCC("umac"), FourCC("winu"), FourCC("uwin"),
    FourCC("lwrn"), FourCC("lwra"), FourCC("uprn"), FourCC("upra"),
    FourCC("uset"), FourCC("uset"), FourCC("uset"), FourCC("uset")};

// Script codes by language identifier. Script 0 is Roman, 1 Japanese, 2
// traditional and 3 simplified Chinese, 4 Korean, 5 Arabic, 6 Hebrew, 7
// Greek, 8 Cyrillic, 9 Central European, 10 Croatian, 11 Icelandic, 12
// Farsi, 13 Romanian, 14 Thai, 15 Vietnamese, 16 Turkish; 17, Baltic, has
// no Macintosh script and is chosen by Windows alone (WindowsScriptOfLanguage
// and a font's character set).
struct LanguageScript {
  uint16_t language;
  uint8_t script;
};

// ScriptOfLanguage walks this list from the top and answers the first entry whose language
// matches, so grouping the entries by script only eases reading; a language absent here has no
// script (-1).
constexpr LanguageScript kLanguageScripts[] = {
    {0x0403, 0},  {0x0406, 0},  {0x0407, 0},  {0x0409, 0},  {0x040A, 0},  {0x040B, 0},
    {0x040C, 0},  {0x0410, 0},  {0x0413, 0},  {0x0414, 0},  {0x0416, 0},  {0x041C, 0},
    {0x041D, 0},  {0x0421, 0},  {0x042D, 0},  {0x0436, 0},  {0x0807, 0},  {0x0809, 0},
    {0x080A, 0},  {0x080C, 0},  {0x0810, 0},  {0x0813, 0},  {0x0814, 0},  {0x0816, 0},
    {0x081D, 0},  {0x0C07, 0},  {0x0C09, 0},  {0x0C0A, 0},  {0x0C0C, 0},  {0x1007, 0},
    {0x1009, 0},  {0x100A, 0},  {0x100C, 0},  {0x1407, 0},  {0x1409, 0},  {0x140A, 0},
    {0x140C, 0},  {0x1809, 0},  {0x180A, 0},  {0x1C09, 0},  {0x1C0A, 0},  {0x2009, 0},
    {0x200A, 0},  {0x2409, 0},  {0x240A, 0},  {0x2809, 0},  {0x280A, 0},  {0x2C09, 0},
    {0x2C0A, 0},  {0x300A, 0},  {0x340A, 0},  {0x380A, 0},  {0x3C0A, 0},  {0x400A, 0},
    {0x440A, 0},  {0x480A, 0},  {0x4C0A, 0},  {0x500A, 0},
    {0x0411, 1},
    {0x0404, 2},  {0x1004, 2},
    {0x0804, 3},  {0x0C04, 3},
    {0x0412, 4},  {0x0812, 4},
    {0x0401, 5},  {0x0801, 5},  {0x0C01, 5},  {0x1001, 5},  {0x1401, 5},  {0x1801, 5},
    {0x1C01, 5},  {0x2001, 5},  {0x2401, 5},  {0x2801, 5},  {0x2C01, 5},  {0x3001, 5},
    {0x3401, 5},  {0x3801, 5},  {0x3C01, 5},  {0x4001, 5},
    {0x040D, 6},
    {0x0408, 7},
    {0x0402, 8},  {0x0419, 8},  {0x0422, 8},  {0x0423, 8},  {0x0C1A, 8},
    {0x0405, 9},  {0x040E, 9},  {0x0415, 9},  {0x041B, 9},  {0x0425, 9},  {0x0426, 9},
    {0x0427, 9},  {0x081A, 9},
    {0x041A, 10}, {0x0424, 10},
    {0x040F, 11}, {0x0438, 11},
    {0x0429, 12},
    {0x0418, 13},
    {0x041E, 14},
    {0x042A, 15},
    {0x041F, 16},
};

}  // namespace

// A new manager has no language chosen and every slot empty: zero-initializing fTables gives each
// slot a zero handle and a null pointer. The wildcard is '@' and enabled. Taking an edition here
// gives even a manager with no tables an edition no other manager holds.
VIntlMgr::VIntlMgr()
    : fLanguage(kLanguageNotChosen), fWildcard(u'@'), fWildcardEnabled(1), fTables{} {
  NewTablesEdition();
}

void VIntlMgr::NewTablesEdition() {
  // One counter serves every manager and is incremented atomically. The first edition handed out
  // is 1, so the field's initial 0 never matches an edition taken here, and two managers never
  // share one.
  static std::atomic<uint64_t> sEditions{0};
  fTablesEdition = ++sEditions;
}

VIntlMgr::~VIntlMgr() { ReleaseTables(); }

// The resource stays locked only while its bytes are copied; the inner block ends the lock before
// ReleaseResource, so the resource is never released while locked. A negative size, or a non-empty
// resource whose lock gives no data, yields 0, as a missing resource does.
VMemHandle VIntlMgr::LoadTable(uint32_t type, int16_t id) {
  Tbx::Handle resource = Tbx::GetResource(type, id);
  if (resource == 0) return 0;
  VMemHandle copy = 0;
  {
    Tbx::HandleLocker bytes(resource);
    int32_t size = Tbx::GetHandleSize(resource);
    if (size >= 0 && (bytes || size == 0)) {
      copy = gMemoryMgr->NewHandleFromData(bytes.Data(), uint32_t(size));
    }
  }
  Tbx::ReleaseResource(resource);
  return copy;
}

// Each call takes a new edition and resolves the language before any slot is touched. Slots that
// already hold a handle are kept, so a second call with another language only fills the slots the
// first call left empty; StartIntl completes a partial load with United States English this way.
int32_t VIntlMgr::LoadTables(int32_t language) {
  NewTablesEdition();
  fLanguage = language;
  ResolveLanguage();

  int32_t script = ScriptOfLanguage(fLanguage);
  // A language not listed is retried with its low ten bits kept and 0x400 set: 0x4409 becomes
  // 0x0009 | 0x400 = 0x0409, of script 0. If that is still unlisted, script stays -1.
  if (script == -1) script = ScriptOfLanguage((fLanguage & 0x3FF) | 0x400);
  // A language of no script asks for id -1, which holds no table.
  const int16_t scriptId = int16_t(script);

  // The three loops depend on the enum order. Slots 0 to 3 are the conversion tables, loaded by
  // script code.
  for (int32_t slot = kMacToUni; slot <= kUniToWin; ++slot) {
    if (fTables[slot].handle == 0) fTables[slot].handle = LoadTable(kSlotTypes[slot], scriptId);
    if (fTables[slot].handle == 0) return kIntlTableMissing;
  }
  // Case tables: the language's own, else those of id 0.
  for (int32_t slot = kLowerPlain; slot <= kUpperNoAccents; ++slot) {
    if (fTables[slot].handle == 0) {
      // Case tables are looked up by the language identifier itself, cut to 16 bits, with id 0 as
      // the shared fallback.
      fTables[slot].handle = LoadTable(kSlotTypes[slot], int16_t(fLanguage));
      if (fTables[slot].handle == 0) fTables[slot].handle = LoadTable(kSlotTypes[slot], 0);
    }
    if (fTables[slot].handle == 0) return kIntlTableMissing;
  }
  for (int32_t slot = kSet0; slot <= kSet3; ++slot) {
    if (fTables[slot].handle == 0) {
      // Slot kSet0 + n loads 'uset' id n, for n from 0 to 3.
      fTables[slot].handle = LoadTable(kSlotTypes[slot], int16_t(slot - kSet0));
    }
    if (fTables[slot].handle == 0) return kIntlTableMissing;
  }
  return 0;
}

void VIntlMgr::ResolveLanguage() {
  // NotChosen is treated as the user's default. The user and system defaults are then replaced by
  // the 16-bit language the platform reports, so only concrete identifiers remain after this call.
  if (fLanguage == kLanguageNotChosen) fLanguage = kLanguageUserDefault;
  if (fLanguage == kLanguageUserDefault) {
    fLanguage = UserDefaultLanguage() & 0xFFFF;
  } else if (fLanguage == kLanguageSystemDefault) {
    fLanguage = SystemDefaultLanguage() & 0xFFFF;
  }
}

// A slot still locked by a TableUse is unlocked before disposal and its pointer cleared. The
// per-script Windows tables are disposed too, and the memo of scripts without a table is reset, so
// a later ScriptWinTable asks the resources again. The new edition keeps keys made before this
// call from matching keys made after it.
void VIntlMgr::ReleaseTables() {
  NewTablesEdition();
  // Release order: the conversion tables, upper case, lower case, the sets.
  static constexpr TableSlot kOrder[kTableCount] = {
      kMacToUni,  kUniToMac,       kWinToUni, kUniToWin, kUpperPlain, kUpperNoAccents,
      kLowerPlain, kLowerNoAccents, kSet0,     kSet1,     kSet2,       kSet3};
  for (TableSlot slot : kOrder) {
    Slot& s = fTables[slot];
    if (s.pointer != nullptr) {
      gMemoryMgr->UnlockHandle(s.handle);
      s.pointer = nullptr;
    }
    if (s.handle != 0) {
      gMemoryMgr->DisposeHandle(s.handle);
      s.handle = 0;
    }
  }
  for (VMemHandle& handle : fScriptWinTables) {
    if (handle != 0) gMemoryMgr->DisposeHandle(handle);
    handle = 0;
  }
  fScriptsWithoutWinTable = 0;
}

int32_t VIntlMgr::ScriptOfLanguage(int32_t language) {
  for (const LanguageScript& entry : kLanguageScripts) {
    if (entry.language == language) return entry.script;
  }
  return -1;
}

int32_t VIntlMgr::WindowsScriptOfLanguage(int32_t language) {
  // Estonian, Latvian and Lithuanian: Central European on the Macintosh,
  // Baltic (1257) on Windows.
  if (language == 0x0425 || language == 0x0426 || language == 0x0427) return 17;
  // Any other language falls through to its Macintosh script.
  return ScriptOfLanguage(language);
}

int32_t VIntlMgr::ScriptOfWindowsCharSet(int32_t charSet) {
  switch (charSet) {
    case 0: return 0;     // ANSI, 1252
    case 128: return 1;   // Shift JIS, 932
    case 136: return 2;   // Big5, 950
    case 134: return 3;   // GB 2312, 936
    case 129: return 4;   // Hangul, 949
    case 178: return 5;   // Arabic, 1256
    case 177: return 6;   // Hebrew, 1255
    case 161: return 7;   // Greek, 1253
    case 204: return 8;   // Russian, 1251
    case 238: return 9;   // Eastern Europe, 1250
    case 222: return 14;  // Thai, 874
    case 163: return 15;  // Vietnamese, 1258
    case 162: return 16;  // Turkish, 1254
    case 186: return 17;  // Baltic, 1257
    default: return -1;
  }
}

int32_t VIntlMgr::ScriptOfWindowsCodePage(int32_t codePage) {
  switch (codePage) {
    case 1252: return 0;
    case 932: return 1;
    case 950: return 2;
    case 936: return 3;
    case 949: return 4;
    case 1256: return 5;
    case 1255: return 6;
    case 1253: return 7;
    case 1251: return 8;
    case 1250: return 9;
    case 874: return 14;
    case 1258: return 15;
    case 1254: return 16;
    case 1257: return 17;
    default: return -1;
  }
}

// Script codes outside 0 to 17 answer 0. A failed load sets the script's bit, so each missing
// table is asked of the resources only once; script 17 sets bit 1 << 17 = 0x20000. A loaded handle
// stays in fScriptWinTables until ReleaseTables.
VMemHandle VIntlMgr::ScriptWinTable(int32_t script) {
  if (script < 0 || script >= kScriptCount) return 0;
  const uint32_t bit = uint32_t(1) << script;
  if ((fScriptsWithoutWinTable & bit) != 0) return 0;
  VMemHandle& handle = fScriptWinTables[script];
  if (handle == 0) handle = LoadTable(kSlotTypes[kWinToUni], int16_t(script));
  if (handle == 0) fScriptsWithoutWinTable |= bit;
  return handle;
}

uint32_t VIntlMgr::ScriptWinMaxBytes(int32_t script) {
  const VMemHandle handle = ScriptWinTable(script);
  if (handle == 0) return 0;
  VHandleLocker lock(handle);
  const TextTables::Table table{lock.As<uint8_t>(), gMemoryMgr->GetHandleSize(handle)};
  return table.data != nullptr ? TextTables::MaxBytes(table) : 0;
}

bool VIntlMgr::ScriptWinCharToUni(int32_t script, const uint8_t* src, size_t available, char16_t& unit,
                                  size_t& consumed) {
  // Set before any exit, so that even a failure reports one byte consumed and a caller can step
  // past it.
  consumed = 1;
  const VMemHandle handle = ScriptWinTable(script);
  if (handle == 0) return false;
  VHandleLocker lock(handle);
  const TextTables::Table table{lock.As<uint8_t>(), gMemoryMgr->GetHandleSize(handle)};
  return table.data != nullptr && TextTables::ByteToUni(table, src, available, unit, consumed);
}

bool VIntlMgr::ScriptWinToUni(int32_t script, const uint8_t* src, size_t count, char16_t* dst) {
  const VMemHandle handle = ScriptWinTable(script);
  if (handle == 0) return false;
  VHandleLocker lock(handle);
  const TextTables::Table table{lock.As<uint8_t>(), gMemoryMgr->GetHandleSize(handle)};
  // Only single-byte code pages qualify; a double-byte table gives false with nothing written.
  // Each byte is then converted alone, with one byte available, and a failure writes 0.
  if (table.data == nullptr || TextTables::MaxBytes(table) != 1) return false;
  for (size_t i = 0; i < count; ++i) {
    char16_t unit = 0;
    size_t consumed = 1;
    dst[i] = TextTables::ByteToUni(table, src + i, 1, unit, consumed) ? unit : 0;
  }
  return true;
}

VMemHandle VIntlMgr::GetTableHandle(TableSlot slot) const {
  // An out-of-range slot answers 0, as an empty slot does.
  if (slot < 0 || slot >= kTableCount) return 0;
  return fTables[slot].handle;
}

// ---- Table use: lock on demand, so that nested operations share one lock
// and every table is unlocked again between top-level calls.

VIntlMgr::TableUse::TableUse(VIntlMgr& manager, TableSlot slot)
    : fSlot(manager.fTables[slot]), fLock(fSlot.pointer == nullptr ? fSlot.handle : 0) {
  // Only the outermost use of a slot locks it. A nested use finds the pointer already set, passes
  // 0 to its lock and reads through the same pointer. An empty slot leaves fTable unset by this
  // constructor; a locked slot gives fTable the pointer and the handle's size.
  if (fSlot.handle == 0) return;
  if (fLock) fSlot.pointer = fLock.As<uint8_t>();
  fTable.data = fSlot.pointer;
  fTable.size = fSlot.pointer != nullptr ? gMemoryMgr->GetHandleSize(fSlot.handle) : 0;
}

VIntlMgr::TableUse::~TableUse() {
  // The slot forgets the address before the lock is given back.
  if (fLock) fSlot.pointer = nullptr;
}

// Any missing table of the user's language is reported as false, even after United States English
// fills the gap; the result of the fallback load is not checked. The manager is created and stored
// whatever the outcome.
bool StartIntl() {
  gIntlMgr = new VIntlMgr();
  if (gIntlMgr->LoadTables(kLanguageUserDefault) == kIntlTableMissing) {
    gIntlMgr->LoadTables(kLanguageUSEnglish);
    return false;
  }
  return true;
}
