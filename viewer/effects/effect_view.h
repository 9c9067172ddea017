// CWndEffectView: the effect demonstration window. A child window that
// fills its parent, holds two pictures loaded from files and brings them in
// alternately, one transition after another, until it is destroyed: it
// shows B, brings in A, pauses 200 ms, brings in B, pauses, and so on. With
// effect index 1 every transition draws a new random effect.
//
// Everything runs on the thread that created the window, through its
// message loop; the pauses are timer 101, not waits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "afx/framework.h"
#include "effects/effect.h"
#include "formats/image_file.h"
#include "afx/owners.h"

constexpr UINT_PTR kDemoCycleTimer = 101;
constexpr UINT kDemoFirstDelayMs = 100;
constexpr UINT kDemoPauseMs = 200;
constexpr UINT kDemoControlId = 1001;

class CWndEffectView : public CWnd {
 public:
  CWndEffectView() = default;
  // Destroys the window (stopping a running transition first), then
  // picture B, then picture A.
  ~CWndEffectView() override;

  const char *GetRuntimeClassName() const override { return "CWndEffectView"; }

  // Creates the window over the parent's client area (window name
  // "EffectView", id 1001, WS_CHILD | WS_VISIBLE), loads the two pictures
  // as single frames and starts the cycle (first transition after 100 ms).
  // False, with nothing loaded or started, when there is no parent or the
  // window cannot be created.
  bool Create(HWND parent, LPCWSTR pathA, LPCWSTR pathB, int effectIndex);
  using CWnd::Create;  // the window's general creation stays callable
  // Stops and destroys a running transition, deletes the paint DC, then
  // destroys the window.
  BOOL DestroyWindow() override;

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

  bool ShowingA() const { return showingA_; }
  int EffectIndex() const { return effectIndex_; }
  // The transition in progress or last run; null before the first.
  CEffect *Effect() const { return effect_.get(); }

 private:
  // Stops and destroys the transition and deletes the paint DC.
  void ReleaseDrawing();
  void OnTimer(UINT_PTR id);
  void OnPaint();
  LRESULT OnEffectDone();
  // Frame 0 of the picture the next transition brings in (A when B shows).
  HBITMAP NextPicture() const;
  HBITMAP ShownPicture() const;

  CImageFile pictureA_;
  CImageFile pictureB_;
  std::unique_ptr<CEffect> effect_;
  std::optional<MemoryDcOwner> paintDc_;  // made at the first paint
  bool showingA_ = false;
  int32_t effectIndex_ = 0;
};
