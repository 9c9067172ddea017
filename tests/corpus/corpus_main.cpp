// main() of the conformance programs over the shared picture corpus. When
// the corpus is not there the program runs nothing and exits 77, which
// CTest reports as "Skipped" (SKIP_RETURN_CODE), with the reason on
// standard output; a clone without the shared folder still passes, and CI,
// which has it, runs every case.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path manifest = std::filesystem::path(LX_CORPUS_DIR) / "MANIFEST.tsv";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(manifest, ec)) {
    std::printf("SKIPPED: no picture corpus at %s (the conformance cases need it: place the shared folder "
                "beside the checkout, or configure with -DLX_CORPUS_DIR=DIR)\n",
                LX_CORPUS_DIR);
    return 77;
  }
  return RUN_ALL_TESTS();
}
