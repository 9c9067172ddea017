// A file opened through the platform for reading, closed by its owner, and
// reading a whole small file (skin images, language files) into memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "afx/owners.h"
#include "plat/platform.h"

class FileHandle {
 public:
  // Opens an existing file for reading with the given share mode.
  FileHandle(LPCWSTR path, DWORD shareMode)
      : file_(path ? CreateFileW(path, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr)
                   : INVALID_HANDLE_VALUE) {}
  FileHandle(const FileHandle &) = delete;
  FileHandle &operator=(const FileHandle &) = delete;

  bool IsOpen() const { return bool(file_); }
  HANDLE get() const { return file_.get(); }

  uint64_t Size() const {
    DWORD high = 0;
    const DWORD low = GetFileSize(file_.get(), &high);
    return (uint64_t(high) << 32) | low;
  }

  // Bytes actually read; fewer at the end of the file or on an error.
  size_t Read(void *buffer, size_t bytes) {
    size_t done = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    while (done < bytes) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes - done, size_t(1) << 30));
      DWORD got = 0;
      if (!ReadFile(file_.get(), out + done, chunk, &got, nullptr) || got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  FileOwner file_;
};

// Reads a whole file of at most maxBytes. False when it cannot be opened,
// is larger, its block cannot be allocated, or fewer bytes arrive than its
// size promised.
inline bool ReadWholeFile(LPCWSTR path, DWORD shareMode, uint64_t maxBytes, std::vector<uint8_t> *out) {
  FileHandle file(path, shareMode);
  if (!file.IsOpen()) return false;
  const uint64_t size = file.Size();
  if (size > maxBytes) return false;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc &) {
    return false;
  }
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return false;
  *out = std::move(bytes);
  return true;
}
