/*
 * Plays a GIF one frame per call. Loading reads the whole animation into memory and sizes a 24-bit
 * canvas with a separate alpha plane; each Process call then undoes the previous frame as its
 * disposal asks, draws the next one and fills in a record for the viewer, starting over after the
 * last frame. The position, the canvas and the saved area carry over between calls, so frames have
 * to be drawn in order. The record points into the decoder's own buffers, whose contents the next
 * Process call overwrites.
 */
#include "gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zrgif {

namespace {

// The length counts bytes and a UTF-16 unit takes two, so a length of 10 allows five units.
// Copying stops earlier at a terminating null, and a null path gives an empty string.
std::u16string PathOf(const ZrInput &input) {
  std::u16string p;
  if (!input.path) return p;
  const auto *s = static_cast<const char16_t *>(input.path);
  for (uint32_t i = 0; i < input.length / 2 && s[i]; ++i) p.push_back(s[i]);
  return p;
}

BITMAPINFOHEADER MakeHeader(int width, int height, int bits, uint32_t coloursUsed, uint64_t imageSize) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;  // positive: bottom row first
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(imageSize);
  h.biClrUsed = coloursUsed;
  return h;
}

}  // namespace

// The loaded_ test is needed because Load stores path_ before it has read anything, so a failed
// load leaves a path that would match.
bool Decoder::SamePath(const ZrInput &input) const { return loaded_ && PathOf(input) == path_; }

// Takes y from the top of the screen, while the canvas is stored bottom row first: in a picture
// 100 rows high, y = 0 is the row at index 99.
uint8_t *Decoder::BgrRow(int y) { return canvasBgr_.data() + static_cast<size_t>(anim_.height - 1 - y) * bgrStride_; }
// Same vertical order as the colour rows, but packed at one byte a pixel without padding.
uint8_t *Decoder::AlphaRow(int y) {
  return canvasAlpha_.data() + static_cast<size_t>(anim_.height - 1 - y) * static_cast<size_t>(anim_.width);
}

bool Decoder::Load(const ZrInput &input) {
  // Cleared first and set again only at the very end, so a failure on the way leaves the decoder
  // unloaded and the next Process tries the file again.
  loaded_ = false;
  anim_ = Animation();
  next_ = 0;
  path_ = PathOf(input);
  std::unique_ptr<ZrByteSource> src = opener_(input);
  if (!src) return false;
  if (ReadAnimation(*src, &anim_) != Status::kOk) return false;
  try {
    bgrStride_ = static_cast<size_t>(zr::DibRowBytes(24, anim_.width));
    canvasBgr_.assign(bgrStride_ * static_cast<size_t>(anim_.height), 0);
    canvasAlpha_.assign(static_cast<size_t>(anim_.width) * static_cast<size_t>(anim_.height), 0);
    // DisposeFrame takes an empty saved area to mean that nothing was saved, so one from an
    // earlier file must not survive.
    savedBgr_.clear();
    savedAlpha_.clear();
  } catch (const std::bad_alloc &) {
    anim_ = Animation();
    return false;
  }
  loaded_ = true;
  return true;
}

// Request 1 reads just the screen size and leaves the frame count in the record at 0. Any other
// request loads the whole animation and rewinds it to the first frame.
ZRRESULT Decoder::GetParameter(const ZrInput &input, ZrGifPictureRecord *record, uint32_t request) {
  if (record) *record = {};
  if (request == 1) {
    // Size only; the next Process reads the file afresh.
    loaded_ = false;
    std::unique_ptr<ZrByteSource> src = opener_(input);
    int w = 0, h = 0;
    if (!src || ReadScreenSize(*src, &w, &h) != Status::kOk) return kZrFailed;
    if (record) {
      record->width = w;
      record->height = h;
    }
    return kZrOk;
  }
  if (!Load(input)) return kZrFailed;
  if (record) *record = {static_cast<int32_t>(anim_.frames.size()), anim_.width, anim_.height};
  return kZrOk;
}

void Decoder::ResetCanvas() {
  std::fill(canvasBgr_.begin(), canvasBgr_.end(), 0);
  std::fill(canvasAlpha_.begin(), canvasAlpha_.end(), 0);
}

// Runs just before the following frame is drawn. The saved area must still be the one DrawFrame
// took for this same index, since it is read back with this frame's width and height.
void Decoder::DisposeFrame(size_t index) {
  const Frame &f = anim_.frames[index];
  const size_t w = static_cast<size_t>(f.width);
  if (f.disposal == kDisposeBackground) {
    // Restoring to the background leaves the area transparent, as viewers
    // of animated GIFs commonly do (the background colour index is ignored).
    for (int y = f.top; y < f.top + f.height; ++y) {
      std::memset(BgrRow(y) + f.left * 3, 0, w * 3);
      std::memset(AlphaRow(y) + f.left, 0, w);
    }
  } else if (f.disposal == kDisposePrevious && !savedAlpha_.empty()) {
    for (int y = 0; y < f.height; ++y) {
      std::memcpy(BgrRow(f.top + y) + f.left * 3, savedBgr_.data() + y * w * 3, w * 3);
      std::memcpy(AlphaRow(f.top + y) + f.left, savedAlpha_.data() + y * w, w);
    }
  }
}

