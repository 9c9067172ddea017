// CString: the framework's UTF-16 string.
#include <cstdarg>
#include <vector>

#include "afx/framework.h"

CString::CString(LPCWSTR s) : text_(s ? s : u"") {}

CString &CString::operator=(LPCWSTR s) {
  // Assigning a pointer into this string itself is allowed.
  text_ = std::u16string(s ? s : u"");
  return *this;
}

CString &CString::operator+=(LPCWSTR s) {
  if (s) text_ += std::u16string(s);
  return *this;
}

CString &CString::operator+=(WCHAR c) {
  text_ += c;
  return *this;
}

// A friend takes no visibility from its class: exported here.
AFXAPI CString operator+(const CString &a, LPCWSTR b) {
  CString out(a);
  out += b;
  return out;
}

bool CString::operator==(LPCWSTR other) const { return text_ == (other ? other : u""); }

void CString::Format(LPCWSTR format, ...) {
  // Grows the buffer until the text fits; the formatter reports -1 when it
  // did not. The cap keeps a runaway width from exhausting memory; text
  // beyond it is cut.
  constexpr size_t kMaxChars = size_t{1} << 24;
  std::vector<WCHAR> buffer(256);
  for (;;) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buffer.data(), static_cast<int>(buffer.size()), format, args);
    va_end(args);
    if (n >= 0 || buffer.size() >= kMaxChars) break;
    buffer.resize(buffer.size() * 2);
  }
  text_ = buffer.data();
}

int CString::Find(WCHAR c, int start) const {
  if (start < 0) start = 0;
  size_t p = text_.find(c, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(LPCWSTR s, int start) const {
  if (!s || start < 0 || static_cast<size_t>(start) > text_.size()) return -1;
  size_t p = text_.find(s, static_cast<size_t>(start));
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(WCHAR c) const {
  size_t p = text_.rfind(c);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(text_.substr(0, static_cast<size_t>(count)).c_str());
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  size_t n = std::min(static_cast<size_t>(count), text_.size());
  return CString(text_.substr(text_.size() - n).c_str());
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0 || static_cast<size_t>(first) >= text_.size()) return CString();
  return CString(text_.substr(static_cast<size_t>(first), static_cast<size_t>(count)).c_str());
}

void CString::MakeUpper() {
  for (char16_t &c : text_) c = CharUpperChar16(c);
}

int CString::Compare(LPCWSTR other) const { return lstrcmpW(text_.c_str(), other); }

int CString::CompareNoCase(LPCWSTR other) const { return lstrcmpiW(text_.c_str(), other); }
