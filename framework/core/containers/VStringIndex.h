// VStringIndex: beside a string array, the indexes of its elements by
// their compare keys, so that a search for the element equal to a string
// reads only the few elements of the string's key, however long the array.
#pragma once

#include <cstdint>
#include <unordered_map>

class VString;
class VStringArray;

// The array keeps its order and indexes; the index is told of what is
// appended, and made again from the array when the array's count is not
// the one it knows, when the international tables its keys were made with
// changed (VString::GetCompareKey), or when told to forget.
class VStringIndex {
 public:
  // The first index whose element compares equal to `string` (not strict),
  // as the array's Find from its first element answers, or -1. Where no
  // keys hold (a sorted array, a string asked as a pattern, the older
  // systems' comparison), the array's Find answers.
  int32_t Find(const VStringArray& array, const VString& string);
  // The array's last element was just appended.
  void Appended(const VStringArray& array);
  // The array was changed otherwise.
  void Forget();

 private:
  // Whether the index holds every element of the array by its key of
  // `edition`, made again when it does not; false when an element has no
  // key.
  bool Indexed(const VStringArray& array, uint64_t edition);

  std::unordered_multimap<uint64_t, int32_t> fIndexes;
  bool fIndexed = false;
  uint64_t fEdition = 0;
  int32_t fCount = 0;
};
