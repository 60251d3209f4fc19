// The font library's families and matches kept between starts: the stamps
// of the files they were made from, and the kept file's bytes.
#include "platform/gdi/fonts/GdiKeptFamilies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/bytes/ByteAppend.h"
#include "platform/bytes/ByteSpanReader.h"

namespace GdiFonts {
namespace {

// The kept file: "QVFAMILY", the version, then little-endian fields, each
// text a 32-bit length and its bytes:
//   identity, stamps;
//   families: count, then per family its name, whole name, symbol flag (u8)
//     and styles: count, then per style its file, index (i32), bold, italic (u8 each);
//   matches: count, then per match its key, face name, flags (u8: bold,
//     italic and symbol codes in bits 0 to 2), file and index (i32);
//   missing-glyph families: count, then per key its key and family;
// and nothing after. The stamps are records of a kind (u8: 0 missing, 1
// file, 2 folder), the time of change in seconds and nanoseconds and the
// size (u64 each, 0 for what is missing), and the path.
constexpr char kMagic[8] = {'Q', 'V', 'F', 'A', 'M', 'I', 'L', 'Y'};
constexpr uint32_t kVersion = 1;
// How many kept files of machine configurations a cache folder holds: one
// for each set of fontconfig's variables met lately.
constexpr size_t kKeptMachineFiles = 8;
constexpr char kMachinePrefix[] = "families-";

void AppendText(std::vector<uint8_t>& out, const std::string& text) {
  AppendLE32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void AppendU64(std::vector<uint8_t>& out, uint64_t value) {
  AppendLE32(out, static_cast<uint32_t>(value));
  AppendLE32(out, static_cast<uint32_t>(value >> 32));
}

bool ReadText(ByteSpanReader& in, std::string* text) {
  const uint32_t size = in.U32();
  const uint8_t* bytes = in.Span(size);
  if (bytes == nullptr) return false;
  text->assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

uint64_t ReadU64(ByteSpanReader& in) {
  const uint64_t low = in.U32();
  return low | (uint64_t{in.U32()} << 32);
}

// A count of records of at least `least` bytes each, which the bytes left
// can hold.
bool ReadCount(ByteSpanReader& in, size_t least, uint32_t* count) {
  *count = in.U32();
  return !in.Failed() && *count <= in.Remaining() / least;
}

// The stamp of one path as it stands now.
void AppendStamp(std::vector<uint8_t>& out, const std::string& path) {
  struct stat st;
  uint8_t kind = 0;
  uint64_t seconds = 0, nanoseconds = 0, size = 0;
  if (stat(path.c_str(), &st) == 0) {
    kind = S_ISDIR(st.st_mode) ? 2 : 1;
    seconds = static_cast<uint64_t>(st.st_mtim.tv_sec);
    nanoseconds = static_cast<uint64_t>(st.st_mtim.tv_nsec);
    size = kind == 1 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  out.push_back(kind);
  AppendU64(out, seconds);
  AppendU64(out, nanoseconds);
  AppendU64(out, size);
  AppendText(out, path);
}

void AddAll(FcStrList* list, std::set<std::string>* paths, bool withFolders) {
  if (list == nullptr) return;
  while (FcChar8* each = FcStrListNext(list)) {
    const std::string path = reinterpret_cast<const char*>(each);
    paths->insert(path);
    // A file added beside one read is read by the next configuration.
    if (withFolders) paths->insert(std::filesystem::path(path).parent_path().string());
  }
  FcStrListDone(list);
}

// Whether every stamp of `stamps` holds now.
bool StampsHold(const std::string& stamps) {
  ByteSpanReader in(stamps.data(), stamps.size(), ByteSpanReader::Order::kLittle);
  std::vector<uint8_t> now;
  while (in.Remaining() > 0) {
    const size_t start = in.Position();
    in.U8();
    ReadU64(in);
    ReadU64(in);
    ReadU64(in);
    std::string path;
    if (!ReadText(in, &path)) return false;
    now.clear();
    AppendStamp(now, path);
    if (now.size() != in.Position() - start || std::memcmp(now.data(), stamps.data() + start, now.size()) != 0)
      return false;
  }
  return !in.Failed();
}

std::string CacheBase() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') return cache;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return std::string(home) + "/.cache";
  return {};
}

// Removes the oldest kept files of machine configurations beyond the bound.
void PruneMachineFiles(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().filename().string().rfind(kMachinePrefix, 0) != 0) continue;
    kept.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (kept.size() <= kKeptMachineFiles) return;
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = kKeptMachineFiles; i < kept.size(); ++i) std::filesystem::remove(kept[i].second, error);
}

}  // namespace

std::string StampsOf(FcConfig* config) {
  std::set<std::string> paths;
  // This library itself: another build may list and match otherwise.
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&StampsOf), &self) != 0 && self.dli_fname != nullptr)
    paths.insert(self.dli_fname);
  AddAll(FcConfigGetConfigFiles(config), &paths, true);
  AddAll(FcConfigGetConfigDirs(config), &paths, false);
  AddAll(FcConfigGetFontDirs(config), &paths, false);
  // Where fontconfig's own configuration looks for the user's, whether or
  // not it found anything there.
  std::string configHome;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    configHome = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    configHome = std::string(home) + "/.config";
  }
  if (!configHome.empty()) {
    paths.insert(configHome + "/fontconfig/conf.d");
    paths.insert(configHome + "/fontconfig/fonts.conf");
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    paths.insert(std::string(home) + "/.fonts.conf.d");
    paths.insert(std::string(home) + "/.fonts.conf");
  }
  std::vector<uint8_t> out;
  for (const std::string& path : paths) AppendStamp(out, path);
  return std::string(out.begin(), out.end());
}

