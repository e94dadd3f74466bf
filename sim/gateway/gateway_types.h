#pragma once
// Plain records shared by the gateway's parts and its users.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"

namespace sim {

// What the version actions answer. An empty url or helpPath is answered as an address under
// the gateway's own base.
struct VersionInfo {
  std::string version = "3.7.0";
  std::string dgTrade = "1";
  std::string forcedUpdate = "0";
  std::string description = "1.优化刷卡体验&2.修复已知问题";
  std::string url;
  std::string helpPath;
};

// Which requests a fault hits: one action or all (empty), once or until cleared.
struct FaultScope {
  std::string action;
  bool persistent = false;
};

enum class MalformedBody {
  garbage,         // bytes that are no Lua at all
  luaSyntaxError,  // source text that does not compile
  dataNotTable,    // a chunk that runs but sets "data" to a string
};

struct UploadedFile {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string content;
};

// A request as the gateway saw it, for tests and transcripts.
struct ReceivedRequest {
  std::string action;
  std::vector<std::pair<std::string, std::string>> headers;
  // Field name to text: the plain text of an encrypted field when it decrypted, the value
  // as sent otherwise. In arrival order.
  platform::Value fields = platform::Value::object();
  std::map<std::string, std::string> rawFields;   // as sent
  std::vector<std::string> undecryptableFields;   // encrypted fields that did not decrypt
  std::vector<UploadedFile> files;
  std::string sessionId;            // the session that answered; empty when none
  bool keyExchanged = false;        // a valid key exchange came with it
  std::string merchantAccount;      // logged-in merchant after the request; empty when none
  int httpStatus = 200;
  std::string responseCode;         // of the reply data; empty for malformed bodies
  platform::Value reply;            // the reply data as sent (null for malformed bodies)
  std::string fault;                // the injected fault that answered, if any

  std::optional<std::string> header(std::string_view name) const;
  std::optional<std::string> field(std::string_view name) const;
};

}  // namespace sim
