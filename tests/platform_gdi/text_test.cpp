// Text with the real font: measurement, drawing, alignment and clipping.
#include "gdi_fixture.h"

#include <set>

namespace gditest {
namespace {

// Measures text and draws it on small bitmaps, then compares the reported sizes with each other
// and with the pixels that changed. Expected values are mostly bounds and relations, so they do
// not depend on exact glyph shapes. FindInk treats every pixel that is not pure white as text, so
// the drawing tests fill the bitmap with white before each drawing they search.
SIZE Extent(HDC dc, const char16_t *text) {
  SIZE s{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &s));
  return s;
}

TEST(Text, TheDefaultFontIsProportionalAndAboutTwelvePixelsHigh) {
  Dib d(Fmt(24), 8, 8);
  SIZE w = Extent(d.dc(), u"W"), i = Extent(d.dc(), u"i");
  EXPECT_GT(w.cx, i.cx);
  EXPECT_GT(i.cx, 0);
  EXPECT_GE(w.cy, 11);
  EXPECT_LE(w.cy, 14);
  EXPECT_EQ(Extent(d.dc(), u"").cx, 0);
}

TEST(Text, PartialExtentsAndFitCount) {
  Dib d(Fmt(24), 8, 8);
  const char16_t text[] = u"Hello";
  int dx[5] = {};
  int fit = -1;
  SIZE size{};
  ASSERT_TRUE(GetTextExtentExPointW(d.dc(), text, 5, 1000, &fit, dx, &size));
  // Each dx entry is the width from the start through that character, so the entries rise and the
  // last equals the whole width.
  EXPECT_EQ(fit, 5);
  EXPECT_EQ(dx[4], size.cx);
  for (int k = 1; k < 5; ++k) EXPECT_GT(dx[k], dx[k - 1]);
  // The fit count stops at the last character that still ends inside.
  ASSERT_TRUE(GetTextExtentExPointW(d.dc(), text, 5, dx[2], &fit, nullptr, nullptr));
  // A limit equal to the end of the third character still includes it; one pixel less, below,
  // leaves two.
  EXPECT_EQ(fit, 3);
  ASSERT_TRUE(GetTextExtentExPointW(d.dc(), text, 5, dx[2] - 1, &fit, nullptr, nullptr));
  EXPECT_EQ(fit, 2);
  EXPECT_FALSE(GetTextExtentExPointW(d.dc(), text, -1, 0, nullptr, nullptr, nullptr));
}

TEST(Text, FontsFollowHeightAndWeight) {
  Dib d(Fmt(24), 8, 8);
  // Measured before any font is selected, as the base for both comparisons.
  SIZE normal = Extent(d.dc(), u"Bold text");
  LOGFONTW lf{};
  // A positive height asks for the height of the whole cell, so the extent must be exactly 24. The
  // 0 below asks for the default height, leaving weight as the difference.
  lf.lfHeight = 24;
  HFONT big = CreateFontIndirectW(&lf);
  lf.lfHeight = 0;
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(d.dc(), AsGdiObj(big));
  EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(Extent(d.dc(), u"Bold text").cy, 24);
  EXPECT_GT(Extent(d.dc(), u"Bold text").cx, normal.cx);
  SelectObject(d.dc(), AsGdiObj(bold));
  EXPECT_FALSE(DeleteObject(AsGdiObj(bold)));  // selected
  EXPECT_GT(Extent(d.dc(), u"Bold text").cx, normal.cx);
  // Putting the first font back releases the bold one, so both deletions can now succeed.
  SelectObject(d.dc(), old);
  EXPECT_TRUE(DeleteObject(AsGdiObj(big)));
  EXPECT_TRUE(DeleteObject(AsGdiObj(bold)));
}

// Columns and rows the text touched: pixels that are no longer white.
struct Ink {
  // Starting values for an empty search: any pixel replaces them, and right stays -1 when nothing
  // was drawn.
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  std::set<uint32_t> colours;
};

Ink FindInk(const Dib &d, int w, int h) {
  Ink ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = d.Get(x, y);
      if (p == 0xFFFFFF) continue;
      ink.colours.insert(p);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

TEST(Text, DrawTextCentresOneLineAndBlendsTheEdges) {
  Dib d(Fmt(24), 80, -30);
  d.Fill(0xFFFFFF);
  SetBkMode(d.dc(), TRANSPARENT);
  SetTextColor(d.dc(), RGB(0, 0, 0));
  RECT rc{0, 0, 80, 30};
  // DT_CALCRECT overwrites the rectangle it gets, so it works on a copy and rc keeps the full area
  // for the real drawing.
  RECT calc = rc;
  int h = DrawTextW(d.dc(), u"Wi", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  SIZE s = Extent(d.dc(), u"Wi");
  EXPECT_EQ(h, s.cy);
  EXPECT_EQ(calc.right, s.cx);
  EXPECT_EQ(calc.bottom, s.cy);
  EXPECT_EQ(FindInk(d, 80, 30).right, -1);  // DT_CALCRECT draws nothing

  EXPECT_EQ(DrawTextW(d.dc(), u"Wi", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE), s.cy);
  Ink ink = FindInk(d, 80, 30);
  // The corner of the centred text box. Ink may start one pixel left of it, but not above it.
  int boxLeft = (80 - s.cx) / 2, boxTop = (30 - s.cy) / 2;
  EXPECT_GE(ink.left, boxLeft - 1);
  EXPECT_LE(ink.right, boxLeft + s.cx);
  EXPECT_GE(ink.top, boxTop);
  EXPECT_LE(ink.bottom, boxTop + s.cy);
  // Anti-aliased: colours between black and white appear.
  EXPECT_GT(ink.colours.size(), 2u);

  // Without this the centred text would still be there and FindInk would report both drawings
  // together.
  d.Fill(0xFFFFFF);
  DrawTextW(d.dc(), u"Wi", -1, &rc, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  ink = FindInk(d, 80, 30);
  EXPECT_GE(ink.left, 80 - s.cx - 1);
  EXPECT_GE(ink.top, 30 - s.cy);
}

TEST(Text, ExtTextOutFillsOpaqueAndClips) {
  Dib d(Fmt(24), 40, -20);
  d.Fill(0xFFFFFF);
  SetBkColor(d.dc(), RGB(0, 0, 255));
  RECT box{2, 2, 10, 8};
  // ETO_OPAQUE with no text fills the rectangle with the background colour.
  EXPECT_TRUE(ExtTextOutW(d.dc(), 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  // COLORREF keeps red in its low byte, while Get returns red in the high one, so blue reads as
  // 0x0000FF. (9, 7) is the last pixel filled.
  EXPECT_EQ(d.Get(2, 2), 0x0000FFu);
  EXPECT_EQ(d.Get(9, 7), 0x0000FFu);
  EXPECT_EQ(d.Get(10, 8), 0xFFFFFFu);

  d.Fill(0xFFFFFF);
  // Keeps the blue background from being painted behind the letters, where it would count as ink.
  SetBkMode(d.dc(), TRANSPARENT);
  SetTextColor(d.dc(), RGB(255, 0, 0));
  RECT clip{0, 0, 5, 20};
  EXPECT_TRUE(ExtTextOutW(d.dc(), 0, 0, ETO_CLIPPED, &clip, u"HHHH", 4, nullptr));
  Ink ink = FindInk(d, 40, 20);
  // Some ink must appear, or the clipping check after it would pass on an empty bitmap.
  EXPECT_GE(ink.right, 0);
  EXPECT_LT(ink.right, 5);
  EXPECT_TRUE(ink.colours.count(0xFF0000));  // full coverage shows the text colour
}

}  // namespace
}  // namespace gditest
