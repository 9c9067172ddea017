// Small owners and recipes for the GDI tests: DIB sections described by a
// format, memory DCs holding them, and raw pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "plat/host.h"
#include "plat/platform.h"

namespace gditest {

// A DIB format: depth, compression, masks (BI_BITFIELDS) and colour table
// entries as 0x00RRGGBB.
struct Format {
  int bpp = 24;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  std::vector<uint32_t> palette;
};

inline Format Fmt(int bpp) { return Format{bpp, BI_RGB, {0, 0, 0}, {}}; }
inline Format Fields(int bpp, DWORD r, DWORD g, DWORD b) { return Format{bpp, BI_BITFIELDS, {r, g, b}, {}}; }
inline Format Paletted(int bpp, std::vector<uint32_t> palette) { return Format{bpp, BI_RGB, {0, 0, 0}, palette}; }

// A BITMAPINFO with room for masks or 256 colour-table entries.
struct Info {
  BITMAPINFOHEADER header{};
  uint32_t rest[256] = {};
  const BITMAPINFO *get() const { return reinterpret_cast<const BITMAPINFO *>(this); }
};

inline Info MakeInfo(const Format &f, int width, int height) {
  Info info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(f.bpp);
  info.header.biCompression = f.compression;
  if (f.compression == BI_BITFIELDS) std::memcpy(info.rest, f.masks, sizeof f.masks);
  for (size_t i = 0; i < f.palette.size(); ++i) info.rest[i] = f.palette[i];
  info.header.biClrUsed = static_cast<DWORD>(f.palette.size());
  return info;
}

inline int Stride(int width, int bpp) { return (width * bpp + 31) / 32 * 4; }

// A DIB section selected into its own memory DC.
class Dib {
 public:
  // height > 0: bottom-up, < 0: top-down, as in the header.
  Dib(const Format &f, int width, int height) : width_(width), rows_(height < 0 ? -height : height), bpp_(f.bpp) {
    Info info = MakeInfo(f, width, height);
    bottomUp_ = height > 0;
    bmp_ = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, reinterpret_cast<void **>(&bits_), nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, AsGdiObj(bmp_));
  }
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(AsGdiObj(bmp_));
  }
  Dib(const Dib &) = delete;
  Dib &operator=(const Dib &) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  bool ok() const { return bmp_ && bits_ && dc_ && old_; }
  // Row y of the picture, top row first, whatever the storage order.
  uint8_t *Row(int y) const { return bits_ + Stride(width_, bpp_) * (bottomUp_ ? rows_ - 1 - y : y); }
  uint8_t *bits() const { return bits_; }

  // Raw pixel value (index or packed bits) at (x, y).
  uint32_t Get(int x, int y) const {
    const uint8_t *r = Row(y);
    switch (bpp_) {
      case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (r[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      case 8: return r[x];
      case 16: return r[2 * x] | (r[2 * x + 1] << 8);
      case 24: return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16);
      default: return r[4 * x] | (r[4 * x + 1] << 8) | (r[4 * x + 2] << 16) | (uint32_t(r[4 * x + 3]) << 24);
    }
  }
  void Set(int x, int y, uint32_t v) const {
    uint8_t *r = Row(y);
    switch (bpp_) {
      case 1: r[x / 8] = uint8_t((r[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8))); break;
      case 4: r[x / 2] = uint8_t(x % 2 ? (r[x / 2] & 0xF0) | (v & 15) : (r[x / 2] & 0x0F) | ((v & 15) << 4)); break;
      case 8: r[x] = uint8_t(v); break;
      case 16: r[2 * x] = uint8_t(v); r[2 * x + 1] = uint8_t(v >> 8); break;
      case 24: r[3 * x] = uint8_t(v); r[3 * x + 1] = uint8_t(v >> 8); r[3 * x + 2] = uint8_t(v >> 16); break;
      default: std::memcpy(r + 4 * x, &v, 4); break;
    }
  }
  void Fill(uint32_t v) const {
    for (int y = 0; y < rows_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, v);
  }

 private:
  int width_, rows_, bpp_;
  bool bottomUp_ = false;
  HBITMAP bmp_ = nullptr;
  uint8_t *bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace gditest
