// A scripted stand-in for the JPEG codec, given to CJpegPhoto through its
// entry-point seam. It "decodes" a picture whose samples are a function of
// their full-resolution position, so tests can tell which part, at which
// scale, reached the planes. One script at a time (tests run serially).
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

}  // namespace fake
