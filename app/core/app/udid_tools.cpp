/*
 * Produces the device id and keeps it in a keychain generic-password item tagged "UUID". UDID
 * reads the item first and creates and stores a new id only when none is found; storing updates an
 * existing item instead of adding a second one.
 */
#include "app/core/app/udid_tools.h"

#include <algorithm>

#include "app/core/app/deployment.h"
#include "platform/foundation/device.h"
#include "platform/foundation/keychain.h"
#include "platform/foundation/random.h"

namespace {

using platform::Keychain;
using platform::KeychainStatus;
using platform::Value;

platform::Bytes uuidTag() { return {'U', 'U', 'I', 'D'}; }

Value itemQuery() {
  return Value{{"class", "genp"},
               {"description", "UUID"},
               {"generic", Value::binary(uuidTag())},
               {"accessGroup", Deployment::current().keychainAccessGroup}};
}

// Strips the dashes and prefixes "0", so a 36-character UUID string becomes a 33-character id.
std::string newDeviceId() {
  std::string uuid = platform::makeUuidString();
  uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
  return "0" + uuid;
}

}  // namespace

std::string VLUDIDTools::UDID() {
  if (auto stored = getUDIDFromKeyChain()) return *stored;
  std::string id = newDeviceId();
  settUDIDToKeyChain(id);
  return id;
}

std::optional<std::string> VLUDIDTools::getUDIDFromKeyChain() {
  auto items = Keychain::shared().find(itemQuery());
  if (items.empty()) return std::nullopt;
  const auto& data = items.front().data;
  // The first match is used, and its bytes are returned unchanged as the id.
  return std::string(data.begin(), data.end());
}

bool VLUDIDTools::settUDIDToKeyChain(const std::string& udid) {
  if (getUDIDFromKeyChain()) return updateUDIDInKeyChain(udid);
  platform::KeychainItem item;
  item.attributes = itemQuery();
  item.attributes["account"] = "";
  item.attributes["label"] = "";
  item.data.assign(udid.begin(), udid.end());
  return Keychain::shared().add(item) == KeychainStatus::success;
}

bool VLUDIDTools::updateUDIDInKeyChain(const std::string& udid) {
  Value query{{"class", "genp"}, {"generic", Value::binary(uuidTag())}};
  // Returns false without writing when no item matches.
  if (Keychain::shared().find(query).empty()) return false;
  Value attributes{{"description", "UUID"}, {"generic", Value::binary(uuidTag())}};
  return Keychain::shared().update(query, attributes, platform::Bytes(udid.begin(), udid.end())) ==
         KeychainStatus::success;
}

bool VLUDIDTools::removeUDIDFromKeyChain() {
  Value query{{"class", "genp"}, {"generic", Value::binary(uuidTag())}};
  return Keychain::shared().remove(query) == KeychainStatus::success;
}

std::string VLUDIDTools::getMacAddress() {
  if (auto mac = platform::Device::macAddress()) return *mac;
  // On failure this fixed text is returned rather than an empty string.
  return "if_nametoindex failure";
}
