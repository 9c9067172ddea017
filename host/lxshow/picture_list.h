// The list of pictures lxshow shows: the command line's files as given,
// and each folder expanded to the pictures in it.
#pragma once

#include <string>
#include <vector>

namespace lxshow {

// True for the extensions the component opens: .bmp, .jpg, .jpeg, .gif,
// .png, .tif, .tiff, in any letter case.
bool IsPictureName(const std::string &name);

struct PictureList {
  std::vector<std::string> paths;  // POSIX paths, absolute
  std::vector<std::string> notes;  // what was left out and why, for standard error
};

// Files are kept whatever their extension (the component says whether it
// reads them); a folder gives its pictures (regular files with a picture
// extension, hidden ones left out, not recursive), sorted by name. A path
// that does not exist is left out with a note. Never throws.
PictureList ExpandInputs(const std::vector<std::string> &inputs);

// The last path component, for titles.
std::string FileNameOf(const std::string &path);

}  // namespace lxshow
