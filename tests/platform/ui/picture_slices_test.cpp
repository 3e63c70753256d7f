/*
 * Checks how a picture is cut into a left cap, a stretching middle and a right cap to fill an
 * area, and how the list of cap widths is read from JSON. The first test runs a table of areas
 * through slicePicture and compares both the screen rectangles and the picture columns, u0 to u1.
 * The second gives parsePictureSlices one good list and then a run of bad ones with the same map,
 * so what the good list left there must survive the rest.
 */
#include "ui/picture_slices.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(PictureSlices, CapsKeepThePicturesProportionsAndTheMiddleStretches) {
  // A cap's screen width is its picture width times area height over picture height: 62 * 70 / 140
  // = 31. When both caps together are wider than the area they shrink by one factor, so 5 and 15
  // in a width of 10 become 2.5 and 7.5.
  struct Case {
    Rect area;
    int width, height;
    PictureCaps caps;
    int count;
    float left, right;  // widths of the caps on screen
  } cases[] = {
      {{10, 20, 300, 70}, 132, 140, {62, 62}, 3, 31, 31},   // half the picture's height
      {{0, 0, 132, 140}, 132, 140, {62, 62}, 3, 62, 62},    // its own size
      {{0, 0, 40, 70}, 132, 140, {62, 62}, 3, 20, 20},      // narrower than both caps: shrunk alike
      {{0, 0, 50, 70}, 132, 140, {10, 30}, 3, 5, 15},
      {{0, 0, 10, 70}, 132, 140, {10, 30}, 3, 2.5f, 7.5f},
      {{0, 0, 300, 70}, 132, 140, {66, 66}, 1, 0, 0},       // no middle column left
      {{0, 0, 300, 70}, 0, 140, {4, 4}, 1, 0, 0},           // no picture
      {{0, 0, 300, 0}, 132, 140, {62, 62}, 1, 0, 0},        // nothing to fill
  };
  for (const Case& c : cases) {
    const PictureSlices s = slicePicture(c.area, c.width, c.height, c.caps);
    ASSERT_EQ(s.count, c.count) << c.area.width;
    // A single slice shows the whole picture over the whole area, so the checks on three slices do
    // not apply.
    if (c.count == 1) {
      EXPECT_EQ(s.slice[0].area, c.area);
      EXPECT_EQ(s.slice[0].u0, 0);
      EXPECT_EQ(s.slice[0].u1, 1);
      continue;
    }
    const PictureSlice &l = s.slice[0], &m = s.slice[1], &r = s.slice[2];
    EXPECT_FLOAT_EQ(l.area.width, c.left);
    EXPECT_FLOAT_EQ(r.area.width, c.right);
    // Edge to edge across the area, each at its height.
    EXPECT_FLOAT_EQ(l.area.x, c.area.x);
    EXPECT_FLOAT_EQ(m.area.x, l.area.x + l.area.width);
    EXPECT_FLOAT_EQ(r.area.x, m.area.x + m.area.width);
    EXPECT_FLOAT_EQ(r.area.x + r.area.width, c.area.x + c.area.width);
    for (const PictureSlice& p : s.slice) {
      EXPECT_EQ(p.area.y, c.area.y);
      EXPECT_EQ(p.area.height, c.area.height);
    }
    // The picture's columns: the caps', and what lies between them.
    EXPECT_EQ(l.u0, 0);
    EXPECT_FLOAT_EQ(l.u1, static_cast<float>(c.caps.left) / c.width);
    // Neighbours must share exactly the same column, or a seam could show. With caps of 62 in a
    // width of 132 the middle runs from 62/132 to 70/132.
    EXPECT_EQ(m.u0, l.u1);
    EXPECT_FLOAT_EQ(m.u1, static_cast<float>(c.width - c.caps.right) / c.width);
    EXPECT_EQ(r.u0, m.u1);
    EXPECT_EQ(r.u1, 1);
  }
}

TEST(PictureSlices, TheListIsReadWholeOrNotAtAll) {
  std::map<std::string, PictureCaps> caps{{"ui/old.png", {1, 1}}};
  std::string error;
  ASSERT_TRUE(parsePictureSlices(R"({"ui/a.png": {"caps": [62, 60]}, "ui/b.png": {"caps": [0, 3]}})", caps, error));
  // Two entries, not three: a successful read replaces ui/old.png instead of adding to it.
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_EQ(caps["ui/a.png"].left, 62);
  EXPECT_EQ(caps["ui/a.png"].right, 60);
  EXPECT_EQ(caps["ui/b.png"].right, 3);
  for (const char* bad : {R"({"ui/a.png": {"caps": [1, 2]}, "ui/c.png": {"caps": [1.5, 2]}})", R"({"ui/a.png": {}})",
                          R"({"ui/a.png": {"caps": [1, 2, 3]}})", R"({"ui/a.png": {"caps": [1, 99999999999]}})",
                          R"({"ui/a.png": )", R"({"ui/a.png": {"caps": [1, 2]}, "ui/a.png": {"caps": [3, 4]}})",
                          "[]", ""}) {
    // Cleared first, so that a message found afterwards comes from this call.
    error.clear();
    EXPECT_FALSE(parsePictureSlices(bad, caps, error)) << bad;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(caps.size(), 2u) << "kept as it was: " << bad;
  }
}

}  // namespace
}  // namespace rr
