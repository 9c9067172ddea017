#include "photo/photo_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Drops the fraction (toward zero), saturating at the 32-bit range so a
// degenerate zoom cannot turn into undefined behaviour.
int32_t Trunc(double v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int64_t TruncWide(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.0e18) return INT64_MAX / 2;
  if (v <= -9.0e18) return INT64_MIN / 2;
  return static_cast<int64_t>(v);
}

bool IsHalfTurnMultiple(int32_t r) { return r % 180 == 0; }

int32_t ClampSide(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, kMaxBufferSide)); }

// Buffer sides as allocated: the width in whole 32-bit words at any depth
// down to 8 bits, the height even, or a multiple of 4 under a quarter turn
// (so both shapes of the turned copy need the same bytes).
int32_t RoundedWidth(int64_t bw) { return static_cast<int32_t>((bw + 3) & ~int64_t(3)); }
int32_t RoundedHeight(int64_t bh, bool straight) {
  return static_cast<int32_t>(straight ? (bh + 1) & ~int64_t(1) : (bh + 3) & ~int64_t(3));
}

// Whether a fitted picture shown `shownRows` tall (its height times the
// zoom) loses more than a sixteenth of itself below a buffer `bufferRows`
// tall. The width's rounding to whole words adds at most three columns,
// which costs a picture fitted 48 or more columns wide less than that.
bool FitHidesTooMuch(double shownRows, int32_t bufferRows) {
  const double shown = std::trunc(shownRows);
  return shown > double(bufferRows) && shown - double(bufferRows) > shown / 16;
}

// The picture pixel under the window's centre, in the geometry as it is
// (before the step). False for a fit or an unknown rotation, which have
// no centre to keep; column and row 0 are points like any other, so a
// picture one pixel wide or tall is zoomed about its centre too.
bool CentrePoint(const PhotoGeometry &g, int cw, int ch, int32_t *cx, int32_t *cy) {
  *cx = 0;
  *cy = 0;
  if (g.zoom <= 0.0) return false;
  const double inv = 1.0 / g.zoom;
  const int64_t hw = cw / 2, hh = ch / 2;
  switch (g.rotation) {
    case 0:
      *cx = g.sourceX + Trunc(double(hw - g.placementX + g.scrollX) * inv);
      *cy = g.sourceY + Trunc(double(hh - g.placementY + g.scrollY) * inv);
      break;
    case 90:
      *cx = g.sourceX + Trunc(double(int64_t(g.bufferWidth) - hh - g.scrollY + g.placementY) * inv);
      *cy = g.sourceY + Trunc(double(hw - g.placementX + g.scrollX) * inv);
      break;
    case 180:
      *cx = g.sourceX + Trunc(double(int64_t(g.bufferWidth) - hw - g.scrollX + g.placementX) * inv);
      *cy = g.sourceY + Trunc(double(int64_t(g.bufferHeight) - hh - g.scrollY + g.placementY) * inv);
      break;
    case 270:
      *cx = g.sourceX + Trunc(double(hh - g.placementY + g.scrollY) * inv);
      *cy = g.sourceY + Trunc(double(int64_t(g.bufferHeight) - hw - g.scrollX + g.placementX) * inv);
      break;
    default:
      return false;
  }
  return *cx >= 0 && *cy >= 0;
}

// Cuts a buffer that covers the window in both directions to cover it in
// one, keeping the picture's proportions in the other.
void CutToCover(uint64_t W, uint64_t H, uint64_t aw, uint64_t ah, int64_t *bw, int64_t *bh) {
  if (W * ah > H * aw) {
    *bw = int64_t((W * ah) / H);
    *bh = int64_t(ah);
  } else if (W * ah < H * aw) {
    *bw = int64_t(aw);
    *bh = int64_t((H * aw) / W);
  } else {
    *bw = int64_t(aw);
    *bh = int64_t(ah);
  }
  *bw = ClampSide(*bw);
  *bh = ClampSide(*bh);
}

// The search along one axis of an unturned (or half-turned) buffer: moves
// the visible part within the buffer one display pixel at a time until the
// source origin puts the centre point back under the window's centre
// without the buffer reaching past the picture's far edge.
void SearchStraight(int32_t centre, double pictureSize, int64_t preRoundSize, int32_t bufferSize, int clientSize,
                    int32_t placement, double zoom, int32_t *source, int32_t *scroll) {
  const int64_t half = clientSize / 2;
  *source = centre - Trunc(double(half - placement) / zoom);
  while (*source >= 0) {
    if (double(*source) < pictureSize && double(preRoundSize) / zoom + *source <= pictureSize) return;
    *scroll += 1;
    if (int64_t(*scroll) >= int64_t(bufferSize) - clientSize) {
      if (*source + double(bufferSize) / zoom > pictureSize) *source = Trunc(pictureSize - double(bufferSize) / zoom);
      return;
    }
    *source = centre - Trunc(double(half - placement + *scroll) / zoom);
  }
}

}  // namespace

