#pragma once
// Whether bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// above U+10FFFF, no truncated sequences.
#include <cstddef>
#include <cstdint>

bool isWellFormedUtf8(const uint8_t* bytes, size_t length);
