// The mapping between the device's paths ("\Program Files\App\app.exe") and
// the host's POSIX paths.
#pragma once

#include <string>
#include <string_view>

#include "plat/types.h"

namespace plat {

// Textual mapping, no file system look-up: '\' and '/' both separate,
// doubled separators collapse, trailing separators are dropped (the root
// stays "/"), UTF-16 becomes UTF-8. A path without a leading separator
// stays relative.
std::string DevicePathToPosix(std::u16string_view path);
// The reverse: '/' becomes '\', UTF-8 becomes UTF-16.
std::u16string PosixPathToDevice(std::string_view path);

// The POSIX path a file call uses. After the textual mapping, every path
// component that does not exist under its exact name is replaced by the
// one entry of its folder that matches it without regard to letter case;
// with no match, or several, the component stays as written and the rest
// of the path is not looked up. Empty for a null or empty path.
std::string ResolveDevicePath(LPCWSTR path);
std::string ResolvePosixPath(const std::string &posixPath);

// Case-insensitive equality of two UTF-8 names, folding as lstrcmpiW does.
bool NamesEqualNoCase(std::string_view a, std::string_view b);

}  // namespace plat
