// GDI objects and the handle table that names them. Every object lives in
// the table; a handle is a number that is never reused, so a stale or
// deleted handle finds nothing and the call fails. One mutex guards the
// table, every object and every pixel the GDI calls touch.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/rect_set.h"
#include "gdi/surface.h"
#include "plat/gdi.h"

namespace plat::gdi {

class FontFace;

enum class ObjectKind : uint8_t { Bitmap, Brush, Pen, Font, Region, Dc };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  ObjectKind kind;
  bool stock = false;
  int selections = 0;  // device contexts that have it selected
};

struct FreeDeleter {
  void operator()(uint8_t *p) const { std::free(p); }
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(ObjectKind::Bitmap) {}
  std::unique_ptr<uint8_t, FreeDeleter> storage;
  Surface surface;
  std::vector<Xrgb> palette;  // 1 << bpp entries for indexed formats
  int stride = 0;             // bytes per row (positive)
  bool dibSection = false;
  bool bottomUp = false;
  BITMAPINFOHEADER header{};  // DIB sections: the header as created
  DWORD masks[3] = {};        // DIB sections with BI_BITFIELDS
};

struct Brush : GdiObject {
  Brush() : GdiObject(ObjectKind::Brush) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct Pen : GdiObject {
  Pen() : GdiObject(ObjectKind::Pen) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct Font : GdiObject {
  Font() : GdiObject(ObjectKind::Font) {}
  LOGFONTW logFont{};
  std::shared_ptr<FontFace> face;  // made at first use
};

struct Region : GdiObject {
  Region() : GdiObject(ObjectKind::Region) {}
  RectSet rects;
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(ObjectKind::Dc) {}
  bool memory = false;
  // Window DCs: the window (null: the whole screen), client area or whole
  // window, and the paint DC's extra clip in screen coordinates.
  HWND wnd = nullptr;
  bool clientOnly = true;
  std::optional<RectSet> extraClip;
  // Selected objects (handles stay valid while selected).
  uintptr_t bitmap = 0;
  uintptr_t brush = 0;
  uintptr_t pen = 0;
  uintptr_t font = 0;
  std::optional<RectSet> clipRegion;  // DC coordinates
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  POINT position{0, 0};
};

std::mutex &GdiMutex();

// All table operations require GdiMutex to be held.
uintptr_t AddObject(std::shared_ptr<GdiObject> obj);
GdiObject *FindObject(uintptr_t handle);
bool RemoveObject(uintptr_t handle);

template <class T>
T *Find(const void *handle, ObjectKind kind) {
  GdiObject *o = FindObject(reinterpret_cast<uintptr_t>(handle));
  return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Bitmap *FindBitmap(const void *h) { return Find<Bitmap>(h, ObjectKind::Bitmap); }
inline Brush *FindBrush(const void *h) { return Find<Brush>(h, ObjectKind::Brush); }
inline Pen *FindPen(const void *h) { return Find<Pen>(h, ObjectKind::Pen); }
inline Font *FindFont(const void *h) { return Find<Font>(h, ObjectKind::Font); }
inline Region *FindRegion(const void *h) { return Find<Region>(h, ObjectKind::Region); }
inline DeviceContext *FindDc(const void *h) { return Find<DeviceContext>(h, ObjectKind::Dc); }

// Stock objects (GetStockObject indices) and the 1 x 1 monochrome bitmap
// every memory DC starts with.
uintptr_t StockObject(int index);
uintptr_t DefaultBitmap();

template <class H>
H ToHandle(uintptr_t v) {
  return reinterpret_cast<H>(v);
}

}  // namespace plat::gdi
