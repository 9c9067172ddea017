#include "effects/effect_steps.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Positions are worked out in 64 bits, so a side near the 32-bit limit
// cannot overflow on its way; what reaches the sink is saturated to 32
// bits, which only ever moves a copy that lies outside the picture anyway.
int32_t Narrow(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Put(EffectSink &out, int64_t dx, int64_t dy, int64_t w, int64_t h, int64_t sx, int64_t sy) {
  out.Copy({Narrow(dx), Narrow(dy), Narrow(w), Narrow(h), Narrow(sx), Narrow(sy)});
}

// A copy that takes the picture's block at (x, y) to the same place.
void PutInPlace(EffectSink &out, int64_t x, int64_t y, int64_t w, int64_t h) { Put(out, x, y, w, h, x, y); }

// The spirals wait 1 ms after every p-th block of a side.
class BlockPacer {
 public:
  BlockPacer(EffectSink &out, int32_t p) : out_(out), p_(std::max<int32_t>(p, 1)) {}
  void AfterBlock() {
    if (k_ % p_ == p_ - 1) out_.Wait(1);
    ++k_;
  }

 private:
  EffectSink &out_;
  int64_t p_;
  int64_t k_ = 0;
};

}  // namespace

bool ClipToPicture(EffectCopy &copy, int32_t pictureWidth, int32_t pictureHeight) {
  if (copy.w <= 0 || copy.h <= 0) return false;
  const int64_t x0 = std::max<int64_t>(copy.sx, 0);
  const int64_t y0 = std::max<int64_t>(copy.sy, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{copy.sx} + copy.w, pictureWidth);
  const int64_t y1 = std::min<int64_t>(int64_t{copy.sy} + copy.h, pictureHeight);
  if (x0 >= x1 || y0 >= y1) return false;
  copy.dx = Narrow(copy.dx + (x0 - copy.sx));
  copy.dy = Narrow(copy.dy + (y0 - copy.sy));
  copy.sx = static_cast<int32_t>(x0);
  copy.sy = static_cast<int32_t>(y0);
  copy.w = static_cast<int32_t>(x1 - x0);
  copy.h = static_cast<int32_t>(y1 - y0);
  return true;
}

bool RandomBlocksState::MakeGrid(int32_t pictureWidth, int32_t pictureHeight) {
  cells.reset();
  columns = rows = 0;
  clearCells = 0;
  if (pictureWidth <= 0 || pictureHeight <= 0 || cellSize <= 0) return false;
  const int64_t c = (int64_t{cellSize} + pictureWidth - 1) / cellSize;
  const int64_t r = (int64_t{cellSize} + pictureHeight - 1) / cellSize;
  // A column or row that rand() % n can never produce would leave its
  // cells clear for ever, and the step would draw without end.
  constexpr int64_t kReachable = int64_t{0x7FFF} + 1;
  if (c > kReachable || r > kReachable) return false;
  cells.reset(new (std::nothrow) uint32_t[static_cast<size_t>(c * r)]());
  if (!cells) return false;
  columns = static_cast<int32_t>(c);
  rows = static_cast<int32_t>(r);
  clearCells = c * r;
  return true;
}

bool StepWipeDown(WipeState &s, const EffectGeometry &g, EffectSink &out) {
  s.a += 1;
  Put(out, 0, 0, g.width, s.a, 0, 0);
  return s.a >= g.pictureHeight;
}

bool StepSlideDown(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  // Held at ph, so that an odd height ends with the picture in place
  // rather than one row below it.
  s.a = Narrow(std::min<int64_t>(int64_t{s.a} + s.s, g.pictureHeight));
  Put(out, 0, 0, g.width, s.a, 0, int64_t{g.pictureHeight} - s.a);
  return s.a >= g.pictureHeight;
}

