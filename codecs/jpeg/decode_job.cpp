/*
 * Turns one opened JPEG into rows of caller-owned planes. Start checks the request, configures and
 * starts libjpeg, works out the plane sizes and builds the column tables. DeliverUntil then
 * advances done_ row by row, fetching a source row and gathering it into the planes, or letting
 * libjpeg write there directly. Whole grey and YCbCr pictures take raw iMCU rows, while regions
 * and colour-plane pictures take scanlines. Padding rows below the picture are copied from its
 * last row. Start must succeed before delivery, and both need the same session.
 */
#include "decode_job.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zrjpeg {

namespace {

int RoundUp16(int v) { return (v + 15) & ~15; }
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Read once per job, in SetUpRaw, so a change affects jobs started afterwards and not one already
// running.
std::atomic<bool> gRowGatherOnly{false};

}  // namespace

void UseRowGatherOnly(bool gatherOnly) { gRowGatherOnly = gatherOnly; }

bool LayoutOfColourType(int32_t colourType, TargetLayout *layout) {
  const ZrJpegLayout l = JpegLayoutOf(colourType);
  if (!l.known) return false;
  *layout = TargetLayout{l.colourPlanes, l.divX, l.divY};
  return true;
}

int32_t ColourTypeOf(const TargetLayout &layout) {
  // Colour planes are never subsampled.
  if (layout.colourPlanes) return kZrRgbPlanes;
  return JpegColourTypeOf(ZrJpegLayout{true, false, layout.divX, layout.divY});
}

// The chroma divisions leave no remainder as long as divX and divY divide 16. A 100 x 50 picture
// with both at 2 gets 112 x 64 luma and 56 x 32 chroma.
PlaneGeometry WholePictureGeometry(int width, int height, const TargetLayout &layout) {
  PlaneGeometry g;
  int c0 = RoundUp16(width), r0 = RoundUp16(height);
  g.cols[0] = c0;
  g.rows[0] = r0;
  for (int p = 1; p < 3; ++p) {
    g.cols[p] = layout.colourPlanes ? c0 : c0 / layout.divX;
    g.rows[p] = layout.colourPlanes ? r0 : r0 / layout.divY;
  }
  return g;
}

PlaneGeometry RegionGeometry(int width, int height, const TargetLayout &layout) {
  PlaneGeometry g;
  g.cols[0] = width;
  g.rows[0] = height;
  for (int p = 1; p < 3; ++p) {
    g.cols[p] = layout.colourPlanes ? width : CeilDiv(width, layout.divX);
    g.rows[p] = layout.colourPlanes ? height : CeilDiv(height, layout.divY);
  }
  return g;
}

