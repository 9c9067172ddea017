// Helpers for the photo tests: corpus files into memory, reference PNGs
// into RGB rows, small bitmap files written from a recipe, and comparing
// pictures after quantising both to the screen's RGB565.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

std::string CorpusDir();
std::vector<uint8_t> ReadAll(const std::string &path);
bool WriteAll(const std::string &path, const std::vector<uint8_t> &bytes);

struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 8-bit red, green, blue; top row first
};
bool LoadPng(const std::string &path, Rgb *out);
// Largest difference of the 5/6/5-bit levels (-1 when the sizes differ).
int MaxRgb565Difference(const Rgb &a, const Rgb &b);

// The rows of the corpus manifest for one format folder or the bad files.
struct ManifestRow {
  std::string file, format;
  int width = 0, height = 0;
  std::string kind, notes;
};
std::vector<ManifestRow> Manifest();

// A bitmap file from a recipe: a 40-byte (or other) information header, a
// colour table and rows given bottom row first unless topDown.
struct BmpRecipe {
  int width = 1, height = 1;
  int bitsPerPixel = 24;
  uint32_t headerSize = 40;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  bool topDown = false;
  std::vector<uint32_t> palette{};   // 0x00RRGGBB entries
  std::vector<uint32_t> masks{};     // written right after the 40-byte header
  std::vector<uint8_t> pixelData{};  // as stored in the file
  int64_t cutAt = -1;              // file truncated to this many bytes
};
std::vector<uint8_t> MakeBmp(const BmpRecipe &r);
// A broken or hostile bitmap file by name, made from a recipe; empty for
// a name without one:
//   bmp_absurd_100000x100000.bmp   24 bits, a few hundred bytes of pixels
//   bmp_bad_magic.bmp              "BX" instead of "BM"
//   bmp_colours_used_too_many.bmp  8 bits, colours used 1000: the table would
//                                  run into and past the pixels
//   bmp_overflow_imagesize.bmp     65536 x 65536 x 8: row bytes x height wraps
//                                  32-bit arithmetic to 0
//   bmp_overflow_rowsize.bmp       width 0x08000001 at 32 bits: width x depth
//                                  wraps 32-bit arithmetic to a 4-byte row
//   bmp_truncated_header.bmp       cut inside the information header
//   bmp_truncated_pixels.bmp       641 x 479, pixel data cut to half
//   bmp_zero_width.bmp             width 0
std::vector<uint8_t> BrokenBmp(const std::string &name);

// Plain rows for a recipe from pixel values (indices, or 0x00RRGGBB at 24
// and 32 bits, raw 16-bit values), given top row first.
std::vector<uint8_t> PackRows(int width, int height, int bitsPerPixel, const std::vector<uint32_t> &topFirst,
                              bool storeTopDown);

}  // namespace picture
