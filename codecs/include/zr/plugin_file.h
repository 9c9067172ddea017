// A byte source over a file opened through the platform (CreateFileW,
// ReadFile), so that device-style paths map as everywhere else. Header
// only: each plugin compiles it against the one platform library.
#pragma once

#include <cstdint>
#include <memory>

#include "plat/platform.h"
#include "zr/byte_source.h"
#include "zr/codec_abi.h"

class ZrFileSource final : public ZrByteSource {
 public:
  ZrFileSource() = default;
  ~ZrFileSource() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  ZrFileSource(const ZrFileSource &) = delete;
  ZrFileSource &operator=(const ZrFileSource &) = delete;

  // Opens an existing file for reading, shared for reading.
  bool Open(LPCWSTR path) {
    if (!path || !path[0]) return false;
    file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD low = GetFileSize(file_, &high);
    if (low == INVALID_FILE_SIZE && high == 0) low = 0;
    size_ = (static_cast<uint64_t>(high) << 32) | low;
    return true;
  }

  size_t Read(void *buffer, size_t n) override {
    size_t total = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    while (total < n) {
      DWORD want = static_cast<DWORD>((n - total) > 0x40000000u ? 0x40000000u : (n - total));
      DWORD got = 0;
      if (!ReadFile(file_, out + total, want, &got, nullptr) || got == 0) break;
      total += got;
    }
    pos_ += total;
    return total;
  }
  bool Seek(uint64_t offset) override {
    LONG high = static_cast<LONG>(offset >> 32);
    // Moving past the end is allowed; later reads then return 0 bytes.
    SetFilePointer(file_, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    pos_ = offset;
    return true;
  }
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return size_; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
};

// The UTF-16 path of an input record (length in bytes, zero-terminated or
// not), copied into a terminated buffer of MAX_PATH characters. False when
// it is empty or does not fit.
inline bool ZrCopyWidePath(const void *path, uint32_t lengthBytes, WCHAR (&out)[MAX_PATH]) {
  out[0] = 0;
  if (!path) return false;
  const auto *p = static_cast<const WCHAR *>(path);
  uint32_t chars = lengthBytes / 2;
  uint32_t n = 0;
  while (n < chars && p[n] != 0) {
    if (n + 1 >= MAX_PATH) return false;
    out[n] = p[n];
    ++n;
  }
  out[n] = 0;
  return n > 0;
}

// Opens the file an input record names (UTF-16 path); null when the path is
// empty, too long or the file cannot be opened.
inline std::unique_ptr<ZrByteSource> ZrOpenInputFile(const ZrInput &input) {
  WCHAR path[MAX_PATH];
  if (!ZrCopyWidePath(input.path, input.length, path)) return nullptr;
  auto file = std::make_unique<ZrFileSource>();
  if (!file->Open(path)) return nullptr;
  return file;
}
