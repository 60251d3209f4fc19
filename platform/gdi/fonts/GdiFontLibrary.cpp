// The font library of the GDI stand-in: FreeType with a fixed interpreter, the
// machine's fontconfig configuration or ours of the pinned fonts, face
// matching and the enumerated families.
#include "platform/gdi/fonts/GdiFontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include <unistd.h>

#include "platform/gdi/GdiFont.h"
#include "platform/gdi/fonts/GdiFontInstance.h"
#include "platform/gdi/fonts/GdiKeptFamilies.h"
#include "platform/win32/WinLocale.h"

#ifndef QV_FONT_CONFIG
#error "QV_FONT_CONFIG must name the font configuration file"
#endif

namespace GdiFonts {
namespace {

// FreeType's memory hooks. The library is made with FT_New_Library rather
// than FT_Init_FreeType so that the FREETYPE_PROPERTIES environment variable
// is never read: the hinting must be the same on every machine.
void* FtAlloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void FtFree(FT_Memory, void* block) { std::free(block); }
void* FtRealloc(FT_Memory, long, long newSize, void* block) {
  return std::realloc(block, static_cast<size_t>(newSize));
}
FT_MemoryRec_ gFtMemory = {nullptr, FtAlloc, FtFree, FtRealloc};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerName(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) key.push_back(LowerAscii(c));
  return key;
}

std::string FaceNameOf(const LOGFONTA& logFont) {
  return std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
}

int SlotOf(bool bold, bool italic) { return (bold ? 2 : 0) + (italic ? 1 : 0); }

bool AsksFixedPitch(const LOGFONTA& logFont) {
  return (logFont.lfPitchAndFamily & 0x03) == FIXED_PITCH || (logFont.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

// The pattern a LOGFONTA is matched by, asking for the family `requested`
// (its face name, or the whole name a short one stands for) for text of
// `language`, substituted by the configuration; with `languageAlone`, the
// languages of the user's locale, which fontconfig adds to every pattern
// otherwise, are not added.
FcPattern* MatchPattern(FcConfig* config, const LOGFONTA& logFont, const std::string& requested,
                        const char* language = "en", bool languageAlone = false) {
  const bool wantItalic = logFont.lfItalic != 0;
  const int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(logFont.lfWeight, 1000);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (!requested.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // A fixed pitch asked for chooses a fixed-pitch fallback for unknown faces.
  if (AsksFixedPitch(logFont)) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  // Fixed languages, so that the user's locale cannot change which font
  // wins; only the characters of TextLanguage's languages ask for theirs.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  if (languageAlone) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("und"));
  FcPatternAddString(pattern, FC_NAMELANG, reinterpret_cast<const FcChar8*>("en"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// What decides the order in which the fonts sort for a LOGFONTA: the face
// name in any case, the weight, the slant and whether a fixed pitch is asked.
std::string SortKey(const LOGFONTA& logFont) {
  std::string key = FaceNameOf(logFont);
  for (char& c : key) c = LowerAscii(c);
  return key + '/' + std::to_string(logFont.lfWeight) + '/' + (logFont.lfItalic ? "i" : "") +
         (AsksFixedPitch(logFont) ? "m" : "");
}

// Whether the faces of several languages draw a character in shapes of
// their own: the ideographs, kana and bopomofo, and the punctuation and
// full-width forms written among them.
bool ShapedByLanguage(char32_t code) {
  if ((code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF)) return true;
  if (code < 0x2E80) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(UChar32(code), &status);
  return U_SUCCESS(status) && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
                               script == USCRIPT_KATAKANA_OR_HIRAGANA || script == USCRIPT_BOPOMOFO);
}

// The language of a LOGFONTA's ideographs, as fontconfig names languages:
// the one its character set is made for, else the user's locale's (empty
// for a locale of none of them).
std::string TextLanguage(BYTE charSet) {
  switch (charSet) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGUL_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    default: break;
  }
  const LANGID language = GetSystemDefaultLangID();
  switch (language & 0x3FF) {
    case 0x11: return "ja";
    case 0x12: return "ko";
    case 0x04:
      return language == 0x0404 ? "zh-tw" : language == 0x0C04 ? "zh-hk" : language == 0x1404 ? "zh-mo" : "zh-cn";
    default: return std::string();
  }
}

// The families the configuration asks for text of a language beyond those
// it asks for English: the faces made for that language (Noto Sans CJK JP
// for Japanese), wherever its other rules put them, whatever the user's
// locale.
std::vector<std::string> LanguageFamilies(FcConfig* config, const LOGFONTA& logFont, const std::string& requested,
                                          const std::string& language) {
  std::vector<std::string> families[2];
  for (const int which : {0, 1}) {
    FcPattern* pattern = MatchPattern(config, logFont, requested, which == 0 ? "en" : language.c_str(), true);
    FcChar8* family = nullptr;
    for (int j = 0; pattern != nullptr && FcPatternGetString(pattern, FC_FAMILY, j, &family) == FcResultMatch; ++j)
      families[which].emplace_back(reinterpret_cast<const char*>(family));
    if (pattern != nullptr) FcPatternDestroy(pattern);
  }
  std::vector<std::string> added;
  for (const std::string& family : families[1]) {
    if (std::none_of(families[0].begin(), families[0].end(), [&](const std::string& english) {
          return SameFaceName(english, family);
        }))
      added.push_back(family);
  }
  return added;
}

// The face names that stand for free fonts of the same metrics, in every
// style: the Windows faces, listed among the families as the system lists
// its own fonts (Courier is the system's raster face), and the Macintosh
// faces that pandoc and most Macintosh RTF files name, replaced as the
// system's font substitutes and LibreOffice replace them, without being
// listed. A font installed under the name itself is taken before its
// stand-in. Wingdings' byte codes are recoded to Unicode in code, since no
// free font carries its layout.
struct StandIn {
  const char* name;
  const char* family;
  bool listed;
};
constexpr StandIn kStandIns[] = {
    {"Arial", "Liberation Sans", true},        {"MS Sans Serif", "Liberation Sans", true},
    {"Times New Roman", "Liberation Serif", true}, {"Courier New", "Liberation Mono", true},
    {"Courier", "Liberation Mono", true},      {"Wingdings", "Symbola", true},
    {"Helvetica", "Liberation Sans", false},   {"Geneva", "Liberation Sans", false},
    {"Times", "Liberation Serif", false},      {"Times Roman", "Liberation Serif", false},
    {"New York", "Liberation Serif", false},   {"Monaco", "Liberation Mono", false},
};

// The rules that make a pattern naming a stand-in face match its font: the
// font's family follows the name, as strong as the name.
std::string StandInRules() {
  std::string rules = "<fontconfig>";
  for (const StandIn& standIn : kStandIns) {
    rules += std::string("<alias binding=\"same\"><family>") + standIn.name + "</family><accept><family>" +
             standIn.family + "</family></accept></alias>";
  }
  return rules + "</fontconfig>";
}

// A rule that gives a face name no font carries, asked with a fixed pitch,
// the fixed-pitch fonts before the others.
constexpr char kFixedPitch[] =
    "<fontconfig><match target=\"pattern\"><test name=\"spacing\" compare=\"eq\"><const>mono</const></test>"
    "<edit name=\"family\" mode=\"append_last\"><string>monospace</string></edit></match></fontconfig>";

// Whether the configuration chosen is the pinned font set (platform/gdi/fonts/fonts.conf),
// which the tests, the benchmarks and the demonstration draw with so that
// their pages are the same on every machine, rather than the machine's own
// fonts through fontconfig's configuration. Read once, at the first use of
// fonts.
bool PinnedFontsChosen() {
  const char* chosen = std::getenv("QV_FONTS");
  return chosen != nullptr && std::strcmp(chosen, "pinned") == 0;
}

// The family a LOGFONTA can name a font by: its first name that fits one.
std::string NameableFamily(FcPattern* font) {
  FcChar8* family = nullptr;
  for (int j = 0; FcPatternGetString(font, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
    const std::string name = reinterpret_cast<const char*>(family);
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x80; });
    if (!name.empty() && ascii && name.size() < LF_FACESIZE) return name;
  }
  return std::string();
}

}  // namespace

// The folder that keeps fontconfig's caches of our configuration's folders
// between starts: $XDG_CACHE_HOME (else ~/.cache) /qvmorva/fonts-V-H, V
// fontconfig's version and H a hash of the bytes of the configuration file. The
// folders of other versions and configurations are removed when a new one is
// made, so one set of caches is kept. Empty when there is no home, the
// configuration cannot be read or the folder cannot be written.
std::string KeptFontCacheFolder(const char* configuration) {
  if (configuration == nullptr) return {};
  std::filesystem::path base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".cache";
  } else {
    return {};
  }
  std::ifstream file(configuration, std::ios::binary);
  if (!file) return {};
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {};
  uint64_t hash = 1469598103934665603ull;
  for (char c : text) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "fonts-%d-%016llx", FcGetVersion(), static_cast<unsigned long long>(hash));
  const std::filesystem::path parent = base / "qvmorva";
  const std::filesystem::path folder = parent / name;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    if (!std::filesystem::create_directories(folder, error) && !std::filesystem::is_directory(folder, error))
      return {};
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
      const std::string other = entry.path().filename().string();
      if (other != name && other.rfind("fonts-", 0) == 0) std::filesystem::remove_all(entry.path(), error);
    }
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) return {};
  return folder.string();
}

