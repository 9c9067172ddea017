// GlobalMemoryStatus: the host's real memory figures, or a simulated
// amount of available memory set by the host.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "plat/system.h"
#include "system/system_state.h"

namespace plat {
namespace {

std::atomic<uint64_t> g_simulatedAvailable{0};

// Reads "Name:   12345 kB" lines of /proc/meminfo afresh.
void ReadMemInfo(uint64_t *total, uint64_t *available) {
  *total = 0;
  *available = 0;
  FILE *f = std::fopen("/proc/meminfo", "re");
  if (!f) return;
  char line[256];
  bool haveAvailable = false;
  uint64_t freeBytes = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kb = 0;
    if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) {
      *total = kb * 1024;
    } else if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
      *available = kb * 1024;
      haveAvailable = true;
    } else if (std::sscanf(line, "MemFree: %llu kB", &kb) == 1) {
      freeBytes = kb * 1024;
    }
  }
  std::fclose(f);
  // Kernels older than 3.14 lack MemAvailable.
  if (!haveAvailable) *available = freeBytes;
}

}  // namespace

void SetSimulatedAvailableMemory(uint64_t bytes) { g_simulatedAvailable.store(bytes, std::memory_order_relaxed); }

}  // namespace plat

PLATAPI void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  // The device is 32-bit: its figures stop at 4 GiB - 1.
  constexpr uint64_t kCap = 0xFFFFFFFFULL;
  uint64_t total = 0;
  uint64_t available = 0;
  plat::ReadMemInfo(&total, &available);
  total = std::min(total, kCap);
  available = std::min(available, kCap);
  const uint64_t simulated = plat::g_simulatedAvailable.load(std::memory_order_relaxed);
  if (simulated != 0) {
    // Returned as set: no accounting of what the process allocates.
    available = simulated;
    if (total < available) total = available;
  }
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  status->dwMemoryLoad = total ? static_cast<DWORD>(100 - (available * 100) / total) : 0;
  status->dwTotalPhys = static_cast<SIZE_T>(total);
  status->dwAvailPhys = static_cast<SIZE_T>(available);
  // The address space of a 32-bit process, reported as free.
  status->dwTotalVirtual = 0x7FFE0000;
  status->dwAvailVirtual = 0x7FFE0000;
}
