// The registry's keys and values in memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace plat {

// Keys nest at most this deep below the root, as on the device.
constexpr size_t kMaxKeyDepth = 512;
// The longest name of one key.
constexpr size_t kMaxKeyNameLength = 255;

struct RegValue {
  std::u16string name;  // as first written; looked up without letter case
  DWORD type = 0;
  std::vector<uint8_t> data;

  bool operator==(const RegValue &other) const = default;
};

struct RegKey {
  RegKey() = default;
  RegKey(std::u16string keyName, size_t keyDepth) : name(std::move(keyName)), depth(keyDepth) {}
  // Takes the subtree apart one key at a time, so that no depth of nesting
  // can exhaust the stack.
  ~RegKey();
  RegKey(const RegKey &) = delete;
  RegKey &operator=(const RegKey &) = delete;

  std::u16string name;  // as first created
  size_t depth = 0;     // 0 for the root
  // Both maps are keyed by the folded (lower-case) name, which also gives
  // the file a stable order.
  std::map<std::u16string, std::shared_ptr<RegKey>> children;
  std::map<std::u16string, RegValue> values;
};

// The name as the registry compares it.
std::u16string FoldRegName(std::u16string_view name);

// Splits "a\b\c" into its parts; false when a part is empty or the path
// is too long for the device (more than 255 characters a part).
bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string> *parts);

// Whether a key or value name can be written to the settings file and read
// back as itself: no line break (which would let a name start a line of
// its own) and no unpaired surrogate.
bool IsStorableRegName(std::u16string_view name);

}  // namespace plat
