/*
 * Walks a TIFF's directories by hand, using only bounded reads from the byte source. The header is
 * decoded first into a layout (byte order, classic or BigTIFF), and every later read takes its
 * field widths and number decoding from that. The chain walk follows each directory's next offset
 * until it meets zero, a repeat or the caller's limit. The segment check rereads one directory
 * from its offset, so the two entry points share no state, but both move the source's read
 * position.
 */
#include "tiff_structure.h"

#include <algorithm>
#include <unordered_set>

namespace zrtiff {

namespace {

constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagTileByteCounts = 325;
// Beyond this many strips or tiles the check is left to libtiff, so a
// hostile count costs no more than a bounded read.
constexpr uint64_t kMaxSegments = uint64_t(1) << 20;

struct Layout {
  bool bigEndian = false;
  bool bigTiff = false;
  uint64_t firstDirectory = 0;
};

// Compares by subtraction so that a huge offset cannot wrap: with 100 bytes in the file, offset 98
// and n 4, 100 - 98 = 2 is less than 4 and the read is refused.
bool ReadAt(ZrByteSource &src, uint64_t offset, void *buffer, size_t n) {
  if (offset > src.Size() || src.Size() - offset < n) return false;
  return src.Seek(offset) && src.Read(buffer, n) == n;
}

// Takes the most significant byte first in either order: little-endian 2A 00 gives p[1] = 0, then
// p[0] = 0x2A, so 42.
uint64_t Unsigned(const uint8_t *p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int k = bigEndian ? i : bytes - 1 - i;
    v = (v << 8) | p[k];
  }
  return v;
}

bool ReadLayout(ZrByteSource &src, Layout *l) {
  uint8_t h[16] = {};
  if (!ReadAt(src, 0, h, 8)) return false;
  if (h[0] == 'I' && h[1] == 'I') {
    l->bigEndian = false;
  } else if (h[0] == 'M' && h[1] == 'M') {
    l->bigEndian = true;
  } else {
    return false;
  }
  const uint64_t version = Unsigned(h + 2, 2, l->bigEndian);
  if (version == 42) {
    l->firstDirectory = Unsigned(h + 4, 4, l->bigEndian);
    return true;
  }
  if (version != 43 || !ReadAt(src, 0, h, 16)) return false;
  l->bigTiff = true;
  l->firstDirectory = Unsigned(h + 8, 8, l->bigEndian);
  return true;
}

// One directory entry's fields.
struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint64_t count = 0;
  // Still in file byte order, since it may hold values or an offset; a classic entry fills only
  // the first four bytes.
  uint8_t value[8] = {};
};

// Zero marks a type that ReadValues refuses.
int TypeBytes(uint16_t type) {
  switch (type) {
    case 3: return 2;   // SHORT
    case 4: return 4;   // LONG
    case 13: return 4;  // IFD
    case 16: return 8;  // LONG8
    case 18: return 8;  // IFD8
    default: return 0;
  }
}

// Reads the entries of the directory at 'offset'; false when it does not
// fit in the file. *next receives the offset of the next directory.
bool ReadDirectory(ZrByteSource &src, const Layout &l, uint64_t offset, std::vector<Entry> *entries,
                   uint64_t *next) {
  const int countBytes = l.bigTiff ? 8 : 2;
  const int entryBytes = l.bigTiff ? 20 : 12;
  const int valueBytes = l.bigTiff ? 8 : 4;
  uint8_t buf[20] = {};
  if (!ReadAt(src, offset, buf, size_t(countBytes))) return false;
  const uint64_t n = Unsigned(buf, countBytes, l.bigEndian);
  const uint64_t tableBytes = n * uint64_t(entryBytes);
  // The count is tested first, so a product that wrapped is never used. The whole table and the
  // next offset must fit before any entry is read.
  if (n > 0xFFFF || offset + countBytes + tableBytes + valueBytes > src.Size()) return false;
  entries->clear();
  for (uint64_t i = 0; i < n; ++i) {
    if (!ReadAt(src, offset + countBytes + i * entryBytes, buf, size_t(entryBytes))) return false;
    Entry e;
    e.tag = uint16_t(Unsigned(buf, 2, l.bigEndian));
    e.type = uint16_t(Unsigned(buf + 2, 2, l.bigEndian));
    e.count = Unsigned(buf + 4, l.bigTiff ? 8 : 4, l.bigEndian);
    std::copy(buf + (l.bigTiff ? 12 : 8), buf + entryBytes, e.value);
    entries->push_back(e);
  }
  if (!ReadAt(src, offset + countBytes + tableBytes, buf, size_t(valueBytes))) return false;
  *next = Unsigned(buf, valueBytes, l.bigEndian);
  return true;
}

