// Finds the JPEG thumbnail that an EXIF APP1 segment carries in IFD1
// (JPEGInterchangeFormat, JPEGInterchangeFormatLength).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zrjpeg {

// segment: the APP1 payload starting with "Exif\0\0". On success points
// *data and *size at the embedded JPEG stream inside the segment. Every
// offset is checked against the segment's real length.
bool FindExifThumbnail(const uint8_t *segment, size_t segmentSize, const uint8_t **data, size_t *size);

}  // namespace zrjpeg
