// CRegSettings: every identifier of the table reads the value at its key,
// unknown identifiers touch no key, and what each kind of failure gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/reg_settings.h"
#include "settings/setting_table.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

std::u16string Location(const SettingRow &row) {
  return u"software\\Zarvinel\\" + std::u16string(row.product) + u"\\" + row.section;
}

// Rows without a name of their own are named by their number in the group, counted from identifier
// 20: 25 gives "5" and 50 gives "30". Widening the digits one by one is enough because they are
// ASCII.
std::u16string ValueName(const SettingRow &row) {
  if (row.valueName) return row.valueName;
  std::string n = std::to_string(row.id - 20);
  return std::u16string(n.begin(), n.end());
}

class RegSettingsTest : public SettingsTest {};

TEST_F(RegSettingsTest, TheTableHas164DistinctIdentifiers) {
  std::set<int32_t> ids;
  // The set folds equal identifiers together, so its size counts distinct identifiers and not
  // rows.
  for (const SettingRow &row : kSettingRows) ids.insert(row.id);
  EXPECT_EQ(ids.size(), 164u);
  // Spot checks against the groups: first and last of a few, both
  // "Version" rows, the formatted names.
  struct Spot {
    int32_t id;
    const char16_t *product, *section, *value;
  } spots[] = {
      {0, u"lumaDeck", u"Setting", u"Language"},   {3201, u"lumaDeck", u"Setting", u"WMPFileTime"},
      {211, u"lumaDeck", u"Setting", u"Version"},  {212, u"lumaDeck", u"Player", u"Version"},
      {20, u"lumaDeck", u"URLS", u"0"},            {50, u"lumaDeck", u"URLS", u"30"},
      {95, u"lumaDeck", u"Playing", u"File"},      {130, u"lumaDeck", u"Player", u"3GPReaderMode"},
      {500, u"lumaDeck", u"Imge", u"SlideTime"},   {2513, u"lumaDeck", u"ScreenText", u"FullSize"},
      {3002, u"lumaDeck", u"Performance", u"AudioRender"},
      {305, u"Filters", u"VideoRender", u"DropFrame"}, {327, u"Filters", u"VideoRender", u"ScreenText"},
      {331, u"Filters", u"3GPReader", u"CPUType"}, {2300, u"Filters", u"FileReader", u"SDEvent"},
      {340, u"Filters", u"MidiSource", u"ConfigFile"}, {345, u"Filters", u"Source", u"DRMUI"},
      {353, u"Filters", u"AACDec", u"DualRight"},  {362, u"Filters", u"AudioRender", u"MaxSleepTime"},
  };
  // One store serves all the spots, so each MapId has to replace the product, section and value
  // name left by the one before.
  CRegSettings store;
  for (const Spot &s : spots) {
    ASSERT_EQ(store.MapId(s.id), 1) << s.id;
    EXPECT_EQ(std::u16string(store.Product()), s.product) << s.id;
    EXPECT_EQ(std::u16string(store.Section()), s.section) << s.id;
    EXPECT_EQ(std::u16string(store.ValueName()), s.value) << s.id;
  }
}

TEST_F(RegSettingsTest, EveryIdentifierReadsTheValueAtItsKey) {
  // A distinct text at every row's location first, then each read back.
  for (const SettingRow &row : kSettingRows) {
    const std::string text = "v" + std::to_string(row.id);
    // All texts are written before the first is read. If two rows shared a location, the later
    // write would replace the earlier text and the read of the earlier row would fail.
    SetString(Location(row), ValueName(row), std::u16string(text.begin(), text.end()));
  }
  CRegSettings store;
  for (const SettingRow &row : kSettingRows) {
    const std::string text = "v" + std::to_string(row.id);
    EXPECT_EQ(std::u16string(store.GetString(row.id)), std::u16string(text.begin(), text.end())) << row.id;
  }
}

