// Words and line breaks inside a run of characters of the scripts written
// without spaces between words (Thai, Lao, Khmer, Myanmar), as ICU's
// dictionary-based break iterators find them, and the words of a run of
// ideographs and kana, which ICU's dictionary finds too (their lines break
// by ICU's line rules, engine/xMorvaComposer.cpp). Scripts with spaces
// keep the word table and the break characters; only runs of these
// scripts are handed to ICU, so other text costs nothing more.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/DictionaryScripts.h"

// Whether a UTF-16 unit is a character of Thai, Lao, Khmer or Myanmar,
// whose lines break at the dictionary's words too (all of them lie in the
// Basic Multilingual Plane).
constexpr bool IsDictionaryUnit(char16_t unit) { return unit >= 0x0E00 && IsDictionaryScriptCodePoint(unit); }

// How far the words around a place are read: its word is found among the
// run's units at most this many units before and after it. Every road that
// asks (the caret's word, the find's whole words) reads that window, so
// they agree; it holds more than the few words the dictionary looks ahead.
constexpr int32_t kDictionaryContext = 64;

// The word of the run `units[0..count)` (units of those scripts alone,
// each side of the run ended by another character or the text's end) that
// holds the place `at` (0 to count - 1), or ends at it when `at` is count:
// [start, end) as indexes of the units. The window of kDictionaryContext
// units on either side of `at` is read; a caller may hand in the window
// alone, as long as each side holds that many units or reaches the run's
// end. Without ICU's answer the whole run is one word.
void DictionaryWordAt(const char16_t* units, int32_t count, int32_t at, int32_t& start, int32_t& end);

// Whether a unit is a word character (the text engine's table).
using DictionaryWordTest = bool (*)(char16_t unit);

// The word around `at` in a window of `count` units read around it (0 for
// an element; kDictionaryContext units on either side, fewer only at the
// text's ends): the run that holds the place is cut where a unit is no
// word character by `isWord` or one of another script, and its word that
// holds the place (or ends at it) is [start, end) of the window. Whether
// that word reaches the run's end.
bool DictionaryWordInWindow(const char16_t* units, int32_t count, int32_t at, DictionaryWordTest isWord,
                            int32_t& start, int32_t& end);

// How many words ICU's word break iterator finds in `units[0..count)`:
// its pieces of letters, numbers, kana or ideographs, not those of spaces
// or punctuation. One where ICU cannot tell.
int32_t CountDictionaryWords(const char16_t* units, int32_t count);

// The places strictly inside the run where a line may break, in order.
void DictionaryLineBreaks(const char16_t* units, int32_t count, std::vector<int32_t>& breaks);

// Whether a unit is a letter or a digit (not a space, a mark, punctuation
// or a symbol): the text around runs of those scripts that lines break in
// as ICU breaks the whole paragraph ends at one. ASCII at a glance, as the
// composition asks it after nearly every space.
constexpr bool IsAsciiLetterOrDigitUnit(char16_t unit) {
  return uint32_t((unit | 0x20) - u'a') < 26u || uint32_t(unit - u'0') < 10u;
}
bool IsLetterOrDigitBeyondAscii(char16_t unit);
inline bool IsLetterOrDigitUnit(char16_t unit) {
  return unit < 0x80 ? IsAsciiLetterOrDigitUnit(unit) : IsLetterOrDigitBeyondAscii(unit);
}
