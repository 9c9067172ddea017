// Command-line parsing of lxview: options, sizes, rectangles, colours and
// the list of actions run after a picture has loaded. Pure functions, so
// the rules are tested without a window system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lxview {

struct Action {
  enum Kind {
    kZoomIn,      // in: zrLxZoom (1)
    kZoomOut,     // out: zrLxZoom (0)
    kZoomOne,     // one: zrLxZoom10
    kCommand,     // cmd:in|out|one: WM_COMMAND 4001..4003 to the view (a = id)
    kRotate,      // rot:DEG (a = degrees)
    kDrag,        // drag:DX:DY from the view's centre (a, b)
    kDoubleTap,   // dbltap at the view's centre
    kTap,         // tap:X:Y in screen coordinates (a, b)
    kWait,        // wait:MS on the manual clock (a)
    kButton,      // btn:in|out|one: press a skin button (a = id)
  };
  Kind kind = kZoomIn;
  int a = 0;
  int b = 0;
};

struct Options {
  std::string command;
  std::vector<std::string> files;
  bool haveSize = false;
  int width = 240, height = 320;
  bool haveView = false;
  int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  uint32_t colour = 0;
  uint64_t memory = 0;
  std::string skin;
  std::string out;
  std::vector<Action> actions;
  int effect = 0;
  int interval = 0;
  // --orient (every command): photos shown upright by their EXIF or TIFF
  // orientation (lxHostSetOrientation); default as stored.
  bool orient = false;
};

// Whole decimal integer (optional sign); false on anything else.
bool ParseInt(const std::string &text, int *value);
// "WxH" with both sides at least 1.
bool ParseSize(const std::string &text, int *width, int *height);
// "X,Y,W,H" with W and H at least 1.
bool ParseRect(const std::string &text, int *x, int *y, int *width, int *height);
// "0xBBGGRR" (hex) or a decimal number, at most 0xFFFFFF.
bool ParseColour(const std::string &text, uint32_t *colour);
// A byte count, optionally with a K, M or G suffix (powers of 1024).
bool ParseBytes(const std::string &text, uint64_t *bytes);
// The comma-separated action list; on failure *error names the bad item.
bool ParseActions(const std::string &text, std::vector<Action> *actions, std::string *error);

// Parses argv[1..]: the command, its files and its options. Returns false
// with *error set for anything the command does not take.
bool ParseCommandLine(int argc, char **argv, Options *options, std::string *error);

}  // namespace lxview