TEST_F(RegSettingsTest, UnknownIdentifiersTouchNoKey) {
  CRegSettings store;
  // 19 and 51 lie just outside the numbered rows 20 to 50, and 3202 lies just past the known 3201.
  for (int32_t id : {11, 19, 51, -1, 99999, 169, 3202}) {
    EXPECT_EQ(store.MapId(id), 0) << id;
    EXPECT_EQ(std::u16string(store.GetString(id)), u"") << id;
  }
  // SetUp makes only "software", and reading a known identifier makes the keys below it, so a
  // missing product tree shows that no key was opened for these identifiers.
  EXPECT_FALSE(KeyExists(u"software\\Zarvinel"));
}

// Reading has a side effect: the keys down to the section are made even when there is no value.
// The same store then finds a value written later, so an earlier miss is not remembered.
TEST_F(RegSettingsTest, AMissingValueGivesTheEmptyStringAndMakesTheKeys) {
  CRegSettings store;
  EXPECT_EQ(std::u16string(store.GetString(0)), u"");
  EXPECT_TRUE(KeyExists(u"software\\Zarvinel\\lumaDeck\\Setting"));
  SetString(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language", u"Deutsch");
  EXPECT_EQ(std::u16string(store.GetString(0)), u"Deutsch");
  SetString(u"software\\Zarvinel\\lumaDeck\\URLS", u"5", u"five");
  // Identifier 25 has no name of its own and reads value "5", since 25 - 20 = 5.
  EXPECT_EQ(std::u16string(store.GetString(25)), u"five");
}

TEST_F(RegSettingsTest, WithoutSoftwareNothingIsReadOrMade) {
  // Removes the "software" key that SetUp made. The store makes keys below that one but does not
  // make it itself, so without it there is no product key either.
  plathost::ClearRegistry();
  CRegSettings store;
  EXPECT_EQ(std::u16string(store.GetString(0)), u"");
  EXPECT_EQ(store.OpenProductKey(), nullptr);
  EXPECT_FALSE(KeyExists(u"software"));
}

TEST_F(RegSettingsTest, AValueOfAnotherTypeCountsAsNotRead) {
  const std::u16string setting = u"software\\Zarvinel\\lumaDeck\\Setting";
  SetDword(setting, u"Language", 7);
  // GetString accepts string values only. The number 7 under "Language" gives the empty string,
  // not "7".
  CRegSettings store;
  EXPECT_EQ(std::u16string(store.GetString(0)), u"");
  // Also after an earlier string read: the old text is not handed out as
  // the value of this one.
  SetString(setting, u"Folder", u"\\Photos");
  EXPECT_EQ(std::u16string(store.GetString(3)), u"\\Photos");
  EXPECT_EQ(std::u16string(store.GetString(0)), u"");
  // Numbers are read as numbers only.
  ASSERT_EQ(store.MapId(0), 1);
  EXPECT_EQ(store.ReadValue(false), 1);
  EXPECT_EQ(store.NumberResult(), 7u);
  ASSERT_EQ(store.MapId(3), 1);
  EXPECT_EQ(store.ReadValue(false), 0);
  // A failed read leaves the number of the last good one in place. The 7 still belongs to
  // identifier 0, so only the return value tells whether NumberResult is current.
  EXPECT_EQ(store.NumberResult(), 7u);
}

// SetRaw is used because SetString always stores a terminator. The five bytes of "Folder" end in
// the low half of a character whose high half is taken as zero, which gives "xyz". A value of no
// bytes gives the empty string.
TEST_F(RegSettingsTest, StringsWithoutTerminatorOrOfOddSizeEndInsideTheResult) {
  const std::u16string setting = u"software\\Zarvinel\\lumaDeck\\Setting";
  SetRaw(setting, u"Language", REG_SZ, {'a', 0, 'b', 0});           // no terminator
  SetRaw(setting, u"Folder", REG_SZ, {'x', 0, 'y', 0, 'z'});         // half a character
  SetRaw(setting, u"Repeat", REG_SZ, {});                           // nothing at all
  CRegSettings store;
  EXPECT_EQ(std::u16string(store.GetString(0)), u"ab");
  EXPECT_EQ(std::u16string(store.GetString(3)), u"xyz");
  EXPECT_EQ(std::u16string(store.GetString(4)), u"");
}

}  // namespace
}  // namespace settings_test
