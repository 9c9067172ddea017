#include "tiff_reader.h"

#include "raster_rows.h"
#include "tiff_structure.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace zrtiff {

const char *StatusName(Status s) {
  switch (s) {
    case Status::kOk: return "ok";
    case Status::kNotTiff: return "not a TIFF file";
    case Status::kNoPage: return "no such page";
    case Status::kTooLarge: return "page too large";
    case Status::kBadData: return "damaged or truncated data";
    case Status::kOutOfMemory: return "out of memory";
  }
  return "?";
}

uint64_t DeliveredBytes(uint32_t width, uint32_t height) { return zr::DibRowBytes(24, width) * height; }

namespace {

// libtiff reports through handlers; ours keep everything off the terminal.
int QuietHandler(TIFF *, void *, const char *, const char *, va_list) { return 1; }
void QuietGlobalHandler(const char *, const char *, va_list) {}

void InstallGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(QuietGlobalHandler);
    TIFFSetWarningHandler(QuietGlobalHandler);
  });
}

tmsize_t ReadProc(thandle_t h, void *buffer, tmsize_t n) {
  if (n <= 0) return 0;
  return static_cast<tmsize_t>(static_cast<ZrByteSource *>(h)->Read(buffer, static_cast<size_t>(n)));
}
tmsize_t WriteProc(thandle_t, void *, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto *src = static_cast<ZrByteSource *>(h);
  uint64_t base = whence == SEEK_CUR ? src->Tell() : whence == SEEK_END ? src->Size() : 0;
  uint64_t target = base + offset;
  src->Seek(target);
  return target;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<ZrByteSource *>(h)->Size(); }
int MapProc(thandle_t, void **, toff_t *) { return 0; }
void UnmapProc(thandle_t, void *, toff_t) {}

struct TiffCloser {
  void operator()(TIFF *t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle Open(ZrByteSource &src) {
  InstallGlobalHandlers();
  // libtiff reads its header from wherever the source stands.
  src.Seek(0);
  TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts, QuietHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, QuietHandler, nullptr);
  // No single allocation inside libtiff beyond what a capped page needs.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(zr::CapsOf(zr::PictureFormat::kTiff).maxPixels * 4));
  // "m": no memory mapping; everything goes through the read procedure.
  TIFF *t = TIFFClientOpenExt("page", "rm", &src, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, opts);
  TIFFOpenOptionsFree(opts);
  return TiffHandle(t);
}

bool PageSize(TIFF *t, uint32_t *w, uint32_t *h) {
  *w = *h = 0;
  return TIFFGetField(t, TIFFTAG_IMAGEWIDTH, w) == 1 && TIFFGetField(t, TIFFTAG_IMAGELENGTH, h) == 1;
}

bool WithinCaps(uint32_t w, uint32_t h) {
  return zr::WithinCaps(zr::PictureFormat::kTiff, w, h);
}

// Turns the raster into 24-bit DIB rows in place. Output row y starts at
// y x stride, input row y at y x 4w: from the row where the output row ends
// before its input row begins, rows convert straight; the first few rows,
// which overlap their own input, go through a copy of it.
void RasterToBgr(uint8_t *buffer, uint32_t w, uint32_t h) {
  const uint64_t stride = zr::DibRowBytes(24, w);
  const uint64_t in = uint64_t(w) * 4;
  std::vector<uint8_t> copy;
  for (uint64_t y = 0; y < h; ++y) {
    const uint8_t *src = buffer + y * in;
    uint8_t *dst = buffer + y * stride;
    if (y * stride + stride > y * in) {
      copy.assign(src, src + in);
      src = copy.data();
    }
    RasterRowToBgr(src, dst, w);
    // Row padding.
    for (uint64_t i = uint64_t(w) * 3; i < stride; ++i) dst[i] = 0;
  }
}

// The directory chain as the readers see it: a chain that loops back or
// leaves the file is damaged.
Status ReadChain(ZrByteSource &src, std::vector<uint64_t> *directories) {
  switch (ReadDirectoryChain(src, kMaxPages, directories)) {
    case ChainStatus::kOk: return Status::kOk;
    case ChainStatus::kNotTiff: return Status::kNotTiff;
    case ChainStatus::kLoop:
    case ChainStatus::kBadDirectory: break;
  }
  return Status::kBadData;
}

}  // namespace

Status ReadPageInfo(ZrByteSource &src, PageInfo *out) {
  *out = PageInfo();
  // A chain that points back into itself is a damaged file, not a shorter
  // one: refuse it rather than count what comes before the loop.
  std::vector<uint64_t> directories;
  const Status chain = ReadChain(src, &directories);
  if (chain != Status::kOk) return chain;
  TiffHandle t = Open(src);
  if (!t) return Status::kNotTiff;
  int pages = 0;
  uint64_t largest = 0;
  do {
    uint32_t w = 0, h = 0;
    if (PageSize(t.get(), &w, &h)) largest = std::max(largest, DeliveredBytes(w, h));
    ++pages;
    // TIFFReadDirectory refuses a directory already seen, so a loop ends here.
  } while (pages < kMaxPages && TIFFReadDirectory(t.get()) == 1);
  out->pageCount = pages;
  out->largestBytes = largest;
  return largest > 0 ? Status::kOk : Status::kBadData;
}

