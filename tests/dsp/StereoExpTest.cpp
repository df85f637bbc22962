#include "dsp/StereoExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Distance in units in the last place between two finite doubles of one sign.
int64_t UlpsApart(double a, double b)
{
  int64_t ia = 0, ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// Across the arguments the phaser uses and far beyond, each lane on its own: within
// one unit in the last place of the library's exp, and most often equal to it.
TEST(StereoExp, StaysWithinOneUlpOfTheLibrary)
{
  int64_t worst = 0;
  int equal = 0, total = 0;
  for (double x = -700.0; x <= 700.0; x += 0.0137)
  {
    const double y = -0.37 * x + 1e-3;
    const StereoSample e = Exp(StereoSample(x, y));
    worst = std::max({worst, UlpsApart(e.Left(), std::exp(x)), UlpsApart(e.Right(), std::exp(y))});
    equal += (e.Left() == std::exp(x)) + (e.Right() == std::exp(y));
    total += 2;
  }
  EXPECT_LE(worst, 1);
  EXPECT_GT(equal, total * 4 / 5);
  EXPECT_EQ(Exp(StereoSample(0.0, -0.0)).Left(), 1.0);
  EXPECT_EQ(Exp(StereoSample(0.0, -0.0)).Right(), 1.0);
}

// Overflow, underflow, infinities and NaN, in one lane beside an ordinary argument.
TEST(StereoExp, EdgesGiveTheLibrarysResult)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double edge : {710.0, 709.7, -745.5, -800.0, inf, -inf, 700.5})
  {
    const StereoSample e = Exp(StereoSample(edge, 1.5));
    EXPECT_EQ(e.Left(), std::exp(edge)) << edge;
    EXPECT_EQ(e.Right(), std::exp(1.5)) << edge;
  }
  EXPECT_TRUE(std::isnan(Exp(StereoSample(0.5, nan)).Right()));
}
} // namespace
