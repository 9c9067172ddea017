// GDI calls from several threads at once: objects, blits onto the shared
// screen, text and screen reads. Run under ThreadSanitizer, this catches
// unguarded state in the handle table, the font cache and the screen.
#include <thread>

#include "gdi_fixture.h"

namespace gditest {
namespace {

void Worker(int id) {
  for (int round = 0; round < 50; ++round) {
    Dib src(Fmt(24), 16, 16);
    src.Fill(uint32_t(0x102030 * (id + 1)));
    HDC screen = GetDC(nullptr);
    BitBlt(screen, id * 16, 0, 16, 16, src.dc(), 0, 0, SRCCOPY);
    Info info = MakeInfo(Fmt(24), 16, 16);
    StretchDIBits(screen, id * 16, 16, 8, 8, 0, 0, 16, 16, src.bits(), info.get(), DIB_RGB_COLORS, SRCCOPY);
    SIZE size{};
    GetTextExtentPoint32W(src.dc(), u"Threads", 7, &size);
    RECT rc{0, 0, 16, 16};
    DrawTextW(src.dc(), u"T", 1, &rc, DT_CENTER);
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    SelectClipRgn(screen, rgn);
    DeleteObject(AsGdiObj(rgn));
    ReleaseDC(nullptr, screen);
  }
}

TEST(GdiThreads, ConcurrentDrawingIsSafe) {
  ASSERT_TRUE(plathost::InitScreen(64, 32, 16));
  std::thread a(Worker, 0), b(Worker, 1), c(Worker, 2);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(plathost::ReadScreenRgb().size(), 64u * 32u * 3u);
  a.join();
  b.join();
  c.join();
  // Every worker's last copy landed in its own column.
  std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
  for (int id = 0; id < 3; ++id) EXPECT_NE(rgb[(size_t(5) * 64 + id * 16 + 5) * 3], 0) << id;
}

}  // namespace
}  // namespace gditest
