// Replays fuzz inputs without libFuzzer: each argument is a file, handed to
// the target's LLVMFuzzerTestOneInput as libFuzzer would hand it. Targets
// whose inputs start with option bytes may define LX_REPLAY_OPTION_BYTES,
// so that plain picture files replay with those options at zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#ifndef LX_REPLAY_OPTION_BYTES
#define LX_REPLAY_OPTION_BYTES 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 2;
    }
    std::vector<uint8_t> bytes(LX_REPLAY_OPTION_BYTES, 0);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::printf("%s: replayed (%zu bytes)\n", argv[i], bytes.size());
  }
  return 0;
}
