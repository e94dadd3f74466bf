#pragma once
// A place the geocoding service names for a position.
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

struct Placemark {
  std::optional<std::string> locality;
  // "State", "City", "SubLocality", "FormattedAddressLines" (an array of texts) ...; null when
  // the service gave no address.
  Value addressDictionary;
};

}  // namespace platform
