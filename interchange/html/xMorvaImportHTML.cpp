// The HTML reader: bytes are read once; tags are recognised and dispatched,
// character references decoded, whitespace collapsed, and text typed into
// the body through the engine's insert operations.
#include "interchange/html/xMorvaImportHTML.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "area/view/xMorvaHyperlink.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaProperties.h"
#include "document/xMorvaTabs.h"
#include "document/xMorvaUndo.h"
#include "engine/xMorvaElementStream.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaFixedElements.h"
#include "engine/xMorvaListNumber.h"
#include "engine/xMorvaPictureElement.h"
#include "framework/core/intl/CharsetNames.h"
#include "framework/core/intl/Utf.h"
#include "framework/core/intl/VIntlMgr.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "framework/core/streams/VStream.h"
#include "framework/core/streams/VStreamProgress.h"
#include "framework/core/strings/VUniString.h"
#include "graphics/pictures/VPictPictureData.h"
#include "interchange/html/HTMLEntities.h"

xMorvaImportHTML::~xMorvaImportHTML() = default;

namespace {

// Text modes: where characters go.
enum TextMode : int32_t { kModeBody = 0, kModeTitle = 1, kModeHead = 2, kModeLink = 3 };
// Paragraph break kinds.
enum BreakKind : int32_t {
  kBreakNone = 0,
  kBreakTyped = 1,
  kBreakOpenBlock = 2,
  kBreakCloseBlock = 3,
  kBreakOpenParagraph = 4,
  kBreakCloseParagraph = 5,
  kBreakLine = 6,
};
// List kinds.
enum ListKind : int32_t { kListDisc = 1, kListSquare = 2, kListCircle = 3, kListDecimal = 4, kListLetters = 5, kListRoman = 8 };

// Longest tag name; a longer one ends the tag without action.
constexpr size_t kMaxTagName = 63;
// Longest character reference name between "&" and ";".
constexpr size_t kMaxReference = 10;
// Longest image path; a longer one is not read.
constexpr size_t kMaxImagePath = 255;
// Longest font name taken from a "face" attribute.
constexpr size_t kMaxFaceName = 63;
// Inputs longer than this show the progress of the read.
constexpr uint32_t kProgressThreshold = 5000;
constexpr uint32_t kProgressStep = 1 << 16;
// The bytes of a page read from a stream at a time.
constexpr size_t kReadWindow = 64 * 1024;
// The spacing paragraph between blocks.
constexpr int32_t kSpacingPoints = 10;
// The rule under a horizontal rule's empty paragraph.
constexpr int32_t kRulePoints = 3;
constexpr int32_t kRuleColour = 0x999999;
constexpr int32_t kRuleStyle = 6;
// Bullet characters of the list kinds disc, square and circle.
constexpr int32_t kBulletDisc = 108;
constexpr int32_t kBulletSquare = 111;
constexpr int32_t kBulletCircle = 109;
// Tab stop positions are 16-bit, below the "no stop" position.
constexpr int32_t kMaxTabPosition = 31999;
constexpr char16_t kReplacement = 0xFFFD;
// The most line spacing a page can ask for, in tenths of a line: ten
// lines, as the interline dialog allows.
constexpr int32_t kMostStyleInterline = 100;

char Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(uint8_t(c));
  return out;
}

// A decimal number at the start of the text (after spaces), bounded so that
// a long digit run cannot overflow; 0 without digits.
int32_t LeadingNumber(std::string_view text, size_t at = 0) {
  while (at < text.size() && text[at] == ' ') ++at;
  int64_t n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) n = std::min<int64_t>(n * 10 + (text[at] - '0'), 1 << 24);
  return int32_t(n);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(uint8_t(c));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The character a reference's name (between "&" and ";") stands for: "#"
// and decimal digits, "#x" and hexadecimal digits, or a name of the entity
// table compared exactly. 0 when the name stands for none.
char32_t DecodeHTMLEntity(const std::string& name) {
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const size_t first = hex ? 2 : 1;
    int64_t value = 0;
    bool digits = first < name.size();
    for (size_t i = first; i < name.size() && digits; ++i) {
      const int d = hex ? HexDigit(name[i]) : (name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1);
      if (d < 0) digits = false;
      else value = std::min<int64_t>(value * (hex ? 16 : 10) + d, 0x110000);
    }
    if (!digits) return 0;
    // No character, a lone half of a surrogate pair and values past the
    // last code point stand for the replacement character.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = kReplacement;
    return char32_t(value);
  }
  for (int32_t i = 0; i < kHTMLEntityCount; ++i)
    if (name == HTMLEntityTable[i].name) return HTMLEntityTable[i].code;
  // XHTML's apostrophe, which pages written as XML use for "'".
  if (name == "apos") return U'\'';
  return 0;
}

// A character reference after "&": a name of letters and digits (or "#"
// and digits) and ";". `peek(i)` gives the i-th byte after the "&" (-1 past
// the input's end). `length` is the bytes the reference takes after the
// "&" ("name;"); `code` is its character, 0 when it stands for none.
// Without a whole reference, `length` is that of the name bytes read,
// which are text as they stand, as is the "&".
struct HTMLReference {
  std::string name;
  size_t length = 0;
  bool whole = false;
  char32_t code = 0;
};

template <class Peek>
HTMLReference ScanHTMLReference(Peek peek) {
  HTMLReference reference;
  for (;;) {
    const int c = peek(reference.name.size());
    if (c == ';' && !reference.name.empty()) {
      reference.length = reference.name.size() + 1;
      reference.whole = true;
      reference.code = DecodeHTMLEntity(reference.name);
      return reference;
    }
    const bool nameByte = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c == '#' && reference.name.empty());
    if (!nameByte || reference.name.size() == kMaxReference) {
      reference.length = reference.name.size();
      return reference;
    }
    reference.name += char(c);
  }
}

// How a page's bytes above 127 are read: as UTF-8 where they make it
// (`utf8`); else in the Windows code page of `script` (0 and up), whose
// characters take `width` bytes at most; else in Mac OS Roman (`kReadMac`)
// or as Windows text (`kReadAnsi`), as a page that names no character set
// or one the module lacks.
constexpr int32_t kReadAnsi = -1;
constexpr int32_t kReadMac = -2;
struct PageEncoding {
  bool utf8 = false;
  int32_t script = kReadAnsi;
  uint32_t width = 0;
};

// The reading of a page that names the character set `name`; false, and
// Windows text, for a set the module lacks. A page that names UTF-16 in
// bytes of ASCII is read as UTF-8, as browsers read it.
bool EncodingOfCharset(std::string_view name, PageEncoding& encoding) {
  encoding = PageEncoding();
  const int32_t codePage = CodePageOfCharsetName(name);
  if (codePage == kCodePageUtf8 || codePage == kCodePageUtf16 ||
      codePage == kCodePageUtf16BigEndian) {
    encoding.utf8 = true;
  } else if (codePage == kCodePageMacRoman) {
    encoding.script = kReadMac;
  } else if (const int32_t script = VIntlMgr::ScriptOfWindowsCodePage(codePage); script >= 0) {
    encoding.width = gIntlMgr != nullptr ? gIntlMgr->ScriptWinMaxBytes(script) : 0;
    if (encoding.width == 0) return false;
    encoding.script = script;
  }
  return encoding.utf8 || encoding.script != kReadAnsi;
}

// The character set a Content-Type value names ("text/html;
// charset=big5"): after "charset", spaces and "=", the quoted text or the
// text up to a space or ";"; empty when it names none.
std::string_view CharsetOfContent(std::string_view content) {
  const auto space = [&](size_t at) {
    return at < content.size() &&
           std::string_view(" \t\n\f\r").find(content[at]) != std::string_view::npos;
  };
  for (size_t at = 0; at + 7 <= content.size(); ++at) {
    if (Lowered(content.substr(at, 7)) != "charset") continue;
    size_t value = at + 7;
    while (space(value)) ++value;
    if (value >= content.size() || content[value] != '=') continue;
    ++value;
    while (space(value)) ++value;
    if (value < content.size() && (content[value] == '"' || content[value] == '\'')) {
      const size_t end = content.find(content[value], value + 1);
      return end == std::string_view::npos ? std::string_view()
                                           : content.substr(value + 1, end - value - 1);
    }
    size_t end = value;
    while (end < content.size() && content[end] != ';' && !space(end)) ++end;
    return content.substr(value, end - value);
  }
  return {};
}

// The character a byte above 127 starts: a UTF-8 sequence when the page
// is read as UTF-8 and the bytes after it (`peek(i)`, -1 past the end)
// complete one, `extra` then the bytes it takes after the first; a
// character of the page's code page; else the byte as Windows text, so
// that nothing of a page that lies about its encoding is lost.
template <class Peek>
char32_t CharacterAbove127(uint8_t first, const PageEncoding& encoding, Peek peek, size_t& extra) {
  extra = 0;
  if (encoding.utf8) {
    const int more = first >= 0xF0 && first <= 0xF4 ? 3 : first >= 0xE0 ? (first <= 0xEF ? 2 : 0) : first >= 0xC2 ? 1 : 0;
    char32_t code = more == 3 ? first & 0x07 : more == 2 ? first & 0x0F : first & 0x1F;
    bool whole = more > 0;
    for (int i = 0; whole && i < more; ++i) {
      const int next = peek(size_t(i));
      if (next < 0x80 || next > 0xBF) whole = false;
      else code = (code << 6) | char32_t(next & 0x3F);
    }
    const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (whole && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      extra = size_t(more);
      return code;
    }
  }
  if (encoding.script >= 0 && gIntlMgr != nullptr) {
    const int next = peek(0);
    const uint8_t pair[2] = {first, uint8_t(next)};
    char16_t unit = 0;
    size_t used = 1;
    if (gIntlMgr->ScriptWinCharToUni(encoding.script, pair, next >= 0 && encoding.width > 1 ? 2 : 1,
                                     unit, used)) {
      extra = used - 1;
      return unit;
    }
    // A byte the code page leaves without a character is read as browsers
    // read it: one of a set of single bytes below 0xA0 as the control of
    // its number, any other (a lead byte whose trail byte makes no
    // character with it among them) as the replacement character, the
    // byte after it then read on its own.
    return encoding.width == 1 && first < 0xA0 ? char32_t(first) : char32_t(kReplacement);
  }
  if (encoding.script == kReadMac && gIntlMgr != nullptr) return gIntlMgr->MacCharToUni(first);
  return gIntlMgr != nullptr ? gIntlMgr->WinCharToUni(first) : char16_t(first);
}

