// The process-wide font machinery of the GDI stand-in: a FreeType library with
// fixed hinting, a fontconfig configuration (the machine's own, or ours over
// the pinned fonts, fonts.conf beside this file), face matching for a
// LOGFONTA, and the families that font enumeration reports. The families
// and the matches made are kept between starts (GdiKeptFamilies.h): a start
// that finds them reads the configuration only when it needs more.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Export.h"

struct LOGFONTA;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
struct hb_face_t;
struct _FcFontSet;
struct _FcPattern;
typedef struct _FcFontSet FcFontSet;
typedef struct _FcPattern FcPattern;

namespace GdiFonts {

class FontLibrary;

// How a character a face lacks asks to be shown: in a face of colour first
// (an emoji of emoji presentation, or any followed by the variation selector
// U+FE0F), in a face of black and white first (followed by U+FE0E), or in
// the fonts' configured order.
enum class Presentation : uint8_t { kAsOrdered, kColour, kMonochrome };
// The presentation of a character and the one after it (0 for none).
Presentation PresentationOf(char32_t code, char32_t next);

// A colour glyph's picture as a face's bitmaps hold it: its place (its left
// from the origin, its top above the baseline), its size, and its pixels as
// words (FreeType's premultiplied BGRA: blue in the low byte, alpha in the
// high), rows of width + 1 of them, each closed by an empty pixel and the
// last followed by an empty row, for the samples that fall past its edge.
struct ColourPicture {
  int left = 0;
  int top = 0;
  unsigned width = 0;
  unsigned rows = 0;
  std::vector<uint32_t> pixels;
};

// One opened font file. The realized fonts hold it, and through it the library,
// alive, so that no order of teardown at exit frees a face still in use.
class FaceFile {
 public:
  FaceFile(std::shared_ptr<FontLibrary> library, FT_Face face);
  ~FaceFile();
  FaceFile(const FaceFile&) = delete;
  FaceFile& operator=(const FaceFile&) = delete;

  FT_Face Face() const { return face_; }
  FontLibrary& Library() const { return *library_; }
  // The face for HarfBuzz, made on first need, its tables read through
  // FreeType; the caller holds the library's lock.
  hb_face_t* ShapingFace();
  // The lowest character from U+0020 on that the face has no glyph for,
  // the controls U+007F to U+009F passed over; looked for once, by the
  // face's character map. The caller holds the library's lock.
  char32_t FirstLacking();
  // The colour glyphs' pictures made from the face's bitmaps, kept by the
  // bitmaps' size and the glyph while the face lives, so that each is
  // decoded once for every font of the face that draws it, at any size, on
  // the screen and on paper; all let go past kMaxPictureBytes. The caller
  // holds the library's lock.
  std::shared_ptr<const ColourPicture> KeptPicture(uint64_t key) const;
  void KeepPicture(uint64_t key, std::shared_ptr<const ColourPicture> picture);

 private:
  static constexpr size_t kMaxPictureBytes = size_t(16) << 20;
  std::shared_ptr<FontLibrary> library_;
  FT_Face face_;
  hb_face_t* shaping_ = nullptr;
  char32_t firstLacking_ = 0;  // 0: not looked for yet
  std::unordered_map<uint64_t, std::shared_ptr<const ColourPicture>> pictures_;
  size_t pictureBytes_ = 0;
};

// What a LOGFONTA resolves to.
struct FaceMatch {
  std::shared_ptr<FaceFile> file;  // null only when no font at all could be opened
  std::string faceName;            // the name GetTextFace reports
  bool synthesizeBold = false;     // bold asked for, the file is not bold
  bool synthesizeItalic = false;   // italic asked for, the file is upright
  bool symbolCodes = false;        // characters are Wingdings codes, recoded to Unicode
};

// One style of an enumerated family.
struct FamilyStyle {
  std::string file;
  int index = 0;
  bool bold = false;
  bool italic = false;
};

struct FamilyInfo {
  // The name it is listed and named by in a LOGFONTA: the family's own name,
  // or its first 31 characters when the name is longer.
  std::string name;
  // The family's whole name in the configuration, which matching asks for.
  std::string configName;
  bool symbol = false;  // a Wingdings-coded family (symbol character set)
  std::vector<FamilyStyle> styles;  // regular, italic, bold, bold italic order
};

class FontLibrary : public std::enable_shared_from_this<FontLibrary> {
 public:
  // The library in use, made on first use (again after ReleaseFontLibrary).
  // Never null; without its configuration or fonts it matches nothing and
  // text measures and draws as empty.
  static std::shared_ptr<FontLibrary> Get();

  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Every FreeType call is made under this lock: faces and the library are
  // shared by all realized fonts.
  std::recursive_mutex& Mutex() { return mutex_; }
  FT_Library FreeType() const { return freetype_; }

