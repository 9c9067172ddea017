// Film strips: a picture cut into up to sixteen frames of equal width laid
// side by side, as skin buttons keep their state images. Pure functions on
// pixel rows, so the geometry and the cutting are tested without files or
// bitmaps.
#pragma once

#include <cstdint>

constexpr int kMaxStripFrames = 16;
// The largest picture a strip may come from, in pixels: skin images and
// demonstration pictures are far smaller, and every buffer of a strip is
// sized from this in 64-bit arithmetic first.
constexpr int64_t kMaxStripPixels = int64_t(1) << 24;

struct StripGeometry {
  int32_t frameWidth = 0;
  int32_t frameCount = 0;
  int32_t height = 0;
};

// The frames of a W x H picture. frameWidth > 0 fixes the frame width and
// the count follows (W / frameWidth; a wider strip keeps its first sixteen
// frames); otherwise frameCount (1 to 16) is given and the width is
// W / frameCount, the columns left over unused. False when no frame of at
// least one column fits, the count is outside 1 to 16, or the picture
// exceeds kMaxStripPixels.
bool StripGeometryFor(int64_t pictureWidth, int64_t pictureHeight, int32_t frameWidth, int32_t frameCount,
                      StripGeometry *out);

// Bytes of one frame row: frame width x bytes per pixel rounded up to a
// multiple of 4, as bitmap rows are laid out.
uint64_t FrameRowBytes(int32_t frameWidth, int bytesPerPixel);

// Copies frame `frame` out of `height` picture rows (top row first, each
// pictureRowBytes long) into rows of outRowBytes; the padding at the end of
// each output row is zeroed.
void CutFrame(const uint8_t *picture, uint64_t pictureRowBytes, int32_t height, int32_t frame, int32_t frameWidth,
              int bytesPerPixel, uint8_t *out, uint64_t outRowBytes);
