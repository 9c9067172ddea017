// Writes small 24-bit BMP files for the tests: a picture of a chosen size
// whose pixel (x, y) has the colour PatternColour(x, y).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace viewer_test {

// 0xRRGGBB, chosen so that every channel survives RGB565 unchanged.
inline uint32_t PatternColour(int x, int y) {
  const uint32_t r = static_cast<uint32_t>(x * 8) & 0xF8;
  const uint32_t g = static_cast<uint32_t>(y * 4) & 0xFC;
  const uint32_t b = static_cast<uint32_t>((x + y) * 8) & 0xF8;
  return (r << 16) | (g << 8) | b;
}

inline bool WriteBmp24(const std::string &path, int width, int height) {
  const uint32_t row = ((24u * static_cast<uint32_t>(width) + 31) / 32) * 4;
  const uint32_t pixels = row * static_cast<uint32_t>(height);
  std::vector<uint8_t> file(54 + pixels, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    file[at] = v & 0xFF;
    file[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    uint8_t *line = &file[54 + static_cast<size_t>(height - 1 - y) * row];  // bottom-up
    for (int x = 0; x < width; ++x) {
      const uint32_t c = PatternColour(x, y);
      line[x * 3] = c & 0xFF;
      line[x * 3 + 1] = (c >> 8) & 0xFF;
      line[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace viewer_test
