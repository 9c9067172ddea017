#include "effects/effect_view.h"

#include "effects/effect_catalogue.h"
#include "lxviewer/lxviewer.h"

CWndEffectView::~CWndEffectView() {
  // The transition goes before the pictures it draws from.
  if (m_hWnd) DestroyWindow();
}

bool CWndEffectView::Create(HWND parent, LPCWSTR pathA, LPCWSTR pathB, int effectIndex) {
  if (!parent) return false;
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(parent, &client);
  if (!CreateEx(0, nullptr, u"EffectView", static_cast<DWORD>(WS_CHILD | WS_VISIBLE), client, parent,
                kDemoControlId)) {
    return false;
  }
  // Each picture is one frame as wide as the file.
  pictureA_.Load(pathA, -1, 1);
  pictureB_.Load(pathB, -1, 1);
  effectIndex_ = effectIndex;
  SetTimer(kDemoCycleTimer, kDemoFirstDelayMs, nullptr);
  return true;
}

BOOL CWndEffectView::DestroyWindow() {
  ReleaseDrawing();
  return CWnd::DestroyWindow();
}

void CWndEffectView::ReleaseDrawing() {
  if (effect_) {
    effect_->Stop();
    effect_.reset();
  }
  paintDc_.reset();
}

LRESULT CWndEffectView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      OnTimer(wp);
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_EFFECT_DONE:
      return OnEffectDone();
    case WM_DESTROY:
      // Also when the parent's destruction takes the window along.
      ReleaseDrawing();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wp, lp);
}

HBITMAP CWndEffectView::NextPicture() const {
  return showingA_ ? pictureB_.GetFrameBitmap(0) : pictureA_.GetFrameBitmap(0);
}

HBITMAP CWndEffectView::ShownPicture() const {
  return showingA_ ? pictureA_.GetFrameBitmap(0) : pictureB_.GetFrameBitmap(0);
}

void CWndEffectView::OnTimer(UINT_PTR id) {
  if (id != kDemoCycleTimer) return;
  RECT client = {0, 0, 0, 0};
  GetClientRect(&client);
  KillTimer(kDemoCycleTimer);
  effect_.reset();
  effect_ = CreateEffect(effectIndex_);
  // Without an effect the cycle halts until the window is destroyed.
  if (!effect_) return;
  effect_->Init(m_hWnd, 0, 0, client.right - client.left, client.bottom - client.top, NextPicture());
  effect_->Start(kEffectStepInterval);
}

LRESULT CWndEffectView::OnEffectDone() {
  // The finished effect stays until the next transition replaces it.
  showingA_ = !showingA_;
  SetTimer(kDemoCycleTimer, kDemoPauseMs, nullptr);
  return 0;
}

void CWndEffectView::OnPaint() {
  CPaintDC dc(this);
  if (!paintDc_) paintDc_.emplace(dc.GetSafeHdc());
  const HDC memory = paintDc_->get();
  const HBITMAP picture = ShownPicture();
  // Without a picture (one that could not be loaded) nothing is drawn.
  const HGDIOBJ previous = memory && picture ? SelectObject(memory, AsGdiObj(picture)) : nullptr;
  if (!previous) return;
  // A picture smaller than the window leaves the rest of it as it was.
  RECT client = {0, 0, 0, 0};
  GetClientRect(&client);
  ::BitBlt(dc.GetSafeHdc(), 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
}
