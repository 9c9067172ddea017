// Rectangle helpers. Rectangles are half-open: right and bottom are just
// outside. An empty rectangle (no area) is normalised to all zeros by the
// calls that produce one, as the device does.
#include <algorithm>

#include "plat/types.h"

// Stores the edges as given, without ordering them, so left 10 and right 5 make a rectangle that
// IsRectEmpty reports as empty.
PLATAPI BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom) {
  if (!rc) return FALSE;
  *rc = RECT{left, top, right, bottom};
  return TRUE;
}

PLATAPI BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

PLATAPI BOOL CopyRect(LPRECT dst, const RECT *src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

PLATAPI BOOL IsRectEmpty(const RECT *rc) {
  return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}

// Compares edges, not areas: two empty rectangles with different coordinates are unequal.
PLATAPI BOOL EqualRect(const RECT *a, const RECT *b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// With left 0 and right 10, x = 0 is inside and x = 10 is not, so a point on the seam of two
// adjoining rectangles belongs to just one.
PLATAPI BOOL PtInRect(const RECT *rc, POINT pt) {
  if (!rc) return FALSE;
  return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

// Moves each edge outward, so the width changes by twice dx: 10..20 with dx 2 becomes 8..22.
// Negative amounts shrink, and may leave the edges crossed, as nothing is normalised here.
PLATAPI BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx;
  rc->top -= dy;
  rc->right += dx;
  rc->bottom += dy;
  return TRUE;
}

PLATAPI BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx;
  rc->top += dy;
  rc->right += dx;
  rc->bottom += dy;
  return TRUE;
}

PLATAPI BOOL IntersectRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  // Built in a local so dst may be the same rectangle as a or b. Spans 0..10 and 5..15 give 5..10;
  // spans that only touch, 0..10 and 10..20, give 10..10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

PLATAPI BOOL UnionRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  // An empty input is left out of the union; otherwise an all-zero rectangle would stretch the
  // result to the origin.
  const bool emptyA = IsRectEmpty(a);
  const bool emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    SetRectEmpty(dst);
    return FALSE;
  }
  if (emptyA) {
    *dst = *b;
  } else if (emptyB) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

// The part of 'a' outside 'b' when that part is itself a rectangle, i.e.
// when 'b' covers 'a' fully in one direction; otherwise 'a' unchanged.
PLATAPI BOOL SubtractRect(LPRECT dst, const RECT *a, const RECT *b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  if (IsRectEmpty(a)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  RECT inter;
  if (IntersectRect(&inter, a, b)) {
    const bool coversWidth = inter.left == a->left && inter.right == a->right;
    const bool coversHeight = inter.top == a->top && inter.bottom == a->bottom;
    if (coversWidth && coversHeight) {
      SetRectEmpty(dst);
      return FALSE;
    }
    // Only a strip along an edge of 'a' can be cut off. With 'a' spanning 0..10 vertically, a 'b'
    // over 0..4 leaves 4..10, while one over 3..6 touches neither edge and leaves 'a' whole.
    if (coversWidth) {
      if (inter.top == a->top) {
        r.top = inter.bottom;
      } else if (inter.bottom == a->bottom) {
        r.bottom = inter.top;
      }
    } else if (coversHeight) {
      if (inter.left == a->left) {
        r.left = inter.right;
      } else if (inter.right == a->right) {
        r.right = inter.left;
      }
    }
  }
  *dst = r;
  return TRUE;
}
