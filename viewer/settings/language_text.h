// CLanguageText: the texts of the chosen language, by identifier. The
// language file lies in the skin folder, named by the "Language" setting
// ("\English.txt" when the setting is empty or names no plain file name,
// and whenever the chosen file does not open). It is UTF-16 little-endian
// text starting with the byte-order mark FF FE; each line is a decimal
// identifier, a TAB and the text (which may hold further TABs), ended by
// CR LF. A line without a TAB is skipped; the table ends at the first empty
// line or the last CR LF. Lookups take the first entry of an identifier;
// anything not found gets "Can't Find Text!!!".
#pragma once

#include <cstdint>
#include <list>

#include "formats/app_folder.h"
#include "plat/platform.h"
#include "settings/reg_settings.h"

constexpr char16_t kLanguageNotFoundText[] = u"Can't Find Text!!!";

class CLanguageText {
 public:
  // Chooses the file from the settings and reads it (SelectFile).
  CLanguageText(CRegSettings &settings, CAppFolder &folder);
  virtual ~CLanguageText();
  CLanguageText(const CLanguageText &) = delete;
  CLanguageText &operator=(const CLanguageText &) = delete;

  // Chooses the file from the "Language" setting and reads it when the
  // choice differs from the file chosen before (case-sensitive).
  void SelectFile();
  // 1 at once when a load was already attempted for the chosen file (also
  // after a failed one); otherwise reads it: 1, or 0 when neither it nor
  // "\English.txt" opens or the file is refused.
  int Load();
  // The entry's text, or the not-found text; valid until the next load or
  // the table's destruction.
  LPCWSTR GetText(int32_t id);
  int RemoveAll();

  // What Load does with a file's bytes (byte-order mark included): 1 when
  // they were taken, 0 when refused; every earlier entry goes first. Also
  // the fuzz target's entry.
  int LoadBytes(const uint8_t *bytes, size_t size);

  LPCWSTR Path() const { return path_.c_str(); }
  bool IsLoaded() const { return loaded_ != 0; }
  size_t EntryCount() const { return entries_.size(); }

  // Files larger than this are refused.
  static constexpr uint64_t kMaxFileBytes = uint64_t(16) << 20;

 private:
  struct Entry {
    int32_t id = 0;
    WString text;
  };
  void Add(int32_t id, std::u16string_view text);
  void Parse(std::u16string_view text);

  CRegSettings &settings_;
  CAppFolder &folder_;
  uint8_t loaded_ = 0;
  WCHAR notFound_[33] = {};
  WString path_;
  std::list<Entry> entries_;
  // Removed nodes kept for reuse, fewer than kSpareNodes of them.
  std::list<Entry> spare_;
  static constexpr size_t kSpareNodes = 10;
};