bool HasMissingGlyphMark(FT_Face face) {
  // Unscaled: only the outline's contours are asked for.
  return face != nullptr && FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
         face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0;
}

bool SameFaceName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

struct FontLibrary::Candidate {
  std::string family;
  FcCharSet* charset = nullptr;  // a reference of our own
  bool colour = false;           // a face of colour glyphs (emoji)
};

Presentation PresentationOf(char32_t code, char32_t next) {
  if (next == 0xFE0F) return Presentation::kColour;
  if (next == 0xFE0E) return Presentation::kMonochrome;
  return u_hasBinaryProperty(UChar32(code), UCHAR_EMOJI_PRESENTATION) ? Presentation::kColour
                                                                         : Presentation::kAsOrdered;
}

namespace {
// The configurations alive: fontconfig's own data for the process goes with
// the last (FcFini), and a configuration made later starts it again.
std::atomic<int> gConfigurationsAlive{0};
}  // namespace

struct FontLibrary::FcConfigHolder {
  FcConfig* config = nullptr;
  void Take(FcConfig* made) {
    config = made;
    gConfigurationsAlive.fetch_add(1);
  }
  void Destroy() {
    if (!config) return;
    FcConfigDestroy(config);
    config = nullptr;
    if (gConfigurationsAlive.fetch_sub(1) == 1) FcFini();
  }
  ~FcConfigHolder() { Destroy(); }
};

