// GDI objects and device contexts: stock objects, selection and deletion,
// GetObject records, bitmaps compatible with their DC, palettes, device
// capabilities, window, printer and information DCs.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/WinGdi.h"
#include "platform/win32/WinWindows.h"

namespace {

// A 32-bit top-down DIB section and its bits.
HBITMAP Section(int32_t width, int32_t height, void** bits) {
  // A negative height makes the section top-down, so row 0 is the top row; at 32 bits each row is
  // width * 4 bytes with no padding, for example 2560 bytes for a width of 640.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // With no DC and no section handle, the pixels come from the library; their address is written
  // through bits, and a null result means no bitmap.
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Whether every page of [p, p + bytes) is in memory.
bool AllInMemory(const void* p, size_t bytes) {
  // The range is widened to whole pages. With 4096-byte pages, p = 0x1010 and bytes = 0x2000 give
  // from = 0x1000 and to = (0x1010 + 0x2000 + 0xFFF) & ~0xFFF = 0x4000, which is three pages.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes + page - 1) & ~(page - 1);
  // mincore writes one status byte per page, so the vector holds exactly that many.
  std::vector<unsigned char> resident((to - from) / page);
  // A failed mincore, for instance over memory that is not mapped, counts as not in memory.
  if (mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return false;
  // Only the low bit of each status byte means resident; the other bits are ignored.
  return std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
}

// Each request for a stock object answers the same handle, and deleting one reports success while
// the object stays.
TEST(GdiObject, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  LOGBRUSH lb;
  // GetObject answers the number of bytes it wrote, which here is the whole LOGBRUSH.
  ASSERT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
  // Indexes that name no stock object answer null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
}

// A new memory DC starts with the stock pen, brush, font and palette and the drawing state listed
// below.
TEST(GdiObject, NewDcHoldsTheDefaultObjects) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  BITMAP bm;
  // The bitmap a memory DC starts with is one monochrome pixel.
  GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Zero is TA_LEFT | TA_TOP | TA_NOUPDATECP, since all three flags are zero.
  EXPECT_EQ(GetTextAlign(dc), 0u);
  DeleteDC(dc);
}

// SelectObject answers the object of the same kind that it replaces.
TEST(GdiObject, SelectObjectAnswersThePreviousObject) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), static_cast<HGDIOBJ>(pen));
  EXPECT_TRUE(DeleteObject(pen));
  // Once it is no longer selected, a deleted pen is gone and GetObjectType answers 0.
  EXPECT_EQ(GetObjectType(pen), 0u);
  // Palettes are selected with SelectPalette only.
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_PALETTE)), nullptr);
  // A null object and a null DC are both refused with null.
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  DeleteDC(dc);
}

TEST(GdiObject, DeletingASelectedPenWaitsUntilItIsDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  // The bitmap is made compatible with the screen so that it holds 32-bit colour; in the DC's
  // default monochrome bitmap a red line could not read back as red.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 4);
  // The bitmap stays valid after the screen DC it was made from is released.
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Deleting a selected pen reports success, but the pen is only freed when its last selection
  // ends.
  EXPECT_TRUE(DeleteObject(pen));
  // Still usable while selected.
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  MoveToEx(dc, 0, 0, nullptr);
  // LineTo leaves out its end point, so pixels 0 and 1 of row 0 are drawn.
  LineTo(dc, 2, 0);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  // Putting the old pen back drops the last hold on the deleted pen, and that frees it.
  SelectObject(dc, oldPen);
  EXPECT_EQ(GetObjectType(pen), 0u);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiObject, ObjectsHeldBySavedStatesStayAlive) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ old = SelectObject(dc, brush);
  // SaveDC keeps a copy of the current state, and the copy holds the brush as well.
  SaveDC(dc);
  SelectObject(dc, old);
  DeleteObject(brush);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);  // the saved state holds it
  // An argument of -1 restores the state saved last, which selects the deleted brush again.
  RestoreDC(dc, -1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), static_cast<HGDIOBJ>(brush));
  // This deselection drops the last hold, so the brush is freed here.
  SelectObject(dc, old);
  EXPECT_EQ(GetObjectType(brush), 0u);
  DeleteDC(dc);
}