std::string KeptFamiliesPath(const std::string& pinnedFolder, const std::string& identity) {
  if (!pinnedFolder.empty()) return pinnedFolder + "/families";
  const std::string base = CacheBase();
  if (base.empty()) return {};
  uint64_t hash = 1469598103934665603ull;
  for (char c : identity) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  const std::filesystem::path folder = std::filesystem::path(base) / "qvmorva";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return {};
  char name[64];
  std::snprintf(name, sizeof name, "%s%d-%016llx", kMachinePrefix, FcGetVersion(),
                static_cast<unsigned long long>(hash));
  return (folder / name).string();
}

bool ParseKeptFamilies(const uint8_t* data, size_t size, const std::string& identity, KeptFamilies* out) {
  ByteSpanReader in(data, size, ByteSpanReader::Order::kLittle);
  char magic[sizeof kMagic];
  if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  if (in.U32() != kVersion) return false;
  std::string kept;
  if (!ReadText(in, &kept) || kept != identity) return false;
  KeptFamilies made;
  if (!ReadText(in, &made.stamps)) return false;
  uint32_t count = 0;
  if (!ReadCount(in, 13, &count)) return false;
  made.families.resize(count);
  for (FamilyInfo& family : made.families) {
    uint32_t styles = 0;
    if (!ReadText(in, &family.name) || !ReadText(in, &family.configName)) return false;
    family.symbol = in.U8() != 0;
    if (!ReadCount(in, 10, &styles)) return false;
    family.styles.resize(styles);
    for (FamilyStyle& style : family.styles) {
      if (!ReadText(in, &style.file)) return false;
      style.index = in.I32();
      style.bold = in.U8() != 0;
      style.italic = in.U8() != 0;
    }
  }
  if (!ReadCount(in, 17, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string key;
    KeptMatch match;
    if (!ReadText(in, &key) || !ReadText(in, &match.faceName)) return false;
    const uint8_t flags = in.U8();
    match.synthesizeBold = (flags & 1) != 0;
    match.synthesizeItalic = (flags & 2) != 0;
    match.symbolCodes = (flags & 4) != 0;
    if (!ReadText(in, &match.path)) return false;
    match.index = in.I32();
    made.matches[key] = std::move(match);
  }
  if (!ReadCount(in, 8, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string key, family;
    if (!ReadText(in, &key) || !ReadText(in, &family)) return false;
    made.missingGlyphFamilies[key] = std::move(family);
  }
  if (in.Failed() || in.Remaining() != 0) return false;
  *out = std::move(made);
  return true;
}

bool ReadKeptFamilies(const std::string& path, const std::string& identity, KeptFamilies* out) {
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> bytes;
  struct stat st;
  bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (64 << 20);
  if (read) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (read && done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      read = n > 0;
      if (read) done += static_cast<size_t>(n);
    }
  }
  close(fd);
  KeptFamilies made;
  if (!read || !ParseKeptFamilies(bytes.data(), bytes.size(), identity, &made) || !StampsHold(made.stamps)) return false;
  *out = std::move(made);
  return true;
}

std::vector<uint8_t> KeptFamiliesBytes(const std::string& identity, const KeptFamilies& kept) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  AppendLE32(out, kVersion);
  AppendText(out, identity);
  AppendText(out, kept.stamps);
  AppendLE32(out, static_cast<uint32_t>(kept.families.size()));
  for (const FamilyInfo& family : kept.families) {
    AppendText(out, family.name);
    AppendText(out, family.configName);
    out.push_back(family.symbol ? 1 : 0);
    AppendLE32(out, static_cast<uint32_t>(family.styles.size()));
    for (const FamilyStyle& style : family.styles) {
      AppendText(out, style.file);
      AppendLE32(out, static_cast<uint32_t>(style.index));
      out.push_back(style.bold ? 1 : 0);
      out.push_back(style.italic ? 1 : 0);
    }
  }
  AppendLE32(out, static_cast<uint32_t>(kept.matches.size()));
  for (const auto& [key, match] : kept.matches) {
    AppendText(out, key);
    AppendText(out, match.faceName);
    out.push_back(static_cast<uint8_t>((match.synthesizeBold ? 1 : 0) | (match.synthesizeItalic ? 2 : 0) |
                                       (match.symbolCodes ? 4 : 0)));
    AppendText(out, match.path);
    AppendLE32(out, static_cast<uint32_t>(match.index));
  }
  AppendLE32(out, static_cast<uint32_t>(kept.missingGlyphFamilies.size()));
  for (const auto& [key, family] : kept.missingGlyphFamilies) {
    AppendText(out, key);
    AppendText(out, family);
  }
  return out;
}

void WriteKeptFamilies(const std::string& path, const std::string& identity, const KeptFamilies& kept) {
  if (path.empty()) return;
  const std::vector<uint8_t> out = KeptFamiliesBytes(identity, kept);
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  size_t done = 0;
  bool written = true;
  while (written && done < out.size()) {
    const ssize_t n = write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) written = false;
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (std::filesystem::path(path).filename().string().rfind(kMachinePrefix, 0) == 0) PruneMachineFiles(folder);
}

}  // namespace GdiFonts
