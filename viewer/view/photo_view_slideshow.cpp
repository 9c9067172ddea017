// CWndPhotoView: the slideshow. Its start, its steps on timer 180, the
// transition that brings each picture after the first in, and its three
// ends (a tap, a double tap at full size, an exhausted list). The
// decisions on the list live in slideshow_state.h; here they meet the
// slideshow photo, the effect and the timers.
#include <utility>

#include "api/photo_factory.h"
#include "effects/effect.h"
#include "effects/effect_catalogue.h"
#include "lxviewer/lxviewer.h"
#include "view/photo_view.h"

int CWndPhotoView::StartSlideshow(const LPCWSTR *paths, int count, int first) {
  // Every refusal comes before anything changes: the old list, the host's
  // animation and the view's place stay as they were.
  if (!IsSlideshowRequest(paths, count, first)) return 0;
  if (!m_hWnd || !::GetParent(m_hWnd)) return 0;
  if (IsBusy()) return 0;
  // The host's picture is loading or stepping a frame.
  if (photo_ && !photo_->IsReady()) return 0;
  // A running slideshow is replaced only between its loads.
  if (slideshowPhoto_ && !slideshowPhoto_->IsReady()) return 0;
  std::optional<SlideshowState> slides = MakeSlideshow(paths, count, first);
  if (!slides) return 0;

  // A slideshow already running gives way: its transition and pause end,
  // and its photo goes at the first step below.
  EndTransition();
  slides_ = std::move(*slides);

  // The host's animation pauses while the slideshow covers it (and
  // resumes at the end).
  player_.StopTimer(kFrameTimer);
  player_.StopTimer(kPageTimer);

  // The view covers its parent before the first picture loads, so that
  // picture is laid out for the size it is shown at.
  CoverParent();
  HideZoomButtons();
  // With the slideshow off for this first step, a list with nothing to
  // show does not end here: the first tick ends it.
  slideshowOn_ = false;
  ShowNextSlide();
  slideshowOn_ = true;
  // The interval is read only here; a later one applies from the next start.
  player_.StartTimer(kSlideshowTimer, SlideshowTimerInterval(slideshowInterval_));
  return 1;
}

int CWndPhotoView::ShowNextSlide() {
  // The tick is lost while a picture loads or a transition and its pause
  // run; the next one tries again.
  if (IsBusy() || effectRunning_) return 0;
  if (slideshowPhoto_) {
    if (!slideshowPhoto_->IsReady()) return 0;
    RetireSlideshowPhoto();
  }
  for (;;) {
    const std::optional<SlideToOpen> next = TakeNextSlide(slides_);
    if (!next) {
      if (slideshowOn_) EndSlideshow(true, true);
      return 0;
    }
    const WCHAR *path = slides_.list[static_cast<size_t>(next->entry)].data();
    std::unique_ptr<CPhotoBase> photo(CreatePhoto(next->type, m_hWnd));
    if (photo) {
      photo->SetOwnerView(this);
      photo->SetHonourOrientation(honourOrientation_);
      // The photo is the slideshow's before its load can report anything.
      slideshowPhoto_ = std::move(photo);
      SlideOpened(slides_, next->entry);
      if (slideshowPhoto_->Open(path) == LX_OK) return 1;
      // A load that could not start has reported its failure already; the
      // photo goes at once, so the slideshow never waits on it.
      RetireSlideshowPhoto();
    }
    MarkUnshowable(slides_, next->entry);
  }
}

void CWndPhotoView::OnSlideshowTimer() {
  if (slideshowOn_) ShowNextSlide();
}

void CWndPhotoView::OnEffectTimer() {
  if (effect_ && effect_->Running()) effect_->Step();
}

void CWndPhotoView::StartTransition() {
  EndTransition();
  // Index 1 draws its random effect inside CreateEffect: one draw of the
  // generator per transition.
  effect_ = CreateEffect(effectIndex_);
  if (!effect_) {
    slides_.pictureIn = true;
    Invalidate(FALSE);
    return;
  }
  RECT picture;
  slideshowPhoto_->GetImageRect(&picture);
  PaintBorders(nullptr);
  const HBITMAP bitmap = slideshowPhoto_->GetBitmap();
  if (!bitmap) {
    // Nothing for an effect to draw from: painting shows what there is.
    EndTransition();
    slides_.pictureIn = true;
    Invalidate(FALSE);
    return;
  }
  effect_->Init(m_hWnd, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top, bitmap);
  effect_->Start(kEffectStepInterval);
  effectRunning_ = true;
}

void CWndPhotoView::EndTransition() {
  effect_.reset();
  effectRunning_ = false;
}

void CWndPhotoView::RetireSlideshowPhoto() {
  std::unique_ptr<CPhotoBase> retiring = std::move(slideshowPhoto_);
  if (!retiring) return;
  // Whatever its load thread still sends while it is joined is dropped.
  retiringPhoto_ = retiring.get();
  retiring.reset();
  retiringPhoto_ = nullptr;
}

void CWndPhotoView::EndSlideshowByTap() { EndSlideshow(true, true); }

void CWndPhotoView::StopSlideshowQuietly() { EndSlideshow(false, false); }

void CWndPhotoView::EndSlideshow(bool restorePlace, bool tellParent) {
  // No effect may draw from the slideshow photo's bitmap once it is gone.
  EndTransition();
  player_.StopTimer(kSlideshowTimer);
  lstrcpynW(lastSlideshowFile_, ShownPath(slides_), MAX_PATH);
  slideshowOn_ = false;
  RetireSlideshowPhoto();
  if (restorePlace) {
    ::SetWindowPos(m_hWnd, HWND_BOTTOM, savedRect_.left, savedRect_.top, savedRect_.right - savedRect_.left,
                   savedRect_.bottom - savedRect_.top, 0);
  }
  // Timers that slideshow pictures started step nothing now; the host's
  // unfinished animation goes on from where it stood.
  player_.StopTimer(kFrameTimer);
  player_.StopTimer(kPageTimer);
  if (photo_ && photo_->HasFrames() && !photo_->CycleDone()) player_.FrameDue(photo_, photo_->GetFrameDelay());
  // The host's picture is painted again.
  Invalidate(FALSE);
  HWND parent = ::GetParent(m_hWnd);
  if (tellParent && parent) {
    ::SendMessageW(parent, WM_VIEW_SLIDESHOWSTOP, reinterpret_cast<WPARAM>(lastSlideshowFile_), 0);
  }
}
