// Whole-document edits through the document's change protocol over the
// 50-, 500- and 2,000-page reference documents, each on a fresh composed
// document: select all, then bold, plain text (the six style properties in
// one step), a font, a size or a colour (each rewrites the records of its
// property over the whole text and composes every line again); the undo
// and the redo of the bold; the bold and its undo over Vietnamese
// (decomposed and precomposed) and emoji text; and the
// whole reference document pasted into the middle of a copy of itself
// (one insertion and the new lines spliced into the table).
//
// And the commands that compose every paragraph again, on a document of 50,
// 500 and 2,000 pages opened from our own format, from a Word file or from the
// older format: select all, then a tab stop added to every paragraph
// (command 132) or a paragraph sheet applied (command 107), each given to
// the package as the host gives it, on an area of its own. Two builds
// compare exactly by instructions, counted on the command alone:
// valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*RunRecomposingCommand*'. The files are made once and
// kept beside this program, in command-bench-files (copy them to the other
// build's, so that both open the same bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "area/files/xMorvaDocumentFile.h"
#include "area/files/xMorvaOpenSave.h"
#include "area/xMorvaMain.h"
#include "area/xMorvaPlugIn.h"
#include "bench/AreaBenchSupport.h"
#include "bench/BenchMain.h"
#include "bench/FormatBench.h"
#include "bench/OlderDocument.h"
#include "bench/ReferenceDocument.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaLayoutInterface.h"
#include "document/xMorvaStyleSheet.h"
#include "document/xMorvaTabs.h"
#include "document/xMorvaUndo.h"
#include "engine/xMorvaDocumentEngineServices.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaTextTransferEngine.h"
#include "framework/core/VService.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "framework/system/files/VFile.h"
#include "framework/system/resources/VMemoryResourceFile.h"
#include "graphics/VGraphicsStart.h"
#include "host/context/VHostContext.h"
#include "interchange/older/xMorvaOlderFormats.h"
#include "interchange/word/xMorvaExportWord.h"
#include "interchange/word/xMorvaWordFormats.h"

namespace fs = std::filesystem;

