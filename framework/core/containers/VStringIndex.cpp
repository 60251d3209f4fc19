// The indexes of a string array's elements by their compare keys.
#include "framework/core/containers/VStringIndex.h"

#include "framework/core/containers/VStringArray.h"
#include "framework/core/strings/VString.h"

// Keys answer only for an unsorted array whose index matches the string's key edition; otherwise
// the array's own Find scans.
int32_t VStringIndex::Find(const VStringArray& array, const VString& string) {
  uint64_t key = 0;
  uint64_t edition = 0;
  if (array.IsSorted() || !string.GetCompareKey(true, key, edition) || !Indexed(array, edition))
    return array.Find(string);
  // The elements of the key that compare equal to the string: the first.
  int32_t first = -1;
  // The multimap gives a key's entries in no set order, so every candidate is checked and the
  // least matching index kept: matches at 7 then 3 give 3.
  for (auto [at, end] = fIndexes.equal_range(key); at != end; ++at) {
    const int32_t index = at->second;
    if (first > 0 && index > first) continue;
    const VString* element = array.GetAt(index);
    if (element != nullptr && element->Compare(string, false) == 0) first = index;
  }
  return first;
}

void VStringIndex::Appended(const VStringArray& array) {
  if (!fIndexed) return;
  // Any count but exactly one more means an untold change; the next Find rebuilds.
  if (array.Count() != fCount + 1) {
    Forget();
    return;
  }
  fCount = array.Count();
  // Indexes are 1-based, so the new count is the appended element's index.
  const VString* last = array.GetAt(fCount);
  if (last == nullptr) return;  // a null element is never found
  uint64_t key = 0;
  uint64_t edition = 0;
  if (last->GetCompareKey(false, key, edition) && edition == fEdition) {
    fIndexes.emplace(key, fCount);
  } else {
    Forget();
  }
}

void VStringIndex::Forget() {
  fIndexes.clear();
  fIndexed = false;
}

bool VStringIndex::Indexed(const VStringArray& array, uint64_t edition) {
  // Reused only while edition and count match; otherwise rebuilt over elements 1 to Count.
  if (fIndexed && fEdition == edition && fCount == array.Count()) return true;
  Forget();
  for (int32_t i = 1; i <= array.Count(); ++i) {
    const VString* element = array.GetAt(i);
    if (element == nullptr) continue;
    uint64_t key = 0;
    uint64_t made = 0;
    // One element lacking a key of this edition leaves no index.
    if (!element->GetCompareKey(false, key, made) || made != edition) {
      Forget();
      return false;
    }
    fIndexes.emplace(key, i);
  }
  fIndexed = true;
  fEdition = edition;
  fCount = array.Count();
  return true;
}
