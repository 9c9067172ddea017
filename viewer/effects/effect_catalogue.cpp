/*
 * Turns an effect index into a new effect object, settling the random index first so that the
 * switch sees a concrete one, and gives random blocks its own set-up and step.
 */
#include "effects/effect_catalogue.h"

#include <new>

namespace {

constexpr int kRandomEffect = 1;
constexpr int kFirstChosen = 2;  // the random choice never gives 0
// Tied to the cases of MakeEffect: an added case 13 is drawn at random only if this becomes 12.
constexpr int kChoices = 11;     // indices 2 to 12

CEffect *MakeEffect(int index) {
  switch (index) {
    case 2: return new (std::nothrow) CSlideDownEffect;
    case 3: return new (std::nothrow) CSlideUpEffect;
    case 4: return new (std::nothrow) CSlideRightEffect;
    case 5: return new (std::nothrow) CSlideLeftEffect;
    case 6: return new (std::nothrow) CBoxInEffect;
    case 7: return new (std::nothrow) CBoxOutEffect;
    case 8: return new (std::nothrow) CSpiralInEffect;
    case 9: return new (std::nothrow) CSpiralOutEffect;
    case 10: return new (std::nothrow) CRandomBlocksEffect;
    case 11: return new (std::nothrow) CColumnsEffect;
    case 12: return new (std::nothrow) CBandsEffect;
    default: return new (std::nothrow) CWipeDownEffect;  // 0 and any index out of the table
  }
}

}  // namespace

// A draw of 25 leaves remainder 3 and gives 5, slide left; remainders 0 and 10 give the ends, 2
// and 12.
int ResolveEffectIndex(int index) { return index == kRandomEffect ? crt_rand() % kChoices + kFirstChosen : index; }

std::unique_ptr<CEffect> CreateEffect(int index) {
  return std::unique_ptr<CEffect>(MakeEffect(ResolveEffectIndex(index)));
}

int CRandomBlocksEffect::Init(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP picture) {
  CEffect::Init(window, x, y, width, height, picture);
  const EffectGeometry g = Geometry();
  // Must follow the base Init, which reads the picture size that Geometry returns.
  state_.MakeGrid(g.pictureWidth, g.pictureHeight);
  return 1;
}

void CRandomBlocksEffect::Step() {
  RunStep([this](const EffectGeometry &, EffectSink &out) { return StepRandomBlocks(state_, out, &crt_rand); });
}
