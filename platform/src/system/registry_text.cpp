#include "system/registry_text.h"

#include <unordered_map>
#include <unordered_set>

#include "plat/system.h"
#include "system/utf.h"

namespace plat {
namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kOldHeader = u"REGEDIT4";
constexpr std::u16string_view kRootName = u"HKEY_CURRENT_USER";

// ------------------------------------------------------------ encoding

// The text of the file and how it is encoded; false when the bytes would
// not be written back exactly as they are.
bool DecodeText(std::string_view bytes, RegEncoding *encoding, std::u16string *text) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  text->clear();
  if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
    const bool little = b(0) == 0xFF;
    if (bytes.size() % 2 != 0) return false;
    *encoding = little ? RegEncoding::kUtf16Le : RegEncoding::kUtf16Be;
    text->reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text->push_back(static_cast<char16_t>(little ? b(i) | (b(i + 1) << 8) : (b(i) << 8) | b(i + 1)));
    }
    return true;
  }
  *encoding = RegEncoding::kUtf8;
  if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
    *encoding = RegEncoding::kUtf8WithBom;
    bytes.remove_prefix(3);
  }
  *text = Utf8ToUtf16(bytes);
  // Malformed UTF-8 would come back as replacement characters.
  return Utf16ToUtf8(*text) == bytes;
}

std::string EncodeText(RegEncoding encoding, std::u16string_view text) {
  std::string bytes;
  switch (encoding) {
    case RegEncoding::kUtf16Le:
    case RegEncoding::kUtf16Be: {
      const bool little = encoding == RegEncoding::kUtf16Le;
      bytes.reserve(2 + text.size() * 2);
      bytes += little ? "\xFF\xFE" : "\xFE\xFF";
      for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes.push_back(little ? lo : hi);
        bytes.push_back(little ? hi : lo);
      }
      break;
    }
    case RegEncoding::kUtf8WithBom:
      bytes = "\xEF\xBB\xBF";
      [[fallthrough]];
    case RegEncoding::kUtf8:
      bytes += Utf16ToUtf8(text);
      break;
  }
  return bytes;
}

// ------------------------------------------------------------ value lines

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
// the end, no line breaks and no unpaired surrogates. Anything else is
// written as bytes so that it reads back unchanged.
bool IsPlainString(const std::vector<uint8_t> &data, std::u16string *text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const size_t units = data.size() / 2;
  text->clear();
  for (size_t i = 0; i < units; ++i) {
    char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (i + 1 == units) return c == 0 && IsStorableRegName(*text);
    if (c == 0) return false;
    text->push_back(c);
  }
  return false;
}

