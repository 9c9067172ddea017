// Broken and hostile picture files made from valid ones the tests write:
// each function takes a whole file and returns it with one named fault.
// Shared by the decoder tests and the photo tests, which must refuse the
// same faults with their own result codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "tiff_writer.h"

namespace damaged {

using Bytes = std::vector<uint8_t>;

// PNG: IHDR's width and height replaced (CRC made right again), its bit
// depth replaced, and the signature's CR and LF swapped as a text-mode
// copy does.
Bytes PngWithSize(Bytes png, uint32_t width, uint32_t height);
Bytes PngWithDepth(Bytes png, uint8_t depth);
Bytes PngSignatureDamaged(Bytes png);

// TIFF (little-endian, as libtiff writes it here): the second directory
// pointing back to the first; the first page's one strip said to be
// 50000 bytes longer than the file; the first page claiming width x
// height; the version word made 0x012B.
Bytes TiffChainLoops(Bytes tiff);
Bytes TiffStripPastTheEnd(Bytes tiff);
Bytes TiffWithSize(Bytes tiff, uint32_t width, uint32_t height);
Bytes TiffBadVersion(Bytes tiff);

// The file cut to `percent` of its length.
Bytes Cut(Bytes file, int percent);

// A TIFF file of the pages, read back whole (libtiff writes to paths).
Bytes EncodeTiff(const std::vector<pictures::TiffPage> &pages);
// One RGB page of the scene, stored in a single strip.
pictures::TiffPage OneStripPage(int width, int height);

}  // namespace damaged
