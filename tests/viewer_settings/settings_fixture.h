// The registry and a skin folder for the settings tests: an empty registry
// with "software" in it, and an executable path whose Skin folder is a
// fresh scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/host.h"
#include "plat/platform.h"

namespace settings_test {

// Sets a value under HKEY_CURRENT_USER\<path> (backslash-separated),
// making the keys.
void SetString(const std::u16string &path, const std::u16string &name, const std::u16string &value);
void SetDword(const std::u16string &path, const std::u16string &name, DWORD value);
void SetRaw(const std::u16string &path, const std::u16string &name, DWORD type, const std::vector<uint8_t> &data);
bool KeyExists(const std::u16string &path);

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A file in the skin folder.
  void WriteSkinFile(const std::string &name, const std::vector<uint8_t> &bytes) const;
  std::string skinDir;

 private:
  std::string root_;
};

// UTF-16 LE bytes of the text, after the byte-order mark unless bom is false.
std::vector<uint8_t> Utf16(const std::u16string &text, bool bom = true);

}  // namespace settings_test
