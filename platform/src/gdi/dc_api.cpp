// Device contexts: window, screen, paint and memory DCs, object
// selection, deletion and device capabilities.
#include <mutex>

#include "core/bridge.h"
#include "gdi/bitmap_factory.h"
#include "gdi/gdi_objects.h"
#include "gdi/region_type.h"
#include "gdi/screen.h"
#include "gdi/window_area.h"

namespace plat::gdi {

namespace {

using Lock = std::lock_guard<std::mutex>;

// Counts one more DC slot holding the object; DeleteObject refuses while the count is above zero.
// A handle that finds no object is ignored, which covers the empty bitmap slot of a window DC.
void Select(uintptr_t handle) {
  if (GdiObject *o = FindObject(handle)) ++o->selections;
}
void Unselect(uintptr_t handle) {
  if (GdiObject *o = FindObject(handle); o && o->selections > 0) --o->selections;
}

// Requires the lock.
HDC NewDc(bool memory, HWND wnd, bool clientOnly, const RectSet *extraClip) {
  auto dc = std::make_shared<DeviceContext>();
  dc->memory = memory;
  dc->wnd = wnd;
  dc->clientOnly = clientOnly;
  if (extraClip) dc->extraClip = *extraClip;
  dc->brush = StockObject(WHITE_BRUSH);
  dc->pen = StockObject(BLACK_PEN);
  dc->font = StockObject(SYSTEM_FONT);
  dc->bitmap = memory ? DefaultBitmap() : 0;
  Select(dc->brush);
  Select(dc->pen);
  Select(dc->font);
  Select(dc->bitmap);
  return ToHandle<HDC>(AddObject(std::move(dc)));
}

// Asks for the visible area only to learn whether the call succeeds, and drops the result. In a
// build without the window system this is false for every window.
bool WindowExists(HWND wnd, bool clientOnly) {
  RectSet area;
  POINT origin;
  return VisibleArea(wnd, clientOnly, &area, &origin);
}

// A null wnd skips the check and yields a DC for the whole screen.
HDC WindowDc(HWND wnd, bool clientOnly) {
  // The window system is asked before the GDI lock is taken.
  if (wnd && !WindowExists(wnd, clientOnly)) return nullptr;
  Lock lock(GdiMutex());
  return NewDc(false, wnd, clientOnly, nullptr);
}

// Requires the lock. The selections are given back before the DC is removed, because the handles
// are read from the DC itself; without this its objects could not be deleted later.
BOOL DestroyDc(HDC handle) {
  DeviceContext *dc = FindDc(handle);
  if (!dc) return FALSE;
  Unselect(dc->bitmap);
  Unselect(dc->brush);
  Unselect(dc->pen);
  Unselect(dc->font);
  RemoveObject(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

// Returns a pointer into the DC, to be used only while the lock is held, or null for regions and
// DCs, which have no slot.
uintptr_t *SlotFor(DeviceContext *dc, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Bitmap: return &dc->bitmap;
    case ObjectKind::Brush: return &dc->brush;
    case ObjectKind::Pen: return &dc->pen;
    case ObjectKind::Font: return &dc->font;
    default: return nullptr;
  }
}

}  // namespace

}  // namespace plat::gdi

namespace plat {

// Takes the GDI lock itself, so the caller must not hold it. Unlike WindowDc it does not check the
// window; if the window is gone, the drawing calls fail instead.
HDC CreateWindowDeviceContext(HWND wnd, bool clientOnly, const RectSet *extraClip) {
  std::lock_guard<std::mutex> lock(gdi::GdiMutex());
  return gdi::NewDc(false, wnd, clientOnly, extraClip);
}

}  // namespace plat

using namespace plat::gdi;

PLATAPI HDC GetDC(HWND wnd) { return WindowDc(wnd, true); }

PLATAPI HDC GetWindowDC(HWND wnd) { return WindowDc(wnd, false); }

// The wnd argument is not compared with the DC's window. Memory DCs are refused and stay valid;
// they go through DeleteDC.
PLATAPI int ReleaseDC(HWND wnd, HDC dc) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d || d->memory) return 0;
  return DestroyDc(dc) ? 1 : 0;
}