void AppendUnits(std::u16string& text, char32_t code) {
  if (code > 0xFFFF) {
    code -= 0x10000;
    text.push_back(char16_t(0xD800 + (code >> 10)));
    text.push_back(char16_t(0xDC00 + (code & 0x3FF)));
  } else {
    text.push_back(char16_t(code));
  }
}

// The current tag's attributes, names lowercased, values as written, in
// the order they came; cleared at every tag.
class HTMLparams {
 public:
  // The pairs of the tags before keep their room for the next tags'.
  void Clear() { fCount = 0; }
  void Add(const std::string& name, const std::string& value) {
    if (fCount == fPairs.size()) fPairs.emplace_back();
    fPairs[fCount].first.assign(name);
    fPairs[fCount].second.assign(value);
    ++fCount;
  }
  // The value of the first attribute of that name, or null when the tag
  // has none.
  const std::string* GetValue(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> fPairs;
  size_t fCount = 0;
};

// What the reader adds at the end of a part's text, as the bytes the
// engine's insertions would write there: the look typed with where it
// changes, units, paragraph ends, tabs and soft hyphens, and a paragraph's
// records at its start. The engine walks to its caret after each insertion
// and each paragraph setting, once for every break of the page; here the
// bytes are made without it and given to the part at once, when something
// else needs the part, which then finds its caret at the end from the last
// paragraph's start.
class PartAppender {
 public:
  // Whether bytes are being made for that part.
  bool Holds(const xMorvaEngine* part) const { return fPart == part; }
  // Starts from the part's caret, which stands at its text's end.
  void Resume(xMorvaEngine& part);
  // Gives the bytes made to the part and puts its caret at the end, with
  // the look waiting there for the next text.
  void Give();
  int32_t Length() const { return fLength; }
  // The properties at the caret, as the part would show them.
  const xMorvaProperties& Current() const { return fCurrent; }
  // A character property waits at the caret for the next text.
  void SetCharacter(uint16_t id, int32_t value);
  // The last paragraph's setting, written among its records; false when
  // its start is in the part already (the part sets it then).
  bool SetParagraph(uint16_t id, int32_t value);
  void Units(const char16_t* units, size_t count);
  void ParagraphEnd();
  // A tab and a soft hyphen, as the engine inserts them.
  void Tab() { Element(xMorvaElementCode::Tab, nullptr, kTabCacheSize, kTabCacheSize); }
  void SoftHyphen() {
    uint8_t unit[2];
    PutStreamUnit(unit, kUnitSoftHyphen);
    Element(xMorvaElementCode::SoftHyphen, unit, 2, 2);
  }

 private:
  void Element(uint16_t code, const void* payload, uint32_t a, uint32_t b);
  // The look typed with, written where it differs from the text's before.
  void WriteLook();
  // A paragraph starts at `position`, at `offset` of the bytes made.
  void PassParagraphEnd(int32_t position, size_t offset);
  // The size of the item at `at` of the bytes made.
  uint32_t ItemSize(size_t at) const;

  xMorvaEngine* fPart = nullptr;
  std::vector<uint8_t> fOut;
  // The part's bytes before those made, and whether the part's state is
  // not what its caret shows any more.
  uint32_t fGiven = 0;
  bool fChanged = false;
  int32_t fLength = 0;
  // The last paragraph's start, its offset in the whole text, and, where
  // it lies among the bytes made, the values in effect there: the
  // characters' and, as a walk keeps them past a paragraph end, the
  // paragraph's before its own records.
  int32_t fParaStart = 0;
  uint32_t fParaStartOffset = 0;
  bool fParaStartKnown = false;
  xMorvaProperties fParaStartWalk;
  // As the engine's walk keeps them: the characters' values at the text's
  // end and the paragraph's before its own records (fWalk, fWalkTabs); the
  // look waiting at the caret and the paragraph's values with its records
  // (fCurrent, fCurrentTabs).
  xMorvaProperties fWalk, fCurrent;
  xMorvaTabs fWalkTabs, fCurrentTabs;
  // Where a value is put as the properties keep it.
  xMorvaProperties fScratch;
};

void PartAppender::Resume(xMorvaEngine& part) {
  fPart = &part;
  if (!part.CaretAtTextEnd()) part.SetSelection(part.GetLength(), part.GetLength());
  fOut.clear();
  fGiven = part.GetStreamSize();
  fChanged = false;
  fLength = part.GetLength();
  fParaStart = part.GetParagraphStart();
  fParaStartOffset = part.GetParagraphStartOffset();
  fParaStartKnown = false;
  fWalk.Assign(part.GetWalkProperties());
  fCurrent.Assign(part.GetCurrentProperties());
  fWalkTabs.Assign(part.GetWalkTabs());
  fCurrentTabs.Assign(part.GetCurrentTabs());
}

void PartAppender::Give() {
  if (fPart == nullptr) return;
  xMorvaEngine& part = *fPart;
  fPart = nullptr;
  if (fChanged) {
    if (!fOut.empty() && part.InsertBytes(fGiven, fOut.data(), uint32_t(fOut.size())) != 0) {
      // A text that cannot grow keeps what it had.
      fOut.clear();
      part.SetSelection(part.GetLength(), part.GetLength());
      return;
    }
    part.SetLength(fLength);
    // The walk to the end starts at the last paragraph's start where it
    // began among the bytes made, with the values in effect there: every
    // later walk to a place in that paragraph starts there too. One that
    // began in the part before starts where the part's own walks left off.
    if (fParaStartKnown) part.NoteParagraphStart(fParaStart, fParaStartOffset, fParaStartWalk, fWalkTabs);
    part.SetSelection(fLength, fLength);
  }
  fOut.clear();
  for (uint16_t id = 0; id <= kLastCharacterProperty; ++id) part.SetPropertyValue(id, fCurrent.GetProperty(id));
}

void PartAppender::SetCharacter(uint16_t id, int32_t value) { fCurrent.SetProperty(id, value); }

uint32_t PartAppender::ItemSize(size_t at) const {
  if (StreamUnit(fOut.data() + at) != 0) return 2;
  if (StreamUnit(fOut.data() + at + 2) < kFirstElementCode) return kRecordSize;
  return kElementHeadSize + StreamLong(fOut.data() + at + 4);
}

bool PartAppender::SetParagraph(uint16_t id, int32_t value) {
  if (fParaStartOffset < fGiven) return false;
  uint32_t stored = uint32_t(value);
  bool record = false;
  if (id == kPropTabs) {
    uint32_t stop = 0;
    record = fWalkTabs.FindStop(TabStopPosition(stored), stop) ? stop != stored : TabStopKind(stored) != kTabNone;
  } else {
    fScratch.SetProperty(id, value);
    value = fScratch.GetProperty(id);
    stored = uint32_t(value);
    if (fCurrent.GetProperty(id) == value) return true;
    record = fWalk.GetProperty(id) != value;
  }
  // The paragraph's records of that id (of that stop) go; the new one
  // stands first among them.
  const size_t start = fParaStartOffset - fGiven;
  size_t write = start;
  for (size_t at = start; at < fOut.size();) {
    const uint32_t size = std::min<uint32_t>(ItemSize(at), uint32_t(fOut.size() - at));
    const bool same = size == kRecordSize && StreamUnit(fOut.data() + at) == 0 &&
                      StreamUnit(fOut.data() + at + 2) == id &&
                      (id != kPropTabs || TabStopPosition(StreamLong(fOut.data() + at + 4)) == TabStopPosition(stored));
    if (!same) {
      if (write != at) std::memmove(fOut.data() + write, fOut.data() + at, size);
      write += size;
    }
    at += size;
  }
  fOut.resize(write);
  if (record) {
    uint8_t bytes[kRecordSize];
    PutPropertyRecord(bytes, id, stored);
    fOut.insert(fOut.begin() + std::ptrdiff_t(start), bytes, bytes + kRecordSize);
  }
  fChanged = true;
  if (id != kPropTabs) {
    fCurrent.SetProperty(id, value);
  } else {
    // The stops are the paragraph's before its records, with its records.
    fCurrentTabs.Assign(fWalkTabs);
    for (size_t at = start; at < fOut.size(); at += ItemSize(at)) {
      if (StreamUnit(fOut.data() + at) == 0 && StreamUnit(fOut.data() + at + 2) == kPropTabs)
        fCurrentTabs.AddStop(StreamLong(fOut.data() + at + 4));
    }
  }
  return true;
}

void PartAppender::WriteLook() {
  for (uint16_t id = 0; id <= kLastCharacterProperty; ++id) {
    const int32_t value = fCurrent.GetProperty(id);
    if (value == fWalk.GetProperty(id)) continue;
    fWalk.SetProperty(id, value);
    uint8_t bytes[kRecordSize];
    PutPropertyRecord(bytes, id, uint32_t(value));
    fOut.insert(fOut.end(), bytes, bytes + kRecordSize);
  }
}

void PartAppender::PassParagraphEnd(int32_t position, size_t offset) {
  fWalk.CopyParagraphProperties(fCurrent);
  fWalkTabs.Assign(fCurrentTabs);
  fParaStart = position;
  fParaStartOffset = fGiven + uint32_t(offset);
  fParaStartWalk.Assign(fWalk);
  fParaStartKnown = true;
}

void PartAppender::Units(const char16_t* units, size_t count) {
  if (count == 0) return;
  WriteLook();
  fChanged = true;
  const size_t at = fOut.size();
  fOut.resize(at + 2 * count);
  uint8_t* bytes = fOut.data() + at;
  for (size_t i = 0; i < count; ++i) PutStreamUnit(bytes + 2 * i, units[i]);
  // A paragraph end among the units is one.
  for (const char16_t* end = units; (end = std::find(end, units + count, kUnitParagraphEnd)) != units + count;) {
    ++end;
    PassParagraphEnd(fLength + int32_t(end - units), at + 2 * size_t(end - units));
  }
  fLength += int32_t(count);
}

void PartAppender::ParagraphEnd() {
  const char16_t end = kUnitParagraphEnd;
  Units(&end, 1);
}

void PartAppender::Element(uint16_t code, const void* payload, uint32_t a, uint32_t b) {
  WriteLook();
  fChanged = true;
  uint8_t head[kElementHeadSize];
  PutStreamUnit(head, 0);
  PutStreamUnit(head + 2, code);
  PutStreamLong(head + 4, a);
  PutStreamLong(head + 8, b);
  fOut.insert(fOut.end(), head, head + kElementHeadSize);
  if (payload != nullptr)
    fOut.insert(fOut.end(), static_cast<const uint8_t*>(payload), static_cast<const uint8_t*>(payload) + a);
  else
    fOut.resize(fOut.size() + a, 0);
  ++fLength;
}

class HtmlReader {
 public:
  // Reads `size` bytes: those at `bytes`, or, when `stream` is given, the
  // stream's from its position, a window at a time.
  HtmlReader(xMorvaDocument& document, xMorvaEngine& body, const uint8_t* bytes, size_t size, VStream* stream,
             std::string folder)
      : fDocument(document),
        fBody(body),
        fPart(&body),
        fWindow(bytes),
        fWindowEnd(stream == nullptr ? size : 0),
        fSize(size),
        fStream(stream),
        fFolder(std::move(folder)) {}
  ~HtmlReader() = default;
  HtmlReader(const HtmlReader&) = delete;
  HtmlReader& operator=(const HtmlReader&) = delete;

