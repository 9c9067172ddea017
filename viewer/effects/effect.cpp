#include "effects/effect.h"

#include <algorithm>
#include <limits>

#include "lxviewer/lxviewer.h"

namespace {

int32_t Offset(int32_t origin, int32_t delta) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin} + delta, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Selects the picture into the memory DC for one step and puts the previous
// object back. A picture that cannot be selected (it sits in another DC)
// leaves the step without a source: it draws nothing.
class PictureSelection {
 public:
  PictureSelection(HDC memory, HBITMAP picture)
      : memory_(memory), previous_(memory ? SelectObject(memory, AsGdiObj(picture)) : nullptr) {}
  ~PictureSelection() {
    if (previous_) SelectObject(memory_, previous_);
  }
  PictureSelection(const PictureSelection &) = delete;
  PictureSelection &operator=(const PictureSelection &) = delete;
  bool ok() const { return previous_ != nullptr; }

 private:
  HDC memory_;
  HGDIOBJ previous_;
};

// Puts each copy straight onto the window, cut to the part whose source
// lies inside the picture; waits sleep on the platform clock.
class WindowSink final : public EffectSink {
 public:
  WindowSink(HDC window, HDC memory, int32_t x, int32_t y, int32_t pictureWidth, int32_t pictureHeight)
      : window_(window), memory_(memory), x_(x), y_(y), pictureWidth_(pictureWidth), pictureHeight_(pictureHeight) {}

  void Copy(const EffectCopy &copy) override {
    if (!window_ || !memory_) return;
    EffectCopy part = copy;
    if (!ClipToPicture(part, pictureWidth_, pictureHeight_)) return;
    BitBlt(window_, Offset(x_, part.dx), Offset(y_, part.dy), part.w, part.h, memory_, part.sx, part.sy, SRCCOPY);
  }
  void Wait(uint32_t milliseconds) override { Sleep(milliseconds); }

 private:
  HDC window_;
  HDC memory_;
  int32_t x_, y_, pictureWidth_, pictureHeight_;
};

}  // namespace

CEffect::~CEffect() {
  Stop();
  // No stale pointer stays behind in the window.
  if (window_ && GetWindowLongW(window_, GWL_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    SetWindowLongW(window_, GWL_USERDATA, 0);
  }
}

int CEffect::Init(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP picture) {
  // A timer left on another window would step this effect there.
  if (Running()) Stop();
  window_ = window;
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  picture_ = picture;
  if (window_) SetWindowLongW(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  BITMAP info{};
  if (picture_ && GetObjectW(AsGdiObj(picture_), sizeof(info), &info) != 0) {
    pictureWidth_ = info.bmWidth;
    pictureHeight_ = info.bmHeight;
  } else {
    pictureWidth_ = pictureHeight_ = 0;
  }
  return 1;
}

int CEffect::Start(UINT intervalMs) {
  Stop();
  if (!window_) return 1;
  windowDc_.emplace(window_);
  memoryDc_.emplace(windowDc_->get());
  const UINT interval = std::max(intervalMs, kEffectStepInterval);
  timer_ = static_cast<uint32_t>(SetTimer(window_, kEffectTimer, interval, &CEffect::EffectTimerProc));
  return 1;
}

int CEffect::Stop() {
  if (timer_ != 0) {
    KillTimer(window_, kEffectTimer);
    timer_ = 0;
  }
  memoryDc_.reset();
  windowDc_.reset();
  return 1;
}

void CEffect::EffectTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
  if (auto *effect = reinterpret_cast<CEffect *>(GetWindowLongW(window, GWL_USERDATA))) effect->Step();
}

void CEffect::RunStep(const StepCopies &copies) {
  if (!picture_ || pictureWidth_ <= 0 || pictureHeight_ <= 0) {
    End();
    return;
  }
  bool ended = false;
  {
    const HDC memory = memoryDc_ ? memoryDc_->get() : nullptr;
    PictureSelection selection(memory, picture_);
    WindowSink sink(windowDc_ ? windowDc_->get() : nullptr, selection.ok() ? memory : nullptr, x_, y_,
                    pictureWidth_, pictureHeight_);
    ended = copies(Geometry(), sink);
  }
  if (ended) End();
}

void CEffect::End() {
  if (timer_ != 0) {
    KillTimer(window_, kEffectTimer);
    timer_ = 0;
  }
  // The last use of this object: the receiver may destroy it.
  SendMessageW(window_, WM_EFFECT_DONE, reinterpret_cast<WPARAM>(this), 0);
}