FaceFile::FaceFile(std::shared_ptr<FontLibrary> library, FT_Face face)
    : library_(std::move(library)), face_(face) {}

FaceFile::~FaceFile() {
  std::lock_guard<std::recursive_mutex> lock(library_->Mutex());
  if (shaping_) hb_face_destroy(shaping_);
  FT_Done_Face(face_);
}

std::shared_ptr<const ColourPicture> FaceFile::KeptPicture(uint64_t key) const {
  auto found = pictures_.find(key);
  return found != pictures_.end() ? found->second : nullptr;
}

void FaceFile::KeepPicture(uint64_t key, std::shared_ptr<const ColourPicture> picture) {
  if (pictureBytes_ > kMaxPictureBytes) {
    pictures_.clear();
    pictureBytes_ = 0;
  }
  pictureBytes_ += picture->pixels.size() * sizeof(uint32_t);
  pictures_[key] = std::move(picture);
}

hb_face_t* FaceFile::ShapingFace() {
  // HarfBuzz holds its own reference to the FreeType face, which the
  // realized fonts' shaping fonts may keep past this file.
  if (!shaping_ && face_) shaping_ = hb_ft_face_create_referenced(face_);
  return shaping_;
}

char32_t FaceFile::FirstLacking() {
  if (firstLacking_ != 0) return firstLacking_;
  if (!face_) return firstLacking_ = 0x20;
  // The characters the map has, in order: the first one missing from the
  // run of them that starts at U+0020.
  FT_UInt glyph = 0;
  FT_ULong next = FT_Get_Next_Char(face_, 0x1F, &glyph);
  char32_t code = 0x20;
  for (;;) {
    if (code == 0x7F) {
      while (glyph != 0 && next < 0xA0) next = FT_Get_Next_Char(face_, next, &glyph);
      code = 0xA0;
    }
    if (glyph == 0 || next != code) break;
    ++code;
    next = FT_Get_Next_Char(face_, next, &glyph);
  }
  return firstLacking_ = code;
}

namespace {

// The library the process uses, made on first use and let go by
// ReleaseFontLibrary; `held` tells at a glance that there is one. At the
// process's end its configuration goes even while fonts the process never
// deleted hold the library.
struct HeldLibrary {
  std::shared_ptr<FontLibrary> library;
  ~HeldLibrary() {
    if (library) library->LetGoOfConfiguration();
  }
};
std::mutex gLibraryMaking;
std::atomic<bool> gLibraryHeld{false};
HeldLibrary gHeld;
std::shared_ptr<FontLibrary>& gLibrary = gHeld.library;

}  // namespace

std::shared_ptr<FontLibrary> FontLibrary::Get() {
  if (gLibraryHeld.load(std::memory_order_acquire)) return gLibrary;
  std::lock_guard<std::mutex> making(gLibraryMaking);
  if (!gLibraryHeld.load(std::memory_order_relaxed)) {
    std::shared_ptr<FontLibrary> made(new FontLibrary());
    made->LoadConfiguration();
    gLibrary = std::move(made);
    gLibraryHeld.store(true, std::memory_order_release);
  }
  return gLibrary;
}

void ReleaseFontLibrary() {
  if (!gLibraryHeld.load(std::memory_order_acquire)) return;
  FontInstance::LetGoOfKeptFonts();
  std::lock_guard<std::mutex> making(gLibraryMaking);
  gLibraryHeld.store(false, std::memory_order_release);
  // The fonts still realized on it need only FreeType: what fontconfig
  // gave goes now.
  gLibrary->LetGoOfConfiguration();
  gLibrary.reset();
}

FontLibrary::FontLibrary() : config_(std::make_unique<FcConfigHolder>()) {
  if (FT_New_Library(&gFtMemory, &freetype_) != 0) {
    freetype_ = nullptr;
    return;
  }
  FT_Add_Default_Modules(freetype_);
  // The TrueType interpreter of FreeType 2.7 and later; for monochrome
  // targets it hints fully in both directions, as the fonts' own instructions say.
  FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
  FT_Property_Set(freetype_, "truetype", "interpreter-version", &interpreter);
}

