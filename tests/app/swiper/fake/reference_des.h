#pragma once
// DES computed straight with OpenSSL's low-level calls, apart from the code under test: the
// expected values of the simulated reader's outputs, and key sets made for a test.
#include <string>

#include "platform/foundation/value.h"

namespace reference {

platform::Bytes des(const platform::Bytes& key8, const platform::Bytes& data, bool encrypt = true);
// Triple DES, ECB; a 16-byte key is K1 K2 K1.
platform::Bytes tripleDes(const platform::Bytes& key16, const platform::Bytes& data, bool encrypt = true);
// DES-CBC with a zero IV; the first 4 bytes of the last block.
platform::Bytes cbcMac4(const platform::Bytes& key8, const platform::Bytes& data);
// The text the reader MACs: 0x80, zeros to a whole block, then one more block 80 00 .. 00.
platform::Bytes macBlock(const std::string& text);
platform::Bytes fromHex(const std::string& hex);
std::string toHex(const platform::Bytes& bytes);

// A reader key set: the keys themselves and their key blocks as a key file carries them.
struct KeySet {
  std::string serial;
  platform::Bytes master, transport, wk13, wk14, wk15, wk16;
  std::string s13, s14, s15, s16, s20, m;

  // The key-file text "csn|s13|s14|s15|s16|s20|m".
  std::string fileText() const;
  // The same as a "posDevices" entry.
  platform::Value configEntry() const;
  // Session key 13, 14, 15 or 16 for a factor and dynamic key.
  platform::Bytes sessionKey(int index, const std::string& factor, const platform::Bytes& dynamicKey) const;
};
KeySet makeKeySet(const std::string& serial);
// Writes Documents/CSN/<name> with `text`.
void writeKeyFile(const std::string& name, const std::string& text);

// The track-2 record as the reader must build it.
std::string track2Record(const std::string& track2, const platform::Bytes& trackKey);

}  // namespace reference
