// A picture in memory for the writers: 8-bit red, green, blue and alpha,
// top row first, and the scenes the samples and the tests draw into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, top row first

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t *At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t *At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  // 0xRRGGBB of the pixel, alpha left out.
  uint32_t Rgb(int x, int y) const {
    const uint8_t *p = At(x, y);
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  void Set(int x, int y, uint32_t rgb, uint8_t alpha = 255) {
    uint8_t *p = At(x, y);
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
    p[3] = alpha;
  }
};

// Every pixel the colour 0xRRGGBB with the given alpha.
Image Solid(int width, int height, uint32_t rgb, uint8_t alpha = 255);

// A hue sweep from left to right, darker towards the bottom, a dark grid
// every 40 pixels and a white marker in the top-left corner, so zoom,
// rotation and panning are easy to follow. Every channel is a multiple of
// 8, so the picture survives the screen's RGB565 unchanged.
Image Scene(int width, int height);

// A photograph-like picture: a sky gradient, hills, a sun and fine
// texture, with the same corner marker. It compresses like a photo (no
// flat areas, no sharp edges but the marker) and looks like one fitted
// to a small screen. Deterministic for a size.
Image PhotoScene(int width, int height);

// The picture with each channel reduced to `levels` evenly spaced values
// (levels^3 colours at most), for paletted files.
Image Posterise(const Image &image, int levels);

// Draws the decimal digits of `number` in a 3 x 5 block font, each font
// pixel a scale x scale square, the top-left corner at (x, y); parts
// outside the picture are left out.
void DrawNumber(Image *image, int number, int x, int y, int scale, uint32_t rgb, uint8_t alpha = 255);

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string &path);
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace pictures
