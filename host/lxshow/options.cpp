/*
 * Turns the argument list into an Options value in one pass from left to right, stopping at the
 * first error. Each argument is either an input or an option; an option is split from its value,
 * checked for whether it may have one, and then matched by name. Fields are written as the pass
 * goes, so after a false return the Options may be partly filled. When an option is repeated, the
 * last value stands.
 */
#include "options.h"

#include <charconv>

namespace lxshow {
namespace {

// The whole text must be the number: "12a", "+5", " 5" and the empty text fail, as does a number
// too large for int. *value is written only on success, so a default survives a bad text.
bool ParseWholeNumber(const std::string &text, int min, int max, int *value) {
  int v = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty() || v < min || v > max) return false;
  *value = v;
  return true;
}

// "WxH", both sides at least 1 and at most the platform's screen limit.
bool ParseScreenSize(const std::string &text, int *width, int *height) {
  // Splits at the first 'x'. "480x640" gives 480 and 640; in "480x640x2" the second part is
  // "640x2", which is refused for its trailing text. "480x" fails on the height after the width is
  // already stored.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  constexpr int kMaxSide = 16384;
  return ParseWholeNumber(text.substr(0, x), 1, kMaxSide, width) &&
         ParseWholeNumber(text.substr(x + 1), 1, kMaxSide, height);
}

// An option that takes a value must be listed here as well as in ParseOptions' chain: this list
// decides whether the next argument is consumed and whether "=value" is accepted.
bool TakesValue(const std::string &name) {
  return name == "--size" || name == "--scale" || name == "--effect" || name == "--interval" ||
         name == "--shot-on-exit";
}

}  // namespace

const char *UsageText() {
  return "usage: lxshow [options] FILE|DIR...\n"
         "  --size WxH          the device screen (default 480x640)\n"
         "  --scale K           window pixels per screen pixel (default: as large as fits the desktop)\n"
         "  --fullscreen        start in full screen\n"
         "  --thumbnails        start with the thumbnail strip shown\n"
         "  --effect N          slideshow transition, 0 none, 1 random, 2..12 (default 0)\n"
         "  --interval MS       slideshow interval (default: the component's, 4000)\n"
         "  --shot-on-exit PNG  write the window's pixels there when lxshow quits\n"
         "  --status            print a status line on standard output after each change\n"
         "  --quit-when-settled quit once the first picture (and the thumbnails in sight) are shown\n"
         "  --no-orient         show photos as stored, not upright by their EXIF or TIFF orientation\n"
         "keys: +/- zoom, 1 one to one, r/R turn, arrows or Page Up/Down previous/next,\n"
         "      Home/End first/last, s slideshow, e next transition, d transition demonstration,\n"
         "      t thumbnails, f full screen, q or Escape quit\n";
}

bool ParseOptions(int argc, const char *const *argv, Options *o, std::string *error) {
  bool onlyInputs = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" and an empty argument count as inputs, and after "--" so does everything else,
    // which lets file names begin with a dash.
    if (onlyInputs || arg.empty() || arg[0] != '-' || arg == "-") {
      o->inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyInputs = true;
      continue;
    }
    std::string value;
    bool haveValue = false;
    const size_t eq = arg.find('=');
    // "--scale=2" becomes "--scale" and "2". Only the first '=' splits, so
    // "--shot-on-exit=a=b.png" keeps "a=b.png" as its value.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      haveValue = true;
    }
    if (TakesValue(arg) && !haveValue) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      // Taken even when it starts with a dash: "--effect -1" reads -1 as the value, which the
      // range check then refuses.
      value = argv[++i];
      haveValue = true;
    } else if (!TakesValue(arg) && haveValue) {
      *error = arg + " takes no value";
      return false;
    }
    bool ok = true;
    if (arg == "--size") {
      ok = ParseScreenSize(value, &o->width, &o->height);
    } else if (arg == "--scale") {
      // The minimum is 1, so the default 0, meaning "fit the desktop", can be had only by leaving
      // the option out. The interval works the same way.
      ok = ParseWholeNumber(value, 1, 64, &o->scale);
    } else if (arg == "--effect") {
      ok = ParseWholeNumber(value, 0, 12, &o->effect);
    } else if (arg == "--interval") {
      ok = ParseWholeNumber(value, 1, 24 * 3600 * 1000, &o->interval);
    } else if (arg == "--shot-on-exit") {
      o->shotOnExit = value;
      ok = !value.empty();
    } else if (arg == "--fullscreen") {
      o->fullscreen = true;
    } else if (arg == "--thumbnails") {
      o->thumbnails = true;
    } else if (arg == "--status") {
      o->status = true;
    } else if (arg == "--quit-when-settled") {
      o->quitWhenSettled = true;
    } else if (arg == "--no-orient") {
      o->orient = false;
    } else if (arg == "--help" || arg == "-h") {
      o->help = true;
    } else if (arg == "--version") {
      o->version = true;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
    if (!ok) {
      *error = "bad value for " + arg + ": " + value;
      return false;
    }
  }
  // Checked after the loop because inputs and --help may come in any order.
  if (o->inputs.empty() && !o->help && !o->version) {
    *error = "no FILE or DIR given";
    return false;
  }
  return true;
}

}  // namespace lxshow
