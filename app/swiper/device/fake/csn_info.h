#pragma once
// One key set of the simulated reader. Key file: Documents/CSN/<serial>, UTF-8 text; carriage
// returns, line feeds and blanks are removed and the rest is split at "|" into csn, s13, s14,
// s15, s16, s20 and m (further fields are ignored).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class CSNInfo {
 public:
  // nullopt when the key file of `serial` is usable; otherwise "CSN文件不存在:<serial>" or
  // "CSN文件格式错误:<serial>". Usable: at least seven fields, the first equal to the serial,
  // the six keys non-empty hexadecimal. A serial that is not a plain file name has no file.
  static std::optional<std::string> checkAvailability(const std::string& serial);
  // The key set of the file; null when the file is not usable.
  static std::shared_ptr<CSNInfo> infoWithCSN(const std::string& serial);
  // From seven texts in field order; null for fewer than seven.
  static std::shared_ptr<CSNInfo> initWithArray(const std::vector<std::string>& fields);
  // From a "posDevices" entry with all of "csn", "s13" ... "m" as texts; null otherwise.
  static std::shared_ptr<CSNInfo> initWithConfig(const platform::Value& entry);

  static std::filesystem::path keyFilePath(const std::string& serial);

  std::string csn;
  std::string s13;  // key block of working key 13 (key data), under the transport key
  std::string s14;  // working key 14 (PIN)
  std::string s15;  // working key 15 (MAC)
  std::string s16;  // working key 16 (track data)
  std::string s20;  // the transport key, under m
  std::string m;    // the master key
};
