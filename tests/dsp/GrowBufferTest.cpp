/*
 * Tests GrowBuffer's storage rules: a new buffer is empty with a null pointer, Resize zero-fills
 * added elements and keeps the existing prefix, copies get storage of their own, and moving out
 * leaves the source empty with a null pointer.
 */
#include "dsp/GrowBuffer.h"

#include <gtest/gtest.h>

#include <utility>

TEST(GrowBuffer, GrowsKeepingItsPrefixAndNeverShrinks)
{
  GrowBuffer<double> buffer;
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);

  buffer.Resize(3);
  ASSERT_EQ(buffer.size(), 3u);
  EXPECT_EQ(buffer[2], 0.0); // new elements start zeroed
  buffer[0] = 1.0;
  buffer[1] = 2.0;
  buffer[2] = 3.0;

  buffer.Resize(8);
  ASSERT_EQ(buffer.size(), 8u);
  EXPECT_EQ(buffer[0], 1.0);
  EXPECT_EQ(buffer[2], 3.0);
  EXPECT_EQ(buffer[7], 0.0);

  const double* before = buffer.data();
  // Shrinking to 2 and growing back to 8 keeps both the pointer and element 1, so a Resize within
  // the size once reached does not reallocate here.
  buffer.Resize(2);
  buffer.Resize(8);
  EXPECT_EQ(buffer.size(), 8u);
  EXPECT_EQ(buffer.data(), before); // no reallocation without growth
  EXPECT_EQ(buffer[1], 2.0);
}

TEST(GrowBuffer, CopiesAreIndependentAndMovesLeaveItEmpty)
{
  GrowBuffer<float> a;
  a.Resize(2);
  a[0] = 5.0f;
  GrowBuffer<float> b = a;
  b[0] = 7.0f;
  EXPECT_EQ(a[0], 5.0f);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_NE(a.data(), b.data());

  GrowBuffer<float> c = std::move(b);
  EXPECT_EQ(c[0], 7.0f);
  EXPECT_EQ(b.size(), 0u); // a moved-from buffer is empty, not dangling
  EXPECT_EQ(b.data(), nullptr);
}
