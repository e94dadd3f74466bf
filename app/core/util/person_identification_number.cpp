/*
 * Validates 18-character identity-card numbers against a process-wide area table. The table is
 * filled from Utility::GetAreaCode on first use and can be replaced. A mutex guards it and it is
 * handed out by copy, so a replacement does not touch a check that already holds the old copy.
 */
#include "app/core/util/person_identification_number.h"

#include <mutex>

#include "app/core/util/id_card_check.h"
#include "app/core/util/utility.h"
#include "platform/foundation/utf8.h"

namespace {

struct SharedAreaTable {
  std::mutex mutex;
  std::optional<PersonIdentificationNumber::AreaTable> table;
};

SharedAreaTable& shared() {
  static SharedAreaTable instance;
  return instance;
}

}  // namespace

PersonIdentificationNumber::AreaTable PersonIdentificationNumber::defaultAreaCode() {
  return Utility::GetAreaCode();
}

PersonIdentificationNumber::AreaTable PersonIdentificationNumber::chineseIdNumberAreaCode() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  // The default is built only on the first read, so a table set before any check is used without
  // the default ever being built.
  if (!state.table) state.table = defaultAreaCode();
  return *state.table;
}

void PersonIdentificationNumber::setChineseIdNumberAreaCode(AreaTable table) {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  state.table = std::move(table);
}

std::optional<std::string> PersonIdentificationNumber::isValidateICCard(const std::string& number) {
  const std::string lowered = util::id_card_check::lowered(number);
  // Length counts UTF-8 characters after lower-casing, and lower-casing turns an upper-case 'X'
  // check character into the 'x' that checkCharacter yields.
  if (platform::utf8::length(lowered) != 18) return "身份证号码长度应该为18位";
  const std::string body = platform::utf8::substring(lowered, 0, 17);
  if (!util::id_card_check::allDigits(body)) return "身份证除最后一位外，都应为数字";
  // The lowered full number becomes the optional compared against, so here the check character is
  // always verified.
  return util::id_card_check::validateBody(body, chineseIdNumberAreaCode(), lowered);
}

bool PersonIdentificationNumber::isPureInt(const std::string& text) {
  return Utility::isPureInt(text);
}
