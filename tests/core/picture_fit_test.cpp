// The picture's place in a window of any size: aspect kept, centred, whole multiples for
// pixel scaling, and the pointer's mapping through that place.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/picture_fit.h"

namespace {

using kit::FitPicture;
using kit::PictureRect;

// The picture takes the smaller of the two axis ratios, so one side fills the window and the other
// is centred. For 640×480 in 1920×1080 the ratios are 3 and 2.25: 2.25 gives 1440×1080 with 240
// left over on each side, while whole multiples drop to 2 and leave 320 and 60.
TEST(PictureFit, KeepsTheAspectCentredAndTakesWholeMultiplesWhenAsked) {
  struct Case {
    const char* what;
    int windowWidth, windowHeight, pictureWidth, pictureHeight;
    // Whole multiples apply only from ×1 up; a window smaller than the picture on either axis gets
    // the same fractional shrink as when this is false.
    bool whole;
    // In the order x, y, width, height; {} is the result for a window or picture with no area.
    PictureRect want;
  };
  // Sizes round to nearest but the offset rounds down: 250 × 1001 / 333 = 751.5 becomes 752, then
  // (777 − 752) / 2 = 12. A side that would round to 0 is held at 1, as in the sliver row.
  const Case cases[] = {
      {"the same size", 640, 480, 640, 480, false, {0, 0, 640, 480}},
      {"the same size, whole", 640, 480, 640, 480, true, {0, 0, 640, 480}},
      {"twice as big", 1280, 960, 640, 480, false, {0, 0, 1280, 960}},
      {"wider: bars left and right", 1920, 1080, 640, 480, false, {240, 0, 1440, 1080}},
      {"taller: bars above and below", 1000, 1000, 640, 480, false, {0, 125, 1000, 750}},
      {"wider, whole: ×2 and bars all round", 1920, 1080, 640, 480, true, {320, 60, 1280, 960}},
      {"one pixel short of ×3", 1919, 1439, 640, 480, true, {319, 239, 1280, 960}},
      {"exactly ×3", 1920, 1440, 640, 480, true, {0, 0, 1920, 1440}},
      {"odd bars: the extra pixel on the right", 641, 480, 640, 480, false, {0, 0, 640, 480}},
      {"odd sizes round to the nearest pixel", 1001, 777, 333, 250, false, {0, 12, 1001, 752}},
      {"odd sizes, whole", 1001, 777, 333, 250, true, {1, 13, 999, 750}},
      {"smaller than the picture: shrunk", 320, 320, 640, 480, false, {0, 40, 320, 240}},
      {"smaller, whole: shrunk all the same", 320, 320, 640, 480, true, {0, 40, 320, 240}},
      {"smaller on one axis only, whole", 1280, 400, 640, 480, true, {373, 0, 533, 400}},
      {"a one-pixel picture", 7, 5, 1, 1, true, {1, 0, 5, 5}},
      {"a sliver keeps one pixel", 1000, 1, 1, 5000, false, {499, 0, 1, 1}},
      {"the largest sides", 8192, 8192, 8192, 1, false, {0, 4095, 8192, 1}},
      {"an empty window", 0, 480, 640, 480, false, {}},
      {"a negative window", -640, 480, 640, 480, false, {}},
      {"an empty picture", 640, 480, 0, 480, true, {}},
      {"int's end", INT_MAX, INT_MAX, 1, 1, false, {0, 0, INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    const PictureRect r =
        FitPicture(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight, c.whole);
    EXPECT_EQ(r, c.want) << c.what << ": got " << r.x << "," << r.y << " " << r.width << "x"
                         << r.height;
    // Empty results skip the bounds check, since even a zero rectangle at 0 lies past the edge of
    // a window −640 wide.
    if (r.width > 0) {
      EXPECT_LE(r.x + r.width, c.windowWidth) << c.what;
      EXPECT_LE(r.y + r.height, c.windowHeight) << c.what;
    }
  }
}

// One axis is mapped at a time, from the centre of the window pixel: position 100 over a span of
// 320 onto 640 gives 100.5 × 640 / 320 = 201, where the pixel's left edge would give 200.
TEST(PictureFit, ThePointerMapsThroughTheSameRectangleAndClampsToThePicture) {
  struct Case {
    int position, start, span, pictureSide, want;
  };
  // Results stay within 0 to pictureSide − 1, and a span or side of zero or less gives 0. The rows
  // that mix INT_MIN and INT_MAX need position − start worked out in more than an int, or the
  // difference overflows before it can be clamped.
  const Case cases[] = {
      {0, 0, 640, 640, 0},      {639, 0, 640, 640, 639},  {320, 0, 640, 640, 320},
      {1, 0, 1280, 640, 0},     {2, 0, 1280, 640, 1},     {1279, 0, 1280, 640, 639},
      {100, 0, 320, 640, 201},  {319, 0, 320, 640, 639},  // half as big: the lower of two
      {500, 0, 1000, 3, 1},     {332, 0, 1000, 3, 0},     {333, 0, 1000, 3, 1},
      {239, 240, 1440, 640, 0}, {240, 240, 1440, 640, 0}, {1679, 240, 1440, 640, 639},
      {1680, 240, 1440, 640, 639},  // the bar past the picture: its last column
      {241, 240, 1440, 640, 0}, {242, 240, 1440, 640, 1},  // 2.25 window pixels a column
      {-1, 0, 640, 640, 0},     {INT_MIN, 0, 640, 640, 0}, {INT_MAX, 0, 640, 480, 479},
      {INT_MIN, INT_MAX, 640, 480, 0}, {INT_MAX, INT_MIN, 640, 480, 479},
      {10, 0, 0, 640, 0},       {10, 0, 640, 0, 0},       {10, 0, -5, 640, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::MapToPicture(c.position, c.start, c.span, c.pictureSide), c.want)
        << c.position << " over " << c.start << "+" << c.span << " onto " << c.pictureSide;
}

}  // namespace
