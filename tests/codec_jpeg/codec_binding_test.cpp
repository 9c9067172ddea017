// The codec binding: where libraries are looked for, and that a library
// without every entry point counts as absent.
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "formats/codec_library.h"
#include "plat/host.h"
#include "zr/codec_abi.h"

namespace fs = std::filesystem;

namespace {

struct SearchCase {
  const char *name;
  std::u16string exe;  // empty: no executable path
  std::vector<std::u16string> expected;
};

class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, CandidatesInOrder) {
  const SearchCase &c = GetParam();
  EXPECT_EQ(CodecLibraryCandidates(c.exe.empty() ? nullptr : c.exe.c_str(), u"zrJpegDec.dll"), c.expected);
}

// A folder that makes "<folder>\zrJpegDec.dll" exactly n characters long.
std::u16string ExeForCandidateLength(size_t n) {
  std::u16string folder = u"\\" + std::u16string(n - 1 - 13 - 1, u'a') + u"\\";  // 13 = "zrJpegDec.dll"
  return folder + u"app.exe";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Search,
    testing::Values(
        SearchCase{"ExeFolderThenFiltersThenBareName",
                   u"\\Program Files\\App\\app.exe",
                   {u"\\Program Files\\App\\zrJpegDec.dll", u"\\Program Files\\App\\Filters\\zrJpegDec.dll",
                    u"zrJpegDec.dll"}},
        SearchCase{"ExeAtTheRoot", u"\\app.exe", {u"\\zrJpegDec.dll", u"\\Filters\\zrJpegDec.dll", u"zrJpegDec.dll"}},
        SearchCase{"NoBackslash", u"app.exe", {u"zrJpegDec.dll"}},
        SearchCase{"NoExecutable", u"", {u"zrJpegDec.dll"}},
        // 259 characters still fit a 260-character buffer with its
        // terminator; the Filters candidate (267) is skipped, not cut.
        SearchCase{"LongFolderKeepsWhatFits",
                   ExeForCandidateLength(259),
                   {ExeForCandidateLength(259).substr(0, 246) + u"zrJpegDec.dll", u"zrJpegDec.dll"}},
        SearchCase{"TooLongIsSkipped", ExeForCandidateLength(260), {u"zrJpegDec.dll"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Copies of the stand-in codec in a folder tree, with the test posing as
// an executable at its top.
class Binding : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("zrjpeg_binding_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Filters");
    plathost::SetModulePath(plathost::ToDevicePath((root_ / "host.exe").string()));
  }
  void TearDown() override {
    plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/host.exe"));
    fs::remove_all(root_);
  }
  void Place(const char *fake, const fs::path &to) {
    fs::copy_file(fs::path(LX_FAKE_CODEC_DIR) / fake, root_ / to, fs::copy_options::overwrite_existing);
  }
  static bool Load(CodecLibrary &lib) {
    return lib.Load(u"zrFake.dll", {u"zrJPEGDecInit", u"zrJPEGDecProcess", u"zrJPEGDecUninit",
                                     u"zrJPEGDecSetParameter", u"zrJPEGDecGetParameter"});
  }
  static uintptr_t IdOf(const CodecLibrary &lib) {
    ZRHANDLE h = nullptr;
    lib.Entry<ZrJpegInitFn>(0)(&h);
    return reinterpret_cast<uintptr_t>(h);
  }
  fs::path root_;
};

TEST_F(Binding, ExecutableFolderComesBeforeFilters) {
  Place("fake_codec_a.so", "zrFake.so");
  Place("fake_codec_b.so", "Filters/zrFake.so");
  CodecLibrary lib;
  ASSERT_TRUE(Load(lib));
  EXPECT_EQ(IdOf(lib), 1u);
}

TEST_F(Binding, FiltersFolderIsSecond) {
  Place("fake_codec_b.so", "Filters/zrFake.so");
  CodecLibrary lib;
  ASSERT_TRUE(Load(lib));
  EXPECT_EQ(IdOf(lib), 2u);
}

TEST_F(Binding, MissingEntryPointMeansAbsent) {
  Place("fake_codec_partial.so", "zrFake.so");
  CodecLibrary lib;
  EXPECT_FALSE(Load(lib));
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Entry<ZrJpegInitFn>(0), nullptr);
}

TEST_F(Binding, NothingFound) {
  CodecLibrary lib;
  EXPECT_FALSE(Load(lib));
}

// Each object holds its own reference: freeing one leaves the other bound.
TEST_F(Binding, EachObjectBindsItsOwnLibrary) {
  Place("fake_codec_b.so", "Filters/zrFake.so");
  CodecLibrary first, second;
  ASSERT_TRUE(Load(first));
  ASSERT_TRUE(Load(second));
  first.Free();
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_EQ(IdOf(second), 2u);
  // Loading again frees what the object held first.
  ASSERT_TRUE(Load(second));
  EXPECT_EQ(IdOf(second), 2u);
}

}  // namespace
