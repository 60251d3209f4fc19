// The one table of the names of character sets (as web pages, mail and XML
// declarations name them) and the code pages the module reads them in.
#pragma once

#include <cstdint>
#include <string_view>

// The code pages of the character sets that are no Windows code page.
constexpr int32_t kCodePageMacRoman = 10000;
constexpr int32_t kCodePageUtf16 = 1200;
constexpr int32_t kCodePageUtf16BigEndian = 1201;
constexpr int32_t kCodePageUtf8 = 65001;

// The code page a character set's name stands for where the module reads
// that set, under every name browsers take for it (compared without case,
// the ASCII spaces around it left out): a Windows code page of the text
// tables (ISO-8859-1 and ASCII as 1252, EUC-KR as 949, GB2312 as 936,
// Shift_JIS as 932, Big5 as 950, ...), kCodePageMacRoman, kCodePageUtf8,
// kCodePageUtf16 or kCodePageUtf16BigEndian; 0 for any other name.
int32_t CodePageOfCharsetName(std::string_view name);
