/*
 * Writes each byte as two upper-case hex digits, high nibble first, so 0xA5 becomes "A5", followed
 * by a NUL.
 */
#include "app/core/util/hex_from_bytes.h"

long utilityHexFromBytes(const uint8_t* bytes, long count, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (count <= 0) return 0;
  for (long i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  out[2 * count] = '\0';
  return 2 * count;
}
