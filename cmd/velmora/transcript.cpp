/*
 * Prints a readable transcript to stdout: headings, plain lines, aligned key-value rows, the
 * requests a gateway received and the replies decoded from them. Nested reply values are walked
 * recursively, with two more spaces of indent per level, and long texts are cut by shortened.
 * heading, line and reply flush stdout after printing; keyValue and request do not, so their text
 * waits for the next flush.
 */
#include "cmd/velmora/transcript.h"

#include <cstdio>

#include "sim/gateway/gateway_types.h"

namespace transcript {
namespace {

// Keeps texts up to `limit` bytes whole; a longer one is cut to its first `limit` bytes plus the
// full size, e.g. 100 bytes with the default becomes 72 bytes followed by "…(100 chars)".
std::string shortened(const std::string& text, size_t limit = 72) {
  return text.size() <= limit ? text : text.substr(0, limit) + "…(" + std::to_string(text.size()) + " chars)";
}

// Objects print one key per line, arrays one "[i]" marker per item, and structured children
// recurse at indent + 2; strings print without quotes, other scalars as dumped.
void printValue(const platform::Value& value, int indent) {
  std::string pad(indent, ' ');
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it->is_structured()) {
        std::printf("%s%s:\n", pad.c_str(), it.key().c_str());
        printValue(*it, indent + 2);
      } else {
        std::printf("%s%s = %s\n", pad.c_str(), it.key().c_str(),
                    shortened(it->is_string() ? it->get<std::string>() : it->dump()).c_str());
      }
    }
  } else if (value.is_array()) {
    size_t index = 0;
    for (const auto& item : value) {
      std::printf("%s[%zu]\n", pad.c_str(), index++);
      printValue(item, indent + 2);
    }
  } else {
    std::printf("%s%s\n", pad.c_str(), value.dump().c_str());
  }
}

}  // namespace

void heading(const std::string& text) {
  std::printf("\n== %s ==\n", text.c_str());
  std::fflush(stdout);
}

void line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void keyValue(const std::string& key, const std::string& value) {
  std::printf("  %-22s %s\n", key.c_str(), value.c_str());
}

void request(const sim::ReceivedRequest& r) {
  std::printf("  → POST %s\n", r.action.c_str());
  for (const auto& [name, value] : r.headers) {
    // rfind from position 0 is a prefix test, so only headers whose names begin with "X-" are
    // shown.
    if (name.rfind("X-", 0) == 0) std::printf("      %s: %s\n", name.c_str(), shortened(value).c_str());
  }
  for (auto it = r.fields.begin(); it != r.fields.end(); ++it) {
    auto raw = r.rawFields.find(it.key());
    std::string plain = it->is_string() ? it->get<std::string>() : it->dump();
    // The received text is shown beside the read value only when the two differ, so fields sent in
    // the clear appear once.
    if (raw != r.rawFields.end() && raw->second != plain) {
      std::printf("      %s = %s  (DES: %s)\n", it.key().c_str(), plain.c_str(), shortened(raw->second, 40).c_str());
    } else {
      std::printf("      %s = %s\n", it.key().c_str(), plain.c_str());
    }
  }
  for (const auto& file : r.files) {
    std::printf("      [file %s \"%s\", %zu bytes]\n", file.name.c_str(), file.fileName.c_str(), file.content.size());
  }
  if (r.keyExchanged) std::printf("      (key exchange accepted; session %s)\n", r.sessionId.c_str());
}

// errorMessage is printed only for a failure; the dictionary is printed at indent 6 either way.
void reply(bool succ, const platform::Value& dict, const std::optional<std::string>& errorMessage) {
  std::printf("  ← %s\n", succ ? "success" : "failure");
  if (!succ && errorMessage) std::printf("      errorMessage: %s\n", errorMessage->c_str());
  printValue(dict, 6);
  std::fflush(stdout);
}

}  // namespace transcript
