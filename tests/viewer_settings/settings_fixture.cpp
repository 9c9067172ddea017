/*
 * Gives each settings test a registry and a skin folder of its own. SetString and SetDword turn
 * their values into bytes and store them through SetRaw, which makes the key path first. SetUp has
 * to run before a test looks up folders, because it points the process-wide module path at a new
 * scratch folder; TearDown resets that path, empties the registry and deletes the folder.
 */
#include "settings_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "plat/host.h"

namespace settings_test {

namespace fs = std::filesystem;

namespace {

// The caller owns the returned key and has to close it. A failure is reported to the running test,
// but the function still returns.
HKEY Make(const std::u16string &path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  return key;
}

}  // namespace

void SetRaw(const std::u16string &path, const std::u16string &name, DWORD type, const std::vector<uint8_t> &data) {
  HKEY key = Make(path);
  EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
  RegCloseKey(key);
}

void SetString(const std::u16string &path, const std::u16string &name, const std::u16string &value) {
  const auto *p = reinterpret_cast<const uint8_t *>(value.c_str());
  // The size includes the terminator, two bytes per character: "ab" is stored as 6 bytes.
  SetRaw(path, name, REG_SZ, std::vector<uint8_t>(p, p + (value.size() + 1) * 2));
}

void SetDword(const std::u16string &path, const std::u16string &name, DWORD value) {
  const auto *p = reinterpret_cast<const uint8_t *>(&value);
  SetRaw(path, name, REG_DWORD, std::vector<uint8_t>(p, p + 4));
}

bool KeyExists(const std::u16string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void SettingsTest::SetUp() {
  plathost::ClearRegistry();
  // The settings store makes its keys only below an existing "software", so without this key
  // nothing could be read.
  RegCloseKey(Make(u"software"));
  static std::atomic<int> serial{0};
  // The process number keeps test programs running side by side apart, and the serial number keeps
  // the tests of one run apart.
  root_ = (fs::temp_directory_path() / ("lx-settings-" + std::to_string(getpid()) + "-" + std::to_string(serial++)))
              .string();
  skinDir = root_ + "/Skin";
  fs::create_directories(skinDir);
  plathost::SetModulePath(plathost::ToDevicePath(root_ + "/host.exe"));
}

void SettingsTest::TearDown() {
  plathost::SetModulePath(u"");
  plathost::ClearRegistry();
  std::error_code ignored;
  // With the error argument, a failed removal does not throw out of the teardown.
  fs::remove_all(root_, ignored);
}

void SettingsTest::WriteSkinFile(const std::string &name, const std::vector<uint8_t> &bytes) const {
  FILE *f = std::fopen((skinDir + "/" + name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

std::vector<uint8_t> Utf16(const std::u16string &text, bool bom) {
  std::vector<uint8_t> out;
  if (bom) out = {0xFF, 0xFE};
  // Low byte first: U+20AC becomes AC 20.
  for (char16_t c : text) {
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

}  // namespace settings_test
