#pragma once
// User texts of the UnionPay gateway's two-character response codes.
#include <optional>
#include <string>

class UPErrorUtil {
 public:
  UPErrorUtil() = delete;

  // Builds the table once; later calls find it filled.
  static void createErrorDict();
  // The text of a code, or nullopt for an empty code or one without entry (00 included).
  // The lookup is exact: case and length count.
  static std::optional<std::string> errorFromResponseCode(const std::string& code);
  // Entries of the table (154).
  static size_t entryCount();
};
