// Regions: combining, classifying, moving and testing rectangle sets.
#include <cstdlib>
#include <cstring>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// Checks region handles against known answers: first a table of two-rectangle combinations, then
// moving, comparing, clipping and regions built from packed rectangle data. For the packed form,
// RandomRects makes the input for two builders, FromRects in one call and JoinedOneByOne through
// repeated RGN_OR, and the results must agree in kind, box and pixels. Rectangles are half-open:
// left and top edges belong to the region, right and bottom edges do not, which decides most of
// the sample points.
struct CombineCase {
  const char *name;
  RECT a, b;
  int mode;
  int type;
  RECT box;
  std::vector<POINT> inside, outside;
};

class Combine : public ::testing::TestWithParam<CombineCase> {};

TEST_P(Combine, GivesTheSetAndItsKind) {
  const CombineCase &c = GetParam();
  HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b), out = CreateRectRgn(0, 0, 0, 0);
  // The kind is checked twice, as CombineRgn returns it and as GetRgnBox reports it later from the
  // stored region.
  EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type);
  RECT box{};
  EXPECT_EQ(GetRgnBox(out, &box), c.type);
  EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
  for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  // The result may also be one of the operands.
  EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type);
  // By now a holds the result and no longer its first rectangle, so this step has to follow the
  // combination into out, which needed the original a.
  EXPECT_TRUE(EqualRgn(a, out));
  for (HRGN r : {a, b, out}) DeleteObject(AsGdiObj(r));
}

// XorOverlap shows how a row reads: the squares share x and y 5 to 9, so (5, 5) and (9, 9) drop
// out, while (14, 0) lies in neither square though it is inside the box 0, 0, 15, 15. In
// OrSideBySideIsOneRectangle the first ends at x 5 where the second starts, so no gap is left and
// the kind is SIMPLEREGION.
const CombineCase kCombineCases[] = {
    {"AndOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{4, 5}, {10, 10}}},
    {"AndDisjoint", {0, 0, 5, 5}, {5, 0, 10, 5}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {}, {{4, 4}, {5, 0}}},
    {"OrOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}, {9, 12}}, {{14, 0}, {0, 14}}},
    {"OrSideBySideIsOneRectangle", {0, 0, 5, 5}, {5, 0, 10, 5}, RGN_OR, SIMPLEREGION, {0, 0, 10, 5}, {{0, 0}, {9, 4}}, {{10, 0}}},
    {"DiffCutsACorner", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}}},
    {"DiffCutsAStrip", {0, 0, 10, 10}, {0, 5, 10, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 10, 5}, {{0, 4}}, {{0, 5}}},
    {"DiffOfItselfIsEmpty", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, {}, {{0, 0}}},
    {"XorOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}, {14, 0}}},
    {"CopyTakesTheFirst", {1, 2, 3, 4}, {5, 5, 15, 15}, RGN_COPY, SIMPLEREGION, {1, 2, 3, 4}, {{1, 2}}, {{5, 5}}},
};

// Row names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, Combine, ::testing::ValuesIn(kCombineCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Region, OffsetSetAndCompare) {
  HRGN r = CreateRectRgn(10, 10, 0, 0);  // swapped edges are ordered
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  // The box 0, 0, 10, 10 moves to 5, -2, 15, 8. Its new corner (5, -2) is inside and x 15, the
  // right edge, is outside.
  EXPECT_EQ(OffsetRgn(r, 5, -2), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 5, -2));
  EXPECT_FALSE(PtInRegion(r, 15, 0));
  HRGN same = CreateRectRgn(5, -2, 15, 8);
  EXPECT_TRUE(EqualRgn(r, same));
  // Same handle, new contents: an empty rectangle turns it into a NULLREGION but leaves it valid,
  // unlike the deleted region below.
  EXPECT_TRUE(SetRectRgn(same, 0, 0, 0, 0));
  EXPECT_EQ(GetRgnBox(same, &box), NULLREGION);
  EXPECT_FALSE(EqualRgn(r, same));
  DeleteObject(AsGdiObj(same));
  // A deleted region answers every call with failure.
  DeleteObject(AsGdiObj(r));
  EXPECT_EQ(GetRgnBox(r, &box), RGN_ERROR);
  EXPECT_EQ(OffsetRgn(r, 1, 1), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(r, 6, 0));
  EXPECT_EQ(CombineRgn(r, r, r, RGN_OR), RGN_ERROR);
  EXPECT_FALSE(SetRectRgn(r, 0, 0, 1, 1));
}

