// The font cache entries with their width pages, the cache lists, and the
// face-name descriptors the GDI fonts are built from.
#include "graphics/VCharWidthCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/core/memory/VMemoryMgr.h"
#include "graphics/GraphicsHooks.h"
#include "graphics/VPort.h"
#include "platform/gdi/GdiExtra.h"
#include "platform/gdi/GdiFont.h"

VFontCache* gFontCache = nullptr;

namespace {

uint32_t gFontCacheGeneration = 0;

// The descriptors, in the order they were added, with an index of their face
// names (lower-cased, at most 31 characters: the first of each name) and the
// installed faces' descriptors still to be described.
struct DescriptorList {
  std::vector<std::unique_ptr<LOGFONTA>> all;
  std::unordered_map<std::string, LOGFONTA*> byName;
  std::unordered_set<const LOGFONTA*> toDescribe;
  // Descriptors of the faces in other character sets (FontDescriptorInCharSet),
  // by the face's descriptor and the set.
  std::vector<std::unique_ptr<LOGFONTA>> inSets;
  std::map<std::pair<const LOGFONTA*, BYTE>, LOGFONTA*> bySet;
};
DescriptorList* gDescriptors = nullptr;

std::string FaceKey(const char* faceName) {
  std::string key(faceName, strnlen(faceName, LF_FACESIZE - 1));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

LOGFONTA* AddDescriptor(const LOGFONTA& record) {
  gDescriptors->all.push_back(std::make_unique<LOGFONTA>(record));
  LOGFONTA* added = gDescriptors->all.back().get();
  gDescriptors->byName.emplace(FaceKey(added->lfFaceName), added);
  return added;
}

int AddEnumeratedFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM) {
  if (font != nullptr) gDescriptors->toDescribe.insert(AddDescriptor(*font));
  return 1;
}

// The list of the installed faces, one record each, by the names the font
// configuration tells; each is described when it is first looked up.
void MakeDescriptorList() {
  gDescriptors = new DescriptorList();
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  GdiExtraEnumFontFamilyNames(screen, AddEnumeratedFace, 0);
  ReleaseDC(nullptr, screen);
}

// The descriptor of a face name, described from the enumeration of its
// family (its first record) when it is an installed face's not yet described.
LOGFONTA* Described(const char* faceName) {
  const auto found = gDescriptors->byName.find(FaceKey(faceName));
  if (found == gDescriptors->byName.end()) return nullptr;
  LOGFONTA* descriptor = found->second;
  if (gDescriptors->toDescribe.erase(descriptor) == 0) return descriptor;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return descriptor;
  LOGFONTA asked{};
  std::memcpy(asked.lfFaceName, descriptor->lfFaceName, LF_FACESIZE);
  asked.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(
      screen, &asked,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
        *reinterpret_cast<LOGFONTA*>(data) = *font;
        return 0;
      },
      reinterpret_cast<LPARAM>(descriptor), 0);
  ReleaseDC(nullptr, screen);
  return descriptor;
}

// A number for each entry made, none given twice.
uint64_t NextSerial() {
  static std::atomic<uint64_t> serials{0};
  return ++serials;
}
}  // namespace

VCharWidthCache::VCharWidthCache(HDC keyDC, int32_t keyResX, int32_t keyResY,
                                 LOGFONTA* descriptor, int16_t pixelSize, uint8_t style)
    : fLastUse(GraphicsTicks()),
      fSerial(NextSerial()),
      fDescriptor(descriptor),
      fPixelSize(pixelSize),
      fStyle(style),
      fKeyDC(keyDC),
      fKeyResX(keyResX),
      fKeyResY(keyResY) {}

VCharWidthCache::~VCharWidthCache() {
  for (uint16_t*& page : fPages) {
    if (page != nullptr && gMemoryMgr != nullptr) gMemoryMgr->DisposeBlock(page);
    page = nullptr;
  }
}

bool VCharWidthCache::Matches(HDC keyDC, int32_t keyResX, int32_t keyResY,
                              const LOGFONTA* descriptor, int16_t pixelSize,
                              uint8_t style) const {
  return fKeyDC == keyDC && fKeyResX == keyResX && fKeyResY == keyResY &&
         fDescriptor == descriptor && fPixelSize == pixelSize && fStyle == style;
}

