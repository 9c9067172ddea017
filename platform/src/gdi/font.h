// Fonts: a FreeType face at the size a LOGFONTW asks for, with a cache of
// rendered glyphs. When no font file can be loaded, a face with a fixed
// advance and no glyph images stands in, so text calls still measure and
// succeed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "plat/gdi.h"

namespace plat::gdi {

struct Glyph {
  int advance = 0;  // pixels to the next glyph
  int left = 0;     // image offset from the pen position
  int top = 0;      // rows of the image above the baseline
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // coverage 0..255, width x height
};

class FontFace {
 public:
  // Never null. Requires GdiMutex (FreeType faces are not thread-safe).
  static std::shared_ptr<FontFace> Open(const LOGFONTW &lf);
  ~FontFace();
  FontFace(const FontFace &) = delete;
  FontFace &operator=(const FontFace &) = delete;

  int Height() const { return height_; }  // line height: ascent + descent
  int Ascent() const { return ascent_; }
  const Glyph &GetGlyph(char32_t c);

 private:
  FontFace() = default;
  void *face_ = nullptr;  // FT_Face, or null for the stand-in face
  std::shared_ptr<std::vector<uint8_t>> file_;
  int height_ = 12;
  int ascent_ = 10;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// The font a DC uses until another is selected: about 12 pixels high.
LOGFONTW DefaultLogFont();

// Pixel advances of a UTF-16 text, one entry per code unit (a surrogate
// pair's advance goes to its first unit, 0 to the second).
void TextAdvances(FontFace &face, const char16_t *text, int count, std::vector<int> *advances);

}  // namespace plat::gdi
