// The strings' road to the international text manager: runs of character
// conversion with scratch room to spare, and the comparison of two strings
// of any kinds.
#include <cstring>
#include <string>

#include "framework/core/intl/VIntlMgr.h"
#include "framework/core/strings/VStringSupport_p.h"

namespace strings_p {

namespace {

// Room for the converted text: no character of the scripts in use takes
// more than this many bytes, and 20 more keep a run from ever stopping short.
constexpr int32_t kMaxBytesPerUnit = 4;
constexpr int32_t kSpare = 20;

// Without a manager (before start, after stop) only ASCII crosses between
// the kinds: it is the same in all three, and nothing else can be told.
bool AsciiToUni(const uint8_t* bytes, int32_t count, std::u16string& out) {
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i] < 0x80) out.push_back(bytes[i]);
  return true;
}

bool AsciiFromUni(const char16_t* units, int32_t count, std::string& out) {
  for (int32_t i = 0; i < count; ++i)
    if (units[i] < 0x80) out.push_back(static_cast<char>(units[i]));
  return true;
}

}  // namespace

// Appends to `out`, keeping what it already holds. Returns true at once for a null or empty input.
// Without the manager, only ASCII is carried over.
bool BytesToUni(int32_t charSet, const uint8_t* bytes, int32_t count, std::u16string& out) {
  if (bytes == nullptr || count <= 0) return true;
  if (gIntlMgr == nullptr) return AsciiToUni(bytes, count, out);
  const size_t start = out.size();
  // Room for `count` plus kSpare units past what `out` already holds. For example, 3 units held
  // and a count of 5 make a size of 28.
  out.resize(start + static_cast<size_t>(count) + kSpare);
  const uint8_t* src = bytes;
  // The cursor is taken only after the resize, because the resize may move the storage and a
  // pointer taken before it would dangle.
  char16_t* dst = out.data() + start;
  const char16_t* dstEnd = dst + count + kSpare;
  const bool done = charSet == kCharSetMac ? gIntlMgr->MacToUni(src, dst, dstEnd, count)
                                           : gIntlMgr->WinToUni(src, dst, dstEnd, count);
  // The converter leaves `dst` where it stopped, so this cuts away the unused spare room. When
  // `done` is false the units written so far are still kept.
  out.resize(static_cast<size_t>(dst - out.data()));
  return done;
}

bool UniToBytes(int32_t charSet, const char16_t* units, int32_t count, std::string& out) {
  if (units == nullptr || count <= 0) return true;
  if (gIntlMgr == nullptr) return AsciiFromUni(units, count, out);
  const size_t start = out.size();
  // Up to four bytes per unit plus the spare. For example, a count of 3 gives 3 * 4 + 20 = 32
  // bytes.
  const size_t room = static_cast<size_t>(count) * kMaxBytesPerUnit + kSpare;
  out.resize(start + room);
  const char16_t* src = units;
  // Taken after the resize, for the same reason as in BytesToUni.
  uint8_t* first = reinterpret_cast<uint8_t*>(out.data());
  uint8_t* dst = first + start;
  const uint8_t* dstEnd = dst + room;
  const bool done = charSet == kCharSetMac ? gIntlMgr->UniToMac(src, dst, dstEnd, count)
                                           : gIntlMgr->UniToWin(src, dst, dstEnd, count);
  out.resize(static_cast<size_t>(dst - first));
  return done;
}

// Needs no manager, since both directions are static members of VIntlMgr. Only kCharSetAnsi
// selects ANSI to Macintosh; every other value selects Macintosh to ANSI.
bool BytesToOtherSet(int32_t fromSet, const uint8_t* bytes, int32_t count, std::string& out) {
  if (bytes == nullptr || count <= 0) return true;
  const size_t start = out.size();
  const size_t room = static_cast<size_t>(count) + kSpare;
  out.resize(start + room);
  const uint8_t* src = bytes;
  uint8_t* first = reinterpret_cast<uint8_t*>(out.data());
  uint8_t* dst = first + start;
  const uint8_t* dstEnd = dst + room;
  const bool done = fromSet == kCharSetAnsi ? VIntlMgr::AnsiToMacBytes(src, dst, dstEnd, count)
                                            : VIntlMgr::MacToAnsiBytes(src, dst, dstEnd, count);
  out.resize(static_cast<size_t>(dst - first));
  return done;
}

int32_t ByteSetFor(const VString& s, int32_t charSet) {
  // With kCharSetOwn, only a string whose kind is kCharKindMac gives Macintosh; every other kind
  // gives ANSI.
  if (charSet == kCharSetOwn) return s.GetCharKind() == kCharKindMac ? kCharSetMac : kCharSetAnsi;
  return charSet == kCharSetMac ? kCharSetMac : kCharSetAnsi;
}

// The converters' results are ignored, so a destination that runs out of room shows only in the
// smaller count returned.
int32_t TextToBytes(const VString& s, int32_t charSet, uint8_t* dst, const uint8_t* dstEnd) {
  const int32_t length = s.GetLength();
  // Returns before the buffer is held, so nothing has to be released on these paths.
  if (dst == nullptr || dstEnd <= dst || length <= 0) return 0;
  uint8_t* const first = dst;
  // Keeps the string's buffer until return, when the destructor releases it.
  HeldBuffer buffer(s);
  if (s.IsUnicode()) {
    const char16_t* src = buffer.Units();
    if (gIntlMgr == nullptr) {
      // Only ASCII has a byte form that can be told without the tables.
      for (int32_t i = 0; i < length && dst < dstEnd; ++i)
        if (src[i] < 0x80) *dst++ = static_cast<uint8_t>(src[i]);
    } else if (charSet == kCharSetMac) {
      gIntlMgr->UniToMac(src, dst, dstEnd, length);
    } else {
      gIntlMgr->UniToWin(src, dst, dstEnd, length);
    }
  } else if (s.GetCharKind() == charSet) {
    const int32_t room = static_cast<int32_t>(dstEnd - dst);
    const int32_t n = length < room ? length : room;
    std::memcpy(dst, buffer.Bytes(), static_cast<size_t>(n));
    dst += n;
  } else {
    // The string's byte kind differs from the target, so a Macintosh target treats the source as
    // ANSI and any other target treats it as Macintosh.
    const uint8_t* src = buffer.Bytes();
    if (charSet == kCharSetMac)
      VIntlMgr::AnsiToMacBytes(src, dst, dstEnd, length);
    else
      VIntlMgr::MacToAnsiBytes(src, dst, dstEnd, length);
  }
  return static_cast<int32_t>(dst - first);
}