void LayoutGeometry(PhotoGeometry &g, uint32_t width, uint32_t height, int cw, int ch, double factor) {
  if (width == 0 || height == 0) return;
  cw = std::max(cw, 0);
  ch = std::max(ch, 0);
  const uint64_t W = width, H = height;
  const double Wd = double(width), Hd = double(height);
  const bool straight = IsHalfTurnMultiple(g.rotation);

  int32_t cx, cy;
  const bool keepCentre = CentrePoint(g, cw, ch, &cx, &cy);

  // The window as seen from the unturned buffer.
  const uint64_t aw = uint64_t(straight ? cw : ch);
  const uint64_t ah = uint64_t(straight ? ch : cw);

  int64_t bw, bh;
  if (g.zoom <= 0.0) {
    if (W * ah > H * aw) {
      bw = int64_t(aw);
      bh = int64_t((H * aw) / W);
    } else if (W * ah < H * aw) {
      bw = int64_t((W * ah) / H);
      bh = int64_t(ah);
    } else {
      bw = int64_t(aw);
      bh = int64_t(ah);
    }
    bw = ClampSide(bw);
    bh = ClampSide(bh);
    g.zoom = double(RoundedWidth(bw)) / Wd;
    // The zoom comes from the buffer width rounded up to whole words, which
    // shows an ordinary picture a row or two taller than its buffer. For a
    // picture only a few pixels wide the rounding dominates (a 1 x 65535
    // picture at 400 %, its top 80 rows shown): where more than a sixteenth
    // of the picture would be lost, a fitted picture is shown whole and the
    // zoom comes from the height.
    const int32_t shownHeight = RoundedHeight(bh, straight);
    if (FitHidesTooMuch(g.zoom * Hd, shownHeight)) g.zoom = double(shownHeight) / Hd;
    g.sourceX = g.sourceY = 0;
    g.scrollX = g.scrollY = 0;
  } else {
    g.zoom *= factor;
    bw = ClampSide(TruncWide(g.zoom * Wd));
    bh = ClampSide(TruncWide(g.zoom * Hd));
    if (uint64_t(bw) > aw && uint64_t(bh) > ah) {
      // Zoomed beyond the window both ways: cut the buffer to cover the
      // window, keeping the picture's proportions in the other direction.
      CutToCover(W, H, aw, ah, &bw, &bh);
    }
    if (uint64_t(bw) * uint64_t(bh) > BufferBound(cw, ch)) {
      // Still too large to keep whole, which only a picture much thinner
      // than the window comes to: the side beyond the window is cut to it.
      if (uint64_t(bw) > aw) bw = ClampSide(int64_t(aw));
      if (uint64_t(bh) > ah) bh = ClampSide(int64_t(ah));
    }
  }

  g.bufferWidth = RoundedWidth(bw);
  g.bufferHeight = RoundedHeight(bh, straight);

  if (straight) {
    g.placementX = std::max<int32_t>(0, (cw - g.bufferWidth) / 2);
    g.placementY = std::max<int32_t>(0, (ch - g.bufferHeight) / 2);
  } else {
    g.placementX = std::max<int32_t>(0, (cw - g.bufferHeight) / 2);
    g.placementY = std::max<int32_t>(0, (ch - g.bufferWidth) / 2);
  }

  if (keepCentre) {
    const double z = g.zoom;
    g.scrollX = g.scrollY = 0;
    if (straight) {
      if (g.bufferWidth >= cw) SearchStraight(cx, Wd, bw, g.bufferWidth, cw, g.placementX, z, &g.sourceX, &g.scrollX);
      if (g.bufferHeight >= ch)
        SearchStraight(cy, Hd, bh, g.bufferHeight, ch, g.placementY, z, &g.sourceY, &g.scrollY);
      if (g.rotation == 180) {
        g.scrollX = g.bufferWidth - g.scrollX - cw;
        g.scrollY = g.bufferHeight - g.scrollY - ch;
      }
    } else {
      const double inv = 1.0 / z;
      const int64_t hw = cw / 2, hh = ch / 2;
      if (g.bufferWidth >= ch) {
        // Moving the scroll position down moves the source origin along
        // the picture's x axis, which runs up the turned buffer.
        for (;;) {
          g.sourceX = cx - Trunc(double(int64_t(g.bufferWidth) - hh + g.placementY - g.scrollY) * inv);
          if (g.sourceX >= 0 && g.sourceX + double(bw) * inv <= Wd) break;
          if (g.sourceX + double(g.bufferWidth) * inv > Wd) break;
          g.scrollY += 1;
        }
      }
      if (g.bufferHeight >= cw) {
        for (;;) {
          g.sourceY = cy - Trunc(double(g.scrollX + hw - g.placementX) * inv);
          if (g.sourceY < 0) {
            g.sourceY = 0;
            break;
          }
          if (double(g.sourceY) < Hd && g.sourceY + double(bh) * inv <= Hd) break;
          if (int64_t(g.scrollX) - g.placementX + cw < bh) {
            g.scrollX += 1;
          } else {
            g.scrollX = static_cast<int32_t>(g.placementX - cw + bh);
            break;
          }
        }
      }
      if (g.rotation == 270) {
        g.scrollX = g.bufferHeight - g.scrollX - cw;
        g.scrollY = g.bufferWidth - g.scrollY - ch;
      }
    }
  }

  g.sourceX = std::max(g.sourceX, 0);
  g.sourceY = std::max(g.sourceY, 0);
  g.scrollX = std::max(g.scrollX, 0);
  g.scrollY = std::max(g.scrollY, 0);
}

