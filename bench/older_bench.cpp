// Older-format documents read: forms of about 1, 10 and 50 MB, made here of
// text paragraphs with three character runs each, a paragraph format now
// and then and a page break every hundred paragraphs, in big-endian order.
// In process, each run reports the bytes read a second and the peak
// resident memory per file byte; as a whole process (no other program
// reads the format), the wall time and peak memory of opening the file and
// laying the document out once.
//
// Beside them, documents of 50, 500 and 2,000 pages with a header and a
// footer form, in both byte orders: the read's cost a page stays level.
// And documents of those pages where every page starts with a page break
// and a paragraph format right behind it (centred, indented, with tab stops
// on even pages, plain on odd ones), read beside the same document written
// as RTF and read back: the older read stays as dear a page as the RTF one.
//
// `older_bench --open FILE` is that whole process; `older_bench --once
// PAGES LITTLE` reads one document of pages once in `MeasuredRead`, for
// valgrind to count alone (--tool=callgrind --toggle-collect='*MeasuredRead*');
// `older_bench --once-breaks PAGES RTF` reads the document with a break and a
// format a page once, as the older format (RTF 0) or as RTF (1), there too;
// `older_bench --rtf-of-breaks PAGES OUT` writes that document as RTF, and
// `older_bench --older-of-breaks PAGES OUT` in the older format, for the
// stand-in host to open both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/FormatBench.h"
#include "bench/OlderDocument.h"
#include "bench/ProcessBench.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaLayoutInterface.h"
#include "engine/xMorvaDocumentEngineServices.h"
#include "engine/xMorvaEngine.h"
#include "framework/core/memory/VHeap.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "framework/core/memory/VWinMemoryMgr.h"
#include "framework/system/files/VFile.h"
#include "framework/system/files/VFileStream.h"
#include "graphics/VGraphicsStart.h"
#include "interchange/older/xMorvaV2import.h"
#include "interchange/rtf/xMorvaExportRTF.h"
#include "interchange/rtf/xMorvaImportRTF.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The same document written as RTF: read as the older format, then written.
std::string RtfOfBreaksAndFormats(int32_t pages) {
  const std::string bytes = OlderDocumentOfBreaksAndFormats(pages);
  auto document = std::make_unique<xMorvaDocument>(nullptr);
  xMorvaV2import reader;
  if (reader.ImportV2Bytes(*document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                           false) != 0)
    return {};
  return WrittenBytes([&](VStream& stream) {
    xMorvaExportRTF writer;
    writer.ExportRtf(*document, stream, false);
  });
}

bool ReadBreaksAndFormats(xMorvaDocument& document, const std::string& bytes, bool rtf) {
  if (rtf) {
    xMorvaImportRTF reader;
    return reader.ImportRtfBytes(document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                                 false) == 0;
  }
  xMorvaV2import reader;
  return reader.ImportV2Bytes(document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                              false) == 0;
}

