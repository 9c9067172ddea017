// UTF-16 text: the wide-string functions of the device's runtime, the code
// page conversions and an owned wide string for the component's own use.
#pragma once

#include <cstdarg>
#include <string>

#include "plat/types.h"

// Wide-string functions. All take zero-terminated UTF-16 strings; null
// pointers are treated as empty strings and never dereferenced.
PLATAPI int lstrlenW(LPCWSTR s);
PLATAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most max - 1 characters and always terminates (max >= 1).
PLATAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
PLATAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
PLATAPI int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Case-insensitive comparison (ASCII and Latin-1 letters fold).
PLATAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATAPI int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n);
PLATAPI LPCWSTR wcsrchr16(LPCWSTR s, WCHAR c);
PLATAPI LPCWSTR wcschr16(LPCWSTR s, WCHAR c);
// Reads a decimal number as the runtime's _wtol does: leading blanks, an
// optional sign, then digits up to the first other character.
PLATAPI long _wtol(LPCWSTR s);
PLATAPI WCHAR CharUpperChar16(WCHAR c);
PLATAPI WCHAR CharLowerChar16(WCHAR c);
// Formats into dst (at most max characters including the terminator).
// Understands %d %i %u %x %X %c %s (wide string) %S (narrow string) %ls %hs
// and %%, with optional flags '-', '0', a width and 'l'. Returns the number
// of characters written, or -1 when the output did not fit (dst is still
// terminated).
PLATAPI int wsprintfW(LPWSTR dst, int max, LPCWSTR format, ...);
// The same with the arguments as a va_list (the caller keeps ownership of
// it and may reuse it).
PLATAPI int wvsprintfW(LPWSTR dst, int max, LPCWSTR format, va_list args);

// Code pages. CP_ACP is Windows-1252 (the whole table, 0x80..0x9F
// included); CP_UTF8 is UTF-8.
#define CP_ACP 0
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Converts cbMulti bytes (-1: up to and including the terminator) to UTF-16.
// With cchWide 0 returns the number of characters needed.
PLATAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int cbMulti, LPWSTR wide,
                                int cchWide);
// Converts UTF-16 to the code page. Characters the code page lacks become
// the default character ('?' unless given) and set *usedDefault when it is
// non-null, so callers can refuse a lossy conversion. usedDefault must be
// null for CP_UTF8, as on the device.
PLATAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multi,
                                int cbMulti, LPCSTR defaultChar, BOOL *usedDefault);

// An owned UTF-16 string for the component's own texts (paths, names,
// language entries): assign, append, find, reverse find of a character,
// left and right parts, comparison.
class WString {
 public:
  WString() = default;
  WString(LPCWSTR s) { Assign(s); }  // NOLINT: implicit like a string literal
  explicit WString(std::u16string s) : text_(std::move(s)) {}

  void Assign(LPCWSTR s) { text_ = s ? std::u16string(s) : std::u16string(); }
  void Append(LPCWSTR s) {
    if (s) text_ += s;
  }
  void Append(const WString &s) { text_ += s.text_; }
  void Append(WCHAR c) { text_ += c; }
  void Clear() { text_.clear(); }

  LPCWSTR c_str() const { return text_.c_str(); }
  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  WCHAR At(int i) const { return text_[static_cast<size_t>(i)]; }

  // Index of the first occurrence at or after 'from', or -1.
  int Find(LPCWSTR what, int from = 0) const {
    if (!what || from < 0) return -1;
    size_t p = text_.find(what, static_cast<size_t>(from));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
  }
  int Find(WCHAR c, int from = 0) const {
    if (from < 0) return -1;
    size_t p = text_.find(c, static_cast<size_t>(from));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
  }
  int ReverseFind(WCHAR c) const {
    size_t p = text_.rfind(c);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
  }
  WString Left(int n) const {
    if (n <= 0) return WString();
    return WString(text_.substr(0, static_cast<size_t>(n)));
  }
  WString Right(int n) const {
    if (n <= 0) return WString();
    size_t len = text_.size();
    size_t k = static_cast<size_t>(n) > len ? len : static_cast<size_t>(n);
    return WString(text_.substr(len - k));
  }
  WString Mid(int from) const {
    if (from <= 0) return *this;
    if (static_cast<size_t>(from) >= text_.size()) return WString();
    return WString(text_.substr(static_cast<size_t>(from)));
  }
  int Compare(LPCWSTR other) const { return lstrcmpW(c_str(), other); }
  int CompareNoCase(LPCWSTR other) const { return lstrcmpiW(c_str(), other); }
  bool operator==(const WString &o) const { return text_ == o.text_; }
  bool operator!=(const WString &o) const { return text_ != o.text_; }
  const std::u16string &str() const { return text_; }

 private:
  std::u16string text_;
};
