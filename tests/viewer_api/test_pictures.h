// Picture files the component's tests open, written by the tests
// themselves on first use into a folder of this test process (removed at
// exit), by name: BMPs of each depth, broken BMPs, an animated GIF and a
// large baseline JPEG. The names say what a file holds.
#pragma once

#include <string>

namespace viewer_test {

// The POSIX path of the named picture, written if need be; a name without
// a recipe fails the calling test. "missing.bmp" names a file that does
// not exist.
std::string PictureFile(const std::string &name);
// The same in the device's style, for the exports.
std::u16string PicturePath(const std::string &name);

}  // namespace viewer_test
