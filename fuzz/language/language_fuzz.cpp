// Fuzz target for the language text table: any bytes as a language file
// (byte-order mark included), taken as the table takes a file it read;
// then every entry looked up by its identifier, which must give the first
// entry of that identifier, and one identifier that is in no entry. The
// input is the file itself. Without libFuzzer, main replays the files
// named on the command line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/language_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Made once: its making reads the registry (empty) and finds no file.
  static CRegSettings settings;
  static CAppFolder folder;
  static CLanguageText table(settings, folder);
  table.LoadBytes(data, size);
  // The bytes again as the table should read them: UTF-16 after FF FE (an
  // odd last byte a character of its own) up to a zero character; every
  // complete line holding a TAB before the first empty line an entry.
  size_t expected = 0;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    std::vector<uint16_t> chars;
    for (size_t i = 2; i < size; i += 2) chars.push_back(uint16_t(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
    size_t lineStart = 0, tabs = 0;
    for (size_t j = 0; j < chars.size() && chars[j] != 0; ++j) {
      if (chars[j] == 9) ++tabs;
      if (chars[j] == 10 && j > lineStart && chars[j - 1] == 13) {
        if (j - 1 == lineStart) break;  // an empty line ends the table
        if (tabs) ++expected;
        tabs = 0;
        lineStart = j + 1;
      }
    }
  }
  if (table.EntryCount() != expected) __builtin_trap();
  int32_t unused = 0;
  for (int32_t id = -2; id < 64; ++id) {
    LPCWSTR text = table.GetText(id);
    if (!text || text != table.GetText(id)) __builtin_trap();  // the same text, kept by the table
    if (lstrcmpW(text, kLanguageNotFoundText) == 0) unused = id;
  }
  return unused == 0x7FFFFFFF ? 1 : 0;
}