  void ParseHTMLText(VStreamProgress* progress);

 private:
  // ---- Input.
  // The byte at `at` of the input, -1 past its end. The window holds the
  // bytes from just before the reading place on: a byte read can be read
  // again after Back, and a few ahead can be looked at.
  int ByteAt(size_t at) {
    if (at < fWindowEnd) return fWindow[at - fWindowStart];
    return at < fSize ? ByteAfterWindow(at) : -1;
  }
  int ByteAfterWindow(size_t at);
  // Whether the page's bytes read as UTF-8 and only so (as a text file's
  // are judged): each belongs to a whole sequence, and one sequence at
  // least is of more than a byte. A stream is read through once for it and
  // put back where it was.
  bool BytesAreUtf8();
  int Next() {
    const int c = ByteAt(fAt);
    if (c >= 0) ++fAt;
    return c;
  }
  int Peek(size_t ahead = 0) { return ByteAt(fAt + ahead); }
  void Back() { --fAt; }
  // Skips past the first `end` (compared without case); to the end of the
  // input when there is none.
  void SkipPast(std::string_view end);

  // ---- Text.
  void InsertHTMLChar(char32_t code);
  void TypePlainRun();
  void InsertUnit(char16_t unit);
  void InsertLiteral(std::string_view text);
  void ReadHTMLEntity();
  void ReadByteAbove127(uint8_t first);
  // An attribute's value as text, read as the page's text is: bytes above
  // 127 in the page's encoding, character references decoded. The second
  // form takes the current tag's attribute of that name (empty without).
  std::u16string ValueText(const std::string& value) const;
  std::u16string AttributeText(std::string_view name) const;

  // ---- Tags.
  void ReadHTMLTag();
  // `closed`: the tag closed itself ("<a name=x/>").
  void ParseHTMLTag(const std::string& name, bool opening, bool closed);

  // The text read goes into the document: the page's text, or a link's in
  // it.
  bool TypesText() const { return fMode == kModeBody || (fMode == kModeLink && fLinkStart >= 0); }

  // ---- Properties.
  // Sets a property at the caret as the engine does.
  int32_t Set(uint16_t id, int32_t value);
  void SetProperty(uint16_t id, int32_t value);
  void PushHTMLProperty(uint16_t id, std::vector<int32_t>& stack, int32_t& current, int32_t value, bool opening);
  void PushMode(int32_t mode, bool opening);
  void PushHTMLIndent(uint16_t id, std::vector<double>& stack, double& current, double value, bool opening);
  int32_t Points(int32_t index) const { return kHTMLSizePoints[std::clamp(index, 1, 7) - 1]; }
  int32_t FontIndex(std::u16string_view name);

  // ---- Structure.
  void BreakHTMLParagraph(int32_t kind);
  void InsertHTMLBreak(int32_t kind);
  void NewParagraphEnd();
  void ApplyHTMLAlign(bool opening);
  void ApplyHTMLLineSpacing(bool opening);
  void FontAttributes(bool opening);
  void SetHTMLMode(int32_t mode, bool opening);
  // Makes the link of the text typed since `fLinkStart`; an empty text
  // makes one only when `empty` says so.
  void MakeHTMLLink(bool empty);
  // A link's text is one line: a paragraph end or a cell's tab in a link
  // ends the link typed before it (`EndLinkPiece`), and the link goes on
  // after it (`ResumeLink`), so that the page's text stays whole.
  void EndLinkPiece();
  void ResumeLink() {
    if (fMode == kModeLink && fLinkStart >= 0) fLinkStart = Position(), fLinkResumed = true;
  }
  void StartHTMLList(bool ordered, bool opening);
  void ReadHTMLListType();
  void StartHTMLListItem();
  void InsertHTMLRule();
  void TableCharacters(bool opening);
  void InsertHTMLImage();
  // What is added at the end of the part, once the text waiting to be
  // typed is in it: text, breaks, tabs and settings go through here, so
  // that the text keeps its place among the other changes.
  PartAppender& Appended() {
    if (!fAppender.Holds(fPart)) {
      fAppender.Give();
      fAppender.Resume(*fPart);
    }
    if (!fTyped.empty()) TypeWaitingText();
    return fAppender;
  }
  // The part with all that was added in it, its caret at the end: for
  // every other use of it (a link, a picture, a header's end).
  xMorvaEngine& Body() {
    Appended();
    fAppender.Give();
    return *fPart;
  }
  // The position at the end of the part, where the caret stands.
  int32_t Position() { return Appended().Length(); }
  // A block that LibreOffice writes for the page's header or footer
  // (<div title="header">) goes into that part of the document, not the
  // body; the answer says whether the block was one.
  bool EnterHeaderOrFooter();
  void LeaveHeaderOrFooter();
  // Types the text collected since the body was last used, in one
  // insertion: one engine call per run of text rather than per character.
  void TypeWaitingText();

  xMorvaDocument& fDocument;
  xMorvaEngine& fBody;
  // The part the text goes into: the body, or a header or footer.
  xMorvaEngine* fPart;
  // For each open div, whether it holds a header or footer.
  std::vector<bool> fDivs;
  // The body's break state while a header or footer is read.
  int32_t fBodyLastBreak = kBreakNone;
  bool fBodyLastWasSpace = true;
  // The position after the last text typed before a paragraph break: the
  // breaks after it are left out at the end of a header or footer.
  int32_t fTextEnd = 0;
  // The input: the bytes [fWindowStart, fWindowEnd) are at fWindow; fSize
  // bytes in all, the whole of them at once when there is no stream.
  const uint8_t* fWindow;
  size_t fWindowStart = 0;
  size_t fWindowEnd;
  size_t fSize;
  size_t fAt = 0;
  VStream* fStream;
  std::vector<uint8_t> fBuffer;
  std::string fFolder;
  PageEncoding fEncoding;
  // The page starts with the UTF-8 mark, which outweighs what it names.
  bool fMarked = false;
  // Where the tag being read starts.
  size_t fTagStart = 0;

  // The property stacks and the values that go with them.
  std::vector<int32_t> fModeStack, fBoldStack, fItalicStack, fUnderlineStack, fStrikeStack, fPositionStack,
      fSizeStack, fFontStack, fAlignStack, fColourStack, fBackStack, fListKindStack, fListNumberStack;
  std::vector<double> fLeftStack, fRightStack;
  int32_t fMode = kModeBody;
  int32_t fBold = 0, fItalic = 0, fUnderline = 0, fStrike = 0, fPosition = 0;
  int32_t fSizeIndex = 3;
  int32_t fFont = 0;
  int32_t fAlign = 0;
  int32_t fColour = 0;
  int32_t fBack = -1;
  double fLeftLevel = 0;
  double fRightLevel = 0;
  int32_t fListKind = kListDisc;
  int32_t fListNumber = 1;
  // The line spacing in force (tenths of a line), those it replaced, and
  // whether a paragraph's own is among them: a paragraph opened in another
  // ends that one first, as HTML has it.
  std::vector<int32_t> fInterlineStack;
  int32_t fInterline = kHTMLSingleInterline;
  bool fParagraphSpaced = false;

  HTMLparams fParams;
  // The tag being read: its name, and the attribute and value being read
  // (their room kept from tag to tag).
  std::string fTagName, fAttribute, fValue;

