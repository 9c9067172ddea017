// CString.
#include <gtest/gtest.h>

#include "afx/framework.h"

namespace {

TEST(CStringTest, FormatHasNoLengthLimit) {
  CString s;
  s.Format(u"%d x %d at %s", 640, 480, u"\\Storage\\a.jpg");
  EXPECT_EQ(s, u"640 x 480 at \\Storage\\a.jpg");
  // Longer than any first guess of a buffer.
  std::u16string longText(3000, u'w');
  s.Format(u"[%s]", longText.c_str());
  // 3000 letters and two brackets, so the last index is 3001.
  EXPECT_EQ(s.GetLength(), 3002);
  EXPECT_EQ(s.GetAt(3001), u']');
  s.Format(u"%d", 5);
  EXPECT_EQ(s, u"5");
}

TEST(CStringTest, PartsSearchAndComparison) {
  CString path(u"\\Storage\\App\\Skin\\ZoomIn.bmp");
  const int slash = path.ReverseFind(u'\\');
  // The three folder parts with their leading backslashes take 8, 4 and 5 characters.
  EXPECT_EQ(slash, 17);
  EXPECT_EQ(path.Left(slash), u"\\Storage\\App\\Skin");
  EXPECT_EQ(path.Mid(slash + 1), u"ZoomIn.bmp");
  EXPECT_EQ(path.Mid(slash + 1, 4), u"Zoom");
  EXPECT_EQ(path.Right(3), u"bmp");
  // Counts and positions out of range are clamped: too many gives the whole text, a negative count
  // or a start past the end gives an empty one.
  EXPECT_EQ(path.Right(100), path.GetString());
  EXPECT_EQ(path.Left(-1), u"");
  EXPECT_EQ(path.Mid(200), u"");
  EXPECT_EQ(path.Find(u"App"), 9);
  EXPECT_EQ(path.Find(u'\\', 1), 8);
  EXPECT_EQ(path.Find(u"none"), -1);
  CString ext = path.Mid(path.ReverseFind(u'.') + 1);
  ext.MakeUpper();
  EXPECT_EQ(ext, u"BMP");
  EXPECT_EQ(ext.CompareNoCase(u"bmp"), 0);
  EXPECT_NE(ext.Compare(u"bmp"), 0);

  CString joined = CString(u"a") + u"b";
  joined += u'c';
  // Appending null adds nothing; the cast picks the string overload.
  joined += static_cast<LPCWSTR>(nullptr);
  EXPECT_EQ(joined, u"abc");
  // The source pointer lies inside the buffer being replaced, so the assignment must not lose the
  // text before copying it.
  joined = joined.GetString() + 1;  // assigning from its own text
  EXPECT_EQ(joined, u"bc");
  CString empty(static_cast<LPCWSTR>(nullptr));
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
