// The older-format documents the benchmarks read, made here chunk by chunk.
#include "bench/OlderDocument.h"

#include <algorithm>

namespace {

// Numbers and chunks of the form, big-endian or, with `little`, each
// number and tag byte-reversed.
void PutBig(std::string& out, uint32_t value, int bytes, bool little = false) {
  for (int i = 0; i < bytes; ++i) out += char(value >> (8 * (little ? i : bytes - 1 - i)));
}

std::string Tag(const char* tag, bool little) {
  std::string out(tag, 4);
  if (little) std::reverse(out.begin(), out.end());
  return out;
}

std::string Chunk(const char* tag, const std::string& data, bool little = false) {
  std::string out = Tag(tag, little);
  PutBig(out, uint32_t(data.size()), 4, little);
  out += data;
  if (data.size() % 2 != 0) out += '\0';
  return out;
}

std::string Form(const char* type, const std::string& chunks, bool little = false) {
  return Chunk("FORM", Tag(type, little) + chunks, little);
}

std::string Run(uint16_t font, uint8_t size, uint8_t face, uint16_t start, bool little) {
  std::string out;
  PutBig(out, font, 2, little);
  out += char(size);
  out += char(face);
  out += std::string(4, '\0');
  PutBig(out, start, 2, little);
  return out;
}

std::string TextParagraph(const std::string& text, bool little = false) {
  std::string record(4, '\0');
  PutBig(record, 3, 2, little);
  const std::string runs = Run(20, 12, 0, 0, little) + Run(22, 14, 1, 10, little) + Run(20, 0, 4, 30, little);
  return Form("PARA",
              Chunk("PARA", record, little) + Chunk("TEXT", text, little) + Chunk("STYL", runs, little), little);
}

// An indented paragraph format with two tab stops, centred when asked; or,
// with `plain`, the left-aligned one without indents or stops.
std::string FormatParagraph(bool little = false, bool centred = false, bool plain = false) {
  std::string record(3, '\0');
  record += char(2);
  PutBig(record, plain ? 0 : 36, 2, little);
  PutBig(record, plain ? 0 : 54, 2, little);
  PutBig(record, 468, 2, little);
  record += char(centred ? 1 : 0);
  record += char(0);
  record += char(plain ? 0 : 2);
  record += '\0';
  if (!plain) {
    PutBig(record, 0x4000 + 72, 2, little);
    PutBig(record, 144, 2, little);
  }
  return Form("PARA", Chunk("PARA", record, little), little);
}

std::string PageBreak(bool little = false) {
  std::string record(3, '\0');
  record += char(1);
  record += std::string(5 * 2 + 2 + 4, '\0');
  PutBig(record, 0xFFFFFFFF, 4, little);
  return Form("PARA", Chunk("PARA", record, little), little);
}

std::string FontTable(bool little = false) {
  std::string fonts;
  for (const auto& [number, name] : {std::pair<uint16_t, std::string>{20, "Arial"}, {22, "Courier New"}}) {
    std::string record;
    PutBig(record, number, 2, little);
    record += char(name.size());
    record += name;
    fonts += Chunk("FNTS", record, little);
  }
  return Form("FNTS", fonts, little);
}

const std::string kOlderText =
    "The quick brown fox jumps over the lazy dog, and then\tit runs on a while longer than that.";

}  // namespace

// A document of `pages` pages of about 3,000 characters, with a header and
// a footer form at the start of their chunks, in either byte order.
std::string OlderDocumentOfPages(int32_t pages, bool little) {
  std::string chunks = FontTable(little);
  for (const char* tag : {"HIDR", "FUTR"}) {
    const std::string nested = Form("QMVT", FontTable(little) + TextParagraph(kOlderText, little), little);
    chunks += Chunk(tag, nested, little);
  }
  // The paragraph format follows a page's first paragraph, as a format
  // right behind a page break is set by walking the text from its start.
  for (int32_t page = 0; page < pages; ++page) {
    for (int32_t i = 0; i < 33; ++i) {
      chunks += TextParagraph(kOlderText, little);
      if (i == 0) chunks += FormatParagraph(little);
    }
    chunks += PageBreak(little);
  }
  return Form("QMVT", chunks, little);
}

// A document of `pages` pages of about 3,000 characters, each page started
// by a page break and a paragraph format right behind it (the first page
// by the format alone), the format centred and indented with tab stops on
// even pages and plain on odd ones.
std::string OlderDocumentOfBreaksAndFormats(int32_t pages) {
  std::string chunks = FontTable();
  for (int32_t page = 0; page < pages; ++page) {
    if (page > 0) chunks += PageBreak();
    chunks += FormatParagraph(false, true, page % 2 != 0);
    for (int32_t i = 0; i < 33; ++i) chunks += TextParagraph(kOlderText);
  }
  return Form("QMVT", chunks);
}

// A document of about `megabytes` MB.
std::string OlderDocument(int64_t megabytes) {
  std::string chunks = FontTable();
  const std::string& text = kOlderText;
  const size_t target = size_t(megabytes) * 1000 * 1000;
  for (int64_t i = 0; chunks.size() < target; ++i) {
    if (i % 20 == 0) chunks += FormatParagraph();
    if (i % 100 == 99) chunks += PageBreak();
    chunks += TextParagraph(text);
  }
  return Form("QMVT", chunks);
}