namespace {

// Moves a source coordinate by k display pixels at the pan divisor d.
int32_t MoveBy(int32_t s, int64_t k, double d) { return s + Trunc(double(k) / d); }

// One axis of a straight (0 or 180 degree) pan. sign is -1 at 180 degrees,
// where the buffer runs against the picture.
void PanStraight(int drag, int32_t bufferSize, int clientSize, int sign, double d, int32_t source,
                 int32_t *newSource, int32_t *scroll) {
  if (drag == 0) return;
  if (bufferSize < clientSize) {
    *newSource = 0;
  } else if (drag > 0 && int64_t(*scroll) + clientSize + drag < bufferSize) {
    *scroll += drag;
  } else if (drag > 0) {
    *newSource = MoveBy(source, int64_t(sign) * drag, d);
    *scroll = bufferSize - clientSize;
  } else if (int64_t(*scroll) + drag > 0) {
    *scroll += drag;
  } else {
    *newSource = MoveBy(source, int64_t(sign) * drag, d);
    *scroll = 0;
  }
}

}  // namespace

bool PanGeometry(PhotoGeometry &g, int cw, int ch, int dx, int dy) {
  const double d = g.zoom > 1.0 ? 1.0 : g.zoom;
  if (!(d > 0.0)) return false;
  int32_t nsx = g.sourceX, nsy = g.sourceY;
  if (g.rotation == 0 || g.rotation == 180) {
    const int sign = g.rotation == 180 ? -1 : 1;
    PanStraight(dx, g.bufferWidth, cw, sign, d, g.sourceX, &nsx, &g.scrollX);
    PanStraight(dy, g.bufferHeight, ch, sign, d, g.sourceY, &nsy, &g.scrollY);
  } else if (g.rotation == 90 || g.rotation == 270) {
    const bool r90 = g.rotation == 90;
    // The horizontal drag runs along the displayed width, the buffer
    // height, and moves source y; k is taken before the scroll changes.
    if (dx != 0) {
      const int64_t sx = g.scrollX;
      if (g.bufferHeight < cw) {
        nsy = 0;
      } else if (dx > 0 && sx + cw + dx < g.bufferHeight) {
        g.scrollX += dx;
      } else if (dx > 0) {
        nsy = MoveBy(g.sourceY, r90 ? sx - g.bufferHeight + cw + dx : sx - g.bufferHeight + cw - dx, d);
        g.scrollX = g.bufferHeight - cw;
      } else if (sx + dx > 0) {
        g.scrollX += dx;
      } else {
        nsy = MoveBy(g.sourceY, r90 ? sx + dx : sx - dx, d);
        g.scrollX = 0;
      }
    }
    // The vertical drag runs along the buffer width and moves source x.
    if (dy != 0) {
      const int64_t sy = g.scrollY;
      if (g.bufferWidth < ch) {
        nsx = 0;
      } else if (dy > 0 && sy + ch + dy < g.bufferWidth) {
        g.scrollY += dy;
      } else if (dy > 0) {
        nsx = MoveBy(g.sourceX, r90 ? sy - g.bufferWidth + ch - dy : sy - g.bufferWidth + ch + dy, d);
        g.scrollY = g.bufferWidth - ch;
      } else if (sy + dy > 0) {
        g.scrollY += dy;
      } else {
        nsx = MoveBy(g.sourceX, r90 ? sy - dy : sy + dy, d);
        g.scrollY = 0;
      }
    }
  }
  nsx = std::max(nsx, 0);
  nsy = std::max(nsy, 0);
  const bool changed = nsx != g.sourceX || nsy != g.sourceY;
  g.sourceX = nsx;
  g.sourceY = nsy;
  return changed;
}

PhotoRect ImageRectOf(const PhotoGeometry &g) {
  const bool straight = g.rotation % 180 == 0;
  const int32_t w = straight ? g.bufferWidth : g.bufferHeight;
  const int32_t h = straight ? g.bufferHeight : g.bufferWidth;
  return {g.placementX, g.placementY, g.placementX + w, g.placementY + h};
}
