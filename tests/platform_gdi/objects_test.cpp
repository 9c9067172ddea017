// GDI objects and DCs: handles, selection, deletion, what GetObjectW
// reports, fills, lines and single pixels.
#include "gdi_fixture.h"

namespace gditest {
namespace {

// Exercises the life of GDI handles and the simple drawing calls, mostly through return values.
// Objects are created, selected into memory DCs, queried and deleted, and stale or refused handles
// must give each call's own failure value. The order of calls matters throughout: a selected
// bitmap can't be deleted until it is deselected or its DC is gone. The last test sets up the
// process's screen, whose depth then decides what compatible DCs and bitmaps report.
TEST(MemoryDc, StartsWithAOneByOneMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ initial = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(initial, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Its compatible bitmaps are monochrome too, as on the device.
  HBITMAP compatible = CreateCompatibleBitmap(dc, 8, 8);
  // Compatibility follows the bitmap the DC holds at that moment, here the initial 1-bit one.
  ASSERT_EQ(GetObjectW(AsGdiObj(compatible), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(AsGdiObj(compatible));

  // A copy from it writes only the one pixel its bitmap has.
  Dib dst(Fmt(24), 3, -3);
  dst.Fill(0x777777);
  // The call succeeds although eight of the nine pixels have no source; those keep the 0x777777
  // fill.
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 3, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Get(0, 0), 0u);  // the bitmap starts black
  EXPECT_EQ(dst.Get(1, 0), 0x777777u);
  EXPECT_EQ(dst.Get(0, 1), 0x777777u);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Handles, StaleAndMadeUpHandlesFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFOHEADER h{sizeof h, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO *>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(DeleteObject(AsGdiObj(bmp)));
  BITMAP bm;
  EXPECT_EQ(GetObjectW(AsGdiObj(bmp), sizeof bm, &bm), 0);
  // The DC is still alive here, so the null result comes from the deleted bitmap alone.
  EXPECT_EQ(SelectObject(dc, AsGdiObj(bmp)), nullptr);
  EXPECT_FALSE(DeleteObject(AsGdiObj(bmp)));
  EXPECT_EQ(GetObjectType(AsGdiObj(bmp)), 0u);

  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  // Each call reports a dead DC in its own way: FALSE, CLR_INVALID, 0 or a null handle.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  RECT rc{0, 0, 1, 1};
  EXPECT_EQ(FillRect(dc, &rc, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  // A stale DC is not treated like null, which the same function accepts as a request for a
  // default DC.
  EXPECT_EQ(CreateCompatibleDC(dc), nullptr);

  // The last value is the address of a live RECT: readable memory that is no GDI object, so being
  // readable must not be enough to pass as a handle.
  for (uintptr_t made : {uintptr_t{1}, uintptr_t{0x1000}, reinterpret_cast<uintptr_t>(&rc)}) {
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(made)), 0u);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(made)));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(made)));
  }
  // New objects never reuse a deleted handle's value.
  HBITMAP again = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  // With a reused value, an old copy of bmp would silently act on the new bitmap.
  EXPECT_NE(again, bmp);
  HDC dc2 = CreateCompatibleDC(nullptr);
  EXPECT_NE(dc2, dc);
  DeleteDC(dc2);
  DeleteObject(AsGdiObj(again));
}

TEST(DeleteObject, RefusesABitmapSelectedIntoADc) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 16, nullptr);
  // The returned handle must be kept, since selecting it again is how bmp gets out of the DC
  // below.
  HGDIOBJ old = SelectObject(dc, AsGdiObj(bmp));
  ASSERT_NE(old, nullptr);
  // A refused deletion leaves the bitmap fully valid, as the next check shows.
  EXPECT_FALSE(DeleteObject(AsGdiObj(bmp)));
  EXPECT_EQ(GetObjectType(AsGdiObj(bmp)), DWORD(OBJ_BITMAP));
  // A bitmap sits in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, AsGdiObj(bmp)), nullptr);
  // SelectObject hands back the previous bitmap; once deselected it goes.
  EXPECT_EQ(SelectObject(dc, old), AsGdiObj(bmp));
  EXPECT_TRUE(DeleteObject(AsGdiObj(bmp)));
  // Deleting a DC releases what it holds.
  HBITMAP held = CreateBitmap(2, 2, 1, 32, nullptr);
  SelectObject(other, AsGdiObj(held));
  // The held bitmap is never deselected; deleting the DC is what makes its deletion succeed.
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(AsGdiObj(held)));
  DeleteDC(dc);
}

TEST(DeleteObject, StockObjectsSurvive) {
  HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
  ASSERT_NE(brush, nullptr);
  // Deleting a stock object reports success but has no effect, so the handle keeps its type.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
  EXPECT_EQ(GetStockObject(999), nullptr);
}

