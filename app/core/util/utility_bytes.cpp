/*
 * Turns bytes into hexadecimal text through utilityHexFromBytes and into a decimal CRC-32 through
 * zlib; both only read the bytes they are given.
 */
#include <zlib.h>

#include <algorithm>

#include "app/core/util/hex_from_bytes.h"
#include "app/core/util/utility.h"

std::optional<std::string> Utility::toHexString(const platform::Bytes& data) {
  if (data.empty()) return std::nullopt;
  // Room for two characters per byte plus one terminator; the text is then cut to the count the
  // helper returns.
  std::string hex(data.size() * 2 + 1, '\0');
  hex.resize(static_cast<size_t>(
      utilityHexFromBytes(data.data(), static_cast<long>(data.size()), hex.data())));
  return hex;
}

std::string Utility::crc32(const platform::Bytes& data) {
  // Calling zlib's crc32 with a null buffer yields the required starting value.
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt of bytes per call.
  for (size_t done = 0; done < data.size();) {
    // Chunks of 1 << 30 bytes always fit in a uInt, so 3 GiB of data is fed in three calls.
    const auto chunk = static_cast<uInt>(std::min<size_t>(data.size() - done, 1u << 30));
    crc = ::crc32(crc, data.data() + done, chunk);
    done += chunk;
  }
  // The checksum is written as an unsigned decimal number, not as hexadecimal.
  return std::to_string(crc);
}
