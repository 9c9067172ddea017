// CJpegPhoto: binding, decode scale, one-step and band-wise decodes,
// rendering, detail mode, thumbnails and file information.
#include "formats/jpeg_photo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/orient_kernels.h"
#include "formats/orientation.h"
#include "lxviewer/lxviewer.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
// No JPEG file has a longer side; the estimate below stays exact in 64 bits.
constexpr uint64_t kMaxSide = zr::CapsOf(zr::PictureFormat::kJpeg).maxSide;
constexpr int kReasonProgress = 1;
constexpr int kReasonZoom = 2;

bool BandResult(ZRRESULT r) { return r == kZrOk || r == kZrMoreRows; }

size_t PathLength(LPCWSTR p) {
  size_t n = 0;
  while (p && p[n] != 0) ++n;
  return n;
}

ZrInput InputOf(LPCWSTR p) { return ZrInput{p, static_cast<uint32_t>(PathLength(p) * sizeof(WCHAR))}; }

int64_t RoundUp16(int64_t v) { return (v + 15) & ~int64_t(15); }

// What the codec delivers of a full-resolution side at a divisor.
int32_t DeliveredSize(int32_t full, int32_t divisor) {
  return divisor > 0 ? static_cast<int32_t>((int64_t(full) + divisor - 1) / divisor) : 0;
}

}  // namespace

// ------------------------------------------------------------ the rules

uint64_t CJpegPhoto::Reserve(uint64_t available) {
  const uint64_t wholeMiB = available / kMiB;
  const uint64_t reserve = uint64_t(kReserveMiB) * kMiB;
  // Exactly 24 MiB free still leaves 23 MiB of reserve and 1 MiB to use.
  return std::min(reserve, wholeMiB == 0 ? 0 : (wholeMiB - 1) * kMiB);
}

uint32_t CJpegPhoto::ChooseScale(uint64_t w, uint64_t h, int32_t colourType, uint64_t available, int32_t *divisor,
                                 uint64_t working, int extraPlanes) {
  // Bytes per pixel in quarters by the chroma's share of the area: 3 for
  // full-resolution planes, 1.5 for half width or height, 1.25 for both.
  const ZrJpegLayout layout = JpegLayoutOf(colourType);
  if (!layout.known) return LX_E_KIND;
  const uint64_t quarters = layout.ChromaArea() == 1 ? 12 : layout.ChromaArea() == 2 ? 6 : 5;
  uint64_t need = (w * quarters / 4) * h;
  if (w > kMaxSide || h > kMaxSide) return LX_E_MEMORY;
  // Large pictures need working memory beyond their planes.
  if (w > 3000 || h > 3000) need *= 4;
  if (w > 2000 || h > 2000) need = static_cast<uint64_t>(static_cast<double>(need) * 1.5);
  // Copies of the planes made after the decode (turning it upright).
  need += uint64_t(extraPlanes > 0 ? extraPlanes : 0) * ((w * quarters / 4) * h);
  const uint64_t reserve = Reserve(available);
  if (reserve < kMiB) return LX_E_MEMORY;
  // What the decode needs at any divisor comes first; no divisor makes
  // room for it.
  if (working > available || available - working < reserve) return LX_E_MEMORY;
  available -= working;
  if (available > need && available - need >= reserve) {
    *divisor = 1;
    return LX_OK;
  }
  for (uint64_t s = 1; s <= (uint64_t(1) << 30); s *= 2) {
    const uint64_t part = need / (s * s);
    if (available >= part && available - part >= reserve) {
      *divisor = static_cast<int32_t>(s);
      return LX_OK;
    }
  }
  return LX_E_MEMORY;
}

int32_t CJpegPhoto::ReducedSize(int32_t full, int32_t divisor) {
  if (full <= 0 || divisor <= 0) return 0;
  const int64_t reduced = (int64_t(full) + divisor - 1) / divisor;
  return static_cast<int32_t>((reduced + 1) & ~int64_t(1));
}

int32_t CJpegPhoto::ThumbnailDivisor(int32_t w, int32_t h, int32_t wantW, int32_t wantH, int32_t memoryDivisor) {
  int32_t divisor = memoryDivisor;
  for (int32_t candidate = 2; candidate <= 8; candidate *= 2) {
    if (candidate <= divisor) continue;
    if (ReducedSize(w, candidate) < wantW || ReducedSize(h, candidate) < wantH) break;
    divisor = candidate;
  }
  return divisor;
}

RECT CJpegPhoto::ChooseRegion(int32_t sourceX, int32_t sourceY, int32_t bufferW, int32_t bufferH, int32_t w,
                              int32_t h) {
  RECT rc;
  rc.left = std::max<int64_t>(0, int64_t(sourceX) + bufferW / 2 - 2 * int64_t(bufferW));
  rc.top = std::max<int64_t>(0, int64_t(sourceY) + bufferH / 2 - 2 * int64_t(bufferH));
  rc.right = std::min<int64_t>(int64_t(rc.left) + 4 * int64_t(bufferW), w);
  rc.bottom = std::min<int64_t>(int64_t(rc.top) + 4 * int64_t(bufferH), h);
  return rc;
}

// ------------------------------------------------------ life and binding

