// Row kernels: conversion of pixel rows between formats, for straight
// copies and for point-sampled stretches. A blit picks its kernel once
// (RowConverter, RowStretcher) and runs it row by row; there is no
// per-pixel switch on the format.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/surface.h"

namespace plat::gdi {

// The row kernels of the whole process: the processor's best (AVX2 where
// it has them; the default) or, with portableOnly, the portable ones. Both
// give the same pixels; tests and benchmarks run both.
void UsePortableRowKernels(bool portableOnly);

// Nearest colour-table entry of a colour (squared distance, first entry
// on ties), remembered in a small cache.
class PaletteMatcher {
 public:
  PaletteMatcher(const Xrgb *palette, int count) : palette_(palette), count_(count) {}
  uint32_t Match(Xrgb c);

 private:
  static constexpr int kCacheSize = 1024;
  const Xrgb *palette_;
  int count_;
  Xrgb keys_[kCacheSize] = {};
  uint16_t values_[kCacheSize] = {};
  bool filled_[kCacheSize] = {};
};

// The raw value of a pixel (an index, or the packed bits) and back.
uint32_t EncodePixel(const Surface &s, Xrgb c, PaletteMatcher *m);
Xrgb DecodePixel(const Surface &s, uint32_t raw);
uint32_t GetRawPixel(const Surface &s, int x, int y);
void SetRawPixel(const Surface &s, int x, int y, uint32_t raw);
// Writes 'n' copies of a raw pixel value from pixel x of a row.
void FillRawRow(const Surface &s, uint8_t *row, int x, int n, uint32_t raw);

// Copies rows from one format to another. Between indexed formats of the
// same depth the indices are copied; otherwise colours are converted
// through 8 bits a channel (expansion by plain shifts, reduction by
// truncation).
class RowConverter {
 public:
  RowConverter(const Surface &src, const Surface &dst);
  void Convert(const uint8_t *srcRow, int sx, uint8_t *dstRow, int dx, int n);

  using DirectKernel = void (*)(const uint8_t *src, uint8_t *dst, int n, const void *table);

 private:
  const Surface &src_;
  const Surface &dst_;
  bool copyBytes_ = false;         // same byte-aligned format: a plain copy
  DirectKernel direct_ = nullptr;  // byte-aligned fast path, or null
  int srcBytes_ = 0;
  int dstBytes_ = 0;
  bool indices_ = false;
  uint16_t lut16_[256] = {};
  uint32_t lut32_[256] = {};
  const void *table_ = nullptr;
  PaletteMatcher matcher_;
  std::vector<uint32_t> scratch_;
};

// Point-sampled rows: destination column i shows source column
// columns[i]. Every column index must lie inside the source.
class RowStretcher {
 public:
  RowStretcher(const Surface &src, const Surface &dst, const std::vector<int32_t> &columns);
  // Writes destination pixels dx .. dx + n - 1 from table entries
  // first .. first + n - 1.
  void Stretch(const uint8_t *srcRow, uint8_t *dstRow, int dx, int first, int n);

  using GatherKernel = void (*)(const uint8_t *src, const int32_t *columns, uint8_t *dst, int n,
                                const void *table);

 private:
  const Surface &src_;
  const Surface &dst_;
  const std::vector<int32_t> &columns_;
  GatherKernel gather_ = nullptr;
  GatherKernel lastColumn_ = nullptr;  // for kernels that read past a pixel
  int dstBytes_ = 0;
  bool indices_ = false;
  uint16_t lut16_[256] = {};
  const void *table_ = nullptr;
  PaletteMatcher matcher_;
  std::vector<uint32_t> span_;
  std::vector<uint32_t> picked_;
};

}  // namespace plat::gdi
