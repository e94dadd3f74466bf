/*
 * Checks the two rectangle-fitting functions and the shuffle helper. Both fitting functions scale
 * the source to the box, and they centre the result relative to a box at the origin, so callers
 * must add the box origin themselves. The shuffle must keep the same elements, handle empty and
 * one-element input, and give one order for each seed of platform::Random.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/util/randomized_array.h"
#include "app/core/util/rect_fitting.h"

namespace {

TEST(RectFitting, AspectFitCentresInABoxAtTheOrigin) {
  // 200x100 into 100x100 at (50, 50): scale 0.5, the box origin is not added.
  EXPECT_EQ(MakeRectAspectFitInsideRect({10, 10, 200, 100}, {50, 50, 100, 100}),
            (platform::Rect{0, 25, 100, 50}));
  EXPECT_EQ(MakeRectAspectFitInsideRect({0, 0, 50, 100}, {0, 0, 100, 100}),
            (platform::Rect{25, 0, 50, 100}));
}

TEST(RectFitting, FitWidthMayOverflowVertically) {
  // 50x100 scaled to width 100 becomes 100x200; centring it in a height of 100 puts its top at
  // (100 - 200) / 2 = -50.
  EXPECT_EQ(MakeRectFitWidthInsideRect({0, 0, 50, 100}, {0, 0, 100, 100}),
            (platform::Rect{0, -50, 100, 200}));
  EXPECT_EQ(MakeRectFitWidthInsideRect({0, 0, 200, 100}, {0, 0, 100, 100}),
            (platform::Rect{0, 25, 100, 50}));
}

TEST(RandomizedArray, ShufflesACopyWithTheSameElements) {
  EXPECT_TRUE(randomizedArray(std::vector<int>{}).empty());
  EXPECT_EQ(randomizedArray(std::vector<int>{7}), std::vector<int>{7});
  EXPECT_EQ(randomizedArray(platform::Value::array()), platform::Value::array());

  const std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6",
                                         "7", "8", "9", "0", ".", " "};
  platform::Random::seed(42);
  auto shuffled = randomizedArray(keys);
  // Tied to seed 42, which gives an order different from the input; another seed could leave the
  // order unchanged.
  EXPECT_NE(shuffled, keys);
  std::sort(shuffled.begin(), shuffled.end());
  auto sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(shuffled, sorted);

  // The same seed gives the same order, so a key order can be reproduced in a test.
  platform::Random::seed(7);
  const platform::Value first = randomizedArray(platform::Value(keys));
  platform::Random::seed(7);
  EXPECT_EQ(randomizedArray(platform::Value(keys)), first);
  EXPECT_EQ(first.size(), keys.size());
}

}  // namespace
