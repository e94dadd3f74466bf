#pragma once
// Starts the usage-analytics client and sends named events with the attributes that identify
// the merchant, the device and the last reader.
#include <string>

class UsageAnalyticManager {
 public:
  static void initUsageAnalytic();
  static void eventCount(const std::string& event, const std::string& label);
};
