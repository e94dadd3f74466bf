// Bounded random input: garbage, damaged source and damaged precompiled chunks must give a
// dictionary or a clean failure, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "app/core/lua/lua_reply_decoder.h"
#include "tests/app/core/lua/lua_chunks.h"

using namespace lua_chunks;

namespace {

// Three seed sources, each valid Lua. The first nests tables and mixes value kinds. The second
// builds a list in a loop and sets a function value. The third returns tables through a closure's
// upvalue. Each seed is the starting point for the mutations in both damage tests.
const char* const kSeeds[] = {
    R"(data = {responseCode = "00", rows = {{a = 1, b = "x"}, {a = true}}, n = 2.5})",
    "local t = {} for i = 1, 5 do t[i] = {i, k = 'v' .. i} end data = {l = t, f = function() end}",
    "local up = {1, 2} local f = function() return up end data = {l = f(), m = {f()[1]}}",
};

// Applies 1 to 8 edits: overwrite a byte, flip one bit, delete a byte or insert a random byte.
// Every edit lands at or after keepHeader, so the first keepHeader bytes survive unchanged. Edits
// stop early once deletions shrink the input to keepHeader bytes. The input is taken by value, so
// the caller's copy stays undamaged.
platform::Bytes mutate(platform::Bytes input, std::mt19937& random, size_t keepHeader) {
  int edits = 1 + random() % 8;
  for (int i = 0; i < edits && input.size() > keepHeader; ++i) {
    // The position falls in [keepHeader, size - 1]. For example, keepHeader 12 and size 40 give
    // positions 12 to 39.
    size_t at = keepHeader + random() % (input.size() - keepHeader);
    switch (random() % 4) {
    case 0: input[at] = static_cast<uint8_t>(random()); break;
    case 1: input[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
    case 2: input.erase(input.begin() + at); break;
    default: input.insert(input.begin() + at, static_cast<uint8_t>(random())); break;
    }
  }
  return input;
}

// Either decoder may fail. A reply that does come back must be a dictionary, and decodeResponse
// must return an object in every case.
void expectCleanOutcome(const platform::Bytes& body) {
  std::optional<platform::Value> reply = decodeLuaReply(body);
  if (reply) {
    ASSERT_TRUE(reply->is_object());
  }
  ASSERT_TRUE(decodeResponse(body).is_object());
}

TEST(LuaRandomInput, GarbageNeverCrashes) {
  // A fixed seed makes every generated body, and any failure it causes, reproducible from run to
  // run.
  std::mt19937 random(20240611);
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 0 to 199 bytes. An empty body skips the first-byte overwrite below.
    platform::Bytes body(random() % 200);
    for (auto& byte : body) byte = static_cast<uint8_t>(random());
    if (i % 2 == 0 && !body.empty()) body[0] = 0x1B;  // half of them claim to be precompiled
    expectCleanOutcome(body);
  }
}

TEST(LuaRandomInput, DamagedSourceNeverCrashes) {
  std::mt19937 random(7);
  for (const char* seed : kSeeds) {
    for (int i = 0; i < 1000; ++i) expectCleanOutcome(mutate(bytesOf(seed), random, 0));
  }
}

TEST(LuaRandomInput, DamagedPrecompiledChunksNeverCrash) {
  std::mt19937 random(11);
  for (const char* seed : kSeeds) {
    platform::Bytes chunk = compile(seed);
    ASSERT_FALSE(chunk.empty());
    // Leaves the first 12 bytes of the compiled chunk as produced, so the damage falls on the
    // rest.
    for (int i = 0; i < 2000; ++i) expectCleanOutcome(mutate(chunk, random, 12));
    // Damage confined to instructions, so that more of it gets past the container checks.
    MainCode code(chunk);
    for (int i = 0; i < 2000; ++i) {
      // A fresh copy each round, so every round damages the undamaged chunk and edits never pile
      // up.
      platform::Bytes damaged = chunk;
      MainCode damagedCode(damaged);
      for (int edit = 1 + random() % 3; edit > 0; --edit) {
        // The index is taken within the undamaged chunk's instruction count. The value is a random
        // 32-bit word, masked to its low 24 bits about half the time. Each round makes 1 to 3 such
        // writes.
        damagedCode.set(random() % code.size(), static_cast<uint32_t>(random()) & (random() % 2 ? 0xFFFFFFFFu : 0x00FFFFFFu));
      }
      expectCleanOutcome(damaged);
    }
  }
}

}  // namespace
