// Fuzz target of the font library's kept families, the file a start finds in
// the user's cache folder: the input read back as a kept file; what reads
// must write the bytes that read back the same, and those bytes must be the
// ones written again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/fonts/GdiKeptFamilies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The identity the seeds were written for.
  const std::string identity = "fuzz";
  GdiFonts::KeptFamilies read;
  if (!GdiFonts::ParseKeptFamilies(data, size, identity, &read)) return 0;
  const std::vector<uint8_t> bytes = GdiFonts::KeptFamiliesBytes(identity, read);
  GdiFonts::KeptFamilies again;
  if (!GdiFonts::ParseKeptFamilies(bytes.data(), bytes.size(), identity, &again)) __builtin_trap();
  if (GdiFonts::KeptFamiliesBytes(identity, again) != bytes) __builtin_trap();
  if (again.families.size() != read.families.size() || again.matches.size() != read.matches.size() ||
      again.stamps != read.stamps)
    __builtin_trap();
  return 0;
}