TEST(GdiObject, ABitmapDrawsInOneMemoryDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(a, bmp);
  EXPECT_NE(old, nullptr);
  // The bitmap is already selected in a, so selecting it in b fails and b keeps its own bitmap.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  // Unlike a pen, a selected bitmap is not deleted later: the delete is refused outright.
  EXPECT_FALSE(DeleteObject(bmp));  // still in a DC
  SelectObject(a, old);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  DeleteDC(b);  // a deleted DC lets its bitmap go
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(a);
}

TEST(GdiObject, GetObjectFillsTheRecordOfEachKind) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // With no buffer, GetObject answers the size of the record it would write.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  DeleteObject(pen);

  LOGBRUSH lb{BS_HATCHED, RGB(4, 5, 6), HS_CROSS};
  // A geometric pen may take a hatched brush and a width other than 1.
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, &lb, 0, nullptr);
  EXTLOGPEN elp;
  ASSERT_GT(GetObject(ext, sizeof elp, &elp), 0);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
  EXPECT_EQ(elp.elpPenStyle, PS_GEOMETRIC | PS_ENDCAP_FLAT);
  EXPECT_EQ(elp.elpWidth, 5u);
  EXPECT_EQ(elp.elpBrushStyle, BS_HATCHED);
  EXPECT_EQ(elp.elpHatch, static_cast<ULONG_PTR>(HS_CROSS));
  DeleteObject(ext);

  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, nullptr);
  HBRUSH brush = CreatePatternBrush(pattern);
  LOGBRUSH got;
  GetObject(brush, sizeof got, &got);
  EXPECT_EQ(got.lbStyle, BS_PATTERN);
  // A pattern brush reports the handle of its bitmap in lbHatch.
  EXPECT_EQ(got.lbHatch, reinterpret_cast<ULONG_PTR>(pattern));
  // Deleting the brush leaves its pattern bitmap usable, as the next lines read it.
  DeleteObject(brush);

  BITMAP bm;
  ASSERT_EQ(GetObject(pattern, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // Eight pixels at 1 bit take 1 byte, and rounding up to 16 bits makes 2.
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device rows are padded to 16 bits
  EXPECT_EQ(bm.bmBits, nullptr);
  DeleteObject(pattern);

  LOGFONTA lf;
  // 60 is the size of a LOGFONTA: five LONGs (20 bytes), eight BYTEs (8) and a 32-character face
  // name.
  EXPECT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), 60);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");

  WORD count = 0;
  // For a palette, GetObject writes only the WORD count of its entries and answers 2.
  EXPECT_EQ(GetObject(GetStockObject(DEFAULT_PALETTE), sizeof count, &count), 2);
  EXPECT_EQ(count, 20);

  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  // A region has no record that GetObject fills, so it answers 0.
  EXPECT_EQ(GetObject(rgn, sizeof lb, &lb), 0);
  DeleteObject(rgn);
}

