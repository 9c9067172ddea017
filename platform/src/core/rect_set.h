// A set of pixels described by disjoint rectangles: the representation of
// regions, update regions and clip areas inside the platform layer.
//
// Adding rectangles in band order (top to bottom; within one band of equal
// top and bottom, left to right without overlap) costs O(1) each, so a
// region built row by row, as a shape from a key colour is, takes linear
// time. Any other addition tests the new rectangle against every one kept.
#pragma once

#include <vector>

#include "plat/types.h"

namespace plat {

class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RECT &rc) { Add(rc); }

  static bool Empty(const RECT &rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT> &Rects() const { return rects_; }
  void Clear() {
    rects_.clear();
    banded_ = true;
  }

  // Bounding box; an empty rectangle when the set is empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;

  // Set operations; every result stays a list of disjoint rectangles.
  void Add(const RECT &rc);                 // union with one rectangle
  // Reserves room for n more rectangles (a hint before a long run of Add).
  void Reserve(size_t n) { rects_.reserve(rects_.size() + n); }
  void Union(const RectSet &other);
  void Intersect(const RECT &rc);
  void Intersect(const RectSet &other);
  void Subtract(const RECT &rc);
  void Subtract(const RectSet &other);
  void Offset(int dx, int dy);

  bool operator==(const RectSet &other) const;  // same pixels

 private:
  // True while rects_ is in band order; then the last band is
  // [bandTop_, bandBottom_) and its rightmost rectangle ends at bandRight_.
  // Every change but an Add in that order (and Offset, Clear) ends it.
  bool AppendInBandOrder(const RECT &rc);

  std::vector<RECT> rects_;
  bool banded_ = true;
  int bandTop_ = 0, bandBottom_ = 0, bandRight_ = 0;
};

}  // namespace plat
