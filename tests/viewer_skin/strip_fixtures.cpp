/*
 * Makes temporary folders and BMP files for tests. PatternBmp computes the pixels top row first,
 * adds a colour table at 8 bits or fewer, and hands both to ValuesBmp, which packs the rows and
 * builds the file bytes. Since a pixel depends only on its position and depth, a test can compute
 * the expected value again with PatternValue and PatternEntry.
 */
#include "strip_fixtures.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "plat/host.h"

namespace strip {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  // The process id separates test programs running at once; the atomic counter separates folders
  // within one.
  static std::atomic<int> serial{0};
  dir_ = (fs::temp_directory_path() /
          ("lx-strip-" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1))))
             .string();
  fs::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure without throwing a filesystem error, which would
  // end the program if it left a destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::u16string ScratchDir::Device(const std::string &name) const { return plathost::ToDevicePath(Posix(name)); }

std::u16string ScratchDir::Write(const std::string &name, const std::vector<uint8_t> &bytes) const {
  picture::WriteAll(Posix(name), bytes);
  return Device(name);
}

// Entry 10 is 0x726EF5: 370 & 0xFF = 0x72, 110 = 0x6E, 255 - 10 = 0xF5. The index must stay within
// 0 to 255.
uint32_t PatternEntry(int i) { return (uint32_t(i * 37 & 0xFF) << 16) | (uint32_t(i * 11 & 0xFF) << 8) | uint32_t(255 - i); }

uint32_t PatternValue(int bpp, int x, int y) {
  switch (bpp) {
    case 1: return uint32_t((x + y) & 1);
    case 4: return uint32_t((x + 3 * y) & 15);
    case 8: return uint32_t((x + 5 * y) & 255);
    case 16: return uint32_t((x * 97 + y * 31) & 0xFFFF);
    default: return (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | uint32_t((x * 7 + y * 3) & 0xFF);
  }
}

std::vector<uint8_t> ValuesBmp(int w, int h, int bpp, const std::vector<uint32_t> &values,
                               const std::vector<uint32_t> &palette, bool topDown) {
  picture::BmpRecipe r;
  r.width = w;
  r.height = h;
  r.bitsPerPixel = bpp;
  r.topDown = topDown;
  r.palette = palette;
  r.pixelData = picture::PackRows(w, h, bpp, values, topDown);
  return picture::MakeBmp(r);
}

std::vector<uint8_t> PatternBmp(int w, int h, int bpp, bool topDown) {
  std::vector<uint32_t> values;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) values.push_back(PatternValue(bpp, x, y));
  std::vector<uint32_t> palette;
  if (bpp <= 8)
    for (int i = 0; i < (1 << bpp); ++i) palette.push_back(PatternEntry(i));
  return ValuesBmp(w, h, bpp, values, palette, topDown);
}

}  // namespace strip
