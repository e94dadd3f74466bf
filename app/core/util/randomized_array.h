#pragma once
// A shuffled copy of an array (the PIN pad's key order): for i from the last index down to
// 1, swap the elements at i and at next() % (i + 1). Arrays of fewer than two elements come
// back unchanged.
#include <utility>
#include <vector>

#include "platform/foundation/random.h"
#include "platform/foundation/value.h"

template <typename T>
std::vector<T> randomizedArray(std::vector<T> array) {
  for (size_t i = array.size(); i-- > 1;) {
    const size_t j = platform::Random::next() % (i + 1);
    std::swap(array[i], array[j]);
  }
  return array;
}

// The same for an array value; anything that is not an array comes back unchanged.
platform::Value randomizedArray(const platform::Value& array);
