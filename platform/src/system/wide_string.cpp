// The runtime's wide-string functions. Null pointers read as empty strings.
#include <climits>
#include <cstdint>

#include "plat/text.h"

namespace {

// Stands in for null pointers, so the loops below need no null test of their own.
const WCHAR kEmpty[1] = {0};

LPCWSTR OrEmpty(LPCWSTR s) { return s ? s : kEmpty; }

// Lower-case partner of an upper-case letter, or 0. Covers ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic: the scripts a file or key
// name on the device plausibly uses.
WCHAR LowerOf(WCHAR c) {
  // Works as a 0 result for "no partner" because no letter maps to the null character.
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 0x20);
  if (c < 0xC0) return 0;
  // 0xD7 is the multiplication sign, which sits among the accented capitals.
  if (c <= 0xDE) return c == 0xD7 ? 0 : static_cast<WCHAR>(c + 0x20);
  if (c == 0x178) return 0xFF;
  // From here letters alternate between cases. Capitals are even in this range and odd in the
  // next, because 0x138 has no partner and shifts the pairs by one; 0x149 and 0x178 shift them
  // again.
  if (c >= 0x100 && c <= 0x137) return (c & 1) == 0 ? static_cast<WCHAR>(c + 1) : 0;
  if (c >= 0x139 && c <= 0x148) return (c & 1) == 1 ? static_cast<WCHAR>(c + 1) : 0;
  if (c >= 0x14A && c <= 0x177) return (c & 1) == 0 ? static_cast<WCHAR>(c + 1) : 0;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) == 1 ? static_cast<WCHAR>(c + 1) : 0;
  if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? 0 : static_cast<WCHAR>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 0x50);
  return 0;
}

// Mirrors LowerOf range by range; a change to one needs the matching change in the other, or the
// two conversions stop being inverses.
WCHAR UpperOf(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 0x20);
  if (c < 0xE0) return 0;
  if (c <= 0xFE) return c == 0xF7 ? 0 : static_cast<WCHAR>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x101 && c <= 0x137) return (c & 1) == 1 ? static_cast<WCHAR>(c - 1) : 0;
  if (c >= 0x13A && c <= 0x148) return (c & 1) == 0 ? static_cast<WCHAR>(c - 1) : 0;
  if (c >= 0x14B && c <= 0x177) return (c & 1) == 1 ? static_cast<WCHAR>(c - 1) : 0;
  if (c >= 0x17A && c <= 0x17E) return (c & 1) == 0 ? static_cast<WCHAR>(c - 1) : 0;
  // 0x3C2 is the final form of sigma and stays as it is; 0x3C3 is the one paired with the capital.
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0 : static_cast<WCHAR>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 0x50);
  return 0;
}

int Sign(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

PLATAPI WCHAR CharLowerChar16(WCHAR c) {
  WCHAR l = LowerOf(c);
  return l ? l : c;
}

PLATAPI WCHAR CharUpperChar16(WCHAR c) {
  WCHAR u = UpperOf(c);
  return u ? u : c;
}

PLATAPI int lstrlenW(LPCWSTR s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// Copies the terminator too and checks no size: dst must have room for lstrlenW(src) + 1 units.
PLATAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst) return nullptr;
  src = OrEmpty(src);
  LPWSTR d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

// Copies at most max - 1 units and then terminates: max 4 turns "registry" into "reg". With max 0
// or less dst is left untouched, without a terminator.
PLATAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (!dst || max <= 0) return dst;
  src = OrEmpty(src);
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

// dst must already be terminated, have room for both texts and not overlap src.
PLATAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst) return nullptr;
  lstrcpyW(dst + lstrlenW(dst), src);
  return dst;
}

// Orders by the numeric value of the UTF-16 units, not by any language's alphabet.
PLATAPI int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return Sign(static_cast<int>(*a) - static_cast<int>(*b));
}

// Both sides are compared in lower case, which decides the order of the signs between the two
// alphabets: "_" (0x5F) sorts before "A", taken as 0x61.
PLATAPI int _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (size_t i = 0; i < n; ++i) {
    int ca = CharLowerChar16(a[i]);
    int cb = CharLowerChar16(b[i]);
    // A zero in ca with both sides equal means that both strings ended together, so nothing past
    // the terminators is read.
    if (ca != cb || ca == 0) return Sign(ca - cb);
  }
  return 0;
}

// The count can't be reached in practice; the terminator ends the comparison.
PLATAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return _wcsnicmp(a, b, SIZE_MAX); }

PLATAPI LPCWSTR wcschr16(LPCWSTR s, WCHAR c) {
  if (!s) return nullptr;
  for (;; ++s) {
    // Tested before the end, so searching for 0 finds the terminator.
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}

PLATAPI LPCWSTR wcsrchr16(LPCWSTR s, WCHAR c) {
  if (!s) return nullptr;
  LPCWSTR found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (*s == 0) return found;
  }
}

// The device's long is 32 bits: out-of-range numbers saturate there, as
// the runtime's strtol-based conversion does.
PLATAPI long _wtol(LPCWSTR s) {
  // Text without digits, null included, gives 0, and anything after the digits is ignored.
  s = OrEmpty(s);
  while (*s == u' ' || (*s >= u'\t' && *s <= u'\r')) ++s;
  bool negative = false;
  if (*s == u'-' || *s == u'+') negative = *s++ == u'-';
  int64_t value = 0;
  for (; *s >= u'0' && *s <= u'9'; ++s) {
    value = value * 10 + (*s - u'0');
    // Clamps to one above the maximum so that -2147483648 can still be reached after the sign is
    // applied; the positive case is brought down below. Clamping at each digit keeps the next
    // multiplication far inside 64 bits.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<long>(value);
}