  int32_t fFixedFont = 0;
  int32_t fProportionalFont = 0;
  bool fPreformatted = false;
  uint32_t fListTab = 0;
  bool fTabRemovalPending = false;
  bool fItemPending = false;
  // The pending item has an alignment, a line spacing of its own.
  bool fItemAligned = false;
  bool fItemSpaced = false;
  // The pending item is a bulleted one that nothing has gone into yet. An
  // empty item is still an item: what ends it gives it a paragraph of its
  // own, so that its bullet never passes to the text after it.
  bool fItemEmpty = false;
  // The pending item draws no bullet ("list-style-type: none"): it is
  // there only to hold a deeper list, and is no paragraph of its own.
  bool fItemUnmarked = false;
  bool fLastWasSpace = true;
  bool fFirstCell = false;
  // Where the text of the link open in the page's text starts (-1 when
  // none is open), and its target.
  int32_t fLinkStart = -1;
  xMorvaEngine* fLinkPart = nullptr;
  std::u16string fLinkTarget;
  // The link goes on after a paragraph end or a tab in it.
  bool fLinkResumed = false;
  int32_t fLastBreak = kBreakNone;
  // The position just after the last numbered item's label, -1 when there
  // is none: the item's text goes on in the label's paragraph.
  int32_t fLabelEnd = -1;
  // Units for the part not typed yet.
  std::u16string fTyped;
  PartAppender fAppender;
};

void HtmlReader::SkipPast(std::string_view end) {
  while (fAt < fSize) {
    size_t i = 0;
    while (i < end.size() && fAt + i < fSize && Lower(uint8_t(ByteAt(fAt + i))) == end[i]) ++i;
    if (i == end.size()) {
      fAt += i;
      return;
    }
    ++fAt;
  }
}

int HtmlReader::ByteAfterWindow(size_t at) {
  if (fStream == nullptr) return -1;
  // What the window keeps: from the byte before the reading place (or the
  // byte asked for, were it behind) to the window's end.
  size_t keep = std::min(fAt, at);
  keep = std::max(keep > 0 ? keep - 1 : 0, fWindowStart);
  while (at >= fWindowEnd && fWindowEnd < fSize) {
    const size_t kept = fWindowEnd - std::min(keep, fWindowEnd);
    const size_t room = std::max<size_t>(kReadWindow, kept + kReadWindow / 2);
    if (fBuffer.size() < room) {
      std::vector<uint8_t> grown(room);
      if (kept != 0) std::memcpy(grown.data(), fWindow + (fWindowEnd - kept - fWindowStart), kept);
      fBuffer.swap(grown);
    } else if (kept != 0) {
      std::memmove(fBuffer.data(), fWindow + (fWindowEnd - kept - fWindowStart), kept);
    }
    fWindow = fBuffer.data();
    fWindowStart = fWindowEnd - kept;
    keep = fWindowStart;
    uint32_t length = uint32_t(std::min<size_t>(fBuffer.size() - kept, fSize - fWindowEnd));
    fStream->GetData(fBuffer.data() + kept, length);
    // A stream that ends early ends the input where it ended.
    if (length == 0) fSize = fWindowEnd;
    fWindowEnd += length;
  }
  return at < fWindowEnd ? fWindow[at - fWindowStart] : -1;
}

bool HtmlReader::BytesAreUtf8() {
  if (fStream == nullptr) return IsMultiByteUtf8(std::string_view(reinterpret_cast<const char*>(fWindow), fSize));
  const uint32_t start = fStream->GetPosition();
  if (start == kStreamNoPosition) return false;
  std::vector<uint8_t> piece(kReadWindow + 4);
  size_t kept = 0;  // bytes of a sequence the last piece cut, at the start
  bool utf8 = true, multiByte = false;
  for (size_t read = 0; utf8 && read < fSize;) {
    uint32_t length = uint32_t(std::min(kReadWindow, fSize - read));
    fStream->GetData(piece.data() + kept, length);
    read = length == 0 ? fSize : read + length;
    size_t end = kept + length;
    // Pieces are judged whole sequence by whole sequence: the last one
    // whose lead byte stands in the last four bytes waits for the next.
    size_t cut = end;
    if (read < fSize)
      for (size_t back = 1; back <= 4 && back <= end; ++back)
        if ((piece[end - back] & 0xC0) != 0x80) {
          cut = end - back;
          break;
        }
    const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), cut);
    if (std::any_of(bytes.begin(), bytes.end(), [](char b) { return uint8_t(b) >= 0x80; })) {
      utf8 = IsMultiByteUtf8(bytes);
      multiByte = true;
    }
    kept = end - cut;
    std::memmove(piece.data(), piece.data() + cut, kept);
  }
  fStream->SetPosition(start);
  return utf8 && multiByte;
}

void HtmlReader::ParseHTMLText(VStreamProgress* progress) {
  VStr<63> times;
  times.SetCText("Times New Roman", kCharSetAnsi);
  VStr<63> courier;
  courier.SetCText("Courier New", kCharSetAnsi);
  fProportionalFont = fDocument.FontIndexForName(times);
  fFixedFont = fDocument.FontIndexForName(courier);
  fFont = fProportionalFont;
  Set(kPropFont, fFont);
  Set(kPropSize, Points(fSizeIndex));

  // A UTF-8 mark says how bytes above 127 are to be read; a page that
  // names no character set is UTF-8 when its bytes are, else Windows text.
  // (The bytes are judged before the first window is read.)
  fEncoding.utf8 = BytesAreUtf8();
  if (fSize >= 3 && ByteAt(0) == 0xEF && ByteAt(1) == 0xBB && ByteAt(2) == 0xBF) {
    fEncoding.utf8 = fMarked = true;
    fAt = 3;
  }
  size_t reported = 0;
  for (int c; (c = Next()) >= 0;) {
    if (progress != nullptr && fAt - reported >= kProgressStep) {
      progress->Progress(uint32_t(fAt - reported));
      reported = fAt;
    }
    if (c == '&') {
      ReadHTMLEntity();
    } else if (c == '<') {
      ReadHTMLTag();
    } else if (c >= 33 && c <= 127) {
      InsertHTMLChar(char32_t(c));
      fLastWasSpace = false;
      if (TypesText() && !fPreformatted) TypePlainRun();
    } else if (c >= 128) {
      ReadByteAbove127(uint8_t(c));
      fLastWasSpace = false;
    } else if (c == 9 || c == 10 || c == 13 || c == 32) {
      if (fPreformatted) {
        if (c == 10)
          BreakHTMLParagraph(kBreakLine);
        else
          InsertHTMLChar(U' ');
      } else {
        if (!fLastWasSpace) InsertHTMLChar(U' ');
        fLastWasSpace = true;
        // The rest of the run is nothing more.
        while (fAt < fWindowEnd) {
          const uint8_t b = fWindow[fAt - fWindowStart];
          if (b != 9 && b != 10 && b != 13 && b != 32) break;
          ++fAt;
        }
      }
    }
  }
  // The text after the last tag, and all that was added, go into the part.
  Body();
}

// Types the plain text that follows in the window (printable ASCII other
// than "&" and "<", and whitespace, which collapses) at once, as the loop
// above would byte by byte.
void HtmlReader::TypePlainRun() {
  bool typed = false;
  size_t at = fAt;
  while (at < fWindowEnd) {
    // A run of printable bytes goes in at once.
    const size_t from = at;
    while (at < fWindowEnd) {
      const uint8_t b = fWindow[at - fWindowStart];
      if (b < 33 || b > 127 || b == '&' || b == '<') break;
      ++at;
    }
    if (at != from) {
      const size_t size = fTyped.size();
      fTyped.resize(size + (at - from));
      const uint8_t* bytes = fWindow + (from - fWindowStart);
      for (size_t i = 0; i < at - from; ++i) fTyped[size + i] = char16_t(bytes[i]);
      fLastWasSpace = false;
      typed = true;
    }
    if (at == fWindowEnd) break;
    const uint8_t b = fWindow[at - fWindowStart];
    if (b != 9 && b != 10 && b != 13 && b != 32) break;
    if (!fLastWasSpace) fTyped.push_back(u' ');
    fLastWasSpace = true;
    ++at;
  }
  fAt = at;
  if (typed) fLastBreak = kBreakTyped;
}

void HtmlReader::ReadByteAbove127(uint8_t first) {
  size_t extra = 0;
  const char32_t code = CharacterAbove127(first, fEncoding, [&](size_t i) { return Peek(i); }, extra);
  fAt += extra;
  InsertHTMLChar(code);
}

std::u16string HtmlReader::ValueText(const std::string& value) const {
  std::u16string text;
  auto byteAt = [&](size_t at) { return at < value.size() ? int(uint8_t(value[at])) : -1; };
  for (size_t at = 0; at < value.size();) {
    const uint8_t b = uint8_t(value[at++]);
    if (b == '&') {
      const HTMLReference reference = ScanHTMLReference([&](size_t i) { return byteAt(at + i); });
      at += reference.length;
      if (reference.whole && reference.code != 0) {
        AppendUnits(text, reference.code);
      } else {
        text.push_back(u'&');
        for (char c : reference.name) text.push_back(char16_t(uint8_t(c)));
        if (reference.whole) text.push_back(u';');
      }
    } else if (b >= 128) {
      size_t extra = 0;
      AppendUnits(text, CharacterAbove127(b, fEncoding, [&](size_t i) { return byteAt(at + i); }, extra));
      at += extra;
    } else {
      text.push_back(char16_t(b));
    }
  }
  return text;
}

std::u16string HtmlReader::AttributeText(std::string_view name) const {
  const std::string* value = fParams.GetValue(name);
  return value != nullptr ? ValueText(*value) : std::u16string();
}

void HtmlReader::TypeWaitingText() {
  fAppender.Units(fTyped.data(), fTyped.size());
  fTyped.clear();
}

void HtmlReader::InsertUnit(char16_t unit) {
  if (!TypesText()) return;
  if (unit == 0xAD)
    Appended().SoftHyphen();
  else if (unit != 0)
    fTyped.push_back(unit);
}

void HtmlReader::InsertHTMLChar(char32_t code) {
  if (code > 0xFFFF) {
    code -= 0x10000;
    InsertUnit(char16_t(0xD800 + (code >> 10)));
    InsertUnit(char16_t(0xDC00 + (code & 0x3FF)));
  } else {
    InsertUnit(char16_t(code));
  }
  // Only text that reaches the body or a link counts as typed: a title does
  // not open the page with empty paragraphs.
  if (code != U' ' && (fMode == kModeBody || fMode == kModeLink)) fLastBreak = kBreakTyped;
}

void HtmlReader::InsertLiteral(std::string_view text) {
  for (char c : text) InsertHTMLChar(char32_t(uint8_t(c)));
}

