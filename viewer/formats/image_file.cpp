// CImageFile: loading BMP and JPEG film strips into frame bitmaps, and the
// key-colour region of frame 0.
#include "formats/image_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/bmp_reader.h"
#include "formats/file_handle.h"
#include "formats/film_strip.h"
#include "formats/key_colour_region.h"
#include "formats/ycbcr_convert.h"

namespace {

constexpr uint32_t kInfoHeaderBytes = 40;

int BytesPerPixelOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    default: return 4;
  }
}

// The block must already hold the 40 header bytes. The pointer goes stale when the vector is
// resized or reassigned.
BITMAPINFOHEADER *HeaderOf(std::vector<uint8_t> &block) { return reinterpret_cast<BITMAPINFOHEADER *>(block.data()); }

// Rows of 1 or 4 bits per pixel (most significant bits first) as one
// index byte per pixel, and the header and colour table to match: the
// frames of a strip are cut at whole bytes, and the key colour is looked
// up by index.
void WidenToEightBits(const BmpLayout &l, std::vector<uint8_t> *pixels, uint64_t *rowBytes,
                      std::vector<uint8_t> *header) {
  const int bits = l.bitsPerPixel;
  const uint64_t inRow = *rowBytes;
  const uint64_t outRow = (uint64_t(l.width) + 3) & ~uint64_t(3);
  std::vector<uint8_t> wide(outRow * uint64_t(l.height), 0);
  const int perByte = 8 / bits;
  const uint8_t mask = uint8_t((1 << bits) - 1);
  for (int32_t y = 0; y < l.height; ++y) {
    const uint8_t *in = pixels->data() + uint64_t(y) * inRow;
    uint8_t *out = wide.data() + uint64_t(y) * outRow;
    for (int32_t x = 0; x < l.width; ++x) {
      // The leftmost pixel is in the highest bits: at 4 bits the shifts are 4 then 0, at 1 bit
      // they run from 7 down to 0. Byte 0xA5 at 4 bits becomes the index bytes 10 and 5.
      const int shift = 8 - bits * (x % perByte + 1);
      out[x] = uint8_t((in[x / perByte] >> shift) & mask);
    }
  }
  // The table gets all 256 entries, the ones past the old colours black, because the header now
  // declares 256 and CreateRegion passes a colour table on only when the block is that long.
  std::vector<uint8_t> table(kInfoHeaderBytes + 4 * 256, 0);
  std::memcpy(table.data(), header->data(), std::min(header->size(), table.size()));
  BITMAPINFOHEADER *h = HeaderOf(table);
  h->biBitCount = 8;
  h->biClrUsed = 256;
  h->biClrImportant = 0;
  pixels->swap(wide);
  header->swap(table);
  *rowBytes = outRow;
}

}  // namespace

// Entries passed in stay for the object's life: BindCodec then loads no library and UnbindCodec
// leaves them in place.
CImageFile::CImageFile(const JpegCodecEntries &codec) : codec_(codec), testCodec_(true) {}

CImageFile::~CImageFile() {
  ReleaseFrames();
  UnbindCodec();
}

int CImageFile::ReleaseFrames() {
  for (BitmapOwner &b : frameBitmaps_) b = BitmapOwner();
  // Swapping with an empty vector gives the memory back, which clear() would not.
  for (std::vector<uint8_t> &f : frameBuffers_) std::vector<uint8_t>().swap(f);
  std::vector<uint8_t>().swap(header_);
  frameSize_ = 0;
  return 1;
}

int CImageFile::LoadCodecLibrary(LPCWSTR fileName) { return codec_.Load(library_, fileName) ? 1 : 0; }

int CImageFile::BindCodec() {
  if (decoder_ != nullptr) return 1;
  if (testCodec_) return HasCodec() ? 1 : 0;
  return LoadCodecLibrary(u"zrJpegDec.dll");
}

