/*
 * Turns a numeric setting identifier into a registry read. MapId copies the table row's names into
 * members, and ReadValue opens the keys they name and leaves its result in stringResult_ or
 * numberResult_. GetString runs both for strings; a number takes MapId, then ReadValue(false),
 * then NumberResult. Names and results are shared members, so a read depends on the MapId call
 * before it.
 */
#include "settings/reg_settings.h"

#include <new>

#include "settings/setting_table.h"

namespace {

// A registry key closed by its owner.
class KeyOwner {
 public:
  explicit KeyOwner(HKEY key = nullptr) : key_(key) {}
  ~KeyOwner() {
    if (key_) RegCloseKey(key_);
  }
  KeyOwner(const KeyOwner &) = delete;
  KeyOwner &operator=(const KeyOwner &) = delete;
  HKEY get() const { return key_; }
  HKEY *out() { return &key_; }

 private:
  HKEY key_;
};

// kAccess includes KEY_WRITE because creating a subkey needs it, although no value is written.
HKEY CreateOrOpen(HKEY parent, LPCWSTR name) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, CRegSettings::kAccess, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

CRegSettings::CRegSettings() = default;
CRegSettings::~CRegSettings() = default;

int CRegSettings::MapId(int32_t id) {
  // Cleared first, so an unknown identifier leaves no product name; section_ and valueName_ then
  // still hold the previous setting's names.
  product_[0] = 0;
  const SettingRow *row = FindSettingRow(id);
  if (!row) return 0;
  lstrcpynW(product_, row->product, kNameChars);
  lstrcpynW(section_, row->section, kNameChars);
  if (row->valueName) {
    lstrcpynW(valueName_, row->valueName, kNameChars);
  } else {
    // Identifier 20 gives "0", 50 gives "30".
    wsprintfW(valueName_, kNameChars, u"%d", id - 20);
  }
  return product_[0] != 0 ? 1 : 0;
}

HKEY CRegSettings::OpenProductKey() {
  KeyOwner software;
  // "software" is opened, never made.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"software", 0, kAccess, software.out()) != ERROR_SUCCESS) return nullptr;
  // An open subkey does not depend on its parents' handles, so software and company may close on
  // return.
  KeyOwner company(CreateOrOpen(software.get(), company_));
  if (!company.get()) return nullptr;
  return CreateOrOpen(company.get(), product_);
}

HKEY CRegSettings::OpenSectionKey(LPCWSTR section) {
  KeyOwner product(OpenProductKey());
  if (!product.get()) return nullptr;
  return CreateOrOpen(product.get(), section);
}

int CRegSettings::ReadValue(bool asString) {
  KeyOwner key(OpenSectionKey(section_));
  if (!key.get()) return 0;
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExW(key.get(), valueName_, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
  if (asString && type == REG_SZ) {
    // Room for the value and a terminator after it, whatever the value
    // holds; the read is told the value's size, never more.
    std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[size / sizeof(WCHAR) + 2]());
    if (!text) return 0;
    // A value that grew or changed its type since the size query fails here, and the earlier
    // stringResult_ stays.
    DWORD got = size, gotType = REG_NONE;
    if (RegQueryValueExW(key.get(), valueName_, nullptr, &gotType, reinterpret_cast<BYTE *>(text.get()), &got) !=
            ERROR_SUCCESS ||
        gotType != REG_SZ) {
      return 0;
    }
    stringResult_ = std::move(text);
    return 1;
  }
  if (!asString && type == REG_DWORD) {
    DWORD value = 0, got = sizeof(value), gotType = REG_NONE;
    if (RegQueryValueExW(key.get(), valueName_, nullptr, &gotType, reinterpret_cast<BYTE *>(&value), &got) !=
            ERROR_SUCCESS ||
        gotType != REG_DWORD) {
      return 0;
    }
    numberResult_ = value;
    return 1;
  }
  // A value of another type than asked for counts as not read.
  return 0;
}

LPCWSTR CRegSettings::GetString(int32_t id) {
  if (!MapId(id) || !ReadValue(true)) return empty_;
  return stringResult_ ? stringResult_.get() : empty_;
}
