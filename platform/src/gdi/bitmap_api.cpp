// Bitmaps: DIB sections, compatible and device-dependent bitmaps, and
// what GetObjectW reports about GDI objects.
#include <cstring>
#include <mutex>

#include "gdi/bitmap_factory.h"
#include "gdi/dib_info.h"
#include "gdi/gdi_objects.h"
#include "gdi/screen.h"

using namespace plat::gdi;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The callers here take GdiMutex() before registering, so a new function that uses this must do
// the same.
HBITMAP Register(std::shared_ptr<Bitmap> bmp) { return ToHandle<HBITMAP>(AddObject(std::move(bmp))); }

// Width 0 or height 0 gives a 1 x 1 monochrome bitmap, as on the device.
std::shared_ptr<Bitmap> MonochromePixel() {
  return AllocateBitmap(1, 1, IndexedFormat(1), MonochromePalette(), 2, false);
}

}  // namespace

PLATAPI HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                 DWORD offset) {
  if (bits) *bits = nullptr;
  // Sections backed by file mappings are not offered.
  if (section) return nullptr;
  DibLayout layout;
  if (!ParseDibInfo(info, usage, &layout)) return nullptr;
  // Parsing and allocation run before the lock is taken, so a large allocation does not hold up
  // other GDI calls.
  std::shared_ptr<Bitmap> bmp =
      AllocateBitmap(layout.width, layout.height, layout.format, layout.palette, 4, layout.bottomUp);
  if (!bmp) return nullptr;
  bmp->dibSection = true;
  bmp->header = info->bmiHeader;
  // Whatever header size the caller passed, the stored copy describes a plain BITMAPINFOHEADER,
  // and its image size comes from the real stride. biHeight keeps the caller's sign here;
  // GetObjectW replaces it when reporting.
  bmp->header.biSize = sizeof(BITMAPINFOHEADER);
  bmp->header.biSizeImage = static_cast<DWORD>(bmp->stride) * static_cast<DWORD>(layout.height);
  std::memcpy(bmp->masks, layout.masks, sizeof bmp->masks);
  // Taken now because the move into Register leaves bmp empty. The caller's pointer is filled in
  // only after registration, and every earlier failure leaves it null.
  void *storage = bmp->storage.get();
  Lock lock(GdiMutex());
  HBITMAP h = Register(std::move(bmp));
  if (bits) *bits = storage;
  return h;
}

PLATAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  // Held to the end, because d and the selected bitmap are plain pointers into shared GDI objects.
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return nullptr;
  if (width == 0 || height == 0) {
    std::shared_ptr<Bitmap> mono = MonochromePixel();
    return mono ? Register(mono) : nullptr;
  }
  // A memory DC's bitmap decides the format (a fresh memory DC holds a
  // monochrome bitmap, so its compatible bitmaps are monochrome too); a
  // window DC gives the screen's format.
  PixelFormat format = ScreenSurface().format;
  std::vector<Xrgb> palette;
  if (d->memory) {
    if (Bitmap *selected = FindBitmap(ToHandle<HBITMAP>(d->bitmap))) {
      format = selected->surface.format;
      // Copied, so later colour changes in either bitmap do not reach the other.
      palette = selected->palette;
    }
  }
  std::shared_ptr<Bitmap> bmp = AllocateBitmap(width, height, format, palette, 2, false);
  return bmp ? Register(bmp) : nullptr;
}

PLATAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  PixelFormat format;
  // The depth is checked before the zero-size case, so an unsupported depth fails even for a 0 x 0
  // request.
  if (!DeviceFormat(static_cast<int>(bitsPerPixel), &format)) return nullptr;
  std::shared_ptr<Bitmap> bmp;
  if (width == 0 || height == 0) {
    bmp = MonochromePixel();
  } else {
    // The caller's buffer must hold stride * height bytes: 17 pixels at 1 bit need 3 bytes, padded
    // to 4, so 5 rows read 20 bytes. Without bits the bitmap stays zeroed.
    bmp = AllocateBitmap(width, height, format, DefaultPalette(format.bpp), 2, false);
    // Device-dependent bits come top row first, rows padded to 2 bytes.
    if (bmp && bits) std::memcpy(bmp->storage.get(), bits, static_cast<size_t>(bmp->stride) * height);
  }
  if (!bmp) return nullptr;
  Lock lock(GdiMutex());
  return Register(bmp);
}

// Returns the bytes written, or the bytes needed when out is null; 0 means failure or an object
// kind not handled here.
PLATAPI int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  Lock lock(GdiMutex());
  GdiObject *o = FindObject(reinterpret_cast<uintptr_t>(obj));
  if (!o || size < 0) return 0;
  if (o->kind == ObjectKind::Bitmap) {
    auto *b = static_cast<Bitmap *>(o);
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->surface.width;
    bm.bmHeight = b->surface.height;  // positive, for top-down DIB sections too
    bm.bmWidthBytes = b->stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->surface.format.bpp);
    // Only DIB sections expose their pixel memory; other bitmaps report null.
    bm.bmBits = b->dibSection ? b->storage.get() : nullptr;
    int full = b->dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    if (!out) return full;
    // A DIB section asked for with a smaller buffer falls through to the plain BITMAP answer, if
    // that fits.
    if (b->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
      DIBSECTION ds{};
      ds.dsBm = bm;
      ds.dsBmih = b->header;
      ds.dsBmih.biHeight = b->surface.height;
      std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
      std::memcpy(out, &ds, sizeof ds);
      return static_cast<int>(sizeof ds);
    }
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    std::memcpy(out, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
  }
  if (o->kind == ObjectKind::Font) {
    const LOGFONTW &lf = static_cast<Font *>(o)->logFont;
    if (!out) return static_cast<int>(sizeof lf);
    // Unlike bitmaps, a font is cut to the buffer size instead of being refused. The negative size
    // check above keeps the cast to size_t valid.
    int n = size < static_cast<int>(sizeof lf) ? size : static_cast<int>(sizeof lf);
    std::memcpy(out, &lf, static_cast<size_t>(n));
    return n;
  }
  return 0;
}
