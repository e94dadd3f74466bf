/*
 * Builds the protocol headers for each request and keeps the session state that replies update.
 * Headers carry the version, UDID, terminal and device ids and the session id. When the seed has
 * expired, a new seed and DES key are made first. The key-exchange header then sends the current
 * seed and its UTC time, RSA-encrypted under the built-in gateway key. encryptDes and decryptDes
 * hand VLDesUtil the 8-byte session key repeated into 24 bytes. updateByAllResponseHeader must see
 * each reply so the next request carries the server's terminal and session ids.
 */
#include "app/core/security/security_context.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "app/core/security/des_block_crypt.h"
#include "app/core/security/vl_des_util.h"
#include "app/core/security/rsa_manager.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/device.h"
#include "platform/foundation/random.h"

namespace {

constexpr double kDefaultSeedLifetime = 21600;  // six hours
constexpr const char* kKeyExchangePrefix = "qukzpjusj|";
constexpr const char* kGatewayKeyTag = "tarvik";

// The derivation key shared with the gateway. It is assembled at run time so that the eight
// characters never stand together in the binary.
std::array<uint8_t, 8> derivationKey() {
  // The key is the byte-by-byte XOR of these two arrays. Changing either one changes every derived
  // session key, so it would no longer match the gateway's.
  static constexpr uint8_t kMasked[8] = {0x1c, 0x25, 0x79, 0x6f, 0x21, 0x13, 0x74, 0x2c};
  static constexpr uint8_t kMask[8] = {0x4a, 0x48, 0x4e, 0x4c, 0x4a, 0x42, 0x46, 0x5c};
  std::array<uint8_t, 8> key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = kMasked[i] ^ kMask[i];
  return key;
}

std::string utcStamp(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // gmtime_r gives UTC, so the stamp does not depend on the device time zone. The 14 digits plus
  // the terminator fit the 16-byte buffer.
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
  return text;
}

platform::Bytes sessionCipherKey(const std::array<uint8_t, 8>& key) {
  platform::Bytes triple;
  // The 24 bytes are the session key three times over.
  for (int i = 0; i < 3; ++i) triple.insert(triple.end(), key.begin(), key.end());
  return triple;
}

}  // namespace

bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
  // Comparing lowercased bytes makes "x-vlsessionid" and "X-VLSessionID" the same key. Lookups in
  // updateByAllResponseHeader and erasing excluded names therefore match any case.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

HttpServiceSecurityContext::HttpServiceSecurityContext(std::string udid) : udid_(std::move(udid)) {}

const std::string& HttpServiceSecurityContext::httpHeaderVersion() {
  static const std::string kVersion = "3.7";
  return kVersion;
}

const std::string& HttpServiceSecurityContext::gatewayModulus() {
  static const std::string kModulus =
      "1449441806616521531312540382489599575655491515411488296064077877074674454310481823576686"
      "8758934969080683928451962187430762583526917500311363304728314585534748822704596525316165"
      "3149923707828409705059233843437207259881742449338516705168491988054874662799176699829823"
      "423321804017105200253263685523469632580429703";
  return kModulus;
}

const std::string& HttpServiceSecurityContext::gatewayExponent() {
  static const std::string kExponent = "65537";
  return kExponent;
}

double HttpServiceSecurityContext::seedTimeoutInterval() {
  // Zero stands for "not set", so the six-hour default is stored and used.
  // setSeedTimeoutInterval(0) also falls back to it.
  if (seedTimeoutInterval_ == 0) seedTimeoutInterval_ = kDefaultSeedLifetime;
  return seedTimeoutInterval_;
}

HttpHeaderMap HttpServiceSecurityContext::generateRequestHttpHeader() {
  return generateRequestHttpHeaderExcludeKeys({});
}

HttpHeaderMap HttpServiceSecurityContext::generateRequestHttpHeaderExcludeKeys(
    const std::vector<std::string>& excluded) {
  auto device = deviceId();
  HttpHeaderMap headers;
  headers["X-VLVersion"] = httpHeaderVersion();
  headers["X-VLTUDID"] = udid_;
  if (auto terminal = shortTerminalId(); !terminal.empty()) headers["X-VLTerminalUserID"] = terminal;
  if (device.second.empty()) device = deviceId();
  // With no device value at all the header is left out rather than sent empty.
  if (!device.second.empty()) headers[device.first] = device.second;
  if (!sessionId_.empty()) headers["X-VLSessionID"] = sessionId_;
  // A key made by encryptDes is still fresh, so updateRSASeed keeps it and only its exchange is
  // sent. An expired seed gets a new key here, sent at once.
  if (isSeedExperied() || exchangePending_) {
    updateRSASeed();
    exchangePending_ = false;
    // When the RSA step fails the exchange goes without a cipher text; the gateway then
    // answers "S131" and the next request tries again.
    headers["X-VLKeyExchange"] = kKeyExchangePrefix + RSA(getRSASeedString()).value_or("");
  }
  // Exclusion runs after everything is built, so any header can be dropped, including the key
  // exchange.
  for (const auto& name : excluded) headers.erase(name);
  return headers;
}

