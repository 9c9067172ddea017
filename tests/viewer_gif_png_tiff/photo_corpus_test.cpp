// The GIF, PNG and TIFF photo classes with the real plugins on the shared
// corpus: a thumbnail at a picture's own size is its reference picture,
// and every invalid file fails with its class's code.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "corpus_support.h"
#include "formats/gif_photo.h"
#include "formats/png_photo.h"
#include "formats/tiff_photo.h"
#include "lxviewer/lxviewer.h"
#include "photo_support.h"
#include "plat/host.h"

namespace {

using photo_test::Device;
using photo_test::Sized;

std::u16string Corpus(const std::string &rel) { return Device(corpus::Dir() + "/" + rel); }

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new photo_test::PhotoEnv);

class PhotoTest : public ::testing::Test {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(64u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

std::string RefName(const std::string &dir, const std::string &file, const char *kind, int count, int i) {
  if (count == 1) return corpus::Dir() + "/ref/" + dir + "/" + file + ".png";
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%s%03d.png", kind, i);
  return corpus::Dir() + "/ref/" + dir + "/" + file + suffix;
}

// ---------------------------------------------------------------- corpus

struct CorpusRow {
  std::string dir, file;
};
std::vector<CorpusRow> CorpusRows() {
  std::vector<CorpusRow> rows;
  for (auto &f : corpus::ListFiles("gif", ".gif")) rows.push_back({"gif", f});
  for (auto &f : corpus::ListFiles("png", ".png")) rows.push_back({"png", f});
  for (auto &f : corpus::ListFiles("tiff", ".tif")) rows.push_back({"tiff", f});
  return rows;
}

std::unique_ptr<CPhotoBase> ThumbnailPhoto(const std::string &dir) {
  if (dir == "gif") return std::make_unique<CGifPhoto>(nullptr);
  if (dir == "png") return std::make_unique<CPngPhoto>(nullptr);
  return std::make_unique<CTiffPhoto>(nullptr);
}

class PhotoCorpus : public ::testing::TestWithParam<CorpusRow> {
 protected:
  void SetUp() override { plathost::SetSimulatedMemory(256u << 20); }
  void TearDown() override { plathost::SetSimulatedMemory(0); }
};

// A thumbnail of the picture's own size is the picture itself, after the
// grey composite, at the screen's RGB565.
TEST_P(PhotoCorpus, ThumbnailAtFullSizeShowsTheReference) {
  const CorpusRow &row = GetParam();
  corpus::Rgb ref;
  ASSERT_TRUE(corpus::LoadReferencePng(RefName(row.dir, row.file, row.dir == "gif" ? "f" : "p",
                                               corpus::Exists(RefName(row.dir, row.file, "", 1, 0)) ? 1 : 2, 0),
                                       &ref));
  std::unique_ptr<CPhotoBase> photo = ThumbnailPhoto(row.dir);
  HBITMAP bmp = photo->GetThumbNail(Corpus(row.dir + "/" + row.file).c_str(), ref.width, ref.height);
  ASSERT_NE(bmp, nullptr);
  corpus::Rgb got;
  ASSERT_TRUE(plathost::ReadBitmapRgb(bmp, &got.width, &got.height, &got.rgb));
  DeleteObject(AsGdiObj(bmp));
  EXPECT_LE(corpus::MaxRgb565Difference(got, ref), 1) << row.file;
}

INSTANTIATE_TEST_SUITE_P(Valid, PhotoCorpus, ::testing::ValuesIn(CorpusRows()), [](const auto &info) {
  std::string n = info.param.file;
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST_F(PhotoTest, InvalidFilesFailWithTheirCodes) {
  for (const std::string &name : corpus::ListFiles("bad", ".gif")) {
    Sized<CGifPhoto> gif;
    EXPECT_EQ(gif.Load(Corpus("bad/" + name)), LX_E_FAIL) << name;
    EXPECT_TRUE(gif.IsEmpty()) << name;
  }
  for (const std::string &name : corpus::ListFiles("bad", ".png")) {
    Sized<CPngPhoto> png;
    EXPECT_EQ(png.Load(Corpus("bad/" + name)), LX_E_FAIL) << name;
    EXPECT_TRUE(png.IsEmpty()) << name;
  }
  const struct {
    const char *file;
    uint32_t code;
  } tiffs[] = {
      {"tiff_absurd_dims.tif", LX_E_OUTOFMEMORY},  // needs more than a fifth of the memory
      {"tiff_bad_magic.tif", LX_E_FAIL},           // GetMemoryLenAndPage reports nothing
      {"tiff_truncated.tif", LX_E_FAIL},
      {"tiff_truncated_strips.tif", LX_E_OUTOFMEMORY},  // the page cannot be read
      {"tiff_ifd_loop.tif", LX_E_FAIL},                   // the chain loops: damaged
      {"tiff_strip_bytes_past_eof.tif", LX_E_OUTOFMEMORY},  // strips past the end of the file
  };
  for (const auto &t : tiffs) {
    Sized<CTiffPhoto> tiff;
    EXPECT_EQ(tiff.Load(Corpus(std::string("bad/") + t.file)), t.code) << t.file;
  }
}

}  // namespace
