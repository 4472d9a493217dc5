/*
 * Compares MulDiv with a table of products and quotients, one row for each kind of rounding, sign
 * or failure.
 */
#include <gtest/gtest.h>

#include "vlm/muldiv.h"

TEST(MulDiv, RoundsToNearestAndFailsOnZeroOrOverflow) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {10, 10, 3, 33},                 // 33.3
      {10, 20, 3, 67},                 // 66.7
      {1, 1, 2, 1},                    // a half rounds away from zero
      {-1, 1, 2, -1},
      {-10, 20, 3, -67},
      {10, 20, -3, -67},
      {44100, 1000, 44100, 1000},
      {2000000000, 2000000000, 2000000000, 2000000000},  // 64-bit intermediate
      {5, 7, 0, -1},                   // zero divisor
      {2000000000, 2, 1, -1},          // result beyond 32 bits
      {0, 12345, 7, 0},
  };
  // -1 is both the failure answer and an ordinary result: -1*1/2 is -0.5, which rounds to -1.
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
