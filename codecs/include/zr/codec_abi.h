// The calls and records between the component and its codec plugins
// (zrJpegDec, zrGIFDec, zrGIFDec1, zrPngDec, zrTiffDec). The component
// looks the entry points up by name with GetProcAddressW; the typedefs here
// are the shapes it casts them to.
//
// Records that the device defines as 32-bit words holding pointers use
// pointer-sized fields; every other field keeps its stated width. Result
// codes are 32-bit unsigned.
#pragma once

#include <cstdint>

#include "plat/gdi.h"
#include "plat/types.h"
#include "zr/jpeg_colour.h"

#define ZR_EXPORT extern "C" __attribute__((visibility("default")))

typedef uint32_t ZRRESULT;
typedef void *ZRHANDLE;

// Results the callers tell apart.
constexpr ZRRESULT kZrOk = 0;
constexpr ZRRESULT kZrMoreRows = 0x81400005u;  // JPEG: done so far, more rows follow
constexpr ZRRESULT kZrNoMoreData = 0x80000003u; // JPEG: no more data (end of a decode)
constexpr ZRRESULT kZrFailed = 0xFFFFFFFFu;     // GIF, PNG, TIFF Process: failure
constexpr ZRRESULT kZrUnsupported = 0x80000005u;
constexpr ZRRESULT kZrOutOfMemory = 0x8007000Eu;

// Input record of every Process call: the file path and its length in
// bytes. The path is zero-terminated UTF-16 (length 2 x characters), except
// for the TIFF plugin, which gets it in the ANSI code page.
struct ZrInput {
  const void *path;
  uint32_t length;
};

// ------------------------------------------------------------------ JPEG
// Plane descriptor: plane 0 luma, plane 1 Cb, plane 2 Cr (or, for colour
// type 34, three full-resolution colour planes: plane 0 red, 1 green,
// 2 blue, written by the resampler as bytes 2, 1, 0 of a pixel, i.e. the
// output is blue = plane 2, green = plane 1, red = plane 0). The colour
// types and their layouts: zr/jpeg_colour.h.
struct ZrJpegPlanes {
  uint8_t *plane[3];
  int32_t stride[3];
  int32_t colourType;
};

// Process's information record: width and height of what was decoded.
struct ZrJpegInfo {
  int32_t width;
  int32_t height;
};

// Decoder parameter ids.
enum ZrJpegParam : uint32_t {
  kZrJpegWholePicture = 1,       // set: 1 whole picture, 0 region
  kZrJpegReset = 3,              // set 1 after every Init, before decoding
  kZrJpegPath = 4,               // set: pointer to the UTF-16 path; nonzero = refused
  kZrJpegColourType = 5,         // get: int32 colour type
  kZrJpegRegion = 6,             // set: pointer to a RECT, full-resolution pixels
  kZrJpegPlanesParam = 7,        // set: descriptor to write into; get: decode (next part) into it
  kZrJpegScale = 8,              // set: decode divisor 1, 2, 4, ...
  kZrJpegWidth = 0x40000005,     // get: int32 full-resolution width
  kZrJpegHeight = 0x40000006,    // get: int32 full-resolution height
  kZrJpegMemory = 0x40400002,    // set: bytes the decoder may use
  kZrJpegThumbnail = 0x40400003, // set 1: Process delivers the file's own thumbnail
  kZrJpegDecodeKind = 0x40400021, // get: int32, 0 band by band, 1 in one step
  // get: uint32, the bytes a whole-picture decode needs beyond the planes
  // at any divisor: a multi-scan file's coefficient buffers, which hold
  // the whole picture at full resolution (saturated at 0xFFFFFFFF); 0 for
  // a sequential file. Our own addition: a codec that refuses it needs
  // nothing beyond the planes.
  kZrJpegWorkingMemory = 0x40400022,
  // get: int32, the file's orientation (EXIF IFD0 tag 0x0112, 1 to 8; 1
  // when it has none or it cannot be read). Ours beside the device's ids:
  // a codec that refuses it is taken to have pictures stored upright.
  kZrJpegOrientation = 0x40400030
};

typedef ZRRESULT (*ZrJpegInitFn)(ZRHANDLE *decoder);
typedef ZRRESULT (*ZrJpegProcessFn)(ZRHANDLE decoder, ZrInput *input, ZrJpegPlanes *planes, ZrJpegInfo *info);
typedef ZRRESULT (*ZrJpegUninitFn)(ZRHANDLE decoder);
// The value is a number or a pointer, depending on the id.
typedef ZRRESULT (*ZrJpegSetParameterFn)(ZRHANDLE decoder, uint32_t id, uintptr_t value);
typedef ZRRESULT (*ZrJpegGetParameterFn)(ZRHANDLE decoder, uint32_t id, void *out);

