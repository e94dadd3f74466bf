/*
 * Converts between property-list bytes and Value through libplist. Parsing runs the guard first,
 * lets libplist build a node tree, then toValue walks that tree recursively into a Value. Writing
 * goes the other way: fromValue builds a node tree that libplist serializes as XML or binary.
 * libplist nodes are held in PlistPtr and malloc'ed texts in MallocText, so they are freed on
 * every return path. Both directions stop at kMaxDepth levels.
 */
#include "platform/foundation/property_list.h"

#include <plist/plist.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/property_list_guard.h"

namespace platform {
namespace {

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
constexpr int64_t kPlistEpoch = 978307200;
// Deeper nesting than this is not a property list anyone writes; refusing it keeps the
// recursive conversion safe from crafted input.
constexpr int kMaxDepth = 256;

// Frees a node with all its children, so only a root is owned here; a child is handed to its
// parent with release() and must not be freed again.
struct PlistDeleter {
  void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Texts handed out by libplist are malloc'ed and must be freed by the caller.
struct MallocText {
  char* text = nullptr;
  ~MallocText() { std::free(text); }
};

// Worked example: seconds 0 and micros 500000 give "2001-01-01T00:00:00.5Z". Micros outside 1 to
// 999999 add no fraction, and a failing gmtime_r gives an empty text.
std::string isoDate(int32_t seconds, int32_t micros) {
  std::time_t t = static_cast<std::time_t>(kPlistEpoch + seconds);
  std::tm parts{};
  if (!gmtime_r(&t, &parts)) return {};
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  std::string out = text;
  if (micros > 0 && micros < 1'000'000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%06d", micros);
    std::string f = fraction;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out + "Z";
}

// libplist 2.2 keeps every integer in 64 bits; one that was read as an unsigned value above
// INT64_MAX is written back without a sign, a negative one with a sign. The XML form tells
// the two apart.
Value integerValue(plist_t node) {
  // Values up to INT64_MAX come back signed. Larger raw values need the XML form: -1 reads as
  // 0xFFFFFFFFFFFFFFFF, and "<integer>-" in its XML turns it back into -1. 2^63 has no sign there
  // and stays unsigned.
  uint64_t raw = 0;
  plist_get_uint_val(node, &raw);
  if (raw <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return static_cast<int64_t>(raw);
  }
  MallocText xml;
  uint32_t length = 0;
  plist_to_xml(node, &xml.text, &length);
  bool negative = xml.text && std::string_view(xml.text, length).find("<integer>-") !=
                                  std::string_view::npos;
  if (negative) return static_cast<int64_t>(raw);
  return raw;
}

// Any child that fails makes the whole conversion fail, so a partial Value is never returned.
std::optional<Value> toValue(plist_t node, int depth) {
  if (!node || depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      if (!iter) return std::nullopt;
      std::optional<Value> result = Value::object();
      for (;;) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &item);
        // The key is wrapped before the item is checked, so a key handed out with the final empty
        // item is still freed.
        MallocText key{rawKey};
        if (!item) break;
        auto value = toValue(item, depth + 1);
        if (!value || !rawKey) {
          result.reset();
          break;
        }
        (*result)[rawKey] = std::move(*value);
      }
      // Reached on both the normal end and the failing break, so the iterator is released once
      // either way.
      std::free(iter);
      return result;
    }
    case PLIST_ARRAY: {
      Value array = Value::array();
      uint32_t count = plist_array_get_size(node);
      for (uint32_t i = 0; i < count; ++i) {
        auto value = toValue(plist_array_get_item(node, i), depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return array;
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      // The string pointer is borrowed from the node, so it is copied and not freed. The explicit
      // length is used to build the text.
      return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_KEY: {
      MallocText text;
      plist_get_key_val(node, &text.text);
      return Value(text.text ? text.text : "");
    }
    // Both signed and unsigned integers arrive as this type; integerValue tells them apart.
    case PLIST_UINT:
      return integerValue(node);
    case PLIST_UID: {
      uint64_t uid = 0;
      plist_get_uid_val(node, &uid);
      return uid;
    }
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return real;
    }
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return flag != 0;
    }
    case PLIST_DATA: {
      MallocText data;
      uint64_t length = 0;
      plist_get_data_val(node, &data.text, &length);
      const auto* bytes = reinterpret_cast<const uint8_t*>(data.text);
      return Value::binary(bytes ? Bytes(bytes, bytes + length) : Bytes{});
    }
    case PLIST_DATE: {
      int32_t seconds = 0, micros = 0;
      plist_get_date_val(node, &seconds, &micros);
      return isoDate(seconds, micros);
    }
    // Node types with no Value mapping make the whole read fail.
    default:
      return std::nullopt;
  }
}

// An integer above INT64_MAX: libplist's public calls only make signed 64-bit integers, but
// its parser keeps the unsigned ones, so the node is made by parsing.
PlistPtr bigUnsignedNode(uint64_t value) {
  // Example: 2^63 becomes "<integer>9223372036854775808</integer>". If the parse fails, the result
  // is a null PlistPtr, which the caller treats as failure.
  std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) +
                    "</integer></plist>";
  plist_t node = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
  return PlistPtr(node);
}

// Null has no property-list form: a null member of a dictionary or array is left out, and
// a null at the top makes the whole write fail.
PlistPtr fromValue(const Value& value, int depth) {
  if (depth > kMaxDepth) return nullptr;
  switch (value.type()) {
    case Value::value_t::object: {
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, member] : value.items()) {
        if (member.is_null()) continue;
        auto item = fromValue(member, depth + 1);
        // One failing member fails the whole container; the partly built dict is freed by its
        // PlistPtr.
        if (!item) return nullptr;
        plist_dict_set_item(dict.get(), key.c_str(), item.release());
      }
      return dict;
    }
    case Value::value_t::array: {
      PlistPtr array(plist_new_array());
      for (const auto& member : value) {
        if (member.is_null()) continue;
        auto item = fromValue(member, depth + 1);
        if (!item) return nullptr;
        plist_array_append_item(array.get(), item.release());
      }
      return array;
    }
    case Value::value_t::string:
      return PlistPtr(plist_new_string(value.get_ref<const std::string&>().c_str()));
    case Value::value_t::number_integer:
      // A negative number is stored as its two's-complement bits, so -1 goes in as
      // 0xFFFFFFFFFFFFFFFF. integerValue reads that form back as signed.
      return PlistPtr(plist_new_uint(static_cast<uint64_t>(value.get<int64_t>())));
    case Value::value_t::number_unsigned: {
      auto number = value.get<uint64_t>();
      if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return bigUnsignedNode(number);
      }
      return PlistPtr(plist_new_uint(number));
    }
    case Value::value_t::number_float:
      return PlistPtr(plist_new_real(value.get<double>()));
    case Value::value_t::boolean:
      return PlistPtr(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Value::value_t::binary: {
      const auto& bytes = value.get_binary();
      return PlistPtr(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Null lands here, so a null at the top yields nullptr and the write fails.
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<Value> parsePropertyList(const Bytes& bytes) {
  // libplist takes a 32-bit length, so larger input is refused rather than truncated.
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  // Must run before libplist sees the bytes, because libplist itself would recurse, expand or
  // abort on such input.
  if (!propertyListIsSafeToParse(bytes, kMaxDepth)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<uint32_t>(bytes.size()), &root);
  PlistPtr owned(root);
  if (!owned) return std::nullopt;
  try {
    // A Value constructor may throw on a key or text it rejects; this turns that into nullopt.
    return toValue(owned.get(), 0);
  } catch (const std::exception&) {
    return std::nullopt;  // a key or text that is not valid for Value
  }
}

std::optional<Value> readPropertyList(const std::filesystem::path& file) {
  auto bytes = readFileBytes(file);
  if (!bytes) return std::nullopt;
  return parsePropertyList(*bytes);
}

Bytes writePropertyList(const Value& value, bool binary) {
  PlistPtr root = fromValue(value, 0);
  // Empty Bytes is the only failure signal, so a valid list never yields empty output.
  if (!root) return {};
  MallocText out;
  uint32_t length = 0;
  if (binary) {
    plist_to_bin(root.get(), &out.text, &length);
  } else {
    plist_to_xml(root.get(), &out.text, &length);
  }
  if (!out.text) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(out.text);
  return Bytes(bytes, bytes + length);
}

bool writePropertyListFile(const std::filesystem::path& file, const Value& value) {
  Bytes bytes = writePropertyList(value, /*binary=*/false);
  // Empty bytes mean the conversion failed, so no write is attempted and the existing file is left
  // unchanged.
  return !bytes.empty() && writeFileAtomically(file, bytes);
}

}  // namespace platform