void HtmlReader::ReadHTMLEntity() {
  fLastWasSpace = false;
  // A reference is "&", a name of letters and digits (or "#" and digits),
  // and ";". Anything else is text as it stands, and the byte that ended it
  // is read again as ordinary input.
  const HTMLReference reference = ScanHTMLReference([&](size_t i) { return Peek(i); });
  fAt += reference.length;
  if (reference.whole && reference.code != 0) {
    InsertHTMLChar(reference.code);
    return;
  }
  InsertHTMLChar(U'&');
  InsertLiteral(reference.name);
  if (reference.whole) InsertHTMLChar(U';');
}

void HtmlReader::ReadHTMLTag() {
  fTagStart = fAt - 1;
  fParams.Clear();
  int c = Next();
  if (c < 0) return;
  if (c == '!' && Peek() == '-' && Peek(1) == '-') {
    fAt += 2;
    SkipPast("-->");
    return;
  }
  bool opening = true;
  if (c == '/') {
    opening = false;
    c = Next();
  }
  std::string& name = fTagName;
  name.clear();
  // A "<" followed by a space is text, not a tag.
  if (c >= 0 && c <= 32 && opening) {
    InsertHTMLChar(U'<');
    fLastWasSpace = false;
    Back();
    return;
  }
  // A name ends at a "/" as at a space: "<br/>" is a line break.
  while (c > 32 && c != '>' && c != '/') {
    if (name.size() == kMaxTagName) {
      // No known tag is this long: the tag is read through and ignored.
      SkipPast(">");
      return;
    }
    name += Lower(uint8_t(c));
    c = Next();
  }
  if (c < 0) return;
  std::string& attribute = fAttribute;
  std::string& value = fValue;
  attribute.clear();
  value.clear();
  bool inValue = false;
  // The quote that opened the value being read, or 0 outside quotes:
  // HTML quotes a value with double or single quotes alike.
  int quote = 0;
  bool nameEnded = false;
  // A "/" outside a value just before the ">" closes the tag itself.
  bool closed = false;
  auto addValue = [&] {
    fParams.Add(attribute, value);
    attribute.clear();
    value.clear();
    inValue = false;
    nameEnded = false;
  };
  // A quoted value ends only at its closing quote: a ">" inside it is part
  // of the value, wherever the input's window ends.
  while (quote != 0 || c != '>') {
    if (c < 0) return;
    if (inValue) {
      if (quote != 0) {
        if (c == quote) {
          addValue();
          quote = 0;
        } else if (c <= 32) {
          // A run of spaces inside quotes is kept as one space.
          if (value.empty() || value.back() != ' ') value += ' ';
        } else {
          value += char(c);
          // The rest of the run of such bytes the window holds goes in at
          // once: style values run long, and byte by byte they cost most of
          // the tag's reading.
          const size_t from = fAt;
          while (fAt < fWindowEnd) {
            const uint8_t b = fWindow[fAt - fWindowStart];
            if (b <= 32 || b == quote) break;
            ++fAt;
          }
          value.append(reinterpret_cast<const char*>(fWindow + (from - fWindowStart)), fAt - from);
        }
      } else if (c <= 32) {
        if (!value.empty()) addValue();
      } else if ((c == '"' || c == '\'') && value.empty()) {
        quote = c;
      } else {
        value += char(c);
      }
    } else if (c == '=') {
      inValue = true;
    } else if (c == '/') {
      closed = true;
      if (!attribute.empty()) nameEnded = true;
    } else if (c > 32) {
      // A name after a space starts a new attribute; the one before it had
      // no value and is dropped.
      if (nameEnded) attribute.clear(), nameEnded = false;
      attribute += Lower(uint8_t(c));
    } else if (!attribute.empty()) {
      nameEnded = true;
    }
    if (c > 32 && c != '/') closed = false;
    c = Next();
  }
  if (inValue && !value.empty()) addValue();
  ParseHTMLTag(name, opening, closed);
}

const std::string* HTMLparams::GetValue(std::string_view name) const {
  for (size_t i = 0; i < fCount; ++i)
    if (fPairs[i].first == name) return &fPairs[i].second;
  return nullptr;
}

int32_t HtmlReader::Set(uint16_t id, int32_t value) {
  if (id < kFirstParagraphProperty) {
    Appended().SetCharacter(id, value);
    return 0;
  }
  // The paragraph's start is in the part already: the part sets it.
  if (Appended().SetParagraph(id, value)) return 0;
  xMorvaEngine& body = Body();
  const uint32_t end = body.GetStreamSize();
  const int32_t caret = body.GetSelStart();
  if (body.HasSelection() || caret != body.GetLength() || body.GetSelStartOffset() != end ||
      body.GetParagraphStart() != caret) {
    return body.SetPropertyValue(id, value);
  }
  // The caret stands at the text's end in a paragraph without units yet,
  // where the page's text goes on. The paragraph's records are written
  // there as the engine writes them, but without the engine forgetting how
  // far it has walked: the next caret move would walk the whole text again,
  // once for every paragraph of the page.
  uint32_t stored = uint32_t(value);
  bool record = false;
  if (id == kPropTabs) {
    uint32_t stop = 0;
    record = body.GetWalkTabs().FindStop(TabStopPosition(stored), stop) ? stop != stored
                                                                         : TabStopKind(stored) != kTabNone;
  } else {
    xMorvaProperties normalised;
    normalised.SetProperty(id, value);
    value = normalised.GetProperty(id);
    stored = uint32_t(value);
    if (body.GetCurrentProperties().GetProperty(id) == value && body.GetPropertyState(id) == 1) return 0;
    record = body.GetWalkProperties().GetProperty(id) != value;
  }
  const uint32_t start = body.GetParagraphStartOffset();
  body.RemovePropertyRecords(id, TabStopPosition(stored), start, end, false);
  if (record) {
    if (const int32_t error = body.InsertPropertyRecord(start, id, stored)) return error;
  }
  // The caret is placed again over the new records; the character
  // properties waiting at it for the next text stay.
  xMorvaProperties waiting;
  waiting.Assign(body.GetCurrentProperties());
  body.SetSelection(caret, caret);
  for (uint16_t character = 0; character <= kLastCharacterProperty; ++character)
    body.SetPropertyValue(character, waiting.GetProperty(character));
  return 0;
}

void HtmlReader::SetProperty(uint16_t id, int32_t value) {
  if (!TypesText()) return;
  Set(id, id == kPropSize ? Points(value) : value);
}

void HtmlReader::PushHTMLProperty(uint16_t id, std::vector<int32_t>& stack, int32_t& current, int32_t value,
                              bool opening) {
  if (opening) {
    stack.push_back(current);
    current = value;
  } else if (!stack.empty()) {
    current = stack.back();
    stack.pop_back();
  }
  // A closing tag without its opening one leaves the value as it is.
  SetProperty(id, current);
}

void HtmlReader::PushMode(int32_t mode, bool opening) {
  if (opening) {
    fModeStack.push_back(fMode);
    fMode = mode;
  } else if (!fModeStack.empty()) {
    fMode = fModeStack.back();
    fModeStack.pop_back();
  }
}

void HtmlReader::PushHTMLIndent(uint16_t id, std::vector<double>& stack, double& current, double value, bool opening) {
  if (opening) {
    stack.push_back(current);
    current = value;
  } else if (!stack.empty()) {
    current = stack.back();
    stack.pop_back();
  }
  if (TypesText()) Set(id, fDocument.GetParams().FromDisplayUnit(current));
}

int32_t HtmlReader::FontIndex(std::u16string_view name) {
  // A list of families names the first as the one wanted.
  name = name.substr(0, name.find(u','));
  while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  if (name.empty()) return fFont;
  VStr<255> text;
  name = name.substr(0, kMaxFaceName);
  text.SetUniChars(name.data(), 0, int32_t(name.size()));
  const int32_t index = fDocument.FontIndexForName(text);
  return index > 0 ? index : fFont;
}

void HtmlReader::NewParagraphEnd() {
  Appended().ParagraphEnd();
}

bool HtmlReader::EnterHeaderOrFooter() {
  if (fPart != &fBody || fMode != kModeBody) return false;
  const std::u16string title = AttributeText("title");
  const int16_t id = title == u"header"   ? int16_t(kPartHeader)
                         : title == u"footer" ? int16_t(kPartFooter)
                                              : int16_t(-1);
  auto* part = id >= 0 ? static_cast<xMorvaEngine*>(fDocument.GetPart(id)) : nullptr;
  if (part == nullptr) return false;
  Body();  // the body's waiting text and all added go into the body
  fBodyLastBreak = fLastBreak;
  fBodyLastWasSpace = fLastWasSpace;
  fPart = part;
  part->SetSelection(part->GetLength(), part->GetLength());
  fLastBreak = kBreakNone;
  fLastWasSpace = true;
  fTextEnd = part->GetSelEnd();
  // The part types in the look in force, as the body does.
  Set(kPropFont, fFont);
  Set(kPropSize, Points(fSizeIndex));
  return true;
}

void HtmlReader::LeaveHeaderOrFooter() {
  xMorvaEngine& part = Body();
  // The paragraph breaks after the part's last text would be empty lines
  // at its end.
  if (fLastBreak != kBreakTyped && fTextEnd < part.GetLength()) {
    part.SetSelection(fTextEnd, part.GetLength());
    part.DeleteSelection();
  }
  fPart = &fBody;
  fLastBreak = fBodyLastBreak;
  fLastWasSpace = fBodyLastWasSpace;
}

void HtmlReader::BreakHTMLParagraph(int32_t kind) {
  InsertHTMLBreak(kind);
  // A block that opens ends the paragraph before it, which HTML does not
  // close for it, and so the paragraph's own line spacing.
  if (kind == kBreakOpenBlock && fParagraphSpaced) ApplyHTMLLineSpacing(false);
}

