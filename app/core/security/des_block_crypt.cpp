#include "app/core/security/des_block_crypt.h"

#include "app/core/security/des_standard_tables.h"

namespace {

using namespace des_standard;

// Output bit j (from the left) is input bit table[j] of an `inBits`-wide input, both counted
// from 1 at the left as the standard counts them.
template <size_t N>
uint64_t permute(uint64_t in, const std::array<uint8_t, N>& table, int inBits) {
  uint64_t out = 0;
  for (uint8_t position : table) out = out << 1 | ((in >> (inBits - position)) & 1);
  return out;
}

// Each output bit of a permutation copies one input bit, so the result is the OR of what
// every input byte contributes; those contributions are computed once for all 256 values.
template <size_t N, int InBits>
class BytewisePermutation {
 public:
  explicit BytewisePermutation(const std::array<uint8_t, N>& table) {
    for (int b = 0; b < kBytes; ++b) {
      for (uint64_t v = 0; v < 256; ++v) parts_[b][v] = permute(v << shift(b), table, InBits);
    }
  }
  uint64_t operator()(uint64_t in) const {
    uint64_t out = 0;
    for (int b = 0; b < kBytes; ++b) out |= parts_[b][(in >> shift(b)) & 0xFF];
    return out;
  }

 private:
  static constexpr int kBytes = InBits / 8;
  static constexpr int shift(int byte) { return InBits - 8 * (byte + 1); }
  std::array<std::array<uint64_t, 256>, kBytes> parts_{};
};

struct Tables {
  BytewisePermutation<64, 64> initial{kInitialPermutation};
  BytewisePermutation<64, 64> inverseInitial{kFinalPermutation};
  BytewisePermutation<48, 32> expansion{kExpansion};
  BytewisePermutation<56, 64> choice1{kPermutedChoice1};
  BytewisePermutation<48, 56> choice2{kPermutedChoice2};
  // S-box i followed by P, indexed by its six input bits as they stand in E's output.
  std::array<std::array<uint32_t, 64>, 8> substitution{};

  Tables() {
    for (int box = 0; box < 8; ++box) {
      for (int six = 0; six < 64; ++six) {
        int row = ((six >> 4) & 0b10) | (six & 1);
        int column = (six >> 1) & 0xF;
        uint64_t sOut = uint64_t{kSBoxes[box][row][column]} << (28 - 4 * box);
        substitution[box][six] = static_cast<uint32_t>(permute(sOut, kPermutation, 32));
      }
    }
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

uint64_t loadBigEndian(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | bytes[i];
  return value;
}

uint32_t rotateLeft28(uint32_t half, int count) {
  return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

std::array<uint64_t, 16> roundKeys(const Tables& t, uint64_t key) {
  uint64_t cd = t.choice1(key);
  uint32_t c = static_cast<uint32_t>(cd >> 28);
  uint32_t d = static_cast<uint32_t>(cd & 0x0FFFFFFF);
  std::array<uint64_t, 16> keys{};
  for (int n = 0; n < 16; ++n) {
    c = rotateLeft28(c, kKeyShifts[n]);
    d = rotateLeft28(d, kKeyShifts[n]);
    keys[n] = t.choice2(uint64_t{c} << 28 | d);
  }
  return keys;
}

uint32_t cipherFunction(const Tables& t, uint32_t r, uint64_t roundKey) {
  uint64_t bits = t.expansion(r) ^ roundKey;
  uint32_t out = 0;
  for (int box = 0; box < 8; ++box) out |= t.substitution[box][(bits >> (42 - 6 * box)) & 0x3F];
  return out;
}

}  // namespace

std::optional<std::array<uint8_t, 8>> des_block_crypt(const uint8_t* key, const uint8_t* block,
                                                      int encrypt, size_t keyLength,
                                                      size_t blockLength) {
  if (key == nullptr || block == nullptr || keyLength != 8 || blockLength != 8) {
    return std::nullopt;
  }
  const Tables& t = tables();
  const std::array<uint64_t, 16> keys = roundKeys(t, loadBigEndian(key));

  uint64_t permuted = t.initial(loadBigEndian(block));
  uint32_t l = static_cast<uint32_t>(permuted >> 32);
  uint32_t r = static_cast<uint32_t>(permuted);
  for (int n = 0; n < 16; ++n) {
    uint64_t roundKey = encrypt != 0 ? keys[n] : keys[15 - n];
    uint32_t next = l ^ cipherFunction(t, r, roundKey);
    l = r;
    r = next;
  }
  // The preoutput is R16 L16: the halves change places once more before the final permutation.
  uint64_t output = t.inverseInitial(uint64_t{r} << 32 | l);

  std::array<uint8_t, 8> result{};
  for (int i = 0; i < 8; ++i) result[i] = static_cast<uint8_t>(output >> (56 - 8 * i));
  return result;
}
