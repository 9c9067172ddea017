/*
 * Turns lxview's command line into an Options value and builds the usage text from the same
 * tables. ParseCommandLine finds the command first, then has getopt_long read the rest; each
 * option passes Takes, which asks whether the command allows it, and Store, which picks the value
 * parser and fills the Options. The value of --do goes on through ParseActions and ParseAction,
 * where a row of kActions decides how the fields are read. Usage walks Commands, kOptions and
 * kActions, so a new row appears in the help without further work. Parsers report failure by
 * returning false and may already have written part of their output.
 */
#include "args.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace lxview {
namespace {

// n separators give n + 1 parts, empty ones included, so the result is never empty and callers may
// read part 0 unchecked. "tap:5:" becomes "tap", "5" and "".
std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// ---------------------------------------------------------------- options

struct OptionSpec {
  const char *name;
  OptionId id;
  // Also decides the parsing: with a name here getopt_long demands a value, with null it takes
  // none.
  const char *value;  // the value's name in the usage; null for a flag
  const char *help;
};

// The order here is the order in the usage. getopt_long also accepts a prefix that fits just one
// name, so a new row can make a short form ambiguous; an exact name wins, which keeps --out apart
// from --out-dir.
const OptionSpec kOptions[] = {
    {"help", kOptHelp, nullptr, "print this usage and exit"},
    {"version", kOptVersion, nullptr, "print the version and exit"},
    {"size", kOptSize, "WxH", "the screen (default 240x320; for thumb the thumbnail's size)"},
    {"view", kOptView, "X,Y,W,H", "the view inside the host window (default: all of it)"},
    {"color", kOptColour, "0xBBGGRR", "the view's background (default black)"},
    {"memory", kOptMemory, "BYTES", "simulated free memory; K, M or G suffixes (default: the real figure)"},
    {"skin", kOptSkin, "DIR", "the skin folder the component reads"},
    {"registry", kOptRegistry, "FILE", "the settings file the registry is kept in (default: in memory only)"},
    {"do", kOptDo, "ACTIONS", "comma-separated actions run after the load (see below)"},
    {"out", kOptOut, "FILE", "the PNG to write; - writes it to standard output (the fields then go to standard error)"},
    {"band-shot", kOptBandShot, "N:FILE",
     "also save the screen as it is when the Nth band of the picture has arrived (repeatable)"},
    {"record", kOptRecord, "DIR",
     "save the screen as DIR/tNNNNNNN.png every --step ms of the manual clock (from the start, while the clock runs)"},
    {"animation", kOptAnimation, "FILE", "save the same screens as one animated PNG"},
    {"step", kOptStep, "MS", "manual time between recorded screens (default 10)"},
    {"open", kOptOpen, "FILE", "open FILE as the host's own picture first and wait for its load"},
    {"first", kOptFirst, "I", "the index of the first picture (default 0)"},
    {"effect", kOptEffect, "N", "the transition: 0 none (effects: wipe down), 1 random, 2 to 12 (default 0)"},
    {"interval", kOptInterval, "MS", "zrLxSetSliderTime before the start (default: the component's 4000 ms)"},
    {"out-dir", kOptOutDir, "DIR", "write DIR/<name>.png for each FILE (made when missing); one result line a file"},
    {"jobs", kOptJobs, "N", "thumbnails made at once, on as many threads (default: one per core)"},
    {"orient", kOptOrient, nullptr, "photos shown upright by their EXIF or TIFF orientation (default: as stored)"},
};

// Null for an unknown id. ParseCommandLine and Store use the result unchecked, which holds because
// their ids come from getopt_long, whose list is built from this same table.
const OptionSpec *FindOption(int id) {
  for (const OptionSpec &o : kOptions)
    if (o.id == id) return &o;
  return nullptr;
}

// ---------------------------------------------------------------- actions

bool ParseCommandId(const std::string &name, int *id) {
  // ButtonName in actions.cpp turns these numbers back into the words for its messages, so the two
  // must change together.
  if (name == "in") *id = 4001;
  else if (name == "out") *id = 4002;
  else if (name == "one") *id = 4003;
  else return false;
  return true;
}

// One row per action: its name, how many ':' fields follow it, and how
// they are read into the action.
struct ActionSpec {
  const char *name;
  // ParseAction compares this count before it calls the reader, so the readers index their fields
  // without a check of their own.
  size_t fields;
  Action::Kind kind;
  // Gets the fields without the action's name and puts them into a, b and c in order:
  // "hold:10:20:500" gives a = 10, b = 20, c = 500.
  bool (*read)(const std::vector<std::string> &fields, Action *action);
  const char *help;
};

bool NoFields(const std::vector<std::string> &, Action *) { return true; }
bool CommandField(const std::vector<std::string> &f, Action *a) { return ParseCommandId(f[0], &a->a); }
bool IntField(const std::vector<std::string> &f, Action *a) { return ParseInt(f[0], &a->a); }
// A negative time is refused because ActionRunner casts it to an unsigned DWORD, where -1 would
// become a wait of 4294967295 ms.
bool DurationField(const std::vector<std::string> &f, Action *a) { return ParseInt(f[0], &a->a) && a->a >= 0; }
bool TwoInts(const std::vector<std::string> &f, Action *a) { return ParseInt(f[0], &a->a) && ParseInt(f[1], &a->b); }
bool PointAndDuration(const std::vector<std::string> &f, Action *a) {
  return ParseInt(f[0], &a->a) && ParseInt(f[1], &a->b) && ParseInt(f[2], &a->c) && a->c >= 0;
}

const ActionSpec kActions[] = {
    {"in", 0, Action::kZoomIn, NoFields, "zrLxZoom (1)"},
    {"out", 0, Action::kZoomOut, NoFields, "zrLxZoom (0)"},
    {"one", 0, Action::kZoomOne, NoFields, "zrLxZoom10"},
    {"cmd", 1, Action::kCommand, CommandField, "cmd:in|out|one, the view's commands 4001-4003 (detail mode)"},
    {"rot", 1, Action::kRotate, IntField, "rot:DEG, zrLxRotate"},
    {"drag", 2, Action::kDrag, TwoInts, "drag:DX:DY, the stylus from the view's centre by DX, DY"},
    {"dbltap", 0, Action::kDoubleTap, NoFields, "a double tap at the view's centre"},
    {"tap", 2, Action::kTap, TwoInts, "tap:X:Y, a tap at screen point X, Y"},
    {"hold", 3, Action::kHold, PointAndDuration,
     "hold:X:Y:MS, the stylus down at screen point X, Y, the clock run for MS, up"},
    {"wait", 1, Action::kWait, DurationField,
     "wait:MS, the manual clock run for MS (timers fire only here and in hold)"},
    {"btn", 1, Action::kButton, CommandField,
     "btn:in|out|one, press and release the view's skin button (missing or hidden: a failure)"},
};

bool ParseAction(const std::string &item, Action *action) {
  // The name is split off so that only its fields are counted: "wait:500" leaves one field, "in"
  // none. "in:" leaves one empty field and is refused, as its row expects none.
  std::vector<std::string> f = Split(item, ':');
  const std::string name = f[0];
  f.erase(f.begin());
  for (const ActionSpec &row : kActions) {
    if (name != row.name) continue;
    if (f.size() != row.fields) return false;
    action->kind = row.kind;
    return row.read(f, action);
  }
  return false;
}

// ---------------------------------------------------------------- commands

bool Takes(const CommandSpec &command, int id) {
  // Help is allowed for every command without being in its list.
  return id == kOptHelp || std::find(command.options.begin(), command.options.end(), id) != command.options.end();
}

// Stores one option's value; false with *error for a bad value.
bool Store(int id, const std::string &value, Options *o, std::string *error) {
  // *error must be empty on entry, since the general message at the end is written only when the
  // parser left none of its own. A repeated option replaces its earlier value, except --band-shot,
  // which adds to the list.
  bool ok = true;
  switch (id) {
    // The chained assignment keeps the parser's result twice, as this call's outcome and as the
    // mark that a size was given. --view and --interval do the same.
    case kOptSize: ok = o->haveSize = ParseSize(value, &o->width, &o->height); break;
    case kOptView: ok = o->haveView = ParseRect(value, &o->viewX, &o->viewY, &o->viewWidth, &o->viewHeight); break;
    case kOptColour: ok = ParseColour(value, &o->colour); break;
    case kOptMemory: ok = ParseBytes(value, &o->memory) && o->memory > 0; break;
    case kOptSkin: o->skin = value; break;
    case kOptRegistry: o->registry = value; break;
    case kOptOut: o->out = value; break;
    case kOptOutDir: o->outDir = value; break;
    case kOptJobs: ok = ParseInt(value, &o->jobs) && o->jobs >= 1; break;
    case kOptOrient: o->orient = true; break;
    // ParseActions names the failing item in *error, which is more exact than quoting the whole
    // list.
    case kOptDo: ok = ParseActions(value, &o->actions, error); break;
    case kOptRecord: ok = !(o->record = value).empty(); break;
    case kOptStep: ok = ParseInt(value, &o->step) && o->step >= 1; break;
    case kOptAnimation: o->animation = value; break;
    case kOptOpen: o->open = value; break;
    case kOptFirst: ok = ParseInt(value, &o->first); break;
    case kOptEffect: ok = ParseInt(value, &o->effect); break;
    case kOptInterval: ok = o->haveInterval = ParseInt(value, &o->interval); break;
    case kOptBandShot: {
      BandShot shot;
      ok = ParseBandShot(value, &shot);
      if (ok) o->bandShots.push_back(shot);
      break;
    }
    default: break;
  }
  if (!ok && error->empty()) *error = "bad value '" + value + "' for --" + FindOption(id)->name;
  return ok;
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers FindCommand gives out
// stay valid. A command's option list decides both what it accepts and what its help shows.
const std::vector<CommandSpec> &Commands() {
  static const std::vector<CommandSpec> commands = {
      {"view", "FILE [--do ACTIONS] --out SHOT.png",
       "open FILE in a view, run ACTIONS and save the screen",
       {kOptSize, kOptView, kOptColour, kOptMemory, kOptSkin, kOptRegistry, kOptDo, kOptOut, kOptBandShot, kOptRecord,
        kOptAnimation, kOptStep, kOptOrient}},
      {"thumb", "FILE --size WxH --out THUMB.png | FILE... --size WxH --out-dir DIR [--jobs N]",
       "save the thumbnail the component makes of FILE, or of every FILE into DIR on all cores",
       {kOptSize, kOptMemory, kOptSkin, kOptRegistry, kOptOut, kOptOutDir, kOptJobs, kOptOrient}},
      {"info", "FILE", "print the picture size the component reports for FILE",
       {kOptMemory, kOptSkin, kOptRegistry, kOptOrient}},
      {"slideshow", "FILE... [--do ACTIONS] --out SHOT.png",
       "run a slideshow of the FILEs in a view, run ACTIONS and save the screen",
       {kOptSize, kOptView, kOptColour, kOptMemory, kOptSkin, kOptRegistry, kOptOpen, kOptFirst, kOptEffect,
        kOptInterval, kOptDo, kOptRecord, kOptAnimation, kOptStep, kOptOut, kOptOrient}},
      {"effects", "A B [--do ACTIONS] --out SHOT.png",
       "run the transition demonstration with pictures A and B, run ACTIONS and save the screen",
       {kOptSize, kOptMemory, kOptSkin, kOptRegistry, kOptEffect, kOptDo, kOptRecord, kOptAnimation, kOptStep,
        kOptOut, kOptOrient}},
  };
  return commands;
}

const CommandSpec *FindCommand(const std::string &name) {
  for (const CommandSpec &c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// The whole text must be a number that fits an int: "12x", "+" and "3000000000" all fail.
// from_chars takes a minus sign but no plus, hence the step over '+'.
bool ParseInt(const std::string &text, int *value) {
  if (text.empty()) return false;
  const char *begin = text.data();
  const char *end = begin + text.size();
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, *value);
  return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string &text, int *width, int *height) {
  // Only a small x separates. For "240x" the second part is empty and ParseInt refuses it.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && *width >= 1 &&
         *height >= 1;
}

bool ParseRect(const std::string &text, int *x, int *y, int *width, int *height) {
  // X and Y may be negative; only the width and height must be at least 1.
  std::vector<std::string> f = Split(text, ',');
  return f.size() == 4 && ParseInt(f[0], x) && ParseInt(f[1], y) && ParseInt(f[2], width) &&
         ParseInt(f[3], height) && *width >= 1 && *height >= 1;
}

bool ParseColour(const std::string &text, uint32_t *colour) {
  if (text.empty()) return false;
  int base = 10;
  const char *begin = text.data();
  const char *end = begin + text.size();
  // from_chars does not accept the 0x prefix, so it is skipped here. Digits without it are read as
  // decimal: "112233" gives 0x1B669. A bare "0x" is too short for this branch and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  if (ec != std::errc() || ptr != end || value > 0xFFFFFF) return false;
  *colour = static_cast<uint32_t>(value);
  return true;
}

// "64M" becomes 64 * 1048576 = 67108864. Zero passes here; Store refuses it for --memory.
bool ParseBytes(const std::string &text, uint64_t *bytes) {
  if (text.empty()) return false;
  uint64_t unit = 1;
  std::string digits = text;
  switch (text.back()) {
    case 'K': case 'k': unit = uint64_t(1) << 10; digits.pop_back(); break;
    case 'M': case 'm': unit = uint64_t(1) << 20; digits.pop_back(); break;
    case 'G': case 'g': unit = uint64_t(1) << 30; digits.pop_back(); break;
    default: break;
  }
  uint64_t value = 0;
  const char *end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // Dividing the limit by the unit finds an overflow before the multiplication can wrap: with G
  // the largest value is 17179869183. A suffix with no digits before it fails too.
  if (digits.empty() || ec != std::errc() || ptr != end || value > (UINT64_MAX / unit)) return false;
  *bytes = value * unit;
  return true;
}

bool ParseActions(const std::string &text, std::vector<Action> *actions, std::string *error) {
  // Clearing first makes a second --do replace the first one.
  actions->clear();
  // Without this, Split would return one empty item and an empty list would count as a bad action.
  // An empty item within a list, as in "in,,out", is still refused.
  if (text.empty()) return true;
  for (const std::string &item : Split(text, ',')) {
    Action action;
    if (!ParseAction(item, &action)) {
      *error = "bad action '" + item + "'";
      return false;
    }
    actions->push_back(action);
  }
  return true;
}

bool ParseBandShot(const std::string &text, BandShot *shot) {
  // The first colon ends the number, so the path may hold more of them: "3:a:b.png" is band 3 and
  // path "a:b.png".
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return false;
  shot->path = text.substr(colon + 1);
  return ParseInt(text.substr(0, colon), &shot->band) && shot->band >= 1;
}

Parsed ParseCommandLine(int argc, char **argv, Options *o, std::string *error) {
  if (argc < 2) {
    *error = "no command";
    return Parsed::kUsageError;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") return Parsed::kHelp;
  if (first == "--version") return Parsed::kVersion;
  // The name after "help" is not checked here; Usage gives the general text for one it does not
  // know.
  if (first == "help") {
    // "lxview help [COMMAND]"
    if (argc > 2) o->command = argv[2];
    return Parsed::kHelp;
  }
  const CommandSpec *command = FindCommand(first);
  if (!command) {
    *error = first[0] == '-' ? "a command comes first, then its options" : "unknown command '" + first + "'";
    return Parsed::kUsageError;
  }
  // Set before the options are read, so that a --help among them and the error messages know the
  // command.
  o->command = first;

  // With a null flag pointer getopt_long returns the row's id. No id may equal '?', ':' or -1,
  // which the loop below takes for errors and the end.
  std::vector<option> longOptions;
  for (const OptionSpec &row : kOptions)
    longOptions.push_back(option{row.name, row.value ? required_argument : no_argument, nullptr, row.id});
  // getopt_long has no length argument; the all-zero entry ends the list.
  longOptions.push_back(option{nullptr, 0, nullptr, 0});

  // getopt_long over the command's own arguments: argv[1] plays the
  // program name. It accepts --opt value and --opt=value and moves files
  // after the options; optind = 0 starts it afresh.
  optind = 0;
  // Keeps getopt_long from printing its own messages. The colon that starts the short option
  // string makes a missing value come back as ':' instead of '?'.
  opterr = 0;
  char **args = argv + 1;
  const int count = argc - 1;
  for (;;) {
    const int id = getopt_long(count, args, ":h", longOptions.data(), nullptr);
    if (id == -1) break;
    // optind already points past the argument just read, so the one before it is quoted. Used only
    // for the two errors below.
    const std::string seen = args[optind - 1];
    if (id == '?') {
      *error = "unknown option " + seen;
      return Parsed::kUsageError;
    }
    if (id == ':') {
      *error = seen + " needs a value";
      return Parsed::kUsageError;
    }
    // Answered as soon as it is met: options after it are not looked at, while an error before it
    // is reported first.
    if (id == kOptHelp) return Parsed::kHelp;
    if (!Takes(*command, id)) {
      *error = o->command + " takes no option --" + FindOption(id)->name;
      return Parsed::kUsageError;
    }
    // optarg is null for a flag and points to an empty string for "--skin=". Refusing the latter
    // here means Store sees an empty value only for flags.
    if (optarg && !*optarg) {
      *error = std::string("--") + FindOption(id)->name + " needs a value";
      return Parsed::kUsageError;
    }
    if (!Store(id, optarg ? optarg : "", o, error)) return Parsed::kUsageError;
  }
  // optind counts within args, not argv. Arguments after a "--" also land here, so a file name may
  // begin with a dash. How many files a command needs is not checked in this function.
  for (int i = optind; i < count; ++i) o->files.push_back(args[i]);
  return Parsed::kRun;
}

std::string Usage(const std::string &name) {
  // A name that is no command selects the general text, with the list of commands.
  const CommandSpec *command = FindCommand(name);
  std::string text;
  if (!command) {
    text = "usage: lxview COMMAND ARGUMENTS [OPTIONS]\n"
           "       lxview COMMAND --help | lxview --help | lxview --version\n"
           "Drives the picture-viewer component headlessly on a simulated handheld screen and\n"
           "prints name=value fields; exit 0 on success, 1 when the component reports a failure,\n"
           "2 for a usage error.\n\ncommands:\n";
    for (const CommandSpec &c : Commands())
      text += "  lxview " + std::string(c.name) + " " + c.synopsis + "\n      " + c.summary + "\n";
    text += "\nRun 'lxview COMMAND --help' for the options of a command.\n";
    return text;
  }
  text = "usage: lxview " + std::string(command->name) + " " + command->synopsis + " [OPTIONS]\n" +
         command->summary + ".\n\noptions (--opt value or --opt=value):\n";
  for (const OptionSpec &row : kOptions) {
    if (row.id == kOptVersion || !Takes(*command, row.id)) continue;
    std::string left = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
    // The help starts at column 24: "  --size WxH" has 12 characters and gets 12 spaces. A left
    // part of 24 or more would leave no gap, so its help goes on the next line.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "\n" + std::string(24, ' ');
    text += left + row.help + "\n";
  }
  if (Takes(*command, kOptDo)) {
    text += "\nactions:\n";
    for (const ActionSpec &a : kActions) {
      std::string left = std::string("  ") + a.name;
      // resize cuts as well as pads, so an action name must stay well below 22 characters.
      left.resize(24, ' ');
      text += left + a.help + "\n";
    }
  }
  return text;
}

}  // namespace lxview
