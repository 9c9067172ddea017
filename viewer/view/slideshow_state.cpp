#include "view/slideshow_state.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "api/photo_types.h"

namespace {

// Copies path into entry when it fits with its terminator; the entry stays
// empty otherwise. Reads at most MAX_PATH characters of path.
void CopyEntry(LPCWSTR path, SlidePath &entry) {
  entry.fill(0);
  if (!path) return;
  size_t length = 0;
  while (length < entry.size() && path[length] != 0) ++length;
  if (length == entry.size()) return;  // 260 characters or more
  std::copy(path, path + length, entry.begin());
}

bool IsEmptyEntry(const SlidePath &entry) { return entry[0] == 0; }

}  // namespace

bool IsSlideshowRequest(const LPCWSTR *paths, int count, int first) {
  return paths != nullptr && count >= 1 && first >= 0 && first < count;
}

std::optional<SlideshowState> MakeSlideshow(const LPCWSTR *paths, int count, int first) {
  if (!IsSlideshowRequest(paths, count, first)) return std::nullopt;
  SlideshowState state;
  // A list the host cannot have meant (or the device hold) is a refusal,
  // not an abort.
  try {
    state.list.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc &) {
    return std::nullopt;
  } catch (const std::length_error &) {
    return std::nullopt;
  }
  for (size_t i = 0; i < state.list.size(); ++i) CopyEntry(paths[i], state.list[i]);
  state.index = first;
  return state;
}

std::optional<SlideToOpen> TakeNextSlide(SlideshowState &state) {
  const auto count = static_cast<int32_t>(state.list.size());
  // One pass over the list at most: each entry is either taken or emptied.
  for (int32_t seen = 0; seen < count; ++seen) {
    if (state.index < 0 || state.index >= count) state.index = 0;
    const int32_t entry = state.index;
    state.index = entry + 1 < count ? entry + 1 : 0;
    SlidePath &path = state.list[static_cast<size_t>(entry)];
    if (IsEmptyEntry(path)) continue;
    const PhotoType type = PhotoTypeFromPath(path.data());
    if (IsOpenablePhotoType(type)) return SlideToOpen{entry, type};
    path.fill(0);
  }
  return std::nullopt;
}

void MarkUnshowable(SlideshowState &state, int32_t entry) {
  if (entry >= 0 && entry < static_cast<int32_t>(state.list.size())) state.list[static_cast<size_t>(entry)].fill(0);
}

void SlideOpened(SlideshowState &state, int32_t entry) {
  state.loading = entry;
  state.pictureIn = false;
}

void SlideLoaded(SlideshowState &state) {
  state.shown = state.loading;
  ++state.counter;
}

bool TransitionBringsIn(const SlideshowState &state, bool slideshowOn, int effectIndex) {
  return slideshowOn && effectIndex != 0 && state.counter >= 1;
}

bool PaintDrawsSlide(const SlideshowState &state, bool slideshowOn, int effectIndex) {
  return state.pictureIn || !TransitionBringsIn(state, slideshowOn, effectIndex);
}

const WCHAR *ShownPath(const SlideshowState &state) {
  static const WCHAR kNone[1] = {0};
  if (state.shown < 0 || state.shown >= static_cast<int32_t>(state.list.size())) return kNone;
  return state.list[static_cast<size_t>(state.shown)].data();
}

UINT SlideshowTimerInterval(DWORD requested) { return std::max<DWORD>(requested, kMinSlideshowInterval); }
