// Reading Windows bitmap files: the headers, the colour table or bit-field
// masks, and the pixel rows (plain, RLE8 or RLE4), from any byte source.
// The reader allocates nothing large itself: the photo checks the memory
// and hands in the blocks, so the budget comes first.
//
// What is accepted: information headers of 40 bytes and more (the V4 and
// V5 ones too; the colour table lies after the header's own size) and the
// 12-byte OS/2 core header (16-bit sizes, 3-byte colour entries); depths 1,
// 4, 8, 16, 24 and 32; compression none, RLE8 (8 bits), RLE4 (4 bits) and
// bit fields (16 and 32 bits); bottom-up and top-down plain files.
//
// What the kept header block holds, so that it can describe the pixels to
// the drawing layer as they are in memory: a 40-byte header (size 40, the
// picture's positive height, compression none, or bit fields at 16 bits),
// then 2^depth colour entries below 16 bits (the file's entries, zero-
// padded), or three masks at 16 bits (the 12 bytes at offset 54). 32-bit
// bit-field pixels are turned into blue, green, red, unused bytes (alpha
// blended over grey 0x808080); 16-bit masks other than 5-5-5 and 5-6-5 are
// turned into 5-6-5.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

enum class BmpStatus {
  kOk,
  kCannotOpen,  // the file cannot be opened
  kBadFile,     // not a bitmap file, or a kind this reader refuses
  kMemory,      // a block would not fit the memory budget
  kShort,       // the pixel data ends early
  kStopped,     // the caller asked to stop
};
const char *BmpStatusName(BmpStatus s);
// The component's result code for a status.
uint32_t BmpResultCode(BmpStatus s);

// Where the bytes come from.
class BmpSource {
 public:
  virtual ~BmpSource() = default;
  // False when the position cannot be set; a position past the end is
  // allowed and later reads give nothing.
  virtual bool Seek(uint64_t offset) = 0;
  // Bytes actually read (fewer at the end).
  virtual size_t Read(void *buffer, size_t bytes) = 0;
  virtual uint64_t Size() = 0;
};

class MemoryBmpSource : public BmpSource {
 public:
  MemoryBmpSource(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool Seek(uint64_t offset) override;
  size_t Read(void *buffer, size_t bytes) override;
  uint64_t Size() override { return size_; }

 private:
  const uint8_t *data_;
  size_t size_;
  uint64_t pos_ = 0;
};

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = 0;  // as the file says
  uint32_t headerSize = 0;   // the information header's own size field
  bool coreHeader = false;   // the 12-byte OS/2 header
  uint32_t pixelOffset = 0;
  uint32_t coloursInFile = 0;  // colour entries the file holds (clamped to 2^depth)
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha for bit fields
  // The header fields kept as the file has them.
  uint16_t planes = 1;
  int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  uint32_t coloursImportant = 0;

  uint64_t RowLength() const;
  uint64_t PixelBytes() const { return RowLength() * uint64_t(height); }
  // 40 + 4 x entries of the kept header block.
  uint64_t HeaderBlockBytes() const;
  bool IsRle() const { return compression == 1 || compression == 2; }
};

// Reads and checks the 14-byte file header and the information header.
// kBadFile for a wrong type, a header cut short, a header size below 40
// other than 12, a width of 0 or less, a height of 0, a depth or
// compression this reader refuses.
BmpStatus ReadBmpHeaders(BmpSource &src, BmpLayout *out);

// Fills the kept header block (HeaderBlockBytes, zero-filled by the
// caller). Colour bytes the file does not deliver stay zero.
BmpStatus ReadBmpHeaderBlock(BmpSource &src, const BmpLayout &layout, uint8_t *block, uint64_t blockBytes);

// kShort when a plain file cannot hold all its rows, so that the caller
// can refuse before allocating the pixel block.
BmpStatus CheckBmpPixelsPresent(BmpSource &src, const BmpLayout &layout);

// Reads the pixels into PixelBytes bytes of zero-filled rows, top row
// first. stop, when given, is polled once per row.
BmpStatus ReadBmpPixels(BmpSource &src, const BmpLayout &layout, uint8_t *pixels, uint64_t bytes,
                        const std::atomic<bool> *stop);
