#include "app/core/lua/lua_bytecode_verifier.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <climits>
#include <cstring>
#include <lua.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// The instruction set of Lua 5.1 in its own order.
enum Opcode : uint8_t {
  kMove,
  kLoadK,
  kLoadBool,
  kLoadNil,
  kGetUpval,
  kGetGlobal,
  kGetTable,
  kSetGlobal,
  kSetUpval,
  kSetTable,
  kNewTable,
  kSelf,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kMod,
  kPow,
  kUnm,
  kNot,
  kLen,
  kConcat,
  kJmp,
  kEq,
  kLt,
  kLe,
  kTest,
  kTestSet,
  kCall,
  kTailCall,
  kReturn,
  kForLoop,
  kForPrep,
  kTForLoop,
  kSetList,
  kClose,
  kClosure,
  kVararg,
  kOpcodeCount,
};

constexpr int kMaxNesting = 200;          // the loader's own limit on nested calls
constexpr int kConstantNumberType = 3;    // LUA_TNUMBER
constexpr int kFieldsPerFlush = 50;       // items stored by one list store
constexpr size_t kMaxBlocks = 1u << 18;   // bounds the analysis' memory (96 bytes a block)
constexpr size_t kMaxSteps = 50'000'000;  // bounds the analysis' time

struct Instruction {
  uint32_t raw;
  int op() const { return raw & 0x3F; }
  int a() const { return (raw >> 6) & 0xFF; }
  int c() const { return (raw >> 14) & 0x1FF; }
  int b() const { return (raw >> 23) & 0x1FF; }
  int bx() const { return (raw >> 14) & 0x3FFFF; }
  int sbx() const { return bx() - 0x1FFFF; }
};

struct Prototype {
  uint8_t upvalueCount = 0;
  uint8_t maxStack = 0;
  std::vector<Instruction> code;
  std::vector<uint8_t> constantTypes;
  std::vector<Prototype> children;
};

class ChunkReader {
 public:
  ChunkReader(const uint8_t* bytes, size_t length) : at_(bytes), end_(bytes + length) {}

  bool header() {
    const uint8_t expected[] = {
        0x1B,
        'L',
        'u',
        'a',
        0x51,
        0,
        std::endian::native == std::endian::little ? uint8_t{1} : uint8_t{0},
        sizeof(int),
        sizeof(size_t),
        sizeof(uint32_t),
        sizeof(lua_Number),
        static_cast<lua_Number>(0.5) == 0 ? uint8_t{1} : uint8_t{0},
    };
    const uint8_t* found = take(sizeof expected);
    return found && std::memcmp(found, expected, sizeof expected) == 0;
  }

  bool function(Prototype& proto, int depth) {
    if (depth > kMaxNesting || !string() || !count() || !count()) return false;
    const uint8_t* sizes = take(4);
    if (!sizes) return false;
    proto.upvalueCount = sizes[0];
    proto.maxStack = sizes[3];

    auto codeSize = count(sizeof(uint32_t));
    if (!codeSize) return false;
    proto.code.resize(*codeSize);
    if (*codeSize)
      std::memcpy(proto.code.data(), take(*codeSize * sizeof(uint32_t)), *codeSize * sizeof(uint32_t));

    auto constants = count(1);
    if (!constants) return false;
    proto.constantTypes.reserve(*constants);
    for (size_t i = 0; i < *constants; ++i) {
      const uint8_t* type = take(1);
      if (!type) return false;
      bool ok = *type == LUA_TNIL       ? true
                : *type == LUA_TBOOLEAN ? take(1) != nullptr
                : *type == LUA_TNUMBER  ? take(sizeof(lua_Number)) != nullptr
                : *type == LUA_TSTRING  ? string()
                                        : false;
      if (!ok) return false;
      proto.constantTypes.push_back(*type);
    }

    auto children = count(1);
    if (!children) return false;
    proto.children.resize(*children);
    for (Prototype& child : proto.children) {
      if (!function(child, depth + 1)) return false;
    }

    // Debug information: line numbers, locals, upvalue names.
    auto lines = count(sizeof(int));
    if (!lines || (*lines && !take(*lines * sizeof(int)))) return false;
    auto locals = count(1);
    if (!locals) return false;
    for (size_t i = 0; i < *locals; ++i) {
      if (!string() || !count() || !count()) return false;
    }
    auto upvalueNames = count(1);
    if (!upvalueNames) return false;
    for (size_t i = 0; i < *upvalueNames; ++i) {
      if (!string()) return false;
    }
    return true;
  }

  bool atEnd() const { return at_ == end_; }

 private:
  const uint8_t* take(size_t size) {
    if (size > static_cast<size_t>(end_ - at_)) return nullptr;
    const uint8_t* start = at_;
    at_ += size;
    return start;
  }

  // A non-negative int. With elementSize, also a count of elements of at least that many
  // bytes each, which must fit in what is left.
  std::optional<size_t> count(size_t elementSize = 0) {
    const uint8_t* raw = take(sizeof(int));
    if (!raw) return std::nullopt;
    int value;
    std::memcpy(&value, raw, sizeof value);
    if (value < 0) return std::nullopt;
    if (elementSize && static_cast<size_t>(value) > static_cast<size_t>(end_ - at_) / elementSize)
      return std::nullopt;
    return static_cast<size_t>(value);
  }

