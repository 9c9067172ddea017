// A structural look at a TIFF file before libtiff reads it: the chain of
// image file directories and, for a page, where its strips or tiles lie.
// libtiff repairs some damage silently (it stops at a directory that points
// back into the chain, and recomputes strip sizes that reach past the end
// of the file); a viewer should rather say the file is damaged than show a
// guess.
#pragma once

#include <cstdint>
#include <vector>

#include "zr/byte_source.h"

namespace zrtiff {

enum class ChainStatus { kOk, kNotTiff, kLoop, kBadDirectory };

// Walks the directory chain from the header. Fills the directory offsets in
// chain order (at most maxDirectories). kLoop when a directory points back
// to one already in the chain; kBadDirectory when a directory lies outside
// the file.
ChainStatus ReadDirectoryChain(ZrByteSource &src, int maxDirectories, std::vector<uint64_t> *offsets);

// True when every strip or tile of the directory at 'offset' (as its offset
// and byte-count fields give them) lies inside the file. A directory
// without those fields, or whose fields cannot be read, counts as inside:
// libtiff judges those itself.
bool SegmentsInsideFile(ZrByteSource &src, uint64_t offset);

}  // namespace zrtiff
