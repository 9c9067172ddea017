// CWndPhotoView: creation, destruction, message dispatch and the messages
// photo objects send to the view.
#include "view/photo_view.h"

#include "effects/effect.h"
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
  // A transition steps on its own callback; the table also kills its timer
  // with the others when the window goes.
  player_.AddTimer(kEffectTimer, CViewPlayer::TimerHandler::Of<&CWndPhotoView::OnEffectTimer>(this));
}

CWndPhotoView::~CWndPhotoView() {
  // The transition draws from the slideshow photo's bitmap: it goes
  // first. The slideshow photo may still be loading and sending to this
  // window: destroy it while the window and this object can still answer,
  // then the window.
  EndTransition();
  player_.JoinFrameStep();
  RetireSlideshowPhoto();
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
      return OnEffectDone(wp);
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
  // The transition gives back its window DC while the window still exists.
  EndTransition();
  player_.StopAllTimers();
  player_.JoinFrameStep();
  RetireSlideshowPhoto();
}

void CWndPhotoView::ForwardToParent(UINT msg, WPARAM wp, LPARAM lp) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent) ::SendMessageW(parent, msg, wp, lp);
}

CWndPhotoView::PhotoSender CWndPhotoView::SenderOf(WPARAM photo) const {
  const auto *sender = reinterpret_cast<const CPhotoBase *>(photo);
  if (sender && sender == slideshowPhoto_.get()) return PhotoSender::kSlideshow;
  if (sender && sender == retiringPhoto_) return PhotoSender::kRetiring;
  return PhotoSender::kHost;
}

CWndPhotoView::PhotoSender CWndPhotoView::SenderOfRedraw(LPARAM rect) const {
  // A redraw carries its reason, not its photo; every photo points it at
  // its own redraw rectangle, which tells the photos apart.
  const auto *changed = reinterpret_cast<const RECT *>(rect);
  if (changed && slideshowPhoto_ && changed == &slideshowPhoto_->redrawRect) return PhotoSender::kSlideshow;
  if (changed && retiringPhoto_ && changed == &retiringPhoto_->redrawRect) return PhotoSender::kRetiring;
  return PhotoSender::kHost;
}

// The slideshow's own photo is never heard by the host; any other photo
// (the host may open a file while a slideshow runs) is handled as outside
// a slideshow, except that it does not clear the slideshow's screen.
LRESULT CWndPhotoView::OnPhotoLoadStart(WPARAM wp, LPARAM lp) {
  const PhotoSender sender = SenderOf(wp);
  if (sender == PhotoSender::kRetiring) return 0;
  if (sender == PhotoSender::kHost) ForwardToParent(WM_PHOTO_LOADSTART, wp, lp);
  player_.SetBusy();
  // A picture that arrives band by band is not drawn over what the
  // previous picture left.
  if (sender == PhotoSender::kHost && photo_ && !slideshowOn_ && photo_->RowsArriveInBands()) {
    CWindowDC dc(this);
    FillClient(dc.m_hDC);
  }
  return 0;
}

LRESULT CWndPhotoView::OnPhotoRedraw(WPARAM wp, LPARAM lp) {
  const PhotoSender sender = SenderOfRedraw(lp);
  if (sender == PhotoSender::kRetiring) return 0;
  if (sender == PhotoSender::kHost) ForwardToParent(WM_PHOTO_REDRAW, wp, lp);
  // The effect alone brings a transition's picture on screen.
  if (sender == PhotoSender::kSlideshow && TransitionBringsIn(slides_, slideshowOn_, effectIndex_)) return 0;
  ::InvalidateRect(m_hWnd, reinterpret_cast<const RECT *>(lp), FALSE);
  // New bands and pans leave the frame where it was; every other change
  // may move the picture, so the strips around it are painted at once.
  if (wp != 1 && wp != 3) PaintBorders(nullptr);
  return 0;
}

LRESULT CWndPhotoView::OnPhotoLoadDone(WPARAM wp, LPARAM lp) {
  const PhotoSender sender = SenderOf(wp);
  if (sender == PhotoSender::kRetiring) return 0;
  if (sender == PhotoSender::kHost) {
    ForwardToParent(WM_PHOTO_LOADDONE, wp, lp);
    if (lp == 0) Invalidate(FALSE);
    player_.ClearBusy();
    return 0;
  }
  // A slideshow picture that failed leaves the screen as it was; its entry
  // is tried again on the next pass.
  if (lp != 0) {
    effectRunning_ = false;
    player_.ClearBusy();
    return 0;
  }
  if (TransitionBringsIn(slides_, slideshowOn_, effectIndex_)) {
    StartTransition();
  } else {
    slides_.pictureIn = true;
    Invalidate(FALSE);
  }
  SlideLoaded(slides_);
  player_.ClearBusy();
  return 0;
}

LRESULT CWndPhotoView::OnEffectDone(WPARAM effect) {
  if (!effect_ || effect != reinterpret_cast<WPARAM>(effect_.get())) return 0;
  slides_.pictureIn = true;
  PaintBorders(nullptr);
  // The pause after a transition blocks the window's thread, as on the
  // device: the picture stands for a second before the next may load.
  Sleep(kPauseAfterTransition);
  effectRunning_ = false;
  return 0;
}
