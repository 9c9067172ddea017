/*
 * Answers a JPEG decoder's five entry points from a script instead of reading a file. Planes are
 * filled with a computed pattern whose values depend on the upright position of each pixel, so a
 * misplaced or wrongly turned pixel shows. Process gives the size, or the embedded thumbnail in
 * that mode; the picture itself is written when the planes parameter is fetched, whole, in bands
 * or for a region. The script and the record of calls are shared by all decoders, so Reset comes
 * before a run and Recorded is read after it.
 */
#include "fake_jpeg_codec.h"

#include <algorithm>
#include <memory>

#include "formats/orientation.h"

namespace fake {

namespace {

Script g_script;
Record g_record;

struct Decoder {
  bool whole = true;
  bool thumbnailMode = false;
  int32_t scale = 1;
  RECT region = {0, 0, 0, 0};
  // Only a new decoder starts again at row 0; no parameter rewinds it.
  int32_t nextRow = 0;  // band-wise: next row of the reduced picture
  int32_t calls = 0;
  // The embedded thumbnail's planes, owned here.
  std::vector<uint8_t> thumb[3];
};

bool HalfWidth(int32_t t) { return t == 1 || t == 3 || t == 5; }
bool HalfHeight(int32_t t) { return t == 2 || t == 3 || t == 5; }

// Writes rows [rowBegin, rowEnd) of a picture of w x h whose pixel (i, j)
// shows full-resolution position (x0 + i * s, y0 + j * s).
void Fill(const ZrJpegPlanes &p, int32_t type, int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t s,
          int32_t rowBegin, int32_t rowEnd) {
  const Script &sc = g_script;
  int32_t u = 0, v = 0;
  for (int32_t j = rowBegin; j < rowEnd && j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      // Reduced sizes round up, so the last column or row can fall outside the picture and repeats
      // its edge. Width 17 at scale 2 gives 10 columns; column 9 would read 18 and is held at 16.
      UprightOf(std::min(x0 + i * s, sc.width - 1), std::min(y0 + j * s, sc.height - 1), sc.width, sc.height, &u, &v);
      p.plane[0][int64_t(j) * p.stride[0] + i] = Luma(u, v);
    }
  const int32_t cw = HalfWidth(type) ? w / 2 : w;
  const int32_t cx0 = HalfWidth(type) ? x0 / 2 : x0;
  const int32_t cy0 = HalfHeight(type) ? y0 / 2 : y0;
  const int32_t cBegin = HalfHeight(type) ? rowBegin / 2 : rowBegin;
  // Rounded up so that an odd last row still gets its chroma. Bands of 3 rows write chroma rows 0
  // to 1, then 1 to 2; the shared row gets the same values twice.
  const int32_t cEnd = HalfHeight(type) ? (std::min(rowEnd, h) + 1) / 2 : std::min(rowEnd, h);
  const int32_t fullCw = HalfWidth(type) ? (sc.width + 1) / 2 : sc.width;
  const int32_t fullCh = HalfHeight(type) ? (sc.height + 1) / 2 : sc.height;
  for (int32_t j = cBegin; j < cEnd; ++j)
    for (int32_t i = 0; i < cw; ++i) {
      const int32_t x = std::min(cx0 + i * s, fullCw - 1), y = std::min(cy0 + j * s, fullCh - 1);
      // Turned within the chroma plane's own size, since its samples are numbered on that smaller
      // grid.
      UprightOf(x, y, fullCw, fullCh, &u, &v);
      p.plane[1][int64_t(j) * p.stride[1] + i] = Cb(u, v);
      p.plane[2][int64_t(j) * p.stride[2] + i] = Cr(u, v);
    }
}

// Rounds up, then up again to an even number: 17 at scale 2 gives 9, then 10. The sum is 64-bit so
// that it cannot overflow.
int32_t Reduced(int32_t full, int32_t s) { return int32_t(((int64_t(full) + s - 1) / s + 1) & ~int64_t(1)); }

ZRRESULT Init(ZRHANDLE *out) {
  g_record.inits++;
  if (g_script.initResult != kZrOk) return g_script.initResult;
  // Success with a null handle, which is not counted as a live decoder.
  if (g_script.giveNoDecoder) {
    *out = nullptr;
    return kZrOk;
  }
  *out = new Decoder;
  g_record.liveDecoders++;
  return kZrOk;
}

ZRRESULT Uninit(ZRHANDLE h) {
  delete static_cast<Decoder *>(h);
  g_record.liveDecoders--;
  return kZrOk;
}

ZRRESULT SetParameter(ZRHANDLE h, uint32_t id, uintptr_t value) {
  auto *d = static_cast<Decoder *>(h);
  // Recorded before the switch, so ids it does not handle are kept too.
  g_record.sets.emplace_back(id, value);
  switch (id) {
    case kZrJpegWholePicture:
      d->whole = value != 0;
      // The script's result answers only switching the mode on; the mode is stored even if that
      // result is a failure.
      return value != 0 ? g_script.wholePictureResult : kZrOk;
    case kZrJpegPath: return g_script.pathResult;
    case kZrJpegScale: d->scale = int32_t(value); return kZrOk;
    case kZrJpegRegion:
      // The value is a pointer to the caller's RECT, copied here because it is used later.
      d->region = *reinterpret_cast<const RECT *>(value);
      g_record.regions.push_back(d->region);
      return kZrOk;
    case kZrJpegThumbnail: d->thumbnailMode = value != 0; return kZrOk;
    default: return kZrOk;
  }
}

ZRRESULT GetParameter(ZRHANDLE h, uint32_t id, void *out) {
  auto *d = static_cast<Decoder *>(h);
  const Script &sc = g_script;
  switch (id) {
    case kZrJpegColourType: *static_cast<int32_t *>(out) = sc.colourType; return kZrOk;
    case kZrJpegWidth: *static_cast<int32_t *>(out) = sc.width; return kZrOk;
    case kZrJpegHeight: *static_cast<int32_t *>(out) = sc.height; return kZrOk;
    case kZrJpegDecodeKind: *static_cast<int32_t *>(out) = sc.decodeKind; return kZrOk;
    case kZrJpegOrientation:
      // Zero means no orientation: the query is refused and the output left untouched.
      if (sc.orientation == 0) return kZrUnsupported;
      *static_cast<int32_t *>(out) = sc.orientation;
      return kZrOk;
    case kZrJpegWorkingMemory:
      if (!sc.answersWorkingMemory) return kZrUnsupported;
      *static_cast<uint32_t *>(out) = sc.workingMemory;
      return kZrOk;
    case kZrJpegPlanesParam: break;
    default: return kZrFailed;
  }
  g_record.planeGets++;
  const ZrJpegPlanes &p = *static_cast<ZrJpegPlanes *>(out);
  // A region is always full size: the scale and the band position play no part.
  if (!d->whole) {
    const RECT r = d->region;
    Fill(p, sc.colourType, r.right - r.left, r.bottom - r.top, r.left, r.top, 1, 0, r.bottom - r.top);
    return kZrOk;
  }
  const int32_t w = Reduced(sc.width, d->scale), rh = Reduced(sc.height, d->scale);
  const int32_t call = d->calls++;
  if (sc.decodeKind == 1) {
    if (sc.decodeResult == kZrOk) Fill(p, sc.colourType, w, rh, 0, 0, d->scale, 0, rh);
    return sc.decodeResult;
  }
  if (sc.endWithNoMoreData) return kZrNoMoreData;
  if (call == sc.failAtBand) return sc.bandFailure;
  const int32_t begin = d->nextRow, end = std::min(rh, begin + sc.rowsPerCall);
  // Rows are counted from the top of the whole picture, so the plane pointers must stay at its
  // first row from band to band. With 10 rows and 4 per call, the calls write 0 to 3, 4 to 7 and 8
  // to 9, and only the last returns kZrOk.
  Fill(p, sc.colourType, w, rh, 0, 0, d->scale, begin, end);
  d->nextRow = end;
  return end < rh ? kZrMoreRows : kZrOk;
}

ZRRESULT Process(ZRHANDLE h, ZrInput *, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  auto *d = static_cast<Decoder *>(h);
  const Script &sc = g_script;
  if (d->thumbnailMode) {
    if (!sc.hasThumbnail) return kZrUnsupported;
    // The thumbnail is the pattern too, stored as the picture is.
    const int32_t w = sc.thumbWidth, th = sc.thumbHeight;
    // The decoder owns these planes, so the pointers handed out end with the next thumbnail or
    // with Uninit.
    d->thumb[0].assign(size_t(w) * (th + 1), 0);
    d->thumb[1].assign(size_t(w / 2) * (th / 2 + 1), 0);
    d->thumb[2].assign(size_t(w / 2) * (th / 2 + 1), 0);
    int32_t u = 0, v = 0;
    for (int32_t y = 0; y < th; ++y)
      for (int32_t x = 0; x < w; ++x) {
        UprightOf(x, y, w, th, &u, &v);
        d->thumb[0][size_t(y) * w + x] = Luma(u, v);
      }
    for (int32_t y = 0; y < th / 2; ++y)
      for (int32_t x = 0; x < w / 2; ++x) {
        UprightOf(x, y, w / 2, th / 2, &u, &v);
        d->thumb[1][size_t(y) * (w / 2) + x] = Cb(u, v);
        d->thumb[2][size_t(y) * (w / 2) + x] = Cr(u, v);
      }
    *planes = ZrJpegPlanes{{d->thumb[0].data(), d->thumb[1].data(), d->thumb[2].data()}, {w, w / 2, w / 2}, 3};
    info->width = w;
    info->height = th;
    return kZrOk;
  }
  info->width = sc.width;
  info->height = sc.height;
  return sc.processResult;
}

}  // namespace

int64_t Record::LastSet(uint32_t id) const {
  for (auto it = sets.rbegin(); it != sets.rend(); ++it)
    if (it->first == id) return int64_t(it->second);
  // Also covers an id that was never set, as distinct from one set to 0.
  return -1;
}

void UprightOf(int32_t x, int32_t y, int32_t w, int32_t h, int32_t *u, int32_t *v) {
  // The inverse of the map: stored x = flipX ? w - 1 - a : a, and so on.
  const orient::Map m = orient::MapOf(g_script.orientation);
  // Undo the flips first, then the transpose. With flipX and transpose on 24 x 16, stored (0, 5)
  // gives a = 23, b = 5, so upright (5, 23) in 16 x 24.
  const int32_t a = m.flipX ? w - 1 - x : x, b = m.flipY ? h - 1 - y : y;
  *u = m.transpose ? b : a;
  *v = m.transpose ? a : b;
}

uint8_t Luma(int32_t x, int32_t y) { return uint8_t((x * 7 + y * 3) & 0xFF); }
uint8_t Cb(int32_t x, int32_t y) { return uint8_t(64 + ((x + 2 * y) & 0x7F)); }
uint8_t Cr(int32_t x, int32_t y) { return uint8_t(64 + ((3 * x + y) & 0x7F)); }

void Reset(const Script &script) {
  g_script = script;
  // Clears the live count as well, so decoders should be released before this.
  g_record = Record{};
}
Script &CurrentScript() { return g_script; }
Record &Recorded() { return g_record; }

JpegCodecEntries Entries() {
  JpegCodecEntries e;
  e.init = &Init;
  e.process = &Process;
  e.uninit = &Uninit;
  e.setParameter = &SetParameter;
  e.getParameter = &GetParameter;
  return e;
}

}  // namespace fake
