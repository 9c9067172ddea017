// Regions: combining, classifying, moving and testing rectangle sets.
#include "gdi_fixture.h"

namespace gditest {
namespace {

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
  EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type);
  RECT box{};
  EXPECT_EQ(GetRgnBox(out, &box), c.type);
  EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
  for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
  // The result may also be one of the operands.
  EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type);
  EXPECT_TRUE(EqualRgn(a, out));
  for (HRGN r : {a, b, out}) DeleteObject(AsGdiObj(r));
}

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

INSTANTIATE_TEST_SUITE_P(Modes, Combine, ::testing::ValuesIn(kCombineCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Region, OffsetSetAndCompare) {
  HRGN r = CreateRectRgn(10, 10, 0, 0);  // swapped edges are ordered
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(OffsetRgn(r, 5, -2), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 5, -2));
  EXPECT_FALSE(PtInRegion(r, 15, 0));
  HRGN same = CreateRectRgn(5, -2, 15, 8);
  EXPECT_TRUE(EqualRgn(r, same));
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
  CombineRgn(a, a, b, RGN_OR);
  EXPECT_EQ(SelectClipRgn(d.dc(), a), COMPLEXREGION);
  RECT all{0, 0, 4, 4};
  HBRUSH white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(d.dc(), &all, white);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Get(x, y), (x < 2) == (y < 2) ? 0xFFFFFFu : 0u) << x << "," << y;
  DeleteObject(AsGdiObj(a));
  DeleteObject(AsGdiObj(b));
}

}  // namespace
}  // namespace gditest
