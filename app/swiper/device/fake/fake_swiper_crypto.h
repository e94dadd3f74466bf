#pragma once
// The ciphers of the simulated reader: the block cipher, the key ladder from a key set to
// the session keys of one reading, the MAC and the track-2 record. Every operation answers
// nullopt for input it cannot use (a wrong key or data length, non-hex text, a track 2 too
// long for its record) instead of producing a wrong value.
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class CSNInfo;

class FakeSwiperCrypto {
 public:
  FakeSwiperCrypto() = delete;

  // Working keys 13 (key data), 14 (PIN), 15 (MAC) and 16 (track data), 16 bytes each.
  struct WorkingKeys {
    platform::Bytes wk13, wk14, wk15, wk16;
  };

  // ECB, no padding: an 8-byte key selects single DES, a 16-byte key triple DES as K1 K2 K1,
  // a 24-byte key triple DES; the data must be whole 8-byte blocks.
  static std::optional<platform::Bytes> cryptWithKey(const platform::Bytes& key,
                                                     const platform::Bytes& data, bool encrypt);
  // CBC-MAC with a zero initial block; the first 4 bytes of the last block.
  static std::optional<platform::Bytes> calMac(const platform::Bytes& key, const platform::Bytes& data);
  static std::optional<platform::Bytes> bytesXOR(const platform::Bytes& src0, const platform::Bytes& src1);
  static platform::Bytes trimDataForString(const platform::Bytes& data);

  // Transport key: bytes 1..16 of s20 decrypted under m; working key N: bytes 4..19 of sN
  // decrypted under the transport key.
  static std::optional<WorkingKeys> deriveWorkingKeys(const CSNInfo& info);
  // Session key 13, 14 or 15: the factor (16 hex digits) encrypted under the working key.
  // Session key 16 (the track key): that 8-byte result as a DES key over the dynamic key.
  static std::optional<platform::Bytes> sessionKey(const WorkingKeys& keys, int index,
                                                   const std::string& factor,
                                                   const platform::Bytes& dynamicKey);

  // The reader outputs as uppercase hex.
  static std::optional<std::string> encryptKeyData(const std::string& text, const platform::Bytes& key13);
  static std::optional<std::string> encryptPin(const std::string& pin, const platform::Bytes& key14);
  static std::optional<std::string> mac(const std::string& text, const platform::Bytes& key15);
  // The 20-byte track-2 record (length, encrypted whole blocks, the rest plain, FF fill) as 40
  // hex digits; nullopt for a track 2 over 38 characters or with other than digits, "=" and
  // hex letters.
  static std::optional<std::string> encryptTrack2(const std::string& track2, const platform::Bytes& trackKey);

  // The inverses, for test checks.
  static std::optional<std::string> decodeKeyData(const std::string& cipher, const platform::Bytes& key13);
  static std::optional<std::string> decodePin(const std::string& cipher, const platform::Bytes& key14);
  static std::optional<std::string> decodeTrack2(const std::string& record, const platform::Bytes& trackKey);

  static constexpr size_t kMaxTrack2Length = 38;
};
