/*
 * Plays the app's side of the gateway protocol over HTTPS so tests can check the gateway's
 * replies. Each post builds the form body from fields the caller has usually already encrypted,
 * then adds device headers through requestHeaders, sends them through postRaw, and feeds the reply
 * to absorb. The shared state is the session key, the pending key-exchange header, the expiry
 * flag, the session id and the terminal id. A new key is made lazily by encrypt, or by
 * requestHeaders once the key has expired. Its exchange header rides on the next request only
 * once, so fields encrypted earlier stay under the old key.
 */
#include "tests/sim/gateway/app_side_client.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <cctype>
#include <random>

#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "sim/gateway/embedded_keys.h"
#include "tests/sim/gateway/lua_data.h"

namespace gateway_test {
namespace {

using platform::crypto::Direction;
using platform::crypto::Padding;

// Turns the embedded decimal modulus into big-endian bytes sized by BN_num_bytes and pairs it with
// the exponent bytes 01 00 01 (65537); an empty string comes back if the PEM cannot be built.
std::string gatewayPublicPem() {
  BIGNUM* number = nullptr;
  const std::string decimal(sim::embedded_keys::rsaModulusDecimal());
  BN_dec2bn(&number, decimal.c_str());
  platform::Bytes modulus(static_cast<size_t>(BN_num_bytes(number)));
  BN_bn2bin(number, modulus.data());
  BN_free(number);
  return platform::crypto::rsaPublicPemFromComponents(modulus, {0x01, 0x00, 0x01}).value_or("");
}

X509_STORE* storeTrusting(const std::string& pem) {
  X509_STORE* store = X509_STORE_new();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  X509_STORE_add_cert(store, cert);
  X509_free(cert);
  BIO_free(bio);
  return store;
}

// Repeats the key three times, so an 8-byte key becomes the 24-byte key tripleDesEcb is given.
platform::Bytes tripled(const platform::Bytes& key) {
  platform::Bytes out;
  for (int i = 0; i < 3; ++i) out.insert(out.end(), key.begin(), key.end());
  return out;
}

// Keeps RFC 3986 unreserved characters and writes every other byte as %XX in upper-case hex; for
// example a space (0x20) gives '%', kDigits[2] and kDigits[0], so "a b" becomes "a%20b".
std::string percentEncoded(const std::string& text) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

}  // namespace

namespace {

// Returns empty when there is no data, the data is not an object or the key is missing; string
// values come back as they are and any other value as its JSON text, so a number 0 reads "0".
std::string textOf(const std::optional<platform::Value>& data, const char* key) {
  if (!data || !data->is_object() || !data->contains(key)) return {};
  const auto& value = (*data)[key];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::string Reply::code() const { return textOf(data, "responseCode"); }

std::string Reply::message() const { return textOf(data, "errMessage"); }

// Fields keep their given order and duplicates are kept; an empty list gives an empty body.
std::string formBody(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += percentEncoded(name) + "=" + percentEncoded(value);
  }
  return body;
}

AppSideClient::AppSideClient(uint16_t port, std::string udid)
    : port_(port), udid_(std::move(udid)), trusted_(sim::embedded_keys::tlsCertificatePem()) {}

std::string rsaForGateway(std::string_view text) {
  // The PEM is built once per process, on the first call.
  static const std::string publicPem = gatewayPublicPem();
  std::string out;
  // Each RSA block takes at most 117 bytes, so a 250-byte text is sent as 117, 117 and 16 bytes,
  // and the hex of the three ciphertexts is concatenated in that order.
  for (size_t at = 0; at < text.size(); at += 117) {
    const std::string_view piece = text.substr(at, 117);
    auto cipher = platform::crypto::rsaPublicEncrypt(publicPem, platform::Bytes(piece.begin(), piece.end()));
    out += platform::hexEncodeUpper(cipher.value());
  }
  return out;
}

// The seed must have at least 16 bytes. The key is the first half XOR the second half
// (seed[0]=0x12 and seed[8]=0x34 give block[0]=0x26), DES-encrypted under the fixed wrapping key.
// The header carries the whole seed and the stamp, RSA-encrypted: 32 hex chars, '|' and a 14-char
// stamp make 47 bytes, which is one RSA block.
KeyExchangeText makeKeyExchange(const platform::Bytes& seed, std::string_view stamp) {
  platform::Bytes block(8);
  for (size_t i = 0; i < 8; ++i) block[i] = seed[i] ^ seed[i + 8];
  const platform::Bytes wrapping = {'V', 'm', '7', '#', 'k', 'Q', '2', 'p'};
  KeyExchangeText out;
  out.key = platform::crypto::desEcb(wrapping, block, Direction::encrypt).value();
  out.header = "qukzpjusj|" + rsaForGateway(platform::hexEncodeUpper(seed) + "|" + std::string(stamp));
  return out;
}

void AppSideClient::makeKey() {
  // Each thread has its own generator, so clients running on several test threads never share one.
  thread_local std::mt19937 generator(std::random_device{}());
  platform::Bytes seed(16);
  for (auto& value : seed) value = static_cast<uint8_t>(generator() % 255);
  KeyExchangeText exchange = makeKeyExchange(seed);
  key_ = std::move(exchange.key);
  pendingExchange_ = std::move(exchange.header);
  // Clearing the flag here stops requestHeaders from replacing the key that was just made before
  // its exchange is sent.
  keyExpired_ = false;
}

std::string AppSideClient::encrypt(std::string_view text) {
  // The first key is made here, before any header is built, so its exchange goes out on the next
  // request.
  if (key_.empty()) makeKey();
  auto cipher = platform::crypto::tripleDesEcb(tripled(key_), platform::Bytes(text.begin(), text.end()),
                                               Direction::encrypt, Padding::pkcs7);
  return platform::hexEncodeUpper(cipher.value());
}

// Returns nullopt when the text is not valid hex or when decryption or PKCS#7 unpadding fails, for
// example under the wrong key.
std::optional<std::string> AppSideClient::decrypt(std::string_view hex) const {
  auto cipher = platform::hexDecode(hex);
  if (!cipher) return std::nullopt;
  auto plain = platform::crypto::tripleDesEcb(tripled(key_), *cipher, Direction::decrypt, Padding::pkcs7);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

sim::HeaderList AppSideClient::requestHeaders() {
  sim::HeaderList headers = {{"X-VLVersion", "3.7"}, {"X-VLTUDID", udid_}};
  const auto comma = terminalUserId_.find(',');
  // Only the part before the first comma is sent, so "T0001234,01" goes up as "T0001234"; with no
  // comma find gives npos and the whole id is sent.
  if (!terminalUserId_.empty()) headers.emplace_back("X-VLTerminalUserID", terminalUserId_.substr(0, comma));
  headers.emplace_back("X-IMEI", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
  if (!sessionId_.empty()) headers.emplace_back("X-VLSessionID", sessionId_);
  // A key made here comes after the caller has already encrypted its fields, so those fields stay
  // under the previous key while the header announces the new one.
  if (keyExpired_) makeKey();
  if (!pendingExchange_.empty()) {
    headers.emplace_back("X-VLKeyExchange", pendingExchange_);
    // The exchange header is sent once; later requests rely on the session id alone.
    pendingExchange_.clear();
  }
  return headers;
}

void AppSideClient::absorb(const Reply& reply) {
  // Unanswered and non-2xx replies change no state.
  if (!reply.answered || reply.status < 200 || reply.status > 299) return;
  const bool error = !reply.message().empty();
  // A session id is kept until a reply brings a non-empty new one, whereas the terminal id is
  // replaced on every reply and cleared when the header is absent.
  if (auto id = reply.header("X-VLSessionID"); id && !id->empty()) sessionId_ = *id;
  terminalUserId_ = reply.header("X-VLTerminalUserID").value_or("");
  // Only an S131 that carries an errMessage marks the key expired; a silent S131 leaves the key in
  // use.
  if (error && reply.code() == "S131") keyExpired_ = true;
}

Reply AppSideClient::post(const std::string& action, const Fields& fields) {
  return transmit(action, formBody(fields), "application/x-www-form-urlencoded");
}

Reply AppSideClient::upload(const std::string& action, const Fields& fields, const std::string& picture) {
  const std::string boundary = "----gateway-test-boundary-7d1f";
  std::string body;
  for (const auto& [name, value] : fields) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }
  // The picture bytes go in unescaped; the part is named "pic" with filename "byte", and the
  // closing delimiter ends the body.
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"byte\"\r\n" +
          "Content-Type: application/octet-stream\r\n\r\n" + picture + "\r\n--" + boundary + "--\r\n";
  return transmit(action, body, "multipart/form-data; boundary=" + boundary);
}

Reply AppSideClient::transmit(const std::string& action, const std::string& body, const std::string& contentType) {
  // Headers are built before the send because requestHeaders may make a new key; absorb runs
  // afterwards so the reply's session id and S131 are seen by the next request.
  Reply reply = postRaw(action, requestHeaders(), body, contentType);
  absorb(reply);
  return reply;
}

Reply AppSideClient::postRaw(const std::string& action, const sim::HeaderList& headers, const std::string& body,
                             const std::string& contentType) {
  // A new TLS client is made for each request; the only trust anchor is the PEM held in trusted_,
  // so trust() takes effect on the next request.
  httplib::SSLClient client("127.0.0.1", port_);
  client.set_ca_cert_store(storeTrusting(trusted_));
  client.enable_server_certificate_verification(true);
  client.set_read_timeout(std::chrono::seconds(20));
  client.set_tcp_nodelay(true);
  httplib::Headers sent;
  for (const auto& [name, value] : headers) sent.emplace(name, value);

  Reply reply;
  auto result = client.Post(("/vlpySft/" + action).c_str(), sent, body, contentType.c_str());
  // When there is no HTTP answer, for example because the certificate was refused or the
  // connection failed, the reply is returned with answered false and status 0.
  if (!result) return reply;
  reply.answered = true;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers) reply.headers.emplace_back(name, value);
  // data holds runReplyChunk's result for the body and is empty when that gives nothing.
  reply.data = runReplyChunk(reply.body);
  return reply;
}

Reply AppSideClient::login(const std::string& account, const std::string& password) {
  // Encrypting both values first makes the key, if none exists yet, before post builds the headers
  // that announce it.
  const std::string encryptedAccount = encrypt(account);
  const std::string encryptedPassword = encrypt(password);
  return post("tvkAccountLogin.do", {{"account", encryptedAccount}, {"pwd", encryptedPassword}, {"channel", "VORAZEVA"}});
}

}  // namespace gateway_test
