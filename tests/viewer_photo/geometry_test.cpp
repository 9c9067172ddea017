// Layout and pan on the plain geometry value, without any window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "photo/photo_geometry.h"

namespace {

constexpr double kIn = 1.5;
constexpr double kOut = 0.667;

// The source correction the BMP photo's Render makes: the region it shows
// stays inside the picture.
void ClampSource(PhotoGeometry &g, int W, int H) {
  const int sw = std::clamp<int>(int(std::trunc(g.bufferWidth / g.zoom)), 1, W);
  const int sh = std::clamp<int>(int(std::trunc(g.bufferHeight / g.zoom)), 1, H);
  if (g.sourceX + sw > W) g.sourceX = W - sw;
  if (g.sourceY + sh > H) g.sourceY = H - sh;
  g.sourceX = std::max(g.sourceX, 0);
  g.sourceY = std::max(g.sourceY, 0);
}

// The picture rectangle the window shows, in picture pixels, from the
// turned buffer's mapping: 90 puts source (x, y) at column y of row w-1-x,
// 180 at column w-1-x of row h-1-y, 270 at column h-1-y of row x.
struct View {
  double x0, x1, y0, y1;
  double CentreX() const { return (x0 + x1) / 2; }
  double CentreY() const { return (y0 + y1) / 2; }
};
View Visible(const PhotoGeometry &g, int cw, int ch) {
  const double Z = g.zoom;
  // Window columns and rows in the turned buffer's coordinates.
  const double c0 = g.scrollX - g.placementX, c1 = c0 + cw;
  const double r0 = g.scrollY - g.placementY, r1 = r0 + ch;
  const double bw = g.bufferWidth, bh = g.bufferHeight;
  switch (g.rotation) {
    case 0: return {g.sourceX + c0 / Z, g.sourceX + c1 / Z, g.sourceY + r0 / Z, g.sourceY + r1 / Z};
    case 90: return {g.sourceX + (bw - r1) / Z, g.sourceX + (bw - r0) / Z, g.sourceY + c0 / Z, g.sourceY + c1 / Z};
    case 180:
      return {g.sourceX + (bw - c1) / Z, g.sourceX + (bw - c0) / Z, g.sourceY + (bh - r1) / Z, g.sourceY + (bh - r0) / Z};
    default: return {g.sourceX + r0 / Z, g.sourceX + r1 / Z, g.sourceY + (bh - c1) / Z, g.sourceY + (bh - c0) / Z};
  }
}

PhotoGeometry Fit(int W, int H, int cw, int ch, int rotation) {
  PhotoGeometry g;
  g.rotation = rotation;
  LayoutGeometry(g, W, H, cw, ch, 1.0);
  return g;
}

// ------------------------------------------------------------ worked examples

// A 640 x 480 picture in 240 x 320, step by step: each row lays out the
// geometry the previous one left, by its factor (the first one fits).
struct WorkedStep {
  const char *what;
  double factor;
  PhotoGeometry expected;  // zoom, rotation, source, scroll, placement, buffer
};

TEST(LayoutWorkedExample, FitsZoomsAndCutsA640x480PictureIn240x320) {
  const WorkedStep steps[] = {
      {"fitted", 1.0, {0.375, 0, 0, 0, 0, 0, 0, 70, 240, 180}},
      // 360 x 270 is not beyond the window both ways, so it is not cut; the
      // horizontal search keeps (320, 240) at the centre.
      {"zoomed in once", kIn, {0.5625, 0, 0, 0, 60, 0, 0, 25, 360, 270}},
      // 540 x 405 is beyond both ways, cut to 426 x 320, rounded to 428.
      {"zoomed in twice", kIn, {0.84375, 0, 134, 51, 37, 0, 0, 0, 428, 320}},
  };
  PhotoGeometry g;
  for (const WorkedStep &step : steps) {
    LayoutGeometry(g, 640, 480, 240, 320, step.factor);
    EXPECT_EQ(g, step.expected) << step.what;
  }
}

TEST(LayoutWorkedExample, QuarterTurnFitUsesTheTurnedWindow) {
  for (int rotation : {90, 270}) {
    const PhotoGeometry g = Fit(640, 480, 240, 320, rotation);
    EXPECT_DOUBLE_EQ(g.zoom, 0.5);
    EXPECT_EQ(g.bufferWidth, 320);
    EXPECT_EQ(g.bufferHeight, 240);
    EXPECT_EQ(g.placementX, 0);
    EXPECT_EQ(g.placementY, 0);
    const PhotoRect r = ImageRectOf(g);
    EXPECT_EQ(r.right - r.left, 240);  // the turned buffer is 240 wide
    EXPECT_EQ(r.bottom - r.top, 320);
  }
}

TEST(LayoutWorkedExample, FittedSideBelowOnePixelBecomesOne) {
  // 1 x 5000 in 240 x 320: (1 x 320) / 5000 is 0 pixels wide.
  const PhotoGeometry g = Fit(1, 5000, 240, 320, 0);
  EXPECT_EQ(g.bufferWidth, 4);
  EXPECT_EQ(g.bufferHeight, 320);
  // Shown whole, 320 / 5000, not at the 400 % of its 4-pixel buffer width.
  EXPECT_DOUBLE_EQ(g.zoom, 320.0 / 5000);
  // The thinnest pictures: a line across the window, a column down it.
  const PhotoGeometry wide = Fit(65535, 1, 240, 320, 0);
  EXPECT_EQ(wide.bufferWidth, 240);
  EXPECT_EQ(wide.bufferHeight, 2);
  EXPECT_DOUBLE_EQ(wide.zoom, 240.0 / 65535);
  const PhotoGeometry tall = Fit(1, 65535, 240, 320, 0);
  EXPECT_EQ(tall.bufferWidth, 4);
  EXPECT_EQ(tall.bufferHeight, 320);
  EXPECT_DOUBLE_EQ(tall.zoom, 320.0 / 65535);
  // A window of no size still gives a buffer.
  const PhotoGeometry none = Fit(640, 480, 0, 0, 0);
  EXPECT_GE(none.bufferWidth, 1);
  EXPECT_GE(none.bufferHeight, 1);
}

TEST(LayoutWorkedExample, OrdinaryPortraitKeepsTheWidthZoom) {
  // 479 x 641 in 240 x 320: 239 columns rounded up to 240, zoom 240 / 479;
  // the picture is shown 321 rows tall in its 320-row buffer, as the
  // width's rounding always allows.
  const PhotoGeometry g = Fit(479, 641, 240, 320, 0);
  EXPECT_EQ(g.bufferWidth, 240);
  EXPECT_EQ(g.bufferHeight, 320);
  EXPECT_DOUBLE_EQ(g.zoom, 240.0 / 479);
}

TEST(LayoutWorkedExample, ProductsDoNotWrapIn32Bits) {
  // W x ah = 9,000,000,000 and H x aw = 8,000,000,000 both wrap 32 bits.
  const PhotoGeometry g = Fit(3000000, 2000000, 4000, 3000, 0);
  EXPECT_EQ(g.bufferWidth, 4000);
  EXPECT_EQ(g.bufferHeight, 2666);
  EXPECT_EQ(g.placementY, (3000 - 2666) / 2);
}

// ------------------------------------------------------------ tables

struct Case {
  const char *name;
  int width, height;
  int cw, ch;
};
const Case kCases[] = {
    {"pic640x480_in240x320", 640, 480, 240, 320}, {"pic1x1_in240x320", 1, 1, 240, 320},
    {"pic3x7_in240x320", 3, 7, 240, 320},         {"pic641x479_in240x320", 641, 479, 240, 320},
    {"pic1x5000_in240x320", 1, 5000, 240, 320},   {"pic641x479_in320x240", 641, 479, 320, 240},
    {"pic3x7_in101x67", 3, 7, 101, 67},           {"pic4000x3000_in800x480", 4000, 3000, 800, 480},
    {"pic479x641_in240x320", 479, 641, 240, 320},
    // Thin: beyond any window one way, a few pixels the other.
    {"pic65535x1_in240x320", 65535, 1, 240, 320}, {"pic1x65535_in240x320", 1, 65535, 240, 320},
    {"pic100000x10_in240x320", 100000, 10, 240, 320}, {"pic100000x100_in240x320", 100000, 100, 240, 320},
};

struct Param {
  Case c;
  int rotation;
};
std::string ParamName(const testing::TestParamInfo<Param> &info) {
  return std::string(info.param.c.name) + "_r" + std::to_string(info.param.rotation);
}
std::vector<Param> AllParams() {
  std::vector<Param> v;
  for (const Case &c : kCases)
    for (int r : {0, 90, 180, 270}) v.push_back({c, r});
  return v;
}

class LayoutTable : public testing::TestWithParam<Param> {};

TEST_P(LayoutTable, FitShowsTheWholePictureCentredInTheWindow) {
  const auto [c, rotation] = GetParam();
  const PhotoGeometry g = Fit(c.width, c.height, c.cw, c.ch, rotation);
  const bool straight = rotation % 180 == 0;
  const int aw = straight ? c.cw : c.ch, ah = straight ? c.ch : c.cw;
  EXPECT_EQ(g.bufferWidth % 4, 0);
  EXPECT_EQ(g.bufferHeight % (straight ? 2 : 4), 0);
  // Fitted: the buffer fills one direction of the window (up to rounding)
  // and stays inside the other.
  EXPECT_LE(g.bufferWidth, aw + 3);
  EXPECT_LE(g.bufferHeight, ah + 3);
  EXPECT_TRUE(g.bufferWidth >= aw || g.bufferHeight >= ah - 1 || g.bufferWidth <= 4);
  // The zoom is the buffer width rounded up to whole words over the
  // picture's width; that may show the picture a few rows taller than its
  // buffer. Only where it would lose more than a sixteenth of the picture
  // (a picture a few pixels wide) is it the buffer height over its height.
  const double byWidth = double(g.bufferWidth) / c.width;
  const double rowsByWidth = std::trunc(byWidth * c.height);
  if (rowsByWidth - g.bufferHeight <= rowsByWidth / 16) {
    EXPECT_DOUBLE_EQ(g.zoom, byWidth);
  } else {
    EXPECT_DOUBLE_EQ(g.zoom, double(g.bufferHeight) / c.height);
  }
  EXPECT_LE(std::trunc(g.zoom * c.width), g.bufferWidth);
  EXPECT_LE(std::trunc(g.zoom * c.height), g.bufferHeight + g.bufferHeight / 15 + 1);
  const PhotoRect r = ImageRectOf(g);
  EXPECT_EQ(r.left, std::max(0, (c.cw - (r.right - r.left)) / 2));
  EXPECT_EQ(r.top, std::max(0, (c.ch - (r.bottom - r.top)) / 2));
  EXPECT_EQ(g.sourceX, 0);
  EXPECT_EQ(g.sourceY, 0);
  EXPECT_EQ(g.scrollX, 0);
  EXPECT_EQ(g.scrollY, 0);
}

// The picture point under the window's centre stays there across zoom
// steps, on each axis where the zoomed picture reaches past the window on
// both sides of that point.
TEST_P(LayoutTable, CentrePointStaysAcrossZoomSteps) {
  const auto [c, rotation] = GetParam();
  PhotoGeometry g = Fit(c.width, c.height, c.cw, c.ch, rotation);
  const bool straight = rotation % 180 == 0;
  // Half the window, along the picture's x and y axes.
  const double halfX = (straight ? c.cw : c.ch) / 2.0, halfY = (straight ? c.ch : c.cw) / 2.0;
  int checked = 0;
  const auto step = [&](double factor) {
    const View before = Visible(g, c.cw, c.ch);
    LayoutGeometry(g, c.width, c.height, c.cw, c.ch, factor);
    ClampSource(g, c.width, c.height);
    const View after = Visible(g, c.cw, c.ch);
    // Truncations in the centre point and the one-pixel search steps: up
    // to two display pixels and two picture pixels.
    const double tolerance = 2.0 + 2.0 / g.zoom;
    const double px = before.CentreX(), py = before.CentreY();
    if (px - halfX / g.zoom > tolerance && px + halfX / g.zoom < c.width - tolerance) {
      EXPECT_NEAR(after.CentreX(), px, tolerance) << "x at zoom " << g.zoom;
      ++checked;
    }
    if (py - halfY / g.zoom > tolerance && py + halfY / g.zoom < c.height - tolerance) {
      EXPECT_NEAR(after.CentreY(), py, tolerance) << "y at zoom " << g.zoom;
      ++checked;
    }
  };
  while (g.zoom < 16.0) step(kIn);
  while (std::trunc(c.width * g.zoom) > 4 && std::trunc(c.height * g.zoom) > 4) step(kOut);
  if (c.width >= 100) {
    EXPECT_GT(checked, 0);
  }
}

// However far a picture is zoomed in, its buffer holds no more pixels than
// the bound allows (before rounding to whole words), or no more than the
// window: the display buffer, its turned copy and the bitmap drawn from
// them stay a few times the window's size.
TEST_P(LayoutTable, BuffersStayWithinTheBound) {
  const auto [c, rotation] = GetParam();
  PhotoGeometry g = Fit(c.width, c.height, c.cw, c.ch, rotation);
  while (g.zoom < 16.0) {
    LayoutGeometry(g, c.width, c.height, c.cw, c.ch, kIn);
    const uint64_t w = g.bufferWidth, h = g.bufferHeight;
    EXPECT_LE((w - 3) * (h > 3 ? h - 3 : 0), BufferBound(c.cw, c.ch)) << w << " x " << h << " at zoom " << g.zoom;
  }
}

// Dragging as far as it goes in each direction reaches that edge of the
// picture and comes back to the other; the scroll position never leaves
// the buffer.
TEST_P(LayoutTable, PanReachesEveryEdgeAndBack) {
  const auto [c, rotation] = GetParam();
  PhotoGeometry g = Fit(c.width, c.height, c.cw, c.ch, rotation);
  for (int i = 0; i < 4; ++i) {
    LayoutGeometry(g, c.width, c.height, c.cw, c.ch, kIn);
    ClampSource(g, c.width, c.height);
  }
  const bool straight = rotation % 180 == 0;
  const int shownW = straight ? g.bufferWidth : g.bufferHeight;  // along the window's x
  const int shownH = straight ? g.bufferHeight : g.bufferWidth;
  const double tol = 1.0 + 2.0 / g.zoom;
  const auto dragUntilStill = [&](int dx, int dy) {
    for (int i = 0; i < 100000; ++i) {
      const PhotoGeometry before = g;
      if (PanGeometry(g, c.cw, c.ch, dx, dy)) ClampSource(g, c.width, c.height);
      EXPECT_GE(g.scrollX, 0);
      EXPECT_GE(g.scrollY, 0);
      if (shownW >= c.cw) {
        EXPECT_LE(g.scrollX, shownW - c.cw);
      }
      if (shownH >= c.ch) {
        EXPECT_LE(g.scrollY, shownH - c.ch);
      }
      if (g == before) return;
    }
    ADD_FAILURE() << "drag never came to rest";
  };
  // Window x runs along picture x at 0, against it at 180, along y at 90
  // and against y at 270; window y runs along y at 0, against it at 180,
  // against x at 90 and along x at 270.
  const auto windowX = [&](const View &v, bool far) {
    switch (rotation) {
      case 0: return far ? v.x1 - c.width : v.x0;
      case 180: return far ? v.x0 : v.x1 - c.width;
      case 90: return far ? v.y1 - c.height : v.y0;
      default: return far ? v.y0 : v.y1 - c.height;
    }
  };
  const auto windowY = [&](const View &v, bool far) {
    switch (rotation) {
      case 0: return far ? v.y1 - c.height : v.y0;
      case 180: return far ? v.y0 : v.y1 - c.height;
      case 90: return far ? v.x0 : v.x1 - c.width;
      default: return far ? v.x1 - c.width : v.x0;
    }
  };
  const int big = 97;  // larger than a scroll step, not a divisor of sizes
  if (shownW >= c.cw) {
    dragUntilStill(big, 0);
    EXPECT_NEAR(windowX(Visible(g, c.cw, c.ch), true), 0.0, tol) << "right edge";
    dragUntilStill(-big, 0);
    EXPECT_NEAR(windowX(Visible(g, c.cw, c.ch), false), 0.0, tol) << "left edge";
  }
  if (shownH >= c.ch) {
    dragUntilStill(0, big);
    EXPECT_NEAR(windowY(Visible(g, c.cw, c.ch), true), 0.0, tol) << "bottom edge";
    dragUntilStill(0, -big);
    EXPECT_NEAR(windowY(Visible(g, c.cw, c.ch), false), 0.0, tol) << "top edge";
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, LayoutTable, testing::ValuesIn(AllParams()), ParamName);

TEST(Pan, NarrowFittedBufferResetsSourceWithoutRendering) {
  PhotoGeometry g = Fit(300, 640, 240, 320, 0);  // 152 x 320 in 240 x 320
  ASSERT_EQ(g.bufferWidth, 152);
  g.sourceX = 7;
  EXPECT_TRUE(PanGeometry(g, 240, 320, 5, 0));  // source x to 0...
  EXPECT_EQ(g.sourceX, 0);
  EXPECT_FALSE(PanGeometry(g, 240, 320, 5, 0));  // ...and no render when it is there
  EXPECT_EQ(g.scrollX, 0);
}

TEST(Pan, SmallDragsOnlyScroll) {
  PhotoGeometry g = Fit(640, 480, 240, 320, 0);
  LayoutGeometry(g, 640, 480, 240, 320, kIn);
  LayoutGeometry(g, 640, 480, 240, 320, kIn);  // 428 x 320, scroll 37
  const PhotoGeometry before = g;
  EXPECT_FALSE(PanGeometry(g, 240, 320, 10, 0));
  EXPECT_EQ(g.scrollX, before.scrollX + 10);
  EXPECT_FALSE(PanGeometry(g, 240, 320, -10, 0));
  EXPECT_EQ(g, before);
  // A drag past the buffer's edge moves the source and re-renders.
  EXPECT_TRUE(PanGeometry(g, 240, 320, -50, 0));
  EXPECT_EQ(g.scrollX, 0);
  EXPECT_EQ(g.sourceX, before.sourceX + int(std::trunc(-50 / 0.84375)));
}

}  // namespace