TEST(GdiObject, DibSectionReportsItsBitsAndHeader) {
  struct {
    BITMAPINFOHEADER h;
    // An 8-bit header whose biClrUsed is 0 describes 256 colours, so the table must hold all of
    // them.
    RGBQUAD colors[256];  // a full table: the header asks for every colour
  } info{};
  // The height of 3 is positive, which makes the section bottom-up.
  info.h = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 8, BI_RGB, 0, 2800, 2800, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds;
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // Five 1-byte pixels are rounded up to 8 bytes per row.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);  // DIB rows are padded to 32 bits
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biBitCount, 8);
  // The 0 that was passed is reported as the 256 colours it implies.
  EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
  // The first row in memory of a bottom-up section is the bottom row.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Row 0 in memory holds y = 2; the top row, y = 0, starts 2 rows * 8 bytes = 16 bytes in.
  static_cast<uint8_t*>(bits)[0] = 1;  // colour 1 of a zero table is black
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  EXPECT_EQ(static_cast<uint8_t*>(bits)[16], 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

// The pixels of a big bitmap that went serve the next one of about its
// size, cleared: its pages are in memory already, and it holds no trace of
// the one before.
TEST(GdiObject, ABigBitmapTakesThePixelsOfOneThatWentCleared) {
  // One case per size of the second bitmap; the first is always 640 * 4 * 420 = 1,075,200 bytes.
  struct Row {
    const char* what;
    int32_t firstHeight, nextHeight;  // 640 pixels wide
    bool inMemory;
  } rows[] = {
      {"the same size", 420, 420, true},
      {"a smaller one", 420, 300, true},
      {"one less than half its size", 420, 100, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    void* bits = nullptr;
    HBITMAP first = Section(640, r.firstHeight, &bits);
    ASSERT_NE(first, nullptr);
    // Filling with 0xAB makes any leftover byte show up in the check for zeros below.
    std::memset(bits, 0xAB, size_t{640} * 4 * size_t(r.firstHeight));
    DeleteObject(first);
    HBITMAP next = Section(640, r.nextHeight, &bits);
    ASSERT_NE(next, nullptr);
    const size_t bytes = size_t{640} * 4 * size_t(r.nextHeight);
    // Residency is only asserted in the cases where the pixels are expected to be reused.
    if (r.inMemory) {
      EXPECT_TRUE(AllInMemory(bits, bytes));
    }
    const auto* p = static_cast<const uint8_t*>(bits);
    // In every case the new bitmap must read as all zeros.
    EXPECT_TRUE(std::all_of(p, p + bytes, [](uint8_t b) { return b == 0; }));
    DeleteObject(next);
  }
}

TEST(GdiObject, BadDibHeadersAreRefused) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // bits starts non-null so the test can see that a refused header clears it.
  void* bits = reinterpret_cast<void*>(1);
  BITMAPINFO bad = info;
  // 7 is not a bit depth that a DIB can have.
  bad.bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  bad = info;
  // Any header size other than that of BITMAPINFOHEADER is refused.
  bad.bmiHeader.biSize = 12;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  bad = info;
  bad.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  bad = info;
  bad.bmiHeader.biWidth = 100000;
  // 100000 * 100000 pixels * 4 bytes is 40,000,000,000 bytes.
  bad.bmiHeader.biHeight = 100000;  // 40 GB
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // A negative width, and a plane count other than 1, are refused.
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
}

TEST(GdiObject, CompatibleBitmapsFollowTheBitmapInTheDc) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP fromMem = CreateCompatibleBitmap(mem, 4, 4);
  BITMAP bm;
  GetObject(fromMem, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);  // a new memory DC holds a monochrome bitmap
  HDC screen = GetDC(nullptr);
  HBITMAP fromScreen = CreateCompatibleBitmap(screen, 4, 4);
  GetObject(fromScreen, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Once a 32-bit bitmap is selected, bitmaps compatible with the memory DC take that depth.
  HGDIOBJ old = SelectObject(mem, fromScreen);
  HBITMAP colour = CreateCompatibleBitmap(mem, 4, 4);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A size of 0 gives the 1 x 1 monochrome bitmap.
  HBITMAP none = CreateCompatibleBitmap(screen, 0, 5);
  GetObject(none, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  SelectObject(mem, old);
  DeleteObject(fromMem);
  DeleteObject(fromScreen);
  DeleteObject(colour);
  ReleaseDC(nullptr, screen);
  DeleteDC(mem);
}

TEST(GdiObject, BitmapBitsRoundTripInDeviceRows) {
  // Eight 1-bit pixels make 1 byte, padded to 2 per row, so the 2 rows take 4 bytes and the odd
  // bytes are padding.
  const uint8_t rows[] = {0x81, 0x00, 0x7E, 0x00};
  HBITMAP bmp = CreateBitmap(8, 2, 1, 1, rows);
  uint8_t out[4] = {};
  EXPECT_EQ(GetBitmapBits(bmp, sizeof out, out), 4);
  EXPECT_EQ(out[0], 0x81);
  EXPECT_EQ(out[2], 0x7E);
  const uint8_t next[] = {0x0F, 0x00, 0xF0, 0x00};
  EXPECT_EQ(SetBitmapBits(bmp, sizeof next, next), 4);
  GetBitmapBits(bmp, sizeof out, out);
  EXPECT_EQ(out[2], 0xF0);
  EXPECT_EQ(GetBitmapBits(bmp, 0, nullptr), 4);
  EXPECT_EQ(GetBitmapBits(bmp, 1, out), 1);
  DeleteObject(bmp);
}

TEST(GdiObject, BitmapsTakeInitialRowsOfOtherDepths) {
  // 24-bit rows (B G R), padded to 16 bits: 2 pixels = 6 bytes.
  const uint8_t rows24[] = {0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF};
  HBITMAP bmp = CreateBitmap(2, 1, 1, 24, rows24);
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  // What a bitmap copy does: a new bitmap from another's BITMAP record.
  BITMAP bm;
  GetObject(bmp, sizeof bm, &bm);
  uint8_t rows32[8];
  GetBitmapBits(bmp, sizeof rows32, rows32);
  // With bmBits pointing at rows read back from the bitmap itself, the record and the data agree
  // in depth and row length.
  bm.bmBits = rows32;
  HBITMAP copy = CreateBitmapIndirect(&bm);
  ASSERT_NE(copy, nullptr);
  SelectObject(dc, copy);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
  SelectObject(dc, old);
  DeleteObject(copy);
  DeleteObject(bmp);
  DeleteDC(dc);
  const uint8_t rows8[] = {1, 2};
  // 8-bit rows are palette indexes, and CreateBitmap takes no table to turn them into colours.
  EXPECT_EQ(CreateBitmap(2, 1, 1, 8, rows8), nullptr);  // no table to read them by
  // The record claims 2 bytes per row, but four 32-bit pixels need 16, so the bitmap is refused.
  BITMAP shortRows{0, 4, 1, 2, 1, 32, rows32};
  EXPECT_EQ(CreateBitmapIndirect(&shortRows), nullptr);
}

TEST(GdiObject, PalettesGiveTheirEntries) {
  struct {
    WORD version, count;
    PALETTEENTRY entries[3];
  } lp{0x300, 3, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  PALETTEENTRY got[3] = {};
  // Asking for 5 entries from index 1 of a 3-entry palette copies and counts only 2.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
  EXPECT_EQ(got[0].peRed, 4);
  EXPECT_EQ(got[1].peBlue, 9);
  HDC dc = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  // SelectPalette answers the palette it replaces, the stock default.
  HPALETTE old = SelectPalette(dc, pal, FALSE_);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0u);
  // PALETTEINDEX(2) picks entry 2 of the selected palette, so the pixel reads back as that entry's
  // colour.
  SetPixel(dc, 0, 0, PALETTEINDEX(2));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(7, 8, 9));
  SelectPalette(dc, old, FALSE_);
  // The palette was deselected one line earlier, so deleting it succeeds.
  EXPECT_TRUE(DeleteObject(pal));
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  // Only version 0x300 is accepted.
  lp.version = 0x200;
  EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp)), nullptr);
}

