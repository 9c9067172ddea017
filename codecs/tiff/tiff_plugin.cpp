// Entry points of zrTiffDec. The viewer hands over the path in the ANSI
// code page; it is turned back into UTF-16 and opened through the
// platform, so device-style paths work. Page data are owned by the plugin
// until zrTiffReleaseData gives them back.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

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

// Blocks handed out as page data (with their sizes), and one block given
// back and kept for the next page while another is still out: paging
// through a file (the viewer reads the next page before it gives back the
// one shown) then decodes into memory already in use instead of faulting
// in fresh pages, and never holds more than the two pages a step holds
// anyway. When the last block comes back the spare goes too. Pages are
// read and given back on several threads (load, page steps, thumbnails).
class Blocks {
 public:
  zrtiff::Block TakeSpare() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(spare_);
  }
  // A spare the page read did not use goes back to the slot (freed when no
  // page is out).
  void PutSpare(zrtiff::Block block) {
    if (!block.data) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.data && !out_.empty()) spare_ = std::move(block);
  }
  uint8_t *HandOut(zrtiff::Page &page) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint8_t *data = page.pixels.get();
    out_[data] = page.bytes;
    page.pixels.release();
    return data;
  }
  // The block becomes the spare (the larger one is kept) while other pages
  // are out; anything not handed out by us is left alone.
  void GiveBack(uint8_t *data) {
    if (!data) return;
    zrtiff::Block block, dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = out_.find(data);
      if (it == out_.end()) return;
      block.data.reset(data);
      block.bytes = it->second;
      out_.erase(it);
      if (out_.empty())
        dropped = std::move(spare_);
      else if (!spare_.data || spare_.bytes < block.bytes)
        std::swap(spare_, block);
    }
    // Blocks not kept are freed outside the lock.
  }

 private:
  std::mutex mutex_;
  std::map<uint8_t *, uint64_t> out_;
  zrtiff::Block spare_;
};

Blocks &PageBlocks() {
  static Blocks blocks;
  return blocks;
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

// With a null pageData only the page's directory is read: its width and
// height are written and nothing is decoded (file information).
ZR_EXPORT ZRRESULT zrTiffDecProcess(ZRHANDLE, ZrInput *input, uint8_t **pageData, ZrTiffInfo *info) {
  if (!input || !info) return kZrFailed;
  if (pageData) *pageData = nullptr;
  try {
    std::unique_ptr<ZrFileSource> file = OpenAnsiPath(static_cast<const char *>(input->path), input->length);
    if (!file) return kZrFailed;
    if (!pageData) {
      int w = 0, h = 0;
      if (zrtiff::ReadPageSize(*file, info->pageIndex, &w, &h) != zrtiff::Status::kOk) return kZrFailed;
      info->width = w;
      info->height = h;
      return kZrOk;
    }
    zrtiff::Block spare = PageBlocks().TakeSpare();
    zrtiff::Page page;
    const zrtiff::Status read = zrtiff::ReadPage(*file, info->pageIndex, &page, &spare);
    PageBlocks().PutSpare(std::move(spare));
    if (read != zrtiff::Status::kOk) return kZrFailed;
    info->width = page.width;
    info->height = page.height;
    *pageData = PageBlocks().HandOut(page);
    return kZrOk;
  } catch (...) {
    return kZrFailed;
  }
}

ZR_EXPORT void zrTiffReleaseData(uint8_t *pageData) { PageBlocks().GiveBack(pageData); }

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
