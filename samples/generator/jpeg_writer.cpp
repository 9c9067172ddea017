/*
 * Compresses an Image to JPEG in memory with libjpeg, and writes the file only once compression
 * has succeeded. The options pick the colour layout, sampling and entropy coding. Rows are
 * converted one at a time into the compressor's input format, and an optional Exif block goes in
 * ahead of them. Errors inside the library jump back into EncodeJpeg, which releases what it holds
 * and returns an empty vector, so an empty result is the failure signal throughout.
 */
#include "jpeg_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace pictures {
namespace {

// libjpeg hands its callbacks only a pointer to mgr. mgr has to stay the first member, because
// OnError casts that pointer back to the whole struct to reach jump.
struct ErrorExit {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// An error_exit handler must not return to libjpeg, and the library's default one ends the
// process. This one jumps to the setjmp in EncodeJpeg instead.
void OnError(j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorExit *>(c->err)->jump, 1); }

void Put16(std::vector<uint8_t> &v, uint32_t x) {  // big-endian, as the Exif block below declares
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
  Put16(v, x >> 16);
  Put16(v, x & 0xFFFF);
}

// "Exif\0\0", a big-endian TIFF header, IFD0 with the orientation tag
// (when given) and, when there is a thumbnail, IFD1 naming its offset and
// length, followed by the thumbnail itself.
std::vector<uint8_t> ExifBlock(int orientation, const std::vector<uint8_t> &thumbnail) {
  std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42};
  auto entry = [&b](uint16_t tag, uint16_t type, uint32_t value) {
    Put16(b, tag);
    Put16(b, type);
    Put32(b, 1);
    if (type == 3) {  // SHORT: left-justified in the value field
      Put16(b, value);
      Put16(b, 0);
    } else {
      Put32(b, value);
    }
  };
  // Offsets count from the TIFF header, 6 bytes into the block.
  const uint32_t ifd0 = 8, ifd0Entries = orientation ? 1 : 0;
  // IFD0 takes a 2-byte count, 12 bytes an entry and a 4-byte link to the next directory. IFD1
  // therefore starts at 26 with an orientation and at 14 without.
  const uint32_t ifd1 = ifd0 + 2 + 12 * ifd0Entries + 4;
  Put32(b, ifd0);
  Put16(b, uint16_t(ifd0Entries));
  if (orientation) entry(0x0112, 3, uint32_t(orientation));
  // The link that closes IFD0; zero ends the chain of directories.
  Put32(b, thumbnail.empty() ? 0 : ifd1);
  if (!thumbnail.empty()) {
    Put16(b, 2);
    // Skips IFD1's count, two entries and link: 26 + 30 = 56 when there is an orientation. Adding
    // an entry to either directory means changing these sums too.
    entry(0x0201, 4, ifd1 + 2 + 2 * 12 + 4);  // JPEGInterchangeFormat: right after IFD1
    entry(0x0202, 4, uint32_t(thumbnail.size()));  // JPEGInterchangeFormatLength
    Put32(b, 0);
    b.insert(b.end(), thumbnail.begin(), thumbnail.end());
  }
  return b;
}

// One row of the picture in the input colour space the options ask for.
void ConvertRow(const Image &image, int y, JpegOptions::Colour colour, uint8_t *out) {
  for (int x = 0; x < image.width; ++x) {
    const uint8_t *p = image.At(x, y);
    switch (colour) {
      case JpegOptions::Colour::kYcc:
        out[3 * x] = p[0], out[3 * x + 1] = p[1], out[3 * x + 2] = p[2];
        break;
      case JpegOptions::Colour::kGrey:
        // The weights add up to 1000 and the 500 rounds to nearest, so white stays exactly 255.
        out[x] = uint8_t((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
        break;
      case JpegOptions::Colour::kCmyk:
      case JpegOptions::Colour::kYcck: {
        // Ink amounts with black taken out, stored inverted (255 = no ink).
        const int k = 255 - std::max({p[0], p[1], p[2]});
        for (int c = 0; c < 3; ++c) {
          // For (200, 100, 50) k is 55, and the green channel's ink is 100 * 255 / 200 = 127,
          // stored as 128. A decoder gets back 128 * 200 / 255 = 100. Pure black has k = 255,
          // which would make the divisor zero, so its ink is set to 0.
          const int ink = k == 255 ? 0 : (255 - p[c] - k) * 255 / (255 - k);
          out[4 * x + c] = uint8_t(255 - ink);
        }
        out[4 * x + 3] = uint8_t(255 - k);
        break;
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Image &image, const JpegOptions &o) {
  jpeg_compress_struct c{};
  ErrorExit err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  // Everything with a destructor is made before the jump point.
  const bool withExif = o.exifOrientation != 0 || !o.exifThumbnail.empty();
  const std::vector<uint8_t> exif = withExif ? ExifBlock(o.exifOrientation, o.exifThumbnail) : std::vector<uint8_t>();
  std::vector<uint8_t> row;
  // Reached a second time when OnError jumps, whichever library call failed.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(image.width);
  c.image_height = JDIMENSION(image.height);
  const bool fourChannels = o.colour == JpegOptions::Colour::kCmyk || o.colour == JpegOptions::Colour::kYcck;
  c.input_components = o.colour == JpegOptions::Colour::kGrey ? 1 : fourChannels ? 4 : 3;
  c.in_color_space = o.colour == JpegOptions::Colour::kGrey ? JCS_GRAYSCALE : fourChannels ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset quality and
  // sampling, so the options are applied afterwards. CMYK input defaults to a CMYK file, which is
  // why YCCK needs its own call, made before the sampling factors because it resets them.
  jpeg_set_defaults(&c);
  if (o.colour == JpegOptions::Colour::kYcck) jpeg_set_colorspace(&c, JCS_YCCK);
  jpeg_set_quality(&c, o.quality, TRUE);
  if (o.colour != JpegOptions::Colour::kGrey) {
    c.comp_info[0].h_samp_factor = o.hSamp;
    c.comp_info[0].v_samp_factor = o.vSamp;
    for (int i = 1; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    // The loop above also set black to 1 x 1; this gives it the same resolution as component 0.
    if (fourChannels) c.comp_info[3].h_samp_factor = o.hSamp, c.comp_info[3].v_samp_factor = o.vSamp;
  }
  // The scan script is built from the component count and file colour space, so both must be final
  // here.
  if (o.progressive) jpeg_simple_progression(&c);
  c.arith_code = o.arithmetic ? TRUE : FALSE;
  c.optimize_coding = o.arithmetic ? FALSE : c.optimize_coding;
  c.restart_in_rows = o.restartRows;
  // A JFIF header would otherwise come ahead of the Exif segment.
  if (withExif) c.write_JFIF_header = FALSE;
  jpeg_start_compress(&c, TRUE);
  // Extra markers are accepted only between the start of compression and the first scanline. A
  // segment holds at most 65533 bytes of data, so a larger thumbnail block raises an error and
  // gives an empty result.
  if (!exif.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
  row.resize(size_t(image.width) * size_t(c.input_components));
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (c.next_scanline < c.image_height) {
    ConvertRow(image, int(c.next_scanline), o.colour, row.data());
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // buffer and size are final only after jpeg_finish_compress. The library allocated the buffer
  // with malloc, so it is copied and then freed here.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

bool WriteJpeg(const std::string &path, const Image &image, const JpegOptions &options) {
  const std::vector<uint8_t> bytes = EncodeJpeg(image, options);
  return !bytes.empty() && WriteFile(path, bytes);
}

}  // namespace pictures
