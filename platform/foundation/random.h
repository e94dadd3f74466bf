#pragma once
// Random numbers. `next` is the app's ordinary generator (shuffles, pads); tests can seed
// it. `secureBytes` comes from the operating system's cryptographic source and cannot be
// seeded: keys are drawn from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

class Random {
 public:
  static uint32_t next();
  static void seed(uint64_t seed);
  static Bytes secureBytes(size_t count);
  // A uniform integer in [0, bound) from the cryptographic source.
  static uint32_t secureUniform(uint32_t bound);
};

// A new random UUID in upper case with dashes (36 characters).
std::string makeUuidString();

}  // namespace platform
