// Calls of the GDI stand-in beyond those of WinGdi.h: printers of chosen
// resolutions, as a print driver would install them, for the graphics
// layer's tests; and the fonts that draw the characters a DC's font lacks,
// which the platform's font linking chooses unseen, so that a line can be
// as tall as the fonts that draw on it.
#pragma once

#include "platform/gdi/GdiFont.h"
#include "platform/gdi/WinGdiTypes.h"

struct TEXTMETRICA;

// Makes a printer known to CreateDCA and CreateICA by name: a page of
// horzRes x vertRes pixels at logPixelsX x logPixelsY dots per inch, with
// the millimetre sizes that follow, reporting numColors (-1 for a device
// without a colour table, as a true-colour device reports). FALSE for a
// null name or a size or resolution that is not positive.
QV_PLATFORM_API BOOL GdiExtraAddPrinter(const char* name, int logPixelsX, int logPixelsY,
                                        int horzRes, int vertRes, int numColors);

// The objects of one kind (an OBJ_ value as GetObjectType answers it) alive
// in the process, stock objects left out: what a host's long run can count
// to see that nothing is left behind.
QV_PLATFORM_API int GdiExtraCountObjects(DWORD objectType);

// The text metrics of the font that draws the character `code` (a code
// point) in the stead of the DC's font, which lacks it: the same size and
// style in the first font, in the order fontconfig sorts them for the DC's
// font, that has it. FALSE when the DC's font draws it itself, when no
// font has it, for a symbol font and for a bad DC.
QV_PLATFORM_API BOOL GdiExtraGetFallbackMetrics(HDC dc, UINT code, TEXTMETRICA* metrics);

// The lowest character from U+0020 on that the DC's font lacks (the
// controls U+007F to U+009F passed over), which another font may draw:
// every character below it the DC's font draws itself. 0x110000 for a font
// that never falls back (a symbol font); 0 for a bad DC.
QV_PLATFORM_API UINT GdiExtraGetFirstLacking(HDC dc);

// Whether the DC's font may draw the character `code` (a code point) in
// the face of the characters before it in a run: a space, a digit or
// punctuation of no script of its own that the font lacks takes the face
// of the nearest letter before it whose face has it (a danda after Hindi
// in Arial is drawn in the Devanagari face), so that its advance in a run
// is GdiExtraGetRunEndAdvance's, and may differ from its own. FALSE for
// any other character and for a bad DC.
QV_PLATFORM_API BOOL GdiExtraTakesFaceBefore(HDC dc, UINT code);

// The advance, in device units, of the last of a run's `count` units, as
// the run measures and draws it with the DC's font; `*reach` receives how
// many units before it chose its face (as far back as the first unit of
// the nearest character whose face it may take: those units alone decide
// the advance, whatever comes before them), 0 when the character alone
// chose, -1 when the run's start (or the furthest a run is looked back
// at, 32 units) did. FALSE for a bad DC or no units.
QV_PLATFORM_API BOOL GdiExtraGetRunEndAdvance(HDC dc, const char16_t* units, int count, INT* advance, int* reach);

// The text metrics of the font that draws the last of a run's `count`
// units in the stead of the DC's font, as the run draws it: a space, digit
// or punctuation mark in the face of the characters before it, a character
// and the selector after it (U+FE0E, U+FE0F) in the face the selector asks
// for, any other unit as GdiExtraGetFallbackMetrics gives it. FALSE where
// the DC's font draws it, for no units and for a bad DC.
QV_PLATFORM_API BOOL GdiExtraGetRunEndMetrics(HDC dc, const char16_t* units, int count, TEXTMETRICA* metrics);

// Every family once, in the order and by the names EnumFontFamiliesA gives
// them, from what the font configuration's caches tell, no font file being
// read: each record's face name, full name, style, script, weight, italic,
// character set, precisions and quality are those EnumFontFamiliesA gives;
// its height, width and pitch and family, and the metrics, are zero.
// EnumFontFamiliesA of one family's name gives them (its first record is
// the one the enumeration of every family gives). Answers as it does.
QV_PLATFORM_API int GdiExtraEnumFontFamilyNames(HDC dc, FONTENUMPROCA proc, LPARAM data);
