// The names of character sets: a name of a set the module reads gives its
// code page, whatever its case and the spaces around it; a name of another
// set, or a piece of a name, gives none.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "framework/core/intl/CharsetNames.h"

TEST(CharsetNames, NamesGiveTheCodePagesOfTheirSets) {
  const std::pair<std::string_view, int32_t> rows[] = {
      {"utf-8", kCodePageUtf8},  // also the end of "unicode-1-1-utf-8"
      {" \tShift_JIS\r\n", 932}, {"US-ASCII", 1252}, {"Shift _JIS", 0}, {"utf", 0}, {"", 0},
      {"big5-hkscs", 0},         {"gb18030", 0},     {"KOI8-R", 0},
  };
  for (const auto& [name, codePage] : rows)
    EXPECT_EQ(codePage, CodePageOfCharsetName(name)) << name;
}
