// A scripted stand-in for the JPEG codec, given to CJpegPhoto through its
// entry-point seam. It "decodes" a picture whose samples are a function of
// their full-resolution position, so tests can tell which part, at which
// scale, reached the planes. One script at a time (tests run serially).
//
// With an orientation in the script, the picture is that pattern seen
// upright and stored turned as a camera stores it: a width x height stored
// picture whose upright view shows Luma(u, v), Cb and Cr at upright
// positions. A photo that turns it upright then holds exactly the planes
// of the pattern stored upright (a script of the upright size, orientation
// 1 and the turned colour type).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "formats/jpeg_photo.h"

namespace fake {

struct Script {
  int32_t width = 640, height = 480;
  int32_t colourType = 3;
  int32_t decodeKind = 1;       // 0 band by band, 1 in one step
  int32_t rowsPerCall = 16;     // band-wise delivery
  ZRRESULT initResult = kZrOk;
  bool giveNoDecoder = false;
  ZRRESULT pathResult = kZrOk;
  ZRRESULT wholePictureResult = kZrOk;
  ZRRESULT decodeResult = kZrOk;     // one-step result of get 7
  int32_t failAtBand = -1;           // band-wise: this call returns bandFailure
  ZRRESULT bandFailure = kZrFailed;
  bool endWithNoMoreData = false;    // band-wise: first call already says "no more data"
  bool hasThumbnail = false;
  int32_t thumbWidth = 160, thumbHeight = 120;
  uint32_t workingMemory = 0;        // what the decode needs beyond the planes
  bool answersWorkingMemory = true;  // a codec that does not know the parameter
  ZRRESULT processResult = kZrOk;    // GetFileInfo
  // Answer to the orientation parameter; 0 refuses it, as the device's
  // codec does. Values 2 to 8 store the pattern turned (see above).
  int32_t orientation = 0;
};

struct Record {
  std::vector<std::pair<uint32_t, uintptr_t>> sets;  // every SetParameter
  std::vector<RECT> regions;                         // every region asked for
  int32_t planeGets = 0;                             // get 7 calls
  int32_t liveDecoders = 0;
  int32_t inits = 0;
  // The last value set for an id, or -1.
  int64_t LastSet(uint32_t id) const;
};

void Reset(const Script &script);
Script &CurrentScript();
Record &Recorded();
JpegCodecEntries Entries();

// The samples: luma at full-resolution (x, y) and chroma at chroma
// position (x, y) of the full-resolution chroma grid.
uint8_t Luma(int32_t x, int32_t y);
uint8_t Cb(int32_t x, int32_t y);
uint8_t Cr(int32_t x, int32_t y);
// The upright position of stored position (x, y) on a grid of w x h samples
// (luma, or the chroma grid) under the script's orientation.
void UprightOf(int32_t x, int32_t y, int32_t w, int32_t h, int32_t *u, int32_t *v);

}  // namespace fake
