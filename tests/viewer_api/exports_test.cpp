// The exports as a host sees them: handle validation, the extension table,
// what opening a file does and reports, and the queries without a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "api/photo_types.h"
#include "api/viewer_handle.h"
#include "view/photo_view.h"
#include "test_pictures.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

// ---------------------------------------------------------------- handles

// Every export refuses a handle that is not live and writes nothing; the
// device would have used it blindly.
void ExpectRefused(LXHANDLE h, HWND host) {
  EXPECT_EQ(zrLxCreateView(h, host, 0, 0, 10, 10, 0), nullptr);
  EXPECT_EQ(zrLxOpenFile(h, u"\\a.bmp"), 0);
  LPCWSTR list[] = {u"\\a.bmp"};
  EXPECT_EQ(zrLxSliderShow(h, list, 1, 0), 0);
  EXPECT_EQ(zrLxSetSliderTime(h, 100), 0);
  EXPECT_EQ(zrLxZoom(h, 1), 0);
  EXPECT_EQ(zrLxZoom10(h), 0);
  EXPECT_EQ(zrLxRotate(h, 90), 0);
  EXPECT_EQ(zrLxSetEffect(h, 3), 0);
  EXPECT_EQ(zrLxEffectDemo(h, host, u"\\a.bmp", u"\\b.bmp", 2), 0);
  EXPECT_EQ(zrLxEffectStop(h), 0);
  int w = -7, ht = -7, zoom = -7, x = -7, y = -7;
  EXPECT_EQ(zrLxGetPhotoSize(h, &w, &ht), 0);
  EXPECT_EQ(zrLxGetPosInfo(h, &zoom, &x, &y), 0);
  EXPECT_EQ(zrLxGetFileInfo(h, u"\\a.bmp", &w, &ht), LX_E_NOTHING);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(ht, -7);
  EXPECT_EQ(zoom, -7);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
  EXPECT_EQ(zrCanZoomIn(h), 0);
  EXPECT_EQ(zrCanZoomOut(h), 0);
  EXPECT_EQ(zrLxGetThumbNail(h, u"\\a.bmp", 10, 10), nullptr);
  EXPECT_EQ(lxHostLastOpenResult(h), LX_E_NOTHING);
  EXPECT_EQ(zrLxUnInit(h), -1);
}

TEST_F(ViewerTest, NullDestroyedAndMadeUpHandlesAreRefused) {
  ExpectRefused(nullptr, host_);

  LXHANDLE destroyed = zrLxInit();
  ASSERT_NE(destroyed, nullptr);
  ASSERT_EQ(zrLxUnInit(destroyed), 0);
  ExpectRefused(destroyed, host_);

  int notAHandle = 0;
  ExpectRefused(&notAHandle, host_);
}

TEST(ViewerExports, EffectCountNeedsNoHandle) { EXPECT_EQ(zrLxGetEffectNum(), 12); }

// ---------------------------------------------------------- format codes

struct ExtensionCase {
  const char *name;
  const char16_t *path;
  int type;
};

