// Rows of font behaviour run as users run them too: the test program runs the
// named tests again in a process without QV_FONTS=pinned, which draws with
// the machine's own fonts, in a cache folder of its own so that the pinned
// set's stays untouched.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// In the pinned process: the tests `filter` names (a gtest filter of
// `count` tests) pass in a process with the machine's fonts. In that
// process itself: nothing more.
inline void ExpectPassingWithMachineFonts(const std::string& filter, int count = 1) {
  namespace fs = std::filesystem;
  const char* chosen = std::getenv("QV_FONTS");
  if (chosen == nullptr || std::string(chosen) != "pinned") return;
  const fs::path root = fs::temp_directory_path() / ("qv-machine-rows-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "env -u QV_FONTS XDG_CACHE_HOME='" + root.string() + "' '" + self +
                              "' --gtest_filter='" + filter + "' > '" + (root / "out").string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream out(root / "out");
  const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << said;
  const std::string passed = "[  PASSED  ] " + std::to_string(count) + (count == 1 ? " test." : " tests.");
  EXPECT_NE(said.find(passed), std::string::npos) << said;
  fs::remove_all(root);
}
