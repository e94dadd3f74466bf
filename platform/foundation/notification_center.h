#pragma once
// Named notifications. Observers are held weakly: an observation whose observer has gone
// away is dropped the next time it would be called.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

struct Notification {
  std::string name;
  std::any object;  // the sender or payload, empty when none was given
  Value userInfo;   // null when none was given
};

class NotificationCenter {
 public:
  using ObservationId = uint64_t;
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Observes `name` from any sender for as long as `observer` lives. Handlers run on the
  // posting thread, in the order of registration. Without an observer (nullptr) the
  // observation lasts until removeObservation(id).
  ObservationId addObserver(const std::shared_ptr<void>& observer, const std::string& name,
                            Handler handler);
  void removeObservation(ObservationId id);
  // Every observation of `observer` (the pointer that addObserver was given), or only those
  // of `name`.
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name);

  void post(const std::string& name, std::any object = {}, Value userInfo = nullptr);

  NotificationCenter();
  ~NotificationCenter();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
