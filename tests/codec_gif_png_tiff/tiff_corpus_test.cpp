// The TIFF reader against the shared corpus: every page of every valid
// file matches its reference; invalid files fail or, for a directory chain
// that loops back, stop counting at the loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "corpus_support.h"
#include "tiff_reader.h"

namespace {

std::string TestName(const ::testing::TestParamInfo<std::string> &info) {
  std::string n = info.param;
  for (char &c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

std::string PageRef(const std::string &name, int pages, int i) {
  if (pages == 1) return corpus::Dir() + "/ref/tiff/" + name + ".png";
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".p%03d.png", i);
  return corpus::Dir() + "/ref/tiff/" + name + suffix;
}

class TiffCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(TiffCorpus, EveryPageMatchesItsReference) {
  std::vector<uint8_t> bytes = corpus::ReadAll(corpus::Dir() + "/tiff/" + GetParam());
  ZrMemorySource src(bytes.data(), bytes.size());
  zrtiff::PageInfo info;
  ASSERT_EQ(zrtiff::ReadPageInfo(src, &info), zrtiff::Status::kOk);
  ASSERT_GE(info.pageCount, 1);
  uint64_t largest = 0;
  for (int p = 0; p < info.pageCount; ++p) {
    ZrMemorySource pageSrc(bytes.data(), bytes.size());
    zrtiff::Page page;
    ASSERT_EQ(zrtiff::ReadPage(pageSrc, p, &page), zrtiff::Status::kOk) << "page " << p;
    largest = std::max(largest, zrtiff::DeliveredBytes(page.width, page.height));
    // The directory alone gives the same size.
    ZrMemorySource sizeSrc(bytes.data(), bytes.size());
    int w = 0, h = 0;
    ASSERT_EQ(zrtiff::ReadPageSize(sizeSrc, p, &w, &h), zrtiff::Status::kOk) << "page " << p;
    EXPECT_EQ(w, page.width);
    EXPECT_EQ(h, page.height);
    corpus::Rgb ref;
    ASSERT_TRUE(corpus::LoadReferencePng(PageRef(GetParam(), info.pageCount, p), &ref));
    corpus::Rgb got = corpus::FromTopDownBgr(page.pixels.get(), page.width, page.height);
    EXPECT_LE(corpus::MaxRgb565Difference(got, ref), 1) << GetParam() << " page " << p;
  }
  EXPECT_EQ(info.largestBytes, largest);
  ZrMemorySource past(bytes.data(), bytes.size());
  zrtiff::Page none;
  EXPECT_EQ(zrtiff::ReadPage(past, info.pageCount, &none), zrtiff::Status::kNoPage);
}

INSTANTIATE_TEST_SUITE_P(Valid, TiffCorpus, ::testing::ValuesIn(corpus::ListFiles("tiff", ".tif")), TestName);

TEST(TiffCodec, InvalidFiles) {
  for (const std::string &name : corpus::ListFiles("bad", ".tif")) {
    std::vector<uint8_t> bytes = corpus::ReadAll(corpus::Dir() + "/bad/" + name);
    ZrMemorySource src(bytes.data(), bytes.size());
    zrtiff::PageInfo info;
    zrtiff::Status counted = zrtiff::ReadPageInfo(src, &info);
    ZrMemorySource pageSrc(bytes.data(), bytes.size());
    zrtiff::Page page;
    zrtiff::Status read = zrtiff::ReadPage(pageSrc, 0, &page);
    // The size alone is refused alike, except where only decoding finds
    // the damage.
    ZrMemorySource sizeSrc(bytes.data(), bytes.size());
    int w = 0, h = 0;
    const zrtiff::Status sized = zrtiff::ReadPageSize(sizeSrc, 0, &w, &h);
    if (sized != zrtiff::Status::kOk) {
      EXPECT_EQ(sized, read) << name;
    }
    if (name == "tiff_ifd_loop.tif") {
      // A chain that points back into itself is damaged: the count stops
      // at the loop and the file is refused, not shown as a shorter one.
      EXPECT_EQ(counted, zrtiff::Status::kBadData);
      EXPECT_EQ(read, zrtiff::Status::kBadData);
    } else {
      // Strip byte counts reaching past the end of the file are refused
      // too, although libtiff would recompute them and show a guess.
      EXPECT_NE(read, zrtiff::Status::kOk) << name;
      EXPECT_EQ(page.pixels, nullptr) << name;
    }
  }
}

}  // namespace
