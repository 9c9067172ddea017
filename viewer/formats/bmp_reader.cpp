#include "formats/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "lxviewer/lxviewer.h"
#include "zr/picture_size.h"

namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kMaskOffset = kFileHeaderSize + kInfoHeaderSize;  // 54
constexpr uint32_t kAlphaMaskOffset = kMaskOffset + 12;              // 66, inside V4/V5 headers
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

uint16_t U16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t *p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void Put16(uint8_t *p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool ReadExact(BmpSource &src, void *buffer, size_t bytes) { return src.Read(buffer, bytes) == bytes; }

// Reads what the file delivers at offset; the rest stays as it was (zero).
void ReadAvailable(BmpSource &src, uint64_t offset, uint8_t *buffer, size_t bytes) {
  if (bytes == 0 || !src.Seek(offset)) return;
  src.Read(buffer, bytes);
}

bool IsStandard16(const uint32_t *m) {
  const bool rgb555 = m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F;
  const bool rgb565 = m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F;
  return rgb555 || rgb565;
}

// One channel of a bit-field pixel, as the mask says, widened to 8 bits.
// The mask is taken as one run of bits; a mask of 0 gives 0.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t maxValue = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    maxValue = m >> shift;
  }
  uint32_t To8(uint32_t pixel) const {
    if (maxValue == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    return uint32_t((uint64_t(v) * 255 + maxValue / 2) / maxValue);
  }
};

// Alpha blended over grey 0x80 the way the GIF and PNG composite does it:
// a = 0 gives the grey, a = 255 the colour, anything between
// (background x (255 - a) + colour x a) / 256, truncated.
inline uint8_t OverGrey(uint32_t c, uint32_t a) {
  if (a == 0) return 0x80;
  if (a >= 255) return uint8_t(c);
  return uint8_t((0x80u * (255 - a) + c * a) >> 8);
}

void Convert32(const BmpLayout &layout, uint8_t *pixels) {
  const Channel r(layout.masks[0]), g(layout.masks[1]), b(layout.masks[2]), a(layout.masks[3]);
  const uint64_t count = uint64_t(layout.width) * uint64_t(layout.height);
  // Files that declare an alpha mask but leave every alpha at 0 mean an
  // opaque picture (a common writer habit).
  bool anyAlpha = false;
  if (a.mask != 0) {
    for (uint64_t i = 0; i < count && !anyAlpha; ++i) anyAlpha = (U32(pixels + i * 4) & a.mask) != 0;
  }
  for (uint64_t i = 0; i < count; ++i) {
    uint8_t *p = pixels + i * 4;
    const uint32_t v = U32(p);
    uint32_t rr = r.To8(v), gg = g.To8(v), bb = b.To8(v);
    if (anyAlpha) {
      const uint32_t alpha = a.To8(v);
      rr = OverGrey(rr, alpha);
      gg = OverGrey(gg, alpha);
      bb = OverGrey(bb, alpha);
    }
    p[0] = uint8_t(bb);
    p[1] = uint8_t(gg);
    p[2] = uint8_t(rr);
    p[3] = 0;
  }
}

void Convert16To565(const BmpLayout &layout, uint8_t *pixels) {
  const Channel r(layout.masks[0]), g(layout.masks[1]), b(layout.masks[2]);
  const uint64_t row = layout.RowLength();
  for (int32_t y = 0; y < layout.height; ++y) {
    uint8_t *p = pixels + uint64_t(y) * row;
    for (int32_t x = 0; x < layout.width; ++x, p += 2) {
      const uint32_t v = U16(p);
      const uint16_t out = uint16_t(((r.To8(v) >> 3) << 11) | ((g.To8(v) >> 2) << 5) | (b.To8(v) >> 3));
      Put16(p, out);
    }
  }
}

// A buffered sequential reader for run-length data.
class ByteStream {
 public:
  explicit ByteStream(BmpSource &src) : src_(src) {}
  bool Next(uint8_t *v) {
    if (pos_ == len_) {
      len_ = src_.Read(buf_, sizeof(buf_));
      pos_ = 0;
      if (len_ == 0) return false;
    }
    *v = buf_[pos_++];
    return true;
  }

 private:
  BmpSource &src_;
  uint8_t buf_[4096];
  size_t len_ = 0, pos_ = 0;
};

inline void PutRlePixel(uint8_t *rows, const BmpLayout &l, int64_t x, int64_t y, uint8_t v) {
  if (x < 0 || x >= l.width || y < 0 || y >= l.height) return;
  // Run-length files are bottom-up: line 0 is the picture's last row.
  uint8_t *row = rows + uint64_t(l.height - 1 - y) * l.RowLength();
  if (l.bitsPerPixel == 8) {
    row[x] = v;
  } else {
    const int shift = (x & 1) ? 0 : 4;
    row[x / 2] = uint8_t((row[x / 2] & ~(0x0F << shift)) | ((v & 0x0F) << shift));
  }
}

