/*
 * Keeps one process-wide simulated device behind a mutex and passes its changes on to the managers
 * that attached. Setters update state under the lock and, when managers must hear of a change,
 * release the lock before calling tellManagers. tellManagers copies the list of live weak
 * references and posts one task per manager to the main run loop. Managers are held only weakly,
 * so a destroyed manager is skipped when its task runs and is pruned on the next attach or
 * broadcast. Status changes, simulated fixes and simulated failures each go to the matching
 * deliver method, and switching the service on or releasing held fixes asks each manager to
 * schedule its first report again.
 */
#include "platform/location/location_services.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/run_loop.h"
#include "platform/location/location_manager.h"

namespace platform {
namespace {

constexpr auto kDefaultFixDelay = std::chrono::milliseconds(500);
constexpr auto kDefaultGeocodeDelay = std::chrono::milliseconds(200);

}  // namespace

LocationServices& LocationServices::shared() {
  // Never destroyed: managers on other objects' teardown paths may still ask for it.
  static auto* services = new LocationServices;
  return *services;
}

LocationCoordinate2D LocationServices::defaultPosition() { return {31.230416, 121.473701}; }

Placemark LocationServices::defaultPlacemark() {
  Placemark place;
  place.locality = "上海市";
  place.addressDictionary = Value{{"State", "上海市"},
                                  {"City", "上海市"},
                                  {"SubLocality", "黄浦区"},
                                  {"FormattedAddressLines", Value::array({"上海市黄浦区人民大道200号"})}};
  return place;
}

// The constructor reuses reset(), so the defaults are set in one place and override the field
// initialisers.
LocationServices::LocationServices() { reset(); }

void LocationServices::reset() {
  std::lock_guard lock(mutex_);
  enabled_ = true;
  status_ = kCLAuthorizationStatusNotDetermined;
  answer_ = kCLAuthorizationStatusAuthorizedAlways;
  position_ = defaultPosition();
  fixDelay_ = kDefaultFixDelay;
  fixesHeld_ = false;
  placemarks_ = {defaultPlacemark()};
  geocodeError_.reset();
  geocodeDelay_ = kDefaultGeocodeDelay;
  // A manager created before a reset hears of no later change until it attaches again.
  managers_.clear();
}

bool LocationServices::enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void LocationServices::setEnabled(bool enabled) {
  {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
  }
  // Only switching on broadcasts: managers that started while the switch was off may still owe a
  // first report, and rearming lets each one schedule it. Switching off posts nothing.
  if (enabled) rearmManagers();
}

CLAuthorizationStatus LocationServices::authorizationStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void LocationServices::setAuthorizationStatus(CLAuthorizationStatus status) {
  {
    std::lock_guard lock(mutex_);
    // An unchanged status returns before any broadcast, so setting the same value twice notifies
    // delegates once.
    if (status_ == status) return;
    status_ = status;
  }
  tellManagers([status](LocationManager& manager) { manager.deliverAuthorizationStatus(status); });
}

void LocationServices::setAuthorizationAnswer(CLAuthorizationStatus answer) {
  std::lock_guard lock(mutex_);
  answer_ = answer;
}

void LocationServices::answerAuthorizationRequest() {
  CLAuthorizationStatus answer;
  {
    std::lock_guard lock(mutex_);
    // The user is asked only once; a later request shows nothing.
    if (status_ != kCLAuthorizationStatusNotDetermined) return;
    answer = answer_;
  }
  // Going through setAuthorizationStatus broadcasts the answer to every attached manager, not only
  // the one that asked. An answer equal to NotDetermined changes nothing and notifies no one.
  setAuthorizationStatus(answer);
}

LocationCoordinate2D LocationServices::position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

void LocationServices::setPosition(LocationCoordinate2D position) {
  std::lock_guard lock(mutex_);
  position_ = position;
}

void LocationServices::setFixDelay(Clock::duration delay) {
  std::lock_guard lock(mutex_);
  // Negative delays clamp to zero; e.g. -5 ms is stored as 0.
  fixDelay_ = std::max(delay, Clock::duration::zero());
}

Clock::duration LocationServices::fixDelay() const {
  std::lock_guard lock(mutex_);
  return fixDelay_;
}

void LocationServices::setFixesHeld(bool held) {
  {
    std::lock_guard lock(mutex_);
    fixesHeld_ = held;
  }
  // Only releasing broadcasts, giving managers that started while fixes were held the chance to
  // schedule their first fix.
  if (!held) rearmManagers();
}

bool LocationServices::fixesHeld() const {
  std::lock_guard lock(mutex_);
  return fixesHeld_;
}

void LocationServices::simulateLocations(std::vector<Location> locations) {
  // The list is moved into the lambda once, and each posted task copies the function, so every
  // manager receives the same locations.
  tellManagers([locations = std::move(locations)](LocationManager& manager) {
    manager.deliverLocations(locations);
  });
}

void LocationServices::simulateFix(LocationCoordinate2D coordinate) {
  // The position is updated first, so anything reading position() afterwards sees the coordinate
  // of the fix. The fix is stamped with the current clock time.
  setPosition(coordinate);
  simulateLocations({Location{coordinate, Clock::now()}});
}

void LocationServices::simulateFailure(Error error) {
  tellManagers([error = std::move(error)](LocationManager& manager) { manager.deliverFailure(error); });
}

void LocationServices::setPlacemarks(std::vector<Placemark> placemarks) {
  std::lock_guard lock(mutex_);
  placemarks_ = std::move(placemarks);
}

std::vector<Placemark> LocationServices::placemarks() const {
  std::lock_guard lock(mutex_);
  return placemarks_;
}

void LocationServices::setGeocodeError(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  geocodeError_ = std::move(error);
}

std::optional<Error> LocationServices::geocodeError() const {
  std::lock_guard lock(mutex_);
  return geocodeError_;
}

void LocationServices::setGeocodeDelay(Clock::duration delay) {
  std::lock_guard lock(mutex_);
  // Negative delays clamp to zero, as for fixes.
  geocodeDelay_ = std::max(delay, Clock::duration::zero());
}

Clock::duration LocationServices::geocodeDelay() const {
  std::lock_guard lock(mutex_);
  return geocodeDelay_;
}

// Prunes expired entries, then adds the manager only if it is not already listed, so attaching
// twice leaves one entry.
void LocationServices::attach(const std::shared_ptr<LocationManager>& manager) {
  std::lock_guard lock(mutex_);
  std::erase_if(managers_, [](const auto& m) { return m.expired(); });
  for (auto& m : managers_) {
    if (m.lock() == manager) return;
  }
  managers_.push_back(manager);
}

void LocationServices::tellManagers(std::function<void(LocationManager&)> call) {
  std::vector<std::weak_ptr<LocationManager>> managers;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(managers_, [](const auto& m) { return m.expired(); });
    // The copy lets the posting loop run without holding mutex_.
    managers = managers_;
  }
  for (auto& weak : managers) {
    // Each task holds only a weak reference, so a manager destroyed between posting and running is
    // skipped rather than kept alive.
    RunLoop::main().post([weak, call] {
      if (auto manager = weak.lock()) call(*manager);
    });
  }
}

void LocationServices::rearmManagers() {
  // Each manager decides in scheduleFirstReport whether it still owes a report.
  tellManagers([](LocationManager& manager) { manager.scheduleFirstReport(); });
}

}  // namespace platform
