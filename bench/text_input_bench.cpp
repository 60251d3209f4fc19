// Keys and the mouse in the editing area's text view over the reference
// documents: 1,000 characters typed by key events at the end of a 50-,
// 500- and 2,000-page document (the cost of a key should not grow with the
// document), and a selection dragged over 10, 100 and 1,000 lines (each
// step draws what changed, so the cost grows with the lines crossed, not
// with the document). Each caret key (the arrows, with Shift and Command,
// Backspace and Delete) near the end of the 50-, 500- and 2,000-page
// document and of a plain text of the same length: the cost of a step
// should be that of a step, whatever the length; Left, Shift+Left and
// Backspace in the middle and near the start of the plain text cost what
// Right costs there. In the continuous view,
// the drawing of the view at the caret near the end, as a key redraws it,
// and Go to page 2, to the middle page and to the last page from the
// middle page, each the first walk there since the text changed: each
// costs the same at every length. Command-Right over the plain text of
// 500 pages with an emoji on every line costs what it costs without them.
// A click in the last page costs the same at every length, in page view
// and in the continuous view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "area/files/xMorvaDocumentFile.h"
#include "area/view/xMorvaFrame.h"
#include "area/view/xMorvaMouse.h"
#include "area/xMorvaMain.h"
#include "area/xMorvaPlugIn.h"
#include "bench/AreaBenchSupport.h"
#include "bench/BenchMain.h"
#include "bench/FormatBench.h"
#include "bench/ReferenceDocument.h"
#include "boundary/ModuleExports.h"
#include "document/xMorvaDocument.h"
#include "document/xMorvaLayoutInterface.h"
#include "document/xMorvaUndo.h"
#include "engine/xMorvaDocumentEngineServices.h"
#include "engine/xMorvaElementStream.h"
#include "engine/xMorvaEngine.h"
#include "engine/xMorvaTextTransferEngine.h"
#include "framework/core/memory/VMemoryMgr.h"
#include "framework/core/streams/VHandleStream.h"
#include "framework/core/streams/VMemoryStream.h"
#include "framework/system/resources/VMacResourceFile.h"
#include "graphics/VCharWidthCache.h"
#include "graphics/VDIBPort.h"
#include "graphics/VGraphicsStart.h"
#include "host/context/VHostContext.h"
#include "platform/gdi/GdiSnapshot.h"
#include "platform/toolbox/TbxResources.h"
#include "views/VEvent.h"
#include "views/VPaneView.h"
#include "views/VShortcut.h"

