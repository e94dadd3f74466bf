#pragma once
// Dynamic values: dictionaries, arrays, texts, numbers, booleans, null and data.
// Server replies, property lists, result dictionaries and userInfo all travel as Value.
// Objects keep their insertion order, so transcripts and forms read in the order built.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

using Value = nlohmann::ordered_json;
using Bytes = std::vector<uint8_t>;

}  // namespace platform
