#pragma once
// The usage-analytics client. This build keeps events on the device: in memory for the
// process, and appended as JSON lines to Caches/analytics.log. Nothing leaves the device.
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct AnalyticsEvent {
  std::string name;
  Value attributes;
};

class AnalyticsClient {
 public:
  static AnalyticsClient& shared();

  void setAppVersion(std::string version);
  void setEncryptEnabled(bool enabled);
  void start(std::string appKey, int reportPolicy, std::string channelId);
  bool isStarted() const;
  const std::string& channelId() const { return channelId_; }

  void event(const std::string& name, const Value& attributes);
  std::vector<AnalyticsEvent> events() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::string appVersion_;
  std::string appKey_;
  std::string channelId_;
  int reportPolicy_ = 0;
  bool encrypt_ = false;
  bool started_ = false;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace platform