CJpegPhoto::CJpegPhoto(HWND view) : CPhotoBase(view) {
  BindCodec();
  bitsPerPixel = 16;
  type = kPhotoJpeg;
  abilities_.rowsInBands = true;
}

CJpegPhoto::CJpegPhoto(HWND view, const JpegCodecEntries &entries) : CPhotoBase(view), codec(entries) {
  testCodec_ = true;
  bitsPerPixel = 16;
  type = kPhotoJpeg;
  abilities_.rowsInBands = true;
}

CJpegPhoto::~CJpegPhoto() {
  StopLoad();
  Close();
  UnbindCodec();
}

int CJpegPhoto::LoadCodecLibrary(LPCWSTR fileName) { return codec.Load(library, fileName) ? 1 : 0; }

int CJpegPhoto::BindCodec() {
  if (decoder != nullptr) return HasCodec() ? 1 : 0;
  if (testCodec_) return HasCodec() ? 1 : 0;
  return LoadCodecLibrary(u"zrJpegDec.dll");
}

int CJpegPhoto::UnbindCodec() {
  EndDecoder();
  if (!testCodec_) {
    library.Free();
    codec = JpegCodecEntries{};
  }
  return 1;
}

bool CJpegPhoto::StartDecoder() {
  EndDecoder();
  if (!HasCodec()) return false;
  ZRHANDLE made = nullptr;
  if (codec.init(&made) != kZrOk) {
    decoder = nullptr;
    return false;
  }
  decoder = made;
  return decoder != nullptr;
}

void CJpegPhoto::EndDecoder() {
  if (decoder != nullptr && codec.uninit) codec.uninit(decoder);
  decoder = nullptr;
  // Planes the codec delivered went with it.
  if (planesFromCodec) {
    picturePlanes = ZrJpegPlanes{};
    planesFromCodec = 0;
  }
}

void CJpegPhoto::FreePictureBlocks() {
  for (ByteBlock &b : pictureBlocks_) b.Reset();
  if (!planesFromCodec) picturePlanes = ZrJpegPlanes{};
}

void CJpegPhoto::FreeRegionBlocks() {
  for (ByteBlock &b : regionBlocks_) b.Reset();
  regionPlanes = ZrJpegPlanes{};
}

int CJpegPhoto::Close() {
  {
    BufferLock lock(this);
    FreePictureBlocks();
    FreeRegionBlocks();
    regionRect = RECT{0, 0, 0, 0};
  }
  EndDecoder();
  empty = true;
  return 0;
}

int CJpegPhoto::ReleaseDecoder() {
  EndDecoder();
  empty = true;
  return 0;
}

bool CJpegPhoto::AllocatePlanes(ZrJpegPlanes &planes, ByteBlock (&blocks)[3], int32_t colourType, int32_t w,
                                int32_t h) {
  const ZrJpegLayout layout = JpegLayoutOf(colourType);
  if (!layout.known) return false;
  const int64_t w16 = RoundUp16(w), h16 = RoundUp16(h);
  const int64_t cols[3] = {w16, w16 / layout.divX, w16 / layout.divX};
  const int64_t rows[3] = {h16, h16 / layout.divY, h16 / layout.divY};
  planes = ZrJpegPlanes{};
  planes.colourType = colourType;
  for (int i = 0; i < 3; ++i) {
    // Filtered chroma at the right and bottom edge reads one sample past
    // the last one in both directions: one more row, and on it one more
    // sample. Every plane gets the same padding.
    const uint64_t bytes = CResampler::PaddedPlaneBytes(uint64_t(cols[i]), uint64_t(rows[i]));
    if (cols[i] > INT32_MAX || !blocks[i].Allocate(bytes)) {
      for (ByteBlock &b : blocks) b.Reset();
      planes = ZrJpegPlanes{};
      return false;
    }
    planes.plane[i] = blocks[i].get();
    planes.stride[i] = static_cast<int32_t>(cols[i]);
  }
  planes.colourType = colourType;
  return true;
}