bool DecodeJob::Start(JpegSession &session, const JobRequest &request) {
  req_ = request;
  error_ = JobError::kNone;
  done_ = 0;
  const HeaderSummary &h = session.Header();
  jpeg_decompress_struct *c = session.Cinfo();
  const TargetLayout &t = req_.layout;
  // A grey picture passes with either layout, as its samples can fill three colour planes or luma
  // beside neutral chroma. The other kinds must match the layout.
  if (!session.HasHeader() || (h.kind == PictureKind::kColourPlanes && !t.colourPlanes) ||
      (h.kind == PictureKind::kYuv && t.colourPlanes)) {
    error_ = JobError::kBadRequest;
    return false;
  }
  if (req_.region) {
    const RECT &r = req_.rect;
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > h.width ||
        r.bottom > h.height) {
      error_ = JobError::kBadRequest;
      return false;
    }
  }
  if (!session.BeginDecode()) {
    error_ = JobError::kDecode;
    return false;
  }
  grey_ = h.kind == PictureKind::kGrey;
  // Raw planes cannot be cropped or skipped (libjpeg allows that only for
  // scanline output), so regions go through scanlines in YCbCr, which is
  // the same samples with the chroma repeated (no smoothing upsampler).
  raw_ = !req_.region && h.kind != PictureKind::kColourPlanes;
  int dct = req_.region ? 1 : kDctScales[DctScaleIndex(req_.divisor)];
  // The part of the divisor that DCT scaling cannot give: 32 becomes a 1/8 decode with every 4th
  // row and column taken, while 8 leaves a step of 1.
  f_ = req_.region ? 1 : std::max(1, req_.divisor / dct);
  // These fields have to be set before jpeg_start_decompress, which fixes the output size and
  // picks its processing steps from them.
  c->scale_num = 1;
  c->scale_denom = static_cast<unsigned>(dct);
  c->raw_data_out = raw_;
  c->do_fancy_upsampling = FALSE;
  c->dct_method = JDCT_ISLOW;
  if (grey_) {
    c->out_color_space = JCS_GRAYSCALE;
  } else if (h.kind == PictureKind::kYuv) {
    c->out_color_space = JCS_YCbCr;
  } else {
    // libjpeg turns YCCK into CMYK but not into RGB, so both four-component spaces come out as
    // CMYK and FetchScan converts each row.
    c->out_color_space = (h.colourSpace == JCS_CMYK || h.colourSpace == JCS_YCCK) ? JCS_CMYK : JCS_RGB;
  }
  cmyk_ = c->out_color_space == JCS_CMYK;
  inverted_ = h.adobeInverted;
  if (!session.Guarded([&] { jpeg_start_decompress(c); })) {
    error_ = session.LastError() == SessionError::kOutOfMemory ? JobError::kOutOfMemory : JobError::kDecode;
    return false;
  }
  int pixelOffset = 0;
  if (req_.region) {
    outW_ = req_.rect.right - req_.rect.left;
    outH_ = req_.rect.bottom - req_.rect.top;
    rowBase_ = req_.rect.top;
    geom_ = RegionGeometry(outW_, outH_, t);
    JDIMENSION xoff = static_cast<JDIMENSION>(req_.rect.left), width = static_cast<JDIMENSION>(outW_);
    // libjpeg may move the left edge back to an iMCU boundary and widen the crop to match. With
    // left at 21 and 16-pixel iMCUs, xoff becomes 16 and pixelOffset 5, which the column tables
    // add back. It also updates output_width, so SetUpScan has to run after this.
    if (!session.Guarded([&] { jpeg_crop_scanline(c, &xoff, &width); })) {
      error_ = JobError::kDecode;
      return false;
    }
    pixelOffset = req_.rect.left - static_cast<int>(xoff);
  } else {
    // A width of 1000 at divisor 16 gives 125 from the DCT and 63 after the step of 2; the last
    // column then reads source column 124, which still exists.
    outW_ = CeilDiv(static_cast<int>(c->output_width), f_);
    outH_ = CeilDiv(static_cast<int>(c->output_height), f_);
    rowBase_ = 0;
    geom_ = WholePictureGeometry(outW_, outH_, t);
  }
  rows_ = geom_.rows[0];
  if (!CheckPlanes(geom_)) {
    error_ = JobError::kBadRequest;
    session.Abort();
    return false;
  }
  bool ok = raw_ ? SetUpRaw(c) : SetUpScan(c, pixelOffset);
  if (!ok) session.Abort();
  return ok;
}

// Strides are checked against padded widths, since the padding is written too: 100 columns of a
// whole picture need a luma stride of at least 112. The descriptor's row counts are not checked,
// so the caller must provide geom_.rows of each plane.
bool DecodeJob::CheckPlanes(const PlaneGeometry &g) {
  for (int p = 0; p < 3; ++p) {
    if (!req_.planes.plane[p] || req_.planes.stride[p] < g.cols[p]) return false;
  }
  return true;
}

