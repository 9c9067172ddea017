// The settings file the registry persists to: what it refuses to read, what
// a rewrite keeps, how the file is replaced, and that every refused or
// failed write leaves the previous file byte for byte as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n";

std::string Utf16Le(const std::u16string &text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

LSTATUS SetText(HKEY key, LPCWSTR name, const std::u16string &text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

LSTATUS CreateKey(HKEY parent, const std::u16string &path, HKEY *key) {
  return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key, nullptr);
}

// The names in a folder, so a test can tell that no temporary file stayed.
std::vector<std::string> Names(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsFile : public regtest::RegistryFixture {
 protected:
  // A settings file with one value, loaded.
  void LoadGood(const std::string &name = "settings.reg") {
    dir_.Write(name, std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\App]\r\n\"Kept\"=\"yes\"\r\n");
    ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix(name)));
    ASSERT_EQ(ReadString(u"App", u"Kept"), u"yes");
  }
  HKEY App() {
    HKEY key = nullptr;
    EXPECT_EQ(Open(u"App", &key), ERROR_SUCCESS);
    return key;
  }

  TempDir dir_;
};

struct NotSettings {
  const char *name;
  std::string bytes;
};

std::string Noise() {
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 131) ^ (i >> 3)));
  return noise;
}

// A picture, noise, or text that is not (or not exactly) a registry file
// is refused and never written; the registry keeps what it had and keeps
// persisting to the file it had.
TEST_F(SettingsFile, RefusesFilesThatAreNotRegistryText) {
  const NotSettings cases[] = {
      {"picture", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) + Noise()},
      {"noise", Noise()},
      {"no header", "[HKEY_CURRENT_USER\\App]\r\n\"Kept\"=\"no\"\r\n"},
      {"header not first", "; settings\r\n" + std::string(kHeader)},
      {"malformed UTF-8", std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"\xC3\x28\"\r\n"},
      {"UTF-16 of odd length", Utf16Le(u"Windows Registry Editor Version 5.00\r\n") + "A"},
  };
  LoadGood();
  const std::string good = dir_.Read("settings.reg");
  for (const NotSettings &c : cases) {
    dir_.Write("bad.reg", c.bytes);
    SetLastError(0);
    EXPECT_FALSE(plathost::SetRegistryFile(dir_.Posix("bad.reg"))) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.name;
    EXPECT_EQ(ReadString(u"App", u"Kept"), u"yes") << c.name;
    EXPECT_EQ(dir_.Read("bad.reg"), c.bytes) << c.name;
  }
  HKEY app = App();
  ASSERT_EQ(SetText(app, u"Later", u"1"), ERROR_SUCCESS);
  RegCloseKey(app);
  EXPECT_EQ(dir_.Read("bad.reg"), cases[std::size(cases) - 1].bytes) << "never written";
  EXPECT_NE(dir_.Read("settings.reg"), good) << "the previous file is still the one persisted to";

  // Empty bytes are an empty registry, written in full on the first change.
  dir_.Write("empty.reg", "");
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("empty.reg")));
  EXPECT_EQ(ReadString(u"App", u"Kept"), u"<no key>");
}

// A FIFO is refused at once (opening it for reading would wait for a
// writer), and so is a folder.
TEST_F(SettingsFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_EQ(mkfifo(dir_.Posix("pipe.reg").c_str(), 0644), 0);
  fs::create_directory(dir_.Posix("folder.reg"));
  for (const char *name : {"pipe.reg", "folder.reg"}) {
    SetLastError(0);
    EXPECT_FALSE(plathost::SetRegistryFile(dir_.Posix(name))) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << name;
  }
}

