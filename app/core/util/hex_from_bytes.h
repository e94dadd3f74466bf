#pragma once
#include <cstdint>

// Writes two uppercase hexadecimal characters per byte and a terminating NUL into `out`,
// which holds at least 2 * count + 1 bytes. Answers the characters written, 0 for count <= 0.
long utilityHexFromBytes(const uint8_t* bytes, long count, char* out);
