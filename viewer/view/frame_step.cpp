// CWndPhotoView: the frame and page timers of animated pictures and the
// thread that steps the current photo by one frame or page.
#include "view/photo_view.h"

void CWndPhotoView::OnTimer(UINT_PTR id) {
  switch (id) {
    case kSlideshowTimer:
      if (slideshowOn_) ShowNextSlide();
      break;
    case kFrameTimer:
      StepFrameOnTimer(kFrameTimer, kPhotoGif);
      break;
    case kPageTimer:
      StepFrameOnTimer(kPageTimer, kPhotoTiff);
      break;
    default:
      break;
  }
}

void CWndPhotoView::StepFrameOnTimer(UINT_PTR id, int photoType) {
  if (!photo_ || photo_->GetType() != photoType) return;
  // The slideshow's pictures show their first frame only.
  if (slideshowOn_) {
    KillTimer(id);
    return;
  }
  if (IsBusy()) return;
  // The previous step has ended (it cleared busy); release its handle.
  JoinFrameStep();
  busy_.store(true, std::memory_order_release);
  // The photo stops counting as ready from the tick on (the step thread
  // clears it too), so whatever runs on this thread before the step ends
  // sees it stepping, whenever the thread gets going.
  photo_->ready = false;
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, &CWndPhotoView::FrameStepMain, this, 0, &threadId);
  if (!thread) {
    photo_->ready = true;
    ClearBusy();
    return;
  }
  frameStepThread_ = thread;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
}

DWORD CWndPhotoView::FrameStepMain(LPVOID view) {
  static_cast<CWndPhotoView *>(view)->RunFrameStep();
  return 0;
}

void CWndPhotoView::RunFrameStep() {
  // The window thread neither replaces the current photo nor destroys
  // itself before it has joined this thread, so photo stays valid.
  CPhotoBase *photo = photo_;
  photo->ready = false;
  const int type = photo->GetType();
  if (photo->NextFrame() == 0) {
    ::KillTimer(photo->ViewWindow(), type == kPhotoGif ? kFrameTimer : kPageTimer);
  }
  // The new frame reaches the screen now rather than at the next tick, so
  // what is shown after a tick does not depend on timing.
  ::InvalidateRect(photo->ViewWindow(), nullptr, FALSE);
  // The photo is ready again before the view stops counting as busy, so
  // whoever sees busy clear may replace it.
  photo->ready = true;
  ClearBusy();
}
