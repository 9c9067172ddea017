/*
 * Brings pictures from different sources into one form, an Rgb with the top row first and no
 * padding between rows, so that MaxRgb565Difference can walk any two of them byte by byte.
 * Reference PNGs and delivered frames are both flattened over the same grey, which makes
 * transparent areas comparable as well. The file helpers answer a path that cannot be opened with
 * an empty result or false instead of throwing.
 */
#include "corpus_support.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace corpus {

std::string Dir() { return LX_CORPUS_DIR; }

std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Returns bare names, not paths. They are sorted because readdir gives no fixed order. A folder
// that cannot be opened gives an empty list, and a name consisting of the suffix alone is left
// out.
std::vector<std::string> ListFiles(const std::string &subdir, const std::string &suffix) {
  std::vector<std::string> names;
  DIR *d = opendir((Dir() + "/" + subdir).c_str());
  if (!d) return names;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool LoadReferencePng(const std::string &path, Rgb *out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // Must follow the begin call, which fills in the file's own format, and precede PNG_IMAGE_SIZE,
  // which derives 3 bytes per pixel from it.
  img.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(img.width);
  out->height = static_cast<int>(img.height);
  out->rgb.assign(PNG_IMAGE_SIZE(img), 0);
  // Transparent references are flattened over grey, as the viewer does.
  png_color grey{0x80, 0x80, 0x80};
  // The row stride of 0 asks libpng for packed rows, matching the buffer size above.
  bool ok = png_image_finish_read(&img, &grey, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

Rgb FromFrame(const composite::FrameView &f, int width, int height) {
  Rgb r;
  r.width = width;
  r.height = height;
  r.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  std::vector<uint8_t> bgr;
  const uint8_t *rows = nullptr;
  int bits = 24;
  uint64_t stride = 0;
  if (composite::IsPassThrough(f)) {
    rows = f.pixels;
    bits = f.header->biBitCount;
    // Rows are padded to whole 32-bit words: 23 pixels of 24 bits are 552 bits, so 18 words or 72
    // bytes, though only 69 carry pixels.
    stride = ((uint64_t(bits) * f.header->biWidth + 31) / 32) * 4;
  } else {
    bgr.resize(composite::CompositeBytes(width, height));
    composite::Blend(f, width, height, 0x808080, bgr.data());
    rows = bgr.data();
    stride = ((uint64_t(24) * width + 31) / 32) * 4;
  }
  for (int y = 0; y < height; ++y) {
    // Output row 0 is the last stored row, at height - 1.
    const uint8_t *row = rows + uint64_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      uint8_t *o = &r.rgb[(size_t(y) * width + x) * 3];
      if (bits == 24) {
        o[0] = row[3 * x + 2];
        o[1] = row[3 * x + 1];
        o[2] = row[3 * x];
      } else {
        // At 4 bits the even x is the high nibble; at 1 bit the leftmost pixel is the top bit, so
        // x = 10 reads bit 5 of byte 1.
        int i = bits == 8 ? row[x] : bits == 4 ? ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4)
                                               : (row[x / 8] >> (7 - x % 8)) & 1;
        const RGBQUAD &c = f.colourTable[i];
        o[0] = c.rgbRed;
        o[1] = c.rgbGreen;
        o[2] = c.rgbBlue;
      }
    }
  }
  return r;
}

Rgb FromTopDownBgr(const uint8_t *pixels, int width, int height) {
  Rgb r;
  r.width = width;
  r.height = height;
  r.rgb.assign(size_t(width) * height * 3, 0);
  const uint64_t stride = ((uint64_t(24) * width + 31) / 32) * 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t *p = pixels + y * stride + 3 * x;
      uint8_t *o = &r.rgb[(size_t(y) * width + x) * 3];
      o[0] = p[2];
      o[1] = p[1];
      o[2] = p[0];
    }
  return r;
}

int MaxRgb565Difference(const Rgb &a, const Rgb &b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    // Green, the middle byte of each triple, keeps 6 bits and the others 5. Thus 0x80 against 0x87
    // is no difference in red (16 and 16) but one level in green (32 and 33).
    const int shift = (i % 3 == 1) ? 2 : 3;
    worst = std::max(worst, std::abs((a.rgb[i] >> shift) - (b.rgb[i] >> shift)));
  }
  return worst;
}

}  // namespace corpus
