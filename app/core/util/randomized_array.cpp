/*
 * Shuffles an array value by unpacking it into a vector and using the template; other values come
 * back as they are.
 */
#include "app/core/util/randomized_array.h"

platform::Value randomizedArray(const platform::Value& array) {
  if (!array.is_array()) return array;
  return platform::Value(randomizedArray(array.get<std::vector<platform::Value>>()));
}
