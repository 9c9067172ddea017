// Helpers the GIF, PNG and TIFF photos share: turning a codec's frame
// record into the photo's own blocks (validated, copied or blended), the
// source rectangle Render takes, the stretch of it into the display buffer,
// and thumbnails.
#pragma once

#include <cstdint>

#include "formats/composite.h"
#include "photo/photo_base.h"
#include "zr/picture_size.h"

namespace photo_frame {

// The photo's own copy of a frame: header (40 bytes, then the colour table
// when the frame is kept as delivered) and pixel rows, bottom row first.
struct OwnedFrame {
  ByteBlock header;
  uint32_t tableBytes = 0;
  ByteBlock pixels;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

enum class Built { kOk, kInvalid, kNoMemory };

// Validates the record against the composite size W x H and either copies
// it as delivered (no transparent index, alpha plane or palette alpha) or
// blends it over background into 24 bits (depth 24 from then on). Nothing
// is allocated for a record that fails validation or the format's caps.
Built BuildFrame(const composite::FrameView &f, int compositeWidth, int compositeHeight, uint32_t background,
                 zr::PictureFormat format, OwnedFrame *out);

// The display header of a frame's buffer: the frame's own 40-byte header
// and colour table with the buffer's width, height (negative: rows top
// first), depth and image size. False when there is no frame, the buffer
// is empty or beyond 4 GiB, or the block cannot be allocated.
bool MakeDisplayHeader(const OwnedFrame &frame, int bitsPerPixel, int bufferWidth, int bufferHeight,
                       ByteBlock *header, uint64_t *imageBytes);
// Bytes of the rotation buffer for that display buffer: 0 when the photo is
// not turned, else enough for either shape.
uint64_t TurnedBytes(int bitsPerPixel, int bufferWidth, int bufferHeight, int rotation, uint64_t imageBytes);

// The part of the picture Render stretches: sw = trunc(buffer width / zoom)
// and sh likewise, each at least 1 and at most the picture's size; the
// source origin is moved back inside the picture (negative becomes 0).
struct SourceRect {
  int x, y, w, h;
};
SourceRect ClampSource(double zoom, int bufferWidth, int bufferHeight, uint32_t width, uint32_t height,
                       int32_t *sourceX, int32_t *sourceY);

// Stretches rect (counted from the picture's top-left corner) of a source
// DIB into the display buffer, bufferWidth x bufferHeight, in the display
// header's format, with the platform's StretchDIBits. sourceTopDown says
// how the source rows are stored whatever its header's sign.
bool StretchToDisplay(const BITMAPINFOHEADER *sourceInfo, const uint8_t *sourceBits, bool sourceTopDown,
                      const SourceRect &rect, const BITMAPINFOHEADER *displayInfo, int bufferWidth,
                      int bufferHeight, uint8_t *displayBits, uint64_t displayBytes);

// A new bitmap of width x height at the screen's depth with the whole
// source picture stretched into it (proportions not kept); null on
// failure. Sizes outside the format's thumbnail caps give null.
HBITMAP MakeThumbnail(zr::PictureFormat format, const BITMAPINFOHEADER *sourceInfo, const uint8_t *sourceBits,
                      bool sourceTopDown, int pictureWidth, int pictureHeight, int width, int height);
// A thumbnail size within the format's caps (by pixels, in any shape).
bool ThumbnailSizeOk(zr::PictureFormat format, int width, int height);

}  // namespace photo_frame
