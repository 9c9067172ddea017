// Fuzz target for the settings file's text: the input is read as the
// platform reads the file the host names. Besides crashes it checks what
// persisting promises:
// - a file the reader accepts is written back byte for byte when nothing
//   changed (a rewrite loses nothing);
// - after a change (one value set, one value deleted, one key added) the
//   written file reads back as the changed tree, and keeps every line the
//   reader does not own, in order.
// Without libFuzzer, main replays the files named on the command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/system.h"
#include "system/registry_text.h"

namespace {

using plat::RegDocument;
using plat::RegKey;
using plat::RegLine;

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "registry text: %s\n", what);
  std::abort();
}

// The tree as one text (paths, value names, types and bytes), for comparing
// two trees.
std::u16string Dump(const RegKey &root) {
  std::u16string out;
  std::vector<std::pair<const RegKey *, std::u16string>> pending{{&root, u""}};
  while (!pending.empty()) {
    auto [key, path] = pending.back();
    pending.pop_back();
    out += u"[" + path + u"]\n";
    for (const auto &[folded, value] : key->values) {
      out += value.name + u"=" + std::u16string(1, static_cast<char16_t>(value.type & 0xFFFF)) + u":";
      for (uint8_t b : value.data) out.push_back(static_cast<char16_t>(b));
      out += u"\n";
    }
    for (auto it = key->children.rbegin(); it != key->children.rend(); ++it)
      pending.emplace_back(it->second.get(), path + u"\\" + it->second->name);
  }
  return out;
}

std::vector<std::u16string> ForeignLines(const RegDocument &doc) {
  std::vector<std::u16string> lines;
  for (const RegLine &line : doc.lines) {
    if (line.kind != RegLine::Kind::kText) continue;
    // A last line "x\r" without its LF becomes "x" with a CR LF end once
    // a line end is added to it: the same bytes.
    std::u16string text = line.text;
    while (!text.empty() && text.back() == u'\r') text.pop_back();
    if (!text.empty()) lines.push_back(std::move(text));
  }
  return lines;
}

// True when every line of 'part' starts a line of 'whole', in the same
// order. (A last line left open by a trailing '\\' takes in the line that
// closes it when something is written after it.)
bool InOrder(const std::vector<std::u16string> &part, const std::vector<std::u16string> &whole) {
  size_t at = 0;
  for (const std::u16string &line : whole)
    if (at < part.size() && line.compare(0, part[at].size(), part[at]) == 0) ++at;
  return at == part.size();
}

// The deepest key on the first path down the tree, which gets the changes.
RegKey *Deepest(RegKey *key) {
  while (!key->children.empty()) key = key->children.begin()->second.get();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  auto root = std::make_shared<RegKey>(u"HKEY_CURRENT_USER", 0);
  RegDocument doc;
  if (!plat::ReadRegistryText(input, root, &doc)) return 0;

  RegDocument written;
  const std::string same = plat::WriteRegistryText(doc, root, &written);
  if (!input.empty() && !doc.lines.empty() && same != input) Fail("an unchanged registry was not written back as read");

  // One change of each kind, then the file must read back as the tree.
  RegKey *target = Deepest(root.get());
  if (target->depth < plat::kMaxKeyDepth) {
    auto added = std::make_shared<RegKey>(u"Added", target->depth + 1);
    added->values.emplace(u"n", plat::RegValue{u"N", REG_DWORD, {1, 2, 3, 4}});
    target->children.emplace(u"added", added);
  }
  target->values.insert_or_assign(u"fuzz", plat::RegValue{u"Fuzz", REG_SZ, {'x', 0, 0, 0}});
  if (target->values.size() > 1) target->values.erase(target->values.begin());
  RegDocument changed;
  const std::string bytes = plat::WriteRegistryText(doc, root, &changed);
  auto again = std::make_shared<RegKey>(u"HKEY_CURRENT_USER", 0);
  RegDocument reread;
  if (!plat::ReadRegistryText(bytes, again, &reread)) Fail("a written registry does not read back");
  if (Dump(*again) != Dump(*root)) {
    const std::u16string expected = Dump(*root), got = Dump(*again);
    std::fprintf(stderr, "expected:\n%s\nread back:\n%s\n", std::string(expected.begin(), expected.end()).c_str(),
                 std::string(got.begin(), got.end()).c_str());
    Fail("a written registry reads back as another tree");
  }
  if (!InOrder(ForeignLines(doc), ForeignLines(reread))) Fail("a rewrite lost or moved a line it does not own");
  return 0;
}