TEST(GdiObject, ScreenCapabilitiesAreThoseOfA96DpiTrueColourDisplay) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(screen, PHYSICALOFFSETX), 0);
  HDC mem = CreateCompatibleDC(screen);
  // A memory DC reports the capabilities of its device, not the 1-bit bitmap it holds.
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);  // the device's, not its bitmap's
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), GetDeviceCaps(screen, HORZRES));
  DeleteDC(mem);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // After the release the handle no longer names a DC, and queries answer 0.
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 0);  // released
}

TEST(GdiObject, PrinterDcIsAWhitePageWithPrinterCapabilities) {
  // An information DC answers queries about the printer but does not draw.
  HDC ic = CreateICA("winspool", "Qv Printer", nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  int offsetX = GetDeviceCaps(ic, PHYSICALOFFSETX);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH),
            GetDeviceCaps(ic, HORZRES) + 2 * offsetX);
  EXPECT_FALSE(Rectangle(ic, 0, 0, 10, 10));  // an information DC draws nothing
  EXPECT_EQ(GetPixel(ic, 0, 0), CLR_INVALID);
  DeleteDC(ic);
  // Opened by device name with no driver, the printer DC is a page that can be drawn on, and it
  // starts white.
  HDC page = CreateDCA(nullptr, "Qv Printer", nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetPixel(page, 5, 5), RGB(255, 255, 255));
  int w = GetDeviceCaps(page, HORZRES), h = GetDeviceCaps(page, VERTRES);
  EXPECT_EQ(GetPixel(page, w - 1, h - 1), RGB(255, 255, 255));
  // x = w is one pixel past the page, so it has no colour.
  EXPECT_EQ(GetPixel(page, w, 0), CLR_INVALID);
  PatBlt(page, 10, 10, 5, 5, BLACKNESS);
  EXPECT_EQ(GetPixel(page, 12, 12), RGB(0, 0, 0));
  DeleteDC(page);
  EXPECT_EQ(CreateDCA(nullptr, "No Such Printer", nullptr, nullptr), nullptr);
  // The DISPLAY driver gives a DC with the screen's capabilities.
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSX), 96);
  DeleteDC(display);
}

