// The detent arithmetic, as tables.

#include "editor/DetentMath.h"

#include <gtest/gtest.h>

#include <limits>

using namespace iplug::igraphics;

namespace
{

TEST(DetentMath, NearestDetentWithHalvesGoingUp)
{
  struct Case
  {
    double value;
    int index;
  } const cases[] = {{0.0, 0}, {0.37, 1}, {0.375, 2}, {0.6, 2},
                     {1.0, 4}, {1.3, 4},  {-0.2, 0},  {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DetentIndex(c.value, MaxDetentIndex(5)), c.index) << c.value;
  EXPECT_DOUBLE_EQ(DetentValue(1, 4), 0.25);
  EXPECT_EQ(DetentValue(1, 3), static_cast<double>(1.0f / 3.0f)) << "detent values are single precision";
}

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
