// Z-order within a window's siblings.
#include "window/window_tree.h"

#include <algorithm>

namespace plat::win {
namespace {

// The index at which the non-topmost windows of a sibling list begin.
size_t FirstNormalIndex(const std::vector<Window *> &list) {
  // Relies on the topmost windows forming an unbroken run at the front, index 0 being the
  // uppermost. The functions below preserve that run.
  size_t i = 0;
  while (i < list.size() && list[i]->topmost) ++i;
  return i;
}

}  // namespace

std::vector<Window *> &SiblingListLocked(Window *w) { return w->parent ? w->parent->children : S().topLevels; }

void InsertOnTopLocked(Window *w) {
  auto &list = SiblingListLocked(w);
  // With topmost T1 and T2 above A, a new normal window B gives T1, T2, B, A. Children ignore the
  // topmost run and go straight to the front.
  size_t at = w->parent || w->topmost ? 0 : FirstNormalIndex(list);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), w);
}

void ReorderLocked(Window *w, HWND insertAfter) {
  auto &list = SiblingListLocked(w);
  auto self = std::find(list.begin(), list.end(), w);
  if (self == list.end()) return;
  size_t oldIndex = static_cast<size_t>(self - list.begin());
  // Taken out first, so every index below refers to the list without this window.
  list.erase(self);
  bool topLevel = !w->parent;
  size_t at = 0;
  if (insertAfter == HWND_TOPMOST) {
    if (topLevel) w->topmost = true;
    at = 0;
  } else if (insertAfter == HWND_NOTOPMOST) {
    w->topmost = false;
    at = topLevel ? FirstNormalIndex(list) : 0;
  } else if (insertAfter == HWND_TOP) {
    at = topLevel && !w->topmost ? FirstNormalIndex(list) : 0;
  } else if (insertAfter == HWND_BOTTOM) {
    // Leaving the flag set at the bottom would break the topmost run.
    w->topmost = false;
    at = list.size();
  } else {
    Window *above = FindLocked(insertAfter);
    auto it = above ? std::find(list.begin(), list.end(), above) : list.end();
    if (it == list.end()) {
      // Also covers a window placed after itself, since it is no longer in the list.
      at = std::min(oldIndex, list.size());  // not a sibling: stay in place
    } else {
      // Adopting the neighbour's flag keeps the run unbroken on either side of its end.
      if (topLevel) w->topmost = above->topmost;
      // Moving C below A in A, B, C: without C, A is at 0, so C goes in at 1 and the result is A,
      // C, B.
      at = static_cast<size_t>(it - list.begin()) + 1;
    }
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), w);
}

}  // namespace plat::win
