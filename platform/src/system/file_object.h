// An open file behind a kernel handle.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/kernel_object.h"
#include "plat/types.h"

namespace plat {

// Identity of a file on the host (device and inode), for share modes.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity &o) const { return device == o.device && inode == o.inode; }
};

class FileObject final : public KernelObject {
 public:
  FileObject(int fd, FileIdentity identity, DWORD access, DWORD shareMode);
  ~FileObject() override;

  void OnHandleClosed() override;

  // Each returns false with the error code in *error.
  bool Read(void *buffer, DWORD toRead, DWORD *read, DWORD *error);
  bool Write(const void *buffer, DWORD toWrite, DWORD *written, DWORD *error);
  bool Seek(int64_t distance, DWORD method, uint64_t *newPosition, DWORD *error);
  bool Size(uint64_t *size, DWORD *error);

  const FileIdentity &identity() const { return identity_; }
  DWORD access() const { return access_; }
  DWORD shareMode() const { return shareMode_; }

 private:
  // Reads at most 'count' bytes at 'offset' straight from the file,
  // retrying interrupted and partial reads until the end of the file.
  bool ReadAt(uint64_t offset, uint8_t *out, size_t count, size_t *got, DWORD *error);

  static constexpr size_t kBufferSize = 16 * 1024;

  const int fd_;
  const FileIdentity identity_;
  const DWORD access_;
  const DWORD shareMode_;

  std::mutex mutex_;
  uint64_t position_ = 0;
  // Read-ahead: bytes [bufferStart_, bufferStart_ + buffer_.size()) of the
  // file, so a reader taking a byte at a time costs a copy, not a call.
  std::vector<uint8_t> buffer_;
  uint64_t bufferStart_ = 0;
  uint64_t bufferGeneration_ = 0;
};

}  // namespace plat
