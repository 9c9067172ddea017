#include "png_reader.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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
  // RGBA rows before they are split (not cleared: libpng fills them): the
  // whole picture for interlaced files, one row otherwise.
  std::unique_ptr<uint8_t[]> scratch;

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

// Sizes a block that may hold an earlier picture: kept when it is large
// enough, else released before the new one is allocated (never both at
// once, and nothing copied over).
void Resize(Bytes &b, uint64_t n) {
  if (n > b.capacity()) Bytes().swap(b);
  b.resize(n);
}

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

// Non-interlaced rows one at a time into `row`, each handed to `take`
// (which must not throw) before the next is read.
template <typename Take>
bool ReadRowByRow(Reader &r, png_uint_32 h, png_bytep row, Take take) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(r.png, row, nullptr);
    take(y);
  }
  return true;
}

bool UpdateInfo(Reader &r, size_t *rowBytes) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_update_info(r.png, r.info);
  *rowBytes = png_get_rowbytes(r.png, r.info);
  return true;
}

// One row of blue, green, red, alpha into 24-bit pixels and the alpha
// plane, from pixel `from` on; returns the AND of the alpha values.
uint8_t SplitBgraFrom(const uint8_t *src, uint8_t *bgr, uint8_t *alpha, png_uint_32 from, png_uint_32 w) {
  uint8_t all = 255;
  for (png_uint_32 x = from; x < w; ++x) {
    bgr[3 * x] = src[4 * x];
    bgr[3 * x + 1] = src[4 * x + 1];
    bgr[3 * x + 2] = src[4 * x + 2];
    alpha[x] = src[4 * x + 3];
    all &= src[4 * x + 3];
  }
  return all;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight pixels a step with byte shuffles: within each half of the
// register the four pixels' blue, green, red bytes come first and their
// alpha bytes last, then the halves are joined, so one store writes 24
// bytes of pixels (and 8 that the next step overwrites) and the top 8
// bytes are the alpha values. Stores stay inside the row: the last pixels
// go through the plain loop.
__attribute__((target("avx2"))) uint8_t SplitBgraAvx2(const uint8_t *src, uint8_t *bgr, uint8_t *alpha,
                                                      png_uint_32 w) {
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15, 0, 1, 2, 4, 5, 6, 8,
                                          9, 10, 12, 13, 14, 3, 7, 11, 15);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  uint64_t all = ~uint64_t(0);
  png_uint_32 x = 0;
  for (; x + 11 <= w; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + 4 * x));
    const __m256i parts = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, gather), join);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(bgr + 3 * x), parts);
    const uint64_t a = static_cast<uint64_t>(_mm256_extract_epi64(parts, 3));
    std::memcpy(alpha + x, &a, 8);
    all &= a;
  }
  uint8_t folded = 255;
  for (int i = 0; i < 8; ++i) folded &= static_cast<uint8_t>(all >> (8 * i));
  return static_cast<uint8_t>(folded & SplitBgraFrom(src, bgr, alpha, x, w));
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Chosen by the processor on first use (not by an ifunc, which resolves
// before a sanitizer's runtime is ready).
uint8_t SplitBgra(const uint8_t *src, uint8_t *bgr, uint8_t *alpha, png_uint_32 w) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (HasAvx2()) return SplitBgraAvx2(src, bgr, alpha, w);
#endif
  return SplitBgraFrom(src, bgr, alpha, 0, w);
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
  // Start over but keep the blocks: a picture read into the same Picture
  // again reuses them instead of faulting in fresh pages.
  Bytes pixels = std::move(out->pixels), alpha = std::move(out->alpha);
  *out = Picture();
  pixels.clear();  // sizes 0, capacity kept
  alpha.clear();
  out->pixels = std::move(pixels);
  out->alpha = std::move(alpha);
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
    // Every byte is written below; only the row padding, which libpng
    // never writes, is cleared here.
    Resize(out->pixels, stride * h);
    const uint64_t used = uint64_t(channels == 1 ? 1 : 3) * w;
    if (stride > used)
      for (png_uint_32 y = 0; y < h; ++y) std::memset(out->pixels.data() + y * stride + used, 0, stride - used);

    // Rows bottom row first: picture row y goes to stored row h - 1 - y.
    bool read = false;
    uint8_t all = 255;
    if (layout == Layout::kBgra) {
      // Straight into the final layout: each RGBA row is split into the
      // 24-bit row and the alpha plane as soon as it is decoded (through a
      // whole-picture buffer only when the file is interlaced).
      Resize(out->alpha, uint64_t(w) * h);
      auto split = [&](png_uint_32 y, const uint8_t *rgba) {
        uint8_t *a = out->alpha.data() + uint64_t(h - 1 - y) * w;
        all &= SplitBgra(rgba, out->pixels.data() + uint64_t(h - 1 - y) * stride, a, w);
      };
      if (png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_NONE) {
        r.scratch.reset(new (std::nothrow) uint8_t[uint64_t(w) * 4]);
        if (!r.scratch) return Status::kOutOfMemory;
        read = ReadRowByRow(r, h, r.scratch.get(), [&](png_uint_32 y) { split(y, r.scratch.get()); });
      } else {
        r.scratch.reset(new (std::nothrow) uint8_t[uint64_t(w) * 4 * h]);
        if (!r.scratch) return Status::kOutOfMemory;
        r.rows.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.scratch.get() + uint64_t(y) * w * 4;
        read = ReadRows(r);
        if (read)
          for (png_uint_32 y = 0; y < h; ++y) split(y, r.rows[y]);
      }
    } else {
      r.rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = out->pixels.data() + uint64_t(h - 1 - y) * stride;
      read = ReadRows(r);
    }
    if (!read) {
      *out = Picture();
      return Status::kBadData;
    }
    if (layout == Layout::kBgra && all == 255) out->alpha.clear();
    return Status::kOk;
  } catch (const std::bad_alloc &) {
    *out = Picture();
    return Status::kOutOfMemory;
  }
}

}  // namespace zrpng