// Uses rawLines_ and chromaDivY_, so SetUpRaw must have set them for this job.
bool DecodeJob::RawFitsPlanes(const jpeg_decompress_struct *c, int rawDivX) const {
  const TargetLayout &t = req_.layout;
  if (f_ != 1 || t.colourPlanes) return false;
  if (!grey_ && (t.divX != rawDivX || t.divY != chromaDivY_)) return false;
  const int lumaRows = static_cast<int>(c->total_iMCU_rows) * rawLines_;
  for (int ci = 0; ci < c->num_components; ++ci) {
    const jpeg_component_info &comp = c->comp_info[ci];
    // libjpeg writes whole blocks and whole iMCU rows, past the picture's edge. With a vertical
    // factor of 4 a full-size iMCU row is 32 luma rows, so a height of 40 needs 64 rows while the
    // plane has 48, and the job gathers instead.
    const int64_t written = int64_t(comp.width_in_blocks) * comp.DCT_scaled_size;
    const int64_t rows = int64_t(c->total_iMCU_rows) * comp.v_samp_factor * comp.DCT_scaled_size;
    if (written > req_.planes.stride[ci] || rows > geom_.rows[ci]) return false;
  }
  return lumaRows <= geom_.rows[0];
}

bool DecodeJob::SetUpRaw(jpeg_decompress_struct *c) {
  const int n = c->num_components;
  size_t bytes = 0, rowCount = 0;
  for (int ci = 0; ci < n; ++ci) {
    const jpeg_component_info &comp = c->comp_info[ci];
    size_t width = (static_cast<size_t>(comp.width_in_blocks) + c->max_h_samp_factor) * comp.DCT_scaled_size;
    size_t rows = static_cast<size_t>(comp.v_samp_factor) * comp.DCT_scaled_size;
    bytes += width * rows;
    rowCount += rows;
  }
  // rawImage_ will point into this vector, so it gets its full size before any address is taken
  // and must not grow during the job.
  rawRows_.resize(rowCount);
  rawLines_ = c->max_v_samp_factor * c->min_DCT_scaled_size;
  // libjpeg's layout on each axis, against the caller's.
  int rawDivX = 1;
  chromaDivY_ = 1;
  if (!grey_) {
    const jpeg_component_info *comp = c->comp_info;
    // At full size 4:2:0 gives (2 * 8) / (1 * 8) = 2. At half size libjpeg may keep 8-sample
    // chroma blocks beside 4-sample luma ones, which gives (2 * 4) / (1 * 8) = 1.
    rawDivX = (comp[0].h_samp_factor * comp[0].DCT_scaled_size) / (comp[1].h_samp_factor * comp[1].DCT_scaled_size);
    chromaDivY_ = (comp[0].v_samp_factor * comp[0].DCT_scaled_size) / (comp[1].v_samp_factor * comp[1].DCT_scaled_size);
    if (rawDivX < 1 || chromaDivY_ < 1) return false;
  }
  // Where libjpeg's rows are the planes' rows, it writes them there itself
  // and no row buffer is needed.
  inPlace_ = !gRowGatherOnly && RawFitsPlanes(c, rawDivX);
  rawData_.assign(inPlace_ ? 0 : bytes, 0);
  size_t at = 0, row = 0;
  for (int ci = 0; ci < n; ++ci) {
    const jpeg_component_info &comp = c->comp_info[ci];
    size_t width = (static_cast<size_t>(comp.width_in_blocks) + c->max_h_samp_factor) * comp.DCT_scaled_size;
    size_t rows = static_cast<size_t>(comp.v_samp_factor) * comp.DCT_scaled_size;
    rawImage_[ci] = &rawRows_[row];
    if (!inPlace_)
      for (size_t r = 0; r < rows; ++r) rawRows_[row + r] = &rawData_[at + r * width];
    at += width * rows;
    row += rows;
  }
  loadedBase_ = loadedEnd_ = 0;
  const TargetLayout &t = req_.layout;
  table_[0].Build(geom_.cols[0], outW_ - 1, f_, 1, 1, 0);
  if (grey_) {
    chromaDivY_ = 1;
    if (t.colourPlanes) table_[1] = table_[2] = table_[0];
    return true;
  }
  const jpeg_component_info *comp = c->comp_info;
  // Target chroma column cx sits on luma column cx * divX of the output,
  // which is source luma column cx * divX * f and raw chroma column
  // cx * divX * f / rawDivX. The same mapping re-lays the chroma when the
  // caller asked for another subsampling than libjpeg delivers.
  table_[1].Build(geom_.cols[1], (outW_ - 1) / t.divX, t.divX * f_, rawDivX, 1, 0);
  table_[2] = table_[1];
  // Where the caller's chroma is half of libjpeg's on an axis (a 4:2:0
  // picture asked for as 4:2:0 at a reduced scale, where libjpeg enlarges
  // the chroma by IDCT scaling), each sample is the mean of the two or
  // four it covers rather than one of them. The raw chroma rows of an
  // iMCU row come in even numbers there, so a row's pair is at hand.
  const int chromaRowsPerIMCU = comp[1].v_samp_factor * comp[1].DCT_scaled_size;
  averageX_ = f_ == 1 && t.divX == 2 && rawDivX == 1;
  averageY_ = f_ == 1 && t.divY == 2 && chromaDivY_ == 1 && chromaRowsPerIMCU % 2 == 0 &&
              (averageX_ || t.divX == rawDivX);
  chromaLastCol_ = static_cast<int>(comp[1].downsampled_width) - 1;
  chromaLastRow_ = static_cast<int>(comp[1].downsampled_height) - 1;
  // Counts a half-covered last column: a width of 101 at divX 2 has 51 real chroma columns, and
  // the rest is padding.
  realChromaCols_ = (outW_ - 1) / t.divX + 1;
  return true;
}

