/*
 * Utility routines for the reader drivers: hex conversion, the fixed-layout blocks that readers
 * encrypt or MAC, two APDU texts, random keys and strings, money text and card-application labels.
 * The routines do not depend on each other's state: each one works only from its arguments, the
 * platform clock, the secure random source or the shared audio session. hexDecode is the single
 * parser underneath amountData and pinData, and padZerosToBlock gives keyData, amountData and
 * macData their multiple-of-8 length.
 */
#include "app/swiper/util/swiper_util.h"

#include <array>
#include <cctype>
#include <ctime>

#include "app/core/util/hex_from_bytes.h"
#include "app/core/util/utility.h"
#include "app/swiper/record/card_app_obj.h"
#include "platform/audio/audio_session.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hex.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/random.h"

namespace {

// Appends zero bytes until the size is a multiple of 8; an empty or already aligned buffer is left
// as it is, so 5 bytes become 8 and 8 stay 8.
void padZerosToBlock(platform::Bytes& bytes) {
  while (bytes.size() % 8 != 0) bytes.push_back(0);
}

std::tm localNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(platform::Clock::now());
  std::tm local{};
  // localtime_r fills the caller's own struct instead of a shared static one.
  localtime_r(&now, &local);
  return local;
}

// Yuan with two decimals from fen text, exactly: the leading sign and digits of the text are
// read (like a number parser that stops at the first other character), anything else is 0.
std::string yuanText(const std::string& fen) {
  size_t i = 0;
  while (i < fen.size() && std::isspace(static_cast<unsigned char>(fen[i]))) ++i;
  bool negative = false;
  if (i < fen.size() && (fen[i] == '-' || fen[i] == '+')) negative = fen[i++] == '-';
  std::string digits;
  while (i < fen.size() && std::isdigit(static_cast<unsigned char>(fen[i]))) digits += fen[i++];
  size_t firstNonZero = digits.find_first_not_of('0');
  digits = firstNonZero == std::string::npos ? "" : digits.substr(firstNonZero);
  // Only zeros or no digits at all gives "0.00" without a sign, even for "-0".
  if (digits.empty()) return "0.00";
  while (digits.size() < 3) digits.insert(0, 1, '0');
  digits.insert(digits.size() - 2, 1, '.');
  return negative ? "-" + digits : digits;
}

struct AppClass {
  const char* name;
  const char* label;
};
// Matched in this order: the first class that occurs in the upper-case name wins.
constexpr std::array<AppClass, 7> kAppClasses = {{
    {"QUASI CREDIT", "准贷记卡"},
    {"QUASICREDIT", "准贷记卡"},
    {"CREDIT", "信用卡"},
    {"ELECTRONIC CASH", "电子现金"},
    {"ELECTRONICCASH", "电子现金"},
    {"JETCO AID", "积分消费"},
    {"DEBIT", "借记卡"},
}};

}  // namespace

void swiperHexFromBytes(const uint8_t* bytes, int n, char* out) {
  // The shared routine leaves the buffer alone when there is nothing to write; here an empty
  // input still gets its NUL.
  if (utilityHexFromBytes(bytes, n, out) == 0) out[0] = '\0';
}

platform::Bytes VLSwiperUtil::genDynamicKey() {
  auto nextWord = [] {
    platform::Bytes raw = platform::Random::secureBytes(4);
    return static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
           static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24;
  };
  platform::Bytes key;
  // Bytes are taken low byte first from a 32-bit secure word. When the bits still unused are all
  // zero, a fresh word is drawn, so 0x0000ABCD yields CD and AB before the next draw; a zero byte
  // can still appear in the middle of a word.
  uint32_t word = nextWord();
  while (key.size() < 8) {
    if (word == 0) word = nextWord();
    key.push_back(static_cast<uint8_t>(word & 0xFF));
    word >>= 8;
  }
  return key;
}

