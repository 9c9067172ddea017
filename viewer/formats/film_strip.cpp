/*
 * Works out how a picture divides into equal frames side by side, then copies single frames out of
 * it. The geometry comes first, FrameRowBytes sizes the output rows, and CutFrame trusts both.
 */
#include "formats/film_strip.h"

#include <cstring>

bool StripGeometryFor(int64_t w, int64_t h, int32_t frameWidth, int32_t frameCount, StripGeometry *out) {
  // Testing w alone before the product keeps w * h within 2^24 x 2^31, so it cannot overflow.
  if (w < 1 || h < 1 || h > INT32_MAX || w > kMaxStripPixels || w * h > kMaxStripPixels) return false;
  StripGeometry g;
  g.height = static_cast<int32_t>(h);
  if (frameWidth > 0) {
    const int64_t count = w / frameWidth;
    if (count < 1) return false;
    g.frameWidth = frameWidth;
    g.frameCount = static_cast<int32_t>(count > kMaxStripFrames ? kMaxStripFrames : count);
  } else {
    if (frameCount < 1 || frameCount > kMaxStripFrames || w / frameCount < 1) return false;
    g.frameCount = frameCount;
    // A picture 100 wide with 3 frames gives 33 columns each and leaves one unused.
    g.frameWidth = static_cast<int32_t>(w / frameCount);
  }
  *out = g;
  return true;
}

uint64_t FrameRowBytes(int32_t frameWidth, int bytesPerPixel) {
  return (uint64_t(frameWidth) * uint64_t(bytesPerPixel) + 3) & ~uint64_t(3);
}

void CutFrame(const uint8_t *picture, uint64_t pictureRowBytes, int32_t height, int32_t frame, int32_t frameWidth,
              int bytesPerPixel, uint8_t *out, uint64_t outRowBytes) {
  const uint64_t used = uint64_t(frameWidth) * uint64_t(bytesPerPixel);
  // Frame 2 of 10-pixel frames at 3 bytes starts at byte 60 of each row.
  const uint64_t from = uint64_t(frame) * used;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t *row = out + uint64_t(y) * outRowBytes;
    std::memcpy(row, picture + uint64_t(y) * pictureRowBytes + from, used);
    std::memset(row + used, 0, outRowBytes - used);
  }
}
