#include "system/registry_tree.h"

#include "plat/system.h"
#include "plat/text.h"
#include "system/utf.h"

namespace plat {
namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kOldHeader = u"REGEDIT4";
constexpr std::u16string_view kRootName = u"HKEY_CURRENT_USER";

// ------------------------------------------------------------ writing

void AppendQuoted(std::u16string *out, std::u16string_view text) {
  out->push_back(u'"');
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out->push_back(u'\\');
    out->push_back(c);
  }
  out->push_back(u'"');
}

void AppendHex(std::u16string *out, unsigned value, int digits) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out->push_back(kDigits[(value >> shift) & 0xF]);
}

// A REG_SZ value that is a plain string: even length, one terminator at
// the end and no line breaks. Anything else is written as bytes so that
// it reads back unchanged.
bool IsPlainString(const std::vector<uint8_t> &data, std::u16string *text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const size_t units = data.size() / 2;
  text->clear();
  for (size_t i = 0; i < units; ++i) {
    char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (i + 1 == units) return c == 0;
    if (c == 0 || c == u'\r' || c == u'\n') return false;
    text->push_back(c);
  }
  return false;
}

void AppendValue(std::u16string *out, const RegValue &value) {
  if (value.name.empty()) {
    out->push_back(u'@');
  } else {
    AppendQuoted(out, value.name);
  }
  out->push_back(u'=');
  std::u16string text;
  if (value.type == REG_SZ && IsPlainString(value.data, &text)) {
    AppendQuoted(out, text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    const unsigned v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                       (static_cast<unsigned>(value.data[3]) << 24);
    *out += u"dword:";
    AppendHex(out, v, 8);
  } else {
    if (value.type == REG_BINARY) {
      *out += u"hex:";
    } else {
      // The type number is written in hexadecimal, as in "hex(2):".
      *out += u"hex(";
      int digits = 1;
      while (digits < 8 && (value.type >> (4 * digits)) != 0) ++digits;
      AppendHex(out, value.type, digits);
      *out += u"):";
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
      if (i) out->push_back(u',');
      AppendHex(out, value.data[i], 2);
    }
  }
  *out += u"\r\n";
}

void AppendKey(std::u16string *out, const RegKey &key, const std::u16string &path, bool isRoot) {
  // The root's section is written only when it holds values; every other
  // key is written, so created but empty keys persist too.
  if (!isRoot || !key.values.empty()) {
    *out += u"[" + path + u"]\r\n";
    for (const auto &[folded, value] : key.values) AppendValue(out, value);
    *out += u"\r\n";
  }
  for (const auto &[folded, child] : key.children) AppendKey(out, *child, path + u"\\" + child->name, false);
}

// ------------------------------------------------------------ reading

std::u16string DecodeFile(std::string_view bytes) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
    const bool little = b(0) == 0xFF;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(little ? b(i) | (b(i + 1) << 8) : (b(i) << 8) | b(i + 1)));
    }
    return text;
  }
  if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) bytes.remove_prefix(3);
  return Utf8ToUtf16(bytes);
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

// Reads a quoted text at s[*pos] (which is '"'), undoing the escapes.
bool ReadQuoted(std::u16string_view s, size_t *pos, std::u16string *out) {
  out->clear();
  size_t i = *pos + 1;
  for (; i < s.size(); ++i) {
    if (s[i] == u'\\' && i + 1 < s.size()) {
      out->push_back(s[++i]);
    } else if (s[i] == u'"') {
      *pos = i + 1;
      return true;
    } else {
      out->push_back(s[i]);
    }
  }
  return false;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool ReadHexBytes(std::u16string_view s, std::vector<uint8_t> *out) {
  out->clear();
  s = Trim(s);
  if (s.empty()) return true;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    int hi = i < s.size() ? HexDigit(s[i]) : -1;
    int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    if (i == s.size()) return true;
    if (s[i] != u',') return false;
    ++i;
  }
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Parses the data part of a value line.
bool ReadData(std::u16string_view s, RegValue *value) {
  if (!s.empty() && s[0] == u'"') {
    size_t pos = 0;
    std::u16string text;
    if (!ReadQuoted(s, &pos, &text) || !Trim(s.substr(pos)).empty()) return false;
    value->type = REG_SZ;
    value->data.clear();
    for (char16_t c : text) {
      value->data.push_back(static_cast<uint8_t>(c & 0xFF));
      value->data.push_back(static_cast<uint8_t>(c >> 8));
    }
    value->data.push_back(0);
    value->data.push_back(0);
    return true;
  }
  if (StartsWith(s, u"dword:")) {
    std::u16string_view digits = Trim(s.substr(6));
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char16_t c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    value->type = REG_DWORD;
    value->data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 24)};
    return true;
  }
  if (StartsWith(s, u"hex:")) {
    value->type = REG_BINARY;
    return ReadHexBytes(s.substr(4), &value->data);
  }
  if (StartsWith(s, u"hex(")) {
    size_t close = s.find(u')');
    if (close == std::u16string_view::npos || close == 4 || close + 1 >= s.size() || s[close + 1] != u':') return false;
    uint64_t type = 0;
    for (size_t i = 4; i < close; ++i) {
      int d = HexDigit(s[i]);
      if (d < 0 || type > 0xFFFFFFF) return false;
      type = type * 16 + static_cast<uint64_t>(d);
    }
    value->type = static_cast<DWORD>(type);
    return ReadHexBytes(s.substr(close + 2), &value->data);
  }
  return false;
}

