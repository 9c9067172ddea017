// CLanguageText: the file chosen by the "Language" setting, the fallback
// to English, the line rules of the table, and the not-found text.
#include <gtest/gtest.h>

#include <string>

#include "formats/app_folder.h"
#include "settings/language_text.h"
#include "settings/process_texts.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

// The path has no leading backslash because the fixture's helpers open it relative to
// HKEY_CURRENT_USER.
const std::u16string kSetting = u"software\\Zarvinel\\lumaDeck\\Setting";

// The members are constructed before SetUp runs, so the module path is not yet set when the folder
// object comes into being. The tests therefore rely on it asking for the path when it is used, not
// in its constructor.
class LanguageTextTest : public SettingsTest {
 protected:
  // The result is copied into a string so that the expectations compare characters, not pointers.
  std::u16string Text(CLanguageText &table, int32_t id) { return table.GetText(id); }
  CRegSettings settings;
  CAppFolder folder;
};

// One language file (English.txt) and what some identifiers give.
struct TableCase {
  const char *name;
  std::vector<uint8_t> file;
  std::vector<std::pair<int32_t, std::u16string>> lookups;
};

const std::u16string kNotFound = kLanguageNotFoundText;

class LanguageTableTest : public LanguageTextTest, public testing::WithParamInterface<TableCase> {};

// No "Language" value is set here, so the table falls back to English.txt. The file has to be
// written before the table is constructed, because the constructor loads it and a load without a
// file is not repeated for the same choice.
TEST_P(LanguageTableTest, GivesTheTexts) {
  WriteSkinFile("English.txt", GetParam().file);
  CLanguageText table(settings, folder);
  for (const auto &[id, text] : GetParam().lookups) EXPECT_EQ(Text(table, id), text) << "identifier " << id;
}

std::vector<uint8_t> Utf8(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }
// Gives 27 bytes: the mark (2), twelve characters (24) and one stray byte. The second line also
// lacks its CR LF, so identifier 2 must stay unknown.
std::vector<uint8_t> OddLength() {
  std::vector<uint8_t> f = Utf16(u"1\tone\r\n2\ttwo");
  f.push_back('x');  // half a character at the end
  return f;
}

// Identifiers are read as leading numbers: " 7" gives 7, "5x" gives 5, and both "abc" and an empty
// field give 0. A line without a tab is passed over and reading goes on, while an empty line stops
// it, so identifier 2 is found after the former but not after the latter. The big-endian file is
// spelled out byte by byte because Utf16 writes the low byte first.
const TableCase kTables[] = {
    {"TabSplitsIdentifierAndText", Utf16(u"12\tZoom in\r\n"), {{12, u"Zoom in"}, {13, kNotFound}}},
    {"FirstEntryWins", Utf16(u"12\tfirst\r\n12\tsecond\r\n"), {{12, u"first"}}},
    {"OnlyTheFirstTabSeparates", Utf16(u"3\ta\tb\r\n"), {{3, u"a\tb"}}},
    {"IdentifiersAsWtolReadsThem", Utf16(u" 7\tblank\r\n-4\tneg\r\n+9\tplus\r\nabc\tnone\r\n5x\tfive\r\n"),
     {{7, u"blank"}, {-4, u"neg"}, {9, u"plus"}, {0, u"none"}, {5, u"five"}}},
    {"EmptyIdentifierIsZero", Utf16(u"\tzero\r\n"), {{0, u"zero"}}},
    {"LineWithoutTabIsSkipped", Utf16(u"1\tone\r\nno tab here\r\n2\ttwo\r\n"), {{1, u"one"}, {2, u"two"}}},
    {"EmptyLineEndsTheTable", Utf16(u"1\tone\r\n\r\n2\ttwo\r\n"), {{1, u"one"}, {2, kNotFound}}},
    {"LastLineWithoutCrLfIsNotRead", Utf16(u"1\tone\r\n2\ttwo"), {{1, u"one"}, {2, kNotFound}}},
    {"EmptyText", Utf16(u"8\t\r\n"), {{8, u""}}},
    {"NonAsciiText", Utf16(u"1\tVergr\u00f6\u00dfern \u20ac\r\n"), {{1, u"Vergr\u00f6\u00dfern \u20ac"}}},
    {"OddLengthEndsInsideTheBlock", OddLength(), {{1, u"one"}, {2, kNotFound}}},
    {"Utf8IsRefused", Utf8("1\tone\r\n"), {{1, kNotFound}}},
    {"Utf16WithoutMarkIsRefused", Utf16(u"1\tone\r\n", false), {{1, kNotFound}}},
    {"BigEndianMarkIsRefused", std::vector<uint8_t>{0xFE, 0xFF, 0, '1', 0, 9, 0, 'a', 0, 13, 0, 10}, {{1, kNotFound}}},
    {"OnlyTheMark", {0xFF, 0xFE}, {{0, kNotFound}}},
    {"EmptyFile", {}, {{0, kNotFound}}},
};

