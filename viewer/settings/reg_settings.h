// CRegSettings: the settings of the product family, found by numeric
// identifier under HKEY_CURRENT_USER\software\Zarvinel\<product>\<section>
// and read as a string (REG_SZ) or a number (REG_DWORD). It never writes a
// value; reading creates the company, product and section keys when they
// are missing (provided "software" exists). Calls must not overlap: the
// current setting's names and the results are the store's members.
#pragma once

#include <cstdint>
#include <memory>

#include "plat/platform.h"

class CRegSettings {
 public:
  CRegSettings();
  virtual ~CRegSettings();
  CRegSettings(const CRegSettings &) = delete;
  CRegSettings &operator=(const CRegSettings &) = delete;

  // The setting's string, or the empty string when the identifier is not
  // in the table, a key cannot be opened or made, the value is missing or
  // is not a string. The text is the store's until the next string read.
  LPCWSTR GetString(int32_t id);
  // Sets product, section and value name for the identifier; 1 when it is
  // in the table, else 0 (the registry is not touched).
  int MapId(int32_t id);
  // Reads the current setting as a string or a number: 1 when a value of
  // that type was read, 0 otherwise (a value of another type included).
  int ReadValue(bool asString);
  // Open keys the caller closes, or null.
  HKEY OpenProductKey();
  HKEY OpenSectionKey(LPCWSTR section);

  uint32_t NumberResult() const { return numberResult_; }
  LPCWSTR Product() const { return product_; }
  LPCWSTR Section() const { return section_; }
  LPCWSTR ValueName() const { return valueName_; }

  static constexpr DWORD kAccess = KEY_READ | KEY_WRITE;

 private:
  static constexpr int kNameChars = 256;
  WCHAR company_[kNameChars] = u"Zarvinel";
  WCHAR product_[kNameChars] = u"lumaDeck";
  WCHAR section_[kNameChars] = {};
  WCHAR valueName_[kNameChars] = {};
  std::unique_ptr<WCHAR[]> stringResult_;
  uint32_t numberResult_ = 0;
  WCHAR empty_[1] = {};
};
