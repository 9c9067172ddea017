// Small picture files written by the tests themselves: solid-colour GIF
// animations with chosen delays, PNGs of odd shapes, multi-page TIFFs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A folder for this test run's files (made on first use).
std::string TempDir();

struct GifFrame {
  uint8_t r, g, b;
  int delayCs;  // centiseconds
};
// A w x h animation, one solid colour per frame, each covering the screen.
bool WriteSolidGif(const std::string &path, int w, int h, const std::vector<GifFrame> &frames);

// A w x h RGBA PNG, every pixel (r, g, b, a).
bool WriteSolidPng(const std::string &path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

struct TiffPage {
  int w, h;
  uint8_t r, g, b;
};
// An uncompressed RGB TIFF with one solid page per entry.
bool WriteSolidTiff(const std::string &path, const std::vector<TiffPage> &pages);

bool CopyFile(const std::string &from, const std::string &to);

}  // namespace fixtures
