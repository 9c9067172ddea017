// The keys of a skin description: their order of testing, the kind of
// value each holds and the item field it fills, and how values are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "skin/skin_item.h"

enum class SkinValueKind {
  kText,     // the rest of the line, from the ANSI code page
  kInteger,  // a signed decimal number as atol reads it
  kFlag,     // the integer; 1 when above 0, else 0
  kColour,   // hexadecimal in the form 0x..., else the integer
  kWeight,   // the integer; 0 reads as 400, 1 as 900
};

struct SkinKey {
  const char *key;
  SkinValueKind kind;
  std::variant<WString CSkinItem::*, int32_t CSkinItem::*, uint32_t CSkinItem::*, uint8_t CSkinItem::*> field;
};

// The 22 keys in the order lines are tested against them: the first key a
// line begins with (case-sensitive) takes it, so "TTTextID" comes before
// "TTText" and every line beginning with "X" or "Y" is taken as that key.
constexpr size_t kSkinKeyCount = 22;
extern const SkinKey kSkinKeys[kSkinKeyCount];

// Value readers. Integers follow atol (leading blanks, a sign, digits up to
// the first other character, 0 without digits) and saturate at the 32-bit
// range; hexadecimal colours follow sscanf's %x and keep the low 32 bits.
int32_t ReadSkinInteger(std::string_view value);
uint32_t ReadSkinColour(std::string_view value);

// Stores a key line of `length` bytes (no line end) in the item; false when
// the line begins with no key. The value starts right after the key and
// one separator character, whatever that character is.
bool ApplySkinKeyLine(CSkinItem &item, const char *line, size_t length);
