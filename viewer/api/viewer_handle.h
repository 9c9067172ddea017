// CViewerHandle: what stands behind the handle that zrLxInit returns. It
// owns the photo view, the photo object of the file last opened and the
// effect demonstration window, and carries out the exports' requests.
#pragma once

#include <cstdint>
#include <memory>

#include "photo/photo_base.h"
#include "lxviewer/lxviewer.h"
#include "plat/platform.h"

class CWndPhotoView;
class CWndEffectView;

class CViewerHandle {
 public:
  CViewerHandle();
  // Destroys the photo (joining its load when one runs), the view and the
  // demonstration window. Runs on the thread that owns the view window
  // (Destroy sees to it), since the photo's load and the view's player
  // serve their threads' sends there and only that thread may destroy the
  // window.
  virtual ~CViewerHandle();
  CViewerHandle(const CViewerHandle &) = delete;
  CViewerHandle &operator=(const CViewerHandle &) = delete;

  // The view window as a child of parent; null when the handle already
  // has a view window (that one stays) or creation fails.
  HWND CreateView(HWND parent, int x, int y, int width, int height, COLORREF background);

  // The open-file operation: retires the current photo, makes one of the
  // class the extension names and starts its load. Returns 0 when a load
  // was started, else the refusal's code; the result is also recorded.
  uint32_t OpenFile(LPCWSTR path);
  // The result of the last OpenFile; LX_E_NOTHING before the first.
  uint32_t LastOpenResult() const { return lastOpenResult_; }
  // Whether photos opened from now on (view, thumbnails, file information,
  // the view's slideshow) are shown upright by their file's orientation.
  void SetHonourOrientation(bool honour);
  bool HonoursOrientation() const { return honourOrientation_; }

  // Forwarded to the photo; LX_E_NOTHING without one.
  uint32_t Zoom(int zoomIn);
  uint32_t Zoom10();
  uint32_t Rotate(int degrees);
  // Without a photo nothing is written.
  void GetPhotoSize(int *width, int *height);
  void GetPosInfo(int *zoomPercent, int *x, int *y);
  int CanZoomIn();
  int CanZoomOut();

  // Made by a temporary photo object of the path's class; the current
  // photo is not touched.
  HBITMAP GetThumbNail(LPCWSTR path, int width, int height);
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height);

  // The view's slideshow over paths from entry first: LX_OK when it runs,
  // LX_E_NOTHING without a view or when the view refused it.
  uint32_t StartSlideshow(const LPCWSTR *paths, int count, int first);
  // Slideshow and effect settings kept in the view; LX_E_NOTHING without
  // one. Intervals below 10 ms run as 10 ms.
  uint32_t SetSlideshowInterval(int milliseconds);
  uint32_t SetEffect(int effect);

  // The effect demonstration window over parent; an existing one is
  // destroyed first. LX_E_ALLOC when the window object cannot be made,
  // LX_E_NOTHING when its window cannot be created (none is kept then).
  uint32_t EffectDemo(HWND parent, LPCWSTR pathA, LPCWSTR pathB, int effect);
  // Destroys the demonstration window and its object, if there is one.
  void EffectStop();

  // Destroys the handle on the thread that owns its view window. Called
  // from any other thread, it sends the destruction to the view window and
  // waits while that thread runs it (the window system serves sends while
  // the caller waits); the owning thread must be serving messages. When
  // no thread serves the window any more, the handle is destroyed here.
  static void Destroy(CViewerHandle *handle);

  CWndPhotoView *View() const { return view_.get(); }
  CPhotoBase *Photo() const { return photo_.get(); }
  CWndEffectView *EffectView() const { return effectView_.get(); }

 private:
  // Destroys the current photo; the view lets go of it in the same step
  // and repaints its background.
  void DestroyPhoto();
  // A temporary photo for thumbnails and file information, or null with
  // the reason in *failure.
  CPhotoBase *CreateTemporaryPhoto(LPCWSTR path, uint32_t *failure);
  HWND ViewWindow() const;

  std::unique_ptr<CWndPhotoView> view_;
  std::unique_ptr<CPhotoBase> photo_;
  std::unique_ptr<CWndEffectView> effectView_;
  uint32_t lastOpenResult_ = LX_E_NOTHING;
  bool honourOrientation_ = false;
};
