// Helpers shared by the JPEG codec tests: a decoder handle, planes laid
// out as the photo allocates them, the photo's call sequences, a plain
// BT.601 conversion, reference PNGs and small JPEG fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_backend.h"

// One decoder from Init to Uninit.
class DecoderHandle {
 public:
  DecoderHandle();
  ~DecoderHandle();
  DecoderHandle(const DecoderHandle &) = delete;
  DecoderHandle &operator=(const DecoderHandle &) = delete;
  ZRHANDLE get() const { return h_; }
  ZRRESULT Set(uint32_t id, uintptr_t value) const { return h_ ? Codec().set(h_, id, value) : kZrFailed; }
  ZRRESULT Get(uint32_t id, void *out) const { return h_ ? Codec().get(h_, id, out) : kZrFailed; }
  int32_t GetInt(uint32_t id) const;
  // Sets the path (parameter 4) of a POSIX file.
  ZRRESULT Open(const std::string &posixPath) const;

 private:
  ZRHANDLE h_ = nullptr;
  std::u16string path_;
  mutable std::u16string keep_;
};

// Planes of a colour type, each stride its column count. Whole pictures
// get 16-aligned sizes as the photo allocates them; regions exact sizes.
struct Planes {
  int width = 0, height = 0, type = 0;
  int cols[3] = {}, rows[3] = {};
  std::vector<uint8_t> data[3];
  ZrJpegPlanes desc{};
  void Allocate(int w, int h, int colourType, bool align16);
  uint8_t At(int p, int x, int y) const { return data[p][static_cast<size_t>(y) * cols[p] + x]; }
};

struct DecodeResult {
  ZRRESULT failure = 0;  // first result that is neither 0 nor 0x81400005 (0x80000003 ends a band loop)
  bool ok = false;
  int fullWidth = 0, fullHeight = 0;
  std::vector<ZRRESULT> results;  // of every get of parameter 7
  Planes planes;
};

// The photo's whole-picture decode at a divisor: band-wise when the codec
// says sequential, one step otherwise. requestType < 0 allocates for the
// reported colour type, else for that one.
DecodeResult DecodeWhole(const std::string &path, int divisor, int requestType = -1, bool askKind = true);
// The photo's detail-mode region decode, at full resolution.
DecodeResult DecodeRegion(const std::string &path, RECT rect);

// RGB rows (top first) of width x height from planes, with a plain
// full-range BT.601 conversion and chroma repeated per the colour type.
std::vector<uint8_t> PlanesToRgb(const Planes &p, int width, int height);
bool ReadPngRgb(const std::string &path, int *width, int *height, std::vector<uint8_t> *rgb);

// A small JPEG of a smooth colour pattern (red across, green down, a
// blue checker of 8-pixel squares), written by the test. hSamp, vSamp:
// luma sampling factors (chroma 1x1); components 1 makes it grey, 4 Adobe
// CMYK (or YCCK with ycck set).
struct FixtureSpec {
  int width = 64, height = 48;
  int hSamp = 2, vSamp = 2;
  int components = 3;
  bool ycck = false;
  bool progressive = false;
  bool arithmetic = false;
  int restartRows = 0;
  int quality = 92;
  bool thumbnail = false;  // an Exif block with a 160 x 120 thumbnail of the same pattern
  int orientation = 0;     // an Exif block with this orientation tag (0: none)
};
std::string WriteFixture(const std::string &name, const FixtureSpec &recipe);
// Baseline 4:2:0 (or the given sampling) of a size: the usual fixture.
FixtureSpec Sized(int width, int height, int hSamp = 2, int vSamp = 2);
// The path of a file in the fixture folder (for files the tests write
// themselves, such as a picture of another format).
std::string FixturePath(const std::string &name);
std::string CorpusFile(const std::string &relative);
