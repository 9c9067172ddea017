// The registry calls: RegOpenKeyExW, RegCreateKeyExW, RegQueryValueExW,
// RegSetValueExW, RegDeleteValueW, RegCloseKey.
#include "system/registry.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "plat/system.h"
#include "system/registry_file.h"
#include "system/registry_text.h"
#include "system/registry_tree.h"

namespace plat {
namespace {

// Open-key handles live above the 32-bit range, so they can never equal
// the predefined root keys (0x80000000 and up).
constexpr uintptr_t kFirstKeyHandle = uintptr_t{1} << 32;

// Every change is a small transaction: it is made in memory, persisted, and
// undone when persisting fails, so memory and file never disagree and the
// caller gets the failure.
class Registry {
 public:
  // Allocated once and never destroyed, so registry calls made while statics unwind still find a
  // live object.
  static Registry &Get() {
    static Registry *registry = new Registry;
    return *registry;
  }

  // Walks the path one part at a time from the parent, matching children by folded name, and
  // creates the missing ones if asked. A null or empty subKey gives the parent itself. Each
  // success hands out a new handle, even for a key that is already open.
  LSTATUS OpenKey(HKEY parent, LPCWSTR subKey, bool create, HKEY *result, DWORD *disposition) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(parent);
    // Under HKEY_LOCAL_MACHINE, for example, an open reports ERROR_FILE_NOT_FOUND and a create
    // ERROR_ACCESS_DENIED, while an unknown handle gives ERROR_INVALID_HANDLE either way.
    if (!key) return NoKeyError(parent, create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    std::vector<std::u16string> parts;
    if (subKey && subKey[0] && !SplitKeyPath(subKey, &parts)) return ERROR_INVALID_PARAMETER;
    // The sum below is the depth the last part would have: three parts under a key at depth 2 end
    // at depth 5. Parts that already exist count as well.
    if (create) {
      // Names the file could not hold, and nesting deeper than the device
      // allows, are refused before anything is made.
      if (key->depth + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
      for (const std::u16string &part : parts)
        if (!IsStorableRegName(part)) return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<RegKey> firstParent;  // where the first new key hangs
    std::u16string firstFolded;
    for (std::u16string &part : parts) {
      // Must come before the child is made, since that moves the spelling out of 'part'.
      std::u16string folded = FoldRegName(part);
      auto it = key->children.find(folded);
      if (it != key->children.end()) {
        key = it->second;
        continue;
      }
      if (!create) return ERROR_FILE_NOT_FOUND;
      auto child = std::make_shared<RegKey>(std::move(part), key->depth + 1);
      if (!firstParent) {
        firstParent = key;
        // A copy, because 'folded' itself is moved into the children map just below.
        firstFolded = folded;
      }
      key->children.emplace(std::move(folded), child);
      key = std::move(child);
    }
    if (firstParent) {
      if (const LSTATUS status = PersistLocked(); status != ERROR_SUCCESS) {
        // Removing the topmost new key takes the whole new chain with it. If A exists and A\B\C
        // was being created, erasing B from A drops C too, and A stays as it was.
        firstParent->children.erase(firstFolded);
        return status;
      }
    }
    // Values only grow, so a closed handle is not handed out again and a stale one cannot come to
    // name a newer key.
    const uintptr_t value = nextHandle_;
    nextHandle_ += 4;
    handles_.emplace(value, key);
    *result = reinterpret_cast<HKEY>(value);
    if (disposition) *disposition = firstParent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  }

  // Drops only the handle's reference; the key stays in the tree. Closing a predefined root
  // succeeds and changes nothing, so it can still be used afterwards.
  LSTATUS CloseKey(HKEY key) {
    if (IsPredefined(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }

  // Callers may ask for the size first by passing null data, then call again with a buffer. Data
  // without a size is refused, since the buffer's length would be unknown.
  LSTATUS QueryValue(HKEY handle, LPCWSTR name, DWORD *type, BYTE *data, DWORD *size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_FILE_NOT_FOUND);
    auto it = key->values.find(FoldRegName(name ? name : u""));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegValue &value = it->second;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    // Filled in before the size check, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type) *type = value.type;
    if (!data) {
      if (size) *size = needed;
      return ERROR_SUCCESS;
    }
    // For an 8-byte value and a *size of 4, the caller gets ERROR_MORE_DATA with *size set to 8,
    // and can retry with that.
    if (*size < needed) {
      // Nothing is written to a buffer that is too short.
      *size = needed;
      return ERROR_MORE_DATA;
    }
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (needed) std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
  }

  // Null data with size zero is allowed and stores an empty value. The type is stored as given,
  // with no check that the data fits it.
  LSTATUS SetValue(HKEY handle, LPCWSTR name, DWORD type, const BYTE *data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    const std::u16string valueName = name ? name : u"";
    if (!IsStorableRegName(valueName)) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_ACCESS_DENIED);
    const std::u16string folded = FoldRegName(valueName);
    std::optional<RegValue> previous;
    auto it = key->values.find(folded);
    if (it == key->values.end()) {
      // The spelling of the name is set only here; overwriting an existing value changes its type
      // and data and keeps the name it was stored with.
      it = key->values.emplace(folded, RegValue{valueName, 0, {}}).first;
    } else {
      // A full copy, since the assignment below overwrites the data that a failed write has to
      // bring back.
      previous = it->second;
    }
    it->second.type = type;
    it->second.data.assign(data, data + size);
    const LSTATUS status = PersistLocked();
    if (status != ERROR_SUCCESS) {
      if (previous) {
        key->values[folded] = std::move(*previous);
      } else {
        key->values.erase(folded);
      }
    }
    return status;
  }

  LSTATUS DeleteValue(HKEY handle, LPCWSTR name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<RegKey> key = KeyOf(handle);
    if (!key) return NoKeyError(handle, ERROR_ACCESS_DENIED);
    auto it = key->values.find(FoldRegName(name ? name : u""));
    if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
    RegValue previous = std::move(it->second);
    // Copied out before the erase, which destroys the map's own key; the undo needs it to put the
    // value back.
    const std::u16string folded = it->first;
    key->values.erase(it);
    const LSTATUS status = PersistLocked();
    if (status != ERROR_SUCCESS) key->values.emplace(folded, std::move(previous));
    return status;
  }

  // An empty path detaches the file but keeps the current tree, so later changes stay in memory.
  // Any other path replaces the tree with the file's contents, or with an empty root when the file
  // does not exist yet.
  bool SetFile(const std::string &path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty()) {
      file_.clear();
      doc_ = RegDocument{};
      return true;
    }
    bool exists = false;
    std::string bytes;
    if (const DWORD error = ReadSettingsFile(path, &exists, &bytes); error != ERROR_SUCCESS) {
      SetLastError(error);
      return false;
    }
    // Parsed into a fresh root and document, so a file that is refused leaves the current registry
    // and its file untouched.
    std::shared_ptr<RegKey> root = NewRoot();
    RegDocument doc;
    if (exists && !ReadRegistryText(bytes, root, &doc)) {
      // Not a settings file: it is never read into the registry, nor written.
      SetLastError(ERROR_BAD_FORMAT);
      return false;
    }
    root_ = std::move(root);
    doc_ = std::move(doc);
    file_ = path;
    SetLastError(ERROR_SUCCESS);
    return true;
  }

  // Empties the registry and detaches the file without writing to it, so the settings on disk
  // remain.
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = NewRoot();
    doc_ = RegDocument{};
    file_.clear();
  }

