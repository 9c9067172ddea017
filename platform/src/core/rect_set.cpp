#include "core/rect_set.h"

#include <algorithm>

namespace plat {

namespace {

RECT Intersection(const RECT &a, const RECT &b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r;
}

bool Overlap(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Appends the parts of 'a' outside 'b' (at most four rectangles).
void AppendDifference(const RECT &a, const RECT &b, std::vector<RECT> &out) {
  RECT cut = Intersection(a, b);
  if (RectSet::Empty(cut)) {
    out.push_back(a);
    return;
  }
  if (a.top < cut.top) out.push_back(RECT{a.left, a.top, a.right, cut.top});
  if (cut.bottom < a.bottom) out.push_back(RECT{a.left, cut.bottom, a.right, a.bottom});
  if (a.left < cut.left) out.push_back(RECT{a.left, cut.top, cut.left, cut.bottom});
  if (cut.right < a.right) out.push_back(RECT{cut.right, cut.top, a.right, cut.bottom});
}

}  // namespace

RECT RectSet::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT &r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool RectSet::Contains(int x, int y) const {
  for (const RECT &r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool RectSet::AppendInBandOrder(const RECT &rc) {
  if (!banded_) return false;
  if (rects_.empty() || rc.top >= bandBottom_) {
    // Below everything kept: a new band.
    rects_.push_back(rc);
    bandTop_ = rc.top;
    bandBottom_ = rc.bottom;
    bandRight_ = rc.right;
    return true;
  }
  if (rc.top == bandTop_ && rc.bottom == bandBottom_ && rc.left >= bandRight_) {
    // Right of everything in the last band; one that touches the band's
    // last rectangle extends it.
    if (rc.left == bandRight_) {
      rects_.back().right = rc.right;
    } else {
      rects_.push_back(rc);
    }
    bandRight_ = rc.right;
    return true;
  }
  return false;
}

void RectSet::Add(const RECT &rc) {
  if (Empty(rc)) return;
  if (AppendInBandOrder(rc)) return;
  banded_ = false;
  // Keep the existing rectangles and add only the parts of rc they miss.
  std::vector<RECT> pieces{rc};
  for (const RECT &have : rects_) {
    std::vector<RECT> next;
    for (const RECT &p : pieces) AppendDifference(p, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectSet::Union(const RectSet &other) {
  for (const RECT &r : other.rects_) Add(r);
}

void RectSet::Intersect(const RECT &rc) {
  banded_ = false;
  std::vector<RECT> out;
  for (const RECT &r : rects_) {
    RECT i = Intersection(r, rc);
    if (!Empty(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void RectSet::Intersect(const RectSet &other) {
  banded_ = false;
  std::vector<RECT> out;
  for (const RECT &a : rects_)
    for (const RECT &b : other.rects_) {
      RECT i = Intersection(a, b);
      if (!Empty(i)) out.push_back(i);
    }
  rects_.swap(out);
}

void RectSet::Subtract(const RECT &rc) {
  if (Empty(rc)) return;
  banded_ = false;
  std::vector<RECT> out;
  for (const RECT &r : rects_) AppendDifference(r, rc, out);
  rects_.swap(out);
}

void RectSet::Subtract(const RectSet &other) {
  if (other.rects_.empty()) return;
  banded_ = false;
  if (rects_.empty()) return;
  // Each kept rectangle is cut by the other set's rectangles in their order,
  // which gives the same pieces in the same order as subtracting them one
  // at a time from the whole set; a rectangle away from the other set's
  // bounds is kept as it is without a pass over it per subtrahend.
  const RECT bounds = other.Bounds();
  std::vector<RECT> out, pieces, next;
  out.reserve(rects_.size());
  for (const RECT &r : rects_) {
    if (!Overlap(r, bounds)) {
      out.push_back(r);
      continue;
    }
    pieces.assign(1, r);
    for (const RECT &cut : other.rects_) {
      if (!Overlap(r, cut)) continue;
      next.clear();
      for (const RECT &p : pieces) AppendDifference(p, cut, next);
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  rects_.swap(out);
}

void RectSet::Offset(int dx, int dy) {
  bandTop_ += dy;
  bandBottom_ += dy;
  bandRight_ += dx;
  for (RECT &r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool RectSet::operator==(const RectSet &other) const {
  RectSet a = *this;
  a.Subtract(other);
  if (!a.IsEmpty()) return false;
  RectSet b = other;
  b.Subtract(*this);
  return b.IsEmpty();
}

}  // namespace plat
