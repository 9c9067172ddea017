// CEffect: the base of the transition effects. An effect brings a new
// picture into a rectangle of a window piece by piece, drawing straight
// onto the window on timer 901 of that window, and tells the window with
// WM_EFFECT_DONE (wParam: the effect) when the picture is complete.
//
// Use: destroy the previous effect of the window, CreateEffect
// (effect_catalogue.h), Init, Start. The window's GWL_USERDATA slot holds
// the effect while it may step, which is how the timer finds it, so one
// window runs one effect at a time. Stop, or destroying the effect, ends a
// run at any point: the timer is gone and no step follows. Everything runs
// on the thread that owns the window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "effects/effect_steps.h"
#include "afx/owners.h"
#include "plat/platform.h"

constexpr UINT_PTR kEffectTimer = 901;
// What both users of effects ask for; shorter requests are raised to it,
// so that no timer spins.
constexpr UINT kEffectStepInterval = 10;

class CEffect {
 public:
  CEffect() = default;
  // Stops the run and takes the effect out of the window's user-data slot.
  virtual ~CEffect();
  CEffect(const CEffect &) = delete;
  CEffect &operator=(const CEffect &) = delete;

  // Stores the window, the destination rectangle (client coordinates) and
  // the picture (not owned; it must outlive the run), puts the effect in the
  // window's user-data slot and reads the picture's size. A running effect
  // is stopped first. Returns 1.
  virtual int Init(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, HBITMAP picture);
  // Stops a run, takes the window's device context and a memory DC
  // compatible with it, and starts timer 901 with the interval (at least
  // 10 ms). Without a window nothing starts. Returns 1.
  virtual int Start(UINT intervalMs);
  // Kills the timer and gives back both device contexts. Returns 1.
  virtual int Stop();
  // Draws one step; the base class draws nothing.
  virtual void Step() {}

  bool Running() const { return timer_ != 0; }
  HWND Window() const { return window_; }
  HBITMAP Picture() const { return picture_; }

 protected:
  // The copies of one step: made through the sink, true when the effect has
  // ended.
  using StepCopies = std::function<bool(const EffectGeometry &, EffectSink &)>;
  // The frame every effect's step follows. Without a picture (or one
  // without area) it ends at once and draws nothing. Otherwise it selects
  // the picture into the memory DC, lets copies draw (each copy cut to the
  // part whose source lies inside the picture), puts the previous object
  // back and, when copies says so, ends: the timer stops and
  // WM_EFFECT_DONE goes to the window. The effect is not touched after
  // that message, whose receiver may destroy it.
  void RunStep(const StepCopies &copies);
  EffectGeometry Geometry() const { return {width_, height_, pictureWidth_, pictureHeight_}; }

 private:
  static void EffectTimerProc(HWND window, UINT msg, UINT_PTR id, DWORD time);
  void End();

  HWND window_ = nullptr;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  HBITMAP picture_ = nullptr;  // not owned
  int32_t pictureWidth_ = 0;
  int32_t pictureHeight_ = 0;
  uint32_t timer_ = 0;  // nonzero while timer 901 runs
  std::optional<WindowDcOwner> windowDc_;
  std::optional<MemoryDcOwner> memoryDc_;
};