void HttpServiceSecurityContext::updateByAllResponseHeader(const HttpHeaderMap& headers) {
  auto terminal = headers.find("X-VLTerminalUserID");
  // A reply without a terminal id clears the stored one. A missing or empty session id keeps the
  // old session.
  terminalUserId_ = terminal == headers.end() ? std::string() : terminal->second;
  auto session = headers.find("X-VLSessionID");
  if (session != headers.end() && !session->second.empty()) sessionId_ = session->second;
}

std::optional<std::string> HttpServiceSecurityContext::encryptDes(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Only a missing key triggers this. An expired key is still used here and is replaced at the
  // next header build.
  if (!hasKey_) {
    updateRSASeed();
    exchangePending_ = true;
  }
  return VLDesUtil::desEncrypt(text, sessionCipherKey(securekey_));
}

std::optional<std::string> HttpServiceSecurityContext::decryptDes(const std::string& hexText) const {
  // Without a key nothing has been encrypted under this context, so there is nothing to decrypt.
  if (!hasKey_) return std::nullopt;
  return VLDesUtil::desDecrypt(hexText, sessionCipherKey(securekey_));
}

std::optional<std::string> HttpServiceSecurityContext::RSA(const std::string& text) const {
  // The keychain item is rebuilt from the built-in numbers on every call, so an item lost or
  // changed since the last call is replaced before encrypting.
  if (!RSAManager::refreshPublicKey(kGatewayKeyTag, gatewayModulus(), gatewayExponent())) {
    return std::nullopt;
  }
  auto cipher = RSAManager::encryptWithPublicKey(kGatewayKeyTag, text);
  if (!cipher) return std::nullopt;
  return RSAManager::hexEncode(*cipher);
}

bool HttpServiceSecurityContext::isSeedExperied() const {
  // Having no deadline at all counts as expired; that is how setSeedTimeOut forces a new key.
  return !overdate_ || *overdate_ < platform::Clock::now();
}

void HttpServiceSecurityContext::updateRSASeed() {
  // A seed that has not expired is kept, so two calls within its lifetime make only one key.
  if (!isSeedExperied()) return;
  auto now = platform::Clock::now();
  // seedDescription_ records the same moment, and getRSASeedString sends it as the seed's creation
  // time.
  overdate_ = now + platform::seconds(seedTimeoutInterval());
  seedDescription_ = now;
  createDESKey(secureseed_, securekey_);
  hasKey_ = true;
}

void HttpServiceSecurityContext::createDESKey(std::array<int, 16>& seed,
                                              std::array<uint8_t, 8>& key) {
  // The seed decides the session key, so it comes from the cryptographic source.
  for (auto& value : seed) value = static_cast<int>(platform::Random::secureUniform(255));
  key = deriveSessionKey(seed);
}

std::array<uint8_t, 8> HttpServiceSecurityContext::deriveSessionKey(const std::array<int, 16>& seed) {
  uint8_t block[8];
  // For example, seed[0] = 0x12 and seed[8] = 0x34 give block byte 0x26.
  for (size_t i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>((seed[i] ^ seed[i + 8]) & 0xFF);
  auto fixedKey = derivationKey();
  auto derived = des_block_crypt(fixedKey.data(), block, 1, fixedKey.size(), sizeof block);
  // des_block_crypt only refuses null pointers or lengths other than 8, and these arguments are
  // neither, so the all-zero fallback is not reached.
  return derived.value_or(std::array<uint8_t, 8>{});
}

std::string HttpServiceSecurityContext::getRSASeedString() const {
  // An expired seed gives empty text. The header builder calls updateRSASeed first, so it always
  // sends a current seed.
  if (isSeedExperied()) return {};
  platform::Bytes seedBytes;
  for (int value : secureseed_) seedBytes.push_back(static_cast<uint8_t>(value));
  // This gives 32 upper-case hex characters, a "|", then the 14-digit UTC creation time; this is
  // the text RSA encrypts for the exchange header.
  return platform::hexEncodeUpper(seedBytes) + "|" + utcStamp(seedDescription_);
}

std::pair<std::string, std::string> HttpServiceSecurityContext::deviceId() {
  // The vendor identifier wins when present. Otherwise the MAC address is used, possibly empty,
  // and the header builder then leaves it out.
  if (auto vendor = platform::Device::vendorIdentifier()) {
    devericeHeaderName_ = "X-IMEI";
    return {devericeHeaderName_, *vendor};
  }
  devericeHeaderName_ = "X-MAC";
  return {devericeHeaderName_, platform::Device::macAddress().value_or("")};
}

std::string HttpServiceSecurityContext::shortTerminalId() const {
  // This keeps the part before the first comma. An id without a comma is kept whole, and an empty
  // one stays empty.
  return terminalUserId_.substr(0, terminalUserId_.find(','));
}
