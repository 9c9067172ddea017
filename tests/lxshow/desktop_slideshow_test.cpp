// lxshow's slideshow and transition demonstration on the virtual X server,
// against the real component: `e` chooses the transition, `s` starts the
// slideshow, which steps through the list with that transition, and a
// click or `s` ends it with the view back in place; `d` runs the
// demonstration of the current and the next picture until a key or a
// click ends it. What lxshow shows is known from the screen= fingerprint of
// its status lines and from its shot on exit, both compared with lxview's
// screenshots of the same states.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "desktop_fixture.h"

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kClickCentre = {"mousemove", "--window", "@W", "240", "320", "click", "1"};

class SlideshowTest : public DesktopTest {
 protected:
  // The fingerprints of every screen lxview records (every 10 ms of its
  // manual clock) while it runs 'args'.
  std::set<std::string> RecordedFingerprints(const std::string &name, std::vector<std::string> args) {
    const std::string dir = Path(name + "-frames");
    args.insert(args.begin(), Bin("lxview"));
    args.insert(args.end(), {"--record", dir, "--step", "10", "--out", dir + ".png"});
    EXPECT_EQ(RunProgram(args), 0) << name;
    std::set<std::string> fingerprints;
    for (const fs::directory_entry &frame : fs::directory_iterator(dir)) {
      Image image;
      if (ReadPng(frame.path().string(), &image)) fingerprints.insert(FingerprintOf(image));
    }
    return fingerprints;
  }
};

TEST_F(SlideshowTest, StepsToTheNextPictureWithTheChosenTransition) {
  // A small screen keeps lxview's recording of the transition cheap.
  const std::vector<std::string> files = {Path("a.bmp"), Path("c.bmp"), Path("e.bmp")};
  const std::string firstShown = LxviewFingerprint("step-a", {"slideshow", files[0], "--size", "240x320"});
  const std::string nextShown = LxviewFingerprint("step-c", {"slideshow", files[1], "--size", "240x320"});
  std::set<std::string> between =
      RecordedFingerprints("step-ace", {"slideshow", files[0], files[1], files[2], "--size", "240x320", "--effect", "3",
                                        "--interval", "300", "--do", "wait:600"});
  between.erase(firstShown);
  between.erase(nextShown);
  ASSERT_FALSE(between.empty()) << "lxview recorded no frame of the transition";

  Start(files, "", {"--size", "240x320", "--interval", "300"});
  ASSERT_EQ(Xdo({"key", "e", "e", "e"}), 0);
  Settle(3);
  EXPECT_EQ(status_["effect"], "3");
  EXPECT_NE(status_["title"].find("transition: slide up"), std::string::npos) << status_["title"];

  ASSERT_EQ(Xdo({"key", "s"}), 0);
  long transitionFrames = 0;
  Await([&](const Fields &f) {
    if (between.count(f.at("screen"))) ++transitionFrames;
    return f.at("screen") == nextShown;
  });
  EXPECT_EQ(status_["slideshow"], "1");
  EXPECT_NE(status_["title"].find("slideshow, transition: slide up"), std::string::npos) << status_["title"];
  // The window passed through frames of that transition on its way there.
  EXPECT_GE(transitionFrames, 1) << lxshow_.Transcript();
  Quit();
}

struct EndCase {
  const char *name;
  bool afterAStep;                              // the slideshow has brought its second picture in first
  std::vector<std::vector<std::string>> input;  // xdotool commands that start and end it
  long events;                                  // key presses and button presses and releases among them
};

void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class SlideshowEnd : public SlideshowTest, public ::testing::WithParamInterface<EndCase> {};

