// The system environment's font lists: the families of the screen and of the
// default printer, with a copy of each family's record in the font records.
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>

#include "framework/core/containers/VStringArray.h"
#include "framework/system/environment/VFontRecords.h"
#include "framework/system/environment/VSystemServices.h"
#include "platform/gdi/GdiExtra.h"
#include "platform/gdi/GdiFont.h"
#include "platform/toolbox/TbxEnvironment.h"
#include "platform/win32/WinCommonDialogs.h"
#include "platform/win32/WinWindowState.h"

namespace {

struct Pass {
  VSystemServices* services;
  bool printer;
  std::unordered_set<std::string>* listed;
};

// A face name as the lists compare it, for the set of names listed.
std::string ListedKey(const char* face) {
  std::string key(face);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Sorts a list of names, which the enumeration gives in their order: a list
// whose every name already sorts before the next is left as the sort would
// leave it.
void SortNames(VStringArray& names) {
  for (int32_t i = 2; i <= names.Count(); ++i) {
    const VString* before = names.GetAt(i - 1);
    const VString* after = names.GetAt(i);
    if (before == nullptr || after == nullptr || before->Compare(*after, false) >= 0) {
      names.Sort(false);
      return;
    }
  }
}

// The three texts of a DEVNAMES block, each checked to end inside it.
bool DeviceTexts(const uint8_t* names, SIZE_T size, const char*& driver, const char*& device,
                 const char*& output) {
  if (names == nullptr || size < sizeof(DEVNAMES)) return false;
  DEVNAMES header;
  std::memcpy(&header, names, sizeof header);
  auto text = [&](WORD offset, const char*& out) {
    if (offset >= size || std::memchr(names + offset, 0, size - offset) == nullptr) return false;
    out = reinterpret_cast<const char*>(names + offset);
    return true;
  };
  return text(header.wDriverOffset, driver) && text(header.wDeviceOffset, device) &&
         text(header.wOutputOffset, output);
}

}  // namespace

void VSystemServices::LoadFontLists() {
  // The callback always asks to go on.
  const FONTENUMPROCA callback = [](const LOGFONTA* font, const TEXTMETRICA*, DWORD,
                                    LPARAM data) -> int {
    auto* pass = reinterpret_cast<Pass*>(data);
    if (font == nullptr) return 1;
    // A name the screen listed (in any case) is met at once in the printer's
    // pass; AddFontFamily compares any other with the list's own comparison.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font->lfFaceName, LF_FACESIZE);
    std::string key = ListedKey(face);
    if (pass->printer && pass->listed->count(key) != 0) return 1;
    pass->services->AddFontFamily(font, pass->printer);
    if (!pass->printer) pass->listed->insert(std::move(key));
    return 1;
  };
  // The families are enumerated by their names, which the font configuration
  // tells without reading a font file; a record's measures are read when it
  // is first looked for (AddFontRecordToDescribe).
  std::unordered_set<std::string> listed;

  // The screen, on a device context of the top window.
  HWND top = GetTopWindow(nullptr);
  if (HDC screen = GetDC(top)) {
    Pass pass{this, false, &listed};
    GdiExtraEnumFontFamilyNames(screen, callback, reinterpret_cast<LPARAM>(&pass));
    ReleaseDC(top, screen);
  }

  // The default printer, when there is one.
  PAGESETUPDLGA setup{};
  setup.lStructSize = sizeof setup;
  setup.Flags = PSD_RETURNDEFAULT;
  if (PageSetupDlgA(&setup)) {
    const void* mode = GlobalLock(setup.hDevMode);
    const auto* names = static_cast<const uint8_t*>(GlobalLock(setup.hDevNames));
    const char* driver = nullptr;
    const char* device = nullptr;
    const char* output = nullptr;
    if (DeviceTexts(names, GlobalSize(setup.hDevNames), driver, device, output)) {
      if (HDC printer = CreateICA(driver, device, output, static_cast<const DEVMODEA*>(mode))) {
        Pass pass{this, true, &listed};
        GdiExtraEnumFontFamilyNames(printer, callback, reinterpret_cast<LPARAM>(&pass));
        DeleteDC(printer);
      }
    }
    GlobalUnlock(setup.hDevMode);
    GlobalUnlock(setup.hDevNames);
    GlobalFree(setup.hDevMode);
    GlobalFree(setup.hDevNames);
  }

  SortNames(*fAllFonts);
  SortNames(*fScalableFonts);
  fAllFontsIndex.Forget();
}

void VSystemServices::AddFontFamily(const void* record, bool printerPass) {
  ENUMLOGFONTA font;
  std::memcpy(&font, record, sizeof font);
  // The face name need not end inside its 32 bytes.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font.elfLogFont.lfFaceName, LF_FACESIZE);
  VStr<LF_FACESIZE> name;
  name.SetAnsiCText(face);
  // The printer's pass adds only what the screen lacks.
  if (printerPass && fAllFonts->Find(name) > 0) return;
  AddFontRecordToDescribe(font);
  if (font.elfLogFont.lfOutPrecision >= 2) {
    fScalableFonts->AppendObject(static_cast<VString*>(name.Clone()), false);
  }
  fAllFonts->AppendObject(static_cast<VString*>(name.Clone()), false);
}

VStringArray* VSystemServices::GetFontList(bool all) const {
  return all ? fAllFonts.get() : fScalableFonts.get();
}

int32_t VSystemServices::FindFontName(const VString& name) const { return fAllFontsIndex.Find(*fAllFonts, name); }

int16_t VSystemServices::GetFontNumber(const VString& name) {
  uint8_t pascal[256];
  name.GetPText(pascal, 255, 0);
  int16_t number = 0;
  Tbx::GetFNum(pascal, &number);
  return number;
}

void VSystemServices::GetFontName(int16_t number, VString& out) {
  uint8_t pascal[256];
  Tbx::GetFontName(number, pascal);
  out.SetMacPText(pascal);
}
