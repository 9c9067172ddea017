/*
 * Encodes an animation through giflib into a byte vector and can write it to disk. EncodeGif emits
 * the screen description, the optional loop block and then the frames in order, while giflib hands
 * each piece of output to WriteToVector. The first failure stops further output, and the result is
 * then an empty vector rather than a partial file.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include "image.h"

namespace pictures {
namespace {

// giflib takes any count other than the requested length as a write error.
int WriteToVector(GifFileType *gif, const GifByteType *data, int length) {
  auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// giflib's tables hold a power of two of entries: pad with black.
ColorMapObject *MakeMap(const std::vector<uint32_t> &palette) {
  if (palette.empty() || palette.size() > 256) return nullptr;
  // Five colours give a table of 8, and a single colour gives 2, the smallest size used.
  int count = 2;
  while (count < int(palette.size())) count *= 2;
  std::vector<GifColorType> colours(size_t(count), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = GifColorType{uint8_t(palette[i] >> 16), uint8_t(palette[i] >> 8), uint8_t(palette[i])};
  return GifMakeMapObject(count, colours.data());
}

// Row order of an interlaced frame: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Ten rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

bool PutFrame(GifFileType *gif, const GifFrame &f) {
  // Guards the row copies below, which index by width and height without further checks.
  if (f.indices.size() != size_t(f.width) * size_t(f.height)) return false;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = f.disposal;
  gcb.DelayTime = f.delayCs;
  gcb.TransparentColor = f.transparentIndex;
  GifByteType ext[4];
  const size_t length = EGifGCBToExtension(&gcb, ext);
  // The control extension applies to the image that follows it, so it has to be written before the
  // descriptor.
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), ext) != GIF_OK) return false;
  ColorMapObject *local = f.localPalette.empty() ? nullptr : MakeMap(f.localPalette);
  if (!f.localPalette.empty() && !local) return false;
  bool ok = EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local) == GIF_OK;
  // giflib makes its own copy of the table, so this one is freed whether or not the call
  // succeeded; null is accepted.
  GifFreeMapObject(local);
  std::vector<GifPixelType> line(size_t(f.width));
  for (int y : RowOrder(f.height, f.interlaced)) {
    if (!ok) break;
    // Rows are stored top first but sent in file order, as giflib does not reorder them. The copy
    // is needed because EGifPutLine takes a non-const pointer.
    line.assign(f.indices.begin() + ptrdiff_t(y) * f.width, f.indices.begin() + ptrdiff_t(y + 1) * f.width);
    ok = EGifPutLine(gif, line.data(), f.width) == GIF_OK;
  }
  return ok;
}

}  // namespace

GifFrame SolidGifFrame(int width, int height, uint8_t index, int delayCs) {
  GifFrame f;
  f.width = width;
  f.height = height;
  // With no local table set, the index refers to the global one.
  f.indices.assign(size_t(width) * size_t(height), index);
  f.delayCs = delayCs;
  return f;
}

std::vector<uint8_t> EncodeGif(const GifAnimation &a) {
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType *gif = EGifOpen(&bytes, WriteToVector, &error);
  if (!gif) return {};
  // Selects GIF89a, the version that defines the extensions used here.
  EGifSetGifVersion(gif, true);
  ColorMapObject *global = a.globalPalette.empty() ? nullptr : MakeMap(a.globalPalette);
  // No global table is acceptable, but one that MakeMap rejected ends the encoding.
  bool ok = (a.globalPalette.empty() || global) &&
            EGifPutScreenDesc(gif, a.width, a.height, 8, a.backgroundIndex, global) == GIF_OK;
  GifFreeMapObject(global);
  if (ok && a.loop) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 followed by a 16-bit repeat count, where 0 means endless.
    const GifByteType forever[] = {1, 0, 0};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof forever, forever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  for (const GifFrame &f : a.frames) {
    if (!ok) break;
    ok = PutFrame(gif, f);
  }
  // Closing comes first in the expression so that it runs after a failure too; it also writes the
  // trailer, so 'bytes' is complete only afterwards.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok ? bytes : std::vector<uint8_t>();
}

bool WriteGif(const std::string &path, const GifAnimation &animation) {
  const std::vector<uint8_t> bytes = EncodeGif(animation);
  return !bytes.empty() && WriteFile(path, bytes);
}

}  // namespace pictures
