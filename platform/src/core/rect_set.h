// A set of pixels described by disjoint rectangles: the representation of
// regions, update regions and clip areas inside the platform layer.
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
  void Clear() { rects_.clear(); }

  // Bounding box; an empty rectangle when the set is empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;

  // Set operations; every result stays a list of disjoint rectangles.
  void Add(const RECT &rc);                 // union with one rectangle
  void Union(const RectSet &other);
  void Intersect(const RECT &rc);
  void Intersect(const RectSet &other);
  void Subtract(const RECT &rc);
  void Subtract(const RectSet &other);
  void Offset(int dx, int dy);

  bool operator==(const RectSet &other) const;  // same pixels

 private:
  std::vector<RECT> rects_;
};

}  // namespace plat
