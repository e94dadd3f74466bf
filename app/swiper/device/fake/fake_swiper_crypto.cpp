/*
 * Builds the simulated reader's ciphers on platform::crypto DES and triple-DES ECB. cryptWithKey
 * is the one block primitive: calMac chains it, and deriveWorkingKeys and sessionKey use it to go
 * from a CSNInfo to the keys of one reading. The encrypt and decode pairs turn text into the
 * reader's hex outputs and back. Each step stops at its first failure and returns nullopt.
 */
#include "app/swiper/device/fake/fake_swiper_crypto.h"

#include <cctype>
#include <cstdio>

#include "app/swiper/device/fake/csn_info.h"
#include "app/swiper/util/swiper_util.h"
#include "platform/crypto/crypto.h"

using platform::Bytes;

namespace {

constexpr size_t kBlock = 8;
// 20 bytes, written out as 40 hex digits.
constexpr size_t kTrackRecordSize = 20;

// `count` bytes at `offset` of the decryption of hex(block) under `key`.
std::optional<Bytes> keyFromBlock(const std::string& block, const Bytes& key, size_t offset,
                                  size_t count) {
  auto cipher = VLSwiperUtil::hexDecode(block);
  if (!cipher) return std::nullopt;
  auto plain = FakeSwiperCrypto::cryptWithKey(key, *cipher, false);
  // For the transport key (offset 1, count 16) the decrypted block must hold at least 17 bytes, so
  // s20 must be at least three 8-byte blocks.
  if (!plain || plain->size() < offset + count) return std::nullopt;
  return Bytes(plain->begin() + offset, plain->begin() + offset + count);
}

bool isHexText(const std::string& text) {
  // An empty text counts as hex.
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::optional<Bytes> FakeSwiperCrypto::cryptWithKey(const Bytes& key, const Bytes& data,
                                                    bool encrypt) {
  if (data.size() % kBlock != 0) return std::nullopt;
  // Empty data returns empty before the key is looked at, so any key length passes for it.
  if (data.empty()) return Bytes{};
  auto dir = encrypt ? platform::crypto::Direction::encrypt : platform::crypto::Direction::decrypt;
  std::optional<Bytes> out;
  // A key of any other length leaves out empty, which the next check turns into nullopt.
  if (key.size() == 8)
    out = platform::crypto::desEcb(key, data, dir);
  else if (key.size() == 16 || key.size() == 24)
    out = platform::crypto::tripleDesEcb(key, data, dir);
  if (!out || out->size() != data.size()) return std::nullopt;
  return out;
}

std::optional<Bytes> FakeSwiperCrypto::calMac(const Bytes& key, const Bytes& data) {
  if (data.empty() || data.size() % kBlock != 0) return std::nullopt;
  Bytes chain(kBlock, 0);
  // Each step encrypts the chain XOR the next block; for 16 bytes B1 B2 the result is E(E(B1) XOR
  // B2). bytesXOR cannot fail here because both sides are 8 bytes.
  for (size_t at = 0; at < data.size(); at += kBlock) {
    Bytes block(data.begin() + at, data.begin() + at + kBlock);
    auto mixed = bytesXOR(chain, block);
    auto next = cryptWithKey(key, *mixed, true);
    if (!next) return std::nullopt;
    chain = *next;
  }
  return Bytes(chain.begin(), chain.begin() + 4);
}

std::optional<Bytes> FakeSwiperCrypto::bytesXOR(const Bytes& src0, const Bytes& src1) {
  if (src0.size() != src1.size()) return std::nullopt;
  Bytes out(src0.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = src0[i] ^ src1[i];
  return out;
}

Bytes FakeSwiperCrypto::trimDataForString(const Bytes& data) {
  size_t end = data.size();
  while (end > 0 && data[end - 1] == 0) --end;
  return Bytes(data.begin(), data.begin() + end);
}

std::optional<FakeSwiperCrypto::WorkingKeys> FakeSwiperCrypto::deriveWorkingKeys(const CSNInfo& info) {
  auto master = VLSwiperUtil::hexDecode(info.m);
  if (!master) return std::nullopt;
  // The transport key decrypts the four working-key blocks; if any one fails, no keys are returned
  // at all.
  auto transport = keyFromBlock(info.s20, *master, 1, 16);
  if (!transport) return std::nullopt;
  auto wk13 = keyFromBlock(info.s13, *transport, 4, 16);
  auto wk14 = keyFromBlock(info.s14, *transport, 4, 16);
  auto wk15 = keyFromBlock(info.s15, *transport, 4, 16);
  auto wk16 = keyFromBlock(info.s16, *transport, 4, 16);
  if (!wk13 || !wk14 || !wk15 || !wk16) return std::nullopt;
  return WorkingKeys{*wk13, *wk14, *wk15, *wk16};
}

std::optional<Bytes> FakeSwiperCrypto::sessionKey(const WorkingKeys& keys, int index,
                                                  const std::string& factor,
                                                  const Bytes& dynamicKey) {
  const Bytes* working = nullptr;
  switch (index) {
    case 13: working = &keys.wk13; break;
    case 14: working = &keys.wk14; break;
    case 15: working = &keys.wk15; break;
    case 16: working = &keys.wk16; break;
    default: return std::nullopt;
  }
  auto factorBytes = VLSwiperUtil::hexDecode(factor);
  // 16 hex digits give one 8-byte block; a 16-byte working key encrypts it to an 8-byte key.
  if (!factorBytes || factorBytes->size() != kBlock) return std::nullopt;
  auto key = cryptWithKey(*working, *factorBytes, true);
  if (!key || index != 16) return key;
  if (dynamicKey.size() != kBlock) return std::nullopt;
  // The 8-byte key then works as single DES over the 8-byte dynamic key, giving the track key.
  return cryptWithKey(*key, dynamicKey, true);
}

std::optional<std::string> FakeSwiperCrypto::encryptKeyData(const std::string& text,
                                                            const Bytes& key13) {
  auto cipher = cryptWithKey(key13, VLSwiperUtil::keyData(text), true);
  if (!cipher) return std::nullopt;
  return VLSwiperUtil::hexEncode(*cipher);
}

std::optional<std::string> FakeSwiperCrypto::encryptPin(const std::string& pin, const Bytes& key14) {
  auto block = VLSwiperUtil::pinData(pin);
  if (!block) return std::nullopt;
  auto cipher = cryptWithKey(key14, *block, true);
  if (!cipher) return std::nullopt;
  return VLSwiperUtil::hexEncode(*cipher);
}

std::optional<std::string> FakeSwiperCrypto::mac(const std::string& text, const Bytes& key15) {
  auto value = calMac(key15, VLSwiperUtil::macData(text));
  if (!value) return std::nullopt;
  return VLSwiperUtil::hexEncode(*value);
}

std::optional<std::string> FakeSwiperCrypto::encryptTrack2(const std::string& track2,
                                                           const Bytes& trackKey) {
  const size_t length = track2.size();
  if (length > kMaxTrack2Length) return std::nullopt;
  std::string digits = track2;
  for (char& c : digits)
    if (c == '=') c = 'D';
  if (!isHexText(digits)) return std::nullopt;
  // '=' becomes the nibble D, and an odd length gets an F pad. For example, 37 characters give 38
  // digits (19 bytes): 16 are encrypted, 3 stay plain, and with the length byte the record is
  // exactly 20 bytes.
  if (length % 2 != 0) digits += 'F';
  auto packed = VLSwiperUtil::hexDecode(digits);
  if (!packed) return std::nullopt;

  // A 20-character track gives 10 bytes: 8 are encrypted and 2 stay plain, so the record has 11
  // bytes and is filled with FF up to 20.
  const size_t whole = packed->size() / kBlock * kBlock;
  auto head = cryptWithKey(trackKey, Bytes(packed->begin(), packed->begin() + whole), true);
  if (!head) return std::nullopt;

  char lengthDigits[3];
  // A length of at most 38 always prints as two decimal digits, which hexDecode reads as one byte;
  // for example, 37 becomes 0x37.
  std::snprintf(lengthDigits, sizeof lengthDigits, "%02zu", length);
  Bytes record = *VLSwiperUtil::hexDecode(lengthDigits);
  record.insert(record.end(), head->begin(), head->end());
  record.insert(record.end(), packed->begin() + whole, packed->end());
  record.resize(kTrackRecordSize, 0xFF);
  return VLSwiperUtil::hexEncode(record);
}

std::optional<std::string> FakeSwiperCrypto::decodeKeyData(const std::string& cipher,
                                                           const Bytes& key13) {
  auto data = VLSwiperUtil::hexDecode(cipher);
  if (!data) return std::nullopt;
  auto plain = cryptWithKey(key13, *data, false);
  if (!plain) return std::nullopt;
  Bytes text = trimDataForString(*plain);
  return std::string(text.begin(), text.end());
}

std::optional<std::string> FakeSwiperCrypto::decodePin(const std::string& cipher,
                                                       const Bytes& key14) {
  auto data = VLSwiperUtil::hexDecode(cipher);
  if (!data) return std::nullopt;
  auto plain = cryptWithKey(key14, *data, false);
  if (!plain) return std::nullopt;
  Bytes block = trimDataForString(*plain);
  // After trailing zeros are stripped, bytes 1 through 3 are returned as six hex digits; a block
  // with fewer than 4 bytes left fails.
  if (block.size() < 4) return std::nullopt;
  return VLSwiperUtil::hexEncode(Bytes(block.begin() + 1, block.begin() + 4));
}

std::optional<std::string> FakeSwiperCrypto::decodeTrack2(const std::string& record,
                                                          const Bytes& trackKey) {
  if (record.size() < 2 || !std::isdigit(static_cast<unsigned char>(record[0])) ||
      !std::isdigit(static_cast<unsigned char>(record[1])))
    return std::nullopt;
  // The length is read as two decimal digits and rounded up to an even digit count, matching the F
  // pad added by encryptTrack2.
  const size_t length = static_cast<size_t>((record[0] - '0') * 10 + (record[1] - '0'));
  if (length > kMaxTrack2Length) return std::nullopt;
  const size_t digitCount = length % 2 == 0 ? length : length + 1;
  if (record.size() < 2 + digitCount) return std::nullopt;
  auto packed = VLSwiperUtil::hexDecode(record.substr(2, digitCount));
  if (!packed) return std::nullopt;

  const size_t whole = packed->size() / kBlock * kBlock;
  auto head = cryptWithKey(trackKey, Bytes(packed->begin(), packed->begin() + whole), false);
  if (!head) return std::nullopt;
  // The plain tail is appended after the decrypted whole blocks, in the same order encryptTrack2
  // wrote them.
  head->insert(head->end(), packed->begin() + whole, packed->end());
  std::string text = VLSwiperUtil::hexEncode(*head);
  for (char& c : text)
    if (c == 'D') c = '=';
  // Cutting to the stored length drops the F pad, and any FF fill was never part of the decoded
  // digits.
  return text.substr(0, length);
}
