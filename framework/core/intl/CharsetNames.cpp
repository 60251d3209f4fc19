// The names of the character sets the module reads, as pages and mail name
// them, and the code page each stands for.
#include "framework/core/intl/CharsetNames.h"

#include <cstddef>

namespace {

struct CharsetNames {
  int32_t codePage;
  std::string_view names;  // lower case, each followed by a space
};

// The names browsers take for the character sets the module reads; names
// of Big5 with the Hong Kong additions, which code page 950 lacks, are
// left out.
constexpr CharsetNames kCharsetNames[] = {
    {kCodePageUtf8, "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8 "},
    {kCodePageUtf16, "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le "},
    {kCodePageUtf16BigEndian, "unicodefffe utf-16be "},
    {kCodePageMacRoman, "csmacintosh mac macintosh x-mac-roman "},
    {874, "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874 "},
    {932, "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis "},
    {936, "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk "},
    {949,
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 "
     "ksc_5601 windows-949 "},
    {950, "big5 cn-big5 csbig5 x-x-big5 "},
    {1250, "cp1250 windows-1250 x-cp1250 "},
    {1251, "cp1251 windows-1251 x-cp1251 "},
    {1252,
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
     "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252 "},
    {1253, "cp1253 windows-1253 x-cp1253 "},
    {1254,
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 "
     "latin5 windows-1254 x-cp1254 "},
    {1255, "cp1255 windows-1255 x-cp1255 "},
    {1256, "cp1256 windows-1256 x-cp1256 "},
    {1257, "cp1257 windows-1257 x-cp1257 "},
    {1258, "cp1258 windows-1258 x-cp1258 "},
};

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

}  // namespace

int32_t CodePageOfCharsetName(std::string_view name) {
  while (!name.empty() && IsAsciiSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsAsciiSpace(name.back())) name.remove_suffix(1);
  // A name holds no space, and is looked for with the space after it.
  if (name.empty() || name.size() > 32) return 0;
  std::string_view::value_type lowered[33];
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsAsciiSpace(name[i])) return 0;
    lowered[i] = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] + 32) : name[i];
  }
  lowered[name.size()] = ' ';
  const std::string_view wanted(lowered, name.size() + 1);
  for (const CharsetNames& entry : kCharsetNames)
    for (size_t at = entry.names.find(wanted); at != std::string_view::npos;
         at = entry.names.find(wanted, at + 1))
      if (at == 0 || entry.names[at - 1] == ' ') return entry.codePage;
  return 0;
}
