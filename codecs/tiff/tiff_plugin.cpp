// Entry points of zrTiffDec. The viewer hands over the path in the ANSI
// code page; it is turned back into UTF-16 and opened through the
// platform, so device-style paths work. Page data are owned by the plugin
// until zrTiffReleaseData gives them back.
#include <cstring>
#include <memory>

#include "tiff_reader.h"
#include "zr/codec_abi.h"
#include "zr/plugin_file.h"

namespace {

// An ANSI path of at most `length` bytes (zero-terminated or not).
std::unique_ptr<ZrFileSource> OpenAnsiPath(const char *ansi, size_t length) {
  if (!ansi) return nullptr;
  size_t n = 0;
  while (n < length && ansi[n]) ++n;
  if (n == 0 || n >= MAX_PATH) return nullptr;
  WCHAR wide[MAX_PATH] = {};
  int chars = MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(n), wide, MAX_PATH - 1);
  if (chars <= 0) return nullptr;
  wide[chars] = 0;
  auto file = std::make_unique<ZrFileSource>();
  if (!file->Open(wide)) return nullptr;
  return file;
}

}  // namespace

// The viewer never creates a decoder object for this library; the entry
// points exist because the library's interface has them.
ZR_EXPORT ZRRESULT zrTiffDecInit(ZRHANDLE *decoder) {
  if (decoder) *decoder = nullptr;
  return kZrOk;
}

ZR_EXPORT ZRRESULT zrTiffDecUninit(ZRHANDLE) { return kZrOk; }

ZR_EXPORT int32_t zrTiffDecGetMemoryLenAndPage(const char *ansiPath, int32_t *pageCount) {
  try {
    std::unique_ptr<ZrFileSource> file = OpenAnsiPath(ansiPath, MAX_PATH);
    if (!file) return 0;
    zrtiff::PageInfo info;
    if (zrtiff::ReadPageInfo(*file, &info) != zrtiff::Status::kOk) return 0;
    if (pageCount) *pageCount = info.pageCount;
    return info.largestBytes > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(info.largestBytes);
  } catch (...) {
    return 0;
  }
}

ZR_EXPORT ZRRESULT zrTiffDecProcess(ZRHANDLE, ZrInput *input, uint8_t **pageData, ZrTiffInfo *info) {
  if (!input || !pageData || !info) return kZrFailed;
  *pageData = nullptr;
  try {
    std::unique_ptr<ZrFileSource> file = OpenAnsiPath(static_cast<const char *>(input->path), input->length);
    if (!file) return kZrFailed;
    zrtiff::Page page;
    if (zrtiff::ReadPage(*file, info->pageIndex, &page) != zrtiff::Status::kOk) return kZrFailed;
    info->width = page.width;
    info->height = page.height;
    *pageData = page.pixels.release();
    return kZrOk;
  } catch (...) {
    return kZrFailed;
  }
}

ZR_EXPORT void zrTiffReleaseData(uint8_t *pageData) { delete[] pageData; }

// Ours beside the device's five: the orientation the viewer still has to
// give page pageIndex as zrTiffDecProcess delivers it (1 = upright as
// delivered); 0 when the page cannot be read.
ZR_EXPORT int32_t zrTiffDecGetOrientation(const char *ansiPath, int32_t pageIndex) {
  try {
    std::unique_ptr<ZrFileSource> file = OpenAnsiPath(ansiPath, MAX_PATH);
    if (!file) return 0;
    int orientation = 1;
    if (zrtiff::ReadPageOrientation(*file, pageIndex, &orientation) != zrtiff::Status::kOk) return 0;
    return orientation;
  } catch (...) {
    return 0;
  }
}
