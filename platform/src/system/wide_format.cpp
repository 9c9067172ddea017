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
  // One unit of max is set aside for the terminator, so max must be at least 1.
  Sink(LPWSTR dst, int max) : dst_(dst), cap_(max - 1) {}

  // Once the buffer is full, further units are dropped but formatting goes on, so the text keeps
  // its beginning and Finish can report the loss.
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
  // n_ never exceeds cap_, so the terminator fits even after an overflow. The count returned
  // leaves the terminator out.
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

struct Conversion {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  int width = 0;
  // Negative means that no precision was given, which differs from an explicit 0.
  int precision = -1;
};

enum class Length { kDefault, kShort, kLong, kLongLong, kSize };

// len must be the exact number of units emit will write, because the padding is worked out before
// emit runs. A width smaller than len never cuts the text.
void PutPadded(Sink &out, const Conversion &conv, int len, const auto &emit) {
  int pad = conv.width > len ? conv.width - len : 0;
  if (!conv.left) out.Repeat(u' ', pad);
  emit();
  if (conv.left) out.Repeat(u' ', pad);
}

// Takes the sign apart from the magnitude so that one routine serves signed and unsigned values of
// 64 bits. The digits are collected lowest first and written out backwards.
void PutInteger(Sink &out, const Conversion &conv, uint64_t magnitude, bool negative, unsigned base, bool upper,
                const char *prefix) {
  // The longest case is a 64-bit value in octal, which needs 22 digits.
  char digits[24];
  int nd = 0;
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // The test comes last so that the value 0 still yields one digit.
  do {
    digits[nd++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  // An explicit precision of 0 prints nothing for the value 0.
  if (conv.precision == 0 && nd == 1 && digits[0] == '0') nd = 0;
  char sign = negative ? '-' : (conv.plus ? '+' : (conv.space ? ' ' : 0));
  int prefixLen = 0;
  while (prefix && prefix[prefixLen]) ++prefixLen;
  // Precision is a minimum number of digits: 42 with precision 5 gets three zeros and prints as
  // 00042.
  int zeros = conv.precision > nd ? conv.precision - nd : 0;
  int len = (sign ? 1 : 0) + prefixLen + zeros + nd;
  // The zero flag gives way to left alignment and to a precision. Its zeros go between the sign or
  // prefix and the digits: "%+06d" with 42 has len 3, gains 3 zeros and prints +00042, so
  // PutPadded has nothing left to add.
  if (conv.zero && !conv.left && conv.precision < 0 && conv.width > len) {
    zeros += conv.width - len;
    len = conv.width;
  }
  PutPadded(out, conv, len, [&] {
    if (sign) out.Put(static_cast<WCHAR>(sign));
    for (int i = 0; i < prefixLen; ++i) out.Put(static_cast<WCHAR>(prefix[i]));
    out.Repeat(u'0', zeros);
    while (nd) out.Put(static_cast<WCHAR>(digits[--nd]));
  });
}

void PutWide(Sink &out, const Conversion &conv, LPCWSTR s) {
  if (!s) s = u"(null)";
  int len = 0;
  while (s[len] && (conv.precision < 0 || len < conv.precision)) ++len;
  PutPadded(out, conv, len, [&] {
    for (int i = 0; i < len; ++i) out.Put(s[i]);
  });
}

// Each byte becomes exactly one UTF-16 unit through code page 1252, so the byte count serves as
// the length for padding.
void PutNarrow(Sink &out, const Conversion &conv, const char *s) {
  if (!s) s = "(null)";
  int len = 0;
  while (s[len] && (conv.precision < 0 || len < conv.precision)) ++len;
  PutPadded(out, conv, len, [&] {
    for (int i = 0; i < len; ++i) out.Put(plat::Cp1252ToUnicode(static_cast<unsigned char>(s[i])));
  });
}

// Moves f past the digits and leaves it on the first other character. No digits at all read as 0,
// which makes "%.d" a precision of 0.
int ReadNumber(LPCWSTR &f) {
  int v = 0;
  while (*f >= u'0' && *f <= u'9') {
    // Stops growing at six digits, at most 999999, so v can't overflow; the remaining digits are
    // still skipped.
    if (v < 100000) v = v * 10 + (*f - u'0');
    ++f;
  }
  return v;
}

// args is a reference so that the caller's list moves on with each read. The type read must match
// what was passed, or later arguments are misread.
int64_t ReadSigned(va_list &args, Length length) {
  switch (length) {
    // Variadic calls widen a short to int, so an int is read and cut back: 65535 under "%hd"
    // prints -1.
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

// A null dst or a max below 1 returns -1 with nothing written, while a null format gives an empty
// string and 0.
PLATAPI int wvsprintfW(LPWSTR dst, int max, LPCWSTR format, va_list args) {
  if (!dst || max <= 0) return -1;
  Sink out(dst, max);
  if (!format) return out.Finish();
  va_list ap;
  // Working on a copy leaves the caller's own list where it was.
  va_copy(ap, args);
  for (LPCWSTR f = format; *f; ++f) {
    if (*f != u'%') {
      out.Put(*f);
      continue;
    }
    // Remembers the percent sign so that an unknown conversion can be copied whole.
    LPCWSTR start = f++;
    Conversion conv;
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" means the zero
    // flag and width 5.
    for (;; ++f) {
      if (*f == u'-') conv.left = true;
      else if (*f == u'0') conv.zero = true;
      else if (*f == u'+') conv.plus = true;
      else if (*f == u' ') conv.space = true;
      else if (*f == u'#') conv.alt = true;
      else break;
    }
    if (*f == u'*') {
      conv.width = va_arg(ap, int);
      // A negative width argument means left alignment: -8 acts like "%-8".
      if (conv.width < 0) {
        conv.left = true;
        conv.width = -conv.width;
      }
      ++f;
    } else {
      conv.width = ReadNumber(f);
    }
    if (*f == u'.') {
      ++f;
      if (*f == u'*') {
        // A negative argument counts as no precision, since the later tests only ask whether it is
        // below 0.
        conv.precision = va_arg(ap, int);
        ++f;
      } else {
        conv.precision = ReadNumber(f);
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
        // Negating as unsigned keeps the most negative 64-bit value defined: its magnitude is 2 to
        // the 63rd.
        uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        PutInteger(out, conv, mag, v < 0, 10, false, nullptr);
        break;
      }
      case u'u':
        // The plus and space flags apply to signed conversions only.
        conv.plus = conv.space = false;
        PutInteger(out, conv, ReadUnsigned(ap, length), false, 10, false, nullptr);
        break;
      case u'x':
      case u'X': {
        conv.plus = conv.space = false;
        const bool upper = *f == u'X';
        uint64_t v = ReadUnsigned(ap, length);
        // The value 0 gets no prefix even with the alternate flag.
        PutInteger(out, conv, v, false, 16, upper, conv.alt && v ? (upper ? "0X" : "0x") : nullptr);
        break;
      }
      case u'o':
        conv.plus = conv.space = false;
        PutInteger(out, conv, ReadUnsigned(ap, length), false, 8, false, nullptr);
        break;
      case u'p': {
        // Starts from fresh flags and keeps only width and alignment, so a pointer prints with all
        // its leading zeros, 16 digits where pointers have 8 bytes.
        Conversion p;
        p.precision = 2 * static_cast<int>(sizeof(void *));
        p.width = conv.width;
        p.left = conv.left;
        PutInteger(out, p, reinterpret_cast<uintptr_t>(va_arg(ap, void *)), false, 16, true, nullptr);
        break;
      }
      case u'c':
      case u'C': {
        int c = va_arg(ap, int);
        const bool asNarrow = narrow || (*f == u'C' && !wide);
        // A zero character is written and counted like any other, though readers of the result
        // will stop at it.
        WCHAR ch = asNarrow ? plat::Cp1252ToUnicode(static_cast<unsigned char>(c)) : static_cast<WCHAR>(c);
        PutPadded(out, conv, 1, [&] { out.Put(ch); });
        break;
      }
      case u's':
      case u'S':
        // %s is a wide string in the wide formatter and %S a narrow one;
        // 'h' and 'l' force narrow and wide.
        if (narrow || (*f == u'S' && !wide)) {
          PutNarrow(out, conv, va_arg(ap, const char *));
        } else {
          PutWide(out, conv, va_arg(ap, LPCWSTR));
        }
        break;
      case u'%':
        out.Put(u'%');
        break;
      // Arguments already taken for a "*" stay taken. If the format ends inside the conversion, f
      // steps back so that the loop's own increment lands on the terminator and not past it.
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
