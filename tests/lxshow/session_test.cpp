// lxshow's session with the real component, without a desktop: the host
// window and view on the platform's screen, opens that fail while the
// previous picture stays, opens asked for during a load, the drag readout
// in the title, and thumbnails made on the worker's own handle while the
// window thread opens files (this runs under ThreadSanitizer too).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "component_loader.h"
#include "image.h"
#include "jpeg_writer.h"
#include "plat/host.h"
#include "screen_fingerprint.h"
#include "viewer_session.h"

namespace lxshow {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480;
constexpr int kHeight = 640;

class SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(plathost::InitScreen(kWidth, kHeight, 16));
    plathost::SetManualClock(true);
    // Pose as an executable of build/bin, where the plugins are.
    plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/lxshow"));
    component_ = new lxhost::Component;
    std::string error;
    ASSERT_TRUE(component_->Load(LX_BIN_DIR, &error)) << error;
    folder_ = ::testing::TempDir() + "lxshow_session_" + std::to_string(getpid());
    fs::create_directories(folder_);
    ASSERT_TRUE(pictures::WriteBmp(Path("a.bmp"), pictures::Scene(640, 480)));
    ASSERT_TRUE(pictures::WriteBmp(Path("c.bmp"), pictures::Scene(320, 240)));
    ASSERT_TRUE(pictures::WriteBmp(Path("e.bmp"), pictures::Scene(200, 300)));
    WriteText(Path("broken.jpg"), "this is not a JPEG file");
    WriteText(Path("notes.txt"), "nor is this a picture");
  }
  static void TearDownTestSuite() {
    delete component_;
    component_ = nullptr;
    fs::remove_all(folder_);
  }
  void TearDown() override { session_.reset(); }

  static std::string Path(const std::string &name) { return folder_ + "/" + name; }
  static void WriteText(const std::string &path, const char *text) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }

  void Start(const std::vector<std::string> &names, bool orient = true) {
    session_.reset();
    std::vector<std::string> paths;
    for (const std::string &n : names) paths.push_back(Path(n));
    ViewerSession::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.orient = orient;
    session_ = std::make_unique<ViewerSession>(component_->api(), paths, settings);
    std::string error;
    ASSERT_TRUE(session_->Start(&error)) << error;
    Settle();
  }

  // Pumps and lets the session act until nothing is left to do, as the
  // event loop does between two desktop events.
  void Settle() {
    for (int round = 0; round < 1000; ++round) {
      ASSERT_TRUE(plathost::PumpUntilIdle(20000));
      if (!session_->AfterPump() && !session_->Loading()) return;
    }
    FAIL() << "the session did not settle";
  }

  std::string Field(const std::string &name) const {
    const std::string fields = " " + session_->StatusFields() + " ";
    const size_t at = fields.find(" " + name + "=");
    if (at == std::string::npos) return "?";
    const size_t start = at + name.size() + 2;
    return fields.substr(start, fields.find(' ', start) - start);
  }
  bool TitleHas(const std::string &text) const { return session_->Title().find(text) != std::string::npos; }
  static uint64_t ScreenNow() {
    uint64_t fingerprint = 0;
    plathost::ReadScreenPixels(
        [&](const plathost::ScreenPixels &p) { fingerprint = ScreenFingerprint(p.top, p.width, p.height, p.pitch); });
    return fingerprint;
  }

  static lxhost::Component *component_;
  static std::string folder_;
  std::unique_ptr<ViewerSession> session_;
};

lxhost::Component *SessionTest::component_ = nullptr;
std::string SessionTest::folder_;

// A photo stored turned (EXIF orientation 8) is shown upright, unless
// lxshow was told --no-orient.
TEST_F(SessionTest, PhotosStandUprightUnlessToldNotTo) {
  pictures::JpegOptions options;
  options.exifOrientation = 8;
  ASSERT_TRUE(pictures::WriteJpeg(Path("left.jpg"), pictures::Scene(64, 48), options));
  Start({"left.jpg"});
  EXPECT_EQ(Field("width"), "48");
  EXPECT_EQ(Field("height"), "64");
  Start({"left.jpg"}, false);
  EXPECT_EQ(Field("width"), "64");
  EXPECT_EQ(Field("height"), "48");
}

// The view takes no tap while a slideshow picture loads; a stop asked for
// then is made again until the view takes it, so the slideshow ends for
// the component too and nothing more comes on screen.
TEST_F(SessionTest, ASlideshowStopAskedForDuringALoadLandsOnceThePictureIsIn) {
  Start({"a.bmp", "c.bmp"});
  session_->ToggleSlideshow();
  session_->ToggleSlideshow();  // its first picture is still loading: not yet
  EXPECT_EQ(Field("slideshow"), "1");
  Settle();
  EXPECT_EQ(Field("slideshow"), "0");
  EXPECT_EQ(Field("file"), "a.bmp");
  const uint64_t before = ScreenNow();
  plathost::AdvanceClock(10000);  // well past the slideshow's 4000 ms interval
  Settle();
  EXPECT_EQ(ScreenNow(), before);
}

