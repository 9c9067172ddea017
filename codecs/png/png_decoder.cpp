/*
 * Answers a size query from the header alone, or decodes a whole picture and describes it as a
 * Windows DIB. Process first fills picture_, then builds the header and colour table in
 * bitmapInfo_, and last points the record at both. The record owns nothing, so it must not outlive
 * the Decoder, and even a failed Process call invalidates an earlier one.
 */
#include "png_decoder.h"

#include <cstring>
#include <new>

namespace zrpng {

ZRRESULT Decoder::GetParameter(const ZrInput &input, ZrPngInfo *info) {
  std::unique_ptr<ZrByteSource> src = opener_(input);
  if (!src) return kCannotOpen;
  int w = 0, h = 0;
  // Each failure ends up as kNotValid, including a picture over the size caps.
  if (ReadSize(*src, &w, &h) != Status::kOk) return kNotValid;
  if (info) {
    info->width = w;
    info->height = h;
  }
  return kZrOk;
}

ZRRESULT Decoder::Process(const ZrInput &input, ZrPictureRecord *record, ZrPngInfo *info) {
  if (!record) return kZrFailed;
  *record = {};
  // picture_ keeps its blocks for the next picture (ReadPicture reuses them).
  bitmapInfo_.clear();
  std::unique_ptr<ZrByteSource> src = opener_(input);
  if (!src) return kZrFailed;
  if (ReadPicture(*src, &picture_) != Status::kOk) return kZrFailed;
  try {
    const bool paletted = picture_.bitsPerPixel == 8;
    // A paletted picture has 256 entries of 4 bytes, so the block is 40 + 1024 = 1064 bytes; a
    // 24-bit one needs just the 40.
    const size_t tableBytes = paletted ? picture_.palette.size() * sizeof(RGBQUAD) : 0;
    bitmapInfo_.assign(sizeof(BITMAPINFOHEADER) + tableBytes, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = picture_.width;
    h.biHeight = picture_.height;  // positive: bottom row first
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(picture_.bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(picture_.pixels.size());
    h.biClrUsed = paletted ? static_cast<DWORD>(picture_.palette.size()) : 0;
    std::memcpy(bitmapInfo_.data(), &h, sizeof h);
    if (tableBytes) std::memcpy(bitmapInfo_.data() + sizeof h, picture_.palette.data(), tableBytes);
  } catch (const std::bad_alloc &) {
    // Gives the decoded blocks back when memory runs out; the record is still all zero, as it is
    // filled only after this point.
    picture_ = Picture();
    return kZrFailed;
  }
  record->bitmapInfo = bitmapInfo_.data();
  record->header = reinterpret_cast<const BITMAPINFOHEADER *>(bitmapInfo_.data());
  record->colourTable =
      picture_.bitsPerPixel == 8 ? reinterpret_cast<const RGBQUAD *>(bitmapInfo_.data() + sizeof(BITMAPINFOHEADER))
                                 : nullptr;
  record->pixels = picture_.pixels.data();
  // A length in bytes, not entries: 1024 for a paletted picture, 0 for 24-bit.
  record->paletteLength = static_cast<int32_t>(bitmapInfo_.size() - sizeof(BITMAPINFOHEADER));
  record->transparentIndex = -1;
  record->transparentColour = 0;
  record->alpha = picture_.alpha.empty() ? nullptr : picture_.alpha.data();
  record->globalAlpha = 255;
  record->paletteAlpha = picture_.paletteAlpha ? 1 : 0;
  if (info) {
    info->width = picture_.width;
    info->height = picture_.height;
  }
  return kZrOk;
}

}  // namespace zrpng
