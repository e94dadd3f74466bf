/*
 * Sends UI warnings to an installable sink or to standard error, with one mutex guarding the sink.
 */
#include "platform/ui/ui_log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
std::function<void(const std::string&)> gSink;

}  // namespace

void uiWarning(const std::string& message) {
  // The sink runs while the lock is held, so a sink must not call uiWarning or setUIWarningSink
  // itself.
  std::lock_guard lock(gMutex);
  if (gSink) {
    gSink(message);
  } else {
    std::fprintf(stderr, "[ui] %s\n", message.c_str());
  }
}

std::function<void(const std::string&)> setUIWarningSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(gMutex);
  auto previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}

}  // namespace platform