class ExtensionTable : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTable, GivesTheFormatCode) { EXPECT_EQ(PhotoTypeFromPath(GetParam().path), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtensionTable,
    ::testing::Values(ExtensionCase{"jpg", u"\\p\\a.JPG", kPhotoJpeg}, ExtensionCase{"jpeg", u"a.jpeg", kPhotoJpeg},
                      ExtensionCase{"bmp", u"\\x.Bmp", kPhotoBmp}, ExtensionCase{"gif", u"a.gif", kPhotoGif},
                      ExtensionCase{"pcx", u"a.pCx", kPhotoPcx}, ExtensionCase{"png", u"a.PNG", kPhotoPng},
                      ExtensionCase{"tiff", u"a.tiff", kPhotoTiff}, ExtensionCase{"tif", u"a.TIF", kPhotoTiff},
                      ExtensionCase{"last_dot_counts", u"a.bmp.txt", kPhotoUnknown},
                      ExtensionCase{"dot_in_folder", u"\\a.bmp\\picture", kPhotoUnknown},
                      ExtensionCase{"no_dot", u"\\picture", kPhotoUnknown},
                      ExtensionCase{"trailing_dot", u"a.", kPhotoUnknown},
                      ExtensionCase{"longer_extension", u"a.bmpx", kPhotoUnknown},
                      ExtensionCase{"null", nullptr, kPhotoUnknown}),
    [](const ::testing::TestParamInfo<ExtensionCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ open file

CViewerHandle *Handle(LXHANDLE h) { return static_cast<CViewerHandle *>(h); }

const char kSmallBmp[] = "rgb24_17x13.bmp";
const char kLargeBmp[] = "photo_rgb24_641x479.bmp";

// The BMP class comes from its own work; these cases need it.
#define REQUIRE_BMP_CLASS(result)                                               \
  if ((result) == LX_E_NO_CODEC) GTEST_SKIP() << "the BMP photo class is not built"

TEST_F(ViewerTest, OpenWithoutViewIsRefusedAndRecorded) {
  EXPECT_EQ(lxHostLastOpenResult(handle_), LX_E_NOTHING);  // nothing opened yet
  EXPECT_EQ(zrLxOpenFile(handle_, PicturePath(kSmallBmp).c_str()), 0);
  EXPECT_EQ(lxHostLastOpenResult(handle_), LX_E_NO_VIEW);
  Idle();
  EXPECT_TRUE(HostLog().empty());
  EXPECT_EQ(Handle(handle_)->Photo(), nullptr);
}

TEST_F(ViewerTest, SecondCreateViewKeepsTheFirstWindow) {
  HWND first = MakeView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(zrLxCreateView(handle_, host_, 10, 10, 50, 50, 0), nullptr);
  EXPECT_TRUE(IsWindow(first));
  EXPECT_EQ(Handle(handle_)->View()->m_hWnd, first);
  RECT rc;
  GetWindowRect(first, &rc);
  EXPECT_EQ(rc.right - rc.left, kScreenWidth);
}

TEST_F(ViewerTest, EveryLoadReachesTheHostAsStartAndDone) {
  ASSERT_NE(MakeView(), nullptr);
  const uint32_t result = OpenAndWait(PicturePath(kSmallBmp));
  REQUIRE_BMP_CLASS(result);
  EXPECT_EQ(result, LX_OK);
  ASSERT_EQ(HostLog().front().msg, static_cast<UINT>(WM_PHOTO_LOADSTART));
  EXPECT_EQ(CountHost(WM_PHOTO_LOADSTART), 1);
  EXPECT_EQ(CountHost(WM_PHOTO_LOADDONE), 1);
  EXPECT_EQ(HostLog().front().wp, reinterpret_cast<WPARAM>(Handle(handle_)->Photo()));
  int w = 0, h = 0;
  zrLxGetPhotoSize(handle_, &w, &h);
  EXPECT_EQ(w, 17);
  EXPECT_EQ(h, 13);
  EXPECT_FALSE(Handle(handle_)->View()->IsBusy());

  // A bad file is a load too: it starts, fails, and the host hears the code.
  HostLog().clear();
  const uint32_t bad = OpenAndWait(PicturePath("bad_magic.bmp"));
  EXPECT_NE(bad, LX_OK);
  EXPECT_EQ(CountHost(WM_PHOTO_LOADSTART), 1);
  EXPECT_EQ(CountHost(WM_PHOTO_LOADDONE), 1);
  EXPECT_FALSE(Handle(handle_)->View()->IsBusy());
}

// Opening a format nothing reads destroys the current photo: the view lets
// go of it in the same step and shows its background again.
TEST_F(ViewerTest, UnreadableExtensionsLeaveNoPhotoAndShowTheBackground) {
  const COLORREF background = RGB(0x40, 0x80, 0xC0);
  ASSERT_NE(MakeView(background), nullptr);
  const uint32_t result = OpenAndWait(PicturePath(kLargeBmp));
  REQUIRE_BMP_CLASS(result);
  ASSERT_EQ(result, LX_OK);
  ASSERT_NE(ScreenPixel(120, 160), Rgb(background));

  int step = 0;
  for (const char16_t *path : {u"\\pictures\\scan.PCX", u"\\pictures\\notes.txt", u"\\pictures\\noextension"}) {
    SCOPED_TRACE(::testing::Message() << "path " << step++);
    EXPECT_EQ(zrLxOpenFile(handle_, path), 0);
    EXPECT_EQ(lxHostLastOpenResult(handle_), LX_E_UNSUPPORTED);
    EXPECT_EQ(Handle(handle_)->Photo(), nullptr);
    EXPECT_EQ(Handle(handle_)->View()->Photo(), nullptr);
    Idle();
    EXPECT_EQ(ScreenPixel(120, 160), Rgb(background));
    EXPECT_EQ(ScreenPixel(0, 0), Rgb(background));
  }
  // The handle stays usable.
  EXPECT_EQ(OpenAndWait(PicturePath(kSmallBmp)), LX_OK);
}

TEST_F(ViewerTest, OpenWhileLoadingIsDropped) {
  ASSERT_NE(MakeView(), nullptr);
  zrLxOpenFile(handle_, PicturePath(kLargeBmp).c_str());
  const uint32_t first = lxHostLastOpenResult(handle_);
  REQUIRE_BMP_CLASS(first);
  ASSERT_EQ(first, LX_OK);
  CPhotoBase *loading = Handle(handle_)->Photo();
  // The load cannot have ended: its start message waits for this thread.
  zrLxOpenFile(handle_, PicturePath(kSmallBmp).c_str());
  EXPECT_EQ(lxHostLastOpenResult(handle_), LX_E_BUSY);
  EXPECT_EQ(Handle(handle_)->Photo(), loading);
  ASSERT_TRUE(plathost::PumpUntil([] { return CountHost(WM_PHOTO_LOADDONE) == 1; }, kPumpLimitMs));
  Idle();
  EXPECT_EQ(CountHost(WM_PHOTO_LOADSTART), 1);
  int w = 0, h = 0;
  zrLxGetPhotoSize(handle_, &w, &h);
  EXPECT_EQ(w, 641);
}

TEST_F(ViewerTest, QueriesWithoutAFileWriteNothing) {
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(zrCanZoomIn(handle_), 0);
  EXPECT_EQ(zrCanZoomOut(handle_), 0);
  int w = -7, h = -7, zoom = -7, x = -7, y = -7;
  zrLxGetPhotoSize(handle_, &w, &h);
  zrLxGetPosInfo(handle_, &zoom, &x, &y);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);
  EXPECT_EQ(zoom, -7);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
  // The operations that need a photo do nothing and still return 0.
  EXPECT_EQ(zrLxZoom(handle_, 1), 0);
  EXPECT_EQ(zrLxRotate(handle_, 90), 0);
  Idle();
  EXPECT_TRUE(HostLog().empty());
}

TEST_F(ViewerTest, ThumbnailAndFileInfoRefuseWhatTheyCannotRead) {
  EXPECT_EQ(zrLxGetThumbNail(handle_, u"\\a.txt", 10, 10), nullptr);
  EXPECT_EQ(zrLxGetThumbNail(handle_, u"\\a.pcx", 10, 10), nullptr);
  int w = -7, h = -7;
  EXPECT_EQ(zrLxGetFileInfo(handle_, u"\\a.txt", &w, &h), LX_E_NOTHING);
  EXPECT_EQ(zrLxGetFileInfo(handle_, u"\\a.pcx", &w, &h), LX_E_NOTHING);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(h, -7);

  // A path that does not fit the path buffer is never cut into another name.
  std::u16string longPath = u"\\" + std::u16string(300, u'a') + u".bmp";
  EXPECT_EQ(zrLxGetThumbNail(handle_, longPath.c_str(), 10, 10), nullptr);
  const uint32_t info = zrLxGetFileInfo(handle_, longPath.c_str(), &w, &h);
  REQUIRE_BMP_CLASS(info);
  EXPECT_EQ(info, LX_E_CANNOT_OPEN);

  // Null out-pointers are skipped.
  EXPECT_EQ(zrLxGetFileInfo(handle_, PicturePath(kSmallBmp).c_str(), nullptr, nullptr), LX_OK);
  EXPECT_EQ(zrLxGetFileInfo(handle_, PicturePath(kSmallBmp).c_str(), &w, &h), LX_OK);
  EXPECT_EQ(w, 17);
  EXPECT_EQ(h, 13);
  // The view's photo is not touched by either.
  EXPECT_EQ(Handle(handle_)->Photo(), nullptr);
}

TEST_F(ViewerTest, LongPathOpensNothingAndReportsCannotOpen) {
  ASSERT_NE(MakeView(), nullptr);
  std::u16string longPath = u"\\" + std::u16string(300, u'a') + u".bmp";
  const uint32_t result = OpenAndWait(longPath);
  REQUIRE_BMP_CLASS(result);
  EXPECT_EQ(result, LX_E_CANNOT_OPEN);
  EXPECT_FALSE(Handle(handle_)->View()->IsBusy());
  // Later opens are not refused.
  EXPECT_EQ(OpenAndWait(PicturePath(kSmallBmp)), LX_OK);
}

// A FIFO (or any name that is not a regular file) is a file that cannot be
// opened: every query answers at once, as for a missing file, and for the
// component's own BMP reader with the cannot-open result.
TEST_F(ViewerTest, AFifoIsAFileThatCannotBeOpened) {
  ASSERT_NE(MakeView(), nullptr);
  const std::string folder = ::testing::TempDir() + "fifo_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const std::string ext : {"bmp", "jpg", "gif", "png", "tif"}) {
    const std::string fifo = folder + "/pipe." + ext;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::u16string path = plathost::ToDevicePath(fifo);
    const std::u16string missing = plathost::ToDevicePath(folder + "/missing." + ext);
    int w = -7, h = -7;
    const uint32_t info = zrLxGetFileInfo(handle_, path.c_str(), &w, &h);
    EXPECT_EQ(info, zrLxGetFileInfo(handle_, missing.c_str(), &w, &h)) << ext;
    EXPECT_EQ(zrLxGetThumbNail(handle_, path.c_str(), 10, 10), nullptr) << ext;
    const uint32_t opened = OpenAndWait(path);
    EXPECT_EQ(opened, OpenAndWait(missing)) << ext;
    if (ext == "bmp" && info != LX_E_NO_CODEC) {
      EXPECT_EQ(info, LX_E_CANNOT_OPEN);
      EXPECT_EQ(opened, LX_E_CANNOT_OPEN);
    }
    unlink(fifo.c_str());
  }
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace viewer_test
