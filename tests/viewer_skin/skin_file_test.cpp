// CSkinFile: lines, comments, sections, the 22 keys with their kinds and
// defaults, malformed lines, lines longer than the line buffer, and
// finding items.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "skin/skin_file.h"
#include "skin/skin_keys.h"
#include "strip_fixtures.h"

namespace {

class MemorySource : public SkinByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool ReadByte(char *out) override {
    // Once the bytes run out, each further call returns false and leaves *out untouched. A zero
    // byte inside the string is handed out like any other.
    if (pos_ >= bytes_.size()) return false;
    *out = bytes_[pos_++];
    return true;
  }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

class SkinFileTest : public testing::Test {
 protected:
  // Loads the text as a file through Load.
  CSkinFile &Read(const std::string &text) {
    // The iterators copy the text byte for byte, so zero bytes and bytes above 0x7F reach the file
    // unchanged. Each call reuses one file name and the same skin object.
    const std::u16string path = dir.Write("SkinLx.txt", std::vector<uint8_t>(text.begin(), text.end()));
    // ASSERT_EQ needs a function that returns void, so a failed load is recorded here and the test
    // goes on.
    EXPECT_EQ(skin.Load(path.c_str()), 1);
    return skin;
  }
  strip::ScratchDir dir;
  CSkinFile skin;
};

// One value a file gives an item: the lines after "[Item]\r\n", the field
// read back as a number (or text) and what it must be.
struct ValueCase {
  const char *name;
  std::string lines;
  // The 64-bit result holds both negative integers and unsigned colours exactly: -17 stays -17 and
  // 0xFFFFFFFF stays 4294967295.
  std::function<int64_t(const CSkinItem &)> field;
  int64_t expected;
};

class SkinValueTest : public SkinFileTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(SkinValueTest, ReadsTheValue) {
  const ValueCase &c = GetParam();
  // Read returns the fixture's own skin, not a temporary, so the item pointer stays usable after
  // this statement.
  CSkinItem *item = Read("[Item]\r\n" + c.lines).FindItem(u"Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(c.field(*item), c.expected);
}

#define FIELD(f) [](const CSkinItem &i) -> int64_t { return int64_t(i.f); }
// The 7 characters of "TTText=" and these 1021 make 1028 bytes. It must stand above kValues, whose
// rows copy it during static initialisation.
const std::string kLong(1021, 'a');  // "TTText=" + this fills the line buffer exactly

// A value starts one character after the matched key, whatever that character is. "Width = 40"
// therefore leaves "= 40", which has no leading digits and reads 0; "Xpos=7" matches X, skips the
// "p" and reads "os=7" as 0, replacing the earlier 3. Rows that check several fields give each its
// own decimal digits: FontSize=9 with Transparent=3 becomes 9 * 10 + 3 = 93.
const ValueCase kValues[] = {
    {"XSetsX", "X=5\r\n", FIELD(x), 5},
    {"TwoCharacterLineIsIgnored", "X=5\r\nX=\r\n", FIELD(x), 5},
    {"SpaceBeforeTheSeparatorIsPartOfTheValue", "Width = 40\r\n", FIELD(width), 0},
    {"AnyPrefixOfTheKeyTakesTheLine", "Widths=5\r\n", FIELD(width), 0},
    {"XposIsTakenAsX", "X=3\r\nXpos=7\r\n", FIELD(x), 0},
    {"AnySeparatorCharacter", "Y:12\r\n", FIELD(y), 12},
    {"LastValueWins", "Y=1\r\nY=2\r\n", FIELD(y), 2},
    {"LeadingBlanksAndSign", "Height=  -17px\r\n", FIELD(height), -17},
    {"NoDigitsReadZero", "Y=5\r\nY=abc\r\n", FIELD(y), 0},
    {"IntegersSaturateHigh", "X=99999999999\r\n", FIELD(x), INT32_MAX},
    {"IntegersSaturateLow", "X=-99999999999\r\n", FIELD(x), INT32_MIN},
    {"HexColour", "KeyColor=0xFF00FF\r\n", FIELD(keyColor), 0xFF00FF},
    {"DecimalColour", "KeyColor=16711935\r\n", FIELD(keyColor), 0xFF00FF},
    {"HexWithoutPrefixReadsZero", "KeyColor=FF00FF\r\n", FIELD(keyColor), 0},
    {"UpperCaseX", "KeyColor=0X00ff00\r\n", FIELD(keyColor), 0x00FF00},
    {"HexKeepsTheLow32Bits", "TextColor=0x1FF00FF00\r\n", FIELD(textColor), 0xFF00FF00},
    {"BlackBackground", "BKColor=0x000000\r\n", FIELD(bkColor), 0},
    {"BackgroundLeavesTheTextColour", "TextColor=0x123\r\nBKColor=0x000000\r\n", FIELD(textColor), 0x123},
    {"NegativeDecimalColour", "TextColor=-1\r\n", FIELD(textColor), 0xFFFFFFFF},
    {"TextPosIsAColour", "TextPos=0x10\r\n", FIELD(textPos), 16},
    {"BoldOne", "FontBold=1\r\n", FIELD(fontBold), 900},
    {"BoldZero", "FontBold=0\r\n", FIELD(fontBold), 400},
    {"BoldWeight", "FontBold=700\r\n", FIELD(fontBold), 700},
    {"FlagAboveZero", "ShowWindow=2\r\n", FIELD(showWindow), 1},
    {"FlagBelowZero", "ShowWindow=-1\r\n", FIELD(showWindow), 0},
    {"RegionOff", "Region=0\r\n", FIELD(region), 0},
    {"TextIdIsAFlag", "TextID=7\r\n", FIELD(textId), 1},
    {"TooltipIdBeforeTooltipText", "TTTextID=7\r\n", FIELD(ttTextId), 7},
    {"TooltipTextDoesNotTouchItsId", "TTText=Zoom\r\n", FIELD(ttTextId), -1},
    {"ItalicAutoScrollHorizon", "FontItalic=1\r\nAutoScroll=0\r\nHorizon=0\r\n",
     [](const CSkinItem &i) -> int64_t { return i.fontItalic * 100 + i.autoScroll * 10 + i.horizon; }, 100},
    {"FontSizeAndTransparent", "FontSize=9\r\nTransparent=3\r\n",
     [](const CSkinItem &i) -> int64_t { return i.fontSize * 10 + i.transparent; }, 93},
    {"KeysAreCaseSensitive", "x=5\r\nkeycolor=0x1\r\n",
     [](const CSkinItem &i) -> int64_t { return i.x + i.keyColor; }, 0xFF00FF},
    {"LastLineWithoutCrLfIsNotRead", "X=5", FIELD(x), 0},
    {"ZeroByteEndsTheLine", std::string("X=5\0" "9\r\n", 7), FIELD(x), 5},
    {"ACrInsideALineStays", "X=4\r5\r\n", FIELD(x), 4},
    {"CommentsAreSkipped", ";X=5\r\n\\X=6\r\nY=1\r\n", [](const CSkinItem &i) -> int64_t { return i.x * 10 + i.y; }, 1},
    {"LineFillingTheBufferThenTheRestOfIt", "TTText=" + kLong + "X=9\r\n", FIELD(x), 9},
    {"LineFillingTheBufferKeepsItsValue", "TTText=" + kLong + "X=9\r\n", FIELD(ttText.Length()), 1021},
};
#undef FIELD

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SkinValueTest, testing::ValuesIn(kValues),
                         [](const auto &info) { return std::string(info.param.name); });

// A header without keys is enough to create an item. The value table leans on these defaults:
// BKColor=0x000000 shows an effect only because bkColor starts at 0xFFFFFF.
TEST_F(SkinFileTest, ANewItemHasTheDefaults) {
  CSkinItem *item = Read("[Empty]\r\n").FindItem(u"Empty");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->imageFile.IsEmpty());
  EXPECT_TRUE(item->thumbFile.IsEmpty());
  EXPECT_TRUE(item->fontName.IsEmpty());
  EXPECT_TRUE(item->ttText.IsEmpty());
  EXPECT_EQ(item->x, 0);
  EXPECT_EQ(item->y, 0);
  EXPECT_EQ(item->width, 0);
  EXPECT_EQ(item->height, 0);
  EXPECT_EQ(item->horizon, 1);
  EXPECT_EQ(item->textColor, 0u);
  EXPECT_EQ(item->bkColor, 0xFFFFFFu);
  EXPECT_EQ(item->textPos, 0);
  EXPECT_EQ(item->transparent, 0);
  EXPECT_EQ(item->fontSize, 12);
  EXPECT_EQ(item->fontBold, 400);
  EXPECT_EQ(item->fontItalic, 0);
  EXPECT_EQ(item->textId, 0);
  EXPECT_EQ(item->showWindow, 1);
  EXPECT_EQ(item->region, 1);
  EXPECT_EQ(item->keyColor, 0xFF00FFu);
  EXPECT_EQ(item->ttTextId, -1);
  EXPECT_EQ(item->autoScroll, 1);
}

