// The slideshow's list and progress as a plain value, and the decisions
// the view takes on it: whether a start request can be taken, which entry
// to open next (passing over the ones that cannot be shown), whether a
// transition brings the next picture in, and which path to report at the
// end. No window, photo or timer here, so every rule is tested on its own
// (tests/viewer_slideshow/); the view (photo_view_slideshow.cpp) holds the
// photo, the effect and the timer and applies these decisions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "photo/photo_base.h"
#include "plat/platform.h"

// One list entry: a copy of the host's path. An empty entry cannot be
// shown and is passed over for the rest of the slideshow.
using SlidePath = std::array<WCHAR, MAX_PATH>;

// The shortest pause between pictures; shorter requests would spin.
constexpr DWORD kMinSlideshowInterval = 10;

struct SlideshowState {
  std::vector<SlidePath> list;
  int32_t index = 0;     // the entry to show next
  int32_t counter = 0;   // pictures that finished loading since the start
  int32_t loading = -1;  // the entry the slideshow photo holds; -1 none
  int32_t shown = -1;    // the entry whose picture is on screen; -1 none
  // The slideshow photo's picture is on screen: no transition is still to
  // come or under way for it, so painting may draw it.
  bool pictureIn = false;
};

// True when a start request names a list at all: paths given, at least one
// entry, and a first index inside the list.
bool IsSlideshowRequest(const LPCWSTR *paths, int count, int first);

// A new slideshow over a copy of the host's paths, starting at first
// (validated with IsSlideshowRequest). A null path or one that does not fit
// an entry with its terminator (260 characters or more) makes an empty
// entry: never cut into another file's name. Nothing when the request is
// invalid or the list cannot be allocated.
std::optional<SlideshowState> MakeSlideshow(const LPCWSTR *paths, int count, int first);

// An entry to open: its place in the list and the format its path names.
struct SlideToOpen {
  int32_t entry;
  PhotoType type;
};

// Takes the next entry that can be shown and advances the index past it
// (back to 0 after the last entry). Entries passed on the way that are
// empty or name no format the slideshow reads are emptied. Nothing when
// every entry is empty.
std::optional<SlideToOpen> TakeNextSlide(SlideshowState &state);

// An entry whose photo could not be made or opened is emptied.
void MarkUnshowable(SlideshowState &state, int32_t entry);

// A picture of the slideshow opened at entry: it is loading and not on
// screen yet.
void SlideOpened(SlideshowState &state, int32_t entry);

// The slideshow photo's load succeeded: its picture is the one on screen
// (a transition may still be bringing it in) and the counter advances.
void SlideLoaded(SlideshowState &state);

// A picture that loads during a slideshow with a transition chosen, after
// the first, is brought on screen by the transition alone: its redraws are
// not painted and painting leaves it out until the transition has ended.
bool TransitionBringsIn(const SlideshowState &state, bool slideshowOn, int effectIndex);

// Painting draws the slideshow photo unless a transition is still to bring
// it in.
bool PaintDrawsSlide(const SlideshowState &state, bool slideshowOn, int effectIndex);

// The path of the picture on screen, told to the host when the slideshow
// ends; empty when no picture of the slideshow has come on screen or its
// entry has since been emptied.
const WCHAR *ShownPath(const SlideshowState &state);

// The interval timer 180 runs with: the host's, but at least 10 ms.
UINT SlideshowTimerInterval(DWORD requested);