bool CJpegPhoto::OrientPlanes(const ZrJpegPlanes &stored, int32_t w, int32_t h, int32_t value, ZrJpegPlanes &upright,
                              ByteBlock (&blocks)[3]) {
  const ZrJpegLayout in = JpegLayoutOf(stored.colourType);
  if (!in.known || w < 1 || h < 1) return false;
  const orient::Map map = orient::MapOf(value);
  // A quarter turn exchanges the chroma's subsampling with its axes:
  // 4:2:2 becomes 4:4:0.
  const ZrJpegLayout out = map.transpose ? in.Transposed() : in;
  int32_t uw = 0, uh = 0;
  orient::UprightSize(value, w, h, &uw, &uh);
  if (!AllocatePlanes(upright, blocks, JpegColourTypeOf(out), uw, uh)) return false;
  for (int p = 0; p < 3; ++p) {
    const bool chroma = p > 0 && !in.colourPlanes;
    const int32_t inX = chroma ? in.divX : 1, inY = chroma ? in.divY : 1;
    const int32_t outX = chroma ? out.divX : 1, outY = chroma ? out.divY : 1;
    // Chroma samples that hold picture: a mirror of a subsampled plane is
    // the mirror of these, whatever the parity of the picture's size.
    const int32_t cols = (w + inX - 1) / inX, rows = (h + inY - 1) / inY;
    const int32_t upCols = (uw + outX - 1) / outX, upRows = (uh + outY - 1) / outY;
    if (!OrientSamples(stored.plane[p], size_t(stored.stride[p]), cols, rows, 1, map, upright.plane[p],
                       size_t(upright.stride[p]))) {
      for (ByteBlock &b : blocks) b.Reset();
      upright = ZrJpegPlanes{};
      return false;
    }
    // Mirrored along a side of odd length, half-resolution chroma is half
    // a sample out of step with the luma: each upright sample covers the
    // halves of two stored ones and takes their mean.
    const bool mirroredX = map.transpose ? map.flipY : map.flipX, mirroredY = map.transpose ? map.flipX : map.flipY;
    ShiftHalfSample(upright.plane[p], size_t(upright.stride[p]), upCols, upRows, mirroredX && outX == 2 && uw % 2,
                    mirroredY && outY == 2 && uh % 2);
    PadPlane(upright.plane[p], size_t(upright.stride[p]), upCols, upRows, upright.stride[p],
             static_cast<int>(RoundUp16(uh) / outY));
  }
  return true;
}

// ------------------------------------------------------------- decoding

int32_t CJpegPhoto::ReadOrientation() {
  if (!HonoursOrientation() || decoder == nullptr) return orient::kUpright;
  int32_t value = orient::kUpright;
  if (Get(kZrJpegOrientation, &value) != kZrOk) return orient::kUpright;
  return orient::Valid(value);
}

bool CJpegPhoto::CodecFullSize(int32_t *w, int32_t *h) {
  int32_t fw = 0, fh = 0;
  if (decoder == nullptr || !HasCodec()) return false;
  Get(kZrJpegWidth, &fw);
  Get(kZrJpegHeight, &fh);
  if (fw < 1 || fh < 1) return false;
  orient::UprightSize(orientation, fw, fh, w, h);
  return true;
}

bool CJpegPhoto::TurnPictureUpright(int32_t *ct, int32_t *w, int32_t *h) {
  // The codec delivered ceil(size / scale) samples a side; the rest of
  // the planes is its padding, which stays at the far edges.
  ZrJpegPlanes upright = {};
  ByteBlock blocks[3];
  if (!OrientPlanes(picturePlanes, DeliveredSize(storedWidth_, scale), DeliveredSize(storedHeight_, scale), orientation,
                    upright, blocks))
    return false;
  {
    BufferLock lock(this);
    for (int i = 0; i < 3; ++i) pictureBlocks_[i] = std::move(blocks[i]);
    picturePlanes = upright;
  }
  *ct = upright.colourType;
  orient::UprightSize(orientation, *w, *h, w, h);
  return true;
}

uint32_t CJpegPhoto::FailDecode(uint32_t code) {
  empty = true;
  return code;
}

void CJpegPhoto::SendProgress(const RECT &rc) {
  if (stopRequested || viewWindow == nullptr) return;
  redrawRect = rc;
  SendMessageW(viewWindow, WM_PHOTO_REDRAW, kReasonProgress, reinterpret_cast<LPARAM>(&redrawRect));
}

uint32_t CJpegPhoto::Decode() {
  if (!HasCodec()) return LX_E_NO_CODEC;
  EndDecoder();
  ZRHANDLE made = nullptr;
  if (codec.init(&made) != kZrOk) return LX_E_FAIL;
  decoder = made;
  if (decoder == nullptr) return LX_E_NO_CODEC;
  Set(kZrJpegReset, 1);
  if (Set(kZrJpegPath, reinterpret_cast<uintptr_t>(path)) != kZrOk) return LX_E_NO_CODEC;
  int32_t kind = -1;
  Get(kZrJpegDecodeKind, &kind);
  {
    // A new picture starts in the normal view.
    BufferLock lock(this);
    regionRect = RECT{0, 0, 0, 0};
    FreeRegionBlocks();
    fullWidth = fullHeight = 0;
    detailMode = 0;
    standIn = false;
  }
  orientation = ReadOrientation();
  if (kind == 0) return DecodeBands();
  if (kind == 1) return DecodeOneStep();
  return LX_E_KIND;
}

uint32_t CJpegPhoto::PrepareDecode(bool setMemory, int32_t *colourType, int32_t *w, int32_t *h) {
  if (Set(kZrJpegWholePicture, 1) != kZrOk) return LX_E_UNSUPPORTED;
  int32_t fullW = 0, fullH = 0, ct = -1;
  Get(kZrJpegWidth, &fullW);
  Get(kZrJpegHeight, &fullH);
  Get(kZrJpegColourType, &ct);
  if (fullW < 1 || fullH < 1) return LX_E_KIND;
  {
    // Reported from here on (upright when the orientation is honoured),
    // also when the picture cannot be shown.
    BufferLock lock(this);
    storedWidth_ = fullW;
    storedHeight_ = fullH;
    orient::UprightSize(orientation, fullW, fullH, &fullWidth, &fullHeight);
  }
  const uint64_t available = AvailableMemory();
  int32_t divisor = 1;
  const int turned = orientation != orient::kUpright ? 1 : 0;
  const uint32_t chosen =
      ChooseScale(uint64_t(fullW), uint64_t(fullH), ct, available, &divisor, WorkingMemory(), turned);
  if (chosen != LX_OK) return chosen;
  if (setMemory) Set(kZrJpegMemory, static_cast<uintptr_t>(available - Reserve(available)));
  const int32_t rw = ReducedSize(fullW, divisor), rh = ReducedSize(fullH, divisor);
  {
    BufferLock lock(this);
    scale = divisor;
    FreePictureBlocks();
    if (!AllocatePlanes(picturePlanes, pictureBlocks_, ct, rw, rh)) return LX_E_MEMORY;
  }
  reduced = divisor > 1 ? 1 : 0;
  Set(kZrJpegScale, static_cast<uintptr_t>(divisor));
  *colourType = ct;
  *w = rw;
  *h = rh;
  return LX_OK;
}

