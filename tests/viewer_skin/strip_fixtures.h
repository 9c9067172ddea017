// Fixtures for the loader tests: a scratch folder, strip pictures from a
// recipe (every pixel a function of its position), and a screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_support.h"
#include "plat/platform.h"

namespace strip {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  std::string Posix(const std::string &name) const { return dir_ + "/" + name; }
  std::u16string Device(const std::string &name) const;
  // Writes the bytes and returns the file's device-style path.
  std::u16string Write(const std::string &name, const std::vector<uint8_t> &bytes) const;

 private:
  std::string dir_;
};

// The pixel value at (x, y) of a pattern picture: an index below 2^bpp at
// 1, 4 and 8 bits, a raw 5-6-5 value at 16, 0x00RRGGBB at 24 and 32.
uint32_t PatternValue(int bitsPerPixel, int x, int y);
// The colour-table entry i (0x00RRGGBB) of pattern pictures.
uint32_t PatternEntry(int i);
// A BMP file of the pattern.
std::vector<uint8_t> PatternBmp(int width, int height, int bitsPerPixel, bool topDown = false);
// A BMP file of the given values, top row first.
std::vector<uint8_t> ValuesBmp(int width, int height, int bitsPerPixel, const std::vector<uint32_t> &topFirst,
                               const std::vector<uint32_t> &palette, bool topDown = false);

}  // namespace strip
