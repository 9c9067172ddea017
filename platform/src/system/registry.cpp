// The registry calls: RegOpenKeyExW, RegCreateKeyExW, RegQueryValueExW,
// RegSetValueExW, RegDeleteValueW, RegCloseKey.
#include "system/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "plat/system.h"
#include "system/registry_tree.h"

namespace plat {
namespace {

// Open-key handles live above the 32-bit range, so they can never equal
// the predefined root keys (0x80000000 and up).
constexpr uintptr_t kFirstKeyHandle = uintptr_t{1} << 32;

class Registry {
 public:
  static Registry &Get() {
    static Registry *registry = new Registry;
    return *registry;
  }

  LSTATUS OpenKey(HKEY parent, LPCWSTR subKey, bool create, HKEY *result, DWORD *disposition) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(parent);
    if (!key) return NoKeyError(parent, create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    std::vector<std::u16string> parts;
    if (subKey && subKey[0] && !SplitKeyPath(subKey, &parts)) return ERROR_INVALID_PARAMETER;
    bool created = false;
    for (const std::u16string &part : parts) {
      auto it = key->children.find(FoldRegName(part));
      if (it != key->children.end()) {
        key = it->second;
        continue;
      }
      if (!create) return ERROR_FILE_NOT_FOUND;
      auto child = std::make_shared<RegKey>();
      child->name = part;
      key->children.emplace(FoldRegName(part), child);
      key = child;
      created = true;
    }
    const uintptr_t value = nextHandle_;
    nextHandle_ += 4;
    handles_.emplace(value, key);
    *result = reinterpret_cast<HKEY>(value);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (created) PersistLocked();
    return ERROR_SUCCESS;
  }

  LSTATUS CloseKey(HKEY key) {
    if (IsPredefined(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }

  LSTATUS QueryValue(HKEY handle, LPCWSTR name, DWORD *type, BYTE *data, DWORD *size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_FILE_NOT_FOUND);
    auto it = key->values.find(FoldRegName(name ? name : u""));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegValue &value = it->second;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (type) *type = value.type;
    if (!data) {
      if (size) *size = needed;
      return ERROR_SUCCESS;
    }
    if (*size < needed) {
      // Nothing is written to a buffer that is too short.
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
  }

  LSTATUS SetValue(HKEY handle, LPCWSTR name, DWORD type, const BYTE *data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_ACCESS_DENIED);
    const std::u16string valueName = name ? name : u"";
    const std::u16string folded = FoldRegName(valueName);
    auto it = key->values.find(folded);
    if (it == key->values.end()) it = key->values.emplace(folded, RegValue{valueName, 0, {}}).first;
    it->second.type = type;
    it->second.data.assign(data, data + size);
    PersistLocked();
    return ERROR_SUCCESS;
  }

  LSTATUS DeleteValue(HKEY handle, LPCWSTR name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_ACCESS_DENIED);
    if (!key->values.erase(FoldRegName(name ? name : u""))) return ERROR_FILE_NOT_FOUND;
    PersistLocked();
    return ERROR_SUCCESS;
  }

  bool SetFile(const std::string &path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty()) {
      file_.clear();
      return true;
    }
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) return false;
      root_ = NewRoot();
    } else {
      bool ok = ReadAll(fd, &bytes);
      close(fd);
      if (!ok) return false;
      root_ = ParseRegistry(bytes);
    }
    file_ = path;
    return true;
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = NewRoot();
    file_.clear();
  }

 private:
  Registry() : root_(NewRoot()) {}

  static std::shared_ptr<RegKey> NewRoot() {
    auto root = std::make_shared<RegKey>();
    root->name = u"HKEY_CURRENT_USER";
    return root;
  }

  static bool IsPredefined(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
  }

  static bool ReadAll(int fd, std::string *out) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char chunk[8192];
    for (;;) {
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      out->append(chunk, static_cast<size_t>(n));
    }
  }

  // The error for a handle without a key: the other predefined roots exist
  // but hold nothing and take nothing; anything else is not a key.
  static LSTATUS NoKeyError(HKEY handle, LSTATUS forRoot) {
    return IsPredefined(handle) ? forRoot : ERROR_INVALID_HANDLE;
  }

  // Only HKEY_CURRENT_USER holds keys.
  std::shared_ptr<RegKey> KeyOf(HKEY handle) const {
    if (handle == HKEY_CURRENT_USER) return root_;
    auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
    return it == handles_.end() ? nullptr : it->second;
  }

  // Writes the whole tree to a temporary file beside the target and
  // renames it over the target, so a reader never sees half a file. A
  // failed write leaves the previous file and the registry in memory.
  void PersistLocked() {
    if (file_.empty()) return;
    const std::string bytes = SerializeRegistry(*root_);
    const std::string temp = file_ + ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), file_.c_str()) != 0) unlink(temp.c_str());
  }

  std::mutex mutex_;
  std::shared_ptr<RegKey> root_;
  std::string file_;
  uintptr_t nextHandle_ = kFirstKeyHandle;
  std::unordered_map<uintptr_t, std::shared_ptr<RegKey>> handles_;
};

}  // namespace

bool SetRegistryFilePath(const std::string &posixPath) { return Registry::Get().SetFile(posixPath); }

void ResetRegistry() { Registry::Get().Reset(); }

}  // namespace plat

PLATAPI LSTATUS RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, DWORD access, HKEY *result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return plat::Registry::Get().OpenKey(parent, subKey, false, result, nullptr);
}

PLATAPI LSTATUS RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                DWORD access, LPSECURITY_ATTRIBUTES sa, HKEY *result, DWORD *disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return plat::Registry::Get().OpenKey(parent, subKey, true, result, disposition);
}

PLATAPI LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD *reserved, DWORD *type, BYTE *data,
                                 DWORD *size) {
  return plat::Registry::Get().QueryValue(key, name, type, data, size);
}

PLATAPI LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE *data,
                               DWORD size) {
  return plat::Registry::Get().SetValue(key, name, type, data, size);
}

PLATAPI LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) { return plat::Registry::Get().DeleteValue(key, name); }

PLATAPI LSTATUS RegCloseKey(HKEY key) { return plat::Registry::Get().CloseKey(key); }
