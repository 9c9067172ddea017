// EXIF APP1 blocks made by the tests: "Exif\0\0", a TIFF header in either
// byte order and IFD0 with the entries asked for, every offset and count
// open to being wrong on purpose; and a JPEG file with such a block put
// right after its SOI marker.
#pragma once

#include <cstdint>
#include <vector>

namespace exif_block {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kShort = 3, kLong = 4;

struct Entry {
  uint16_t tag = kTagOrientation;
  uint16_t type = kShort;
  uint32_t count = 1;
  uint32_t value = 1;  // a SHORT sits in the first two bytes of the field
};

struct Recipe {
  bool little = true;  // "II", else "MM"
  std::vector<Entry> entries;
  int64_t ifd0 = 8;         // offset of IFD0 from the TIFF header
  int64_t entryCount = -1;  // the count IFD0 claims; -1: the real one
  uint32_t next = 0;        // offset of the IFD after IFD0
  size_t cutTo = 0;         // >0: the block ends after this many bytes
};

inline void Put16(uint8_t *p, uint16_t v, bool little) {
  p[0] = uint8_t(little ? v : v >> 8);
  p[1] = uint8_t(little ? v >> 8 : v);
}
inline void Put32(uint8_t *p, uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (little ? 8 * i : 24 - 8 * i));
}

// The APP1 payload (what follows the segment's length field).
inline std::vector<uint8_t> Make(const Recipe &r) {
  // "Exif\0\0", the 8-byte TIFF header, then IFD0 at 8 whatever the header
  // claims: its count, 12 bytes an entry, the next IFD's offset.
  const size_t tiff = 6, ifd = tiff + 8;
  std::vector<uint8_t> b(ifd + 2 + 12 * r.entries.size() + 4, 0);
  const uint8_t head[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (size_t i = 0; i < 6; ++i) b[i] = head[i];
  b[tiff] = b[tiff + 1] = uint8_t(r.little ? 'I' : 'M');
  Put16(&b[tiff + 2], 42, r.little);
  Put32(&b[tiff + 4], uint32_t(r.ifd0), r.little);
  Put16(&b[ifd], uint16_t(r.entryCount >= 0 ? r.entryCount : int64_t(r.entries.size())), r.little);
  for (size_t i = 0; i < r.entries.size(); ++i) {
    const Entry &e = r.entries[i];
    uint8_t *p = &b[ifd + 2 + 12 * i];
    Put16(p, e.tag, r.little);
    Put16(p + 2, e.type, r.little);
    Put32(p + 4, e.count, r.little);
    if (e.type == kShort)
      Put16(p + 8, uint16_t(e.value), r.little);
    else
      Put32(p + 8, e.value, r.little);
  }
  Put32(&b[ifd + 2 + 12 * r.entries.size()], r.next, r.little);
  if (r.cutTo > 0 && r.cutTo < b.size()) b.resize(r.cutTo);
  return b;
}

// A block that gives the picture one orientation value.
inline std::vector<uint8_t> Orientation(uint16_t value, bool little = true) {
  Recipe r;
  r.little = little;
  r.entries = {Entry{0x010F, 2, 1, 0}, Entry{kTagOrientation, kShort, 1, value}};
  return Make(r);
}

// The JPEG file with an APP1 segment holding payload right after SOI.
inline std::vector<uint8_t> WithApp1(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &payload) {
  const size_t length = payload.size() + 2;
  std::vector<uint8_t> out;
  out.reserve(jpeg.size() + length + 2);
  out.push_back(jpeg[0]);
  out.push_back(jpeg[1]);
  for (uint8_t v : {uint8_t(0xFF), uint8_t(0xE1), uint8_t(length >> 8), uint8_t(length)}) out.push_back(v);
  for (uint8_t v : payload) out.push_back(v);
  for (size_t i = 2; i < jpeg.size(); ++i) out.push_back(jpeg[i]);
  return out;
}

}  // namespace exif_block