FontLibrary::~FontLibrary() {
  LetGoOfConfiguration();
  if (freetype_) FT_Done_Library(freetype_);
}

void FontLibrary::LetGoOfConfiguration() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  KeepFamilies();
  deferred_ = false;
  ForgetFamilyFonts();
  for (auto& [key, list] : candidates_) {
    for (Candidate& candidate : list) FcCharSetDestroy(candidate.charset);
  }
  candidates_.clear();
  missingGlyphFamilies_.clear();
  config_->Destroy();
}

namespace {

// What a configuration read depends on besides its files: the variables
// fontconfig finds its files by, those it takes the user's languages from
// (which it adds to every pattern it matches), and the rules this library
// adds to them.
std::string ConfigurationIdentity(bool pinned) {
  std::string identity = pinned ? "pinned\n" : "machine\n";
  for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                               "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL",
                               "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    identity += std::string(variable) + (value != nullptr ? "=" + std::string(value) : std::string(" unset")) + "\n";
  }
  return identity + kFixedPitch + StandInRules();
}

}  // namespace

void FontLibrary::LoadConfiguration() {
  if (!freetype_) return;
  const bool pinned = PinnedFontsChosen();
  keptIdentity_ = ConfigurationIdentity(pinned);
  keptPath_ = KeptFamiliesPath(pinned ? KeptFontCacheFolder(QV_FONT_CONFIG) : std::string(), keptIdentity_);
  KeptFamilies kept;
  if (ReadKeptFamilies(keptPath_, keptIdentity_, &kept)) {
    deferred_ = true;
    keptStamps_ = std::move(kept.stamps);
    families_ = std::move(kept.families);
    IndexFamilies();
    for (auto& [key, match] : kept.matches) {
      KnownMatch& known = matches_[key];
      known.match.faceName = std::move(match.faceName);
      known.match.synthesizeBold = match.synthesizeBold;
      known.match.synthesizeItalic = match.synthesizeItalic;
      known.match.symbolCodes = match.symbolCodes;
      known.path = std::move(match.path);
      known.index = match.index;
    }
    missingGlyphFamilies_ = std::move(kept.missingGlyphFamilies);
    return;
  }
  ReadConfiguration(true);
  if (config_->config) {
    keptStamps_ = StampsOf(config_->config);
    keptChanged_ = true;
    KeepFamilies();
  }
}

bool FontLibrary::HasConfiguration() const { return deferred_ || config_->config != nullptr; }

void FontLibrary::EnsureConfiguration() {
  if (!deferred_) return;
  deferred_ = false;
  ReadConfiguration(false);
  if (!config_->config) return;
  const std::string stamps = StampsOf(config_->config);
  if (stamps == keptStamps_) return;
  // Kept from files that changed since: made again from the configuration.
  keptStamps_ = stamps;
  families_.clear();
  CollectFamilies();
  matches_.clear();
  missingGlyphFamilies_.clear();
  keptChanged_ = true;
}

void FontLibrary::KeepFamilies() {
  if (!keptChanged_ || !keepable_ || keptPath_.empty() || keptStamps_.empty()) return;
  keptChanged_ = false;
  KeptFamilies kept;
  kept.stamps = keptStamps_;
  kept.families = families_;
  for (const auto& [key, known] : matches_) {
    kept.matches[key] = KeptMatch{known.match.faceName, known.match.synthesizeBold, known.match.synthesizeItalic,
                                  known.match.symbolCodes, known.path, known.index};
  }
  kept.missingGlyphFamilies = missingGlyphFamilies_;
  WriteKeptFamilies(keptPath_, keptIdentity_, kept);
}

void FontLibrary::ReadConfiguration(bool collect) {
  FcConfig* config = FcConfigCreate();
  if (!config) return;
  config_->Take(config);
  if (!PinnedFontsChosen()) {
    LoadMachineConfiguration(collect);
    return;
  }
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(QV_FONT_CONFIG), FcTrue)) {
    return;
  }
  const std::string standIns = StandInRules();
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(standIns.c_str()), FcTrue);
  // fontconfig writes a cache for every folder it scans, and reads it at
  // the next start instead of scanning again while the folder's time is
  // the one the cache was made at. The caches go to a folder of our own in
  // the user's cache folder, named after this configuration and fontconfig's
  // version: the configuration renames families as it scans, so a cache made
  // under any other (the system's) is never read. Without such a folder a
  // private one takes the caches for this one scan and is removed at once
  // (fontconfig complains when it has nowhere to write).
  std::error_code error;
  std::string cacheDir = KeptFontCacheFolder(QV_FONT_CONFIG);
  std::string scratch;
  if (cacheDir.empty()) {
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::string("/tmp") : base.string()) + "/qvfonts-XXXXXX";
    std::vector<char> scratchPath(pattern.begin(), pattern.end());
    scratchPath.push_back('\0');
    if (mkdtemp(scratchPath.data()) != nullptr) scratch = cacheDir = scratchPath.data();
  }
  if (!cacheDir.empty()) {
    std::string snippet = "<fontconfig><cachedir>" + cacheDir + "</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(snippet.c_str()), FcTrue);
  }
  FcConfigBuildFonts(config);
  if (!scratch.empty()) std::filesystem::remove_all(scratch, error);
  if (collect) CollectFamilies();
}