// Bytes 0x80 and 0x96 tell Windows-1252 from Latin-1: they become the euro sign and the en dash,
// not control characters. The blank at the end of the ImageFile line belongs to the value; only
// the CR LF is dropped.
TEST_F(SkinFileTest, TextValuesComeFromTheAnsiCodePage) {
  CSkinItem *item = Read("[B]\r\nImageFile=zoom in.bmp \r\nTTText=Caf\xE9 \x80 \x96\r\nFontName=Tahoma\r\n").FindItem(u"B");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->imageFile.str(), u"zoom in.bmp ");
  EXPECT_EQ(item->ttText.str(), u"Caf\u00e9 \u20ac \u2013");
  EXPECT_EQ(item->fontName.str(), u"Tahoma");
}

TEST_F(SkinFileTest, EveryKeyFillsItsField) {
  // Each key once, in the table's order, with a value that is not its
  // default; every field must have changed.
  const CSkinItem fresh;
  std::string lines = "[All]\r\n";
  for (const SkinKey &k : kSkinKeys) {
    // 2 differs from every numeric default (0, 12, 400, -1 and the two colours), but a flag would
    // turn it into 1, which may be its default already.
    std::string value = "2";
    if (k.kind == SkinValueKind::kText) value = "t";
    if (k.kind == SkinValueKind::kFlag) {
      // get_if gives null when the field is not a uint8_t, and the value is then "1". Otherwise
      // *flag is the member pointer, and the flag is flipped: default 1 gets "0", default 0 gets
      // "1".
      const auto *flag = std::get_if<uint8_t CSkinItem::*>(&k.field);
      value = flag && fresh.**flag == 1 ? "0" : "1";
    }
    lines += std::string(k.key) + "=" + value + "\r\n";
  }
  CSkinItem *item = Read(lines).FindItem(u"All");
  ASSERT_NE(item, nullptr);
  for (const SkinKey &k : kSkinKeys) {
    // The fields have different types, so visit picks the comparison for each member pointer. It
    // uses only ==, negated, which the text fields must therefore support too.
    const bool changed = std::visit([&](auto m) { return !(item->*m == fresh.*m); }, k.field);
    EXPECT_TRUE(changed) << k.key;
  }
}