std::u16string ValueLineText(const RegValue &value) {
  std::u16string out;
  if (value.name.empty()) {
    out.push_back(u'@');
  } else {
    AppendQuoted(&out, value.name);
  }
  out.push_back(u'=');
  std::u16string text;
  if (value.type == REG_SZ && IsPlainString(value.data, &text)) {
    AppendQuoted(&out, text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    const unsigned v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                       (static_cast<unsigned>(value.data[3]) << 24);
    out += u"dword:";
    AppendHex(&out, v, 8);
  } else {
    if (value.type == REG_BINARY) {
      out += u"hex:";
    } else {
      // The type number is written in hexadecimal, as in "hex(2):".
      out += u"hex(";
      int digits = 1;
      while (digits < 8 && (value.type >> (4 * digits)) != 0) ++digits;
      AppendHex(&out, value.type, digits);
      out += u"):";
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
      if (i) out.push_back(u',');
      AppendHex(&out, value.data[i], 2);
    }
  }
  return out;
}

// ------------------------------------------------------------ reading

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

// A value line: "Name"=data or @=data.
bool ReadValueLine(std::u16string_view s, RegValue *value) {
  size_t at = 0;
  if (s[0] == u'@') {
    at = 1;
  } else if (s[0] != u'"' || !ReadQuoted(s, &at, &value->name)) {
    return false;
  }
  std::u16string_view rest = Trim(s.substr(at));
  return !rest.empty() && rest[0] == u'=' && ReadData(Trim(rest.substr(1)), value);
}

// Finds or creates the key at 'path' (the part after the root's name);
// null for a bad path or one nested deeper than the device allows.
std::shared_ptr<RegKey> MakeKey(const std::shared_ptr<RegKey> &root, std::u16string_view path) {
  std::vector<std::u16string> parts;
  if (!path.empty() && !SplitKeyPath(path, &parts)) return nullptr;
  if (parts.size() > kMaxKeyDepth) return nullptr;
  std::shared_ptr<RegKey> key = root;
  for (std::u16string &part : parts) {
    auto &child = key->children[FoldRegName(part)];
    if (!child) child = std::make_shared<RegKey>(std::move(part), key->depth + 1);
    key = child;
  }
  return key;
}

// The key a "[...]" line names, or null for another root, a deletion or a
// bad name.
std::shared_ptr<RegKey> KeyOfSection(const std::shared_ptr<RegKey> &root, std::u16string_view line) {
  std::u16string_view name = line.substr(1, line.size() - 2);
  if (name.empty() || name[0] == u'-') return nullptr;
  if (FoldRegName(name.substr(0, kRootName.size())) != FoldRegName(kRootName)) return nullptr;
  std::u16string_view rest = name.substr(kRootName.size());
  if (rest.empty()) return root;
  if (rest[0] != u'\\') return nullptr;
  return MakeKey(root, rest.substr(1));
}

// Whether a line read so far runs on into the next one: a byte list whose
// last character is '\'.
bool Continues(std::u16string_view logical) {
  return !logical.empty() && logical.back() == u'\\' && logical.find(u"=hex") != std::u16string_view::npos;
}

// Physical lines of the text, each with its line end.
class LineReader {
 public:
  explicit LineReader(std::u16string_view text) : text_(text) {}
  bool Next(std::u16string_view *line, std::u16string_view *end) {
    if (pos_ >= text_.size()) return false;
    const size_t nl = text_.find(u'\n', pos_);
    if (nl == std::u16string_view::npos) {
      *line = text_.substr(pos_);
      *end = {};
      pos_ = text_.size();
      return true;
    }
    size_t stop = nl;
    if (stop > pos_ && text_[stop - 1] == u'\r') --stop;
    *line = text_.substr(pos_, stop - pos_);
    *end = text_.substr(stop, nl + 1 - stop);
    pos_ = nl + 1;
    return true;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};

// ------------------------------------------------------------ writing

// Collects the written lines and their text.
class Emitter {
 public:
  Emitter(const RegDocument &doc, RegDocument *written) : written_(written), lineEnd_(doc.lineEnd) {
    written_->encoding = doc.encoding;
    written_->lineEnd = doc.lineEnd;
    written_->lines.clear();
  }

  void Line(RegLine line) {
    if (!written_->lines.empty() && (written_->lines.back().end.empty() || written_->lines.back().runsOn > 0)) {
      // Something follows the old last line now: it gets a line end, and
      // a byte list it left open is closed by a line holding ';'. Read
      // with it, the line ends in ';' and so stays unreadable, as it was,
      // whatever it held (an empty line could make it a value).
      RegLine &last = written_->lines.back();
      if (last.end.empty()) {
        last.end = lineEnd_;
        text_ += lineEnd_;
      }
      if (last.runsOn > 0) {
        last.runsOn = 0;
        last.text += last.end;
        last.text += u';';
        last.end = lineEnd_;
        text_ += u';';
        text_ += lineEnd_;
      }
    }
    text_ += line.text;
    text_ += line.end;
    written_->lines.push_back(std::move(line));
  }
  void Text(std::u16string text) {
    RegLine line;
    line.text = std::move(text);
    line.end = lineEnd_;
    Line(std::move(line));
  }
  void Value(const std::shared_ptr<RegKey> &key, const std::u16string &folded, const RegValue &value,
             std::u16string end) {
    RegLine line;
    line.kind = RegLine::Kind::kValue;
    line.text = ValueLineText(value);
    line.end = std::move(end);
    line.key = key;
    line.folded = folded;
    line.value = value;
    Line(std::move(line));
  }
  // A section for a key the file does not have yet, set off by blank lines.
  void NewSection(const std::shared_ptr<RegKey> &key, std::u16string_view path) {
    if (!written_->lines.empty() && !Trim(written_->lines.back().text).empty()) Text(u"");
    RegLine line;
    line.kind = RegLine::Kind::kSection;
    line.text = u"[" + std::u16string(path) + u"]";
    line.end = lineEnd_;
    line.key = key;
    Line(std::move(line));
    for (const auto &[folded, value] : key->values) Value(key, folded, value, lineEnd_);
    Text(u"");
  }
  const std::u16string &lineEnd() const { return lineEnd_; }
  const std::u16string &text() const { return text_; }

 private:
  RegDocument *written_;
  std::u16string lineEnd_;
  std::u16string text_;
};

// Where each key and value stands in the document.
struct DocumentIndex {
  std::unordered_set<const RegKey *> hasSection;
  // The last line of each value, by key and folded name.
  std::unordered_map<const RegKey *, std::unordered_map<std::u16string, size_t>> lastLine;
  // The line after which new values of a key go: the last value line of
  // its last section, or that section's header.
  std::unordered_map<size_t, const RegKey *> newValuesAfter;

  explicit DocumentIndex(const RegDocument &doc) {
    std::unordered_map<const RegKey *, size_t> insertion;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
      const RegLine &line = doc.lines[i];
      if (line.kind == RegLine::Kind::kText) continue;
      const RegKey *key = line.key.get();
      if (line.kind == RegLine::Kind::kSection) hasSection.insert(key);
      if (line.kind == RegLine::Kind::kValue) lastLine[key][line.folded] = i;
      insertion[key] = i;
    }
    for (const auto &[key, index] : insertion) newValuesAfter.emplace(index, key);
  }
};

// Appends sections for the keys the document lacks, in tree order: keys
// with values, and keys without children (their section is the only trace
// of them). A key with children is implied by their sections. Iterative,
// with one path buffer, so the work is linear in the tree's size.
void AppendNewSections(const std::shared_ptr<RegKey> &root, const DocumentIndex &index, Emitter *out) {
  struct Frame {
    const RegKey *key;
    std::map<std::u16string, std::shared_ptr<RegKey>>::const_iterator next;
    size_t pathLength;
  };
  std::u16string path(kRootName);
  std::vector<Frame> stack;
  const auto enter = [&](const std::shared_ptr<RegKey> &key) {
    const bool needed = !key->values.empty() || (key->children.empty() && key != root);
    if (needed && !index.hasSection.count(key.get())) out->NewSection(key, path);
    stack.push_back(Frame{key.get(), key->children.begin(), path.size()});
  };
  enter(root);
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.next == top.key->children.end()) {
      stack.pop_back();
      if (!stack.empty()) path.resize(stack.back().pathLength);
      continue;
    }
    const std::shared_ptr<RegKey> &child = top.next->second;
    ++top.next;
    path.push_back(u'\\');
    path += child->name;
    enter(child);
  }
}

}  // namespace

