// CJpegPhoto told to honour the file's orientation, on the scripted codec
// whose picture is a pattern stored turned as a camera stores it. Turned
// upright it must be the same pattern stored upright, bit for bit: after
// the decode, through zoom, turns and drags, in detail mode, and in
// thumbnails; sizes and file information are the upright picture's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_jpeg_codec.h"
#include "formats/jpeg_photo.h"
#include "formats/orientation.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "plat/platform.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

LRESULT QuietView(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PHOTO_REDRAW) return 0;
  return DefWindowProcW(wnd, msg, wp, lp);
}

class Photo : public CJpegPhoto {
 public:
  Photo(HWND view, bool honour, int cw, int ch) : CJpegPhoto(view, fake::Entries()), cw_(cw), ch_(ch) {
    std::memcpy(path, u"x.jpg", sizeof(u"x.jpg"));
    SetHonourOrientation(honour);
  }

 protected:
  bool ClientSize(int *cw, int *ch) const override {
    *cw = cw_;
    *ch = ch_;
    return true;
  }

 private:
  int cw_, ch_;
};

// The colour type the turned planes take (4:2:2 <-> 4:4:0 under a
// quarter turn), by the layout rules of the codec interface.
int32_t TurnedType(int32_t ct, int32_t value) {
  return orient::MapOf(value).transpose ? JpegColourTypeOf(JpegLayoutOf(ct).Transposed()) : ct;
}

// A script of the same pattern stored upright.
fake::Script UprightScript(fake::Script stored) {
  fake::Script s = stored;
  orient::UprightSize(stored.orientation, stored.width, stored.height, &s.width, &s.height);
  orient::UprightSize(stored.orientation, stored.thumbWidth, stored.thumbHeight, &s.thumbWidth, &s.thumbHeight);
  s.colourType = TurnedType(stored.colourType, stored.orientation);
  s.orientation = 0;
  return s;
}

bool SameBlock(const ByteBlock &a, const ByteBlock &b) {
  return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.get(), b.get(), a.size()) == 0);
}

// The viewing state and every pixel the two photos would show.
void ExpectSameView(const Photo &turned, const Photo &upright, const std::string &step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(turned.width, upright.width);
  EXPECT_EQ(turned.height, upright.height);
  EXPECT_EQ(turned.zoom, upright.zoom);
  EXPECT_EQ(turned.rotation, upright.rotation);
  EXPECT_EQ(turned.sourceX, upright.sourceX);
  EXPECT_EQ(turned.sourceY, upright.sourceY);
  EXPECT_EQ(turned.scrollX, upright.scrollX);
  EXPECT_EQ(turned.scrollY, upright.scrollY);
  EXPECT_EQ(turned.bufferWidth, upright.bufferWidth);
  EXPECT_EQ(turned.bufferHeight, upright.bufferHeight);
  EXPECT_TRUE(SameBlock(turned.displayBuffer, upright.displayBuffer)) << "display buffer";
  EXPECT_TRUE(SameBlock(turned.rotationBuffer, upright.rotationBuffer)) << "turned buffer";
}

class Orientation : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    view_ = plathost::CreateHostWindow(0, 0, 240, 320, u"view", &QuietView);
    ASSERT_NE(view_, nullptr);
    plathost::SetSimulatedMemory(64 * kMiB);
  }
  void TearDown() override {
    turned_.reset();
    upright_.reset();
    EXPECT_EQ(fake::Recorded().liveDecoders, 0) << "a decoder outlived its photo";
    plathost::SetSimulatedMemory(0);
    if (view_) DestroyWindow(view_);
  }
  // Runs fn with the stored (or the upright) script in place.
  template <typename Fn>
  auto WithStored(Fn fn) {
    fake::CurrentScript() = stored_;
    return fn();
  }
  template <typename Fn>
  auto WithUpright(Fn fn) {
    fake::CurrentScript() = uprightScript_;
    return fn();
  }
  // The stored picture decoded by a photo that honours its orientation,
  // and the same pattern stored upright decoded by a plain photo. The
  // fake reads its script while it decodes, so each photo decodes (and
  // later decodes regions) with its own script in place.
  void DecodeBoth(const fake::Script &stored, int cw = 240, int ch = 320) {
    stored_ = stored;
    uprightScript_ = UprightScript(stored);
    fake::Reset(stored_);
    turned_ = std::make_unique<Photo>(view_, true, cw, ch);
    upright_ = std::make_unique<Photo>(view_, false, cw, ch);
    ASSERT_EQ(WithStored([&] { return turned_->Decode(); }), LX_OK);
    ASSERT_EQ(WithUpright([&] { return upright_->Decode(); }), LX_OK);
  }

  HWND view_ = nullptr;
  fake::Script stored_, uprightScript_;
  std::unique_ptr<Photo> turned_, upright_;
};