namespace {

xMorvaDocumentEngineServices sEngines;
xMorvaTextTransferEngine sTransfer;

void Start() {
  InitGraphics();
  VService<xMorvaEngineServices>::Install(&sEngines);
  xMorvaTextTransferSlot::Install(&sTransfer);
  // The editing area's resources and the readers of the Word and older
  // formats, for the commands run in an area on an opened file.
  OpenAreaServices();
  InstallWordFormats();
  InstallOlderFormats();
}

void Stop() {
  RemoveOlderFormats();
  RemoveWordFormats();
  CloseAreaServices();
  xMorvaTextTransferSlot::Remove(&sTransfer);
  VService<xMorvaEngineServices>::Remove(&sEngines);
  ExitGraphics();
}

// The reference document of `pages` pages, its plain text (kPlainText), or
// another text.
constexpr int kPlainText = -1;
const ReferenceDocument& Reference(int32_t pages, int text) {
  static std::map<std::pair<int32_t, int>, ReferenceDocument> documents;
  auto it = documents.find({pages, text});
  if (it == documents.end()) {
    ReferenceDocument reference = MakeBenchText(pages, text == kPlainText ? BenchText::kReference : BenchText(text));
    if (text == kPlainText) MakePlain(reference);
    it = documents.emplace(std::make_pair(pages, text), std::move(reference)).first;
  }
  return it->second;
}

// A document without an area whose body holds the reference text (or its
// plain text, or another), composed and paginated, with undo recording.
std::unique_ptr<xMorvaDocument> LoadedDocument(int32_t pages, int text = int(BenchText::kReference)) {
  std::unique_ptr<xMorvaDocument> document(new xMorvaDocument(nullptr));
  const ReferenceDocument& reference = Reference(pages, text);
  auto* body = static_cast<xMorvaEngine*>(document->GetPart(kPartBody));
  document->GetUndo()->Suspend();
  body->InsertBytes(0u, reference.stream.data(), uint32_t(reference.stream.size()));
  body->SetLength(reference.positions);
  document->GetUndo()->Resume();
  body->SetSelection(0, 0);
  if (xMorvaLayoutInterface* layout = document->GetLayout()) layout->ComposeAll();
  return document;
}

enum Command { kBold, kPlain, kFont, kSize, kColour };

void SelectAllAndFormat(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  const auto command = Command(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = LoadedDocument(pages);
    xMorvaTextInterface* body = document->GetPart(kPartBody);
    state.ResumeTiming();
    body->SetSelection(0, body->GetLength());
    switch (command) {
      case kBold: document->ApplySelectionAttribute(kPropBold, 1); break;  // command 502
      case kPlain: document->DoCommand(501); break;
      case kFont: document->ApplySelectionAttribute(kPropFont, 2); break;
      case kSize: document->ApplySelectionAttribute(kPropSize, 18); break;
      case kColour: document->DoCommand(603); break;  // text colour 0x0000FF
    }
    state.PauseTiming();
    if (static_cast<xMorvaEngine*>(body)->GetPropertyState(command == kPlain ? kPropItalic : kPropBold) != 1 &&
        (command == kBold || command == kPlain)) {
      state.SkipWithError("the property is not uniform");
    }
    document.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

void SelectAllArgs(benchmark::internal::Benchmark* b) {
  for (int command : {kBold, kPlain, kFont, kSize, kColour}) {
    for (int32_t pages : kReferencePages) b->Args({pages, command});
  }
}

// Select all and bold, then (timed) its undo, or its undo and redo: each
// puts back or takes out the bold records over the whole text and
// composes every line again, of the reference document or of its plain
// text (whose every line breaks anew at each step). The cost should grow
// with the pages, no faster.
void UndoAndRedoOfBold(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  const bool redo = state.range(1) != 0;
  const bool plain = state.range(2) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = LoadedDocument(pages, plain ? kPlainText : int(BenchText::kReference));
    xMorvaTextInterface* body = document->GetPart(kPartBody);
    body->SetSelection(0, body->GetLength());
    document->ApplySelectionAttribute(kPropBold, 1);
    document->GetUndo()->Commit();
    if (redo) document->GetUndo()->Undo();
    state.ResumeTiming();
    if (redo)
      document->GetUndo()->Redo();
    else
      document->GetUndo()->Undo();
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

// Select all and bold over another text, then (timed) the bold, or its
// undo.
void BoldOverText(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  const bool undo = state.range(1) != 0;
  const auto text = int(state.range(2));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = LoadedDocument(pages, text);
    xMorvaTextInterface* body = document->GetPart(kPartBody);
    body->SetSelection(0, body->GetLength());
    if (undo) {
      document->ApplySelectionAttribute(kPropBold, 1);
      document->GetUndo()->Commit();
    }
    state.ResumeTiming();
    if (undo)
      document->GetUndo()->Undo();
    else
      document->ApplySelectionAttribute(kPropBold, 1);
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

void PasteDocumentInTheMiddle(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  // The whole reference document as the clipboard's stream.
  auto source = LoadedDocument(pages);
  xMorvaTextInterface* sourceBody = source->GetPart(kPartBody);
  sourceBody->SetSelection(0, sourceBody->GetLength());
  const VMemHandle stream = sTransfer.WriteStream(*source, *sourceBody);
  source.reset();
  if (stream == 0) {
    state.SkipWithError("copy failed");
    return;
  }
  int32_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = LoadedDocument(pages);
    xMorvaTextInterface* body = document->GetPart(kPartBody);
    const int32_t middle = body->GetLength() / 2;
    body->SetSelection(middle, middle);
    state.ResumeTiming();
    if (document->PasteStreamHandle(stream, false) != 0) {
      state.SkipWithError("paste failed");
      break;
    }
    state.PauseTiming();
    lines = document->GetLayout() != nullptr ? document->GetLayout()->GetPageCount() : 0;
    document.reset();
    state.ResumeTiming();
  }
  gMemoryMgr->DisposeHandle(stream);
  state.counters["pages_after"] = lines;
}

enum Source { kOwnFile, kWordFile, kOlderFile };
enum Recomposing { kTabStop, kSheet };

// The file of `pages` pages in `source`'s format, made once beside this
// program: the reference document (with its footer) saved in our own
// format or exported as a Word file, or the older-format document of that
// many pages.
fs::path SourceFile(int32_t pages, Source source) {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "command-bench-files";
  const char* names[] = {"own-", "word-", "older-"};
  const char* extensions[] = {".qmv", ".doc", ".v2"};
  const fs::path path = folder / (names[source] + std::to_string(pages) + extensions[source]);
  if (fs::exists(path)) return path;
  std::string bytes;
  if (source == kOlderFile) {
    bytes = OlderDocumentOfPages(pages, false);
  } else {
    xMorvaDocument document(nullptr);
    FillWithReferenceDocument(document, pages);
    bytes = WrittenBytes([&](VStream& stream) {
      if (source == kOwnFile) {
        WriteDocument(document, stream, false, false);
      } else {
        xMorvaExportWord writer;
        writer.ExportWordDocument(&document, &stream);
      }
    });
  }
  fs::create_directories(folder);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A package with one area, current, whose document is opened from the file
// as the open command opens it (the file read into a document of its own,
// taken over and composed once); null when it does not open.
xMorvaPlugIn* OpenInArea(std::unique_ptr<xMorvaMain>& package, const fs::path& path, Source source) {
  package = std::make_unique<xMorvaMain>(nullptr);
  package->Init();
  gCurrentPackage = package.get();
  auto* area = new xMorvaPlugIn(package.get());
  area->ReloadCommands();
  const uint32_t types[] = {kTypeOwnDocument, FourCC("DOC8"), kTypeOlderDocument};
  uint32_t type = types[source];
  xMorvaKeptFile kept;
  auto file = std::make_unique<VFile>(path.c_str());
  return OpenDocumentFile(*area->GetDocument(), kept, std::move(file), type, nullptr) == 0 ? area : nullptr;
}

// A paragraph sheet of another size and left indent, added to the
// document's sheets; its place in the list of sheets (0 when it was not
// added).
int32_t AddParagraphSheet(xMorvaDocument& document) {
  xMorvaStyleSheet sheet;
  sheet.Init();
  sheet.properties.SetProperty(kPropSize, 11);
  sheet.states.SetState(kPropSize, 1);
  sheet.properties.SetProperty(kPropLeftIndent, 18);
  sheet.states.SetState(kPropLeftIndent, 1);
  VStr<255> name;
  name.AppendUniChars(u"Body Text", 9);
  int16_t id = 0;
  if (!sheet.SaveNew(document, *document.GetStyleSheetStore(), name, id)) return 0;
  const std::vector<int16_t> ids = document.StyleSheetIds();
  return int32_t(std::find(ids.begin(), ids.end(), id) - ids.begin()) + 1;
}

// The command on the area's selection: 132 with a left stop one display
// unit in, or 107 with the sheet at `sheet` in the list.
__attribute__((noinline)) void RunRecomposingCommand(xMorvaMain& package, uint32_t reference, Recomposing command,
                                                     int32_t sheet) {
  int32_t result = 0;
  if (command == kSheet) {
    void* p[] = {&reference, &sheet};
    package.ExecuteCommand(107, p, &result);
    return;
  }
  double position = 1.0;
  int16_t kind = kTabLeft;
  uint8_t noLeader[2] = {0, 0};
  void* p[] = {&reference, &position, &kind, noLeader};
  package.ExecuteCommand(132, p, &result);
}

void RecomposingCommand(benchmark::State& state) {
  const auto pages = int32_t(state.range(0));
  const auto source = Source(state.range(1));
  const auto command = Recomposing(state.range(2));
  const fs::path path = SourceFile(pages, source);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<xMorvaMain> package;
    xMorvaPlugIn* area = OpenInArea(package, path, source);
    if (area == nullptr) {
      gCurrentPackage = nullptr;
      state.SkipWithError("the file did not open");
      break;
    }
    xMorvaDocument& document = *area->GetDocument();
    const int32_t sheet = AddParagraphSheet(document);
    auto* text = static_cast<xMorvaEngine*>(document.GetCurrentPart());
    text->SetSelection(0, text->GetLength());
    const int32_t stops = text->GetCurrentTabs().Count();
    state.ResumeTiming();
    RunRecomposingCommand(*package, area->GetReference(), command, sheet);
    state.PauseTiming();
    if (command == kSheet ? text->GetPropertyState(kPropStyleSheet) != 1 || text->GetPropertyValue(kPropStyleSheet) == 0
                          : text->GetCurrentTabs().Count() <= stops)
      state.SkipWithError("the command changed nothing");
    gCurrentPackage = nullptr;
    package.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(SelectAllAndFormat)->ArgNames({"pages", "bold0_plain1_font2_size3_colour4"})->Apply(SelectAllArgs)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UndoAndRedoOfBold)->ArgNames({"pages", "undo0_redo1", "plain"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BoldOverText)->ArgNames({"pages", "bold0_undo1", "nfd1_nfc2_emoji3"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}, {1, 2, 3}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PasteDocumentInTheMiddle)->ArgName("pages")->Arg(50)->Arg(500)->Arg(2000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(RecomposingCommand)->ArgNames({"pages", "own0_word1_older2", "tab0_sheet1"})
    ->ArgsProduct({{50, 500, 2000}, {kOwnFile, kWordFile, kOlderFile}, {kTabStop, kSheet}})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return RunBenchmarksWithCoreServices(argc, argv, &Start, &Stop); }
