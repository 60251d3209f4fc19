// Conjuncts: a letter that a virama links to the letter before it is drawn
// with it as one shape (a Devanagari or Bengali conjunct, a Khmer or
// Myanmar subscript, a Sinhala touching letter, Tamil's KSSA and SRI), so
// that the two are one cluster to shaping, however a caret may stand
// between them. Shaping and the text engine's measure and line breaks ask
// the same rule here.
#pragma once

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstddef>

namespace GdiFonts {

// Whether a code point lies where the viramas stand: the scripts from
// Devanagari to Tifinagh, from Syloti Nagri to Meetei Mayek, and those of
// the supplementary plane from Kharoshthi to Ahom's neighbours. Most text
// (Latin, Arabic, CJK, emoji) is told at once.
constexpr bool MayBeConjunctLinker(char32_t code) {
  return (code >= 0x0900 && code < 0x2D80) || (code >= 0xA800 && code < 0xAC00) || (code >= 0x10A00 && code < 0x12000);
}

// Whether a code point is a virama that links the letter after it to the
// one before (canonical combining class 9), but the Myanmar asat, which
// ends its syllable.
inline bool IsConjunctLinker(char32_t code) {
  return MayBeConjunctLinker(code) && code != 0x103A && u_getCombiningClass(UChar32(code)) == 9;
}

// Tamil's pulli shows a consonant without its vowel and links letters in
// its two conjuncts alone: KSSA (KA, pulli, SSA) and SRI (SA or SHA, pulli,
// RA, II).
constexpr char32_t kTamilPulli = 0x0BCD;

// Whether Tamil's pulli after `consonant` links `letter` to it.
constexpr bool TamilConjunct(char32_t consonant, char32_t letter) {
  return (consonant == 0x0B95 && letter == 0x0BB7) ||
         ((consonant == 0x0BB8 || consonant == 0x0BB6) && letter == 0x0BB0);
}

// Whether `linker` is a virama that links `letter`, a letter of its own
// script, to the letters before it.
inline bool LinksLetter(char32_t linker, char32_t letter) {
  if (!MayBeConjunctLinker(letter) || !IsConjunctLinker(linker) || u_charType(UChar32(letter)) != U_OTHER_LETTER)
    return false;
  if (linker == kTamilPulli && letter != 0x0BB7 && letter != 0x0BB0) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(UChar32(letter), &status);
  return U_SUCCESS(status) && script == uscript_getScript(UChar32(linker), &status) && U_SUCCESS(status);
}

// Whether `letter` goes on with the cluster whose units are
// [units, units + count): the cluster's last character, past any joiners
// and non-joiners, is a virama that links it.
inline bool LinkedByVirama(const char16_t* units, size_t count, char32_t letter) {
  if (!MayBeConjunctLinker(letter) || count == 0) return false;
  size_t end = count;
  while (end > 0 && (units[end - 1] == 0x200D || units[end - 1] == 0x200C)) --end;
  if (end == 0) return false;
  char32_t linker = units[end - 1];
  if (linker >= 0xDC00 && linker <= 0xDFFF && end >= 2 && units[end - 2] >= 0xD800 && units[end - 2] <= 0xDBFF)
    linker = 0x10000 + ((char32_t(units[end - 2]) - 0xD800) << 10) + (linker - 0xDC00);
  if (linker == kTamilPulli && (end < 2 || !TamilConjunct(units[end - 2], letter))) return false;
  return LinksLetter(linker, letter);
}

}  // namespace GdiFonts