// The machine's fonts, aliases and fallback order, as fontconfig's own
// configuration gives them (the file FONTCONFIG_FILE names, else the
// system's), read from fontconfig's own caches; with the stand-in faces
// after its rules, so that they come before the families its own aliases
// add, and before them a rule that gives a face name no font carries, asked
// with a fixed pitch, the fixed-pitch fonts before the others.
void FontLibrary::LoadMachineConfiguration(bool collect) {
  FcConfig* config = config_->config;
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFixedPitch), FcTrue);
  if (!FcConfigParseAndLoad(config, nullptr, FcTrue)) return;
  const std::string standIns = StandInRules();
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(standIns.c_str()), FcTrue);
  FcConfigBuildFonts(config);
  if (collect) CollectFamilies();
}

bool FontLibrary::AddFontFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  EnsureConfiguration();
  if (!config_->config) return false;
  // The families and matches from here on hold a font of this process's own.
  keepable_ = false;
  if (!FcConfigAppFontAddFile(config_->config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    return false;
  }
  families_.clear();
  CollectFamilies();
  ForgetFamilyFonts();
  matches_.clear();
  missingGlyphFamilies_.clear();
  for (auto& [key, list] : candidates_) {
    for (Candidate& candidate : list) FcCharSetDestroy(candidate.charset);
  }
  candidates_.clear();
  return true;
}

void FontLibrary::ForgetFamilyFonts() {
  for (auto& [key, fonts] : familyFonts_) {
    if (fonts != nullptr) FcFontSetDestroy(fonts);
  }
  familyFonts_.clear();
}

bool AddPrivateFontFile(const char* path) {
  return path != nullptr && FontLibrary::Get()->AddFontFile(path);
}


void FontLibrary::CollectFamilies() {
  // Lower-cased whole name -> family and the styles it has; the first
  // spelling met is kept.
  struct Gathered {
    FamilyInfo info;
    std::array<bool, 4> filled{};
  };
  std::unordered_map<std::string, Gathered> gathered;
  std::string key;
  // The configured folders, then the files added while running.
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(config_->config, which);
    if (!set) continue;
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      int weight = FC_WEIGHT_REGULAR;
      FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(font, FC_SLANT, 0, &slant);
      // The bitmap formats carry no design units to measure by.
      FcChar8* format = nullptr;
      if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
        const char* kind = reinterpret_cast<const char*>(format);
        if (std::strcmp(kind, "PCF") == 0 || std::strcmp(kind, "BDF") == 0 || std::strcmp(kind, "Windows FNT") == 0)
          continue;
      }
      const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
      const bool italic = slant != FC_SLANT_ROMAN;
      const int slot = SlotOf(bold, italic);
      const char* path = reinterpret_cast<const char*>(file);
      FcChar8* family = nullptr;
      for (int j = 0; FcPatternGetString(font, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
        const char* name = reinterpret_cast<const char*>(family);
        // Names in other scripts cannot travel in a LOGFONTA (fontconfig
        // gives them in UTF-8, a LOGFONTA holds ANSI).
        key.clear();
        bool ascii = true;
        for (const char* c = name; *c != 0 && ascii; ++c) {
          ascii = uint8_t(*c) < 0x80;
          key.push_back(LowerAscii(*c));
        }
        if (key.empty() || !ascii) continue;
        Gathered& entry = gathered[key];
        if (entry.info.name.empty()) {
          entry.info.name = entry.info.configName = name;
          entry.info.styles.resize(4);
        }
        // Two files of one style: the one whose path sorts first, so that the
        // order in which the folders were read does not matter.
        FamilyStyle& style = entry.info.styles[slot];
        if (!entry.filled[slot] || std::strcmp(path, style.file.c_str()) < 0) {
          style = FamilyStyle{path, index, bold, italic};
          entry.filled[slot] = true;
        }
      }
    }
  }
  // In name order from here on.
  std::vector<std::pair<const std::string*, Gathered*>> byName;
  byName.reserve(gathered.size());
  for (auto& [name, entry] : gathered) byName.emplace_back(&name, &entry);
  std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  // A LOGFONTA holds 31 characters of a name: a longer one is listed by
  // them, unless a family is named so already or a longer name that sorts
  // before it took them; a family it cannot be listed by keeps its faces.
  struct Listed {
    std::string key;
    FamilyInfo info;
    std::array<bool, 4> filled;
  };
  std::vector<Listed> listed;
  listed.reserve(byName.size() + std::size(kStandIns));
  std::unordered_map<std::string, size_t> listedAt;
  for (const bool whole : {true, false}) {
    for (auto& [name, entry] : byName) {
      if ((name->size() < LF_FACESIZE) != whole) continue;
      std::string shortKey = name->substr(0, LF_FACESIZE - 1);
      if (!listedAt.emplace(shortKey, listed.size()).second) continue;
      FamilyInfo& info = entry->info;
      info.name.resize(std::min<size_t>(info.name.size(), LF_FACESIZE - 1));
      info.symbol = IsSymbolFaceName(info.name);
      listed.push_back({std::move(shortKey), std::move(info), entry->filled});
    }
  }
  // The stand-in faces listed, with the styles of their fonts, where no
  // font carries the name itself.
  for (const StandIn& standIn : kStandIns) {
    const std::string key = LowerName(standIn.name);
    const auto family = listedAt.find(LowerName(standIn.family));
    if (!standIn.listed || listedAt.count(key) != 0 || family == listedAt.end()) continue;
    Listed made = listed[family->second];
    made.key = key;
    made.info.name = standIn.name;
    made.info.symbol = IsSymbolFaceName(made.info.name);
    listedAt.emplace(key, listed.size());
    listed.push_back(std::move(made));
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
  for (Listed& family : listed) {
    std::vector<FamilyStyle> present;
    for (int slot = 0; slot < 4; ++slot) {
      if (family.filled[slot]) present.push_back(std::move(family.info.styles[slot]));
    }
    family.info.styles = std::move(present);
    families_.push_back(std::move(family.info));
  }
  IndexFamilies();
}