// ------------------------------------------------- the whole picture

struct TurnCase {
  std::string name;
  int32_t orientation;
  int32_t colourType;
  int32_t decodeKind;  // 0 band by band, 1 in one step
};
class TurnedPicture : public Orientation, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedPicture, IsThePatternStoredUprightThroughEveryStep) {
  const TurnCase &c = GetParam();
  fake::Script s;
  s.width = 64;
  s.height = 48;
  s.colourType = c.colourType;
  s.decodeKind = c.decodeKind;
  s.orientation = c.orientation;
  DecodeBoth(s);
  Photo &a = *turned_, &b = *upright_;
  EXPECT_EQ(a.orientation, c.orientation);
  EXPECT_EQ(a.picturePlanes.colourType, TurnedType(c.colourType, c.orientation));
  EXPECT_EQ(a.GetWidth(), uprightScript_.width);
  EXPECT_EQ(a.GetHeight(), uprightScript_.height);
  ExpectSameView(a, b, "decoded");
  // Rotation counts from the upright picture; every other step works on it
  // as on a picture stored upright.
  EXPECT_EQ(a.Zoom(1), b.Zoom(1));
  ExpectSameView(a, b, "zoom in");
  EXPECT_EQ(a.Rotate(90), b.Rotate(90));
  ExpectSameView(a, b, "rotate 90");
  EXPECT_EQ(a.Zoom(1), b.Zoom(1));
  EXPECT_EQ(a.Pan(30, -12), b.Pan(30, -12));
  ExpectSameView(a, b, "zoom and drag while turned");
  EXPECT_EQ(a.Rotate(180), b.Rotate(180));
  EXPECT_EQ(a.Zoom10(), b.Zoom10());
  ExpectSameView(a, b, "rotate 180, one to one");
}

void PrintTo(const TurnCase &c, std::ostream *os) { *os << c.name; }

std::vector<TurnCase> TurnCases() {
  const char *names[] = {"", "Upright", "Mirrored", "HalfTurn", "Flipped", "Transposed", "Right", "Transverse", "Left"};
  std::vector<TurnCase> v;
  for (int32_t o = 1; o <= 8; ++o)
    for (int32_t type : {0, 1, 2, 3, 34}) v.push_back({std::string(names[o]) + "_" + std::to_string(type), o, type, 1});
  // Band-wise files are shown once whole and turned.
  v.push_back({"Right_3_Bands", 6, 3, 0});
  v.push_back({"Mirrored_1_Bands", 2, 1, 0});
  return v;
}
INSTANTIATE_TEST_SUITE_P(JpegPhoto, TurnedPicture, testing::ValuesIn(TurnCases()),
                         [](const auto &info) { return info.param.name; });

TEST_F(Orientation, OutOfRangeOrRefusedValuesShowThePictureAsStored) {
  for (int32_t value : {9, -3, 0 /* refused */}) {
    fake::Script s;
    s.width = 64;
    s.height = 48;
    s.orientation = value;
    fake::Reset(s);
    Photo p(view_, true, 240, 320);
    ASSERT_EQ(p.Decode(), LX_OK) << value;
    EXPECT_EQ(p.orientation, 1) << value;
    EXPECT_EQ(p.GetWidth(), 64) << value;
    EXPECT_EQ(p.GetHeight(), 48) << value;
  }
}

