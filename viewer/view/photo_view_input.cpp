// CWndPhotoView: stylus input, the zoom commands, full size and the drag
// readout.
#include "view/photo_view.h"

bool CWndPhotoView::OnLButtonDown(WPARAM, int x, int y) {
  lastPointerX_ = x;
  lastPointerY_ = y;
  if (IsBusy() || fullSizeOn_) return false;
  if (slideshowOn_) {
    // A tap while the next picture still loads does not end the slideshow.
    if (!slideshowPhoto_ || !slideshowPhoto_->IsReady()) return false;
    EndSlideshowByTap();
  }
  return true;
}

bool CWndPhotoView::OnLButtonDblClk() {
  if (IsBusy()) return false;
  oneToOne_ = 0;
  if (!photo_) return false;
  photo_->ShowReduced(kDetailExitDoubleTap);
  if (!fullSizeOn_) {
    EnterFullSize();
  } else {
    LeaveFullSize();
  }
  photo_->Refit();
  return true;
}

void CWndPhotoView::OnMouseMove(WPARAM flags, int x, int y) {
  // Only a drag with the stylus down, and never while a picture loads.
  if (IsBusy() || flags != MK_LBUTTON) return;
  const int dx = lastPointerX_ - x;
  const int dy = lastPointerY_ - y;
  if (photo_ && !photo_->LoadFailed()) {
    if (photo_->InDetailMode()) {
      photo_->PanDetail(dx, dy);
    } else {
      photo_->Pan(dx, dy);
    }
  }
  WriteDragReadout(dx, dy);
  lastPointerX_ = x;
  lastPointerY_ = y;
}

bool CWndPhotoView::OnCommand(UINT id) {
  if (id != kCommandZoomIn && id != kCommandZoomOut && id != kCommandZoomOne) return false;
  if (IsBusy() || !photo_) return true;
  if (id == kCommandZoomOne) {
    if (photo_->InDetailMode()) return true;
    oneToOne_ = 1;
    if (!photo_->IsReduced()) {
      photo_->Zoom10();
    } else {
      // A picture decoded at a reduced scale shows its full-resolution
      // pixels in detail mode instead.
      photo_->ShowFullResolution(1);
    }
    return true;
  }
  const int zoomIn = id == kCommandZoomIn ? 1 : 0;
  oneToOne_ = 0;
  photo_->ShowReduced(zoomIn ? kDetailExitZoomIn : kDetailExitZoomOut);
  photo_->Zoom(zoomIn);
  return true;
}

namespace {

// A window's rectangle in the client coordinates of another window.
RECT WindowRectIn(HWND wnd, HWND reference) {
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(wnd, &rc);
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  if (reference) {
    ::ScreenToClient(reference, &corners[0]);
    ::ScreenToClient(reference, &corners[1]);
  }
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

void CWndPhotoView::CoverParent() {
  parent_ = ::GetParent(m_hWnd);
  if (IsRectEmpty(&savedRect_)) savedRect_ = WindowRectIn(m_hWnd, parent_);
  // The parent's whole window, in the parent's client coordinates, which
  // is where a child's position is given.
  const RECT cover = WindowRectIn(parent_, parent_);
  ::SetWindowPos(m_hWnd, HWND_TOP, cover.left, cover.top, cover.right - cover.left, cover.bottom - cover.top, 0);
}

void CWndPhotoView::EnterFullSize() {
  CoverParent();
  fullSizeOn_ = true;
  ShowZoomButtons();
}

void CWndPhotoView::LeaveFullSize() {
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, savedRect_.left, savedRect_.top, savedRect_.right - savedRect_.left,
                 savedRect_.bottom - savedRect_.top, 0);
  fullSizeOn_ = false;
  if (slideshowOn_) StopSlideshowQuietly();
}

void CWndPhotoView::WriteDragReadout(int dx, int dy) {
  WCHAR text[48];
  wsprintfW(text, 48, u"X: %d, Y: %d", dx, dy);
  HWND parent = ::GetParent(m_hWnd);
  if (parent) ::SetWindowTextW(parent, text);
}
