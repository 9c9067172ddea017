// One decode of a JPEG session into a plane descriptor: the whole picture
// at a divisor (DCT scaling up to 8, then subsampling), or a region at
// full resolution. Rows are delivered in order, as many per call as asked,
// so the same job serves band-wise and one-step delivery.
#pragma once

#include <cstdint>
#include <vector>

#include "jpeg_session.h"
#include "plane_rows.h"
#include "zr/codec_abi.h"

namespace zrjpeg {

// How the caller's planes are laid out: three full-size colour planes, or
// luma plus two chroma planes subsampled by divX, divY.
struct TargetLayout {
  bool colourPlanes = false;
  int divX = 1;
  int divY = 1;
};
// The layout of a colour type (0, 1, 2, 3, 5 or 34); false for others.
bool LayoutOfColourType(int32_t colourType, TargetLayout *layout);
int32_t ColourTypeOf(const TargetLayout &layout);

// Columns and rows of each plane.
struct PlaneGeometry {
  int cols[3] = {};
  int rows[3] = {};
};
// Whole pictures: sizes rounded up to 16, chroma divided per the layout.
PlaneGeometry WholePictureGeometry(int width, int height, const TargetLayout &layout);
// Regions: exactly width x height, chroma rounded up.
PlaneGeometry RegionGeometry(int width, int height, const TargetLayout &layout);

struct JobRequest {
  bool region = false;
  RECT rect{};      // region, full-resolution pixels (right, bottom exclusive)
  int divisor = 1;  // whole picture: 1, 2, 4, 8, 16, ...
  TargetLayout layout;
  ZrJpegPlanes planes{};  // where the rows go
};

enum class JobError { kNone, kBadRequest, kDecode, kOutOfMemory };

// Whole pictures whose planes have libjpeg's raw layout are decoded
// straight into them; every other job gathers rows from libjpeg's own
// buffers. Tests pin every job to the gathering path (true) to check that
// both fill the planes alike.
void UseRowGatherOnly(bool gatherOnly);

class DecodeJob {
 public:
  // Starts libjpeg's decompressor on a session that has just read its header.
  bool Start(JpegSession &session, const JobRequest &request);
  // Delivers rows until `row` (exclusive, capped at the plane height).
  bool DeliverUntil(JpegSession &session, int row);
  bool Finished() const { return done_ >= rows_; }
  int RowsDone() const { return done_; }
  int Rows() const { return rows_; }
  int OutputWidth() const { return outW_; }
  int OutputHeight() const { return outH_; }
  JobError Error() const { return error_; }

 private:
  bool FetchRaw(jpeg_decompress_struct *cinfo, int srcRow, const uint8_t *rows[3]);
  // In place: libjpeg writes the iMCU rows that hold row y straight into
  // the caller's planes; FinishInPlaceRow then repeats the last real column
  // into the padding (and fills a grey picture's chroma).
  bool FetchInPlace(jpeg_decompress_struct *cinfo, int y);
  void FinishInPlaceRow(int y);
  // The planes have libjpeg's raw layout and room for every row and
  // column it writes.
  bool RawFitsPlanes(const jpeg_decompress_struct *cinfo, int rawDivX) const;
  bool FetchScan(jpeg_decompress_struct *cinfo, int srcRow, const uint8_t *rows[3]);
  void DeliverRow(int y, const uint8_t *rows[3]);
  void PadRow(int y);
  bool CheckPlanes(const PlaneGeometry &g);
  bool SetUpRaw(jpeg_decompress_struct *cinfo);
  bool SetUpScan(jpeg_decompress_struct *cinfo, int pixelOffset);

  JobRequest req_;
  PlaneGeometry geom_;
  bool raw_ = false;
  bool inPlace_ = false;  // raw rows decoded straight into the planes
  bool grey_ = false;     // one component: chroma planes are neutral
  bool cmyk_ = false;     // scan rows are CMYK, converted before the gather
  bool inverted_ = false;
  int f_ = 1;             // subsampling step beyond the DCT scale
  int rowBase_ = 0;       // first source row (region top)
  int outW_ = 0, outH_ = 0, rows_ = 0, done_ = 0;
  ColumnTable table_[3];
  JobError error_ = JobError::kNone;

  // Raw output: one iMCU row of every component.
  std::vector<uint8_t> rawData_;
  std::vector<JSAMPROW> rawRows_;
  JSAMPARRAY rawImage_[3] = {};
  int rawLines_ = 0;      // luma rows per iMCU row
  int chromaDivY_ = 1;    // luma rows per chroma row in the raw output
  int loadedBase_ = 0, loadedEnd_ = 0;
  // Chroma halved by averaging (the caller's layout is coarser than
  // libjpeg's on that axis): the raw chroma row after the current one, its
  // absolute index, and the raw chroma's last real column and row.
  bool averageX_ = false, averageY_ = false;
  const uint8_t *nextChroma_[3] = {};
  int chromaRow_ = 0, chromaLastCol_ = 0, chromaLastRow_ = 0, realChromaCols_ = 0;

  // Scanline output.
  std::vector<uint8_t> scanRow_;
  std::vector<uint8_t> rgbRow_;
  int nextScanRow_ = 0;
};

}  // namespace zrjpeg