void HtmlReader::InsertHTMLBreak(int32_t kind) {
  // Pages wrap an item's text in a paragraph or block of its own
  // ("<li><p>text"): opened right after a numbered item's label, with nothing
  // typed since, it breaks nothing, so label and text stay one paragraph.
  if (!fPreformatted && TypesText() && (kind == kBreakOpenBlock || kind == kBreakOpenParagraph) &&
      fLabelEnd >= 0 && Position() == fLabelEnd)
    return;
  fLabelEnd = -1;
  // A block or paragraph that opens in an empty item is the item's text;
  // any other break ends the item, which keeps its paragraph.
  const bool emptyItemEnds = fItemEmpty && fLastBreak != kBreakTyped && kind != kBreakOpenBlock &&
                             kind != kBreakOpenParagraph;
  if (!fPreformatted && !emptyItemEnds) {
    const bool atStart = fLastBreak == kBreakNone && (kind == kBreakOpenBlock || kind == kBreakOpenParagraph);
    const bool afterBreak = fLastBreak >= kBreakOpenBlock && kind >= kBreakOpenBlock;
    if (atStart || afterBreak) {
      fLastBreak = kind;
      return;
    }
  }
  // A break in a link's text is one as anywhere in the page's text.
  if (TypesText()) {
    EndLinkPiece();
    if (fLastBreak == kBreakTyped) fTextEnd = Position();
    NewParagraphEnd();
    fLastWasSpace = true;
    if (fItemPending) {
      if (fTabRemovalPending) {
        Set(kPropTabs, int32_t(MakeTabStop(TabStopPosition(fListTab), 0, kTabNone)));
        fTabRemovalPending = false;
      }
      Set(kPropFirstLineIndent, 0);
      Set(kPropBullet, 0);
      if (fItemAligned) Set(kPropAlignment, fAlign);
      if (fItemSpaced) Set(kPropInterline, fInterline);
      fItemAligned = fItemSpaced = false;
      fItemPending = false;
      fItemEmpty = fItemUnmarked = false;
    }
    if (kind >= kBreakOpenBlock && kind <= kBreakCloseParagraph) {
      // The spacing paragraph stands for a margin, which a paragraph's
      // line spacing does not widen.
      Set(kPropSize, kSpacingPoints);
      Set(kPropInterline, kHTMLSingleInterline);
      NewParagraphEnd();
      Set(kPropSize, Points(fSizeIndex));
      Set(kPropInterline, fInterline);
    }
    ResumeLink();
  }
  fLastBreak = kind;
}

void HtmlReader::ApplyHTMLAlign(bool opening) {
  int32_t align = fAlign;
  if (opening) {
    if (const std::string* value = fParams.GetValue("align")) {
      const std::string v = Lowered(*value);
      align = v == "center" ? 1 : v == "right" ? 2 : v == "justify" ? 3 : fAlign;
    }
  }
  PushHTMLProperty(kPropAlignment, fAlignStack, fAlign, align, opening);
}

void HtmlReader::FontAttributes(bool opening) {
  int32_t size = fSizeIndex;
  int32_t font = fFont;
  int32_t colour = fColour;
  if (opening) {
    if (const std::string* value = fParams.GetValue("size")) {
      if (!value->empty() && (*value)[0] == '+')
        size = fSizeIndex + LeadingNumber(*value, 1);
      else if (!value->empty() && (*value)[0] == '-')
        size = fSizeIndex - LeadingNumber(*value, 1);
      else
        size = LeadingNumber(*value);
      size = std::clamp(size, 1, 7);
    }
    if (fParams.GetValue("face") != nullptr) font = FontIndex(AttributeText("face"));
    if (const std::string* value = fParams.GetValue("color")) colour = ParseHTMLColor(*value);
  }
  PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, size, opening);
  PushHTMLProperty(kPropFont, fFontStack, fFont, font, opening);
  PushHTMLProperty(kPropTextColour, fColourStack, fColour, colour, opening);
}

void HtmlReader::SetHTMLMode(int32_t mode, bool opening) {
  if (mode == kModeLink) {
    if (opening) {
      // A link in the page's text: its text is typed as any other, in its
      // looks and with its pictures, and becomes the link's where it ends.
      if (fMode == kModeBody) {
        fLinkStart = Position();
        fLinkPart = fPart;
        fLinkTarget = AttributeText("href");
        fLinkResumed = false;
      }
      PushMode(mode, true);
      return;
    }
    if (fMode != kModeLink) return;
    PushMode(mode, false);
    if (fMode != kModeBody || fLinkStart < 0) return;
    MakeHTMLLink(!fLinkResumed);
    fLinkStart = -1;
    return;
  }
  int32_t font = fFont;
  int32_t colour = fColour;
  if (opening) {
    if (fParams.GetValue("basefont") != nullptr) font = FontIndex(AttributeText("basefont"));
    if (const std::string* value = fParams.GetValue("text")) colour = ParseHTMLColor(*value);
  }
  if (opening) PushMode(mode, true);
  PushHTMLProperty(kPropFont, fFontStack, fFont, font, opening);
  PushHTMLProperty(kPropTextColour, fColourStack, fColour, colour, opening);
  if (!opening) PushMode(mode, false);
}

void HtmlReader::EndLinkPiece() {
  if (fMode == kModeLink && fLinkStart >= 0) MakeHTMLLink(false);
}

void HtmlReader::MakeHTMLLink(bool empty) {
  const int32_t start = fLinkStart;
  // An anchor without a target is no link: its text stays text; so is a
  // link whose text a header's or footer's end left behind.
  if (fLinkTarget.empty() || fLinkPart != fPart || start > Position()) return;
  if (!empty && start == Position()) return;
  VStrInHandle target;
  target.SetUniChars(fLinkTarget.data(), 0, int32_t(fLinkTarget.size()));
  // Without a title the link takes the text typed since it opened as
  // its own, as a link made on selected text does: a link without text
  // (pandoc puts one before each line of a code block, as an anchor to
  // it) shows nothing, as in a browser. The looks waiting at the link's
  // end go on after it.
  xMorvaEngine& part = Body();
  xMorvaProperties waiting;
  waiting.Assign(part.GetCurrentProperties());
  part.SetSelection(start, part.GetSelEnd());
  xMorvaHyperlink link(xMorvaHyperlink::kURL, true, target, VStrInHandle());
  part.InsertHyperlink(link, false);
  part.SetSelection(part.GetSelEnd(), part.GetSelEnd());
  for (uint16_t id = 0; id <= kLastCharacterProperty; ++id) part.SetPropertyValue(id, waiting.GetProperty(id));
  fLastBreak = kBreakTyped;
}

// The list kind a "type" attribute names, or `kind` when it names none.
int32_t ListKindOfType(const std::string* type, int32_t kind) {
  if (type == nullptr) return kind;
  const std::string v = Lowered(*type);
  if (v == "disc") return kListDisc;
  if (v == "square") return kListSquare;
  if (v == "circle") return kListCircle;
  if (v == "1") return kListDecimal;
  if (v == "a") return kListLetters;
  if (v == "i") return kListRoman;
  return kind;
}

// The value an inline style gives the property `name` (lowered, the
// blanks around it left out), or empty when it gives none. A style is a
// list of declarations "name: value" split by ";".
std::string StyleValue(const std::string* style, std::string_view name) {
  if (style == nullptr) return {};
  const std::string text = Lowered(*style);
  auto trimmed = [](std::string_view part) {
    while (!part.empty() && uint8_t(part.front()) <= ' ') part.remove_prefix(1);
    while (!part.empty() && uint8_t(part.back()) <= ' ') part.remove_suffix(1);
    return part;
  };
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view declaration = std::string_view(text).substr(start, end - start);
    const size_t colon = declaration.find(':');
    if (colon != std::string_view::npos && trimmed(declaration.substr(0, colon)) == name)
      return std::string(trimmed(declaration.substr(colon + 1)));
    start = end + 1;
  }
  return {};
}

// The alignment an inline style's "text-align" gives (1 centre, 2 right,
// 3 justify, 0 left), or -1 when it gives none.
int32_t StyleAlignment(const std::string* style) {
  const std::string value = StyleValue(style, "text-align");
  const std::string_view word = std::string_view(value).substr(0, value.find(' '));
  if (word == "center") return 1;
  if (word == "right") return 2;
  if (word == "justify") return 3;
  if (word == "left") return 0;
  return -1;
}

// The line spacing, in tenths of a line, that an inline style's
// "line-height" gives: a number is a factor of the font size ("1.5"), a
// percentage the same in hundredths ("150%"), "normal" the single line;
// 0 when it gives none of these. A length ("0.21in") would be an exact
// line height, which a paragraph of ours does not have.
int32_t StyleInterline(const std::string* style) {
  const std::string value = StyleValue(style, "line-height");
  if (value == "normal") return kHTMLSingleInterline;
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || !(number > 0)) return 0;
  const std::string_view unit = std::string_view(end, size_t(value.data() + value.size() - end));
  if (unit == "%")
    number /= 100;
  else if (!unit.empty())
    return 0;
  return int32_t(
      std::lround(std::clamp(number * kHTMLSingleInterline, 1.0, double(kMostStyleInterline))));
}

void HtmlReader::ApplyHTMLLineSpacing(bool opening) {
  if (fParagraphSpaced) PushHTMLProperty(kPropInterline, fInterlineStack, fInterline, 0, false);
  fParagraphSpaced = opening;
  if (!opening) return;
  const int32_t own = StyleInterline(fParams.GetValue("style"));
  PushHTMLProperty(kPropInterline, fInterlineStack, fInterline, own > 0 ? own : fInterline, true);
}

void HtmlReader::ReadHTMLListType() {
  fListKind = ListKindOfType(fParams.GetValue("type"), fListKind);
  if (const std::string* value = fParams.GetValue("value")) fListNumber = LeadingNumber(*value);
}