 private:
  Registry() : root_(NewRoot()) {}

  static std::shared_ptr<RegKey> NewRoot() { return std::make_shared<RegKey>(u"HKEY_CURRENT_USER", 0); }

  static bool IsPredefined(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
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

  // Writes the tree over the file's lines and replaces the file; the
  // document is updated only once the new file is in place.
  LSTATUS PersistLocked() {
    // Without a file the registry lives in memory only, and each change counts as persisted.
    if (file_.empty()) return ERROR_SUCCESS;
    RegDocument written;
    const std::string bytes = WriteRegistryText(doc_, root_, &written);
    const DWORD error = ReplaceSettingsFile(file_, bytes);
    if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
    doc_ = std::move(written);
    return ERROR_SUCCESS;
  }

  // Guards the members below. KeyOf and PersistLocked expect it to be held already, and it stays
  // held during the file write, so other registry calls wait for the disk.
  std::mutex mutex_;
  std::shared_ptr<RegKey> root_;
  // The document as last read from or written to the file; the next write starts from it.
  RegDocument doc_;
  std::string file_;
  uintptr_t nextHandle_ = kFirstKeyHandle;
  // Several handles may share one key, and each holds its own reference, so closing one leaves the
  // others valid.
  std::unordered_map<uintptr_t, std::shared_ptr<RegKey>> handles_;
};

}  // namespace

bool SetRegistryFilePath(const std::string &posixPath) { return Registry::Get().SetFile(posixPath); }

void ResetRegistry() { Registry::Get().Reset(); }

}  // namespace plat

// The result is cleared first, so a failed open leaves null rather than an old handle.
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
