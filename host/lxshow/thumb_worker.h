// Makes thumbnails of the list's pictures on a thread of its own, so the
// window thread never decodes for the strip.
//
// What the component allows from another thread: its exports are meant for
// the thread that owns the view, and a thumbnail made through the viewing
// handle would be given that view as its owner. The worker therefore makes
// a second viewer handle on its own thread, with no view: zrLxGetFileInfo
// and zrLxGetThumbNail on it build a temporary photo object that belongs to
// no window and touches nothing of the first handle. Thumbnails do not take
// the decode lock that serialises loads, so the worker steps aside while
// the window's picture loads (SetPaused) to leave it the processor.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bitmap_owner.h"
#include "lxviewer/lxviewer.h"

namespace lxshow {

struct Thumbnail {
  int index = -1;
  BitmapOwner bitmap;  // null when the picture could not be read
  int width = 0;
  int height = 0;
};

class ThumbWorker {
 public:
  // Thumbnails fit in maxWidth x maxHeight with the picture's proportions
  // and are never enlarged. After each finished batch 'message' is posted
  // to 'notify' (when it is a window); TakeResults hands them over.
  // orient: the worker's handle makes them upright by the pictures'
  // orientation (lxHostSetOrientation).
  ThumbWorker(const LxViewerApi &api, std::vector<std::u16string> devicePaths, int maxWidth, int maxHeight, bool orient,
              HWND notify, UINT message);
  // Stops after the thumbnail in progress and joins; results not taken are
  // deleted.
  ~ThumbWorker();
  ThumbWorker(const ThumbWorker &) = delete;
  ThumbWorker &operator=(const ThumbWorker &) = delete;

  // The indices wanted now, [first, last], made nearest to 'centre' first;
  // replaces the previous wish. Indices already made are not made again
  // unless forgotten.
  void Want(int first, int last, int centre);
  void Forget(int index);
  void SetPaused(bool paused);
  std::vector<Thumbnail> TakeResults();

 private:
  void Run();
  int NextIndexLocked() const;
  Thumbnail Make(LXHANDLE handle, int index) const;

  const LxViewerApi &api_;
  const std::vector<std::u16string> paths_;
  const int maxWidth_;
  const int maxHeight_;
  const bool orient_;
  const HWND notify_;
  const UINT message_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<uint8_t> requested_;  // 1 once made (or being made) until forgotten
  int first_ = 0;
  int last_ = -1;
  int centre_ = 0;
  bool paused_ = false;
  bool stop_ = false;
  std::vector<Thumbnail> results_;
  std::thread thread_;  // last: starts once everything above exists
};

// The size a picture of w x h gets inside a box, proportions kept, never
// enlarged, at least 1 x 1; an unknown size (0) gets the whole box.
void FitThumbnail(int width, int height, int boxWidth, int boxHeight, int *outWidth, int *outHeight);

}  // namespace lxshow
