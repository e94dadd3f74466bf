#pragma once
// The security layer of the server protocol: it names the device and the merchant in request
// headers, agrees an 8-byte DES session key with the gateway through an RSA key exchange that
// travels in a header, and encrypts and decrypts single field values with that key.
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Header names compare without regard to case, as HTTP defines them.
struct HeaderNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaderMap = std::map<std::string, std::string, HeaderNameLess>;

class HttpServiceSecurityContext {
 public:
  using time_point = std::chrono::system_clock::time_point;

  explicit HttpServiceSecurityContext(std::string udid);

  // The headers of one request; makes a new session key first when the current one is
  // missing or expired and then carries the key exchange.
  HttpHeaderMap generateRequestHttpHeader();
  HttpHeaderMap generateRequestHttpHeaderExcludeKeys(const std::vector<std::string>& excluded);
  // Takes the terminal user id and the session id from a reply's headers.
  void updateByAllResponseHeader(const HttpHeaderMap& headers);

  // Field values: upper-case hexadecimal under the session key; nullopt for empty input and
  // garbage. Encrypting before any key exists makes the first key now; the next request's
  // headers then carry its exchange.
  std::optional<std::string> encryptDes(const std::string& text);
  std::optional<std::string> decryptDes(const std::string& hexText) const;
  // The text encrypted with the gateway's public key, as upper-case hexadecimal.
  std::optional<std::string> RSA(const std::string& text) const;

  void setSeedTimeOut() { overdate_.reset(); }
  bool isSeedExperied() const;
  void updateRSASeed();
  std::string getRSASeedString() const;
  // Fills 16 new seed values (0 to 254) and derives the session key from them.
  static void createDESKey(std::array<int, 16>& seed, std::array<uint8_t, 8>& key);
  // The session key derived from a seed: DES of (seed[i] XOR seed[i + 8]) under the fixed key.
  static std::array<uint8_t, 8> deriveSessionKey(const std::array<int, 16>& seed);

  // The device header: name ("X-IMEI" or "X-MAC") and value.
  std::pair<std::string, std::string> deviceId();
  std::string shortTerminalId() const;

  const std::string& udid() const { return udid_; }
  const std::string& terminalUserId() const { return terminalUserId_; }
  void setTerminalUserId(std::string id) { terminalUserId_ = std::move(id); }
  const std::string& sessionId() const { return sessionId_; }
  void setSessionId(std::string id) { sessionId_ = std::move(id); }
  const std::string& devericeHeaderName() const { return devericeHeaderName_; }
  std::optional<time_point> overdate() const { return overdate_; }
  time_point seedDescription() const { return seedDescription_; }
  double seedTimeoutInterval();
  void setSeedTimeoutInterval(double seconds) { seedTimeoutInterval_ = seconds; }
  bool hasSessionKey() const { return hasKey_; }
  const std::array<uint8_t, 8>& securekey() const { return securekey_; }
  const std::array<int, 16>& secureseed() const { return secureseed_; }
  static const std::string& httpHeaderVersion();

  // The gateway's public key, built into the application.
  static const std::string& gatewayModulus();
  static const std::string& gatewayExponent();

 private:
  std::string udid_;
  std::string terminalUserId_;
  std::string sessionId_;
  std::string devericeHeaderName_;
  std::optional<time_point> overdate_;
  time_point seedDescription_{};
  double seedTimeoutInterval_ = 0;
  std::array<int, 16> secureseed_{};
  std::array<uint8_t, 8> securekey_{};
  bool hasKey_ = false;
  // A key made outside header building whose exchange has not been sent yet.
  bool exchangePending_ = false;
};