// Comments, other roots, deletions, value types the reader does not know,
// line ends, the encoding and a last line without its line end all stay;
// a changed value changes its own line, a new value joins the end of its
// key's section and a new key gets a section at the end of the file.
TEST_F(SettingsFile, RewriteKeepsEveryLineItDoesNotOwn) {
  const std::string before =
      "Windows Registry Editor Version 5.00\n"
      "; settings of the device\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "\"Kept\"=\"other root\"\n"
      "\n"
      "[-HKEY_CURRENT_USER\\Software\\Gone]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Zarvinel\\lumaDeck\\Setting]\n"
      "\"Language\"=\"English\"\n"
      "\"Removed\"=-\n"
      "\"Big\"=qword:0000000000000001\n"
      "; volume below\n"
      "\"Volume\"=dword:0000000A\n"
      "\"Bytes\"=hex:01,02,\\\n"
      "  03\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Zarvinel\\Other]\n"
      "\"Untouched\"=\"x\"";
  dir_.Write("hand.reg", before);
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("hand.reg")));
  const LPCWSTR setting = u"software\\zarvinel\\lumadeck\\setting";
  HKEY key = nullptr;
  ASSERT_EQ(Open(setting, &key), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Language", u"Deutsch"), ERROR_SUCCESS);
  const DWORD seven = 7;
  ASSERT_EQ(RegSetValueExW(key, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&seven), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, u"Software\\Zarvinel\\Fresh", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"A", u"b"), ERROR_SUCCESS);
  RegCloseKey(key);

  const std::string after =
      "Windows Registry Editor Version 5.00\n"
      "; settings of the device\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "\"Kept\"=\"other root\"\n"
      "\n"
      "[-HKEY_CURRENT_USER\\Software\\Gone]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Zarvinel\\lumaDeck\\Setting]\n"
      "\"Language\"=\"Deutsch\"\n"
      "\"Removed\"=-\n"
      "\"Big\"=qword:0000000000000001\n"
      "; volume below\n"
      "\"Volume\"=dword:0000000A\n"
      "\"Bytes\"=hex:01,02,\\\n"
      "  03\n"
      "\"New\"=dword:00000007\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Zarvinel\\Other]\n"
      "\"Untouched\"=\"x\"\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Zarvinel\\Fresh]\n"
      "\"A\"=\"b\"\n"
      "\n";
  EXPECT_EQ(dir_.Read("hand.reg"), after);

  plathost::ClearRegistry();
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("hand.reg")));
  EXPECT_EQ(ReadString(setting, u"Language"), u"Deutsch");
  EXPECT_EQ(ReadDword(setting, u"Volume"), 10u);
  EXPECT_EQ(ReadDword(setting, u"New"), 7u);
  EXPECT_EQ(ReadString(u"Software\\Zarvinel\\Fresh", u"A"), u"b");
  EXPECT_EQ(ReadString(u"Software\\Zarvinel\\Other", u"Untouched"), u"x");

  // Deleting a value removes its line and nothing else.
  ASSERT_EQ(Open(setting, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key, u"New"), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string without = after;
  without.erase(without.find("\"New\"=dword:00000007\n"), 21);
  EXPECT_EQ(dir_.Read("hand.reg"), without);
}

