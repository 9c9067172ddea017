/*
 * Builds the window title and the words in it. ComposeTitle joins the parts of a TitleState in a
 * fixed order, leaving out empty ones, and takes the transition's name from EffectName. ReasonOf
 * and Utf8Of are independent helpers that keep no state.
 */
#include "titles.h"

#include <cstdio>

#include "plat/platform.h"
#include "result_words.h"

namespace lxshow {

std::string ReasonOf(uint32_t result) {
  if (result == 0) return "shown";
  std::string words = lxhost::ResultWords(result);
  if (!words.empty()) return words;
  char text[40];
  // A code without words is shown in hex, so 5 reads "error 0x00000005".
  std::snprintf(text, sizeof text, "error 0x%08X", result);
  return text;
}

const char *EffectName(int index) {
  static const char *const kNames[] = {"none",          "random",  "slide down", "slide up",  "slide right",
                                       "slide left",    "box in",  "box out",    "spiral in", "spiral out",
                                       "random blocks", "columns", "bands"};
  // The table covers 0 to 12; an index outside it, such as 13, is the wipe down.
  if (index < 0 || index >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "wipe down";
  return kNames[index];
}

std::string ComposeTitle(const TitleState &s) {
  std::string title;
  if (!s.message.empty()) title = s.message + " \u2014 ";
  if (!s.name.empty()) {
    char size[64];
    // Three ints at their longest need 40 bytes here, so the buffer cannot cut the text.
    std::snprintf(size, sizeof size, "  %d\u00D7%d  %d%%", s.width, s.height, s.zoom);
    title += s.name + size;
  } else {
    title += "lxshow";
  }
  if (s.count > 0) title += "  [" + std::to_string(s.position) + "/" + std::to_string(s.count) + "]";
  std::string mode;
  if (s.slideshow) mode = "slideshow";
  // The demonstration's wording wins if both flags are set.
  if (s.effectDemo) mode = "transition demonstration";
  if (s.showEffect || s.slideshow || s.effectDemo) {
    if (!mode.empty()) mode += ", ";
    // The demonstration has no "none": index 0 runs the wipe down there.
    const char *name = s.effectDemo && s.effect == 0 ? "wipe down" : EffectName(s.effect);
    mode += std::string("transition: ") + name;
  }
  if (!mode.empty()) title += "  " + mode;
  if (!s.readout.empty()) title += "  " + s.readout;
  return title;
}

std::string Utf8Of(const std::u16string &text) {
  // The platform's UTF-8 conversion: a lone surrogate becomes U+FFFD.
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  // The first call only measures. The length is passed explicitly, so no terminator is counted,
  // and a failed conversion gives an empty string.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace lxshow