int32_t TextToUnits(const VString& s, char16_t* dst, const char16_t* dstEnd) {
  const int32_t length = s.GetLength();
  if (dst == nullptr || dstEnd <= dst || length <= 0) return 0;
  char16_t* const first = dst;
  HeldBuffer buffer(s);
  if (s.IsUnicode()) {
    const int32_t room = static_cast<int32_t>(dstEnd - dst);
    const int32_t n = length < room ? length : room;
    std::memcpy(dst, buffer.Units(), static_cast<size_t>(n) * sizeof(char16_t));
    dst += n;
  } else {
    const uint8_t* src = buffer.Bytes();
    if (gIntlMgr == nullptr) {
      // Bytes from 0x80 up are skipped, and the loop also ends once the destination is full.
      for (int32_t i = 0; i < length && dst < dstEnd; ++i)
        if (src[i] < 0x80) *dst++ = src[i];
    } else if (s.GetCharKind() == kCharKindMac) {
      // The string's own kind chooses the table, so no set argument is taken here.
      gIntlMgr->MacToUni(src, dst, dstEnd, length);
    } else {
      gIntlMgr->WinToUni(src, dst, dstEnd, length);
    }
  }
  return static_cast<int32_t>(dst - first);
}

std::u16string UniTextOf(const VString& s) {
  std::u16string text;
  const int32_t length = s.GetLength();
  if (length <= 0) return text;
  HeldBuffer buffer(s);
  if (s.IsUnicode())
    text.assign(buffer.Units(), static_cast<size_t>(length));
  else
    BytesToUni(s.GetCharKind(), buffer.Bytes(), length, text);
  return text;
}

std::string ByteTextOf(const VString& s, int32_t charSet) {
  std::string text;
  const int32_t length = s.GetLength();
  if (length <= 0) return text;
  HeldBuffer buffer(s);
  if (s.IsUnicode())
    UniToBytes(charSet, buffer.Units(), length, text);
  else if (s.GetCharKind() == charSet)
    text.assign(reinterpret_cast<const char*>(buffer.Bytes()), static_cast<size_t>(length));
  else
    BytesToOtherSet(s.GetCharKind(), buffer.Bytes(), length, text);
  return text;
}

int32_t CompareStrings(const VString& a, const VString& b, bool strict) {
  const bool aNull = a.IsNull(kWholeValue);
  const bool bNull = b.IsNull(kWholeValue);
  // Null strings come first: two nulls are equal, and a null sorts before any string that is not
  // null.
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  // Both sides are turned into UTF-16 first, so strings of any two kinds can be compared.
  const std::u16string ta = UniTextOf(a);
  const std::u16string tb = UniTextOf(b);
  if (gIntlMgr != nullptr)
    return gIntlMgr->CompareUniTexts(ta.c_str(), static_cast<int32_t>(ta.size()), tb.c_str(),
                                     static_cast<int32_t>(tb.size()), strict);
  // Without a manager: code order, ASCII letters folded when not strict.
  auto fold = [strict](char16_t c) -> char16_t {
    // Subtracting 32 maps 'a' through 'z' onto 'A' through 'Z'. When not strict, '_' (0x5F)
    // therefore sorts after 'a', which is folded to 0x41.
    return !strict && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  };
  const size_t n = ta.size() < tb.size() ? ta.size() : tb.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t ca = fold(ta[i]);
    const char16_t cb = fold(tb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // On a common prefix the shorter text comes first, so "abc" against "abcd" gives -1.
  return ta.size() == tb.size() ? 0 : (ta.size() < tb.size() ? -1 : 1);
}

// Returns false when no key can be made, which happens for a pattern when `asked` is set or when
// the manager refuses. `edition` is 0 without the manager.
bool CompareKey(const VString& s, bool asked, uint64_t& key, uint64_t& edition) {
  const std::u16string text = UniTextOf(s);
  const auto length = static_cast<int32_t>(text.size());
  edition = gIntlMgr != nullptr ? gIntlMgr->GetTablesEdition() : 0;
  if (gIntlMgr != nullptr) {
    // A pattern is turned down only when the caller asks for that.
    if (asked && gIntlMgr->IsComparePattern(text.c_str(), length)) return false;
    if (!gIntlMgr->CompareKey(text.c_str(), length, key)) return false;
  } else {
    // Without a manager: the units, ASCII letters folded.
    key = 0xCBF29CE484222325ull;
    // An XOR and a multiply for each whole UTF-16 unit, with letters always folded. Texts that the
    // fallback comparison finds equal when not strict therefore share a key.
    for (char16_t c : text) key = (key ^ (c >= u'a' && c <= u'z' ? c - 32u : c)) * 0x100000001B3ull;
  }
  // A null string is equal to every null string and to no other, whatever
  // its text.
  if (s.IsNull(kWholeValue)) key = 0x6E756C6C;
  return true;
}

}  // namespace strings_p
