// The scripts written without spaces between words (Thai, Lao, Khmer and
// Myanmar), whose words and line breaks only a dictionary finds: ICU's
// dictionary-based break iterators. The text engine (word bounds, find,
// line breaks) and the spelling engine library both ask here which
// characters those are.
#pragma once

#include <cstdint>

constexpr bool IsDictionaryScriptCodePoint(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0EFF) ||  // Thai, Lao
         (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
         (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
         (c >= 0x19E0 && c <= 0x19FF) ||  // Khmer symbols
         (c >= 0xA9E0 && c <= 0xA9FF) ||  // Myanmar extended B
         (c >= 0xAA60 && c <= 0xAA7F);    // Myanmar extended A
}
