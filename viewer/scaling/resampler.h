// CResampler: turns a decoded JPEG picture (three 8-bit planes, luma plus
// two chroma planes in one of four subsampling layouts, or three
// full-resolution colour planes) into the RGB565 pixels of the photo's
// display buffer at the size it is shown.
//
// Two qualities. The fast path maps every target pixel to one source pixel
// and can be fed band by band while a picture is still decoding. The
// filtered path is for a finished picture shown smaller than its source; the
// filter follows the reduction ratio: bilinear (mode 0), five bilinear
// samples averaged (mode 1), or a box average (modes 3 and 4, at most
// fifteen by fifteen taps). All per-pixel work is integer arithmetic on
// tables built by Setup with 10-bit weights; doubles appear only there.
//
// Output: 16-bit pixels, rows of `evenWidth` pixels (2 x evenWidth bytes),
// two pixels per 32-bit little-endian word with the left one in the low
// half. Colour type 34 writes 24-bit blue, green, red pixels instead, rows
// at the bitmap row length of the target width.
#pragma once

#include <cstdint>
#include <memory>

class CResampler {
 public:
  CResampler() = default;
  virtual ~CResampler();
  CResampler(const CResampler &) = delete;
  CResampler &operator=(const CResampler &) = delete;

  // Builds the index tables (and, when `filtered` is still true afterwards,
  // the weight tables of the chosen mode) for scaling a source region of
  // sourceW x sourceH to targetW x targetH into `output`, and clears the
  // first 2 x targetW x targetH bytes of the output. Always returns 1. The
  // caller sets `filtered` right before each call.
  int Setup(int32_t sourceW, int32_t sourceH, int32_t targetW, int32_t targetH, void *output);

  // Scales the planes (each positioned at the region's top-left pixel;
  // stride1 serves planes 1 and 2) into the output. Filtered: only once all
  // source rows are present (startRow + rowCount >= source height), result
  // 0. Band mode: converts the target rows whose source rows have arrived
  // and returns the last one (0 when none). Colour type 34: 24-bit copy,
  // result 0. Any other colour type writes nothing and returns 0.
  int32_t Resample(int32_t colourType, const uint8_t *plane0, const uint8_t *plane1, const uint8_t *plane2,
                   int32_t stride0, int32_t stride1, int32_t startRow, int32_t rowCount);

  void FreeTables();

  // Band mode: the first target row a band whose source rows start at
  // startRow writes (the lowest row whose row index is at least startRow),
  // targetHeight when there is none. With Resample's result it names the
  // rows the band changed.
  int32_t BandFirstRow(int32_t startRow) const;

  // Filtered chroma is sampled with the luma tables at half the target
  // index, so along a halved axis it reads one sample past the region's
  // last half-resolution one (even target sizes). A region that ends at
  // the right and bottom edge of a chroma plane of `columns` x `rows`
  // samples (stride = columns) therefore reads one row below the plane
  // and, on that row, one sample past its end: the plane's block needs
  // this many bytes.
  static uint64_t PaddedPlaneBytes(uint64_t columns, uint64_t rows) { return columns * (rows + 1) + 1; }

  // The row kernels every resampler of the process runs: the best the
  // processor offers (AVX2 where the build and the processor have it; the
  // default) or the portable ones. Both give the same pixels; tests pin
  // each to the plain model.
  enum class Kernels { kBest, kPortable };
  static void UseKernels(Kernels kernels);
  static bool Avx2Available();
  // The box filter's division of a sum x (at most 255 n) by its tap count
  // n (1..225), as a multiply and shift: true when it equals x / n.
  static bool DividesExactly(uint32_t x, int32_t n);

  // Int32 values per weight-table entry: 3 in mode 0, 15 in modes 1, 3, 4.
  static int32_t EntrySize(int32_t mode) { return mode == 0 ? 3 : 15; }
  bool HasWeightTables() const { return columnWeights != nullptr; }

  // ---- fields (the caller reads and writes `filtered`; tests read the rest)
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  int32_t evenWidth = 0;
  int32_t targetHeight = 0;
  std::unique_ptr<int32_t[]> columnIndex;   // evenWidth entries
  std::unique_ptr<int32_t[]> rowIndex;      // targetHeight entries
  std::unique_ptr<int32_t[]> columnWeights; // evenWidth entries of EntrySize(mode)
  std::unique_ptr<int32_t[]> rowWeights;    // targetHeight entries of EntrySize(mode)
  bool filtered = false;
  int32_t mode = 0;
  void *output = nullptr;
  // The target width as given (the 24-bit path writes exactly this many
  // pixels per row).
  int32_t targetWidth = 0;

  // The kernels: target rows first..last of the output, from the planes.
  // Chroma layouts: 444 full resolution, 422 half width, 440 half height,
  // 420 half width and height.
  void ScaleYuv444(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0, int32_t stride1,
                   int32_t first, int32_t last);
  void ScaleYuv422(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0, int32_t stride1,
                   int32_t first, int32_t last);
  void ScaleYuv440(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0, int32_t stride1,
                   int32_t first, int32_t last);
  void ScaleYuv420(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0, int32_t stride1,
                   int32_t first, int32_t last);

 private:
  void BuildWeightTables(double rX, double rY);
  void CopyRgbPlanes(const uint8_t *p0, const uint8_t *p1, const uint8_t *p2, int32_t stride0, int32_t stride1,
                     int32_t startRow, int32_t rowCount);
};
