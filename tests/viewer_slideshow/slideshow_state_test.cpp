// The slideshow's decisions on its plain state: which requests start one,
// how the list is copied, the order entries are taken in (passing over and
// emptying what cannot be shown, wrapping at the end), what counts as on
// screen and what the host is told at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/slideshow_state.h"

namespace {

std::u16string Str(const WCHAR *s) { return s; }

// Owns the strings of a path list for the calls that take LPCWSTR arrays.
struct PathList {
  explicit PathList(std::vector<std::u16string> paths) : strings(std::move(paths)) {
    for (const std::u16string &s : strings) pointers.push_back(s.c_str());
  }
  std::vector<std::u16string> strings;
  std::vector<LPCWSTR> pointers;
};

struct RequestRow {
  const char *name;
  bool givePaths;
  int count, first;
  bool valid;
};

class Requests : public testing::TestWithParam<RequestRow> {};

TEST_P(Requests, AreTakenOnlyWhenTheyNameAList) {
  const RequestRow &row = GetParam();
  PathList list({u"\\a.bmp", u"\\b.bmp", u"\\c.bmp"});
  const LPCWSTR *paths = row.givePaths ? list.pointers.data() : nullptr;
  EXPECT_EQ(IsSlideshowRequest(paths, row.count, row.first), row.valid);
  EXPECT_EQ(MakeSlideshow(paths, row.count, row.first).has_value(), row.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Requests,
    testing::Values(RequestRow{"Whole", true, 3, 0, true}, RequestRow{"LastFirst", true, 3, 2, true},
                    RequestRow{"NoList", false, 3, 0, false}, RequestRow{"NoEntries", true, 0, 0, false},
                    RequestRow{"NegativeCount", true, -1, 0, false}, RequestRow{"FirstBelow", true, 3, -1, false},
                    RequestRow{"FirstPastTheEnd", true, 3, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A path that does not fit its entry would be cut into another file's
// name; it becomes an empty entry instead, like a null path.
TEST(SlideshowList, PathsThatDoNotFitAreEmptiedNotCut) {
  const std::u16string fits = u"\\" + std::u16string(MAX_PATH - 6, u'a') + u".bmp";     // 259 characters
  const std::u16string tooLong = u"\\" + std::u16string(MAX_PATH - 5, u'a') + u".bmp";  // 260
  ASSERT_EQ(fits.size(), size_t(MAX_PATH - 1));
  const LPCWSTR paths[] = {fits.c_str(), tooLong.c_str(), nullptr, u"\\d.png"};
  const std::optional<SlideshowState> s = MakeSlideshow(paths, 4, 1);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->list.size(), 4u);
  EXPECT_EQ(Str(s->list[0].data()), fits);
  EXPECT_EQ(Str(s->list[1].data()), u"");
  EXPECT_EQ(Str(s->list[2].data()), u"");
  EXPECT_EQ(Str(s->list[3].data()), u"\\d.png");
  EXPECT_EQ(s->index, 1);
  EXPECT_EQ(s->counter, 0);
  EXPECT_EQ(Str(ShownPath(*s)), u"");
}

// The list is walked from the first index, wraps after the last entry, and
// empties every entry it passes over for good; a failed entry is marked
// by the view and skipped from then on.
TEST(SlideshowList, EntriesAreTakenInOrderPassingOverTheUnshowable) {
  PathList list({u"\\a.bmp", u"\\notes.txt", u"\\b.JPG", u"", u"\\c.pcx", u"\\d.TIFF", u"\\e"});
  std::optional<SlideshowState> s = MakeSlideshow(list.pointers.data(), 7, 2);
  ASSERT_TRUE(s);
  struct Take {
    int entry;
    PhotoType type;
  };
  const Take expected[] = {{2, kPhotoJpeg}, {5, kPhotoTiff}, {0, kPhotoBmp}, {2, kPhotoJpeg}};
  for (const Take &t : expected) {
    const std::optional<SlideToOpen> next = TakeNextSlide(*s);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->entry, t.entry);
    EXPECT_EQ(next->type, t.type);
  }
  for (int emptied : {1, 3, 4, 6}) EXPECT_EQ(s->list[size_t(emptied)][0], 0) << emptied;
  EXPECT_EQ(s->index, 3);

  MarkUnshowable(*s, 5);
  EXPECT_EQ(TakeNextSlide(*s)->entry, 0);
  EXPECT_EQ(TakeNextSlide(*s)->entry, 2);
  MarkUnshowable(*s, 0);
  MarkUnshowable(*s, 2);
  EXPECT_FALSE(TakeNextSlide(*s));
}

TEST(SlideshowList, AListWithNothingToShowIsExhaustedAtOnce) {
  PathList list({u"\\a.txt", u"\\b.pcx", u"", u"x"});
  std::optional<SlideshowState> s = MakeSlideshow(list.pointers.data(), 4, 3);
  ASSERT_TRUE(s);
  EXPECT_FALSE(TakeNextSlide(*s));
  for (const SlidePath &entry : s->list) EXPECT_EQ(entry[0], 0);
}

// What is on screen is the last picture that loaded, not the entry before
// the index: a load that failed after it leaves it on screen.
TEST(SlideshowList, ThePictureOnScreenIsTheLastThatLoaded) {
  PathList list({u"\\a.bmp", u"\\gone.bmp"});
  std::optional<SlideshowState> s = MakeSlideshow(list.pointers.data(), 2, 0);
  ASSERT_TRUE(s);
  SlideOpened(*s, TakeNextSlide(*s)->entry);
  EXPECT_EQ(Str(ShownPath(*s)), u"");
  SlideLoaded(*s);
  EXPECT_EQ(Str(ShownPath(*s)), u"\\a.bmp");
  EXPECT_EQ(s->counter, 1);
  SlideOpened(*s, TakeNextSlide(*s)->entry);  // its load fails: nothing more
  EXPECT_EQ(Str(ShownPath(*s)), u"\\a.bmp");
  EXPECT_EQ(s->counter, 1);
}

// The first picture comes without a transition and is painted as it
// loads; a later one with an effect chosen is left to the effect until
// the effect has brought it in. Without an effect painting always draws.
TEST(SlideshowList, PaintingLeavesATransitionsPictureToTheEffect) {
  SlideshowState s;
  struct Row {
    int counter;
    bool on;
    int effect;
    bool pictureIn;
    bool transition, paints;
  } rows[] = {
      {0, true, 2, false, false, true},   // the first picture
      {1, true, 2, false, true, false},   // loading, or the effect running
      {1, true, 2, true, true, true},     // the effect has ended
      {3, true, 0, false, false, true},   // no transition chosen
      {3, true, 1, false, true, false},   // random
      {3, false, 2, false, false, true},  // the slideshow's first step, still off
  };
  for (const Row &r : rows) {
    s.counter = r.counter;
    s.pictureIn = r.pictureIn;
    EXPECT_EQ(TransitionBringsIn(s, r.on, r.effect), r.transition) << r.counter << " " << r.effect;
    EXPECT_EQ(PaintDrawsSlide(s, r.on, r.effect), r.paints) << r.counter << " " << r.effect;
  }
}

TEST(SlideshowList, IntervalsBelowTenMillisecondsRunAsTen) {
  EXPECT_EQ(SlideshowTimerInterval(0), 10u);
  EXPECT_EQ(SlideshowTimerInterval(9), 10u);
  EXPECT_EQ(SlideshowTimerInterval(10), 10u);
  EXPECT_EQ(SlideshowTimerInterval(4000), 4000u);
}

}  // namespace
