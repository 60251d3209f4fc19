// Dictionary words and line breaks: ICU's word and line break iterators.
#include "framework/core/intl/DictionaryWords.h"

#include <algorithm>

#include <unicode/ubrk.h>

#include "framework/core/intl/WordScripts.h"

namespace {

// One iterator of a kind a thread, made on first use and given each run in
// turn: opening one reads its rules and dictionaries. A thread's iterators
// go with it (ICU's data itself is given back when the module's statics
// go, Clusters.cpp).
class BreakIterator {
 public:
  explicit BreakIterator(UBreakIteratorType type) : fType(type) {}
  ~BreakIterator() {
    if (fIterator != nullptr) ubrk_close(fIterator);
  }
  BreakIterator(const BreakIterator&) = delete;
  BreakIterator& operator=(const BreakIterator&) = delete;
  // The iterator over the units; null when ICU cannot make one.
  UBreakIterator* Over(const char16_t* units, int32_t count) {
    UErrorCode status = U_ZERO_ERROR;
    if (fIterator == nullptr) {
      fIterator = ubrk_open(fType, "", nullptr, 0, &status);
      if (U_FAILURE(status)) {
        fIterator = nullptr;
        return nullptr;
      }
    }
    ubrk_setText(fIterator, reinterpret_cast<const UChar*>(units), count, &status);
    return U_SUCCESS(status) ? fIterator : nullptr;
  }

 private:
  UBreakIteratorType fType;
  UBreakIterator* fIterator = nullptr;
};

thread_local BreakIterator tWords(UBRK_WORD);
thread_local BreakIterator tLines(UBRK_LINE);

}  // namespace

void DictionaryWordAt(const char16_t* units, int32_t count, int32_t at, int32_t& start, int32_t& end) {
  at = std::clamp(at, 0, count);
  const int32_t from = std::max(at - kDictionaryContext, 0);
  const int32_t to = std::min(at + kDictionaryContext, count);
  start = from;
  end = to;
  UBreakIterator* const iterator = to > from ? tWords.Over(units + from, to - from) : nullptr;
  if (iterator == nullptr) return;
  // The word that holds the place, or, at the run's end, the last one.
  const int32_t place = at - from;
  const int32_t before = place == to - from ? ubrk_preceding(iterator, place) : ubrk_isBoundary(iterator, place)
                                                                                    ? place
                                                                                    : ubrk_preceding(iterator, place);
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
  return end == to;
}

void DictionaryLineBreaks(const char16_t* units, int32_t count, std::vector<int32_t>& breaks) {
  breaks.clear();
  UBreakIterator* const iterator = count > 1 ? tLines.Over(units, count) : nullptr;
  if (iterator == nullptr) return;
  for (int32_t at = ubrk_following(iterator, 0); at != UBRK_DONE && at < count; at = ubrk_next(iterator))
    breaks.push_back(at);
}
