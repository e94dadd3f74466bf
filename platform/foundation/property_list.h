#pragma once
// Property lists (XML or binary) to and from Value. Data becomes a binary Value, dates an
// ISO-8601 text ("2024-01-02T03:04:05Z"), integers signed or unsigned 64-bit numbers. Null has
// no property-list form: a null member of a dictionary or array is left out, and writing a
// null gives empty bytes (a failure). Reading refuses malformed input and lists nested more
// than 256 levels deep.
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
