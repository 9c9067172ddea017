#include "photo/rotate_kernels.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t Stride(int bitsPerPixel, int64_t width) {
  return ((static_cast<uint64_t>(bitsPerPixel) * static_cast<uint64_t>(width) + 31) / 32) * 4;
}

// Quarter turns walk the source in square tiles so that both the rows read
// and the rows written stay in cache.
constexpr int kTile = 32;

template <int B>
inline void CopyPixel(uint8_t *d, const uint8_t *s) {
  std::memcpy(d, s, B);
}

// 90: target row w - 1 - x, column y.
template <int B>
void Turn90(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(w - 1 - x) * ds + uint64_t(y0) * B;
        const uint8_t *s = src + uint64_t(y0) * ss + uint64_t(x) * B;
        for (int y = y0; y < y1; ++y, d += B, s += ss) CopyPixel<B>(d, s);
      }
    }
  }
}

// 270: target row x, column h - 1 - y.
template <int B>
void Turn270(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(x) * ds + uint64_t(h - y0) * B;
        const uint8_t *s = src + uint64_t(y0) * ss + uint64_t(x) * B;
        for (int y = y0; y < y1; ++y, s += ss) {
          d -= B;
          CopyPixel<B>(d, s);
        }
      }
    }
  }
}

// 180: each row reversed into the mirrored row.
template <int B>
void Turn180(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = src + uint64_t(y) * ss;
    uint8_t *d = dst + uint64_t(h - 1 - y) * ds + uint64_t(w - 1) * B;
    for (int x = 0; x < w; ++x, s += B, d -= B) CopyPixel<B>(d, s);
  }
}

template <int B>
void TurnWhole(const uint8_t *src, uint64_t ss, int w, int h, int rotation, uint8_t *dst, uint64_t ds) {
  if (rotation == 90) Turn90<B>(src, ss, w, h, dst, ds);
  else if (rotation == 180) Turn180<B>(src, ss, w, h, dst, ds);
  else Turn270<B>(src, ss, w, h, dst, ds);
}

// Sub-byte pixels: bpp of 1, 2 or 4, most significant bits first.
inline unsigned GetPacked(const uint8_t *row, int x, int bpp) {
  const int perByte = 8 / bpp;
  const int shift = 8 - bpp - (x % perByte) * bpp;
  return (row[x / perByte] >> shift) & ((1u << bpp) - 1);
}

inline void PutPacked(uint8_t *row, int x, int bpp, unsigned v) {
  const int perByte = 8 / bpp;
  const int shift = 8 - bpp - (x % perByte) * bpp;
  row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (v << shift));
}

void TurnPacked(const uint8_t *src, uint64_t ss, int w, int h, int bpp, int rotation, uint8_t *dst, uint64_t ds,
                uint64_t dstRows) {
  std::memset(dst, 0, ds * dstRows);
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = src + uint64_t(y) * ss;
    for (int x = 0; x < w; ++x) {
      const unsigned v = GetPacked(s, x, bpp);
      if (rotation == 90) PutPacked(dst + uint64_t(w - 1 - x) * ds, y, bpp, v);
      else if (rotation == 180) PutPacked(dst + uint64_t(h - 1 - y) * ds, w - 1 - x, bpp, v);
      else PutPacked(dst + uint64_t(x) * ds, h - 1 - y, bpp, v);
    }
  }
}

}  // namespace

uint64_t RotatedBytes(int bitsPerPixel, int w, int h, int rotation) {
  if (w < 1 || h < 1) return 0;
  if (rotation == 90 || rotation == 270) return Stride(bitsPerPixel, h) * uint64_t(w);
  return Stride(bitsPerPixel, w) * uint64_t(h);
}

bool RotatePixels(const uint8_t *src, uint64_t srcBytes, uint64_t srcStride, int w, int h, int bitsPerPixel,
                  int rotation, uint8_t *dst, uint64_t dstBytes, uint64_t dstStride) {
  if (src == nullptr || dst == nullptr || w < 1 || h < 1) return false;
  if (rotation != 90 && rotation != 180 && rotation != 270) return false;
  const bool quarter = rotation != 180;
  const uint64_t dstRows = quarter ? uint64_t(w) : uint64_t(h);
  const int64_t dstWidth = quarter ? h : w;
  if (srcStride < Stride(bitsPerPixel, w) || dstStride < Stride(bitsPerPixel, dstWidth)) return false;
  if (srcStride * uint64_t(h) > srcBytes || dstStride * dstRows > dstBytes) return false;
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
      TurnPacked(src, srcStride, w, h, bitsPerPixel, rotation, dst, dstStride, dstRows);
      return true;
    case 8:
      TurnWhole<1>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 16:
      TurnWhole<2>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 24:
      TurnWhole<3>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    case 32:
      TurnWhole<4>(src, srcStride, w, h, rotation, dst, dstStride);
      return true;
    default:
      return false;
  }
}
