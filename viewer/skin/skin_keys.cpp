/*
 * Turns one text line of a skin description into one field of a CSkinItem. ApplySkinKeyLine walks
 * kSkinKeys in order, cuts out the value behind the first matching key, reads it by the row's kind
 * and writes it through the row's member pointer. Fields that no line names keep their defaults,
 * and a later line for the same key overwrites an earlier one.
 */
#include "skin/skin_keys.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace {

using K = SkinValueKind;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first call only measures, the second converts. The length is passed explicitly because a
// string_view need not end in a zero; this also keeps a terminator out of the count.
WString FromAnsi(std::string_view text) {
  if (text.empty()) return WString();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return WString();
  std::u16string wide(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), n);
  return WString(std::move(wide));
}

}  // namespace

// The rows must number kSkinKeyCount: a missing one would leave a null key for the matching loop
// to read. A kText row needs a WString field, or std::get throws.
const SkinKey kSkinKeys[kSkinKeyCount] = {
    {"ImageFile", K::kText, &CSkinItem::imageFile},
    {"ThumbFile", K::kText, &CSkinItem::thumbFile},
    {"X", K::kInteger, &CSkinItem::x},
    {"Y", K::kInteger, &CSkinItem::y},
    {"Width", K::kInteger, &CSkinItem::width},
    {"Height", K::kInteger, &CSkinItem::height},
    {"Horizon", K::kFlag, &CSkinItem::horizon},
    {"TextColor", K::kColour, &CSkinItem::textColor},
    {"BKColor", K::kColour, &CSkinItem::bkColor},
    {"TextPos", K::kColour, &CSkinItem::textPos},
    {"Transparent", K::kInteger, &CSkinItem::transparent},
    {"FontName", K::kText, &CSkinItem::fontName},
    {"FontSize", K::kInteger, &CSkinItem::fontSize},
    {"FontBold", K::kWeight, &CSkinItem::fontBold},
    {"FontItalic", K::kFlag, &CSkinItem::fontItalic},
    {"TextID", K::kFlag, &CSkinItem::textId},
    {"ShowWindow", K::kFlag, &CSkinItem::showWindow},
    {"Region", K::kFlag, &CSkinItem::region},
    {"KeyColor", K::kColour, &CSkinItem::keyColor},
    {"TTTextID", K::kInteger, &CSkinItem::ttTextId},
    {"TTText", K::kText, &CSkinItem::ttText},
    {"AutoScroll", K::kFlag, &CSkinItem::autoScroll},
};

int32_t ReadSkinInteger(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  int64_t magnitude = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (v[i] - '0');
    // Clamping after each digit keeps the next multiplication inside 64 bits. The cap is
    // 2147483648, one above INT32_MAX, so that -2147483648 can still be reached; a positive value
    // is cut to 2147483647 on return.
    if (magnitude > int64_t(INT32_MAX) + 1) magnitude = int64_t(INT32_MAX) + 1;  // saturated
  }
  const int64_t value = negative ? -magnitude : magnitude;
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

uint32_t ReadSkinColour(std::string_view v) {
  // The second character alone selects hexadecimal: "0x0000FF" gives 255 below, while "255" goes
  // to the decimal reader.
  if (v.size() < 2 || (v[1] != 'x' && v[1] != 'X')) return static_cast<uint32_t>(ReadSkinInteger(v));
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) i += 2;
  uint32_t value = 0;  // wraps: the low 32 bits of a longer number
  for (int d; i < v.size() && (d = HexDigit(v[i])) >= 0; ++i) value = value * 16 + uint32_t(d);
  return negative ? 0u - value : value;
}

bool ApplySkinKeyLine(CSkinItem &item, const char *line, size_t length) {
  // The line is text: it ends at its first zero byte.
  length = strnlen(line, length);
  const std::string_view text(line, length);
  for (const SkinKey &k : kSkinKeys) {
    if (!text.starts_with(k.key)) continue;
    const size_t keyLength = std::strlen(k.key);
    // "Width=120" leaves "120". A bare "Width" leaves an empty value, which still counts as a
    // match and stores 0.
    const std::string_view value = keyLength + 1 <= text.size() ? text.substr(keyLength + 1) : std::string_view();
    if (k.kind == K::kText) {
      item.*std::get<WString CSkinItem::*>(k.field) = FromAnsi(value);
      return true;
    }
    // Wide enough to carry both a negative integer and a colour such as 0xFFFFFFFF unchanged until
    // the cast to the field's own type.
    int64_t number = 0;
    switch (k.kind) {
      case K::kInteger: number = ReadSkinInteger(value); break;
      case K::kFlag: number = ReadSkinInteger(value) > 0 ? 1 : 0; break;
      case K::kColour: number = ReadSkinColour(value); break;
      case K::kWeight: {
        const int32_t w = ReadSkinInteger(value);
        number = w == 0 ? 400 : (w == 1 ? 900 : w);
        break;
      }
      case K::kText: break;
    }
    std::visit(
        [&](auto member) {
          using Field = std::remove_reference_t<decltype(item.*member)>;
          if constexpr (!std::is_same_v<Field, WString>) item.*member = static_cast<Field>(number);
        },
        k.field);
    return true;
  }
  return false;
}
