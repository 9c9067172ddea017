#include "system/registry_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "plat/system.h"

namespace plat {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTempNameAttempts = 100;

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
  }
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once its symbolic links are followed (relative
// links from the link's own folder). A link to nothing gives the path of
// the file it would create.
DWORD FollowLinks(std::string path, std::string *target) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return ErrorFromErrno(errno);
      *target = path;
      return ERROR_SUCCESS;
    }
    if (!S_ISLNK(st.st_mode)) {
      *target = path;
      return ERROR_SUCCESS;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return ErrorFromErrno(errno);
    const std::string to(link, static_cast<size_t>(n));
    path = !to.empty() && to[0] == '/' ? to : FolderOf(path) + "/" + to;
  }
  return ERROR_CANT_RESOLVE_FILENAME;
}

bool WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A new file beside 'target', created exclusively and never through a
// link, so nothing planted under the name can be written through.
int CreateTemporary(const std::string &target, mode_t mode, std::string *name) {
  std::random_device device;
  std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^ static_cast<uint64_t>(getpid()));
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
    *name = target + suffix;
    const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

DWORD ReadSettingsFile(const std::string &path, bool *exists, std::string *bytes) {
  *exists = false;
  bytes->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(errno);
  struct stat st;
  DWORD error = ERROR_SUCCESS;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else {
    char chunk[16384];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = ERROR_READ_FAULT;
        break;
      }
      if (n == 0) break;
      bytes->append(chunk, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (error != ERROR_SUCCESS) {
    bytes->clear();
    return error;
  }
  *exists = true;
  return ERROR_SUCCESS;
}

DWORD ReplaceSettingsFile(const std::string &path, const std::string &bytes) {
  std::string target;
  if (DWORD error = FollowLinks(path, &target); error != ERROR_SUCCESS) return error;
  struct stat st;
  const bool existed = stat(target.c_str(), &st) == 0;
  if (existed) {
    if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return ERROR_ACCESS_DENIED;
  } else if (errno != ENOENT) {
    return ErrorFromErrno(errno);
  }
  // A new file gets the usual mode less the umask; a replaced one is made
  // private while it is written and then takes the old file's mode.
  std::string temp;
  const int fd = CreateTemporary(target, existed ? 0600 : 0644, &temp);
  if (fd < 0) return ErrorFromErrno(errno);
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (ok && existed) {
    ok = fchmod(fd, st.st_mode & 07777) == 0;
    // Only a privileged process can give the file back to another owner;
    // otherwise it stays the writer's, as with any rewrite by rename.
    if (ok && (st.st_uid != geteuid() || st.st_gid != getegid())) (void)!fchown(fd, st.st_uid, st.st_gid);
  }
  int err = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return ErrorFromErrno(err);
  }
  // The rename is durable once the folder is synced.
  const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return ERROR_SUCCESS;
}

}  // namespace plat
