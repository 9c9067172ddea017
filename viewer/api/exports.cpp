// The nineteen exports of the device interface and the host extension.
// Each looks its handle up in the set of live handles first: a null,
// destroyed or made-up handle makes it do nothing and return its failure
// value (0, null, or a result code where the export reports one).
#include <new>

#include "api/handle_registry.h"
#include "api/viewer_handle.h"
#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"
#include "view/photo_view.h"

namespace {

constexpr int kEffectCount = 12;

CViewerHandle *Live(LXHANDLE h) { return handle_registry::Find(h); }

}  // namespace

LXAPI LXHANDLE zrLxInit(void) {
  CViewerHandle *handle = new (std::nothrow) CViewerHandle;
  if (!handle) return nullptr;
  DecodeLock();  // made once, on the first need
  handle_registry::Add(handle);
  return handle;
}

LXAPI HWND zrLxCreateView(LXHANDLE h, HWND parent, int x, int y, int width, int height, COLORREF background) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->CreateView(parent, x, y, width, height, background) : nullptr;
}

LXAPI int zrLxOpenFile(LXHANDLE h, LPCWSTR path) {
  if (CViewerHandle *handle = Live(h)) handle->OpenFile(path);
  return 0;
}

LXAPI int zrLxSliderShow(LXHANDLE h, LPCWSTR *paths, int count, int first) {
  if (CViewerHandle *handle = Live(h)) handle->StartSlideshow(paths, count, first);
  return 0;
}

LXAPI int zrLxSetSliderTime(LXHANDLE h, int milliseconds) {
  if (CViewerHandle *handle = Live(h)) handle->SetSlideshowInterval(milliseconds);
  return 0;
}

LXAPI int zrLxZoom(LXHANDLE h, int zoomIn) {
  if (CViewerHandle *handle = Live(h)) handle->Zoom(zoomIn);
  return 0;
}

LXAPI int zrLxZoom10(LXHANDLE h) {
  if (CViewerHandle *handle = Live(h)) handle->Zoom10();
  return 0;
}

LXAPI int zrLxRotate(LXHANDLE h, int degrees) {
  if (CViewerHandle *handle = Live(h)) handle->Rotate(degrees);
  return 0;
}

LXAPI int zrLxGetEffectNum(void) { return kEffectCount; }

LXAPI int zrLxSetEffect(LXHANDLE h, int effect) {
  if (CViewerHandle *handle = Live(h)) handle->SetEffect(effect);
  return 0;
}

LXAPI int zrLxEffectDemo(LXHANDLE h, HWND parent, LPCWSTR first, LPCWSTR second, int effect) {
  if (CViewerHandle *handle = Live(h)) handle->EffectDemo(parent, first, second, effect);
  return 0;
}

LXAPI int zrLxEffectStop(LXHANDLE h) {
  if (CViewerHandle *handle = Live(h)) handle->EffectStop();
  return 0;
}

LXAPI int zrLxGetPhotoSize(LXHANDLE h, int *width, int *height) {
  if (CViewerHandle *handle = Live(h)) handle->GetPhotoSize(width, height);
  return 0;
}

LXAPI int zrLxGetPosInfo(LXHANDLE h, int *zoomPercent, int *x, int *y) {
  if (CViewerHandle *handle = Live(h)) handle->GetPosInfo(zoomPercent, x, y);
  return 0;
}

LXAPI int zrCanZoomIn(LXHANDLE h) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->CanZoomIn() : 0;
}

LXAPI int zrCanZoomOut(LXHANDLE h) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->CanZoomOut() : 0;
}

LXAPI HBITMAP zrLxGetThumbNail(LXHANDLE h, LPCWSTR path, int width, int height) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->GetThumbNail(path, width, height) : nullptr;
}

LXAPI uint32_t zrLxGetFileInfo(LXHANDLE h, LPCWSTR path, int *width, int *height) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->GetFileInfo(path, width, height) : LX_E_NOTHING;
}

LXAPI int zrLxUnInit(LXHANDLE h) {
  CViewerHandle *handle = Live(h);
  if (!handle) return -1;
  // Out of the set first, so nothing reached from the destruction (a
  // message handler of the host) can use the handle again.
  handle_registry::Remove(handle);
  // On the thread that owns the handle's windows, whichever thread asks.
  CViewerHandle::Destroy(handle);
  return 0;
}

LXAPI uint32_t lxHostLastOpenResult(LXHANDLE h) {
  CViewerHandle *handle = Live(h);
  return handle ? handle->LastOpenResult() : LX_E_NOTHING;
}

LXAPI uint32_t lxHostSetOrientation(LXHANDLE h, int honour) {
  CViewerHandle *handle = Live(h);
  if (!handle) return LX_E_NOTHING;
  handle->SetHonourOrientation(honour != 0);
  return LX_OK;
}