std::string VLSwiperUtil::randomString(int64_t n) {
  static constexpr char kAlphabet[] = "0123456789wertyuiopasdfghjklzxcvbnm";
  // 35 characters: 10 digits and 25 letters, because q is left out; the index is drawn from the
  // secure source over that count.
  constexpr uint32_t kCount = sizeof(kAlphabet) - 1;
  std::string text;
  for (int64_t i = 0; i < n; ++i) text += kAlphabet[platform::Random::secureUniform(kCount)];
  return text;
}

std::string VLSwiperUtil::getNowDateTime() { return Utility::getNowDateTime(); }

bool VLSwiperUtil::isValidCardExpireDate(const std::string& yymm) {
  std::tm local = localNow();
  char year[8], month[8];
  std::strftime(year, sizeof year, "%y", &local);
  std::strftime(month, sizeof month, "%m", &local);
  std::string yy = yymm.substr(0, 2);
  std::string mm = yymm.size() > 2 ? yymm.substr(2, 2) : "";
  // Both values are two-digit texts, so comparing the strings orders them like numbers. A later
  // year passes outright, and in the same year the month must not be earlier. A yymm shorter than
  // four characters leaves mm empty, so it fails in the current year.
  if (yy != year) return yy > year;
  return mm >= month;
}

bool VLSwiperUtil::isNumberAndLengthEqualsFour(const std::string& text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool VLSwiperUtil::isAudioPlugged() {
  for (const auto& port : platform::AudioSession::shared().currentRoute().outputs)
    if (port.portType == platform::kAudioSessionPortHeadphones) return true;
  return false;
}

std::string VLSwiperUtil::formatMoney(const std::string& fen, bool symbol) {
  std::string yuan = yuanText(fen);
  return symbol ? "￥" + yuan : yuan;
}

std::string VLSwiperUtil::getFormatMoneyAndSymbol(const std::string& fen) {
  return "￥" + yuanText(fen);
}

std::optional<platform::Bytes> VLSwiperUtil::encryptKey(const std::string& text,
                                                        const std::string& key) {
  if (key.size() < 24) return std::nullopt;
  // Only the first 24 bytes are used as the key, so any bytes after them have no effect.
  platform::Bytes keyBytes(key.begin(), key.begin() + 24);
  platform::Bytes data(text.begin(), text.end());
  return platform::crypto::tripleDesEcb(keyBytes, data, platform::crypto::Direction::encrypt,
                                        platform::crypto::Padding::pkcs7);
}

std::string VLSwiperUtil::hexEncode(const platform::Bytes& bytes) {
  return platform::hexEncodeUpper(bytes);
}

std::optional<platform::Bytes> VLSwiperUtil::hexDecode(const std::string& text) {
  return platform::hexDecode(text, platform::OddHexLength::leadingZero);
}

std::string VLSwiperUtil::leftPadding(const std::string& text, int totalCount,
                                      const std::string& pad) {
  std::string padded;
  // The pad is added once for each missing character, whatever its length: ("7", 3, "0") gives
  // "007", while a two-character pad gives "abab7". Text already at or past totalCount is returned
  // unchanged.
  for (int64_t i = static_cast<int64_t>(text.size()); i < totalCount; ++i) padded += pad;
  return padded + text;
}

std::optional<platform::Bytes> VLSwiperUtil::amountData(const std::string& amount) {
  auto bytes = hexDecode(amount);
  if (!bytes) return std::nullopt;
  // Example: "1234" decodes to 12 34, then six zero bytes bring it to 8 bytes.
  padZerosToBlock(*bytes);
  return bytes;
}

platform::Bytes VLSwiperUtil::macData(const std::string& text) {
  platform::Bytes block(text.begin(), text.end());
  // "AB" gives 41 42 80 plus five zeros (8 bytes), then the fixed 80 and seven zeros, 16 bytes in
  // all. A 7-character text needs no zero bytes before the second block.
  block.push_back(0x80);
  padZerosToBlock(block);
  block.push_back(0x80);
  block.insert(block.end(), 7, 0x00);
  return block;
}

platform::Bytes VLSwiperUtil::keyData(const std::string& text) {
  platform::Bytes block(text.begin(), text.end());
  padZerosToBlock(block);
  return block;
}

std::optional<platform::Bytes> VLSwiperUtil::pinData(const std::string& pin) {
  if (pin.size() != 6) return std::nullopt;
  for (char c : pin)
    if (c < '0' || c > '9') return std::nullopt;
  // The check above has already ensured six decimal digits, so the decode cannot fail. "123456"
  // becomes 06 12 34 56 FF FF FF FF.
  auto digits = hexDecode(pin);
  platform::Bytes block{0x06};
  block.insert(block.end(), digits->begin(), digits->end());
  block.insert(block.end(), 4, 0xFF);
  return block;
}

std::string VLSwiperUtil::packageAmount(const std::string& amount) {
  std::string padded = amount;
  // An amount longer than 16 characters is kept whole, not cut: "100" becomes "1000000000000000".
  if (padded.size() < 16) padded.append(16 - padded.size(), '0');
  return "80FA000010" + padded;
}

std::optional<std::string> VLSwiperUtil::packageDesApdu(const std::string& data) {
  // Lc must fit one byte and is rounded up to 8, so 248 is the largest input allowed.
  if (data.size() > 248) return std::nullopt;
  // Example: 10 data bytes give Lc 16, a 21-byte block and 42 hex characters; empty data gives
  // "80FA000000".
  size_t lc = (data.size() + 7) / 8 * 8;
  platform::Bytes block{0x80, 0xFA, 0x00, 0x00, static_cast<uint8_t>(lc)};
  block.insert(block.end(), data.begin(), data.end());
  block.resize(5 + lc, 0x00);
  std::string text(block.size() * 2 + 1, '\0');
  swiperHexFromBytes(block.data(), static_cast<int>(block.size()), text.data());
  // Drops the NUL terminator that swiperHexFromBytes wrote into the last slot.
  text.pop_back();
  return text;
}

std::optional<std::string> VLSwiperUtil::codeFromResponse(const std::string& reply) {
  static const std::string kTag = "<responseCode>";
  size_t at = reply.find(kTag);
  // Returns nullopt unless two characters actually follow the tag.
  if (at == std::string::npos || at + kTag.size() + 2 > reply.size()) return std::nullopt;
  return reply.substr(at + kTag.size(), 2);
}

std::optional<std::string> VLSwiperUtil::dcDataFromResponse(const std::string& reply) {
  static const std::string kOpen = "<DCData>";
  size_t begin = reply.find(kOpen);
  if (begin == std::string::npos) return std::nullopt;
  begin += kOpen.size();
  // The closing tag is searched only after the opening one.
  size_t end = reply.find("</DCData>", begin);
  if (end == std::string::npos) return std::nullopt;
  return reply.substr(begin, end - begin);
}

std::vector<std::shared_ptr<CardAppObj>> VLSwiperUtil::getCardAppsWithAppSource(
    const std::vector<std::string>& appSource, const std::set<std::string>& exclueAppKey,
    const std::set<std::string>& whileList) {
  std::vector<std::shared_ptr<CardAppObj>> apps;
  for (const std::string& entry : appSource) {
    if (entry.empty()) continue;
    std::string name = entry;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string appClass = name;
    std::string label = name;
    for (const AppClass& known : kAppClasses) {
      // Example: "Visa Credit" is upper-cased to "VISA CREDIT", gets class CREDIT and the
      // credit-card label. A name that matches no class keeps its upper-cased text as both class
      // and label.
      if (name.find(known.name) != std::string::npos) {
        appClass = known.name;
        label = known.label;
        break;
      }
    }
    // An empty white list lets every class through; a non-empty one passes only the classes it
    // lists. The exclusion set is applied after it.
    if (!whileList.empty() && !whileList.count(appClass)) continue;
    if (!exclueAppKey.empty() && exclueAppKey.count(appClass)) continue;
    // The object keeps the caller's original spelling as its code; only the label is derived.
    apps.push_back(CardAppObj::appObjWithCode(entry, label));
  }
  return apps;
}
