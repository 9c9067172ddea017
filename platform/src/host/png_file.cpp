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
#include <new>

namespace plathost_detail {
namespace {

constexpr int kLevel = 1;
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

// One IDAT chunk holding a zlib stream of stored deflate blocks: the
// zlib header, per block its header and the bytes, then the Adler-32 of
// all the bytes. The chunk's CRC runs over the pieces as they are written.
bool WriteStoredIdat(FILE *f, const uint8_t *data, size_t size) {
  constexpr size_t kBlock = 65535;
  const size_t blocks = size == 0 ? 1 : (size + kBlock - 1) / kBlock;
  const uint64_t length = 2 + uint64_t(blocks) * 5 + size + 4;
  if (length > 0x7FFFFFFFu) return false;
  uint8_t head[8];
  Put32(head, static_cast<uint32_t>(length));
  const char *type = "IDAT";
  for (int i = 0; i < 4; ++i) head[4 + i] = uint8_t(type[i]);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  auto put = [&](const uint8_t *p, size_t n) {
    crc = libdeflate_crc32(crc, p, n);
    return std::fwrite(p, 1, n, f) == n;
  };
  if (std::fwrite(head, 1, 8, f) != 8) return false;
  const uint8_t zlibHeader[2] = {0x78, 0x01};
  if (!put(zlibHeader, 2)) return false;
  size_t done = 0;
  for (size_t b = 0; b < blocks; ++b) {
    const size_t n = size - done < kBlock ? size - done : kBlock;
    const uint8_t blockHead[5] = {uint8_t(b + 1 == blocks ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n),
                                  uint8_t(~n >> 8)};
    if (!put(blockHead, 5) || (n > 0 && !put(data + done, n))) return false;
    done += n;
  }
  uint8_t adler[4];
  Put32(adler, libdeflate_adler32(1, data, size));
  if (!put(adler, 4)) return false;
  uint8_t tail[4];
  Put32(tail, crc);
  return std::fwrite(tail, 1, 4, f) == 4;
}

}  // namespace

// Zero bytes of a row (a plain loop the compiler vectorises).
size_t Zeros(const uint8_t *p, size_t bytes) {
  size_t n = 0;
  for (size_t i = 0; i < bytes; ++i) n += p[i] == 0;
  return n;
}

bool PngScanlines::Allocate(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  rowBytes_ = size_t(width) * 3;
  zeros_ = 0;
  // Every byte is written by AddRow: no clearing first.
  bytes_.reset(new (std::nothrow) uint8_t[(rowBytes_ + 1) * size_t(height)]);
  return bytes_ != nullptr;
}

void PngScanlines::AddRow(int y, const uint8_t *rgb) {
  uint8_t *out = bytes_.get() + size_t(y) * (rowBytes_ + 1);
  out[0] = kFilterSub;
  SubFilterRow(out + 1, rgb, rowBytes_, 3);
  zeros_ += Zeros(out + 1, rowBytes_);
}

bool PngScanlines::Write(FILE *f) const {
  if (!bytes_) return false;
  const size_t rawBytes = (rowBytes_ + 1) * size_t(height_);
  const uint8_t *raw = bytes_.get();
  const bool flat = zeros_ * 3 >= rowBytes_ * size_t(height_) * 2;

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13];
  Put32(header, static_cast<uint32_t>(width_));
  Put32(header + 4, static_cast<uint32_t>(height_));
  header[8] = 8;   // bits per sample
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering, one type per row
  header[12] = 0;  // not interlaced
  if (std::fwrite(kSignature, 1, 8, f) != 8 || !WriteChunk(f, "IHDR", header, sizeof header)) return false;

  if (!flat) {
    // Stored: the zlib stream is the scanlines in blocks of at most 65535
    // bytes, written from where they are.
    return WriteStoredIdat(f, raw, rawBytes) && WriteChunk(f, "IEND", nullptr, 0);
  }
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(kLevel));
  if (!compressor) return false;
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawBytes);
  std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[bound]);
  if (!packed) return false;
  const size_t packedBytes = libdeflate_zlib_compress(compressor.get(), raw, rawBytes, packed.get(), bound);
  if (packedBytes == 0) return false;
  return WriteChunk(f, "IDAT", packed.get(), packedBytes) && WriteChunk(f, "IEND", nullptr, 0);
}

bool WriteRgbPng(FILE *f, int width, int height, const uint8_t *rgb) {
  if (!rgb) return false;
  PngScanlines lines;
  if (!lines.Allocate(width, height)) return false;
  for (int y = 0; y < height; ++y) lines.AddRow(y, rgb + size_t(y) * size_t(width) * 3);
  return lines.Write(f);
}

}  // namespace plathost_detail
