#include "titles.h"

#include <cstdio>

#include "result_words.h"

namespace lxshow {
namespace {

void AppendUtf8(char32_t c, std::string *out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string ReasonOf(uint32_t result) {
  if (result == 0) return "shown";
  std::string words = lxhost::ResultWords(result);
  if (!words.empty()) return words;
  char text[40];
  std::snprintf(text, sizeof text, "error 0x%08X", result);
  return text;
}

const char *EffectName(int index) {
  static const char *const kNames[] = {"none",          "random",  "slide down", "slide up",  "slide right",
                                       "slide left",    "box in",  "box out",    "spiral in", "spiral out",
                                       "random blocks", "columns", "bands"};
  if (index < 0 || index >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "wipe down";
  return kNames[index];
}

std::string ComposeTitle(const TitleState &s) {
  std::string title;
  if (!s.message.empty()) title = s.message + " \u2014 ";
  if (!s.name.empty()) {
    char size[64];
    std::snprintf(size, sizeof size, "  %d\u00D7%d  %d%%", s.width, s.height, s.zoom);
    title += s.name + size;
  } else {
    title += "lxshow";
  }
  if (s.count > 0) title += "  [" + std::to_string(s.position) + "/" + std::to_string(s.count) + "]";
  std::string mode;
  if (s.slideshow) mode = "slideshow";
  if (s.effectDemo) mode = "transition demonstration";
  if (s.showEffect || s.slideshow || s.effectDemo) {
    if (!mode.empty()) mode += ", ";
    mode += std::string("transition: ") + EffectName(s.effect);
  }
  if (!mode.empty()) title += "  " + mode;
  if (!s.readout.empty()) title += "  " + s.readout;
  return title;
}

std::string Utf8Of(const std::u16string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

}  // namespace lxshow
