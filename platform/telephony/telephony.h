#pragma once
// The phone's cellular carrier, as the SIM reports it.
#include <optional>
#include <string>

namespace platform {

class Telephony {
 public:
  // Mobile country code followed by mobile network code ("46000"); no value without a SIM.
  static std::optional<std::string> carrierCode();
  // Puts in a SIM of that carrier (or takes it out with no value).
  static void setCarrierCode(std::optional<std::string> code);
};

}  // namespace platform