void ImportOlder(benchmark::State& state) {
  const std::string bytes = OlderDocument(state.range(0));
  auto document = std::make_unique<xMorvaDocument>(nullptr);
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = StatusBytes("VmRSS:");
  for (auto _ : state) {
    xMorvaV2import reader;
    if (reader.ImportV2Bytes(*document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                             false) != 0) {
      state.SkipWithError("the document did not read");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["file_MB"] = double(bytes.size()) / 1e6;
  state.counters["peak_RSS_per_file_byte"] = double(StatusBytes("VmHWM:") - before) / double(bytes.size());
}

// Documents of 50, 500 and 2,000 pages with a header and a footer form,
// in each byte order: the cost a page stays level as the pages grow.
void ImportOlderPages(benchmark::State& state) {
  const std::string bytes = OlderDocumentOfPages(int32_t(state.range(0)), state.range(1) != 0);
  auto document = std::make_unique<xMorvaDocument>(nullptr);
  for (auto _ : state) {
    xMorvaV2import reader;
    if (reader.ImportV2Bytes(*document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                             false) != 0) {
      state.SkipWithError("the document did not read");
    }
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The document with a break and a format a page read as the older format
// (`rtf` 0) or as the RTF of it (1): its cost a page stays level, and the
// older read's stays near the RTF read's.
void ImportOlderBreaksAndFormats(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  const bool rtf = state.range(1) != 0;
  const std::string bytes = rtf ? RtfOfBreaksAndFormats(pages) : OlderDocumentOfBreaksAndFormats(pages);
  for (auto _ : state) {
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    if (!ReadBreaksAndFormats(*document, bytes, rtf)) state.SkipWithError("the document did not read");
  }
  state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

fs::path Folder() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("qv-older-bench-" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

void WholeProcess(benchmark::State& state) {
  const fs::path file = Folder() / ("document-" + std::to_string(state.range(0)) + ".qmv");
  if (!fs::exists(file)) std::ofstream(file, std::ios::binary) << OlderDocument(state.range(0));
  int64_t peak = 0;
  for (auto _ : state) {
    double seconds = 0;
    int64_t bytes = 0;
    if (!RunSelf({"--open", file.string()}, seconds, bytes)) {
      state.SkipWithError("the document did not open");
      return;
    }
    state.SetIterationTime(seconds);
    peak = std::max(peak, bytes);
  }
  state.counters["file_MB"] = double(fs::file_size(file)) / 1e6;
  state.counters["peak_RSS_MB"] = double(peak) / 1e6;
}

// Our whole process: open through a file stream, as the open command
// does, and lay the document out once.
int Open(const char* path) {
  gHeap = new VHeap();
  gMemoryMgr = new VWinMemoryMgr();
  StartFormatServices();
  int result = 1;
  {
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    VFile source(path);
    VFileStream reading(&source, false);
    xMorvaV2import reader;
    if (reading.OpenRead() == 0 && reader.ImportV2Document(*document, reading, false) == 0) result = 0;
    reading.CloseRead();
    if (xMorvaLayoutInterface* layout = document->GetLayout()) layout->ComposeAll();
  }
  StopFormatServices();
  return result;
}

// The whole processes first, while this process is small: a process
// started later counts the memory of the one that starts it.
BENCHMARK(WholeProcess)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportOlder)->ArgName("MB")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportOlderPages)
    ->ArgNames({"pages", "little"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportOlderBreaksAndFormats)
    ->ArgNames({"pages", "rtf"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// One document of pages read once into a new document, for an instruction
// count of the read alone (`--once PAGES LITTLE`).
__attribute__((noinline)) int32_t MeasuredRead(xMorvaDocument& document, const std::string& bytes) {
  xMorvaV2import reader;
  return reader.ImportV2Bytes(document, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()),
                              false);
}

int ReadOnce(int32_t pages, bool little) {
  gHeap = new VHeap();
  gMemoryMgr = new VWinMemoryMgr();
  StartFormatServices();
  int32_t result = 1;
  {
    const std::string bytes = OlderDocumentOfPages(pages, little);
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    result = MeasuredRead(*document, bytes);
  }
  StopFormatServices();
  return result == 0 ? 0 : 1;
}

// The document with a break and a format a page read once into a new
// document, for an instruction count of the read alone (`--once-breaks
// PAGES RTF`); the bytes are made before, uncounted.
__attribute__((noinline)) bool MeasuredBreaksRead(xMorvaDocument& document, const std::string& bytes, bool rtf) {
  return ReadBreaksAndFormats(document, bytes, rtf);
}

int ReadBreaksOnce(int32_t pages, bool rtf) {
  gHeap = new VHeap();
  gMemoryMgr = new VWinMemoryMgr();
  StartFormatServices();
  bool read = false;
  {
    const std::string bytes = rtf ? RtfOfBreaksAndFormats(pages) : OlderDocumentOfBreaksAndFormats(pages);
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    read = !bytes.empty() && MeasuredBreaksRead(*document, bytes, rtf);
  }
  StopFormatServices();
  return read ? 0 : 1;
}

// The RTF of the document with a break and a format a page, to compare
// what the read made from one build to the next (`--rtf-of-breaks PAGES OUT`).
int WriteRtfOfBreaks(int32_t pages, const char* out) {
  gHeap = new VHeap();
  gMemoryMgr = new VWinMemoryMgr();
  StartFormatServices();
  const std::string rtf = RtfOfBreaksAndFormats(pages);
  std::ofstream(out, std::ios::binary) << rtf;
  StopFormatServices();
  return rtf.empty() ? 1 : 0;
}

// The older document with a break and a format a page, for the stand-in
// host to open beside the RTF of the same text (`--older-of-breaks PAGES
// OUT`).
int WriteOlderOfBreaks(int32_t pages, const char* out) {
  std::ofstream(out, std::ios::binary) << OlderDocumentOfBreaksAndFormats(pages);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return Open(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return ReadOnce(std::atoi(argv[2]), std::atoi(argv[3]) != 0);
  if (argc == 4 && std::strcmp(argv[1], "--once-breaks") == 0)
    return ReadBreaksOnce(std::atoi(argv[2]), std::atoi(argv[3]) != 0);
  if (argc == 4 && std::strcmp(argv[1], "--rtf-of-breaks") == 0) return WriteRtfOfBreaks(std::atoi(argv[2]), argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--older-of-breaks") == 0)
    return WriteOlderOfBreaks(std::atoi(argv[2]), argv[3]);
  const int result = RunBenchmarksWithCoreServices(argc, argv, &StartFormatServices, &StopFormatServices);
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  return result;
}