bool CJpegPhoto::LayoutDecoded(int32_t w, int32_t h, int32_t colourType) {
  BufferLock lock(this);
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  Layout(1.0);
  bitsPerPixel = JpegLayoutOf(colourType).colourPlanes ? 24 : 16;
  return PrepareBuffer() != 0;
}

uint64_t CJpegPhoto::WorkingMemory() {
  uint32_t working = 0;
  return Get(kZrJpegWorkingMemory, &working) == kZrOk ? working : 0;
}

uint32_t CJpegPhoto::DecodeOneStep() {
  int32_t ct = 0, w = 0, h = 0;
  const uint32_t prepared = PrepareDecode(true, &ct, &w, &h);
  // A multi-scan picture that does not fit at any divisor.
  if (prepared == LX_E_MEMORY) return ShowStandIn();
  if (prepared != LX_OK) return FailDecode(prepared);
  Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&picturePlanes));
  const ZRRESULT r = Get(kZrJpegPlanesParam, &picturePlanes);
  // libjpeg's buffers did not fit in what the codec was allowed after all.
  if (r == kZrOutOfMemory) return ShowStandIn();
  // Only a decode that delivered the picture may show it.
  if (!BandResult(r) && r != kZrNoMoreData) return FailDecode(LX_E_KIND);
  if (stopRequested) return FailDecode(LX_E_FAIL);
  if (orientation != orient::kUpright && !TurnPictureUpright(&ct, &w, &h)) return FailDecode(LX_E_MEMORY);
  empty = false;
  if (!LayoutDecoded(w, h, ct)) return FailDecode(LX_E_MEMORY);
  ShowFiltered(ct, w, h);
  return LX_OK;
}

uint32_t CJpegPhoto::ShowStandIn() {
  int32_t fullW = 0, fullH = 0;
  {
    BufferLock lock(this);
    fullW = fullWidth;
    fullH = fullHeight;
    FreePictureBlocks();
  }
  // The codec's thumbnail mode reads the thumbnail an EXIF block carries;
  // its planes are the codec's, kept until the decoder ends.
  Set(kZrJpegThumbnail, 1);
  ZrInput input = InputOf(path);
  ZrJpegInfo info = {0, 0};
  ZrJpegPlanes planes = {};
  const ZRRESULT r = codec.process(decoder, &input, &planes, &info);
  const bool shown = r == kZrOk && fullW >= 1 && fullH >= 1 && info.width >= 2 && info.height >= 2 &&
                     planes.plane[0] && planes.plane[1] && planes.plane[2] && JpegLayoutOf(planes.colourType).known;
  if (!shown) return FailDecode(LX_E_MEMORY);
  if (stopRequested) return FailDecode(LX_E_FAIL);
  // The thumbnail is stored as the picture is: turned upright like it, into
  // planes of the photo's own.
  ZrJpegPlanes standInPlanes = planes;
  int32_t tw = info.width, th = info.height;
  ByteBlock turnedBlocks[3];
  const bool turned = orientation != orient::kUpright;
  if (turned) {
    if (!OrientPlanes(planes, info.width, info.height, orientation, standInPlanes, turnedBlocks))
      return FailDecode(LX_E_MEMORY);
    orient::UprightSize(orientation, info.width, info.height, &tw, &th);
  }
  {
    BufferLock lock(this);
    for (int i = 0; i < 3; ++i) pictureBlocks_[i] = std::move(turnedBlocks[i]);
    picturePlanes = standInPlanes;
    planesFromCodec = turned ? 0 : 1;
    standIn = true;
    // How many picture pixels a thumbnail pixel stands for, rounded up.
    scale = std::max<int32_t>(1, static_cast<int32_t>((int64_t(fullW) + tw - 1) / tw));
  }
  reduced = 1;
  empty = false;
  if (!LayoutDecoded(tw, th, standInPlanes.colourType)) return FailDecode(LX_E_MEMORY);
  ShowFiltered(standInPlanes.colourType, tw, th);
  return LX_OK;
}

