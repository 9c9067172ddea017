/*
 * Expands the command line's inputs into one list of paths, in the order given, with notes for
 * what could not be used. Files go straight in; folders are read, filtered by name and type,
 * sorted and then appended, so sorting never crosses from one input to another. An input given
 * twice appears twice.
 */
#include "picture_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lxshow {
namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// names pass through untouched.
std::string Lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "." and ".." are folded by text alone, without resolving symbolic links. If the current folder
// cannot be found, the path comes back as given.
std::string Absolute(const fs::path &path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute.lexically_normal()).string();
}

// The folder's pictures sorted by name (byte order, so the order does not
// depend on the locale).
void AddFolder(const fs::path &folder, PictureList *list) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    list->notes.push_back(folder.string() + ": cannot read the folder (" + ec.message() + ")");
    return;
  }
  // increment(ec) reports a read error through ec instead of throwing. An error part-way ends the
  // loop, and the names found so far are kept.
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !IsPictureName(name)) continue;
    std::error_code typeError;
    // Follows symbolic links, so a link to a picture counts. An entry whose type cannot be read is
    // skipped.
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  const std::string base = Absolute(folder);
  for (const std::string &name : names) list->paths.push_back((fs::path(base) / name).string());
  if (names.empty()) list->notes.push_back(folder.string() + ": no pictures in this folder");
}

}  // namespace

bool IsPictureName(const std::string &name) {
  // The last dot decides: "a.b.PNG" is a picture, while "photo." has an empty extension and is
  // not.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = Lower(name.substr(dot + 1));
  return ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "png" || ext == "tif" || ext == "tiff";
}

PictureList ExpandInputs(const std::vector<std::string> &inputs) {
  PictureList list;
  for (const std::string &input : inputs) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (ec || !fs::exists(status)) {
      list.notes.push_back(input + ": no such file or folder");
    } else if (fs::is_directory(status)) {
      AddFolder(input, &list);
    } else {
      list.paths.push_back(Absolute(input));
    }
  }
  return list;
}

std::string FileNameOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace lxshow
