#include "platform/foundation/property_list_guard.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

uint64_t bigEndian(const uint8_t* bytes, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
  return value;
}

// XML nesting, counted from the tags alone: an <array> or <dict> opens a level, its closing
// tag ends it. Tags inside comments count too, which can only make the count larger.
bool xmlNestingWithin(const Bytes& bytes, int maxDepth) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int depth = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    auto tag = text.substr(at + 1);
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    size_t nameLength = 0;
    if (tag.substr(0, 5) == "array") {
      nameLength = 5;
    } else if (tag.substr(0, 4) == "dict") {
      nameLength = 4;
    } else {
      continue;
    }
    auto end = tag.find('>', nameLength);
    if (end == std::string_view::npos) break;
    if (end > 0 && tag[end - 1] == '/') continue;  // <array/> holds nothing
    if (closing) {
      depth = std::max(depth - 1, 0);
    } else if (++depth > maxDepth) {
      return false;
    }
  }
  return true;
}

// The parts of a binary property list that the checks need.
class BinaryList {
 public:
  static std::optional<BinaryList> open(const Bytes& bytes) {
    constexpr size_t kHeader = 8, kTrailer = 32;
    if (bytes.size() < kHeader + kTrailer) return std::nullopt;
    BinaryList list(bytes);
    const uint8_t* trailer = bytes.data() + bytes.size() - kTrailer;
    list.end_ = bytes.size() - kTrailer;
    list.offsetSize_ = trailer[6];
    list.refSize_ = trailer[7];
    list.objects_ = bigEndian(trailer + 8, 8);
    list.top_ = bigEndian(trailer + 16, 8);
    list.table_ = bigEndian(trailer + 24, 8);
    if (list.offsetSize_ < 1 || list.offsetSize_ > 8 || list.refSize_ < 1 ||
        list.refSize_ > 8 || list.table_ > list.end_ ||
        list.objects_ > (list.end_ - list.table_) / list.offsetSize_ ||
        list.top_ >= list.objects_) {
      return std::nullopt;  // malformed: libplist refuses it
    }
    return list;
  }

  uint64_t objects() const { return objects_; }
  uint64_t top() const { return top_; }

  // Where object `index` starts, if inside the list.
  std::optional<uint64_t> offsetOf(uint64_t index) const {
    if (index >= objects_) return std::nullopt;
    uint64_t at = bigEndian(bytes_.data() + table_ + index * offsetSize_, offsetSize_);
    if (at >= end_) return std::nullopt;
    return at;
  }

  // The element count of the object at `at` and where its contents start.
  std::optional<std::pair<uint64_t, uint64_t>> countAndStart(uint64_t at) const {
    uint64_t count = bytes_[at] & 0x0F;
    uint64_t start = at + 1;
    if (count == 0x0F) {  // the count follows as an integer object
      if (start >= end_ || (bytes_[start] >> 4) != 0x1) return std::nullopt;
      const uint64_t size = uint64_t{1} << (bytes_[start] & 0x0F);
      if (size > 8 || start + 1 + size > end_) return std::nullopt;
      count = bigEndian(bytes_.data() + start + 1, size);
      start += 1 + size;
    }
    return std::make_pair(count, start);
  }

  // The references held by the container at object `index` (none for other objects).
  std::vector<uint64_t> children(uint64_t index) const {
    auto at = offsetOf(index);
    if (!at) return {};
    const unsigned kind = bytes_[*at] >> 4;
    if (kind != 0xA && kind != 0xC && kind != 0xD) return {};  // array, set, dictionary
    auto shape = countAndStart(*at);
    if (!shape) return {};
    auto [count, start] = *shape;
    const uint64_t refs = kind == 0xD ? count * 2 : count;
    if (count > end_ || refs > (end_ - start) / refSize_) return {};
    std::vector<uint64_t> out(refs);
    for (uint64_t i = 0; i < refs; ++i) {
      out[i] = bigEndian(bytes_.data() + start + i * refSize_, refSize_);
    }
    return out;
  }

  bool anyTextHoldsNul() const {
    for (uint64_t i = 0; i < objects_; ++i) {
      auto at = offsetOf(i);
      if (!at) continue;
      const unsigned kind = bytes_[*at] >> 4;
      if (kind != 0x5 && kind != 0x6) continue;  // ASCII and UTF-16 texts
      auto shape = countAndStart(*at);
      if (!shape) continue;
      auto [count, start] = *shape;
      const uint64_t unit = kind == 0x5 ? 1 : 2;
      if (count > (end_ - start) / unit) continue;
      for (uint64_t c = 0; c < count; ++c) {
        const uint8_t* code = bytes_.data() + start + c * unit;
        if (code[0] == 0 && (unit == 1 || code[1] == 0)) return true;
      }
    }
    return false;
  }

 private:
  explicit BinaryList(const Bytes& bytes) : bytes_(bytes) {}

  const Bytes& bytes_;
  uint64_t end_ = 0, objects_ = 0, top_ = 0, table_ = 0;
  size_t offsetSize_ = 0, refSize_ = 0;
};

// Walks the object graph from the top object without recursion. Fails on a cycle, on a path
// deeper than `maxDepth` and when the tree that libplist would build (shared objects copied
// at every use) exceeds `maxNodes`.
bool binaryShapeWithin(const BinaryList& list, int maxDepth, uint64_t maxNodes) {
  enum : uint8_t { unseen, open, done };
  const uint64_t n = list.objects();
  std::vector<uint8_t> state(n, unseen);
  std::vector<uint64_t> nodes(n, 0);
  struct Frame {
    uint64_t index;
    std::vector<uint64_t> children;
    size_t next = 0;
    uint64_t total = 1;
  };
  std::vector<Frame> path;
  path.push_back({list.top(), list.children(list.top())});
  state[list.top()] = open;
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.next == frame.children.size()) {
      state[frame.index] = done;
      nodes[frame.index] = frame.total;
      const uint64_t total = frame.total;
      path.pop_back();
      if (!path.empty()) path.back().total = std::min(path.back().total + total, maxNodes + 1);
      if (total > maxNodes) return false;
      continue;
    }
    const uint64_t child = frame.children[frame.next++];
    if (child >= n) continue;  // a broken reference: libplist refuses it
    if (state[child] == open) return false;
    if (state[child] == done) {
      frame.total = std::min(frame.total + nodes[child], maxNodes + 1);
      continue;
    }
    if (static_cast<int>(path.size()) >= maxDepth) return false;
    state[child] = open;
    path.push_back({child, list.children(child)});
  }
  return true;
}

}  // namespace

bool propertyListIsSafeToParse(const Bytes& bytes, int maxDepth) {
  if (bytes.size() >= 6 && std::memcmp(bytes.data(), "bplist", 6) == 0) {
    auto list = BinaryList::open(bytes);
    if (!list) return true;
    // Writers share equal objects; a few uses of each are normal, millions are an attack.
    const uint64_t maxNodes = std::max<uint64_t>(uint64_t{1} << 20, list->objects() * 4);
    return !list->anyTextHoldsNul() && binaryShapeWithin(*list, maxDepth, maxNodes);
  }
  return xmlNestingWithin(bytes, maxDepth);
}

}  // namespace platform
