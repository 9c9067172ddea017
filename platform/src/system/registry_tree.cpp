#include "system/registry_tree.h"

#include "plat/text.h"

namespace plat {

RegKey::~RegKey() {
  // Children whose last owner is this key are emptied before they go, so
  // each destructor below finds no children of its own to recurse into.
  std::vector<std::shared_ptr<RegKey>> pending;
  for (auto &entry : children) pending.push_back(std::move(entry.second));
  children.clear();
  while (!pending.empty()) {
    std::shared_ptr<RegKey> key = std::move(pending.back());
    pending.pop_back();
    if (key.use_count() != 1) continue;  // an open handle keeps it alive
    for (auto &entry : key->children) pending.push_back(std::move(entry.second));
    key->children.clear();
  }
}

std::u16string FoldRegName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t &c : folded) c = CharLowerChar16(c);
  return folded;
}

bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string> *parts) {
  parts->clear();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end == start || end - start > kMaxKeyNameLength) return false;
    parts->emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool IsStorableRegName(std::u16string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == u'\r' || c == u'\n') return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace plat
