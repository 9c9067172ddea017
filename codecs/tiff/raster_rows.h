// One row of libtiff's RGBA raster (one 32-bit word per pixel, red in the
// low byte, colours premultiplied by alpha) as 24-bit blue, green, red.
// Transparent parts show grey 0x80 behind them: (255 - a) x 128 / 255,
// rounded, added and clamped. A row without any transparency is a plain
// byte shuffle.
#pragma once

#include <cstdint>

namespace zrtiff {

// src and dst may be the same row's bytes only where dst ends before src
// begins (the page is turned into DIB rows in place).
void RasterRowToBgr(const uint8_t *src, uint8_t *dst, uint32_t w);
// The same, pixel by pixel: the model the fast row is checked against.
void RasterRowToBgrPlain(const uint8_t *src, uint8_t *dst, uint32_t w);

// Every row of the process through the plain loop (true), or through the
// byte shuffle where the processor has one (false, the default). Tests pin
// each.
void UsePlainRasterRows(bool plain);

}  // namespace zrtiff
