// The commands of lxview. Each prints its one line of name=value fields on
// standard output and returns the exit status: 0 when the component
// reported success, 1 for a failure, 2 for a usage error.
#pragma once

#include "args.h"

namespace lxview {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunView(const Options &options);
int RunThumb(const Options &options);
int RunInfo(const Options &options);
int RunSlideshow(const Options &options);
int RunEffects(const Options &options);

}  // namespace lxview
