/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, and replaces malformed input
 * with U+FFFD instead of failing. Utf8ToUtf16 feeds a position through DecodeUtf8, which moves it
 * forward on success and on error alike, and passes each result to AppendUtf16. Utf16ToUtf8 joins
 * surrogate pairs itself and hands the code points to AppendUtf8. Nothing is shared between calls.
 */
#include "system/utf.h"

namespace plat {

constexpr char32_t kReplacement = 0xFFFD;

// *pos must be below text.size(), since the lead byte is read without a check. For E2 82 AC the
// lead gives 2, then 0x82, then 0x20AC.
long DecodeUtf8(std::string_view text, size_t *pos) {
  const size_t n = text.size();
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(*pos);
  if (b0 < 0x80) {
    ++*pos;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t min;
  // C0 and C1 are left out because they could only start overlong forms, and F5 and up would
  // exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++*pos;
    return -1;
  }
  size_t i = *pos + 1;
  for (int k = 0; k < extra; ++k, ++i) {
    // The byte that breaks the sequence is not consumed: in E2 82 41 the error covers two bytes
    // and 41 is decoded next as "A".
    if (i >= n || (byte(i) & 0xC0) != 0x80) {
      *pos = i;
      return -1;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  *pos = i;
  // Catches what the lead byte alone can't show: E0 80 80 has the right shape but yields 0, below
  // its minimum of 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return static_cast<long>(cp);
}

void AppendUtf8(std::string *out, char32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendUtf16(std::u16string *out, char32_t cp) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate counts only with a low one right behind it; the second unit is then skipped
    // so that it isn't converted again.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(&out, c);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    long cp = DecodeUtf8(text, &pos);
    AppendUtf16(&out, cp < 0 ? kReplacement : static_cast<char32_t>(cp));
  }
  return out;
}

}  // namespace plat
