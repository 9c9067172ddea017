/*
 * Reads the embedded JPEG thumbnail and the orientation from an EXIF segment, which is a 6-byte
 * prefix followed by a TIFF structure. Both entry points put a TiffView over the bytes after the
 * prefix, and its Init must pass before other reads because it settles the byte order. They then
 * walk an IFD's 12-byte entries, IFD1 for the thumbnail and IFD0 for the orientation. Nothing is
 * copied or kept between calls.
 */
#include "exif_thumbnail.h"

namespace zrjpeg {

namespace {

constexpr uint16_t kTagThumbnailOffset = 0x0201;
constexpr uint16_t kTagThumbnailLength = 0x0202;
constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// A TIFF structure with its byte order; every read is bounds-checked.
class TiffView {
 public:
  TiffView(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool Init() {
    if (size_ < 8) return false;
    if (data_[0] == 'I' && data_[1] == 'I') {
      little_ = true;
    } else if (data_[0] == 'M' && data_[1] == 'M') {
      little_ = false;
    } else {
      return false;
    }
    uint16_t magic = 0;
    return U16(2, &magic) && magic == 42;
  }
  bool U16(size_t at, uint16_t *v) const {
    // The first test keeps size_ - at from wrapping, and no sum is formed that could overflow.
    if (at > size_ || size_ - at < 2) return false;
    *v = little_ ? static_cast<uint16_t>(data_[at] | data_[at + 1] << 8)
                 : static_cast<uint16_t>(data_[at] << 8 | data_[at + 1]);
    return true;
  }
  bool U32(size_t at, uint32_t *v) const {
    if (at > size_ || size_ - at < 4) return false;
    const uint8_t *p = data_ + at;
    *v = little_ ? (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24)
                 : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
    return true;
  }
  size_t Size() const { return size_; }
  const uint8_t *Data() const { return data_; }

 private:
  const uint8_t *data_;
  size_t size_;
  bool little_ = true;
};

// The offset of the IFD that follows the one at `ifd`, or 0.
bool NextIfd(const TiffView &t, uint32_t ifd, uint32_t *next) {
  uint16_t count = 0;
  if (!t.U16(ifd, &count)) return false;
  // An IFD is a 2-byte count, 12-byte entries and the next offset: one at 8 with 10 entries has it
  // at 8 + 2 + 120 = 130.
  return t.U32(static_cast<size_t>(ifd) + 2 + 12u * count, next);
}

// Reads a one-value SHORT or LONG entry.
bool EntryValue(const TiffView &t, size_t entry, uint32_t *value) {
  uint16_t type = 0;
  if (!t.U16(entry + 2, &type)) return false;
  if (type == kTypeLong) return t.U32(entry + 8, value);
  // A SHORT fills the first two of the four value bytes, so reading all four in a big-endian file
  // would turn 6 into 0x00060000.
  if (type == kTypeShort) {
    uint16_t v = 0;
    if (!t.U16(entry + 8, &v)) return false;
    *value = v;
    return true;
  }
  return false;
}

}  // namespace

bool FindExifThumbnail(const uint8_t *segment, size_t segmentSize, const uint8_t **data, size_t *size) {
  if (!segment || segmentSize < 6) return false;
  TiffView t(segment + 6, segmentSize - 6);
  if (!t.Init()) return false;
  uint32_t ifd0 = 0, ifd1 = 0;
  // IFD0 must link to another IFD; a link back to itself would have its own entries taken for the
  // thumbnail's.
  if (!t.U32(4, &ifd0) || ifd0 == 0 || !NextIfd(t, ifd0, &ifd1) || ifd1 == 0 || ifd1 == ifd0) return false;
  uint16_t count = 0;
  if (!t.U16(ifd1, &count)) return false;
  uint32_t offset = 0, length = 0;
  bool haveOffset = false, haveLength = false;
  for (uint32_t i = 0; i < count; ++i) {
    size_t entry = static_cast<size_t>(ifd1) + 2 + 12u * i;
    uint16_t tag = 0;
    if (!t.U16(entry, &tag)) return false;
    // A repeated tag replaces the earlier value, and an unreadable repeat clears the flag.
    if (tag == kTagThumbnailOffset) haveOffset = EntryValue(t, entry, &offset);
    if (tag == kTagThumbnailLength) haveLength = EntryValue(t, entry, &length);
  }
  // Subtracting avoids the wrap that offset + length could suffer in 32 bits. The minimum of 4
  // also keeps the two marker bytes below in range.
  if (!haveOffset || !haveLength || length < 4 || offset > t.Size() || t.Size() - offset < length) return false;
  const uint8_t *p = t.Data() + offset;
  if (p[0] != 0xFF || p[1] != 0xD8) return false;  // not a JPEG stream
  *data = p;
  *size = length;
  return true;
}

int ReadExifOrientation(const uint8_t *segment, size_t segmentSize) {
  constexpr int kAsStored = 1;
  if (!segment || segmentSize < 6) return kAsStored;
  TiffView t(segment + 6, segmentSize - 6);
  if (!t.Init()) return kAsStored;
  uint32_t ifd0 = 0;
  uint16_t count = 0;
  // An IFD cannot start inside the 8-byte header.
  if (!t.U32(4, &ifd0) || ifd0 < 8 || !t.U16(ifd0, &count)) return kAsStored;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = static_cast<size_t>(ifd0) + 2 + 12u * i;
    uint16_t tag = 0, type = 0;
    uint32_t values = 0;
    // A count that runs past the segment ends the search at its edge.
    if (!t.U16(entry, &tag) || !t.U16(entry + 2, &type) || !t.U32(entry + 4, &values)) return kAsStored;
    // The first orientation entry decides, even when its content is unusable.
    if (tag != kTagOrientation) continue;
    uint16_t v = 0;
    if (type != kTypeShort || values != 1 || !t.U16(entry + 8, &v)) return kAsStored;
    return v >= 1 && v <= 8 ? v : kAsStored;
  }
  return kAsStored;
}

}  // namespace zrjpeg