void HtmlReader::StartHTMLList(bool ordered, bool opening) {
  // A list inside a list (in one of its items) starts and ends on a line
  // of its own, without the empty paragraph that stands for the margin
  // around a list.
  const bool nested = fListKindStack.size() > (opening ? 0u : 1u);
  // A list that opens in an empty item without a bullet takes the item's
  // paragraph for its first item; an empty item with a bullet keeps its
  // own paragraph, before the list.
  if (nested && opening && fItemUnmarked) fItemEmpty = false;
  BreakHTMLParagraph(nested ? kBreakLine : opening ? kBreakOpenBlock : kBreakCloseBlock);
  if (opening) {
    fListKindStack.push_back(fListKind);
    fListNumberStack.push_back(fListNumber);
    fListNumber = 1;
    fListKind = ordered ? kListDecimal : kListDisc;
    ReadHTMLListType();
  } else {
    if (!fListKindStack.empty()) fListKind = fListKindStack.back(), fListKindStack.pop_back();
    if (!fListNumberStack.empty()) fListNumber = fListNumberStack.back(), fListNumberStack.pop_back();
  }
  PushHTMLIndent(kPropLeftIndent, fLeftStack, fLeftLevel, double(int64_t(fLeftLevel + 1.5)), opening);
}

void HtmlReader::StartHTMLListItem() {
  BreakHTMLParagraph(kBreakLine);
  fItemPending = true;
  // An item's type is its own: the next item takes the list's again.
  const int32_t kind = ListKindOfType(fParams.GetValue("type"), fListKind);
  if (const std::string* value = fParams.GetValue("value")) fListNumber = LeadingNumber(*value);
  if (TypesText()) {
    // An item's alignment and line spacing, which HTML gives it in its
    // style, hold for the item alone.
    const int32_t align = StyleAlignment(fParams.GetValue("style"));
    if (align >= 0 && align != fAlign) {
      Set(kPropAlignment, align);
      fItemAligned = true;
    }
    const int32_t interline = StyleInterline(fParams.GetValue("style"));
    if (interline > 0 && interline != fInterline) {
      Set(kPropInterline, interline);
      fItemSpaced = true;
    }
    const xMorvaDocParams& params = fDocument.GetParams();
    if (kind == kListDecimal || kind == kListLetters || kind == kListRoman) {
      Set(kPropFirstLineIndent, params.FromDisplayUnit(-1.5));
      const int32_t position = std::clamp(params.FromDisplayUnit(fLeftLevel - 0.5), 0, kMaxTabPosition);
      fListTab = MakeTabStop(int16_t(position), 0, kTabRight);
      fTabRemovalPending = true;
      Set(kPropTabs, int32_t(fListTab));
      char16_t number[kListNumberUnits + 1] = {};
      const int32_t units = FormatListNumber(fListNumber, kind - kListDecimal, &number[kListNumberUnits - 1]);
      PartAppender& label = Appended();
      label.Tab();
      number[kListNumberUnits] = u'.';
      label.Units(&number[kListNumberUnits - units], size_t(units) + 1);
      label.Tab();
      fLastBreak = kBreakTyped;
      fLabelEnd = Position();
      ResumeLink();
    } else {
      Set(kPropBullet, kind == kListSquare ? kBulletSquare : kind == kListCircle ? kBulletCircle : kBulletDisc);
      fItemEmpty = true;
      fItemUnmarked = StyleValue(fParams.GetValue("style"), "list-style-type") == "none";
    }
  }
  if (fListNumber < (1 << 24)) ++fListNumber;
}

void HtmlReader::InsertHTMLRule() {
  BreakHTMLParagraph(kBreakLine);
  if (!TypesText()) return;
  const int32_t left = Appended().Current().GetProperty(kPropLeftIndent);
  const int32_t right = Appended().Current().GetProperty(kPropRightIndent);
  const int32_t size = Appended().Current().GetProperty(kPropSize);
  if (const std::string* width = fParams.GetValue("width")) {
    const int32_t available = std::max(0, fDocument.CurrentTextWidth(fPart) - left - right);
    int32_t rule = LeadingNumber(*width);
    if (!width->empty() && width->back() == '%') rule = int32_t(int64_t(available) * std::min(rule, 100) / 100);
    const int32_t unused = std::max(0, available - rule);
    const std::string align = fParams.GetValue("align") != nullptr ? Lowered(*fParams.GetValue("align")) : "left";
    if (align == "right") {
      Set(kPropLeftIndent, left + unused);
    } else if (align == "center") {
      Set(kPropLeftIndent, left + unused / 2);
      Set(kPropRightIndent, right + unused / 2);
    } else {
      Set(kPropRightIndent, right + unused);
    }
  }
  const std::string* colour = fParams.GetValue("color");
  int32_t style = kRuleStyle;
  if (const std::string* thickness = fParams.GetValue("size")) {
    const int32_t n = LeadingNumber(*thickness);
    style = n < 2 ? 0 : n == 2 ? 1 : 2;
  }
  Set(kPropBorderColour, colour != nullptr ? ParseHTMLColor(*colour) : kRuleColour);
  Set(kPropBorderStyle, style);
  Set(kPropSize, kRulePoints);
  Set(kPropBottomBorder, 1);
  fLastBreak = kBreakTyped;
  BreakHTMLParagraph(kBreakLine);
  Set(kPropBottomBorder, 0);
  Set(kPropBorderColour, 0);
  Set(kPropBorderStyle, 0);
  Set(kPropLeftIndent, left);
  Set(kPropRightIndent, right);
  fLastBreak = kBreakTyped;
  BreakHTMLParagraph(kBreakLine);
  Set(kPropSize, size);
}

void HtmlReader::TableCharacters(bool opening) {
  PushHTMLProperty(kPropBold, fBoldStack, fBold, 0, opening);
  PushHTMLProperty(kPropItalic, fItalicStack, fItalic, 0, opening);
  PushHTMLProperty(kPropUnderline, fUnderlineStack, fUnderline, 0, opening);
  PushHTMLProperty(kPropStrikeOut, fStrikeStack, fStrike, 0, opening);
  PushHTMLProperty(kPropVerticalPosition, fPositionStack, fPosition, 0, opening);
  PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, 3, opening);
  PushHTMLProperty(kPropFont, fFontStack, fFont, fProportionalFont, opening);
  const std::string* colour = opening ? fParams.GetValue("bgcolor") : nullptr;
  PushHTMLProperty(kPropBackColour, fBackStack, fBack, colour != nullptr ? ParseHTMLColor(*colour) : fBack, opening);
}

void HtmlReader::InsertHTMLImage() {
  if (!TypesText() || fFolder.empty()) return;
  const std::string* src = fParams.GetValue("src");
  if (src == nullptr || src->empty() || src->size() > kMaxImagePath) return;
  std::string path = *src;
  std::replace(path.begin(), path.end(), '\\', '/');
  // Only a path relative to the page names a file beside it: an absolute
  // path or a URL is not read.
  if (path[0] == '/' || path.find(':') != std::string::npos) return;
  std::string file = fFolder;
  while (!file.empty() && file.back() == '/') file.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string component = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) {
      if (component.empty() || component == "." || component == "..") return;
      file += "/" + component;
      break;
    }
    if (component == "..") {
      const size_t parent = file.rfind('/');
      if (parent == std::string::npos || parent == 0) return;
      file.erase(parent);
    } else if (!component.empty() && component[0] != '.') {
      file += "/" + component;
    }
    start = slash + 1;
  }
  VPictPictureData picture;
  picture.SetFromFile(file);
  if (picture.GetHandle() == 0) return;
  const std::string* width = fParams.GetValue("width");
  const std::string* height = fParams.GetValue("height");
  const int32_t w = width != nullptr && height != nullptr ? LeadingNumber(*width) : -1;
  const int32_t h = width != nullptr && height != nullptr ? LeadingNumber(*height) : -1;
  const VMemHandle element = gMemoryMgr->NewHandle(0, 0);
  if (element == 0) return;
  xMorvaEngine& body = Body();
  if (MakePictureElement(picture, element, w > 0 ? w : -1, h > 0 ? h : -1, -1, 0) && body.InsertHandle(element, 1) == 0) {
    body.SetSelection(body.GetSelEnd(), body.GetSelEnd());
    fLastBreak = kBreakTyped;
    // A picture stands between words: a space after it is one.
    fLastWasSpace = false;
  }
  gMemoryMgr->DisposeHandle(element);
}

