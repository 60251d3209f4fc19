// Dictionary words and line breaks: ICU's word and line break iterators.
#include "framework/core/intl/DictionaryWords.h"

#include <algorithm>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include "framework/core/intl/IcuBreakIterator_p.h"
#include "framework/core/intl/WordScripts.h"

namespace {

// This thread's word and line break iterators (ICU's data itself is given
// back when the module's statics go, Clusters.cpp).
thread_local IcuBreakIterator tWords(UBRK_WORD);
thread_local IcuBreakIterator tLines(UBRK_LINE);

}  // namespace

// Reads only a window of at most kDictionaryContext units on each side of `at`. For example, with
// count 150 and at 100, the window is [36, 150) and the place within it is 64. The results start
// as the window's ends, so an empty window, or one ICU gives no iterator for, leaves [from, to).
void DictionaryWordAt(const char16_t* units, int32_t count, int32_t at, int32_t& start, int32_t& end) {
  at = std::clamp(at, 0, count);
  const int32_t from = std::max(at - kDictionaryContext, 0);
  const int32_t to = std::min(at + kDictionaryContext, count);
  start = from;
  end = to;
  // The iterator is this thread's only word iterator, so each Over replaces the text that an
  // earlier call handed it.
  UBreakIterator* const iterator = to > from ? tWords.Over(units + from, to - from) : nullptr;
  if (iterator == nullptr) return;
  // The word that holds the place, or, at the run's end, the last one.
  const int32_t place = at - from;
  int32_t before = place;
  // A place on a boundary starts its own word and is kept. At the window's end ICU counts a
  // boundary with no word after it, so the word that ends there is taken from the boundary before.
  if (place == to - from || !ubrk_isBoundary(iterator, place)) before = ubrk_preceding(iterator, place);
  // With no boundary after the word's start, the word runs to the window's end.
  const int32_t after = ubrk_following(iterator, before == UBRK_DONE ? 0 : before);
  start = from + (before == UBRK_DONE ? 0 : before);
  end = from + (after == UBRK_DONE ? to - from : after);
}

bool DictionaryWordInWindow(const char16_t* units, int32_t count, int32_t at, DictionaryWordTest isWord,
                            int32_t& start, int32_t& end) {
  const auto inRun = [&](char16_t unit) {
    if (unit == 0 || !isWord(unit)) return false;
    const VWordScript script = WordScriptOf(unit);
    return script == VWordScript::kDictionary || script == VWordScript::kEither;
  };
  at = std::clamp(at, 0, count);
  int32_t from = at;
  while (from > 0 && inRun(units[from - 1])) --from;
  int32_t to = at;
  while (to < count && inRun(units[to])) ++to;
  DictionaryWordAt(units + from, to - from, at - from, start, end);
  start += from;
  end += from;
  // Both ends have been moved back from run indexes to window indexes, so this compares two window
  // indexes.
  return end == to;
}

int32_t CountDictionaryWords(const char16_t* units, int32_t count) {
  UBreakIterator* const iterator = count > 0 ? tWords.Over(units, count) : nullptr;
  if (iterator == nullptr) return 1;
  int32_t words = 0;
  // The rule status belongs to the piece that ends at the boundary just reached. For "ab cd" the
  // pieces end at 2, 3 and 5, and only the space's piece, ending at 3, has UBRK_WORD_NONE, so 2
  // words are counted.
  for (int32_t at = ubrk_following(iterator, 0); at != UBRK_DONE; at = ubrk_next(iterator))
    words += ubrk_getRuleStatus(iterator) != UBRK_WORD_NONE ? 1 : 0;
  return words;
}

void DictionaryLineBreaks(const char16_t* units, int32_t count, std::vector<int32_t>& breaks) {
  breaks.clear();
  UBreakIterator* const iterator = count > 1 ? tLines.Over(units, count) : nullptr;
  if (iterator == nullptr) return;
  // Starting from the boundary after 0 and stopping before count keeps both ends of the run out.
  for (int32_t at = ubrk_following(iterator, 0); at != UBRK_DONE && at < count; at = ubrk_next(iterator))
    breaks.push_back(at);
}

bool IsLetterOrDigitBeyondAscii(char16_t unit) { return u_isalnum(UChar32(unit)) != 0; }
