#pragma once
// Diagnostic log. Each call writes one complete entry, from any thread:
//   "<line> <function>; \n<message>"
// to standard error behind a timestamp, or to the sink a test installs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LogManager {
 public:
  // Receives each entry without the timestamp. Called under the log's lock, so entries
  // arrive one at a time; a sink must not log itself.
  using Sink = std::function<void(const std::string& entry)>;

  // printf-style message for the call site; the file path is accepted and not printed.
  static void file(const char* file, const char* function, int lineNumber, const char* format,
                   ...) __attribute__((format(printf, 4, 5)));

  // Sends entries to `sink` instead of standard error (an empty sink restores standard
  // error). Answers the sink it replaces.
  static Sink setSink(Sink sink);
};

#define VLLog(format, ...) \
  LogManager::file(__FILE__, __func__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)

// Collects the entries logged while it lives, then puts back the previous sink.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> entries() const;
  // Whether some entry contains the text.
  bool contains(std::string_view text) const;

 private:
  struct Entries;
  std::shared_ptr<Entries> entries_;
  LogManager::Sink previous_;
};