void CJpegPhoto::ShowFiltered(int32_t ct, int32_t w, int32_t h) {
  RECT rc;
  {
    BufferLock lock(this);
    resampler.filtered = true;
    resampler.Setup(w, h, bufferWidth, bufferHeight, displayBuffer.get());
    resampler.Resample(ct, picturePlanes.plane[0], picturePlanes.plane[1], picturePlanes.plane[2],
                       picturePlanes.stride[0], picturePlanes.stride[1], 0, h);
    MarkAllRowsChanged();
    rc = RECT{placementX, placementY, placementX + bufferWidth, placementY + bufferHeight};
  }
  SendProgress(rc);
}

int32_t CJpegPhoto::ResampleBand(int32_t ct, int32_t k) {
  BufferLock lock(this);
  const int32_t startRow = 16 * k;
  const int32_t last = resampler.Resample(ct, picturePlanes.plane[0], picturePlanes.plane[1], picturePlanes.plane[2],
                                          picturePlanes.stride[0], picturePlanes.stride[1], startRow, 16);
  // The 24-bit copy writes every row from the band down and reports none.
  if (JpegLayoutOf(ct).colourPlanes)
    MarkAllRowsChanged();
  else
    MarkRowsChanged(resampler.BandFirstRow(startRow), last + 1);
  return last;
}

uint32_t CJpegPhoto::DecodeBands() {
  int32_t ct = 0, w = 0, h = 0;
  const uint32_t prepared = PrepareDecode(false, &ct, &w, &h);
  if (prepared != LX_OK) return FailDecode(prepared);
  Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&picturePlanes));
  RECT rc = {0, 0, 0, 0};
  int32_t bands = 0;
  // A picture stored turned arrives in bands of the stored rows: it is
  // shown once it is whole and turned upright.
  const bool showBands = orientation == orient::kUpright;
  ZRRESULT r = kZrMoreRows;
  for (int32_t k = 0; r == kZrMoreRows; ++k) {
    if (stopRequested) return FailDecode(LX_E_FAIL);
    r = Get(kZrJpegPlanesParam, &picturePlanes);
    if (!BandResult(r)) {
      if (r == kZrNoMoreData) break;
      return FailDecode(LX_E_KIND);
    }
    if (!showBands) {
      ++bands;
      continue;
    }
    empty = false;
    if (k == 0) {
      if (!LayoutDecoded(w, h, ct)) return FailDecode(LX_E_MEMORY);
      BufferLock lock(this);
      resampler.filtered = false;
      resampler.Setup(w, h, bufferWidth, bufferHeight, displayBuffer.get());
      rc = RECT{placementX, placementY, placementX + bufferWidth, placementY};
    }
    const int32_t last = ResampleBand(ct, k);
    ++bands;
    if (placementY + last > rc.bottom) {
      rc.bottom = placementY + last;
      SendProgress(rc);
      rc.top = rc.bottom;
    }
  }
  // A decode that delivered nothing has nothing to show.
  if (bands == 0) return FailDecode(LX_E_KIND);
  if (!showBands) {
    if (!TurnPictureUpright(&ct, &w, &h)) return FailDecode(LX_E_MEMORY);
    empty = false;
    if (!LayoutDecoded(w, h, ct)) return FailDecode(LX_E_MEMORY);
  }
  ShowFiltered(ct, w, h);
  return LX_OK;
}

// ------------------------------------------------------------ rendering

int CJpegPhoto::Render() {
  if (IsLoading() || empty) return 0;
  BufferLock lock(this);
  const bool detail = detailMode != 0;
  const ZrJpegPlanes &planes = detail ? regionPlanes : picturePlanes;
  if (!planes.plane[0] || !planes.plane[1] || !planes.plane[2] || !displayBuffer) return 0;
  if (zoom <= 0.0 || bufferWidth < 1 || bufferHeight < 1) return 0;
  int64_t sw = 0, sh = 0;
  if (!ClampSource(&sw, &sh)) return 0;
  int64_t x = sourceX, y = sourceY;
  if (detail) {
    x -= regionRect.left;
    y -= regionRect.top;
    // Only what the region holds can be drawn.
    if (x < 0 || y < 0 || x + sw > regionRect.right - regionRect.left || y + sh > regionRect.bottom - regionRect.top)
      return 0;
  }
  const int32_t ct = planes.colourType;
  const ZrJpegLayout layout = JpegLayoutOf(ct);
  if (!layout.known) return 0;
  const int64_t cx = x / layout.divX, cy = y / layout.divY;
  resampler.filtered = true;
  resampler.Setup(static_cast<int32_t>(sw), static_cast<int32_t>(sh), bufferWidth, bufferHeight,
                  displayBuffer.get());
  resampler.Resample(ct, planes.plane[0] + planes.stride[0] * y + x, planes.plane[1] + planes.stride[1] * cy + cx,
                     planes.plane[2] + planes.stride[2] * cy + cx, planes.stride[0], planes.stride[1], 0,
                     static_cast<int32_t>(sh));
  return 1;
}

bool CJpegPhoto::ClampSource(int64_t *sw, int64_t *sh) {
  if (zoom <= 0.0 || bufferWidth < 1 || bufferHeight < 1) return false;
  const double inv = 1.0 / zoom;
  *sw = std::min<int64_t>(static_cast<int64_t>(bufferWidth * inv), width) & ~int64_t(1);
  *sh = std::min<int64_t>(static_cast<int64_t>(bufferHeight * inv), height) & ~int64_t(1);
  if (*sw < 1 || *sh < 1) return false;
  if (int64_t(sourceX) + *sw > int64_t(width)) sourceX = static_cast<int32_t>(int64_t(width) - *sw);
  if (int64_t(sourceY) + *sh > int64_t(height)) sourceY = static_cast<int32_t>(int64_t(height) - *sh);
  if (sourceX < 0) sourceX = 0;
  if (sourceY < 0) sourceY = 0;
  return true;
}