// Finds or creates the key at 'path' (the part after the root's name).
std::shared_ptr<RegKey> MakeKey(const std::shared_ptr<RegKey> &root, std::u16string_view path) {
  std::vector<std::u16string> parts;
  if (!path.empty() && !SplitKeyPath(path, &parts)) return nullptr;
  std::shared_ptr<RegKey> key = root;
  for (const std::u16string &part : parts) {
    auto &child = key->children[FoldRegName(part)];
    if (!child) {
      child = std::make_shared<RegKey>();
      child->name = part;
    }
    key = child;
  }
  return key;
}

// The key a "[...]" line names, or null for another root or a bad name.
std::shared_ptr<RegKey> KeyOfSection(const std::shared_ptr<RegKey> &root, std::u16string_view line) {
  std::u16string_view name = line.substr(1, line.size() - 2);
  if (name.empty() || name[0] == u'-') return nullptr;  // deletions are not applied
  if (FoldRegName(name.substr(0, kRootName.size())) != FoldRegName(kRootName)) return nullptr;
  std::u16string_view rest = name.substr(kRootName.size());
  if (rest.empty()) return root;
  if (rest[0] != u'\\') return nullptr;
  return MakeKey(root, rest.substr(1));
}

}  // namespace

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
    if (end == start || end - start > 255) return false;
    parts->emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::string SerializeRegistry(const RegKey &root) {
  std::u16string text(kHeader);
  text += u"\r\n\r\n";
  AppendKey(&text, root, std::u16string(kRootName), true);
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::shared_ptr<RegKey> ParseRegistry(std::string_view fileBytes) {
  auto root = std::make_shared<RegKey>();
  root->name = std::u16string(kRootName);
  const std::u16string text = DecodeFile(fileBytes);
  std::shared_ptr<RegKey> current;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line(Trim(std::u16string_view(text).substr(pos, end - pos)));
    pos = end + 1;
    // Long byte lists continue on the next line after a trailing '\'.
    while (!line.empty() && line.back() == u'\\' && line.find(u"=hex") != std::u16string::npos && pos < text.size()) {
      line.pop_back();
      end = text.find(u'\n', pos);
      if (end == std::u16string::npos) end = text.size();
      line += Trim(std::u16string_view(text).substr(pos, end - pos));
      pos = end + 1;
    }
    std::u16string_view s(line);
    if (s.empty() || s[0] == u';' || s == kHeader || s == kOldHeader) continue;
    if (s.front() == u'[') {
      current = s.back() == u']' ? KeyOfSection(root, s) : nullptr;
      continue;
    }
    if (!current) continue;
    RegValue value;
    size_t at = 0;
    if (s[0] == u'@') {
      at = 1;
    } else if (s[0] == u'"') {
      if (!ReadQuoted(s, &at, &value.name)) continue;
    } else {
      continue;
    }
    std::u16string_view rest = Trim(s.substr(at));
    if (rest.empty() || rest[0] != u'=') continue;
    if (!ReadData(Trim(rest.substr(1)), &value)) continue;
    const std::u16string folded = FoldRegName(value.name);
    current->values.insert_or_assign(folded, std::move(value));
  }
  return root;
}

}  // namespace plat