void FontLibrary::IndexFamilies() {
  // A family is found by the name it is listed by (the lower-cased key it
  // was sorted by), and a long one by its whole name too; the first family
  // of a name keeps it.
  familyIndex_.clear();
  for (size_t i = 0; i < families_.size(); ++i) {
    familyIndex_.emplace(LowerName(families_[i].name), i);
    if (families_[i].configName.size() >= LF_FACESIZE) familyIndex_.emplace(LowerName(families_[i].configName), i);
  }
}

const FamilyInfo* FontLibrary::FindFamily(const std::string& name) const {
  const auto found = familyIndex_.find(LowerName(name));
  return found == familyIndex_.end() ? nullptr : &families_[found->second];
}

std::string FontLibrary::PatternFamily(const std::string& faceName) const {
  if (faceName.size() != LF_FACESIZE - 1) return faceName;
  const FamilyInfo* family = FindFamily(faceName);
  return family != nullptr && SameFaceName(family->name, faceName) ? family->configName : faceName;
}

bool FontLibrary::IsSymbolFaceName(const std::string& name) {
  return SameFaceName(name, "Wingdings");
}

std::shared_ptr<FaceFile> FontLibrary::OpenFace(const std::string& path, int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!freetype_) return nullptr;
  for (OpenFile& open : open_) {
    if (open.path == path && open.index == index) {
      if (auto face = open.face.lock()) return face;
    }
  }
  FT_Face face = nullptr;
  if (FT_New_Face(freetype_, path.c_str(), index, &face) != 0) return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  auto file = std::make_shared<FaceFile>(shared_from_this(), face);
  open_.erase(std::remove_if(open_.begin(), open_.end(),
                             [](const OpenFile& open) { return open.face.expired(); }),
              open_.end());
  open_.push_back({path, index, file});
  return file;
}

FaceMatch FontLibrary::Match(const LOGFONTA& logFont) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!HasConfiguration() || families_.empty()) return FaceMatch();
  // What decides the match: the face name as asked, the weight, the slant
  // and whether a fixed pitch is asked for. Each is matched once: every DC
  // that selects a font realizes it again, and the configuration's match
  // of a pattern costs as much as a line of text.
  const int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(logFont.lfWeight, 1000);
  const std::string key = FaceNameOf(logFont) + '/' + std::to_string(weight) + '/' +
                          (logFont.lfItalic ? "i" : "") + (AsksFixedPitch(logFont) ? "m" : "");
  auto known = matches_.find(key);
  if (known == matches_.end()) {
    EnsureConfiguration();
    if (!config_->config || families_.empty()) return FaceMatch();
    KnownMatch made;
    made.match = MatchAnew(logFont, made.path, made.index);
    made.match.file.reset();
    known = matches_.emplace(key, std::move(made)).first;
    keptChanged_ = true;
  }
  FaceMatch result = known->second.match;
  if (known->second.path.empty()) return result;
  result.file = OpenFace(known->second.path, known->second.index);
  if (!result.file) return FaceMatch();
  return result;
}

namespace {

// A family name as fontconfig compares family names: without its spaces,
// its letters folded to lower case (the two letters outside ASCII that fold
// into it, the Kelvin sign and the long s, too).
std::string FamilyKey(const char* name) {
  std::string key;
  for (const char* c = name; *c != 0; ++c) {
    if (*c == ' ') continue;
    if (std::strncmp(c, "\xE2\x84\xAA", 3) == 0) {
      key.push_back('k');
      c += 2;
    } else if (std::strncmp(c, "\xC5\xBF", 2) == 0) {
      key.push_back('s');
      c += 1;
    } else {
      key.push_back(LowerAscii(*c));
    }
  }
  return key;
}

// Whether a family name is the one of a key FamilyKey made.
bool HasFamilyKey(const char* name, const std::string& key) {
  size_t at = 0;
  for (const char* c = name; *c != 0; ++c) {
    if (*c == ' ') continue;
    char folded = LowerAscii(*c);
    if (std::strncmp(c, "\xE2\x84\xAA", 3) == 0) {
      folded = 'k';
      c += 2;
    } else if (std::strncmp(c, "\xC5\xBF", 2) == 0) {
      folded = 's';
      c += 1;
    }
    if (at == key.size() || key[at] != folded) return false;
    ++at;
  }
  return at == key.size();
}

}  // namespace