bool DecodeJob::SetUpScan(jpeg_decompress_struct *c, int pixelOffset) {
  const int width = static_cast<int>(c->output_width);
  scanRow_.assign(static_cast<size_t>(width) * c->output_components, 0);
  if (cmyk_) rgbRow_.assign(static_cast<size_t>(width) * 3, 0);
  nextScanRow_ = 0;
  const TargetLayout &t = req_.layout;
  const int pixel = grey_ ? 1 : 3;
  // Offsets count bytes in an interleaved row: with three components a pixelOffset of 5 starts at
  // byte 15, and the tables below add 1 and 2.
  table_[0].Build(geom_.cols[0], outW_ - 1, f_, 1, pixel, pixel * pixelOffset);
  if (grey_) {
    if (t.colourPlanes) table_[1] = table_[2] = table_[0];
  } else if (t.colourPlanes) {
    table_[1].Build(geom_.cols[1], outW_ - 1, f_, 1, 3, 3 * pixelOffset + 1);
    table_[2].Build(geom_.cols[2], outW_ - 1, f_, 1, 3, 3 * pixelOffset + 2);
  } else {
    // Interleaved YCbCr whose chroma was repeated to full size: chroma
    // column cx takes the sample of luma column cx * divX.
    table_[1].Build(geom_.cols[1], (outW_ - 1) / t.divX, t.divX * f_, 1, 3, 3 * pixelOffset + 1);
    table_[2].Build(geom_.cols[2], (outW_ - 1) / t.divX, t.divX * f_, 1, 3, 3 * pixelOffset + 2);
  }
  return true;
}

bool DecodeJob::DeliverUntil(JpegSession &session, int row) {
  const int end = std::min(row, rows_);
  // Returns before touching the session, which the final delivery has already aborted.
  if (done_ >= end) return true;
  jpeg_decompress_struct *c = session.Cinfo();
  // Kept outside the lambda because a fetch can come up short without an error that Guarded
  // reports; both cases end the job.
  bool fetched = true;
  bool ok = session.Guarded([&] {
    for (; done_ < end; ++done_) {
      if (done_ >= outH_) {
        PadRow(done_);
        continue;
      }
      if (inPlace_) {
        fetched = FetchInPlace(c, done_);
        if (!fetched) return;
        FinishInPlaceRow(done_);
        continue;
      }
      const uint8_t *rows[3];
      int src = rowBase_ + done_ * f_;
      fetched = raw_ ? FetchRaw(c, src, rows) : FetchScan(c, src, rows);
      if (!fetched) return;
      DeliverRow(done_, rows);
    }
  });
  if (!ok || !fetched) {
    error_ = session.LastError() == SessionError::kOutOfMemory ? JobError::kOutOfMemory : JobError::kDecode;
    session.Abort();
    return false;
  }
  // Rows below the last one needed (subsampling, regions) are never decoded.
  if (Finished()) session.Abort();
  return true;
}