TEST_F(SessionTest, AFailedOpenSaysWhyAndKeepsThePreviousPicture) {
  Start({"a.bmp", "broken.jpg", "notes.txt", "c.bmp"});
  ASSERT_EQ(Field("file"), "a.bmp");
  const std::vector<uint8_t> shown = plathost::ReadScreenRgb();

  // A damaged file and one of no picture format: the component lets go of
  // the picture when it takes the request, and lxshow brings it back.
  for (const char *bad : {"broken.jpg", "notes.txt"}) {
    session_->Step(+1);
    Settle();
    EXPECT_TRUE(TitleHas(std::string("cannot show ") + bad + ": ")) << session_->Title();
    EXPECT_EQ(Field("file"), "a.bmp");
    EXPECT_TRUE(plathost::ReadScreenRgb() == shown) << bad;
  }
  EXPECT_TRUE(TitleHas("not a picture the viewer can read")) << session_->Title();
  EXPECT_EQ(Field("index"), "3");

  session_->Step(+1);
  Settle();
  EXPECT_EQ(Field("file"), "c.bmp");
  EXPECT_FALSE(TitleHas("cannot show")) << session_->Title();
}

TEST_F(SessionTest, AFileDeletedWhileListedLeavesThePictureAsItWas) {
  ASSERT_TRUE(pictures::WriteBmp(Path("gone.bmp"), pictures::Scene(64, 64)));
  Start({"a.bmp", "gone.bmp"});
  session_->ZoomIn();
  Settle();
  const std::string zoom = Field("zoom");
  const std::vector<uint8_t> shown = plathost::ReadScreenRgb();
  fs::remove(Path("gone.bmp"));

  session_->Step(+1);
  Settle();
  EXPECT_TRUE(TitleHas("cannot show gone.bmp: the file is gone")) << session_->Title();
  EXPECT_EQ(Field("file"), "a.bmp");
  EXPECT_EQ(Field("zoom"), zoom);
  EXPECT_TRUE(plathost::ReadScreenRgb() == shown);
  EXPECT_EQ(Field("loads"), "1");  // the component was not asked

  session_->Step(-1);  // back onto the picture on screen: nothing to load
  Settle();
  EXPECT_EQ(Field("zoom"), zoom);
  EXPECT_EQ(Field("loads"), "1");
}

TEST_F(SessionTest, AnOpenAskedForDuringALoadRunsWhenTheLoadEnds) {
  Start({"a.bmp", "c.bmp", "e.bmp"});
  // Nothing is pumped between the two, so the first load cannot have
  // ended: the component drops the second request, and lxshow asks again.
  session_->Step(+1);
  session_->Step(+1);
  EXPECT_TRUE(session_->Loading());
  Settle();
  EXPECT_EQ(Field("file"), "e.bmp");
  EXPECT_EQ(Field("width"), "200");
  EXPECT_EQ(Field("loads"), "3");
  EXPECT_FALSE(TitleHas("cannot show")) << session_->Title();
}

TEST_F(SessionTest, TheDragReadoutShowsInTheTitleWhileTheStylusIsDown) {
  Start({"a.bmp"});
  session_->ZoomIn();
  session_->ZoomIn();
  Settle();
  const std::vector<uint8_t> before = plathost::ReadScreenRgb();
  session_->StylusDown(240, 320);
  Settle();
  session_->StylusMove(180, 320);
  Settle();
  EXPECT_TRUE(TitleHas("X: 60, Y: 0")) << session_->Title();
  session_->StylusUp(180, 320);
  Settle();
  EXPECT_FALSE(TitleHas("X: ")) << session_->Title();
  EXPECT_FALSE(plathost::ReadScreenRgb() == before);  // the picture moved
}

TEST_F(SessionTest, ThumbnailsAreMadeOffTheWindowThreadWhileItOpensFiles) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02d.bmp", i);
    ASSERT_TRUE(pictures::WriteBmp(Path(name), pictures::Scene(64 + 16 * i, 48 + 8 * i)));
    names.push_back(name);
  }
  names.push_back("broken.jpg");
  Start(names);
  session_->ToggleThumbnails();
  // The window thread opens one file after another while the worker makes
  // the thumbnails on its own handle.
  for (size_t i = 1; i < names.size(); ++i) {
    session_->Step(+1);
    Settle();
  }
  EXPECT_TRUE(TitleHas("cannot show broken.jpg")) << session_->Title();
  // The cells in sight fill in (the broken file's with a failure), then
  // those at the other end of the list once the cursor goes back there.
  auto filled = [&] { return Field("thumbnails_waiting") == "0"; };
  ASSERT_TRUE(plathost::PumpUntil(filled, 20000)) << session_->StatusFields();
  EXPECT_GE(std::stoi(Field("thumbnails")), 5);
  session_->OpenAt(0);
  Settle();
  ASSERT_TRUE(plathost::PumpUntil(filled, 20000)) << session_->StatusFields();
  EXPECT_GE(std::stoi(Field("thumbnails")), 11);
  session_->ToggleThumbnails();  // hidden again; the worker stays until the session goes
  Settle();
}

}  // namespace
}  // namespace lxshow
