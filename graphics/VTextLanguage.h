// VTextLanguage: the language a port's text is written in, where the faces
// of several languages draw the same characters in shapes of their own
// (the ideographs, and the kana and punctuation written with them).
#pragma once

#include <cstdint>

enum class VTextLanguage : uint8_t {
  kUsers = 0,     // the user's locale's
  kJapanese = 1,  // Japanese: its fonts are made in the Shift-JIS set
};
