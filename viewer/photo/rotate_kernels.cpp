#include "photo/rotate_kernels.h"

#include <algorithm>
#include <cstring>

#include "zr/picture_size.h"

namespace {

uint64_t Stride(int bitsPerPixel, int64_t width) {
  return zr::DibRowBytes(bitsPerPixel, width);
}

// Quarter turns walk the source in square tiles so that both the rows read
// and the rows written stay in cache.
constexpr int kTile = 64;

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

// 16-bit quarter turns gather four source rows into one 64-bit store:
// the bulk of the turned buffer at the device's own depth.
inline uint64_t Load16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

template <>
void Turn90<2>(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(w - 1 - x) * ds;
        const uint8_t *s = src + uint64_t(x) * 2;
        int y = y0;
        for (; y + 4 <= y1; y += 4) {
          const uint8_t *r = s + uint64_t(y) * ss;
          const uint64_t v = Load16(r) | (Load16(r + ss) << 16) | (Load16(r + 2 * ss) << 32) | (Load16(r + 3 * ss) << 48);
          std::memcpy(d + uint64_t(y) * 2, &v, 8);
        }
        for (; y < y1; ++y) std::memcpy(d + uint64_t(y) * 2, s + uint64_t(y) * ss, 2);
      }
    }
  }
}

template <>
void Turn270<2>(const uint8_t *src, uint64_t ss, int w, int h, uint8_t *dst, uint64_t ds) {
  for (int y0 = 0; y0 < h; y0 += kTile) {
    const int y1 = std::min(h, y0 + kTile);
    for (int x0 = 0; x0 < w; x0 += kTile) {
      const int x1 = std::min(w, x0 + kTile);
      for (int x = x0; x < x1; ++x) {
        uint8_t *d = dst + uint64_t(x) * ds;
        const uint8_t *s = src + uint64_t(x) * 2;
        int y = y0;
        for (; y + 4 <= y1; y += 4) {
          const uint8_t *r = s + uint64_t(y) * ss;
          // Columns h-4-y .. h-1-y hold source rows y+3 .. y.
          const uint64_t v = Load16(r + 3 * ss) | (Load16(r + 2 * ss) << 16) | (Load16(r + ss) << 32) | (Load16(r) << 48);
          std::memcpy(d + uint64_t(h - 4 - y) * 2, &v, 8);
        }
        for (; y < y1; ++y) std::memcpy(d + uint64_t(h - 1 - y) * 2, s + uint64_t(y) * ss, 2);
      }
    }
  }
}

template <int B>
void TurnWhole(const uint8_t *src, uint64_t ss, int w, int h, int rotation, uint8_t *dst, uint64_t ds) {
  if (rotation == 90) Turn90<B>(src, ss, w, h, dst, ds);
  else if (rotation == 180) Turn180<B>(src, ss, w, h, dst, ds);
  else Turn270<B>(src, ss, w, h, dst, ds);
}

// Sub-byte pixels: 1, 2 or 4 bits, most significant bits first. The depth
// is a template argument so the position arithmetic is shifts and masks.
template <int Bpp>
inline unsigned GetPacked(const uint8_t *row, int x) {
  constexpr int kPerByte = 8 / Bpp;
  const int shift = 8 - Bpp - (x % kPerByte) * Bpp;
  return (row[x / kPerByte] >> shift) & ((1u << Bpp) - 1);
}

template <int Bpp>
inline void PutPacked(uint8_t *row, int x, unsigned v) {
  constexpr int kPerByte = 8 / Bpp;
  const int shift = 8 - Bpp - (x % kPerByte) * Bpp;
  row[x / kPerByte] = static_cast<uint8_t>(row[x / kPerByte] | (v << shift));
}

template <int Bpp>
void TurnPacked(const uint8_t *src, uint64_t ss, int w, int h, int rotation, uint8_t *dst, uint64_t ds,
                uint64_t dstRows) {
  std::memset(dst, 0, ds * dstRows);
  for (int y = 0; y < h; ++y) {
    const uint8_t *s = src + uint64_t(y) * ss;
    if (rotation == 90) {
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(dst + uint64_t(w - 1 - x) * ds, y, GetPacked<Bpp>(s, x));
    } else if (rotation == 180) {
      uint8_t *d = dst + uint64_t(h - 1 - y) * ds;
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(d, w - 1 - x, GetPacked<Bpp>(s, x));
    } else {
      for (int x = 0; x < w; ++x) PutPacked<Bpp>(dst + uint64_t(x) * ds, h - 1 - y, GetPacked<Bpp>(s, x));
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
      TurnPacked<1>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
      return true;
    case 2:
      TurnPacked<2>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
      return true;
    case 4:
      TurnPacked<4>(src, srcStride, w, h, rotation, dst, dstStride, dstRows);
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