  // The face a LOGFONTA resolves to, matched once for each face name,
  // weight, slant and pitch asked for.
  FaceMatch Match(const LOGFONTA& logFont);

  // The family that stands in for a LOGFONTA's face for a character the
  // face lacks, as the platform's font linking does: the first of the
  // configured fonts, in the order the face's own match sorts them (its
  // family, then the configured fallback families), that has the
  // character. Empty when none has it.
  // The same for a cluster of characters drawn as one: the first of those
  // fonts that has every one of the `count` codes. Where `takes` is given,
  // the first such family it takes (the realized font checks the face's
  // own character map, which may lack a character fontconfig lists).
  // With a presentation other than kAsOrdered, the fonts of the asked kind
  // (colour or not) come first, each kind in its order. Codes among which
  // stands an ideograph, kana or the punctuation written with them take
  // the fonts in the order of their text's language: the one the
  // LOGFONTA's character set names (Shift-JIS Japanese, Hangul Korean,
  // GB2312 simplified and Big5 traditional Chinese), else the user's
  // locale's; the faces made for the language first.
  std::string FallbackFamily(const LOGFONTA& logFont, const char32_t* codes, size_t count,
                             const std::function<bool(const std::string&)>& takes = nullptr,
                             Presentation presentation = Presentation::kAsOrdered);

  // The family whose missing-glyph mark (glyph 0) a LOGFONTA's face shows
  // for a character that no configured font has: the first of the families
  // its match sorts (its own first) whose glyph 0 in the asked style draws
  // something, since some faces' (Liberation Serif's) is blank. Empty when
  // none draws one.
  std::string MissingGlyphFamily(const LOGFONTA& logFont);

  // The families in name order (case-insensitive), the Windows face names
  // that stand for fonts of the configuration among them; each has a style,
  // and its files are of outline formats, whose design metrics can be read.
  const std::vector<FamilyInfo>& Families() const { return families_; }
  // The family listed by a name (in any case), or whose whole name in the
  // configuration it is; null when none.
  const FamilyInfo* FindFamily(const std::string& name) const;

  // Whether a face name is coded in Wingdings character codes.
  static bool IsSymbolFaceName(const std::string& name);

  // Adds one font file to this process's configuration and lists its
  // families; the tests register their own synthetic face this way, so that
  // the product's configuration never names it. False when the file cannot
  // be read as a font.
  bool AddFontFile(const std::string& path);

  // Opens (once) the face of a file.
  std::shared_ptr<FaceFile> OpenFace(const std::string& path, int index);

  // Gives back what fontconfig gave: the configuration and what was made
  // from it; the library then matches nothing, its opened faces stay. The
  // families and matches are kept first, when there is something new to keep.
  void LetGoOfConfiguration();