int CImageFile::UnbindCodec() {
  // The decoder must end before the library is freed, since uninit is code inside that library.
  EndDecoder();
  if (!testCodec_) {
    library_.Free();
    codec_ = JpegCodecEntries{};
  }
  return 1;
}

// Clearing decoder_ makes a second call harmless; LoadJpeg relies on this when it ends the decoder
// early and its guard calls here again.
void CImageFile::EndDecoder() {
  if (decoder_ != nullptr && codec_.uninit) codec_.uninit(decoder_);
  decoder_ = nullptr;
}

int CImageFile::Load(LPCWSTR path, int frameWidth, int frameCount) {
  if (!path) return 0;
  // Paths live in MAX_PATH buffers; a longer one is refused rather than
  // cut into the name of another file.
  if (lstrlenW(path) >= MAX_PATH) return 0;
  if (lstrcmpW(path, path_) == 0) return 1;
  WCHAR stored[MAX_PATH];
  lstrcpynW(stored, path, MAX_PATH);
  LPCWSTR dot = wcsrchr16(stored, u'.');
  LPCWSTR extension = u"";
  if (dot) {
    for (WCHAR *c = stored + (dot - stored) + 1; *c; ++c) *c = CharUpperChar16(*c);
    extension = dot + 1;
  }
  // The file is opened as the caller spelled it; only the stored path
  // carries the upper-case extension.
  int loaded = 1;
  if (lstrcmpW(extension, u"BMP") == 0) {
    loaded = LoadBmp(path, frameWidth, frameCount);
  } else if (lstrcmpW(extension, u"JPG") == 0 || lstrcmpW(extension, u"JPEG") == 0) {
    loaded = LoadJpeg(path, frameWidth, frameCount);
  }
  // A failed load leaves path_ and the current frames as they were, because both loaders build a
  // separate Strip and call Adopt only as their last step.
  if (loaded) lstrcpyW(path_, stored);
  return loaded;
}

int CImageFile::LoadBmp(LPCWSTR path, int frameWidth, int frameCount) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, FILE_SHARE_READ, kMaxFileBytes, &file)) return 0;
  return LoadBmpBytes(file.data(), file.size(), frameWidth, frameCount);
}

int CImageFile::LoadBmpBytes(const uint8_t *data, size_t size, int frameWidth, int frameCount) {
  constexpr size_t kHeadersBytes = 14 + kInfoHeaderBytes;
  if (!data || size < kHeadersBytes) return 0;
  MemoryBmpSource src(data, size);
  BmpLayout l;
  if (ReadBmpHeaders(src, &l) != BmpStatus::kOk) return 0;
  Strip strip;
  StripGeometry g;
  // Checking the geometry before any pixel buffer is made keeps the allocations below within
  // kMaxStripPixels.
  if (!StripGeometryFor(l.width, l.height, frameWidth, frameCount, &g)) return 0;
  try {
    // The reader pads the colour table to 2^depth entries, checks that
    // every row lies inside the file and turns the rows top row first.
    std::vector<uint8_t> header(static_cast<size_t>(l.HeaderBlockBytes()), 0);
    if (ReadBmpHeaderBlock(src, l, header.data(), header.size()) != BmpStatus::kOk) return 0;
    if (CheckBmpPixelsPresent(src, l) != BmpStatus::kOk) return 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(l.PixelBytes()), 0);
    if (ReadBmpPixels(src, l, pixels.data(), pixels.size(), nullptr) != BmpStatus::kOk) return 0;
    uint64_t rowBytes = l.RowLength();
    if (l.bitsPerPixel < 8) WidenToEightBits(l, &pixels, &rowBytes, &header);
    strip.frameCount = g.frameCount;
    strip.frameWidth = g.frameWidth;
    strip.height = g.height;
    strip.header = std::move(header);
    // The depth is taken from the header and not from l, which still says 1 or 4 after the rows
    // were widened to one byte per pixel.
    if (!MakeFrames(pixels.data(), rowBytes, BytesPerPixelOf(HeaderOf(strip.header)->biBitCount), &strip)) return 0;
  } catch (const std::bad_alloc &) {
    return 0;
  }
  Adopt(std::move(strip));
  return 1;
}

