// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "plat/host.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxsys-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string Posix(const std::string &relative) const { return path_ + "/" + relative; }
  // The device-style path of a file in the folder ('/' in 'relative' may
  // be written as '\' too).
  std::u16string Device(const std::u16string &relative) const {
    return plathost::ToDevicePath(path_) + u"\\" + relative;
  }

  void Write(const std::string &relative, const std::string &bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Posix(relative)).parent_path());
    std::ofstream(Posix(relative), std::ios::binary) << bytes;
  }
  std::string Read(const std::string &relative) const {
    std::ifstream in(Posix(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
