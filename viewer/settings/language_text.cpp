#include "settings/language_text.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "formats/file_handle.h"

namespace {

constexpr char16_t kTab = 9;
constexpr std::u16string_view kCrLf = u"\r\n";

bool IsBlank(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// As _wtol reads a number (blanks, a sign, digits up to the first other
// character; 0 without digits), saturating at the 32-bit range.
int32_t ReadIdentifier(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t magnitude = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (s[i] - u'0');
    if (magnitude > int64_t(INT32_MAX) + 1) magnitude = int64_t(INT32_MAX) + 1;
  }
  const int64_t v = negative ? -magnitude : magnitude;
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// A language name from the settings names a file in the skin folder, never
// a path elsewhere.
bool IsPlainFileName(LPCWSTR name) {
  if (!name || !name[0]) return false;
  for (LPCWSTR c = name; *c; ++c)
    if (*c == u'\\' || *c == u'/' || *c == u':') return false;
  return true;
}

bool FitsPathBuffer(const WString &path) { return !path.IsEmpty() && path.Length() < MAX_PATH; }

}  // namespace

CLanguageText::CLanguageText(CRegSettings &settings, CAppFolder &folder) : settings_(settings), folder_(folder) {
  lstrcpynW(notFound_, kLanguageNotFoundText, 33);
  SelectFile();
}

CLanguageText::~CLanguageText() = default;

void CLanguageText::SelectFile() {
  WString path;
  LPCWSTR skin = folder_.GetSkinFolder();
  if (skin) {
    path.Assign(skin);
    LPCWSTR name = settings_.GetString(0);
    if (IsPlainFileName(name)) {
      path.Append(u"\\");
      path.Append(name);
      path.Append(u".txt");
    } else {
      path.Append(u"\\English.txt");
    }
  }
  if (path != path_) {
    path_ = path;
    loaded_ = 0;
    Load();
  }
}

int CLanguageText::Load() {
  if (loaded_) return 1;
  RemoveAll();
  loaded_ = 1;  // set whatever the outcome: a failed file is not tried again
  std::vector<uint8_t> bytes;
  {
    FileHandle chosen(FitsPathBuffer(path_) ? path_.c_str() : nullptr, FILE_SHARE_READ);
    WString fallback;
    if (LPCWSTR skin = chosen.IsOpen() ? nullptr : folder_.GetSkinFolder()) {
      fallback.Assign(skin);
      fallback.Append(u"\\English.txt");
    }
    FileHandle english(FitsPathBuffer(fallback) ? fallback.c_str() : nullptr, FILE_SHARE_READ);
    FileHandle &file = chosen.IsOpen() ? chosen : english;
    if (!file.IsOpen()) return 0;
    const uint64_t size = file.Size();
    if (size > kMaxFileBytes) return 0;
    try {
      bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
      return 0;
    }
    bytes.resize(file.Read(bytes.data(), bytes.size()));
  }
  return LoadBytes(bytes.data(), bytes.size());
}

int CLanguageText::LoadBytes(const uint8_t *bytes, size_t size) {
  RemoveAll();
  if (!bytes || size < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return 0;
  try {
    // The text after the mark in a zero-filled block with a whole zero
    // character after it, so an odd last byte stays inside the block and
    // the text is terminated.
    const size_t rest = size - 2;
    std::u16string block((rest + 1) / 2, u'\0');
    std::memcpy(block.data(), bytes + 2, rest);
    Parse(std::u16string_view(block.c_str()));
  } catch (const std::bad_alloc &) {
    RemoveAll();
    return 0;
  }
  return 1;
}

void CLanguageText::Parse(std::u16string_view text) {
  while (!text.empty()) {
    const size_t end = text.find(kCrLf);
    if (end == std::u16string_view::npos || end == 0) break;  // no line end left, or an empty line
    const std::u16string_view line = text.substr(0, end);
    const size_t tab = line.find(kTab);
    if (tab != std::u16string_view::npos) Add(ReadIdentifier(line.substr(0, tab)), line.substr(tab + 1));
    text.remove_prefix(end + kCrLf.size());
  }
}

void CLanguageText::Add(int32_t id, std::u16string_view text) {
  if (spare_.empty()) {
    entries_.emplace_back();
  } else {
    entries_.splice(entries_.end(), spare_, spare_.begin());
  }
  entries_.back().id = id;
  entries_.back().text = WString(std::u16string(text));
}

int CLanguageText::RemoveAll() {
  while (!entries_.empty()) {
    if (spare_.size() < kSpareNodes) {
      entries_.front().text.Clear();
      spare_.splice(spare_.end(), entries_, entries_.begin());
    } else {
      entries_.pop_front();
    }
  }
  return 1;
}

LPCWSTR CLanguageText::GetText(int32_t id) {
  if (!Load()) return notFound_;
  for (const Entry &e : entries_)
    if (e.id == id) return e.text.c_str();
  return notFound_;
}