TEST(Region, ClipsDrawingToAComplexShape) {
  Dib d(Fmt(24), 4, -4);
  HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(2, 2, 4, 4);
  // The two squares meet just at the corner (2, 2), so no single rectangle can describe the union.
  CombineRgn(a, a, b, RGN_OR);
  EXPECT_EQ(SelectClipRgn(d.dc(), a), COMPLEXREGION);
  RECT all{0, 0, 4, 4};
  HBRUSH white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(d.dc(), &all, white);
  // The comparison is true when x and y are both in the low half or both in the high half, which
  // is the two squares. The other pixels must still be zero, as before the fill.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Get(x, y), (x < 2) == (y < 2) ? 0xFFFFFFu : 0u) << x << "," << y;
  DeleteObject(AsGdiObj(a));
  DeleteObject(AsGdiObj(b));
}

// Region data for ExtCreateRegion: the header and the rectangles after it.
std::vector<uint8_t> RegionData(const std::vector<RECT> &rects) {
  // One block without padding: the header, then nCount rectangles of sizeof(RECT) each. Its size
  // is also what callers pass as the byte count.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER h{};
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = static_cast<DWORD>(rects.size());
  std::memcpy(data.data(), &h, sizeof(h));
  // An empty vector may give a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!rects.empty()) std::memcpy(data.data() + sizeof(h), rects.data(), rects.size() * sizeof(RECT));
  return data;
}

// The caller owns the returned region. The buffer dies on return, so the region cannot depend on
// it afterwards.
HRGN FromRects(const std::vector<RECT> &rects) {
  std::vector<uint8_t> data = RegionData(rects);
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA *>(data.data()));
}

// The plain way: one rectangle region after the other joined with RGN_OR.
HRGN JoinedOneByOne(const std::vector<RECT> &rects) {
  // Starting from an empty region makes the first RGN_OR an ordinary step and gives an empty
  // region for an empty list.
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  for (const RECT &r : rects) {
    HRGN one = CreateRectRgnIndirect(&r);
    CombineRgn(all, all, one, RGN_OR);
    DeleteObject(AsGdiObj(one));
  }
  return all;
}

// Random rows of runs in band order (what a shape from a key colour is),
// optionally followed by rectangles anywhere, overlapping what is there.
std::vector<RECT> RandomRects(unsigned seed, bool thenAnywhere) {
  // A fixed seed repeats the same list, so the seed printed by a failing test is enough to
  // reproduce it with the same C library.
  std::srand(seed);
  std::vector<RECT> out;
  for (int y = 0; y < 24; y += 1 + std::rand() % 3) {
    const int bottom = y + 1 + std::rand() % 2;
    for (int x = std::rand() % 4; x < 30; x += 1 + std::rand() % 5) {
      const int right = x + 1 + std::rand() % 4;
      out.push_back(RECT{x, y, right, bottom});
      // The loop adds 1 to 5 to this, so the next run starts between right and right + 5. With
      // right = 6, x becomes 5 or 6 and the next run starts at 6 at the earliest.
      x = right - 1 + std::rand() % 2;  // touching or apart, never overlapping
    }
    // Likewise for bands: with bottom = 2, y becomes 1 and the next band starts at 2, 3 or 4,
    // never inside this one.
    y = bottom - 1;
  }
  for (int i = 0; thenAnywhere && i < 12; ++i) {
    const int x = std::rand() % 30, y = std::rand() % 24;
    // Braced values are evaluated left to right, so the width is drawn before the height and the
    // order of random numbers is fixed.
    out.push_back(RECT{x, y, x + 1 + std::rand() % 8, y + 1 + std::rand() % 8});
  }
  return out;
}

TEST(ExtCreateRegion, GivesTheUnionOfItsRectangles) {
  // The banded lists come sorted and free of overlaps; the others add 12 rectangles that break
  // both properties.
  for (bool anywhere : {false, true}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const std::vector<RECT> rects = RandomRects(seed, anywhere);
      HRGN fast = FromRects(rects), plain = JoinedOneByOne(rects);
      ASSERT_NE(fast, nullptr);
      EXPECT_TRUE(EqualRgn(fast, plain)) << "seed " << seed << (anywhere ? " anywhere" : " banded");
      RECT a{}, b{};
      // The kinds agree too, which they would not if pieces overlapped.
      EXPECT_EQ(GetRgnBox(fast, &a), GetRgnBox(plain, &b)) << "seed " << seed;
      EXPECT_TRUE(EqualRect(&a, &b));
      // The scan covers every rectangle with a margin: the largest right edge is 29 + 1 + 7 = 37
      // and the largest bottom edge 23 + 1 + 7 = 31.
      for (int y = -1; y < 34; ++y)
        for (int x = -1; x < 40; ++x) ASSERT_EQ(PtInRegion(fast, x, y), PtInRegion(plain, x, y)) << x << "," << y;
      DeleteObject(AsGdiObj(fast));
      DeleteObject(AsGdiObj(plain));
    }
  }
}

