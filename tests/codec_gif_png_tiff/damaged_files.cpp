/*
 * Plants faults by overwriting a few bytes in a by-value copy, so the caller's file stays intact.
 * Changes to PNG header fields end in FixIhdrCrc, so that a decoder gets past the checksum and
 * meets the false value itself. TIFF changes follow the directory offset stored at byte 4 and
 * rewrite entries or links in place. Offsets are used as found, so the input must be a complete,
 * valid file.
 */
#include "damaged_files.h"

#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>

namespace damaged {
namespace {

void PutBig32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// IHDR is the first chunk: its data at 16..28, its CRC (over type and
// data) at 29..32.
Bytes FixIhdrCrc(Bytes png) {
  // The 17 bytes are the 4 of the chunk type and the 13 of its data.
  const uint32_t crc = uint32_t(crc32(0, &png[12], 17));
  PutBig32(&png[29], crc);
  return png;
}

uint32_t Le32(const Bytes &b, size_t at) {
  // The top byte is widened first, because shifting an int of 0x80 or more by 24 would run into
  // the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t Le16(const Bytes &b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
void PutLe16(Bytes &b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void PutLe32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Where the word pointing to the directory after the one at `ifd` lies.
size_t NextLink(const Bytes &b, uint32_t ifd) { return ifd + 2 + 12 * size_t(Le16(b, ifd)); }

// Calls fn(entry offset) for each entry of the first directory with the tag.
template <typename Fn>
void ForTag(Bytes &b, uint16_t tag, Fn fn) {
  const uint32_t ifd = Le32(b, 4);
  for (uint16_t i = 0; i < Le16(b, ifd); ++i) {
    const size_t e = ifd + 2 + 12 * size_t(i);
    if (Le16(b, e) == tag) fn(e);
  }
}

// A single value entry made a LONG holding v.
void SetLong(Bytes &b, size_t entry, uint32_t v) {
  // Type 4 is LONG. An entry left as SHORT would hold only 16 bits, too few for a width such as
  // 100000.
  PutLe16(b, entry + 2, 4);
  PutLe32(b, entry + 4, 1);
  PutLe32(b, entry + 8, v);
}

}  // namespace

Bytes PngWithSize(Bytes png, uint32_t width, uint32_t height) {
  PutBig32(&png[16], width);
  PutBig32(&png[20], height);
  return FixIhdrCrc(png);
}

Bytes PngWithDepth(Bytes png, uint8_t depth) {
  png[24] = depth;
  return FixIhdrCrc(png);
}

Bytes PngSignatureDamaged(Bytes png) {
  std::swap(png[4], png[5]);
  return png;
}

Bytes TiffChainLoops(Bytes b) {
  // Needs two pages: with one, `second` would be 0, the end of the chain. A directory at 8 with 10
  // entries has its link at 8 + 2 + 120 = 130.
  const uint32_t first = Le32(b, 4), second = Le32(b, NextLink(b, first));
  PutLe32(b, NextLink(b, second), first);
  return b;
}

Bytes TiffStripPastTheEnd(Bytes b) {
  // The value word is the count itself only while the page has one strip, as OneStripPage makes
  // it; with several it can be an offset to an array.
  ForTag(b, 279, [&](size_t e) { SetLong(b, e, Le32(b, e + 8) + 50000); });  // StripByteCounts
  return b;
}

Bytes TiffWithSize(Bytes b, uint32_t width, uint32_t height) {
  ForTag(b, 256, [&](size_t e) { SetLong(b, e, width); });
  ForTag(b, 257, [&](size_t e) { SetLong(b, e, height); });
  return b;
}

Bytes TiffBadVersion(Bytes b) {
  // 0x2B alone would be BigTIFF's version, so the high byte is set too.
  b[2] = 0x2B, b[3] = 0x01;
  return b;
}

Bytes Cut(Bytes file, int percent) {
  file.resize(file.size() * size_t(percent) / 100);
  return file;
}

Bytes EncodeTiff(const std::vector<pictures::TiffPage> &pages) {
  static std::atomic<int> serial{0};
  // Process id and serial together keep parallel test processes and threads off each other's file.
  const std::string path = "/tmp/lx_damaged_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".tif";
  Bytes bytes;
  // A failed write leaves the result empty; the temporary file is removed either way.
  if (pictures::WriteTiff(path, pages)) bytes = pictures::ReadFile(path);
  std::remove(path.c_str());
  return bytes;
}

pictures::TiffPage OneStripPage(int width, int height) {
  pictures::TiffPage page;
  page.image = pictures::Scene(width, height);
  page.rowsPerStrip = height;
  return page;
}

}  // namespace damaged
