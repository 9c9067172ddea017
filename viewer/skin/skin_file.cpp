/*
 * Reads a skin description byte by byte, cuts it into lines and builds one item per section. Load
 * and LoadFrom each give TakeLines a reader; it empties the list, then passes lines to TakeLine
 * until the reader returns -1. TakeLine starts a new item or applies the line to the latest one,
 * so line order decides which item a key belongs to.
 */
#include "skin/skin_file.h"

#include <cstring>
#include <new>
#include <string>

#include "formats/file_handle.h"
#include "skin/skin_keys.h"

namespace {

constexpr char kCr = 13, kLf = 10;

class HandleByteSource : public SkinByteSource {
 public:
  explicit HandleByteSource(HANDLE file) : file_(file) {}
  bool ReadByte(char *out) override {
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with 0 bytes, so the count must be checked too.
    return ReadFile(file_, out, 1, &got, nullptr) && got == 1;
  }

 private:
  HANDLE file_;
};

WString NameFrom(const char *line, size_t length) {
  const int n = MultiByteToWideChar(CP_ACP, 0, line, int(length), nullptr, 0);
  if (n <= 0) return WString();
  std::u16string wide(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, line, int(length), wide.data(), n);
  return WString(std::move(wide));
}

}  // namespace

CSkinFile::~CSkinFile() { RemoveAll(); }

int CSkinFile::RemoveAll() {
  items_.clear();
  return 1;
}

int CSkinFile::ReadLineFrom(SkinByteSource &source, char *buffer, int size) {
  if (!buffer || size <= 0) return -1;
  std::memset(buffer, 0, size_t(size));
  int pos = 0;
  while (pos < size) {
    if (!source.ReadByte(&buffer[pos])) return -1;
    if (buffer[pos] == kCr && pos + 1 < size) {
      if (!source.ReadByte(&buffer[pos + 1])) return -1;
      if (buffer[pos + 1] == kLf) {
        buffer[pos] = 0;
        // "abc" CR LF returns 4. A line end returns at most size - 1, so size itself means only a
        // filled buffer.
        return pos + 1;
      }
      pos += 2;  // both stay as ordinary characters
      continue;
    }
    ++pos;
  }
  return size;
}

int CSkinFile::ReadLine(char *buffer, int size, HANDLE file) {
  HandleByteSource source(file);
  return ReadLineFrom(source, buffer, size);
}

void CSkinFile::TakeLine(const char *buffer, int result) {
  // result is the line's length plus 1, or the whole buffer when it filled
  // before a line end; either way the line is parsed within the buffer.
  if (result <= 3) return;
  // Counting also stops at a zero byte inside the line, so what follows it is ignored.
  const size_t length = strnlen(buffer, result == kLineBufferBytes ? size_t(result) : size_t(result - 1));
  const char first = buffer[0];
  if (first == ';' || first == '\\') return;
  if (first == '[') {
    auto item = std::make_unique<CSkinItem>();
    item->name = NameFrom(buffer, length);
    items_.push_back(std::move(item));
    return;
  }
  if (items_.empty()) return;  // no section to belong to yet
  ApplySkinKeyLine(*items_.back(), buffer, length);
}

template <typename ReadNext>
void CSkinFile::TakeLines(ReadNext readNext) {
  RemoveAll();
  char buffer[kLineBufferBytes];
  try {
    for (int result; (result = readNext(buffer)) != -1;) TakeLine(buffer, result);
  } catch (const std::bad_alloc &) {
    // Out of memory: the items read so far stay, the rest is not read.
  }
}

void CSkinFile::LoadFrom(SkinByteSource &source) {
  TakeLines([&](char *buffer) { return ReadLineFrom(source, buffer, kLineBufferBytes); });
}

int CSkinFile::Load(LPCWSTR path) {
  if (!path || lstrlenW(path) >= MAX_PATH) return 0;
  // Opened before TakeLines clears the list, which is why a failed open keeps the old items.
  FileHandle file(path, 0);
  if (!file.IsOpen()) return 0;
  // Goes through the virtual ReadLine, so an override takes effect here but not in LoadFrom.
  TakeLines([&](char *buffer) { return ReadLine(buffer, kLineBufferBytes, file.get()); });
  return 1;
}

// Names keep their brackets, so "Main" is looked up as "[Main]". The pointer is good until the
// items are next cleared or reloaded.
CSkinItem *CSkinFile::FindItem(LPCWSTR name) const {
  WString wanted(u"[");
  wanted.Append(name);
  wanted.Append(u"]");
  for (const auto &item : items_)
    if (item->name == wanted) return item.get();
  return nullptr;
}

CSkinItem *CSkinFile::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[size_t(index)].get() : nullptr;
}
