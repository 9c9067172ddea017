// Where lxview's output goes: the name=value fields on standard output,
// unless the PNG itself goes there (--out -), and the PNG to a file or to
// standard output.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace lxview {

// The stream the fields are printed on: standard output, or standard
// error when the PNG is written to standard output.
FILE *FieldStream(const std::string &out);

// Writes a PNG with `save` (which takes a POSIX path) to `out`, or to
// standard output when `out` is "-" (through a temporary file, removed
// again). False with a line on standard error naming `out` when it fails.
bool WritePng(const std::string &out, const std::function<bool(const std::string &path)> &save);

}  // namespace lxview