int CImageFile::LoadJpeg(LPCWSTR path, int frameWidth, int frameCount) {
  if (!HasCodec() && !BindCodec()) return 0;
  if (!HasCodec()) return 0;
  ZRHANDLE made = nullptr;
  if (codec_.init(&made) != kZrOk || made == nullptr) return 0;
  decoder_ = made;
  // Ends the decoder on every return below, including the one after an allocation failure.
  struct EndDecoderOnExit {
    CImageFile *loader;
    ~EndDecoderOnExit() { loader->EndDecoder(); }
  } end{this};

  codec_.setParameter(decoder_, kZrJpegReset, 1);
  // The picture's size first, so that nothing beyond the strip limit is
  // ever decoded.
  if (codec_.setParameter(decoder_, kZrJpegPath, reinterpret_cast<uintptr_t>(path)) != kZrOk) return 0;
  // If the codec writes nothing the sizes stay 0, and StripGeometryFor refuses them.
  int32_t w = 0, h = 0;
  codec_.getParameter(decoder_, kZrJpegWidth, &w);
  codec_.getParameter(decoder_, kZrJpegHeight, &h);
  StripGeometry g;
  if (!StripGeometryFor(w, h, frameWidth, frameCount, &g)) return 0;

  // The length is in bytes, two per UTF-16 unit and without the terminator: 10 characters give 20.
  ZrInput input{path, static_cast<uint32_t>(lstrlenW(path)) * 2u};
  ZrJpegPlanes planes{};
  ZrJpegInfo info{};
  if (codec_.process(decoder_, &input, &planes, &info) != kZrOk) return 0;
  // The planes hold what was decoded; the strip is cut from that size.
  if (!StripGeometryFor(info.width, info.height, frameWidth, frameCount, &g)) return 0;
  Strip strip;
  try {
    // Rows round up to a multiple of 4: a width of 5 needs 15 bytes and takes 16.
    const uint64_t rowBytes = (uint64_t(info.width) * 3 + 3) & ~uint64_t(3);
    std::vector<uint8_t> picture(static_cast<size_t>(rowBytes * uint64_t(info.height)));
    if (!YCbCrPlanesToBgr(planes, info.width, info.height, picture.data(), rowBytes)) return 0;
    // The pixels are now copied into picture, so the codec can let go of its memory before the
    // frames are allocated. The planes must not be read after this.
    EndDecoder();  // the planes were the codec's
    strip.frameCount = g.frameCount;
    strip.frameWidth = g.frameWidth;
    strip.height = g.height;
    // Only the fields that do not depend on the frame size are set here; MakeFrames fills in
    // width, height and image size.
    strip.header.assign(kInfoHeaderBytes, 0);
    BITMAPINFOHEADER *hdr = HeaderOf(strip.header);
    hdr->biSize = kInfoHeaderBytes;
    hdr->biPlanes = 1;
    hdr->biBitCount = 24;
    if (!MakeFrames(picture.data(), rowBytes, 3, &strip)) return 0;
  } catch (const std::bad_alloc &) {
    return 0;
  }
  Adopt(std::move(strip));
  return 1;
}