TEST_F(SkinFileTest, SectionsAndFindingItems) {
  CSkinFile &s = Read(
      "X=1\r\n"  // before the first section: ignored
      "[ButtonViewZoomIn]\r\nX=10\r\n"
      "[ButtonViewZoomOut] \r\nX=20\r\n"
      "[ButtonViewZoomIn]\r\nX=30\r\nY=31\r\n"
      "[Tail]x\r\n");
  // Equal names are not merged, and a header with characters after "]" still opens an item. X=20
  // thus goes to an item of its own and does not overwrite the 10 before it.
  ASSERT_EQ(s.ItemCount(), 4);
  CSkinItem *in = s.FindItem(u"ButtonViewZoomIn");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->x, 10);  // the first of two equal sections
  EXPECT_EQ(in->y, 0);
  EXPECT_EQ(s.Item(2)->x, 30);  // the keys after the second go to it
  EXPECT_EQ(s.Item(2)->y, 31);
  EXPECT_EQ(s.FindItem(u"ButtonViewZoomOut"), nullptr);  // its header has a space after "]"
  EXPECT_EQ(s.FindItem(u"buttonviewzoomin"), nullptr);
  EXPECT_EQ(s.FindItem(u"Tail"), nullptr);
  // The brackets are stripped only when "]" ends the line; otherwise the whole line becomes the
  // name, and looking up "Tail" fails.
  EXPECT_EQ(s.Item(3)->name.str(), u"[Tail]x");
  EXPECT_EQ(s.Item(4), nullptr);
}

