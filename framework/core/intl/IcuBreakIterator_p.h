// One ICU break iterator of a kind a thread, made on first use and given
// each text in turn: opening one reads its rules (and a dictionary's),
// which costs far more than a walk over a few units. For the files of this
// folder alone.
#pragma once

#include <cstdint>

#include <unicode/ubrk.h>

class IcuBreakIterator {
 public:
  explicit IcuBreakIterator(UBreakIteratorType type) : fType(type) {}
  ~IcuBreakIterator() {
    if (fIterator != nullptr) ubrk_close(fIterator);
  }
  IcuBreakIterator(const IcuBreakIterator&) = delete;
  IcuBreakIterator& operator=(const IcuBreakIterator&) = delete;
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