FcFontSet* FontLibrary::FontsOfFamily(const char* name) {
  const std::string key = FamilyKey(name);
  auto known = familyFonts_.find(key);
  if (known != familyFonts_.end()) return known->second;
  FcFontSet* fonts = FcFontSetCreate();
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = fonts != nullptr ? FcConfigGetFonts(config_->config, which) : nullptr;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int j = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, j, &family) == FcResultMatch; ++j) {
        if (!HasFamilyKey(reinterpret_cast<const char*>(family), key)) continue;
        FcPatternReference(set->fonts[i]);
        FcFontSetAdd(fonts, set->fonts[i]);
        break;
      }
    }
  }
  if (fonts != nullptr && fonts->nfont == 0) {
    FcFontSetDestroy(fonts);
    fonts = nullptr;
  }
  return familyFonts_.emplace(key, fonts).first->second;
}

FcFontSet* FontLibrary::FamilyFonts(FcPattern* pattern) {
  // The match ranks these above the family: asked for, a font outside the
  // family could win.
  FcValue value;
  for (const char* object : {FC_FILE, FC_FONTFORMAT, FC_SCALABLE, FC_COLOR, FC_FOUNDRY, FC_CHARSET}) {
    if (FcPatternGet(pattern, object, 0, &value) == FcResultMatch) return nullptr;
  }
  // So it ranks whether a font is variable: the family's fonts stand only
  // when one of them is as asked.
  FcBool variable = FcDontCare;
  if (FcPatternGet(pattern, FC_VARIABLE, 0, &value) == FcResultMatch) {
    if (value.type != FcTypeBool) return nullptr;
    variable = value.u.b;
  }
  // The first family asked for strongly that has fonts: no font outside it
  // ranks as high by family (the families asked for weakly rank below).
  FcValueBinding binding = FcValueBindingWeak;
  for (int j = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, j, &value, &binding) == FcResultMatch; ++j) {
    if (value.type != FcTypeString) return nullptr;
    if (binding != FcValueBindingStrong) continue;
    FcFontSet* fonts = FontsOfFamily(reinterpret_cast<const char*>(value.u.s));
    if (fonts == nullptr) continue;
    for (int i = 0; i < fonts->nfont; ++i) {
      FcBool its = FcFalse;
      if (variable == FcDontCare || FcPatternGetBool(fonts->fonts[i], FC_VARIABLE, 0, &its) != FcResultMatch ||
          its == variable)
        return fonts;
    }
    return nullptr;
  }
  return nullptr;
}

FaceMatch FontLibrary::MatchAnew(const LOGFONTA& logFont, std::string& path, int& faceIndex) {
  FaceMatch result;
  const std::string requested = FaceNameOf(logFont);
  // A family listed by the first 31 characters of its name is asked for by
  // its whole name and reported by the name it is listed by.
  const std::string asked = PatternFamily(requested);
  bool wantBold = logFont.lfWeight >= FW_SEMIBOLD;
  bool wantItalic = logFont.lfItalic != 0;

  FcPattern* pattern = MatchPattern(config_->config, logFont, asked);
  if (!pattern) return result;
  FcResult outcome = FcResultNoMatch;
  FcFontSet* family = FamilyFonts(pattern);
  FcPattern* match = family != nullptr ? FcFontSetMatch(config_->config, &family, 1, pattern, &outcome)
                                       : FcFontMatch(config_->config, pattern, &outcome);
  FcPatternDestroy(pattern);
  if (!match) return result;

  FcChar8* file = nullptr;
  int index = 0;
  int fileWeight = FC_WEIGHT_REGULAR;
  int fileSlant = FC_SLANT_ROMAN;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &fileWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &fileSlant);
    std::string firstFamily;
    FcChar8* family = nullptr;
    for (int j = 0; FcPatternGetString(match, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
      std::string name = reinterpret_cast<const char*>(family);
      if (j == 0) firstFamily = name;
      if (!requested.empty() && SameFaceName(name, asked)) result.faceName = asked == requested ? name : requested;
    }
    // A listed stand-in face is reported by its own name, as the face that
    // stands for it matched.
    for (const StandIn& standIn : kStandIns) {
      if (!result.faceName.empty() || !standIn.listed || !SameFaceName(requested, standIn.name)) continue;
      for (int j = 0; FcPatternGetString(match, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
        if (SameFaceName(reinterpret_cast<const char*>(family), standIn.family)) result.faceName = standIn.name;
      }
    }
    if (result.faceName.empty()) result.faceName = firstFamily;
    result.file = OpenFace(reinterpret_cast<const char*>(file), index);
    if (result.file) {
      path = reinterpret_cast<const char*>(file);
      faceIndex = index;
    }
  }
  FcPatternDestroy(match);
  if (!result.file) return FaceMatch();

  result.synthesizeBold = wantBold && fileWeight < FC_WEIGHT_DEMIBOLD;
  result.synthesizeItalic = wantItalic && fileSlant == FC_SLANT_ROMAN;
  result.symbolCodes = IsSymbolFaceName(result.faceName);
  return result;
}

