#pragma once
// Helpers shared by the reader drivers of every family: hexadecimal text, the fixed-layout
// blocks that readers encrypt or MAC, two APDU texts, a random dynamic key, money texts and
// card-application labels. Hexadecimal output is upper case; input may be either case.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class CardAppObj;

// Writes 2n upper-case hex digits and a NUL into `out`, which must hold 2n + 1 characters;
// n of 0 or less writes only the NUL.
void swiperHexFromBytes(const uint8_t* bytes, int n, char* out);

class VLSwiperUtil {
 public:
  VLSwiperUtil() = delete;

  // 8 random bytes: the dynamic key a driver puts in the card-data record.
  static platform::Bytes genDynamicKey();
  // n characters of "0123456789wertyuiopasdfghjklzxcvbnm" (no q); empty for n <= 0.
  static std::string randomString(int64_t n);
  // Local date and time now (platform clock) as "yyyyMMddHHmmss".
  static std::string getNowDateTime();
  // True when the expiry YYMM is the current month or later.
  static bool isValidCardExpireDate(const std::string& yymm);
  static bool isNumberAndLengthEqualsFour(const std::string& text);
  // An output port of the shared audio session's current route has the headphone type.
  static bool isAudioPlugged();

  // The amount in fen as yuan with two decimals; with `symbol`, prefixed with "￥".
  static std::string formatMoney(const std::string& fen, bool symbol);
  static std::string getFormatMoneyAndSymbol(const std::string& fen);

  // 3DES-ECB with PKCS7 padding over the text, keyed with the first 24 bytes of `key`;
  // nullopt when the key is shorter than 24 bytes.
  static std::optional<platform::Bytes> encryptKey(const std::string& text, const std::string& key);

  static std::string hexEncode(const platform::Bytes& bytes);
  // An odd-length text gets a leading "0"; a non-hex character gives nullopt.
  static std::optional<platform::Bytes> hexDecode(const std::string& text);
  static std::string leftPadding(const std::string& text, int totalCount, const std::string& pad);

  // Reader input blocks. amountData reads the digits as hex (decimal digits become BCD);
  // nullopt for a non-hex text.
  static std::optional<platform::Bytes> amountData(const std::string& amount);
  // The text, 80, zero bytes to a multiple of 8, then always 80 00 00 00 00 00 00 00.
  static platform::Bytes macData(const std::string& text);
  // The text's bytes, zero-padded to a multiple of 8.
  static platform::Bytes keyData(const std::string& text);
  // 06, the six digits as BCD, FF FF FF FF; nullopt unless the PIN is exactly six digits.
  static std::optional<platform::Bytes> pinData(const std::string& pin);
  // "80FA000010" and the amount right-padded with "0" to 16 characters.
  static std::string packageAmount(const std::string& amount);
  // 80 FA 00 00 Lc data (zero-padded to Lc, a multiple of 8) as hex; nullopt beyond 248 bytes.
  static std::optional<std::string> packageDesApdu(const std::string& data);

  // The two characters after "<responseCode>"; nullopt when the tag is missing or cut short.
  static std::optional<std::string> codeFromResponse(const std::string& reply);
  // The text between "<DCData>" and "</DCData>"; nullopt when either tag is missing.
  static std::optional<std::string> dcDataFromResponse(const std::string& reply);

  // The applications offered for choice: each name's class decides its label and whether
  // the white and exclude sets let it through. Empty names are skipped.
  static std::vector<std::shared_ptr<CardAppObj>> getCardAppsWithAppSource(
      const std::vector<std::string>& appSource, const std::set<std::string>& exclueAppKey,
      const std::set<std::string>& whileList);
};
