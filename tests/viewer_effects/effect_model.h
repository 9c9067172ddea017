// A plain model of the screen for effect steps: a canvas the size of the
// picture that records, for every pixel a copy reaches, which picture pixel
// it shows. A copy is cut by the same rule the window uses (only the part
// whose source lies inside the picture); any pixel put outside the
// picture's own area is counted as a stray.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/effect_steps.h"

namespace effect_test {

class Canvas final : public EffectSink {
 public:
  Canvas(int pictureWidth, int pictureHeight)
      : pw_(pictureWidth), ph_(pictureHeight), shown_(size_t(pictureWidth) * size_t(pictureHeight), -1) {}

  void Copy(const EffectCopy &copy) override {
    ++copies;
    EffectCopy part = copy;
    if (!ClipToPicture(part, pw_, ph_)) return;
    ++drawn;
    for (int y = 0; y < part.h; ++y) {
      for (int x = 0; x < part.w; ++x) {
        const int64_t dx = int64_t{part.dx} + x, dy = int64_t{part.dy} + y;
        if (dx < 0 || dy < 0 || dx >= pw_ || dy >= ph_) {
          ++strays;
          continue;
        }
        shown_[size_t(dy) * size_t(pw_) + size_t(dx)] = (part.sy + y) * pw_ + (part.sx + x);
      }
    }
  }
  void Wait(uint32_t milliseconds) override {
    ++waits;
    waitedMs += milliseconds;
  }

  // The picture pixel shown at (x, y), or -1 where nothing was drawn.
  int Shown(int x, int y) const { return shown_[size_t(y) * size_t(pw_) + size_t(x)]; }
  // True when every pixel of [0, w) x [0, h) shows its own picture pixel.
  bool ShowsPictureIn(int w, int h) const {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Shown(x, y) != y * pw_ + x) return false;
    return true;
  }

  int64_t copies = 0;  // copies asked for
  int64_t drawn = 0;   // copies with something left after cutting
  int64_t strays = 0;
  int64_t waits = 0;
  int64_t waitedMs = 0;

 private:
  int pw_, ph_;
  std::vector<int> shown_;
};

// The classic runtime generator (seed * 214013 + 2531011, bits 16..30),
// never seeded: 41, 18467, 6334, ...
inline int ClassicRand() {
  static uint32_t seed = 1;
  seed = seed * 214013u + 2531011u;
  return int((seed >> 16) & 0x7FFF);
}

// One effect's state as its class starts it, and its step.
class EffectModel {
 public:
  virtual ~EffectModel() = default;
  virtual bool Step(const EffectGeometry &g, EffectSink &out) = 0;
};

template <typename State>
class SteppedModel final : public EffectModel {
 public:
  using Function = bool (*)(State &, const EffectGeometry &, EffectSink &);
  SteppedModel(State initial, Function f) : state(initial), f_(f) {}
  bool Step(const EffectGeometry &g, EffectSink &out) override { return f_(state, g, out); }
  State state;

 private:
  Function f_;
};

class RandomBlocksModel final : public EffectModel {
 public:
  explicit RandomBlocksModel(const EffectGeometry &g, int (*random)()) : random_(random) {
    state.MakeGrid(g.pictureWidth, g.pictureHeight);
  }
  bool Step(const EffectGeometry &, EffectSink &out) override { return StepRandomBlocks(state, out, random_); }
  RandomBlocksState state;

 private:
  int (*random_)();
};

// The initial values each effect class gives its fields.
inline std::unique_ptr<EffectModel> MakeModel(int index, const EffectGeometry &g, int (*random)() = ClassicRand) {
  switch (index) {
    case 0: return std::make_unique<SteppedModel<WipeState>>(WipeState{0}, StepWipeDown);
    case 2: return std::make_unique<SteppedModel<SlideState>>(SlideState{0, 2}, StepSlideDown);
    case 3: return std::make_unique<SteppedModel<SlideState>>(SlideState{-1, 2}, StepSlideUp);
    case 4: return std::make_unique<SteppedModel<SlideState>>(SlideState{0, 4}, StepSlideRight);
    case 5: return std::make_unique<SteppedModel<SlideState>>(SlideState{-1, 4}, StepSlideLeft);
    case 6: return std::make_unique<SteppedModel<BoxState>>(BoxState{0, 0, 2, 2}, StepBoxIn);
    case 7: return std::make_unique<SteppedModel<BoxState>>(BoxState{-1, -1, 2, 2}, StepBoxOut);
    case 8: return std::make_unique<SteppedModel<SpiralState>>(SpiralState{0, 8, 1}, StepSpiralIn);
    case 9: return std::make_unique<SteppedModel<SpiralState>>(SpiralState{-1, 8, 1}, StepSpiralOut);
    case 10: return std::make_unique<RandomBlocksModel>(g, random);
    case 11: return std::make_unique<SteppedModel<SlideState>>(SlideState{0, 2}, StepColumns);
    case 12: return std::make_unique<SteppedModel<SlideState>>(SlideState{0, 16}, StepBands);
    default: return nullptr;
  }
}

// The effect indices that name a class of their own.
constexpr int kEffectIndices[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Steps a model to its end; returns the number of steps, or -1 when it
// has not ended after `limit` steps.
inline int RunToEnd(EffectModel &model, const EffectGeometry &g, EffectSink &out, int limit = 1000000) {
  for (int steps = 1; steps <= limit; ++steps)
    if (model.Step(g, out)) return steps;
  return -1;
}

}  // namespace effect_test
