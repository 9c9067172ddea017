// Block transfers between surfaces, clipped to a set of rectangles in
// destination coordinates. These are the engines behind BitBlt,
// StretchBlt, StretchDIBits, SetDIBitsToDevice and FillRect.
#pragma once

#include "core/rect_set.h"
#include "gdi/surface.h"

namespace plat::gdi {

// Largest extent a stretch accepts; keeps the fixed-point column
// mapping inside 64 bits.
constexpr int kMaxStretchExtent = 1 << 28;

// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst. Writes only
// destination pixels inside 'clip' whose source pixel lies inside src.
// Source and destination may be the same surface.
void CopyPixels(const Surface &dst, int dx, int dy, const Surface &src, int sx, int sy, int w, int h,
                const RectSet &clip);

// Point-sampled stretch of the source rectangle (sx, sy, sw, sh) onto the
// destination rectangle (dx, dy, dw, dh), both in top-down coordinates. A
// negative extent mirrors along that axis. Each destination pixel shows the
// source pixel under its centre; pixels whose sample falls outside the
// source surface, or outside 'clip', are left alone. Returns false for
// extents beyond kMaxStretchExtent.
bool StretchPixels(const Surface &dst, int dx, int dy, int dw, int dh, const Surface &src, int sx, int sy, int sw,
                   int sh, const RectSet &clip);

// Fills the rectangle with a raw pixel value, within 'clip'.
void FillPixels(const Surface &dst, const RECT &rc, uint32_t raw, const RectSet &clip);

}  // namespace plat::gdi
