/*
 * Answers whether an array value holds a number or a text, and removes them. Numbers go through
 * sameNumber, so their representation does not matter, and removal rebuilds the array through
 * removeEqual. An input that is not an array gives false, or is left unchanged.
 */
#include "app/widgets/base/array_numbers.h"

namespace {

// Numbers compare by value whatever their representation (1 and 1.0 are equal).
bool sameNumber(const platform::Value& a, const platform::Value& b) {
  // A side that is not a number is never equal, so the text "1" never matches the number 1.
  if (!a.is_number() || !b.is_number()) return false;
  // If either side is a float, both compare as doubles: 1 and 1.0 both become 1.0 and are equal.
  if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
  if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<uint64_t>() == b.get<uint64_t>();
  // For one signed and one unsigned side, a negative signed value never matches, so the cast
  // cannot turn -1 into a huge unsigned value that might equal the other side.
  if (a.is_number_unsigned() || b.is_number_unsigned()) {
    const auto& u = a.is_number_unsigned() ? a : b;
    const auto& s = a.is_number_unsigned() ? b : a;
    return s.get<int64_t>() >= 0 && static_cast<uint64_t>(s.get<int64_t>()) == u.get<uint64_t>();
  }
  return a.get<int64_t>() == b.get<int64_t>();
}

void removeEqual(platform::Value& array, const platform::Value& element) {
  platform::Value kept = platform::Value::array();
  for (const auto& e : array) {
    // A number element compares numerically, so 2 also removes 2.0. Any other element needs exact
    // Value equality.
    const bool equal = element.is_number() ? sameNumber(e, element) : e == element;
    if (!equal) kept.push_back(e);
  }
  array = std::move(kept);
}

}  // namespace

bool ContainsNumber::containsNumber(const platform::Value& array, const platform::Value& number) {
  if (!array.is_array()) return false;
  for (const auto& e : array) {
    if (sameNumber(e, number)) return true;
  }
  return false;
}

bool ContainsNumber::containsString(const platform::Value& array, const std::string& text) {
  if (!array.is_array()) return false;
  for (const auto& e : array) {
    if (e.is_string() && e.get<std::string>() == text) return true;
  }
  return false;
}

void RemoveNumber::removeNumber(platform::Value& array, const platform::Value& number) {
  if (!array.is_array()) return;
  for (const auto& e : array) {
    if (sameNumber(e, number)) {
      // The match is copied before removeEqual replaces the array, because `e` refers into the
      // array being replaced.
      const auto found = e;
      removeEqual(array, found);
      // The loop has to stop here, since the array it walks has just been swapped for the rebuilt
      // one.
      return;
    }
  }
}

void RemoveNumber::removeString(platform::Value& array, const std::string& text) {
  // When the text is absent, the array is not rebuilt at all.
  if (!ContainsNumber::containsString(array, text)) return;
  removeEqual(array, platform::Value(text));
}