TEST_F(Orientation, NotHonouredTheStoredPictureIsShown) {
  fake::Script s;
  s.width = 64;
  s.height = 48;
  s.orientation = 6;
  fake::Reset(s);
  Photo p(view_, false, 240, 320);
  ASSERT_EQ(p.Decode(), LX_OK);
  EXPECT_EQ(p.orientation, 1);
  EXPECT_EQ(p.GetWidth(), 64);
  EXPECT_EQ(p.picturePlanes.colourType, 3);
  int w = 0, h = 0;
  EXPECT_EQ(p.GetFileInfo(u"x.jpg", &w, &h), LX_OK);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
}

// --------------------------------------------------------- detail mode

TEST_F(Orientation, DetailRegionsMapBackToTheStoredPicture) {
  for (int32_t value = 2; value <= 8; ++value) {
    SCOPED_TRACE("orientation " + std::to_string(value));
    fake::Script s;
    s.width = 1600;
    s.height = 1200;
    s.orientation = value;
    // Both photos decode at half size: the turn's second set of planes is
    // counted and still fits.
    plathost::SetSimulatedMemory(26 * kMiB);
    DecodeBoth(s);
    Photo &a = *turned_, &b = *upright_;
    ASSERT_EQ(a.scale, 2);
    ASSERT_EQ(b.scale, 2);
    ASSERT_EQ(WithStored([&] { return a.ShowFullResolution(1); }), LX_OK);
    ASSERT_EQ(WithUpright([&] { return b.ShowFullResolution(1); }), LX_OK);
    // The codec was asked for the stored part that holds the upright region.
    const RECT want = orient::StoredRect(value, a.regionRect, s.width, s.height);
    fake::CurrentScript() = stored_;
    ASSERT_FALSE(fake::Recorded().regions.empty());
    // Regions of the plain photo start on even columns here, so its chroma
    // is in step with the picture's as the turned photo's is.
    ASSERT_EQ(b.regionRect.left % 2, 0);
    ASSERT_EQ(b.regionRect.top % 2, 0);
    EXPECT_EQ(a.regionRect.left, b.regionRect.left);
    EXPECT_EQ(a.regionRect.right, b.regionRect.right);
    ExpectSameView(a, b, "entered");
    bool asked = false;
    for (const RECT &r : fake::Recorded().regions)
      asked = asked || (r.left == want.left && r.top == want.top && r.right == want.right && r.bottom == want.bottom);
    EXPECT_TRUE(asked);
    // A drag out of the region decodes the next one, upright again.
    EXPECT_EQ(WithStored([&] { return a.PanDetail(600, 460); }), LX_OK);
    EXPECT_EQ(WithUpright([&] { return b.PanDetail(600, 460); }), LX_OK);
    ExpectSameView(a, b, "dragged");
    // Back to the reduced picture at the same point.
    EXPECT_EQ(WithStored([&] { return a.Zoom(0); }), WithUpright([&] { return b.Zoom(0); }));
    EXPECT_EQ(a.sourceX, b.sourceX);
    EXPECT_EQ(a.sourceY, b.sourceY);
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    turned_.reset();
    upright_.reset();
  }
}

// ------------------------------------------- thumbnails and file info

TEST_F(Orientation, EmbeddedThumbnailTakesThePicturesOrientation) {
  for (int32_t value : {3, 5, 6, 8}) {
    SCOPED_TRACE("orientation " + std::to_string(value));
    fake::Script s;
    s.width = 4000;
    s.height = 3000;
    s.hasThumbnail = true;
    s.orientation = value;
    stored_ = s;
    uprightScript_ = UprightScript(s);
    fake::Reset(s);
    Photo a(view_, true, 240, 320), b(view_, false, 240, 320);
    const int tw = uprightScript_.thumbWidth, th = uprightScript_.thumbHeight;
    HBITMAP ta = WithStored([&] { return a.GetThumbNail(u"x.jpg", tw, th); });
    HBITMAP tb = WithUpright([&] { return b.GetThumbNail(u"x.jpg", tw, th); });
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    int wa = 0, ha = 0, wb = 0, hb = 0;
    std::vector<uint8_t> ra, rb;
    ASSERT_TRUE(plathost::ReadBitmapRgb(ta, &wa, &ha, &ra));
    ASSERT_TRUE(plathost::ReadBitmapRgb(tb, &wb, &hb, &rb));
    EXPECT_EQ(wa, tw);
    EXPECT_EQ(ha, th);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(fake::Recorded().planeGets, 0);  // the embedded one, no decode
    DeleteObject(AsGdiObj(ta));
    DeleteObject(AsGdiObj(tb));
  }
}