// Expects the frame count, frame width, height and header of the strip to be set. Each frame is
// kept twice: as plain bytes for FrameBuffer and CreateRegion, and as a bitmap for drawing. On
// failure the strip may be half filled; the caller drops it and its owners release what was made.
bool CImageFile::MakeFrames(const uint8_t *picture, uint64_t pictureRowBytes, int bytesPerPixel, Strip *strip) {
  const uint64_t rowBytes = FrameRowBytes(strip->frameWidth, bytesPerPixel);
  const uint64_t frameBytes = rowBytes * uint64_t(strip->height);
  // biSizeImage has 32 bits, so a larger frame could not be described.
  if (frameBytes == 0 || frameBytes > UINT32_MAX) return false;
  strip->frameSize = static_cast<uint32_t>(frameBytes);
  BITMAPINFOHEADER *h = HeaderOf(strip->header);
  h->biWidth = strip->frameWidth;
  h->biHeight = -strip->height;  // rows top first
  h->biSizeImage = strip->frameSize;
  ScreenDcOwner screen;
  for (int32_t k = 0; k < strip->frameCount; ++k) {
    std::vector<uint8_t> &buffer = strip->buffers[k];
    buffer.resize(strip->frameSize);
    CutFrame(picture, pictureRowBytes, strip->height, k, strip->frameWidth, bytesPerPixel, buffer.data(), rowBytes);
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen.get(), reinterpret_cast<const BITMAPINFO *>(strip->header.data()),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) return false;
    // The owner takes the bitmap before bits is tested, so that the return below does not leak it.
    strip->bitmaps[k] = BitmapOwner(bmp);
    if (!bits) return false;
    // One copy serves all rows because a DIB section also pads its rows to 4 bytes and the
    // negative height puts the top row first in both.
    std::memcpy(bits, buffer.data(), buffer.size());
  }
  return true;
}

// Replaces the old strip only once the new one is complete. Pointers from FrameBuffer and Header,
// and bitmaps from GetFrameBitmap, belong to the old strip and must not be used afterwards.
void CImageFile::Adopt(Strip &&strip) {
  ReleaseFrames();
  frameCount_ = strip.frameCount;
  frameWidth_ = strip.frameWidth;
  height_ = strip.height;
  header_ = std::move(strip.header);
  frameSize_ = strip.frameSize;
  frameBuffers_ = std::move(strip.buffers);
  frameBitmaps_ = std::move(strip.bitmaps);
}

HBITMAP CImageFile::GetFrameBitmap(int index) const {
  if (index < 0 || index >= kMaxStripFrames) return nullptr;
  return frameBitmaps_[index].get();
}

const uint8_t *CImageFile::FrameBuffer(int index) const {
  // A slot past the loaded frame count has an empty buffer and so gives null as well.
  if (index < 0 || index >= kMaxStripFrames || frameBuffers_[index].empty()) return nullptr;
  return frameBuffers_[index].data();
}

const BITMAPINFOHEADER *CImageFile::Header() const {
  // ReleaseFrames empties the block, so with nothing loaded this is null and GetBytesPerPixel
  // returns 0.
  return header_.size() >= kInfoHeaderBytes ? reinterpret_cast<const BITMAPINFOHEADER *>(header_.data()) : nullptr;
}

int CImageFile::GetBytesPerPixel() const {
  const BITMAPINFOHEADER *h = Header();
  return h ? BytesPerPixelOf(h->biBitCount) : 0;
}

HRGN CImageFile::CreateRegion(COLORREF keyColour) const {
  const uint8_t *frame0 = FrameBuffer(0);
  // Only frame 0 shapes the region; the other frames are not looked at.
  if (!frame0 || height_ == 0) return nullptr;
  const int bpp = GetBytesPerPixel();
  KeyPixels pixels;
  pixels.rows = frame0;
  pixels.rowBytes = FrameRowBytes(frameWidth_, bpp);
  pixels.width = frameWidth_;
  pixels.height = height_;
  pixels.bytesPerPixel = bpp;
  // One-byte pixels are indices and need the table to be compared with a colour. The length test
  // makes sure that any index from 0 to 255 has an entry.
  if (bpp == 1 && header_.size() >= kInfoHeaderBytes + 4 * 256) pixels.colourTable = header_.data() + kInfoHeaderBytes;
  return RegionFromRectangles(KeepRectangles(pixels, keyColour));
}
