// What the whole-process and memory benchmarks share: this process's memory
// figures from /proc, the peak reset between runs, and a program run to its
// end with its wall time and peak resident memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), as bytes.
int64_t StatusBytes(const char* field);
// Gives freed memory back and resets the peak ("VmHWM:") to the present.
void ResetPeak();
// Runs a program (looked up on the PATH) to its end with its output and
// errors to /dev/null: false when it could not start or failed.
bool RunProcess(const std::vector<std::string>& arguments, double& seconds, int64_t& peakBytes);
// The same with `environment` ("NAME=value") added to this process's, and
// the errors written to `errors` when it is not empty; with `processorSeconds`,
// the processor time the program took (user and system, as the kernel
// counted it), which a machine busy with other work changes less than the
// time on the clock.
bool RunProcessWith(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& errors, double& seconds, int64_t& peakBytes,
                    double* processorSeconds = nullptr);
// The same for this program with `arguments` after its own path.
bool RunSelf(const std::vector<std::string>& arguments, double& seconds, int64_t& peakBytes);
// Whether a program of that name is on the PATH.
bool HasProgram(const char* name);

// A program as it is run: its command line and what it adds to the
// environment.
struct ProgramRun {
  std::vector<std::string> command;
  std::vector<std::string> environment;
};

// Another build's stand-in host, to be measured beside ours in the same
// run: QV_BASELINE_DIR names a folder holding its qvhost, libqvmorva.so,
// libqvplatform.so, module-resources and host-resources (see the README).
// Empty when it names none.
std::filesystem::path BaselineHostFolder();
// That host running `script`, with `folder` as the host's own folder
// (made when missing); no command without a baseline.
ProgramRun BaselineHostRun(const std::filesystem::path& script, const std::filesystem::path& folder);

// The instructions a run takes, in millions, counted by valgrind when
// QV_COUNT_INSTRUCTIONS is set (this machine's processor may have no
// counters a program can read); with `toggle`, only those of the calls of
// the functions it names (callgrind's --toggle-collect pattern). Valgrind
// writes its log to `log`. 0 when not counted or the run failed.
double MillionInstructions(const ProgramRun& run, const std::filesystem::path& log, const std::string& toggle = "");
