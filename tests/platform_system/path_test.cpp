// Device-style paths: the textual mapping and the letter-case look-up.
#include <gtest/gtest.h>

#include "plat/host.h"
#include "plat/platform.h"
#include "temp_dir.h"

namespace {

// Checks how backslash-separated UTF-16 device paths map to UTF-8 POSIX paths, and how file
// opening and the module name build on that. The table rows and the round trip convert text only
// and need no files. The look-up tests create real files in a TempDir and go through CreateFileW,
// where letter case is settled against what is on disk. The module name test changes a
// process-wide path, so its steps depend on their order.
struct MappingRow {
  const char *name;
  std::u16string device;
  std::string posix;
};

class PathMapping : public testing::TestWithParam<MappingRow> {};

TEST_P(PathMapping, DeviceToPosix) { EXPECT_EQ(plathost::ToPosixPath(GetParam().device), GetParam().posix); }

// Runs of separators collapse to one and trailing ones go, except that the root stays "/". The
// UTF-8 literals are split before an "e" because a hex escape takes in every hex digit that
// follows, so "\x9Fe" would be read as one escape.
const MappingRow kMappingRows[] = {
    {"Root", u"\\", "/"},
    {"DoubledRoot", u"\\\\", "/"},
    {"Nested", u"\\Program Files\\App\\app.exe", "/Program Files/App/app.exe"},
    {"TrailingSeparator", u"\\Storage\\Skin\\", "/Storage/Skin"},
    {"TrailingSeparators", u"\\Storage\\Skin\\\\", "/Storage/Skin"},
    // A folder with its trailing backslash joined with a name that starts
    // with one, as the skin and language paths are built.
    {"DoubledSeparatorJoin", u"\\Storage\\Skin\\" u"\\btn.bmp", "/Storage/Skin/btn.bmp"},
    {"FiltersJoin", u"\\Storage\\App\\" u"Filters\\" u"zrJpegDec.dll", "/Storage/App/Filters/zrJpegDec.dll"},
    {"ForwardSlashes", u"/Storage/App/x.txt", "/Storage/App/x.txt"},
    {"MixedSeparators", u"\\Storage/App\\x.txt", "/Storage/App/x.txt"},
    {"Relative", u"Filters\\zr.dll", "Filters/zr.dll"},
    {"NonAscii", u"\\Bilder\\Gr\u00FC\u00DFe \u20AC.bmp", "/Bilder/Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC.bmp"},
    {"AstralCharacter", u"\\a\\\U0001F600.txt", "/a/\xF0\x9F\x98\x80.txt"},
    // The library look-up alone turns ".dll" into ".so".
    {"DllKeptAsWritten", u"\\a\\zr.DLL", "/a/zr.DLL"},
};

// The row's name becomes the end of the test's name, as in Rows/PathMapping.DeviceToPosix/Root, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PathMapping, testing::ValuesIn(kMappingRows),
                         [](const testing::TestParamInfo<MappingRow> &info) { return info.param.name; });

TEST(PathMapping, PosixToDeviceAndBack) {
  EXPECT_EQ(plathost::ToDevicePath("/"), u"\\");
  // Repeated and trailing slashes are lost, so only a path already in its plain form survives the
  // round trip.
  EXPECT_EQ(plathost::ToDevicePath("/usr//lib/"), u"\\usr\\lib");
  const std::string posix = "/tmp/Gr\xC3\xBC\xC3\x9F" "e/x.bmp";
  EXPECT_EQ(plathost::ToDevicePath(posix), u"\\tmp\\Gr\u00FC\u00DFe\\x.bmp");
  EXPECT_EQ(plathost::ToPosixPath(plathost::ToDevicePath(posix)), posix);
}

// Opens a device path for reading and returns the file's text, or the
// error code prefixed with "error ".
std::string ReadThrough(const std::u16string &path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
  // Limits what is returned to 64 bytes, so test files read this way have to be short.
  char buffer[64];
  DWORD got = 0;
  ReadFile(h, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(h);
  // The buffer has no terminator; the length comes from the count that ReadFile reported.
  return std::string(buffer, got);
}

TEST(PathLookup, LetterCaseIsIgnoredWhenTheExactNameIsMissing) {
  TempDir dir;
  dir.Write("Skin/zoomin.bmp", "zoom");
  dir.Write("Skin/Sub Folder/Gr\xC3\xBC\xC3\x9F" "e.txt", "greeting");
  // Two names that differ only in case need a case-sensitive file system under the temporary
  // folder.
  dir.Write("twins/a.txt", "lower");
  dir.Write("twins/A.txt", "upper");

  EXPECT_EQ(ReadThrough(dir.Device(u"Skin\\zoomin.bmp")), "zoom");
  EXPECT_EQ(ReadThrough(dir.Device(u"SKIN\\ZoomIn.BMP")), "zoom");
  EXPECT_EQ(ReadThrough(dir.Device(u"skin\\\\sub folder\\GR\u00DC\u00DFE.TXT")), "greeting");
  // Exact names win; two case-insensitive matches are no match.
  EXPECT_EQ(ReadThrough(dir.Device(u"twins\\A.txt")), "upper");
  // Matches neither name exactly and both of them loosely, so it is reported as not found instead
  // of picking one.
  EXPECT_EQ(ReadThrough(dir.Device(u"twins\\a.TXT")), "error " + std::to_string(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadThrough(dir.Device(u"Skin\\missing.bmp")), "error " + std::to_string(ERROR_FILE_NOT_FOUND));
  // A missing folder gives a different error from a missing file in a folder that exists.
  EXPECT_EQ(ReadThrough(dir.Device(u"NoSuchFolder\\zoomin.bmp")), "error " + std::to_string(ERROR_PATH_NOT_FOUND));
}

TEST(PathLookup, CreatingAFileUnderAnotherCaseReusesTheExistingOne) {
  TempDir dir;
  dir.Write("Data/Notes.txt", "old");
  HANDLE h = CreateFileW(dir.Device(u"data\\NOTES.TXT").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The open succeeded, yet the last error is set to tell that a file was already there; it has to
  // be read before another call replaces it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  WriteFile(h, "new", 3, nullptr, nullptr);
  CloseHandle(h);
  EXPECT_EQ(dir.Read("Data/Notes.txt"), "new");
}

TEST(ModuleFileName, ReportsThePosedPathAndFailsRatherThanTruncate) {
  plathost::SetModulePath(u"\\Storage\\App\\host.exe");
  WCHAR buffer[MAX_PATH];
  // The count leaves out the terminator: 8 for "\Storage", 4 for "\App" and 9 for "\host.exe" make
  // 21.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 21u);
  EXPECT_EQ(std::u16string(buffer), u"\\Storage\\App\\host.exe");

  // 21 characters and the terminator need 22 places.
  WCHAR small[22];
  std::fill(std::begin(small), std::end(small), u'#');
  // Cleared so that the code checked below can only come from the call that fails.
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 21), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 22), 21u);

  plathost::SetModulePath(u"");
  ASSERT_GT(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_EQ(buffer[0], u'\\');
  // From here the reported name is that of the running test program, which Linux exposes as the
  // target of this link.
  EXPECT_EQ(plathost::ToPosixPath(buffer), std::string(std::filesystem::read_symlink("/proc/self/exe")));
}

}  // namespace