bool DecodeJob::FetchRaw(jpeg_decompress_struct *c, int srcRow, const uint8_t *rows[3]) {
  // Raw rows cannot be skipped, so the loop reads through the iMCU rows in between. At 1/8 scale
  // without vertical subsampling one holds a single line, and a step of 4 takes four reads per
  // row.
  while (srcRow >= loadedEnd_) {
    if (jpeg_read_raw_data(c, rawImage_, static_cast<JDIMENSION>(rawLines_)) == 0) return false;
    loadedBase_ = loadedEnd_;
    loadedEnd_ += rawLines_;
  }
  // The buffers hold just the current iMCU row, so the returned pointers are good until the next
  // read.
  int local = srcRow - loadedBase_;
  rows[0] = rawImage_[0][local];
  if (grey_) {
    rows[1] = rows[2] = rows[0];
  } else {
    int chroma = local / chromaDivY_;
    rows[1] = rawImage_[1][chroma];
    rows[2] = rawImage_[2][chroma];
    if (averageY_ && chroma % 2 == 0) {
      // Target chroma rows sit on even rows; their pair is in this iMCU row.
      chromaRow_ = srcRow / chromaDivY_;
      nextChroma_[1] = rawImage_[1][chroma + 1];
      nextChroma_[2] = rawImage_[2][chroma + 1];
    }
  }
  return true;
}

bool DecodeJob::FetchInPlace(jpeg_decompress_struct *c, int y) {
  const ZrJpegPlanes &d = req_.planes;
  const int components = grey_ ? 1 : 3;
  while (y >= loadedEnd_) {
    // This iMCU row's rows of every component, in the planes.
    for (int ci = 0; ci < components; ++ci) {
      const jpeg_component_info &comp = c->comp_info[ci];
      const int rows = comp.v_samp_factor * comp.DCT_scaled_size;
      // The iMCU index times this component's rows: with 32 luma rows loaded at 16 per iMCU row, a
      // component of 8 rows continues at plane row 16.
      const size_t first = static_cast<size_t>(loadedEnd_ / rawLines_) * rows;
      // Only the row pointers move. libjpeg fills the whole iMCU row, so plane rows past
      // RowsDone() may already hold data.
      for (int r = 0; r < rows; ++r) rawImage_[ci][r] = d.plane[ci] + (first + r) * d.stride[ci];
    }
    if (jpeg_read_raw_data(c, rawImage_, static_cast<JDIMENSION>(rawLines_)) == 0) return false;
    loadedBase_ = loadedEnd_;
    loadedEnd_ += rawLines_;
  }
  return true;
}

void DecodeJob::FinishInPlaceRow(int y) {
  const ZrJpegPlanes &d = req_.planes;
  // Columns past the picture repeat its last one, as the gather does.
  auto repeatEdge = [](uint8_t *row, int real, int count) {
    if (count > real) std::memset(row + real, row[real - 1], static_cast<size_t>(count - real));
  };
  repeatEdge(d.plane[0] + static_cast<size_t>(y) * d.stride[0], outW_, geom_.cols[0]);
  const TargetLayout &t = req_.layout;
  if (y % t.divY != 0) return;
  const size_t cy = static_cast<size_t>(y / t.divY);
  for (int p = 1; p < 3; ++p) {
    uint8_t *row = d.plane[p] + cy * d.stride[p];
    if (grey_)
      std::memset(row, 128, static_cast<size_t>(geom_.cols[p]));
    else
      repeatEdge(row, realChromaCols_, geom_.cols[p]);
  }
}

