// CJpegPhoto with a scripted codec: decode scale, progress messages, failure
// results, detail mode, thumbnails and file information.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_jpeg_codec.h"
#include "formats/jpeg_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"
#include "scaling/rgb565_convert.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// ----------------------------------------------------------- scale choice

struct ScaleCase {
  const char *name;
  uint32_t w, h;
  int32_t colourType;
  uint64_t available;
  uint32_t result;
  int32_t divisor;
  // Defaults to 0, so rows that leave it out describe a picture that needs only its planes. Unlike
  // the planes, this amount does not shrink as the divisor grows.
  uint64_t working = 0;  // needed beyond the planes at every divisor
};

class ScaleChoice : public testing::TestWithParam<ScaleCase> {};

// The divisor starts at -1, which no row expects, so a successful call that forgot to write it
// would fail here. On an error result only the code is compared; the 0 in those rows is a filler
// and says nothing about what ChooseScale leaves in the divisor.
TEST_P(ScaleChoice, LeavesTheReserveFree) {
  const ScaleCase &c = GetParam();
  int32_t divisor = -1;
  EXPECT_EQ(CJpegPhoto::ChooseScale(c.w, c.h, c.colourType, c.available, &divisor, c.working), c.result);
  if (c.result == LX_OK) {
    EXPECT_EQ(divisor, c.divisor);
  }
}

