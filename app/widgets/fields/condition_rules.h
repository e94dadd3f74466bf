#pragma once
// The rewriting rules of the condition text field, as pure functions of the text: what a
// field of each kind holds after a change, and what it holds when editing ends. Only the
// ordinary blank (U+0020) counts as a blank; lengths count characters, not bytes.
#include <cstdint>
#include <optional>
#include <string>

namespace condition_rules {

inline constexpr uint32_t kMaxLengthNotSet = 2147483647;

std::string withoutBlanks(const std::string& text);

// The text a field of `kind` shows after a change; no value when the kind rewrites nothing
// (kind 0, and kinds outside 0 to 7). `oldText` is read and written by kind 2 only: the last
// accepted text, which comes back when a change makes the text too long.
std::optional<std::string> afterChange(int32_t kind, uint32_t maxLength, const std::string& text,
                                       std::optional<std::string>& oldText);

// An amount with two decimals, "0.00" for a text that does not start with a number. The
// number is read exactly from the text and rounded half to even to the cent.
std::string twoDecimals(const std::string& text);

}  // namespace condition_rules
