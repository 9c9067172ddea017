// lxshow's rules that need no window: the command line, the list a folder
// expands to, the thumbnail fit and the title's texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "options.h"
#include "picture_list.h"
#include "thumb_worker.h"
#include "titles.h"

namespace lxshow {
namespace {

namespace fs = std::filesystem;

// Puts a program name in front, as main would receive it. The array has no closing null pointer,
// so ParseOptions has to go by the count.
bool Parse(std::vector<const char *> args, Options *o, std::string *error) {
  args.insert(args.begin(), "lxshow");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(LxshowOptions, DefaultsAndEveryOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"pics"}, &o, &error)) << error;
  EXPECT_EQ(o.width, 480);
  EXPECT_EQ(o.height, 640);
  EXPECT_EQ(o.scale, 0);
  EXPECT_TRUE(o.orient);  // photos upright unless told otherwise
  // Assigning a fresh Options and passing its address clears what the previous parse left, so an
  // old value cannot satisfy a check.
  ASSERT_TRUE(Parse({"--no-orient", "pics"}, &(o = Options()), &error)) << error;
  EXPECT_FALSE(o.orient);
  // Mixes both ways to give a value, "--size 240x320" and "--scale=3". After "--" even a name that
  // starts with dashes is an input.
  ASSERT_TRUE(
      Parse({"--size", "240x320", "--scale=3", "--effect", "12", "--interval=1500", "--shot-on-exit", "s.png",
             "--status", "--quit-when-settled", "--fullscreen", "--thumbnails", "a.jpg", "--", "--odd-name.bmp"},
            &(o = Options()), &error))
      << error;
  EXPECT_EQ(o.width, 240);
  EXPECT_EQ(o.height, 320);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.effect, 12);
  EXPECT_EQ(o.interval, 1500);
  EXPECT_EQ(o.shotOnExit, "s.png");
  EXPECT_TRUE(o.status && o.quitWhenSettled && o.fullscreen && o.thumbnails);
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.jpg", "--odd-name.bmp"}));
  // Help is accepted without any input, which is otherwise an error.
  ASSERT_TRUE(Parse({"--help"}, &(o = Options()), &error));
  EXPECT_TRUE(o.help);
}

// Each parameter is one command line without the program name.
class BadCommandLine : public ::testing::TestWithParam<std::vector<const char *>> {};

TEST_P(BadCommandLine, IsAUsageError) {
  Options o;
  std::string error;
  EXPECT_FALSE(Parse(GetParam(), &o, &error));
  EXPECT_FALSE(error.empty());
}

// In order: no arguments, no input, a size without a height, a zero width, a zero scale, an effect
// past 12, a value that is no number, a missing value, a value given to a plain switch, an unknown
// option, and another switch with a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(std::vector<const char *>{}, std::vector<const char *>{"--status"},
                      std::vector<const char *>{"--size", "480", "a"}, std::vector<const char *>{"--size=0x5", "a"},
                      std::vector<const char *>{"--scale", "0", "a"}, std::vector<const char *>{"--effect=13", "a"},
                      std::vector<const char *>{"--interval", "fast", "a"}, std::vector<const char *>{"a", "--scale"},
                      std::vector<const char *>{"--status=1", "a"}, std::vector<const char *>{"--what", "a"},
                      std::vector<const char *>{"--no-orient=1", "a"}));

class PictureFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = ::testing::TempDir() + "lxshow_list_" + std::to_string(getpid());
    fs::create_directories(folder_ + "/sub.jpg");  // a folder with a picture's name
    // The files stay empty, so the choice can rest only on their names. They are made out of order
    // to give the sorting something to do.
    for (const char *name : {"b.JPG", "a.bmp", "c.TiFf", "notes.txt", ".hidden.png", "d.gif", "e.png", "f.tif",
                             "g.jpeg", "h.pcx", "noext"}) {
      std::FILE *f = std::fopen((folder_ + "/" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string folder_;
};

// Of the eleven files seven remain: notes.txt, .hidden.png, h.pcx and noext drop out, and so does
// the folder sub.jpg.
TEST_F(PictureFolder, ExpandsToItsPicturesSortedByName) {
  PictureList list = ExpandInputs({folder_});
  std::vector<std::string> names;
  for (const std::string &p : list.paths) {
    EXPECT_EQ(p[0], '/') << p;
    names.push_back(FileNameOf(p));
  }
  // Byte order: upper case before lower case.
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "b.JPG", "c.TiFf", "d.gif", "e.png", "f.tif", "g.jpeg"}));
  EXPECT_TRUE(list.notes.empty());
}

