// VirtualAlloc and VirtualFree for whole-page buffers: anonymous mappings,
// zero until written. A block of at least one large page starts on a
// large-page boundary and asks for large pages, so a 12 MB plane written
// once by a decoder takes six page faults, not three thousand, and is
// given back as cheaply.
//
// In the sanitizer builds the blocks come from calloc instead: the address
// sanitizer then still sees overflows past a block's end and blocks never
// freed.
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "plat/system.h"

namespace {

#if defined(LX_SANITIZER_BUILD)
constexpr bool kMapped = false;
#else
constexpr bool kMapped = true;
#endif

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

struct Mapping {
  void *base = nullptr;
  size_t length = 0;
};

struct BlockTable {
  std::mutex mutex;
  std::map<uintptr_t, Mapping> blocks;  // by the address handed out
};

BlockTable &Table() {
  static BlockTable *table = new BlockTable;
  return *table;
}

// An anonymous mapping of `size` bytes; large ones aligned to a large page
// (the slack before and after is unmapped again) and advised to use them.
void *MapBlock(size_t size, Mapping *mapping) {
  const bool large = size >= kLargePage;
  const size_t length = large ? size + kLargePage : size;
  if (large && length < size) return nullptr;
  void *base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  if (!large) {
    *mapping = Mapping{base, length};
    return base;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(base);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  const size_t pages = (size + 4095) & ~size_t(4095);
  const uintptr_t end = start + length, used = aligned + pages;
  if (aligned > start) munmap(base, aligned - start);
  if (end > used) munmap(reinterpret_cast<void *>(used), end - used);
  void *block = reinterpret_cast<void *>(aligned);
  madvise(block, pages, MADV_HUGEPAGE);  // a hint: refused, the block still works
  *mapping = Mapping{block, pages};
  return block;
}

}  // namespace

PLATAPI LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  if (address != nullptr || size == 0 || allocationType != (MEM_RESERVE | MEM_COMMIT) || protect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Mapping mapping;
  void *block = kMapped ? MapBlock(size, &mapping) : std::calloc(size, 1);
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!kMapped) mapping = Mapping{block, size};
  BlockTable &table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.blocks.emplace(reinterpret_cast<uintptr_t>(block), mapping);
  return block;
}

PLATAPI BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (address == nullptr || size != 0 || freeType != MEM_RELEASE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Mapping mapping;
  {
    BlockTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.blocks.find(reinterpret_cast<uintptr_t>(address));
    if (it == table.blocks.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    mapping = it->second;
    table.blocks.erase(it);
  }
  if (kMapped)
    munmap(mapping.base, mapping.length);
  else
    std::free(mapping.base);
  return TRUE;
}