int CJpegPhoto::DrawAlternate(HDC dc) { return Draw(dc); }

int CJpegPhoto::GetWidth() {
  {
    BufferLock lock(this);
    if (fullWidth > 0) return fullWidth;
  }
  return CPhotoBase::GetWidth();
}

int CJpegPhoto::GetHeight() {
  {
    BufferLock lock(this);
    if (fullHeight > 0) return fullHeight;
  }
  return CPhotoBase::GetHeight();
}

// ------------------------------------------------------------ detail mode

void CJpegPhoto::LeaveDetailFirst(int reason) {
  if (IsLoading() || empty) return;
  ShowReduced(reason);
}

uint32_t CJpegPhoto::Zoom(int zoomIn) {
  LeaveDetailFirst(zoomIn ? kDetailExitZoomIn : kDetailExitZoomOut);
  return CPhotoBase::Zoom(zoomIn);
}

uint32_t CJpegPhoto::Zoom10() {
  LeaveDetailFirst(kDetailExitZoomIn);
  return CPhotoBase::Zoom10();
}

uint32_t CJpegPhoto::Rotate(int angle) {
  LeaveDetailFirst(kDetailExitZoomIn);
  return CPhotoBase::Rotate(angle);
}

bool CJpegPhoto::NeedNewRegion() const {
  const RECT &r = regionRect;
  if (r.right <= r.left || r.bottom <= r.top) return true;
  return sourceX < r.left || sourceY < r.top || int64_t(sourceX) + bufferWidth > r.right ||
         int64_t(sourceY) + bufferHeight > r.bottom;
}

uint32_t CJpegPhoto::DecodeRegion() {
  BufferLock lock(this);
  // The region is chosen around the part Render will show: a drag past the
  // picture's edge comes back to it first.
  int64_t sw = 0, sh = 0;
  ClampSource(&sw, &sh);
  if (!NeedNewRegion()) return LX_OK;
  if (decoder == nullptr || !HasCodec()) return LX_E_NO_CODEC;
  FreeRegionBlocks();
  Set(kZrJpegWholePicture, 0);
  Set(kZrJpegReset, 1);
  RECT chosen = ChooseRegion(sourceX, sourceY, bufferWidth, bufferHeight, int32_t(width), int32_t(height));
  const bool turned = orientation != orient::kUpright;
  // A region's chroma samples are counted from its corner, and Render reads
  // them at half the region's coordinates: only an even corner keeps them
  // in step with the picture's (as stored and once turned).
  chosen.left &= ~1;
  chosen.top &= ~1;
  Set(kZrJpegPath, reinterpret_cast<uintptr_t>(path));
  int32_t ct = -1;
  Get(kZrJpegColourType, &ct);
  // Even sizes inside the picture, except that a region reaching a far
  // edge keeps the picture's last column or row (a side of odd length has
  // no even region that holds it, and a view at that edge shows it).
  const int32_t rw = chosen.right == int32_t(width) ? chosen.right - chosen.left : (chosen.right - chosen.left) & ~1;
  const int32_t rh =
      chosen.bottom == int32_t(height) ? chosen.bottom - chosen.top : (chosen.bottom - chosen.top) & ~1;
  RECT asked = {chosen.left, chosen.top, chosen.left + rw, chosen.top + rh};
  regionRect = RECT{0, 0, 0, 0};
  if (rw < 2 || rh < 2) return LX_E_KIND;
  // The codec decodes the stored picture's part that holds the upright
  // region; it is turned upright into the region planes afterwards.
  const RECT stored = turned ? orient::StoredRect(orientation, asked, storedWidth_, storedHeight_) : asked;
  ZrJpegPlanes storedPlanes = {};
  ByteBlock storedBlocks[3];
  ZrJpegPlanes &target = turned ? storedPlanes : regionPlanes;
  const bool allocated =
      turned ? AllocatePlanes(storedPlanes, storedBlocks, ct, stored.right - stored.left, stored.bottom - stored.top)
             : AllocatePlanes(regionPlanes, regionBlocks_, ct, rw, rh);
  if (!allocated) {
    loadFailed = 1;
    Set(kZrJpegWholePicture, 1);
    return LX_E_MEMORY;
  }
  Set(kZrJpegScale, 1);
  Set(kZrJpegRegion, reinterpret_cast<uintptr_t>(&stored));
  Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&target));
  ZRRESULT r = Get(kZrJpegPlanesParam, &target);
  // A codec that delivers the region in bands is asked until it is done.
  for (int32_t guard = 0; r == kZrMoreRows && guard <= rh; ++guard) r = Get(kZrJpegPlanesParam, &target);
  if (r != kZrOk && r != kZrNoMoreData) return r;
  if (turned && !OrientPlanes(storedPlanes, stored.right - stored.left, stored.bottom - stored.top, orientation,
                              regionPlanes, regionBlocks_)) {
    loadFailed = 1;
    Set(kZrJpegWholePicture, 1);
    return LX_E_MEMORY;
  }
  regionRect = asked;
  return r;
}

