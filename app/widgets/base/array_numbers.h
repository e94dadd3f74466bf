#pragma once
// Membership and removal of numbers and texts in an array value, compared by kind and value.
#include <string>

#include "platform/foundation/value.h"

class ContainsNumber {
 public:
  // Whether an element is a number equal to `number`.
  static bool containsNumber(const platform::Value& array, const platform::Value& number);
  // Whether an element is a text equal to `text`.
  static bool containsString(const platform::Value& array, const std::string& text);
};

class RemoveNumber {
 public:
  // Removes every element equal to the first number element equal to `number`; nothing when
  // none matches.
  static void removeNumber(platform::Value& array, const platform::Value& number);
  // The same for texts: every copy of the text goes.
  static void removeString(platform::Value& array, const std::string& text);
};
