/*
 * Turns a picture into the region of its pixels that differ from a key colour. KeepRectangles
 * takes the rows from the top down, reducing each to a byte mask and then to runs. A row whose
 * runs equal those of the row above extends that row's rectangles; otherwise it starts new ones.
 * RegionFromRectangles packs the finished list for a single platform call.
 */
#include "formats/key_colour_region.h"

#include <cstring>

namespace {

struct Run {
  int32_t left, right;
  bool operator==(const Run &o) const { return left == o.left && right == o.right; }
};

// keep[x] = 1 where pixel x of the row differs from the key.
void KeepMask(const KeyPixels &p, const uint8_t *row, uint32_t key, const uint8_t *tableKeep, uint8_t *keep) {
  const int32_t w = p.width;
  switch (p.bytesPerPixel) {
    case 1:
      for (int32_t x = 0; x < w; ++x) keep[x] = tableKeep[row[x]];
      break;
    case 3:
    case 4: {
      const int step = p.bytesPerPixel;
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t *px = row + x * step;
        // A fourth byte is ignored, so a key above 0xFFFFFF matches no pixel here.
        const uint32_t value = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
        keep[x] = value != key;
      }
      break;
    }
    default:
      // The row is not read: key 0 drops all its pixels, another key keeps them all.
      std::memset(keep, key != 0 ? 1 : 0, size_t(w));
      break;
  }
}

void RunsOf(const uint8_t *keep, int32_t w, std::vector<Run> *runs) {
  runs->clear();
  int32_t x = 0;
  while (x < w) {
    while (x < w && !keep[x]) ++x;
    if (x == w) break;
    const int32_t left = x;
    while (x < w && keep[x]) ++x;
    // The right end is exclusive, as in a RECT: mask 0 1 1 0 gives the run 1 to 3.
    runs->push_back(Run{left, x});
  }
}

}  // namespace

std::vector<RECT> KeepRectangles(const KeyPixels &p, uint32_t key) {
  std::vector<RECT> rects;
  if (!p.rows || p.width < 1 || p.height < 1) return rects;
  if (p.bytesPerPixel == 1 && !p.colourTable) return rects;
  uint8_t tableKeep[256] = {};
  if (p.bytesPerPixel == 1) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t *e = p.colourTable + 4 * i;
      // The fourth byte takes part in the comparison, unlike that of a 4-byte pixel.
      const uint32_t entry = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16) | (uint32_t(e[3]) << 24);
      tableKeep[i] = entry != key;
    }
  }
  std::vector<uint8_t> keep(size_t(p.width));
  std::vector<Run> runs, previous;
  size_t bandStart = 0;  // first rectangle of the rows that share `previous`
  for (int32_t y = 0; y < p.height; ++y) {
    KeepMask(p, p.rows + uint64_t(y) * p.rowBytes, key, tableKeep, keep.data());
    RunsOf(keep.data(), p.width, &runs);
    // Testing for empty runs first guarantees that rects.back() exists once the counts match. Rows
    // 0 and 1 with the single run 2 to 5 give one rectangle, 2, 0, 5, 2.
    if (y > 0 && !runs.empty() && runs == previous && rects.size() - bandStart == runs.size() &&
        rects.back().bottom == y) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].bottom = y + 1;
    } else {
      bandStart = rects.size();
      for (const Run &r : runs) rects.push_back(RECT{r.left, y, r.right, y + 1});
    }
    previous.swap(runs);
  }
  return rects;
}

HRGN RegionFromRectangles(const std::vector<RECT> &rects) {
  if (rects.empty()) return nullptr;
  // The rectangles must follow the header directly; nRgnSize counts them alone, while the call
  // gets the whole size.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  std::memcpy(data.data(), &header, sizeof(header));
  std::memcpy(data.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA *>(data.data()));
}
