// The registry's keys and values in memory, and their .reg text form.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace plat {

struct RegValue {
  std::u16string name;  // as first written; looked up without letter case
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct RegKey {
  std::u16string name;  // as first created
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

// The .reg text of a tree whose root is HKEY_CURRENT_USER: UTF-16 little
// endian with its byte-order mark and CR LF line ends, as the registry
// editor writes it.
std::string SerializeRegistry(const RegKey &root);
// Reads .reg text (UTF-16 with a byte-order mark, or UTF-8) into a new
// tree. Lines it cannot read, and keys of other roots, are skipped.
std::shared_ptr<RegKey> ParseRegistry(std::string_view fileBytes);

}  // namespace plat