uint16_t VCharWidthCache::MeasureWidth(char16_t unit, VPort& port, HDC dc) {
  uint16_t*& page = fPages[unit >> 8];
  if (page == nullptr) {
    if (gMemoryMgr == nullptr) return 0;
    page = static_cast<uint16_t*>(gMemoryMgr->NewBlock(kPageSize * sizeof(uint16_t)));
    if (page == nullptr) return 0;
    std::memset(page, 0xFF, kPageSize * sizeof(uint16_t));
  }
  uint16_t& slot = page[unit & 0xFF];
  if (slot == kNotMeasured) {
    port.PrepareFont(VPort::kFontDirtyGdiFont);
    SIZE extent{0, 0};
    if (!GetTextExtentPoint32W(dc, &unit, 1, &extent)) return 0;
    // Widths are kept in 15 bits, beside the mark of a unit that may take
    // the face before it; 0xFFFF stays the mark of "not measured".
    const bool takesFaceBefore = GdiExtraTakesFaceBefore(dc, unit) != 0;
    slot = static_cast<uint16_t>(std::clamp<LONG>(extent.cx, 0, takesFaceBefore ? 0x7FFE : 0x7FFF));
    if (takesFaceBefore) slot |= kTakesFaceBefore;
  }
  return slot;
}

int32_t VCharWidthCache::RunEndWidthAfter(const char16_t* units, int32_t count, VPort& port, HDC dc,
                                          int32_t alone) {
  // Kept where the same units before it chose its face: those from the
  // first of the character it looked back to, which the kept units begin
  // with, passing over the same units between; whatever stands before them.
  const char16_t* end = units + count;
  for (int32_t chosen = 2; chosen <= std::min(count, kKeptClusterUnits); ++chosen) {
    int32_t width = 0;
    if (FindKept(fRunEnds.get(), end - chosen, chosen, &width)) return width;
  }
  port.PrepareFont(VPort::kFontDirtyGdiFont);
  INT advance = 0;
  int reach = 0;
  if (!GdiExtraGetRunEndAdvance(dc, units, count, &advance, &reach)) return alone;
  // A face the run's start chose is not kept (the same units after other
  // characters may take theirs), nor one chosen by a low half alone, which
  // a high half before it would make another character.
  const bool lowFirst = reach > 0 && end[-reach - 1] >= 0xDC00 && end[-reach - 1] <= 0xDFFF;
  if (reach > 0 && reach < kKeptClusterUnits && !lowFirst) Keep(fRunEnds, end - reach - 1, reach + 1, advance);
  return advance;
}

void VCharWidthCache::GetWidths(const char16_t* units, int32_t count, VPort& port, HDC dc,
                                int32_t* widths) {
  for (int32_t i = 0; i < count; ++i) {
    // A surrogate pair is one character, whose width its low half carries
    // (the high half has none): measured as the pair, not kept.
    const bool pairEnd = i > 0 && units[i] >= 0xDC00 && units[i] <= 0xDFFF && units[i - 1] >= 0xD800 &&
                         units[i - 1] <= 0xDBFF;
    SIZE extent{0, 0};
    if (pairEnd) port.PrepareFont(VPort::kFontDirtyGdiFont);
    const int32_t from = std::max(0, i - kRunLookBack);
    widths[i] = !pairEnd ? GetRunEndWidth(units + from, i + 1 - from, port, dc)
                : GetTextExtentPoint32W(dc, units + i - 1, 2, &extent) ? int32_t(extent.cx)
                                                                         : 0;
  }
}

void VCharWidthCache::Keep(std::unique_ptr<KeptCluster[]>& table, const char16_t* units, int32_t count,
                           int32_t width) {
  if (count <= 0 || count > kKeptClusterUnits) return;
  if (!table) table = std::make_unique<KeptCluster[]>(kKeptClusters);
  KeptCluster& kept = table[ClusterSlot(units, count)];
  kept.count = count;
  kept.width = width;
  std::memcpy(kept.units, units, sizeof(char16_t) * size_t(count));
}

