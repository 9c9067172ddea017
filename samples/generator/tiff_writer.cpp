/*
 * Writes a list of pages to one TIFF file through libtiff, one directory after another. A page's
 * pixels are first packed into byte rows in the file's sample layout, then its tags are set, and
 * then the rows go out as strips or are cut into tiles. Success is passed up as a bool, and the
 * first failure stops the remaining pages. Unlike an encoder working in memory, this one writes to
 * the path as it goes, so a false result can leave an incomplete file there.
 */
#include "tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace pictures {
namespace {

// Palette pixels count as one sample because they store an index, not a colour.
int SamplesPerPixel(TiffPage::Kind kind) {
  switch (kind) {
    case TiffPage::Kind::kRgb: return 3;
    case TiffPage::Kind::kRgba: return 4;
    default: return 1;
  }
}

uint16_t CompressionTag(TiffPage::Compression c) {
  switch (c) {
    case TiffPage::Compression::kLzw: return COMPRESSION_LZW;
    case TiffPage::Compression::kDeflate: return COMPRESSION_ADOBE_DEFLATE;
    case TiffPage::Compression::kPackBits: return COMPRESSION_PACKBITS;
    default: return COMPRESSION_NONE;
  }
}

// The page's rows in the file's sample layout, one byte string per row.
bool PackRows(const TiffPage &page, std::vector<std::vector<uint8_t>> *rows, std::vector<uint16_t> *colourMap) {
  const Image &im = page.image;
  std::map<uint32_t, uint8_t> index;
  rows->assign(size_t(im.height), {});
  for (int y = 0; y < im.height; ++y) {
    std::vector<uint8_t> &row = (*rows)[size_t(y)];
    // Bits are set in place below, so the row needs its full length and zeros first; other kinds
    // grow their row pixel by pixel.
    if (page.kind == TiffPage::Kind::kBilevel) row.assign((size_t(im.width) + 7) / 8, 0);
    for (int x = 0; x < im.width; ++x) {
      const uint8_t *p = im.At(x, y);
      switch (page.kind) {
        case TiffPage::Kind::kRgb: row.insert(row.end(), p, p + 3); break;
        case TiffPage::Kind::kRgba: row.insert(row.end(), p, p + 4); break;
        case TiffPage::Kind::kGrey: row.push_back(p[0]); break;
        case TiffPage::Kind::kBilevel:
          // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
          if (p[0] >= 128) row[size_t(x) / 8] = uint8_t(row[size_t(x) / 8] | (0x80 >> (x % 8)));
          break;
        case TiffPage::Kind::kPalette: {
          // A new colour's index is the map's size before it goes in, so indices follow first
          // appearance. A 257th colour would wrap to index 0, but the size test returns before
          // that index is used.
          auto [it, added] = index.emplace(im.Rgb(x, y), uint8_t(index.size()));
          if (added && index.size() > 256) return false;
          row.push_back(it->second);
          break;
        }
      }
    }
  }
  if (page.kind == TiffPage::Kind::kPalette) {
    // TIFF wants all reds, then all greens, then all blues, as 16-bit values. Multiplying by 257
    // stretches 255 to 65535, and unused entries stay 0.
    colourMap->assign(3 * 256, 0);
    for (const auto &[rgb, i] : index) {
      (*colourMap)[i] = uint16_t(((rgb >> 16) & 0xFF) * 257);
      (*colourMap)[256 + i] = uint16_t(((rgb >> 8) & 0xFF) * 257);
      (*colourMap)[512 + i] = uint16_t((rgb & 0xFF) * 257);
    }
  }
  return true;
}

bool WriteTiles(TIFF *t, const TiffPage &page, const std::vector<std::vector<uint8_t>> &rows) {
  const int side = page.tileSize;
  const size_t bytesPerPixel = size_t(SamplesPerPixel(page.kind));
  std::vector<uint8_t> tile(size_t(side) * size_t(side) * bytesPerPixel);
  for (int ty = 0; ty < page.image.height; ty += side)
    for (int tx = 0; tx < page.image.width; tx += side) {
      // The buffer is reused and tiles in a file are all full size. Clearing it pads the right and
      // bottom edges with zeros instead of pixels from the previous tile.
      std::fill(tile.begin(), tile.end(), 0);
      for (int y = 0; y < side && ty + y < page.image.height; ++y) {
        // With a side of 64 and a width of 100, the second tile of a row copies 36 pixels.
        const int count = std::min(side, page.image.width - tx);
        std::memcpy(&tile[size_t(y) * size_t(side) * bytesPerPixel], &rows[size_t(ty + y)][size_t(tx) * bytesPerPixel],
                    size_t(count) * bytesPerPixel);
      }
      if (TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0) return false;
    }
  return true;
}

bool WritePage(TIFF *t, const TiffPage &page) {
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint16_t> colourMap;
  // Packing comes first, so a page with too many colours is refused before any of its tags are
  // set.
  if (!PackRows(page, &rows, &colourMap)) return false;
  const bool bilevel = page.kind == TiffPage::Kind::kBilevel;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(page.image.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(page.image.height));
  // libtiff uses these two values to check or size later tags: the extra samples must fit the
  // sample count, and the colour map's length is 2 to the power of the bit depth. Both therefore
  // come before the switch on the kind.
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(SamplesPerPixel(page.kind)));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, CompressionTag(page.compression));
  switch (page.kind) {
    case TiffPage::Kind::kRgb: TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB); break;
    case TiffPage::Kind::kRgba: {
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      // Declares the fourth sample as alpha that has not been multiplied into the colours,
      // matching the bytes PackRows copies unchanged.
      const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
      break;
    }
    case TiffPage::Kind::kGrey:
    // Zero is black, which agrees with PackRows setting a bit for bright pixels.
    case TiffPage::Kind::kBilevel: TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK); break;
    case TiffPage::Kind::kPalette:
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
      TIFFSetField(t, TIFFTAG_COLORMAP, colourMap.data(), colourMap.data() + 256, colourMap.data() + 512);
      break;
  }
  bool ok = true;
  // The layout tags have to be set before the first pixel data is written, and a page uses either
  // tiles or strips.
  if (page.tileSize > 0) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(page.tileSize));
    TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(page.tileSize));
    ok = WriteTiles(t, page, rows);
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(page.rowsPerStrip));
    for (int y = 0; ok && y < page.image.height; ++y) ok = TIFFWriteScanline(t, rows[size_t(y)].data(), uint32_t(y), 0) == 1;
  }
  // Finishes this page's directory and leaves the handle ready for the next page; skipped when the
  // pixel data failed.
  return ok && TIFFWriteDirectory(t) == 1;
}

}  // namespace

bool WriteTiff(const std::string &path, const std::vector<TiffPage> &pages) {
  // Opening for writing empties an existing file, even when the page list turns out to be empty
  // and the result is false.
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  bool ok = !pages.empty();
  for (const TiffPage &page : pages) {
    if (!ok) break;
    ok = WritePage(t, page);
  }
  // Reached on success and failure alike, so the handle is released in both cases.
  TIFFClose(t);
  return ok;
}

}  // namespace pictures
