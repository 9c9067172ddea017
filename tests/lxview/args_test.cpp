// lxview's command-line rules: what is accepted, and what is a usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args.h"

namespace lxview {
namespace {

// One item of each form goes in as a single string, and the checks walk the result by index, so
// position in the string must equal position in the vector. An action's numbers land in a, b and c
// in the order they are written.
TEST(LxviewArgs, ActionsParseInOrder) {
  std::vector<Action> actions;
  std::string error;
  ASSERT_TRUE(ParseActions(
      "in,out,one,cmd:in,cmd:one,rot:-90,drag:-3:12,dbltap,tap:5:6,wait:250,btn:out,hold:30:-4:500", &actions, &error));
  // Fatal on a mismatch, because the lines below index up to actions[11] and would read past the
  // end of a shorter vector.
  ASSERT_EQ(actions.size(), 12u);
  EXPECT_EQ(actions[0].kind, Action::kZoomIn);
  EXPECT_EQ(actions[1].kind, Action::kZoomOut);
  EXPECT_EQ(actions[2].kind, Action::kZoomOne);
  // The prefix changes the kind, not just the spelling: plain "in" gives kZoomIn, while "cmd:in"
  // gives kCommand with a number in a.
  EXPECT_EQ(actions[3].kind, Action::kCommand);
  EXPECT_EQ(actions[3].a, 4001);
  EXPECT_EQ(actions[4].a, 4003);
  EXPECT_EQ(actions[5].kind, Action::kRotate);
  EXPECT_EQ(actions[5].a, -90);
  EXPECT_EQ(actions[6].kind, Action::kDrag);
  EXPECT_EQ(actions[6].a, -3);
  EXPECT_EQ(actions[6].b, 12);
  EXPECT_EQ(actions[7].kind, Action::kDoubleTap);
  EXPECT_EQ(actions[8].kind, Action::kTap);
  EXPECT_EQ(actions[9].kind, Action::kWait);
  EXPECT_EQ(actions[9].a, 250);
  EXPECT_EQ(actions[10].kind, Action::kButton);
  EXPECT_EQ(actions[10].a, 4002);
  // btn: takes the same words as cmd: but has its own kind; "out" gives 4002 here, between the
  // 4001 of cmd:in and the 4003 of cmd:one.
  EXPECT_EQ(actions[11].kind, Action::kHold);
  EXPECT_EQ(actions[11].a, 30);
  // A negative second number is kept for hold; only its third is refused when negative, as
  // "hold:1:2:-1" among the bad items shows.
  EXPECT_EQ(actions[11].b, -4);
  EXPECT_EQ(actions[11].c, 500);
}

class BadAction : public ::testing::TestWithParam<const char *> {};

// The error string starts empty for each item, so the text found in it must come from this very
// call.
TEST_P(BadAction, IsRefused) {
  std::vector<Action> actions;
  std::string error;
  EXPECT_FALSE(ParseActions(GetParam(), &actions, &error));
  EXPECT_FALSE(error.empty());
}

// The items cover unknown words, an empty item at either end of the list ("in," and ",in"),
// missing, surplus or non-numeric arguments, and negative times. A sign alone is no fault: rot:-90
// and drag:-3:12 parse in the test above.
INSTANTIATE_TEST_SUITE_P(Items, BadAction,
                         ::testing::Values("zoom", "in,", "cmd:left", "rot:", "rot:9x", "drag:1", "drag:1:2:3",
                                           "wait:-5", "tap:a:b", "dbltap:1", ",in", "btn:zoom", "hold:1:2",
                                           "hold:1:2:-1"));


TEST(LxviewArgs, SizesRectanglesColoursAndBytes) {
  int w = 0, h = 0;
  EXPECT_TRUE(ParseSize("240x320", &w, &h));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
  // Both sides must be present and above zero, with nothing after the second; "5x5x5" fails for
  // its third part.
  for (const char *bad : {"240", "0x10", "10x0", "-1x5", "x5", "5x", "5x5x5", "ax5"}) {
    EXPECT_FALSE(ParseSize(bad, &w, &h)) << bad;
  }
  int x = 0, y = 0;
  // The order is x, y, width, height. The corner may be negative, but a zero width is refused
  // below.
  EXPECT_TRUE(ParseRect("-5,10,100,80", &x, &y, &w, &h));
  EXPECT_EQ(x, -5);
  EXPECT_EQ(h, 80);
  EXPECT_FALSE(ParseRect("1,2,3", &x, &y, &w, &h));
  EXPECT_FALSE(ParseRect("1,2,0,4", &x, &y, &w, &h));

  uint32_t colour = 0;
  EXPECT_TRUE(ParseColour("0x204080", &colour));
  EXPECT_EQ(colour, 0x204080u);
  EXPECT_TRUE(ParseColour("255", &colour));
  EXPECT_EQ(colour, 255u);
  // 0x1000000 is one more than 0xFFFFFF, the largest value that fits in 24 bits.
  EXPECT_FALSE(ParseColour("0x1000000", &colour));
  EXPECT_FALSE(ParseColour("0xGG", &colour));

  uint64_t bytes = 0;
  EXPECT_TRUE(ParseBytes("33554432", &bytes));
  EXPECT_EQ(bytes, 33554432u);
  EXPECT_TRUE(ParseBytes("64M", &bytes));
  // The M suffix multiplies by 2^20, so 64M is 67108864. A suffix with no number before it, or an
  // unknown one, is refused.
  EXPECT_EQ(bytes, 64u << 20);
  EXPECT_FALSE(ParseBytes("M", &bytes));
  EXPECT_FALSE(ParseBytes("12Q", &bytes));
}

// argv built from a list of words.
Parsed Parse(std::vector<std::string> words, Options *o, std::string *error) {
  // The pointers refer to the strings in words, which is taken by value so they are writable and
  // live until the call returns. Only argc marks the end, as no null pointer is appended.
  std::vector<char *> argv;
  static std::string program = "lxview";
  argv.push_back(program.data());
  for (std::string &w : words) argv.push_back(w.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(LxviewArgs, CommandLines) {
  Options o;
  std::string error;
  ASSERT_EQ(Parse({"view", "a.bmp", "--size", "320x240", "--view", "10,20,100,50", "--color", "0x0000FF",
                   "--memory", "32M", "--do", "in,rot:90", "--registry", "s.reg", "--out", "shot.png"},
                  &o, &error),
            Parsed::kRun)
      << error;
  EXPECT_EQ(o.command, "view");
  ASSERT_EQ(o.files.size(), 1u);
  EXPECT_EQ(o.width, 320);
  // The third number of --view, following the same x, y, width, height order as ParseRect.
  EXPECT_EQ(o.viewWidth, 100);
  EXPECT_EQ(o.colour, 0xFFu);
  EXPECT_EQ(o.memory, 32u << 20);
  EXPECT_EQ(o.actions.size(), 2u);
  EXPECT_EQ(o.registry, "s.reg");
  EXPECT_EQ(o.out, "shot.png");
  EXPECT_FALSE(o.orient);
  // --orient is a flag every command takes, anywhere on the line.
  for (std::vector<std::string> line : std::vector<std::vector<std::string>>{
           {"thumb", "--orient", "a.jpg", "--size", "10x10", "--out", "t.png"},
           {"info", "a.jpg", "--orient"},
           {"view", "a.jpg", "--orient", "--out", "s.png"}}) {
    // Fresh options for each line, so a flag set by one line cannot make the next one pass.
    Options flagged;
    error.clear();
    ASSERT_EQ(Parse(line, &flagged, &error), Parsed::kRun) << error;
    EXPECT_TRUE(flagged.orient) << line[0];
    // Shows that --orient does not swallow the word after it: in the thumb line that word is
    // a.jpg, which must still count as the file.
    EXPECT_EQ(flagged.files.size(), 1u) << line[0];
  }

  // --opt=value, options before the file, "-" for standard output, and
  // repeated band shots.
  Options eq;
  ASSERT_EQ(Parse({"view", "--size=240x320", "p.bmp", "--out=-", "--band-shot=1:a.png", "--band-shot", "5:b.png"},
                  &eq, &error),
            Parsed::kRun)
      << error;
  EXPECT_EQ(eq.files, std::vector<std::string>{"p.bmp"});
  EXPECT_EQ(eq.height, 320);
  EXPECT_EQ(eq.out, "-");
  // Repeating --band-shot adds to the list in the order given, whichever of the two spellings is
  // used.
  ASSERT_EQ(eq.bandShots.size(), 2u);
  EXPECT_EQ(eq.bandShots[1].band, 5);
  EXPECT_EQ(eq.bandShots[1].path, "b.png");

  // The slideshow's and the recording's options.
  Options show;
  ASSERT_EQ(Parse({"slideshow", "a.bmp", "b.jpg", "--open", "h.gif", "--first=1", "--effect", "12", "--interval", "0",
                   "--record", "frames", "--animation", "a.png", "--step", "250", "--out", "s.png"},
                  &show, &error),
            Parsed::kRun)
      << error;
  // The --open picture is kept apart from the listed files, so h.gif does not appear here.
  EXPECT_EQ(show.files, (std::vector<std::string>{"a.bmp", "b.jpg"}));
  EXPECT_EQ(show.open, "h.gif");
  EXPECT_EQ(show.first, 1);
  EXPECT_EQ(show.effect, 12);
  // An interval of 0 is a valid request, so a separate flag tells it from an option that was not
  // given; the plain line below leaves the flag false.
  EXPECT_TRUE(show.haveInterval);
  EXPECT_EQ(show.interval, 0);
  EXPECT_EQ(show.record, "frames");
  EXPECT_EQ(show.animation, "a.png");
  EXPECT_EQ(show.step, 250);
  Options plain;
  ASSERT_EQ(Parse({"effects", "a.bmp", "b.bmp", "--out", "e.png"}, &plain, &error), Parsed::kRun) << error;
  EXPECT_FALSE(plain.haveInterval);
  EXPECT_EQ(plain.step, 10);
  Options recorded;
  ASSERT_EQ(Parse({"view", "p.bmp", "--record", "frames", "--step=250", "--out", "p.png"}, &recorded, &error),
            Parsed::kRun)
      << error;
  EXPECT_EQ(recorded.record, "frames");
  EXPECT_EQ(recorded.step, 250);

  // Each line breaks one rule: no command or an unknown one, an option ahead of the command, a
  // missing or empty value, an unknown option, a value out of range, or an option belonging to
  // another command. For example, effects refuses the --open and --interval that slideshow takes,
  // and band 0 is refused where band 1 is accepted above.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {},
           {"effects", "a.bmp", "b.bmp", "--open", "c.bmp"},
           {"effects", "a.bmp", "b.bmp", "--interval", "100"},
           {"slideshow", "a.bmp", "--step", "0"},
           {"slideshow", "a.bmp", "--first", "one"},
           {"show", "a.bmp"},
           {"--size", "1x1", "view", "a.bmp"},
           {"view", "a.bmp", "--out"},
           {"view", "a.bmp", "--out="},
           {"view", "a.bmp", "--frobnicate"},
           {"info", "a.bmp", "--out", "x.png"},
           {"thumb", "a.bmp", "--do", "in"},
           {"view", "a.bmp", "--size", "big"},
           {"view", "a.bmp", "--size=big"},
           {"view", "a.bmp", "--do", "spin"},
           {"view", "a.bmp", "--band-shot", "0:x.png"},
           {"view", "a.bmp", "--step", "0"},
           {"view", "a.bmp", "--record="},
           {"thumb", "a.bmp", "--record", "frames"},
       }) {
    Options other;
    error.clear();
    // The guard is for the first line, which has no words: back() on an empty vector is undefined.
    EXPECT_EQ(Parse(bad, &other, &error), Parsed::kUsageError) << (bad.empty() ? "" : bad.back());
    EXPECT_FALSE(error.empty());
  }
}

TEST(LxviewArgs, HelpAndVersion) {
  struct Row {
    std::vector<std::string> words;
    Parsed parsed;
    const char *command;  // whose usage is asked for
  };
  // Help may be asked for before a command, after it or behind other options, and the command
  // named on the line is kept so that its own usage can be shown. With none named, the command
  // stays empty.
  for (const Row &row : {Row{{"--help"}, Parsed::kHelp, ""}, Row{{"-h"}, Parsed::kHelp, ""},
                         Row{{"help"}, Parsed::kHelp, ""}, Row{{"help", "thumb"}, Parsed::kHelp, "thumb"},
                         Row{{"view", "--help"}, Parsed::kHelp, "view"}, Row{{"info", "-h"}, Parsed::kHelp, "info"},
                         Row{{"view", "a.bmp", "--do", "in", "--help"}, Parsed::kHelp, "view"},
                         Row{{"--version"}, Parsed::kVersion, ""}}) {
    Options o;
    std::string error;
    EXPECT_EQ(Parse(row.words, &o, &error), row.parsed) << row.words.back();
    EXPECT_EQ(o.command, row.command);
  }
  // Each command's usage lists what it takes, and only that.
  EXPECT_NE(Usage("view").find("--band-shot"), std::string::npos);
  EXPECT_NE(Usage("view").find("dbltap"), std::string::npos);
  // Agrees with the command line rules above, where info with --out is a usage error.
  EXPECT_EQ(Usage("info").find("--out"), std::string::npos);
  // The general usage must name each entry of Commands(), so a command added to that table but
  // left out of the text fails here.
  for (const CommandSpec &c : Commands()) EXPECT_NE(Usage("").find(c.name), std::string::npos);
}

}  // namespace
}  // namespace lxview
