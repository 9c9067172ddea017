/*
 * Compose replays an animation on one persistent screen, held as colours plus a mask of drawn
 * pixels. Each frame paints its visible pixels, the screen is copied out with grey where the mask
 * is clear, and only then is the frame's disposal applied, ready for the next one. Pattern makes
 * frames to feed it.
 */
#include "gif_rules.h"

#include <functional>

namespace gif_rules {

using pictures::GifFrame;

GifFrame Pattern(int left, int top, int w, int h, int colours, int disposal, int transparent) {
  GifFrame f;
  f.left = left, f.top = top, f.width = w, f.height = h;
  f.disposal = disposal;
  f.transparentIndex = transparent;
  f.delayCs = 5 + left;
  // Indices change every 2 columns and shift by 3 per row: with 8 colours, (5, 2) gives (2 + 6) %
  // 8 = 0.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.indices.push_back(uint8_t((x / 2 + y * 3) % colours));
  return f;
}

std::vector<corpus::Rgb> Compose(const pictures::GifAnimation &a) {
  std::vector<uint32_t> colour(size_t(a.width) * a.height, 0);
  std::vector<bool> drawn(colour.size(), false);
  std::vector<corpus::Rgb> screens;
  for (const GifFrame &f : a.frames) {
    const std::vector<uint32_t> &table = f.localPalette.empty() ? a.globalPalette : f.localPalette;
    const std::vector<uint32_t> savedColour = colour;
    const std::vector<bool> savedDrawn = drawn;
    auto each = [&](const std::function<void(size_t at, uint8_t index)> &fn) {
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          const int sx = f.left + x, sy = f.top + y;
          if (sx < a.width && sy < a.height) fn(size_t(sy) * a.width + sx, f.indices[size_t(y) * f.width + x]);
        }
    };
    each([&](size_t at, uint8_t i) {
      // The default of -1 equals no uint8_t index, so such a frame paints everything.
      if (i == f.transparentIndex) return;
      colour[at] = table[i];
      drawn[at] = true;
    });
    corpus::Rgb s;
    s.width = a.width, s.height = a.height;
    for (size_t i = 0; i < colour.size(); ++i) {
      const uint32_t c = drawn[i] ? colour[i] : 0x808080;
      s.rgb.insert(s.rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    screens.push_back(s);
    if (f.disposal == 2) each([&](size_t at, uint8_t) { drawn[at] = false; });
    // Both parts go back to their state before this frame painted.
    if (f.disposal == 3) colour = savedColour, drawn = savedDrawn;
  }
  return screens;
}

}  // namespace gif_rules
