#include "api/viewer_handle.h"

#include <memory>
#include <new>

#include "api/photo_factory.h"
#include "api/photo_types.h"
#include "effects/effect_view.h"
#include "lxviewer/lxviewer.h"
#include "view/photo_view.h"

namespace {

// Paths must fit the photo's path buffer with their terminator; a longer
// one is refused rather than cut into another file's name.
bool PathFits(LPCWSTR path) { return path && lstrlenW(path) < MAX_PATH; }

bool OwnedByThisThread(HWND wnd) { return GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId(); }

// Destroys a window on the thread that owns it: directly there, else by a
// WM_CLOSE sent to it, whose default handling destroys the window on its
// own thread while this one waits. Window is the object's own class, so
// that its own DestroyWindow runs.
template <class Window>
void DestroyOnItsThread(Window &wnd) {
  const HWND h = wnd.m_hWnd;
  if (!h || !IsWindow(h)) return;
  if (OwnedByThisThread(h)) {
    wnd.DestroyWindow();
  } else {
    SendMessageW(h, WM_CLOSE, 0, 0);
  }
}

void DeleteHandle(void *handle) { delete static_cast<CViewerHandle *>(handle); }

}  // namespace

CViewerHandle::CViewerHandle() = default;

CViewerHandle::~CViewerHandle() {
  // The photo goes first, while the view can still answer what its load
  // thread sends; then the view and its window.
  DestroyPhoto();
  if (view_) {
    DestroyOnItsThread(*view_);
    view_.reset();
  }
  EffectStop();
}

void CViewerHandle::Destroy(CViewerHandle *handle) {
  if (!handle) return;
  const HWND home = handle->ViewWindow();
  if (home && !OwnedByThisThread(home)) {
    ViewThreadTask task{&DeleteHandle, handle};
    SendMessageW(home, WM_VIEW_RUNTASK, 0, reinterpret_cast<LPARAM>(&task));
    if (task.ran) return;
    // The window's thread has ended, so nothing can serve the window any
    // more: the handle goes here.
  }
  delete handle;
}

HWND CViewerHandle::ViewWindow() const {
  return view_ && view_->m_hWnd && IsWindow(view_->m_hWnd) ? view_->m_hWnd : nullptr;
}

HWND CViewerHandle::CreateView(HWND parent, int x, int y, int width, int height, COLORREF background) {
  if (ViewWindow()) return nullptr;
  if (!view_) {
    view_.reset(new (std::nothrow) CWndPhotoView);
    if (!view_) return nullptr;
  }
  view_->SetBackColor(background, FALSE);
  view_->SetHonourOrientation(honourOrientation_);
  const RECT rect = {x, y, x + width, y + height};
  if (!view_->CreateView(parent, rect)) return nullptr;
  return view_->m_hWnd;
}

void CViewerHandle::DestroyPhoto() {
  if (!photo_) return;
  if (view_) view_->SetPhoto(nullptr);
  photo_.reset();
}

uint32_t CViewerHandle::OpenFile(LPCWSTR path) {
  uint32_t &result = lastOpenResult_;
  if (!ViewWindow()) return result = LX_E_NO_VIEW;

  if (photo_) {
    // A load or frame step of the current photo still runs: drop the request.
    if (!photo_->IsReady()) return result = LX_E_BUSY;
    // An animated picture stops stepping; a step under way ends first.
    view_->Player().StopFrameSteps();
    DestroyPhoto();
  }

  uint32_t failure = LX_OK;
  photo_.reset(CreatePhoto(PhotoTypeFromPath(path), view_->m_hWnd, &failure));
  if (!photo_) return result = failure;
  photo_->SetOwnerView(view_.get());
  photo_->SetHonourOrientation(honourOrientation_);
  view_->SetPhoto(photo_.get());
  return result = photo_->Open(path);
}

uint32_t CViewerHandle::Zoom(int zoomIn) {
  if (!photo_) return LX_E_NOTHING;
  return photo_->Zoom(zoomIn);
}

