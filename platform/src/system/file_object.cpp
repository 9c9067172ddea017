/*
 * Carries out an open file's reads, writes, seeks and size queries with its own position, passing
 * explicit offsets to pread and pwrite instead of using the descriptor's. Small reads are served
 * from a read-ahead buffer. mutex_ guards position and buffer within one object, while a
 * process-wide write counter tells other objects that their buffers are stale. The object owns its
 * descriptor and its share-mode claim.
 */
#include "system/file_object.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "plat/system.h"
#include "system/file_share.h"

namespace plat {
namespace {

// Counts writes through any handle. A reader whose read-ahead was filled
// before the latest write drops it, so bytes written through another
// handle (one that shares writing) are seen at once.
std::atomic<uint64_t> g_writeGeneration{0};

}  // namespace

FileObject::FileObject(int fd, FileIdentity identity, DWORD access, DWORD shareMode)
    : KernelObject(KernelObjectKind::kFile), fd_(fd), identity_(identity), access_(access), shareMode_(shareMode) {}

FileObject::~FileObject() {
  // This may be the second release, after OnHandleClosed. The claim was registered by this
  // object's address, so it must not outlive the object.
  ReleaseShareClaim(this);
  close(fd_);
}

// The share-mode claim ends with the handle, even while another thread's
// call still holds the object.
void FileObject::OnHandleClosed() { ReleaseShareClaim(this); }

// Repeats short reads until count is reached, so on success a smaller *got means end of file.
// Takes no lock itself; Read calls it with mutex_ held.
bool FileObject::ReadAt(uint64_t offset, uint8_t *out, size_t count, size_t *got, DWORD *error) {
  *got = 0;
  while (*got < count) {
    ssize_t n = pread(fd_, out + *got, count - *got, static_cast<off_t>(offset + *got));
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = ERROR_READ_FAULT;
      return false;
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

bool FileObject::Read(void *buffer, DWORD toRead, DWORD *read, DWORD *error) {
  if (!(access_ & GENERIC_READ)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  if (toRead > 0 && !buffer) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Loaded before any data is read: a write that finishes later leaves the older number recorded
  // here, and the next Read drops the buffer.
  const uint64_t generation = g_writeGeneration.load(std::memory_order_acquire);
  if (generation != bufferGeneration_) {
    buffer_.clear();
    bufferGeneration_ = generation;
  }
  uint8_t *out = static_cast<uint8_t *>(buffer);
  size_t done = 0;
  while (done < toRead) {
    const uint64_t bufferEnd = bufferStart_ + buffer_.size();
    // With 50 bytes buffered from offset 100, position 120 and 60 wanted, this copies 30 and moves
    // to 150; the next pass refills from there.
    if (position_ >= bufferStart_ && position_ < bufferEnd) {
      size_t take = static_cast<size_t>(std::min<uint64_t>(bufferEnd - position_, toRead - done));
      std::memcpy(out + done, buffer_.data() + (position_ - bufferStart_), take);
      done += take;
      position_ += take;
      continue;
    }
    size_t got = 0;
    const size_t want = toRead - done;
    if (want >= kBufferSize) {
      // Large reads go straight into the caller's buffer.
      if (!ReadAt(position_, out + done, want, &got, error)) return false;
      done += got;
      position_ += got;
      // No further pass is needed: ReadAt either filled the request or met the end of the file.
      break;
    }
    buffer_.resize(kBufferSize);
    if (!ReadAt(position_, buffer_.data(), kBufferSize, &got, error)) {
      buffer_.clear();
      return false;
    }
    // Shrunk to the bytes really read, so the range test above never hands out the unfilled tail.
    buffer_.resize(got);
    bufferStart_ = position_;
    // End of file is success with a count of what was copied, possibly 0.
    if (got == 0) break;  // end of file
  }
  if (read) *read = static_cast<DWORD>(done);
  return true;
}

bool FileObject::Write(const void *buffer, DWORD toWrite, DWORD *written, DWORD *error) {
  if (!(access_ & GENERIC_WRITE)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  if (toWrite > 0 && !buffer) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Writing changes what the read-ahead holds; drop it.
  buffer_.clear();
  const uint8_t *in = static_cast<const uint8_t *>(buffer);
  size_t done = 0;
  while (done < toWrite) {
    ssize_t n = pwrite(fd_, in + done, toWrite - done, static_cast<off_t>(position_ + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // The bytes before the error are in the file, so position and count include them, and other
      // readers must drop their buffers.
      position_ += done;
      if (written) *written = static_cast<DWORD>(done);
      g_writeGeneration.fetch_add(1, std::memory_order_release);
      *error = ERROR_WRITE_FAULT;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Moved only after the loop, whose offsets are position_ + done; moving it inside as well would
  // count bytes twice.
  position_ += done;
  if (written) *written = static_cast<DWORD>(done);
  // Raised after the data is written, so a reader that sees the new number also finds the new
  // bytes.
  g_writeGeneration.fetch_add(1, std::memory_order_release);
  return true;
}

bool FileObject::Seek(int64_t distance, DWORD method, uint64_t *newPosition, DWORD *error) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = static_cast<int64_t>(position_);
  } else if (method == FILE_END) {
    struct stat st;
    if (fstat(fd_, &st) != 0) {
      *error = ERROR_INVALID_HANDLE;
      return false;
    }
    base = st.st_size;
  } else {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  int64_t target;
  // From base 10, a distance of -11 is refused and the position stays put. A target past the end
  // is accepted; reading there returns 0 bytes.
  if (__builtin_add_overflow(base, distance, &target) || target < 0) {
    *error = ERROR_NEGATIVE_SEEK;
    return false;
  }
  // The read-ahead is kept, since Read checks whether the position falls inside it.
  position_ = static_cast<uint64_t>(target);
  *newPosition = position_;
  return true;
}

bool FileObject::Size(uint64_t *size, DWORD *error) {
  struct stat st;
  if (fstat(fd_, &st) != 0) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

}  // namespace plat
