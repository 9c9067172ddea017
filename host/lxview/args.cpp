#include "args.h"

#include <charconv>
#include <cstddef>

namespace lxview {
namespace {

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

bool ParseCommandId(const std::string &name, int *id) {
  if (name == "in") *id = 4001;
  else if (name == "out") *id = 4002;
  else if (name == "one") *id = 4003;
  else return false;
  return true;
}

bool ParseAction(const std::string &item, Action *action) {
  std::vector<std::string> f = Split(item, ':');
  const std::string &name = f[0];
  if (f.size() == 1) {
    if (name == "in") action->kind = Action::kZoomIn;
    else if (name == "out") action->kind = Action::kZoomOut;
    else if (name == "one") action->kind = Action::kZoomOne;
    else if (name == "dbltap") action->kind = Action::kDoubleTap;
    else return false;
    return true;
  }
  if (f.size() == 2) {
    if (name == "cmd" || name == "btn") {
      action->kind = name == "cmd" ? Action::kCommand : Action::kButton;
      return ParseCommandId(f[1], &action->a);
    }
    if (name == "rot") {
      action->kind = Action::kRotate;
      return ParseInt(f[1], &action->a);
    }
    if (name == "wait") {
      action->kind = Action::kWait;
      return ParseInt(f[1], &action->a) && action->a >= 0;
    }
    return false;
  }
  if (f.size() == 3 && (name == "drag" || name == "tap")) {
    action->kind = name == "drag" ? Action::kDrag : Action::kTap;
    return ParseInt(f[1], &action->a) && ParseInt(f[2], &action->b);
  }
  return false;
}

// Options each command takes.
bool Takes(const std::string &command, const std::string &option) {
  if (command == "view") {
    return option == "--size" || option == "--view" || option == "--color" || option == "--memory" ||
           option == "--skin" || option == "--do" || option == "--out";
  }
  if (command == "thumb") return option == "--size" || option == "--memory" || option == "--out";
  if (command == "info") return option == "--memory";
  if (command == "slideshow") {
    return option == "--effect" || option == "--interval" || option == "--out" || option == "--size" ||
           option == "--memory";
  }
  if (command == "effects") return option == "--effect" || option == "--out" || option == "--size";
  return false;
}

}  // namespace

bool ParseInt(const std::string &text, int *value) {
  if (text.empty()) return false;
  const char *begin = text.data();
  const char *end = begin + text.size();
  if (*begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, *value);
  return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string &text, int *width, int *height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && *width >= 1 &&
         *height >= 1;
}

bool ParseRect(const std::string &text, int *x, int *y, int *width, int *height) {
  std::vector<std::string> f = Split(text, ',');
  return f.size() == 4 && ParseInt(f[0], x) && ParseInt(f[1], y) && ParseInt(f[2], width) &&
         ParseInt(f[3], height) && *width >= 1 && *height >= 1;
}

bool ParseColour(const std::string &text, uint32_t *colour) {
  if (text.empty()) return false;
  int base = 10;
  const char *begin = text.data();
  const char *end = begin + text.size();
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
  if (digits.empty() || ec != std::errc() || ptr != end || value > (UINT64_MAX / unit)) return false;
  *bytes = value * unit;
  return true;
}

bool ParseActions(const std::string &text, std::vector<Action> *actions, std::string *error) {
  actions->clear();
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

bool ParseCommandLine(int argc, char **argv, Options *o, std::string *error) {
  if (argc < 2) {
    *error = "no command";
    return false;
  }
  o->command = argv[1];
  if (o->command != "view" && o->command != "thumb" && o->command != "info" && o->command != "slideshow" &&
      o->command != "effects") {
    *error = "unknown command '" + o->command + "'";
    return false;
  }
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      o->files.push_back(arg);
      continue;
    }
    // A flag every command takes.
    if (arg == "--orient") {
      o->orient = true;
      continue;
    }
    if (!Takes(o->command, arg)) {
      *error = o->command + " takes no option " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    bool ok = true;
    if (arg == "--size") ok = o->haveSize = ParseSize(value, &o->width, &o->height);
    else if (arg == "--view") ok = o->haveView = ParseRect(value, &o->viewX, &o->viewY, &o->viewWidth, &o->viewHeight);
    else if (arg == "--color") ok = ParseColour(value, &o->colour);
    else if (arg == "--memory") ok = ParseBytes(value, &o->memory) && o->memory > 0;
    else if (arg == "--skin") o->skin = value;
    else if (arg == "--out") o->out = value;
    else if (arg == "--do") ok = ParseActions(value, &o->actions, error);
    else if (arg == "--effect") ok = ParseInt(value, &o->effect);
    else if (arg == "--interval") ok = ParseInt(value, &o->interval) && o->interval > 0;
    if (!ok) {
      if (error->empty()) *error = "bad value '" + value + "' for " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace lxview