uint32_t CJpegPhoto::EnterDetail(int mode) {
  if (IsLoading() || empty) return LX_E_BUSY;
  if (standIn) {
    // The full-resolution picture does not fit: a region of it would need
    // the same coefficient buffers. The thumbnail stays as it is shown.
    BufferLock lock(this);
    reduced = 1;
    detailMode = 0;
    return LX_E_MEMORY;
  }
  if (decoder == nullptr || !HasCodec()) return LX_E_NO_CODEC;
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  {
    BufferLock lock(this);
    int32_t fw = 0, fh = 0;
    if (!CodecFullSize(&fw, &fh)) return LX_E_KIND;
    width = static_cast<uint32_t>(fw);
    height = static_cast<uint32_t>(fh);
    // Keep the picture point at the window's centre.
    if (sourceX == 0 && zoom <= 1.1)
      sourceX = (fw - cw) / 2;
    else
      sourceX = static_cast<int32_t>(std::trunc((scale * cw / 2) / zoom + double(scale) * sourceX - cw / 2));
    if (sourceY == 0 && zoom <= 1.1)
      sourceY = (fh - ch) / 2;
    else
      sourceY = static_cast<int32_t>(std::trunc((scale * ch / 2) / zoom + double(scale) * sourceY - ch / 2));
    zoom = 1.0;
    Layout(1.0);
    if (DecodeRegion() == LX_E_MEMORY) return LX_E_MEMORY;
    if (!PrepareBuffer()) return LX_E_MEMORY;
    RenderAndTurn();
  }
  SendRedraw(kReasonZoom);
  return LX_OK;
}

uint32_t CJpegPhoto::PanDetail(int dx, int dy) {
  // Pan, with a new region decoded (when one is needed) before rendering.
  return PanSteps(dx, dy, [this] { DecodeRegion(); });
}

int CJpegPhoto::LeaveDetail(int reason) {
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  BufferLock lock(this);
  int32_t fw = fullWidth, fh = fullHeight;
  CodecFullSize(&fw, &fh);
  const int32_t s = scale > 0 ? scale : 1;
  width = static_cast<uint32_t>(ReducedSize(fw, s));
  height = static_cast<uint32_t>(ReducedSize(fh, s));
  int hw = cw / 2, hh = ch / 2;
  const bool straight = rotation == 0 || rotation == 180;
  const bool quarter = rotation == 90 || rotation == 270;
  // Every way out maps the source origin back to the reduced picture.
  if ((reason == 0 || reason == 1 || reason == 2) && (straight || quarter)) {
    if (quarter) std::swap(hw, hh);
    const double z = zoom > 0.0 ? zoom : 1.0;
    sourceX = static_cast<int32_t>(std::trunc(hw / s + sourceX / s - hw / z));
    sourceY = static_cast<int32_t>(std::trunc(hh / s + sourceY / s - hh / z));
  }
  return 1;
}

// ---------------------------------------------------- thumbnails and info

bool CJpegPhoto::ThumbnailFromPicture(LPCWSTR file, int wantW, int wantH, int32_t *w, int32_t *h) {
  // The codec's planes go with its decoder; from here on the planes are
  // the photo's own.
  ReleaseDecoder();
  planesFromCodec = 0;
  if (!StartDecoder()) return false;
  if (Set(kZrJpegPath, reinterpret_cast<uintptr_t>(file)) != kZrOk) return false;
  Set(kZrJpegReset, 1);
  int32_t fullW = 0, fullH = 0, ct = -1;
  Get(kZrJpegWidth, &fullW);
  Get(kZrJpegHeight, &fullH);
  Get(kZrJpegColourType, &ct);
  if (fullW < 1 || fullH < 1) return false;
  orientation = ReadOrientation();
  const bool turned = orientation != orient::kUpright;
  int32_t divisor = 1;
  if (ChooseScale(uint64_t(fullW), uint64_t(fullH), ct, AvailableMemory(), &divisor, WorkingMemory(),
                  turned ? 1 : 0) != LX_OK)
    return false;
  // The thumbnail asked for is of the upright picture.
  int32_t uprightW = 0, uprightH = 0;
  orient::UprightSize(orientation, fullW, fullH, &uprightW, &uprightH);
  divisor = ThumbnailDivisor(uprightW, uprightH, wantW, wantH, divisor);
  scale = divisor;
  storedWidth_ = fullW;
  storedHeight_ = fullH;
  Set(kZrJpegScale, static_cast<uintptr_t>(divisor));
  const int32_t rw = ReducedSize(fullW, divisor), rh = ReducedSize(fullH, divisor);
  FreePictureBlocks();
  if (!AllocatePlanes(picturePlanes, pictureBlocks_, ct, rw, rh)) return false;
  Set(kZrJpegPlanesParam, reinterpret_cast<uintptr_t>(&picturePlanes));
  ZRRESULT r = Get(kZrJpegPlanesParam, &picturePlanes);
  // A band-wise codec delivers the picture over several calls.
  for (int32_t guard = 0; r == kZrMoreRows && guard <= rh; ++guard) r = Get(kZrJpegPlanesParam, &picturePlanes);
  if (r != kZrOk && r != kZrNoMoreData) return false;
  int32_t uw = rw, uh = rh;
  if (turned && !TurnPictureUpright(&ct, &uw, &uh)) return false;
  *w = uw;
  *h = uh;
  return true;
}

