// Code pages: the whole Windows-1252 table, UTF-8, sizes and the
// used-default flag.
#include <gtest/gtest.h>

#include <string>

#include "plat/platform.h"

namespace {

// Converts in the usual two calls: the first has no buffer and returns the size, the second has to
// write exactly that many units. The length is passed explicitly, so no terminator is counted or
// added.
std::u16string ToWide(UINT codePage, const std::string &bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  // Zero means empty input or a failed call; both give an empty string.
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  }
  return out;
}

// The same two calls in the other direction. Both get the usedDefault pointer, so what the caller
// sees afterwards comes from the second call, the one that converts.
std::string ToAnsi(const std::u16string &text, BOOL *usedDefault, LPCSTR defaultChar = nullptr) {
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, defaultChar,
                              usedDefault);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, defaultChar,
                                usedDefault),
            n);
  return out;
}

TEST(AnsiCodePage, EveryByteRoundTrips) {
  std::string all;
  // Byte 0 is left out, which leaves 255 bytes. The equal sizes below then show that each byte
  // becomes one UTF-16 unit.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::u16string wide = ToWide(CP_ACP, all);
  ASSERT_EQ(wide.size(), all.size());
  // Starts out TRUE so that the FALSE expected below must have been written by the conversion.
  BOOL usedDefault = TRUE;
  EXPECT_EQ(ToAnsi(wide, &usedDefault), all);
  EXPECT_FALSE(usedDefault);
}

TEST(AnsiCodePage, TheRangeFrom0x80To0x9FIsTheWindowsTable) {
  EXPECT_EQ(ToWide(CP_ACP, "\x80\x85\x8A\x93\x99\x9F"), u"\u20AC\u2026\u0160\u201C\u2122\u0178");
  // Bytes the table leaves undefined keep their value as C1 characters.
  EXPECT_EQ(ToWide(CP_ACP, "\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the "e" would become part of it.
  EXPECT_EQ(ToWide(CP_ACP, "Gr\xFC\xDF" "e \xE9"), u"Gr\u00FC\u00DFe \u00E9");
}

TEST(AnsiCodePage, UnmappableCharactersUseTheDefaultAndSaySo) {
  BOOL usedDefault = FALSE;
  EXPECT_EQ(ToAnsi(u"a\u4E2Db\U0001F600", &usedDefault), "a?b?");  // one default per character, pair included
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(ToAnsi(u"x\u0416", &usedDefault, "#"), "x#");
  EXPECT_TRUE(usedDefault);
  // The flag is still TRUE from the call before, so this also checks that a clean conversion
  // resets it.
  EXPECT_EQ(ToAnsi(u"\u20ACok", &usedDefault), "\x80ok");
  EXPECT_FALSE(usedDefault);
}

TEST(Utf8CodePage, RoundTripsAndReplacesMalformedInput) {
  // Covers each UTF-8 length: 1 + 2 + 3 + 4 + 1 = 11 bytes for 6 UTF-16 units, the last but one
  // character being a surrogate pair.
  const std::u16string text = u"A\u00E9\u20AC\U0001F600z";
  const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  EXPECT_EQ(ToWide(CP_UTF8, utf8), text);
  char out[32];
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out, sizeof out, nullptr, nullptr);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), utf8);

  // Overlong form, encoded surrogate, stray continuation byte, cut sequence.
  EXPECT_EQ(ToWide(CP_UTF8, "a\xC0\xAF" "b"), u"a\uFFFD\uFFFDb");
  // The three bytes of an encoded surrogate give one replacement character, while the two bytes of
  // the overlong form above give two.
  EXPECT_EQ(ToWide(CP_UTF8, "\xED\xA0\x80"), u"\uFFFD");
  EXPECT_EQ(ToWide(CP_UTF8, "\x80x"), u"\uFFFDx");
  EXPECT_EQ(ToWide(CP_UTF8, "x\xE2\x82"), u"x\uFFFD");
  WCHAR wide[8];
  // With this flag malformed input fails the whole call instead of being replaced.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0\xAF", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePageCalls, SizesTerminatorsAndBadArguments) {
  // -1 counts the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  WCHAR wide[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  // Three units would hold the letters but not the terminator, and that counts as a failure, not
  // as a shortened result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Three bytes for the euro sign and one for the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);

  BOOL usedDefault = FALSE;
  // UTF-8 can encode any character, so asking whether a default was used is an invalid parameter
  // here.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, nullptr, 0, nullptr, &usedDefault), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(1251, 0, "x", 1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4), 0);
  // A length of zero is refused, not treated as an empty conversion.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "x", 0, wide, 4), 0);
}

}  // namespace
