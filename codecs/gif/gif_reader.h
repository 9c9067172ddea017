// Reads a GIF file into its frames: the logical screen, and for every frame
// its rectangle (clipped to the screen), its colour indices, its colour
// table and its control block (delay, disposal, transparent index). The
// composing onto the screen is gif_decoder's job.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/gdi.h"
#include "zr/byte_source.h"
#include "zr/picture_size.h"

namespace zrgif {

enum class Status {
  kOk,
  kNotGif,      // no GIF signature or screen descriptor
  kTooLarge,    // logical screen or frame beyond the caps
  kNoFrames,    // no frame could be read completely
  kOutOfMemory,
};
const char *StatusName(Status s);

// Caps, checked before anything is allocated: the logical screen and the
// decoded area of each frame stay within the GIF caps of zr/picture_size.h,
// the indices of all frames together within kMaxStoredBytes.
constexpr uint64_t kMaxStoredBytes = uint64_t(1) << 28;

enum Disposal : int { kDisposeNone = 0, kDisposeKeep = 1, kDisposeBackground = 2, kDisposePrevious = 3 };

struct Frame {
  // Rectangle on the screen after clipping; may be empty.
  int left = 0, top = 0, width = 0, height = 0;
  bool coversScreen = false;
  std::vector<uint8_t> indices;  // width x height, top row first
  RGBQUAD palette[256] = {};     // padded with black, so any index is safe
  int transparentIndex = -1;
  int disposal = kDisposeNone;
  int delayMs = 0;
};

struct Animation {
  int width = 0;
  int height = 0;
  std::vector<Frame> frames;
};

// Screen size only (checked against the caps).
Status ReadScreenSize(ZrByteSource &src, int *width, int *height);
// Every frame that decodes completely. A damaged tail after at least one
// good frame ends the sequence there (a viewer shows what it can);
// without any good frame the file is refused.
Status ReadAnimation(ZrByteSource &src, Animation *out);

}  // namespace zrgif
