// Processes and memory figures for the benchmarks.
#include "bench/ProcessBench.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// The process's own environment, copied after the added variables into the child's.
extern char** environ;

// Finds the first line that starts with `field` and reads the number after it, which is in kB. For
// example, "VmHWM:    2048 kB" gives 2,097,152 bytes. Returns 0 when no line matches or the file
// cannot be read.
int64_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field))) * 1024;
  }
  return 0;
}

void ResetPeak() {
  // Gives free heap memory back to the system, and the "5" makes the kernel reset the peak
  // resident size to the present one, so the next VmHWM reading covers only what follows.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

bool RunProcess(const std::vector<std::string>& arguments, double& seconds, int64_t& peakBytes) {
  // Adds no variables, and sends the errors to /dev/null.
  return RunProcessWith(arguments, {}, "", seconds, peakBytes);
}

bool RunProcessWith(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& errors, double& seconds, int64_t& peakBytes, double* processorSeconds) {
  if (arguments.empty()) return false;
  // The added variables come first: a name set twice takes its first value.
  std::vector<char*> env;
  // These pointers borrow `environment`'s strings, which outlive the spawn.
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output always goes to /dev/null. Errors go to `errors` (created or truncated) or to
  // /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The clock starts before the spawn, so the time includes the program's start.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  // wait4 gives the exit status and the child's resource usage together. ru_maxrss is in kB on
  // Linux, hence the 1024.
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakBytes = int64_t(usage.ru_maxrss) * 1024;
  if (processorSeconds != nullptr) {
    const auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    *processorSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
  }
  // `seconds` and `peakBytes` are set even when the program exited with a non-zero status or was
  // killed by a signal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunSelf(const std::vector<std::string>& arguments, double& seconds, int64_t& peakBytes) {
  // The absolute path of this binary, so no PATH lookup can pick another program.
  std::vector<std::string> command{std::filesystem::read_symlink("/proc/self/exe").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess(command, seconds, peakBytes);
}

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::filesystem::path BaselineHostFolder() {
  const char* folder = std::getenv("QV_BASELINE_DIR");
  // Empty when the variable is unset or empty, or when the folder holds no qvhost.
  if (folder == nullptr || *folder == 0 || !std::filesystem::exists(std::filesystem::path(folder) / "qvhost")) return {};
  return folder;
}

ProgramRun BaselineHostRun(const std::filesystem::path& script, const std::filesystem::path& folder) {
  const std::filesystem::path base = BaselineHostFolder();
  // An empty command marks "no baseline", and callers test for it.
  if (base.empty()) return {};
  std::filesystem::create_directories(folder);
  return {{(base / "qvhost").string(), "--module", (base / "libqvmorva.so").string(), "--resources",
           (base / "module-resources").string(), "--host-resources", (base / "host-resources").string(),
           "--folder", folder.string(), script.string()},
          {"LD_LIBRARY_PATH=" + base.string()}};
}

double MillionInstructions(const ProgramRun& run, const std::filesystem::path& log, const std::string& toggle) {
  const char* count = std::getenv("QV_COUNT_INSTRUCTIONS");
  // Returns 0 when the variable is unset or empty, the run has no command, or valgrind is missing.
  if (count == nullptr || *count == 0 || run.command.empty() || !HasProgram("valgrind")) return 0;
  std::vector<std::string> counted{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                   "--log-file=" + log.string()};
  if (!toggle.empty()) {
    // Counting starts off and runs only inside functions that match `toggle`.
    counted.push_back("--collect-atstart=no");
    counted.push_back("--toggle-collect=" + toggle);
  }
  counted.insert(counted.end(), run.command.begin(), run.command.end());
  double seconds = 0;
  int64_t peak = 0;
  if (!RunProcessWith(counted, run.environment, "", seconds, peak)) return 0;
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("Collected :");
  // 11 is the length of "Collected :". For example, "Collected : 2500000000" gives 2500.
  return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + 11, nullptr) / 1e6;
}
