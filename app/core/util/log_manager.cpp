/*
 * Turns printf-style calls into one entry each and hands it, under one process-wide mutex, to an
 * installed sink or to standard error behind a timestamp. setSink swaps the sink under the same
 * mutex. LogCapture installs a collecting sink while it lives and puts the previous one back in
 * its destructor. The captured lines live in a shared Entries object, so the lambda the log holds
 * keeps them alive on its own.
 */
#include "app/core/util/log_manager.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "app/core/util/date_text.h"
#include "platform/foundation/clock.h"

namespace {

struct LogState {
  std::mutex mutex;
  LogManager::Sink sink;
};

// The function-local static is built on first use, and its construction is thread-safe under C++
// rules.
LogState& state() {
  static LogState instance;
  return instance;
}

std::string formatted(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  // A first pass on a copy measures the length, because using a va_list consumes it. The second
  // pass writes into a buffer one byte larger for the NUL, which resize then drops. A format error
  // or a zero length gives an empty message.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The prefix a line of the platform log carries: local time, program, process and thread.
std::string timestampPrefix() {
  const std::string time =
      util::date_text::formatLocal(platform::Clock::now(), "yyyy-MM-dd HH:mm:ss.SSS");
  return time + " " + program_invocation_short_name + "[" + std::to_string(getpid()) + ":" +
         std::to_string(gettid()) + "] ";
}

}  // namespace

void LogManager::file(const char* file, const char* function, int lineNumber, const char* format,
                      ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatted(format, args);
  va_end(args);
  const std::string entry =
      std::to_string(lineNumber) + " " + (function ? function : "") + "; \n" + message;

  auto& log = state();
  std::lock_guard lock(log.mutex);
  if (log.sink) {
    log.sink(entry);
    return;
  }
  // The timestamp is taken while the lock is held, so lines on standard error appear in timestamp
  // order.
  const std::string line = timestampPrefix() + entry + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

LogManager::Sink LogManager::setSink(Sink sink) {
  auto& log = state();
  std::lock_guard lock(log.mutex);
  // The swap leaves the old sink in the parameter, which is returned so that a caller can restore
  // it, as LogCapture's destructor does.
  std::swap(log.sink, sink);
  return sink;
}

struct LogCapture::Entries {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

LogCapture::LogCapture() : entries_(std::make_shared<Entries>()) {
  // The lambda captures the shared Entries by value and locks that object's own mutex, not the
  // log's mutex it is called under.
  previous_ = LogManager::setSink([entries = entries_](const std::string& entry) {
    std::lock_guard lock(entries->mutex);
    entries->lines.push_back(entry);
  });
}

// Restores the sink that was active at construction. Captures must therefore end in reverse order
// of creation, or an older capture puts its predecessor back over a newer one.
LogCapture::~LogCapture() { LogManager::setSink(std::move(previous_)); }

std::vector<std::string> LogCapture::entries() const {
  std::lock_guard lock(entries_->mutex);
  return entries_->lines;
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(entries_->mutex);
  for (const auto& line : entries_->lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}
