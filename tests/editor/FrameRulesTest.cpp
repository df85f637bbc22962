// The frame rules and the detent arithmetic, as tables.

#include "editor/FrameRules.h"
#include "editor/DetentMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace iplug::igraphics;

namespace
{

// NaN appears in the tables to show that a non-number lands on the first frame or detent.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One table row holds a normalised value, a frame count and the expected frame, counted from 1.
struct FrameCase
{
  double value;
  int nFrames;
  int frame;
};

// The frame is 1 + round(value × (n − 1)). 0.5 of 136 gives 1 + 67.5 → 69, and 0.375 of 5 gives 1
// + 1.5 → 3 because halves go up. Values outside 0..1 clamp, and 0 or 1 frames always give frame
// 1.
TEST(FrameRules, KnobsRoundToTheNearestFrame)
{
  const FrameCase cases[] = {
      {0.0, 136, 1}, {0.5, 136, 69}, {1.0, 136, 136}, {-0.3, 136, 1}, {1.7, 136, 136}, {kNaN, 136, 1}, {0.25, 5, 2},
      {0.37, 5, 2},  {0.375, 5, 3},  {0.5, 2, 2},     {0.49, 2, 1},   {0.7, 1, 1},     {0.7, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KnobFrame(c.value, c.nFrames), c.frame) << c.value << " of " << c.nFrames;
}

// Needles truncate instead: 0.999 of 101 gives 1 + 99.9 → 100, so only an exact 1.0 reaches frame
// 101.
TEST(FrameRules, NeedlesTruncate)
{
  const FrameCase cases[] = {
      {0.0, 101, 1},   {0.5, 101, 51}, {0.999, 101, 100}, {1.0, 101, 101}, {-0.5, 101, 1},
      {3.0, 101, 101}, {kNaN, 101, 1}, {0.994, 101, 100}, {0.5, 1, 1},     {0.5, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NeedleFrame(c.value, c.nFrames), c.frame) << c.value << " of " << c.nFrames;
}

// 0.375 of five detents is index 1.5, which goes up to 2, and 1.3 clamps to the last index, 4.
TEST(DetentMath, NearestDetentWithHalvesGoingUp)
{
  struct Case
  {
    double value;
    int index;
  } const cases[] = {{0.0, 0}, {0.37, 1}, {0.375, 2}, {0.6, 2}, {1.0, 4}, {1.3, 4}, {-0.2, 0}, {kNaN, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DetentIndex(c.value, MaxDetentIndex(5)), c.index) << c.value;
  EXPECT_DOUBLE_EQ(DetentValue(1, 4), 0.25);
  EXPECT_EQ(DetentValue(1, 3), static_cast<double>(1.0f / 3.0f));
}

// With last index 1, DetentIndex can only return the two ends.
TEST(DetentMath, FewerThanTwoDetentsCountAsTwo)
{
  for (const int n : {-3, 0, 1, 2})
  {
    const int last = MaxDetentIndex(n);
    EXPECT_EQ(last, 1) << n;
    EXPECT_EQ(DetentValue(DetentIndex(0.7, last), last), 1.0) << n;
    EXPECT_EQ(DetentValue(DetentIndex(0.3, last), last), 0.0) << n;
  }
}

} // namespace
