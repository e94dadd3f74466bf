#pragma once
// The 18-character identity-card check with an area table the process can replace (a
// deployment that accepts further regions sets its own).
#include <map>
#include <optional>
#include <string>

class PersonIdentificationNumber {
 public:
  using AreaTable = std::map<std::string, std::string>;

  // The 35 area codes with their region names.
  static AreaTable defaultAreaCode();
  // The process-wide table, a copy of defaultAreaCode() until replaced.
  static AreaTable chineseIdNumberAreaCode();
  static void setChineseIdNumberAreaCode(AreaTable table);

  // An error text, or no value when `number` is a valid 18-character number.
  static std::optional<std::string> isValidateICCard(const std::string& number);
  static bool isPureInt(const std::string& text);
};
