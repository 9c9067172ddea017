/*
 * Builds and reads image data for picture tests: file bytes, PNG pictures decoded to RGB, a
 * tab-separated manifest and BMP files assembled byte by byte. Pixel values go through PackRows to
 * become padded rows, which a BmpRecipe carries into MakeBmp to be wrapped in headers. BrokenBmp
 * fills such recipes with contradictory values under fixed names. The functions share no state,
 * and failures come back as false, -1 or an empty result.
 */
#include "picture_support.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace picture {

std::string CorpusDir() { return LX_CORPUS_DIR; }

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// On false, out may already hold the new size and unfinished pixels, so use it only after true.
bool LoadPng(const std::string &path, Rgb *out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = int(image.width);
  out->height = int(image.height);
  // libpng composes transparent pixels onto what the buffer holds, so the zeros act as a black
  // background.
  out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// Counts in RGB565 steps, not 8-bit values: red 255 and 248 both become 31 and do not differ,
// while green becomes 63 and 62 and differs by 1. Pictures of different size give -1.
int MaxRgb565Difference(const Rgb &a, const Rgb &b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const int shift = (i % 3 == 1) ? 2 : 3;
    worst = std::max(worst, std::abs((a.rgb[i] >> shift) - (b.rgb[i] >> shift)));
  }
  return worst;
}

std::vector<ManifestRow> Manifest() {
  std::vector<ManifestRow> rows;
  std::ifstream in(CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow r;
    std::string w, h, frames;
    // A line with fewer than six fields is skipped; the notes after them may be absent.
    if (!std::getline(fields, r.file, '\t') || !std::getline(fields, r.format, '\t') ||
        !std::getline(fields, w, '\t') || !std::getline(fields, h, '\t') || !std::getline(fields, frames, '\t') ||
        !std::getline(fields, r.kind, '\t'))
      continue;
    std::getline(fields, r.notes);
    r.width = std::atoi(w.c_str());
    r.height = std::atoi(h.c_str());
    rows.push_back(r);
  }
  return rows;
}

namespace {
// Low byte first; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
}  // namespace

// Writes the recipe's values unchecked, so a header can contradict its palette or pixels.
std::vector<uint8_t> MakeBmp(const BmpRecipe &r) {
  std::vector<uint8_t> info;
  if (r.headerSize == 12) {
    Put32(info, 12);
    Put16(info, uint32_t(r.width));
    Put16(info, uint32_t(r.height));
    Put16(info, 1);
    Put16(info, uint32_t(r.bitsPerPixel));
  } else {
    Put32(info, r.headerSize);
    Put32(info, uint32_t(r.width));
    Put32(info, uint32_t(r.topDown ? -r.height : r.height));
    Put16(info, 1);
    Put16(info, uint32_t(r.bitsPerPixel));
    Put32(info, r.compression);
    Put32(info, uint32_t(r.pixelData.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, r.coloursUsed);
    Put32(info, 0);
    // The fields so far fill 40 bytes. Masks follow directly, inside a longer header or after a
    // 40-byte one, and zeros fill any remainder.
    for (uint32_t m : r.masks) Put32(info, m);
    while (info.size() < r.headerSize) info.push_back(0);
  }
  std::vector<uint8_t> table;
  for (uint32_t c : r.palette) {
    table.push_back(uint8_t(c));
    table.push_back(uint8_t(c >> 8));
    table.push_back(uint8_t(c >> 16));
    // Palette entries take three bytes after a 12-byte header and four after the others.
    if (r.headerSize != 12) table.push_back(0);
  }
  std::vector<uint8_t> file;
  const uint32_t offset = uint32_t(14 + info.size() + table.size());
  file.push_back('B');
  file.push_back('M');
  Put32(file, uint32_t(offset + r.pixelData.size()));
  Put32(file, 0);
  Put32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), r.pixelData.begin(), r.pixelData.end());
  // Cutting comes last, so the headers still declare the full length. A negative cutAt keeps
  // everything.
  if (r.cutAt >= 0 && size_t(r.cutAt) < file.size()) file.resize(size_t(r.cutAt));
  return file;
}

std::vector<uint8_t> PackRows(int width, int height, int bpp, const std::vector<uint32_t> &topFirst,
                              bool storeTopDown) {
  // Rows are padded to 4 bytes: 17 pixels at 24 bits are 408 bits, giving 13 words or 52 bytes.
  const size_t stride = ((size_t(bpp) * size_t(width) + 31) / 32) * 4;
  std::vector<uint8_t> out(stride * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = out.data() + stride * size_t(storeTopDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = topFirst[size_t(y) * size_t(width) + size_t(x)];
      if (bpp < 8) {
        const int perByte = 8 / bpp;
        // The leftmost pixel takes the highest bits. A value wider than bpp bits would spill into
        // its neighbours.
        row[x / perByte] = uint8_t(row[x / perByte] | (v << (8 - bpp - (x % perByte) * bpp)));
      } else {
        for (int b = 0; b < bpp / 8; ++b) row[size_t(x) * size_t(bpp / 8) + size_t(b)] = uint8_t(v >> (8 * b));
      }
    }
  }
  return out;
}

std::vector<uint8_t> BrokenBmp(const std::string &name) {
  BmpRecipe r;
  r.width = 17;
  r.height = 13;
  r.pixelData.assign(size_t(52) * 13, 0x80);  // 17 x 13 at 24 bits
  std::vector<uint8_t> file;
  if (name == "bmp_absurd_100000x100000.bmp") {
    r.width = r.height = 100000;
  } else if (name == "bmp_bad_magic.bmp") {
    file = MakeBmp(r);
    file[1] = 'X';
    return file;
  } else if (name == "bmp_colours_used_too_many.bmp") {
    r.bitsPerPixel = 8;
    r.coloursUsed = 1000;
    r.palette.assign(256, 0x808080);
    r.pixelData.assign(size_t(20) * 13, 1);
  } else if (name == "bmp_overflow_imagesize.bmp") {
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits.
    r.width = r.height = 65536;
    r.bitsPerPixel = 8;
    r.palette.assign(256, 0x808080);
    r.pixelData.assign(260, 1);
  } else if (name == "bmp_overflow_rowsize.bmp") {
    // Times 32 bits this is 0x100000020, which 32-bit arithmetic cuts to 0x20, a row of only 4
    // bytes.
    r.width = 0x08000001;
    r.height = 1;
    r.bitsPerPixel = 32;
  } else if (name == "bmp_truncated_header.bmp") {
    // Ends 16 bytes into the info header, just before the compression field.
    r.cutAt = 30;
  } else if (name == "bmp_truncated_pixels.bmp") {
    r.width = 641;
    r.height = 479;
    r.pixelData.assign(size_t(1924) * 479, 0x80);
    r.cutAt = int64_t(54 + r.pixelData.size() / 2);
  } else if (name == "bmp_zero_width.bmp") {
    r.width = 0;
  } else {
    return {};
  }
  return MakeBmp(r);
}

}  // namespace picture