void HtmlReader::ParseHTMLTag(const std::string& name, bool opening, bool closed) {
  auto heading = [&](int32_t size) {
    BreakHTMLParagraph(opening ? kBreakOpenBlock : kBreakCloseBlock);
    ApplyHTMLAlign(opening);
    PushHTMLProperty(kPropBold, fBoldStack, fBold, 1, opening);
    PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, size, opening);
  };
  const std::string_view n = name;
  // A self-closed anchor, title or head ("<a name=x/>", "<title/>", as
  // XHTML writes them) holds nothing: it opens no link and hides no text.
  if (opening && closed && (n == "a" || n == "title" || n == "head")) return;
  if (n == "p") {
    BreakHTMLParagraph(opening ? kBreakOpenParagraph : kBreakCloseParagraph);
    ApplyHTMLAlign(opening);
    ApplyHTMLLineSpacing(opening);
  } else if (n == "br") {
    BreakHTMLParagraph(kBreakLine);
  } else if (n == "pre") {
    // Preformatted text is a block of its own, as a heading is; the line
    // end just after its opening tag is none of its lines.
    if (opening) BreakHTMLParagraph(kBreakOpenBlock);
    fPreformatted = opening;
    if (!opening) BreakHTMLParagraph(kBreakCloseBlock);
    PushHTMLProperty(kPropFont, fFontStack, fFont, fFixedFont, opening);
    PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, 2, opening);
    if (opening) {
      const int first = Peek();
      if (first == '\r' || first == '\n') ++fAt;
      if (first == '\r' && Peek() == '\n') ++fAt;
    }
  } else if (n == "a") {
    SetHTMLMode(kModeLink, opening);
  } else if (n == "blockquote") {
    BreakHTMLParagraph(opening ? kBreakOpenBlock : kBreakCloseBlock);
    PushHTMLIndent(kPropLeftIndent, fLeftStack, fLeftLevel, double(int64_t(fLeftLevel + 1)), opening);
    PushHTMLIndent(kPropRightIndent, fRightStack, fRightLevel, double(int64_t(fRightLevel + 1)), opening);
  } else if (n == "div") {
    if (opening) {
      const bool part = EnterHeaderOrFooter();
      fDivs.push_back(part);
      if (!part) BreakHTMLParagraph(kBreakOpenBlock);
      ApplyHTMLAlign(true);
    } else {
      const bool part = !fDivs.empty() && fDivs.back();
      if (!fDivs.empty()) fDivs.pop_back();
      if (!part) BreakHTMLParagraph(kBreakCloseBlock);
      ApplyHTMLAlign(false);
      if (part) LeaveHeaderOrFooter();
    }
  } else if (n == "font") {
    FontAttributes(opening);
  } else if (n == "b" || n == "strong") {
    PushHTMLProperty(kPropBold, fBoldStack, fBold, 1, opening);
  } else if (n == "i" || n == "em" || n == "cite") {
    PushHTMLProperty(kPropItalic, fItalicStack, fItalic, 1, opening);
  } else if (n == "u" || n == "ins") {
    PushHTMLProperty(kPropUnderline, fUnderlineStack, fUnderline, 1, opening);
  } else if (n == "s" || n == "strike" || n == "del") {
    PushHTMLProperty(kPropStrikeOut, fStrikeStack, fStrike, 1, opening);
  } else if (n == "sup") {
    PushHTMLProperty(kPropVerticalPosition, fPositionStack, fPosition, 1, opening);
  } else if (n == "sub") {
    PushHTMLProperty(kPropVerticalPosition, fPositionStack, fPosition, 2, opening);
  } else if (n == "small") {
    PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, 2, opening);
  } else if (n == "big") {
    PushHTMLProperty(kPropSize, fSizeStack, fSizeIndex, 4, opening);
  } else if (n == "tt" || n == "code" || n == "samp") {
    PushHTMLProperty(kPropFont, fFontStack, fFont, fFixedFont, opening);
  } else if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') {
    heading(7 - (n[1] - '0'));
  } else if (n == "address") {
    BreakHTMLParagraph(opening ? kBreakOpenBlock : kBreakCloseBlock);
    PushHTMLProperty(kPropItalic, fItalicStack, fItalic, 1, opening);
  } else if (n == "ul" || n == "menu" || n == "dir") {
    StartHTMLList(false, opening);
  } else if (n == "ol") {
    StartHTMLList(true, opening);
  } else if (n == "li") {
    if (opening) StartHTMLListItem();
  } else if (n == "body") {
    SetHTMLMode(kModeBody, opening);
  } else if (n == "title") {
    SetHTMLMode(kModeTitle, opening);
  } else if (n == "head") {
    SetHTMLMode(kModeHead, opening);
  } else if (n == "script" || n == "applet" || n == "option" || n == "select") {
    // Their content is no text of the page. Only an opening tag starts the
    // skip: a stray closing tag must not take the rest of the page with it.
    if (opening) SkipPast("</" + name + ">");
  } else if (n == "dl") {
    BreakHTMLParagraph(opening ? kBreakOpenParagraph : kBreakCloseParagraph);
    PushHTMLIndent(kPropLeftIndent, fLeftStack, fLeftLevel, double(int64_t(fLeftLevel)), opening);
  } else if (n == "dt" || n == "dd") {
    if (opening) {
      BreakHTMLParagraph(kBreakLine);
      if (TypesText())
        Set(kPropLeftIndent, fDocument.GetParams().FromDisplayUnit(fLeftLevel + (n == "dd" ? 1 : 0)));
    }
  } else if (n == "hr") {
    if (opening) InsertHTMLRule();
  } else if (n == "table") {
    BreakHTMLParagraph(opening ? kBreakOpenBlock : kBreakCloseBlock);
    TableCharacters(opening);
  } else if (n == "tr") {
    BreakHTMLParagraph(kBreakLine);
    if (opening) {
      const std::string* colour = fParams.GetValue("bgcolor");
      SetProperty(kPropBackColour, colour != nullptr ? ParseHTMLColor(*colour) : fBack);
      fFirstCell = true;
    }
  } else if (n == "td" || n == "th") {
    if (opening) {
      if (!fFirstCell && TypesText()) {
        EndLinkPiece();
        Appended().Tab();
        fLastBreak = kBreakTyped;
        ResumeLink();
      }
      const std::string* colour = fParams.GetValue("bgcolor");
      SetProperty(kPropBackColour, colour != nullptr ? ParseHTMLColor(*colour) : fBack);
      fFirstCell = false;
    }
    PushHTMLProperty(kPropBold, fBoldStack, fBold, n == "th" ? 1 : 0, opening);
  } else if (n == "img") {
    InsertHTMLImage();
  } else if (n == "meta" && opening && !fMarked) {
    // A page that names its character set is read in it from here on,
    // where the module reads that set; in any other as Windows text. A
    // meta names it as a browser's first look at the page takes it: by its
    // charset attribute, or by the content of a Content-Type pragma; the
    // content of any other meta (a description, keywords, a refresh) is no
    // Content-Type, whatever it says.
    const std::string* charset = fParams.GetValue("charset");
    const std::string* content = fParams.GetValue("content");
    const std::string* equiv = fParams.GetValue("http-equiv");
    const bool pragma = equiv != nullptr && Lowered(*equiv) == "content-type";
    const std::string_view text = charset != nullptr              ? std::string_view(*charset)
                                  : content != nullptr && pragma ? CharsetOfContent(*content)
                                                                  : std::string_view();
    if (!text.empty()) EncodingOfCharset(text, fEncoding);
  } else if (n == "?xml" && fTagStart == 0) {
    // An XML declaration that opens the page names the set of the whole
    // page, where the module reads it; a meta element can name another.
    PageEncoding named;
    const std::string* encoding = fParams.GetValue("encoding");
    if (encoding != nullptr && EncodingOfCharset(*encoding, named)) fEncoding = named;
  }
}

}  // namespace

int32_t ParseHTMLColor(const std::string& value) {
  if (value.size() == 7 && value[0] == '#') {
    int32_t parts[3];
    for (int i = 0; i < 3; ++i) {
      const int high = HexDigit(value[size_t(1 + 2 * i)]);
      const int low = HexDigit(value[size_t(2 + 2 * i)]);
      parts[i] = (high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low);
    }
    return parts[2] << 16 | parts[1] << 8 | parts[0];
  }
  if (value.size() > 64) return 0;
  for (const HTMLColor& entry : HTMLColorTable)
    if (value == entry.name) return entry.blue << 16 | entry.green << 8 | entry.red;
  return 0;
}

namespace {

bool StartsWithUtf16Mark(const uint8_t* bytes, size_t size) {
  return size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

// A page behind a UTF-16 mark (FF FE little-endian, FE FF big-endian) as
// the same page in UTF-8 behind the UTF-8 mark, which the reader reads as
// it reads every page so marked: the mark says what the page is, whatever
// a meta or a declaration of it names. A lone half of a pair, and a last
// byte without its pair, read as the replacement character.
std::vector<uint8_t> Utf8PageOfUtf16Page(const uint8_t* bytes, size_t size) {
  const bool big = bytes[0] == 0xFE;
  std::u16string units;
  units.reserve(size / 2);
  for (size_t at = 2; at + 1 < size; at += 2)
    units.push_back(char16_t(big ? bytes[at] << 8 | bytes[at + 1] : bytes[at + 1] << 8 | bytes[at]));
  if (size % 2 != 0) units.push_back(kReplacement);
  std::string text;
  Utf16ToUtf8(units, &text, VLoneSurrogate::kReplace);
  std::vector<uint8_t> page = {0xEF, 0xBB, 0xBF};
  page.insert(page.end(), text.begin(), text.end());
  return page;
}

}  // namespace

int32_t xMorvaImportHTML::ImportHTMLDocument(xMorvaDocument& document, VStream& stream, const std::string& folder) {
  const uint32_t size = stream.GetSize();
  const uint32_t position = stream.GetPosition();
  const uint32_t left = size > position ? size - position : 0;
  uint8_t mark[2] = {};
  uint32_t got = left >= 2 ? 2 : 0;
  if (got != 0) {
    stream.GetData(mark, got);
    stream.SetPosition(position);
  }
  // The page is read in windows as the parse goes, never held whole; a page
  // in UTF-16 is gathered a window at a time, to be read in UTF-8.
  if (!StartsWithUtf16Mark(mark, got)) return Import(document, nullptr, left, &stream, folder);
  std::vector<uint8_t> page;
  for (uint32_t length = 1; length != 0 && page.size() < left;) {
    const size_t at = page.size();
    length = uint32_t(std::min<size_t>(kReadWindow, left - at));
    page.resize(at + length);
    // A stream that ends early ends the page where it ended.
    stream.GetData(page.data() + at, length);
    page.resize(at + length);
  }
  return ImportHTMLBytes(document, page.data(), uint32_t(page.size()), folder);
}

int32_t xMorvaImportHTML::ImportHTMLBytes(xMorvaDocument& document, const uint8_t* bytes, uint32_t size,
                                          const std::string& folder) {
  if (bytes != nullptr && StartsWithUtf16Mark(bytes, size)) {
    const std::vector<uint8_t> page = Utf8PageOfUtf16Page(bytes, size);
    return Import(document, page.data(), uint32_t(page.size()), nullptr, folder);
  }
  return Import(document, bytes, size, nullptr, folder);
}

int32_t xMorvaImportHTML::Import(xMorvaDocument& document, const uint8_t* bytes, uint32_t size, VStream* stream,
                                 const std::string& folder) {
  document.Reset(true);
  document.ResetFontTable();
  xMorvaUndo* undo = document.GetUndo();
  const bool recording = undo != nullptr && undo->IsRecording();
  if (undo != nullptr) undo->Suspend();
  auto* body = static_cast<xMorvaEngine*>(document.GetPart(kPartBody));
  if (body != nullptr) {
    std::unique_ptr<VStreamProgress> progress;
    if (size > kProgressThreshold)
      progress.reset(document.NewProgressStatus(kProgressReadingHTML, size));
    HtmlReader reader(document, *body, bytes, size, stream, folder);
    reader.ParseHTMLText(progress.get());
  }
  if (recording) undo->Resume();
  document.SelectBody();
  if (body != nullptr) body->SetSelection(0, 0);
  return 0;
}
