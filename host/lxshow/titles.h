// The texts lxshow shows in its window's title: a load's result in words,
// the transitions' names and the title itself.
#pragma once

#include <cstdint>
#include <string>

namespace lxshow {

// A component result code in words ("not a picture it can read"...).
std::string ReasonOf(uint32_t result);

// The transition an effect index names in a slideshow (0: none, 1: random).
const char *EffectName(int index);

struct TitleState {
  std::string message;  // a failure to report, or empty
  std::string name;     // file name of the picture shown; empty when none
  int width = 0;        // of the picture shown
  int height = 0;
  int zoom = 0;      // percent
  int position = 0;  // 1-based place in the list of the cursor; 0 when the list is empty
  int count = 0;
  bool slideshow = false;
  bool effectDemo = false;
  int effect = 0;
  bool showEffect = false;  // the transition was just chosen, or a slideshow runs
  std::string readout;      // the view's drag readout while the stylus is down
};

// "cannot show b.jpg (...) — a.bmp  640×480  75%  [2/3]  slideshow, transition: spiral in  X: 4, Y: 0"
std::string ComposeTitle(const TitleState &state);

// UTF-16 (the platform's text) to UTF-8 (the desktop's); unpaired
// surrogates become U+FFFD.
std::string Utf8Of(const std::u16string &text);

}  // namespace lxshow