TEST(GetObjectW, DescribesDibSections) {
  BITMAPINFOHEADER h{sizeof h, 5, -3, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  // A null buffer asks for the size needed, which for a DIB section is the full DIBSECTION.
  EXPECT_EQ(GetObjectW(AsGdiObj(bmp), 0, nullptr), int(sizeof(DIBSECTION)));
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(AsGdiObj(bmp), sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBm.bmHeight, 3);  // positive for a top-down section
  // Rows are padded to 4 bytes: 5 pixels of 16 bits are 80 bits, rounded up to 96, or 12 bytes.
  // Three rows give the 36 bytes of biSizeImage, which the header passed in left at 0.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 36u);
  // The memory starts zeroed.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(static_cast<uint8_t *>(bits)[i], 0);
  BITMAP bm{};
  // A buffer the size of a BITMAP gets just that leading part, while 4 bytes are too few and yield
  // 0.
  EXPECT_EQ(GetObjectW(AsGdiObj(bmp), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(GetObjectW(AsGdiObj(bmp), 4, &bm), 0);
  DeleteObject(AsGdiObj(bmp));

  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  EXPECT_EQ(GetObjectW(AsGdiObj(font), sizeof back, &back), int(sizeof back));
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  DeleteObject(AsGdiObj(font));
}

TEST(CreateDIBSection, RefusesBadHeaders) {
  struct Row {
    LONG width, height;
    WORD bpp;
    DWORD compression;
  };
  // One flaw per row: zero width, zero height, negative width, an unknown depth, masks at 8 bits,
  // a compressed format, and a size of 400,000 bytes times 100,000 rows, far beyond 32 bits.
  for (Row r : {Row{0, 4, 24, BI_RGB}, Row{4, 0, 24, BI_RGB}, Row{-4, 4, 24, BI_RGB}, Row{4, 4, 12, BI_RGB},
                Row{4, 4, 8, BI_BITFIELDS}, Row{4, 4, 8, BI_RLE8}, Row{100000, 100000, 32, BI_RGB}}) {
    BITMAPINFOHEADER h{sizeof h, r.width, r.height, 1, r.bpp, r.compression, 0, 0, 0, 0, 0};
    // Starts as a non-null value so that the check below proves a failed call clears the pointer.
    void *bits = reinterpret_cast<void *>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&h), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
  }
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(Drawing, FillRectLinesAndPixels) {
  Dib d(Fields(16, 0xF800, 0x07E0, 0x001F), 6, -4);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT rc{1, 1, 3, 3};
  EXPECT_EQ(FillRect(d.dc(), &rc, red), 1);
  EXPECT_EQ(d.Get(1, 1), 0xF800u);
  EXPECT_EQ(d.Get(2, 2), 0xF800u);
  EXPECT_EQ(d.Get(3, 3), 0u);  // right and bottom edges are exclusive
  // A null brush counts as success but paints nothing; the red pixel read at (1, 1) near the end
  // confirms it.
  EXPECT_EQ(FillRect(d.dc(), &rc, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  DeleteObject(AsGdiObj(red));

  HPEN pen = CreatePen(0, 1, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(d.dc(), AsGdiObj(pen));
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  POINT previous{};
  MoveToEx(d.dc(), 0, 0, nullptr);
  // Draws columns 0 to 3 and leaves the current position at (4, 0), which the next MoveToEx hands
  // back.
  EXPECT_TRUE(LineTo(d.dc(), 4, 0));
  MoveToEx(d.dc(), 5, 0, &previous);
  EXPECT_EQ(previous.x, 4);
  EXPECT_TRUE(LineTo(d.dc(), 5, 3));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Get(x, 0), 0x001Fu);
  EXPECT_EQ(d.Get(4, 0), 0u);  // the end point is not drawn
  EXPECT_EQ(d.Get(5, 2), 0x001Fu);
  EXPECT_EQ(d.Get(5, 3), 0u);
  // The pen has to leave the DC before it is deleted.
  SelectObject(d.dc(), oldPen);
  EXPECT_TRUE(DeleteObject(AsGdiObj(pen)));

  // Colours read back expanded by plain shifts.
  EXPECT_EQ(SetPixel(d.dc(), 5, 3, RGB(255, 255, 255)), RGB(248, 252, 248));
  // White is stored as 31, 63, 31; shifting back gives 31<<3 = 248 and 63<<2 = 252, so 255 does
  // not return.
  EXPECT_EQ(GetPixel(d.dc(), 5, 3), RGB(248, 252, 248));
  EXPECT_EQ(GetPixel(d.dc(), 1, 1), RGB(248, 0, 0));
  // Column 6 is just past the bitmap's last column, 5.
  EXPECT_EQ(GetPixel(d.dc(), 6, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(d.dc(), -1, 0, 0), CLR_INVALID);
}

TEST(DeviceCaps, ReportTheScreen) {
  ASSERT_TRUE(plathost::InitScreen(320, 240, 24));
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 240);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  HDC mem = CreateCompatibleDC(screen);
  // The depth is that of the screen, even though the DC's own initial bitmap has 1 bit.
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 24);
  // Made from the screen DC, because one made from mem would be monochrome.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 10);
  BITMAP bm{};
  GetObjectW(AsGdiObj(bmp), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, nullptr);  // not a DIB section
  DeleteObject(AsGdiObj(bmp));
  DeleteDC(mem);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_FALSE(plathost::InitScreen(320, 240, 8));
  EXPECT_FALSE(plathost::InitScreen(0, 240, 16));
  // Refused calls do not prevent a later setup with another size and depth.
  ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
}

}  // namespace
}  // namespace gditest
