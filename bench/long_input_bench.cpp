// Inputs long in one thing, which must cost in step with their length: one
// character of 10,000, 50,000 and 140,000 code points (women joined by
// U+200D, or leading jamo) read as UTF-16 text and laid out; a font table
// of 1,000, 10,000 and 30,000 names, as an RTF font table and as an HTML
// page of <font face> runs, read and laid out; and 10,000, 100,000 and a
// million tabs pasted as text. Each row reports its processor time and its
// time per item (`ns_per_item`), which stays flat from one size to the
// next where the cost follows the size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/FormatBench.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaLayoutInterface.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaTextTransferEngine.h"
#include "framework/core/VService.h"
#include "framework/core/streams/VMemoryStream.h"
#include "framework/system/environment/VClipboard.h"
#include "interchange/html/xMorvaImportHTML.h"
#include "interchange/rtf/xMorvaImportRTF.h"
#include "interchange/text/xMorvaPlainText.h"
#include "platform/toolbox/TbxScrap.h"

namespace {

void LayOut(xMorvaDocument& document) {
  if (xMorvaLayoutInterface* layout = document.GetLayout()) layout->ComposeAll();
}

void ReportItems(benchmark::State& state, int64_t items) {
  state.SetItemsProcessed(int64_t(state.iterations()) * items);
  // The rate of items a nanosecond, inverted.
  state.counters["ns_per_item"] =
      benchmark::Counter(double(items) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// UTF-16 text behind its mark: one character of `codePoints` code points,
// women joined by U+200D (kind 0) or leading jamo (kind 1).
std::vector<uint8_t> OneCharacter(int64_t kind, int64_t codePoints) {
  std::u16string units;
  for (int64_t i = 0; i < codePoints; ++i) {
    if (kind == 0)
      units += i % 2 == 0 ? u"\U0001F469" : u"\u200D";
    else
      units += u'\u1100';
  }
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  for (char16_t unit : units) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
  return bytes;
}

void OpenOneCharacter(benchmark::State& state) {
  const std::vector<uint8_t> text = OneCharacter(state.range(0), state.range(1));
  for (auto _ : state) {
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    VMemoryStream stream(text.data(), uint32_t(text.size()));
    stream.OpenRead();
    xMorvaImportTEXT reader;
    if (reader.ImportText(*document, stream, kTextEncodingUtf16, false) != 0) state.SkipWithError("the text did not read");
    stream.CloseRead();
    LayOut(*document);
  }
  ReportItems(state, state.range(1));
}

// A document of `fonts` distinct font names, each defined and used once:
// an RTF font table (format 0) or an HTML page of <font face> runs (1).
std::string FontTable(int64_t format, int64_t fonts) {
  std::string text = format == 0 ? "{\\rtf1\\ansi{\\fonttbl" : "<html><body><p>";
  for (int64_t i = 0; i < fonts; ++i) {
    const std::string name = "Qv Face " + std::to_string(i);
    text += format == 0 ? "{\\f" + std::to_string(i) + " " + name + ";}" : "<font face=\"" + name + "\">x</font>";
  }
  if (format == 0) {
    text += "}";
    for (int64_t i = 0; i < fonts; i += fonts / 100) text += "\\f" + std::to_string(i) + " x";
    text += "}";
  } else {
    text += "</p></body></html>";
  }
  return text;
}

void ReadFontTable(benchmark::State& state) {
  const std::string text = FontTable(state.range(0), state.range(1));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (auto _ : state) {
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    if (state.range(0) == 0) {
      xMorvaImportRTF reader;
      if (reader.ImportRtfBytes(*document, bytes, uint32_t(text.size()), false) != 0) state.SkipWithError("the RTF did not read");
    } else {
      xMorvaImportHTML reader;
      reader.ImportHTMLBytes(*document, bytes, uint32_t(text.size()), "");
    }
    if (document->GetFontCount() < state.range(1)) state.SkipWithError("fonts missing from the table");
    LayOut(*document);
  }
  ReportItems(state, state.range(1));
}

// `tabs` tabs on the clipboard as text, pasted into an empty document as
// the paste command takes them (laid out as part of the paste).
void PasteTabs(benchmark::State& state) {
  xMorvaTextTransferEngine transfer;
  VInstalledService<xMorvaTextTransferServices> installed(&transfer);
  VClipboard clipboard;
  gClipboard = &clipboard;
  const std::string tabs(size_t(state.range(0)), '\t');
  for (auto _ : state) {
    state.PauseTiming();
    clipboard.Clear();
    clipboard.PutData(FourCC("TEXT"), tabs.data(), int32_t(tabs.size()));
    auto document = std::make_unique<xMorvaDocument>(nullptr);
    state.ResumeTiming();
    document->PasteClipboard();
    state.PauseTiming();
    if (static_cast<xMorvaEngine*>(document->GetPart(kPartBody))->GetLength() < state.range(0))
      state.SkipWithError("the tabs were not pasted");
    document.reset();
    state.ResumeTiming();
  }
  gClipboard = nullptr;
  Tbx::ZeroScrap();
  ReportItems(state, state.range(0));
}

}  // namespace

BENCHMARK(OpenOneCharacter)
    ->ArgNames({"kind", "code_points"})
    ->ArgsProduct({{0, 1}, {10000, 50000, 140000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReadFontTable)
    ->ArgNames({"format", "fonts"})
    ->ArgsProduct({{0, 1}, {1000, 10000, 30000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PasteTabs)->ArgName("tabs")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  return RunBenchmarksWithCoreServices(argc, argv, &StartFormatServices, &StopFormatServices);
}
