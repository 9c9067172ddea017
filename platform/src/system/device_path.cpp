/*
 * Maps paths between the device's form and POSIX as text, and matches POSIX paths against the disk
 * without regard to letter case. ResolveDevicePath chains the two: DevicePathToPosix rewrites the
 * separators, then ResolvePosixPath walks the components from the left, carrying the path found so
 * far into the next look-up. A non-empty path still gives a result when something is missing, so a
 * caller can create a file there.
 */
#include "system/device_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "plat/text.h"
#include "system/utf.h"

namespace plat {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The parts are views into path, which must outlive them. "/a//b/" gives "a" and "b"; the leading
// slash is lost and ResolvePosixPath puts it back.
std::vector<std::string_view> SplitPosix(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    if (i > start) parts.push_back(path.substr(start, i - start));
  }
  return parts;
}

std::string Join(const std::string &folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool Exists(const std::string &path) {
  struct stat st;
  // lstat, so a symbolic link counts as present even when its target is gone.
  return lstat(path.c_str(), &st) == 0;
}

// The single entry of 'folder' whose name equals 'name' without regard to
// letter case; empty when there is none or more than one.
std::string FindUniqueNoCase(const std::string &folder, std::string_view name) {
  // An empty folder means the start of a relative path. A folder that cannot be opened counts as
  // having no match.
  DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string match;
  int matches = 0;
  while (struct dirent *entry = readdir(dir)) {
    std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (NamesEqualNoCase(entryName, name)) {
      if (++matches > 1) break;
      match = entryName;
    }
  }
  closedir(dir);
  return matches == 1 ? match : std::string();
}

}  // namespace

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b) return true;
  // Folding works on UTF-16 units, since two spellings of a name may differ in UTF-8 length.
  std::u16string wa = Utf8ToUtf16(a);
  std::u16string wb = Utf8ToUtf16(b);
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i) {
    if (CharLowerChar16(wa[i]) != CharLowerChar16(wb[i])) return false;
  }
  return true;
}

std::string DevicePathToPosix(std::u16string_view path) {
  std::u16string mapped;
  mapped.reserve(path.size());
  for (char16_t c : path) {
    if (IsSeparator(c)) {
      if (mapped.empty() || mapped.back() != u'/') mapped.push_back(u'/');
    } else {
      mapped.push_back(c);
    }
  }
  // Separators have been collapsed, so at most one is trailing; the size test keeps the root.
  if (mapped.size() > 1 && mapped.back() == u'/') mapped.pop_back();
  return Utf16ToUtf8(mapped);
}

std::u16string PosixPathToDevice(std::string_view path) {
  std::u16string wide = Utf8ToUtf16(path);
  std::u16string out;
  out.reserve(wide.size());
  for (char16_t c : wide) {
    if (c == u'/') {
      if (out.empty() || out.back() != u'\\') out.push_back(u'\\');
    } else {
      out.push_back(c);
    }
  }
  if (out.size() > 1 && out.back() == u'\\') out.pop_back();
  return out;
}

std::string ResolvePosixPath(const std::string &posixPath) {
  if (posixPath.empty() || Exists(posixPath)) return posixPath;
  std::string current = posixPath[0] == '/' ? "/" : "";
  bool lookingUp = true;
  for (std::string_view part : SplitPosix(posixPath)) {
    std::string exact = Join(current, part);
    // With "/Data/a.txt" on disk, "/data/A.TXT" takes "Data" from the folder search, then "a.txt"
    // inside it.
    if (!lookingUp || part == "." || part == ".." || Exists(exact)) {
      current = std::move(exact);
      continue;
    }
    std::string match = FindUniqueNoCase(current, part);
    if (match.empty()) {
      current = std::move(exact);
      // Nothing can be found below a component that is missing or ambiguous, so the rest is
      // appended as written.
      lookingUp = false;
    } else {
      current = Join(current, match);
    }
  }
  return current;
}

std::string ResolveDevicePath(LPCWSTR path) {
  if (!path || !path[0]) return {};
  return ResolvePosixPath(DevicePathToPosix(path));
}

}  // namespace plat