HBITMAP CJpegPhoto::MakeThumbnailBitmap(int w, int h) {
  BufferLock lock(this);
  if (!displayHeader || !displayBuffer) return nullptr;
  ScreenDcOwner screen;
  BitmapOwner thumb(CreateCompatibleBitmap(screen.get(), w, h));
  MemoryDcOwner memory(screen.get());
  if (!thumb || !memory) return nullptr;
  int lines = 0;
  {
    SelectionGuard selected(memory.get(), AsGdiObj(thumb.get()));
    lines = StretchDIBits(memory.get(), 0, 0, w, h, 0, 0, w, h, displayBuffer.get(),
                          reinterpret_cast<const BITMAPINFO *>(displayHeader.get()), DIB_RGB_COLORS, SRCCOPY);
  }
  // The caller owns a thumbnail that was drawn.
  return lines == 0 ? nullptr : thumb.Release();
}

HBITMAP CJpegPhoto::GetThumbNail(LPCWSTR file, int wantW, int wantH) {
  if (IsLoading() || file == nullptr) return nullptr;
  if (!zr::ThumbnailWithinCaps(zr::PictureFormat::kJpeg, wantW, wantH)) return nullptr;
  if (!StartDecoder()) return nullptr;
  Set(kZrJpegThumbnail, 1);
  Set(kZrJpegReset, 1);
  Set(kZrJpegPath, reinterpret_cast<uintptr_t>(file));
  ZrInput input = InputOf(file);
  ZrJpegInfo info = {0, 0};
  FreePictureBlocks();
  picturePlanes = ZrJpegPlanes{};
  const ZRRESULT r = codec.process(decoder, &input, &picturePlanes, &info);
  empty = false;
  planesFromCodec = 1;
  int32_t w = 0, h = 0;
  const bool embedded = r == kZrOk && info.width >= 1 && info.height >= 1 && picturePlanes.plane[0] &&
                        picturePlanes.plane[1] && picturePlanes.plane[2];
  if (embedded) {
    w = info.width;
    h = info.height;
    // The embedded thumbnail is stored as the picture is: it takes the
    // picture's orientation. The turned planes are the photo's own.
    orientation = ReadOrientation();
    if (orientation != orient::kUpright) {
      ZrJpegPlanes upright = {};
      if (!OrientPlanes(picturePlanes, w, h, orientation, upright, pictureBlocks_)) {
        Close();
        return nullptr;
      }
      picturePlanes = upright;
      planesFromCodec = 0;
      orient::UprightSize(orientation, info.width, info.height, &w, &h);
    }
  } else if (!ThumbnailFromPicture(file, wantW, wantH, &w, &h)) {
    Close();
    return nullptr;
  }
  const int32_t ct = picturePlanes.colourType;
  HBITMAP thumb = nullptr;
  if (JpegLayoutOf(ct).known) {
    bool prepared = false;
    {
      BufferLock lock(this);
      width = static_cast<uint32_t>(w);
      height = static_cast<uint32_t>(h);
      bufferWidth = wantW;
      bufferHeight = wantH;
      bitsPerPixel = JpegLayoutOf(ct).colourPlanes ? 24 : 16;
      prepared = PrepareBuffer() != 0;
      if (prepared) {
        resampler.filtered = false;
        resampler.Setup(w, h, wantW, wantH, displayBuffer.get());
        resampler.Resample(ct, picturePlanes.plane[0], picturePlanes.plane[1], picturePlanes.plane[2],
                           picturePlanes.stride[0], picturePlanes.stride[1], 0, h);
      }
    }
    if (prepared) thumb = MakeThumbnailBitmap(wantW, wantH);
  }
  if (planesFromCodec)
    ReleaseDecoder();
  else
    Close();
  return thumb;
}

uint32_t CJpegPhoto::GetFileInfo(LPCWSTR file, int *outWidth, int *outHeight) {
  if (file == nullptr || !StartDecoder()) return LX_E_NO_CODEC;
  Set(kZrJpegWholePicture, 1);
  Set(kZrJpegReset, 1);
  ZrInput input = InputOf(file);
  ZrJpegInfo info = {0, 0};
  // Whatever the codec puts into these planes is its own.
  ZrJpegPlanes codecPlanes = {};
  const ZRRESULT r = codec.process(decoder, &input, &codecPlanes, &info);
  empty = false;
  const bool ok = BandResult(r);
  if (ok) {
    orientation = ReadOrientation();
    orient::UprightSize(orientation, info.width, info.height, &info.width, &info.height);
  }
  ReleaseDecoder();
  if (outWidth) *outWidth = ok ? info.width : 0;
  if (outHeight) *outHeight = ok ? info.height : 0;
  return ok ? LX_OK : LX_E_UNSUPPORTED;
}
