/*
 * Holds the carrier code as one process-wide value, read and replaced under a single mutex.
 */
#include "platform/telephony/telephony.h"

#include <mutex>

namespace platform {

namespace {

std::mutex& carrierMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& carrier() {
  // Starts with no value, the no-SIM state, until setCarrierCode runs.
  static std::optional<std::string> code;
  return code;
}

}  // namespace

std::optional<std::string> Telephony::carrierCode() {
  std::lock_guard lock(carrierMutex());
  return carrier();
}

void Telephony::setCarrierCode(std::optional<std::string> code) {
  std::lock_guard lock(carrierMutex());
  carrier() = std::move(code);
}

}  // namespace platform
