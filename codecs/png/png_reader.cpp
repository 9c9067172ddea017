#include "png_reader.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

namespace zrpng {

const char *StatusName(Status s) {
  switch (s) {
    case Status::kOk: return "ok";
    case Status::kNotPng: return "not a PNG file";
    case Status::kTooLarge: return "picture too large";
    case Status::kBadData: return "damaged or truncated data";
    case Status::kOutOfMemory: return "out of memory";
  }
  return "?";
}

namespace {

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep data, png_size_t n) {
  auto *src = static_cast<ZrByteSource *>(png_get_io_ptr(png));
  if (src->Read(data, n) != n) png_error(png, "short read");
}

// Owns the libpng read structures.
struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  std::unique_ptr<uint8_t[]> scratch;  // RGBA rows before they are split (not cleared: libpng fills them)

  bool Create(ZrByteSource &src) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    info = png_create_info_struct(png);
    if (!info) return false;
    png_set_read_fn(png, &src, ReadFromSource);
    // libpng refuses sides beyond these itself; the pixel cap follows
    // once the header is read.
    constexpr auto kSide = static_cast<png_uint_32>(zr::LongestSide(zr::CapsOf(zr::PictureFormat::kPng)));
    png_set_user_limits(png, kSide, kSide);
    return true;
  }
  ~Reader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

bool SignatureOk(ZrByteSource &src) {
  uint8_t sig[8];
  if (src.Read(sig, 8) != 8 || png_sig_cmp(sig, 0, 8) != 0) return false;
  return true;
}

bool WithinCaps(png_uint_32 w, png_uint_32 h) {
  return zr::WithinCaps(zr::PictureFormat::kPng, w, h);
}

// The header part: no objects with destructors live in this frame, so the
// error jump leaves nothing behind.
bool ReadHeader(Reader &r, png_uint_32 *w, png_uint_32 *h) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_sig_bytes(r.png, 8);
  png_read_info(r.png, r.info);
  *w = png_get_image_width(r.png, r.info);
  *h = png_get_image_height(r.png, r.info);
  return true;
}

enum class Layout { kPaletted, kGrey, kBgr, kBgra };

// Chooses the transforms; the output layout follows from the colour type
// and transparency.
Layout SetTransforms(Reader &r, Picture *out) {
  png_structp png = r.png;
  png_infop info = r.info;
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_scale_16(png);
  png_set_interlace_handling(png);

  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    if (depth < 8) png_set_packing(png);
    out->palette.assign(256, RGBQUAD{0, 0, 0, 0});
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &plte, &count) && plte) {
      for (int i = 0; i < count && i < 256; ++i) out->palette[i] = {plte[i].blue, plte[i].green, plte[i].red, 0};
    }
    if (trns) {
      png_bytep alpha = nullptr;
      int n = 0;
      png_color_16p key = nullptr;
      png_get_tRNS(png, info, &alpha, &n, &key);
      for (int i = 0; i < 256; ++i) out->palette[i].rgbReserved = (alpha && i < n) ? alpha[i] : 255;
      out->paletteAlpha = true;
    }
    return Layout::kPaletted;
  }
  if (colourType == PNG_COLOR_TYPE_GRAY && !trns) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    out->palette.resize(256);
    for (int i = 0; i < 256; ++i) out->palette[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return Layout::kGrey;
  }
  // Everything else becomes blue, green, red, with alpha from the alpha
  // channel or from the tRNS colour key (exact, before 16-bit reduction).
  if (trns) png_set_tRNS_to_alpha(png);
  if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  return (colourType & PNG_COLOR_MASK_ALPHA) || trns ? Layout::kBgra : Layout::kBgr;
}

bool ApplyTransforms(Reader &r, Picture *out, Layout *layout) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  *layout = SetTransforms(r, out);
  return true;
}

bool ReadRows(Reader &r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, r.rows.data());
  return true;
}

bool UpdateInfo(Reader &r, size_t *rowBytes) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_update_info(r.png, r.info);
  *rowBytes = png_get_rowbytes(r.png, r.info);
  return true;
}

// One row of blue, green, red, alpha into 24-bit pixels and the alpha plane.
void SplitBgra(const uint8_t *src, uint8_t *bgr, uint8_t *alpha, png_uint_32 w) {
  for (png_uint_32 x = 0; x < w; ++x) {
    bgr[3 * x] = src[4 * x];
    bgr[3 * x + 1] = src[4 * x + 1];
    bgr[3 * x + 2] = src[4 * x + 2];
    alpha[x] = src[4 * x + 3];
  }
}

}  // namespace

Status ReadSize(ZrByteSource &src, int *width, int *height) {
  if (!SignatureOk(src)) return Status::kNotPng;
  Reader r;
  if (!r.Create(src)) return Status::kOutOfMemory;
  png_uint_32 w = 0, h = 0;
  if (!ReadHeader(r, &w, &h)) return Status::kBadData;
  if (!WithinCaps(w, h)) return Status::kTooLarge;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return Status::kOk;
}

Status ReadPicture(ZrByteSource &src, Picture *out) {
  *out = Picture();
  if (!SignatureOk(src)) return Status::kNotPng;
  try {
    Reader r;
    if (!r.Create(src)) return Status::kOutOfMemory;
    png_uint_32 w = 0, h = 0;
    if (!ReadHeader(r, &w, &h)) return Status::kBadData;
    if (!WithinCaps(w, h)) return Status::kTooLarge;

    Layout layout = Layout::kBgr;
    if (!ApplyTransforms(r, out, &layout)) return Status::kBadData;
    size_t rowBytes = 0;
    if (!UpdateInfo(r, &rowBytes)) return Status::kBadData;
    const size_t channels = layout == Layout::kBgra ? 4 : layout == Layout::kBgr ? 3 : 1;
    if (rowBytes != channels * w) return Status::kBadData;

    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->bitsPerPixel = channels == 1 ? 8 : 24;
    const uint64_t stride = zr::DibRowBytes(out->bitsPerPixel, w);
    out->pixels.assign(stride * h, 0);

    // Rows bottom row first: picture row y goes to stored row h - 1 - y.
    r.rows.resize(h);
    if (layout == Layout::kBgra) {
      r.scratch.reset(new (std::nothrow) uint8_t[uint64_t(w) * 4 * h]);
      if (!r.scratch) return Status::kOutOfMemory;
      for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.scratch.get() + uint64_t(y) * w * 4;
    } else {
      for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = out->pixels.data() + uint64_t(h - 1 - y) * stride;
    }
    if (!ReadRows(r)) {
      *out = Picture();
      return Status::kBadData;
    }
    if (layout == Layout::kBgra) {
      out->alpha.resize(uint64_t(w) * h);
      uint8_t all = 255;
      for (png_uint_32 y = 0; y < h; ++y) {
        const uint8_t *s = r.rows[y];
        uint8_t *d = out->pixels.data() + uint64_t(h - 1 - y) * stride;
        uint8_t *a = out->alpha.data() + uint64_t(h - 1 - y) * w;
        SplitBgra(s, d, a, w);
      }
      for (uint8_t a : out->alpha) all &= a;
      if (all == 255) out->alpha.clear();
    }
    return Status::kOk;
  } catch (const std::bad_alloc &) {
    *out = Picture();
    return Status::kOutOfMemory;
  }
}

}  // namespace zrpng