uint32_t CViewerHandle::Zoom10() {
  if (!photo_) return LX_E_NOTHING;
  return photo_->Zoom10();
}

uint32_t CViewerHandle::Rotate(int degrees) {
  if (!photo_) return LX_E_NOTHING;
  return photo_->Rotate(degrees);
}

void CViewerHandle::GetPhotoSize(int *width, int *height) {
  if (!photo_) return;
  if (width) *width = photo_->GetWidth();
  if (height) *height = photo_->GetHeight();
}

void CViewerHandle::GetPosInfo(int *zoomPercent, int *x, int *y) {
  if (!photo_) return;
  int zoom = 0, sx = 0, sy = 0;
  photo_->GetPosInfo(&zoom, &sx, &sy);
  if (zoomPercent) *zoomPercent = zoom;
  if (x) *x = sx;
  if (y) *y = sy;
}

int CViewerHandle::CanZoomIn() { return photo_ ? photo_->CanZoomIn() : 0; }

int CViewerHandle::CanZoomOut() { return photo_ ? photo_->CanZoomOut() : 0; }

CPhotoBase *CViewerHandle::CreateTemporaryPhoto(LPCWSTR path, uint32_t *failure) {
  CPhotoBase *photo = CreatePhoto(PhotoTypeFromPath(path), ViewWindow(), failure);
  if (photo) {
    photo->SetOwnerView(view_.get());
    photo->SetHonourOrientation(honourOrientation_);
  }
  return photo;
}

void CViewerHandle::SetHonourOrientation(bool honour) {
  honourOrientation_ = honour;
  // The view makes the slideshow's photos itself.
  if (view_) view_->SetHonourOrientation(honour);
}

HBITMAP CViewerHandle::GetThumbNail(LPCWSTR path, int width, int height) {
  if (!PathFits(path)) return nullptr;
  uint32_t failure = LX_OK;
  std::unique_ptr<CPhotoBase> photo(CreateTemporaryPhoto(path, &failure));
  if (!photo) return nullptr;
  return photo->GetThumbNail(path, width, height);
}

uint32_t CViewerHandle::GetFileInfo(LPCWSTR path, int *width, int *height) {
  uint32_t failure = LX_OK;
  std::unique_ptr<CPhotoBase> photo(CreateTemporaryPhoto(path, &failure));
  if (!photo) {
    // An unsupported extension and a failed allocation read alike; a
    // format whose class is missing says so.
    return failure == LX_E_NO_CODEC ? LX_E_NO_CODEC : LX_E_NOTHING;
  }
  if (!PathFits(path)) return LX_E_CANNOT_OPEN;
  // The format writes the size through both pointers: give it our own
  // when the caller passed none.
  int ownWidth = 0, ownHeight = 0;
  return photo->GetFileInfo(path, width ? width : &ownWidth, height ? height : &ownHeight);
}

uint32_t CViewerHandle::StartSlideshow(const LPCWSTR *paths, int count, int first) {
  if (!view_) return LX_E_NOTHING;
  return view_->StartSlideshow(paths, count, first) ? LX_OK : LX_E_NOTHING;
}

uint32_t CViewerHandle::SetSlideshowInterval(int milliseconds) {
  if (!view_) return LX_E_NOTHING;
  // A negative interval would read as some seven weeks.
  view_->SetSlideshowInterval(milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds));
  return LX_OK;
}

uint32_t CViewerHandle::SetEffect(int effect) {
  if (!view_) return LX_E_NOTHING;
  view_->SetEffectIndex(effect);
  return LX_OK;
}

uint32_t CViewerHandle::EffectDemo(HWND parent, LPCWSTR pathA, LPCWSTR pathB, int effect) {
  EffectStop();
  effectView_.reset(new (std::nothrow) CWndEffectView);
  if (!effectView_) return LX_E_ALLOC;
  if (effectView_->Create(parent, pathA, pathB, effect)) return LX_OK;
  EffectStop();
  return LX_E_NOTHING;
}

void CViewerHandle::EffectStop() {
  if (!effectView_) return;
  DestroyOnItsThread(*effectView_);
  effectView_.reset();
}
