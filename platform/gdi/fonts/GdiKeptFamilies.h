// What the font library makes of a fontconfig configuration, kept between
// starts in the user's cache folder: the families it lists and the faces its
// matches chose. A start that finds them, made from files that have not
// changed since, lists and matches without reading the configuration; the
// configuration is read when a match or a fallback not kept is asked for.
// Internal to the font library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/gdi/fonts/GdiFontLibrary.h"

typedef struct _FcConfig FcConfig;

namespace GdiFonts {

// A match as kept: what FontLibrary::Match decided, without the opened face.
struct KeptMatch {
  std::string faceName;
  bool synthesizeBold = false;
  bool synthesizeItalic = false;
  bool symbolCodes = false;
  std::string path;  // empty: nothing matched
  int index = 0;
};

struct KeptFamilies {
  // What they were made from: each file and folder the configuration read
  // or could have read, with its kind, time and size (see StampsOf).
  std::string stamps;
  std::vector<FamilyInfo> families;
  std::map<std::string, KeptMatch> matches;                 // by Match's key
  std::map<std::string, std::string> missingGlyphFamilies;  // by the sort key
};

// The files and folders a loaded configuration was made from, those
// fontconfig looks for a user's own configuration in, and the library's own
// file, each as it stands
// now: its path, whether it is a file, a folder or missing, its time of
// change and size.
std::string StampsOf(FcConfig* config);

// The file the families of a configuration are kept in: beside fontconfig's
// caches of the pinned set (`pinnedFolder`, when not empty), else one for
// the machine's configuration, named after `identity`. Empty when the user
// has no cache folder to write.
std::string KeptFamiliesPath(const std::string& pinnedFolder, const std::string& identity);

// The bytes of a kept file, and those bytes read back: false for anything
// not written for this identity, cut short or out of place. Exported for
// the fuzz target of the reader.
QV_PLATFORM_API std::vector<uint8_t> KeptFamiliesBytes(const std::string& identity, const KeptFamilies& kept);
QV_PLATFORM_API bool ParseKeptFamilies(const uint8_t* data, size_t size, const std::string& identity,
                                       KeptFamilies* out);

// Reads the kept file at `path`: false when there is none, when it does not
// parse, or when a file or folder it was made from has changed since.
bool ReadKeptFamilies(const std::string& path, const std::string& identity, KeptFamilies* out);

// Writes the kept file, beside it first and then in its place, so that a
// start reading it at the same time finds the old one or the new one whole.
// Failures are silent: the next start makes the families again.
void WriteKeptFamilies(const std::string& path, const std::string& identity, const KeptFamilies& kept);

}  // namespace GdiFonts
