// UTF-16 <-> UTF-8 conversion shared inside the platform layer (paths,
// registry files, code pages, symbol names).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed sequences (overlong forms, encoded surrogates, truncated
// sequences, values above U+10FFFF) become U+FFFD, one per bad byte run.
std::u16string Utf8ToUtf16(std::string_view text);

// Decodes one UTF-8 sequence at text[*pos], advancing *pos past it. Returns
// the code point, or -1 for a malformed sequence (then *pos moves past the
// bytes that were examined, at least one).
long DecodeUtf8(std::string_view text, size_t *pos);
// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string *out, char32_t cp);
// Appends a code point as one or two UTF-16 units.
void AppendUtf16(std::u16string *out, char32_t cp);

}  // namespace plat