TEST(GdiObject, WindowDcDrawsIntoTheClientArea) {
  // The window is 20 by 10, and its client area takes the whole size.
  HWND wnd = CreateHeadlessWindow(20, 10);
  ASSERT_NE(wnd, nullptr);
  RECT client;
  ASSERT_TRUE(GetClientRect(wnd, &client));
  EXPECT_EQ(client.right, 20);
  EXPECT_EQ(client.bottom, 10);
  HDC dc = GetDC(wnd);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // BLACKNESS fills x and y from 0 to 4 without using the pen or brush.
  PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
  EXPECT_EQ(ReleaseDC(wnd, dc), 1);
  // A second DC sees what the first drew.
  HDC again = GetDC(wnd);
  EXPECT_EQ(GetPixel(again, 4, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(again, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(again, 20, 0), CLR_INVALID);
  // Release with the wrong window answers 0 and leaves the DC usable, as the lines after it show.
  EXPECT_EQ(ReleaseDC(nullptr, again), 0);  // not the screen's
  EXPECT_TRUE(DestroyWindow(wnd));
  // The window's pixels were the screen's: a DC of a destroyed window reads
  // and draws nothing.
  EXPECT_EQ(GetPixel(again, 4, 4), CLR_INVALID);
  EXPECT_FALSE(PatBlt(again, 0, 0, 5, 5, BLACKNESS));
  // Released with its own window, the DC of a destroyed window still answers 1.
  EXPECT_EQ(ReleaseDC(wnd, again), 1);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(GetDC(wnd), nullptr);
  // A window of zero width is refused.
  EXPECT_EQ(CreateHeadlessWindow(0, 10), nullptr);
}

TEST(GdiObject, InvalidArgumentsAreRefusedWithoutEffect) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Binary raster operations run from 1 to 16, so 0 and 17 are refused and the mode stays
  // R2_COPYPEN.
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(SetROP2(dc, 17), 0);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  // Only TRANSPARENT (1) and OPAQUE (2) are background modes.
  EXPECT_EQ(SetBkMode(dc, 3), 0);
  EXPECT_EQ(SetMapMode(dc, 2), 0);  // only MM_TEXT and MM_ANISOTROPIC
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
  // Hatch styles run from 0 to 5.
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  LOGBRUSH pattern{BS_PATTERN, 0, 0};
  // A pattern brush with no bitmap handle is refused.
  EXPECT_EQ(CreateBrushIndirect(&pattern), nullptr);
  LOGBRUSH solid{BS_SOLID, 0, 0};
  // A cosmetic pen must be 1 wide.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &solid, 0, nullptr), nullptr);
  // A handle that names no DC answers 0 and cannot be deleted.
  EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(0x12345), LOGPIXELSX), 0);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(0x12345)));
  EXPECT_FALSE(DeleteObject(dc));  // DCs go with DeleteDC
  EXPECT_TRUE(DeleteDC(dc));
  // A second DeleteDC of the same handle fails.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObject, AnisotropicMappingScalesByTheExtents) {
  HDC dc = CreateCompatibleDC(nullptr);
  // In MM_TEXT the call reports success but changes nothing, so the extent stays 1.
  EXPECT_TRUE(SetWindowExtEx(dc, 100, 100, nullptr));  // ignored in MM_TEXT
  SIZE ext;
  GetWindowExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 1);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 50, 200, nullptr);
  POINT p{10, 10};
  // Logical to device scales by viewport over window extent: x = 10 * 50 / 100 = 5 and y = 10 *
  // 200 / 100 = 20.
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 20);
  // DPtoLP applies the inverse scale and brings the point back to (10, 10).
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 10);
  // A zero extent is refused.
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
  DeleteDC(dc);
}

}  // namespace
