/*
 * Turns wanted list indices into thumbnails on one background thread. Want sets a range and wakes
 * the thread; Run picks the unmade index nearest the centre, makes it with the mutex released and
 * queues the result. A message is posted when the queue was empty, and the receiver then calls
 * TakeResults. The mutex guards the range, marks, flags and queue; the paths and box size are
 * const and read without it.
 */
#include "thumb_worker.h"

#include <algorithm>
#include <cstdlib>

namespace lxshow {

void FitThumbnail(int width, int height, int boxWidth, int boxHeight, int *outWidth, int *outHeight) {
  if (width <= 0 || height <= 0) {
    *outWidth = boxWidth;
    *outHeight = boxHeight;
    return;
  }
  int64_t w = width, h = height;
  if (w > boxWidth || h > boxHeight) {
    // The side that fills its box first decides; 64-bit so huge sizes cannot overflow.
    if (w * boxHeight >= h * boxWidth) {
      h = std::max<int64_t>(1, h * boxWidth / w);
      w = boxWidth;
    } else {
      w = std::max<int64_t>(1, w * boxHeight / h);
      h = boxHeight;
    }
  }
  *outWidth = static_cast<int>(w);
  *outHeight = static_cast<int>(h);
}

ThumbWorker::ThumbWorker(const LxViewerApi &api, std::vector<std::u16string> devicePaths, int maxWidth, int maxHeight,
                         bool orient, HWND notify, UINT message)
    : api_(api),
      paths_(std::move(devicePaths)),
      maxWidth_(maxWidth),
      maxHeight_(maxHeight),
      orient_(orient),
      notify_(notify),
      message_(message),
      requested_(paths_.size(), 0),
      thread_([this] { Run(); }) {}

ThumbWorker::~ThumbWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThumbWorker::Want(int first, int last, int centre) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int count = static_cast<int>(paths_.size());
    // Clamped so that NextIndexLocked can index requested_ unchecked; an empty list gives last_ =
    // -1 and so no work.
    first_ = std::max(first, 0);
    last_ = std::min(last, count - 1);
    centre_ = centre;
  }
  wake_.notify_all();
}

void ThumbWorker::Forget(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= 0 && index < static_cast<int>(requested_.size())) requested_[index] = 0;
}

void ThumbWorker::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
  }
  wake_.notify_all();
}

std::vector<Thumbnail> ThumbWorker::TakeResults() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Thumbnail> out;
  // Emptying the queue also lets the next result post a message again.
  out.swap(results_);
  return out;
}

int ThumbWorker::NextIndexLocked() const {
  int best = -1;
  for (int i = first_; i <= last_; ++i) {
    if (requested_[i]) continue;
    // Strictly nearer, so a tie goes to the lower index: around centre 5, 4 comes before 6.
    if (best < 0 || std::abs(i - centre_) < std::abs(best - centre_)) best = i;
  }
  return best;
}

Thumbnail ThumbWorker::Make(LXHANDLE handle, int index) const {
  Thumbnail thumb;
  thumb.index = index;
  const char16_t *path = paths_[index].c_str();
  int width = 0, height = 0;
  const uint32_t info = api_.GetFileInfo(handle, path, &width, &height);
  // Some formats answer with a count (frames), so only the failure codes fail.
  if ((info & 0x80000000u) != 0 || info == LX_E_MEMORY) return thumb;
  FitThumbnail(width, height, maxWidth_, maxHeight_, &thumb.width, &thumb.height);
  thumb.bitmap = BitmapOwner(api_.GetThumbNail(handle, path, thumb.width, thumb.height));
  return thumb;
}

void ThumbWorker::Run() {
  LXHANDLE handle = api_.Init();
  if (handle) api_.SetOrientation(handle, orient_ ? 1 : 0);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (!paused_ && NextIndexLocked() >= 0); });
    if (stop_) break;
    const int index = NextIndexLocked();
    // Marked before the lock is released: a Forget during the making then clears the mark, and the
    // picture is made again if still wanted.
    requested_[index] = 1;
    lock.unlock();
    // Without a handle each wanted index still gets a result, with a null bitmap.
    Thumbnail thumb = handle ? Make(handle, index) : Thumbnail{index, BitmapOwner(), 0, 0};
    lock.lock();
    const bool first = results_.empty();
    results_.push_back(std::move(thumb));
    if (first && notify_) {
      // The window takes every result gathered so far when this arrives.
      lock.unlock();
      PostMessageW(notify_, message_, 0, 0);
      lock.lock();
    }
  }
  lock.unlock();
  if (handle) api_.UnInit(handle);
}

}  // namespace lxshow
