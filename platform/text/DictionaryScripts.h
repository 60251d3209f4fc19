// The scripts written without spaces between words (Thai, Lao, Khmer and
// Myanmar), whose words and line breaks only a dictionary finds: ICU's
// dictionary-based break iterators; and Chinese and Japanese, whose words
// ICU's dictionary finds as well. The text engine (word bounds, find,
// line breaks, the word count) and the spelling engine library both ask
// here which characters those are.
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

// Chinese and Japanese: the ideographs with their radicals, iteration and
// closing marks, and kana (the middle dot, a punctuation mark, apart), as
// ICU's word break iterator hands them to its dictionary. Their lines
// break by ICU's line rules between any two of them, not by a dictionary
// (the text engine's line composer); only their words are the dictionary's.
constexpr bool IsIdeographOrKanaCodePoint(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
         (c >= 0x3005 && c <= 0x3007) || (c >= 0x3021 && c <= 0x3029) || (c >= 0x3031 && c <= 0x3035) ||
         (c >= 0x3038 && c <= 0x303B) ||
         (c >= 0x3041 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||  // hiragana, katakana
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x32D0 && c <= 0x32FE) || (c >= 0x3300 && c <= 0x3357) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF66 && c <= 0xFF9F) ||    // half-width katakana
         (c >= 0x1B000 && c <= 0x1B16F) ||  // kana of the supplementary planes
         (c >= 0x20000 && c <= 0x3FFFF);    // ideographs of planes 2 and 3
}

// Whether a word holding the character is parted into words by ICU's
// dictionary.
constexpr bool IsDictionaryWordCodePoint(char32_t c) {
  return IsDictionaryScriptCodePoint(c) || IsIdeographOrKanaCodePoint(c);
}