// The values of an entry whose type is an unsigned integer; false when
// they cannot be read.
bool ReadValues(ZrByteSource &src, const Layout &l, const Entry &e, std::vector<uint64_t> *out) {
  const int size = TypeBytes(e.type);
  if (size == 0 || e.count == 0 || e.count > kMaxSegments) return false;
  const uint64_t bytes = e.count * uint64_t(size);
  const int inlineBytes = l.bigTiff ? 8 : 4;
  std::vector<uint8_t> raw(static_cast<size_t>(bytes));
  // Values that fit sit in the entry itself, otherwise it holds their offset: in a classic file
  // two SHORTs (4 bytes) are inline, three (6 bytes) are elsewhere.
  if (bytes <= uint64_t(inlineBytes)) {
    std::copy(e.value, e.value + bytes, raw.begin());
  } else if (!ReadAt(src, Unsigned(e.value, inlineBytes, l.bigEndian), raw.data(), raw.size())) {
    return false;
  }
  out->resize(static_cast<size_t>(e.count));
  for (uint64_t i = 0; i < e.count; ++i) (*out)[i] = Unsigned(raw.data() + i * size, size, l.bigEndian);
  return true;
}

}  // namespace

ChainStatus ReadDirectoryChain(ZrByteSource &src, int maxDirectories, std::vector<uint64_t> *offsets) {
  offsets->clear();
  Layout l;
  if (!ReadLayout(src, &l)) return ChainStatus::kNotTiff;
  std::unordered_set<uint64_t> seen;
  std::vector<Entry> entries;
  uint64_t offset = l.firstDirectory;
  // Reaching the limit ends the walk with kOk, and what follows is not examined. A first offset of
  // zero leaves the list empty, which is reported as kBadDirectory.
  while (offset != 0 && int(offsets->size()) < maxDirectories) {
    if (!seen.insert(offset).second) return ChainStatus::kLoop;
    uint64_t next = 0;
    if (!ReadDirectory(src, l, offset, &entries, &next)) return ChainStatus::kBadDirectory;
    offsets->push_back(offset);
    offset = next;
  }
  return offsets->empty() ? ChainStatus::kBadDirectory : ChainStatus::kOk;
}

bool SegmentsInsideFile(ZrByteSource &src, uint64_t offset) {
  Layout l;
  if (!ReadLayout(src, &l)) return true;
  std::vector<Entry> entries;
  uint64_t next = 0;
  if (!ReadDirectory(src, l, offset, &entries, &next)) return true;
  const Entry *starts = nullptr;
  const Entry *counts = nullptr;
  // The pointers refer into entries, which must stay unchanged until both value lists are read. If
  // a tag repeats, the last one counts.
  for (const Entry &e : entries) {
    if (e.tag == kTagStripOffsets || e.tag == kTagTileOffsets) starts = &e;
    if (e.tag == kTagStripByteCounts || e.tag == kTagTileByteCounts) counts = &e;
  }
  std::vector<uint64_t> where, size;
  if (!starts || !counts || !ReadValues(src, l, *starts, &where) || !ReadValues(src, l, *counts, &size))
    return true;
  const uint64_t fileSize = src.Size();
  // Lists of unequal length are compared only as far as both reach.
  const size_t n = std::min(where.size(), size.size());
  // Subtracting avoids overflow here too: in a 1000-byte file, 200 bytes at 900 exceed the 100
  // left.
  for (size_t i = 0; i < n; ++i)
    if (where[i] > fileSize || size[i] > fileSize - where[i]) return false;
  return true;
}

}  // namespace zrtiff
