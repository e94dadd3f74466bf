/*
 * Process-wide analytics singleton whose member functions in this file each take the one mutex, so
 * callers on any thread see whole updates. The setters and start only store their values; event
 * appends to the in-memory list and writes one JSON line to analytics.log in the caches directory.
 */
#include "platform/analytics/analytics_client.h"

#include <fstream>

#include "platform/foundation/sandbox.h"

namespace platform {

AnalyticsClient& AnalyticsClient::shared() {
  static AnalyticsClient client;
  return client;
}

void AnalyticsClient::setAppVersion(std::string version) {
  std::lock_guard lock(mutex_);
  appVersion_ = std::move(version);
}

void AnalyticsClient::setEncryptEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  encrypt_ = enabled;
}

void AnalyticsClient::start(std::string appKey, int reportPolicy, std::string channelId) {
  std::lock_guard lock(mutex_);
  appKey_ = std::move(appKey);
  reportPolicy_ = reportPolicy;
  channelId_ = std::move(channelId);
  started_ = true;
}

bool AnalyticsClient::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void AnalyticsClient::event(const std::string& name, const Value& attributes) {
  std::lock_guard lock(mutex_);
  events_.push_back({name, attributes});
  // The file is opened in append mode on every event and written inside the lock, so lines keep
  // the order of events_; if it cannot be opened, only the in-memory record is kept.
  std::ofstream log(Sandbox::caches() / "analytics.log", std::ios::app);
  if (log) log << Value{{"event", name}, {"attributes", attributes}}.dump() << '\n';
}

std::vector<AnalyticsEvent> AnalyticsClient::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// Empties the in-memory list only; lines already in analytics.log stay.
void AnalyticsClient::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace platform