// A progressive picture too large for the memory shows its embedded
// thumbnail instead: turned upright like the picture, standing for the
// upright picture's size.
TEST_F(Orientation, StandInThumbnailIsTurnedLikeThePicture) {
  fake::Script s;
  s.width = 4224;
  s.height = 3168;
  s.colourType = 1;
  s.workingMemory = 53526528;
  s.hasThumbnail = true;
  s.orientation = 6;
  DecodeBoth(s);
  Photo &a = *turned_, &b = *upright_;
  ASSERT_TRUE(a.standIn);
  ASSERT_TRUE(b.standIn);
  EXPECT_EQ(a.width, 120u);
  EXPECT_EQ(a.height, 160u);
  EXPECT_EQ(a.GetWidth(), 3168);
  EXPECT_EQ(a.GetHeight(), 4224);
  EXPECT_EQ(a.scale, b.scale);
  ExpectSameView(a, b, "stand-in");
  EXPECT_EQ(a.Rotate(90), b.Rotate(90));
  ExpectSameView(a, b, "stand-in turned");
}

TEST_F(Orientation, ThumbnailDecodesAreSizedAndTurnedUpright) {
  fake::Script s;
  s.width = 640;
  s.height = 480;
  s.orientation = 8;
  stored_ = s;
  uprightScript_ = UprightScript(s);
  fake::Reset(s);
  Photo a(view_, true, 240, 320), b(view_, false, 240, 320);
  // At its full upright size the thumbnail is the upright pattern.
  HBITMAP ta = WithStored([&] { return a.GetThumbNail(u"x.jpg", 480, 640); });
  HBITMAP tb = WithUpright([&] { return b.GetThumbNail(u"x.jpg", 480, 640); });
  ASSERT_NE(ta, nullptr);
  ASSERT_NE(tb, nullptr);
  int w = 0, h = 0;
  std::vector<uint8_t> ra, rb;
  ASSERT_TRUE(plathost::ReadBitmapRgb(ta, &w, &h, &ra));
  ASSERT_TRUE(plathost::ReadBitmapRgb(tb, &w, &h, &rb));
  EXPECT_EQ(ra, rb);
  DeleteObject(AsGdiObj(ta));
  DeleteObject(AsGdiObj(tb));
  // A 240 x 320 thumbnail of the upright picture needs half the decode; of
  // the stored one it would need all of it.
  fake::CurrentScript() = stored_;
  HBITMAP small = a.GetThumbNail(u"x.jpg", 240, 320);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(fake::Recorded().LastSet(kZrJpegScale), 2);
  DeleteObject(AsGdiObj(small));
}

TEST_F(Orientation, FileInfoGivesTheUprightSize) {
  for (int32_t value = 1; value <= 8; ++value) {
    fake::Script s;
    s.width = 4000;
    s.height = 3000;
    s.orientation = value;
    fake::Reset(s);
    Photo p(nullptr, true, 240, 320);
    int w = 0, h = 0;
    EXPECT_EQ(p.GetFileInfo(u"x.jpg", &w, &h), LX_OK);
    EXPECT_EQ(w, value >= 5 ? 3000 : 4000) << value;
    EXPECT_EQ(h, value >= 5 ? 4000 : 3000) << value;
  }
}

TEST_F(Orientation, TheScaleChoiceCountsTheTurnsSecondPlanes) {
  // 1600 x 1200 4:2:0: 2,400,000 bytes of planes. At 25 MiB the plain
  // decode halves (600,000 bytes beside the reserve); turned, its second
  // set of planes needs a quarter.
  int32_t plain = 0, turned = 0;
  ASSERT_EQ(CJpegPhoto::ChooseScale(1600, 1200, 3, 25 * kMiB, &plain), LX_OK);
  ASSERT_EQ(CJpegPhoto::ChooseScale(1600, 1200, 3, 25 * kMiB, &turned, 0, 1), LX_OK);
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(turned, 4);
}

}  // namespace
