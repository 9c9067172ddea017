// lxview: the command-line host. It drives the component's exports
// headlessly on the platform's manual clock and writes screenshots.
#include <cstdio>
#include <cstring>
#include <string>

#include "args.h"
#include "commands.h"

namespace {

// The Run function of each command of lxview::Commands().
struct Runner {
  const char *name;
  int (*run)(const lxview::Options &);
};
const Runner kRunners[] = {
    {"view", lxview::RunView},
    {"thumb", lxview::RunThumb},
    {"info", lxview::RunInfo},
    {"slideshow", lxview::RunSlideshow},
    {"effects", lxview::RunEffects},
};

}  // namespace

int main(int argc, char **argv) {
  lxview::Options options;
  std::string error;
  switch (lxview::ParseCommandLine(argc, argv, &options, &error)) {
    case lxview::Parsed::kHelp:
      std::fputs(lxview::Usage(options.command).c_str(), stdout);
      return lxview::kExitOk;
    case lxview::Parsed::kVersion:
      std::printf("lxview %s\n", LXVIEW_VERSION);
      return lxview::kExitOk;
    case lxview::Parsed::kUsageError:
      std::fprintf(stderr, "lxview: %s\n%s", error.c_str(), lxview::Usage(options.command).c_str());
      return lxview::kExitUsage;
    case lxview::Parsed::kRun:
      break;
  }
  for (const Runner &r : kRunners)
    if (options.command == r.name) return r.run(options);
  std::fprintf(stderr, "lxview: %s: not supported yet\n", options.command.c_str());
  return lxview::kExitUsage;
}
