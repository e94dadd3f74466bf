/*
 * Keeps sessions in a map keyed by a random 32-character upper-case hex id. create draws new ids
 * until it finds an unused one. Pointers that find returns stay valid across later inserts, until
 * forgetAll clears the map.
 */
#include "sim/gateway/session_store.h"

#include "platform/crypto/hex.h"
#include "platform/foundation/random.h"

namespace sim {

GatewaySession& SessionStore::create(const std::string& udid, platform::Bytes key) {
  std::string id;
  do {
    id = platform::hexEncodeUpper(platform::Random::secureBytes(16));
  } while (sessions_.count(id) != 0);
  GatewaySession& session = sessions_[id];
  session.id = id;
  session.udid = udid;
  session.key = std::move(key);
  return session;
}

GatewaySession* SessionStore::find(const std::string& id) {
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : &it->second;
}

void SessionStore::forgetAll() { sessions_.clear(); }

}  // namespace sim
