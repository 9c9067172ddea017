// wsprintfW: printf-style formatting into UTF-16.
#include <cstdarg>
#include <cstdint>

#include "plat/text.h"
#include "system/cp1252.h"

namespace {

// Writes into the caller's buffer, keeping room for the terminator, and
// remembers when something did not fit.
class Sink {
 public:
  Sink(LPWSTR dst, int max) : dst_(dst), cap_(max - 1) {}

  void Put(WCHAR c) {
    if (n_ < cap_) {
      dst_[n_++] = c;
    } else {
      overflow_ = true;
    }
  }
  void Repeat(WCHAR c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  int Finish() {
    dst_[n_] = 0;
    return overflow_ ? -1 : n_;
  }

 private:
  LPWSTR dst_;
  int cap_;
  int n_ = 0;
  bool overflow_ = false;
};

struct Spec {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  int width = 0;
  int precision = -1;
};

enum class Length { kDefault, kShort, kLong, kLongLong, kSize };

void PutPadded(Sink &out, const Spec &spec, int len, const auto &emit) {
  int pad = spec.width > len ? spec.width - len : 0;
  if (!spec.left) out.Repeat(u' ', pad);
  emit();
  if (spec.left) out.Repeat(u' ', pad);
}

void PutInteger(Sink &out, const Spec &spec, uint64_t magnitude, bool negative, unsigned base, bool upper,
                const char *prefix) {
  char digits[24];
  int nd = 0;
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[nd++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  // An explicit precision of 0 prints nothing for the value 0.
  if (spec.precision == 0 && nd == 1 && digits[0] == '0') nd = 0;
  char sign = negative ? '-' : (spec.plus ? '+' : (spec.space ? ' ' : 0));
  int prefixLen = 0;
  while (prefix && prefix[prefixLen]) ++prefixLen;
  int zeros = spec.precision > nd ? spec.precision - nd : 0;
  int len = (sign ? 1 : 0) + prefixLen + zeros + nd;
  if (spec.zero && !spec.left && spec.precision < 0 && spec.width > len) {
    zeros += spec.width - len;
    len = spec.width;
  }
  PutPadded(out, spec, len, [&] {
    if (sign) out.Put(static_cast<WCHAR>(sign));
    for (int i = 0; i < prefixLen; ++i) out.Put(static_cast<WCHAR>(prefix[i]));
    out.Repeat(u'0', zeros);
    while (nd) out.Put(static_cast<WCHAR>(digits[--nd]));
  });
}

void PutWide(Sink &out, const Spec &spec, LPCWSTR s) {
  if (!s) s = u"(null)";
  int len = 0;
  while (s[len] && (spec.precision < 0 || len < spec.precision)) ++len;
  PutPadded(out, spec, len, [&] {
    for (int i = 0; i < len; ++i) out.Put(s[i]);
  });
}

void PutNarrow(Sink &out, const Spec &spec, const char *s) {
  if (!s) s = "(null)";
  int len = 0;
  while (s[len] && (spec.precision < 0 || len < spec.precision)) ++len;
  PutPadded(out, spec, len, [&] {
    for (int i = 0; i < len; ++i) out.Put(plat::Cp1252ToUnicode(static_cast<unsigned char>(s[i])));
  });
}

int ReadNumber(LPCWSTR &f) {
  int v = 0;
  while (*f >= u'0' && *f <= u'9') {
    if (v < 100000) v = v * 10 + (*f - u'0');
    ++f;
  }
  return v;
}

int64_t ReadSigned(va_list &args, Length length) {
  switch (length) {
    case Length::kShort: return static_cast<short>(va_arg(args, int));
    case Length::kLong: return va_arg(args, long);
    case Length::kLongLong: return va_arg(args, long long);
    case Length::kSize: return static_cast<int64_t>(va_arg(args, ptrdiff_t));
    default: return va_arg(args, int);
  }
}

uint64_t ReadUnsigned(va_list &args, Length length) {
  switch (length) {
    case Length::kShort: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Length::kLong: return va_arg(args, unsigned long);
    case Length::kLongLong: return va_arg(args, unsigned long long);
    case Length::kSize: return va_arg(args, size_t);
    default: return va_arg(args, unsigned int);
  }
}

}  // namespace

PLATAPI int wvsprintfW(LPWSTR dst, int max, LPCWSTR format, va_list args) {
  if (!dst || max <= 0) return -1;
  Sink out(dst, max);
  if (!format) return out.Finish();
  va_list ap;
  va_copy(ap, args);
  for (LPCWSTR f = format; *f; ++f) {
    if (*f != u'%') {
      out.Put(*f);
      continue;
    }
    LPCWSTR start = f++;
    Spec spec;
    for (;; ++f) {
      if (*f == u'-') spec.left = true;
      else if (*f == u'0') spec.zero = true;
      else if (*f == u'+') spec.plus = true;
      else if (*f == u' ') spec.space = true;
      else if (*f == u'#') spec.alt = true;
      else break;
    }
    if (*f == u'*') {
      spec.width = va_arg(ap, int);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++f;
    } else {
      spec.width = ReadNumber(f);
    }
    if (*f == u'.') {
      ++f;
      if (*f == u'*') {
        spec.precision = va_arg(ap, int);
        ++f;
      } else {
        spec.precision = ReadNumber(f);
      }
    }
    Length length = Length::kDefault;
    bool narrow = false;
    bool wide = false;
    if (*f == u'h') {
      length = Length::kShort;
      narrow = true;
      ++f;
    } else if (*f == u'l') {
      length = Length::kLong;
      wide = true;
      if (*++f == u'l') {
        length = Length::kLongLong;
        ++f;
      }
    } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
      length = Length::kLongLong;
      f += 3;
    } else if (*f == u'z') {
      length = Length::kSize;
      ++f;
    }
    switch (*f) {
      case u'd':
      case u'i': {
        int64_t v = ReadSigned(ap, length);
        uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        PutInteger(out, spec, mag, v < 0, 10, false, nullptr);
        break;
      }
      case u'u':
        spec.plus = spec.space = false;
        PutInteger(out, spec, ReadUnsigned(ap, length), false, 10, false, nullptr);
        break;
      case u'x':
      case u'X': {
        spec.plus = spec.space = false;
        const bool upper = *f == u'X';
        uint64_t v = ReadUnsigned(ap, length);
        PutInteger(out, spec, v, false, 16, upper, spec.alt && v ? (upper ? "0X" : "0x") : nullptr);
        break;
      }
      case u'o':
        spec.plus = spec.space = false;
        PutInteger(out, spec, ReadUnsigned(ap, length), false, 8, false, nullptr);
        break;
      case u'p': {
        Spec p;
        p.precision = 2 * static_cast<int>(sizeof(void *));
        p.width = spec.width;
        p.left = spec.left;
        PutInteger(out, p, reinterpret_cast<uintptr_t>(va_arg(ap, void *)), false, 16, true, nullptr);
        break;
      }
      case u'c':
      case u'C': {
        int c = va_arg(ap, int);
        const bool asNarrow = narrow || (*f == u'C' && !wide);
        WCHAR ch = asNarrow ? plat::Cp1252ToUnicode(static_cast<unsigned char>(c)) : static_cast<WCHAR>(c);
        PutPadded(out, spec, 1, [&] { out.Put(ch); });
        break;
      }
      case u's':
      case u'S':
        // %s is a wide string in the wide formatter and %S a narrow one;
        // 'h' and 'l' force narrow and wide.
        if (narrow || (*f == u'S' && !wide)) {
          PutNarrow(out, spec, va_arg(ap, const char *));
        } else {
          PutWide(out, spec, va_arg(ap, LPCWSTR));
        }
        break;
      case u'%':
        out.Put(u'%');
        break;
      default:
        // Not a conversion this formatter knows: copy it as it stands.
        for (LPCWSTR p = start; p <= f && *p; ++p) out.Put(*p);
        if (!*f) --f;
        break;
    }
  }
  va_end(ap);
  return out.Finish();
}

PLATAPI int wsprintfW(LPWSTR dst, int max, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(dst, max, format, args);
  va_end(args);
  return n;
}
