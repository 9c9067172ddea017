// CPhotoBase itself: the user operations and their common tail, the load
// cycle and its messages, undoing a step that runs out of memory, drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"
#include "plat/host.h"

namespace {

// A picture of a given size without a file: Render records that it ran
// and keeps the source region inside the picture as the BMP photo does.
class TestPhoto : public CPhotoBase {
 public:
  TestPhoto(uint32_t w, uint32_t h, int cw = 240, int ch = 320, HWND view = nullptr)
      : CPhotoBase(view), cw_(cw), ch_(ch) {
    width = w;
    height = h;
    empty = false;
    ready = true;
  }
  ~TestPhoto() override { StopLoad(); }

  // The tests set and read the photo's flags directly.
  using CPhotoBase::cycleDone;
  using CPhotoBase::empty;
  using CPhotoBase::loadFailed;
  using CPhotoBase::MarkRowsChanged;
  using CPhotoBase::ready;

  // The fitting layout and render a format's Decode ends with.
  bool CommonTailForTest(double factor) { return LayoutAndRender(factor); }

  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }
  int Render() override {
    ++renders;
    const int sw = std::clamp<int>(int(std::trunc(bufferWidth / zoom)), 1, int(width));
    const int sh = std::clamp<int>(int(std::trunc(bufferHeight / zoom)), 1, int(height));
    if (sourceX + sw > int(width)) sourceX = int(width) - sw;
    if (sourceY + sh > int(height)) sourceY = int(height) - sh;
    sourceX = std::max(sourceX, 0);
    sourceY = std::max(sourceY, 0);
    return 1;
  }
  uint32_t Decode() override {
    ++decodes;
    return decodeResult;
  }
  int NextFrame() override {
    if (duringStep) duringStep();
    return 1;
  }
  // Plays like an animation: further frames follow the first picture.
  void PlayFrames() { abilities_.sequence = PhotoSequence::kFrames; }
  // Records the detail-mode slots and the flags they find.
  uint32_t EnterDetail(int mode) override {
    detailCalls.push_back({'E', mode, IsReduced(), InDetailMode()});
    return 0x1234;
  }
  int LeaveDetail(int reason) override {
    detailCalls.push_back({'L', reason, IsReduced(), InDetailMode()});
    return 1;
  }
  struct DetailCall {
    char slot;
    int argument;
    bool reduced, detail;
    bool operator==(const DetailCall &) const = default;
  };
  std::vector<DetailCall> detailCalls;

  std::function<void()> duringStep;
  int renders = 0;
  int decodes = 0;
  uint32_t decodeResult = 0;
  int cw_, ch_;
};

