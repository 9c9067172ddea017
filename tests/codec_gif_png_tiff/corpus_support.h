// Helpers for the codec conformance tests: files into memory, reference
// PNGs into RGB rows, delivered records into RGB rows, and the comparison
// after quantising both sides to the screen's RGB565.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/composite.h"

namespace corpus {

std::string Dir();                      // LX_CORPUS_DIR
std::vector<uint8_t> ReadAll(const std::string &path);
bool Exists(const std::string &path);
std::vector<std::string> ListFiles(const std::string &subdir, const std::string &suffix);

struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
};
// An 8-bit RGB or RGBA reference PNG (alpha dropped).
bool LoadReferencePng(const std::string &path, Rgb *out);

// A delivered frame record (paletted or 24-bit, rows bottom row first),
// blended over grey 0x808080 as the viewer does when it needs blending.
Rgb FromFrame(const composite::FrameView &f, int width, int height);
// 24-bit blue, green, red rows top first with DIB row length.
Rgb FromTopDownBgr(const uint8_t *pixels, int width, int height);

// Largest difference of the 5/6/5-bit levels of two pictures of the same
// size (-1 when the sizes differ).
int MaxRgb565Difference(const Rgb &a, const Rgb &b);

}  // namespace corpus
