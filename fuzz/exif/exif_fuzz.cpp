// Fuzz target for the EXIF reader of zrJpegDec (compiled in from
// codecs/jpeg/exif_thumbnail.cpp). Each input is an APP1 payload as the
// decoder hands it over ("Exif\0\0" and a TIFF structure, or anything at
// all): the orientation read from it must be 1 to 8, and a thumbnail found
// in it must lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exif_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const int orientation = zrjpeg::ReadExifOrientation(data, size);
  if (orientation < 1 || orientation > 8) std::abort();
  const uint8_t *thumb = nullptr;
  size_t length = 0;
  if (zrjpeg::FindExifThumbnail(data, size, &thumb, &length)) {
    if (thumb < data || length > size || size_t(thumb - data) > size - length) std::abort();
  }
  return 0;
}
