/*
 * Encodes an Image as PNG in memory with libpng, and writes the file only when that worked. For
 * palette pictures a first pass over the pixels collects the distinct colours, and a second looks
 * up their indices; other kinds go straight to scaled samples. The samples are packed into rows at
 * the requested bit depth, and libpng sends its output to a byte vector through a callback. Too
 * many colours or a library error gives an empty vector, which WritePng treats as failure.
 */
#include "png_writer.h"

#include <png.h>

#include <map>

namespace pictures {
namespace {

// The io pointer is the vector passed to png_set_write_fn. libpng calls this many times for one
// picture, so the data is appended.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Has nothing to do, but must be given: with a null flush function libpng falls back to one that
// treats the io pointer as a FILE.
void Flush(png_structp) {}

int ColourType(PngOptions::Kind kind) {
  switch (kind) {
    case PngOptions::Kind::kRgb: return PNG_COLOR_TYPE_RGB;
    case PngOptions::Kind::kRgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    case PngOptions::Kind::kGrey: return PNG_COLOR_TYPE_GRAY;
    case PngOptions::Kind::kGreyAlpha: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngOptions::Kind::kPalette: return PNG_COLOR_TYPE_PALETTE;
  }
  return PNG_COLOR_TYPE_RGB;
}

int Channels(PngOptions::Kind kind) {
  switch (kind) {
    case PngOptions::Kind::kRgb: return 3;
    case PngOptions::Kind::kRgba: return 4;
    case PngOptions::Kind::kGreyAlpha: return 2;
    default: return 1;
  }
}

// Packs one row of samples (one per channel and pixel, already at the
// bit depth) into the file's row format.
void PackRow(const std::vector<uint32_t> &samples, int depth, std::vector<uint8_t> *row) {
  // Rounds up to whole bytes and clears them: 10 samples at depth 1 take 2 bytes. The branch for
  // depths below 8 relies on the zeros, as it only sets bits.
  row->assign((samples.size() * size_t(depth) + 7) / 8, 0);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (depth == 16) {
      (*row)[2 * i] = uint8_t(samples[i] >> 8);
      (*row)[2 * i + 1] = uint8_t(samples[i]);
    } else if (depth == 8) {
      (*row)[i] = uint8_t(samples[i]);
    } else {
      // The first sample goes into the highest bits. At depth 2, sample 5 starts at bit 10, so it
      // lands in byte 1, shifted left by 4.
      const size_t bit = i * size_t(depth);
      (*row)[bit / 8] = uint8_t((*row)[bit / 8] | (samples[i] << (8 - depth - bit % 8)));
    }
  }
}

// At depth 16, 0xAB becomes 0xABAB; at depth 2, 200 becomes 3. The result always fits the depth,
// which PackRow needs to keep neighbouring samples apart.
uint32_t Scale(uint8_t v, int depth) { return depth == 16 ? v * 257u : uint32_t(v) >> (8 - depth); }

}  // namespace

std::vector<uint8_t> EncodePng(const Image &image, const PngOptions &o) {
  using Kind = PngOptions::Kind;
  // The palette: colours with their alpha, in order of first appearance.
  std::map<uint64_t, uint32_t> entries;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  volatile bool translucent = false;
  if (o.kind == Kind::kPalette) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint8_t *p = image.At(x, y);
        // Alpha is part of the key, so one colour at two alphas takes two entries. Red at alpha
        // 128 gives 0xFF000080.
        const uint64_t key = (uint64_t(image.Rgb(x, y)) << 8) | p[3];
        // The palette's size before the push is the new colour's index. emplace leaves a known
        // colour alone, so map, palette and paletteAlpha stay in step.
        if (entries.emplace(key, uint32_t(palette.size())).second) {
          palette.push_back(png_color{p[0], p[1], p[2]});
          paletteAlpha.push_back(p[3]);
          translucent = translucent || p[3] != 255;
        }
      }
    // Depth 4 leaves room for 16 entries. Returning here, before any libpng structure exists,
    // leaves nothing to release.
    if (palette.size() > (size_t(1) << o.bitDepth)) return {};
  }

  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // Everything with a destructor lives above the jump point.
  std::vector<std::vector<uint8_t>> rows(size_t(image.height));
  std::vector<png_bytep> rowPointers(size_t(image.height));
  std::vector<uint32_t> samples;
  // An error in any libpng call below comes back here, and whatever bytes already holds is
  // dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, WriteToVector, Flush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), o.bitDepth, ColourType(o.kind),
               o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (o.kind == Kind::kPalette) {
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (translucent) png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
  } else if (o.colourKey >= 0 && (o.kind == Kind::kRgb || o.kind == Kind::kGrey)) {
    // The key goes through the same scaling as the samples, or it would not match them. At depth 4
    // a grey key of 200 becomes 12, and so do all levels from 192 to 207, which are then
    // transparent too. libpng uses gray or the three colours according to the colour type.
    png_color_16 key{};
    const uint32_t k = uint32_t(o.colourKey);
    key.red = png_uint_16(Scale(uint8_t(k >> 16), o.bitDepth));
    key.green = png_uint_16(Scale(uint8_t(k >> 8), o.bitDepth));
    key.blue = png_uint_16(Scale(uint8_t(k), o.bitDepth));
    key.gray = png_uint_16(Scale(uint8_t(k), o.bitDepth));
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  const int channels = Channels(o.kind);
  for (int y = 0; y < image.height; ++y) {
    samples.clear();
    for (int x = 0; x < image.width; ++x) {
      const uint8_t *p = image.At(x, y);
      if (o.kind == Kind::kPalette) {
        // The first pass saw these same pixels, so the key is present and the lookup adds nothing.
        samples.push_back(entries[(uint64_t(image.Rgb(x, y)) << 8) | p[3]]);
        continue;
      }
      const int colour = channels >= 3 ? 3 : 1;
      for (int c = 0; c < colour; ++c) samples.push_back(Scale(p[c], o.bitDepth));
      if (channels == 2 || channels == 4) samples.push_back(Scale(p[3], o.bitDepth));
    }
    PackRow(samples, o.bitDepth, &rows[size_t(y)]);
    // The pointer stays valid because neither this row nor the outer vector is resized afterwards.
    rowPointers[size_t(y)] = rows[size_t(y)].data();
  }
  // Writes the chunks that come ahead of the pixels, so palette and transparency must be set by
  // now.
  png_write_info(png, info);
  png_set_interlace_handling(png);
  // Takes the whole picture at once, since interlacing goes over the rows in several passes; this
  // is why all packed rows are kept in memory.
  png_write_image(png, rowPointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

bool WritePng(const std::string &path, const Image &image, const PngOptions &options) {
  const std::vector<uint8_t> bytes = EncodePng(image, options);
  return !bytes.empty() && WriteFile(path, bytes);
}

}  // namespace pictures