bool ReadRegistryText(std::string_view bytes, const std::shared_ptr<RegKey> &root, RegDocument *doc) {
  *doc = RegDocument{};
  if (bytes.empty()) return true;
  std::u16string text;
  if (!DecodeText(bytes, &doc->encoding, &text)) return false;
  LineReader reader(text);
  std::shared_ptr<RegKey> current;
  std::u16string_view physical, end;
  while (reader.Next(&physical, &end)) {
    RegLine line;
    line.text = std::u16string(physical);
    std::u16string logical(Trim(physical));
    // Long byte lists continue on the next line after a trailing '\'.
    while (Continues(logical) && !reader.AtEnd()) {
      logical.pop_back();
      line.text += end;
      reader.Next(&physical, &end);
      line.text += physical;
      logical += Trim(physical);
    }
    line.end = std::u16string(end);
    if (Continues(logical)) {
      // Only at the end of the file: count the '\' that are still open.
      while (line.runsOn < logical.size() && logical[logical.size() - 1 - line.runsOn] == u'\\') ++line.runsOn;
    }
    const std::u16string_view s(logical);
    if (doc->lines.empty()) {
      // The header comes first, or this is not a settings file.
      if (s != kHeader && s != kOldHeader) return false;
      if (!line.end.empty()) doc->lineEnd = line.end;
    } else if (s.empty() || s[0] == u';' || s == kHeader || s == kOldHeader) {
      // kept as text
    } else if (s.front() == u'[') {
      current = s.back() == u']' ? KeyOfSection(root, s) : nullptr;
      if (current) {
        line.kind = RegLine::Kind::kSection;
        line.key = current;
      }
    } else if (RegValue value; current && ReadValueLine(s, &value)) {
      line.kind = RegLine::Kind::kValue;
      line.key = current;
      line.folded = FoldRegName(value.name);
      line.value = value;
      current->values.insert_or_assign(line.folded, std::move(value));
    }
    doc->lines.push_back(std::move(line));
  }
  return true;
}

std::string WriteRegistryText(const RegDocument &doc, const std::shared_ptr<RegKey> &root, RegDocument *written) {
  const DocumentIndex index(doc);
  Emitter out(doc, written);
  if (doc.lines.empty()) {
    out.Text(std::u16string(kHeader));
    out.Text(u"");
  }
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const RegLine &line = doc.lines[i];
    if (line.kind != RegLine::Kind::kValue) {
      out.Line(line);
    } else if (auto it = line.key->values.find(line.folded); it != line.key->values.end()) {
      // Earlier lines of a value are overridden by its last one when the
      // file is read, so only the last line is brought up to date.
      const bool last = index.lastLine.at(line.key.get()).at(line.folded) == i;
      if (!last || it->second == line.value) {
        out.Line(line);
      } else {
        out.Value(line.key, line.folded, it->second, line.end);
      }
    }  // else the value was deleted: all its lines go
    if (auto after = index.newValuesAfter.find(i); after != index.newValuesAfter.end()) {
      const RegKey *key = after->second;
      const auto known = index.lastLine.find(key);
      const std::shared_ptr<RegKey> &owner = line.key;
      for (const auto &[folded, value] : key->values) {
        if (known == index.lastLine.end() || !known->second.count(folded)) {
          out.Value(owner, folded, value, out.lineEnd());
        }
      }
    }
  }
  AppendNewSections(root, index, &out);
  return EncodeText(written->encoding, out.text());
}

}  // namespace plat
