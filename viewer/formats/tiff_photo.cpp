/*
 * Shows a TIFF page by page as 24-bit rows stored top first. ReadPageData has the codec decode a
 * page, TurnUpright replaces it by a turned copy if its orientation asks for that, and TakePage
 * makes it the current one and gives the old one back. Decode, NextFrame and GetThumbNail run that
 * chain in this order. The pixels lie either in the codec's memory, held by pageData_ and returned
 * through GiveBack, or in turnedPage_, which the photo owns. They change only under BufferLock.
 */
#include "formats/tiff_photo.h"

#include <algorithm>
#include <cstring>

#include "formats/orient_kernels.h"
#include "formats/orientation.h"
#include "lxviewer/lxviewer.h"
#include "photo/rotate_kernels.h"

namespace {

enum TiffEntry : size_t { kInit, kUninit, kProcess, kMemoryLenAndPage, kReleaseData };

constexpr int kPageDelay = 200;
constexpr uint64_t kHeaderReserve = 1064;  // header and a 256-entry colour table

int PathChars(LPCWSTR p) {
  int n = 0;
  while (n < MAX_PATH && p[n]) ++n;
  return n;
}

}  // namespace

CTiffPhoto::CTiffPhoto(HWND view) : CPhotoBase(view) {
  type = kPhotoTiff;
  abilities_.sequence = PhotoSequence::kPages;
  BindCodec();
}

// Close gives the page back through the library, and GiveBack does nothing once that is unloaded,
// so Free comes last.
CTiffPhoto::~CTiffPhoto() {
  StopLoad();
  Close();
  library_.Free();
}

int CTiffPhoto::BindCodec() {
  if (library_.IsLoaded()) return 1;
  return library_.Load(u"zrTiffDec.dll", {u"zrTiffDecInit", u"zrTiffDecUninit", u"zrTiffDecProcess",
                                          u"zrTiffDecGetMemoryLenAndPage", u"zrTiffReleaseData"})
             ? 1
             : 0;
}

// A 100 x 50 page counts as 300 * 50 + 1064 = 16064 bytes, the reserve being 40 for the header and
// 256 * 4 for the table.
uint64_t CTiffPhoto::PictureHeaderSize(uint32_t w, uint32_t h) { return zr::DibRowBytes(24, w) * uint64_t(h) + kHeaderReserve; }

bool CTiffPhoto::AnsiPath(char (&out)[MAX_PATH]) const {
  // Zeroed first because a conversion with an explicit length writes no terminator.
  std::memset(out, 0, sizeof out);
  const int chars = PathChars(path);
  if (chars == 0 || chars >= MAX_PATH) return false;
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, path, chars, out, chars, nullptr, &usedDefault);
  // Only paths with one byte for each character pass: a double-byte character makes the result too
  // long for chars bytes and the call returns 0, and one missing from the code page sets
  // usedDefault.
  return n == chars && !usedDefault;
}

void CTiffPhoto::GiveBack(uint8_t *data) {
  if (data && library_.IsLoaded()) library_.Entry<ZrTiffReleaseDataFn>(kReleaseData)(data);
}

// limitDivisor sets the share of available memory a page may need: with 1000 MB available, 5
// allows 200 MB. On success the caller has to give out->data back; on failure *out is empty.
uint32_t CTiffPhoto::ReadPageData(int page, uint64_t limitDivisor, ReadPage *out) {
  *out = ReadPage();
  if (!library_.IsLoaded()) return LX_E_FAIL;
  char ansi[MAX_PATH];
  if (!AnsiPath(ansi)) return LX_E_CANNOT_OPEN;
  int32_t count = 0;
  const int32_t need = library_.Entry<ZrTiffGetMemoryLenAndPageFn>(kMemoryLenAndPage)(ansi, &count);
  // Tested before the cast below, which would turn a negative size into a huge one.
  if (need <= 0) return LX_E_FAIL;
  if (static_cast<uint64_t>(need) > AvailableMemory() / limitDivisor) return LX_E_OUTOFMEMORY;
  pageCount_ = std::max(count, 1);

  ZrInput input = {ansi, static_cast<uint32_t>(std::strlen(ansi))};
  ZrTiffInfo info = {0, 0, page};
  uint8_t *data = nullptr;
  if (library_.Entry<ZrTiffProcessFn>(kProcess)(nullptr, &input, &data, &info) == kZrFailed || !data) {
    GiveBack(data);
    return LX_E_OUTOFMEMORY;
  }
  // The page's real size must be sane and within what the codec said it
  // needs, or the rows cannot be trusted to be there.
  if (!zr::WithinCaps(zr::PictureFormat::kTiff, info.width, info.height) ||
      zr::DibRowBytes(24, info.width) * uint64_t(info.height) > static_cast<uint64_t>(need) ||
      PictureHeaderSize(info.width, info.height) > AvailableMemory() / 4) {
    GiveBack(data);
    return LX_E_OUTOFMEMORY;
  }
  out->data = data;
  out->width = info.width;
  out->height = info.height;
  return LX_OK;
}

