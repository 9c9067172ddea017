// The image file loader's own colour conversion of JPEG planes (luma and
// two chroma planes) into 24-bit blue, green, red pixels: five tables of
// 256 integers, each entry the product of the sample's offset and its
// coefficient truncated toward zero, summed and clamped per pixel. It is
// not the resampler's conversion: skin images keep the exact colours their
// key colour and drawing expect from this rule.
#pragma once

#include <cstdint>

#include "zr/codec_abi.h"

struct YCbCrTables {
  int32_t y[256];   // (i - 16) x 1.164
  int32_t bb[256];  // (i - 128) x 2.017, blue from Cb
  int32_t bg[256];  // (i - 128) x 0.382, green from Cb
  int32_t rg[256];  // (i - 128) x 0.813, green from Cr
  int32_t rr[256];  // (i - 128) x 1.596, red from Cr
};
const YCbCrTables &StripYCbCrTables();

// One row of `width` pixels into bgr (3 x width bytes). With halfChroma
// each chroma sample serves two neighbouring pixels (chroma index x / 2).
void YCbCrRowToBgr(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t width, bool halfChroma,
                   uint8_t *bgr);

// A w x h picture of colour type 0 to 3 (chroma at full size, half width,
// half height, half both) into rows of rowBytes, top row first. False for
// any other colour type or planes narrower than the picture needs.
bool YCbCrPlanesToBgr(const ZrJpegPlanes &planes, int32_t w, int32_t h, uint8_t *out, uint64_t rowBytes);
