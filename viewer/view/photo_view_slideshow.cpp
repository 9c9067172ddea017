// CWndPhotoView: the parts of the slideshow that the view's own handlers
// use (ending it by a tap or a double tap). Starting and stepping it come
// with the slideshow itself.
#include "lxviewer/lxviewer.h"
#include "view/photo_view.h"

void CWndPhotoView::OnSlideshowTimer() {
  if (slideshowOn_) ShowNextSlide();
}

void CWndPhotoView::EndSlideshowByTap() {
  player_.StopTimer(kSlideshowTimer);
  // The picture on screen is the entry before the one to show next.
  int shown = listIndex_ > 0 ? listIndex_ - 1 : listCount_ - 1;
  slideshowOn_ = false;
  if (shown >= 0 && shown < static_cast<int>(slideshowList_.size())) {
    lstrcpynW(lastSlideshowFile_, slideshowList_[static_cast<size_t>(shown)].data(), MAX_PATH);
  } else {
    lastSlideshowFile_[0] = 0;
  }
  slideshowPhoto_.reset();
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, savedRect_.left, savedRect_.top, savedRect_.right - savedRect_.left,
                 savedRect_.bottom - savedRect_.top, 0);
  HWND parent = ::GetParent(m_hWnd);
  if (parent) {
    ::SendMessageW(parent, WM_VIEW_SLIDESHOWSTOP, reinterpret_cast<WPARAM>(lastSlideshowFile_), 0);
  }
}

void CWndPhotoView::StopSlideshowQuietly() {
  slideshowOn_ = false;
  player_.StopTimer(kSlideshowTimer);
  slideshowPhoto_.reset();
}

void CWndPhotoView::ShowNextSlide() {
  // FIXME: stepping through the list comes with the slideshow.
}

void CWndPhotoView::StartTransition() {
  // FIXME: no transition effect exists yet; the new picture replaces the
  // old one at the next paint.
  Invalidate(FALSE);
}