// The host's picture is zoomed in before the slideshow. When the slideshow
// ends on it, it is back as it was; when it ends on another picture,
// lxshow opens that one, fitted. The view keeps its zoom buttons hidden
// after a slideshow, so the reference is lxview's slideshow ended by a tap
// with that picture as the host's own.
TEST_P(SlideshowEnd, LeavesTheViewBackInPlace) {
  const EndCase &c = GetParam();
  const std::string shot = Path(std::string(c.name) + "-lxshow.png");
  const std::string nextShown = LxviewFingerprint("end-c", {"slideshow", Path("c.bmp"), "--size", "480x640"});
  Start({Path("a.bmp"), Path("c.bmp"), Path("e.bmp")}, shot, {"--interval", "300"});
  ASSERT_EQ(Xdo({"key", "plus"}), 0);
  Settle(1);
  if (c.afterAStep) {
    ASSERT_EQ(Xdo({"key", "s"}), 0);
    Await([&](const Fields &f) { return f.at("screen") == nextShown; });
  }
  for (const std::vector<std::string> &command : c.input) ASSERT_EQ(Xdo(command), 0);
  Await([&](const Fields &f) {
    return Number(f, "events") >= c.events && f.at("slideshow") == "0" && f.at("loading") == "0";
  });
  const std::string file = status_["file"];
  EXPECT_EQ(status_["title"].find("slideshow"), std::string::npos) << status_["title"];
  Quit();

  const std::string actions = file == "a.bmp" ? "in,tap:240:320" : "tap:240:320";
  ExpectShotMatches(shot, c.name,
                    {"slideshow", Path(file), "--open", Path(file), "--size", "480x640", "--do", actions});
}

INSTANTIATE_TEST_SUITE_P(Ends, SlideshowEnd,
                         ::testing::Values(EndCase{"click_after_a_step", true, {kClickCentre}, 4},
                                           EndCase{"s_after_a_step", true, {{"key", "s"}}, 3},
                                           // The second `s` comes while the first picture may still
                                           // load, when the view does not take a tap.
                                           EndCase{"s_at_once", false, {{"key", "s", "s"}}, 3}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

struct DemoCase {
  const char *name;
  std::vector<std::string> input;  // the xdotool command that ends the demonstration
  long events;
  const char *expectFile;  // lxview view shows it as lxshow does after the end
};

void PrintTo(const DemoCase &c, std::ostream *os) { *os << c.name; }

class DemoEnd : public DesktopTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoEnd, LeavesTheViewBackInPlace) {
  const DemoCase &c = GetParam();
  const std::string shot = Path(std::string(c.name) + "-lxshow.png");
  // Between its transitions the demonstration shows one picture alone,
  // unscaled in the top-left corner; a.bmp covers all that c.bmp does, so
  // with a.bmp in, the screen is what a demonstration's first frame with
  // a.bmp as its second picture is.
  const std::string currentIn =
      LxviewFingerprint("demo-a", {"effects", Path("c.bmp"), Path("a.bmp"), "--size", "480x640"});
  // Box out: a transition quick enough that the current picture is soon in.
  Start({Path("a.bmp"), Path("c.bmp")}, shot, {"--effect", "7"});
  ASSERT_EQ(Xdo({"key", "d"}), 0);
  Await([&](const Fields &f) { return f.at("demo") == "1" && f.at("screen") == currentIn; });
  EXPECT_NE(status_["title"].find("transition demonstration"), std::string::npos) << status_["title"];
  ASSERT_EQ(Xdo(c.input), 0);
  Await([&](const Fields &f) {
    return Number(f, "events") >= 1 + c.events && f.at("demo") == "0" && f.at("loading") == "0";
  });
  EXPECT_EQ(status_["file"], c.expectFile);
  Quit();
  ExpectShotMatches(shot, c.name, {"view", Path(c.expectFile), "--size", "480x640"});
}

INSTANTIATE_TEST_SUITE_P(Ends, DemoEnd,
                         ::testing::Values(DemoCase{"d_again", {"key", "d"}, 1, "a.bmp"},
                                           DemoCase{"click", kClickCentre, 2, "a.bmp"},
                                           DemoCase{"page_down", {"key", "Next"}, 1, "c.bmp"}),
                         [](const ::testing::TestParamInfo<DemoCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop_test
