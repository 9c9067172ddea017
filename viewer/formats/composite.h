// The composite shared by the GIF and PNG photos: a codec's frame, with
// its transparent colour, alpha plane, global alpha and palette alpha,
// blended over a fixed background colour into 24-bit pixels. Frames that
// need no blending are kept as delivered (their own depth and colours).
#pragma once

#include <cstdint>

#include "plat/gdi.h"
#include "zr/codec_abi.h"

namespace composite {

// The fields of a GIF frame record or PNG picture record the photo reads.
struct FrameView {
  const BITMAPINFOHEADER *header = nullptr;
  const RGBQUAD *colourTable = nullptr;
  const uint8_t *pixels = nullptr;
  int32_t paletteLength = 0;  // bytes
  int32_t transparentIndex = -1;
  uint32_t transparentColour = 0;
  const uint8_t *alpha = nullptr;  // rows of compositeWidth bytes
  uint8_t globalAlpha = 255;
  uint8_t paletteAlpha = 0;
};
FrameView FromRecord(const ZrFrameRecord &r);
FrameView FromRecord(const ZrPictureRecord &r);

// Why a record was refused; kOk when it can be used.
enum class Check { kOk, kNoHeader, kBadSize, kBadDepth, kBadPalette, kShortImage, kNoPixels };
const char *CheckName(Check c);

// Validates a record before anything is copied or blended: a positive
// header size and composite size, a depth of 1, 4 or 8 (paletted) or 24,
// a colour table that holds the colours used (at most 256), and an image
// size of at least row length x height. The alpha plane, when present, is
// the codec's promise of composite-width rows.
Check Validate(const FrameView &f, int compositeWidth, int compositeHeight);

// True when the frame is used as delivered: no transparent index, no alpha
// plane and no palette alpha.
bool IsPassThrough(const FrameView &f);

// Bytes of the blended picture: row length (24 bits, W) x H.
uint64_t CompositeBytes(int width, int height);
// The 40-byte header of the blended picture (positive height, 24 bits).
BITMAPINFOHEADER CompositeHeader(int width, int height);

// Blends the frame over background (a COLORREF: red in the low byte) into
// out, H rows of W 24-bit pixels in the frame's row order. Each channel is
// (background x (255 - a) + colour x a) / 256, truncated; a = 0 and key
// pixels give the background, a = 255 the colour. The frame must have
// passed Validate.
void Blend(const FrameView &f, int width, int height, uint32_t background, uint8_t *out);

// The row kernel every blend of the process runs: the best the processor
// offers (AVX2 where the build and the processor have it; the default) or
// the portable one. Both give the same bytes; tests pin each to a plain
// model.
enum class Kernels { kBest, kPortable };
void UseKernels(Kernels kernels);

}  // namespace composite
