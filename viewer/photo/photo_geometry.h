// The viewing state of a photo as a plain value: zoom, rotation, which
// picture pixel the display buffer starts at, where the buffer sits in the
// window and how far it is scrolled. The layout and pan rules work on this
// value alone, with the client size passed in, so they are testable without
// any window.
#pragma once

#include <cstdint>

struct PhotoGeometry {
  double zoom = 0.0;  // display pixels per picture pixel; 0 = fit
  int32_t rotation = 0;
  int32_t sourceX = 0, sourceY = 0;
  int32_t scrollX = 0, scrollY = 0;
  int32_t placementX = 0, placementY = 0;
  int32_t bufferWidth = 0, bufferHeight = 0;

  bool operator==(const PhotoGeometry &) const = default;
};

// Lays a picture of width x height out in a client area of cw x ch.
// Zoom 0 fits the picture; any other zoom is multiplied by factor, keeping
// the picture point under the window's centre there as far as the edges
// allow. Products of sizes are taken in 64 bits; a fitted side below one
// pixel becomes one, and a fitted picture is shown whole. A zoomed buffer
// beyond BufferBound has its sides beyond the window cut to the window.
// Does nothing for an empty picture.
void LayoutGeometry(PhotoGeometry &g, uint32_t width, uint32_t height, int cw, int ch, double factor);

// Applies a drag of (dx, dy) window pixels (previous pointer position
// minus the new one) to the scroll position and, where the drag leaves the
// buffer, to the source origin. Returns true when the source origin
// changed, so the buffer has to be rendered again.
bool PanGeometry(PhotoGeometry &g, int cw, int ch, int dx, int dy);

// Where the displayed (turned) buffer lies in the client area.
struct PhotoRect {
  int32_t left, top, right, bottom;
};
PhotoRect ImageRectOf(const PhotoGeometry &g);

// The largest buffer side Layout produces; anything larger cannot be
// allocated anyway and would overflow the 32-bit geometry.
constexpr int64_t kMaxBufferSide = int64_t(1) << 28;

// A zoomed buffer that reaches beyond the window in one direction only is
// kept whole (the scroll moves inside it without rendering) while it holds
// at most this many times the client area's pixels; beyond that, its long
// side is cut to the window, as both sides are cut when both reach beyond.
// The display buffer, its turned copy and the bitmap drawn from them stay
// within a few times the window that way, however thin the picture.
constexpr uint64_t kBufferBoundFactor = 4;
constexpr uint64_t BufferBound(int cw, int ch) {
  return kBufferBoundFactor * uint64_t(cw > 0 ? cw : 0) * uint64_t(ch > 0 ? ch : 0);
}