bool DecodeJob::FetchScan(jpeg_decompress_struct *c, int srcRow, const uint8_t *rows[3]) {
  // Rows must be asked for in rising order, as scanlines cannot be read again. A region with its
  // top at 40 skips 40 rows on its first fetch and none afterwards.
  if (srcRow > nextScanRow_) {
    nextScanRow_ += static_cast<int>(jpeg_skip_scanlines(c, static_cast<JDIMENSION>(srcRow - nextScanRow_)));
    if (nextScanRow_ != srcRow) return false;
  }
  JSAMPROW p = scanRow_.data();
  if (jpeg_read_scanlines(c, &p, 1) != 1) return false;
  ++nextScanRow_;
  const uint8_t *r = scanRow_.data();
  if (cmyk_) {
    CmykToRgbRow(rgbRow_.data(), scanRow_.data(), static_cast<int>(c->output_width), inverted_);
    r = rgbRow_.data();
  }
  rows[0] = rows[1] = rows[2] = r;
  return true;
}

void DecodeJob::DeliverRow(int y, const uint8_t *rows[3]) {
  const ZrJpegPlanes &d = req_.planes;
  GatherRow(d.plane[0] + static_cast<size_t>(y) * d.stride[0], rows[0], table_[0]);
  const TargetLayout &t = req_.layout;
  if (t.colourPlanes) {
    GatherRow(d.plane[1] + static_cast<size_t>(y) * d.stride[1], rows[1], table_[1]);
    GatherRow(d.plane[2] + static_cast<size_t>(y) * d.stride[2], rows[2], table_[2]);
    return;
  }
  if (y % t.divY != 0) return;
  size_t cy = static_cast<size_t>(y / t.divY);
  for (int p = 1; p < 3; ++p) {
    uint8_t *dst = d.plane[p] + cy * d.stride[p];
    if (grey_) {
      std::memset(dst, 128, static_cast<size_t>(geom_.cols[p]));
    } else if (raw_ && (averageX_ || averageY_)) {
      const uint8_t *second = nullptr;
      // With 5 real chroma rows, row 4 pairs with itself, because row 5 holds only padding.
      if (averageY_) second = chromaRow_ + 1 <= chromaLastRow_ ? nextChroma_[p] : rows[p];
      AverageChromaRow(dst, realChromaCols_, geom_.cols[p], rows[p], second, chromaLastCol_, averageX_);
    } else {
      GatherRow(dst, rows[p], table_[p]);
    }
  }
}

// Rows below the picture in the 16-aligned planes repeat the last one, so
// that a filter reading past the edge sees the picture's edge.
void DecodeJob::PadRow(int y) {
  const ZrJpegPlanes &d = req_.planes;
  auto copyRow = [&](int p, int from, int to) {
    std::memcpy(d.plane[p] + static_cast<size_t>(to) * d.stride[p],
                d.plane[p] + static_cast<size_t>(from) * d.stride[p], static_cast<size_t>(geom_.cols[p]));
  };
  // Copies from the plane itself, so rows delivered by earlier calls must still be there,
  // unchanged.
  copyRow(0, outH_ - 1, y);
  const TargetLayout &t = req_.layout;
  if (t.colourPlanes) {
    copyRow(1, outH_ - 1, y);
    copyRow(2, outH_ - 1, y);
    return;
  }
  if (y % t.divY != 0) return;
  // A height of 50 at divY 2 has its last real chroma row at 24, so luma row 50 copies it to row
  // 25.
  int cy = y / t.divY, last = (outH_ - 1) / t.divY;
  if (cy > last && cy < geom_.rows[1]) {
    copyRow(1, last, cy);
    copyRow(2, last, cy);
  }
}

}  // namespace zrjpeg
