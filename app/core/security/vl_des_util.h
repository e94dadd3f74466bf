#pragma once
// DES and triple-DES text cipher for protected field values: UTF-8 text in, upper-case
// hexadecimal out, ECB with PKCS#7 padding. Every failure is nullopt.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class VLDesUtil {
 public:
  // The key is either bytes or hexadecimal text (either case) decoded to bytes first; 8 bytes
  // give single DES, 16 bytes two-key and 24 bytes three-key triple DES. Empty text, an
  // undecodable key or a key of another length give nullopt.
  static std::optional<std::string> desEncrypt(std::string_view text, const platform::Bytes& key);
  static std::optional<std::string> desEncrypt(std::string_view text, std::string_view hexKey);

  // `hexText` in either case. Empty or undecodable text, a padding or key failure, or
  // plain bytes that are not well-formed UTF-8 give nullopt.
  static std::optional<std::string> desDecrypt(std::string_view hexText,
                                               const platform::Bytes& key);
  static std::optional<std::string> desDecrypt(std::string_view hexText, std::string_view hexKey);

  // ECB with PKCS#7 padding. A 16-byte key K1 K2 is used as K1 K2 K1.
  static std::optional<platform::Bytes> desCryptWithKey(const platform::Bytes& key,
                                                        const platform::Bytes& data,
                                                        bool encrypt);
};
