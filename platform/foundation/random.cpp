#include "platform/foundation/random.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

namespace platform {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

Generator& generator() {
  static auto* instance = new Generator;
  return *instance;
}

// The kernel's source, for the rare case that OpenSSL's generator refuses. Key material is
// never allowed to come from anywhere weaker: with both sources gone the process stops.
void kernelRandom(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = getrandom(out + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "platform::Random: no cryptographic random source\n");
      std::abort();
    }
    done += static_cast<size_t>(n);
  }
}

void fillSecure(uint8_t* out, size_t count) {
  // RAND_bytes takes an int count; draw large requests in pieces.
  constexpr size_t kChunk = 1 << 20;
  for (size_t done = 0; done < count;) {
    size_t piece = std::min(kChunk, count - done);
    if (RAND_bytes(out + done, static_cast<int>(piece)) != 1) kernelRandom(out + done, piece);
    done += piece;
  }
}

}  // namespace

uint32_t Random::next() {
  auto& g = generator();
  std::lock_guard lock(g.mutex);
  return static_cast<uint32_t>(g.engine());
}

void Random::seed(uint64_t seed) {
  auto& g = generator();
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  std::lock_guard lock(g.mutex);
  g.engine.seed(sequence);
}

Bytes Random::secureBytes(size_t count) {
  Bytes bytes(count);
  if (count > 0) fillSecure(bytes.data(), count);
  return bytes;
}

uint32_t Random::secureUniform(uint32_t bound) {
  if (bound < 2) return 0;
  // Values below `threshold` would favour the small results; draw again when one comes.
  const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
  for (;;) {
    uint32_t candidate = 0;
    fillSecure(reinterpret_cast<uint8_t*>(&candidate), sizeof candidate);
    if (candidate >= threshold) return candidate % bound;
  }
}

std::string makeUuidString() {
  uint8_t bytes[16];
  fillSecure(bytes, sizeof bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace platform
