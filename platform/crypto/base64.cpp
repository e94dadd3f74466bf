/*
 * Converts bytes to and from standard Base64 with OpenSSL's block functions. Decoding checks the
 * length, the alphabet and the padding itself before calling EVP_DecodeBlock, and afterwards drops
 * the zero bytes that the padding produced.
 */
#include "platform/crypto/base64.h"

#include <openssl/evp.h>

namespace platform {
namespace {

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string base64Encode(const Bytes& bytes) {
  // Four characters are produced for each started group of three bytes, so 5 bytes take 8
  // characters.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  text.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return text;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return Bytes{};
  // EVP_DecodeBlock skips blanks and counts padding as zero bytes, so validate first and
  // trim the padding afterwards.
  size_t padding = 0;
  // At most two trailing '=' are counted; any '=' further in fails the alphabet check below, so
  // "A===" is refused.
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    if (!isAlphabet(text[i])) return std::nullopt;
  }
  // Three bytes are reserved per four-character group before the padding is trimmed.
  Bytes bytes(text.size() / 4 * 3);
  int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (written < 0 || static_cast<size_t>(written) < padding) return std::nullopt;
  // For "QQ==", 3 bytes are written and padding is 2, which leaves 1 byte.
  bytes.resize(static_cast<size_t>(written) - padding);
  return bytes;
}

}  // namespace platform