bool StepSlideUp(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  if (s.a < 0) s.a = g.pictureHeight;
  // Placed by the picture's height, so a picture lower than the
  // rectangle rises into its own area.
  Put(out, 0, s.a, g.width, int64_t{g.pictureHeight} - s.a, 0, 0);
  // An odd height would step from 1 past 0: one closing step puts the
  // picture in place.
  s.a = s.a > 0 && s.a < s.s ? 0 : s.a - s.s;
  return s.a < 0;
}

bool StepSlideRight(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  s.a = Narrow(std::min<int64_t>(int64_t{s.a} + s.s, g.pictureWidth));
  for (int64_t r = 0; r < g.pictureHeight; r += s.s) Put(out, 0, r, s.a, s.s, int64_t{g.pictureWidth} - s.a, r);
  return s.a >= g.pictureWidth;
}

bool StepSlideLeft(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  if (s.a < 0) s.a = g.pictureWidth;
  s.a = std::max(s.a - s.s, 0);
  for (int64_t r = 0; r < g.pictureHeight; r += s.s) Put(out, s.a, r, int64_t{g.pictureWidth} - s.a, s.s, 0, r);
  return s.a <= 0;
}

namespace {

// The copies both frame effects make for insets a and b: the top strip,
// the left and the right side row by row, the bottom strip.
void FrameCopies(const BoxState &s, const EffectGeometry &g, bool strips, EffectSink &out) {
  const int64_t pw = g.pictureWidth, ph = g.pictureHeight;
  const int64_t a = s.a, b = s.b;
  if (strips) PutInPlace(out, a, b, pw - 2 * a, s.d);
  for (int64_t r = b; r < ph - b; ++r) PutInPlace(out, a, r, s.c, s.d);
  for (int64_t r = b; r < ph - b; ++r) PutInPlace(out, pw - s.c - a, r, s.c, s.d);
  if (strips) PutInPlace(out, a, ph - b, pw - 2 * a, s.d);
}

}  // namespace

bool StepBoxIn(BoxState &s, const EffectGeometry &g, EffectSink &out) {
  // The strips run while b <= ph / 2 rounded up: with ph = 4k + 3 the
  // inset ph / 2 + 1 is the only one that reaches the middle row.
  FrameCopies(s, g, int64_t{s.b} <= (int64_t{g.pictureHeight} + 1) / 2, out);
  s.a += s.c;
  s.b += s.d;
  return s.a > g.pictureWidth / 2 && s.b > g.pictureHeight / 2;
}

bool StepBoxOut(BoxState &s, const EffectGeometry &g, EffectSink &out) {
  if (s.a < 0 && s.b < 0) s.a = s.b = std::min(g.pictureWidth, g.pictureHeight) / 2;
  FrameCopies(s, g, s.b >= 0 && s.b <= g.pictureHeight / 2, out);
  // An odd start would step from 1 past 0 and leave the outer ring out:
  // one closing step draws it.
  s.a = s.a > 0 && s.a < s.c ? 0 : s.a - s.c;
  s.b = s.b > 0 && s.b < s.d ? 0 : s.b - s.d;
  return s.a < 0 && s.b < 0;
}

bool StepSpiralIn(SpiralState &s, const EffectGeometry &g, EffectSink &out) {
  const int64_t pw = g.pictureWidth, ph = g.pictureHeight, a = s.a, n = s.s;
  if (a <= ph / 2 && a < pw - a) {
    BlockPacer pace(out, s.p);
    for (int64_t u = a; u < pw - a; u += n) {
      PutInPlace(out, u, a, n, n);
      pace.AfterBlock();
    }
  }
  out.Wait(1);
  {
    BlockPacer pace(out, s.p);
    for (int64_t v = a; v <= ph - a; v += n) {
      PutInPlace(out, pw - n - a, v, n, n);
      pace.AfterBlock();
    }
  }
  if (a <= ph / 2 && pw - a >= a) {
    BlockPacer pace(out, s.p);
    for (int64_t u = pw - a; u >= a; u -= n) {
      PutInPlace(out, u - n, ph - a, n, n);
      pace.AfterBlock();
    }
  }
  {
    BlockPacer pace(out, s.p);
    for (int64_t v = ph - n - a; v >= a; v -= n) {
      PutInPlace(out, a, v, n, n);
      pace.AfterBlock();
    }
  }
  s.a = Narrow(a + n);
  if (s.a < pw / 2 + 1 && s.a < ph / 2 + 1) return false;
  // The rings have met: the middle band closes the picture.
  PutInPlace(out, 0, ph / 2, pw, n);
  return true;
}