// Each doubtful case ends in 1, for which TurnUpright does nothing: orientation not honoured, no
// library, no such entry point or a value outside 1 to 8.
int32_t CTiffPhoto::PageOrientation(int page, const char *ansiPath) const {
  if (!HonoursOrientation() || !library_.IsLoaded()) return orient::kUpright;
  // Ours beside the device's entry points: a codec without it delivers
  // pages to be shown as they are.
  const auto get = library_.Lookup<ZrTiffGetOrientationFn>(u"zrTiffDecGetOrientation");
  return get ? orient::Valid(get(ansiPath, page)) : orient::kUpright;
}

// With value 6 a 4000 x 3000 page becomes 3000 x 4000, its rows 9000 bytes long instead of 12000.
uint32_t CTiffPhoto::TurnUpright(int page, uint64_t limitDivisor, ReadPage *read) {
  char ansi[MAX_PATH];
  const int32_t value = AnsiPath(ansi) ? PageOrientation(page, ansi) : orient::kUpright;
  if (value == orient::kUpright) return LX_OK;
  int32_t uw = 0, uh = 0;
  orient::UprightSize(value, read->width, read->height, &uw, &uh);
  // The turned copy is a second page: the same share of memory applies.
  const uint64_t bytes = zr::DibRowBytes(24, uw) * uint64_t(uh);
  ByteBlock turned;
  // The size is tested before the allocation. If any of the three steps fails, the codec's page is
  // given back and *read emptied, so callers have nothing to release.
  if (bytes > AvailableMemory() / limitDivisor || !turned.Allocate(bytes) ||
      !OrientSamples(read->data, zr::DibRowBytes(24, read->width), read->width, read->height, 3, orient::MapOf(value),
                     turned.get(), zr::DibRowBytes(24, uw))) {
    GiveBack(read->data);
    *read = ReadPage();
    return LX_E_OUTOFMEMORY;
  }
  // Released only now that the copy is complete; the null pointer then marks that the pixels are
  // in turned.
  GiveBack(read->data);
  read->data = nullptr;
  read->turned = std::move(turned);
  read->width = uw;
  read->height = uh;
  return LX_OK;
}

// Takes the page over in either case: on failure the codec's memory is given back here, and a
// turned block goes with the argument.
bool CTiffPhoto::TakePage(ReadPage page) {
  ByteBlock header;
  if (!header.Allocate(sizeof(BITMAPINFOHEADER))) {
    GiveBack(page.data);
    return false;
  }
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.get());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = page.width;
  h->biHeight = page.height;  // positive; the rows are top first all the same
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  h->biSizeImage = static_cast<DWORD>(zr::DibRowBytes(24, page.width) * uint64_t(page.height));
  BufferLock lock(this);
  // The old page is given back only now that the new one is in hand.
  GiveBack(pageData_);
  // At most one of these two holds pixels: an unturned page empties turnedPage_, and a turned one
  // clears pageData_.
  pageData_ = page.data;
  turnedPage_ = std::move(page.turned);
  pictureHeader_ = std::move(header);
  pictureHeaderSize_ = PictureHeaderSize(page.width, page.height);
  width = static_cast<uint32_t>(page.width);
  height = static_cast<uint32_t>(page.height);
  bitsPerPixel = 24;
  empty = false;
  return true;
}

uint32_t CTiffPhoto::Decode() {
  if (!library_.IsLoaded()) return LX_E_FAIL;
  pageIndex_ = 0;
  ReadPage page;
  uint32_t r = ReadPageData(0, 5, &page);
  if (r == LX_OK) r = TurnUpright(0, 5, &page);
  if (r != LX_OK) return r;
  if (!TakePage(std::move(page))) return LX_E_OUTOFMEMORY;
  if (!LayoutAndRender(1.0)) {
    Close();
    return LX_E_OUTOFMEMORY;
  }
  if (pageCount_ == 1) cycleDone = true;
  return LX_OK;
}

// A page that fails still counts as a step and returns 1, with the last good page staying on show.
// With 3 pages the calls after Decode give 1, 1 and then 0.
int CTiffPhoto::NextFrame() {
  if (pageIndex_ >= pageCount_ - 1) {
    cycleDone = true;
    return 0;
  }
  if (!library_.IsLoaded()) return 0;
  ++pageIndex_;
  ReadPage page;
  if (ReadPageData(pageIndex_, 4, &page) == LX_OK && TurnUpright(pageIndex_, 4, &page) == LX_OK) {
    // Held over both calls so that Render cannot meet the new page with the old buffer. TakePage
    // locks again inside, so the lock has to be re-entrant.
    BufferLock lock(this);
    if (TakePage(std::move(page))) LayoutAndRender(1.0);
  } else if (pageIndex_ >= pageCount_ - 1) {
    // The last page failed: the sequence has ended, on the page shown last.
    cycleDone = true;
  }
  return 1;
}

int CTiffPhoto::GetFrameDelay() { return pageCount_ < 2 ? 0 : kPageDelay; }

int CTiffPhoto::Close() {
  BufferLock lock(this);
  GiveBack(pageData_);
  pageData_ = nullptr;
  turnedPage_.Reset();
  pictureHeader_.Reset();
  empty = true;
  return 0;
}

