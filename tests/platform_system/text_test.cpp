// The runtime's wide-string functions and wsprintfW.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "plat/platform.h"

namespace {

// Checks string helpers, number parsing, formatting and the WString class against literal results.
// Most formatting cases go through Format, which also checks the returned count; the overflow
// cases call wsprintfW directly because Format expects success. The tests share no state and can
// run in any order.
TEST(WideString, CopyCompareAndSearch) {
  WCHAR buffer[8];
  // The size counts the terminator, so 5 leaves room for four letters.
  EXPECT_EQ(std::u16string(lstrcpynW(buffer, u"abcdefghij", 5)), u"abcd");
  EXPECT_EQ(std::u16string(lstrcatW(buffer, u"XY")), u"abcdXY");
  EXPECT_EQ(lstrlenW(buffer), 6);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_LT(lstrcmpW(u"abc", u"abd"), 0);
  EXPECT_GT(lstrcmpW(u"abc", u"ab"), 0);
  EXPECT_EQ(lstrcmpW(nullptr, u""), 0);
  EXPECT_EQ(lstrcmpiW(u"ZoomIn.BMP", u"zoomin.bmp"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u00C4RGER \u0160", u"\u00E4rger \u0161"), 0);  // Latin-1 and Latin Extended-A
  EXPECT_NE(lstrcmpiW(u"a", u"b"), 0);
  EXPECT_EQ(_wcsnicmp(u"JPEGx", u"jpegY", 4), 0);
  // The fifth character is the first to differ, x against y; a limit of 4 stops before it.
  EXPECT_NE(_wcsnicmp(u"JPEGx", u"jpegY", 5), 0);
  LPCWSTR path = u"\\a\\b.c";
  EXPECT_EQ(wcsrchr16(path, u'\\'), path + 2);
  EXPECT_EQ(wcschr16(path, u'.'), path + 4);
  EXPECT_EQ(wcschr16(path, u'x'), nullptr);
  // The terminator can be searched for as well: it sits at index 6, just past the text.
  EXPECT_EQ(wcschr16(path, 0), path + 6);
  EXPECT_EQ(CharUpperChar16(u'\u00FF'), u'\u0178');
  EXPECT_EQ(CharLowerChar16(u'\u0416'), u'\u0436');
  // U+00F7 lies among the Latin-1 lower-case letters; taking 0x20 off blindly would turn it into
  // the multiplication sign.
  EXPECT_EQ(CharUpperChar16(u'\u00F7'), u'\u00F7');  // the division sign has no case
}

struct WtolRow {
  std::u16string text;
  long expected;
};

TEST(WideString, WtolReadsLikeTheRuntime) {
  // Leading white space and one sign are skipped, then digits count up to the first other
  // character. In "- 5" a space follows the sign, so the result is 0.
  const WtolRow rows[] = {
      {u"12\tText", 12}, {u"  -42x", -42}, {u"+7", 7},       {u"\t\n 99", 99},
      {u"abc", 0},       {u"", 0},         {u"- 5", 0},      {u"2147483647", 2147483647L},
      // The device's long is 32 bits: larger numbers saturate.
      {u"99999999999", 2147483647L}, {u"-99999999999", -2147483647L - 1},
  };
  for (const WtolRow &row : rows) EXPECT_EQ(_wtol(row.text.c_str()), row.expected) << std::string(row.text.begin(), row.text.end());
  EXPECT_EQ(_wtol(nullptr), 0);
}

// Formats into 128 units and checks that the count leaves out the terminator; longer results would
// fail here.
template <typename... Args>
std::u16string Format(LPCWSTR format, Args... args) {
  WCHAR buffer[128];
  int n = wsprintfW(buffer, 128, format, args...);
  EXPECT_GE(n, 0);
  EXPECT_EQ(n, lstrlenW(buffer));
  return buffer;
}

TEST(WideFormat, ConversionsFlagsAndWidths) {
  EXPECT_EQ(Format(u"%d|%i|%u", -5, 7, 4000000000u), u"-5|7|4000000000");
  // The width includes the sign: -42 in five places is -0042.
  EXPECT_EQ(Format(u"%5d|%-5d|%05d|%+d", 42, 42, -42, 3), u"   42|42   |-0042|+3");
  EXPECT_EQ(Format(u"%x|%X|%08X|%#x", 255, 255, 0xBEEFu, 16), u"ff|FF|0000BEEF|0x10");
  EXPECT_EQ(Format(u"%s and %S and %ls and %hs", u"wide", "narrow", u"l", "h"), u"wide and narrow and l and h");
  EXPECT_EQ(Format(u"[%6s][%-6s][%.2s]", u"ab", u"ab", u"abcdef"), u"[    ab][ab    ][ab]");
  EXPECT_EQ(Format(u"%c%c%%", u'\u20AC', u'!'), u"\u20AC!%");
  EXPECT_EQ(Format(u"%ld|%lu|%lld", -3L, 5UL, -9000000000LL), u"-3|5|-9000000000");
  EXPECT_EQ(Format(u"%s", static_cast<LPCWSTR>(nullptr)), u"(null)");
  EXPECT_EQ(Format(u"%S", "\x80"), u"\u20AC");  // narrow text is in the ANSI code page
  EXPECT_EQ(Format(u"%d", INT_MIN), u"-2147483648");
  EXPECT_EQ(Format(u"%q stays"), u"%q stays");
}

TEST(WideFormat, ReportsOverflowAndStillTerminates) {
  WCHAR buffer[6];
  EXPECT_EQ(wsprintfW(buffer, 6, u"%s", u"abcdefgh"), -1);
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  // Five digits and the terminator fill the six units exactly, which is not yet an overflow.
  EXPECT_EQ(wsprintfW(buffer, 6, u"%d", 12345), 5);
  EXPECT_EQ(wsprintfW(buffer, 0, u"x"), -1);
}

TEST(WString, OwnedStringOperations) {
  WString s(u"\\Storage\\App\\host.exe");
  int slash = s.ReverseFind(u'\\');
  // "\Storage" is 8 characters and "\App" is 4, so the last backslash is at 12 and Left(12) leaves
  // it out.
  EXPECT_EQ(slash, 12);
  WString folder = s.Left(slash);
  folder.Append(u"\\Skin");
  EXPECT_EQ(folder, WString(u"\\Storage\\App\\Skin"));
  EXPECT_EQ(s.Right(3).str(), u"exe");
  EXPECT_EQ(s.Find(u"App"), 9);
  EXPECT_EQ(s.CompareNoCase(u"\\STORAGE\\APP\\HOST.EXE"), 0);
}

}  // namespace