BmpStatus DecodeRle(BmpSource &src, const BmpLayout &l, uint8_t *rows, const std::atomic<bool> *stop) {
  if (!src.Seek(l.pixelOffset)) return BmpStatus::kShort;
  ByteStream in(src);
  const bool four = l.bitsPerPixel == 4;
  int64_t x = 0, y = 0;
  for (;;) {
    uint8_t count, value;
    if (!in.Next(&count) || !in.Next(&value)) return BmpStatus::kShort;
    if (count > 0) {
      // An encoded run: one index (RLE8) or two alternating ones (RLE4).
      for (int i = 0; i < count; ++i, ++x) {
        const uint8_t v = four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
        PutRlePixel(rows, l, x, y, v);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return BmpStatus::kStopped;
        break;
      case 1:  // end of picture
        return BmpStatus::kOk;
      case 2: {  // delta: move right and up
        uint8_t dx, dy;
        if (!in.Next(&dx) || !in.Next(&dy)) return BmpStatus::kShort;
        x += dx;
        y += dy;
        break;
      }
      default: {  // an absolute run of `value` pixels, padded to 16 bits
        const int n = value;
        const int bytes = four ? (n + 1) / 2 : n;
        uint8_t b = 0;
        for (int i = 0; i < bytes; ++i) {
          if (!in.Next(&b)) return BmpStatus::kShort;
          if (four) {
            PutRlePixel(rows, l, x++, y, b >> 4);
            if (2 * i + 1 < n) PutRlePixel(rows, l, x++, y, b & 0x0F);
          } else {
            PutRlePixel(rows, l, x++, y, b);
          }
        }
        if (bytes & 1) {
          if (!in.Next(&b)) return BmpStatus::kShort;
        }
        break;
      }
    }
    // Lines beyond the picture carry nothing more to show.
    if (y >= l.height) return BmpStatus::kOk;
  }
}

}  // namespace

const char *BmpStatusName(BmpStatus s) {
  switch (s) {
    case BmpStatus::kOk: return "ok";
    case BmpStatus::kCannotOpen: return "cannot open";
    case BmpStatus::kBadFile: return "bad file";
    case BmpStatus::kMemory: return "memory";
    case BmpStatus::kShort: return "short pixel data";
    case BmpStatus::kStopped: return "stopped";
  }
  return "?";
}

uint32_t BmpResultCode(BmpStatus s) {
  switch (s) {
    case BmpStatus::kOk: return LX_OK;
    case BmpStatus::kCannotOpen: return LX_E_CANNOT_OPEN;
    case BmpStatus::kBadFile: return LX_E_UNSUPPORTED;
    case BmpStatus::kMemory: return LX_E_MEMORY;
    case BmpStatus::kShort:
    case BmpStatus::kStopped: return LX_E_FAIL;
  }
  return LX_E_FAIL;
}

bool MemoryBmpSource::Seek(uint64_t offset) {
  pos_ = offset;
  return true;
}

size_t MemoryBmpSource::Read(void *buffer, size_t bytes) {
  if (pos_ >= size_) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, size_ - pos_));
  std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

uint64_t BmpLayout::RowLength() const {
  return zr::DibRowBytes(bitsPerPixel, width);
}

uint64_t BmpLayout::HeaderBlockBytes() const {
  if (bitsPerPixel <= 8) return kInfoHeaderSize + 4ull * (1u << bitsPerPixel);
  if (bitsPerPixel == 16) return kInfoHeaderSize + 12;
  return kInfoHeaderSize;
}

