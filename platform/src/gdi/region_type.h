// The kind of a rectangle set, as the region calls report it.
#pragma once

#include <vector>

#include "plat/gdi.h"

namespace plat::gdi {

// NULLREGION, SIMPLEREGION (the set is one rectangle, however many pieces
// it is stored in) or COMPLEXREGION. The rectangles must be disjoint.
int RegionType(const std::vector<RECT> &rects);

}  // namespace plat::gdi
