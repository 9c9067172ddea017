/*
 * Turns a byte stream into an Animation by driving giflib record by record. ReadAnimation opens
 * the stream, checks the logical screen against the caps and hands over to ReadFrames, which
 * remembers the latest graphic control block until an image arrives and then builds one Frame from
 * palette, control values and clipped pixels. ReadScreenSize stops after the opening step. Both
 * read from the source's current position without seeking, so it must stand at the start of the
 * file.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <new>

namespace zrgif {

const char *StatusName(Status s) {
  switch (s) {
    case Status::kOk: return "ok";
    case Status::kNotGif: return "not a GIF file";
    case Status::kTooLarge: return "logical screen or frame too large";
    case Status::kNoFrames: return "no complete frame";
    case Status::kOutOfMemory: return "out of memory";
  }
  return "?";
}

namespace {

int ReadFromSource(GifFileType *gif, GifByteType *buffer, int n) {
  // UserData is the source pointer given to DGifOpen, so the source must outlive the handle. A
  // short count makes giflib fail the read.
  auto *src = static_cast<ZrByteSource *>(gif->UserData);
  if (n <= 0) return 0;
  return static_cast<int>(src->Read(buffer, static_cast<size_t>(n)));
}

struct GifCloser {
  void operator()(GifFileType *gif) const {
    int error = 0;
    // Frees giflib's state but leaves the byte source to its owner. unique_ptr skips this call for
    // a null handle, so a failed open needs no special case.
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

GifHandle OpenGif(ZrByteSource &src) {
  int error = 0;
  return GifHandle(DGifOpen(&src, ReadFromSource, &error));
}

bool ScreenWithinCaps(int w, int h) { return zr::WithinCaps(zr::PictureFormat::kGif, w, h); }

void FillPalette(const ColorMapObject *map, RGBQUAD (&palette)[256]) {
  if (!map || !map->Colors || map->ColorCount <= 0) {
    // A frame without any colour table: show the indices as greys.
    for (int i = 0; i < 256; ++i) palette[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return;
  }
  int n = std::min(map->ColorCount, 256);
  for (int i = 0; i < n; ++i) {
    const GifColorType &c = map->Colors[i];
    palette[i] = {c.Blue, c.Green, c.Red, 0};
  }
}

// Rows of an interlaced frame arrive in four passes: every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
void InterlacedRowOrder(int height, std::vector<int> *order) {
  // For height 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  static const int kStart[4] = {0, 4, 2, 1};
  static const int kStep[4] = {8, 8, 4, 2};
  order->clear();
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order->push_back(y);
}

// Reads the pixels of the image whose descriptor was just read, keeping
// the part inside the screen. False when the data ends early or is bad.
bool ReadFramePixels(GifFileType *gif, int screenW, int screenH, Frame *f, uint64_t *storedBytes) {
  const GifImageDesc &d = gif->Image;
  int fw = d.Width, fh = d.Height;
  if (fw <= 0 || fh <= 0) return false;
  // The unclipped size is checked because the line buffer and the row loop below follow it,
  // however little of the frame is on screen.
  if (!zr::WithinCaps(zr::PictureFormat::kGif, fw, fh)) return false;

  int x0 = std::clamp(d.Left, 0, screenW), y0 = std::clamp(d.Top, 0, screenH);
  // With a screen 100 wide, Left 90 and width 20 give x0 90, x1 100 and 10 columns kept; Left 120
  // gives 100 for both, hence none.
  int x1 = std::clamp(static_cast<int64_t>(d.Left) + fw, int64_t(0), int64_t(screenW));
  int y1 = std::clamp(static_cast<int64_t>(d.Top) + fh, int64_t(0), int64_t(screenH));
  f->left = x0;
  f->top = y0;
  f->width = std::max(0, x1 - x0);
  f->height = std::max(0, y1 - y0);
  // A frame entirely outside the screen has an empty rectangle both ways.
  if (f->width == 0 || f->height == 0) f->width = f->height = 0;
  f->coversScreen = f->width == screenW && f->height == screenH;

  uint64_t bytes = static_cast<uint64_t>(f->width) * static_cast<uint64_t>(f->height);
  if (*storedBytes + bytes > kMaxStoredBytes) return false;
  f->indices.assign(bytes, 0);
  *storedBytes += bytes;

  // giflib delivers full rows, so this holds the unclipped width.
  std::vector<uint8_t> line(static_cast<size_t>(fw));
  std::vector<int> order;
  if (d.Interlace) InterlacedRowOrder(fh, &order);
  for (int i = 0; i < fh; ++i) {
    // Rows off the screen must be decoded too, since the compressed data can be read in sequence
    // alone; they are dropped afterwards.
    if (DGifGetLine(gif, line.data(), fw) != GIF_OK) return false;
    int row = d.Interlace ? order[static_cast<size_t>(i)] : i;
    int y = d.Top + row;
    // The width test also protects the copy below: for a frame starting beyond the right edge, x0
    // - d.Left is negative.
    if (y < y0 || y >= y1 || f->width == 0) continue;
    std::copy_n(line.data() + (x0 - d.Left), f->width,
                f->indices.data() + static_cast<size_t>(y - y0) * static_cast<size_t>(f->width));
  }
  return true;
}

// Reads and applies one extension; graphic control blocks set *gcb.
bool ReadExtension(GifFileType *gif, GraphicsControlBlock *gcb, bool *haveGcb) {
  int code = 0;
  GifByteType *data = nullptr;
  if (DGifGetExtension(gif, &code, &data) != GIF_OK) return false;
  // giflib puts the block's length in data[0] and its content after it; a graphic control block
  // has 4 bytes.
  if (code == GRAPHICS_EXT_FUNC_CODE && data && data[0] == 4) {
    GraphicsControlBlock block;
    if (DGifExtensionToGCB(data[0], data + 1, &block) == GIF_OK) {
      *gcb = block;
      *haveGcb = true;
    }
  }
  // The remaining sub-blocks must be consumed up to the terminator, where giflib sets data to
  // null; otherwise the next record type would be read from the middle of the extension.
  while (data) {
    if (DGifGetExtensionNext(gif, &data) != GIF_OK) return false;
  }
  return true;
}

Status ReadFrames(GifFileType *gif, Animation *out) {
  GraphicsControlBlock gcb{};
  bool haveGcb = false;
  uint64_t stored = 0;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    // Leaving the loop, rather than returning an error, keeps the frames already collected.
    if (DGifGetRecordType(gif, &type) != GIF_OK) break;  // damaged or missing trailer
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, &gcb, &haveGcb)) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) break;
    if (DGifGetImageDesc(gif) != GIF_OK) break;

    Frame f;
    // A frame's own colour table takes precedence over the global one. The entries are copied
    // because giflib's maps go away with the handle.
    FillPalette(gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap, f.palette);
    if (haveGcb) {
      f.transparentIndex = gcb.TransparentColor;
      // Methods 4 to 7 are reserved; they are treated as "no disposal".
      f.disposal = gcb.DisposalMode >= 0 && gcb.DisposalMode <= 3 ? gcb.DisposalMode : kDisposeNone;
      // The file counts in hundredths of a second: 7 becomes 70 ms.
      f.delayMs = gcb.DelayTime * 10;
    }
    // A control block applies to the next image alone; without this, a later frame lacking one
    // would inherit its delay, disposal and transparency.
    haveGcb = false;
    // A frame that fails partway is still local here, so it is discarded whole.
    if (!ReadFramePixels(gif, out->width, out->height, &f, &stored)) break;
    out->frames.push_back(std::move(f));
  }
  return out->frames.empty() ? Status::kNoFrames : Status::kOk;
}

}  // namespace

Status ReadScreenSize(ZrByteSource &src, int *width, int *height) {
  // Opening already parses the screen descriptor, so the size is known without decoding any frame.
  GifHandle gif = OpenGif(src);
  if (!gif) return Status::kNotGif;
  if (!ScreenWithinCaps(gif->SWidth, gif->SHeight)) return Status::kTooLarge;
  *width = gif->SWidth;
  *height = gif->SHeight;
  return Status::kOk;
}

Status ReadAnimation(ZrByteSource &src, Animation *out) {
  *out = Animation();
  GifHandle gif = OpenGif(src);
  if (!gif) return Status::kNotGif;
  if (!ScreenWithinCaps(gif->SWidth, gif->SHeight)) return Status::kTooLarge;
  out->width = gif->SWidth;
  out->height = gif->SHeight;
  try {
    Status s = ReadFrames(gif.get(), out);
    // Clears the screen size set above, so a failed read leaves an empty Animation.
    if (s != Status::kOk) *out = Animation();
    return s;
  } catch (const std::bad_alloc &) {
    *out = Animation();
    return Status::kOutOfMemory;
  }
}

}  // namespace zrgif
