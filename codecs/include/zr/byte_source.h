// A read-only source of bytes for the codec plugins' readers. The plugins
// read files through the platform (plugin_file.h); tests and fuzz targets
// hand the same readers a block of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ZrByteSource {
 public:
  virtual ~ZrByteSource() = default;
  // Copies up to n bytes; returns how many arrived (0 at the end).
  virtual size_t Read(void *buffer, size_t n) = 0;
  // Moves to an absolute offset; moving past the end is allowed (later
  // reads return 0 bytes).
  virtual bool Seek(uint64_t offset) = 0;
  virtual uint64_t Tell() const = 0;
  virtual uint64_t Size() const = 0;
};

// A source over memory the caller keeps alive.
class ZrMemorySource final : public ZrByteSource {
 public:
  ZrMemorySource(const void *data, size_t size) : data_(static_cast<const uint8_t *>(data)), size_(size) {}

  size_t Read(void *buffer, size_t n) override {
    if (pos_ >= size_) return 0;
    size_t avail = size_ - static_cast<size_t>(pos_);
    if (n > avail) n = avail;
    std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return n;
  }
  bool Seek(uint64_t offset) override {
    pos_ = offset;
    return true;
  }
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return size_; }

 private:
  const uint8_t *data_;
  size_t size_;
  uint64_t pos_ = 0;
};
