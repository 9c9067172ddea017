#include "titles.h"

#include <cstdio>

namespace lxshow {
namespace {

// The component's result codes (viewer/include/lxviewer/lxviewer.h).
constexpr uint32_t kNothing = 0x80000001u;
constexpr uint32_t kCannotOpen = 0x80000003u;
constexpr uint32_t kUnsupported = 0x80000005u;
constexpr uint32_t kAlloc = 0x80000006u;
constexpr uint32_t kNoView = 0x80000007u;
constexpr uint32_t kNoCodec = 0x80000008u;
constexpr uint32_t kKind = 0x80000009u;
constexpr uint32_t kBusy = 0x8000000Au;
constexpr uint32_t kMemory = 5119u;
constexpr uint32_t kOutOfMemory = 0x8007000Eu;
constexpr uint32_t kFail = 0xFFFFFFFFu;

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
  switch (result) {
    case 0: return "shown";
    case kNothing: return "nothing to show";
    case kCannotOpen: return "the file cannot be opened";
    case kUnsupported: return "not a picture the viewer can read";
    case kAlloc: return "out of memory";
    case kNoView: return "no view to show it in";
    case kNoCodec: return "the decoder for this format is missing";
    case kKind: return "a kind of picture the viewer does not support";
    case kBusy: return "the viewer is busy";
    case kMemory:
    case kOutOfMemory: return "too large for the free memory";
    case kFail: return "the file is damaged or cannot be read";
    default: break;
  }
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