namespace {


void DeleteAreas();

// The clipboard's streams, which the paste of a key's benchmark reads.
xMorvaTextTransferEngine sTransfer;

void Start() {
  InitGraphics();
  OpenAreaServices();
  xMorvaTextTransferSlot::Install(&sTransfer);
}

void Stop() {
  DeleteAreas();
  xMorvaTextTransferSlot::Remove(&sTransfer);
  CloseAreaServices();
  ExitGraphics();
}

// An area whose document holds the reference text of `pages` pages in page
// view (or its plain text), composed, with its text view.
// The plain text with an emoji and its skin tone (four units) in place of
// four units of every line: a cluster whose edges the neighbours alone do
// not tell, on each line the word keys cross.
void PutEmojiOnEveryLine(ReferenceDocument& reference) {
  static const char16_t kEmoji[4] = {0xD83D, 0xDC4D, 0xD83C, 0xDFFD};
  std::vector<uint8_t>& s = reference.stream;
  const size_t line = 2 * size_t(ReferenceDocument::kUnitsPerLine);
  // From the first line's middle unit (a unit's first byte: an odd offset
  // would put the halves of two units together instead).
  for (size_t at = 2 * size_t(ReferenceDocument::kUnitsPerLine / 2); at + 8 <= s.size(); at += line) {
    bool plain = true;
    for (size_t i = 0; i < 4; ++i) plain = plain && StreamUnit(&s[at + 2 * i]) >= 0x20;
    if (!plain) continue;
    for (size_t i = 0; i < 4; ++i) PutStreamUnit(&s[at + 2 * i], kEmoji[i]);
  }
}

ReferenceDocument TextOf(int32_t pages, bool plain, bool emoji, BenchText script) {
  ReferenceDocument reference = MakeBenchText(pages, script);
  if (plain) MakePlain(reference);
  if (plain && emoji) PutEmojiOnEveryLine(reference);
  return reference;
}

struct TextArea {
  // `view`: 0 page view, 1 the continuous view.
  explicit TextArea(int32_t pages, bool plain = false, bool emoji = false, BenchText script = BenchText::kReference,
                    int16_t view = 0)
      : TextArea(TextOf(pages, plain, emoji, script), view) {}
  TextArea(const ReferenceDocument& reference, int16_t view) : package(new xMorvaMain(nullptr)) {
    package->Init();
    gCurrentPackage = package.get();
    area = new xMorvaPlugIn(package.get());
    document = area->GetDocument();
    document->Params().SetViewMode(view);
    document->GetUndo()->Suspend();
    text = static_cast<xMorvaEngine*>(document->GetPart(kPartBody));
    text->InsertBytes(0u, reference.stream.data(), uint32_t(reference.stream.size()));
    text->SetLength(reference.positions);
    document->GetUndo()->Resume();
    text->SetSelection(0, 0);
    if (xMorvaLayoutInterface* layout = document->GetLayout()) layout->ComposeAll();
    document->UpdateFrameContentSize();
    frame = area->GetFrames().empty() ? nullptr : area->GetFrames().front();
    // The pane the frame stands in lays it out again at its own size when
    // the content changes: the pane is sized and laid out, so that every
    // text and length is drawn in the same frame.
    const int32_t width = document->GetParams().GetPageWidth() + 40;
    if (VPaneView* pane = area->GetPaneView()) {
      pane->ResizeTo(width, 600, 0);
      pane->Layout(1);
    } else if (frame != nullptr) {
      frame->ResizeTo(width, 600, 0);
    }
  }
  ~TextArea() {
    gCurrentPackage = nullptr;
    package.reset();
  }
  std::unique_ptr<xMorvaMain> package;
  xMorvaPlugIn* area = nullptr;
  xMorvaDocument* document = nullptr;
  xMorvaEngine* text = nullptr;
  xMorvaFrame* frame = nullptr;
};

std::map<int32_t, std::unique_ptr<TextArea>>* sAreas = nullptr;

TextArea& AreaOf(int32_t pages, bool plain = false, bool emoji = false, BenchText script = BenchText::kReference) {
  if (sAreas == nullptr) sAreas = new std::map<int32_t, std::unique_ptr<TextArea>>;
  const int32_t key = emoji ? -pages - 100000 : plain ? -pages : pages + 100000 * int32_t(script);
  std::unique_ptr<TextArea>& slot = (*sAreas)[key];
  if (!slot) slot = std::make_unique<TextArea>(pages, plain, emoji, script);
  gCurrentPackage = slot->package.get();
  return *slot;
}

std::map<int64_t, std::unique_ptr<TextArea>>* sParagraphAreas = nullptr;

void DeleteAreas() {
  delete sAreas;
  sAreas = nullptr;
  delete sParagraphAreas;
  sParagraphAreas = nullptr;
}

// One character key a run, 1,000 runs at the document's end: the words of
// a sentence with a space between them.
void BM_TypingAtTheEnd(benchmark::State& state) {
  TextArea& area = AreaOf(int32_t(state.range(0)));
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  const int32_t before = area.text->GetLength();
  area.text->SetSelection(before, before);
  static const char kWords[] = "the quick brown fox jumps over the lazy dog ";
  size_t next = 0;
  for (auto _ : state) {
    const char16_t c = char16_t(kWords[next]);
    next = (next + 1) % (sizeof kWords - 1);
    const VShortcut key(c, int16_t(c), false, false, false);
    benchmark::DoNotOptimize(area.frame->KeyDown(key));
  }
  const int32_t typed = area.text->GetLength() - before;
  if (typed != int32_t(state.iterations())) state.SkipWithError("a key was not typed");
  // What was typed goes again (outside the timed loop), so that each run
  // starts from its reference text.
  area.text->SetSelection(before, area.text->GetLength());
  area.document->BeginChange();
  area.text->DeleteSelectionWithUndo();
  area.document->EndChange();
  if (xMorvaUndo* undo = area.document->GetUndo()) undo->Commit();
  state.counters["pages"] = double(state.range(0));
}
BENCHMARK(BM_TypingAtTheEnd)
    ->ArgName("pages")
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// ---- A key in one long paragraph of Japanese, Thai or Latin

// A character, Backspace or a paste of twenty characters in one paragraph
// of 300 to 100,000 characters, at its end or in its middle, through the
// area's key events and its paste as a user gives them, and the frame drawn
// after it (the continuous view, full of lines wherever the caret stands);
// each undone outside the timed part. A key in Japanese or Thai composes the
// lines whose breaks it moves, with ICU's line breaker given the text
// around them, not the paragraph: at the paragraph's end within 2.5 times
// what the Latin key of the same length costs, and flat from 300 to
// 100,000 characters. In the middle it costs as many lines as its breaks
// move, which in Japanese, whose full lines pass a character on from line
// to line, may run far on.
// Valgrind counts the key alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredParagraphKey*'
// Arguments: the text (BenchText: 6 Latin, 5 Thai, 7 Japanese), the
// length, the place (0 the end, 1 the middle) and the key (0 a character,
// 1 Backspace, 2 a paste).

TextArea& ParagraphAreaOf(BenchText script, int32_t length) {
  if (sParagraphAreas == nullptr) sParagraphAreas = new std::map<int64_t, std::unique_ptr<TextArea>>;
  std::unique_ptr<TextArea>& slot = (*sParagraphAreas)[int64_t(script) << 32 | length];
  if (!slot) slot = std::make_unique<TextArea>(MakeBenchParagraph(script, length), 1);
  gCurrentPackage = slot->package.get();
  return *slot;
}

// The key, then the update it asks for: the frame drawn where the view
// stands, as the host's update event after the key draws it.
__attribute__((noinline)) void MeasuredParagraphKey(TextArea& area, const VShortcut* key, VMemHandle pasted,
                                                    VPort& canvas) {
  if (key != nullptr) {
    benchmark::DoNotOptimize(area.frame->KeyDown(*key));
  } else {
    area.document->PasteStreamHandle(pasted, true);
  }
  canvas.PushOrigin(0, -area.frame->GetScrollY());
  area.frame->DrawContent(canvas);
  canvas.PopOrigin();
}

void BM_KeyInAParagraph(benchmark::State& state) {
  const auto script = BenchText(state.range(0));
  const auto length = int32_t(state.range(1));
  TextArea& area = ParagraphAreaOf(script, length);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  const int32_t caret = state.range(2) == 0 ? length : length / 2;
  const char16_t typed = script == BenchText::kJapanese ? u'\u3042' : script == BenchText::kThai ? u'\u0E01' : u'x';
  const VShortcut character(typed, int16_t(typed), false, false, false);
  const VShortcut backspace(0, kKeyBackspace, false, false, false);
  const VShortcut* key = state.range(3) == 0 ? &character : state.range(3) == 1 ? &backspace : nullptr;
  // A paste takes twenty characters from the paragraph's start, the stream
  // the clipboard holds after a copy of them.
  VMemHandle pasted = 0;
  if (key == nullptr) {
    area.text->SetSelection(0, 20);
    pasted = sTransfer.WriteStream(*area.document, *area.text);
  }
  area.document->SetSelectionBackward(false);
  area.text->SetSelection(caret, caret);
  area.document->ShowSelection(true);
  VDIBPort canvas(area.frame->GetWidth(), area.frame->GetHeight(), 32);
  bool changed = true;
  for (auto _ : state) {
    MeasuredParagraphKey(area, key, pasted, canvas);
    state.PauseTiming();
    changed = changed && area.text->GetLength() != length;
    area.document->GetUndo()->Commit();
    area.document->Undo();
    area.document->SetSelectionBackward(false);
    area.text->SetSelection(caret, caret);
    area.document->ShowSelection(true);
    state.ResumeTiming();
  }
  if (pasted != 0) gMemoryMgr->DisposeHandle(pasted);
  if (!changed) state.SkipWithError("the key changed nothing");
  if (area.text->GetLength() != length) state.SkipWithError("the key was not undone");
  state.SetLabel(std::string(BenchTextName(script)) + (state.range(2) == 0 ? " end" : " middle") +
                 (state.range(3) == 0 ? " character" : state.range(3) == 1 ? " backspace" : " paste"));
}
BENCHMARK(BM_KeyInAParagraph)
    ->ArgNames({"latin6_thai5_japanese7", "length", "end0_middle1", "char0_backspace1_paste2"})
    ->ArgsProduct({{int64_t(BenchText::kLatin), int64_t(BenchText::kThai), int64_t(BenchText::kJapanese)},
                   {300, 3000, 30000, 100000},
                   {0, 1},
                   {0, 1, 2}})
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

// The caret keys, each with its modifiers.
struct CaretKey {
  const char* name;
  int16_t code;
  bool command;
  bool shift;
};
constexpr CaretKey kCaretKeys[] = {
    {"Right", kKeyRight, false, false},          {"Left", kKeyLeft, false, false},
    {"ShiftRight", kKeyRight, false, true},      {"ShiftLeft", kKeyLeft, false, true},
    {"CommandRight", kKeyRight, true, false},    {"CommandLeft", kKeyLeft, true, false},
    {"CommandShiftLeft", kKeyLeft, true, true},  {"Backspace", kKeyBackspace, false, false},
    {"Delete", kKeyDelete, false, false},
};

// One key a run with the caret at `caret`, put back there outside the timed
// part, and a deletion undone there too.
void RunCaretKey(benchmark::State& state, const CaretKey& key, TextArea& area, int32_t caret) {
  const int32_t length = area.text->GetLength();
  const VShortcut shortcut(0, key.code, key.command, false, key.shift);
  area.document->SetSelectionBackward(false);
  area.text->SetSelection(caret, caret);
  bool moved = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(area.frame->KeyDown(shortcut));
    state.PauseTiming();
    moved = moved && (area.text->GetSelStart() != caret || area.text->GetSelEnd() != caret ||
                      area.text->GetLength() != length);
    if (area.text->GetLength() != length) {
      area.document->GetUndo()->Commit();
      area.document->Undo();
    }
    area.document->SetSelectionBackward(false);
    area.text->SetSelection(caret, caret);
    state.ResumeTiming();
  }
  if (!moved) state.SkipWithError("the key did nothing");
  if (area.text->GetLength() != length) state.SkipWithError("a deletion was not undone");
}

