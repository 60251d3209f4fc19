// The environment queries of the Toolbox emulation library.
#include "platform/toolbox/TbxEnvironment.h"

#include <strings.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/GdiFont.h"
#include "platform/gdi/fonts/GdiFontLibrary.h"
#include "platform/toolbox/TbxHandleLocker.h"
#include "platform/win32/WinInput.h"
#include "platform/win32/WinWindowState.h"

namespace Tbx {

namespace {
// Gestalt returns this value unchanged for the system-version selector.
constexpr int32_t kNewestFamily = 7;
// GetFNum matches this name in any ASCII case to family 0, and GetFontName turns 0 back into it,
// so it never takes a number from the font library.
constexpr const char* kSystemFontName = "MS Sans Serif";
// SyncDevices asks for at most this many screens and cuts a larger count down to it, so its stack
// array is never overrun.
constexpr int kMaxScreens = 16;

// Guards the random seed, the main window record and the device list; the beep and call counters
// are atomics and work without it.
std::mutex gEnvironmentMutex;
int32_t gRandomSeed = 1;
std::atomic<int32_t> gBeeps{0};

bool gHasMainWindowRecord = false;
MainWindowRecord gMainWindowRecord{};

// One handle per screen, the first for the main screen, each holding a GDevice record that
// SyncDevices refreshes on every device query.
std::vector<GDHandle> gDevices;

// Ticks run at 60 a second: 500 ms gives 500 * 60 / 1000 = 30. The 64-bit product keeps values
// above about 71.5 million ms from overflowing.
uint32_t MillisecondsToTicks(uint32_t milliseconds) {
  return static_cast<uint32_t>(uint64_t{milliseconds} * 60 / 1000);
}

// Rect fields are 16-bit, so a screen coordinate outside that range is pinned to its end: 40000
// becomes 32767.
int16_t Clamp16(LONG v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Brings the device records in line with the screens; the caller holds the
// lock. The handles stay when the number of screens does not change.
void SyncDevices() {
  RECT screens[kMaxScreens];
  int count = GetHeadlessScreens(screens, kMaxScreens);
  if (count > kMaxScreens) count = kMaxScreens;
  // When the number of screens changes, every old handle is disposed and new ones are made; an old
  // handle then no longer matches in ReadDevice.
  if (static_cast<int>(gDevices.size()) != count) {
    for (GDHandle h : gDevices) DisposeHandle(h);
    gDevices.clear();
    for (int i = 0; i < count; ++i) {
      GDHandle h = NewHandle(sizeof(GDevice));
      // A failed allocation leaves fewer handles than screens; the loop below covers only the
      // handles, so it stays within the count filled in.
      if (h == 0) break;
      gDevices.push_back(h);
    }
  }
  for (size_t i = 0; i < gDevices.size(); ++i) {
    GDevice record{};
    // Each record links to the next handle and the last one to 0, which ends a walk through
    // GetNextDevice.
    record.gdNextGD = i + 1 < gDevices.size() ? gDevices[i + 1] : 0;
    record.gdRect = Rect{Clamp16(screens[i].top), Clamp16(screens[i].left),
                         Clamp16(screens[i].bottom), Clamp16(screens[i].right)};
    // Every record is marked active, and only the first is marked as the main screen.
    record.gdFlags = static_cast<uint16_t>((1u << screenActive) | (i == 0 ? 1u << mainScreen : 0u));
    HandleLocker data(gDevices[i]);
    if (data) std::memcpy(data.Data(), &record, sizeof record);
  }
}

// Syncs first, so the copy matches the current screens; false for a handle not in the list or one
// that cannot be locked.
bool ReadDevice(GDHandle device, GDevice* record) {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  SyncDevices();
  for (GDHandle h : gDevices) {
    if (h != device) continue;
    HandleLocker data(h);
    if (data) std::memcpy(record, data.Data(), sizeof *record);
    return bool(data);
  }
  return false;
}

}  // namespace

OSErr Gestalt(uint32_t selector, int32_t* response) {
  if (response == nullptr) return -50;  // paramErr
  switch (selector) {
    case gestaltSystemVersion:
      *response = kNewestFamily;
      return noErr;
    default:
      return gestaltUndefSelectorErr;
  }
}

uint32_t GetDblTime() { return MillisecondsToTicks(::GetDoubleClickTime()); }
uint32_t GetCaretBlinkTime() { return MillisecondsToTicks(::GetCaretBlinkTime()); }

// Each call multiplies the seed by 16807 modulo 2^31 - 1 and returns its low 16 bits: seed 1 gives
// 16807, then 282475249, whose low bits give 15089.
int16_t Random() {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  // The seed stays in 1 .. 2^31 - 2; 0 would stay 0 forever.
  int64_t seed = gRandomSeed <= 0 ? 1 : gRandomSeed;
  seed = seed * 16807 % 0x7FFFFFFF;
  gRandomSeed = static_cast<int32_t>(seed);
  const auto value = static_cast<int16_t>(seed & 0xFFFF);
  // Keeps results within -32767 .. 32767.
  return value == -32768 ? 0 : value;
}

// Stored as given; a zero or negative seed becomes 1 at the next Random.
void SetRandomSeed(int32_t seed) {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  gRandomSeed = seed;
}

int32_t GetRandomSeed() {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  return gRandomSeed;
}

// No sound is made; the beep is only counted for CountBeeps.
void SysBeep(int16_t) { ++gBeeps; }
int32_t CountBeeps() { return gBeeps.load(); }

namespace {
std::atomic<int32_t> gCalls3028{0};
std::atomic<int32_t> gLast3028{0};
}  // namespace

void EmulatorCall3028(int32_t value) {
  gLast3028 = value;
  ++gCalls3028;
}

int32_t CountEmulatorCall3028(int32_t* lastValue) {
  if (lastValue != nullptr) *lastValue = gLast3028.load();
  return gCalls3028.load();
}

// A family's number is its place in the list the system's font enumeration
// gives, from 1; a name finds it by the font library's index of the names.
void GetFNum(const uint8_t* name, int16_t* familyId) {
  if (familyId == nullptr) return;
  *familyId = 0;
  if (name == nullptr) return;
  // The name is a Pascal string whose first byte holds its length.
  const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
  if (strcasecmp(wanted.c_str(), kSystemFontName) == 0) return;
  const auto library = GdiFonts::FontLibrary::Get();
  const GdiFonts::FamilyInfo* family = library->FindFamily(wanted);
  if (family == nullptr) return;
  // The number comes from pointer arithmetic, so FindFamily must return an element of Families();
  // the third family gets 3.
  const size_t index = size_t(family - library->Families().data());
  // A family beyond 32767 places does not fit an int16_t and keeps 0.
  if (index < 32767) *familyId = static_cast<int16_t>(index + 1);
}

// A negative or out-of-range number gives an empty name. The result is cut to 255 bytes for its
// length byte, so name must hold 256.
void GetFontName(int16_t familyId, uint8_t* name) {
  if (name == nullptr) return;
  name[0] = 0;
  std::string found;
  if (familyId == 0) {
    found = kSystemFontName;
  } else if (familyId > 0) {
    const auto library = GdiFonts::FontLibrary::Get();
    const std::vector<GdiFonts::FamilyInfo>& families = library->Families();
    if (static_cast<size_t>(familyId) <= families.size()) found = families[size_t(familyId) - 1].name;
  }
  const size_t length = found.size() > 255 ? 255 : found.size();
  name[0] = static_cast<uint8_t>(length);
  std::memcpy(name + 1, found.data(), length);
}

bool PtInRect(Point point, const Rect* rect) {
  if (rect == nullptr) return false;
  // The rectangle is half-open: a point on its bottom or right edge is outside.
  return point.v >= rect->top && point.v < rect->bottom && point.h >= rect->left &&
         point.h < rect->right;
}

bool SectRect(const Rect* a, const Rect* b, Rect* result) {
  if (a == nullptr || b == nullptr || result == nullptr) return false;
  Rect r;
  r.top = a->top > b->top ? a->top : b->top;
  r.left = a->left > b->left ? a->left : b->left;
  r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
  r.right = a->right < b->right ? a->right : b->right;
  // Rectangles that only touch, such as {0,0,10,10} and {10,0,20,10}, give top 10 and bottom 10,
  // which is empty.
  if (r.top >= r.bottom || r.left >= r.right) {
    *result = Rect{0, 0, 0, 0};
    return false;
  }
  *result = r;
  return true;
}

GDHandle GetMainDevice() {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  SyncDevices();
  return gDevices.empty() ? 0 : gDevices.front();
}

GDHandle GetDeviceList() { return GetMainDevice(); }

GDHandle GetNextDevice(GDHandle device) {
  GDevice record;
  return ReadDevice(device, &record) ? record.gdNextGD : 0;
}

bool TestDeviceAttribute(GDHandle device, int16_t attribute) {
  GDevice record;
  // The attribute is a bit number of gdFlags; anything outside 0..15 answers false.
  if (attribute < 0 || attribute > 15 || !ReadDevice(device, &record)) return false;
  return (record.gdFlags >> attribute) & 1u;
}

bool GetDeviceRect(GDHandle device, Rect* rect) {
  GDevice record;
  if (rect == nullptr || !ReadDevice(device, &record)) return false;
  *rect = record.gdRect;
  return true;
}

void* EmulatorGetSystemObject(int32_t, int32_t selector, int32_t) {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  // The pointer is to the single static record, which a later SetMainWindowRecord overwrites in
  // place.
  if (selector == kSystemObjectMainWindow && gHasMainWindowRecord) return &gMainWindowRecord;
  return nullptr;
}

void SetMainWindowRecord(void* instance, HWND window) {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  gMainWindowRecord = MainWindowRecord{0, 0, instance, window};
  gHasMainWindowRecord = true;
}

void ClearMainWindowRecord() {
  std::lock_guard<std::mutex> lock(gEnvironmentMutex);
  gHasMainWindowRecord = false;
  gMainWindowRecord = MainWindowRecord{};
}

}  // namespace Tbx