namespace {

// The checks every page read makes before it decodes: the directory chain
// and the page's strips or tiles inside the file, the page's size within
// the caps, and a kind libtiff can read as RGBA. On success *t stands at
// the page's directory.
Status OpenPage(ZrByteSource &src, int index, TiffHandle *t, uint32_t *w, uint32_t *h) {
  if (index < 0 || index >= kMaxPages) return Status::kNoPage;
  // Strips or tiles said to reach past the end of the file mean lost data
  // (libtiff would quietly recompute their sizes and show a guess).
  std::vector<uint64_t> directories;
  const Status chain = ReadChain(src, &directories);
  if (chain != Status::kOk) return chain;
  if (int(directories.size()) <= index) return Status::kNoPage;
  if (!SegmentsInsideFile(src, directories[size_t(index)])) return Status::kBadData;
  *t = Open(src);
  if (!*t) return Status::kNotTiff;
  if (index > 0 && TIFFSetDirectory(t->get(), static_cast<tdir_t>(index)) != 1) return Status::kNoPage;
  if (!PageSize(t->get(), w, h)) return Status::kBadData;
  if (!WithinCaps(*w, *h)) return Status::kTooLarge;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(t->get(), message)) return Status::kBadData;
  return Status::kOk;
}

}  // namespace

uint64_t PageBufferBytes(uint32_t width, uint32_t height) { return uint64_t(width) * height * 4; }

Status ReadPageSize(ZrByteSource &src, int index, int *width, int *height) {
  TiffHandle t;
  uint32_t w = 0, h = 0;
  const Status opened = OpenPage(src, index, &t, &w, &h);
  if (opened != Status::kOk) return opened;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return Status::kOk;
}

Status ReadPage(ZrByteSource &src, int index, Page *out, Block *spare) {
  *out = Page();
  TiffHandle t;
  uint32_t w = 0, h = 0;
  const Status opened = OpenPage(src, index, &t, &w, &h);
  if (opened != Status::kOk) return opened;
  // libtiff's raster is four bytes a pixel, turned into the delivered rows
  // in place. A spare block that is large enough is used instead of fresh
  // pages.
  const uint64_t bytes = PageBufferBytes(w, h);
  Block buffer;
  if (spare && spare->data && spare->bytes >= bytes) {
    buffer = std::move(*spare);
  } else {
    if (spare) *spare = Block();
    buffer.data.reset(new (std::nothrow) uint8_t[bytes]);
    buffer.bytes = bytes;
  }
  if (!buffer.data) return Status::kOutOfMemory;
  // Stop at the first damaged strip or tile rather than show a partial page.
  if (!TIFFReadRGBAImageOriented(t.get(), w, h, reinterpret_cast<uint32_t *>(buffer.data.get()),
                                 ORIENTATION_TOPLEFT, 1))
    return Status::kBadData;
  RasterToBgr(buffer.data.get(), w, h);
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->pixels = std::move(buffer.data);
  out->bytes = buffer.bytes;
  return Status::kOk;
}

namespace {

// What remains of each tag's transform after libtiff's reader at top-left:
// it mirrors by the tag's row and column order (5 like 1, 6 like 2, 7
// like 3, 8 like 4), so the remaining map is the tag's map after undoing
// that mirror: 6 (turned right) after a mirror is transverse (7), 7
// (transverse) after a half turn is a transposition (5), 8 (turned left)
// after a flip is transverse again.
constexpr int kRemaining[9] = {1, 1, 1, 1, 1, 5, 7, 5, 7};

}  // namespace

Status ReadPageOrientation(ZrByteSource &src, int index, int *orientation) {
  *orientation = 1;
  if (index < 0 || index >= kMaxPages) return Status::kNoPage;
  std::vector<uint64_t> directories;
  const Status chain = ReadChain(src, &directories);
  if (chain != Status::kOk) return chain;
  if (int(directories.size()) <= index) return Status::kNoPage;
  TiffHandle t = Open(src);
  if (!t) return Status::kNotTiff;
  if (index > 0 && TIFFSetDirectory(t.get(), static_cast<tdir_t>(index)) != 1) return Status::kNoPage;
  uint16_t tag = ORIENTATION_TOPLEFT;
  if (TIFFGetField(t.get(), TIFFTAG_ORIENTATION, &tag) != 1 || tag < 1 || tag > 8) tag = ORIENTATION_TOPLEFT;
  *orientation = kRemaining[tag];
  return Status::kOk;
}

}  // namespace zrtiff