bool StepSpiralOut(SpiralState &s, const EffectGeometry &g, EffectSink &out) {
  if (s.a < 0) s.a = std::min(g.pictureWidth, g.pictureHeight) / 2;
  const int64_t pw = g.pictureWidth, ph = g.pictureHeight, a = s.a, n = s.s;
  if (a <= ph / 2) {
    BlockPacer pace(out, s.p);
    for (int64_t u = pw - a; u > n + a; u -= n) {
      PutInPlace(out, u - n, a, n, n);
      pace.AfterBlock();
    }
  }
  {
    BlockPacer pace(out, s.p);
    for (int64_t v = a; v <= ph - a; v += n) {
      PutInPlace(out, a, v, n, n);
      pace.AfterBlock();
    }
  }
  if (a <= ph / 2 && a <= pw - a) {
    BlockPacer pace(out, s.p);
    for (int64_t u = a; u <= pw - a; u += n) {
      PutInPlace(out, u, ph - a, n, n);
      pace.AfterBlock();
    }
  }
  out.Wait(1);
  {
    BlockPacer pace(out, s.p);
    for (int64_t v = ph - a; v >= a - n; v -= n) {
      PutInPlace(out, pw - a, v, n, n);
      pace.AfterBlock();
    }
  }
  s.a = s.a > 0 && s.a < s.s ? 0 : s.a - s.s;
  return s.a < 0;
}

bool StepRandomBlocks(RandomBlocksState &s, EffectSink &out, int (*random)()) {
  // No grid (a failed allocation) counts as a grid without clear cells.
  if (!s.cells || s.clearCells <= 0) return true;
  int64_t i = 0, j = 0;
  do {
    i = random() % s.columns;
    j = random() % s.rows;
  } while (s.cells[static_cast<size_t>(i + int64_t{s.columns} * j)] != 0);
  s.cells[static_cast<size_t>(i + int64_t{s.columns} * j)] = 1;
  --s.clearCells;
  const int64_t n = s.cellSize;
  PutInPlace(out, n * i, n * j, n, n);
  return s.clearCells == 0;
}

bool StepColumns(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  constexpr int64_t kStrip = 16;
  const int64_t pw = g.pictureWidth, ph = g.pictureHeight;
  const int64_t strips = (pw + kStrip - 1) / kStrip;
  // Held at ph, as in the slide down, so odd heights end in place.
  s.a = Narrow(std::min<int64_t>(int64_t{s.a} + s.s, ph));
  for (int64_t i = 0; i < strips; i += 2) Put(out, kStrip * i, 0, kStrip, s.a, kStrip * i, ph - s.a);
  // Placed by the picture's height: the strips rise into the picture's
  // own area however high the rectangle is.
  for (int64_t i = 1; i < strips; i += 2) Put(out, kStrip * i, ph - s.a, kStrip, s.a, kStrip * i, 0);
  return s.a >= ph;
}

bool StepBands(SlideState &s, const EffectGeometry &g, EffectSink &out) {
  const int64_t pw = g.pictureWidth, ph = g.pictureHeight;
  s.a = Narrow(std::min<int64_t>(int64_t{s.a} + s.s, pw));
  int64_t k = 0;
  for (int64_t r = 0; r < ph; r += s.s, ++k) {
    // Odd bands are placed by the picture's width, as the even ones are.
    if (k % 2 == 0)
      Put(out, 0, r, s.a, s.s, pw - s.a, r);
    else
      Put(out, pw - s.a, r, s.a, s.s, 0, r);
  }
  out.Wait(40);
  return s.a >= pw;
}
