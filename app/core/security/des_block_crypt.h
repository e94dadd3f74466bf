#pragma once
// One 64-bit block of DES (FIPS 46-3) in ECB, written out in full rather than taken from a
// library: the session-key derivation depends on this exact computation, and the gateway
// runs the same one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Encrypts (`encrypt` non-zero) or decrypts (`encrypt` zero) the 8-byte `block` under the
// 8-byte `key` and returns the new block. The parity bit of each key byte is ignored, as the
// standard says. Returns nullopt when `key` or `block` is null, or when `keyLength` or
// `blockLength` is not 8.
std::optional<std::array<uint8_t, 8>> des_block_crypt(const uint8_t* key, const uint8_t* block,
                                                      int encrypt, size_t keyLength,
                                                      size_t blockLength);
