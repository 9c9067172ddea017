// Screenshots are written often (every step of a recording, every
// thumbnail of a batch) and read by tests and people, not kept: the pixels
// must be exact, the file small enough, and the writing cheap. zlib's
// fastest level still spends most of a screenshot's time on its Huffman
// coding of photographs; libdeflate's level 1 compresses the same Sub
// filtered rows in a fraction of that, in one call over the whole picture.
// A screen that is mostly photograph (less than two thirds of its filtered
// bytes zero) still costs libdeflate several milliseconds for a third or a
// quarter of the size, so it is stored uncompressed; screens with flat
// areas (a view's background, buttons, text, a small picture enlarged)
// compress fast and to a small fraction.
#include "host/png_file.h"

#include <libdeflate.h>

#include <memory>
#include <vector>

namespace plathost_detail {
namespace {

constexpr int kLevel = 1;
constexpr int kStored = 0;
constexpr uint8_t kFilterSub = 1;

void Put32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Length, type, data, CRC of type and data.
bool WriteChunk(FILE *f, const char type[4], const uint8_t *data, size_t size) {
  if (size > 0x7FFFFFFFu) return false;
  uint8_t head[8];
  Put32(head, static_cast<uint32_t>(size));
  for (int i = 0; i < 4; ++i) head[4 + i] = uint8_t(type[i]);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (size) crc = libdeflate_crc32(crc, data, size);
  uint8_t tail[4];
  Put32(tail, crc);
  return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
         std::fwrite(tail, 1, 4, f) == 4;
}

struct FreeCompressor {
  void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// The Sub filter of a row of bytes, `pixel` bytes apart: each byte less
// the one a pixel to its left.
void SubFilterRow(uint8_t *dst, const uint8_t *src, size_t bytes, size_t pixel) {
  const size_t head = pixel < bytes ? pixel : bytes;
  for (size_t i = 0; i < head; ++i) dst[i] = src[i];
  // A plain loop over independent bytes: the compiler vectorises it.
  for (size_t i = pixel; i < bytes; ++i) dst[i] = uint8_t(src[i] - src[i - pixel]);
}

}  // namespace

// Zero bytes of a row (a plain loop the compiler vectorises).
size_t Zeros(const uint8_t *p, size_t bytes) {
  size_t n = 0;
  for (size_t i = 0; i < bytes; ++i) n += p[i] == 0;
  return n;
}

bool WriteRgbPng(FILE *f, int width, int height, const uint8_t *rgb) {
  if (width <= 0 || height <= 0 || !rgb) return false;
  const size_t row = size_t(width) * 3;
  const size_t rawBytes = (row + 1) * size_t(height);
  std::vector<uint8_t> raw;
  try {
    raw.resize(rawBytes);
  } catch (const std::bad_alloc &) {
    return false;
  }
  size_t zeros = 0;
  for (int y = 0; y < height; ++y) {
    uint8_t *out = raw.data() + size_t(y) * (row + 1);
    out[0] = kFilterSub;
    SubFilterRow(out + 1, rgb + size_t(y) * row, row, 3);
    zeros += Zeros(out + 1, row);
  }
  const bool flat = zeros * 3 >= row * size_t(height) * 2;
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(flat ? kLevel : kStored));
  if (!compressor) return false;
  std::vector<uint8_t> packed;
  try {
    packed.resize(libdeflate_zlib_compress_bound(compressor.get(), rawBytes));
  } catch (const std::bad_alloc &) {
    return false;
  }
  const size_t packedBytes =
      libdeflate_zlib_compress(compressor.get(), raw.data(), rawBytes, packed.data(), packed.size());
  if (packedBytes == 0) return false;

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13];
  Put32(header, static_cast<uint32_t>(width));
  Put32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per sample
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering, one type per row
  header[12] = 0;  // not interlaced
  return std::fwrite(kSignature, 1, 8, f) == 8 && WriteChunk(f, "IHDR", header, sizeof header) &&
         WriteChunk(f, "IDAT", packed.data(), packedBytes) && WriteChunk(f, "IEND", nullptr, 0);
}

}  // namespace plathost_detail
