// CViewPlayer: the view's timer table, the frame step of animated
// pictures and the busy flag.
#include "view/view_player.h"

#include "photo/photo_base.h"
#include "view/photo_view.h"

CViewPlayer::CViewPlayer(CWndPhotoView &view) : view_(view) {
  AddTimer(kFrameTimer, TimerHandler::Of<&CViewPlayer::OnFrameTimer>(this));
  AddTimer(kPageTimer, TimerHandler::Of<&CViewPlayer::OnPageTimer>(this));
}

CViewPlayer::~CViewPlayer() { JoinFrameStep(); }

// ---------------------------------------------------------- frame steps

UINT_PTR CViewPlayer::StepTimerOf(CPhotoBase *photo) {
  if (!photo) return 0;
  switch (photo->Sequence()) {
    case PhotoSequence::kFrames: return kFrameTimer;
    case PhotoSequence::kPages: return kPageTimer;
    case PhotoSequence::kStill: break;
  }
  return 0;
}

void CViewPlayer::FrameDue(CPhotoBase *photo, int delayMs) {
  const UINT_PTR id = StepTimerOf(photo);
  if (id == 0 || delayMs <= 0) return;
  StartTimer(id, static_cast<UINT>(delayMs));
}

void CViewPlayer::StopFrameSteps() {
  StopTimer(kFrameTimer);
  StopTimer(kPageTimer);
  JoinFrameStep();
}

void CViewPlayer::JoinFrameStep() {
  if (!stepThread_) return;
  stepThread_.Join();
  stepped_ = nullptr;
  stepTimer_ = 0;
}

void CViewPlayer::StepOnTick(UINT_PTR id) {
  CPhotoBase *photo = view_.Photo();
  if (StepTimerOf(photo) != id) return;
  // The slideshow's pictures show their first frame only.
  if (view_.SlideshowOn()) {
    StopTimer(id);
    return;
  }
  if (IsBusy()) return;
  // The previous step has ended (it cleared busy); release its thread.
  JoinFrameStep();
  SetBusy();
  // The photo stops counting as ready from the tick on, so whatever runs
  // on this thread before the step ends sees it stepping, whenever the
  // thread gets going.
  photo->BeginFrameStep();
  stepped_ = photo;
  stepTimer_ = id;
  if (!stepThread_.Start(&CViewPlayer::StepMain, this)) {
    stepped_ = nullptr;
    stepTimer_ = 0;
    photo->CancelFrameStep();
    ClearBusy();
    return;
  }
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE);
}

DWORD CViewPlayer::StepMain(LPVOID player) {
  static_cast<CViewPlayer *>(player)->RunStep();
  return 0;
}

void CViewPlayer::RunStep() {
  // The window thread neither replaces the current photo nor destroys the
  // view before it has joined this thread, so the photo stays valid.
  // The photo is ready again when StepFrame returns, before the view stops
  // counting as busy, so whoever sees busy clear may replace it.
  if (stepped_->StepFrame() == 0) ::KillTimer(window_, stepTimer_);
  // The new frame reaches the screen now rather than at the next tick, so
  // what is shown after a tick does not depend on timing.
  ::InvalidateRect(window_, nullptr, FALSE);
  ClearBusy();
}
