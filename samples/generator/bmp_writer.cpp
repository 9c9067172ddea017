/*
 * Encodes a picture as a complete bitmap file in memory and can write it to disk. Colours are
 * numbered first for paletted depths, then the pixels are packed, and the headers follow last
 * because they state the sizes of both table and pixels. An empty vector signals failure, which
 * WriteBmp turns into false without writing.
 */
#include "bmp_writer.h"

#include <map>

namespace pictures {
namespace {

// Low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image &image, const BmpOptions &o) {
  const int bpp = o.bitsPerPixel;
  std::map<uint32_t, uint32_t> index;
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // Colours are numbered by first appearance; emplace succeeds only for a new one, keeping map
    // and palette in step.
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (index.emplace(image.Rgb(x, y), uint32_t(palette.size())).second) palette.push_back(image.Rgb(x, y));
    if (palette.size() > (size_t(1) << bpp)) return {};
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 and take 16.
  const size_t stride = ((size_t(bpp) * size_t(image.width) + 31) / 32) * 4;
  std::vector<uint8_t> pixels(stride * size_t(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    uint8_t *row = &pixels[stride * size_t(o.topDown ? y : image.height - 1 - y)];
    for (int x = 0; x < image.width; ++x) {
      const uint8_t *p = image.At(x, y);
      if (bpp <= 8) {
        const uint32_t i = index[image.Rgb(x, y)];
        const int perByte = 8 / bpp;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // The OR needs the zeroed buffer.
        row[x / perByte] = uint8_t(row[x / perByte] | (i << (8 - bpp - (x % perByte) * bpp)));
      } else if (bpp == 16) {
        const uint32_t v = ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3);
        row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
      } else {
        uint8_t *q = row + size_t(x) * size_t(bpp / 8);
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
        if (bpp == 32) q[3] = 0;
      }
    }
  }
  std::vector<uint8_t> table;
  if (bpp <= 8) {
    for (uint32_t c : palette) Put32(table, c);  // blue, green, red, 0
  } else if (bpp == 16) {
    Put32(table, 0xF800), Put32(table, 0x07E0), Put32(table, 0x001F);
  }
  // With 16 colours: 14 + 40 + 64 = 118.
  const uint32_t offset = uint32_t(14 + 40 + table.size());
  std::vector<uint8_t> file = {'B', 'M'};
  Put32(file, uint32_t(offset + pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  Put32(file, 40);
  Put32(file, uint32_t(image.width));
  // A negative height marks top-down rows.
  Put32(file, uint32_t(o.topDown ? -image.height : image.height));
  Put16(file, 1);
  Put16(file, uint32_t(bpp));
  Put32(file, bpp == 16 ? 3 : 0);  // BI_BITFIELDS for 5-6-5
  Put32(file, uint32_t(pixels.size()));
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, bpp <= 8 ? uint32_t(palette.size()) : 0);
  Put32(file, 0);
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

bool WriteBmp(const std::string &path, const Image &image, const BmpOptions &options) {
  const std::vector<uint8_t> bytes = EncodeBmp(image, options);
  return !bytes.empty() && WriteFile(path, bytes);
}

}  // namespace pictures
