// Files: CreateFileW, ReadFile, WriteFile, SetFilePointer, GetFileSize,
// GetFileAttributesW, DeleteFileW, CreateDirectoryW.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "core/kernel_object.h"
#include "plat/system.h"
#include "system/device_path.h"
#include "system/file_object.h"
#include "system/file_share.h"

namespace {

using plat::FileIdentity;
using plat::FileObject;

// The error for a failed call on 'path': a missing file is "file not
// found" when its folder exists and "path not found" otherwise.
DWORD ErrorFromErrno(int err, const std::string &path) {
  switch (err) {
    case ENOENT: {
      size_t slash = path.rfind('/');
      if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
      std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      struct stat st;
      return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:   // a FIFO without a reader, a socket
    case ENODEV:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

std::shared_ptr<FileObject> LookupFile(HANDLE h) {
  auto file = plat::LookupKernelObjectAs<FileObject>(h, plat::KernelObjectKind::kFile);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace

PLATAPI HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile) {
  const std::string posix = plat::ResolveDevicePath(path);
  if (posix.empty()) return Fail(ERROR_PATH_NOT_FOUND);

  // Only regular files open. O_NONBLOCK keeps the open itself from waiting
  // (a FIFO without a writer would block it forever); it is cleared once
  // the file is known to be a regular one.
  int openFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) {
    openFlags |= O_RDWR;
  } else if (access & GENERIC_WRITE) {
    openFlags |= O_WRONLY;
  } else {
    openFlags |= O_RDONLY;
  }
  bool truncate = false;
  switch (disposition) {
    case CREATE_NEW: openFlags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: openFlags |= O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: openFlags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!(access & GENERIC_WRITE)) return Fail(ERROR_INVALID_PARAMETER);
      truncate = true;
      break;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }

  std::shared_ptr<FileObject> file;
  bool existed = false;
  {
    // Opening, checking the share modes and registering the claim happen
    // under one lock. The file is truncated only after the check passed.
    auto lock = plat::LockShareTable();
    struct stat before;
    existed = stat(posix.c_str(), &before) == 0;
    // Folders, FIFOs, sockets and devices are refused before any open.
    if (existed && !S_ISREG(before.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    int fd = open(posix.c_str(), openFlags, 0666);
    if (fd < 0) return Fail(ErrorFromErrno(errno, posix));
    struct stat st;
    // Checked again on what was opened, in case the name changed meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      close(fd);
      return Fail(ERROR_ACCESS_DENIED);
    }
    const FileIdentity identity{st.st_dev, st.st_ino};
    if (plat::ShareConflicts(identity, access, shareMode)) {
      close(fd);
      return Fail(ERROR_SHARING_VIOLATION);
    }
    if (truncate && st.st_size != 0 && ftruncate(fd, 0) != 0) {
      int err = errno;
      close(fd);
      return Fail(ErrorFromErrno(err, posix));
    }
    file = std::make_shared<FileObject>(fd, identity, access, shareMode);
    plat::AddShareClaim(file.get());
  }
  HANDLE handle = plat::RegisterKernelObject(file);
  // As on the device: opening an existing file with a disposition that may
  // create one reports ERROR_ALREADY_EXISTS alongside success.
  const bool mayCreate = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  SetLastError(mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

PLATAPI BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, DWORD *read, LPVOID overlapped) {
  if (read) *read = 0;
  auto file = LookupFile(h);
  if (!file) return FALSE;
  DWORD error = ERROR_SUCCESS;
  if (!file->Read(buffer, toRead, read, &error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, DWORD *written, LPVOID overlapped) {
  if (written) *written = 0;
  auto file = LookupFile(h);
  if (!file) return FALSE;
  DWORD error = ERROR_SUCCESS;
  if (!file->Write(buffer, toWrite, written, &error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

PLATAPI DWORD SetFilePointer(HANDLE h, LONG distance, LONG *distanceHigh, DWORD method) {
  auto file = LookupFile(h);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Without a high part the distance is a signed 32-bit value; with one,
  // the two form a signed 64-bit value.
  int64_t move = distanceHigh
                     ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                            static_cast<uint32_t>(distance))
                     : static_cast<int64_t>(distance);
  uint64_t position = 0;
  DWORD error = ERROR_SUCCESS;
  if (!file->Seek(move, method, &position, &error)) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) {
    *distanceHigh = static_cast<LONG>(static_cast<uint32_t>(position >> 32));
  } else if (position > 0xFFFFFFFFULL) {
    // The position does not fit the 32-bit answer; the caller must ask
    // with a high part. The move has happened, as on the device.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFFULL);
}

PLATAPI DWORD GetFileSize(HANDLE h, DWORD *sizeHigh) {
  auto file = LookupFile(h);
  if (!file) return INVALID_FILE_SIZE;
  uint64_t size = 0;
  DWORD error = ERROR_SUCCESS;
  if (!file->Size(&size, &error)) {
    SetLastError(error);
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFULL);
}

PLATAPI DWORD GetFileAttributesW(LPCWSTR path) {
  const std::string posix = plat::ResolveDevicePath(path);
  struct stat st;
  if (posix.empty() || stat(posix.c_str(), &st) != 0) {
    SetLastError(posix.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, posix));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (access(posix.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

PLATAPI BOOL DeleteFileW(LPCWSTR path) {
  const std::string posix = plat::ResolveDevicePath(path);
  if (posix.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  auto lock = plat::LockShareTable();
  struct stat st;
  if (lstat(posix.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno, posix));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (plat::DeleteConflicts(FileIdentity{st.st_dev, st.st_ino})) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (unlink(posix.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, posix));
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
  const std::string posix = plat::ResolveDevicePath(path);
  if (posix.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(posix.c_str(), 0777) != 0) {
    const int err = errno;
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : (err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err, posix)));
    return FALSE;
  }
  return TRUE;
}
