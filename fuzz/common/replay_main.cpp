// Replays fuzz inputs without libFuzzer: each argument is a file, or a
// folder whose files are replayed in name order, handed to the target's
// LLVMFuzzerTestOneInput as libFuzzer would hand it. Other arguments
// starting with '-' are libFuzzer options and are ignored, so a test can
// run the replay program and the libFuzzer one alike (`-runs=0 FOLDER/`);
// a folder named with a trailing '/' that does not exist holds nothing to
// replay. Targets whose inputs start with option bytes may define
// LX_REPLAY_OPTION_BYTES, so that plain picture files replay with those
// options at zero; `-raw_inputs=1` replays the files as they are (inputs
// the fuzzer wrote, such as its findings).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifndef LX_REPLAY_OPTION_BYTES
#define LX_REPLAY_OPTION_BYTES 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

size_t g_optionBytes = LX_REPLAY_OPTION_BYTES;

bool Replay(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes(g_optionBytes, 0);
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  std::printf("%s: replayed (%zu bytes)\n", path.c_str(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-raw_inputs=1") g_optionBytes = 0;
    if (arg.empty() || arg[0] == '-') continue;
    std::error_code error;
    if (!std::filesystem::is_directory(arg, error)) {
      if (!std::filesystem::exists(arg, error) && arg.back() == '/') continue;
      if (!Replay(arg)) return 2;
      continue;
    }
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(arg, error))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string &file : files)
      if (!Replay(file)) return 2;
  }
  return 0;
}
