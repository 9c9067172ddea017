// lxview: the command-line host. It drives the component's exports
// headlessly on the platform's manual clock and writes screenshots.
#include <cstdio>
#include <string>

#include "args.h"
#include "commands.h"

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage:\n"
               "  lxview view FILE [--size WxH] [--view X,Y,W,H] [--color 0xBBGGRR] [--memory BYTES]\n"
               "              [--skin DIR] [--do ACTIONS] --out SHOT.png\n"
               "  lxview thumb FILE --size WxH --out THUMB.png\n"
               "  lxview info FILE\n"
               "  lxview slideshow FILE... [--open FILE] [--first I] [--effect N] [--interval MS] [--do ACTIONS]\n"
               "              [--record DIR] [--animation FILE] [--step MS] --out SHOT.png\n"
               "  lxview effects A B [--effect N] [--do ACTIONS] [--record DIR] [--animation FILE] [--step MS]\n"
               "              --out SHOT.png\n"
               "ACTIONS: comma-separated in, out, one, cmd:in|out|one, rot:DEG, drag:DX:DY, dbltap,\n"
               "         tap:X:Y, wait:MS\n");
}

}  // namespace

int main(int argc, char **argv) {
  lxview::Options options;
  std::string error;
  if (!lxview::ParseCommandLine(argc, argv, &options, &error)) {
    std::fprintf(stderr, "lxview: %s\n", error.c_str());
    PrintUsage();
    return lxview::kExitUsage;
  }
  if (options.command == "view") return lxview::RunView(options);
  if (options.command == "thumb") return lxview::RunThumb(options);
  if (options.command == "info") return lxview::RunInfo(options);
  if (options.command == "slideshow") return lxview::RunSlideshow(options);
  if (options.command == "effects") return lxview::RunEffects(options);
  std::fprintf(stderr, "lxview: %s: not supported yet\n", options.command.c_str());
  return lxview::kExitUsage;
}
