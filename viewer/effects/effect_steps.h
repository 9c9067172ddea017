// The geometry of the twelve transition effects as pure functions. Each
// effect's own state is a plain value; one step turns it into the step's
// copies and waits, in the order they must reach the screen, and says
// whether the effect has ended. No window or device context is involved:
// the effect classes (effect_catalogue.h) hand the copies to the window,
// and tests hand them to a plain canvas.
//
// Coordinates: W x H is the destination rectangle, pw x ph the picture. A
// copy puts the picture's w x h rectangle at (sx, sy) at (dx, dy) relative
// to the rectangle's top-left corner.
#pragma once

#include <cstdint>
#include <memory>

struct EffectGeometry {
  int32_t width = 0;          // W
  int32_t height = 0;         // H
  int32_t pictureWidth = 0;   // pw
  int32_t pictureHeight = 0;  // ph
};

struct EffectCopy {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t sx = 0;
  int32_t sy = 0;
};

// Cuts a copy to the part whose source lies inside a pw x ph picture,
// moving its destination along. False when nothing is left: the copy lies
// wholly outside, or its width or height is zero or negative.
bool ClipToPicture(EffectCopy &copy, int32_t pictureWidth, int32_t pictureHeight);

// Where a step's copies and waits go, in order.
class EffectSink {
 public:
  virtual void Copy(const EffectCopy &copy) = 0;
  virtual void Wait(uint32_t milliseconds) = 0;

 protected:
  ~EffectSink() = default;
};

// ------------------------------------------------------------ effect states
// The fields each effect adds, with the initial values its class gives them.
// A value of -1 marks a position that the first step places.

struct WipeState {
  int32_t a = 0;
};

// Slides (2 to 5), columns (11) and bands (12): a position and a step size.
struct SlideState {
  int32_t a = 0;
  int32_t s = 0;
};

// The frame effects: insets a (columns) and b (rows), step sizes c and d.
struct BoxState {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 2;
  int32_t d = 2;
};

// The spirals: ring inset a, block size s, blocks between 1 ms waits p.
struct SpiralState {
  int32_t a = 0;
  int32_t s = 8;
  int32_t p = 1;
};

// Random blocks: a grid of cells of cellSize pixels, one flag per cell.
struct RandomBlocksState {
  int32_t cellSize = 32;
  std::unique_ptr<uint32_t[]> cells;  // columns x rows flags, row by row
  int32_t columns = 0;
  int32_t rows = 0;
  int64_t clearCells = 0;  // flags still clear, so the end test needs no scan

  // Makes a clear grid for a pw x ph picture. False (and no grid) when the
  // picture has no area, when the allocation fails, or when the grid has
  // more columns or rows than the 15-bit random numbers can pick.
  bool MakeGrid(int32_t pictureWidth, int32_t pictureHeight);
};

// ------------------------------------------------------------------- steps
// Each makes one step's copies and waits and returns true when the effect
// has ended. The caller has checked that the picture has an area.

bool StepWipeDown(WipeState &s, const EffectGeometry &g, EffectSink &out);    // 0
bool StepSlideDown(SlideState &s, const EffectGeometry &g, EffectSink &out);  // 2
bool StepSlideUp(SlideState &s, const EffectGeometry &g, EffectSink &out);    // 3
bool StepSlideRight(SlideState &s, const EffectGeometry &g, EffectSink &out);  // 4
bool StepSlideLeft(SlideState &s, const EffectGeometry &g, EffectSink &out);   // 5
bool StepBoxIn(BoxState &s, const EffectGeometry &g, EffectSink &out);         // 6
bool StepBoxOut(BoxState &s, const EffectGeometry &g, EffectSink &out);        // 7
bool StepSpiralIn(SpiralState &s, const EffectGeometry &g, EffectSink &out);   // 8
bool StepSpiralOut(SpiralState &s, const EffectGeometry &g, EffectSink &out);  // 9
// random() draws the next number of the runtime's generator (0..0x7FFF).
bool StepRandomBlocks(RandomBlocksState &s, EffectSink &out, int (*random)());  // 10
bool StepColumns(SlideState &s, const EffectGeometry &g, EffectSink &out);     // 11
bool StepBands(SlideState &s, const EffectGeometry &g, EffectSink &out);       // 12