// The lambda names each test after its row; without it the tests would be numbered by position.
// Such names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, LanguageTableTest, testing::ValuesIn(kTables),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LanguageTextTest, TheSettingChoosesTheFile) {
  WriteSkinFile("English.txt", Utf16(u"1\tZoom in\r\n"));
  WriteSkinFile("Deutsch.txt", Utf16(u"1\tVergr\u00f6\u00dfern\r\n"));
  // The value is the file name without folder or extension. English.txt exists as well, so getting
  // the German text shows that the setting was followed and not the fallback.
  SetString(kSetting, u"Language", u"Deutsch");
  CLanguageText table(settings, folder);
  EXPECT_EQ(Text(table, 1), u"Vergr\u00f6\u00dfern");
  EXPECT_NE(std::u16string(table.Path()).find(u"\\Skin\\Deutsch.txt"), std::u16string::npos);
}

TEST_F(LanguageTextTest, AMissingLanguageFallsBackToEnglish) {
  WriteSkinFile("English.txt", Utf16(u"1\tZoom in\r\n"));
  // In turn: a name with no file, an empty name, and two values containing path separators. Each
  // pass constructs a new table, so no result carries over from the one before.
  for (const char16_t *language : {u"Fran\u00e7ais", u"", u"..\\..\\English", u"x/y"}) {
    SetString(kSetting, u"Language", language);
    CLanguageText table(settings, folder);
    // Narrowing each UTF-16 unit to a char can garble the name, but it is used only in the failure
    // message.
    EXPECT_EQ(Text(table, 1), u"Zoom in") << std::string(language, language + std::char_traits<char16_t>::length(language));
  }
  // A path outside the skin folder is never chosen.
  SetString(kSetting, u"Language", u"..\\..\\English");
  CLanguageText table(settings, folder);
  EXPECT_NE(std::u16string(table.Path()).find(u"\\Skin\\English.txt"), std::u16string::npos);
}

// The fallback is for a file that is missing. Deutsch.txt exists but lacks the byte-order mark, so
// it stays chosen and the table has no entries.
TEST_F(LanguageTextTest, ARefusedChosenFileIsNotReplacedByEnglish) {
  WriteSkinFile("English.txt", Utf16(u"1\tZoom in\r\n"));
  WriteSkinFile("Deutsch.txt", Utf16(u"1\tVergr\u00f6\u00dfern\r\n", false));
  SetString(kSetting, u"Language", u"Deutsch");
  CLanguageText table(settings, folder);
  EXPECT_EQ(Text(table, 1), kNotFound);
}

TEST_F(LanguageTextTest, AFailedLoadIsNotTriedAgainUntilTheChoiceChanges) {
  CLanguageText table(settings, folder);
  // No language file exists yet, and still the table counts as loaded: the flag records that a
  // load was done, not that it found texts. This is why Load returns 1 below without reading the
  // new file.
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.EntryCount(), 0u);
  WriteSkinFile("English.txt", Utf16(u"1\tZoom in\r\n"));
  EXPECT_EQ(table.Load(), 1);
  EXPECT_EQ(Text(table, 1), kNotFound);
  table.SelectFile();  // the same choice: nothing read
  EXPECT_EQ(Text(table, 1), kNotFound);
  WriteSkinFile("Deutsch.txt", Utf16(u"1\teins\r\n2\tzwei\r\n"));
  SetString(kSetting, u"Language", u"Deutsch");
  table.SelectFile();
  EXPECT_EQ(Text(table, 2), u"zwei");
  EXPECT_EQ(table.EntryCount(), 2u);
  // Choosing again replaces every entry.
  SetString(kSetting, u"Language", u"English");
  // English.txt is read only now, although it was written long before, because the choice moved to
  // Deutsch and back in between.
  table.SelectFile();
  EXPECT_EQ(Text(table, 1), u"Zoom in");
  EXPECT_EQ(Text(table, 2), kNotFound);
  EXPECT_EQ(table.EntryCount(), 1u);
}

TEST_F(LanguageTextTest, ProcessTextsAreMadeAndDestroyedTogether) {
  // Asking before the process objects exist is allowed and gives the not-found text, as it does
  // again after they are destroyed.
  EXPECT_EQ(std::u16string(ProcessText(1)), kNotFound);
  WriteSkinFile("English.txt", Utf16(u"1\tZoom in\r\n"));
  ASSERT_TRUE(CreateProcessTexts());
  ASSERT_NE(ProcessSettings(), nullptr);
  ASSERT_NE(ProcessLanguageText(), nullptr);
  EXPECT_EQ(std::u16string(ProcessText(1)), u"Zoom in");
  // The objects belong to the process, not to the fixture, so they would outlive this test if they
  // were not destroyed here.
  DestroyProcessTexts();
  EXPECT_EQ(ProcessLanguageText(), nullptr);
  EXPECT_EQ(ProcessSettings(), nullptr);
  EXPECT_EQ(std::u16string(ProcessText(1)), kNotFound);
}

TEST_F(LanguageTextTest, WithoutASkinFolderThereAreNoTexts) {
  // Replaces the path set by SetUp. With no backslash in it there is no application folder, and so
  // no skin folder to look in. It has to happen before the table is constructed, since that is
  // when the file is sought.
  plathost::SetModulePath(u"host.exe");  // no folder at all
  CLanguageText table(settings, folder);
  EXPECT_EQ(Text(table, 1), kNotFound);
}

}  // namespace
}  // namespace settings_test
