// Fuzz target for the registry's .reg text: the input is read as the
// platform reads the file the host names (UTF-16 with a byte-order mark, or
// UTF-8), written back as the platform persists it, and read and written
// once more. Besides crashes it checks that persisting loses nothing: the
// second text must equal the first, or a value would change each time the
// registry is saved and loaded again. Without libFuzzer, main replays the
// files named on the command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/registry_tree.h"

namespace {

// The first difference of two persisted texts, for the report.
void ReportMismatch(const std::string &first, const std::string &second) {
  size_t i = 0;
  while (i < first.size() && i < second.size() && first[i] == second[i]) ++i;
  std::fprintf(stderr, "registry text changed on reload at byte %zu (sizes %zu, %zu)\n", i, first.size(),
               second.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::shared_ptr<plat::RegKey> tree = plat::ParseRegistry(input);
  if (!tree) return 0;
  const std::string first = plat::SerializeRegistry(*tree);
  const std::shared_ptr<plat::RegKey> again = plat::ParseRegistry(first);
  if (!again) {
    std::fprintf(stderr, "registry text written by the platform does not read back\n");
    std::abort();
  }
  const std::string second = plat::SerializeRegistry(*again);
  if (first != second) {
    ReportMismatch(first, second);
    std::abort();
  }
  return 0;
}