void VCharWidthCache::Touch() {
  fLastUse = GraphicsTicks();
  if (fCached && gFontCache != nullptr) gFontCache->Touched(this);
}

void VCharWidthCache::SetMetrics(int16_t ascent, int16_t descent, int16_t leading) {
  fAscent = ascent;
  fDescent = descent;
  fLeading = leading;
}

LOGFONTA* FindFontDescriptor(const char* faceName) {
  if (gDescriptors == nullptr) MakeDescriptorList();
  const char* name = faceName != nullptr ? faceName : "";
  if (LOGFONTA* descriptor = Described(name)) return descriptor;
  LOGFONTA made;
  std::memset(&made, 0, sizeof(LOGFONTA));
  std::strncpy(made.lfFaceName, name, LF_FACESIZE - 1);
  return AddDescriptor(made);
}

LOGFONTA* FontDescriptorInCharSet(LOGFONTA* descriptor, BYTE charSet) {
  if (descriptor == nullptr || gDescriptors == nullptr || descriptor->lfCharSet == SYMBOL_CHARSET) return descriptor;
  LOGFONTA*& made = gDescriptors->bySet[{descriptor, charSet}];
  if (made == nullptr) {
    gDescriptors->inSets.push_back(std::make_unique<LOGFONTA>(*descriptor));
    made = gDescriptors->inSets.back().get();
    made->lfCharSet = charSet;
  }
  return made;
}

LOGFONTA* LookUpFontDescriptor(const char* faceName) {
  if (gDescriptors == nullptr || faceName == nullptr) return nullptr;
  return Described(faceName);
}

int32_t CountFontDescriptors() {
  return gDescriptors != nullptr ? static_cast<int32_t>(gDescriptors->all.size()) : 0;
}

// ---- The cache.

namespace {

struct FontKey {
  HDC dc;
  int32_t resX;
  int32_t resY;
  const LOGFONTA* descriptor;
  int16_t pixelSize;
  uint8_t style;
  bool operator==(const FontKey& o) const {
    return dc == o.dc && resX == o.resX && resY == o.resY && descriptor == o.descriptor &&
           pixelSize == o.pixelSize && style == o.style;
  }
};

struct FontKeyHash {
  size_t operator()(const FontKey& k) const {
    size_t h = std::hash<const void*>()(k.dc);
    auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(k.descriptor));
    mix(size_t(uint32_t(k.resX)) << 32 | uint32_t(k.resY));
    mix(size_t(uint16_t(k.pixelSize)) << 8 | k.style);
    return h;
  }
};

}  // namespace

struct VFontCache::State {
  // The key of each cached entry is kept beside it, as the entry keeps its
  // device's resolution to itself.
  std::unordered_map<FontKey, VCharWidthCache*, FontKeyHash> index;
  std::unordered_map<const VCharWidthCache*, FontKey> keys;
  // The cached entries of each printer device, for forgetting it.
  std::unordered_map<HDC, std::unordered_set<VCharWidthCache*>> byDevice;
  std::unordered_set<VCharWidthCache*> retired;
  VCharWidthCache* oldest = nullptr;
  VCharWidthCache* newest = nullptr;

  void Unlink(VCharWidthCache* e) {
    (e->fOlder != nullptr ? e->fOlder->fNewer : oldest) = e->fNewer;
    (e->fNewer != nullptr ? e->fNewer->fOlder : newest) = e->fOlder;
    e->fOlder = e->fNewer = nullptr;
  }
  void LinkNewest(VCharWidthCache* e) {
    e->fOlder = newest;
    e->fNewer = nullptr;
    (newest != nullptr ? newest->fNewer : oldest) = e;
    newest = e;
  }
};

VFontCache::VFontCache() : fState(new State()) {}

VFontCache::~VFontCache() {
  for (auto& [entry, key] : fState->keys) delete const_cast<VCharWidthCache*>(entry);
  for (VCharWidthCache* entry : fState->retired) delete entry;
  delete fState;
}

