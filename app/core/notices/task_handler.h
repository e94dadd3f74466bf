#pragma once
// The notice poller: while a merchant is logged in and the application is in the foreground
// it asks the gateway for new notices at once and then every 300 s, stores them and tells the
// tab bar whether the notices tab shows its red point. Everything runs on the main thread.
//
// Started after a successful login or registration; stopped by every logout and when the
// application enters the background; started again in the foreground while logged in.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"

class UserNoticesModel;

class VLTaskHandler : public std::enable_shared_from_this<VLTaskHandler> {
 public:
  // Made on first use, which also starts observing the application's foreground and
  // background notifications.
  static std::shared_ptr<VLTaskHandler> sharedInstance();

  std::shared_ptr<UserNoticesModel> userNoticesModel() const { return userNoticesModel_; }
  bool isRunning() const { return dispatchTimer_ != nullptr; }

  // Polls at once and schedules a poll every 300 s; a running poller is left alone.
  void startTimerTask();
  void stopTimerTask();
  void taskGoing();
  // One poll for the logged-in merchant; nothing when nobody is logged in.
  void requestNewNoticeList();
  // Stores the well-formed notices of the last reply for the account; entries that are not
  // dictionaries or have no notice id are skipped, a malformed notice time is left empty.
  void addResultListToLocalDB(const std::string& account);

  void applicationEnterForeground();
  void applicationDidEnterBackground();

  // Polls sent and polls answered (either way) since the process started.
  uint64_t pollsSent() const { return pollsSent_; }
  uint64_t pollsFinished() const { return pollsFinished_; }

  static constexpr std::chrono::seconds kPollInterval{300};

  VLTaskHandler();

 private:
  void finishPoll(const std::string& account, const platform::Value& dict, bool succ);

  std::shared_ptr<UserNoticesModel> userNoticesModel_;
  platform::CancellableRef dispatchTimer_;
  uint64_t pollsSent_ = 0;
  uint64_t pollsFinished_ = 0;
};

// Posted after each successful poll; the object is an int, 1 to show the notices tab's red
// point (unread notices, or a failed qualification), 0 to hide it.
inline constexpr const char* kTabShowRedPointIndexChangeNotificationKey = "TabShowRedPointIndexChangeNotificationKey";
