#include "formats/orientation.h"

namespace orient {

RECT StoredRect(int32_t value, const RECT &r, int32_t w, int32_t h) {
  const Map m = MapOf(value);
  // The upright ranges along the stored picture's columns (a) and rows (b).
  const LONG aBegin = m.transpose ? r.top : r.left, aEnd = m.transpose ? r.bottom : r.right;
  const LONG bBegin = m.transpose ? r.left : r.top, bEnd = m.transpose ? r.right : r.bottom;
  RECT s;
  s.left = m.flipX ? w - aEnd : aBegin;
  s.right = m.flipX ? w - aBegin : aEnd;
  s.top = m.flipY ? h - bEnd : bBegin;
  s.bottom = m.flipY ? h - bBegin : bEnd;
  return s;
}

}  // namespace orient
