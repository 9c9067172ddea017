// CJpegPhoto's Render against the resampler's plain model, over the source
// rectangles the photo really chooses: every colour type's chroma layout,
// every turn, and the zoom steps, one-to-one and pans to the far corner
// that move the rectangle onto the planes' right and bottom edges. The
// planes are the photo's own blocks, each allocated to exactly the size
// the photo asks for, so a sanitizer build sees any read past them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../viewer_scaling/reference_resampler.h"
#include "fake_jpeg_codec.h"
#include "formats/jpeg_photo.h"
#include "lxviewer/lxviewer.h"
#include "plat/host.h"
#include "zr/jpeg_colour.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

LRESULT QuietView(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PHOTO_REDRAW) return 0;
  return DefWindowProcW(wnd, msg, wp, lp);
}

// A photo on the scripted codec whose view has a fixed client size.
class SizedPhoto : public CJpegPhoto {
 public:
  SizedPhoto(HWND view, int cw, int ch) : CJpegPhoto(view, fake::Entries()), cw_(cw), ch_(ch) {
    std::memcpy(path, u"x.jpg", sizeof(u"x.jpg"));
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

struct ChainCase {
  const char *name;
  int32_t width, height;  // the file's size (decoded at divisor 1)
  int32_t clientW, clientH;
};

class RenderAgainstModel : public testing::TestWithParam<ChainCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    view_ = plathost::CreateHostWindow(0, 0, 240, 320, u"view", &QuietView);
    ASSERT_NE(view_, nullptr);
    plathost::SetSimulatedMemory(64 * kMiB);
  }
  void TearDown() override {
    plathost::SetSimulatedMemory(0);
    if (view_) DestroyWindow(view_);
  }

  // The display buffer must be what the plain model makes of the region
  // Render chose: its source origin (clamped and stored) and the size it
  // derives from the buffer and the zoom. The load itself resamples the
  // whole decoded picture.
  static void ExpectModelPixels(const CJpegPhoto &p, const std::string &where, bool whole = false) {
    ASSERT_GT(p.zoom, 0.0) << where;
    const double inv = 1.0 / p.zoom;
    int32_t sw = std::min<int64_t>(int64_t(p.bufferWidth * inv), p.width) & ~1;
    int32_t sh = std::min<int64_t>(int64_t(p.bufferHeight * inv), p.height) & ~1;
    if (whole) {
      sw = int32_t(p.width);
      sh = int32_t(p.height);
    }
    const ZrJpegPlanes &pl = p.picturePlanes;
    const int32_t ct = pl.colourType;
    const ZrJpegLayout layout = JpegLayoutOf(ct);
    const int32_t x = p.sourceX, y = p.sourceY;
    ASSERT_LE(x + sw, int32_t(p.width)) << where;
    ASSERT_LE(y + sh, int32_t(p.height)) << where;
    const int64_t chroma = int64_t(pl.stride[1]) * (y / layout.divY) + x / layout.divX;
    const ref::Planes planes{{pl.plane[0] + int64_t(pl.stride[0]) * y + x, pl.plane[1] + chroma, pl.plane[2] + chroma},
                             pl.stride[0], pl.stride[1]};
    const size_t bytes = size_t(p.bufferWidth) * 2 * p.bufferHeight;
    std::vector<uint8_t> model(bytes);
    ref::Scaler sc;
    sc.Setup(sw, sh, p.bufferWidth, p.bufferHeight, true, model);
    sc.Resample(ct, planes, 0, sh, model);
    ASSERT_EQ(p.displayBuffer.size(), bytes) << where;
    EXPECT_EQ(0, std::memcmp(p.displayBuffer.get(), model.data(), bytes))
        << where << ": " << sw << "x" << sh << " at (" << x << "," << y << ") into " << p.bufferWidth << "x"
        << p.bufferHeight << " mode " << sc.mode;
  }

  HWND view_ = nullptr;
};

TEST_P(RenderAgainstModel, EveryTurnAndZoomStepMatchesThePlainModel) {
  const ChainCase &c = GetParam();
  for (int32_t type : {kZrYuv444, kZrYuv422, kZrYuv440, kZrYuv420}) {
    for (int rotation : {0, 90, 180, 270}) {
      fake::Script s;
      s.width = c.width;
      s.height = c.height;
      s.colourType = type;
      s.decodeKind = 0;
      fake::Reset(s);
      SizedPhoto p(view_, c.clientW, c.clientH);
      ASSERT_EQ(p.Decode(), LX_OK);
      ASSERT_EQ(p.scale, 1);
      const std::string at = "type " + std::to_string(type) + " rotation " + std::to_string(rotation);
      ExpectModelPixels(p, at + " after the load", true);
      if (rotation != 0) {
        ASSERT_EQ(p.Rotate(rotation), LX_OK);
        ExpectModelPixels(p, at + " fitted");
      }
      const struct {
        const char *name;
        uint32_t (*run)(CJpegPhoto &);
      } steps[] = {
          {"in", [](CJpegPhoto &q) { return q.Zoom(1); }},
          {"in,in", [](CJpegPhoto &q) { return q.Zoom(1); }},
          {"in,in,corner", [](CJpegPhoto &q) { return q.Pan(1 << 20, 1 << 20); }},
          {"out", [](CJpegPhoto &q) { return q.Zoom(0); }},
          {"out,corner", [](CJpegPhoto &q) { return q.Pan(1 << 20, 1 << 20); }},
          {"one", [](CJpegPhoto &q) { return q.Zoom10(); }},
          {"one,corner", [](CJpegPhoto &q) { return q.Pan(1 << 20, 1 << 20); }},
      };
      for (const auto &step : steps) {
        ASSERT_EQ(step.run(p), LX_OK) << at << " " << step.name;
        ExpectModelPixels(p, at + " " + step.name);
      }
    }
  }
}

// The sizes: the photograph shown at exactly a fifth and a quarter (its
// width fills whole chroma blocks, so the planes have no padding columns
// of their own), smaller pictures of the same kind, odd file sizes, sizes
// just off a multiple of 16, and a picture smaller than the view (enlarged,
// point-sampled).
INSTANTIATE_TEST_SUITE_P(
    JpegPhoto, RenderAgainstModel,
    testing::Values(ChainCase{"Photo1600x1200AtAFifth", 1600, 1200, 320, 240},
                    ChainCase{"Photo1600x1200AtAQuarter", 1600, 1200, 400, 300},
                    ChainCase{"Photo1600x1200Upright", 1600, 1200, 240, 320},
                    ChainCase{"Picture640x480AtAQuarter", 640, 480, 160, 120},
                    ChainCase{"Picture640x480AtAFifth", 640, 480, 128, 96},
                    ChainCase{"Odd501x375", 501, 375, 120, 160},
                    ChainCase{"JustOff16_322x242", 322, 242, 200, 150},
                    ChainCase{"SmallerThanTheView", 96, 64, 240, 320}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
