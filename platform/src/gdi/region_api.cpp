// Regions: sets of rectangles, and the bridge calls the window system
// uses for window regions and update regions.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/bridge.h"
#include "gdi/gdi_objects.h"
#include "gdi/region_type.h"

namespace plat::gdi {

// Compares summed area with the bounding box instead of merging pieces. (0, 0, 10, 5) and (0, 5,
// 10, 10) sum to 50 + 50 = 100, the area of their 10 x 10 box, so they are simple; with the second
// 9 wide the sum is 95 and the set is complex. Overlaps would count twice, hence the need for
// disjoint input.
int RegionType(const std::vector<RECT> &rects) {
  if (rects.empty()) return NULLREGION;
  int64_t area = 0;
  RECT b = rects.front();
  for (const RECT &r : rects) {
    area += int64_t{r.right - r.left} * (r.bottom - r.top);
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  // Disjoint pieces that fill their bounding box make one rectangle.
  return area == int64_t{b.right - b.left} * (b.bottom - b.top) ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Rectangles with swapped edges are put in order, as the device does.
RECT Ordered(int left, int top, int right, int bottom) {
  // For example, (10, 0, 2, 5) becomes (2, 0, 10, 5).
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

namespace plat {

// The set is copied out under the lock, so the caller can use it unlocked. A null 'out' just asks
// whether the handle names a region.
bool RegionRects(HRGN rgn, RectSet *out) {
  Lock lock(GdiMutex());
  Region *r = FindRegion(rgn);
  if (!r) return false;
  if (out) *out = r->rects;
  return true;
}

void DestroyRegion(HRGN rgn) {
  Lock lock(GdiMutex());
  // The kind check keeps a handle of another object from being removed through this call.
  if (FindRegion(rgn)) RemoveObject(reinterpret_cast<uintptr_t>(rgn));
}

}  // namespace plat

PLATAPI HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<Region>();
  r->rects = plat::RectSet(Ordered(left, top, right, bottom));
  Lock lock(GdiMutex());
  return ToHandle<HRGN>(AddObject(std::move(r)));
}

PLATAPI HRGN CreateRectRgnIndirect(const RECT *rc) {
  if (!rc) return nullptr;
  // No lock here: CreateRectRgn takes the mutex itself, and std::mutex cannot be locked twice by
  // one thread.
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

PLATAPI HRGN ExtCreateRegion(const XFORM *xform, DWORD count, const RGNDATA *data) {
  // The size test also keeps the subtraction below from wrapping around.
  if (xform || !data || count < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER &h = data->rdh;
  if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  // The product is taken in 64 bits; 0x10000000 rectangles of 16 bytes would come to 0 in 32.
  if (uint64_t(h.nCount) * sizeof(RECT) > count - sizeof(RGNDATAHEADER)) return nullptr;
  auto r = std::make_shared<Region>();
  r->rects.Reserve(h.nCount);
  const char *at = data->Buffer;
  for (DWORD i = 0; i < h.nCount; ++i, at += sizeof(RECT)) {
    RECT rc;
    // Copied out because a char buffer promises no alignment for a RECT.
    std::memcpy(&rc, at, sizeof(rc));
    r->rects.Add(Ordered(rc.left, rc.top, rc.right, rc.bottom));
  }
  Lock lock(GdiMutex());
  return ToHandle<HRGN>(AddObject(std::move(r)));
}

PLATAPI int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Lock lock(GdiMutex());
  Region *d = FindRegion(dst);
  Region *ra = FindRegion(a);
  // RGN_COPY ignores 'b', so a null second source must not fail the check below.
  Region *rb = mode == RGN_COPY ? ra : FindRegion(b);
  if (!d || !ra || !rb) return RGN_ERROR;
  // Working on a copy lets 'dst' be one of the sources, and leaves it unchanged when the mode is
  // unknown.
  plat::RectSet result = ra->rects;
  switch (mode) {
    case RGN_AND: result.Intersect(rb->rects); break;
    case RGN_OR: result.Union(rb->rects); break;
    case RGN_DIFF: result.Subtract(rb->rects); break;
    // Built as (a - b) plus (b - a), with both differences taken from the unmodified sources. If a
    // spans x 0 to 10 and b 5 to 15, result keeps 0 to 5 and other 10 to 15.
    case RGN_XOR: {
      plat::RectSet other = rb->rects;
      other.Subtract(ra->rects);
      result.Subtract(rb->rects);
      result.Union(other);
      break;
    }
    case RGN_COPY: break;
    default: return RGN_ERROR;
  }
  d->rects = std::move(result);
  return RegionType(d->rects.Rects());
}

PLATAPI int OffsetRgn(HRGN rgn, int dx, int dy) {
  Lock lock(GdiMutex());
  Region *r = FindRegion(rgn);
  if (!r) return RGN_ERROR;
  r->rects.Offset(dx, dy);
  return RegionType(r->rects.Rects());
}

PLATAPI BOOL PtInRegion(HRGN rgn, int x, int y) {
  Lock lock(GdiMutex());
  Region *r = FindRegion(rgn);
  return r && r->rects.Contains(x, y) ? TRUE : FALSE;
}

PLATAPI int GetRgnBox(HRGN rgn, LPRECT rc) {
  Lock lock(GdiMutex());
  Region *r = FindRegion(rgn);
  if (!r || !rc) return RGN_ERROR;
  *rc = r->rects.Bounds();
  return RegionType(r->rects.Rects());
}

PLATAPI BOOL EqualRgn(HRGN a, HRGN b) {
  Lock lock(GdiMutex());
  Region *ra = FindRegion(a);
  Region *rb = FindRegion(b);
  if (!ra || !rb) return FALSE;
  return ra->rects == rb->rects ? TRUE : FALSE;
}

PLATAPI BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Lock lock(GdiMutex());
  Region *r = FindRegion(rgn);
  if (!r) return FALSE;
  r->rects = plat::RectSet(Ordered(left, top, right, bottom));
  return TRUE;
}

// The clip region is copied; later changes to 'rgn' do not affect the DC.
// A null region removes the clip.
PLATAPI int SelectClipRgn(HDC dc, HRGN rgn) {
  Lock lock(GdiMutex());
  DeviceContext *d = FindDc(dc);
  if (!d) return RGN_ERROR;
  if (!rgn) {
    d->clipRegion.reset();
    return SIMPLEREGION;
  }
  Region *r = FindRegion(rgn);
  // A non-null handle that names no region fails and leaves the previous clip in place.
  if (!r) return RGN_ERROR;
  d->clipRegion = r->rects;
  return RegionType(r->rects.Rects());
}