TEST_F(PictureFolder, FilesAreKeptAsGivenAndMissingOnesAreNoted) {
  fs::create_directories(folder_ + "/empty");
  // A folder would skip notes.txt, but a file named directly is kept whatever its extension.
  PictureList list = ExpandInputs({folder_ + "/notes.txt", folder_ + "/missing.jpg", folder_ + "/empty"});
  ASSERT_EQ(list.paths.size(), 1u);
  EXPECT_EQ(FileNameOf(list.paths[0]), "notes.txt");
  // The notes follow the order of the inputs: the missing file first, then the empty folder.
  ASSERT_EQ(list.notes.size(), 2u);
  EXPECT_NE(list.notes[0].find("no such file"), std::string::npos);
  EXPECT_NE(list.notes[1].find("no pictures"), std::string::npos);
}

TEST(LxshowThumbnails, FitKeepsProportionsAndNeverEnlarges) {
  struct Case {
    int w, h, boxW, boxH, wantW, wantH;
  };
  // For 480x640 the height is the limit: 480 * 54 / 640 = 40.5, cut to 40. For 10000x10 the height
  // would come to 0 and is raised to 1. An unknown size of 0x0 gets the whole box. The last case
  // needs products beyond 32 bits, such as 2000000000 * 54.
  for (const Case &c :
       {Case{640, 480, 72, 54, 72, 54}, Case{480, 640, 72, 54, 40, 54}, Case{17, 13, 72, 54, 17, 13},
        Case{10000, 10, 72, 54, 72, 1}, Case{0, 0, 72, 54, 72, 54}, Case{2000000000, 1999999999, 72, 54, 54, 54}}) {
    int w = 0, h = 0;
    FitThumbnail(c.w, c.h, c.boxW, c.boxH, &w, &h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
}

TEST(LxshowTitles, ReasonsEffectsAndTheTitle) {
  EXPECT_EQ(ReasonOf(0x80000005u), "not a picture the viewer can read");
  // Two different codes may share one reason, while an unknown code falls back to its hexadecimal
  // value.
  EXPECT_EQ(ReasonOf(5119u), ReasonOf(0x8007000Eu));
  EXPECT_EQ(ReasonOf(0x12345678u), "error 0x12345678");
  EXPECT_STREQ(EffectName(0), "none");
  EXPECT_STREQ(EffectName(8), "spiral in");
  // Effect 13 has a name although the command line accepts no more than 12.
  EXPECT_STREQ(EffectName(13), "wipe down");

  TitleState t;
  t.name = "a.bmp";
  t.width = 640;
  t.height = 480;
  t.zoom = 75;
  t.position = 2;
  t.count = 3;
  // Parts that are empty or switched off leave no text and no separator behind.
  EXPECT_EQ(ComposeTitle(t), "a.bmp  640\u00D7480  75%  [2/3]");
  t.message = "cannot show b.jpg: the file is gone";
  t.showEffect = true;
  t.effect = 9;
  t.readout = "X: 4, Y: -2";
  EXPECT_EQ(ComposeTitle(t),
            "cannot show b.jpg: the file is gone \u2014 a.bmp  640\u00D7480  75%  [2/3]  transition: spiral out  "
            "X: 4, Y: -2");
  t.message.clear();
  t.readout.clear();
  // In the demonstration effect 0 is shown as "wipe down", not as "none".
  t.effectDemo = true;
  t.effect = 0;
  EXPECT_EQ(ComposeTitle(t), "a.bmp  640\u00D7480  75%  [2/3]  transition demonstration, transition: wipe down");
  EXPECT_EQ(ComposeTitle(TitleState{}), "lxshow");
  // The last character is a surrogate pair in UTF-16 and must be joined into one four-byte
  // sequence.
  EXPECT_EQ(Utf8Of(u"X: 3, \u00E9\U0001F600"), "X: 3, \u00E9\U0001F600");
  EXPECT_EQ(Utf8Of(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

}  // namespace
}  // namespace lxshow