std::vector<FontLibrary::Candidate>& FontLibrary::CandidatesOf(const LOGFONTA& logFont, const std::string& language) {
  const std::string key = SortKey(logFont) + '/' + language;
  auto found = candidates_.find(key);
  if (found != candidates_.end()) return found->second;
  std::vector<Candidate> list;
  const std::string requested = PatternFamily(FaceNameOf(logFont));
  if (FcPattern* pattern = MatchPattern(config_->config, logFont, requested,
                                        language.empty() ? "en" : language.c_str())) {
    FcResult outcome = FcResultNoMatch;
    // Untrimmed: a font that adds no characters to those before it may
    // still be the best of its style for the character at hand.
    if (FcFontSet* sorted = FcFontSort(config_->config, pattern, FcFalse, nullptr, &outcome)) {
      for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        std::string family = NameableFamily(sorted->fonts[i]);
        if (family.empty()) continue;
        FcBool colour = FcFalse;
        FcPatternGetBool(sorted->fonts[i], FC_COLOR, 0, &colour);
        list.push_back({std::move(family), FcCharSetCopy(charset), colour == FcTrue});
      }
      FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
  }
  // The faces made for the language come first, as browsers take them: a
  // configuration may prefer another face of its script for every language
  // (WenQuanYi's Chinese shapes before Noto Sans CJK JP for Japanese).
  if (!language.empty()) {
    const std::vector<std::string> own = LanguageFamilies(config_->config, logFont, requested, language);
    std::stable_partition(list.begin(), list.end(), [&](const Candidate& candidate) {
      return std::any_of(own.begin(), own.end(), [&](const std::string& family) {
        return SameFaceName(family, candidate.family);
      });
    });
  }
  return candidates_.emplace(key, std::move(list)).first->second;
}

std::string FontLibrary::FallbackFamily(const LOGFONTA& logFont, const char32_t* codes, size_t count,
                                        const std::function<bool(const std::string&)>& takes,
                                        Presentation presentation) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!HasConfiguration() || families_.empty()) return std::string();
  EnsureConfiguration();
  if (!config_->config || families_.empty()) return std::string();
  // `takes` realizes fonts, which may sort lists of their own: a map's
  // entries stay where they are. An emoji asked in colour or in black and
  // white looks among the faces of that kind first, as browsers choose;
  // an ideograph (with the kana and punctuation of its text) among the
  // faces of its text's language.
  const bool byLanguage = std::any_of(codes, codes + count, ShapedByLanguage);
  const std::vector<Candidate>& candidates =
      CandidatesOf(logFont, byLanguage ? TextLanguage(logFont.lfCharSet) : std::string());
  for (int pass = presentation == Presentation::kAsOrdered ? 1 : 0; pass < 2; ++pass) {
    for (const Candidate& candidate : candidates) {
      if (pass == 0 && candidate.colour != (presentation == Presentation::kColour)) continue;
      size_t had = 0;
      while (had < count && FcCharSetHasChar(candidate.charset, codes[had])) ++had;
      if (had == count && (!takes || takes(candidate.family))) return candidate.family;
    }
  }
  return std::string();
}

std::string FontLibrary::MissingGlyphFamily(const LOGFONTA& logFont) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!HasConfiguration() || families_.empty()) return std::string();
  const std::string key = SortKey(logFont);
  auto known = missingGlyphFamilies_.find(key);
  if (known != missingGlyphFamilies_.end()) return known->second;
  EnsureConfiguration();
  if (!config_->config || families_.empty()) return std::string();
  // Each family as it would draw in the asked style: the file that style
  // resolves to is the one whose mark would show.
  std::string family;
  std::vector<std::string> tried;
  for (const Candidate& candidate : CandidatesOf(logFont)) {
    if (std::find(tried.begin(), tried.end(), candidate.family) != tried.end()) continue;
    tried.push_back(candidate.family);
    LOGFONTA other = logFont;
    std::memset(other.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(other.lfFaceName, candidate.family.data(), std::min<size_t>(candidate.family.size(), LF_FACESIZE - 1));
    const FaceMatch match = Match(other);
    if (match.file && !match.symbolCodes && HasMissingGlyphMark(match.file->Face())) {
      family = candidate.family;
      break;
    }
  }
  missingGlyphFamilies_.emplace(key, family);
  keptChanged_ = true;
  return family;
}

}  // namespace GdiFonts