BmpStatus ReadBmpHeaders(BmpSource &src, BmpLayout *out) {
  BmpLayout l;
  uint8_t fh[kFileHeaderSize];
  if (!src.Seek(0) || !ReadExact(src, fh, sizeof(fh))) return BmpStatus::kBadFile;
  if (U16(fh) != kBmpType) return BmpStatus::kBadFile;
  l.pixelOffset = U32(fh + 10);

  uint8_t ih[kInfoHeaderSize] = {};
  if (!ReadExact(src, ih, 4)) return BmpStatus::kBadFile;
  l.headerSize = U32(ih);
  int64_t height;
  if (l.headerSize == kCoreHeaderSize) {
    // OS/2 core header: 16-bit width and height, no compression field.
    if (!ReadExact(src, ih + 4, 8)) return BmpStatus::kBadFile;
    l.coreHeader = true;
    l.width = U16(ih + 4);
    height = U16(ih + 6);
    l.planes = U16(ih + 8);
    l.bitsPerPixel = U16(ih + 10);
    l.compression = kBiRgb;
  } else {
    // Any other size below 40 would be misread as the 40-byte layout.
    if (l.headerSize < kInfoHeaderSize) return BmpStatus::kBadFile;
    if (!ReadExact(src, ih + 4, kInfoHeaderSize - 4)) return BmpStatus::kBadFile;
    l.width = int32_t(U32(ih + 4));
    height = int32_t(U32(ih + 8));
    l.planes = U16(ih + 12);
    l.bitsPerPixel = U16(ih + 14);
    l.compression = U32(ih + 16);
    l.xPelsPerMeter = int32_t(U32(ih + 24));
    l.yPelsPerMeter = int32_t(U32(ih + 28));
    l.coloursInFile = U32(ih + 32);
    l.coloursImportant = U32(ih + 36);
  }

  if (l.width <= 0 || height == 0) return BmpStatus::kBadFile;
  l.topDown = height < 0;
  const int64_t rows = height < 0 ? -height : height;
  // The BMP caps bound the sides only; the memory check bounds the pixels.
  if (!zr::WithinCaps(zr::PictureFormat::kBmp, l.width, rows)) return BmpStatus::kBadFile;
  l.height = int32_t(rows);

  switch (l.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return BmpStatus::kBadFile;
  }
  switch (l.compression) {
    case kBiRgb: break;
    case kBiRle8:
      if (l.bitsPerPixel != 8 || l.topDown) return BmpStatus::kBadFile;
      break;
    case kBiRle4:
      if (l.bitsPerPixel != 4 || l.topDown) return BmpStatus::kBadFile;
      break;
    case kBiBitfields:
      if (l.bitsPerPixel != 16 && l.bitsPerPixel != 32) return BmpStatus::kBadFile;
      break;
    default: return BmpStatus::kBadFile;
  }

  if (l.bitsPerPixel <= 8) {
    const uint32_t full = 1u << l.bitsPerPixel;
    if (!l.coreHeader && l.coloursInFile > full) {
      // More colours than the depth can index: a table that still ends
      // before the pixel data is only overstated and is clamped to 2^depth;
      // one that would run into the pixels means the header is damaged.
      const uint64_t tableEnd = uint64_t(kFileHeaderSize) + l.headerSize + 4 * uint64_t(l.coloursInFile);
      if (tableEnd > l.pixelOffset) return BmpStatus::kBadFile;
    }
    if (l.coreHeader || l.coloursInFile == 0 || l.coloursInFile > full) l.coloursInFile = full;
  } else {
    l.coloursInFile = 0;
  }

  if (l.compression == kBiBitfields) {
    // The masks follow a 40-byte header, which is where V4 and V5 headers
    // keep them too; an alpha mask exists only in those longer headers.
    uint8_t m[16] = {};
    ReadAvailable(src, kMaskOffset, m, 12);
    if (l.headerSize >= kInfoHeaderSize + 16) ReadAvailable(src, kAlphaMaskOffset, m + 12, 4);
    for (int i = 0; i < 4; ++i) l.masks[i] = U32(m + 4 * i);
  } else if (l.bitsPerPixel == 16) {
    l.masks[0] = 0x7C00;
    l.masks[1] = 0x03E0;
    l.masks[2] = 0x001F;
  }
  *out = l;
  return BmpStatus::kOk;
}

