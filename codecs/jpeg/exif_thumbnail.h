// What the viewer reads from an EXIF APP1 segment: the JPEG thumbnail it
// carries in IFD1 (JPEGInterchangeFormat, JPEGInterchangeFormatLength) and
// the orientation IFD0 gives the picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zrjpeg {

// segment: the APP1 payload starting with "Exif\0\0". On success points
// *data and *size at the embedded JPEG stream inside the segment. Every
// offset is checked against the segment's real length.
bool FindExifThumbnail(const uint8_t *segment, size_t segmentSize, const uint8_t **data, size_t *size);

// The orientation IFD0 gives the picture and its thumbnail (tag 0x0112, one
// SHORT from 1 to 8), for the same segment. 1, "as stored", when the
// segment is no EXIF block, IFD0 lies outside it, or the tag is missing,
// of another type or count, or out of range. Only IFD0 is read, every
// offset checked against the segment's real length, so the work is bounded
// by its entry count whatever the offsets claim.
int ReadExifOrientation(const uint8_t *segment, size_t segmentSize);

}  // namespace zrjpeg
