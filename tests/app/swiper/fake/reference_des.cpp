/*
 * Computes DES outputs straight from OpenSSL's low-level DES calls, so the tests can check the
 * simulated reader against values that share none of its code; the define silences the deprecation
 * warnings for those calls and must come before any OpenSSL header. makeKeySet draws fresh random
 * keys and wraps them into key-file blocks: the transport key under the master key, each working
 * key under the transport key. KeySet::sessionKey then derives per-reading keys from a factor, and
 * des, cbcMac4, macBlock and track2Record turn those keys into the expected cipher texts, MAC and
 * track record.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "tests/app/swiper/fake/reference_des.h"

#include <openssl/des.h>
#include <openssl/rand.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/foundation/sandbox.h"

namespace reference {
namespace {

// Copies only the first 8 bytes of the key. The unchecked call skips parity and weak-key checks,
// so random bytes are used as they are.
DES_key_schedule schedule(const uint8_t* key) {
  DES_cblock block;
  std::copy(key, key + 8, block);
  DES_key_schedule ks;
  DES_set_key_unchecked(&block, &ks);
  return ks;
}

platform::Bytes randomBytes(size_t n) {
  platform::Bytes bytes(n);
  RAND_bytes(bytes.data(), static_cast<int>(n));
  return bytes;
}

platform::Bytes concat(std::initializer_list<platform::Bytes> parts) {
  platform::Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

// ECB, one 8-byte block at a time. The data must be a whole number of blocks, because each step
// copies a full 8 bytes, and empty data gives empty output.
platform::Bytes des(const platform::Bytes& key8, const platform::Bytes& data, bool encrypt) {
  DES_key_schedule ks = schedule(key8.data());
  platform::Bytes out(data.size());
  for (size_t at = 0; at < data.size(); at += 8) {
    DES_cblock in;
    std::copy(data.begin() + at, data.begin() + at + 8, in);
    DES_ecb_encrypt(&in, reinterpret_cast<DES_cblock*>(out.data() + at), &ks, encrypt ? DES_ENCRYPT : DES_DECRYPT);
  }
  return out;
}

// With both halves equal, encrypt-decrypt-encrypt reduces to single DES under that half.
platform::Bytes tripleDes(const platform::Bytes& key16, const platform::Bytes& data, bool encrypt) {
  DES_key_schedule k1 = schedule(key16.data());
  DES_key_schedule k2 = schedule(key16.data() + 8);
  platform::Bytes out(data.size());
  for (size_t at = 0; at < data.size(); at += 8) {
    DES_cblock in;
    std::copy(data.begin() + at, data.begin() + at + 8, in);
    DES_ecb3_encrypt(&in, reinterpret_cast<DES_cblock*>(out.data() + at), &k1, &k2, &k1,
                     encrypt ? DES_ENCRYPT : DES_DECRYPT);
  }
  return out;
}

// Encrypts the whole buffer with CBC and keeps only bytes 0 to 3 of the final 8-byte block. The
// data must be at least one block and a multiple of 8.
platform::Bytes cbcMac4(const platform::Bytes& key8, const platform::Bytes& data) {
  DES_key_schedule ks = schedule(key8.data());
  DES_cblock iv = {0};
  platform::Bytes out(data.size());
  DES_ncbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &ks, &iv, DES_ENCRYPT);
  return platform::Bytes(out.end() - 8, out.end() - 4);
}

// For "AB" this gives 41 42 80 and five zeros, then the extra block, 16 bytes in all. A 7-byte
// text needs no zeros, and an 8-byte text grows to 24 bytes.
platform::Bytes macBlock(const std::string& text) {
  platform::Bytes block(text.begin(), text.end());
  block.push_back(0x80);
  while (block.size() % 8) block.push_back(0);
  block.insert(block.end(), {0x80, 0, 0, 0, 0, 0, 0, 0});
  return block;
}

// Reads two digits at a time and drops a trailing odd digit. std::stoi throws
// std::invalid_argument when a pair starts with a non-hex character.
platform::Bytes fromHex(const std::string& hex) {
  platform::Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Uppercase, two digits per byte; the 3-char buffer holds both digits plus the terminator.
std::string toHex(const platform::Bytes& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

std::string KeySet::fileText() const { return serial + "|" + s13 + "|" + s14 + "|" + s15 + "|" + s16 + "|" + s20 + "|" + m; }

platform::Value KeySet::configEntry() const {
  return {{"csn", serial}, {"s13", s13}, {"s14", s14}, {"s15", s15}, {"s16", s16}, {"s20", s20}, {"m", m},
          {"description", "test reader " + serial}};
}

// Any index other than 13, 14 or 15 selects wk16. The factor's hex must decode to whole 8-byte
// blocks for tripleDes.
platform::Bytes KeySet::sessionKey(int index, const std::string& factor, const platform::Bytes& dynamicKey) const {
  const platform::Bytes& working = index == 13 ? wk13 : index == 14 ? wk14 : index == 15 ? wk15 : wk16;
  platform::Bytes key = tripleDes(working, fromHex(factor));
  return index == 16 ? des(key, dynamicKey) : key;
}

KeySet makeKeySet(const std::string& serial) {
  KeySet set;
  set.serial = serial;
  set.master = randomBytes(16);
  set.transport = randomBytes(16);
  set.wk13 = randomBytes(16);
  set.wk14 = randomBytes(16);
  set.wk15 = randomBytes(16);
  set.wk16 = randomBytes(16);
  // The transport key sits at offset 1 of its block, a working key at offset 4 of its own.
  set.s20 = toHex(tripleDes(set.master, concat({randomBytes(1), set.transport, randomBytes(7)})));
  // Each wrapped block is 24 bytes (4 + 16 + 4, and 1 + 16 + 7 for s20), three DES blocks. A key
  // can be recovered only by decrypting the whole block and slicing at its offset.
  auto block = [&](const platform::Bytes& wk) {
    return toHex(tripleDes(set.transport, concat({randomBytes(4), wk, randomBytes(4)})));
  };
  set.s13 = block(set.wk13);
  set.s14 = block(set.wk14);
  set.s15 = block(set.wk15);
  set.s16 = block(set.wk16);
  // The master key is the only key the file text carries in clear.
  set.m = toHex(set.master);
  return set;
}

// create_directories does nothing when the folder exists, and the ofstream replaces any earlier
// file of that name.
void writeKeyFile(const std::string& name, const std::string& text) {
  auto folder = platform::Sandbox::documents() / "CSN";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << text;
}

// "=" becomes D and an odd digit count gets an F. Only whole 8-byte blocks are encrypted and the
// rest stays clear, behind one byte whose hex digits are the decimal length of the original text.
// For 37 characters: 38 digits give 19 bytes, 16 encrypted and 3 clear, so 1 + 16 + 3 = 20 bytes
// and no FF fill. Shorter records are filled with FF to 20 bytes; longer ones are cut.
std::string track2Record(const std::string& track2, const platform::Bytes& trackKey) {
  std::string digits = track2;
  for (char& c : digits)
    if (c == '=') c = 'D';
  if (digits.size() % 2) digits += 'F';
  platform::Bytes packed = fromHex(digits);
  size_t whole = packed.size() / 8 * 8;
  char length[3];
  std::snprintf(length, sizeof length, "%02zu", track2.size());
  platform::Bytes record = fromHex(length);
  platform::Bytes head = des(trackKey, platform::Bytes(packed.begin(), packed.begin() + whole));
  record.insert(record.end(), head.begin(), head.end());
  record.insert(record.end(), packed.begin() + whole, packed.end());
  record.resize(20, 0xFF);
  return toHex(record);
}

}  // namespace reference