int CTiffPhoto::PrepareBuffer() {
  BufferLock lock(this);
  // Dropped first, so that after an early return below Render finds no header and draws nothing.
  displayHeader.Reset();
  if (!pictureHeader_ || bufferWidth < 1 || bufferHeight < 1) return 0;
  if (pictureHeaderSize_ > AvailableMemory() / 4) return 0;
  const uint64_t imageBytes = zr::DibRowBytes(24, bufferWidth) * uint64_t(bufferHeight);
  if (imageBytes > UINT32_MAX) return 0;
  ByteBlock header;
  if (!header.Allocate(52)) return 0;
  std::memcpy(header.get(), pictureHeader_.get(), sizeof(BITMAPINFOHEADER));
  auto *h = reinterpret_cast<BITMAPINFOHEADER *>(header.get());
  h->biWidth = bufferWidth;
  h->biHeight = bufferHeight;  // positive, as for BMP; the rows are top first
  h->biSizeImage = static_cast<DWORD>(imageBytes);
  const uint64_t turned =
      rotation != 0 ? std::max(imageBytes, RotatedBytes(24, bufferWidth, bufferHeight, rotation)) : 0;
  return ReplaceBuffers(std::move(header), imageBytes, turned) ? 1 : 0;
}

int CTiffPhoto::Render() {
  BufferLock lock(this);
  if (empty || !PagePixels() || !pictureHeader_ || !displayHeader || !displayBuffer) return 0;
  const photo_frame::SourceRect rect =
      photo_frame::ClampSource(zoom, bufferWidth, bufferHeight, width, height, &sourceX, &sourceY);
  // true overrides the positive biHeight in the page's header, which would otherwise mean bottom
  // row first.
  photo_frame::StretchToDisplay(reinterpret_cast<const BITMAPINFOHEADER *>(pictureHeader_.get()), PagePixels(), true,
                                rect, Header(), bufferWidth, bufferHeight, displayBuffer.get(), displayBuffer.size());
  return 1;
}

HBITMAP CTiffPhoto::GetThumbNail(LPCWSTR filePath, int w, int h) {
  if (!photo_frame::ThumbnailSizeOk(zr::PictureFormat::kTiff, w, h) || !filePath || IsLoading()) return nullptr;
  const int n = PathChars(filePath);
  if (n >= MAX_PATH) return nullptr;
  std::memcpy(path, filePath, sizeof(WCHAR) * n);
  path[n] = 0;
  ReadPage page;
  // A failing call has already given its page back, so nothing is left to release here.
  if (ReadPageData(0, 5, &page) != LX_OK || TurnUpright(0, 5, &page) != LX_OK) return nullptr;
  if (!TakePage(std::move(page))) return nullptr;
  HBITMAP bmp = photo_frame::MakeThumbnail(zr::PictureFormat::kTiff,
                                           reinterpret_cast<const BITMAPINFOHEADER *>(pictureHeader_.get()),
                                           PagePixels(), true, int(width), int(height), w, h);
  Close();
  return bmp;
}

uint32_t CTiffPhoto::GetFileInfo(LPCWSTR filePath, int *w, int *h) {
  // The real size of page 0 (upright when the orientation is honoured,
  // without turning any pixels); the outputs stay untouched on failure.
  if (!filePath || IsLoading()) return LX_E_FAIL;
  const int n = PathChars(filePath);
  if (n >= MAX_PATH) return LX_E_CANNOT_OPEN;
  // path is overwritten, hence the refusal during a load.
  std::memcpy(path, filePath, sizeof(WCHAR) * n);
  path[n] = 0;
  char ansi[MAX_PATH];
  const bool haveAnsi = AnsiPath(ansi);
  int32_t pw = 0, ph = 0;
  // Our codec reads it from the page's directory alone when asked for no
  // pixels; a codec that cannot do that has page 0 decoded instead.
  ZrTiffInfo info = {0, 0, 0};
  if (library_.IsLoaded() && haveAnsi) {
    ZrInput input = {ansi, static_cast<uint32_t>(std::strlen(ansi))};
    // The null data argument asks for the size alone. A refusal or a size outside the caps resets
    // info, which leads to the decode below.
    if (library_.Entry<ZrTiffProcessFn>(kProcess)(nullptr, &input, nullptr, &info) != kZrOk ||
        !zr::WithinCaps(zr::PictureFormat::kTiff, info.width, info.height))
      info = ZrTiffInfo{0, 0, 0};
  }
  if (info.width > 0) {
    pw = info.width;
    ph = info.height;
  } else {
    ReadPage page;
    const uint32_t r = ReadPageData(0, 5, &page);
    if (r != LX_OK) return r;
    GiveBack(page.data);
    pw = page.width;
    ph = page.height;
  }
  int32_t uw = pw, uh = ph;
  // A path that AnsiPath refused has already left through ReadPageData's error, so haveAnsi holds
  // whenever this line is reached.
  if (haveAnsi) orient::UprightSize(PageOrientation(0, ansi), pw, ph, &uw, &uh);
  if (w) *w = uw;
  if (h) *h = uh;
  return LX_OK;
}

