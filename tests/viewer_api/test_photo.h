// A photo class for the view's tests: a plain grey picture of a chosen
// size and format code that "decodes" instantly and, for GIF and TIFF
// codes, has a number of frames or pages stepped by the view's timers.
#pragma once

#include <atomic>

#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"

class CTestPhoto : public CPhotoBase {
 public:
  CTestPhoto(HWND view, int photoType, int w, int h, int frames = 1, int delay = 0)
      : CPhotoBase(view), pictureWidth_(w), pictureHeight_(h), frames_(frames), delay_(delay) {
    type = photoType;
    // Steps like the format the code names.
    if (photoType == kPhotoGif) abilities_.sequence = PhotoSequence::kFrames;
    if (photoType == kPhotoTiff) abilities_.sequence = PhotoSequence::kPages;
  }
  ~CTestPhoto() override { StopLoad(); }

  uint32_t Decode() override {
    {
      BufferLock lock(this);
      width = static_cast<uint32_t>(pictureWidth_);
      height = static_cast<uint32_t>(pictureHeight_);
      bitsPerPixel = 24;
    }
    empty = false;
    return LayoutAndRender(1.0) ? 0 : LX_E_MEMORY;
  }

  int Render() override {
    if (displayBuffer) {
      for (uint64_t i = 0; i < displayBuffer.size(); ++i) displayBuffer.get()[i] = 0x80;
    }
    return 0;
  }

  int Close() override {
    empty = true;
    return 0;
  }

  // Counts the steps; the last frame reports that none follows. Sends a
  // redraw to the view like a format that renders its next frame, so the
  // window thread has to serve a send from the step thread.
  int NextFrame() override {
    const int step = ++steps;
    stepThread = GetCurrentThreadId();
    if (sendOnStep && viewWindow) {
      RECT rc;
      GetImageRect(&rc);
      SendMessageW(viewWindow, WM_PHOTO_REDRAW, 2, reinterpret_cast<LPARAM>(&rc));
    }
    return step + 1 < frames_ ? 1 : 0;
  }

  int GetFrameDelay() override { return frames_ > 1 ? delay_ : 0; }

  std::atomic<int> steps{0};
  std::atomic<DWORD> stepThread{0};
  bool sendOnStep = false;

 private:
  int pictureWidth_, pictureHeight_, frames_, delay_;
};
