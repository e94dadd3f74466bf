// Arbitrary bytes as field cipher text, as hexadecimal text and as keys: every call must
// return a value or nothing, and whatever decrypts must encrypt back to the same text.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/core/security/rsa_manager.h"
#include "app/core/security/vl_des_util.h"
#include "platform/crypto/hex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The first byte chooses a key length, the rest is the text.
  static const platform::Bytes kKeys[] = {platform::Bytes(8, 0x31), platform::Bytes(16, 0x5a),
                                          platform::Bytes(24, 0xc4), platform::Bytes(5, 0x01)};
  const platform::Bytes& key = kKeys[size > 0 ? data[0] % 4 : 0];
  const std::string_view text = size > 0 ? input.substr(1) : input;

  if (auto plain = VLDesUtil::desDecrypt(text, key); plain && !plain->empty()) {
    auto again = VLDesUtil::desEncrypt(*plain, key);
    if (!again || VLDesUtil::desDecrypt(*again, key) != plain) std::abort();
  }
  VLDesUtil::desDecrypt(text, input.substr(0, std::min<size_t>(size, 48)));

  for (auto odd : {platform::OddHexLength::reject, platform::OddHexLength::leadingZero}) {
    if (auto bytes = platform::hexDecode(input, odd)) {
      if (bytes->size() != (size + 1) / 2) std::abort();
      std::string back = platform::hexEncodeUpper(*bytes);
      if (platform::hexDecode(back) != bytes) std::abort();
    }
  }
  RSAManager::hexDecode(input);
  RSAManager::decimalToHex(input.substr(0, std::min<size_t>(size, 400)));
  return 0;
}
