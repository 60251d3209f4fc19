// Documents of the older format, made here: text paragraphs with three
// character runs each (Arial and Courier New), a paragraph format now and
// then and page breaks, in big-endian order or byte-reversed.
#pragma once

#include <cstdint>
#include <string>

// A document of `pages` pages of about 3,000 characters, with a header and
// a footer form at the start of their chunks, in either byte order.
std::string OlderDocumentOfPages(int32_t pages, bool little);
// A document of `pages` pages of about 3,000 characters, each page started
// by a page break and a paragraph format right behind it (the first page
// by the format alone), the format centred and indented with tab stops on
// even pages and plain on odd ones.
std::string OlderDocumentOfBreaksAndFormats(int32_t pages);
// A document of about `megabytes` MB: a paragraph format every 20
// paragraphs and a page break every hundred.
std::string OlderDocument(int64_t megabytes);