class PhotoTest : public testing::Test {
 protected:
  void SetUp() override {
    plathost::InitScreen(240, 320, 16);
    plathost::SetSimulatedMemory(0);
  }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

TEST_F(PhotoTest, ZoomStepsFollowTheWorkedExample) {
  TestPhoto p(640, 480);
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  EXPECT_EQ(p.bufferWidth, 240);
  EXPECT_EQ(p.bufferHeight, 180);
  EXPECT_EQ(p.Zoom(1), 0u);
  EXPECT_DOUBLE_EQ(p.zoom, 0.5625);
  EXPECT_EQ(p.placementY, 25);
  EXPECT_EQ(p.scrollX, 60);
  EXPECT_EQ(p.Zoom(1), 0u);
  EXPECT_EQ(p.bufferWidth, 428);
  EXPECT_EQ(p.bufferHeight, 320);
  int percent = 0, x = 0, y = 0;
  EXPECT_EQ(p.GetPosInfo(&percent, &x, &y), 84);
  // Layout put the source at (134, 51); the render keeps 428 / 0.84375 =
  // 507 columns inside the 640-pixel picture, so it moves to 133.
  EXPECT_EQ(x, 133);
  EXPECT_EQ(y, 51);
  RECT rc;
  p.GetImageRect(&rc);
  EXPECT_EQ(rc.right - rc.left, 428);
  EXPECT_EQ(rc.bottom - rc.top, 320);
}

TEST_F(PhotoTest, QueriesReportZoomPercentAndFullSize) {
  TestPhoto p(640, 480);
  p.zoom = 0.6667;
  int percent = -1;
  EXPECT_EQ(p.GetPosInfo(&percent, nullptr, nullptr), 66);  // null out-pointers are skipped
  EXPECT_EQ(percent, 66);
  p.scale = 2;
  EXPECT_EQ(p.GetWidth(), 1280);
  EXPECT_EQ(p.GetHeight(), 960);
}

TEST_F(PhotoTest, ZoomLimits) {
  TestPhoto p(640, 480);
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  p.zoom = 15.9;
  EXPECT_EQ(p.CanZoomIn(), 1);
  EXPECT_EQ(p.Zoom(1), 0u);
  EXPECT_NEAR(p.zoom, 23.85, 1e-9);
  const PhotoGeometry at = p.Geometry();
  const int renders = p.renders;
  EXPECT_EQ(p.CanZoomIn(), 0);
  EXPECT_EQ(p.Zoom(1), 0u);  // refused quietly: nothing changes
  EXPECT_EQ(p.Geometry(), at);
  EXPECT_EQ(p.renders, renders);

  // Shown 6 pixels wide: one zoom out leaves 4, then no more.
  TestPhoto small(6, 6);
  ASSERT_TRUE(small.CommonTailForTest(1.0));
  small.zoom = 1.0;
  EXPECT_EQ(small.CanZoomOut(), 1);
  EXPECT_EQ(small.Zoom(0), 0u);
  EXPECT_EQ(int(std::trunc(6 * small.zoom)), 4);
  EXPECT_EQ(small.CanZoomOut(), 0);
  const PhotoGeometry g = small.Geometry();
  EXPECT_EQ(small.Zoom(0), 0u);
  EXPECT_EQ(small.Geometry(), g);
}

TEST_F(PhotoTest, RotationIsAbsoluteNormalisedAndQuarterTurnsOnly) {
  TestPhoto p(640, 480);
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  struct Row {
    int angle;
    uint32_t result;
    int stored;
  };
  for (const Row r : {Row{450, 0, 90}, Row{360, 0, 0}, Row{-90, 0, 270}, Row{-450, 0, 270}, Row{180, 0, 180}}) {
    EXPECT_EQ(p.Rotate(r.angle), r.result) << r.angle;
    EXPECT_EQ(p.rotation, r.stored) << r.angle;
    EXPECT_EQ(bool(p.rotationBuffer), r.stored != 0) << r.angle;  // only a turned photo keeps a turned copy
  }
  p.Rotate(90);
  EXPECT_DOUBLE_EQ(p.zoom, 0.5);  // refitted under the quarter turn
  const PhotoGeometry before = p.Geometry();
  EXPECT_EQ(p.Rotate(45), LX_E_UNSUPPORTED);
  EXPECT_EQ(p.Rotate(-100), LX_E_UNSUPPORTED);
  EXPECT_EQ(p.Geometry(), before);
}

TEST_F(PhotoTest, AnimatedPicturesTurnOnlyAfterTheirFirstRun) {
  TestPhoto p(64, 48);
  p.PlayFrames();
  EXPECT_EQ(p.Rotate(90), LX_E_BUSY);
  p.cycleDone = true;
  EXPECT_EQ(p.Rotate(90), 0u);
}

// While a frame step runs NextFrame the user operations refuse as during a
// load, and the photo is not ready; both end with the step.
TEST_F(PhotoTest, FrameStepRefusesUserStepsWhileItRuns) {
  TestPhoto p(640, 480);
  p.PlayFrames();
  p.cycleDone = true;
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  std::vector<uint32_t> during;
  p.duringStep = [&] {
    EXPECT_FALSE(p.ready);
    during = {p.Zoom(1), p.Zoom10(), p.Rotate(90), p.Pan(5, 5), p.Refit()};
  };
  p.BeginFrameStep();
  EXPECT_FALSE(p.ready);
  EXPECT_EQ(p.StepFrame(), 1);
  EXPECT_EQ(during, std::vector<uint32_t>(5, LX_E_BUSY));
  EXPECT_TRUE(p.ready);
  EXPECT_EQ(p.Zoom(1), LX_OK);
}

// The view only asks: the photo sets its own flags before it calls the
// slot, and leaving is nothing outside detail mode.
TEST_F(PhotoTest, DetailModeIsThePhotosOwnState) {
  using Call = TestPhoto::DetailCall;
  TestPhoto p(640, 480);
  EXPECT_EQ(p.ShowReduced(kDetailExitZoomIn), 0);
  EXPECT_TRUE(p.detailCalls.empty());
  EXPECT_EQ(p.ShowFullResolution(1), 0x1234u);
  EXPECT_TRUE(p.InDetailMode());
  EXPECT_EQ(p.ShowReduced(kDetailExitDoubleTap), 1);
  EXPECT_FALSE(p.InDetailMode());
  EXPECT_TRUE(p.IsReduced());
  EXPECT_EQ(p.detailCalls, (std::vector<Call>{{'E', 1, false, true}, {'L', kDetailExitDoubleTap, true, false}}));
}

TEST_F(PhotoTest, EmptyPhotoRefusesEveryStep) {
  TestPhoto p(640, 480);
  p.empty = true;
  EXPECT_EQ(p.Zoom(1), LX_E_BUSY);
  EXPECT_EQ(p.Zoom10(), LX_E_BUSY);
  EXPECT_EQ(p.Rotate(90), LX_E_BUSY);
  EXPECT_EQ(p.Pan(3, 3), LX_E_BUSY);
  EXPECT_EQ(p.Refit(), LX_E_BUSY);
  EXPECT_EQ(p.Draw(nullptr), 0);
  EXPECT_EQ(p.RotateBuffer(), 0);
  EXPECT_EQ(p.renders, 0);
}

TEST_F(PhotoTest, NewBuffersStartZeroed) {
  TestPhoto p(33, 17);
  p.bitsPerPixel = 16;
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  ASSERT_EQ(p.Rotate(270), 0u);
  for (const ByteBlock *b : {&p.displayBuffer, &p.rotationBuffer}) {
    ASSERT_TRUE(*b);
    for (uint64_t i = 0; i < b->size(); ++i) ASSERT_EQ(b->get()[i], 0) << i;
  }
  const auto *h = p.Header();
  EXPECT_EQ(h->biSize, 52u);
  EXPECT_EQ(h->biHeight, -p.bufferHeight);
  EXPECT_EQ(h->biCompression, uint32_t(BI_BITFIELDS));
  EXPECT_EQ(p.DisplayRowLength(), int(zr::DibRowBytes(16, p.bufferWidth)));
}

TEST_F(PhotoTest, StepThatCannotAllocateItsBuffersIsUndone) {
  TestPhoto p(4000, 3000, 1600, 1200);
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  const PhotoGeometry fitted = p.Geometry();
  const uint8_t *buffer = p.displayBuffer.get();
  // Nearly nothing free: no 1600 x 1200 x 3-byte buffer fits the 2 MiB
  // reserve.
  plathost::SetSimulatedMemory(1);
  EXPECT_EQ(p.Zoom(1), LX_E_MEMORY);
  EXPECT_EQ(p.Geometry(), fitted);
  EXPECT_EQ(p.displayBuffer.get(), buffer);
  EXPECT_EQ(p.Zoom10(), LX_E_MEMORY);
  EXPECT_EQ(p.Geometry(), fitted);  // including the zoom Zoom10 had set
  EXPECT_EQ(p.Rotate(90), LX_E_MEMORY);
  EXPECT_EQ(p.rotation, 0);
  EXPECT_FALSE(p.rotationBuffer);
  plathost::SetSimulatedMemory(0);
  EXPECT_EQ(p.Zoom(1), 0u);
  EXPECT_NE(p.Geometry(), fitted);
}

TEST_F(PhotoTest, PanRendersOnlyWhenTheSourceMoves) {
  TestPhoto p(640, 480);
  ASSERT_TRUE(p.CommonTailForTest(1.0));
  p.Zoom(1);
  p.Zoom(1);  // 428 x 320, scroll 37
  const int renders = p.renders;
  EXPECT_EQ(p.Pan(0, 0), 0u);
  EXPECT_EQ(p.Pan(10, 0), 0u);
  EXPECT_EQ(p.scrollX, 47);
  EXPECT_EQ(p.renders, renders);
  EXPECT_EQ(p.Pan(-100, 0), 0u);
  EXPECT_EQ(p.renders, renders + 1);
  EXPECT_EQ(p.scrollX, 0);
}

// ------------------------------------------------------------ load cycle

struct Recorded {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Recorded> g_messages;

LRESULT RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_PHOTO_LOADSTART && msg <= WM_PHOTO_LOADDONE) {
    g_messages.push_back({msg, wp, lp});
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

class LoadTest : public PhotoTest {
 protected:
  void SetUp() override {
    PhotoTest::SetUp();
    g_messages.clear();
    window_ = plathost::CreateHostWindow(0, 0, 240, 320, u"load", &RecordingProc);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    PhotoTest::TearDown();
  }
  bool WaitReady(CPhotoBase &p) {
    return plathost::PumpUntil([&] { return p.IsReady() && !p.IsLoading(); }, 20000);
  }
  HWND window_ = nullptr;
};

// One photo loaded three times: every load reports its start and its end
// with the photo and its result and leaves the photo ready; a failed load
// leaves it usable for the next one.
TEST_F(LoadTest, EveryLoadReportsStartAndEndAndLeavesThePhotoReady) {
  TestPhoto p(640, 480, 240, 320, window_);
  p.ready = false;
  int decodes = 0;
  for (const uint32_t result : {LX_OK, LX_E_CANNOT_OPEN, LX_OK}) {
    g_messages.clear();
    p.decodeResult = result;
    ASSERT_EQ(p.Open(u"\\any.bmp"), 0u);
    ASSERT_TRUE(WaitReady(p));
    plathost::PumpUntilIdle(5000);
    ASSERT_EQ(g_messages.size(), 2u) << std::hex << result;
    EXPECT_EQ(g_messages[0].msg, UINT(WM_PHOTO_LOADSTART));
    EXPECT_EQ(g_messages[0].wp, reinterpret_cast<WPARAM>(&p));
    EXPECT_EQ(g_messages[1].msg, UINT(WM_PHOTO_LOADDONE));
    EXPECT_EQ(g_messages[1].wp, reinterpret_cast<WPARAM>(&p));
    EXPECT_EQ(g_messages[1].lp, LPARAM(result));
    EXPECT_EQ(p.LoadFailed(), result != LX_OK);
    EXPECT_EQ(p.decodes, ++decodes);
  }
}

TEST_F(LoadTest, PathThatDoesNotFitIsReportedLikeAFailedLoad) {
  TestPhoto p(640, 480, 240, 320, window_);
  const std::u16string longPath = u"\\" + std::u16string(259, u'a');  // 260 characters
  EXPECT_EQ(p.Open(longPath.c_str()), LX_E_CANNOT_OPEN);
  EXPECT_EQ(p.loadFailed, 1);
  EXPECT_TRUE(p.ready);
  EXPECT_FALSE(p.IsLoading());
  EXPECT_EQ(p.path[0], 0);  // never cut into another name
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[0].msg, UINT(WM_PHOTO_LOADSTART));
  EXPECT_EQ(g_messages[1].msg, UINT(WM_PHOTO_LOADDONE));
  EXPECT_EQ(g_messages[1].lp, LPARAM(LX_E_CANNOT_OPEN));
  EXPECT_EQ(p.decodes, 0);
}

// A decode that waits until the test lets it go, so the photo can be
// destroyed while its load runs.
class SlowPhoto : public TestPhoto {
 public:
  using TestPhoto::TestPhoto;
  ~SlowPhoto() override { StopLoad(); }
  uint32_t Decode() override {
    started = true;
    while (!stopRequested) std::this_thread::yield();
    return 0;
  }
  std::atomic<bool> started{false};
};

TEST_F(LoadTest, DestroyingAPhotoMidLoadStopsTheWorkerWithoutDeadlock) {
  for (int round = 0; round < 20; ++round) {
    g_messages.clear();
    auto *p = new SlowPhoto(640, 480, 240, 320, window_);
    ASSERT_EQ(p->Open(u"\\slow.bmp"), 0u);
    // Sometimes mid-decode, sometimes before the worker even started.
    if (round % 2 == 0) {
      ASSERT_TRUE(plathost::PumpUntil([&] { return p->started.load(); }, 20000));
    }
    delete p;
    plathost::PumpUntilIdle(5000);
    // Nothing after the stop: no end message for the destroyed photo.
    for (const Recorded &m : g_messages) EXPECT_NE(m.msg, UINT(WM_PHOTO_LOADDONE));
  }
  EXPECT_EQ(PlatRunningThreadCount(), 0);
}

TEST_F(LoadTest, LoadsOfDifferentPhotosRunOneAfterAnother) {
  // The decode lock is held for the whole load: while one photo decodes,
  // another's decode cannot start.
  auto *slow = new SlowPhoto(640, 480, 240, 320, window_);
  ASSERT_EQ(slow->Open(u"\\slow.bmp"), 0u);
  ASSERT_TRUE(plathost::PumpUntil([&] { return slow->started.load(); }, 20000));
  EXPECT_EQ(slow->Open(u"\\other.bmp"), LX_E_BUSY);
  TestPhoto quick(64, 48, 240, 320, window_);
  ASSERT_EQ(quick.Open(u"\\quick.bmp"), 0u);
  plathost::RunFor(0);
  EXPECT_EQ(quick.decodes, 0);
  delete slow;
  ASSERT_TRUE(WaitReady(quick));
  EXPECT_EQ(quick.decodes, 1);
}

// ------------------------------------------------------------ drawing

// Fills display-buffer rows [top, bottom) of a 16-bit photo with one
// RGB565 value.
void FillRows16(TestPhoto &p, int top, int bottom, uint16_t value) {
  const size_t row = size_t(p.DisplayRowLength());
  for (size_t i = size_t(top) * row; i + 1 < size_t(bottom) * row && i + 1 < p.displayBuffer.size(); i += 2) {
    p.displayBuffer.get()[i] = uint8_t(value);
    p.displayBuffer.get()[i + 1] = uint8_t(value >> 8);
  }
}

TEST_F(LoadTest, DrawCopiesTheVisiblePartAndKeepsItsBitmapWhileTheHeaderStays) {
  TestPhoto p(640, 480, 240, 320, window_);
  p.bitsPerPixel = 16;
  ASSERT_TRUE(p.CommonTailForTest(1.0));  // 240 x 180 at (0, 70)
  FillRows16(p, 0, p.bufferHeight, 0xF800);  // pure red
  HDC dc = GetDC(window_);
  ASSERT_EQ(p.Draw(dc), 1);
  HBITMAP first = p.bitmap.get();
  ASSERT_NE(first, nullptr);
  const auto at = [&](const std::vector<uint8_t> &screen, int x, int y) { return &screen[(size_t(y) * 240 + x) * 3]; };
  std::vector<uint8_t> screen = plathost::ReadScreenRgb();
  EXPECT_EQ(at(screen, 10, 100)[0], 248);  // inside the picture
  EXPECT_EQ(at(screen, 10, 100)[1], 0);
  EXPECT_EQ(at(screen, 10, 60)[0], 0);  // above it

  // Rows 10..19 turn blue and say so; rows 40..49 turn blue unannounced.
  // The kept bitmap takes the announced rows only: a band costs its rows.
  FillRows16(p, 10, 20, 0x001F);
  p.MarkRowsChanged(10, 20);
  FillRows16(p, 40, 50, 0x001F);
  ASSERT_EQ(p.Draw(dc), 1);
  EXPECT_EQ(p.bitmap.get(), first);  // same header: the same bitmap
  EXPECT_EQ(p.GetBitmap(), first);   // and GetBitmap answers it
  screen = plathost::ReadScreenRgb();
  EXPECT_EQ(at(screen, 10, 70 + 15)[2], 248);  // announced: blue
  EXPECT_EQ(at(screen, 10, 70 + 15)[0], 0);
  EXPECT_EQ(at(screen, 10, 70 + 45)[0], 248);  // unannounced: still red

  // A new layout (a new header of another shape) makes a new bitmap and
  // deletes the kept one; every row of the new buffers is drawn.
  ASSERT_EQ(p.Rotate(90), 0u);
  ASSERT_EQ(p.Draw(dc), 1);
  EXPECT_NE(p.bitmap.get(), nullptr);
  EXPECT_EQ(GetObjectType(AsGdiObj(first)), 0u);  // the first bitmap was deleted
  ReleaseDC(window_, dc);
}

}  // namespace