// The caret 40 positions before the text's end (the last page's last
// paragraph). Arguments: the key, the pages, and 1 for the plain text.
void BM_CaretKey(benchmark::State& state) {
  const CaretKey& key = kCaretKeys[state.range(0)];
  TextArea& area = AreaOf(int32_t(state.range(1)), state.range(2) != 0);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  RunCaretKey(state, key, area, area.text->GetLength() - 40);
  state.SetLabel(std::string(key.name) + (state.range(2) != 0 ? " plain" : " reference"));
  state.counters["pages"] = double(state.range(1));
}
BENCHMARK(BM_CaretKey)
    ->ArgNames({"key", "pages", "plain"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(std::size(kCaretKeys)) - 1, 1), {50, 500, 2000}, {0, 1}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// Right, Left, Shift+Left, Backspace and Delete in the plain text (one run
// of characters from its start to its end), with the caret in its middle
// or 40 positions after its start: a step back costs what a step forward
// costs (Left and Shift+Left what Right costs, Backspace what Delete
// costs), wherever it is taken. Arguments: the key (an index of
// kCaretKeys), the pages, and the place: 0 the middle, 1 near the start.
void BM_CaretKeyInPlainText(benchmark::State& state) {
  const CaretKey& key = kCaretKeys[state.range(0)];
  TextArea& area = AreaOf(int32_t(state.range(1)), true);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  RunCaretKey(state, key, area, state.range(2) == 0 ? area.text->GetLength() / 2 : 40);
  state.SetLabel(std::string(key.name) + (state.range(2) == 0 ? " middle" : " start"));
  state.counters["pages"] = double(state.range(1));
}
BENCHMARK(BM_CaretKeyInPlainText)
    ->ArgNames({"key", "pages", "middle0_start1"})
    ->ArgsProduct({{0, 1, 3, 7, 8}, {50, 500, 2000}, {0, 1}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// Command-Right from the start of the plain text of 500 pages with an
// emoji on every line, one key a run, the caret going on from where the
// last key left it (back to the start at the end): a word step costs what
// it costs in a text without emoji, the clusters' edges asked of the
// break iterator only beside the emoji.
void BM_CommandRightOverEmojiLines(benchmark::State& state) {
  TextArea& area = AreaOf(int32_t(state.range(0)), true, state.range(1) != 0);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  const VShortcut key(0, kKeyRight, true, false, false);
  area.document->SetSelectionBackward(false);
  area.text->SetSelection(0, 0);
  const int32_t length = area.text->GetLength();
  int64_t crossed = 0;
  for (auto _ : state) {
    const int32_t from = area.text->GetSelStart();
    benchmark::DoNotOptimize(area.frame->KeyDown(key));
    crossed += area.text->GetSelStart() - from;
    if (area.text->GetSelStart() >= length) {
      state.PauseTiming();
      area.text->SetSelection(0, 0);
      state.ResumeTiming();
    }
  }
  if (crossed <= 0) state.SkipWithError("the key did not move");
  state.SetLabel(state.range(1) != 0 ? "emoji" : "plain");
  state.counters["pages"] = double(state.range(0));
  state.counters["units_per_key"] = double(crossed) / double(state.iterations());
}
BENCHMARK(BM_CommandRightOverEmojiLines)
    ->ArgNames({"pages", "emoji"})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// The view in the continuous view scrolled to the caret 40 positions
// before the text's end and drawn, as a key's update draws it. Arguments:
// the pages, and 1 for the plain text.
void BM_ContinuousViewDraw(benchmark::State& state) {
  TextArea& area = AreaOf(int32_t(state.range(0)), state.range(1) != 0);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  area.document->SetViewMode(1);
  const int32_t caret = area.text->GetLength() - 40;
  area.text->SetSelection(caret, caret);
  area.document->ShowSelection(true);
  VDIBPort canvas(area.frame->GetWidth(), area.frame->GetHeight(), 32);
  for (auto _ : state) {
    canvas.PushOrigin(0, -area.frame->GetScrollY());
    area.frame->DrawContent(canvas);
    canvas.PopOrigin();
  }
  if (area.frame->GetScrollY() == 0) state.SkipWithError("the view did not scroll to the caret");
  area.document->SetViewMode(0);
  state.SetLabel(state.range(1) != 0 ? "plain" : "reference");
  state.counters["pages"] = double(state.range(0));
}
BENCHMARK(BM_ContinuousViewDraw)
    ->ArgNames({"pages", "plain"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Go to page (the command's steps: the caret to the page's first position,
// then the view to the caret) from the middle page, in the continuous
// view, to page 2, the middle page or the last. Each run starts where the
// text has just changed (a unit at its start written again): only the way
// to the middle page, where the caret was set, has been walked. Arguments:
// the pages, 1 for the plain text, and the page: 0 the second, 1 the
// middle, 2 the last.
void BM_GoToPage(benchmark::State& state) {
  TextArea& area = AreaOf(int32_t(state.range(0)), state.range(1) != 0);
  xMorvaLayoutInterface* layout = area.document->GetLayout();
  if (area.frame == nullptr || layout == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  area.document->SetViewMode(1);
  const int32_t pages = area.document->GetBodyPageCount();
  const int32_t middle = pages / 2;
  const int32_t target = state.range(2) == 0 ? 1 : state.range(2) == 1 ? middle : pages - 1;
  bool landed = true;
  for (auto _ : state) {
    state.PauseTiming();
    area.document->GetUndo()->Suspend();
    const uint8_t* stream = area.text->LockStream();
    const uint8_t first[2] = {stream[0], stream[1]};
    area.text->UnlockStream();
    area.text->ReplaceBytes(0u, first, 2);
    area.document->GetUndo()->Resume();
    layout->Update();
    const int32_t start = layout->GetPageFirstPosition(middle);
    area.text->SetSelection(start, start);
    area.document->ShowSelection(true);
    state.ResumeTiming();
    area.document->GoToPage(target);
    area.document->ShowSelection(true);
    state.PauseTiming();
    landed = landed && area.text->GetSelStart() == layout->GetPageFirstPosition(target);
    state.ResumeTiming();
  }
  if (!landed) state.SkipWithError("the caret is not at the page's first position");
  area.document->SetViewMode(0);
  state.SetLabel(state.range(1) != 0 ? "plain" : "reference");
  state.counters["pages"] = pages;
}
BENCHMARK(BM_GoToPage)
    ->ArgNames({"pages", "plain", "second0_middle1_last2"})
    ->ArgsProduct({{50, 500, 2000}, {0, 1}, {0, 1, 2}})
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// A drag from the first line down over N lines, one step a line.
void BM_SelectionDrag(benchmark::State& state) {
  TextArea& area = AreaOf(50);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  const int32_t lines = int32_t(state.range(0));
  area.text->SetSelection(0, 0);
  int32_t x = 0, y = 0, top = 0, height = 0;
  area.document->GetCaretGeometry(x, y, top, height);
  if (height <= 0) {
    state.SkipWithError("no line at the text's start");
    return;
  }
  x += area.frame->TextInset() + 2;
  y = top + height / 2;
  int64_t redraws = 0;
  int32_t reached = 0;
  for (auto _ : state) {
    xMorvaTextHit hit;
    xMorvaMouse::HitTest(*area.document, x - area.frame->TextInset(), y, false, hit);
    VEvent press(x, y, 0, false, false, false, false, false, 1, 0);
    xMorvaSelectionDragger dragger(*area.frame, press, x, y, hit.position, hit.offset, hit.position, hit.offset,
                                   hit);
    for (int32_t i = 0; i < lines; ++i) dragger.Step(0, height);
    int32_t anchor = 0;
    dragger.GetResult(anchor, reached);
    redraws += dragger.GetRedraws();
  }
  if (reached <= 0) state.SkipWithError("the drag selected nothing");
  state.counters["lines"] = lines;
  state.counters["selected"] = reached;
  state.counters["redraws"] = benchmark::Counter(double(redraws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectionDrag)->ArgName("lines")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- The actions over the texts of other scripts

// Each action over Vietnamese decomposed and precomposed and over the text
// of emoji lines, at 50, 500 and 2,000 pages, in a function of its own (so that a
// profiler can count it alone): a click in the last page, 20 Right keys
// near the end, Command-End from the middle, the view drawn a page high
// over the page before the last (page view, after a first drawing), a
// word typed at the end (taken away again after it), and the document
// saved in the own format and opened again (read into a new document and
// composed).
enum TextAction { kClick, kTwentyRight, kCommandEnd, kPageDrawn, kTypeWord, kOpen, kSave };
constexpr const char* kTextActionNames[] = {"click", "20xRight", "CommandEnd", "page", "type", "open", "save"};

// A point in the middle of the caret's line at `position`, as the frame
// sees a press.
void PointAt(TextArea& area, int32_t position, int32_t& x, int32_t& y) {
  area.text->SetSelection(position, position);
  int32_t top = 0, height = 0;
  area.document->GetCaretGeometry(x, y, top, height);
  x += area.frame->TextInset() + 1;
  y = top + height / 2;
}

[[gnu::noinline]] void TextActionClick(TextArea& area, int32_t x, int32_t y) {
  VEvent press(x, y, 0, false, false, false, false, false, 1, 0);
  xMorvaMouse::HandleMouse(*area.frame, press, false);
}

[[gnu::noinline]] void TextActionRight(TextArea& area) {
  const VShortcut key(0, kKeyRight, false, false, false);
  for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(area.frame->KeyDown(key));
}

[[gnu::noinline]] void TextActionCommandEnd(TextArea& area) {
  benchmark::DoNotOptimize(area.frame->KeyDown(VShortcut(0, kKeyEnd, true, false, false)));
}

[[gnu::noinline]] void TextActionDraw(TextArea& area, VDIBPort& canvas) {
  canvas.PushOrigin(0, -area.frame->GetScrollY());
  area.frame->DrawContent(canvas);
  canvas.PopOrigin();
}

[[gnu::noinline]] void TextActionType(TextArea& area) {
  for (const char c : {'w', 'o', 'r', 'd', ' '})
    benchmark::DoNotOptimize(area.frame->KeyDown(VShortcut(char16_t(c), int16_t(c), false, false, false)));
}

[[gnu::noinline]] void TextActionOpen(xMorvaDocument& document, const std::string& file) {
  VMemoryStream stream(file.data(), uint32_t(file.size()));
  stream.OpenRead();
  if (ReadDocument(document, stream, false) != 0) return;
  stream.CloseRead();
  if (xMorvaLayoutInterface* layout = document.GetLayout()) layout->ComposeAll();
}

[[gnu::noinline]] size_t TextActionSave(xMorvaDocument& document) {
  VMemHandle handle = 0;
  {
    VHandleStream stream(handle);
    stream.OpenWrite();
    if (!WriteDocument(document, stream, false, false)) return 0;
    stream.CloseWrite(1);
  }
  const size_t size = gMemoryMgr->GetHandleSize(handle);
  gMemoryMgr->DisposeHandle(handle);
  return size;
}

// Arguments: the action, the pages, and the text (1 decomposed, 2
// precomposed, 3 emoji lines; the page drawn also over 4 Hindi, 5 Thai and
// 6 Latin, for the cost of a character of scripts whose clusters are many
// glyphs).
// Each iteration puts the caret 60 characters before the text's end and
// times a click 100 characters before it; false when a click left the caret.
bool TimeClicksNearTheEnd(benchmark::State& state, TextArea& area) {
  const int32_t length = area.text->GetLength();
  const int32_t nearEnd = length - 60;
  int32_t x = 0, y = 0;
  PointAt(area, length - 100, x, y);
  bool done = true;
  for (auto _ : state) {
    state.PauseTiming();
    area.text->SetSelection(nearEnd, nearEnd);
    state.ResumeTiming();
    TextActionClick(area, x, y);
    done = done && area.text->GetSelStart() != nearEnd;
  }
  return done;
}

void BM_ActionOverText(benchmark::State& state) {
  const auto action = TextAction(state.range(0));
  const auto script = BenchText(state.range(2));
  TextArea& area = AreaOf(int32_t(state.range(1)), false, false, script);
  if (area.frame == nullptr) {
    state.SkipWithError("the area has no text view");
    return;
  }
  const int32_t length = area.text->GetLength();
  const int32_t nearEnd = length - 60;
  bool done = true;
  area.document->SetSelectionBackward(false);
  if (action == kClick) {
    done = TimeClicksNearTheEnd(state, area);
  } else if (action == kTwentyRight || action == kCommandEnd) {
    const int32_t from = action == kTwentyRight ? nearEnd : length / 2;
    for (auto _ : state) {
      state.PauseTiming();
      area.text->SetSelection(from, from);
      area.document->ShowSelection(true);
      state.ResumeTiming();
      if (action == kTwentyRight) TextActionRight(area);
      if (action == kCommandEnd) TextActionCommandEnd(area);
      done = done && area.text->GetSelStart() > from;
    }
  } else if (action == kPageDrawn) {
    // The page before the last, whole whatever the lines of the last: the
    // view a page high, from just above the page's first line.
    const int32_t height = area.frame->GetHeight();
    area.frame->ResizeTo(area.frame->GetWidth(), area.document->GetParams().GetPageHeight(), 0);
    xMorvaLayoutInterface* layout = area.document->GetLayout();
    if (layout != nullptr) layout->Update();
    const int32_t page = std::max(area.document->GetBodyPageCount() - 2, 0);
    const int32_t first = layout != nullptr ? layout->GetPageFirstPosition(page) : nearEnd;
    area.text->SetSelection(first, first);
    int32_t x = 0, y = 0, top = 0, lineHeight = 0;
    area.document->GetCaretGeometry(x, y, top, lineHeight);
    area.frame->ScrollTo(area.frame->GetScrollX(), std::max(top - 20, 0), true, 1);
    state.counters["laid_pages"] = double(area.document->GetBodyPageCount());
    state.counters["page_start"] = double(first);
    VDIBPort canvas(area.frame->GetWidth(), area.frame->GetHeight(), 32);
    // Drawn once before, so that each run finds the glyphs it draws made.
    canvas.PushOrigin(0, -area.frame->GetScrollY());
    area.frame->DrawContent(canvas);
    canvas.PopOrigin();
    for (auto _ : state) TextActionDraw(area, canvas);
    done = area.frame->GetScrollY() != 0;
    area.frame->ResizeTo(area.frame->GetWidth(), height, 0);
  } else if (action == kTypeWord) {
    for (auto _ : state) {
      state.PauseTiming();
      area.text->SetSelection(length, length);
      state.ResumeTiming();
      TextActionType(area);
      state.PauseTiming();
      done = done && area.text->GetLength() == length + 5;
      area.text->SetSelection(length, area.text->GetLength());
      area.document->BeginChange();
      area.text->DeleteSelectionWithUndo();
      area.document->EndChange();
      if (xMorvaUndo* undo = area.document->GetUndo()) undo->Commit();
      state.ResumeTiming();
    }
  } else if (action == kOpen) {
    const std::string file =
        WrittenBytes([&](VStream& stream) { WriteDocument(*area.document, stream, false, false); });
    for (auto _ : state) {
      state.PauseTiming();
      auto document = std::make_unique<xMorvaDocument>(nullptr);
      document->Reset(false);
      state.ResumeTiming();
      TextActionOpen(*document, file);
      state.PauseTiming();
      auto* body = static_cast<xMorvaEngine*>(document->GetPart(kPartBody));
      done = done && body->GetLength() == length;
      document.reset();
      state.ResumeTiming();
    }
  } else {
    for (auto _ : state) done = done && TextActionSave(*area.document) > 0;
  }
  if (!done) state.SkipWithError("the action did not do what it does");
  if (area.text->GetLength() != length) state.SkipWithError("the text did not stay as it was");
  state.SetLabel(std::string(kTextActionNames[action]) + " " + BenchTextName(script));
  state.counters["pages"] = double(state.range(1));
}
BENCHMARK(BM_ActionOverText)
    ->ArgNames({"action", "pages", "text"})
    ->ArgsProduct({benchmark::CreateDenseRange(kClick, kSave, 1), {50, 500, 2000}, {1, 2, 3}})
    ->ArgsProduct({{kPageDrawn}, {50, 500, 2000}, {4, 5, 6}})
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// A click in the last page of the reference document of 50, 500 and 2,000
// pages, in page view and in the continuous view (where the pages are as
// high as their lines), each in TextActionClick as the clicks above: the
// cost of a click should not grow with the pages above it. Arguments: the
// view (0 page view, 1 continuous) and the pages.
void BM_ClickOnTheLastPage(benchmark::State& state) {
  auto made = std::make_unique<TextArea>(int32_t(state.range(1)), false, false, BenchText::kReference,
                                         int16_t(state.range(0)));
  TextArea& area = *made;
  if (area.frame == nullptr) return state.SkipWithError("the area has no text view");
  if (!TimeClicksNearTheEnd(state, area)) state.SkipWithError("the click did not move the caret");
  state.counters["pages"] = double(state.range(1));
  state.counters["laid_pages"] = double(area.document->GetBodyPageCount());
  state.SetLabel(state.range(0) == 0 ? "page view" : "continuous view");
}
BENCHMARK(BM_ClickOnTheLastPage)
    ->ArgNames({"view", "pages"})
    ->ArgsProduct({{0, 1}, {50, 500, 2000}})
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// The first look at a page: a document opened and composed in the
// continuous view, then shown in page view as command 77 shows it (the
// view set, the area refreshed) and the area drawn a page high at the
// caret, on the first page: every run of the page is measured, segmented
// and shaped for the first time. Once a process, in a function of its own
// (TextActionPageView), on an area of its own. Arguments: the pages, and
// the text (1 decomposed, 2 precomposed, 3 emoji lines, 4 Hindi, 5 Thai, 6
// Latin).
[[gnu::noinline]] void TextActionPageView(TextArea& area, VDIBPort& canvas) {
  area.document->SetViewMode(0);
  area.document->Refresh(false, true);
  canvas.PushOrigin(0, -area.frame->GetScrollY());
  area.frame->DrawContent(canvas);
  canvas.PopOrigin();
}

void BM_FirstLookAtAPage(benchmark::State& state) {
  const auto script = BenchText(state.range(1));
  auto area = std::make_unique<TextArea>(int32_t(state.range(0)), false, false, script, 1);
  if (area->frame == nullptr) return state.SkipWithError("the area has no text view");
  // The area as large as a page and its bars: the view shows the page whole.
  const xMorvaDocParams& params = area->document->GetParams();
  area->area->ResizeTo(params.GetPageWidth() + 100, params.GetPageHeight() + 150, 0);
  const int32_t width = params.GetPageWidth() + 100, height = params.GetPageHeight() + 150;
  VDIBPort canvas(width, height, 32);
  canvas.SetFillColor(0xFFFFFF);
  canvas.SetFillPatternIndex(6);
  canvas.PaintRect(0, 0, width, height);
  for (auto _ : state) TextActionPageView(*area, canvas);
  // QV_PAGE_PNG names a PNG file the page is written to, for a look or a
  // comparison with another build's.
  if (const char* png = std::getenv("QV_PAGE_PNG")) GdiWritePng(canvas.GetCurrentDC(), png);
  const auto* bits = static_cast<const uint32_t*>(canvas.GetBits());
  int64_t ink = 0;
  for (int32_t i = 0; i < width * height; ++i) ink += (bits[i] & 0xFFFFFF) == 0;
  if (ink == 0 || params.GetViewMode() != 0) state.SkipWithError("no page was drawn");
  state.counters["view_height"] = area->frame->GetHeight();
  state.SetLabel(BenchTextName(script));
  state.counters["ink_pixels"] = double(ink);
}
BENCHMARK(BM_FirstLookAtAPage)
    ->ArgNames({"pages", "text"})
    ->ArgsProduct({{50, 500, 2000}, {1, 2, 3, 4, 5, 6}})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithCoreServices(argc, argv, &Start, &Stop); }