 private:
  FontLibrary();
  // Takes the kept families and matches, or else reads the configuration.
  void LoadConfiguration();
  // Reads the configuration (with the families when `collect`).
  void ReadConfiguration(bool collect);
  void LoadMachineConfiguration(bool collect);
  // Reads the configuration now, where the kept families stood for it; the
  // families are made again, and the kept matches forgotten, when the files
  // they were kept from changed meanwhile.
  void EnsureConfiguration();
  // A configuration read, or one kept families stand for.
  bool HasConfiguration() const;
  void KeepFamilies();
  void CollectFamilies();
  // familyIndex_ made anew from families_.
  void IndexFamilies();
  // The family name a pattern asks for a face name by: the whole name of the
  // family listed by its first 31 characters, else the name itself.
  std::string PatternFamily(const std::string& faceName) const;
  // The file and face index it opened go to path and faceIndex.
  FaceMatch MatchAnew(const LOGFONTA& logFont, std::string& path, int& faceIndex);
  // The fonts of the family a substituted pattern asks for first and
  // strongly, among which its match lies, when nothing the match ranks above
  // the family is asked; null when the match is to be sought among all.
  FcFontSet* FamilyFonts(FcPattern* pattern);
  // The fonts carrying a family name as fontconfig compares names, in the
  // configuration's order; null when none.
  FcFontSet* FontsOfFamily(const char* name);
  void ForgetFamilyFonts();

  std::recursive_mutex mutex_;
  FT_Library freetype_ = nullptr;
  struct FcConfigHolder;
  std::unique_ptr<FcConfigHolder> config_;
  // Where the families are kept, for which configuration (its identity),
  // and the stamps of the files they were made from.
  std::string keptPath_;
  std::string keptIdentity_;
  std::string keptStamps_;
  bool deferred_ = false;      // the families and matches are the kept ones; no configuration read
  bool keptChanged_ = false;   // something to keep that the kept file lacks
  bool keepable_ = true;       // no font file added while running
  std::vector<FamilyInfo> families_;
  // Lower-cased listed names, and lower-cased whole names that differ from
  // them, to the index of their family.
  std::unordered_map<std::string, size_t> familyIndex_;
  // Opened faces, held weakly: the realized fonts own them, and a face whose
  // last font went is opened again when asked for.
  struct OpenFile {
    std::string path;
    int index;
    std::weak_ptr<FaceFile> face;
  };
  std::vector<OpenFile> open_;
  // The matches made, by what decides them (see Match): the match without
  // its face, and the face's file and index, opened again through open_
  // when asked for. A kept face would keep this library alive through its
  // own reference to it, and the library would never be freed.
  struct KnownMatch {
    FaceMatch match;
    std::string path;
    int index = 0;
  };
  std::map<std::string, KnownMatch> matches_;
  // FontsOfFamily's sets, by the family's name as fontconfig compares it
  // (null: no font of it).
  std::unordered_map<std::string, FcFontSet*> familyFonts_;
  // The fonts a match sorts, by the match's key (face, weight, slant,
  // pitch) and the language of the text (fontconfig's name; empty for the
  // fixed order): each font's family and its characters, made on first
  // need. A language's own faces come first.
  struct Candidate;
  std::vector<Candidate>& CandidatesOf(const LOGFONTA& logFont, const std::string& language = std::string());
  std::map<std::string, std::vector<Candidate>> candidates_;
  // MissingGlyphFamily's answers, by the same key.
  std::map<std::string, std::string> missingGlyphFamilies_;
};

// Case-insensitive comparison of face names as fontconfig and GDI make it
// (ASCII letters only; spaces count).
bool SameFaceName(const std::string& a, const std::string& b);

// Whether a face's glyph 0, its missing-glyph mark, draws anything; the
// caller holds the library's lock.
bool HasMissingGlyphMark(FT_Face face);

// Lets go of the library in use and of the realized fonts kept for reuse,
// when the module stops: its fontconfig configuration goes at once, and
// fontconfig's own data with the last configuration; its FreeType library
// goes when the last font realized on it goes. The next use of fonts makes
// a new library. Called when no other thread uses fonts.
QV_PLATFORM_API void ReleaseFontLibrary();

// FontLibrary::AddFontFile on the library in use, for the test programs, which
// see only the exported names of the platform library.
QV_PLATFORM_API bool AddPrivateFontFile(const char* path);

// The folder where fontconfig keeps its caches of the folders the
// configuration file `configuration` names, made if need be; empty when
// there is none to write.
QV_PLATFORM_API std::string KeptFontCacheFolder(const char* configuration);

}  // namespace GdiFonts