  bool string() {
    const uint8_t* raw = take(sizeof(size_t));
    if (!raw) return false;
    size_t size;
    std::memcpy(&size, raw, sizeof size);
    return size == 0 || take(size) != nullptr;
  }

  const uint8_t* at_;
  const uint8_t* end_;
};

// What is known of each register where a basic block starts. Registers captured by a closure
// of this frame may change behind the code's back at any call, so nothing is known of them
// until they are closed.
struct RegisterFacts {
  std::bitset<256> number;
  std::bitset<256> table;
  std::bitset<256> captured;

  bool operator==(const RegisterFacts&) const = default;

  void forget(int r) {
    number.reset(r);
    table.reset(r);
  }
  void forgetRange(int first, int last) {
    for (int r = first; r <= last && r < 256; ++r) forget(r);
  }
  void forgetFrom(int first) { forgetRange(first, 255); }
  void setNumber(int r) {
    forget(r);
    if (!captured[r]) number.set(r);
  }
  void setTable(int r) {
    forget(r);
    if (!captured[r]) table.set(r);
  }
  void mergeFrom(const RegisterFacts& other) {
    captured |= other.captured;
    number &= other.number & ~captured;
    table &= other.table & ~captured;
  }
};

struct Successors {
  int count = 0;
  size_t target[2];
  void add(size_t pc) { target[count++] = pc; }
};

// Where control may go after the instruction at pc, whatever the registers hold; false when an
// edge leaves the code.
bool successorsOf(const Prototype& proto, size_t pc, Successors& out) {
  const Instruction in = proto.code[pc];
  const size_t size = proto.code.size();
  auto jumpTo = [&](long long target) {
    if (target < 0 || target >= static_cast<long long>(size)) return false;
    out.add(static_cast<size_t>(target));
    return true;
  };
  auto followingJump = [&]() {
    // A test reads its jump from the next instruction, which must be one.
    if (pc + 1 >= size || proto.code[pc + 1].op() != kJmp) return false;
    return jumpTo(static_cast<long long>(pc) + 2) &&
           jumpTo(static_cast<long long>(pc) + 2 + proto.code[pc + 1].sbx());
  };
  switch (in.op()) {
    case kReturn:
      return true;
    case kJmp:
    case kForPrep:
      return jumpTo(static_cast<long long>(pc) + 1 + in.sbx());
    case kForLoop:
      return jumpTo(static_cast<long long>(pc) + 1) && jumpTo(static_cast<long long>(pc) + 1 + in.sbx());
    case kLoadBool:
      return jumpTo(static_cast<long long>(pc) + (in.c() ? 2 : 1));
    case kEq:
    case kLt:
    case kLe:
    case kTest:
    case kTestSet:
    case kTForLoop:
      return followingJump();
    case kSetList:
      // With C = 0 the next word is the batch number, not an instruction.
      return jumpTo(static_cast<long long>(pc) + (in.c() == 0 ? 2 : 1));
    case kClosure:
      if (static_cast<size_t>(in.bx()) >= proto.children.size()) return false;
      // The closure's upvalue list follows as pseudo-instructions.
      return jumpTo(static_cast<long long>(pc) + 1 + proto.children[in.bx()].upvalueCount);
    default:
      // A tail call of a C function carries on with the next instruction.
      return jumpTo(static_cast<long long>(pc) + 1);
  }
}

bool tableSizeIsSane(int floatingByte) {
  // "Floating point byte" sizes with an exponent above 28 overflow an int when decoded.
  return ((floatingByte >> 3) & 31) <= 28;
}

