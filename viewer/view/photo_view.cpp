// CWndPhotoView: creation, destruction, message dispatch and the messages
// photo objects send to the view.
#include "view/photo_view.h"

#include "lxviewer/lxviewer.h"
#include "view/view_link.h"

void ViewClearBusy(CWndPhotoView *view) {
  if (view) view->Player().ClearBusy();
}

void ViewFrameDue(CWndPhotoView *view, CPhotoBase *photo, int delayMs) {
  if (view) view->Player().FrameDue(photo, delayMs);
}

CWndPhotoView::CWndPhotoView() {
  player_.AddTimer(kSlideshowTimer, CViewPlayer::TimerHandler::Of<&CWndPhotoView::OnSlideshowTimer>(this));
}

CWndPhotoView::~CWndPhotoView() {
  // The slideshow photo may still be loading and sending to this window:
  // destroy it while the window and this object can still answer, then
  // the window.
  player_.JoinFrameStep();
  slideshowPhoto_.reset();
  if (m_hWnd) DestroyWindow();
}

BOOL CWndPhotoView::CreateView(HWND parent, const RECT &rect) {
  return CreateEx(0, CWnd::DefaultClassName(), u"PhotoView", static_cast<DWORD>(WS_CHILD | WS_VISIBLE), rect,
                  parent, 0);
}

void CWndPhotoView::SetBackColor(COLORREF colour, BOOL repaint) {
  backColour_ = colour;
  if (repaint && m_hWnd && IsWindow(m_hWnd)) Invalidate(FALSE);
}

void CWndPhotoView::SetPhoto(CPhotoBase *photo) {
  player_.JoinFrameStep();
  photo_ = photo;
  oneToOne_ = 0;
  if (m_hWnd && IsWindow(m_hWnd)) Invalidate(FALSE);
}

LRESULT CWndPhotoView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(wp, lp);
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBackground(reinterpret_cast<HDC>(wp));
    case WM_TIMER:
      player_.OnTimer(wp);
      return 0;
    case WM_LBUTTONDOWN:
      if (!OnLButtonDown(wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) return 0;
      break;
    case WM_LBUTTONDBLCLK:
      if (!OnLButtonDblClk()) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(wp, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wp))) return 0;
      break;
    case WM_PHOTO_LOADSTART:
      return OnPhotoLoadStart(wp, lp);
    case WM_PHOTO_REDRAW:
      return OnPhotoRedraw(wp, lp);
    case WM_PHOTO_LOADDONE:
      return OnPhotoLoadDone(wp, lp);
    case WM_EFFECT_DONE:
      return OnEffectDone();
    case WM_VIEW_RUNTASK:
      // The task may destroy this view: nothing of it is touched after.
      if (auto *task = reinterpret_cast<ViewThreadTask *>(lp)) {
        task->run(task->argument);
        task->ran = true;
      }
      return 0;
    default:
      break;
  }
  // The framework hands the zoom buttons' WM_DRAWITEM back to the buttons.
  return CWnd::WindowProc(msg, wp, lp);
}

LRESULT CWndPhotoView::OnCreate(WPARAM wp, LPARAM lp) {
  LRESULT result = CWnd::WindowProc(WM_CREATE, wp, lp);
  player_.Attach(m_hWnd);
  // The default result stands whatever the skin does.
  if (result != -1) CreateZoomButtons();
  return result;
}

void CWndPhotoView::OnDestroy() {
  player_.StopAllTimers();
  player_.JoinFrameStep();
}

void CWndPhotoView::ForwardToParent(UINT msg, WPARAM wp, LPARAM lp) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent) ::SendMessageW(parent, msg, wp, lp);
}

LRESULT CWndPhotoView::OnPhotoLoadStart(WPARAM wp, LPARAM lp) {
  if (!slideshowOn_) ForwardToParent(WM_PHOTO_LOADSTART, wp, lp);
  player_.SetBusy();
  // A picture that arrives band by band is not drawn over what the
  // previous picture left.
  if (photo_ && !slideshowOn_ && photo_->RowsArriveInBands()) {
    CWindowDC dc(this);
    FillClient(dc.m_hDC);
  }
  return 0;
}

LRESULT CWndPhotoView::OnPhotoRedraw(WPARAM wp, LPARAM lp) {
  if (!slideshowOn_) ForwardToParent(WM_PHOTO_REDRAW, wp, lp);
  // During a transition the effect alone brings the picture on screen.
  if (slideshowOn_ && effectIndex_ != 0 && slideshowCounter_ >= 1) return 0;
  ::InvalidateRect(m_hWnd, reinterpret_cast<const RECT *>(lp), FALSE);
  // New bands and pans leave the frame where it was; every other change
  // may move the picture, so the strips around it are painted at once.
  if (wp != 1 && wp != 3) PaintBorders(nullptr);
  return 0;
}

LRESULT CWndPhotoView::OnPhotoLoadDone(WPARAM wp, LPARAM lp) {
  if (!slideshowOn_) ForwardToParent(WM_PHOTO_LOADDONE, wp, lp);
  if (lp != 0) {
    effectRunning_ = false;
    player_.ClearBusy();
    return 0;
  }
  if (slideshowOn_ && effectIndex_ != 0 && slideshowCounter_ >= 1) {
    StartTransition();
  } else {
    Invalidate(FALSE);
  }
  if (slideshowOn_) ++slideshowCounter_;
  player_.ClearBusy();
  return 0;
}

LRESULT CWndPhotoView::OnEffectDone() {
  PaintBorders(nullptr);
  // The pause after a transition blocks the window's thread, as specified.
  Sleep(1000);
  effectRunning_ = false;
  return 0;
}
