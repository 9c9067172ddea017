// make_samples OUTPUT_DIR: writes the sample pictures that need a codec
// library into OUTPUT_DIR (the bundled BMPs live in samples/ itself): a
// 4000 x 3000 photograph-like baseline JPEG, a progressive JPEG, an
// animated GIF with transparency, a PNG with alpha and a three-page TIFF.
// The build runs it; nothing it writes is kept in the repository.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gif_writer.h"
#include "image.h"
#include "jpeg_writer.h"
#include "png_writer.h"
#include "tiff_writer.h"

namespace {

using namespace pictures;

bool Photo4000(const std::string &path) {
  JpegOptions o;
  o.quality = 88;
  return WriteJpeg(path, PhotoScene(4000, 3000), o);
}

bool Progressive(const std::string &path) {
  JpegOptions o;
  o.progressive = true;
  return WriteJpeg(path, PhotoScene(1280, 960), o);
}

// Eight frames of a ball crossing a 160 x 120 screen on a transparent
// background; each frame is cleared to the background before the next
// (disposal 2) and carries its number.
bool BouncingBall(const std::string &path) {
  GifAnimation a;
  a.width = 160;
  a.height = 120;
  a.globalPalette = {0x000000, 0xF8F8F8, 0xF84000, 0xF8A040, 0x204080, 0x80C0F8};
  a.loop = true;
  for (int k = 0; k < 8; ++k) {
    GifFrame f = SolidGifFrame(a.width, a.height, 0, 50);
    f.transparentIndex = 0;
    f.disposal = 2;
    const double cx = 20 + 120.0 * k / 7, cy = 95 - 75 * std::sin(3.14159 * k / 7);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        uint8_t &px = f.indices[size_t(y) * size_t(a.width) + size_t(x)];
        if (d < 18) px = d < 8 && x < cx && y < cy ? 3 : 2;
        if (y >= 114) px = 4;  // the floor
      }
    Image label(a.width, a.height);
    DrawNumber(&label, k + 1, 4, 4, 3, 0xF8F8F8);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 12; ++x)
        if (label.At(x + 4, y + 4)[3]) f.indices[size_t(y + 4) * size_t(a.width) + size_t(x + 4)] = 1;
    a.frames.push_back(f);
  }
  return WriteGif(path, a);
}

// A round badge with a ring, its edge fading out: opaque in the middle,
// translucent towards the rim, clear in the corners.
bool Badge(const std::string &path) {
  Image im(240, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 240; ++x) {
      const double d = std::hypot(x - 119.5, y - 119.5) / 110;
      const double angle = std::atan2(y - 119.5, x - 119.5);
      const uint8_t alpha = d < 0.7 ? 255 : d < 1 ? uint8_t(255 * (1 - d) / 0.3) : 0;
      const uint32_t r = uint32_t(128 + 120 * std::cos(angle)), g = uint32_t(128 + 120 * std::sin(angle));
      // A dark ring halfway out, fading with the rest.
      const bool ring = d > 0.45 && d < 0.52;
      im.Set(x, y, ring ? 0x202020 : (r << 16) | (g << 8) | 0xC0, alpha);
    }
  PngOptions o;
  o.kind = PngOptions::Kind::kRgba;
  return WritePng(path, im, o);
}

// Three pages of different sizes and kinds, each showing its number.
bool Pages(const std::string &path) {
  std::vector<TiffPage> pages(3);
  pages[0].image = Scene(320, 240);
  pages[0].compression = TiffPage::Compression::kLzw;
  pages[1].image = Solid(240, 320, 0x2060A0);
  pages[1].kind = TiffPage::Kind::kPalette;
  pages[1].compression = TiffPage::Compression::kDeflate;
  pages[2].image = Solid(200, 150, 0xC0C0C0);
  pages[2].kind = TiffPage::Kind::kGrey;
  pages[2].compression = TiffPage::Compression::kPackBits;
  for (int i = 0; i < 3; ++i) {
    TiffPage &p = pages[size_t(i)];
    const int scale = std::min(p.image.width, p.image.height) / 8;
    DrawNumber(&p.image, i + 1, p.image.width / 2 - 3 * scale / 2, p.image.height / 2 - 5 * scale / 2, scale,
               i == 2 ? 0x303030 : 0xF8F8F8);
  }
  return WriteTiff(path, pages);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const struct {
    const char *name;
    bool (*write)(const std::string &);
  } samples[] = {
      {"photo-4000x3000.jpg", Photo4000},       {"photo-progressive-1280x960.jpg", Progressive},
      {"ball-animated-160x120.gif", BouncingBall}, {"badge-alpha-240x240.png", Badge},
      {"pages-3.tif", Pages},
  };
  int failures = 0;
  for (const auto &s : samples) {
    const std::string path = (dir / s.name).string();
    if (!s.write(path)) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
