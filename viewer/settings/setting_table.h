// The identifier table of the settings store: for each numeric setting
// identifier its product key, its section key and its value name.
#pragma once

#include <cstddef>
#include <cstdint>

struct SettingRow {
  int32_t id;
  const char16_t *product;
  const char16_t *section;
  const char16_t *valueName;  // null: the identifier less 20 in decimal (section "URLS")
};

constexpr size_t kSettingRowCount = 164;
extern const SettingRow kSettingRows[kSettingRowCount];

// The row of an identifier, or null for one outside the table.
const SettingRow *FindSettingRow(int32_t id);
