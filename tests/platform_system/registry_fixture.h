// A clean registry for each test, and helpers that read and write values
// the way the component does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "plat/host.h"
#include "plat/platform.h"

namespace regtest {

// Gives each test a cleared registry and short helpers for keys below HKEY_CURRENT_USER. Create
// and Open hand over a key that the test must close, and the Set helpers write through such a key.
// The Read helpers open and close their own key on each call and return a marker when there is
// nothing suitable to read.
class RegistryFixture : public testing::Test {
 protected:
  void SetUp() override { plathost::ClearRegistry(); }
  void TearDown() override { plathost::ClearRegistry(); }

  static HKEY Create(LPCWSTR path, DWORD *disposition = nullptr) {
    HKEY key = nullptr;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the test carries on.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LSTATUS Open(LPCWSTR path, HKEY *key) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WRITE, key);
  }
  static void SetString(HKEY key, LPCWSTR name, const std::u16string &text) {
    // The size is in bytes and includes the terminator: "yes" takes (3 + 1) * 2 = 8.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
  }
  static void SetDword(HKEY key, LPCWSTR name, DWORD value) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value),
              ERROR_SUCCESS);
  }
  // The string value at key path / name, or "<missing>" / "<type N>".
  static std::u16string ReadString(LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (Open(path, &key) != ERROR_SUCCESS) return u"<no key>";
    DWORD type = 0;
    DWORD size = 0;
    std::u16string out = u"<missing>";
    // With no buffer the query yields only the type and the byte size.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      if (type != REG_SZ) {
        out = u"<type " + std::u16string(1, static_cast<char16_t>(u'0' + type)) + u">";
      } else {
        // One extra zero unit ends the text even if the stored data has no terminator.
        std::u16string buffer(size / 2 + 1, u'\0');
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size);
        out = buffer.c_str();
      }
    }
    RegCloseKey(key);
    return out;
  }
  static DWORD ReadDword(LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (Open(path, &key) != ERROR_SUCCESS) return 0xDEADDEAD;
    DWORD value = 0xDEADDEAD, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
      // The query may have filled in data of another type, so the marker is put back.
      value = 0xDEADDEAD;
    }
    RegCloseKey(key);
    return value;
  }
};

}  // namespace regtest
