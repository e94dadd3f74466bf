#pragma once
// Property lists (XML or binary) to and from Value. Data becomes a binary Value, dates an
// ISO-8601 text.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

std::optional<Value> readPropertyList(const std::filesystem::path& file);
std::optional<Value> parsePropertyList(const Bytes& bytes);
Bytes writePropertyList(const Value& value, bool binary = false);
bool writePropertyListFile(const std::filesystem::path& file, const Value& value);

}  // namespace platform
