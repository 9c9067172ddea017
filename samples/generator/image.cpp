/*
 * Computes pictures pixel by pixel into an Image buffer, and moves whole files between disk and
 * byte vectors. The scenes depend only on coordinates and size, with no random source or state
 * kept between calls. Coordinates are scaled to fractions of the width and height, turned into
 * colours by the helpers in the unnamed namespace, and stored through Set or At. Neither accessor
 * checks bounds, so callers here keep their loops inside the picture or clip first.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace pictures {
namespace {

// Hue (0..6) at full saturation and the given lightness, as 0xRRGGBB.
uint32_t Hue(double hue, double light) {
  // The whole part of the hue picks a row of seq, and the fraction f blends towards the next. Hue
  // 1.5 at lightness 1 takes row 1 with f = 0.5, giving {0.5, 1, 0} and 0x80FF00.
  const int sector = int(hue) % 6;
  const double f = hue - std::floor(hue);
  const double seq[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) rgb = (rgb << 8) | uint32_t(std::lround(255 * light * seq[sector][c]));
  return rgb;
}

// The limits are tested before rounding, so the cast to a byte never sees a value outside 0 to
// 255.
uint8_t Clamp(double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// A small integer hash for the texture: same size, same picture.
uint32_t Hash(uint32_t x, uint32_t y) {
  // Unsigned arithmetic wraps by definition, so the overflow in these products is part of the
  // mixing.
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

}  // namespace

Image Solid(int width, int height, uint32_t rgb, uint8_t alpha) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Set(x, y, rgb, alpha);
  return image;
}

Image Scene(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t rgb;
      // Rounding up keeps the marker at least one pixel wide and high in a tiny picture: a width
      // of 5 gives 1, a width of 320 gives 40.
      if (x < (width + 7) / 8 && y < (height + 7) / 8) {
        rgb = 0xF8F8F8;  // the marker shows where the picture's origin went
      } else if (x % 40 == 0 || y % 40 == 0) {
        rgb = 0x181818;
      } else {
        // x stays below width, so the hue stays below 6. The mask clears the low three bits of
        // each channel, for instance 242 to 240.
        rgb = Hue(6.0 * x / width, 0.35 + 0.6 * (1.0 - double(y) / height)) & 0xF8F8F8;
      }
      image.Set(x, y, rgb);
    }
  }
  return image;
}

Image PhotoScene(int width, int height) {
  Image image(width, height);
  const double sunX = 0.72 * width, sunY = 0.22 * height, sunR = 0.07 * std::min(width, height);
  for (int y = 0; y < height; ++y) {
    const double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width;
      // Sky: deep blue at the top to a warm haze at the horizon.
      double r = 40 + 170 * v, g = 90 + 120 * v, b = 200 - 40 * v;
      // Distance in sun radii: below 1 is the disc, 1 to 3 the glow. At 2 the glow is 0.5, which
      // moves red 30% of the way to 255.
      const double sun = std::hypot(x - sunX, y - sunY) / sunR;
      if (sun < 1) {
        r = 255, g = 236, b = 170;
      } else if (sun < 3) {
        const double glow = (3 - sun) / 2;
        r += (255 - r) * glow * 0.6, g += (230 - g) * glow * 0.5, b += (160 - b) * glow * 0.3;
      }
      // Two rows of hills, the nearer one darker and greener.
      const double far = 0.55 + 0.06 * std::sin(u * 9.0) + 0.03 * std::sin(u * 23.0 + 1.0);
      const double near = 0.70 + 0.08 * std::sin(u * 5.0 + 2.0) + 0.02 * std::sin(u * 41.0);
      // v grows downwards and the near hills are tested first, so they cover the far ones. The
      // second branch then needs far < v <= near, which keeps its divisor positive.
      if (v > near) {
        const double depth = (v - near) / (1 - near);
        r = 60 + 40 * depth, g = 110 + 50 * std::sin(u * 60 + v * 30) * 0.3 + 30 * depth, b = 40;
      } else if (v > far) {
        r = 90, g = 120, b = 130 - 30 * (v - far) / (near - far);
      }
      // Fine texture, as sensor noise and foliage give a photograph.
      const double grain = double(Hash(uint32_t(x), uint32_t(y)) & 31) - 15.5;
      // The grain runs from -15.5 to 15.5, so it shifts a channel by at most 9.3. All three
      // channels get the same shift, which changes brightness rather than tint.
      image.At(x, y)[0] = Clamp(r + grain * 0.6);
      image.At(x, y)[1] = Clamp(g + grain * 0.6);
      image.At(x, y)[2] = Clamp(b + grain * 0.6);
      image.At(x, y)[3] = 255;
    }
  }
  // Drawn after the scene so that no grain falls on the marker.
  const int mw = (width + 7) / 8, mh = (height + 7) / 8;
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) image.Set(x, y, 0xF8F8F8);
  return image;
}

Image Posterise(const Image &image, int levels) {
  Image out = image;
  for (size_t i = 0; i < out.rgba.size(); ++i) {
    if (i % 4 == 3) continue;
    // Rounds to the nearest step, then spreads the steps back over 0 to 255. With 4 levels, 100
    // becomes step 1 and then 85. levels must be at least 2, as levels - 1 is a divisor.
    const int step = (out.rgba[i] * (levels - 1) + 127) / 255;
    out.rgba[i] = uint8_t(step * 255 / (levels - 1));
  }
  return out;
}

void DrawNumber(Image *image, int number, int x, int y, int scale, uint32_t rgb, uint8_t alpha) {
  // Rows of each digit, three bits each, the top row first.
  static const uint8_t kFont[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                       {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                       {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  const std::string digits = std::to_string(number < 0 ? -number : number);
  for (size_t d = 0; d < digits.size(); ++d) {
    const uint8_t *glyph = kFont[digits[d] - '0'];
    // A digit is three font pixels wide plus one blank column, hence the advance of 4 * scale.
    const int left = x + int(d) * 4 * scale;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        // Bit 4 is the left column and bit 1 the right one, so a row value of 6 fills the left
        // two.
        if (!(glyph[row] & (4 >> col))) continue;
        for (int j = 0; j < scale; ++j)
          for (int i = 0; i < scale; ++i) {
            const int px = left + col * scale + i, py = y + row * scale + j;
            if (px >= 0 && py >= 0 && px < image->width && py < image->height) image->Set(px, py, rgb, alpha);
          }
      }
  }
}

std::vector<uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file and an empty one give the same result.
  if (!in) return {};
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // If the file did not open, the stream is already in a failed state, the write does nothing and
  // the result is false.
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace pictures
