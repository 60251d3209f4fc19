// The system environment's font lists and the font records beside them.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "framework/core/containers/VStringArray.h"
#include "framework/system/environment/VFontRecords.h"
#include "framework/system/tests/SystemEnvironmentSupport.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/WinGdi.h"

namespace {

// Positions run from 1 through GetLength, and each unit is narrowed to a char, so the result only
// suits the single-byte face names compared in these tests.
std::string Ascii(const VString& s) {
  std::string out;
  for (int32_t i = 1; i <= s.GetLength(); ++i) out += static_cast<char>(s.GetCharAt(i));
  return out;
}

// The list is indexed from 1 like the string, and must not be null.
std::vector<std::string> Names(const VStringArray* list) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= list->Count(); ++i) out.push_back(Ascii(*list->GetAt(i)));
  return out;
}

using Fonts = EnvironmentTest;

TEST_F(Fonts, ScreenFamiliesAreListedOnceAndSorted) {
  Services().LoadFontLists();
  const std::vector<std::string> all = Names(Services().GetFontList(true));
  ASSERT_FALSE(all.empty());
  // The default printer lists the same families: none is listed twice.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
  // Only neighbours are compared, case ignored: "arial" before "Courier New" passes because
  // strcasecmp gives a negative number; on failure both names are printed.
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_LE(strcasecmp(all[i - 1].c_str(), all[i].c_str()), 0) << all[i - 1] << " " << all[i];
  }
  EXPECT_NE(std::find(all.begin(), all.end(), "Arial"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Times New Roman"), all.end());
  // Every family of the stand-in is scalable.
  EXPECT_EQ(Names(Services().GetFontList(false)), all);
}

// A name is found beside the list where the list's own search finds it,
// in any case, after the lists were made again too; a missing name is not.
TEST_F(Fonts, ANameIsFoundWhereTheListsSearchFindsIt) {
  // The second pass calls LoadFontLists over lists already made, so the search must still agree
  // after they are made again.
  for (int pass = 0; pass < 2; ++pass) {
    Services().LoadFontLists();
    const VStringArray* all = Services().GetFontList(true);
    ASSERT_GT(all->Count(), 0);
    for (int32_t i = 1; i <= all->Count(); ++i) {
      VStr<255> upper;
      upper.CopyText(*all->GetAt(i));
      upper.ToUpper(false);
      // FindFontName must give the same index as the list's own Find for the upper-cased name, so
      // its search ignores case the same way.
      EXPECT_EQ(Services().FindFontName(upper), all->Find(upper)) << Ascii(upper);
    }
    VStr<32> missing;
    missing.SetAnsiCText("No Such Face");
    EXPECT_EQ(Services().FindFontName(missing), -1);
  }
}

TEST_F(Fonts, EveryListedNameHasItsRecord) {
  Services().LoadFontLists();
  const VStringArray* all = Services().GetFontList(true);
  // One record per listed family: the counts must be equal.
  EXPECT_EQ(CountFontRecords(), all->Count());
  // A lower-case name finds the record, which keeps the face name in its own case.
  const ENUMLOGFONTA* record = FindFontRecord("times new roman");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->elfLogFont.lfFaceName, "Times New Roman");
  EXPECT_GE(record->elfLogFont.lfOutPrecision, 2);
  EXPECT_EQ(FindFontRecord("No Such Face"), nullptr);
  EXPECT_EQ(FindFontRecord(nullptr), nullptr);
}

// A record's measures are read from the font file when the record is first looked for, and
// are those the family's enumeration gives.
TEST_F(Fonts, ARecordLookedForIsTheOneTheEnumerationGives) {
  Services().LoadFontLists();
  // The memory DC serves only for the enumeration and is deleted after the loop.
  HDC dc = CreateCompatibleDC(nullptr);
  for (const char* face : {"Courier New", "Times New Roman", "Wingdings"}) {
    ENUMLOGFONTA enumerated{};
    EnumFontFamiliesA(
        dc, face,
        [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
          std::memcpy(reinterpret_cast<ENUMLOGFONTA*>(data), font, sizeof(ENUMLOGFONTA));
          // Returning 0 stops the enumeration after its first record, so only that record is kept
          // to compare against.
          return 0;
        },
        reinterpret_cast<LPARAM>(&enumerated));
    const ENUMLOGFONTA* record = FindFontRecord(face);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->elfLogFont.lfHeight, 0) << face;
    // The whole record is compared byte for byte, not just the face name.
    EXPECT_EQ(std::memcmp(record, &enumerated, sizeof enumerated), 0) << face;
  }
  DeleteDC(dc);
}

TEST_F(Fonts, WithoutADefaultPrinterOnlyTheScreenIsListed) {
  Services().LoadFontLists();
  const std::vector<std::string> withPrinter = Names(Services().GetFontList(true));
  delete services_;
  services_ = nullptr;
  SetHeadlessDefaultPrinter(nullptr);
  Services().LoadFontLists();
  // The list loaded after the printer is removed must equal the one loaded with it.
  EXPECT_EQ(Names(Services().GetFontList(true)), withPrinter);
}

TEST_F(Fonts, RecordsGoWithTheObject) {
  Services().LoadFontLists();
  EXPECT_GT(CountFontRecords(), 0);
  delete services_;
  services_ = nullptr;
  // Deleting the services object must also free the global records and leave the count at zero.
  EXPECT_EQ(gFontRecords, nullptr);
  EXPECT_EQ(CountFontRecords(), 0);
}

TEST_F(Fonts, FontNumbersAndNamesGoBothWays) {
  VStr<64> name;
  name.SetAnsiCText("Courier New");
  const int16_t number = VSystemServices::GetFontNumber(name);
  // A known name gets a positive number, which maps back to the same name; number 0 maps to "MS
  // Sans Serif", and an unknown name gets 0.
  EXPECT_GT(number, 0);
  VStr<64> back;
  VSystemServices::GetFontName(number, back);
  EXPECT_EQ(Ascii(back), "Courier New");
  VSystemServices::GetFontName(0, back);
  EXPECT_EQ(Ascii(back), "MS Sans Serif");
  name.SetAnsiCText("Nothing Like It");
  EXPECT_EQ(VSystemServices::GetFontNumber(name), 0);
}

// Runs without the fixture, so it works on the global records directly.
TEST(FontRecords, AreCopiesKeptInTheirOrder) {
  ENUMLOGFONTA a{};
  std::strcpy(a.elfLogFont.lfFaceName, "Alpha");
  ENUMLOGFONTA b{};
  std::memset(b.elfLogFont.lfFaceName, 'B', LF_FACESIZE);  // no terminating zero
  ASSERT_TRUE(AddFontRecord(a));
  ASSERT_TRUE(AddFontRecord(b));
  // Changing the source after AddFontRecord must not reach the stored copy.
  std::strcpy(a.elfLogFont.lfFaceName, "Changed");
  EXPECT_EQ(CountFontRecords(), 2);
  EXPECT_NE(FindFontRecord("ALPHA"), nullptr);
  EXPECT_EQ(FindFontRecord("Changed"), nullptr);
  // The stored name fills all LF_FACESIZE bytes with no terminator, so lookup reads at most that
  // many and ignores case.
  EXPECT_NE(FindFontRecord(std::string(LF_FACESIZE, 'b').c_str()), nullptr);
  FreeFontRecords();
  EXPECT_EQ(gFontRecords, nullptr);
  // Freeing an already empty record list is allowed.
  FreeFontRecords();
}

}  // namespace
