// MultiByteToWideChar / WideCharToMultiByte for the ANSI code page
// (Windows-1252) and UTF-8.
#include <cstring>
#include <string>

#include "plat/text.h"
#include "system/cp1252.h"
#include "system/utf.h"

namespace {

// Copies a finished conversion into the caller's buffer, or reports the
// size needed when the buffer size is 0.
template <typename Char>
int Deliver(const std::basic_string<Char> &text, Char *out, int outSize) {
  // The count includes a terminating zero only when the source text carried one; none is added
  // here.
  const int needed = static_cast<int>(text.size());
  if (outSize == 0) return needed;
  // A short buffer is left unwritten: 3 characters into a buffer of 2 give 0 and the error, not
  // the first 2.
  if (needed > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, text.data(), text.size() * sizeof(Char));
  return needed;
}

}  // namespace

PLATAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int cbMulti, LPWSTR wide,
                                int cchWide) {
  // -1 is the one negative length accepted, and a null output is allowed only together with size
  // 0, the size query.
  if (!multi || cbMulti == 0 || cbMulti < -1 || cchWide < 0 || (cchWide > 0 && !wide)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted too, so "ab" yields 3. With an explicit length, zeros
  // inside the text are ordinary characters.
  const size_t length = cbMulti == -1 ? std::strlen(multi) + 1 : static_cast<size_t>(cbMulti);
  std::u16string out;
  out.reserve(length);
  if (codePage == CP_ACP) {
    // Every byte has a mapping in this code page, so the flags play no part here.
    for (size_t i = 0; i < length; ++i) out.push_back(plat::Cp1252ToUnicode(static_cast<unsigned char>(multi[i])));
  } else if (codePage == CP_UTF8) {
    std::string_view text(multi, length);
    size_t pos = 0;
    // The loop ends only if DecodeUtf8 moves pos forward on malformed input as well.
    while (pos < text.size()) {
      long cp = plat::DecodeUtf8(text, &pos);
      if (cp < 0) {
        if (flags & MB_ERR_INVALID_CHARS) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        // Without the strict flag, a malformed sequence becomes U+FFFD, the replacement character,
        // and the conversion goes on.
        cp = 0xFFFD;
      }
      plat::AppendUtf16(&out, static_cast<char32_t>(cp));
    }
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Deliver(out, wide, cchWide);
}

PLATAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multi,
                                int cbMulti, LPCSTR defaultChar, BOOL *usedDefault) {
  if (!wide || cchWide == 0 || cchWide < -1 || cbMulti < 0 || (cbMulti > 0 && !multi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t length = cchWide == -1 ? static_cast<size_t>(lstrlenW(wide)) + 1 : static_cast<size_t>(cchWide);
  std::u16string_view text(wide, length);
  std::string out;
  if (codePage == CP_UTF8) {
    // As on the device: UTF-8 has no default character.
    if (defaultChar || usedDefault) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    out = plat::Utf16ToUtf8(text);
  } else if (codePage == CP_ACP) {
    // Just the first byte of the default string is used.
    const char fallback = defaultChar ? defaultChar[0] : '?';
    bool lossy = false;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
      char16_t c = text[i];
      // U+20AC gives byte 0x80. A character outside the code page gives -1 and is replaced; an
      // unpaired surrogate counts as one such character.
      int b = plat::UnicodeToCp1252(c);
      if (b < 0) {
        lossy = true;
        b = static_cast<unsigned char>(fallback);
        // A surrogate pair is one character: one default character for it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
      }
      out.push_back(static_cast<char>(b));
    }
    // Set before the delivery, so a size query or a buffer that is too small still reports whether
    // characters were lost.
    if (usedDefault) *usedDefault = lossy ? TRUE : FALSE;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Deliver(out, multi, cbMulti);
}
