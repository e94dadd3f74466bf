#pragma once
// Gatekeeper for precompiled (binary) reply chunks.
#include <cstddef>
#include <cstdint>

// True when the bytes are one precompiled Lua 5.1 chunk that this build's loader can take
// safely: the exact header this build writes, every count inside the buffer, no trailing bytes,
// functions nested at most 200 deep, and code in which the two instructions that trust a
// register's type without checking it (the numeric for-loop step, which reads its three control
// registers as numbers, and the list store, which writes through its register as a table) can
// only ever see a value of that type. The loader runs its own checks afterwards.
bool verifyPrecompiledChunk(const uint8_t* bytes, size_t length);