TEST(Region, DifferenceOfManyPiecesKeepsExactlyThePixelsOutside) {
  // Two shapes of many rectangles each, as key-coloured skin buttons are:
  // the difference holds a pixel exactly when the first does and the
  // second does not, and taking the pieces away one by one agrees.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // The shifted seed gives the cut its own shape. With equal seeds the two lists would match and
    // every difference would be empty.
    const std::vector<RECT> keep = RandomRects(seed, true), cut = RandomRects(seed + 100, true);
    HRGN a = FromRects(keep), b = FromRects(cut), out = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(CombineRgn(out, a, b, RGN_DIFF), RGN_ERROR);
    HRGN oneByOne = FromRects(keep);
    for (const RECT &r : cut) {
      HRGN piece = CreateRectRgnIndirect(&r);
      CombineRgn(oneByOne, oneByOne, piece, RGN_DIFF);
      DeleteObject(AsGdiObj(piece));
    }
    EXPECT_TRUE(EqualRgn(out, oneByOne)) << "seed " << seed;
    // PtInRegion gives a BOOL, so the first side is compared with 0 to make both sides plain true
    // or false.
    for (int y = -1; y < 34; ++y)
      for (int x = -1; x < 40; ++x)
        ASSERT_EQ(PtInRegion(out, x, y) != 0, PtInRegion(a, x, y) && !PtInRegion(b, x, y))
            << "seed " << seed << " at " << x << "," << y;
    for (HRGN r : {a, b, out, oneByOne}) DeleteObject(AsGdiObj(r));
  }
}

TEST(ExtCreateRegion, TouchingAndOverlappingPiecesMakeOneRectangle) {
  // Touching runs of one row, rows of equal runs, a piece inside the rest.
  HRGN r = FromRects({{0, 0, 2, 1}, {2, 0, 5, 1}, {0, 1, 5, 2}, {0, 2, 5, 4}, {1, 1, 3, 3}, {0, 0, 0, 9}});
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  const RECT whole{0, 0, 5, 4};
  EXPECT_TRUE(EqualRect(&box, &whole));
  DeleteObject(AsGdiObj(r));
  // A count of zero is valid input and gives an empty region, not a null handle.
  HRGN none = FromRects({});
  EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
  DeleteObject(AsGdiObj(none));
}

TEST(ExtCreateRegion, RefusesTransformsAndDataThatDoNotFit) {
  // One good buffer is damaged a field at a time and each field is put back before the next, so
  // every refusal has a single cause.
  std::vector<uint8_t> data = RegionData({{0, 0, 4, 4}, {4, 4, 8, 8}});
  auto *rgn = reinterpret_cast<RGNDATA *>(data.data());
  const DWORD size = static_cast<DWORD>(data.size());
  XFORM identity{1, 0, 0, 1, 0, 0};
  // Even a transform that would change nothing is refused.
  EXPECT_EQ(ExtCreateRegion(&identity, size, rgn), nullptr);
  EXPECT_EQ(ExtCreateRegion(nullptr, size - 1, rgn), nullptr);  // the last rectangle cut short
  EXPECT_EQ(ExtCreateRegion(nullptr, 16, rgn), nullptr);         // not even the header
  EXPECT_EQ(ExtCreateRegion(nullptr, size, nullptr), nullptr);
  rgn->rdh.nCount = 0xFFFFFFFFu;  // a count whose byte size overflows 32 bits
  EXPECT_EQ(ExtCreateRegion(nullptr, size, rgn), nullptr);
  rgn->rdh.nCount = 2;
  rgn->rdh.iType = 2;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, rgn), nullptr);
  rgn->rdh.iType = RDH_RECTANGLES;
  rgn->rdh.dwSize = 40;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, rgn), nullptr);
  rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
  // With all fields restored the same buffer must be accepted. (7, 7) is the last pixel of the
  // second rectangle, and (3, 5) lies below the first and left of the second.
  HRGN ok = ExtCreateRegion(nullptr, size, rgn);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(PtInRegion(ok, 7, 7));
  EXPECT_FALSE(PtInRegion(ok, 3, 5));
  DeleteObject(AsGdiObj(ok));
}

}  // namespace
}  // namespace gditest