// Draws without clipping, so the frame's rectangle has to lie inside the screen.
void Decoder::DrawFrame(size_t index) {
  const Frame &f = anim_.frames[index];
  const size_t w = static_cast<size_t>(f.width);
  // The area is saved before any pixel changes, as this is what DisposeFrame puts back when the
  // next frame is due.
  if (f.disposal == kDisposePrevious) {
    savedBgr_.resize(w * 3 * static_cast<size_t>(f.height));
    savedAlpha_.resize(w * static_cast<size_t>(f.height));
    for (int y = 0; y < f.height; ++y) {
      std::memcpy(savedBgr_.data() + y * w * 3, BgrRow(f.top + y) + f.left * 3, w * 3);
      std::memcpy(savedAlpha_.data() + y * w, AlphaRow(f.top + y) + f.left, w);
    }
  }
  // A negative key means no transparent index; the indices are 0 to 255, so it then matches no
  // pixel.
  const int key = f.transparentIndex;
  for (int y = 0; y < f.height; ++y) {
    const uint8_t *src = f.indices.data() + static_cast<size_t>(y) * w;
    uint8_t *dst = BgrRow(f.top + y) + f.left * 3;
    uint8_t *a = AlphaRow(f.top + y) + f.left;
    for (size_t x = 0; x < w; ++x) {
      const int i = src[x];
      if (i == key) continue;
      const RGBQUAD &c = f.palette[i];
      dst[3 * x] = c.rgbBlue;
      dst[3 * x + 1] = c.rgbGreen;
      dst[3 * x + 2] = c.rgbRed;
      // Alpha is set to 255 here and to 0 by clearing, so the plane holds no value in between.
      a[x] = 255;
    }
  }
}

// Copies the frame's indices as whole screen rows, so it fits only a frame that covers the screen.
// The key is passed on for the first frame, which has nothing beneath its transparent pixels.
void Decoder::DeliverPaletted(const Frame &f, bool withKey, ZrFrameRecord *out) {
  const int w = anim_.width, h = anim_.height;
  const uint64_t stride = zr::DibRowBytes(8, w);
  bitmapInfo_.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFOHEADER hdr = MakeHeader(w, h, 8, 256, stride * static_cast<uint64_t>(h));
  std::memcpy(bitmapInfo_.data(), &hdr, sizeof hdr);
  std::memcpy(bitmapInfo_.data() + sizeof hdr, f.palette, sizeof f.palette);
  paletted_.resize(stride * static_cast<uint64_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(paletted_.data() + static_cast<size_t>(h - 1 - y) * stride,
                f.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
  out->pixels = paletted_.data();
  out->transparentIndex = withKey ? f.transparentIndex : -1;
  out->alpha = nullptr;
  out->paletteLength = 256 * sizeof(RGBQUAD);
}

void Decoder::DeliverCanvas(ZrFrameRecord *out) {
  const int w = anim_.width, h = anim_.height;
  bitmapInfo_.resize(sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER hdr = MakeHeader(w, h, 24, 0, canvasBgr_.size());
  std::memcpy(bitmapInfo_.data(), &hdr, sizeof hdr);
  // A fully opaque screen needs no alpha plane, so the viewer copies it as
  // delivered instead of blending.
  uint8_t all = 255;
  // The AND stays 255 only if every pixel is opaque; a single 0 makes it 0.
  for (uint8_t a : canvasAlpha_) all &= a;
  out->pixels = canvasBgr_.data();
  out->transparentIndex = -1;
  out->alpha = all == 255 ? nullptr : canvasAlpha_.data();
  out->paletteLength = 0;
}

ZRRESULT Decoder::Process(const ZrInput &input, ZrFrameRecord *frame, ZrGifInfoBlock *info) {
  if (!frame) return kZrFailed;
  *frame = {};
  // The same path continues the animation where it stands; a different path, or a decoder that is
  // not loaded, starts from the first frame.
  if (!SamePath(input) && !Load(input)) return kZrFailed;
  if (anim_.frames.empty()) return kZrFailed;
  try {
    // Wraps around: with three frames the calls deliver 0, 1, 2, 0.
    if (next_ >= anim_.frames.size()) next_ = 0;
    const size_t index = next_;
    if (index == 0) {
      // Clearing everything also takes care of the last frame's disposal when the animation
      // repeats.
      ResetCanvas();
    } else {
      DisposeFrame(index - 1);
    }
    const Frame &f = anim_.frames[index];
    // The canvas is updated even when the frame goes out paletted, because later frames are
    // composed on top of it.
    DrawFrame(index);
    // A frame that covers the whole screen and lets nothing of the frames
    // before it show through is delivered paletted, so the viewer can keep
    // it in its own depth; every other frame as the composed screen.
    if (f.coversScreen && (f.transparentIndex < 0 || index == 0))
      DeliverPaletted(f, index == 0, frame);
    else
      DeliverCanvas(frame);
    // Advanced only after delivery, so if an allocation throws, the next call tries the same frame
    // again.
    next_ = index + 1;

    // These pointers are taken after the deliver call, which resizes bitmapInfo_ and may move it.
    frame->bitmapInfo = bitmapInfo_.data();
    frame->header = reinterpret_cast<const BITMAPINFOHEADER *>(bitmapInfo_.data());
    frame->colourTable = frame->paletteLength
                             ? reinterpret_cast<const RGBQUAD *>(bitmapInfo_.data() + sizeof(BITMAPINFOHEADER))
                             : nullptr;
    frame->delayMs = f.delayMs;
    frame->transparentColour = 0;
    frame->globalAlpha = 255;
    frame->paletteAlpha = 0;
    if (info) info->picture = {static_cast<int32_t>(anim_.frames.size()), anim_.width, anim_.height};
    return kZrOk;
  } catch (const std::bad_alloc &) {
    *frame = {};
    return kZrFailed;
  }
}

}  // namespace zrgif