TEST_F(SkinFileTest, LoadResults) {
  // LF-only line ends never end a line: nothing is read.
  EXPECT_EQ(Read("[A]\nX=5\n").ItemCount(), 0);
  EXPECT_EQ(Read("").ItemCount(), 0);
  EXPECT_EQ(Read("X=1\r\nY=2\r\n").ItemCount(), 0);
  Read("[A]\r\n[B]\r\n");
  ASSERT_EQ(skin.ItemCount(), 2);
  // A file that does not open leaves the items; one that does replaces them.
  EXPECT_EQ(skin.Load(dir.Device("missing.txt").c_str()), 0);
  EXPECT_EQ(skin.Load(nullptr), 0);
  // MAX_PATH characters leave no room for the terminating zero in a buffer of MAX_PATH.
  const std::u16string tooLong(MAX_PATH, u'a');
  EXPECT_EQ(skin.Load(tooLong.c_str()), 0);
  EXPECT_EQ(skin.ItemCount(), 2);
  EXPECT_EQ(Read("[C]\r\n").ItemCount(), 1);
  skin.RemoveAll();
  EXPECT_EQ(skin.ItemCount(), 0);
}

struct LineCase {
  const char *name;
  std::string bytes;
  int size;
  // A finished line counts its characters plus the zero that replaces the CR: "ab\r\n" gives 3. A
  // full buffer gives its size, with no zero at the end.
  std::vector<int> results;      // of successive calls, ending with -1
  std::vector<std::string> lines;  // the buffer after each call but the last
};

class ReadLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, HandsOutLines) {
  const LineCase &c = GetParam();
  MemorySource source(c.bytes);
  // Filling with 'Z' makes the zeros expected after a short line prove that the call clears the
  // rest of the buffer.
  std::vector<char> buffer(size_t(c.size) + 1, 'Z');  // one guard byte past the size
  for (size_t i = 0; i < c.results.size(); ++i) {
    const int r = CSkinFile::ReadLineFrom(source, buffer.data(), c.size);
    EXPECT_EQ(r, c.results[i]) << "call " << i;
    if (i < c.lines.size()) {
      // The explicit length is needed because the buffer may hold zeros inside the line or have no
      // terminator at all.
      EXPECT_EQ(std::string(buffer.data(), size_t(c.size)), c.lines[i]) << "call " << i;
    }
    EXPECT_EQ(buffer[size_t(c.size)], 'Z') << "wrote past the size";
  }
}

// With size 4, "abc\r\n" fills the buffer with "abc\r" before the LF is seen, so the pair is not
// recognised. The next call starts with that LF and returns "\nd", a zero and the kept LF, with
// result 3.
const LineCase kLineCases[] = {
    {"CrLfEndsALine", "ab\r\ncd\r\n", 8, {3, 3, -1}, {std::string("ab\0\n\0\0\0\0", 8), std::string("cd\0\n\0\0\0\0", 8)}},
    {"UnfinishedLastLineIsLost", "ab\r\ncd", 8, {3, -1}, {std::string("ab\0\n\0\0\0\0", 8)}},
    {"FullBufferThenTheRest", "abcdefghij\r\n", 4, {4, 4, 3, -1},
     {"abcd", "efgh", std::string("ij\0\n", 4)}},
    {"CrWithoutLfStays", "a\rb\r\n", 8, {4, -1}, {std::string("a\rb\0\n\0\0\0", 8)}},
    {"CrInTheLastByteStaysAndLfStartsTheNext", "abc\r\nd\r\n", 4, {4, 3, -1}, {"abc\r", std::string("\nd\0\n", 4)}},
};

INSTANTIATE_TEST_SUITE_P(Buffers, ReadLineTest, testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs the parser on bytes from memory, with no scratch folder or path involved.
TEST(SkinFileMemory, LoadFromGivesWhatLoadGives) {
  MemorySource source("[A]\r\nX=3\r\n");
  CSkinFile skin;
  skin.LoadFrom(source);
  ASSERT_NE(skin.FindItem(u"A"), nullptr);
  EXPECT_EQ(skin.FindItem(u"A")->x, 3);
}

}  // namespace
