// Command-line options of lxshow. Pure functions, so the rules are tested
// without a window.
#pragma once

#include <string>
#include <vector>

namespace lxshow {

struct Options {
  std::vector<std::string> inputs;  // files and folders, in the order given
  int width = 480;                  // the platform's screen
  int height = 640;
  int scale = 0;  // window pixels per screen pixel; 0: fit the desktop
  bool fullscreen = false;
  bool thumbnails = false;       // start with the thumbnail strip shown
  int effect = 0;                // the slideshow's transition (zrLxSetEffect)
  int interval = 0;              // slideshow interval in ms; 0: the component's default
  std::string shotOnExit;        // PNG of the window's pixels, written when lxshow quits
  bool status = false;           // a status line on standard output after each change
  bool quitWhenSettled = false;  // quit once the first picture (and the strip in sight) is on screen
  bool orient = true;            // photos upright by their EXIF or TIFF orientation; --no-orient: as stored
  bool help = false;
  bool version = false;
};

// Parses argv[1..]. Returns false with *error set for an unknown option, a
// missing or bad value, or no FILE|DIR (unless --help or --version).
bool ParseOptions(int argc, const char *const *argv, Options *options, std::string *error);

const char *UsageText();

}  // namespace lxshow