// The first two rows show the trade. Halving both sides quarters the need: 90,000,000 becomes
// 22,500,000 at 1/2 and 5,625,000 at 1/4. With 64 MiB available and 24 MiB held back, 41,943,040
// bytes remain, so 1/2 fits. With 32 MiB only 8,388,608 remain, so 1/2 is too large and 1/4 is
// taken.
INSTANTIATE_TEST_SUITE_P(
    JpegPhoto, ScaleChoice,
    testing::Values(
        // need = 5000 x 3000 x 4 x 1.5 = 90,000,000
        ScaleCase{"Camera420At64MiBHalves", 4000, 3000, 3, 64 * kMiB, LX_OK, 2},
        ScaleCase{"Camera420At32MiBQuarters", 4000, 3000, 3, 32 * kMiB, LX_OK, 4},
        ScaleCase{"VgaAt30MiBFull", 640, 480, 3, 30 * kMiB, LX_OK, 1},
        ScaleCase{"VgaAt1MiBOutOfMemory", 640, 480, 3, 1 * kMiB, LX_E_MEMORY, 0},
        // Exactly 24 MiB leaves a 23 MiB reserve, not a collapse to 2 x 2.
        ScaleCase{"VgaAtExactly24MiBFull", 640, 480, 3, 24 * kMiB, LX_OK, 1},
        ScaleCase{"JustBelow2MiBOutOfMemory", 64, 64, 3, 2 * kMiB - 1, LX_E_MEMORY, 0},
        ScaleCase{"At2MiBStillDecodes", 64, 64, 3, 2 * kMiB, LX_OK, 1},
        ScaleCase{"ColourType4Unsupported", 640, 480, 4, 64 * kMiB, LX_E_KIND, 0},
        ScaleCase{"Type444Estimate", 2500, 1000, 0, 32 * kMiB, LX_OK, 2},
        // A header-only 16000 x 12000 file: 64-bit estimate, no wrap to 0.
        ScaleCase{"Huge420At64MiB", 16000, 12000, 3, 64 * kMiB, LX_OK, 8},
        ScaleCase{"Huge444At32MiB", 30000, 30000, 34, 32 * kMiB, LX_OK, 64},
        ScaleCase{"AbsurdSideOutOfMemory", 1u << 21, 16, 3, 64 * kMiB, LX_E_MEMORY, 0},
        // A progressive 4224 x 3168 4:2:2 photograph: its coefficient
        // buffers take 53,526,528 bytes at every divisor, beside a need of
        // 6336 x 3168 x 4 x 1.5 = 120,434,688 for the planes.
        ScaleCase{"Progressive422At64MiBCannotFit", 4224, 3168, 1, 64 * kMiB, LX_E_MEMORY, 0, 53526528},
        ScaleCase{"Progressive422At32MiBCannotFit", 4224, 3168, 1, 32 * kMiB, LX_E_MEMORY, 0, 53526528},
        // 96 MiB: 53.5 + 30.1 MB at 1/2 leaves less than the reserve, 1/4 fits.
        ScaleCase{"Progressive422At96MiBQuarters", 4224, 3168, 1, 96 * kMiB, LX_OK, 4, 53526528},
        ScaleCase{"Progressive422At128MiBHalves", 4224, 3168, 1, 128 * kMiB, LX_OK, 2, 53526528},
        // Without the buffers the same picture halves at 64 MiB.
        ScaleCase{"Sequential422At64MiBHalves", 4224, 3168, 1, 64 * kMiB, LX_OK, 2, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Above 24 MiB the reserve is a flat 24 MiB. At or below it, the reserve is the whole MiB count
// less one, so 10.5 MiB counts as 10 and gives 9. The last two lines guard the bottom end: one
// whole MiB gives 0, and so does nothing at all, where an unsigned 0 - 1 would wrap to a huge
// reserve.
TEST(JpegPhoto, ReserveIs24MiBOrWholeMiBLessOne) {
  EXPECT_EQ(CJpegPhoto::Reserve(64 * kMiB), 24 * kMiB);
  EXPECT_EQ(CJpegPhoto::Reserve(25 * kMiB), 24 * kMiB);
  EXPECT_EQ(CJpegPhoto::Reserve(24 * kMiB), 23 * kMiB);
  EXPECT_EQ(CJpegPhoto::Reserve(10 * kMiB + kMiB / 2), 9 * kMiB);
  EXPECT_EQ(CJpegPhoto::Reserve(kMiB + 5), 0u);
  EXPECT_EQ(CJpegPhoto::Reserve(0), 0u);
}

// The division rounds up first and the result is then made even: 1001 / 2 is 500.5, then 501, then
// 502. Divisor 1 still rounds, so 751 becomes 752, which is why a decoded size can exceed the size
// in the file.
TEST(JpegPhoto, ReducedSizeIsCeilRoundedToEven) {
  EXPECT_EQ(CJpegPhoto::ReducedSize(1001, 2), 502);
  EXPECT_EQ(CJpegPhoto::ReducedSize(4000, 2), 2000);
  EXPECT_EQ(CJpegPhoto::ReducedSize(3000, 4), 750);
  EXPECT_EQ(CJpegPhoto::ReducedSize(751, 1), 752);
  EXPECT_EQ(CJpegPhoto::ReducedSize(9, 8), 2);
}

// memoryDivisor is a lower bound for the result: a thumbnail may be decoded smaller than memory
// demands, but not larger.
struct ThumbDivisorCase {
  const char *name;
  int32_t w, h, wantW, wantH, memoryDivisor, divisor;
};
class ThumbDivisor : public testing::TestWithParam<ThumbDivisorCase> {};
TEST_P(ThumbDivisor, LargestThatStillCoversTheRequest) {
  const ThumbDivisorCase &c = GetParam();
  EXPECT_EQ(CJpegPhoto::ThumbnailDivisor(c.w, c.h, c.wantW, c.wantH, c.memoryDivisor), c.divisor);
}
// For 800 x 600 the picture is five times as large, so 1/4 (1000 x 750) covers the request and 1/8
// (500 x 375) does not. The 160 x 120 request would be covered at 1/16 too, yet 8 is expected: a
// larger divisor comes only from the memory divisor, as in the fourth row. In the last row the
// width alone decides, since 1/2 gives 2000 columns for a request of 3000.
INSTANTIATE_TEST_SUITE_P(JpegPhoto, ThumbDivisor,
                         testing::Values(ThumbDivisorCase{"CameraTo160x120", 4000, 3000, 160, 120, 1, 8},
                                         ThumbDivisorCase{"CameraTo800x600", 4000, 3000, 800, 600, 1, 4},
                                         ThumbDivisorCase{"SameSizeStaysFull", 640, 480, 640, 480, 1, 1},
                                         ThumbDivisorCase{"NeverBelowMemoryDivisor", 4000, 3000, 160, 120, 16, 16},
                                         ThumbDivisorCase{"WideRequestLimits", 4000, 3000, 3000, 100, 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// --------------------------------------------------------- detail region

struct RegionCase {
  const char *name;
  int32_t sx, sy, bw, bh, w, h;
  RECT region;
};
class RegionChoice : public testing::TestWithParam<RegionCase> {};
// The region is four buffers wide and high, centred on the visible part. For the first row that is
// 960 x 720 with its left edge at 1000 + 120 - 480 = 640 and its top at 800 + 90 - 360 = 530.
TEST_P(RegionChoice, FourByFourBuffersAroundTheVisiblePart) {
  const RegionCase &c = GetParam();
  const RECT r = CJpegPhoto::ChooseRegion(c.sx, c.sy, c.bw, c.bh, c.w, c.h);
  EXPECT_EQ(r.left, c.region.left);
  EXPECT_EQ(r.top, c.region.top);
  EXPECT_EQ(r.right, c.region.right);
  EXPECT_EQ(r.bottom, c.region.bottom);
}
// The two clamps differ. At the top left the start moves from -360 up to 0 and the full 960 x 720
// is kept. At the bottom right the start stays at 3540, 2630 and the far edges are cut to the
// picture, leaving 460 x 370.
INSTANTIATE_TEST_SUITE_P(
    JpegPhoto, RegionChoice,
    testing::Values(RegionCase{"Centre", 1000, 800, 240, 180, 4000, 3000, {640, 530, 1600, 1250}},
                    RegionCase{"TopLeftClamps", 0, 0, 240, 180, 4000, 3000, {0, 0, 960, 720}},
                    RegionCase{"BottomRightClamps", 3900, 2900, 240, 180, 4000, 3000, {3540, 2630, 4000, 3000}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------- photo objects

struct Redraw {
  WPARAM reason;
  RECT rect;
};
// One log shared by the tests of this process, because a window procedure has no fixture to write
// to. It has to be cleared before counting messages.
std::vector<Redraw> &Redraws() {
  static std::vector<Redraw> log;
  return log;
}
// The rectangle is copied out while the message is being handled, so the log does not depend on
// how long the sender keeps it.
LRESULT RecordingView(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PHOTO_REDRAW) {
    Redraws().push_back({wp, *reinterpret_cast<const RECT *>(lp)});
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

// A photo on the scripted codec whose view has a fixed client size.
class TestPhoto : public CJpegPhoto {
 public:
  TestPhoto(HWND view, int cw, int ch) : CJpegPhoto(view, fake::Entries()), cw_(cw), ch_(ch) {
    // sizeof counts the terminating zero of the literal, so path ends up terminated.
    std::memcpy(path, u"x.jpg", sizeof(u"x.jpg"));
  }

 protected:
  // Replaces the window's real client area, so a test can lay out for 240 x 180 while the host
  // window stays 240 x 320.
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }

 private:
  int cw_, ch_;
};

class JpegPhotoTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    view_ = plathost::CreateHostWindow(0, 0, 240, 320, u"view", &RecordingView);
    ASSERT_NE(view_, nullptr);
    Redraws().clear();
    plathost::SetSimulatedMemory(64 * kMiB);
  }
  // The photo goes first: its decoder must be gone before the count is checked, and its view must
  // still exist while it is destroyed.
  void TearDown() override {
    photo_.reset();
    EXPECT_EQ(fake::Recorded().liveDecoders, 0) << "a decoder outlived its photo";
    plathost::SetSimulatedMemory(0);
    // TearDown also runs when an assertion in SetUp failed, and then there may be no window to
    // destroy.
    if (view_) DestroyWindow(view_);
  }
  // The script is installed before the photo is built on it. Each call replaces the photo, so a
  // reference from an earlier call dangles afterwards. The old photo is destroyed only once the
  // new one exists, so close it first when decoders are being counted. Simulated memory is left as
  // it was.
  TestPhoto &Photo(const fake::Script &script, int cw = 240, int ch = 320) {
    fake::Reset(script);
    photo_ = std::make_unique<TestPhoto>(view_, cw, ch);
    return *photo_;
  }
  // Rows are DisplayRowLength() bytes apart, which need not be twice the width; each pixel is two
  // bytes, low byte first.
  uint16_t DisplayPixel(int x, int y) const {
    const uint8_t *row = photo_->displayBuffer.get() + size_t(y) * photo_->DisplayRowLength();
    return uint16_t(row[2 * x] | row[2 * x + 1] << 8);
  }

  HWND view_ = nullptr;
  std::unique_ptr<TestPhoto> photo_;
};

TEST_F(JpegPhotoTest, CameraPictureDecodesReducedAndReportsItsFullSize) {
  fake::Script s;
  s.width = 4000;
  s.height = 3000;
  TestPhoto &p = Photo(s);
  ASSERT_EQ(p.Decode(), LX_OK);
  EXPECT_EQ(p.scale, 2);
  EXPECT_TRUE(p.IsReduced());
  EXPECT_EQ(p.width, 2000u);
  EXPECT_EQ(p.height, 1500u);
  EXPECT_EQ(p.GetWidth(), 4000);
  EXPECT_EQ(p.GetHeight(), 3000);
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_EQ(fake::Recorded().LastSet(kZrJpegScale), 2);
  // The codec is told what remains after the reserve: 64 MiB - 24 MiB = 40 MiB.
  EXPECT_EQ(fake::Recorded().LastSet(kZrJpegMemory), int64_t(40 * kMiB));
  // Planes are 16-aligned, each stride its column count.
  EXPECT_EQ(p.picturePlanes.stride[0], 2000);
  EXPECT_EQ(p.picturePlanes.stride[1], 1000);
  // A one-step decode has no bands to report, so the finished picture is the single message.
  ASSERT_EQ(Redraws().size(), 1u);
  EXPECT_EQ(Redraws()[0].reason, 1u);
  p.Close();
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
}

TEST_F(JpegPhotoTest, OddSizeReportsTheFileSize) {
  fake::Script s;
  s.width = 1001;
  s.height = 751;
  plathost::SetSimulatedMemory(26 * kMiB);
  TestPhoto &p = Photo(s);
  ASSERT_EQ(p.Decode(), LX_OK);
  EXPECT_EQ(p.scale, 1);
  // The decoded width is rounded up to even, while GetWidth() must still answer with the 1001 of
  // the file.
  EXPECT_EQ(p.width, 1002u);
  EXPECT_EQ(p.GetWidth(), 1001);
  EXPECT_EQ(p.GetHeight(), 751);
}

// The band-wise progress messages: bands of 16 rows, a message only when
// a band reaches further down the display buffer, then the filtered
// whole.
struct BandCase {
  const char *name;
  int32_t w, h;
  std::vector<RECT> redraws;  // progress rectangles, the last is the whole buffer
};
// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from JpegPhotoTest.
class BandMessages : public JpegPhotoTest, public testing::WithParamInterface<BandCase> {};

TEST_P(BandMessages, FollowTheBandsDownTheBuffer) {
  const BandCase &c = GetParam();
  fake::Script s;
  s.width = c.w;
  s.height = c.h;
  s.decodeKind = 0;
  TestPhoto &p = Photo(s);
  ASSERT_EQ(p.Decode(), LX_OK);
  // Both pictures are 100 rows high, so seven bands are fetched whether or not each one produces a
  // message.
  EXPECT_EQ(fake::Recorded().planeGets, 7);  // rows 0, 16, ..., 96
  ASSERT_EQ(Redraws().size(), c.redraws.size());
  for (size_t i = 0; i < c.redraws.size(); ++i) {
    const RECT &got = Redraws()[i].rect, &want = c.redraws[i];
    EXPECT_EQ(Redraws()[i].reason, 1u);
    EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right && got.bottom == want.bottom)
        << "message " << i << ": (" << got.left << "," << got.top << ")-(" << got.right << "," << got.bottom << ")";
  }
}

// Each progress rectangle starts where the one before ended, so no row is announced twice until
// the closing message covers the whole buffer. The enlarged picture therefore gives seven messages
// plus one, the reduced one six plus one.
INSTANTIATE_TEST_SUITE_P(
    JpegPhoto, BandMessages,
    testing::Values(
        // 160 x 100 fits as 240 x 150 at (0, 85): each band reaches 24 rows
        // further, the last one to the bottom.
        BandCase{"Enlarged",
                 160,
                 100,
                 {{0, 85, 240, 110}, {0, 110, 240, 134}, {0, 134, 240, 158}, {0, 158, 240, 182},
                  {0, 182, 240, 206}, {0, 206, 240, 230}, {0, 230, 240, 234}, {0, 85, 240, 235}}},
        // 1600 x 100 fits as 240 x 16 at (0, 152): the seventh band maps to
        // no further row and sends nothing.
        BandCase{"Reduced",
                 1600,
                 100,
                 {{0, 152, 240, 154}, {0, 154, 240, 157}, {0, 157, 240, 159}, {0, 159, 240, 162},
                  {0, 162, 240, 164}, {0, 164, 240, 167}, {0, 152, 240, 168}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Decode failures: the result code, `empty` set, and no decoder left after
// Close.
struct FailureCase {
  const char *name;
  fake::Script script;
  uint64_t memory;
  uint32_t result;
};
class DecodeFailures : public JpegPhotoTest, public testing::WithParamInterface<FailureCase> {};

// After a failed Decode the photo must remain usable enough to be asked to render, which returns
// 0, and to be closed, which must release whatever decoder had been created before the failure.
TEST_P(DecodeFailures, ReportTheirCodeAndShowNothing) {
  const FailureCase &c = GetParam();
  plathost::SetSimulatedMemory(c.memory);
  TestPhoto &p = Photo(c.script);
  EXPECT_EQ(p.Decode(), c.result);
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.Render(), 0);
  p.Close();
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
}

// Starts from the default script and changes only what the edit touches. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture anything.
fake::Script With(void (*edit)(fake::Script &)) {
  fake::Script s;
  edit(s);
  return s;
}

// Codes are grouped by what the host can tell the user: a missing decoder and a refused path both
// read as no codec, while running out of memory keeps its own code whether the scale choice or the
// codec noticed it. Ending before any band arrived is a failure; ending after some have arrived is
// not, as BandsEndingWithNoMoreDataStillShowThePicture checks.
INSTANTIATE_TEST_SUITE_P(
    JpegPhoto, DecodeFailures,
    testing::Values(
        FailureCase{"InitFails", With([](fake::Script &s) { s.initResult = 7; }), 64 * kMiB, LX_E_FAIL},
        FailureCase{"NoDecoder", With([](fake::Script &s) { s.giveNoDecoder = true; }), 64 * kMiB, LX_E_NO_CODEC},
        FailureCase{"PathRefused", With([](fake::Script &s) { s.pathResult = 1; }), 64 * kMiB, LX_E_NO_CODEC},
        FailureCase{"OddDecodeKind", With([](fake::Script &s) { s.decodeKind = 2; }), 64 * kMiB, LX_E_KIND},
        FailureCase{"WholePictureRefused", With([](fake::Script &s) { s.wholePictureResult = 1; }), 64 * kMiB,
                    LX_E_UNSUPPORTED},
        FailureCase{"ColourType4", With([](fake::Script &s) { s.colourType = 4; }), 64 * kMiB, LX_E_KIND},
        FailureCase{"VgaAt1MiB", fake::Script{}, 1 * kMiB, LX_E_MEMORY},
        FailureCase{"OneStepDecodeFails", With([](fake::Script &s) { s.decodeResult = kZrFailed; }), 64 * kMiB,
                    LX_E_KIND},
        // A multi-scan picture that cannot be held, and no thumbnail to
        // show instead: the memory result, so the host can say why.
        FailureCase{"ProgressiveBeyondMemoryWithoutThumbnail",
                    With([](fake::Script &s) {
                      s.width = 4224;
                      s.height = 3168;
                      s.colourType = 1;
                      s.workingMemory = 53526528;
                    }),
                    64 * kMiB, LX_E_MEMORY},
        FailureCase{"OneStepOutOfMemoryWithoutThumbnail",
                    With([](fake::Script &s) { s.decodeResult = kZrOutOfMemory; }), 64 * kMiB, LX_E_MEMORY},
        FailureCase{"BandsDeliverNothing",
                    With([](fake::Script &s) {
                      s.decodeKind = 0;
                      s.endWithNoMoreData = true;
                    }),
                    64 * kMiB, LX_E_KIND},
        FailureCase{"BandFailsMidway",
                    With([](fake::Script &s) {
                      s.decodeKind = 0;
                      s.failAtBand = 3;
                    }),
                    64 * kMiB, LX_E_KIND}),
    [](const auto &info) { return std::string(info.param.name); });

// A multi-scan picture whose coefficient buffers cannot fit (or whose
// decode runs out of memory in the codec) shows its embedded thumbnail:
// reduced, reporting the file's size, with detail mode refused.
TEST_F(JpegPhotoTest, ProgressiveBeyondMemoryShowsItsEmbeddedThumbnail) {
  // The two scripts reach the thumbnail by different routes. This one is turned down before
  // decoding: 67,108,864 - 53,526,528 leaves 13,582,336 bytes, already less than the 24 MiB
  // reserve without any planes. The second passes the scale choice and fails inside the codec.
  fake::Script tooLarge;
  tooLarge.width = 4224;
  tooLarge.height = 3168;
  tooLarge.colourType = 1;
  tooLarge.workingMemory = 53526528;
  tooLarge.hasThumbnail = true;
  fake::Script outOfMemory;
  outOfMemory.decodeResult = kZrOutOfMemory;
  outOfMemory.hasThumbnail = true;
  for (const fake::Script &s : {tooLarge, outOfMemory}) {
    Redraws().clear();
    TestPhoto &p = Photo(s);
    ASSERT_EQ(p.Decode(), LX_OK);
    EXPECT_TRUE(p.standIn);
    EXPECT_TRUE(p.IsReduced());
    EXPECT_EQ(p.width, 160u);
    EXPECT_EQ(p.height, 120u);
    // The planes hold just the 160 x 120 thumbnail, but the host is still given the size of the
    // real picture.
    EXPECT_EQ(p.GetWidth(), s.width);
    EXPECT_EQ(p.GetHeight(), s.height);
    // Fitted to the 240-pixel window and drawn filtered, once.
    EXPECT_EQ(p.bufferWidth, 240);
    ASSERT_EQ(Redraws().size(), 1u);
    EXPECT_NE(DisplayPixel(120, 90), 0);
    // A refused request must leave the state alone: the thumbnail stays on show, and zooming and
    // rendering keep working on it.
    EXPECT_EQ(p.ShowFullResolution(1), LX_E_MEMORY);
    EXPECT_TRUE(p.IsReduced());
    EXPECT_FALSE(p.InDetailMode());
    EXPECT_EQ(p.Zoom(1), LX_OK);
    EXPECT_EQ(p.Render(), 1);
    p.Close();
    EXPECT_EQ(fake::Recorded().liveDecoders, 0);
  }
  // The one-step decode was never started for the picture that cannot fit.
  TestPhoto &p = Photo(tooLarge);
  ASSERT_EQ(p.Decode(), LX_OK);
  EXPECT_EQ(fake::Recorded().planeGets, 0);
}

TEST_F(JpegPhotoTest, BandsEndingWithNoMoreDataStillShowThePicture) {
  fake::Script s;
  s.decodeKind = 0;
  // Bands 0 to 4 arrive before the codec says there is no more data. With kZrFailed in place of
  // kZrNoMoreData this would be an error, as in the BandFailsMidway row.
  s.failAtBand = 5;
  s.bandFailure = kZrNoMoreData;
  TestPhoto &p = Photo(s);
  EXPECT_EQ(p.Decode(), LX_OK);
  EXPECT_FALSE(p.IsEmpty());
}

// ------------------------------------------------------------ detail mode

// A 4000 x 3000 picture decoded at half size into a 240 x 180 view, whose
// fitted buffer is exactly the view: one to one enters detail mode at the
// picture's centre.
class DetailMode : public JpegPhotoTest {
 protected:
  // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
  // returns a reference. A failure here is reported but the test carries on.
  TestPhoto &Enter() {
    fake::Script s;
    s.width = 4000;
    s.height = 3000;
    TestPhoto &p = Photo(s, 240, 180);
    EXPECT_EQ(p.Decode(), LX_OK);
    EXPECT_TRUE(p.IsReduced());
    // What the view does for the one-to-one command.
    EXPECT_EQ(p.ShowFullResolution(1), LX_OK);
    EXPECT_TRUE(p.InDetailMode());
    EXPECT_FALSE(p.IsReduced());
    return p;
  }
};

TEST_F(DetailMode, DecodesTheRegionAroundTheCentreAtFullResolution) {
  TestPhoto &p = Enter();
  EXPECT_EQ(p.zoom, 1.0);
  EXPECT_EQ(p.width, 4000u);
  EXPECT_EQ(p.GetWidth(), 4000);
  // The view is centred on the full-size picture: 4000 / 2 - 240 / 2 = 1880 and 3000 / 2 - 180 / 2
  // = 1410. The region then starts at 1880 + 120 - 480 = 1520 and 1410 + 90 - 360 = 1140.
  EXPECT_EQ(p.sourceX, 1880);
  EXPECT_EQ(p.sourceY, 1410);
  ASSERT_EQ(fake::Recorded().regions.size(), 1u);
  const RECT r = fake::Recorded().regions[0];
  EXPECT_EQ(r.left, 1520);
  EXPECT_EQ(r.top, 1140);
  EXPECT_EQ(r.right, 2480);
  EXPECT_EQ(r.bottom, 1860);
  EXPECT_EQ(fake::Recorded().LastSet(kZrJpegScale), 1);
  // The display buffer shows full-resolution samples one to one.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{37, 11}, std::pair{239, 179}}) {
    // Buffer pixel (x, y) is picture sample (1880 + x, 1410 + y). Chroma is stored at half
    // resolution, hence the halved coordinates, and the dither pattern repeats every two pixels of
    // the buffer. The four points include odd and even positions and the far corner.
    const int32_t fx = 1880 + x, fy = 1410 + y;
    const uint32_t want = rgb565::ToRgb565(fake::Luma(fx, fy), fake::Cb(fx / 2, fy / 2), fake::Cr(fx / 2, fy / 2),
                                           rgb565::kDither[y & 1][x & 1]);
    EXPECT_EQ(DisplayPixel(x, y), want) << x << "," << y;
  }
}

TEST_F(DetailMode, PanInsideTheRegionDecodesNothingLeavingItDecodesAgain) {
  TestPhoto &p = Enter();
  // Columns 1980 to 2220 still lie within the decoded 1520 to 2480, so the planes at hand are
  // enough.
  EXPECT_EQ(p.PanDetail(100, 0), LX_OK);
  EXPECT_EQ(p.sourceX, 1980);
  EXPECT_EQ(fake::Recorded().regions.size(), 1u);
  // Now 2380 to 2620 would run past 2480, so a new region is decoded around the new position: 2380
  // + 120 - 480 = 2020, and 960 further is 2980.
  EXPECT_EQ(p.PanDetail(400, 0), LX_OK);
  EXPECT_EQ(p.sourceX, 2380);
  ASSERT_EQ(fake::Recorded().regions.size(), 2u);
  EXPECT_EQ(fake::Recorded().regions[1].left, 2020);
  EXPECT_EQ(fake::Recorded().regions[1].right, 2980);
  EXPECT_EQ(Redraws().back().reason, 3u);
  const int32_t fx = 2380, fy = 1410;
  EXPECT_EQ(DisplayPixel(0, 0), rgb565::ToRgb565(fake::Luma(fx, fy), fake::Cb(fx / 2, fy / 2),
                                                 fake::Cr(fx / 2, fy / 2), rgb565::kDither[0][0]));
}

TEST_F(DetailMode, DragPastTheEdgeDecodesTheRegionAtTheEdge) {
  TestPhoto &p = Enter();
  // 1410 + 5000 is far below the picture, so the source stops at 3000 - 180 = 2820. The region
  // must be chosen from that limited position: it starts at 2550, and its end at 3270 is cut to
  // 3000.
  EXPECT_EQ(p.PanDetail(0, 5000), LX_OK);
  EXPECT_EQ(p.sourceY, 3000 - 180);
  ASSERT_EQ(fake::Recorded().regions.size(), 2u);
  const RECT r = fake::Recorded().regions[1];
  EXPECT_EQ(r.top, 2820 + 90 - 360);
  EXPECT_EQ(r.bottom, 3000);
  // The bottom row of the view must show row 2999, the last of the picture.
  const int32_t fx = p.sourceX + 5, fy = 2820 + 179;
  EXPECT_EQ(DisplayPixel(5, 179), rgb565::ToRgb565(fake::Luma(fx, fy), fake::Cb(fx / 2, fy / 2),
                                                   fake::Cr(fx / 2, fy / 2), rgb565::kDither[1][1]));
}

TEST_F(DetailMode, RenderOutsideTheRegionDrawsNothing) {
  TestPhoto &p = Enter();
  std::vector<uint8_t> before(p.displayBuffer.get(), p.displayBuffer.get() + p.displayBuffer.size());
  // Moves the visible part to columns 100 to 340, well left of the decoded region that starts at
  // 1520. Render has to notice this itself, since no pan came along to decode again, and must
  // leave the buffer as it was.
  p.sourceX = 100;
  EXPECT_EQ(p.Render(), 0);
  EXPECT_EQ(0, std::memcmp(before.data(), p.displayBuffer.get(), before.size()));
}

struct LeaveCase {
  const char *name;
  int action;  // 0 Zoom out, 1 Zoom in, 2 double tap (LeaveDetail 2 + Refit), 3 Zoom10, 4 Rotate 90
};
class LeavingDetail : public DetailMode, public testing::WithParamInterface<LeaveCase> {};

// Whichever way detail mode ends, the photo must be back on its 2000-column planes with the file
// size still reported. A full-resolution centre of 2400 corresponds to 1200 there.
TEST_P(LeavingDetail, MapsTheCentreBackToTheReducedPicture) {
  TestPhoto &p = Enter();
  p.PanDetail(400, 0);  // source (2280, 1410): full-resolution centre (2400, 1500)
  switch (GetParam().action) {
    case 0: EXPECT_EQ(p.Zoom(0), LX_OK); break;
    case 1: EXPECT_EQ(p.Zoom(1), LX_OK); break;
    case 2:
      // The source position is read before Refit runs. It keeps the centre: half the view plus
      // half the old source gives the reduced centre 60 + 1140 = 1200, and taking off half the
      // view again leaves 1080. Vertically, 45 + 705 - 90 = 660.
      EXPECT_EQ(p.ShowReduced(kDetailExitDoubleTap), 1);
      EXPECT_EQ(p.sourceX, 1080);  // 120 / 2 + 2280 / 2 - 120
      EXPECT_EQ(p.sourceY, 660);
      p.Refit();
      break;
    case 3: EXPECT_EQ(p.Zoom10(), LX_OK); break;
    case 4: EXPECT_EQ(p.Rotate(90), LX_OK); break;
  }
  EXPECT_FALSE(p.InDetailMode());
  EXPECT_TRUE(p.IsReduced());
  EXPECT_EQ(p.width, 2000u);
  EXPECT_EQ(p.GetWidth(), 4000);
  EXPECT_EQ(p.Render(), 1);  // the picture planes again, nothing read outside them
  if (GetParam().action == 1 || GetParam().action == 3) {
    // Zoomed about the window's centre: still reduced point 1200.
    const int32_t centre = p.sourceX + int32_t((120 - p.placementX + p.scrollX) / p.zoom);
    // Truncation to whole pixels, in the photo and in the line above, may shift the point
    // slightly, so two pixels of slack are allowed.
    EXPECT_NEAR(centre, 1200, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(JpegPhoto, LeavingDetail,
                         testing::Values(LeaveCase{"ZoomOut", 0}, LeaveCase{"ZoomIn", 1}, LeaveCase{"DoubleTap", 2},
                                         LeaveCase{"OneToOneExport", 3}, LeaveCase{"Rotate", 4}),
                         [](const auto &info) { return std::string(info.param.name); });

// Decode is never called, so there is no picture to enter detail mode on, and the call must be
// refused.
TEST_F(DetailMode, EnterWhileEmptyIsBusy) {
  fake::Script s;
  TestPhoto &p = Photo(s);
  EXPECT_EQ(p.EnterDetail(1), LX_E_BUSY);
}

// ------------------------------------------------ thumbnails and file info

TEST_F(JpegPhotoTest, EmbeddedThumbnailIsUsedAndLeftToTheCodec) {
  fake::Script s;
  s.width = 4000;
  s.height = 3000;
  s.hasThumbnail = true;
  TestPhoto &p = Photo(s);
  // The bitmap belongs to the caller, who deletes it at the end. It outlives the decoder, which is
  // already gone when the pixels have been read.
  HBITMAP thumb = p.GetThumbNail(u"x.jpg", 80, 60);
  ASSERT_NE(thumb, nullptr);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plathost::ReadBitmapRgb(thumb, &w, &h, &rgb));
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 60);
  EXPECT_EQ(fake::Recorded().planeGets, 0);  // no decode of the picture
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
  EXPECT_EQ(p.picturePlanes.plane[0], nullptr);  // the codec's planes went with it
  DeleteObject(AsGdiObj(thumb));
}

TEST_F(JpegPhotoTest, WithoutEmbeddedThumbnailDecodesNoLargerThanNeeded) {
  fake::Script s;
  s.width = 4000;
  s.height = 3000;
  TestPhoto &p = Photo(s);
  HBITMAP thumb = p.GetThumbNail(u"x.jpg", 160, 120);
  ASSERT_NE(thumb, nullptr);
  // 1/8 of 4000 x 3000 is 500 x 375, which still covers 160 x 120.
  EXPECT_EQ(fake::Recorded().LastSet(kZrJpegScale), 8);
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
  DeleteObject(AsGdiObj(thumb));
}

TEST_F(JpegPhotoTest, ThumbnailSizesOutsideTheLimitsGiveNull) {
  TestPhoto &p = Photo(fake::Script{});
  // Zero and negative sides are refused, and so is 100000 x 100000, whose 10,000,000,000 pixels
  // would not fit a 32-bit count.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 10}, std::pair{100000, 100000}})
    EXPECT_EQ(p.GetThumbNail(u"x.jpg", w, h), nullptr) << w << "x" << h;
  // The size is checked before the codec is even initialised.
  EXPECT_EQ(fake::Recorded().inits, 0);
}

TEST_F(JpegPhotoTest, FileInfoGivesTheSizeAndEndsTheDecoder) {
  fake::Script s;
  s.width = 4000;
  s.height = 3000;
  TestPhoto &p = Photo(s);
  int w = -1, h = -1;
  EXPECT_EQ(p.GetFileInfo(u"x.jpg", &w, &h), LX_OK);
  EXPECT_EQ(w, 4000);
  EXPECT_EQ(h, 3000);
  EXPECT_EQ(fake::Recorded().liveDecoders, 0);
  // The script is changed in place, so the same photo is asked a second time. The failure must
  // overwrite the 4000 and 3000 still held in w and h with zeros, or a caller could take them for
  // this answer.
  fake::CurrentScript().processResult = kZrFailed;
  EXPECT_EQ(p.GetFileInfo(u"x.jpg", &w, &h), LX_E_UNSUPPORTED);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}  // namespace
