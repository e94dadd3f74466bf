#pragma once
// The checks shared by both identity-card validations: birthday, area code and the
// check character of GB 11643 (ISO 7064 MOD 11-2).
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace util::id_card_check {

using AreaTable = std::map<std::string, std::string>;

// The check character ('0' to '9' or a lower-case 'x') of 17 body digits.
char checkCharacter(std::string_view body);

// The text in lower case (ASCII letters only).
std::string lowered(std::string_view text);

bool allDigits(std::string_view text);

// Birthday, month, day, area code and, when `checked` is the lower-cased 18-character
// number, its check character. `body` is 17 digits. An error text, or no value when valid.
std::optional<std::string> validateBody(const std::string& body, const AreaTable& areas,
                                        const std::optional<std::string>& checked);

}  // namespace util::id_card_check