// Applies one instruction to the facts; false when it breaks a rule the VM relies on.
bool step(const Prototype& proto, size_t pc, RegisterFacts& facts) {
  const Instruction in = proto.code[pc];
  const int a = in.a(), b = in.b(), c = in.c();
  const int maxStack = proto.maxStack;
  switch (in.op()) {
    case kMove:
      if (b >= maxStack) return false;
      {
        bool number = facts.number[b], table = facts.table[b];
        facts.forget(a);
        if (number) facts.setNumber(a);
        if (table) facts.setTable(a);
      }
      return true;
    case kLoadK:
      if (static_cast<size_t>(in.bx()) >= proto.constantTypes.size()) return false;
      if (proto.constantTypes[in.bx()] == kConstantNumberType)
        facts.setNumber(a);
      else
        facts.forget(a);
      return true;
    case kLoadNil:
      if (b >= maxStack) return false;
      facts.forgetRange(std::min(a, b), std::max(a, b));
      return true;
    case kNewTable:
      if (!tableSizeIsSane(b) || !tableSizeIsSane(c)) return false;
      facts.setTable(a);
      return true;
    case kSelf:
      if (a + 1 >= maxStack) return false;
      facts.forgetRange(a, a + 1);
      return true;
    case kConcat:
      if (b > c || c >= maxStack) return false;
      facts.forgetRange(b, c);
      facts.forget(a);
      return true;
    case kSetGlobal:
    case kSetUpval:
    case kSetTable:
    case kJmp:
    case kEq:
    case kLt:
    case kLe:
    case kTest:
    case kReturn:
      return true;
    case kCall:
    case kTailCall:
    case kVararg:
    case kTForLoop:
      facts.forgetFrom(a);
      return true;
    case kForPrep:
      // Converts its three control registers to numbers or raises an error.
      if (a + 3 >= maxStack) return false;
      facts.setNumber(a);
      facts.setNumber(a + 1);
      facts.setNumber(a + 2);
      return true;
    case kForLoop:
      // Reads its control registers as numbers without looking.
      if (a + 3 >= maxStack || !facts.number[a] || !facts.number[a + 1] || !facts.number[a + 2]) return false;
      facts.setNumber(a);
      facts.forget(a + 3);
      return true;
    case kSetList:
      // Writes through its register as a table without looking.
      if (!facts.table[a]) return false;
      if (c == 0) {
        uint32_t batch = proto.code[pc + 1].raw;
        if (batch < 1 || batch > (INT_MAX - LUAI_MAXCSTACK) / kFieldsPerFlush) return false;
      }
      return true;
    case kClose:
      // Upvalues from register a up are closed: later calls no longer reach them.
      facts.captured &= std::bitset<256>().set() >> (256 - a);
      return true;
    case kClosure: {
      const Prototype& child = proto.children[in.bx()];
      for (size_t j = 1; j <= child.upvalueCount; ++j) {
        const Instruction pseudo = proto.code[pc + j];
        if (pseudo.op() == kMove) {
          if (pseudo.b() >= maxStack) return false;
          facts.captured.set(pseudo.b());
          facts.forget(pseudo.b());
        } else if (pseudo.op() != kGetUpval || pseudo.b() >= proto.upvalueCount) {
          return false;
        }
      }
      facts.forget(a);
      return true;
    }
    case kLoadBool:
    case kGetUpval:
    case kGetGlobal:
    case kGetTable:
    case kAdd:
    case kSub:
    case kMul:
    case kDiv:
    case kMod:
    case kPow:
    case kUnm:
    case kNot:
    case kLen:
    case kTestSet:
      facts.forget(a);
      return true;
    default:
      return false;
  }
}

// Follows every path from the first instruction, block by block, until the facts at each
// block's start settle.
bool verifyCode(const Prototype& proto, size_t& steps) {
  const size_t size = proto.code.size();
  if (size == 0 || proto.maxStack > 250) return false;

  // Block starts: the first instruction and every target of an instruction that does more
  // than fall through. Words that are never run as instructions may add spurious starts,
  // which cost a little memory and nothing else.
  std::vector<int32_t> blockOf(size, -1);
  size_t blocks = 0;
  auto markStart = [&](size_t pc) {
    if (blockOf[pc] < 0) blockOf[pc] = static_cast<int32_t>(blocks++);
  };
  markStart(0);
  for (size_t pc = 0; pc < size && blocks <= kMaxBlocks; ++pc) {
    Successors next;
    if (!successorsOf(proto, pc, next)) continue;
    if (next.count == 1 && next.target[0] == pc + 1) continue;
    for (int i = 0; i < next.count; ++i) markStart(next.target[i]);
  }
  if (blocks > kMaxBlocks) return false;

  std::vector<RegisterFacts> factsAt(blocks);
  std::vector<uint8_t> reached(blocks, 0), queued(blocks, 0);
  std::vector<size_t> work{0};
  reached[0] = queued[0] = 1;

  while (!work.empty()) {
    size_t pc = work.back();
    work.pop_back();
    queued[blockOf[pc]] = 0;
    RegisterFacts facts = factsAt[blockOf[pc]];
    for (;;) {
      if (++steps > kMaxSteps) return false;
      if (proto.code[pc].op() >= kOpcodeCount) return false;
      Successors next;
      if (!successorsOf(proto, pc, next) || !step(proto, pc, facts)) return false;
      if (next.count == 1 && next.target[0] == pc + 1 && blockOf[pc + 1] < 0) {
        ++pc;
        continue;
      }
      for (int i = 0; i < next.count; ++i) {
        size_t target = next.target[i];
        int32_t block = blockOf[target];
        RegisterFacts merged = facts;
        if (reached[block]) {
          merged = factsAt[block];
          merged.mergeFrom(facts);
          if (merged == factsAt[block]) continue;
        }
        factsAt[block] = merged;
        reached[block] = 1;
        if (!queued[block]) {
          queued[block] = 1;
          work.push_back(target);
        }
      }
      break;
    }
  }
  return true;
}

bool verifyAll(const Prototype& proto, size_t& steps) {
  if (!verifyCode(proto, steps)) return false;
  for (const Prototype& child : proto.children) {
    if (!verifyAll(child, steps)) return false;
  }
  return true;
}

}  // namespace

bool verifyPrecompiledChunk(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr) return false;
  ChunkReader reader(bytes, length);
  Prototype main;
  if (!reader.header() || !reader.function(main, 0) || !reader.atEnd()) return false;
  size_t steps = 0;
  return verifyAll(main, steps);
}