BmpStatus ReadBmpHeaderBlock(BmpSource &src, const BmpLayout &l, uint8_t *block, uint64_t blockBytes) {
  if (blockBytes < l.HeaderBlockBytes()) return BmpStatus::kBadFile;
  uint32_t compression = kBiRgb;
  if (l.bitsPerPixel == 16 && l.compression == kBiBitfields) compression = kBiBitfields;
  const uint64_t pixelBytes = l.PixelBytes();
  Put32(block + 0, kInfoHeaderSize);
  Put32(block + 4, uint32_t(l.width));
  Put32(block + 8, uint32_t(l.height));
  Put16(block + 12, l.planes);
  Put16(block + 14, uint16_t(l.bitsPerPixel));
  Put32(block + 16, compression);
  Put32(block + 20, pixelBytes > UINT32_MAX ? 0 : uint32_t(pixelBytes));
  Put32(block + 24, uint32_t(l.xPelsPerMeter));
  Put32(block + 28, uint32_t(l.yPelsPerMeter));
  uint8_t *table = block + kInfoHeaderSize;
  if (l.bitsPerPixel <= 8) {
    // The table is padded to 2^depth entries, so no index can point past
    // it; entries the file does not deliver stay black.
    const uint32_t full = 1u << l.bitsPerPixel;
    Put32(block + 32, full);
    Put32(block + 36, std::min(l.coloursImportant, full));
    if (l.coreHeader) {
      uint8_t rgb[256 * 3] = {};
      ReadAvailable(src, kFileHeaderSize + kCoreHeaderSize, rgb, size_t(l.coloursInFile) * 3);
      for (uint32_t i = 0; i < l.coloursInFile; ++i) {
        table[4 * i + 0] = rgb[3 * i + 0];
        table[4 * i + 1] = rgb[3 * i + 1];
        table[4 * i + 2] = rgb[3 * i + 2];
        table[4 * i + 3] = 0;
      }
    } else {
      ReadAvailable(src, uint64_t(kFileHeaderSize) + l.headerSize, table, size_t(l.coloursInFile) * 4);
    }
  } else if (l.bitsPerPixel == 16) {
    uint32_t masks[3] = {l.masks[0], l.masks[1], l.masks[2]};
    if (l.compression == kBiBitfields && !IsStandard16(l.masks)) {
      masks[0] = 0xF800;  // the pixels are turned into 5-6-5 when read
      masks[1] = 0x07E0;
      masks[2] = 0x001F;
    }
    if (l.compression == kBiBitfields) {
      for (int i = 0; i < 3; ++i) Put32(table + 4 * i, masks[i]);
    } else {
      // Without bit fields the 12 bytes after the header are kept as the
      // file has them; the pixels are 5-5-5 whatever they say.
      ReadAvailable(src, kMaskOffset, table, 12);
    }
  }
  return BmpStatus::kOk;
}

BmpStatus CheckBmpPixelsPresent(BmpSource &src, const BmpLayout &l) {
  if (l.IsRle()) return BmpStatus::kOk;
  const uint64_t size = src.Size();
  if (size < l.pixelOffset || size - l.pixelOffset < l.PixelBytes()) return BmpStatus::kShort;
  return BmpStatus::kOk;
}

BmpStatus ReadBmpPixels(BmpSource &src, const BmpLayout &l, uint8_t *pixels, uint64_t bytes,
                        const std::atomic<bool> *stop) {
  const uint64_t row = l.RowLength();
  if (pixels == nullptr || bytes < l.PixelBytes()) return BmpStatus::kMemory;
  BmpStatus status = BmpStatus::kOk;
  if (l.IsRle()) {
    status = DecodeRle(src, l, pixels, stop);
  } else {
    if (!src.Seek(l.pixelOffset)) return BmpStatus::kShort;
    // Rows are read in runs of about 1 MiB: straight into place for
    // top-down files, in file order into the run's target rows for
    // bottom-up ones, which are then put in reverse order.
    const uint64_t perRun = std::max<uint64_t>(1, (uint64_t(1) << 20) / row);
    std::vector<uint8_t> swap(static_cast<size_t>(row));
    for (int64_t i = 0; i < l.height;) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return BmpStatus::kStopped;
      const int64_t n = std::min<int64_t>(int64_t(perRun), l.height - i);
      // File rows i .. i + n - 1 belong to buffer rows i .. (top-down) or
      // H - i - n .. H - 1 - i (bottom-up, reversed).
      const uint64_t first = l.topDown ? uint64_t(i) : uint64_t(l.height - i - n);
      uint8_t *run = pixels + first * row;
      const size_t bytes = static_cast<size_t>(uint64_t(n) * row);
      const size_t got = src.Read(run, bytes);
      // Whole rows that arrived keep their place; a short row fails.
      const int64_t whole = int64_t(got / row);
      if (!l.topDown) {
        for (int64_t a = 0, b = whole - 1; a < b; ++a, --b) {
          std::memcpy(swap.data(), run + a * row, row);
          std::memcpy(run + a * row, run + b * row, row);
          std::memcpy(run + b * row, swap.data(), row);
        }
        if (whole < n) {
          // The rows read sit at the run's start; they belong at its end.
          std::memmove(run + (n - whole) * row, run, size_t(whole) * row);
          std::memset(run, 0, size_t(n - whole) * row);
        }
      }
      if (got != bytes) return BmpStatus::kShort;
      i += n;
    }
  }
  if (status != BmpStatus::kOk) return status;
  if (l.compression == kBiBitfields) {
    if (l.bitsPerPixel == 32) Convert32(l, pixels);
    else if (!IsStandard16(l.masks)) Convert16To565(l, pixels);
  }
  return BmpStatus::kOk;
}
