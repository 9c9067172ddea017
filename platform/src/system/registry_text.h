// The settings file as text: the registry editor's .reg format, read into
// the key tree and a record of the file's lines, and written back so that
// only what changed in the tree changes in the file.
//
// The reader owns the header, the sections of HKEY_CURRENT_USER keys and
// the value lines in them that it understands. Every other line (comments,
// blank lines, other roots, deletions, value types it does not know, lines
// it cannot read) is kept as it stands and written back in its place, so a
// rewrite loses nothing. The file keeps its encoding, its header and its
// line ends; lines the writer adds take the line end of the header.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/registry_tree.h"

namespace plat {

enum class RegEncoding { kUtf16Le, kUtf16Be, kUtf8, kUtf8WithBom };

struct RegLine {
  enum class Kind { kText, kSection, kValue };
  Kind kind = Kind::kText;
  std::u16string text;  // as in the file, without its line end
  std::u16string end;   // the line end: "\r\n", "\n", or "" at the end of the file
  // A section: the key it names. A value line: the key of its section, the
  // value's folded name and what the line says.
  std::shared_ptr<RegKey> key;
  std::u16string folded;
  RegValue value;
  // The last line of a file can end in a byte list still continued by a
  // trailing '\' (this many of them); it would take in the next line, so
  // whatever is written after it is set off by a line that closes it.
  size_t runsOn = 0;
};

struct RegDocument {
  RegEncoding encoding = RegEncoding::kUtf16Le;
  std::u16string lineEnd = u"\r\n";  // for lines the writer adds
  std::vector<RegLine> lines;        // none for a file yet to be written
};

// Reads a settings file into 'root' (an empty root key) and 'doc'. False,
// with nothing to be used, when the bytes are not registry text: no header
// line ("Windows Registry Editor Version 5.00" or "REGEDIT4") first, or
// bytes that do not read back exactly as text (malformed UTF-8, a UTF-16
// file of odd length). Empty bytes read as an empty registry.
bool ReadRegistryText(std::string_view bytes, const std::shared_ptr<RegKey> &root, RegDocument *doc);

// The file's bytes for the tree 'root' laid over 'doc': lines the reader
// does not own and values that did not change are written as they stand,
// changed values in place, new values at the end of their key's section,
// new keys in new sections at the end. '*written' gets the document of the
// result, to be kept once the bytes are safely on disk. Takes time linear
// in the size of the document and the tree.
std::string WriteRegistryText(const RegDocument &doc, const std::shared_ptr<RegKey> &root, RegDocument *written);

}  // namespace plat
