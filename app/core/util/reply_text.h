#pragma once
// Reading texts out of dictionaries that come from outside (server replies, bundle files,
// placemarks): a value of the wrong kind counts as absent.
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace reply {
// The value under `key` as text (texts as they are), or nullopt when `dict` is not a
// dictionary, the key is absent or its value is not text.
std::optional<std::string> text(const platform::Value& dict, const std::string& key);
// The leading integer of a text, as the platform's integer reading gives it (0 when none).
long long leadingInteger(const std::string& text);
}  // namespace reply