// ------------------------------------------------------------ GIF and PNG
// Output holder (seven words): word 0 points to the record that the call
// fills; the rest are 0.
struct ZrOutputHolder {
  void *record;
  uintptr_t reserved[6];
};

// GIF information block (six int32); words 3 to 5 are the picture record.
struct ZrGifPictureRecord {
  int32_t frameCount;
  int32_t width;
  int32_t height;
};
struct ZrGifInfoBlock {
  int32_t reserved[3];
  ZrGifPictureRecord picture;
};

// Frame record filled by the GIF plugin's Process. Every frame is the full
// logical screen, already composed by the format's rules. Pixel rows are
// stored bottom row first (positive header height) at the DIB row length;
// paletted when the header's biClrUsed is not 0 (1, 4 or 8-bit indices,
// most significant bits first), else 24-bit blue, green, red. The alpha
// plane, when present, has one byte per pixel, rows of width bytes in the
// same row order as the pixel rows.
struct ZrFrameRecord {
  const void *bitmapInfo;             // 40-byte header followed by the colour table
  const BITMAPINFOHEADER *header;     // width, height, depth, colours used, image size
  const RGBQUAD *colourTable;         // blue, green, red, alpha entries
  const uint8_t *pixels;
  int32_t paletteLength;              // bytes of the colour table
  int32_t delayMs;
  int32_t transparentIndex;           // negative: none
  uint32_t transparentColour;         // 24-bit frames: blue, green, red, 0 bytes
  const uint8_t *alpha;               // alpha plane or null
  uint8_t globalAlpha;                // 255 leaves the pixels' own alpha unchanged
  uint8_t paletteAlpha;               // nonzero: the colour table's fourth byte is alpha
  uint16_t reserved;
};

typedef ZRRESULT (*ZrGifInitFn)(ZRHANDLE *decoder);
typedef ZRRESULT (*ZrGifUninitFn)(ZRHANDLE decoder);
// Request 0: frame information (count, size) into the record holder word 0
// points to; request 1: size only.
typedef ZRRESULT (*ZrGifGetParameterFn)(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder,
                                        uint32_t request);
// Delivers the next frame (after the last one, the first again).
typedef ZRRESULT (*ZrGifProcessFn)(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder,
                                   ZrGifInfoBlock *info);

// PNG picture record: the GIF frame record without the delay.
struct ZrPictureRecord {
  const void *bitmapInfo;
  const BITMAPINFOHEADER *header;
  const RGBQUAD *colourTable;
  const uint8_t *pixels;
  int32_t paletteLength;
  int32_t transparentIndex;
  uint32_t transparentColour;
  const uint8_t *alpha;
  uint8_t globalAlpha;
  uint8_t paletteAlpha;
  uint16_t reserved;
};
// PNG information record: width, height; the third word is not read.
struct ZrPngInfo {
  int32_t width;
  int32_t height;
  int32_t reserved;
};

typedef ZRRESULT (*ZrPngInitFn)(ZRHANDLE *decoder);
typedef ZRRESULT (*ZrPngUninitFn)(ZRHANDLE decoder);
// Size from the header alone; 0 = success.
typedef ZRRESULT (*ZrPngGetParameterFn)(ZRHANDLE decoder, ZrInput *input, ZrPngInfo *info);
typedef ZRRESULT (*ZrPngProcessFn)(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder, ZrPngInfo *info);

// ------------------------------------------------------------------ TIFF
// Information record: width and height (written by the codec), page index
// (set by the caller).
struct ZrTiffInfo {
  int32_t width;
  int32_t height;
  int32_t pageIndex;
};

typedef ZRRESULT (*ZrTiffInitFn)(ZRHANDLE *decoder);
typedef ZRRESULT (*ZrTiffUninitFn)(ZRHANDLE decoder);
// Decodes page info->pageIndex into 24-bit blue, green, red pixels, rows of
// the DIB row length, top row first, owned by the codec until given back.
typedef ZRRESULT (*ZrTiffProcessFn)(ZRHANDLE decoder, ZrInput *input, uint8_t **pageData, ZrTiffInfo *info);
// Bytes the largest page needs as delivered (capped at INT32_MAX; 0 or
// less = failure); writes the page count.
typedef int32_t (*ZrTiffGetMemoryLenAndPageFn)(const char *ansiPath, int32_t *pageCount);
typedef void (*ZrTiffReleaseDataFn)(uint8_t *pageData);
// Ours beside the device's five (optional: a codec without it delivers
// pages to be shown as they are): the orientation, as an EXIF/TIFF
// orientation value 1 to 8, that page pageIndex still needs as Process
// delivers it (1: upright as delivered); 0 when the page cannot be read.
typedef int32_t (*ZrTiffGetOrientationFn)(const char *ansiPath, int32_t pageIndex);
