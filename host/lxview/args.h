// Command-line parsing of lxview: the command table, the option table,
// sizes, rectangles, colours and the list of actions run after a picture
// has loaded. Pure functions, so the rules are tested without a window
// system.
//
// A new command is a row of kCommands (its name, synopsis and the options
// it takes) and a Run function in main.cpp; a new option is a row of the
// option table in args.cpp and a field of Options; a new action is a row
// of the action table in args.cpp and a case of ActionRunner.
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
    kHold,        // hold:X:Y:MS: stylus down at X, Y (a, b), the clock run for MS (c), up
    kWait,        // wait:MS on the manual clock (a)
    kButton,      // btn:in|out|one: press a skin button (a = id)
  };
  Kind kind = kZoomIn;
  int a = 0;
  int b = 0;
  int c = 0;
};

// A screenshot taken while a picture loads, when the view has shown this
// many bands of it (lxview's --band-shot N:FILE).
struct BandShot {
  int band = 0;
  std::string path;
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
  std::string registry;
  std::string out;  // "-": standard output
  std::string outDir;  // thumb: DIR/<name>.png for each file
  int jobs = 0;        // thumb: thumbnails made at once; 0: one per core
  std::vector<Action> actions;
  std::vector<BandShot> bandShots;
  // slideshow and effects
  std::string open;  // slideshow --open: the host's own picture first
  int first = 0;
  int effect = 0;
  bool haveInterval = false;
  int interval = 0;
  // --record DIR, --animation FILE, --step MS (view, slideshow, effects):
  // the screens while the clock runs
  std::string record;
  std::string animation;
  int step = 10;
  // --orient (every command): photos shown upright by their EXIF or TIFF
  // orientation (lxHostSetOrientation); default as stored.
  bool orient = false;
};

// The commands lxview knows, in the order --help lists them.
struct CommandSpec {
  const char *name;
  const char *synopsis;     // the arguments after the command's name
  const char *summary;      // one line saying what it does
  std::vector<int> options;  // option ids (OptionId) it takes besides --help
};
enum OptionId {
  kOptHelp = 'h',
  kOptVersion = 256,
  kOptSize,
  kOptView,
  kOptColour,
  kOptMemory,
  kOptSkin,
  kOptRegistry,
  kOptDo,
  kOptOut,
  kOptBandShot,
  kOptOutDir,
  kOptJobs,
  kOptRecord,
  kOptStep,
  kOptOpen,
  kOptFirst,
  kOptEffect,
  kOptInterval,
  kOptAnimation,
  kOptOrient,
};
const std::vector<CommandSpec> &Commands();
// The row of the named command, or null.
const CommandSpec *FindCommand(const std::string &name);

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
// "N:FILE" with N at least 1.
bool ParseBandShot(const std::string &text, BandShot *shot);

enum class Parsed {
  kRun,         // run options->command
  kHelp,        // print Usage(options->command) on standard output, exit 0
  kVersion,     // print the version, exit 0
  kUsageError,  // print *error and the usage on standard error, exit 2
};

// Parses argv[1..]: the command (or a global --help, -h, --version), its
// files and its options, as `--opt value` or `--opt=value`, in any order.
// Options the command does not take are usage errors.
Parsed ParseCommandLine(int argc, char **argv, Options *options, std::string *error);

// The usage text of one command, or of every command when `command` is
// empty or unknown.
std::string Usage(const std::string &command);

}  // namespace lxview