int32_t VFontCache::Count() const { return int32_t(fState->index.size()); }
int32_t VFontCache::RetiredCount() const { return int32_t(fState->retired.size()); }

bool VFontCache::Holds(const VCharWidthCache* entry) const {
  return entry != nullptr && entry->fCached && fState->keys.count(entry) != 0;
}

bool VFontCache::IsRetired(const VCharWidthCache* entry) const {
  return fState->retired.count(const_cast<VCharWidthCache*>(entry)) != 0;
}

VCharWidthCache* VFontCache::Find(HDC keyDC, int32_t keyResX, int32_t keyResY,
                                  const LOGFONTA* descriptor, int16_t pixelSize,
                                  uint8_t style) const {
  const auto found = fState->index.find({keyDC, keyResX, keyResY, descriptor, pixelSize, style});
  return found != fState->index.end() ? found->second : nullptr;
}

void VFontCache::Add(VCharWidthCache* entry) {
  if (entry == nullptr || entry->fCached) return;
  const FontKey key{entry->fKeyDC, entry->fKeyResX, entry->fKeyResY, entry->fDescriptor,
                    entry->fPixelSize, entry->fStyle};
  // One entry a key: an older one with the same key is let go first.
  if (VCharWidthCache* same = Find(key.dc, key.resX, key.resY, key.descriptor, key.pixelSize, key.style))
    LetGo(same);
  fState->index[key] = entry;
  fState->keys[entry] = key;
  if (key.dc != nullptr) fState->byDevice[key.dc].insert(entry);
  entry->fCached = true;
  fState->LinkNewest(entry);
}

VCharWidthCache* VFontCache::LeastRecentlyUsed() const { return fState->oldest; }

void VFontCache::LetGo(VCharWidthCache* entry) {
  if (entry == nullptr || !entry->fCached) return;
  const auto key = fState->keys.find(entry);
  if (key == fState->keys.end()) return;
  fState->index.erase(key->second);
  if (key->second.dc != nullptr) {
    auto device = fState->byDevice.find(key->second.dc);
    if (device != fState->byDevice.end()) {
      device->second.erase(entry);
      if (device->second.empty()) fState->byDevice.erase(device);
    }
  }
  fState->keys.erase(key);
  fState->Unlink(entry);
  entry->fCached = false;
  if (entry->fUsers > 0)
    fState->retired.insert(entry);
  else
    delete entry;
}

void VFontCache::ForgetDevice(HDC dc) {
  if (dc == nullptr) return;
  const auto device = fState->byDevice.find(dc);
  if (device == fState->byDevice.end()) return;
  const std::vector<VCharWidthCache*> entries(device->second.begin(), device->second.end());
  for (VCharWidthCache* entry : entries) LetGo(entry);
}

void VFontCache::AddUser(VCharWidthCache* entry) {
  if (entry != nullptr) ++entry->fUsers;
}

void VFontCache::RemoveUser(VCharWidthCache* entry) {
  if (entry == nullptr || entry->fUsers <= 0) return;
  if (--entry->fUsers == 0 && !entry->fCached) {
    const auto retired = fState->retired.find(entry);
    if (retired != fState->retired.end()) {
      fState->retired.erase(retired);
      delete entry;
    }
  }
}

void VFontCache::Touched(VCharWidthCache* entry) {
  if (entry == nullptr || !entry->fCached || fState->newest == entry) return;
  fState->Unlink(entry);
  fState->LinkNewest(entry);
}

void ForgetFontCacheDevice(HDC dc) {
  if (gFontCache != nullptr) gFontCache->ForgetDevice(dc);
}

uint32_t FontCacheGeneration() { return gFontCacheGeneration; }

void MakeFontCache() {
  if (gFontCache == nullptr) gFontCache = new VFontCache();
}

void FreeFontCache() {
  if (gFontCache != nullptr) {
    delete gFontCache;
    gFontCache = nullptr;
    // Ports still pointing at the entries just deleted must not touch them.
    ++gFontCacheGeneration;
  }
  delete gDescriptors;
  gDescriptors = nullptr;
}