// The temporary file is made exclusively: a link planted where the old
// fixed name was (or anywhere else) is never written through.
TEST_F(SettingsFile, TemporaryFileIsNeverWrittenThroughALink) {
  dir_.Write("victim.txt", "precious");
  const std::string planted = dir_.Posix("settings.reg.tmp" + std::to_string(getpid()));
  ASSERT_EQ(symlink(dir_.Posix("victim.txt").c_str(), planted.c_str()), 0);
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
  HKEY key = Create(u"App");
  ASSERT_EQ(SetText(key, u"Name", u"value"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(dir_.Read("victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_.Posix("settings.reg"))));
  EXPECT_EQ(Names(dir_.path()),
            (std::vector<std::string>{"settings.reg", fs::path(planted).filename().string(), "victim.txt"}));
}

// A read-only file refuses every change with ERROR_ACCESS_DENIED and keeps
// its bytes and its mode; memory does not change either.
TEST_F(SettingsFile, ReadOnlyFileRefusesChanges) {
  LoadGood();
  const std::string bytes = dir_.Read("settings.reg");
  ASSERT_EQ(chmod(dir_.Posix("settings.reg").c_str(), 0444), 0);
  HKEY app = App();
  EXPECT_EQ(SetText(app, u"Kept", u"no"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetText(app, u"Added", u"no"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(app, u"Kept"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(CreateKey(app, u"Child\\Grandchild", &child), ERROR_ACCESS_DENIED);
  EXPECT_EQ(child, nullptr);
  // Opening an existing key through the create call writes nothing.
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, u"app", &child), ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(app);

  EXPECT_EQ(ReadString(u"App", u"Kept"), u"yes");
  EXPECT_EQ(ReadString(u"App", u"Added"), u"<missing>");
  EXPECT_EQ(ReadString(u"App\\Child", u"x"), u"<no key>");
  EXPECT_EQ(dir_.Read("settings.reg"), bytes);
  struct stat st;
  ASSERT_EQ(stat(dir_.Posix("settings.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"settings.reg"});
}

// A settings file reached through links is written where they lead; the
// links stay links and the file keeps its mode.
TEST_F(SettingsFile, ALinkIsWrittenThroughToItsTarget) {
  dir_.Write("real/settings.reg", std::string(kHeader) + "\r\n[HKEY_CURRENT_USER\\App]\r\n\"Kept\"=\"yes\"\r\n");
  ASSERT_EQ(chmod(dir_.Posix("real/settings.reg").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real/settings.reg", dir_.Posix("link.reg").c_str()), 0);
  ASSERT_EQ(symlink(dir_.Posix("link.reg").c_str(), dir_.Posix("outer.reg").c_str()), 0);
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("outer.reg")));
  HKEY app = App();
  ASSERT_EQ(SetText(app, u"Added", u"through"), ERROR_SUCCESS);
  RegCloseKey(app);

  EXPECT_TRUE(fs::is_symlink(dir_.Posix("outer.reg")));
  EXPECT_TRUE(fs::is_symlink(dir_.Posix("link.reg")));
  EXPECT_NE(dir_.Read("real/settings.reg").find("\"Added\"=\"through\""), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(dir_.Posix("real/settings.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"link.reg", "outer.reg", "real"}));
  EXPECT_EQ(Names(dir_.Posix("real")), std::vector<std::string>{"settings.reg"});
}

// A write that cannot complete returns its error from the call that made
// the change, undoes the change in memory and leaves the file as it was,
// with no temporary file behind.
TEST_F(SettingsFile, AFailedWriteReturnsItsErrorAndChangesNothing) {
  LoadGood();
  const std::string bytes = dir_.Read("settings.reg");
  HKEY app = App();
  {
    // The file may not grow past its present size.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = bytes.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const LSTATUS status = SetText(app, u"Large", std::u16string(4096, u'x'));
    HKEY child = nullptr;
    const LSTATUS created = CreateKey(app, u"Child", &child);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(status, ERROR_DISK_FULL);
    EXPECT_EQ(created, ERROR_DISK_FULL);
    EXPECT_EQ(ReadString(u"App", u"Large"), u"<missing>");
    EXPECT_EQ(ReadString(u"App\\Child", u"x"), u"<no key>");
  }
  EXPECT_EQ(dir_.Read("settings.reg"), bytes);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"settings.reg"});

  // The folder went away.
  const std::string moved = dir_.Posix("moved");
  fs::create_directory(moved);
  const std::string inner = moved + "/sub";
  fs::create_directory(inner);
  fs::copy_file(dir_.Posix("settings.reg"), inner + "/settings.reg");
  ASSERT_TRUE(plathost::SetRegistryFile(inner + "/settings.reg"));
  fs::rename(inner, moved + "/gone");
  HKEY again = App();
  EXPECT_EQ(SetText(again, u"Kept", u"no"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ReadString(u"App", u"Kept"), u"yes");
  EXPECT_EQ(Names(moved + "/gone"), std::vector<std::string>{"settings.reg"});
  RegCloseKey(again);

  // A folder the process may not write to (not a limit for a privileged
  // process, which may write anywhere).
  if (geteuid() != 0) {
    ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
    ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
    HKEY locked = App();
    EXPECT_EQ(SetText(locked, u"Kept", u"no"), ERROR_ACCESS_DENIED);
    RegCloseKey(locked);
    chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(dir_.Read("settings.reg"), bytes);
  }
  RegCloseKey(app);
}

// A name with a line break would start a line of its own in the file (and
// could plant a value there): refused. Quotes, backslashes and brackets
// are written so that they read back as the same names.
TEST_F(SettingsFile, NamesThatWouldBreakTheFileAreRefused) {
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
  HKEY app = Create(u"App");
  const std::u16string planting = u"x\"=\"\"\r\n\"Planted\"=dword:00000001\r\n\"y";
  const std::u16string surrogate = u"half \xD800 surrogate";
  for (const std::u16string &name : {planting, std::u16string(u"line\nbreak"), surrogate}) {
    EXPECT_EQ(SetText(app, name.c_str(), u"v"), ERROR_INVALID_PARAMETER);
    HKEY key = nullptr;
    EXPECT_EQ(CreateKey(app, name, &key), ERROR_INVALID_PARAMETER);
  }
  const std::u16string oddValue = u"quote\" back\\slash ]bracket [x]=@";
  const std::u16string oddKey = u"a]b [c]\"d\"";
  ASSERT_EQ(SetText(app, oddValue.c_str(), u"v1"), ERROR_SUCCESS);
  HKEY odd = nullptr;
  ASSERT_EQ(CreateKey(app, oddKey, &odd), ERROR_SUCCESS);
  ASSERT_EQ(SetText(odd, u"Inside", u"v2"), ERROR_SUCCESS);
  RegCloseKey(odd);
  RegCloseKey(app);

  plathost::ClearRegistry();
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
  EXPECT_EQ(ReadString(u"App", oddValue.c_str()), u"v1");
  EXPECT_EQ(ReadString((u"App\\" + oddKey).c_str(), u"Inside"), u"v2");
  EXPECT_EQ(ReadDword(u"App", u"Planted"), 0xDEADDEADu);
  EXPECT_EQ(dir_.Read("settings.reg").find("P\0l\0a\0n\0t\0e\0d", 0, 14), std::string::npos);
}

// Keys nest at most 512 deep. A file with a deeper section keeps it as a
// line of text, and persisting stays proportional to the file.
TEST_F(SettingsFile, DepthIsBounded) {
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
  std::u16string path = u"k";
  for (int i = 1; i < 512; ++i) path += u"\\k";
  HKEY deepest = nullptr;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, path, &deepest), ERROR_SUCCESS);
  HKEY tooDeep = nullptr;
  EXPECT_EQ(CreateKey(deepest, u"one more", &tooDeep), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, path + u"\\k", &tooDeep), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(SetText(deepest, u"At512", u"ok"), ERROR_SUCCESS);
  RegCloseKey(deepest);
  plathost::ClearRegistry();
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("settings.reg")));
  EXPECT_EQ(ReadString(path.c_str(), u"At512"), u"ok");
}

TEST_F(SettingsFile, AFileNestedFarTooDeepIsKeptAsText) {
  std::string deep = std::string(kHeader) + "\r\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 200000; ++i) deep += "\\k";
  deep += "]\r\n\"Deep\"=\"x\"\r\n\r\n[HKEY_CURRENT_USER\\App]\r\n\"Kept\"=\"yes\"\r\n";
  dir_.Write("deep.reg", deep);
  ASSERT_TRUE(plathost::SetRegistryFile(dir_.Posix("deep.reg")));
  EXPECT_EQ(ReadString(u"k", u"Deep"), u"<no key>");
  HKEY app = App();
  ASSERT_EQ(SetText(app, u"Added", u"1"), ERROR_SUCCESS);
  RegCloseKey(app);
  const std::string written = dir_.Read("deep.reg");
  EXPECT_EQ(written.substr(0, written.find("\"Added\"")), deep);
  EXPECT_LT(written.size(), deep.size() + 64);
}

}  // namespace