// The given DC is only checked for validity, and null is accepted. Nothing is copied from it: the
// new DC starts with the stock objects and the default bitmap.
PLATAPI HDC CreateCompatibleDC(HDC dc) {
  Lock lock(GdiMutex());
  if (dc && !FindDc(dc)) return nullptr;
  return NewDc(true, nullptr, true, nullptr);
}

PLATAPI BOOL DeleteDC(HDC dc) {
  Lock lock(GdiMutex());
  return DestroyDc(dc);
}

PLATAPI int GetDeviceCaps(HDC dc, int index) {
  Lock lock(GdiMutex());
  if (dc && !FindDc(dc)) return 0;
  // Every DC answers for the display it is compatible with, as on the
  // device: a memory DC reports the screen's depth, whatever is selected.
  const Surface &screen = ScreenSurface();
  switch (index) {
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return screen.format.bpp;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// Puts the object in the DC's slot for its kind and returns the previous handle, so the caller can
// restore it. Null means failure, except that a region returns its type instead of a handle.
PLATAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  GdiObject *o = FindObject(reinterpret_cast<uintptr_t>(obj));
  if (!d || !o) return nullptr;
  uintptr_t handle = reinterpret_cast<uintptr_t>(obj);
  // A region sets the clip and raises no selection count, so DeleteObject does not refuse it
  // afterwards. Its rectangles are logical; DcAccess shifts them by the DC's origin at each
  // drawing call.
  if (o->kind == ObjectKind::Region) {
    d->clipRegion = static_cast<Region *>(o)->rects;
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(RegionType(d->clipRegion->Rects())));
  }
  uintptr_t *slot = SlotFor(d, o->kind);
  if (!slot) return nullptr;
  if (o->kind == ObjectKind::Bitmap) {
    // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time.
    if (!d->memory) return nullptr;
    // The stock bitmap is exempt because every new memory DC starts with it. Selecting a bitmap
    // again into the DC that already holds it is allowed.
    if (!o->stock && o->selections > 0 && *slot != handle) return nullptr;
  }
  uintptr_t previous = *slot;
  // Selecting the current object again leaves the counts alone. Otherwise the old object loses one
  // selection and may become deletable.
  if (previous != handle) {
    Unselect(previous);
    Select(handle);
    *slot = handle;
  }
  return reinterpret_cast<HGDIOBJ>(previous);
}

PLATAPI HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return nullptr;
  switch (kind) {
    // A window DC has no bitmap, so its slot is 0 and the result is null.
    case OBJ_BITMAP: return reinterpret_cast<HGDIOBJ>(d->bitmap);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(d->brush);
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(d->pen);
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(d->font);
    default: return nullptr;
  }
}

PLATAPI BOOL DeleteObject(HGDIOBJ obj) {
  Lock lock(GdiMutex());
  GdiObject *o = FindObject(reinterpret_cast<uintptr_t>(obj));
  // A DC is refused here because removing it directly would skip DestroyDc, leaving its selected
  // objects counted as in use.
  if (!o || o->kind == ObjectKind::Dc) return FALSE;
  // Stock objects survive deletion, as on the device.
  if (o->stock) return TRUE;
  // An object selected into a DC is refused; it stays valid.
  if (o->selections > 0) return FALSE;
  return RemoveObject(reinterpret_cast<uintptr_t>(obj)) ? TRUE : FALSE;
}

PLATAPI HGDIOBJ GetStockObject(int index) {
  Lock lock(GdiMutex());
  return reinterpret_cast<HGDIOBJ>(StockObject(index));
}

PLATAPI DWORD GetObjectType(HGDIOBJ obj) {
  Lock lock(GdiMutex());
  GdiObject *o = FindObject(reinterpret_cast<uintptr_t>(obj));
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Region: return OBJ_REGION;
    // Both sorts of DC share one kind, so the memory flag decides which type is reported.
    case ObjectKind::Dc: return static_cast<DeviceContext *>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}
