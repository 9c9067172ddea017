// The twelve transition effects and the choice of one by its index. Each
// class keeps its own state as a value (effect_steps.h) and steps it
// through CEffect's frame; they differ only in the order in which the
// picture's pieces reach the window.
//
// Indices, as hosts give them: 0 wipe down, 1 random (one of 2 to 12,
// drawn anew for every transition), 2 slide down, 3 slide up, 4 slide
// right, 5 slide left, 6 box in, 7 box out, 8 spiral in, 9 spiral out,
// 10 random blocks, 11 columns, 12 bands; any other index wipes down.
#pragma once

#include <memory>

#include "effects/effect.h"
#include "effects/effect_steps.h"

// The index a transition runs with: index 1 draws one of 2 to 12 from the
// runtime's generator (one draw), every other index stays as it is.
int ResolveEffectIndex(int index);

// A new effect of the class the index names (index 1 resolved as above);
// null when it cannot be allocated.
std::unique_ptr<CEffect> CreateEffect(int index);

// An effect whose step is one of the pure step functions on its state.
template <typename State, bool (*StepFunction)(State &, const EffectGeometry &, EffectSink &)>
class CSteppedEffect : public CEffect {
 public:
  explicit CSteppedEffect(State initial) : state_(initial) {}
  void Step() override {
    RunStep([this](const EffectGeometry &g, EffectSink &out) { return StepFunction(state_, g, out); });
  }

 private:
  State state_;
};

class CWipeDownEffect : public CSteppedEffect<WipeState, StepWipeDown> {
 public:
  CWipeDownEffect() : CSteppedEffect({0}) {}
};

class CSlideDownEffect : public CSteppedEffect<SlideState, StepSlideDown> {
 public:
  CSlideDownEffect() : CSteppedEffect({0, 2}) {}
};

class CSlideUpEffect : public CSteppedEffect<SlideState, StepSlideUp> {
 public:
  CSlideUpEffect() : CSteppedEffect({-1, 2}) {}
};

class CSlideRightEffect : public CSteppedEffect<SlideState, StepSlideRight> {
 public:
  CSlideRightEffect() : CSteppedEffect({0, 4}) {}
};

class CSlideLeftEffect : public CSteppedEffect<SlideState, StepSlideLeft> {
 public:
  CSlideLeftEffect() : CSteppedEffect({-1, 4}) {}
};

class CBoxInEffect : public CSteppedEffect<BoxState, StepBoxIn> {
 public:
  CBoxInEffect() : CSteppedEffect({0, 0, 2, 2}) {}
};

class CBoxOutEffect : public CSteppedEffect<BoxState, StepBoxOut> {
 public:
  CBoxOutEffect() : CSteppedEffect({-1, -1, 2, 2}) {}
};

class CSpiralInEffect : public CSteppedEffect<SpiralState, StepSpiralIn> {
 public:
  CSpiralInEffect() : CSteppedEffect({0, 8, 1}) {}
};

class CSpiralOutEffect : public CSteppedEffect<SpiralState, StepSpiralOut> {
 public:
  CSpiralOutEffect() : CSteppedEffect({-1, 8, 1}) {}
};

class CColumnsEffect : public CSteppedEffect<SlideState, StepColumns> {
 public:
  CColumnsEffect() : CSteppedEffect({0, 2}) {}
};

class CBandsEffect : public CSteppedEffect<SlideState, StepBands> {
 public:
  CBandsEffect() : CSteppedEffect({0, 16}) {}
};

// Random blocks also overrides Init: the grid of 32-pixel cells is made for
// the picture it is given. A grid that cannot be made ends the effect on
// its first step.
class CRandomBlocksEffect : public CEffect {
 public:
  int Init(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP picture) override;
  void Step() override;

 private:
  RandomBlocksState state_;
};
